// The action wizard on the generated project at the limits: filling its lists against inserting
// as many prepared rows into the same lists, and loading an action of 2000 inputs and 2000 outputs
// against ticking those rows by index, both sides in the same run.
// Run by hand: build/bench/bench_cewizard. The ratios printed at the end are the figures to hold (2.00).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include "bench/BenchSupport.h"

#include "cause_effect/ZpCEAction.h"
#include "model/WAction.h"
#include "model/WNetwork.h"

namespace {

constexpr int kRounds = 5;
constexpr int kMembers = 2000;
constexpr double kToHold = 2.0;

double BestOf(const std::function<void()>& before, const std::function<void()>& timed)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        before();
        QElapsedTimer t;
        t.start();
        timed();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void Report(const char* what, int rows, double wizard, double anchor, TBenchLimits& limits)
{
    std::printf("%s: %d rows, %.3f ms in the wizard, %.3f ms anchor\n", what, rows, wizard, anchor);
    limits.HoldTimes(what, wizard, anchor, kToHold);
}

std::vector<TCheckList*> AllLists(TfrmCEActionWiz& w)
{
    return {w.lsvLoopInputs,  w.lsvIOInputs,  w.lsvZoneInputs,  w.lsvLocalIOInputs,  w.lstvGroups,
            w.lsvLoopOutputs, w.lsvIOOutputs, w.lsvZoneOutputs, w.lsvLocalIOOutputs};
}

int RowCount(TfrmCEActionWiz& w)
{
    int rows = 0;
    for (TCheckList* list : AllLists(w))
        rows += list->topLevelItemCount();
    return rows;
}

// What the fill put in each row (its texts, key and picture), read out ready to be inserted again.
struct TRowData {
    QStringList columns;
    QVariant key;
    QVariant image;
};

std::vector<std::vector<TRowData>> PreparedRows(TfrmCEActionWiz& w)
{
    std::vector<std::vector<TRowData>> prepared;
    for (TCheckList* list : AllLists(w)) {
        std::vector<TRowData> rows;
        rows.reserve(size_t(list->topLevelItemCount()));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            TRowData row;
            for (int c = 0; c < item->columnCount(); ++c)
                row.columns.append(item->text(c));
            row.key = item->data(0, Qt::UserRole);
            row.image = item->data(0, Qt::UserRole + 1);
            rows.push_back(std::move(row));
        }
        prepared.push_back(std::move(rows));
    }
    return prepared;
}

// The least a list of check boxes does to show those rows: empty it, make each row from its
// prepared texts and insert them all at once.
void InsertPrepared(TfrmCEActionWiz& w, const std::vector<std::vector<TRowData>>& prepared)
{
    const std::vector<TCheckList*> lists = AllLists(w);
    for (size_t i = 0; i < lists.size(); ++i) {
        const QSignalBlocker quiet(lists[i]);
        lists[i]->clear();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(qsizetype(prepared[i].size()));
        for (const TRowData& data : prepared[i]) {
            auto* item = new QTreeWidgetItem(data.columns);
            item->setData(0, Qt::UserRole, data.key);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            if (data.image.isValid())
                item->setData(0, Qt::UserRole + 1, data.image);
            rows.append(item);
        }
        lists[i]->addTopLevelItems(rows);
    }
}

void Untick(TCheckList& list)
{
    const QSignalBlocker quiet(&list);
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        list.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// An action of the first 2000 listed loop inputs and the first 2000 loop outputs.
int AddFullAction(TNetwork& net, TfrmCEActionWiz& w, std::vector<int>& inRows, std::vector<int>& outRows)
{
    if (w.lsvLoopInputs->topLevelItemCount() < kMembers || w.lsvLoopOutputs->topLevelItemCount() < kMembers
        || !net.AddAction(QStringLiteral("Every point")))
        return -1;
    RActionRec& r = net.FActions->FRecord;
    for (int i = 0; i < kMembers; ++i) {
        r.InputDevices.Set(i, int32_t(TCheckList::KeyOf(w.lsvLoopInputs->topLevelItem(i))));
        r.OutputDevices.Set(i, int32_t(TCheckList::KeyOf(w.lsvLoopOutputs->topLevelItem(i))));
        inRows.push_back(i);
        outRows.push_back(i);
    }
    r.Operator = 2;
    r.InputCount = kMembers;
    r.OutputCount = kMembers;
    if (!net.FActions->Post())
        return -1;
    return net.FActions->FRecNo;
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    if (!GenerateProject("bench_cewizard", dir.filePath(QStringLiteral("folder"))))
        return 1;
    const QString header = dir.filePath(QStringLiteral("folder/Generated.qzp"));
    if (!OpensWithoutRepair("bench_cewizard", header, QStringLiteral("Generated.avl")))
        return 1;
    TNetwork net;
    if (net.OpenProjectFiles(header, QStringLiteral("Generated.avl"), QString(), false) != 0) {
        std::fprintf(stderr, "bench_cewizard: the generated project did not open\n");
        return 1;
    }
    TfrmCEActionWiz w;
    TBenchLimits limits;

    // Filling: the wizard's whole fill against emptying the same lists and inserting its rows ready made.
    w.FillLists(&net, true, false);
    const int rows = RowCount(w);
    const double fill = BestOf([] {}, [&] { w.FillLists(&net, true, false); });
    const std::vector<std::vector<TRowData>> prepared = PreparedRows(w);
    const double insert = BestOf([] {}, [&] { InsertPrepared(w, prepared); });
    Report("action FillLists", rows, fill, insert, limits);

    // Loading: 2000 inputs and 2000 outputs against ticking the same rows by their index.
    w.FillLists(&net, true, false);
    std::vector<int> inRows, outRows;
    const int action = AddFullAction(net, w, inRows, outRows);
    if (action < 0) {
        std::fprintf(stderr, "bench_cewizard: the project lists fewer than %d loop inputs or outputs\n", kMembers);
        return 1;
    }
    const auto untickAll = [&] {
        for (TCheckList* list : AllLists(w))
            Untick(*list);
    };
    const double load = BestOf(untickAll, [&] { w.LoadEntry(action); });
    if (w.lsvLoopInputs->CheckedCount() != kMembers || w.lsvLoopOutputs->CheckedCount() != kMembers) {
        std::fprintf(stderr, "bench_cewizard: the load ticked %d inputs and %d outputs\n",
                     w.lsvLoopInputs->CheckedCount(), w.lsvLoopOutputs->CheckedCount());
        return 1;
    }
    const double tick = BestOf(untickAll, [&] {
        const QSignalBlocker quietIn(w.lsvLoopInputs), quietOut(w.lsvLoopOutputs);
        for (int i : inRows)
            w.lsvLoopInputs->topLevelItem(i)->setCheckState(0, Qt::Checked);
        for (int i : outRows)
            w.lsvLoopOutputs->topLevelItem(i)->setCheckState(0, Qt::Checked);
    });
    Report("action LoadEntry of 2000 + 2000", 2 * kMembers, load, tick, limits);
    net.CloseProject();
    return limits.Verdict();
}
