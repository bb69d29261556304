// Opening a panel of the generated project at the limits (64 panels, four full loops) in the panel
// editor: load and show, against filling the same widgets (the 63-panel response matrix, the tone,
// volume and time controls) with data prepared beforehand. The load walks the panel's devices once
// for the sounder questions; a page change must not walk them again.
// Run by hand: build/bench/bench_node. The ratio printed at the end is the figure to hold (2.00).
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"

namespace {

class BenchNodeHost : public INodeEditorHost {
public:
    bool ASPanelSelected() const override { return false; }
    void ClearPendingBaseSounders() override {}
    bool LocationAutoComplete() const override { return true; }
};

TNetwork* g_net = nullptr;
TfrmNode* g_form = nullptr;
int g_panel = 0;

// The panel as the dispatcher opens it, shown and hidden again.
void OpenPanel()
{
    TfrmNode& f = *g_form;
    f.SetLocationTexts(g_net->FLocationTexts);
    f.SetAddressList({});
    f.SetNetwork(g_net, false);
    f.LoadNode(g_panel);
    f.FillClassBLists(*g_net, g_net->FNodes->FRecord.NodeNumber, -1);
    f.show();
    for (int i = 0; i < f.pgcPanelSettings->count(); ++i)
        f.pgcPanelSettings->setCurrentIndex(i);
    f.hide();
}

// What the same widgets cost when the data is at hand: the matrix rows and cells, the tone and
// volume lists, the day times.
struct TPrepared {
    RNodeRec Record{};
    QStringList Names;
    QStringList Tones = GetToneList(false);
    QStringList Volumes = GetVolumeList(false);
};
TPrepared* g_prepared = nullptr;

void FillPrepared()
{
    TfrmNode& f = *g_form;
    const TPrepared& p = *g_prepared;
    QTreeWidget* m = f.dxtNetInterface;
    {
        const QSignalBlocker block(m);
        m->clear();
        for (int n = 0; n < p.Names.size(); ++n) {
            auto* parent = new QTreeWidgetItem(m);
            parent->setText(0, p.Names[n]);
            for (int j = 0; j < 5; ++j) {
                auto* child = new QTreeWidgetItem(parent);
                const uint16_t word = p.Record.NetworkEvent(j, n + 2);
                for (int c = 1; c <= 10; ++c) {
                    child->setData(c, Qt::UserRole, (word >> (c - 1)) & 1 ? "True" : "False");
                    child->setCheckState(c, (word >> (c - 1)) & 1 ? Qt::Checked : Qt::Unchecked);
                }
            }
            for (int c = 1; c <= 10; ++c)
                parent->setCheckState(c, Qt::Checked);
        }
    }
    for (QComboBox* list : f.cmbTones) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(p.Tones);
        list->setCurrentIndex(0);
    }
    f.cmbDefVolume->clear();
    f.cmbDefVolume->addItems(p.Volumes);
    for (int day = 0; day < 7; ++day)
        for (int part = 0; part < 4; ++part)
            f.updTimes[day][part]->setValue(p.Record.DayNightTimes[day][part]);
    f.txtPanelName->setText(p.Record.Name.str());
    f.show();
    for (int i = 0; i < f.pgcPanelSettings->count(); ++i)
        f.pgcPanelSettings->setCurrentIndex(i);
    f.hide();
}

void loadAndShow(benchmark::State& state)
{
    for (auto _ : state)
        OpenPanel();
}
void prepared(benchmark::State& state)
{
    for (auto _ : state)
        FillPrepared();
}

double Ms(void (*run)(), int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

BENCHMARK(loadAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(prepared)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString header = dir.filePath("folder/Generated.qzp");
    if (!GenerateProject("bench_node", dir.filePath("folder")))
        return 1;
    TNetwork net;
    if (net.OpenProjectFiles(header, "Generated.avl", "", false) != 0 || !net.FNodes->First()) {
        std::fprintf(stderr, "bench_node: the generated project did not open\n");
        return 1;
    }
    g_net = &net;
    g_panel = net.FNodes->FRecNo;
    TPrepared data;
    data.Record = net.FNodes->FRecord;
    for (bool ok = net.FNodes->Next(g_panel); ok && data.Names.size() < 63; ok = net.FNodes->Next(net.FNodes->FRecNo))
        data.Names << QStringLiteral("%1 - ").arg(net.FNodes->FRecord.NodeNumber, 2, 10, QLatin1Char('0')) +
                          net.FNodes->FRecord.Name.str();
    g_prepared = &data;
    BenchNodeHost host;
    TfrmNode form(host);
    g_form = &form;
    OpenPanel();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kOpens = 20;
    double loaded = 1e300;
    double baseline = 1e300;
    for (int round = 0; round < 5; ++round) {
        loaded = std::min(loaded, Ms(OpenPanel, kOpens));
        baseline = std::min(baseline, Ms(FillPrepared, kOpens));
    }
    net.CloseProject();
    std::printf("panel editor: %.3f ms to load and show, %.3f ms to fill the same widgets with prepared data\n",
                loaded / kOpens, baseline / kOpens);
    TBenchLimits limits;
    limits.HoldTimes("panel editor", loaded, baseline, 2.0);
    return limits.Verdict();
}
