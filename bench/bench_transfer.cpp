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

#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/PanelEmulator.h"

namespace {

constexpr int kBaud = 19200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;  // 8 data bits, a start and a stop bit
constexpr int kNode = 3;
constexpr int kLoops = 4;
constexpr int kLastAddress = 200;  // four loops of 200 one-point devices fill the panel's 800 points
constexpr int kModules = 32;
constexpr int kModuleType = 1;
constexpr int kDeviceType = 1;  // one point a device
constexpr int kActions = 500;
constexpr int kDisablements = 100;
constexpr int kTests = 100;

// The panel's first point, or -1 when the project could not be made.
int BuildPanel(TNetwork& net, const QString& folder)
{
    if (!net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), QStringLiteral("site.avl"), 0, QString()) ||
        !net.AddNode(QStringLiteral("Panel 3"), QStringLiteral("H"), false, false))
        return -1;
    TNetNode& nodes = *net.FNodes;
    const int recNo = nodes.FRecNo;
    nodes.FRecord.NodeNumber = kNode;
    nodes.FRecord.LoopCount = kLoops;
    nodes.Post();
    nodes.SetLoopCount(0, 'H');
    int first = -1;
    for (int l = 0; l < kLoops; ++l) {
        for (int a = 1; a <= kLastAddress; ++a) {
            if (!nodes.FLoops->FindLoop(recNo, l) ||
                !nodes.AddDevice({recNo}, {nodes.FLoops->FRecNo}, {kDeviceType}, a, 1, QStringLiteral("Hall")))
                return -1;
            if (first < 0)
                first = nodes.FLoops->FDevices->FRecord.FirstSubDevice;
        }
    }
    for (int m = 1; m <= kModules; ++m)
        if (!nodes.GotoRecord(recNo) || !nodes.AddIOModule(recNo, QStringLiteral("Module %1").arg(m), m, kModuleType, false))
            return -1;
    for (int i = 0; i < kActions; ++i) {
        if (!net.AddAction(QStringLiteral("Action %1").arg(i)))
            return -1;
        net.FActions->FRecord.InputDevices.Set(0, first);
        net.FActions->Post();
    }
    for (int i = 0; i < kDisablements; ++i) {
        if (!net.AddDisablement(QStringLiteral("Disablement %1").arg(i)))
            return -1;
        net.FDisablements->FRecord.InputDevices.Set(0, first);
        net.FDisablements->FRecord.DisabledLoopInputs.Set(0, first);
        net.FDisablements->Post();
    }
    for (int i = 0; i < kTests; ++i) {
        if (!net.AddTest(QStringLiteral("Test %1").arg(i)))
            return -1;
        net.FTests->FRecord.InputDevices.Set(0, first);
        net.FTests->Post();
    }
    return first;
}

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
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
        TfrmTrans trans;
        frmTrans = &trans;
        TfrmPC pc;
        if (!pc.OpenPort(1)) {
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
        frmTrans = nullptr;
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
    qunsetenv("PELLORIN_COM1");
}

}  // namespace

BENCHMARK(sendAt19200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio > 0)
        std::printf("send / (line time + emulator's replies): %.3f x\n", g_ratio);
    benchmark::Shutdown();
    return g_ratio > 0 ? 0 : 1;
}
