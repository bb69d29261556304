#pragma once
// The main window as a frame: its widgets, menus, actions, tool bars, status bar and timers, and
// one entry point for each of its operations, which forwards to the controller that owns the
// work. The controllers see the window through IMainContext only; tests hand the window a fake
// controller through the Set... operations.
#include <array>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "shell/ZpCommandState.h"
#include "ui/ZpMainContext.h"

class QAction;
class TAddBarPanel;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class TCauseEffectCommands;
class TCommandItems;
class TConfigCommands;
class TEditDispatcher;
class TListView;
class TMainHosts;
class TMainSettings;
class TNavigatorView;
class THelpCommands;
class THtmlView;
class TNotes;
class TPanelCommands;
struct TPanelWidgets;
class TProjectFiles;
class TRecentProjects;
class TReportCommands;
class TRuzurodaList;
class TStatusBar;
class TViewCommands;
class TfrmTaskPane;
struct TRecentWidgets;

class TfrmMain : public QMainWindow, public IMainContext {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Start-up and end of the window.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormActivate();
    void ReadSettings();
    void WriteSettings();
    void SetupSplash();
    void mnuExitClick();
    void mnuOptionsClick();
    // The one message another program may send: "ZAPHOR" restores and raises the window.
    void MainWindowProc(const QString& message);
    void ApplicationHint(const QString& hint);
    void SetStatusPath(const QString& text);
    int ShellOpen(const QString& file, const QString& parameters, const QString& folder, int showCommand);
    static QString ReadShellFolder(const QString& name);
    void RefreshXPMenu() {}

    // Save state and the automatic save.
    bool QuerySaveProject();
    bool actSaveExecute();
    void tmrSaveTimer();
    void tmrPollTimer();
    void tmrBalloonTimer();

    // Project files.
    void mnuNewConfigClick();
    void mnuOpenClick();
    void mnuSaveAsClick();
    void mnuCloseClick();
    bool CreateProject(const QString& fileName, int Lite) override;
    void OpenProject(const QString& fileName, bool quickLoad);
    void FinishOpen();
    bool SaveProject() override;
    void CloseProject();
    QString GetProjectFileName() const;
    void ShowMemoryDataError() override;
    void HandleOpenFailure(int code, const QString& path);
    void LoadNotes();
    bool SaveNotes();

    // Recent projects, start page and task pane.
    void AddRecentProject(const QString& path);
    QString RecentSummary();
    QString ProjectKindName() const;
    void RefreshRecentLists(bool startPage);
    bool RecentItemListed(const QString& caption) const;
    void mnuReopenclick(const QAction* item);
    void mnuSearchforFilesClick();

    // Help, the Web page and the Help and Tools windows.
    void actHelpExecute();
    void ShowOnlineHelp();
    void AboutHelp1Click();
    void mnuwebstopClick();
    void mnuwebbackClick();
    void mnuwebforwardClick();
    void mnuwebrefreshClick();
    void cmdConnectWebClick();
    void btnCloseHelpClick();
    void mnuSubmitCommentBugReportClick();
    void mnuWhatsNewClick();
    void mnuAboutClick();
    void actUpdateExecute();
    // The add bar enlarged for the help, or rolled up.
    void cmdfullsizeClick();
    void CollapseAddBar();
    THelpCommands& Help() { return *FHelp; }
    void ShowStartPage();
    void PrepareStartDialog();
    void mnuLoadConfigClick();
    void mnuQuickLoadConfigClick();
    void ShowTaskPaneGroups(bool withAddGroup);
    void ShowTaskPane(bool visible);
    void TaskNewDevice();
    void TaskNewIOModule();

    // The navigator.
    void BuildNavigator();
    void SelectRecordByCode(const QString& key);
    bool NavigatorHasNodes() const;

    // Command state and view commands.
    // The rules' view of the project and the selection now.
    TCommandContext CommandContext() const;
    // The list popup's Edit Settings for the row it opens on (the tree's state without a row).
    void ShowListPopupState();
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

