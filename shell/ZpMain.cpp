/*
 * Builds the program's main window and ties its parts together. The constructor creates the
 * widgets, then a set of controllers that hold the real work, and at the end the network, the
 * hosts, the navigator and the list that the controllers act on. From then on most methods only
 * forward: a menu, button, key or timer calls a method here, which passes the call to its
 * controller. The controllers in turn read the window's state through the getters near the end,
 * such as the selected key and the command context. Much of the code depends on creation order,
 * since widgets, controllers and hosts are handed to one another as they come into being.
 */
#include "shell/ZpMain.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "cause_effect/ZpCECommands.h"
#include "comms/ZpPanelCommands.h"
#include "editors/ZpEditDispatcher.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/FileAssociations.h"
#include "platform/HtmlView.h"
#include "platform/ListView.h"
#include "platform/ShellLaunch.h"
#include "platform/StatusBar.h"
#include "reports/ZpReportCommands.h"
#include "reports/ZpVidiDazizurExport.h"
#include "ruzuroda/ZpAddBar.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "shell/ZpAddBarPanel.h"
#include "ui/ZpRuzurodaList.h"
#include "shell/ZpCommandItems.h"
#include "shell/ZpHelp.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoad.h"
#include "shell/ZpMainHosts.h"
#include "shell/ZpNew.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "shell/ZpNotes.h"
#include "shell/ZpProjectArchive.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpRecentProjects.h"
#include "shell/ZpSearch.h"
#include "shell/ZpTask.h"
#include "shell/ZpViewCommands.h"
#include "shell/Zpinfo.h"

// Starts as null, and neither the constructor nor FormCreate sets it, so code that runs while the
// window is being built should use the reference it was given instead.
TfrmMain* frmMain = nullptr;

namespace {
// The program's version and release date are known before any window exists.
[[maybe_unused]] const bool unitInitialised = [] {
    // The lambda is run for these two assignments; the bool it returns just gives the namespace
    // something to initialise, which is why it is marked as possibly unused.
    gReleaseDate = QStringLiteral("03/02/2016");
    gProgramVersion = QStringLiteral("6.0082");
    return true;
}();

// Milliseconds between two polls of the panel connection; the timer gets this value when it is
// created but is started at the end of FormCreate.
constexpr int kPollInterval = 5000;
constexpr int kAddBarHeight = 200;
// The height at or below which the add bar counts as rolled up. eventFilter compares against it to
// decide whether a click should open the bar again.
constexpr int kAddBarRolledUp = 21;
constexpr int kListMinimumHeight = 24;
constexpr int kBalloonInterval = 5000;
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 700;
// Width in pixels that the navigator gets when long device names are on; FormShow applies it if
// the splitter has more room than this in total.
constexpr int kLongNamesNavigator = 300;
const QString kModified = QStringLiteral("Modified");
const QString kSaved = QStringLiteral("Saved");
const QString kSavedAuto = QStringLiteral("Saved (Auto ON)");

// Indexes into the status bar's panels. The values must match the order of the widths given to
// TStatusBar in buildComponents, and ShowProjectState loops from spPath to spPanel, so a new panel
// needs a look at both places.
enum StatusPanel { spHint = 0, spPath = 1, spSaveState = 2, spSpare = 3, spPanel = 4 };

// A timer with interval 0 is a stopped timer, as the callers expect.
void setTimerInterval(QTimer* timer, int ms)
{
    // The interval is stored even when it is 0, because SetModified and ApplyAutoSaveInterval read
    // tmrSave->interval() to tell whether automatic saving is on.
    timer->setInterval(ms);
    // Qt fires a running timer with interval 0 whenever the event loop is idle, so 0 has to stop
    // the timer explicitly. With 60000 the timer starts, or restarts its count if it was already
    // running.
    if (ms > 0)
        timer->start();
    else
        timer->stop();
}
}  // namespace

// The order here carries the dependencies: widgets before the controllers that take pointers to
// them, controllers before FormCreate, which calls into several of them. Moving a line up can hand
// a controller a pointer that is not set yet.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    // The settings come before the widgets and are read much later, by ReadSettings in FormCreate,
    // when there are widgets to apply them to.
    FSettings = std::make_unique<TMainSettings>(*this);
    buildComponents();
    FProjectFiles = std::make_unique<TProjectFiles>(*this);
    // The list and the add bar do not exist at this point, so the widget set handed over lacks
    // them; FormCreate supplies both later through SetList and SetAddBar.
    FRecent = std::make_unique<TRecentProjects>(*this, RecentWidgets());
    FNotes = std::make_unique<TNotes>(*this, txtnotes, tlbnotes, mnuShowtlbNotes);
    FNotes->SetPages(pgcMain, tabNotes);
    // The help commands get the Web page's widgets and three callbacks instead of the window's
    // internals. The callbacks capture this and look up their targets when called, so they may
    // refer to the add bar although it is created further down.
    FHelp = std::make_unique<THelpCommands>(
        *this, THelpHost{pgcMain, tabweb, WebBrowser, [this] { cmdfullsizeClick(); },
                         [this] { setAddBarHeight(kAddBarHeight); },
                         [this](const QString& file) { return ShellOpen(file, QString(), QString(), 1); }});
    // Needs the Tools menu, which buildCommands has already made from within buildComponents,
    // since two of the help entries go there.
    buildHelpCommands();
    // frmTask is the task pane made in buildComponents, so this line has to stay below that call.
    frmTask->OnOnlineHelp = [this] { ShowOnlineHelp(); };
    FEdits = std::make_unique<TEditDispatcher>(*this);
    FConfig = std::make_unique<TConfigCommands>(*this);
    FCauseEffect = std::make_unique<TCauseEffectCommands>(*this);
    FPanels = std::make_unique<TPanelCommands>(*this, tmrPoll);
    // SetWidgets looks up the connect action and its tool button, so the commands and the tool bar
    // must be complete by now. SetPanels repeats this call for a replacement controller.
    FPanels->SetWidgets(PanelWidgets());
    FReports = std::make_unique<TReportCommands>(*this);
    // Configuration report: its file in the working root, its help in the local help page.
    FReports->FReportFolder = WorkingRootPath();
    FReports->FHelpPage = THelpCommands::HelpFilePath();
    FReports->FOpenHelp = [](const QString& page, const QString& anchor) {
        QUrl url = QUrl::fromLocalFile(page);
        // The anchor is set as a fragment of its own because fromLocalFile treats its whole
        // argument as a path: a "#" inside it would become part of the file name.
        url.setFragment(anchor);
        QDesktopServices::openUrl(url);
    };
    FViewCommands = std::make_unique<TViewCommands>(
        *this, *FCommandItems,
        TViewWidgets{tlbMain, stbStatusBar, pnlTree, splMain, TreeView, ListView, tlbnotes, mnuShowtlbNotes});
    // ---- Add bar (ZpAddBarPanel.cpp) ----
    FAddBar = new TAddBarPanel(*this, TAddBarWidgets{this, pnlAddbar, pgcMain, tabItems, pnlRurevu, ListView});
    // The add bar asks for a new project through this callback, so it needs no knowledge of the
    // task pane that handles the request.
    FAddBar->OnNewProject = [this](bool lite) { frmTask->NewProject(lite, false); };
    // The configuration commands work with the add bar through this pointer; SetConfig sets it
    // again when the controller is replaced.
    FConfig->FAddList = FAddBar;
    // The add list joins the widgets whose keys pass through eventFilter, which lets FormKeyDown
    // turn Enter on it into adding the item.
    FAddBar->lstAdd->installEventFilter(this);
    // The cast holds because buildComponents creates txtnotes as a TNotesEdit; creating it as
    // another class would make this undefined behaviour. The callback records the key of a text
    // dragged out of the notes where the drop code expects it.
    static_cast<TNotesEdit*>(txtnotes)->DragKeySet = [this](const QString& key) { FConfig->FDragKey = key; };
    // Runs last because it uses the controllers, the add bar and the widgets made above.
    FormCreate();
}

// The list and the navigator view are children of the window, and Qt deletes children after the
// members are gone. Left to that order they would outlive the navigator and network they refer to,
// so they are deleted by hand here.
TfrmMain::~TfrmMain()
{
    // The view and the list stand on the navigator and the project: they go first.
    delete FRuzurodaList;
    // Cleared at once, because SetModified tests this pointer before it uses the list.
    FRuzurodaList = nullptr;
    delete FNavigatorView;
    FNavigatorView = nullptr;
    // The tree is shown from the navigator's model, so it has to let go of that model before the
    // navigator is destroyed on the next line.
    TreeView->setModel(nullptr);
    FNavigator.reset();
    if (FNetwork)
        FNetwork->SetHost(nullptr);
    // Withdraws the panel services if they are still this window's hosts; a different object
    // registered in the meantime is left in place.
    if (PanelServices() == FHosts.get())
        SetPanelServices(nullptr);
}

// The setters replace the controller built by the constructor, and the move destroys the old one.
// Menu handlers reach a controller through the member at the time of the click, so they need no
// new connection after a swap.
void TfrmMain::SetProjectFiles(std::unique_ptr<TProjectFiles> controller) { FProjectFiles = std::move(controller); }
void TfrmMain::SetRecent(std::unique_ptr<TRecentProjects> controller) { FRecent = std::move(controller); }
void TfrmMain::SetNotes(std::unique_ptr<TNotes> controller) { FNotes = std::move(controller); }
void TfrmMain::SetEdits(std::unique_ptr<TEditDispatcher> controller) { FEdits = std::move(controller); }
// Unlike the plain setters this one must restore a link: the constructor gives the configuration
// commands the add bar after building them, and a replacement would otherwise have none. A null
// controller is accepted and left unlinked.
void TfrmMain::SetConfig(std::unique_ptr<TConfigCommands> controller)
{
    FConfig = std::move(controller);
    if (FConfig)
        FConfig->FAddList = FAddBar;
}
void TfrmMain::SetCauseEffect(std::unique_ptr<TCauseEffectCommands> controller) { FCauseEffect = std::move(controller); }
// A replacement needs the same widget set the constructor handed out, so it is gathered again
// here. Null is accepted.
void TfrmMain::SetPanels(std::unique_ptr<TPanelCommands> controller)
{
    FPanels = std::move(controller);
    if (FPanels)
        FPanels->SetWidgets(PanelWidgets());
}

TPanelWidgets TfrmMain::PanelWidgets() const
{
    // The lookup may give null, in which case the button is passed as null too instead of asking
    // the tool bar for it. The button exists because buildCommands adds this action to tlbMain
    // directly.
    QAction* connect = FCommandItems->CommandItem(QStringLiteral("actPCConnect"));
    return TPanelWidgets{stbStatusBar, connect, connect ? tlbMain->widgetForAction(connect) : nullptr, tmrBalloon};
}
void TfrmMain::SetReports(std::unique_ptr<TReportCommands> controller) { FReports = std::move(controller); }

