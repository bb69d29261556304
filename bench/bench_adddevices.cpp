// Adding loop devices on a generated project half full (genproject --fill 50): a New Device pass
// that fills a loop through the dialog, and ten add-bar adds in one batch, each against as many
// bare TNetNode::AddDevice calls plus one fill of the loop's list, in the same run. The pass is
// timed as the user waits for it: from OK to the dialog up again for the next add. Opening the
// dialog and choosing in it are the person's own steps, each well under a millisecond's wait.
// Run by hand: build/bench/bench_adddevices. The ratios printed at the end are the figures to hold (3.00).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/BenchSupport.h"

#include "editors/ZpDevice.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "platform/Dialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpRuzurodaList.h"
#include "tests/support/FakeMainContext.h"

namespace {

constexpr int kHeatSensor = 12;
constexpr int kAddBarAdds = 10;

// The fake window with a real list beside the tree, so that a refill costs what it costs.
class BenchContext : public FakeMainContext, public IRuzurodaHost {
public:
    BenchContext()
    {
        view.resize(1200, 800);
        for (QProgressBar*& bar : bars) {
            bar = new QProgressBar(view.viewport());
            bar->hide();
        }
        list = std::make_unique<TRuzurodaList>(view, bars, *this);
    }
    void RefreshList(bool columnsChanged) override { list->FillRuzurodaList(columnsChanged); }
    TNetwork& Network() override { return network; }
    QString SelectedKey() const override { return navigator->SelectedKey(); }
    void SetModified(bool value) override { modified = value; }
    bool IsLiteProject() const override { return false; }
    void ShowMemoryDataError() override { std::fprintf(stderr, "bench_adddevices: memory/data error\n"); }
    double LoopSounderCurrent(int loopRecNo, bool recompute) override
    {
        return ::LoopSounderCurrent(network, loopRecNo, recompute);
    }
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override
    {
        ::RadioDevicesText(network, panelRecNo, loopRecNo, text);
    }

    TListView view;
    std::array<QProgressBar*, 4> bars{};
    std::unique_ptr<TRuzurodaList> list;
};

// Plays the user: heat sensors from the first free address, as many as the loop has free, then
// Close when the dialog opens again.
class DeviceHook : public IDialogHook {
public:
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "bench_adddevices: unexpected message: %s\n", qPrintable(text));
        return mrOk;
    }
    int OnModal(QDialog* form) override
    {
        auto* f = qobject_cast<TfrmDevice*>(form);
        if (!f)
            return mrCancel;
        f->setResult(0);
        f->show();
        if (FDone) {
            FWaitAfterOK = double(FSinceOK.nsecsElapsed()) / 1e6;
            f->cmdCancel->click();
            return f->result();
        }
        for (int i = 0; i < f->lstMaviroDevices->topLevelItemCount(); ++i)
            if (f->lstMaviroDevices->topLevelItem(i)->data(0, Qt::UserRole).toString().toInt() == kHeatSensor)
                f->lstMaviroDevices->setCurrentItem(f->lstMaviroDevices->topLevelItem(i));
        f->cmbQty->setCurrentIndex(f->cmbAddress->count() - 1);
        FSinceOK.start();
        f->cmdOK->click();
        FDone = true;
        return f->result();
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
    bool FDone = false;
    QElapsedTimer FSinceOK;
    double FWaitAfterOK = 1e300;  // from OK to the dialog shown again, in milliseconds
};

QString g_project;

// The 'H' loop with the fewest devices of the generated project.
int EmptiestLoop(TNetwork& net)
{
    TLoop& loops = *net.FNodes->FLoops;
    int best = -1;
    int fewest = 1 << 30;
    for (int n = 0; n < loops.RecordCount(); ++n)
        if (loops.GotoRecord(n) && loops.FRecord.Protocol == 'H' && loops.FRecord.DeviceCount < fewest) {
            fewest = loops.FRecord.DeviceCount;
            best = n;
        }
    return best;
}