    // Editing, configuration, cause-and-effect, panel and report commands.
    void actEditExecute();
    void EditSelectedFromList();
    void EditSelectedFromTree();
    void TreeViewDblClick();
    void mnuSiteDetailsClick();
    void RefreshEditActionMessages();
    void actActionTextExecute();
    void EditRecord(const QString& key, TNavNode* node);
    void actNewPanelExecute();
    void AddPanel(const QString& key, bool variant, bool flagA, bool flagE);
    void actNewIOModuleExecute();
    void actNewRepeaterExecute();
    void actNewDeviceExecute();
    void actNewCEExecute();
    void actDeleteExecute() override;
    void DeleteSelectedDevice() override;
    void DeleteSelectedIOModule() override;
    void mnuMoveDeviceClick() override;
    void mnuPopTreeViewPopup();
    void ClearBaseSounders() override;
    void UpdateLoopOffsets() override;
    int ReplaceLoopDevice(int deviceRecNo, int newType) override;
    void RefreshLoopCaptions() override;
    void actChangeDevTypeExecute();
    void cmdLoopMgrClick();
    void cmdlstDiscoClick();
    void StoreQuickConfig(bool unused);
    void actQuickConfigExecute();
    void mnuZoneManagerClick();
    void cmdZonesClick();
    void mnuSensClick();
    void UpgradeNetworkCode();
    void ShowCESummary();
    bool RemoveDeviceFromAllCE(int64_t id) override;
    void actWhereUsedExecute();
    void mnuCESummaryClick();
    void actPCConnectExecute();
    void actDialUpExecute();
    void mnuFlashClick();
    void mnuGetLoopFromPanelClick();
    void actPrintExecute();
    void PN2ImportFile1Click();
    // -- Loop emulator and calculator files, Vidi Dazizur export --
    void mnuTLEFileClick();
    void mnuCreateEmulatorClick();
    void mnuCreateLoopCalculationClick();
    void VidiDazizur1Click();
    // Each time the File menu opens.
    void mnuFileClick();
    bool ImportSinglePanelFile(const QString& path);

    // The context the controllers see.
    TNetwork& Network() override { return *FNetwork; }
    TNavigator& Navigator() override { return *FNavigator; }
    bool ConnectToPanelChosen() const override;
    void SetConnectToPanel(bool chosen) override;
    QString SelectedKey() const override;
    TNavNode* SelectedNode() const override;
    QString ListSelectedKey() const override;
    bool IsLiteProject() const override { return FLiteProject; }
    void SetLiteProject(bool value) override { FLiteProject = value; }
    bool IsModified() const override { return FModified; }
    void SetModified(bool value) override;
    void StampPanel(int panelRecNo) override;
    void RefreshNode(TNavNode* node) override;
    void RefreshTree() override { BuildNavigator(); }
    void RefreshList(bool columnsChanged) override;
    void ClearList() override;
    TRuzurodaList* RuzurodaListView() override { return FRuzurodaList; }
    bool ListHasFocus() const override;
    void UpdateCommandState() override;
    void ShowAddedNotice() override;
    void UpdateNavigatorCaption() override;
    void SetWindowCaption(const QString& caption) override { setWindowTitle(caption); }
    QString WindowCaption() const override { return windowTitle(); }
    void ShowProjectState(bool open) override;
    void DrawSaveProgress(bool on) override;
    void ApplyAutoSaveInterval() override;
    void StopAutoSave() override;
    void ShowWait(const QString& heading) override;
    void SetWaitStatus(const QString& text) override;
    void CloseWait() override;
    int Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    int ShowForm(QDialog* form) override;
    QWidget* DialogParent() override { return this; }
    TProjectFiles& ProjectFiles() override { return *FProjectFiles; }
    TMainSettings& Settings() override { return *FSettings; }
    TRecentProjects& Recent() override { return *FRecent; }
    TNotes& Notes() override { return *FNotes; }
    TEditDispatcher& Edits() override { return *FEdits; }
    TConfigCommands& Config() override { return *FConfig; }
    TCauseEffectCommands& CauseEffect() override { return *FCauseEffect; }
    TPanelCommands& Panels() override { return *FPanels; }
    TReportCommands& Reports() override { return *FReports; }
    const TMainSettings& Settings() const { return *FSettings; }
    const TProjectFiles& ProjectFiles() const { return *FProjectFiles; }
    TRuzurodaList& RuzurodaList() { return *FRuzurodaList; }
    // ---- Add bar (ZpAddBarPanel.cpp) ----
    TAddBarPanel& AddBar() { return *FAddBar; }
    // What the recent lists and the task pane work on.
    TRecentWidgets RecentWidgets() const;

