// The project file manager's search over a generated tree of 10,000 files in 1,000 folders, against
// a plain recursive listing of the same tree (names and sizes, as "ls -lR" gives them) in the same
// run. The search sorts each folder and matches every name against the pattern; it must cost
// little more than the listing. Run by hand: build/bench/bench_search. The ratio printed at the
// end is the figure to hold (2.00).
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "shell/ZpSearch.h"

namespace {
constexpr int kTopFolders = 10;
constexpr int kSubFolders = 99;  // 10 + 10 × 99 = 1,000 folders
constexpr int kFilesPerFolder = 10;
QString g_root;

// Every folder holds ten files, half of them projects.
bool generateTree(const QString& root)
{
    int files = 0;
    const auto fill = [&](const QString& folder) {
        if (!QDir().mkpath(folder))
            return false;
        for (int f = 0; f < kFilesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/file%1.%2").arg(f).arg(f % 2 ? QStringLiteral("avl") : QStringLiteral("txt")));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(f * 100, 'x')) < 0)
                return false;
            ++files;
        }
        return true;
    };
    for (int t = 0; t < kTopFolders; ++t) {
        const QString top = root + QStringLiteral("/top%1").arg(t);
        if (!fill(top))
            return false;
        for (int s = 0; s < kSubFolders; ++s)
            if (!fill(top + QStringLiteral("/sub%1").arg(s)))
                return false;
    }
    return files == kTopFolders * (kSubFolders + 1) * kFilesPerFolder;
}

qint64 plainListing()
{
    qint64 total = 0;
    QDirIterator it(g_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

qsizetype search()
{
    return SearchProjectFiles(g_root, QStringLiteral("*.avl"), {}).size();
}

void searchTree(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(search());
}

void listTree(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainListing());
}

template <typename F>
double bestMs(F f)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
}  // namespace

BENCHMARK(searchTree)->Unit(benchmark::kMillisecond);
BENCHMARK(listTree)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_root = dir.filePath(QStringLiteral("tree"));
    if (!dir.isValid() || !generateTree(g_root)) {
        std::fprintf(stderr, "bench_search: the tree could not be generated\n");
        return 1;
    }
    if (search() != kTopFolders * (kSubFolders + 1) * kFilesPerFolder / 2) {
        std::fprintf(stderr, "bench_search: the search did not find every project file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double searched = 1e300;
    double listed = 1e300;
    for (int round = 0; round < 3; ++round) {
        searched = std::min(searched, bestMs(search));
        listed = std::min(listed, bestMs(plainListing));
    }
    std::printf("search %.1f ms, plain listing %.1f ms\n", searched, listed);
    TBenchLimits limits;
    limits.HoldTimes("search", searched, listed, 2.0);
    return limits.Verdict();
}
