// Opening, saving and closing a project at the limits, next to the time a plain read of the same
// files takes. Run by hand: build/test/bench/bench_project. The ratios are the figures to keep low.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"

namespace {

QTemporaryDir* g_dir = nullptr;

QString header()
{
    return g_dir->filePath("Generated.qzp");
}

void readEveryFile(benchmark::State& state)
{
    const QStringList files = QDir(g_dir->path()).entryList(QDir::Files);
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString& name : files) {
            QFile f(g_dir->filePath(name));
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

}  // namespace

BENCHMARK(readEveryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(saveDevices)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gProductTitle = "Pellorin";
    gLiteTitle = "Pellorin Lite";
    gSinglePanelTitle = "Pellorin Yorv";
    gProgramVersion = "6.0082";
    gCapacityMode = 2;
    QTemporaryDir dir;
    g_dir = &dir;
    const QString generator = QCoreApplication::applicationDirPath() + "/genproject";
    if (QProcess::execute(generator, {"--out", dir.path()}) != 0) {
        std::fprintf(stderr, "bench_project: %s failed\n", qPrintable(generator));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
