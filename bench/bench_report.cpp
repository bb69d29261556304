// The configuration report on genproject's default project (64 panels) with every option ticked,
// timed as the user waits for it, each figure against an anchor or a limit measured in the same run:
//   file    = the report written to its file (Check All done) / a durable write of the same bytes
//             (written, synced, renamed) (<= 3, or within 0.25 s whichever is larger)
//   growth  = the file of a 64-panel project / that of a 16-panel one (<= 4.5)
//   first screen = from the Check All click to the report's first screen painted in the window (<= 2 s)
//   browsable    = from the click to the end of the report painted after a jump there (<= 10 s)
//   longest freeze = the longest stretch the window handled no event, outside the progress window (<= 0.5 s)
//   peak memory  = the process's highest resident size from the project's opening on (<= 400 MB)
//   print        = the report of Check All printed to a PDF file through the window's print (<= 15 s),
//                  the process's highest resident size by its end (<= 400 MB), and the longest stretch
//                  it held the window (in the longest freeze above)
//   resident after close = the resident size once the window closed / before it opened (<= 50 MB more)
//   reopen  = the project file opened from File > Open in the main window, its report shown from
//             Print/Pre View (the first panel picked, then Check All) and closed, File > Close, five
//             times in one run, first thing in the process: the resident size after the 5th close /
//             after the 1st (<= 1.25), and after the 5th close / before the first open (<= 50 MB
//             more). Each close also prints the heap's bytes in use, which tell objects outliving
//             the project (they climb too) from memory the allocator kept (they stay).
// `--compare` also times the report as one document (set as HTML and laid out whole), the way the
// view once showed it, for the record: it takes minutes and gigabytes on this project.
// Run by hand: build/bench/bench_report; it ends with 2 when a figure is over.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <malloc.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include "bench/BenchSupport.h"
#include "editors/ZpSelNode.h"
#include "model/FileWrite.h"
#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "reports/ZpPrint.h"
#include "reports/ZpReportView.h"
#include "shell/ZpMain.h"
#include "shell/ZpProjectFiles.h"
#include "tests/support/PeakMemory.h"
#include "ui/ZpLoad.h"

