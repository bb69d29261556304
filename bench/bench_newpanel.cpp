// A wizard panel of four loops of 127 devices through the New Panel command (wizard, progress
// window, loops, devices and their tree nodes), against the same loop appends, device adds and
// tree node adds made directly, without the command or the progress window. The command is timed
// as the user waits for it: from Finish to the panel in place. The wizard's pages before it are
// the person's own steps.
// Run by hand: build/bench/bench_newpanel. The ratio printed at the end is the figure to hold (2.00).
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include "editors/ZpNodeWizard.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpKeys.h"
#include "tests/support/FakeMainContext.h"

namespace {

constexpr int kLoops = 4;
constexpr int kDevicesPerLoop = 127;
// The best of this many rounds of each, taken in turns: a step of a few milliseconds on a busy
// machine is often cut by another program's time slice, and fewer rounds kept that in the figure.
constexpr int kRounds = 25;

// Plays the user: a Maviro panel of four loops, 127 heat sensors on each, Finish.
class WizardHook : public IDialogHook {
public:
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "bench_newpanel: unexpected message: %s\n", qPrintable(text));
        return mrOk;
    }
    int OnModal(QDialog* form) override
    {
        auto* w = qobject_cast<TfrmNodeWizard*>(form);
        if (!w)
            return mrCancel;
        w->setResult(0);
        w->show();
        w->radgrpProto->SetItemIndex(TfrmNodeWizard::protoMaviro);
        w->radNumLoops->SetItemIndex(2);
        for (int column = 0; column < kLoops; ++column) {
            w->TreeListDevice->setCurrentCell(TfrmNodeWizard::rowHeat, column);
            w->TreeListDevice->item(TfrmNodeWizard::rowHeat, column)->setText(QString::number(kDevicesPerLoop));
        }
        for (int page = 0; page < 10 && w->isVisible(); ++page) {
            FSinceFinish.start();  // the last click is Finish
            w->cmdNext->click();
        }
        return w->result();
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
    QElapsedTimer FSinceFinish;
};

WizardHook g_hook;

// A fresh project each time; `add` is timed.
double TimeOnce(const std::function<void(FakeMainContext&)>& add)
{
    QTemporaryDir dir;
    FakeMainContext ctx;
    if (!ctx.network.CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""))
        return 1e300;
    ctx.navigator->BuildNavigator();
    QElapsedTimer t;
    t.start();
    add(ctx);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const int devices = ctx.network.FNodes->FLoops->FDevices->FCount;
    if (devices != kLoops * kDevicesPerLoop)
        std::fprintf(stderr, "bench_newpanel: %d devices added\n", devices);
    return ms;
}

double g_waitAfterFinish = 1e300;  // milliseconds

void ThroughTheCommand(FakeMainContext& ctx)
{
    g_hook.FSinceFinish.invalidate();
    ctx.Config().actNewPanelExecute();
    g_waitAfterFinish = g_hook.FSinceFinish.isValid() ? double(g_hook.FSinceFinish.nsecsElapsed()) / 1e6 : 1e300;
}

void Direct(FakeMainContext& ctx)
{
    TNetwork& net = ctx.network;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TNavigator& navigator = *ctx.navigator;
    net.AddNode(QStringLiteral("Maviro Panel"), QStringLiteral("H"), false, false);
    const int panel = nodes.FRecNo;
    nodes.FRecord.NodeNumber = 1;
    nodes.FRecord.LoopCount = kLoops;
    nodes.Post();
    TNavNode* panelNode = navigator.AddPanelNode(navigator.RootNode(), panel);
    for (int n = 0; n < kLoops; ++n) {
        loops.AppendRecord(uint16_t(panel), QStringLiteral("Loop %1").arg(n + 1), TProtocolLetter('H'), TLoopNumber(n));
        const int loop = loops.FRecNo;
        navigator.AddLoopNode(panelNode, loop, false);
        TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', loop));
        for (int address = 1; address <= kDevicesPerLoop; ++address) {
            loops.AddDevice(loop, 12, address, 1, QString());
            navigator.AddDeviceNode(loopNode, loops.FDevices->FRecNo);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    SetDialogHook(&g_hook);
    double command = 1e300;
    double direct = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        TimeOnce(ThroughTheCommand);
        command = std::min(command, g_waitAfterFinish);
        direct = std::min(direct, TimeOnce(Direct));
    }
    SetDialogHook(nullptr);
    std::printf("new panel of %d x %d devices: %.3f ms from the wizard's Finish, %.3f ms added directly\n", kLoops,
                kDevicesPerLoop, command, direct);
    TBenchLimits limits;
    limits.HoldTimes("new panel", command, direct, 2.0);
    return limits.Verdict();
}