// Reflects the moment of the call: members not created yet go in as they are, which is why
// FormCreate adds the list and the add bar separately.
TRecentWidgets TfrmMain::RecentWidgets() const
{
    return {CommandItem(QStringLiteral("mnuTaskPane")), mnuReopen, frmTask, FRuzurodaList, FAddBar};
}

// Creates the widgets from the outside in and fills the menus by calling buildCommands once the
// File and View menus, the tool bar, the tree, the list and the add bar exist. The status bar and
// the timers come after that, so buildCommands must not touch them.
void TfrmMain::buildComponents()
{
    setObjectName(QStringLiteral("frmMain"));
    resize(kDesignWidth, kDesignHeight);
    // Created before any menu, since the first item bound through it, munSave, is added just
    // below.
    FCommandItems = std::make_unique<TCommandItems>(*this, this);

    actSave = new QAction(QStringLiteral("&Save"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actSave->setStatusTip(QStringLiteral("Save|Save the current project"));
    actSave->setEnabled(false);
    connect(actSave, &QAction::triggered, this, [this] { actSaveExecute(); });

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // Appends in the order of the calls, which makes that order the menu's order. The object name
    // is set so that the item can be registered under it later.
    const auto fileItem = [this](const char* name, const QString& text, void (TfrmMain::*handler)()) {
        QAction* item = mnuFile->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    mnuNewConfig = fileItem("mnuNewConfig", QStringLiteral("&New"), &TfrmMain::mnuNewConfigClick);
    mnuOpen = fileItem("mnuOpen", QStringLiteral("&Open Network Project"), &TfrmMain::mnuOpenClick);
    mnuReopen = mnuFile->addMenu(QStringLiteral("&Reopen"));
    mnuReopen->setObjectName(QStringLiteral("mnuReopen"));
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuFile, "munSave", QStringLiteral("&Save")), actSave);
    mnuSaveAs = fileItem("mnuSaveAs", QStringLiteral("Save &As..."), &TfrmMain::mnuSaveAsClick);
    mnuClose = fileItem("mnuClose", QStringLiteral("&Close Current Project"), &TfrmMain::mnuCloseClick);
    fileItem("mnuSearchforFiles", QStringLiteral("Search for Files..."), &TfrmMain::mnuSearchforFilesClick);
    mnuFile->addSeparator();
    // Kept in a member because buildCommands inserts the remaining File entries before it, and
    // that keeps Exit at the bottom.
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    // Starts empty and is filled in buildCommands; the handler in wireNavigator opens it if it
    // holds any item.
    mnuPopTreeView = new QMenu(this);
    mnuPopTreeView->setObjectName(QStringLiteral("mnuPopTreeView"));

    tlbMain = addToolBar(QStringLiteral("Main"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    // Every button shows its caption; those with a picture show it beside.
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The tool bar makes a button for an action when the action is added, so widgetForAction can
    // return one only after this line.
    tlbMain->addAction(actSave);
    cmdsavebttn = qobject_cast<QToolButton*>(tlbMain->widgetForAction(actSave));
    if (cmdsavebttn)
        cmdsavebttn->setObjectName(QStringLiteral("cmdsavebttn"));
    tlbMain->setWindowTitle(QStringLiteral("Pellorin - Main Tool Bar"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    splMain = split;
    split->setObjectName(QStringLiteral("splMain"));
    pnlTree = new QWidget(split);
    pnlTree->setObjectName(QStringLiteral("pnlTree"));
    auto* treeLayout = new QVBoxLayout(pnlTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    lblNav = new QLabel(pnlTree);
    lblNav->setObjectName(QStringLiteral("lblNav"));
    TreeView = new QTreeView(pnlTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    treeLayout->addWidget(lblNav);
    treeLayout->addWidget(TreeView);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    ListView = new TListView(right);
    ListView->setObjectName(QStringLiteral("ListView"));
    // The add bar below the list: its pages Items, Notes and Web, tabs on the left.
    pnlAddbar = new QWidget(right);
    pnlAddbar->setObjectName(QStringLiteral("pnlAddbar"));
    pnlAddbar->setFixedHeight(kAddBarHeight);
    auto* addBarLayout = new QVBoxLayout(pnlAddbar);
    addBarLayout->setContentsMargins(0, 0, 0, 0);
    addBarLayout->setSpacing(0);
    pgcMain = new QTabWidget(pnlAddbar);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->setTabPosition(QTabWidget::West);
    addBarLayout->addWidget(pgcMain);
    tabItems = new QWidget(pgcMain);
    tabItems->setObjectName(QStringLiteral("tabItems"));
    pgcMain->addTab(tabItems, QStringLiteral("Items"));
    tabNotes = new QWidget(pgcMain);
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    pgcMain->addTab(tabNotes, QStringLiteral("Notes"));
    tabweb = new QWidget(pgcMain);
    tabweb->setObjectName(QStringLiteral("tabweb"));
    pgcMain->addTab(tabweb, QStringLiteral("Web"));
    auto* webLayout = new QVBoxLayout(tabweb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    webLayout->setSpacing(0);
    tlbWeb = new QToolBar(tabweb);
    tlbWeb->setObjectName(QStringLiteral("tlbWeb"));
    WebBrowser = new THtmlView(tabweb);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    webLayout->addWidget(tlbWeb);
    webLayout->addWidget(WebBrowser, 1);
    auto* notesLayout = new QVBoxLayout(tabNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    tlbnotes = new QToolBar(tabNotes);
    tlbnotes->setObjectName(QStringLiteral("tlbnotes"));
    // Hidden to begin with; ReadSettings shows it if the notes bar was on when the settings were
    // written.
    tlbnotes->hide();
    mnuShowtlbNotes = new QAction(QStringLiteral("Show Notes Toolbar"), this);
    mnuShowtlbNotes->setObjectName(QStringLiteral("mnuShowtlbNotes"));
    mnuShowtlbNotes->setCheckable(true);
    txtnotes = new TNotesEdit(tabNotes);
    txtnotes->setObjectName(QStringLiteral("txtnotes"));
    txtnotes->setEnabled(false);
    notesLayout->addWidget(tlbnotes);
    notesLayout->addWidget(txtnotes, 1);
    rightLayout->addWidget(ListView, 3);
    // The list's rows as icons, for the View menu's icon styles.
    lstIcons = new QListView(right);
    lstIcons->setObjectName(QStringLiteral("lstIcons"));
    // Takes the same stretch as the list. While hidden it uses no room in the layout, so list and
    // icons can trade places without any layout change.
    lstIcons->hide();
    rightLayout->addWidget(lstIcons, 3);
    rightLayout->addWidget(pnlAddbar);
    // The enlarged add bar leaves the list a strip: the window keeps its height.
    ListView->setMinimumHeight(kListMinimumHeight);
    // Fixes the navigator as index 0 and the right side as index 1. The sizes set next, and those
    // FormShow reads and sets, rely on this order. With the design width of 1024 the split is 220
    // to 804.
    split->addWidget(pnlTree);
    split->addWidget(right);
    split->setSizes({220, kDesignWidth - 220});
    pnlRurevu = new QWidget(right);
    pnlRurevu->setObjectName(QStringLiteral("pnlRurevu"));
    pnlRurevu->hide();
    // Index 1 puts the family buttons directly under the list and above both the icon view and the
    // add bar, although they are created after all of these.
    rightLayout->insertWidget(1, pnlRurevu);
    setCentralWidget(split);
    // The task pane floats over the window's own widgets.
    frmTask = new TfrmTaskPane(*this, this);
    // ToolButton takes no bar as an argument, so the bar has to be known before buildCommands asks
    // for the first button.
    FCommandItems->SetToolBar(tlbMain);
    buildCommands();

    // One width per StatusPanel value, in that order: 220 for the hint, 220 for the path, 50 for
    // the save state, 190 for the spare panel and 50 for the last.
    stbStatusBar = new TStatusBar({220, 220, 50, 190, 50}, this);
    stbStatusBar->setObjectName(QStringLiteral("stbStatusBar"));
    // These are the three texts that SetModified and ApplyAutoSaveInterval put into this panel,
    // whose starting width is just 50. A new save-state text belongs in this list as well.
    stbStatusBar->FitPanelToTexts(spSaveState, {kModified, kSaved, kSavedAuto});
    setStatusBar(stbStatusBar);

    tmrSave = new QTimer(this);
    tmrSave->setObjectName(QStringLiteral("tmrSave"));
    // Interval 0 means that automatic saving is off. The timer is not started here;
    // ApplyAutoSaveInterval sets the real interval and starts it.
    tmrSave->setInterval(0);
    connect(tmrSave, &QTimer::timeout, this, &TfrmMain::tmrSaveTimer);
    tmrPoll = new QTimer(this);
    tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
    tmrPoll->setInterval(kPollInterval);
    connect(tmrPoll, &QTimer::timeout, this, &TfrmMain::tmrPollTimer);
    tmrBalloon = new QTimer(this);
    tmrBalloon->setObjectName(QStringLiteral("tmrBalloon"));
    // Gets its interval but no start here; the timer is passed to the panel commands in
    // PanelWidgets, and its timeout comes back to them through tmrBalloonTimer.
    tmrBalloon->setInterval(kBalloonInterval);
    connect(tmrBalloon, &QTimer::timeout, this, &TfrmMain::tmrBalloonTimer);
}

// Creates the actions first, then the menus and popups, then the tool bar, because the later parts
// bind to actions made at the top. Handlers are connected as members of this window or as lambdas
// that capture this, so they may name controllers that the constructor has yet to create.
void TfrmMain::buildCommands()
{
    // Connects an item that already exists, where the next helper also creates the action. The
    // handlers take no argument, so Qt drops the checked flag that triggered carries.
    const auto run = [this](QAction* action, void (TfrmMain::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    const auto command = [this](const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* action = FCommandItems->NewAction(name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Actions.
    FCommandItems->Register(QStringLiteral("actSave"), actSave);
    QAction* actNewItem = command("actNewItem", QStringLiteral("New..."), &TfrmMain::actNewItemExecute);
    QAction* actNew = command("actNew", QStringLiteral("New"), &TfrmMain::actNewExecute);
    QAction* actNewPanel = command("actNewPanel", QStringLiteral("New Panel..."), &TfrmMain::actNewPanelExecute);
    QAction* actNewDevice = command("actNewDevice", QStringLiteral("New Device..."), &TfrmMain::actNewDeviceExecute);
    QAction* actNewIOModule = command("actNewIOModule", QStringLiteral("New I/O Module..."), &TfrmMain::actNewIOModuleExecute);
    command("actNewCE", QStringLiteral("New Cause and Effect..."), &TfrmMain::actNewCEExecute)
        ->setStatusTip(QStringLiteral("New C & E|Add new Cause & Effect logic"));
    QAction* actEdit = command("actEdit", QStringLiteral("Edit Settings..."), &TfrmMain::actEditExecute);
    actEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* actDelete = command("actDelete", QStringLiteral("Delete"), &TfrmMain::actDeleteExecute);
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* actChangeDevType =
        command("actChangeDevType", QStringLiteral("Change Device Type..."), &TfrmMain::actChangeDevTypeExecute);
    actChangeDevType->setToolTip(QStringLiteral("Change"));
    actChangeDevType->setStatusTip(QStringLiteral("Change Device Type"));
    QAction* actQuickConfig = command("actQuickConfig", QStringLiteral("Quick Config..."), &TfrmMain::actQuickConfigExecute);
    actQuickConfig->setToolTip(QStringLiteral("Quick Config"));
    actQuickConfig->setStatusTip(QStringLiteral("Make Zone & Location text changes to the loop"));
    QAction* actWhereUsed = command("actWhereUsed", QStringLiteral("Where Used"), &TfrmMain::actWhereUsedExecute);
    actWhereUsed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    actWhereUsed->setStatusTip(QStringLiteral("Where Used|Show where used"));
    QAction* actPrint = command("actPrint", QStringLiteral("Print/Pre View"), &TfrmMain::actPrintExecute);
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* actPCConnect = command("actPCConnect", QStringLiteral("P. C. Connect"), &TfrmMain::actPCConnectExecute);
    QAction* actActionText =
        command("actActionText", QStringLiteral("Action Messages..."), &TfrmMain::actActionTextExecute);
    actActionText->setStatusTip(QStringLiteral("Action Messages|Edit input action messages"));
    QAction* actFullExpand = command("actFullExpand", QStringLiteral("Full Expand"), &TfrmMain::actFullExpandExecute);
    QAction* actFullContract = command("actFullContract", QStringLiteral("Full Contract"), &TfrmMain::actFullContractExecute);
    // The shortcuts work wherever the focus is in the window.
    addActions({actEdit, actDelete, actWhereUsed, actPrint});

    // File menu.
    QAction* New2 = FCommandItems->NewAction("New2", QString());
    mnuFile->insertAction(mnuOpen, New2);
    TCommandItems::BindItem(New2, actNewItem);
    QAction* New1 = FCommandItems->NewAction("New1", QString());
    TCommandItems::BindItem(New1, actNew);
    New1->setVisible(false);  // the New item only opens its submenu
    QAction* mnuPrint = FCommandItems->NewAction("mnuPrint", QStringLiteral("Print/Pre View Panel"));
    mnuFile->insertAction(mnuExit, mnuPrint);
    TCommandItems::BindItem(mnuPrint, actPrint);
    // Export files: the submenu shows while a network project is open.
    auto* mnuExportPNX = new QMenu(QStringLiteral("Export Pellorin Config..."), mnuFile);
    mnuExportPNX->setObjectName(QStringLiteral("mnuExportPNX"));
    mnuFile->insertMenu(mnuExit, mnuExportPNX);
    FCommandItems->Register(QStringLiteral("mnuExportPNX"), mnuExportPNX);
    // PLOVA export: version 1, version 2, and version 2 with the panels' control points.
    connect(FCommandItems->MenuItem(mnuExportPNX, "mnuPLOVAVersion1", QStringLiteral("PLOVA (Version 1 Only)")),
            &QAction::triggered, this, [this] { FReports->mnuPLOVAVersion1Click(); });
    connect(FCommandItems->MenuItem(mnuExportPNX, "mnuPLOVAVersion2", QStringLiteral("PLOVA")), &QAction::triggered,
            this, [this] { FReports->mnuPLOVAVersion2Click(); });
    connect(FCommandItems->MenuItem(mnuExportPNX, "mnuPlovaControl", QStringLiteral("PLOVA (with panel control)")),
            &QAction::triggered, this, [this] { FReports->mnuPlovaControlClick(); });
    run(FCommandItems->MenuItem(mnuExportPNX, "VidiDazizur1", QStringLiteral("Vidi Dazizur")), &TfrmMain::VidiDazizur1Click);
    // The conversion file is the submenu's last item.
    run(FCommandItems->MenuItem(mnuExportPNX, "PN2ImportFile1", QStringLiteral("PN2 Import File")),
        &TfrmMain::PN2ImportFile1Click);
    QAction* mnuCreateEmulator = FCommandItems->NewAction("mnuCreateEmulator", QStringLiteral("Create Loop Emulator File..."));
    mnuFile->insertAction(mnuExit, mnuCreateEmulator);
    QAction* mnuCreateLoopCalculation =
        FCommandItems->NewAction("mnuCreateLoopCalculation", QStringLiteral("Create Loop Calculation File..."));
    mnuCreateLoopCalculation->setVisible(false);
    mnuFile->insertAction(mnuExit, mnuCreateLoopCalculation);
    // -- Loop emulator and calculator files, Vidi Dazizur export --
    run(mnuCreateEmulator, &TfrmMain::mnuCreateEmulatorClick);
    run(mnuCreateLoopCalculation, &TfrmMain::mnuCreateLoopCalculationClick);
    connect(mnuFile, &QMenu::aboutToShow, this, &TfrmMain::mnuFileClick);
    // Puts a line above Exit. Since every entry is inserted before mnuExit, the end of the menu
    // reads: Print, Export, the emulator file, the hidden calculation file, this line, Exit.
    mnuFile->insertSeparator(mnuExit);
    // These two were made directly on the menu in buildComponents, without the command items, so
    // they must be registered here to be found by name like the others.
    for (QAction* item : {mnuSaveAs, mnuClose})
        FCommandItems->Register(item->objectName(), item);

    // Edit menu.
    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    FCommandItems->Register(QStringLiteral("mnuEdit"), mnuEdit);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuEditSettings", QString()), actEdit);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuDelete", QString()), actDelete);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuChangeDevType", QString()), actChangeDevType);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuNewDevice", QString()), actNewDevice);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuQuickConfig", QString()), actQuickConfig);
    mnuEdit->addSeparator();
    run(FCommandItems->MenuItem(mnuEdit, "mnuSiteDetails", QStringLiteral("Site Details...")), &TfrmMain::mnuSiteDetailsClick);
    run(FCommandItems->MenuItem(mnuEdit, "mnuCESummary", QStringLiteral("Cause and Effect Summary...")), &TfrmMain::mnuCESummaryClick);
    run(FCommandItems->MenuItem(mnuEdit, "mnuZoneManager", QStringLiteral("Zone Manager...")), &TfrmMain::mnuZoneManagerClick);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuEdit, "mnuActionMessage", QString()), actActionText);
    run(FCommandItems->MenuItem(mnuEdit, "mnuSens", QStringLiteral("Sensitivity Manager...")), &TfrmMain::mnuSensClick);

    // View menu: the list's own items follow once the settings are read.
    menuBar()->insertMenu(mnuView->menuAction(), mnuEdit);
    FCommandItems->Register(QStringLiteral("mnuView"), mnuView);
    // Makes a checkable item. Qt flips the check before it emits triggered, so a handler sees the
    // new state, and setChecked does not emit triggered, so code can set a check mark without
    // running the command.
    const auto toggle = [this](const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* item = FCommandItems->NewAction(name, caption);
        item->setCheckable(true);
        mnuView->addAction(item);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    toggle("mnuShowToolBar", QStringLiteral("Show Tool Bar"), &TfrmMain::mnuShowToolBarClick);
    toggle("mnuShowStatusBar", QStringLiteral("Show Status Bar"), &TfrmMain::mnuShowStatusBarClick);
    toggle("mnuShowLoopNavigator", QStringLiteral("Show Loop Navigator"), &TfrmMain::mnuShowLoopNavigatorClick)
        ->setVisible(false);
    // This item was created in buildComponents, because the notes and the view commands are given
    // a pointer to it; here it just gets its place in the menu.
    mnuView->addAction(mnuShowtlbNotes);
    toggle("mnuShowLongDeviceNames", QStringLiteral("Show Long Device Names"),
           &TfrmMain::mnuShowLongDeviceNamesClick);
    toggle("mnuTaskPane", QStringLiteral("Show Task Pane"), &TfrmMain::mnuTaskPaneClick);
    toggle("chkFontBold", QStringLiteral("Bold Fonts"), &TfrmMain::chkFontBoldClick);
    mnuView->addSeparator();
    // Fires each time the menu is about to open, which lets the view commands bring its items up
    // to date before the user sees them.
    connect(mnuView, &QMenu::aboutToShow, this, &TfrmMain::mnuViewClick);

    // Explore menu.
    mnuExploreTop = new QMenu(QStringLiteral("Explore"), this);
    mnuExploreTop->setObjectName(QStringLiteral("mnuExploreTop"));
    // Inserted before View after Edit was, so the bar reads File, Edit, Explore, View, and then
    // Tools and Help as they are added at the end.
    menuBar()->insertMenu(mnuView->menuAction(), mnuExploreTop);
    FCommandItems->Register(QStringLiteral("mnuExploreTop"), mnuExploreTop);
    QAction* mnuUp = FCommandItems->MenuItem(mnuExploreTop, "mnuUp", QStringLiteral("Explore Up"));
    mnuUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // FNavigator is read when the item is used. It does not exist yet while this line runs;
    // wireNavigator creates it later.
    connect(mnuUp, &QAction::triggered, this, [this] { FNavigator->mnuUpClick(); });
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuExploreTop, "mnuWhereUsed", QStringLiteral("Where Used in Cause and Effects")),
                            actWhereUsed, false);
    mnuExploreTop->addAction(actFullExpand);
    mnuExploreTop->addAction(actFullContract);

    // Tools menu.
    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuTools, "mnuPCConnect", QStringLiteral("P.C. Connect...")), actPCConnect, false);
    QAction* mnuFlash = FCommandItems->MenuItem(mnuTools, "mnuFlash", QStringLiteral("Flash..."));
    mnuFlash->setStatusTip(QStringLiteral("Flash Panel Firmware"));
    run(mnuFlash, &TfrmMain::mnuFlashClick);
    run(FCommandItems->MenuItem(mnuTools, "mnuOptions", QStringLiteral("Options...")), &TfrmMain::mnuOptionsClick);

    // The list's popup.
    mnuPopListView = new QMenu(this);
    mnuPopListView->setObjectName(QStringLiteral("mnuPopListView"));
    connect(FCommandItems->MenuItem(mnuPopListView, "mnuExplore", QStringLiteral("Explore")), &QAction::triggered, this, [this] {
        // The row's key is stored in column 0 under KeyRole. With nothing selected the command
        // does nothing; with several rows the first in the selection counts.
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        if (!selected.isEmpty())
            FNavigator->mnuMainExploreClick(selected.first()->data(0, TRuzurodaList::KeyRole).toString());
    });
    // Where Used and Edit Settings of the list's popup act on the row it was opened on, not on the
    // tree's node that the actions follow (a loop's node offers neither for itself).
    QAction* popWhereUsed =
        FCommandItems->MenuItem(mnuPopListView, "mnuPopListWhereUsed", QStringLiteral("Where Used in Cause and Effects"));
    // BindCaption is used where the neighbouring items use BindItem, because the click must go to
    // a handler of its own, connected two lines below, which works on the list's row.
    TCommandItems::BindCaption(popWhereUsed, actWhereUsed, false);
    popWhereUsed->setStatusTip(actWhereUsed->statusTip());
    connect(popWhereUsed, &QAction::triggered, this, [this] { FCauseEffect->actWhereUsedExecute(); });
    QAction* popEdit = FCommandItems->MenuItem(mnuPopListView, "mnuPopEditSettings", QString());
    TCommandItems::BindCaption(popEdit, actEdit);
    connect(popEdit, &QAction::triggered, this, [this] { FCommandItems->mnuPopEditSettingsClick(); });
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopListView, "mnuPopDevChange", QString()), actChangeDevType);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopListView, "mnuPopNewIOModule", QString()), actNewIOModule);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopListView, "mnuPopQuickConfig", QString()), actQuickConfig);
    // The start page's popup: while no project is open the list shows the recent projects.
    mnuLoading = new QMenu(this);
    mnuLoading->setObjectName(QStringLiteral("mnuLoading"));
    run(FCommandItems->MenuItem(mnuLoading, "mnuLoadConfig", QStringLiteral("Load Config")), &TfrmMain::mnuLoadConfigClick);
    run(FCommandItems->MenuItem(mnuLoading, "mnuQuickLoadConfig", QStringLiteral("Quick Load Config")),
        &TfrmMain::mnuQuickLoadConfigClick);
    // The list and the icon view get the same treatment, so a right click offers the same commands
    // whichever of the two is showing.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ListView), static_cast<QAbstractItemView*>(lstIcons)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area Qt gives this position in the viewport's coordinates, so the viewport
        // does the mapping; using the view itself would shift the popup by its frame and header.
        // The item states are refreshed first, since the commands offered depend on the row just
        // selected.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            if (NavigatorHasNodes())
                ShowListPopupState();
            (NavigatorHasNodes() ? mnuPopListView : mnuLoading)->popup(view->viewport()->mapToGlobal(at));
        });
    }

    // The tree's popup.
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopTreeView, "mnuTreeNewPanel", QString()), actNewPanel);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopTreeView, "mnuTreeNewIOModule", QString()), actNewIOModule);
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuPopTreeView, "mnuTreeDevChange", QString()), actChangeDevType);
    QMenu* panelOps = FCommandItems->SubMenu(mnuPopTreeView, "mnuPanelOperations", QStringLiteral("Panel Operations"));
    TCommandItems::BindItem(FCommandItems->MenuItem(panelOps, "mnuTreeQuickConfig", QString()), actQuickConfig);
    run(FCommandItems->MenuItem(panelOps, "mnuTLEFile", QStringLiteral("Create Loop Emulator File...")),
        &TfrmMain::mnuTLEFileClick);
    run(FCommandItems->MenuItem(panelOps, "mnuCreateLoopCalculationFile", QStringLiteral("Create Loop Calculation File...")),
        &TfrmMain::mnuCreateLoopCalculationClick);
    QMenu* loopOps = FCommandItems->SubMenu(mnuPopTreeView, "mnuLoopOperations", QStringLiteral("Loop Operations"));
    connect(mnuPopTreeView, &QMenu::aboutToShow, this, &TfrmMain::mnuPopTreeViewPopup);
    // These two menus hang on no parent menu. They are passed to the configuration commands twice:
    // when the tree's popup opens, together with the items they belong to, and again when one of
    // those items is clicked.
    mnuMoveLooptoItems = new QMenu(this);
    mnuCopyLoopDevicesItems = new QMenu(this);
    connect(FCommandItems->MenuItem(loopOps, "mnuMoveLoopto", QStringLiteral("Move Loop Devices")), &QAction::triggered,
            this, [this] { FConfig->mnuMoveLooptoClick(mnuMoveLooptoItems); });
    connect(FCommandItems->MenuItem(loopOps, "mnuCopyLoopDevices", QStringLiteral("Copy Loop Devices")),
            &QAction::triggered, this, [this] { FConfig->mnuCopyLoopDevicesClick(mnuCopyLoopDevicesItems); });
    connect(FCommandItems->MenuItem(loopOps, "mnuClearLoop", QStringLiteral("Delete All Devices on Loop")),
            &QAction::triggered, this, [this] { FConfig->mnuClearLoopClick(); });
    run(FCommandItems->MenuItem(loopOps, "mnuGetLoopFromPanel", QStringLiteral("Get Loop From Panel")),
        &TfrmMain::mnuGetLoopFromPanelClick);
    QMenu* deviceOps = FCommandItems->SubMenu(mnuPopTreeView, "mnuDeviceOperations", QStringLiteral("Device Operations"));
    run(FCommandItems->MenuItem(deviceOps, "mnuMoveDevice", QStringLiteral("Change Address...")), &TfrmMain::mnuMoveDeviceClick);
    // In a popup the key is live only while the menu is open, so it takes nothing from text fields.
    QAction* mnuCopyDev = FCommandItems->MenuItem(deviceOps, "mnuCopyDev", QStringLiteral("Copy Device..."));
    mnuCopyDev->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mnuCopyDev, &QAction::triggered, this, [this] { FConfig->CopyDevice(false); });
    connect(FCommandItems->MenuItem(deviceOps, "mnuCopyDeviceNextAddress", QStringLiteral("Copy Device (Next Free Address)")),
            &QAction::triggered, this, [this] { FConfig->CopyDevice(true); });
    TCommandItems::BindItem(FCommandItems->MenuItem(deviceOps, "mnuPopTreeWhereUsed", QStringLiteral("Where Used in Cause and Effects")),
                            actWhereUsed, false);
    // The entries' items are made by the cause-and-effect commands whenever the entries change.
    FCommandItems->SubMenu(deviceOps, "mnuAddtoCEInput", QStringLiteral("Add to a Cause as an Input"));
    FCommandItems->SubMenu(deviceOps, "mnuAddtoCEOutput", QStringLiteral("Add to a Effect as an Output"));
    QMenu* ceOps = FCommandItems->SubMenu(mnuPopTreeView, "mnuCauseandEffectOperations", QStringLiteral("Cause and Effect Operations"));
    connect(FCommandItems->MenuItem(ceOps, "mnuCopyCE", QStringLiteral("Copy Cause and Effect")), &QAction::triggered, this,
            [this] { FCauseEffect->mnuCopyCEClick(); });

    // Tool bar.
    QToolButton* cmdNew = FCommandItems->ToolButton("cmdNew", QStringLiteral("New"));
    connect(cmdNew, &QToolButton::clicked, this, &TfrmMain::actNewItemExecute);
    QToolButton* cmdPrint = FCommandItems->ToolButton("cmdPrint", QStringLiteral("Pre View"));
    // Going through the action's trigger means that the button runs whatever the action is
    // connected to, so a change of handler has to be made in one place.
    connect(cmdPrint, &QToolButton::clicked, actPrint, &QAction::trigger);
    // The panel connection's own button follows its action's state and picture.
    actPCConnect->setIcon(TNavigatorView::Picture(21));
    // Added as an action rather than through ToolButton, and PanelWidgets relies on that: it finds
    // the button by asking the tool bar for this action's widget.
    tlbMain->addAction(actPCConnect);
    if (QWidget* cmdPCConnect = tlbMain->widgetForAction(actPCConnect))
        cmdPCConnect->setObjectName(QStringLiteral("cmdPCConnect"));
    QToolButton* tlbAction = FCommandItems->ToolButton("tlbAction", QStringLiteral("Action"));
    tlbAction->setToolTip(QStringLiteral("Action Messages"));
    connect(tlbAction, &QToolButton::clicked, actActionText, &QAction::trigger);
    QToolButton* cmdQuickConfig = FCommandItems->ToolButton("cmdQuickConfig", QStringLiteral("Quick Config"));
    cmdQuickConfig->setToolTip(actQuickConfig->toolTip());
    connect(cmdQuickConfig, &QToolButton::clicked, actQuickConfig, &QAction::trigger);
    // QAction::changed reports a change of any property, not just enabling; copying the state
    // again in those cases is harmless. The button is the connection's context, so the link ends
    // when the button is deleted.
    connect(actQuickConfig, &QAction::changed, cmdQuickConfig,
            [cmdQuickConfig, actQuickConfig] { cmdQuickConfig->setEnabled(actQuickConfig->isEnabled()); });
    connect(FCommandItems->ToolButton("cmdZones", QStringLiteral("Zone Mgr")), &QToolButton::clicked, this,
            &TfrmMain::cmdZonesClick);
    // Kept in a member because ShowProjectState enables or disables it by the kind of project that
    // is open.
    cmdDialUp = FCommandItems->ToolButton("cmdDialUp", QStringLiteral("Dial"));
    connect(cmdDialUp, &QToolButton::clicked, this, [this] { actDialUpExecute(); });
    QToolButton* cmdLoopMgr = FCommandItems->ToolButton("cmdLoopMgr", QStringLiteral("Loop Mgr"));
    cmdLoopMgr->setToolTip(QStringLiteral("Loop Manager"));
    connect(cmdLoopMgr, &QToolButton::clicked, this, &TfrmMain::cmdLoopMgrClick);
    connect(FCommandItems->ToolButton("cmdSensMgr", QStringLiteral("Sens Mgr")), &QToolButton::clicked, this,
            &TfrmMain::mnuSensClick);

    FCommandItems->Register(QStringLiteral("tlbnotes"), tlbnotes);

    // The add bar's device-family buttons.
    auto* families = new QHBoxLayout(pnlRurevu);
    families->setContentsMargins(0, 0, 0, 0);
    struct TFamily {
        const char* Name;
        const char* Caption;
    };
    // The object names double as the keys under which the buttons are registered, so other code
    // finds a family button by this name and not by its caption.
    for (const TFamily& f : {TFamily{"cmdlstDisco", "Dodedaziv"}, TFamily{"cmdlstRA95", "RA95"},
                             TFamily{"cmdlstVeriviv", "VEriviv"}, TFamily{"cmdlstV90", "V90"},
                             TFamily{"cmdlstStatus", "Status"}, TFamily{"cmdLoop", "Loop"},
                             TFamily{"cmdRadioDevices", "ZUzevar"}}) {
        auto* button = new QToolButton(pnlRurevu);
        button->setObjectName(QLatin1String(f.Name));
        button->setText(QLatin1String(f.Caption));
        button->setCheckable(true);
        families->addWidget(button);
        FCommandItems->Register(button->objectName(), button);
    }
    FCommandItems->Register(QStringLiteral("pnlRurevu"), pnlRurevu);
    // The button was registered in the loop above, so the lookup succeeds as long as the name here
    // and the name in that table stay the same.
    connect(qobject_cast<QToolButton*>(FCommandItems->Item(QStringLiteral("cmdlstDisco"))), &QToolButton::clicked, this,
            &TfrmMain::cmdlstDiscoClick);

    connect(splMain, &QSplitter::splitterMoved, this, &TfrmMain::SplitterMoved);
    // Key presses go first to the widget that has the focus, so the filter sits on each of these
    // to let FormKeyDown see Enter, Insert and Delete. The notes editor is watched too, but
    // eventFilter passes its keys on untouched.
    for (QWidget* w : {static_cast<QWidget*>(TreeView), static_cast<QWidget*>(ListView),
                       static_cast<QWidget*>(lstIcons), static_cast<QWidget*>(txtnotes)})
        w->installEventFilter(this);
}

