// A whole panel's configuration read back into an empty project: the full panel of the send
// benchmark is first written into the panel emulator at full speed, then read at comms version
// 3.9 over a pseudo-terminal paced as a 19,200 baud line. The read should cost little more than
// its bytes on the line plus the emulator's replies. Run by hand: build/bench/bench_read (it takes
// minutes: that is the line). The ratio printed at the end is the figure to keep low (1.2 at the
// most).
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchLink.h"
#include "bench/LineBenchmark.h"
#include "bench/TransferProject.h"
#include "model/WDevice.h"
#include "model/WIOMod.h"
#include "model/unWTGeneralUtils.h"

using namespace bench;

namespace {

double g_ratio = 0;

template <typename Table>
int LiveIn(Table& table)
{
    int n = 0;
    for (bool found = table.First(); found; found = table.Next(table.FRecNo))
        ++n;
    return n;
}

// What a read must bring back of the benchmark's panel: its devices, modules and entries.
QString Contents(TNetwork& net)
{
    TNetNode& nodes = *net.FNodes;
    if (!nodes.FindNode(kNode))
        return QStringLiteral("no panel");
    const int panel = nodes.FRecord.RecNo;
    int devices = 0, modules = 0;
    for (int l = 0; l < kLoops; ++l)
        if (nodes.FindNode(kNode) && nodes.FLoops->FindLoop(panel, l))
            for (int a = 1; a <= kLastAddress; ++a)
                devices += nodes.FLoops->FDevices->FindAddress(nodes.FLoops->FRecord.RecNo, a) ? 1 : 0;
    for (int m = 1; m <= kModules; ++m)
        modules += nodes.FIOModules->FindAddress(uint16_t(panel), m) ? 1 : 0;
    return QStringLiteral("%1 devices, %2 modules, %3 actions, %4 disablements, %5 tests")
        .arg(devices)
        .arg(modules)
        .arg(LiveIn(*net.FActions))
        .arg(LiveIn(*net.FDisablements))
        .arg(LiveIn(*net.FTests));
}

void readAt19200(benchmark::State& state)
{
    gProtocolUEnabled = false;
    QTemporaryDir sourceDir, targetDir;
    TNetwork source, target;
    if (BuildPanel(source, sourceDir.path()) < 0 ||
        !target.CreateProjectFiles(targetDir.path() + QStringLiteral("/Read.qzp"), QStringLiteral("read.avl"), 0,
                                   QString())) {
        state.SkipWithError("the projects could not be made");
        return;
    }
    for (auto _ : state) {
        TPanelEmulator emu;
        emu.AddPanel(kNode).CommsVersion = "3.9";
        TBenchLink link(emu);
        TfrmPC& pc = link.pc;
        if (!link.Open()) {
            state.SkipWithError("the line did not open");
            break;
        }
        pc.FAttachedNode = kNode;
        pc.FNetwork = &source;
        pc.FFailures = QStringList();
        pc.SendConfiguration(kNode);
        if (!pc.FFailures->isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the send failed: ") + pc.FFailures->join(QStringLiteral("; "))));
            break;
        }
        // From here on the line runs at its rate; only the read's bytes and replies count.
        emu.SetBaud(19200);
        const qint64 bytesBefore = emu.ReceivedBytes + emu.SentBytes;
        const qint64 replyBefore = emu.ReplyTimeNs + emu.TimerRoundingNs;
        pc.FNetwork = &target;
        pc.FFailures = QStringList();
        pc.ClearCreatedEntries();
        QElapsedTimer clock;
        clock.start();
        pc.ReadNodeFromPanel(kNode);
        pc.LinkActionGroups();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const QString expected = Contents(source), read = Contents(target);
        if (read != expected) {
            state.SkipWithError(qPrintable(QStringLiteral("the read brought back ") + read + QStringLiteral(", not ") +
                                           expected + QStringLiteral("; ") + pc.FFailures->join(QStringLiteral("; "))));
            break;
        }
        const double lineBytes = double(emu.ReceivedBytes + emu.SentBytes - bytesBefore);
        const double replySeconds = double(emu.ReplyTimeNs + emu.TimerRoundingNs - replyBefore) / 1e9;
        const double budget = lineBytes / kLineBytesPerSecond + replySeconds;
        g_ratio = seconds / budget;
        state.SetIterationTime(seconds);
        state.counters["failure_lines"] = double(pc.FFailures->size());
        state.counters["line_bytes"] = lineBytes;
        state.counters["line_s"] = lineBytes / kLineBytesPerSecond;
        state.counters["emulator_s"] = replySeconds;
        state.counters["ratio"] = g_ratio;
    }
    source.CloseProject();
    target.CloseProject();
}

}  // namespace

BENCHMARK(readAt19200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return RunLineBenchmark(argc, argv, "read / (line time + emulator's replies)", g_ratio); }
