#pragma once
// The main window's frame: settings read at creation and written back at close, the file
// associations, the working folder, the status bar and save state, the save question, the
// automatic save and detection timers, closing, and the splash set-up of start-up; and the
// project files: new, open with its failures and repair, save, save as and close.
#include <array>
#include <map>
#include <memory>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "model/WNetwork.h"
#include "platform/ZipArchive.h"
#include "ruzuroda/ZpRuzurodaList.h"
#include "shell/ZpCommandState.h"
#include "shell/ZpNavigator.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QSplitter;
class QTreeView;
class TNavigatorView;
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

// The window-free steps of opening and saving a project file, shared by the main window and the
// benchmarks.
struct TUnpackedProject {
    QString Folder;      // the fresh working folder, without a trailing separator
    QString HeaderPath;  // the first ".qzp" entry, or empty
    QString NotesPath;   // the first ".txt" entry, or empty
};
// A fresh working folder "Pellorin-" + the time of day under `root`, made without parents; empty
// when it cannot be made.
QString MakeProjectFolder(const QString& root);
// Unpacks the project file into `folder`. Refused (and the folder left empty) when the archive is
// unreadable, hostile, or its header names a record file outside the folder.
TZipResult UnpackProjectFile(const QString& path, const QString& folder, TUnpackedProject& out);
// True when every file name the header at `headerPath` gives is a plain name in its folder.
bool HeaderNamesStayInFolder(const QString& headerPath);
// Packs the project's header, notes and record files, all from its working folder, into a new
// archive at `archive`.
TZipResult PackProjectFiles(const TNetwork& net, const QString& archive);
// The save between the wait window's showing and hiding: stamps the panels, writes the header and
// the in-memory tables, closes the tables, packs the files into the project file and opens the
// tables again. False when anything could not be written; the project file is then as it was.
bool SaveProjectFiles(TNetwork& net, bool lite, bool quickLoad);

class TfrmMain : public QMainWindow, public INetworkHost, public INavigatorHost, public IRuzurodaHost {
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
    void mnuOptionsClick();

    // Save state and the save question.
    void SetModified(bool value) override;
    bool QuerySaveProject();
    bool actSaveExecute();
    void ApplyAutoSaveInterval();
    void tmrSaveTimer();
    void tmrPollTimer();

    bool IsLiteProject() const override { return FLiteProject; }
    void SetLiteProject(bool value) override { FLiteProject = value; }
    void ShowWarning(const QString& text) override;
    QString GetDefFolder() const { return FDefFolder; }
    void ApplicationHint(const QString& hint);
    void SetStatusPath(const QString& text) override;
    int ShellOpen(const QString& file, const QString& parameters, const QString& folder, int showCommand);
    // The navigator's and the list's host.
    bool ShortDeviceNames() const override { return FShortDevName; }
    void ShowError(const QString& text) override;
    void ShowRepairReport(const QString& heading, const QStringList& lines) override;
    void ShowWait(const QString& heading) override;
    void SetWaitStatus(const QString& text) override;
    void CloseWait() override;
    void FillRuzurodaList(bool columnsChanged) override;
    void ClearListSelection() override;
    double LoopSounderCurrent(int loopRecNo, bool recompute) override;
    double LoopCurrentPercent(double milliamps) override;
    TNetwork& Network() override { return *FNetwork; }
    QString SelectedKey() const override;
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override;
    QIcon TreeImage(int index) const override;
    void SetTreeBusy(bool busy) override;
    void ShowLoadStatus(const QString& text) override;
    // True while the navigator shows a project.
    bool NavigatorHasNodes() const;

    // Command state and view commands.
    // The rules' view of the project and the selection now.
    TCommandContext CommandContext() const;
    // The governed item of that name: an action (a menu's or a tool button's own action), or none.
    QAction* CommandItem(const QString& name) const;
    void actNewItemExecute();
    void actNewExecute() {}
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void mnuShowToolBarClick();
    void mnuShowStatusBarClick();
    void mnuShowLoopNavigatorClick();
    void mnuViewClick();
    void SplitterMoved();
    void actFullExpandExecute();
    void actFullContractExecute();
    void mnuShowLongDeviceNamesClick();
    void chkFontBoldClick();
    void ApplyBoldFonts(bool bold);
    void mnuTaskPaneClick();
    void ShowTaskPane(bool visible);
    void SetShowTask(bool visible) { FTaskPaneVis = visible; }
    void TaskNewDevice();
    void TaskNewIOModule();
    void FormActivate();
    void RefreshXPMenu() {}
    static QString ReadShellFolder(const QString& name);
    TNetwork& GetNetwork() { return *FNetwork; }
    // Creation and editing commands of later units; placeholders until then (see each body).
    virtual void actNewPanelExecute();
    virtual void actNewIOModuleExecute();
    virtual void actNewRepeaterExecute();
    virtual void actNewDeviceExecute();
    virtual void actNewCEExecute();
    virtual void actEditExecute();
    virtual void actDeleteExecute();
    virtual void EditRecord(const QString& key);
    virtual void cmdlstDiscoClick();

