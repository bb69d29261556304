// The cause-and-effect usage summary on a generated project at the limits with 500 entries of each
// kind. The summary (rows, totals, the wizards' totals), shown again over its own rows as after a
// delete or a copy and shown into an empty list as when the window first opens, must each cost little more than one pass reading
// every live entry record (1.5); the window's refresh of the used and not-used lists little more
// than taking out the rows the lists hold, building the where-used index afresh and inserting as
// many rows, made from data prepared beforehand, into the same list (2.0): a refresh replaces its
// rows, so their removal is in the anchor as it is in the refresh.
// Run by hand: build/bench/bench_cesummary. The two ratios printed at the end are the figures to hold.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpCETotal.h"
#include "cause_effect/ZpGroup.h"
#include "model/WArea.h"
#include "model/WModeCh.h"
#include "platform/ListView.h"
#include "tests/support/FakeMainContext.h"
#include "ui/ZpWhereUsed.h"

namespace {

constexpr int kEntries = 500;

FakeMainContext* g_context = nullptr;

// Reads every live record of the table once, as the summary must.
template <typename Table>
int ReadLive(Table& table)
{
    using Rec = std::remove_reference_t<decltype(table.FRecord)>;
    auto rec = std::make_unique<Rec>();
    int live = 0;
    for (int n = 0; n < table.RecordCount(); ++n)
        live += table.ReadRecord(n, *rec) && Table::IsLive(*rec) ? 1 : 0;
    return live;
}

int ReadEveryEntry()
{
    TNetwork& net = g_context->network;
    return ReadLive(*net.FActions) + ReadLive(*net.FDisablements) + ReadLive(*net.FTests) + ReadLive(*net.FGroups)
           + ReadLive(*net.FAreas) + ReadLive(net.FModes->FHeaders);
}

void Summary()
{
    g_context->causeEffect->ShowCESummary();
}

void UsedPage()
{
    const QSignalBlocker block(frmCETotal->pgcmain);
    frmCETotal->pgcmain->setCurrentIndex(1);
}

void Refresh()
{
    frmCETotal->FClosing = false;
    frmCETotal->RefreshUsage(g_context->network);
}

std::vector<QStringList> g_rows;  // the anchor's row data, as many rows as the refresh makes

// The anchor of the refresh: the rows the lists hold taken out, the where-used index built afresh,
// then the prepared rows made into list rows and inserted.
void ClearIndexAndInsert()
{
    frmCETotal->lstUsed->clear();
    frmCETotal->lstNotUsed->clear();
    TWhereUsed whereUsed(g_context->network);
    whereUsed.ShowWhereUsed(QStringLiteral("E0"));  // builds the index of every entry table
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(g_rows.size()));
    for (const QStringList& r : g_rows)
        items << new QTreeWidgetItem(r);
    frmCETotal->lstUsed->addTopLevelItems(items);
}

void PrepareAnchorRows()
{
    g_rows.clear();
    for (TListView* list : {frmCETotal->lstUsed, frmCETotal->lstNotUsed})
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            g_rows.push_back({item->text(0), item->text(1), item->text(2), item->text(3)});
        }
}

void summary(benchmark::State& state)
{
    for (auto _ : state)
        Summary();
}
void readEntries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryEntry());
}
void refresh(benchmark::State& state)
{
    for (auto _ : state)
        Refresh();
}
void clearIndexAndInsert(benchmark::State& state)
{
    for (auto _ : state)
        ClearIndexAndInsert();
}

double Ms(const std::function<void()>& before, const std::function<void()>& work)
{
    before();
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

BENCHMARK(summary)->Unit(benchmark::kMillisecond);
BENCHMARK(readEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(clearIndexAndInsert)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    const QString header = folder + QStringLiteral("/Generated.qzp");
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/genproject");
    if (QProcess::execute(generator, {QStringLiteral("--out"), folder, QStringLiteral("--entries"),
                                      QString::number(kEntries)})
        != 0) {
        std::fprintf(stderr, "bench_cesummary: %s failed\n", qPrintable(generator));
        return 1;
    }
    if (!OpensWithoutRepair("bench_cesummary", header, "Generated.avl"))
        return 1;
    FakeMainContext context;
    if (context.network.OpenProjectFiles(header, "Generated.avl", "", false) != 0) {
        std::fprintf(stderr, "bench_cesummary: the generated project did not open\n");
        return 1;
    }
    TNetwork& net = context.network;
    if (net.ActionCount() != kEntries || net.DisablementCount() != kEntries || net.TestCount() != kEntries
        || net.GroupCount() != kEntries || net.AreaCount() != kEntries || net.ModeCount() != kEntries) {
        std::fprintf(stderr, "bench_cesummary: the project does not hold %d entries of each kind\n", kEntries);
        return 1;
    }
    g_context = &context;
    frmCEActionWiz = new TfrmCEActionWiz;
    frmCEDis = new TfrmCEDis;
    frmCETestWiz = new TfrmCETestWiz;
    frmGroup = new TfrmGroup;
    frmArea = new TfrmArea;
    frmCEMode = new TfrmCEMode;
    frmCETotal = new TfrmCETotal;
    frmCETotal->Bind(*context.causeEffect);
    UsedPage();

    Summary();
    if (frmCETotal->lstvwce->topLevelItemCount() != 6 * kEntries) {
        std::fprintf(stderr, "bench_cesummary: the summary lists %d entries\n", frmCETotal->lstvwce->topLevelItemCount());
        return 1;
    }
    Refresh();
    const int rows = frmCETotal->lstUsed->topLevelItemCount() + frmCETotal->lstNotUsed->topLevelItemCount();
    if (frmCETotal->lstUsed->topLevelItemCount() == 0) {
        std::fprintf(stderr, "bench_cesummary: the refresh found no item used\n");
        return 1;
    }
    PrepareAnchorRows();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The best of several rounds of each, taken in turns, for the ratios: the summary costs a few
    // milliseconds, so it takes more rounds to see past a busy machine.
    const auto nothing = [] {};
    const auto clearSummary = [] { frmCETotal->lstvwce->clear(); };
    double summaryMs = 1e300, firstMs = 1e300, readMs = 1e300, refreshMs = 1e300, anchorMs = 1e300;
    for (int round = 0; round < 20; ++round) {
        summaryMs = std::min(summaryMs, Ms(nothing, Summary));
        firstMs = std::min(firstMs, Ms(clearSummary, Summary));
        readMs = std::min(readMs, Ms(nothing, [] { benchmark::DoNotOptimize(ReadEveryEntry()); }));
    }
    for (int round = 0; round < 7; ++round) {
        refreshMs = std::min(refreshMs, Ms(nothing, Refresh));
        anchorMs = std::min(anchorMs, Ms(nothing, ClearIndexAndInsert));
    }
    delete frmCETotal;
    frmCETotal = nullptr;
    net.CloseProject();
    std::printf("summary of %d entries: %.2f ms; one pass reading every live entry record: %.2f ms\n", 6 * kEntries,
                summaryMs, readMs);
    std::printf("summary into an empty list (the window's first showing): %.2f ms\n", firstMs);
    std::printf("refresh of %d rows: %.2f ms; old rows out, where-used index afresh and as many rows in: %.2f ms\n", rows,
                refreshMs, anchorMs);
    TBenchLimits limits;
    limits.HoldTimes("summary", summaryMs, readMs, 1.5);
    limits.HoldTimes("summary into an empty list", firstMs, readMs, 1.5);
    limits.HoldTimes("refresh", refreshMs, anchorMs, 2.0);
    return limits.Verdict();
}