// The second half of construction: sets the titles, creates the network and everything that works
// on it, reads the settings and prepares the working folder. It expects the controllers to exist
// and runs once, at the end of the constructor.
void TfrmMain::FormCreate()
{
    gProductTitle = QStringLiteral("Pellorin");
    gLiteTitle = ApplicationTitle() + QStringLiteral(" Lite");
    gSinglePanelTitle = ApplicationTitle() + QStringLiteral(" Yorv");
    setWindowTitle(gProductTitle);

    lblNav->setText(QStringLiteral("Navigator"));

    // The loop sounder-current bars sit in the list and are placed and shown by the list fill.
    for (int i = 0; i < int(FLoopCurrentBars.size()); ++i) {
        // Parented to the viewport so that a bar is placed in the same coordinates as the rows and
        // is clipped with them. The range from 0 to 100 lets the list fill set a percentage.
        auto* bar = new QProgressBar(ListView->viewport());
        bar->setObjectName(QStringLiteral("LoopCurrentBar%1").arg(i));
        bar->setRange(0, 100);
        bar->setOrientation(Qt::Horizontal);
        bar->setTextVisible(false);
        bar->hide();
        FLoopCurrentBars[size_t(i)] = bar;
    }

    // The order matters: the network and the hosts must exist before wireNavigator, which passes
    // both by reference to the navigator and the list. The hosts are told of the add bar here and
    // of the list once wireNavigator has made it.
    FNetwork = std::make_unique<TNetwork>();
    FHosts = std::make_unique<TMainHosts>(*this, THostWidgets{stbStatusBar, TreeView, ListView, pnlRurevu});
    FHosts->SetAddBar(FAddBar);
    FNetwork->SetHost(FHosts.get());
    SetPanelServices(FHosts.get());
    wireNavigator();
    // Supplies what was missing when the constructor built the recent-projects controller.
    FRecent->SetList(FRuzurodaList);
    FRecent->SetAddBar(FAddBar);
    // The commands start in the state of no project; the settings then show what they name.
    UpdateCommandState();
    ReadSettings();
    // The actions come from the list itself, so they can be added to the View menu no earlier than
    // here; they end up below the separator that buildCommands left at its end.
    mnuView->addActions(FRuzurodaList->CreateViewActions(this));
    FRecent->ShowTaskPaneAtStart();
    // Failing to register the file types costs only the desktop's double-click, never the start.
    RegisterFileAssociations(QCoreApplication::applicationFilePath());
    // A folder that exists, so that Options can be left with OK on a fresh account too.
    QString& folder = FSettings->FDefFolder;
    // The reference means that this repairs the setting itself. An empty or vanished folder
    // becomes the documents folder; if that is missing too, the home directory. With an existing
    // folder nothing changes.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    FProjectFiles->FProjectOpen = false;
    // Empties the working root while no project is open. It has to stay ahead of any opening of a
    // project.
    EmptyWorkingFolder(WorkingRootPath());
    // Started last, so that the first poll cannot meet a window that is half built.
    tmrPoll->start();
}