namespace {
// A build and its anchor each take the best of this many runs: one run swings with the machine's
// other work.
constexpr int kBuildRuns = 5;
constexpr double kFileLimit = 3.0;
constexpr double kGrowthLimit = 4.5;
constexpr double kFirstScreenLimitS = 2.0;
constexpr double kBrowsableLimitS = 10.0;
constexpr double kFreezeLimitS = 0.5;
constexpr double kMemoryLimitMB = 400;
constexpr double kPrintLimitS = 15.0;
constexpr double kResidentBackMB = 50;
constexpr int kReopenRounds = 5;
constexpr double kReopenLimit = 1.25;

double Best(int runs, const std::function<void()>& work) { return BestMilliseconds(runs, work) / 1e3; }

// Check All, then the report written to its file (its showing is timed on its own below).
double FileSeconds(TfrmPrint& form, TNetwork& net, int runs)
{
    form.SetupForPanel(net, -1);
    form.mnuCheckAllClick();
    return Best(runs, [&form] {
        if (!form.WriteReportFile())
            std::fprintf(stderr, "bench_report: the report was not written\n");
    });
}

// The longest stretch between two turns of the event loop, from a timer that fires on every turn.
class TFreezeWatch {
public:
    TFreezeWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double LongestSeconds() const { return double(m_longest) / 1e9; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Turns the event loop until `done`, at most `limitS` seconds.
bool Until(const std::function<bool()>& done, double limitS)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitS * 1e3)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The wait window, as the program has it, while the figures are taken.
struct TWaitWindow {
    TfrmLoad Window;
    TWaitWindow() { frmLoad = &Window; }
    ~TWaitWindow() { frmLoad = nullptr; }
};

struct TViewFigures {
    double FirstScreenS = -1;
    double BrowsableS = -1;
    double FreezeS = -1;
    double PeakMB = -1;
    int Sections = 0;
    double PrintS = -1;
    double PrintFreezeS = -1;
    double PrintPeakMB = -1;
    qint64 PdfBytes = 0;
    double BeforeMB = -1;
    double AfterCloseMB = -1;
    double AfterProjectMB = -1;
};

double ResidentMB()
{
    malloc_trim(0);
    return ProcessStatusBytes("VmRSS") / 1e6;
}

// The window as the user has it: the project open, the window shown, Check All clicked; the first
// screen, then a jump to the end of the report and one to its middle.
TViewFigures ViewFigures(const QString& folder, const QString& reportFolder)
{
    TViewFigures figures;
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    auto project = std::make_unique<TOpened>(folder);
    if (!project->Ok)
        return figures;
    figures.BeforeMB = ResidentMB();
    TfrmPrint form;
    form.FReportFolder = reportFolder;
    form.resize(1600, 1000);
    form.SetupForPanel(project->Net, -1);
    form.show();
    Until([&form] { return form.isVisible(); }, 5);
    QApplication::processEvents();

    const TWaitWindow wait;
    TReportView& view = *form.WebBrowser;
    TFreezeWatch watch;
    watch.Start();
    QElapsedTimer clock;
    clock.start();
    const quint64 paintsBefore = view.Paints();
    // The click's handler is called here, outside the loop: the watch's next turn counts it whole
    // unless the handler itself turns the loop (the progress window's).
    watch.Tick();
    form.mnuCheckAllClick();
    if (!Until([&] { return view.Paints() > paintsBefore; }, 60))
        return figures;
    figures.FirstScreenS = clock.nsecsElapsed() / 1e9;

    QScrollBar* bar = view.verticalScrollBar();
    const auto jump = [&](int value) {
        const quint64 before = view.Paints();
        bar->setValue(value);
        return Until([&] { return view.Paints() > before; }, 60);
    };
    // The end as laid out, not as estimated: the range settles once the last sections are made.
    for (int jumps = 0; jumps == 0 || bar->value() != bar->maximum(); ++jumps)
        if (jumps == 10 || !jump(bar->maximum()))
            return figures;
    figures.BrowsableS = clock.nsecsElapsed() / 1e9;
    jump(bar->maximum() / 2);
    figures.FreezeS = watch.LongestSeconds();
    figures.PeakMB = ProcessStatusBytes("VmHWM") / 1e6;
    figures.Sections = view.SectionCount();

    // Print, "Print to File (PDF)" chosen in the dialog.
    const QString pdf = reportFolder + QStringLiteral("/report.pdf");
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(pdf);
    device.setPageOrientation(QPageLayout::Landscape);
    TQtPrinter printer(device);
    watch.Start();
    clock.restart();
    watch.Tick();
    if (!form.PrintReport(printer) || form.FCancelled)
        return figures;
    figures.PrintS = clock.nsecsElapsed() / 1e9;
    QApplication::processEvents();
    figures.PrintFreezeS = watch.LongestSeconds();
    figures.PrintPeakMB = ProcessStatusBytes("VmHWM") / 1e6;
    figures.PdfBytes = QFileInfo(pdf).size();

    // The window closed, then the project.
    form.hide();
    QApplication::processEvents();
    figures.AfterCloseMB = ResidentMB();
    project.reset();
    figures.AfterProjectMB = ResidentMB();
    return figures;
}
// The process's memory at one moment, as it is, nothing handed back for the reading: resident, and
// the heap's bytes in use by live objects. Resident memory that climbs while the bytes in use stay
// is memory the allocator kept; bytes in use that climb are objects outliving what owned them.
struct THeapNow {
    double ResidentMB = -1;
    double InUseMB = -1;
};

THeapNow HeapNow()
{
    const struct mallinfo2 heap = mallinfo2();
    return {ProcessStatusBytes("VmRSS") / 1e6, double(heap.uordblks + heap.hblkhd) / 1e6};
}

// The person at the screen for the main window's commands: File > Open is answered with the
// project file; in Print/Pre View the picker's first panel is taken, Check All is clicked in the
// report window for the whole site, its first screen waited for (the memory then is kept in
// `Shown`) and the window closed. Any other form or message (none is expected of a project the
// generator wrote) is noted and cancelled.
class TUserAtScreen : public IDialogHook {
public:
    explicit TUserAtScreen(const QString& projectFile) : m_projectFile(projectFile) { SetDialogHook(this); }
    ~TUserAtScreen() override { SetDialogHook(nullptr); }
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        Unexpected << text;
        return mrCancel;
    }
    int OnModal(QDialog* form) override
    {
        form->setResult(0);
        form->show();
        if (auto* picker = qobject_cast<TfrmSelNode*>(form)) {
            picker->cmdok->click();
            return ModalResultOf(picker->result());
        }
        auto* report = qobject_cast<TfrmPrint*>(form);
        if (!report) {
            Unexpected << QStringLiteral("the window \"%1\" came up").arg(form->windowTitle());
            form->close();
            return mrCancel;
        }
        report->mnuCheckAllClick();
        const quint64 paints = report->WebBrowser->Paints();
        if (Until([&] { return report->WebBrowser->Paints() > paints; }, 120))
            Shown = HeapNow();
        else
            Unexpected << QStringLiteral("the report was not shown");
        report->close();
        return mrOk;
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return m_projectFile; }

