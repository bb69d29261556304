// The configuration report on genproject's default project with every option ticked. Three ratios,
// each measured in the same run:
//   build  = the report written to its file (Check All done) / the same bytes appended to one QByteArray and written at once (<= 3)
//   show   = loading the report into the view / QTextDocument::setHtml plus a full layout of the same bytes (<= 1.2)
//   scale  = the build of a 64-panel project / the build of a 16-panel one (<= 5)
// It also checks that opening the window builds once and that a click changing no tick builds none.
// Run by hand: build/bench/bench_report.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include "bench/BenchSupport.h"
#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "platform/HtmlView.h"
#include "reports/ZpPrint.h"

namespace {
// A build and its anchor each take the best of this many runs: one run swings with the machine's
// other work.
constexpr int kBuildRuns = 5;

// The best of the runs, in seconds.
double Best(int runs, const std::function<void()>& work) { return BestMilliseconds(runs, work) / 1e3; }

struct TOpened {
    TNetwork Net;
    bool Ok = false;
    explicit TOpened(const QString& folder)
    {
        Ok = Net.OpenProjectFiles(folder + QStringLiteral("/Generated.qzp"), QStringLiteral("Generated.avl"), QString(),
                                  false)
             == 0;
    }
    ~TOpened() { Net.CloseProject(); }
};

// Check All, then the report written to its file (its showing is the view's measure below).
double BuildSeconds(TfrmPrint& form, TNetwork& net, int runs)
{
    form.SetupForPanel(net, -1);
    form.mnuCheckAllClick();
    return Best(runs, [&form] {
        if (!form.WriteReportFile())
            std::fprintf(stderr, "bench_report: the report was not written\n");
    });
}
}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    const QString sixteen = dir.filePath(QStringLiteral("sixteen"));
    if (!GenerateProject("bench_report", full)
        || !GenerateProject("bench_report", sixteen, {QStringLiteral("--panels"), QStringLiteral("16")})) {
        std::fprintf(stderr, "bench_report: genproject failed\n");
        return 1;
    }
    TfrmPrint form;
    form.FReportFolder = dir.path();
    form.FShowForm = [](QDialog*) { return 1; };

    double build64 = 0, build16 = 0, bytesOnly = 0, show = 0, setHtml = 0;
    QByteArray report;
    {
        TOpened project(full);
        if (!project.Ok) {
            std::fprintf(stderr, "bench_report: the generated project did not open\n");
            return 1;
        }
        build64 = BuildSeconds(form, project.Net, kBuildRuns);
        report = FileBytes(form.GetReportFileName());

        // Opening builds once; a click that ticks nothing builds none.
        const int before = form.FBuildCount;
        form.BuildReport();
        form.ShowModal();
        form.lsvOptions->setCurrentRow(1);
        if (form.FBuildCount != before + 1) {
            std::fprintf(stderr, "bench_report: opening built %d times\n", form.FBuildCount - before);
            return 1;
        }
    }
    {
        TOpened project(sixteen);
        if (!project.Ok)
            return 1;
        build16 = BuildSeconds(form, project.Net, kBuildRuns);
    }

    // The same bytes appended line by line to one array and written at once.
    const QList<QByteArray> lines = report.split('\n');
    const QString plainPath = dir.filePath(QStringLiteral("plain.htm"));
    bytesOnly = Best(kBuildRuns, [&] {
        QByteArray all;
        for (const QByteArray& line : lines) {
            all += line;
            all += '\n';
        }
        QFile f(plainPath);
        if (f.open(QIODevice::WriteOnly))
            f.write(all);
    });

    // The view's load against Qt's own parse and layout of the same text.
    const QString html = FromWin1252(report);
    show = Best(1, [&] {
        QByteArray bytes = FileBytes(form.GetReportFileName());
        form.WebBrowser->setHtml(FromWin1252(bytes));
        form.WebBrowser->document()->documentLayout()->documentSize();
    });
    setHtml = Best(1, [&] {
        QTextDocument doc;
        doc.setHtml(html);
        doc.setTextWidth(form.WebBrowser->viewport()->width());
        doc.documentLayout()->documentSize();
    });

    std::printf("report: %.1f MB\n", double(report.size()) / 1e6);
    std::printf("build 64 panels %.3f s, bytes only %.3f s: ratio %.2f (<= 3)\n", build64, bytesOnly, build64 / bytesOnly);
    std::printf("show %.3f s, setHtml + layout %.3f s: ratio %.2f (<= 1.2)\n", show, setHtml, show / setHtml);
    std::printf("build 64 panels %.3f s, 16 panels %.3f s: ratio %.2f (<= 5)\n", build64, build16, build64 / build16);
    return 0;
}
