// Editing a point of the generated project at the limits in the point settings editor: fill,
// show, OK and read back, as the edit dispatcher does it. The editor asks on every show whether
// cause-and-effect entries use the point; it must ask the where-used index, not read the entry
// tables, so an edit costs little more than the same edit with that question answered for free.
// Run by hand: build/bench/bench_edit. The ratio printed at the end is the figure to hold (2.00).
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "editors/ZpEdit.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "platform/Dialogs.h"
#include "ui/ZpWhereUsed.h"
#include "ui/ZpKeys.h"

namespace {

class BenchEditHost : public IPointEditorHost {
public:
    TNetwork net;
    TWhereUsed whereUsed{net};
    QString key;
    bool stubbed = false;
    int used = 0;

    TNetwork& Network() override { return net; }
    bool IsLiteProject() const override { return false; }
    bool LocationAutoComplete() const override { return true; }
    bool PointIsUsed(bool) override
    {
        if (stubbed)
            return false;
        const bool found = !whereUsed.ShowWhereUsed(key).isEmpty();
        used += found;
        return found;
    }
    void EditActionMessages() override {}
    void ChangeAddress() override {}
};

// The person in front of the screen presses OK.
class PressOK : public IDialogHook {
public:
    int OnMessage(const QString&, TMsgDlgType, TMsgDlgButtons) override { return mrOk; }
    int OnModal(QDialog* form) override
    {
        form->setResult(mrNone);
        form->show();
        static_cast<TfrmEdit*>(form)->cmdOK->click();
        if (form->isVisible()) {
            form->hide();
            return mrCancel;
        }
        return ModalResultOf(form->result());
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

BenchEditHost* g_host = nullptr;
TfrmEdit* g_form = nullptr;
int g_point = -1;  // a sub-address the first action uses

// One edit of the point as the dispatcher makes it: positions, fill, show, OK, getters.
bool EditPoint()
{
    TNetwork& net = g_host->net;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!subs.GotoRecordAt(g_point, true) || !devices.GotoRecord(subs.FRecord.DeviceKey)
        || !loops.GotoRecord(devices.FRecord.LoopKey) || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return false;
    const RSubDeviceRec point = subs.FRecord;
    TfrmEdit& f = *g_form;
    f.FDeviceType = devices.FRecord.DeviceType;
    f.ResetControls();
    f.SetLocationTexts(net.FLocationTexts);
    f.SetProtocol(loops.FRecord.Protocol);
    f.SetZone(point.Zone);
    f.cmbLocation->setEditText(point.Location.str());
    f.ShowInputPage(false);
    f.SetActionMessages(net.FUserMessages);
    f.SetInputAction(point.InputAction, point.InputActionMsg);
    f.FillInputDelay180(point.InputDelay);
    f.SetLatching(point.Latching);
    f.SetBypassOutputDelay(point.OutputDelayBypass);
    if (ShowModal(&f) != mrOk)
        return false;
    return f.GetZone() >= 0 && f.GetInputAction() >= 0 && f.GetInputDelay() >= -10;
}

void edit(benchmark::State& state, bool stubbed)
{
    g_host->stubbed = stubbed;
    for (auto _ : state)
        if (!EditPoint())
            state.SkipWithError("the edit did not pass OK");
}

void editWithIndex(benchmark::State& state) { edit(state, false); }
void editStubbed(benchmark::State& state) { edit(state, true); }

// The first edit after the entries changed builds the index again.
void editAfterEntriesChanged(benchmark::State& state)
{
    g_host->stubbed = false;
    for (auto _ : state) {
        g_host->whereUsed.Invalidate();
        if (!EditPoint())
            state.SkipWithError("the edit did not pass OK");
    }
}

double EditsMs(bool stubbed, int count)
{
    g_host->stubbed = stubbed;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        if (!EditPoint())
            return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

BENCHMARK(editWithIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(editStubbed)->Unit(benchmark::kMillisecond);
BENCHMARK(editAfterEntriesChanged)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString header = dir.filePath("folder/Generated.qzp");
    if (!GenerateProject("bench_edit", dir.filePath("folder")) || !OpensWithoutRepair("bench_edit", header, "Generated.avl"))
        return 1;
    BenchEditHost host;
    if (host.net.OpenProjectFiles(header, "Generated.avl", "", false) != 0 || !host.net.FActions->First()) {
        std::fprintf(stderr, "bench_edit: the generated project did not open, or holds no action\n");
        return 1;
    }
    g_point = int(host.net.FActions->FRecord.InputDevices.Get(0));
    host.key = MakeKey('E', g_point);
    PressOK pressOK;
    SetDialogHook(&pressOK);
    TfrmEdit form(host);
    g_host = &host;
    g_form = &form;
    if (!EditPoint() || host.used == 0) {
        std::fprintf(stderr, "bench_edit: editing %s failed, or the search did not find its action\n",
                     qPrintable(host.key));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The best of five rounds of each, taken in turns, for the ratio.
    constexpr int kEdits = 100;
    double indexed = 1e300;
    double stubbed = 1e300;
    for (int round = 0; round < 5; ++round) {
        indexed = std::min(indexed, EditsMs(false, kEdits));
        stubbed = std::min(stubbed, EditsMs(true, kEdits));
    }
    SetDialogHook(nullptr);
    host.net.CloseProject();
    if (indexed < 0 || stubbed <= 0) {
        std::fprintf(stderr, "bench_edit: an edit failed\n");
        return 1;
    }
    std::printf("edit of %s: %.3f ms asking the where-used index, %.3f ms with the question stubbed\n",
                qPrintable(host.key), indexed / kEdits, stubbed / kEdits);
    TBenchLimits limits;
    limits.HoldTimes("edit", indexed, stubbed, 2.0);
    return limits.Verdict();
}