    QStringList Unexpected;
    std::optional<THeapNow> Shown;  // the memory with the report on the screen, once it was

private:
    QString m_projectFile;
};

// The panel picker, as the program has it beside the main window.
struct TPickerWindow {
    explicit TPickerWindow(QWidget& main) { frmSelNode = new TfrmSelNode(&main); }
    ~TPickerWindow()
    {
        delete frmSelNode;
        frmSelNode = nullptr;
    }
};

struct TReopenFigures {
    THeapNow Before;
    std::vector<THeapNow> AfterClose;  // one per round; empty when a round failed
    bool Whole() const { return AfterClose.size() == size_t(kReopenRounds); }
};

// The project file opened, its report shown and closed, and the project closed, from the main
// window's commands, kReopenRounds times: the memory before the first open and after each close.
TReopenFigures ReopenFigures(const QString& projectFile)
{
    TReopenFigures figures;
    TUserAtScreen user(projectFile);
    TfrmMain main;
    // The memory setting "High" this project needs, as a start after choosing it in Options has it.
    gCapacityMode = 2;
    const TWaitWindow wait;
    const TPickerWindow picker(main);
    main.resize(1600, 1000);
    main.show();
    QApplication::processEvents();
    figures.Before = HeapNow();
    std::printf("reopen: resident %.0f MB before the first open (heap in use %.0f MB)\n", figures.Before.ResidentMB,
                figures.Before.InUseMB);
    for (int round = 1; round <= kReopenRounds; ++round) {
        main.mnuOpenClick();
        QApplication::processEvents();
        const bool opened = main.ProjectFiles().FProjectOpen;
        const THeapNow open = HeapNow();
        user.Shown.reset();
        if (opened)
            main.actPrintExecute();
        const THeapNow report = user.Shown.value_or(THeapNow());
        const bool shown = user.Shown.has_value();
        main.mnuCloseClick();
        // What the close left for the event loop to delete goes as it would before the next command.
        ReturnToEventLoop();
        const THeapNow now = HeapNow();
        std::printf("reopen %d: resident %.0f MB open, %.0f MB with the report, %.0f MB after the close (heap in use "
                    "%.0f MB)\n",
                    round, open.ResidentMB, report.ResidentMB, now.ResidentMB, now.InUseMB);
        if (!opened || !shown || main.ProjectFiles().FProjectOpen || !user.Unexpected.isEmpty()) {
            std::fprintf(stderr, "bench_report: reopen %d: %s\n", round,
                         !opened                                ? "the project did not open"
                         : !shown                               ? "the report was not shown and closed"
                         : main.ProjectFiles().FProjectOpen     ? "the project did not close"
                                                                : qPrintable(user.Unexpected.join(u'\n')));
            figures.AfterClose.clear();
            return figures;
        }
        figures.AfterClose.push_back(now);
    }
    return figures;
}
}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    const bool compare = app.arguments().contains(QStringLiteral("--compare"));
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    const QString sixteen = dir.filePath(QStringLiteral("sixteen"));
    const QString projectFile = dir.filePath(QStringLiteral("Site.avl"));
    if (!GenerateProject("bench_report", full)
        || !GenerateProject("bench_report", sixteen, {QStringLiteral("--panels"), QStringLiteral("16")})
        || !GenerateProject("bench_report", projectFile)) {
        std::fprintf(stderr, "bench_report: genproject failed\n");
        return 1;
    }

    // The reopening first, in a process that has done nothing else yet, as the user's has.
    const TReopenFigures reopen = ReopenFigures(projectFile);

    // The user's wait first, so that the peak is the window's and not the file figures'.
    const TViewFigures view = ViewFigures(full, dir.path());

    TfrmPrint form;
    form.FReportFolder = dir.path();
    double file64 = 0, file16 = 0;
    QByteArray report;
    std::vector<qsizetype> starts;
    {
        TOpened project(full);
        if (!project.Ok) {
            std::fprintf(stderr, "bench_report: the generated project did not open\n");
            return 1;
        }
        file64 = FileSeconds(form, project.Net, kBuildRuns);
        report = FileBytes(form.GetReportFileName());
        starts = form.FSectionStarts;
    }
    {
        TOpened project(sixteen);
        if (!project.Ok)
            return 1;
        file16 = FileSeconds(form, project.Net, kBuildRuns);
    }
    const QString plainPath = dir.filePath(QStringLiteral("plain.htm"));
    // Every timed write replaces a file of the same bytes, as each report write after the first
    // does: a write with no file to remove would be the cheaper.
    bool anchored = DurableWrite(plainPath, report);
    const double durable = Best(kBuildRuns, [&] {
        anchored = DurableWrite(plainPath, report) && anchored;
    });
    if (!anchored) {
        std::fprintf(stderr, "bench_report: the anchor's write failed\n");
        return 1;
    }

    std::printf("report: %.1f MB in %d sections\n", double(report.size()) / 1e6, view.Sections);
    std::printf("file 64 panels %.3f s, 16 panels %.3f s, durable write %.3f s\n", file64, file16, durable);
    std::printf("window: first screen %.3f s, browsable to the end %.3f s, longest freeze %.3f s, peak %.0f MB\n",
                view.FirstScreenS, view.BrowsableS, view.FreezeS, view.PeakMB);
    std::printf("print to PDF: %.3f s, %.1f MB of PDF, longest freeze %.3f s, peak %.0f MB\n", view.PrintS,
                double(view.PdfBytes) / 1e6, view.PrintFreezeS, view.PrintPeakMB);
    std::printf("resident: %.0f MB with the project open, %.0f MB once the window closed, %.0f MB once the project "
                "closed\n",
                view.BeforeMB, view.AfterCloseMB, view.AfterProjectMB);
    if (compare) {
        // Every section made and laid out at once, each a document of its own, as a view filled a
        // section at a time would hold them in the end.
        {
            std::vector<std::unique_ptr<QTextDocument>> docs;
            const PeakMemory peak;
            const double all = Best(1, [&] {
                for (size_t i = 0; i <= starts.size(); ++i) {
                    const qsizetype from = i == 0 ? 0 : starts[i - 1];
                    const qsizetype to = i == starts.size() ? report.size() : starts[i];
                    auto doc = std::make_unique<QTextDocument>();
                    doc->setHtml(FromWin1252(QByteArray("<html><body>") + TReportWriter::SectionFrame()
                                             + report.mid(from, to - from) + "</table></body></html>"));
                    doc->setTextWidth(1500);
                    doc->documentLayout()->documentSize();
                    docs.push_back(std::move(doc));
                }
            });
            std::printf("every section made at once: %.3f s, %.0f MB more at its peak\n", all,
                        double(peak.Growth()) / 1e6);
        }
        // The report as one document, as the view once took it.
        QTextDocument doc;
        const PeakMemory peak;
        const double whole = Best(1, [&] {
            doc.setHtml(FromWin1252(report));
            doc.setTextWidth(1500);
            doc.documentLayout()->documentSize();
        });
        std::printf("one document: set and laid out in %.3f s, %.0f MB more at its peak\n", whole,
                    double(peak.Growth()) / 1e6);
    }
    TBenchLimits limits;
    limits.HoldFile("file / durable write", file64 * 1e3, durable * 1e3, kFileLimit);
    limits.HoldTimes("64 panels / 16 panels", file64 * 1e3, file16 * 1e3, kGrowthLimit);
    limits.Hold("first screen / 2 s", view.FirstScreenS / kFirstScreenLimitS, 1);
    limits.Hold("browsable / 10 s", view.BrowsableS / kBrowsableLimitS, 1);
    limits.Hold("longest freeze / 0.5 s", std::max(view.FreezeS, view.PrintFreezeS) / kFreezeLimitS, 1);
    limits.Hold("peak memory / 400 MB", view.PeakMB / kMemoryLimitMB, 1);
    limits.Hold("print 64 panels / 15 s", view.PrintS / kPrintLimitS, 1);
    limits.Hold("print peak memory / 400 MB", view.PrintPeakMB / kMemoryLimitMB, 1);
    limits.Hold("resident after close / before", view.AfterCloseMB / view.BeforeMB,
                (view.BeforeMB + kResidentBackMB) / view.BeforeMB);
    limits.Hold("resident after the 5th close / after the 1st close",
                reopen.Whole() ? reopen.AfterClose.back().ResidentMB / reopen.AfterClose.front().ResidentMB : -1,
                kReopenLimit);
    // What the five rounds leave behind them at all, held as the window's own close is.
    limits.Hold("resident after the 5th close / before the first open",
                reopen.Whole() ? reopen.AfterClose.back().ResidentMB / reopen.Before.ResidentMB : -1,
                (reopen.Before.ResidentMB + kResidentBackMB) / reopen.Before.ResidentMB);
    return limits.Verdict();
}
