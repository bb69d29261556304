// Opening, saving and closing a project at the limits, next to the time a plain read of the same
// files takes, and the project file's open and save next to unzip and zip on the same archive.
// Run by hand: build/bench/bench_project. The ratios printed at the end are the figures to keep low:
// each within 1.5 (little more than the tool), or the program ends with 2.
#include <cstdio>
#include <map>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "shell/ZpProjectArchive.h"

namespace {

QTemporaryDir* g_dir = nullptr;

QString header()
{
    return g_dir->filePath("folder/Generated.qzp");
}

QString archive()
{
    return g_dir->filePath("Generated.avl");
}

void readEveryFile(benchmark::State& state)
{
    const QDir folder(g_dir->filePath("folder"));
    const QStringList files = folder.entryList(QDir::Files);
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString& name : files) {
            QFile f(folder.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll().size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void openAndClose(benchmark::State& state)
{
    TNetwork net;
    for (auto _ : state) {
        const int code = net.OpenProjectFiles(header(), "Generated.avl", "", false);
        if (code != 0)
            state.SkipWithError("the generated project did not open");
        net.CloseProject();
    }
}

void saveDevices(benchmark::State& state)
{
    TNetwork net;
    if (net.OpenProjectFiles(header(), "Generated.avl", "", false) != 0) {
        state.SkipWithError("the generated project did not open");
        return;
    }
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    for (auto _ : state) {
        // One change makes both tables write themselves whole, as a save after an edit does.
        devices.FDirty = true;
        devices.FSubDevices->FDirty = true;
        if (!net.SaveDevices())
            state.SkipWithError("saving failed");
    }
    net.CloseProject();
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The project file opened as the main window opens it: a fresh working folder, the archive
// unpacked and checked, the version checked, the tables opened; then closed and the folder gone.
void openProjectFile(benchmark::State& state)
{
    const QString root = g_dir->filePath("work");
    QDir().mkpath(root);
    TNetwork net;
    for (auto _ : state) {
        const QString folder = MakeProjectFolder(root);
        TUnpackedProject unpacked;
        if (UnpackProjectFile(archive(), folder, unpacked) != TZipResult::Ok
            || TNetwork::CheckProjectVersion(unpacked.HeaderPath) != 0
            || net.OpenProjectFiles(unpacked.HeaderPath, archive(), unpacked.NotesPath, true) != 0)
            state.SkipWithError("the project file did not open");
        state.PauseTiming();
        net.CloseProject();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

// The project file unpacked as openProjectFile unpacks it, then checked.
bool archiveOpensWithoutRepair()
{
    const QString root = g_dir->filePath("check");
    QDir().mkpath(root);
    const QString folder = MakeProjectFolder(root);
    TUnpackedProject unpacked;
    if (folder.isEmpty() || UnpackProjectFile(archive(), folder, unpacked) != TZipResult::Ok) {
        std::fprintf(stderr, "bench_project: %s could not be unpacked\n", qPrintable(archive()));
        return false;
    }
    const bool clean = OpensWithoutRepair("bench_project", unpacked.HeaderPath, archive(), unpacked.NotesPath, true);
    QDir(folder).removeRecursively();
    return clean;
}

void unzipArchive(benchmark::State& state)
{
    for (auto _ : state) {
        const QString folder = g_dir->filePath("unzipped");
        if (!run("unzip", {"-q", "-o", archive(), "-d", folder}))
            state.SkipWithError("unzip failed");
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

// A save after an edit: every table written, the files packed into the project file, the tables
// opened again.
void saveProjectFile(benchmark::State& state)
{
    const QString folder = MakeProjectFolder(g_dir->filePath("work"));
    TUnpackedProject unpacked;
    TNetwork net;
    const QString target = g_dir->filePath("Saved.avl");
    if (UnpackProjectFile(archive(), folder, unpacked) != TZipResult::Ok
        || net.OpenProjectFiles(unpacked.HeaderPath, target, unpacked.NotesPath, true) != 0) {
        state.SkipWithError("the project file did not open");
        return;
    }
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    for (auto _ : state) {
        devices.FDirty = true;
        devices.FSubDevices->FDirty = true;
        if (!SaveProjectFiles(net, false, true))
            state.SkipWithError("saving failed");
    }
    net.CloseProject();
}

void zipFiles(benchmark::State& state)
{
    const QString folder = g_dir->filePath("folder");
    QStringList args{"-6", "-q", "-j", g_dir->filePath("Zipped.avl")};
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        args << QDir(folder).filePath(name);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(g_dir->filePath("Zipped.avl"));
        state.ResumeTiming();
        if (!run("zip", args))
            state.SkipWithError("zip failed");
    }
}

// Keeps each benchmark's time per iteration (in milliseconds, the unit every benchmark here is
// given) for the ratios.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    // Plain text, as the other benchmarks print: the figures' lines carry no colour codes.
    TimeReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                m_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the benchmark did not run.
    double Ms(const std::string& name) const
    {
        const auto it = m_ms.find(name);
        return it == m_ms.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

// Validation of an opened project on its own, the part of the open that it adds.
bool openGenerated(TNetwork& net, benchmark::State& state)
{
    if (net.OpenProjectFiles(header(), "Generated.avl", "", false) == 0)
        return true;
    state.SkipWithError("the generated project did not open");
    return false;
}

void validateProject(benchmark::State& state)
{
    TNetwork net;
    if (!openGenerated(net, state))
        return;
    for (auto _ : state)
        if (net.ValidateProject(true) != 0)
            state.SkipWithError("validation failed");
    net.CloseProject();
}

// The device repair: every device renumbered, the tables compacted and every entry's members mapped.
void repairDevices(benchmark::State& state)
{
    TNetwork net;
    if (!openGenerated(net, state))
        return;
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    for (auto _ : state) {
        for (int i = 0; i < devices.FCount; ++i)
            net.RenumberDevice(i);
        net.CompactDevices(0);
    }
    net.CloseProject();
}

}  // namespace

BENCHMARK(readEveryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(saveDevices)->Unit(benchmark::kMillisecond);
BENCHMARK(validateProject)->Unit(benchmark::kMillisecond);
BENCHMARK(repairDevices)->Unit(benchmark::kMillisecond);
BENCHMARK(openProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(unzipArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(saveProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(zipFiles)->Unit(benchmark::kMillisecond);

// Little more than the tool on the same archive.
constexpr double kToolLimit = 1.5;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    g_dir = &dir;
    if (!GenerateProject("bench_project", dir.filePath("folder")) || !GenerateProject("bench_project", archive()))
        return 1;
    // Both opens measured below must open the project as written, not repair it.
    if (!OpensWithoutRepair("bench_project", header(), "Generated.avl") || !archiveOpensWithoutRepair())
        return 1;
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    TBenchLimits limits;
    limits.HoldTimes("open / unzip", reporter.Ms("openProjectFile"), reporter.Ms("unzipArchive"), kToolLimit);
    limits.HoldTimes("save / zip -6", reporter.Ms("saveProjectFile"), reporter.Ms("zipFiles"), kToolLimit);
    return limits.Verdict();
}