    // The one message another program may send: "ZAPHOR" restores and raises the window.
    void MainWindowProc(const QString& message);

    // Operations of project handling and of the panel, report and editing commands. Until their
    // own code is written these are placeholders that do nothing (see each body); tests stand in
    // for them by overriding.
    virtual void mnuNewConfigClick();
    void OpenProject(const QString& fileName, bool quickLoad) override;
    virtual void CloseProject();
    // Writes the open project into its project file; true only when it was written.
    virtual bool SaveProject();
    virtual QString GetProjectFileName() const;
    virtual void StoreQuickConfig(bool unused);

    // Project files.
    void mnuOpenClick();
    void mnuSaveAsClick();
    void mnuCloseClick();
    bool CreateProject(const QString& fileName, int Lite);
    void FinishOpen();
    void LoadNotes();
    void SaveNotes();
    void DrawSaveProgress(bool on);
    void ShowMemoryDataError() override;
    void UpdateNavigatorCaption() override;
    // Open failures and repair.
    void HandleOpenFailure(int code, const QString& path);
    bool ScanDeviceNumbering(const QString& unused);
    bool RepairAndPack(const QString& unused);

    // An operation that holds table cursors and may pump messages marks itself for its whole run,
    // so that the automatic save (which closes and reopens every table) waits for it.
    class TCursorOperation {
    public:
        explicit TCursorOperation(TfrmMain& main) : m_main(main) { ++m_main.FCursorOperations; }
        ~TCursorOperation() { --m_main.FCursorOperations; }
        TCursorOperation(const TCursorOperation&) = delete;
        TCursorOperation& operator=(const TCursorOperation&) = delete;

    private:
        TfrmMain& m_main;
    };
    bool CursorOperationRunning() const { return FCursorOperations > 0; }

    // Operations of units not written yet, called where project handling needs them. Until their
    // own code exists each is a placeholder (see its body).
    void BuildNavigator();
    void SelectRecordByCode(const QString& key);
    void UpdateCommandState() override;
    virtual void AddRecentProject(const QString& path);
    virtual void RefreshRecentLists(bool startPage);
    virtual void ShowStartPage();
    virtual void ShowTaskPaneGroups(bool withAddGroup);
    virtual bool ImportSinglePanelFile(const QString& path);
    virtual void ShowCESummary();
    virtual void RemoveDeviceFromAllCE(int deviceKey, int subAddress);
    virtual void DeleteSelectedDevice();
    virtual void DeleteSelectedIOModule();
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
    QMenu* mnuView = nullptr;
    QMenu* mnuPopTreeView = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuNewConfig = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuShowtlbNotes = nullptr;
    QToolButton* cmdDialUp = nullptr;
    QWidget* pnlTree = nullptr;
    QLabel* lblNav = nullptr;
    QTreeView* TreeView = nullptr;
    TListView* ListView = nullptr;
    QToolBar* tlbnotes = nullptr;
    QTextEdit* txtnotes = nullptr;
    std::array<QProgressBar*, 4> FLoopCurrentBars{};
    QSplitter* splMain = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuExploreTop = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuPopListView = nullptr;
    QWidget* pnlRurevu = nullptr;
    // The New command's target: none until a selection sets one.
    void (TfrmMain::*FNewCommandTarget)() = nullptr;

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
    bool FRepairReopen = false;  // the open that follows a repair is running
    int FCursorOperations = 0;
    std::unique_ptr<TNetwork> FNetwork;
    // Declared after the project: both stand on it.
    std::unique_ptr<TNavigator> FNavigator;
    TNavigatorView* FNavigatorView = nullptr;
    TRuzurodaList* FRuzurodaList = nullptr;

    // Settings, named after their registry values; the capacity mode is gCapacityMode.
    // The memory size chosen in Options: it is stored for the next start, the table in use keeps
    // gCapacityMode's size. -1 while unchanged.
    int FNextMemSize = -1;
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
    void buildCommands();
    void wireNavigator();
    QAction* newAction(const char* name, const QString& caption);
    QAction* menuItem(QMenu* menu, const char* name, const QString& caption);
    QMenu* subMenu(QMenu* menu, const char* name, const QString& caption);
    QToolButton* toolButton(const char* name, const QString& caption);
    // A menu item or tool button that follows an action's caption and state and runs it.
    void bindItem(QAction* item, QAction* action, bool caption = true);
    void applyNewCommand(TSelColumn column, bool singlePanel);
    void applyLoopFamilies(const TCommandContext& context);
    void rebuildKeepingPosition();
    // The governed items by name, and the tool buttons' actions in the tool bar.
    std::map<QString, QObject*> m_items;
    void refuseFile(const QString& path, const QString& why);
    void endOpenFailure();
    bool saveAsTo(const QString& path);
};

extern TfrmMain* frmMain;