// Hands the present geometry to the settings and applies the layout they return. It runs before
// the window is shown, so maximising is only noted here.
void TfrmMain::ReadSettings()
{
    TWindowLayout current;
    current.Geometry = QRect(x(), y(), width(), height());
    const TWindowLayout layout = FSettings->ReadSettings(current);
    // Remembered for FormShow, which does the maximising once the window is being shown. In that
    // case the stored position and size are not applied below.
    FStartMaximized = layout.Maximized;
    if (!layout.Maximized) {
        setWindowState(Qt::WindowNoState);
        move(layout.Geometry.topLeft());
        resize(layout.Geometry.size());
    }
    ListView->SetGridLines(layout.ShowGridlines);
    tlbMain->setVisible(layout.ShowToolBar);
    stbStatusBar->setVisible(layout.ShowStatusBar);
    pnlTree->setVisible(layout.ShowNavigator);
    if (FSettings->FNotesBar)
        tlbnotes->show();
}

void TfrmMain::WriteSettings()
{
    TWindowLayout layout;
    layout.Maximized = isMaximized();
    // x() and y() give the corner of the frame, while width() and height() leave the frame out.
    // That is the pair move and resize take in ReadSettings, so the window keeps its place from
    // one run to the next.
    layout.Geometry = QRect(x(), y(), width(), height());
    layout.ShowGridlines = ListView->GridLines();
    // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever the
    // window around it is not showing, and the bar would then be stored as switched off.
    layout.ShowToolBar = !tlbMain->isHidden();
    layout.ShowStatusBar = !stbStatusBar->isHidden();
    layout.ShowNavigator = !pnlTree->isHidden();
    FSettings->WriteSettings(layout);
}

