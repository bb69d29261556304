// Opening a project at the limits and building its whole navigator, next to the time `unzip` needs
// to unpack the same project's archive. Run by hand: build/bench/bench_navigator. The figure to
// keep low is the ratio printed at the end (open plus navigator over unzip), at most 2.
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "shell/ZpNavigator.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_archive;

class QuietHost : public INavigatorHost {
public:
    void SetModified(bool) override {}
    void SetStatusPath(const QString&) override {}
    bool IsLiteProject() const override { return false; }
    bool ShortDeviceNames() const override { return true; }
    void ShowError(const QString&) override {}
    void ShowRepairReport(const QString&, const QStringList&) override {}
};

// Unpacks the archive into `folder`, as opening the project file does; the repair pass of a build
// changes the record files, so every measured open starts from a fresh copy.
bool unzipInto(const QString& folder)
{
    return QProcess::execute("unzip", {"-q", "-o", g_archive, "-d", folder}) == 0;
}

struct TOpenTimes {
    double openMs = 0;
    double navigatorMs = 0;
    int nodes = -1;
};

TOpenTimes openAndBuildOnce(TNetwork& net, QuietHost& host, const QString& folder)
{
    TOpenTimes times;
    QElapsedTimer t;
    t.start();
    if (net.OpenProjectFiles(folder + "/Generated.qzp", "Generated.avl", "", false) != 0)
        return times;
    times.openMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    TNavigator navigator(net, host);
    navigator.BuildNavigator();
    times.navigatorMs = double(t.nsecsElapsed()) / 1e6;
    times.nodes = navigator.Model().NodeCount();
    net.CloseProject();
    return times;
}

void unzipArchive(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir out;
        if (!unzipInto(out.path()))
            state.SkipWithError("unzip failed");
    }
}

void openAndBuildNavigator(benchmark::State& state)
{
    TNetwork net;
    QuietHost host;
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        unzipInto(folder.path());
        state.ResumeTiming();
        nodes = openAndBuildOnce(net, host, folder.path()).nodes;
        if (nodes < 0)
            state.SkipWithError("the generated project did not open");
    }
    state.counters["nodes"] = nodes;
}

}  // namespace

BENCHMARK(unzipArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndBuildNavigator)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    g_dir = &dir;
    const QString project = dir.filePath("project");
    if (!GenerateProject("bench_navigator", project))
        return 1;
    // The archive a project file would be: every file of the folder, stored by name.
    g_archive = dir.filePath("Generated.avl");
    QStringList zipArgs{"-q", "-j", g_archive};
    for (const QString& name : QDir(project).entryList(QDir::Files))
        zipArgs << project + "/" + name;
    if (QProcess::execute("zip", zipArgs) != 0) {
        std::fprintf(stderr, "bench_navigator: zip failed\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The best of five runs of each side, for the ratio.
    TNetwork net;
    QuietHost host;
    TOpenTimes best;
    double bestTotal = 1e300;
    double unzipMs = 1e300;
    for (int i = 0; i < 5; ++i) {
        QTemporaryDir folder;
        QElapsedTimer t;
        t.start();
        unzipInto(folder.path());
        unzipMs = std::min(unzipMs, double(t.nsecsElapsed()) / 1e6);
        const TOpenTimes times = openAndBuildOnce(net, host, folder.path());
        if (times.openMs + times.navigatorMs < bestTotal) {
            bestTotal = times.openMs + times.navigatorMs;
            best = times;
        }
    }
    std::printf("open %.1f ms + navigator %.1f ms (%d nodes) = %.1f ms; unzip %.1f ms; ratio %.2f\n", best.openMs,
                best.navigatorMs, best.nodes, bestTotal, unzipMs, bestTotal / unzipMs);
    return 0;
}
