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
#include <QElapsedTimer>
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

double g_refill = 0, g_editor = 0, g_edit = 0;  // mean milliseconds of each

void refillLoop(benchmark::State& state)
{
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        g_main->RefreshList(false);
        ReturnToEventLoop();
    }
    g_refill = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
}

void fillEditorAndOK(benchmark::State& state)
{
    TfrmEdit& form = g_main->Edits().PointEditor();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        g_main->Navigator().SelectRecordByCode(g_device);
        TPointFill(form, g_main->Network()).FillLoopPoint();
        ShowModal(&form);
        ReturnToEventLoop();
    }
    g_editor = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
}

void editFromList(benchmark::State& state)
{
    QElapsedTimer t;
    qint64 spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTreeWidgetItem* row = rowOf(g_device);
        if (!row) {
            state.SkipWithError("the device's row is gone");
            return;
        }
        g_main->RuzurodaList().List().clearSelection();
        row->setSelected(true);
        state.ResumeTiming();
        t.start();
        g_main->EditSelectedFromList();
        ReturnToEventLoop();
        spent += t.nsecsElapsed();
    }
    g_edit = double(spent) / 1e6 / double(state.iterations());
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
    const bool measured = g_refill > 0 && g_editor > 0 && g_edit > 0;
    if (measured)
        std::printf("edit from the list %.2f ms; refill %.2f ms + editor filled and confirmed %.2f ms\n", g_edit,
                    g_refill, g_editor);
    main->FModified = false;
    main->CloseProject();
    delete main;
    SetDialogHook(nullptr);
    TBenchLimits limits;
    limits.HoldTimes("edit / (refill + editor)", g_edit, g_refill + g_editor, 2.0);
    const int verdict = limits.Verdict();
    return measured ? verdict : 1;
}