void TfrmMain::FormShow()
{
    // The flag is used up by the first show, so a window that the user has since restored is not
    // maximised again when it is hidden and shown later.
    if (FStartMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        FStartMaximized = false;
    }
    FRecent->ShowTaskPaneAtStart();
    ShowStartPage();
    ApplyBoldFonts(FSettings->FBoldFonts);
    // Long device names want the wider navigator, as the View command gives it; once laid out.
    if (!FSettings->FShortDevName) {
        // Example: 220 and 804 add up to 1024, which is more than 300, so the split becomes 300 to
        // 724. If the total is 300 or less the sizes stay, because the right side would be left
        // with nothing or a negative width.
        QList<int> sizes = splMain->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > kLongNamesNavigator && sizes.value(0) != kLongNamesNavigator)
            splMain->setSizes({kLongNamesNavigator, total - kLongNamesNavigator});
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Those are skipped, so that the start page does not come up again each time.
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::SetupSplash()
{
    FSettings->SetupSplash();
}

void TfrmMain::mnuOptionsClick()
{
    FSettings->mnuOptionsClick();
}

// Sets the flag and brings everything that displays it into line: the Save action, the status
// panel and the list's where-used index. Change it through here and not by writing FModified, or
// these fall out of step.
void TfrmMain::SetModified(bool value)
{
    FModified = value;
    // A change may touch the cause-and-effect entries: where-used rows are searched afresh.
    if (value && FRuzurodaList)
        FRuzurodaList->InvalidateMemberIndex();
    // Nothing to save without a project, whatever marked it.
    actSave->setEnabled(value && NavigatorHasNodes());
    // After a save the text depends on the timer: an interval above 0 gives "Saved (Auto ON)",
    // otherwise it is "Saved".
    if (value)
        stbStatusBar->SetPanelText(spSaveState, kModified);
    else
        stbStatusBar->SetPanelText(spSaveState, tmrSave->interval() > 0 ? kSavedAuto : kSaved);
}

void TfrmMain::StampPanel(int panelRecNo)
{
    TNetNode* nodes = FNetwork->FNodes.get();
    // Touch works on the current record, so the panel is looked up first. The move is not undone:
    // after a successful call this panel is the current one, and CommandContext reads its panel
    // values from the current record.
    if (nodes && nodes->GotoRecord(panelRecNo))
        nodes->Touch();
}

// To be called after the automatic-save settings change. A panel that reads "Modified" keeps its
// text, since a new interval does not save anything.
void TfrmMain::ApplyAutoSaveInterval()
{
    setTimerInterval(tmrSave, AutoSaveIntervalMs(FSettings->FAutoSave, FSettings->FAutoSaveInterval));
    if (stbStatusBar->PanelText(spSaveState) != kModified)
        stbStatusBar->SetPanelText(spSaveState, tmrSave->interval() > 0 ? kSavedAuto : kSaved);
}

void TfrmMain::StopAutoSave()
{
    // Setting the interval to 0, rather than just stopping the timer, also makes later calls of
    // SetModified show the plain "Saved".
    setTimerInterval(tmrSave, 0);
}

void TfrmMain::ApplicationHint(const QString& hint)
{
    // Hints have the form "short|long" and the status bar takes the long part. "Save|Save the
    // current project" has its bar at 4, so the text from 5 on is shown. A hint without a bar is
    // shown whole.
    const qsizetype bar = hint.indexOf(u'|');
    stbStatusBar->SetPanelText(spHint, bar < 0 ? hint : hint.mid(bar + 1));
}

void TfrmMain::SetStatusPath(const QString& text)
{
    stbStatusBar->SetPanelText(spPath, text);
}

// Results follow the Windows ShellExecute convention, in which values up to 32 are errors. The
// user is told here, and the result is still returned so that the caller can react as well. The
// last parameter is accepted but not used.
int TfrmMain::ShellOpen(const QString& file, const QString& parameters, const QString& folder, int)
{
    const int result = ShellExecuteOpen(file, parameters, folder);
    if (result <= 32)
        Message(QStringLiteral("There was an error with the file \"") + file + QStringLiteral("\". ")
                    + QStringLiteral("Make sure the path and filename are correct"),
                TMsgDlgType::mtError, mbOK);
    return result;
}

void TfrmMain::MainWindowProc(const QString& message)
{
    // Any other message is ignored. This one brings the window to the front, whether it was
    // minimised, hidden or merely covered.
    if (message != u"ZAPHOR")
        return;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Picks out the few window-level events that matter here before the base class sees them. Mouse
// and activation events still go on to QMainWindow; status tips end here.
bool TfrmMain::event(QEvent* event)
{
    // A click on the window's own surface opens the action messages.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // Both press and release are passed on, as it takes the two to make a click. The verdict
        // is taken before the base class handles the event, but the action messages open after it,
        // so that the event is finished first.
        const bool click = FCommandItems->SurfaceClick(*this, event);
        const bool handled = QMainWindow::event(event);
        if (click)
            actActionTextExecute();
        return handled;
    }
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == QEvent::StatusTip) {
        // Returning true keeps the tip from QMainWindow, which would otherwise show it in the
        // status bar in its raw form with the bar character in it.
        ApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::FormCloseQuery()
{
    // Dialer mode ends the program itself while the window is hidden; a close then is refused.
    return isVisible() && QuerySaveProject();
}

// Reached when closeEvent has had its question answered, so nothing is asked here. The settings
// are written first, while the widgets still show the layout the user left.
void TfrmMain::FormClose()
{
    WriteSettings();
    CloseProject();
    // No add bar is left standing over a list that shows nothing.
    pnlRurevu->hide();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A refusal ignores the event and leaves the window and the project as they were; FormClose
    // runs on acceptance only. mnuExitClick takes this same way through close().
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmMain::mnuExitClick()
{
    close();
}

void TfrmMain::FormActivate()
{
    // Runs whenever the window is activated, so that the task pane shows the groups for an empty
    // program as long as no project is open.
    if (!FProjectFiles->FProjectOpen)
        FRecent->ShowTaskPaneGroups(false);
}

// There are no shell-folder registry values here: the one asked for, "Personal", is the user's
// documents folder.
QString TfrmMain::ReadShellFolder(const QString& name)
{
    if (name != u"Personal")
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// ---- Entry points: each forwards to the controller that owns the work ----

bool TfrmMain::QuerySaveProject() { return FProjectFiles->QuerySaveProject(); }
// Returns whether the save went through, which a caller needs before it goes on to something that
// discards the project; the menu action ignores the result.
bool TfrmMain::actSaveExecute() { return FProjectFiles->actSaveExecute(); }
void TfrmMain::tmrSaveTimer() { FProjectFiles->tmrSaveTimer(); }
void TfrmMain::tmrPollTimer() { FPanels->tmrPollTimer(); }
void TfrmMain::tmrBalloonTimer() { FPanels->tmrBalloonTimer(); }
void TfrmMain::mnuNewConfigClick() { FRecent->mnuNewConfigClick(); }
void TfrmMain::mnuOpenClick() { FProjectFiles->mnuOpenClick(); }
void TfrmMain::mnuSaveAsClick() { FProjectFiles->mnuSaveAsClick(); }
void TfrmMain::mnuCloseClick() { FProjectFiles->mnuCloseClick(); }
bool TfrmMain::CreateProject(const QString& fileName, int Lite) { return FProjectFiles->CreateProject(fileName, Lite); }
void TfrmMain::OpenProject(const QString& fileName, bool quickLoad) { FProjectFiles->OpenProject(fileName, quickLoad); }
void TfrmMain::FinishOpen() { FProjectFiles->FinishOpen(); }
bool TfrmMain::SaveProject() { return FProjectFiles->SaveProject(); }
void TfrmMain::CloseProject() { FProjectFiles->CloseProject(); }
QString TfrmMain::GetProjectFileName() const { return FProjectFiles->GetProjectFileName(); }
void TfrmMain::ShowMemoryDataError() { FProjectFiles->ShowMemoryDataError(); }
// The choice lives in the new-project dialog. Without that dialog the answer is false, and
// SetConnectToPanel then has nowhere to store a choice and does nothing.
bool TfrmMain::ConnectToPanelChosen() const { return frmNew && frmNew->FConnectToPanel == 1; }
void TfrmMain::SetConnectToPanel(bool chosen)
{
    if (frmNew)
        frmNew->FConnectToPanel = chosen ? 1 : 0;
}
void TfrmMain::HandleOpenFailure(int code, const QString& path) { FProjectFiles->HandleOpenFailure(code, path); }
void TfrmMain::LoadNotes() { FNotes->LoadNotes(); }
bool TfrmMain::SaveNotes() { return FNotes->SaveNotes(); }
void TfrmMain::AddRecentProject(const QString& path) { FRecent->AddRecentProject(path); }
QString TfrmMain::RecentSummary() { return FRecent->RecentSummary(); }
QString TfrmMain::ProjectKindName() const { return FRecent->ProjectKindName(); }
void TfrmMain::RefreshRecentLists(bool startPage) { FRecent->RefreshRecentLists(startPage); }
bool TfrmMain::RecentItemListed(const QString& caption) const { return FRecent->RecentItemListed(caption); }
void TfrmMain::mnuReopenclick(const QAction* item) { FRecent->mnuReopenclick(item); }
void TfrmMain::mnuSearchforFilesClick() { SearchForFiles(*this); }
void TfrmMain::actHelpExecute() { FHelp->actHelpExecute(); }
void TfrmMain::ShowOnlineHelp() { FHelp->ShowOnlineHelp(); }
void TfrmMain::AboutHelp1Click() { FHelp->AboutHelp1Click(); }
void TfrmMain::mnuwebstopClick() { FHelp->mnuwebstopClick(); }
void TfrmMain::mnuwebbackClick() { FHelp->mnuwebbackClick(); }
void TfrmMain::mnuwebforwardClick() { FHelp->mnuwebforwardClick(); }
void TfrmMain::mnuwebrefreshClick() { FHelp->mnuwebrefreshClick(); }
void TfrmMain::cmdConnectWebClick() { FHelp->cmdConnectWebClick(); }
void TfrmMain::btnCloseHelpClick() { FHelp->btnCloseHelpClick(); }
void TfrmMain::mnuSubmitCommentBugReportClick() { FHelp->mnuSubmitCommentBugReportClick(); }
void TfrmMain::mnuWhatsNewClick() { FHelp->mnuWhatsNewClick(); }
void TfrmMain::mnuAboutClick() { FHelp->mnuAboutClick(); }
void TfrmMain::actUpdateExecute() { FHelp->actUpdateExecute(); }
void TfrmMain::ShowStartPage()
{
    FRecent->ShowStartPage();
}
void TfrmMain::PrepareStartDialog() { FRecent->PrepareStartDialog(); }
void TfrmMain::mnuLoadConfigClick() { FRecent->mnuLoadConfigClick(); }
void TfrmMain::mnuQuickLoadConfigClick() { FRecent->mnuQuickLoadConfigClick(); }
void TfrmMain::ShowTaskPaneGroups(bool withAddGroup) { FRecent->ShowTaskPaneGroups(withAddGroup); }
void TfrmMain::ShowTaskPane(bool visible) { FRecent->ShowTaskPane(visible); }
void TfrmMain::TaskNewDevice() { FRecent->TaskNewDevice(); }
void TfrmMain::TaskNewIOModule() { FRecent->TaskNewIOModule(); }
void TfrmMain::BuildNavigator() { FNavigator->BuildNavigator(); }
void TfrmMain::SelectRecordByCode(const QString& key) { FNavigator->SelectRecordByCode(key); }
QAction* TfrmMain::CommandItem(const QString& name) const { return FCommandItems->CommandItem(name); }
void TfrmMain::actNewItemExecute() { FCommandItems->actNewItemExecute(); }
void TfrmMain::mnuShowToolBarClick() { FViewCommands->mnuShowToolBarClick(); }
void TfrmMain::mnuShowStatusBarClick() { FViewCommands->mnuShowStatusBarClick(); }
void TfrmMain::mnuShowLoopNavigatorClick() { FViewCommands->mnuShowLoopNavigatorClick(); }
void TfrmMain::mnuViewClick() { FViewCommands->mnuViewClick(); }
void TfrmMain::SplitterMoved() { FViewCommands->SplitterMoved(); }
void TfrmMain::actFullExpandExecute() { FViewCommands->actFullExpandExecute(); }
void TfrmMain::actFullContractExecute() { FViewCommands->actFullContractExecute(); }
void TfrmMain::mnuShowLongDeviceNamesClick() { FViewCommands->mnuShowLongDeviceNamesClick(); }
void TfrmMain::chkFontBoldClick() { FViewCommands->chkFontBoldClick(); }
void TfrmMain::ApplyBoldFonts(bool bold) { FViewCommands->ApplyBoldFonts(bold); }
void TfrmMain::mnuTaskPaneClick() { FViewCommands->mnuTaskPaneClick(); }
void TfrmMain::actEditExecute() { FEdits->actEditExecute(); }
void TfrmMain::EditSelectedFromList() { FEdits->EditSelectedFromList(); }
void TfrmMain::EditSelectedFromTree() { FEdits->EditSelectedFromTree(); }
void TfrmMain::TreeViewDblClick() { FEdits->TreeViewDblClick(); }
void TfrmMain::mnuSiteDetailsClick() { FEdits->mnuSiteDetailsClick(); }
void TfrmMain::RefreshEditActionMessages() { FEdits->RefreshEditActionMessages(); }
void TfrmMain::actActionTextExecute() { FEdits->actActionTextExecute(); }
void TfrmMain::EditRecord(const QString& key, TNavNode* node) { FEdits->EditRecord(key, node); }
void TfrmMain::actNewPanelExecute() { FConfig->actNewPanelExecute(); }
void TfrmMain::AddPanel(const QString& key, bool variant, bool flagA, bool flagE) { FConfig->AddPanel(key, variant, flagA, flagE); }
void TfrmMain::actNewIOModuleExecute() { FConfig->actNewIOModuleExecute(); }
void TfrmMain::actNewRepeaterExecute() { FConfig->actNewRepeaterExecute(); }
void TfrmMain::actNewDeviceExecute() { FConfig->actNewDeviceExecute(); }
void TfrmMain::actDeleteExecute() { FConfig->actDeleteExecute(); }
void TfrmMain::DeleteSelectedDevice() { FConfig->DeleteSelectedDevice(); }
void TfrmMain::ClearBaseSounders() { FConfig->ClearBaseSounders(); }
void TfrmMain::UpdateLoopOffsets() { FConfig->UpdateLoopOffsets(); }
int TfrmMain::ReplaceLoopDevice(int deviceRecNo, int newType) { return FConfig->ReplaceLoopDevice(deviceRecNo, newType); }
void TfrmMain::RefreshLoopCaptions() { FConfig->RefreshLoopCaptions(); }
void TfrmMain::actChangeDevTypeExecute() { FConfig->actChangeDevTypeExecute(); }
void TfrmMain::cmdLoopMgrClick() { FConfig->cmdLoopMgrClick(); }
void TfrmMain::DeleteSelectedIOModule() { FConfig->DeleteSelectedIOModule(); }
void TfrmMain::mnuMoveDeviceClick() { FConfig->mnuMoveDeviceClick(); }
void TfrmMain::mnuPopTreeViewPopup()
{
    // The items are looked up by name each time the popup opens. Designated initialisers must
    // follow the order in which the struct declares its members, so keep this order when adding
    // one.
    FConfig->mnuPopTreeViewPopup({.MoveLoopTo = CommandItem(QStringLiteral("mnuMoveLoopto")),
                                  .MoveLoopToMenu = mnuMoveLooptoItems,
                                  .CopyLoopDevices = CommandItem(QStringLiteral("mnuCopyLoopDevices")),
                                  .CopyLoopDevicesMenu = mnuCopyLoopDevicesItems,
                                  .FullExpand = CommandItem(QStringLiteral("actFullExpand")),
                                  .FullContract = CommandItem(QStringLiteral("actFullContract"))});
}
void TfrmMain::cmdlstDiscoClick() { FConfig->cmdlstDiscoClick(); }
void TfrmMain::StoreQuickConfig(bool unused) { FConfig->StoreQuickConfig(unused); }
void TfrmMain::actQuickConfigExecute() { FConfig->actQuickConfigExecute(); }
void TfrmMain::mnuZoneManagerClick() { FConfig->mnuZoneManagerClick(); }
void TfrmMain::cmdZonesClick() { FConfig->cmdZonesClick(); }
void TfrmMain::mnuSensClick() { FConfig->mnuSensClick(); }
void TfrmMain::actNewCEExecute() { FCauseEffect->actNewCEExecute(); }
void TfrmMain::ShowCESummary() { FCauseEffect->ShowCESummary(); }
bool TfrmMain::RemoveDeviceFromAllCE(int64_t id) { return FCauseEffect->RemoveDeviceFromAllCE(id); }
void TfrmMain::actWhereUsedExecute() { FCauseEffect->actWhereUsedExecute(); }
void TfrmMain::mnuCESummaryClick() { FCauseEffect->mnuCESummaryClick(); }
void TfrmMain::actPCConnectExecute() { FPanels->actPCConnectExecute(); }
void TfrmMain::actDialUpExecute() { FPanels->actDialUpExecute(); }
void TfrmMain::mnuFlashClick() { FPanels->mnuFlashClick(); }
void TfrmMain::UpgradeNetworkCode() { FConfig->UpgradeNetworkCode(); }
void TfrmMain::mnuGetLoopFromPanelClick() { FPanels->mnuGetLoopFromPanelClick(); }
void TfrmMain::actPrintExecute() { FReports->actPrintExecute(); }
void TfrmMain::PN2ImportFile1Click() { FReports->ExportConversionXML(); }
// -- Loop emulator and calculator files, Vidi Dazizur export --
void TfrmMain::mnuTLEFileClick() { FReports->CreateLoopEmulatorFile(false); }
void TfrmMain::mnuCreateEmulatorClick() { mnuTLEFileClick(); }
// The flag picks the kind of file: true for the loop calculation, false for the loop emulator. One
// controller method therefore serves the entries in the File menu and in the tree's popup alike.
void TfrmMain::mnuCreateLoopCalculationClick() { FReports->CreateLoopEmulatorFile(true); }
void TfrmMain::VidiDazizur1Click() { FReports->ExportVidiDazizurXML(); }
// Evaluated each time the File menu opens, so the entry follows the network's present contents. It
// needs FNetwork, which exists from FormCreate on.
void TfrmMain::mnuFileClick() { CommandItem(QStringLiteral("VidiDazizur1"))->setEnabled(VidiDazizurOffered(*FNetwork)); }
bool TfrmMain::ImportSinglePanelFile(const QString& path) { return FReports->ImportSinglePanelFile(path); }

// ---- The context the controllers see ----

QString TfrmMain::SelectedKey() const
{
    // Gives "0" while there is no navigator, whereas ListSelectedKey below gives an empty string
    // when no row is selected. Callers have to test for the right one of the two.
    return FNavigator ? FNavigator->SelectedKey() : QStringLiteral("0");
}

TNavNode* TfrmMain::SelectedNode() const
{
    return FNavigator ? FNavigator->SelectedNode() : nullptr;
}

QString TfrmMain::ListSelectedKey() const
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, TRuzurodaList::KeyRole).toString();
}

void TfrmMain::RefreshNode(TNavNode* node)
{
    if (!node)
        return;
    // Renews just the node's picture, worked out again from its key; a changed caption needs
    // another way. A null node is ignored above.
    FNavigator->Model().SetPicture(node, FNavigator->PictureOf(node->Key()));
}

void TfrmMain::RefreshList(bool columnsChanged)
{
    FRuzurodaList->FillRuzurodaList(columnsChanged);
}

bool TfrmMain::ListHasFocus() const
{
    // The rows can be shown by either of two widgets, so both are asked.
    return ListView->hasFocus() || (lstIcons && lstIcons->hasFocus());
}

void TfrmMain::ClearList()
{
    // Empties the list and the add bar's items together, so that no item is left on offer for a
    // node that is no longer shown.
    FRuzurodaList->Clear();
    FAddBar->ClearAddList();
    // No add bar is left standing over a list that shows nothing.
    pnlRurevu->hide();
}

void TfrmMain::ShowAddedNotice()
{
    if (frmInfo)
        frmInfo->ShowBesidePointer();
}

// Collects a fresh context on each call and lets the command items decide from that alone. Call it
// after anything that changes the selection, the project or its panels.
void TfrmMain::UpdateCommandState()
{
    FCommandItems->UpdateCommandState(CommandContext());
}

void TfrmMain::UpdateNavigatorCaption()
{
    // Both conditions are needed: a version text without nodes in the tree still gives the plain
    // caption.
    const bool upgraded = NavigatorHasNodes() && !FNetwork->FCodeVersionText.isEmpty();
    lblNav->setText(upgraded ? QStringLiteral("Navigator - Upgraded Panel Code") : QStringLiteral("Navigator"));
}

// The tree follows whether it has nodes, not the argument, so build or clear the navigator before
// calling this. When a project opens, dialling is offered unless it is a lite project; when it
// closes, the panels from 1 to 4 are blanked and the hint in panel 0 stays.
void TfrmMain::ShowProjectState(bool open)
{
    TreeView->setEnabled(NavigatorHasNodes());
    if (open) {
        cmdDialUp->setEnabled(!FLiteProject);
        return;
    }
    for (int panel = spPath; panel <= spPanel; ++panel)
        stbStatusBar->SetPanelText(panel, QString());
}

void TfrmMain::DrawSaveProgress(bool on)
{
    // The hint panel is found by its object name, "Panel0" for spHint. Without such a label the
    // method does nothing, and the save goes on without a display.
    auto* panel = stbStatusBar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(spHint));
    if (!panel)
        return;
    if (!on) {
        // Back to showing text; setText alone keeps the blocks when the text was already empty.
        stbStatusBar->ClearPanel(spHint);
        return;
    }
    panel->setText(QString());
    // repaint draws at once, where update would wait for the event loop, and the loop does not run
    // during the save.
    stbStatusBar->repaint();
    // Fifteen navy blocks, drawn once: the save does not advance them.
    QPixmap blocks(panel->size());
    // A new pixmap has undefined contents, so it is cleared before the blocks go in.
    blocks.fill(Qt::transparent);
    QPainter painter(&blocks);
    // Both corners of a QRect built from two points are inside it. Block 1 covers x 2 to 14, block
    // 2 covers 16 to 28 and block 15 covers 198 to 210, each 13 wide and 18 high with a gap of one
    // pixel. The row thus fits the panel's starting width of 220.
    for (int i = 1; i <= 15; ++i)
        painter.fillRect(QRect(QPoint(14 * i - 12, 4), QPoint(14 * i, 21)), QColor(0, 0, 128));
    // The painter must finish before the pixmap is handed on, since a pixmap should not be copied
    // while a painter is active on it.
    painter.end();
    panel->setPixmap(blocks);
    panel->repaint();
}

// This, SetWaitStatus and CloseWait do nothing without the wait window, so callers may use them
// unconditionally. They belong together: show, any number of status changes, close.
void TfrmMain::ShowWait(const QString& heading)
{
    if (frmLoad)
        frmLoad->ShowNow(heading, QStringLiteral("Please Wait..."));
}

void TfrmMain::SetWaitStatus(const QString& text)
{
    if (frmLoad) {
        frmLoad->lbl->setText(text);
        // Painted at once, because the caller's work goes straight on without returning to the
        // event loop.
        frmLoad->lbl->repaint();
    }
}

void TfrmMain::CloseWait()
{
    if (frmLoad)
        frmLoad->hide();
}

int TfrmMain::Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The window is given as the parent, so the box stands over it and blocks it until answered.
    return MessageDlg(text, type, buttons, this);
}

