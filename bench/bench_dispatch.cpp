// Editing a device of the fullest 'U' loop of the generated project at the limits from the list
// beside the tree, as the user does it: the edit dispatcher opens the point editor on the selected
// row, OK is pressed, and the dispatcher writes back, refills the list once and puts the row
// back. That is to cost no more than twice one refill of that loop plus the editor filled for the
// point and confirmed. Each step is timed until it is back in the event loop, as the user waits for
// it: the editor's boxes drop their line edits by deferred deletion, and left pending over hundreds
// of rounds they would make every later fill slower than any user sees. Run by hand:
// build/bench/bench_dispatch; the ratio printed at the end is the figure to hold (2); it ends with 2
// when the figure is over.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "editors/ZpEdit.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditFill.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WLoopRange.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoad.h"
#include "shell/ZpMain.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpProjectFiles.h"
#include "ui/ZpStrings.h"

namespace {

// The person in front of the screen answers every box with OK and presses OK in every form.
class PressOK : public IDialogHook {
public:
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return mrOk;
    }
    int OnModal(QDialog* form) override
    {
        form->setResult(mrNone);
        form->show();
        if (auto* edit = qobject_cast<TfrmEdit*>(form))
            edit->cmdOK->click();
        if (form->isVisible()) {
            form->hide();
            return mrCancel;
        }
        return ModalResultOf(form->result());
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

TfrmMain* g_main = nullptr;
QString g_loop;    // the fullest 'U' loop
QString g_device;  // a device of it, as its list row carries it

QTreeWidgetItem* rowOf(const QString& key)
{
    QTreeWidget& list = g_main->RuzurodaList().List();
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->data(0, TRuzurodaList::KeyRole).toString() == key)
            return list.topLevelItem(i);
    return nullptr;
}

// The three steps, each until it is back in the event loop.
void Refill()
{
    g_main->RefreshList(false);
    ReturnToEventLoop();
}

void FillEditorAndOK()
{
    TfrmEdit& form = g_main->Edits().PointEditor();
    g_main->Navigator().SelectRecordByCode(g_device);
    TPointFill(form, g_main->Network()).FillLoopPoint();
    ShowModal(&form);
    ReturnToEventLoop();
}

// The device's row selected alone, as the user clicks it before the edit; false: the row is gone.
bool SelectDeviceRow()
{
    QTreeWidgetItem* row = rowOf(g_device);
    if (!row)
        return false;
    g_main->RuzurodaList().List().clearSelection();
    row->setSelected(true);
    return true;
}

void EditFromList()
{
    g_main->EditSelectedFromList();
    ReturnToEventLoop();
}

void refillLoop(benchmark::State& state)
{
    for (auto _ : state)
        Refill();
}

void fillEditorAndOK(benchmark::State& state)
{
    for (auto _ : state)
        FillEditorAndOK();
}

void editFromList(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!SelectDeviceRow()) {
            state.SkipWithError("the device's row is gone");
            return;
        }
        state.ResumeTiming();
        EditFromList();
    }
}

bool findTargets(TNetwork& net)
{
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    const TDevice& devices = *loops.FDevices;
    std::vector<int> perLoop(size_t(loops.RecordCount()), 0);
    for (int n = 0; n < devices.FCount; ++n)
        if (devices.At(n).Deleted == 0 && devices.At(n).LoopKey < perLoop.size())
            ++perLoop[devices.At(n).LoopKey];
    int best = -1;
    for (int l = 0; l < int(perLoop.size()); ++l)
        if (loops.GotoRecord(l) && nodes.GotoRecord(loops.FRecord.NodeKey) && nodes.FRecord.Protocol == 'U'
            && (best < 0 || perLoop[size_t(l)] > perLoop[size_t(best)]))
            best = l;
    if (best < 0)
        return false;
    g_loop = MakeKey('C', best);
    for (int n = devices.FCount - 1; n >= 0; --n)
        if (devices.At(n).Deleted == 0 && devices.At(n).LoopKey == best) {
            g_device = MakeKey('D', n);
            break;
        }
    std::printf("'U' loop %s with %d devices, edited device %s\n", qPrintable(g_loop), perLoop[size_t(best)],
                qPrintable(g_device));
    return !g_device.isEmpty();
}

}  // namespace

BENCHMARK(refillLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(fillEditorAndOK)->Unit(benchmark::kMillisecond);
BENCHMARK(editFromList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    // A Vore project at the limits: its 'U' loops are the fullest.
    const QString project = dir.filePath("Generated.avw");
    if (!GenerateProject("bench_dispatch", project, {QStringLiteral("--vore")}))
        return 1;
    SetProtocolSwitches(TLoopRange::U);
    PressOK person;
    SetDialogHook(&person);
    frmLoad = new TfrmLoad;
    frmStrings = new TfrmStrings;
    auto* main = new TfrmMain;
    g_main = main;
    // The window read the memory size from the settings: the project at the limits needs the largest.
    gCapacityMode = 2;
    main->OpenProject(project, false);
    if (!main->ProjectFiles().FProjectOpen || !findTargets(main->Network())) {
        std::fprintf(stderr, "bench_dispatch: the generated project did not open\n");
        return 1;
    }
    TNavNode* loop = main->Navigator().Model().FindKey(g_loop);
    if (!loop)
        return 1;
    main->Navigator().SelectNode(loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // For the ratio, the best of several rounds taken in turns, each round the mean of a batch of
    // each step: the batch spans another program's time slices as the longer edit does, and the
    // best round leaves out a burst of it.
    constexpr int kBatch = 10;
    double refill = 1e300, editor = 1e300, edit = 1e300;
    bool measured = true;
    for (int round = 0; round < 8 && measured; ++round) {
        refill = std::min(refill, BestMilliseconds(1, [] {
                              for (int i = 0; i < kBatch; ++i)
                                  Refill();
                          }) / kBatch);
        editor = std::min(editor, BestMilliseconds(1, [] {
                              for (int i = 0; i < kBatch; ++i)
                                  FillEditorAndOK();
                          }) / kBatch);
        double spent = 0;
        for (int i = 0; i < kBatch && measured; ++i) {
            measured = SelectDeviceRow();
            spent += BestMilliseconds(1, EditFromList);
        }
        edit = std::min(edit, spent / kBatch);
    }
    if (measured)
        std::printf("edit from the list %.2f ms; refill %.2f ms + editor filled and confirmed %.2f ms\n", edit, refill,
                    editor);
    main->FModified = false;
    main->CloseProject();
    delete main;
    SetDialogHook(nullptr);
    TBenchLimits limits;
    limits.HoldTimes("edit / (refill + editor)", edit, refill + editor, 2.0);
    const int verdict = limits.Verdict();
    return measured ? verdict : 1;
}