// A fresh copy of the generated project with its emptiest loop selected; `add` is timed.
double TimeOnce(const std::function<void(BenchContext&, int loop)>& add, int& added)
{
    QTemporaryDir dir;
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), g_project, dir.filePath(QStringLiteral("copy"))});
    BenchContext ctx;
    if (ctx.network.OpenProjectFiles(dir.filePath(QStringLiteral("copy/Generated.qzp")), "Generated.avl", "", false) != 0)
        return 1e300;
    ctx.navigator->BuildNavigator();
    const int loop = EmptiestLoop(ctx.network);
    ctx.navigator->SelectRecordByCode(MakeKey('C', loop));
    ctx.navigator->SelectNode(ctx.navigator->Model().FindKey(MakeKey('C', loop)));
    const int before = ctx.network.FNodes->FLoops->FDevices->FCount;
    QElapsedTimer t;
    t.start();
    add(ctx, loop);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    added = ctx.network.FNodes->FLoops->FDevices->FCount - before;
    ctx.network.CloseProject();
    return ms;
}

// What the adds themselves cost: the model's add at each free address, one fill of the list.
void Bare(BenchContext& ctx, int loop, int count)
{
    TNetNode& nodes = *ctx.network.FNodes;
    TLoop& loops = *nodes.FLoops;
    const QStringList free = ctx.Config().FreeLoopAddresses(loop);
    const int panel = loops.FRecord.NodeKey;
    for (int i = 0; i < count && i < free.size(); ++i)
        nodes.AddDevice({panel}, {loop}, {kHeatSensor}, free.at(i).toInt(), 1, QString());
    ctx.list->FillRuzurodaList(false);
}

constexpr double kLimit = 3.0;

void Report(const char* what, double command, double bare, int added, TBenchLimits& limits)
{
    std::printf("%s: %d devices, %.3f ms through the command, %.3f ms bare\n", what, added, command, bare);
    limits.HoldTimes(what, command, bare, kLimit);
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    g_project = dir.filePath(QStringLiteral("folder"));
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/genproject");
    if (QProcess::execute(generator, {QStringLiteral("--out"), g_project, QStringLiteral("--fill"), QStringLiteral("50")})
        != 0) {
        std::fprintf(stderr, "bench_adddevices: %s failed\n", qPrintable(generator));
        return 1;
    }
    DeviceHook hook;
    SetDialogHook(&hook);
    double pass = 1e300, passBare = 1e300, bar = 1e300, barBare = 1e300;
    int passAdded = 0, barAdded = 0, bareAdded = 0;
    for (int round = 0; round < 5; ++round) {
        hook.FWaitAfterOK = 1e300;
        TimeOnce(
            [&hook](BenchContext& ctx, int) {
                hook.FDone = false;
                ctx.Config().actNewDeviceExecute();
            },
            passAdded);
        pass = std::min(pass, hook.FWaitAfterOK);
        passBare = std::min(passBare, TimeOnce([passAdded](BenchContext& ctx, int loop) { Bare(ctx, loop, passAdded); },
                                               bareAdded));
        bar = std::min(bar, TimeOnce(
                                [](BenchContext& ctx, int) {
                                    TConfigCommands& config = ctx.Config();
                                    config.BeginAddBatch();
                                    for (int n = 0; n < kAddBarAdds; ++n)
                                        config.AddLoopDevice(QStringLiteral("!DH12"), QString(), QString());
                                    config.EndAddBatch();
                                },
                                barAdded));
        barBare = std::min(barBare,
                           TimeOnce([](BenchContext& ctx, int loop) { Bare(ctx, loop, kAddBarAdds); }, bareAdded));
    }
    SetDialogHook(nullptr);
    TBenchLimits limits;
    Report("New Device pass filling a loop", pass, passBare, passAdded, limits);
    Report("ten add-bar adds", bar, barBare, barAdded, limits);
    return limits.Verdict();
}