int TfrmMain::ShowForm(QDialog* form)
{
    return ShowModal(form);
}

// ---- The navigator and the list beside it ----

void TfrmMain::wireNavigator()
{
    // Creates the navigator, its view and the list, and connects them. Widget signals are turned
    // into keys here, so the navigator deals in keys and captions and never sees a list row.
    FNavigator = std::make_unique<TNavigator>(*FNetwork, static_cast<INavigatorHost&>(*FHosts));
    FNavigatorView = new TNavigatorView(*FNavigator, TreeView, this);
    // The model keeps a picture number per node and asks this function for the image, which leaves
    // the loading of pictures to the view.
    FNavigator->Model().SetDecoration([](int picture) { return QVariant(TNavigatorView::Picture(picture)); });
    connect(FNavigatorView, &TNavigatorView::TreeViewContextPopup, this, [this](const QPoint& at) {
        if (!mnuPopTreeView->isEmpty())
            mnuPopTreeView->popup(at);
    });

    FRuzurodaList = new TRuzurodaList(*ListView, FLoopCurrentBars, static_cast<IRuzurodaHost&>(*FHosts));
    FRuzurodaList->setParent(this);
    // The hosts were made before the list, which itself needs a host, so the link back is
    // completed here.
    FHosts->SetList(FRuzurodaList);
    FRuzurodaList->SetIconView(lstIcons);
    connect(lstIcons, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // An index without a role gives the displayed text, so key and caption arrive as they do
        // from the list's own double click further down.
        FNavigator->ListViewDblClick(index.data(TRuzurodaList::KeyRole).toString(), index.data().toString());
    });
    // Captured by value in the lambdas below, because they outlive this method. A null item gives
    // an empty key.
    const auto itemKey = [](const QTreeWidgetItem* item) {
        return item ? item->data(0, TRuzurodaList::KeyRole).toString() : QString();
    };
    // Qt also sends this signal when a selection is cleared. An empty selection is dropped, so the
    // navigator keeps what it last heard.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this, itemKey] {
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        if (!selected.isEmpty())
            FNavigator->ListViewChange(itemKey(selected.first()));
    });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this, itemKey](QTreeWidgetItem* item) {
        FNavigator->ListViewDblClick(itemKey(item), item->text(0));
    });
    connect(TreeView, &QTreeView::doubleClicked, this, [this] { TreeViewDblClick(); });
    // Items of the add bar and location texts of the notes dropped on the tree.
    FNavigatorView->DragFormat = TNotesEdit::DragKeyFormat();
    FNavigatorView->DragAccepts = [](const QString& dragKey, const QString& nodeKey) {
        return TreeViewDragOver(dragKey, nodeKey);
    };
    // The drag key is set for the length of the call, so that the code behind DispatchAddBarItem
    // can read it, and cleared afterwards so that a later command does not take it for a drag in
    // progress.
    FNavigatorView->DropOn = [this](const QString& dragKey, const QString& nodeKey) {
        FConfig->FDragKey = dragKey;
        FConfig->DispatchAddBarItem(dragKey, nodeKey, QString(), 0, dragKey);
        FConfig->FDragKey.clear();
    };
}

