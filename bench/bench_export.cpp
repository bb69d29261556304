// The conversion export of a project at the limits, against the same bytes appended to one
// QByteArray and written at once, timed in the same run: the export is to stay within three times
// that. Then a 64-panel export against a 16-panel one (the same fill): within five times, so that
// no part of the walk grows with the square of the project. Then the PLOVA (version 2 with control)
// and Vidi Dazizur exports of the same project, each against its own bytes written at once, within
// three times. Run by hand:
// build/bench/bench_export; it ends with 2 when a figure is over.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "model/RecordFile.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpPlovaExport.h"
#include "reports/ZpVidiDazizurExport.h"

namespace {

constexpr int kRounds = 3;
constexpr double kPlainLimit = 3.0;
constexpr double kGrowthLimit = 5.0;

// The export into a file, whole, as the command writes it.
bool exportTo(TNetwork& net, const QString& path, qint64* size = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool ok = WriteConversionXML(net, buffer) && ReplaceFileContents(path, bytes);
    if (size)
        *size = bytes.size();
    return ok;
}

// Times the export of the project generated with `options`; -1 when it fails.
double timeExport(QTemporaryDir& dir, const QString& name, const QStringList& options, QByteArray* bytes = nullptr)
{
    const QString folder = dir.filePath(name);
    if (!GenerateProject("bench_export", folder, options)
        || !OpensWithoutRepair("bench_export", folder + "/Generated.qzp", "Generated.avl"))
        return -1;
    TNetwork net;
    if (net.OpenProjectFiles(folder + "/Generated.qzp", "Generated.avl", "", false) != 0)
        return -1;
    const QString out = dir.filePath(name + ".pn9");
    bool ok = true;
    const double ms = BestMilliseconds(kRounds, [&] { ok = ok && exportTo(net, out); });
    net.CloseProject();
    QFile file(out);
    if (bytes && file.open(QIODevice::ReadOnly))
        *bytes = file.readAll();
    return ok ? ms : -1;
}

// A further export format of the generated project in `folder` (PLOVA, Vidi Dazizur), against its
// own bytes, in the pieces of its lines, appended to one QByteArray and written at once: false when
// it fails or is over the limit.
bool benchFormat(QTemporaryDir& dir, const QString& folder, const char* name, const QString& file,
                 const std::function<bool(TNetwork&, QIODevice&)>& write)
{
    TNetwork net;
    if (net.OpenProjectFiles(folder + "/Generated.qzp", "Generated.avl", "", false) != 0)
        return false;
    const QString out = dir.filePath(file);
    QByteArray written;
    bool ok = true;
    const double ms = BestMilliseconds(kRounds, [&] {
        written.clear();
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        ok = ok && write(net, buffer) && ReplaceFileContents(out, written);
    });
    net.CloseProject();
    if (!ok || written.isEmpty()) {
        std::fprintf(stderr, "bench_export: the %s export failed\n", name);
        return false;
    }
    const QList<QByteArray> lines = written.split('\n');
    const QString plainPath = dir.filePath(QStringLiteral("plain-") + file);
    const double plain = BestMilliseconds(kRounds, [&] {
        QByteArray all;
        for (const QByteArray& line : lines)
            all.append(line).append('\n');
        ReplaceFileContents(plainPath, all);
    });
    const double ratio = ms / plain;
    std::printf("%s %.1f ms, plain %.1f ms (%lld bytes; best of %d): %.2f x (limit %.1f)\n", name, ms, plain,
                static_cast<long long>(written.size()), kRounds, ratio, kPlainLimit);
    return ratio <= kPlainLimit;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    QByteArray written;
    const double full = timeExport(dir, QStringLiteral("full"), {}, &written);
    if (full < 0 || written.isEmpty()) {
        std::fprintf(stderr, "bench_export: the export of the generated project failed\n");
        return 1;
    }
    // The same bytes, in the pieces of its lines, appended and written at once.
    const QList<QByteArray> lines = written.split('\n');
    const QString plainPath = dir.filePath(QStringLiteral("plain.pn9"));
    const double plain = BestMilliseconds(kRounds, [&] {
        QByteArray all;
        for (const QByteArray& line : lines)
            all.append(line).append('\n');
        ReplaceFileContents(plainPath, all);
    });
    const double small = timeExport(dir, QStringLiteral("p16"), {QStringLiteral("--panels"), QStringLiteral("16")});
    const double large = timeExport(dir, QStringLiteral("p64"), {QStringLiteral("--panels"), QStringLiteral("64")});
    if (small < 0 || large < 0)
        return 1;
    const double ratio = full / plain;
    const double growth = large / small;
    std::printf("export %.1f ms, plain %.1f ms (%lld bytes; best of %d): %.2f x (limit %.1f)\n", full, plain,
                static_cast<long long>(written.size()), kRounds, ratio, kPlainLimit);
    std::printf("64 panels %.1f ms, 16 panels %.1f ms: %.2f x (limit %.1f)\n", large, small, growth, kGrowthLimit);

    // PLOVA version 2 with the panels' control points, and Vidi Dazizur, of the same project.
    const QString project = dir.filePath(QStringLiteral("full"));
    const bool plovaWithin =
        benchFormat(dir, project, "PLOVA", QStringLiteral("plova.pn2"),
                    [](TNetwork& net, QIODevice& out) { return WritePlovaFile(net, out, {false, true}); });
    const bool vidiWithin = benchFormat(dir, project, "Vidi Dazizur", QStringLiteral("vidi.xml"), WriteVidiDazizurXML);
    return ratio <= kPlainLimit && growth <= kGrowthLimit && plovaWithin && vidiWithin ? 0 : 2;
}
