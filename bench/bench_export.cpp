// Every export of genproject's default project (64 panels), each as its command makes it (written
// straight into the file beside, then renamed into place), against a durable write of the same
// finished bytes (written, synced, renamed), timed in the same run: each within three times that,
// or within 0.25 s, whichever is larger. The conversion export of a 64-panel project against a
// 16-panel one: within 4.5 times (linear growth). The export's peak memory above the open project,
// against what the open project itself holds: within twice.
// Run by hand: build/bench/bench_export; it ends with 2 when a figure is over.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "model/FileWrite.h"
#include "model/WNetNode.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpLoopEmulatorFile.h"
#include "reports/ZpPlovaExport.h"
#include "reports/ZpReportCommands.h"
#include "reports/ZpVidiDazizurExport.h"
#include "tests/support/PeakMemory.h"

namespace {

constexpr int kRounds = 3;
// A short export is timed more often, so that one hiccup of the machine does not decide its figure:
// rounds enough to take about kRoundBudgetMs, from kRounds up to kMaxRounds, the same for its anchor.
constexpr double kRoundBudgetMs = 60;
constexpr int kMaxRounds = 15;
constexpr double kLimit = 3.0;
constexpr double kGrowthLimit = 4.5;
constexpr double kMemoryLimit = 2.0;

using TWrite = std::function<bool(QIODevice&)>;

// The export's best time and the anchor's, in milliseconds; false when the export failed. Every
// timed round of either replaces a file of the same bytes, as an export over an earlier one does:
// each target is put in place once before its rounds. Replacing a file costs its removal, here
// about as much as writing a megabyte, so a side whose best round had no file to replace would be
// favoured.
bool TimeExport(const QString& path, const TWrite& write, double& ms, double& anchorMs, int& rounds,
                QByteArray* written = nullptr)
{
    bool ok = true;
    const double first = BestMilliseconds(1, [&] { ok = WriteExportFile(path, write); });
    rounds = std::clamp(int(kRoundBudgetMs / std::max(first, 0.01)), kRounds, kMaxRounds);
    ms = BestMilliseconds(rounds, [&] { ok = ok && WriteExportFile(path, write); });
    const QByteArray bytes = FileBytes(path);
    if (!ok || bytes.isEmpty())
        return false;
    const QString anchorPath = path + QStringLiteral(".anchor");
    ok = DurableWrite(anchorPath, bytes);
    anchorMs = BestMilliseconds(rounds, [&] { ok = ok && DurableWrite(anchorPath, bytes); });
    if (written)
        *written = bytes;
    return ok;
}

bool Generate(const QString& folder, const QStringList& options = {})
{
    return GenerateProject("bench_export", folder, options)
           && OpensWithoutRepair("bench_export", folder + QStringLiteral("/Generated.qzp"), QStringLiteral("Generated.avl"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    const QString sixteen = dir.filePath(QStringLiteral("p16"));
    if (!Generate(full) || !Generate(sixteen, {QStringLiteral("--panels"), QStringLiteral("16")}))
        return 1;
    TBenchLimits limits;
    bool failed = false;

    // What the open project holds: the resident size it adds.
    malloc_trim(0);
    const qint64 before = ProcessStatusBytes("VmRSS");
    auto project = std::make_unique<TOpened>(full);
    if (!project->Ok) {
        std::fprintf(stderr, "bench_export: the generated project did not open\n");
        return 1;
    }
    const double projectMB = (ProcessStatusBytes("VmRSS") - before) / 1e6;
    TNetwork& net = project->Net;

    // PLOVA as its command makes it: the module counts put right, the devices version 1 leaves out
    // gathered for the list shown after the file.
    std::vector<TPlovaLeftOut> leftOut;
    struct TFormat {
        const char* Name;
        QString File;
        TWrite Write;
    };
    const std::vector<TFormat> formats = {
        {"conversion", QStringLiteral("conversion.pn9"), [&net](QIODevice& out) { return WriteConversionXML(net, out); }},
        {"PLOVA 1", QStringLiteral("plova.pnx"),
         [&](QIODevice& out) { return WritePlovaExport(net, out, {true, false}, &leftOut); }},
        {"PLOVA 2", QStringLiteral("plova.pn2"),
         [&](QIODevice& out) { return WritePlovaExport(net, out, {false, false}, &leftOut); }},
        {"PLOVA 2 with control", QStringLiteral("control.pn2"),
         [&](QIODevice& out) { return WritePlovaExport(net, out, {false, true}, &leftOut); }},
        {"Vidi Dazizur", QStringLiteral("vidi.xml"), [&net](QIODevice& out) { return WriteVidiDazizurXML(net, out); }},
    };
    double worstMemory = 0;
    double conversion64 = 0;
    for (const TFormat& format : formats) {
        double ms = 0, anchor = 0;
        int rounds = 0;
        malloc_trim(0);
        const PeakMemory peak;
        QByteArray bytes;
        if (!TimeExport(dir.filePath(format.File), format.Write, ms, anchor, rounds, &bytes)) {
            std::fprintf(stderr, "bench_export: the %s export failed\n", format.Name);
            failed = true;
            continue;
        }
        const double peakMB = peak.Growth() / 1e6;
        worstMemory = std::max(worstMemory, peakMB / projectMB);
        if (std::string(format.Name) == "conversion")
            conversion64 = ms;
        // The digest tells a run before a change from one after it whether the bytes stayed the same.
        std::printf("%s: %.1f ms, durable write %.1f ms (%lld bytes, CRC %08x; best of %d), peak %.0f MB above the "
                    "project\n",
                    format.Name, ms, anchor, static_cast<long long>(bytes.size()), Crc32(bytes.constData(), bytes.size()),
                    rounds, peakMB);
        limits.HoldFile(std::string(format.Name) + " / durable write", ms, anchor, kLimit);
        if (!leftOut.empty()) {
            QElapsedTimer clock;
            clock.start();
            const QStringList lines = PlovaLeftOutLines(net, leftOut);
            std::printf("%s left out %lld devices; their list made in %.1f ms after the file\n", format.Name,
                        static_cast<long long>(lines.size()), clock.nsecsElapsed() / 1e6);
            leftOut.clear();
        }
    }

    // Each panel's loop file, as its command makes it: the worst of them, the one nearest its limit.
    double worstShare = -1, worstMs = 0, worstAnchorMs = 0;
    int loopFiles = 0;
    double loopMs = 0, loopAnchorMs = 0;
    TNetNode& nodes = *net.FNodes;
    for (int panel = 0; panel < nodes.RecordCount(); ++panel) {
        RNodeRec p{};
        if (!nodes.ReadRecord(panel, p) || p.Deleted != 0 || LoopFileKindOf(p.Protocol, p.PointCount) == TLoopFileKind::None)
            continue;
        double ms = 0, anchor = 0;
        int rounds = 0;
        const QString file = dir.filePath(QStringLiteral("loop%1.%2").arg(panel).arg(p.Protocol == 'H' ? QStringLiteral("mvx") : QStringLiteral("asy")));
        if (!TimeExport(file, [&net, panel](QIODevice& out) { return WriteLoopEmulatorFile(net, panel, false, out); }, ms,
                        anchor, rounds)) {
            std::fprintf(stderr, "bench_export: the loop file of panel %d failed\n", panel);
            failed = true;
            continue;
        }
        ++loopFiles;
        loopMs += ms;
        loopAnchorMs += anchor;
        const double share = ms / std::max(kLimit * anchor, TBenchLimits::kFileAllowanceMs);
        if (share > worstShare) {
            worstShare = share;
            worstMs = ms;
            worstAnchorMs = anchor;
        }
    }
    std::printf("%d loop files: %.1f ms in all, durable writes %.1f ms in all\n", loopFiles, loopMs, loopAnchorMs);
    limits.HoldFile("worst loop file / durable write", worstMs, worstAnchorMs, kLimit);
    project.reset();

    // Growth: the conversion export of 16 panels against that of 64.
    {
        TOpened small(sixteen);
        double ms16 = 0, anchor = 0;
        int rounds = 0;
        if (!small.Ok
            || !TimeExport(dir.filePath(QStringLiteral("p16.pn9")),
                           [&small](QIODevice& out) { return WriteConversionXML(small.Net, out); }, ms16, anchor,
                           rounds)) {
            std::fprintf(stderr, "bench_export: the 16-panel export failed\n");
            return 1;
        }
        std::printf("conversion: 64 panels %.1f ms, 16 panels %.1f ms\n", conversion64, ms16);
        limits.HoldTimes("conversion 64 panels / 16 panels", conversion64, ms16, kGrowthLimit);
    }
    std::printf("the open project holds %.0f MB\n", projectMB);
    limits.Hold("worst export peak / project's own", worstMemory, kMemoryLimit);
    const int verdict = limits.Verdict();
    return failed ? 1 : verdict;
}