// The test this window uses for an open project when it decides on popups, the Save action and the
// command context. It may be called before the navigator exists and then gives false.
bool TfrmMain::NavigatorHasNodes() const
{
    return FNavigator && !FNavigator->Model().IsEmpty();
}

// ---- Command state and the keyboard ----

void TfrmMain::ShowListPopupState() { FCommandItems->ShowListPopupState(CommandContext()); }

// Gathers the state that decides which commands are offered. It reads through FNetwork without a
// test, so it must not be called before FormCreate has made the network.
TCommandContext TfrmMain::CommandContext() const
{
    TCommandContext c;
    c.Open = NavigatorHasNodes();
    c.SinglePanel = GetProductMode() == 1;
    c.Lite = FLiteProject;
    c.ProtocolU = gProtocolUEnabled;
    c.Key = SelectedKey();
    c.ListSelection = !ListView->selectedItems().isEmpty();
    TNetNode* nodes = FNetwork->FNodes.get();
    // Without an open project and open panel data the fields below keep their defaults, so the
    // commands see no panel. The values describe the current panel record, and the module type is
    // read only if that panel's module data exists.
    if (c.Open && nodes && nodes->IsOpen()) {
        c.HasPanel = FNetwork->NodeCount() > 0;
        c.PanelProtocol = nodes->FRecord.Protocol;
        c.VariantPanel = nodes->IsVariantPanel();
        c.IOModuleCount = nodes->FRecord.IOModuleCount;
        if (nodes->FIOModules)
            c.IOModuleType = nodes->FIOModules->FRecord.ModuleType;
    }
    return c;
}

