// The user's whole wait for a project at the limits: from the project file to the navigator built
// and the root list filled, through the main window itself (unpacking, the open and its checks,
// the tree with its loop pictures, the list). Beside it, in the same run, its anchor: `unzip`
// unpacking the same archive into a folder. Run by hand: build/bench/bench_navigator. The figure to
// hold is the whole open within 1.5 times that unzip; the program ends with 2 when it is over.
//
// The anchor is the tool the figure names. An in-process inflate into a fresh buffer per entry
// would spend most of its time zero-filling new memory, and so time the machine's page faults
// rather than the unpacking.
#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "shell/ZpMain.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpProjectFiles.h"

namespace {

QString g_archive;
TfrmMain* g_main = nullptr;

// No person answers here: any box or form the open shows is a fault of the benchmark's project.
class NoDialogs : public IDialogHook {
public:
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "bench_navigator: the open showed a message: %s\n", qPrintable(text));
        std::exit(1);
    }
    int OnModal(QDialog*) override
    {
        std::fprintf(stderr, "bench_navigator: the open showed a window\n");
        std::exit(1);
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

bool unzipInto(const QString& folder)
{
    return QProcess::execute("unzip", {"-q", "-o", g_archive, "-d", folder}) == 0;
}

struct TWholeOpen {
    double ms = -1;
    int nodes = 0;
    int rows = 0;
};

// Opens the project file through the window, as File > Open does, and closes it again.
TWholeOpen openThroughWindow()
{
    TWholeOpen result;
    QElapsedTimer t;
    t.start();
    g_main->OpenProject(g_archive, false);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!g_main->ProjectFiles().FProjectOpen || g_main->IsModified())
        return result;  // not open, or the open repaired something: no figure
    result.ms = ms;
    result.nodes = g_main->Navigator().Model().NodeCount();
    result.rows = g_main->ListView->topLevelItemCount();
    g_main->CloseProject();
    return result;
}

double elapsedMs(const std::function<bool()>& run)
{
    QElapsedTimer t;
    t.start();
    return run() ? double(t.nsecsElapsed()) / 1e6 : -1;
}

void unzipArchive(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir out;
        if (!unzipInto(out.path()))
            state.SkipWithError("unzip failed");
    }
}

void openProjectThroughWindow(benchmark::State& state)
{
    TWholeOpen open;
    for (auto _ : state) {
        open = openThroughWindow();
        if (open.ms < 0)
            state.SkipWithError("the generated project did not open as written");
    }
    state.counters["nodes"] = open.nodes;
    state.counters["rows"] = open.rows;
}

}  // namespace

BENCHMARK(unzipArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(openProjectThroughWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    g_archive = dir.filePath("Generated.avl");
    // The project file as the program writes it; proven to open without a repair first.
    const QString project = dir.filePath("project");
    if (!GenerateProject("bench_navigator", project)
        || !OpensWithoutRepair("bench_navigator", project + "/Generated.qzp", "Generated.avl"))
        return 1;
    if (!GenerateProject("bench_navigator", g_archive))
        return 1;

    NoDialogs noDialogs;
    SetDialogHook(&noDialogs);
    TfrmMain main;
    g_main = &main;
    // The window reads the memory size from the settings: the project at the limits needs the largest.
    PrepareBenchmarkProgram();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The best of fifteen runs of each, taken in turns, for the ratios: fewer left a busy machine's
    // stalls in the figure.
    double unzipMs = 1e300;
    TWholeOpen best;
    best.ms = 1e300;
    for (int i = 0; i < 15; ++i) {
        QTemporaryDir folder;
        unzipMs = std::min(unzipMs, elapsedMs([&folder] { return unzipInto(folder.path()); }));
        const TWholeOpen open = openThroughWindow();
        if (open.ms < 0) {
            std::fprintf(stderr, "bench_navigator: the generated project did not open as written\n");
            return 1;
        }
        if (open.ms < best.ms)
            best = open;
    }
    std::printf("whole open %.1f ms (%d nodes, %d root rows); unzip %.1f ms\n", best.ms, best.nodes, best.rows,
                unzipMs);
    SetDialogHook(nullptr);
    TBenchLimits limits;
    limits.HoldTimes("open / unzip", best.ms, unzipMs, 1.5);
    return limits.Verdict();
}
