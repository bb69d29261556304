#pragma once
// The main window's frame: settings read at creation and written back at close, the file
// associations, the working folder, the status bar and save state, the save question, the
// automatic save and detection timers, closing, and the splash set-up of start-up.
#include <array>

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TListView;
class TStatusBar;

// Registry-style keys of the settings and of the two recent-project lists.
QString SettingsKeyPath();
QString RecentKeyPath();
QString RecentDataKeyPath();

// The folder "Pellorin" in the per-user temporary folder, under which each project gets its
// working folder.
QString WorkingRootPath();
// Removes what earlier runs left in the working root: every sub-folder whose name does not begin
// with "." goes, once the files directly inside it are deleted; one that still holds a folder
// stays. The root is then removed when empty and made again, private to the user.
void EmptyWorkingFolder(const QString& root);

// The automatic save interval for the settings: 0 when off or for an unknown index.
int AutoSaveIntervalMs(bool autoSave, int intervalIndex);

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Start-up and end of the window.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ReadSettings();
    void WriteSettings();
    void SetupSplash();
    void mnuExitClick();

    // Save state and the save question.
    void SetModified(bool value);
    bool QuerySaveProject();
    bool actSaveExecute();
    void ApplyAutoSaveInterval();
    void tmrSaveTimer();
    void tmrPollTimer();

    bool IsLiteProject() const { return FLiteProject; }
    void SetLiteProject(bool value) { FLiteProject = value; }
    QString GetDefFolder() const { return FDefFolder; }
    void ApplicationHint(const QString& hint);
    void SetStatusPath(const QString& text);
    int ShellOpen(const QString& file, const QString& parameters, const QString& folder, int showCommand);
    // The one message another program may send: "ZAPHOR" restores and raises the window.
    void MainWindowProc(const QString& message);

    // Operations of project handling and of the panel, report and editing commands. Until their
    // own code is written these are placeholders that do nothing (see each body); tests stand in
    // for them by overriding.
    virtual void mnuNewConfigClick();
    virtual void OpenProject(const QString& fileName, bool quickLoad);
    virtual void CloseProject();
    // Writes the open project into its project file; true only when it was written.
    virtual bool SaveProject();
    virtual QString GetProjectFileName() const;
    virtual void StoreQuickConfig(bool unused);
    virtual void actPrintExecute();
    virtual void actPCConnectExecute();
    virtual void actDialUpExecute();

    // Components.
    TStatusBar* stbStatusBar = nullptr;
    QTimer* tmrSave = nullptr;
    QTimer* tmrPoll = nullptr;
    QToolBar* tlbMain = nullptr;
    QToolButton* cmdsavebttn = nullptr;
    QAction* actSave = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;
    QWidget* pnlTree = nullptr;
    QLabel* lblNav = nullptr;
    QTreeWidget* TreeView = nullptr;
    TListView* ListView = nullptr;
    QToolBar* tlbnotes = nullptr;
    QTextEdit* txtnotes = nullptr;
    std::array<QProgressBar*, 4> FLoopCurrentBars{};

    // State of the window.
    bool FModified = false;
    bool FLiteProject = false;
    bool FStartMaximized = false;
    QStringList FWhereUsedKeys;
    bool FPanelControlExport = false;
    bool FRebuildAfterDialUp = false;
    // State of project handling.
    bool FProjectOpen = false;
    QString FProjectPath;
    bool FQuickLoad = false;
    int FRepairCount = 0;

    // Settings, named after their registry values; the capacity mode is gCapacityMode.
    int FCommPort = 0;
    int FModemPort = 0;
    QString FDefFolder;
    QString FSplashPath;
    QString FSplashPath2;
    bool FSplashShow = true;
    bool FSplashShowCustom = false;
    bool FFastCE = true;
    bool FShortDevName = true;
    bool FAutoSave = false;
    int FAutoSaveInterval = 0;
    bool FAutoConn = true;
    bool FAutoCompl = true;
    bool FNotesBar = false;
    bool FTaskPaneVis = true;
    bool FTaskSnap = false;
    bool FBoldFonts = false;
    bool FWhatsNew = true;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
};

extern TfrmMain* frmMain;