// Maps Enter, Insert and Delete to commands. It tests the menu items and not the actions' methods,
// so a key does no more than the menu would offer at that moment. The modifiers are not looked at.
void TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    const bool inNotes = txtnotes->hasFocus();
    // A name that is not registered counts as disabled, so a renamed menu item quietly switches
    // its key off here.
    const auto enabled = [this](const char* name) {
        QAction* item = CommandItem(QLatin1String(name));
        return item && item->isEnabled();
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the add list Enter adds its item; elsewhere it edits.
        if (FAddBar->lstAdd->hasFocus())
            FAddBar->mnuAddtoconfigClick(0);
        else if (!inNotes && enabled("mnuEditSettings"))
            actEditExecute();
        break;
    case Qt::Key_Insert:
        if (enabled("mnuNewDevice"))
            actNewDeviceExecute();
        break;
    case Qt::Key_Delete:
        if (!inNotes && enabled("mnuDelete"))
            actDeleteExecute();
        break;
    default: break;
    }
}

// Sees the events of the watched widgets before they do. It serves two unrelated ends: opening the
// rolled-up add bar with a click, and sending the command keys to FormKeyDown.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlAddbar) {
        // At the normal height of 200 a click does nothing special; at 21 or less it opens the
        // bar. The event is passed on in both cases.
        if (event->type() == QEvent::MouseButtonPress && pnlAddbar->height() <= kAddBarRolledUp)
            FAddBar->cmdAddBarClick();
        return QMainWindow::eventFilter(watched, event);
    }
    // The notes editor keeps its keys: Delete there deletes text, Enter starts a line.
    if (event->type() == QEvent::KeyPress && watched != txtnotes) {
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        // These four keys stop here even if their command was disabled, so the tree or list does
        // not act on them a second time. Everything else, such as the arrow keys, returns false or
        // the base result and reaches the widget as usual.
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert
               || key->key() == Qt::Key_Delete;
    }
    return QMainWindow::eventFilter(watched, event);
}


// ---- The add bar's size and the help's commands ----

void TfrmMain::setAddBarHeight(int height)
{
    FAddBar->SetHeight(height);
}

void TfrmMain::cmdfullsizeClick()
{
    FAddBar->cmdfullsizeClick();
    // Runs the navigator's change handling again for the node already selected, so that what is
    // shown beside the tree is renewed after the add bar has changed its size. The test covers a
    // call made before the navigator exists.
    if (FNavigator)
        FNavigator->TreeViewChange(FNavigator->SelectedNode());
}

void TfrmMain::CollapseAddBar()
{
    FAddBar->CollapseAddBar();
}

// Called once from the constructor, after buildComponents, because it adds to the menu bar, the
// Tools menu and the Web page's tool bar made there.
void TfrmMain::buildHelpCommands()
{
    QAction* actHelp = FCommandItems->NewAction("actHelp", QStringLiteral("Help"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // With application scope F1 also works while another window of the program, such as a dialog,
    // is active.
    actHelp->setShortcutContext(Qt::ApplicationShortcut);
    actHelp->setStatusTip(QStringLiteral("Help|Display Help Contents"));
    connect(actHelp, &QAction::triggered, this, &TfrmMain::actHelpExecute);
    // A shortcut is live only if its action belongs to a widget. The menu below shows an item of
    // its own bound to this action, so the action itself has to be added to the window.
    addAction(actHelp);
    QAction* actUpdate = FCommandItems->NewAction("actUpdate", QStringLiteral("Check for updates..."));
    connect(actUpdate, &QAction::triggered, this, &TfrmMain::actUpdateExecute);

    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    // Returns the action so that a caller can go on with it, as the two hidden entries do below.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* a = FCommandItems->MenuItem(menu, name, caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    TCommandItems::BindItem(FCommandItems->MenuItem(mnuHelp, "mnuOfflinehlp", QStringLiteral("Pellorin Help")), actHelp,
                            false);
    item(mnuHelp, "mnuContents", QStringLiteral("Online Help"), &TfrmMain::ShowOnlineHelp)->setVisible(false);
    item(mnuHelp, "AboutHelp1", QStringLiteral("About Online Help"), &TfrmMain::AboutHelp1Click)->setVisible(false);
    item(mnuHelp, "mnuWhatsNew", QStringLiteral("What's New?"), &TfrmMain::mnuWhatsNewClick);
    mnuHelp->addSeparator();
    item(mnuHelp, "mnuAbout", QStringLiteral("About"), &TfrmMain::mnuAboutClick);

    item(mnuTools, "mnuSubmitCommentBugReport", QStringLiteral("Submit Bug/Comment Report"),
         &TfrmMain::mnuSubmitCommentBugReportClick);
    QAction* mnuCheckForUpdates =
        FCommandItems->MenuItem(mnuTools, "mnuCheckForUpdates", QStringLiteral("Check for updates..."));
    TCommandItems::BindItem(mnuCheckForUpdates, actUpdate, false);
    mnuCheckForUpdates->setVisible(false);

    QToolButton* cmdhelp = FCommandItems->ToolButton("cmdhelp", QStringLiteral("Help"));
    connect(cmdhelp, &QToolButton::clicked, actHelp, &QAction::trigger);

    // The Web page's tool bar and popup.
    const auto webButton = [this](const char* name, const QString& caption, const QString& hint,
                                  void (TfrmMain::*handler)()) {
        auto* b = new QToolButton(tlbWeb);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, handler);
        tlbWeb->addWidget(b);
        return b;
    };
    webButton("tlbback", QStringLiteral("Back"), QStringLiteral("Back"), &TfrmMain::mnuwebbackClick);
    webButton("tlbforward", QStringLiteral("Forward"), QStringLiteral("Forward"), &TfrmMain::mnuwebforwardClick);
    webButton("tlbstop", QStringLiteral("Stop"), QStringLiteral("Stop"), &TfrmMain::mnuwebstopClick);
    webButton("tlbrefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh"), &TfrmMain::mnuwebrefreshClick);
    tlbWeb->addSeparator();
    webButton("cmdConnectWeb", QStringLiteral("Connect"), QStringLiteral("Connect to Website"), &TfrmMain::cmdConnectWebClick);
    webButton("btnCloseHelp", QStringLiteral("Close"), QStringLiteral("Close Help"), &TfrmMain::btnCloseHelpClick);
    webButton("Button2", QStringLiteral("Hide"), QStringLiteral("Hide Panel"), &TfrmMain::CollapseAddBar);
    webButton("cmdmin", QStringLiteral("Help"), QStringLiteral("Help"), &TfrmMain::actHelpExecute);
    // Repeats the browsing commands of the tool bar as a popup. It is a child of the browser, and
    // so goes with it.
    auto* mnupopWeb = new QMenu(WebBrowser);
    mnupopWeb->setObjectName(QStringLiteral("mnupopWeb"));
    connect(mnupopWeb->addAction(QStringLiteral("Stop")), &QAction::triggered, this, &TfrmMain::mnuwebstopClick);
    connect(mnupopWeb->addAction(QStringLiteral("Back")), &QAction::triggered, this, &TfrmMain::mnuwebbackClick);
    connect(mnupopWeb->addAction(QStringLiteral("Forward")), &QAction::triggered, this, &TfrmMain::mnuwebforwardClick);
    connect(mnupopWeb->addAction(QStringLiteral("Refresh")), &QAction::triggered, this, &TfrmMain::mnuwebrefreshClick);
    WebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    // As with the list's popup, the position comes in the viewport's coordinates and is mapped
    // from there. The popup serves as the connection's context, so the link ends if the menu is
    // deleted.
    connect(WebBrowser, &QWidget::customContextMenuRequested, mnupopWeb,
            [this, mnupopWeb](const QPoint& at) { mnupopWeb->popup(WebBrowser->viewport()->mapToGlobal(at)); });
    // A click on the rolled-up bar opens it again.
    pnlAddbar->installEventFilter(this);
}
