// Filling the list beside the tree on the generated project at the limits: a full loop, a
// sub-address with its where-used rows (index built once, and built afresh every time), a panel
// and the project root. Run by hand: build/bench/bench_ruzuroda.
#include <algorithm>
#include <array>
#include <cstdio>

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"

namespace {

// Feeds the list from two plain fields, so fill() changes the selection just by assigning key. The
// callbacks for the modified flag and for data errors do nothing, so neither interrupts a timed
// run.
class BenchHost : public IRuzurodaHost {
public:
    TNetwork net;
    QString key = QStringLiteral("0");
    TNetwork& Network() override { return net; }
    QString SelectedKey() const override { return key; }
    void SetModified(bool) override {}
    bool IsLiteProject() const override { return false; }
    void ShowMemoryDataError() override {}
    double LoopSounderCurrent(int loopRecNo, bool recompute) override
    {
        // The leading :: reaches the free function; without it the name finds this two-argument
        // member and the call does not compile.
        return ::LoopSounderCurrent(net, loopRecNo, recompute);
    }
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override
    {
        ::RadioDevicesText(net, panelRecNo, loopRecNo, text);
    }
};

// The benchmark functions receive only their state, so main leaves the host and list here before
// running them; both point at its locals.
BenchHost* g_host = nullptr;
TRuzurodaList* g_list = nullptr;
QString g_fullLoop;   // the loop with the most devices
QString g_usedPoint;  // a sub-address that entries use

void fill(benchmark::State& state, const QString& key, bool freshIndex)
{
    g_host->key = key;
    size_t rows = 0;
    for (auto _ : state) {
        // The drop sits inside the timed loop, so its cost counts in every iteration. Without it,
        // an index left by an earlier fill can serve again.
        if (freshIndex)
            g_list->InvalidateMemberIndex();
        g_list->FillRuzurodaList(true);
        rows = g_list->Rows().size();
    }
    state.counters["rows"] = double(rows);
}

void fullLoop(benchmark::State& state) { fill(state, g_fullLoop, false); }
void usedPoint(benchmark::State& state) { fill(state, g_usedPoint, false); }
void usedPointFreshIndex(benchmark::State& state) { fill(state, g_usedPoint, true); }
void panel(benchmark::State& state) { fill(state, QStringLiteral("B0"), false); }
void root(benchmark::State& state) { fill(state, QStringLiteral("A0"), false); }

// The loop holding the most devices and a sub-address the first action names.
bool findTargets(TNetwork& net)
{
    TLoop& loops = *net.FNodes->FLoops;
    const TDevice& devices = *loops.FDevices;
    // One counter per loop record, so a position in the vector is also the loop's record number.
    std::vector<int> perLoop(size_t(loops.RecordCount()), 0);
    // Deleted devices do not count, and the bound keeps a key beyond the loop table from writing
    // past the vector.
    for (int n = 0; n < devices.FCount; ++n)
        if (devices.At(n).Deleted == 0 && devices.At(n).LoopKey < perLoop.size())
            ++perLoop[devices.At(n).LoopKey];
    // The first of equal counts wins: 3, 7, 7 gives record 1. No loops at all gives end().
    const auto most = std::max_element(perLoop.begin(), perLoop.end());
    if (most == perLoop.end())
        return false;
    g_fullLoop = MakeKey('C', int(most - perLoop.begin()));
    if (!net.FActions->First())
        return false;
    const int32_t point = net.FActions->FRecord.InputDevices.Get(0);
    g_usedPoint = MakeKey('E', point);
    std::printf("full loop %s with %d devices, used point %s\n", qPrintable(g_fullLoop), *most, qPrintable(g_usedPoint));
    // A negative member in slot 0 names no point, so main stops before any benchmark runs.
    return point >= 0;
}

}  // namespace

// These lines only register the functions before main starts; the target keys are still empty then
// and are read when the benchmarks run.
BENCHMARK(fullLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(usedPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(usedPointFreshIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(panel)->Unit(benchmark::kMillisecond);
BENCHMARK(root)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    if (!GenerateProject("bench_ruzuroda", dir.filePath("folder")))
        return 1;
    BenchHost host;
    if (host.net.OpenProjectFiles(dir.filePath("folder/Generated.qzp"), "Generated.avl", "", false) != 0
        || !findTargets(host.net)) {
        std::fprintf(stderr, "bench_ruzuroda: the generated project did not open\n");
        return 1;
    }
    TListView view;
    view.resize(1200, 800);
    std::array<QProgressBar*, 4> bars{};
    for (QProgressBar*& bar : bars) {
        // The viewport owns each bar and deletes it.
        bar = new QProgressBar(view.viewport());
        bar->hide();
    }
    // Declared after the view, bars and host it uses, so it is destroyed before them.
    TRuzurodaList list(view, bars, host);
    g_host = &host;
    g_list = &list;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host.net.CloseProject();
    return 0;
}
