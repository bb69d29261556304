#pragma once
// The configuration report window ("Print Network Config"): the report's parts as a list of check
// boxes, the report written as "Print.htm" in the working folder and shown beside the list, printed
// on the application printer and saved as a copy.
#include <functional>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "reports/ZpReportCommands.h"
#include "reports/ZpReportWriter.h"

class IPrinter;
class QAction;
class QComboBox;
class QElapsedTimer;
class QHeaderView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QToolBar;
class TStatusBar;
class TReportView;

class TfrmPrint : public QDialog, public IPanelReport {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // IPanelReport
    void SetupForPanel(TNetwork& network, int panelRecNo) override;
    void TickLastOptions(int count) override;
    void BuildReport() override;
    int ShowModal() override;

    void FillOptions(int panelRecNo);
    // The ticked option keys in list order.
    QStringList TickedKeys() const;
    QString GetReportFileName() const;
    int ReportFontSize() const;
    const TPanelLabels& PanelLabels() const { return FPanelLabels; }

    void actPrintExecute();
    // The shown report on the printer, a section at a time with the events let through between
    // them; false when the printer failed. A print stopped by Cancel is no failure.
    bool PrintReport(IPrinter& printer);
    void actRefreshExecute() { BuildReport(); }
    void actPrintSetupExecute();
    void cmdsavehtmClick();
    void mnuCheckAllClick();
    void actHelpExecute();
    void ShowStatus(const QString& text);

    // Where the report file is written (the working root); the help page and how it is opened.
    QString FReportFolder;
    QString FHelpPage;
    std::function<void(const QString& page, const QString& anchor)> FOpenHelp;
    // The separators the report uses; the locale's unless a test sets its own.
    TReportSettings FSettings = TReportSettings::FromLocale();
    // How modally the window shows (the modal-form seam by default).
    std::function<int(QDialog*)> FShowForm;

    // Components, public for the tests as the form's own code reads them.
    QListWidget* lsvOptions = nullptr;
    QHeaderView* hdrOptions = nullptr;  // the list's column heading
    QComboBox* cmbSize = nullptr;
    TReportView* WebBrowser = nullptr;
    QStackedWidget* pnlBrowser = nullptr;
    QLabel* lblWait = nullptr;
    TStatusBar* StatusBar = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* actBack = nullptr;
    QAction* actPrint = nullptr;
    QAction* actRefresh = nullptr;
    QAction* actPrintSetup = nullptr;
    QAction* actSave = nullptr;
    QAction* actCheckAll = nullptr;
    QAction* actHelp = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actCopy = nullptr;

    // How many times the report was built, for the check that a click changing nothing builds none.
    int FBuildCount = 0;
    // A build or a print lets the events through at each status text while this window is shown
    // (modal); one that runs longer than this puts up the wait window, modal, with Cancel, and lets
    // them through from then on, shown or not.
    int FQuietBuildMs = 300;
    // True when the last build or print was cancelled. A cancelled build leaves the file as it was
    // and the view showing nothing; a cancelled print leaves no file where it was to go.
    bool FCancelled = false;
    // The report of the ticked keys written to its file (its bytes then in FReportBytes); false when
    // it could not be, or was cancelled.
    bool WriteReportFile();
    // The report last written. Kept between builds: each tick rebuilds, and writing into memory the
    // program already holds costs a fraction of asking the system for it again.
    QByteArray FReportBytes;
    // Where the report's sections start in those bytes, for the view.
    std::vector<qsizetype> FSectionStarts;

protected:
    // Closed, the window lets go of the report: the next opening builds it again anyway.
    void hideEvent(QHideEvent* event) override;

private:
    QListWidgetItem* AddOption(const QString& caption, const QString& key, int icon, int indent, bool ticked);
    void AddLoopOptions(int panelRecNo, int loopOffset, bool ticked);
    void AddModuleOptions(int panelRecNo, bool ticked);
    void ShowReport();
    void ReleaseReport();
    // A step of a long build or print: its text in the status line and, once the work has run
    // FQuietBuildMs by `clock`, in the wait window with Cancel; then the events go through.
    void ShowProgress(const QString& text, const QElapsedTimer& clock);
    // Lets the program's events through while a modal window stands over it: this one once shown
    // (disabled while it builds, so it takes no input), or the wait window.
    void LetEventsThrough();
    // A heading with no section of its own ("Cause And Effects") stands for the rows indented
    // under it: ticking it ticks them all, and its tick shows whether all, none or some are.
    static bool IsHeading(const QListWidgetItem* item);
    void TickUnderHeading(QListWidgetItem* heading);
    void ShowHeadingTicks();
    // Scrolls the option list to its first ticked item: the panel the window was opened for.
    void ShowFirstTicked();

    TNetwork* FNetwork = nullptr;
    TPanelLabels FPanelLabels;
    bool FFilling = false;
};

// The window's single instance, made on first use and kept for the run.
TfrmPrint& PrintForm(QWidget* parent);
