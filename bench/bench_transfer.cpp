// A whole panel's configuration sent as RI Dururuz sends it: four loops holding the most points a panel may have, 32 I/O modules, 500
// actions, 100 disablements and 100 tests, at comms version 3.9 (no pauses between records), to the
// panel emulator on a pseudo-terminal paced as a 19,200 baud line. The send should cost little
// more than its bytes on the line plus the emulator's replies. Run by hand:
// build/bench/bench_transfer (it takes minutes: that is the line). The ratio printed at the end
// is the figure to keep low (1.2 at the most).
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchLink.h"
#include "bench/LineBenchmark.h"
#include "bench/TransferProject.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

namespace {

using namespace bench;

double g_ratio = 0;

void sendAt19200(benchmark::State& state)
{
    gProtocolUEnabled = false;
    QTemporaryDir dir;
    TNetwork net;
    if (BuildPanel(net, dir.path()) < 0) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        TPanelEmulator emu;
        emu.AddPanel(kNode).CommsVersion = "3.9";
        emu.SetBaud(kBaud);
        TBenchLink link(emu);
        TfrmPC& pc = link.pc;
        if (!link.Open()) {
            state.SkipWithError("the line did not open");
            break;
        }
        pc.FNetwork = &net;
        pc.FFailures = QStringList();
        pc.FAttachedNode = kNode;
        QElapsedTimer clock;
        clock.start();
        pc.SendConfiguration(kNode);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!pc.FFailures->isEmpty() || !pc.FRestartPending) {
            state.SkipWithError(qPrintable(QStringLiteral("the send failed: ") + pc.FFailures->join(QStringLiteral("; "))));
            break;
        }
        const double lineBytes = double(emu.ReceivedBytes + emu.SentBytes);
        const double budget = lineBytes / kLineBytesPerSecond + emu.ReplyTimeNs / 1e9;
        g_ratio = seconds / budget;
        state.SetIterationTime(seconds);
        state.counters["requests"] = double(emu.Requests.size());
        state.counters["line_bytes"] = lineBytes;
        state.counters["line_s"] = lineBytes / kLineBytesPerSecond;
        state.counters["emulator_s"] = emu.ReplyTimeNs / 1e9;
        state.counters["ratio"] = g_ratio;
    }
    net.CloseProject();
}

}  // namespace

BENCHMARK(sendAt19200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return RunLineBenchmark(argc, argv, "send / (line time + emulator's replies)", g_ratio); }