    // Tests stand in for a controller with a fake of their own.
    void SetProjectFiles(std::unique_ptr<TProjectFiles> controller);
    void SetRecent(std::unique_ptr<TRecentProjects> controller);
    void SetNotes(std::unique_ptr<TNotes> controller);
    void SetEdits(std::unique_ptr<TEditDispatcher> controller);
    void SetConfig(std::unique_ptr<TConfigCommands> controller);
    void SetCauseEffect(std::unique_ptr<TCauseEffectCommands> controller);
    void SetPanels(std::unique_ptr<TPanelCommands> controller);
    void SetReports(std::unique_ptr<TReportCommands> controller);

    // Components.
    TStatusBar* stbStatusBar = nullptr;
    QTimer* tmrSave = nullptr;
    QTimer* tmrPoll = nullptr;
    QTimer* tmrBalloon = nullptr;
    QToolBar* tlbMain = nullptr;
    QToolButton* cmdsavebttn = nullptr;
    QAction* actSave = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuPopTreeView = nullptr;
    // The loop items' submenus: the empty loops on offer when the popup opened.
    QMenu* mnuMoveLooptoItems = nullptr;
    QMenu* mnuCopyLoopDevicesItems = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuNewConfig = nullptr;
    QAction* mnuOpen = nullptr;
    QMenu* mnuReopen = nullptr;
    QMenu* mnuLoading = nullptr;
    TfrmTaskPane* frmTask = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuShowtlbNotes = nullptr;
    QToolButton* cmdDialUp = nullptr;
    QWidget* pnlTree = nullptr;
    QLabel* lblNav = nullptr;
    QTreeView* TreeView = nullptr;
    TListView* ListView = nullptr;
    QListView* lstIcons = nullptr;
    QWidget* pnlAddbar = nullptr;
    QTabWidget* pgcMain = nullptr;
    QWidget* tabItems = nullptr;
    QWidget* tabNotes = nullptr;
    QWidget* tabweb = nullptr;
    QToolBar* tlbWeb = nullptr;
    THtmlView* WebBrowser = nullptr;
    QToolBar* tlbnotes = nullptr;
    QTextEdit* txtnotes = nullptr;
    std::array<QProgressBar*, 4> FLoopCurrentBars{};
    QSplitter* splMain = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuExploreTop = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuPopListView = nullptr;
    QWidget* pnlRurevu = nullptr;

    // State of the window.
    bool FModified = false;
    bool FLiteProject = false;
    bool FStartMaximized = false;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
    TPanelWidgets PanelWidgets() const;
    void buildCommands();
    void wireNavigator();
    void buildHelpCommands();
    void setAddBarHeight(int height);

    // Declared in the order they are made; the project first, as everything stands on it.
    std::unique_ptr<TNetwork> FNetwork;
    std::unique_ptr<TMainHosts> FHosts;
    std::unique_ptr<TNavigator> FNavigator;
    TNavigatorView* FNavigatorView = nullptr;
    TRuzurodaList* FRuzurodaList = nullptr;
    std::unique_ptr<TMainSettings> FSettings;
    std::unique_ptr<TCommandItems> FCommandItems;
    std::unique_ptr<TViewCommands> FViewCommands;
    std::unique_ptr<TProjectFiles> FProjectFiles;
    std::unique_ptr<TRecentProjects> FRecent;
    std::unique_ptr<TNotes> FNotes;
    std::unique_ptr<THelpCommands> FHelp;
    std::unique_ptr<TEditDispatcher> FEdits;
    std::unique_ptr<TConfigCommands> FConfig;
    std::unique_ptr<TCauseEffectCommands> FCauseEffect;
    std::unique_ptr<TPanelCommands> FPanels;
    std::unique_ptr<TReportCommands> FReports;
    TAddBarPanel* FAddBar = nullptr;
};

extern TfrmMain* frmMain;
