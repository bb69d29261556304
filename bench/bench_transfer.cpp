// A whole panel's configuration sent as RI Dururuz sends it: four loops holding the most points a panel may have, 32 I/O modules, 500
// actions, 100 disablements and 100 tests, to the panel emulator on a pseudo-terminal paced as a
// 19,200 baud line; once at comms version 3.9 (no pauses between records) and once at 5.0, where
// every loop point record of the last prefix kind waits the protocol's pause first
// (TfrmPC::TTimeouts::PointPause). The send should cost little more than its bytes on the line
// plus the emulator's replies and those pauses. Run by hand: build/bench/bench_transfer (it takes
// minutes: that is the line). The ratios printed at the end are the figures to keep low (1.2 at
// the most).
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchLink.h"
#include "bench/LineBenchmark.h"
#include "bench/TransferProject.h"
#include "comms/ZpPCRecords.h"
#include "model/WLoop.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

using namespace bench;

double g_ratio39 = 0;
double g_ratio50 = 0;

// How many of the loop point records the send makes at that comms version pause first: each
// device's points of its type, as the sender walks them.
int PausedPointRecords(TNetwork& net, TCommsVersion version)
{
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const TDevice& devices = *loops.FDevices;
    const TSubDevice& subs = *devices.FSubDevices;
    int paused = 0;
    for (int d = 0; d < devices.FCount; ++d) {
        const RDeviceRec& device = devices.At(d);
        if (!TDevice::IsLive(device) || !loops.GotoRecord(device.LoopKey) || !nodes.GotoRecord(loops.FRecord.NodeKey))
            continue;
        RDeviceTemplateV2 tpl;
        GetDeviceTemplate(device.DeviceType, tpl);
        for (int k = 0; k < tpl.SubAddressCount; ++k) {
            const int recNo = device.FirstSubDevice + k;
            if (recNo < subs.FCount && subs.At(recNo).DeviceKey == device.RecNo)
                paused += LoopPointRecord(subs.At(recNo), device, loops.FRecord, nodes.FRecord, false, version).PauseBefore;
        }
    }
    return paused;
}

void sendAt19200(benchmark::State& state, const char* comms, double& ratio)
{
    gProtocolUEnabled = false;
    QTemporaryDir dir;
    TNetwork net;
    if (BuildPanel(net, dir.path()) < 0) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const TCommsVersion version(QByteArray(comms).toDouble());
    const int pauses = PausedPointRecords(net, version);
    for (auto _ : state) {
        TPanelEmulator emu;
        emu.AddPanel(kNode).CommsVersion = comms;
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
        const double pauseSeconds = pauses * pc.Timeouts.PointPause / 1e3;
        const double budget = lineBytes / kLineBytesPerSecond + (emu.ReplyTimeNs + emu.TimerRoundingNs) / 1e9 + pauseSeconds;
        ratio = seconds / budget;
        state.SetIterationTime(seconds);
        state.counters["requests"] = double(emu.Requests.size());
        state.counters["line_bytes"] = lineBytes;
        state.counters["line_s"] = lineBytes / kLineBytesPerSecond;
        state.counters["emulator_s"] = emu.ReplyTimeNs / 1e9;
        state.counters["pauses"] = pauses;
        state.counters["pauses_s"] = pauseSeconds;
        state.counters["ratio"] = ratio;
    }
    net.CloseProject();
}

}  // namespace

BENCHMARK_CAPTURE(sendAt19200, comms39, "3.9", g_ratio39)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(sendAt19200, comms50, "5.0", g_ratio50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return RunLineBenchmark(argc, argv,
                            {TLineFigure{"comms 3.9: send / (line time + emulator's replies)", &g_ratio39},
                             TLineFigure{"comms 5.0: send / (line time + emulator's replies + point pauses)", &g_ratio50}});
}
