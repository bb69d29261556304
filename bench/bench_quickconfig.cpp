// The quick loop grid on a 'U' panel at its 800 points, its first loop holding 240 devices: the
// grid filled and shown against a plain QTableWidget given the same texts, and the store after
// every zone and text changed against writing the same values straight into the records, in the
// same run, each going first in every other round. Run by hand: build/bench/bench_quickconfig. The
// ratios printed are the figures to hold (2.00).
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include "editors/ZpQConf.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "platform/Dialogs.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "tests/support/FakeMainContext.h"
#include "ui/ZpKeys.h"

namespace {

constexpr int kOpticalDetector = 83;  // a 'U' device of one point
constexpr std::array<int, 4> kDevicesPerLoop = {240, 240, 240, 80};
constexpr int kRounds = 7;

// Shows the grid as the modal show would, lets it paint, and closes it.
class ShowHook : public IDialogHook {
public:
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "bench_quickconfig: unexpected message: %s\n", qPrintable(text));
        return mrOk;
    }
    int OnModal(QDialog* form) override
    {
        form->show();
        QCoreApplication::processEvents();
        form->hide();
        return mrOk;
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

bool BuildPanel(FakeMainContext& ctx, const QString& folder)
{
    TNetwork& net = ctx.network;
    if (!net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""))
        return false;
    if (!net.AddNode(QStringLiteral("Panel U"), QStringLiteral("U"), false, false))
        return false;
    TNetNode& nodes = *net.FNodes;
    const int panel = nodes.FRecNo;
    nodes.FRecord.NodeNumber = 1;
    nodes.FRecord.LoopCount = 4;
    nodes.Post();
    nodes.SetLoopCount(0, 'U');
    TLoop& loops = *nodes.FLoops;
    for (int loop = 0; loop < 4; ++loop) {
        if (!loops.FindLoop(panel, loop))
            return false;
        const int loopRecNo = loops.FRecNo;
        for (int a = 1; a <= kDevicesPerLoop[size_t(loop)]; ++a)
            if (!nodes.AddDevice({panel}, {loopRecNo}, {kOpticalDetector}, a, 1 + a % 20,
                                 QStringLiteral("Room %1 corridor").arg(a)))
                return false;
    }
    return nodes.GotoRecord(panel);
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The same texts in four plain tables, shown.
double PlainFill(const std::array<std::vector<std::array<QString, 5>>, 4>& texts)
{
    QTabWidget tabs;
    std::array<QTableWidget*, 4> tables{};
    for (QTableWidget*& t : tables) {
        t = new QTableWidget(0, 5);
        tabs.addTab(t, QStringLiteral("Loop"));
    }
    QElapsedTimer t;
    t.start();
    for (size_t loop = 0; loop < 4; ++loop) {
        QTableWidget& table = *tables[loop];
        table.setRowCount(int(texts[loop].size()));
        for (int r = 0; r < int(texts[loop].size()); ++r)
            for (int c = 0; c < 5; ++c)
                table.setItem(r, c, new QTableWidgetItem(texts[loop][size_t(r)][size_t(c)]));
    }
    tabs.show();
    QCoreApplication::processEvents();
    tabs.hide();
    return Ms(t);
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    gProtocolUEnabled = true;
    QTemporaryDir dir;
    FakeMainContext ctx;
    if (!BuildPanel(ctx, dir.path())) {
        std::fprintf(stderr, "bench_quickconfig: the panel could not be built\n");
        return 1;
    }
    ctx.navigator->BuildNavigator();
    const int panel = ctx.network.FNodes->FRecNo;
    ctx.listKey = MakeKey('B', panel);
    ShowHook hook;
    SetDialogHook(&hook);
    TConfigCommands& config = ctx.Config();
    config.actQuickConfigExecute();  // makes the grid and warms it
    TfrmQConf& grid = *frmQConf;

    // The texts the grid showed, for the plain tables.
    std::array<std::vector<std::array<QString, 5>>, 4> texts;
    int rows = 0;
    for (int loop = 0; loop < 4; ++loop) {
        for (const RLoopDevice& r : grid.LoopRows(loop))
            texts[size_t(loop)].push_back({QString::asprintf("%.3d.%.2d", r.Address, r.SubAddress), r.DeviceTypeName,
                                           r.SubTypeName, QString::number(r.Zone), r.LocationText});
        rows += int(grid.LoopRows(loop).size());
    }

    double fill = 1e300, plain = 1e300, store = 1e300, straight = 1e300;
    TSubDevice& subs = *ctx.network.FNodes->FLoops->FDevices->FSubDevices;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        config.RunQuickConfig();
        fill = std::min(fill, Ms(t));
        plain = std::min(plain, PlainFill(texts));

        // Every zone and text changed, as a fill of the whole grid would.
        const int zone = 1 + round % 400;
        const QString text = QStringLiteral("Changed %1").arg(round);
        for (int loop = 0; loop < 4; ++loop)
            for (RLoopDevice& r : grid.LoopRows(loop)) {
                r.Zone = zone;
                r.LocationText = text;
            }
        grid.MarkModified();
        const auto timeStore = [&] {
            QElapsedTimer clock;
            clock.start();
            config.StoreQuickConfig(true);
            store = std::min(store, Ms(clock));
        };

        std::vector<int> keys;
        for (int loop = 0; loop < 4; ++loop)
            for (const RLoopDevice& r : grid.LoopRows(loop))
                keys.push_back(r.SubDeviceKey);
        const auto timeStraight = [&] {
            QElapsedTimer clock;
            clock.start();
            for (const int key : keys) {
                if (!subs.GotoRecord(key))
                    continue;
                subs.FRecord.Zone = uint16_t(zone + 1);
                subs.FRecord.Location = text;
                subs.Post();
            }
            // A change to a panel's points stamps the panel: one record more.
            ctx.network.FNodes->GotoRecord(panel);
            ctx.network.FNodes->Touch();
            straight = std::min(straight, Ms(clock));
        };
        // Whichever goes second finds the records the first has just brought in: they take turns.
        if (round % 2 == 0) {
            timeStore();
            timeStraight();
        } else {
            timeStraight();
            timeStore();
        }
    }
    SetDialogHook(nullptr);
    std::printf("bench_quickconfig: %d rows; fill and show %.3f ms, plain table %.3f ms\n", rows, fill, plain);
    std::printf("bench_quickconfig: store %.3f ms, straight writes %.3f ms\n", store, straight);
    delete frmQConf;
    frmQConf = nullptr;
    ctx.network.CloseProject();
    TBenchLimits limits;
    limits.HoldTimes("fill and show", fill, plain, 2.0);
    limits.HoldTimes("store", store, straight, 2.0);
    return limits.Verdict();
}
