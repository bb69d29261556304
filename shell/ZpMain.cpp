#include "shell/ZpMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/FileAssociations.h"
#include "platform/ListView.h"
#include "platform/Picture.h"
#include "platform/Registry.h"
#include "platform/ShellLaunch.h"
#include "platform/ShellTaskbar.h"
#include "platform/StatusBar.h"
#include "platform/UserTempFolder.h"
#include "shell/ZpPendingForms.h"
#include "shell/ZpSplash.h"

TfrmMain* frmMain = nullptr;

namespace {
// The program's version and release date are known before any window exists.
[[maybe_unused]] const bool unitInitialised = [] {
    gReleaseDate = QStringLiteral("03/02/2016");
    gProgramVersion = QStringLiteral("6.0082");
    return true;
}();

constexpr int kPollInterval = 5000;
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 700;
const QString kModified = QStringLiteral("Modified");
const QString kSaved = QStringLiteral("Saved");
const QString kSavedAuto = QStringLiteral("Saved (Auto ON)");

enum StatusPanel { spHint = 0, spPath = 1, spSaveState = 2, spSpare = 3, spPanel = 4 };

// A timer with interval 0 is a stopped timer, as the callers expect.
void setTimerInterval(QTimer* timer, int ms)
{
    timer->setInterval(ms);
    if (ms > 0)
        timer->start();
    else
        timer->stop();
}

bool onScreen(const QWidget* form)
{
    return form && form->isVisible();
}

int inRangeOrZero(int value, int highest)
{
    return value >= 0 && value <= highest ? value : 0;
}
}  // namespace

QString SettingsKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\Settings");
}

QString RecentKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\Recent");
}

QString RecentDataKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\RecentData");
}

QString WorkingRootPath()
{
    const QString temp = UserTempFolder();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/Pellorin");
}

void EmptyWorkingFolder(const QString& root)
{
    if (root.isEmpty())
        return;
    QDir dir(root);
    if (dir.exists()) {
        // Links are left alone: only folders this program made are emptied.
        const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& sub : subs) {
            if (sub.fileName().startsWith(u'.'))
                continue;
            const QString path = sub.absoluteFilePath();
            if (dir.rmdir(path))
                continue;
            const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QFileInfo& file : files)
                QFile::remove(file.absoluteFilePath());
            dir.rmdir(path);
        }
        QDir().rmdir(root);
    }
    MakePrivateFolder(root);
}

int AutoSaveIntervalMs(bool autoSave, int intervalIndex)
{
    static constexpr int kIntervals[] = {120000, 300000, 600000, 1800000, 3600000};
    if (!autoSave || intervalIndex < 0 || intervalIndex >= int(std::size(kIntervals)))
        return 0;
    return kIntervals[intervalIndex];
}

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    buildComponents();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildComponents()
{
    setObjectName(QStringLiteral("frmMain"));
    resize(kDesignWidth, kDesignHeight);

    actSave = new QAction(QStringLiteral("&Save"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actSave->setStatusTip(QStringLiteral("Save|Save the current project"));
    actSave->setEnabled(false);
    connect(actSave, &QAction::triggered, this, [this] { actSaveExecute(); });

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(actSave);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);

    tlbMain = addToolBar(QStringLiteral("Main"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->addAction(actSave);
    cmdsavebttn = qobject_cast<QToolButton*>(tlbMain->widgetForAction(actSave));
    if (cmdsavebttn)
        cmdsavebttn->setObjectName(QStringLiteral("cmdsavebttn"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    pnlTree = new QWidget(split);
    pnlTree->setObjectName(QStringLiteral("pnlTree"));
    auto* treeLayout = new QVBoxLayout(pnlTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    lblNav = new QLabel(pnlTree);
    lblNav->setObjectName(QStringLiteral("lblNav"));
    TreeView = new QTreeWidget(pnlTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    treeLayout->addWidget(lblNav);
    treeLayout->addWidget(TreeView);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    ListView = new TListView(right);
    ListView->setObjectName(QStringLiteral("ListView"));
    tlbnotes = new QToolBar(right);
    tlbnotes->setObjectName(QStringLiteral("tlbnotes"));
    tlbnotes->hide();
    txtnotes = new QTextEdit(right);
    txtnotes->setObjectName(QStringLiteral("txtnotes"));
    txtnotes->setEnabled(false);
    rightLayout->addWidget(ListView, 3);
    rightLayout->addWidget(tlbnotes);
    rightLayout->addWidget(txtnotes, 1);
    split->addWidget(pnlTree);
    split->addWidget(right);
    split->setSizes({220, kDesignWidth - 220});
    setCentralWidget(split);

    stbStatusBar = new TStatusBar({220, 220, 50, 190, 50}, this);
    stbStatusBar->setObjectName(QStringLiteral("stbStatusBar"));
    setStatusBar(stbStatusBar);

    tmrSave = new QTimer(this);
    tmrSave->setObjectName(QStringLiteral("tmrSave"));
    tmrSave->setInterval(0);
    connect(tmrSave, &QTimer::timeout, this, &TfrmMain::tmrSaveTimer);
    tmrPoll = new QTimer(this);
    tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
    tmrPoll->setInterval(kPollInterval);
    connect(tmrPoll, &QTimer::timeout, this, &TfrmMain::tmrPollTimer);
}

void TfrmMain::FormCreate()
{
    gProductTitle = QStringLiteral("Pellorin");
    gLiteTitle = ApplicationTitle() + QStringLiteral(" Lite");
    gSinglePanelTitle = ApplicationTitle() + QStringLiteral(" Yorv");
    setWindowTitle(gProductTitle);

    lblNav->setText(QStringLiteral("Navigator"));

    // The loop sounder-current bars sit in the list and are placed and shown by the list fill.
    for (int i = 0; i < int(FLoopCurrentBars.size()); ++i) {
        auto* bar = new QProgressBar(ListView->viewport());
        bar->setObjectName(QStringLiteral("LoopCurrentBar%1").arg(i));
        bar->setRange(0, 100);
        bar->setOrientation(Qt::Horizontal);
        bar->setTextVisible(false);
        bar->hide();
        FLoopCurrentBars[size_t(i)] = bar;
    }

    ReadSettings();
    // Failing to register the file types costs only the desktop's double-click, never the start.
    RegisterFileAssociations(QCoreApplication::applicationFilePath());
    if (FDefFolder.isEmpty() || !QFileInfo(FDefFolder).isDir()) {
        FDefFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (FDefFolder.isEmpty())
            FDefFolder = QDir::homePath();
    }
    FProjectOpen = false;
    EmptyWorkingFolder(WorkingRootPath());
    FPanelControlExport = false;
    FRebuildAfterDialUp = true;
    tmrPoll->start();
}

void TfrmMain::ReadSettings()
{
    TRegistry reg;
    if (!reg.OpenKey(SettingsKeyPath(), true))
        return;
    gCapacityMode = reg.ReadInteger(QStringLiteral("MemSize"), 1);
    FCommPort = inRangeOrZero(reg.ReadInteger(QStringLiteral("CommPort"), 0), 7);

    if (reg.ReadInteger(QStringLiteral("WindowState"), 0) == 1) {
        FStartMaximized = true;
    } else {
        setWindowState(Qt::WindowNoState);
        FStartMaximized = false;
        const int top = reg.ReadInteger(QStringLiteral("frmTop"), y());
        const int left = reg.ReadInteger(QStringLiteral("frmLeft"), x());
        const int width = reg.ReadInteger(QStringLiteral("frmWidth"), this->width());
        const int height = reg.ReadInteger(QStringLiteral("frmHeight"), this->height());
        move(left >= 0 ? left : x(), top >= 0 ? top : y());
        resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    }

    ListView->SetGridLines(reg.ReadBool(QStringLiteral("ShowGridlines"), true));
    tlbMain->setVisible(reg.ReadBool(QStringLiteral("ShowToolBar"), true));
    stbStatusBar->setVisible(reg.ReadBool(QStringLiteral("ShowStatusBar"), true));
    pnlTree->setVisible(reg.ReadBool(QStringLiteral("ShowNavigator"), true));
    FDefFolder = reg.ReadString(QStringLiteral("DefFolder"));
    FSplashPath = reg.ReadString(QStringLiteral("SplashPath"));

    bool ok1 = false;
    bool ok2 = false;
    FSplashShow = reg.ReadBool(QStringLiteral("SplashShow"), true, &ok1);
    FSplashShowCustom = reg.ReadBool(QStringLiteral("SplashShowCustom"), false, &ok2);
    if (!ok1 || !ok2) {
        FSplashPath.clear();
        FSplashShow = true;
        FSplashShowCustom = false;
    }
    FSplashPath2 = reg.ReadString(QStringLiteral("SplashPath2"));
    FModemPort = inRangeOrZero(reg.ReadInteger(QStringLiteral("ModemPort"), 0), 9);

    FFastCE = reg.ReadBool(QStringLiteral("FastCE"), true, &ok1);
    FShortDevName = reg.ReadBool(QStringLiteral("ShortDevName"), true, &ok2);
    if (!ok1 || !ok2)
        FFastCE = FShortDevName = true;

    FAutoSave = reg.ReadBool(QStringLiteral("AutoSave"), false, &ok1);
    FAutoSaveInterval = reg.ReadInteger(QStringLiteral("AutoSaveInterval"), 0, &ok2);
    if (!ok1 || !ok2) {
        FAutoSave = false;
        FAutoSaveInterval = 0;
    }

    FAutoConn = reg.ReadBool(QStringLiteral("AutoConn"), true);
    FAutoCompl = reg.ReadBool(QStringLiteral("AutoCompl"), true);
    FNotesBar = reg.ReadBool(QStringLiteral("NotesBar"), false);
    if (FNotesBar)
        tlbnotes->show();
    FTaskPaneVis = reg.ReadBool(QStringLiteral("TaskPaneVis"), true);
    FTaskSnap = reg.ReadBool(QStringLiteral("TaskSnap"), false);
    FBoldFonts = reg.ReadBool(QStringLiteral("BoldFonts"), false);
    FWhatsNew = reg.ReadBool(QStringLiteral("WhatsNew"), true);
}

void TfrmMain::WriteSettings()
{
    TRegistry reg;
    if (!reg.OpenKey(SettingsKeyPath(), true))
        return;
    reg.WriteInteger(QStringLiteral("CommPort"), FCommPort);
    if (isMaximized()) {
        reg.WriteInteger(QStringLiteral("WindowState"), 1);
    } else {
        reg.WriteInteger(QStringLiteral("WindowState"), 0);
        reg.WriteInteger(QStringLiteral("frmTop"), y());
        reg.WriteInteger(QStringLiteral("frmLeft"), x());
        reg.WriteInteger(QStringLiteral("frmWidth"), width());
        reg.WriteInteger(QStringLiteral("frmHeight"), height());
    }
    reg.WriteBool(QStringLiteral("ShowGridlines"), ListView->GridLines());
    reg.WriteBool(QStringLiteral("ShowToolBar"), !tlbMain->isHidden());
    reg.WriteBool(QStringLiteral("ShowStatusBar"), !stbStatusBar->isHidden());
    reg.WriteBool(QStringLiteral("ShowNavigator"), !pnlTree->isHidden());
    reg.WriteString(QStringLiteral("DefFolder"), FDefFolder);
    reg.WriteString(QStringLiteral("SplashPath"), FSplashPath);
    reg.WriteBool(QStringLiteral("SplashShow"), FSplashShow);
    reg.WriteBool(QStringLiteral("SplashShowCustom"), FSplashShowCustom);
    reg.WriteString(QStringLiteral("SplashPath2"), FSplashPath2);
    reg.WriteInteger(QStringLiteral("DefProtocol"), 0);
    reg.WriteInteger(QStringLiteral("ModemPort"), FModemPort);
    reg.WriteBool(QStringLiteral("FastCE"), FFastCE);
    reg.WriteInteger(QStringLiteral("MemSize"), gCapacityMode);
    reg.WriteBool(QStringLiteral("ShortDevName"), FShortDevName);
    reg.WriteBool(QStringLiteral("AutoSave"), FAutoSave);
    reg.WriteInteger(QStringLiteral("AutoSaveInterval"), FAutoSaveInterval);
    reg.WriteBool(QStringLiteral("AutoConn"), FAutoConn);
    reg.WriteBool(QStringLiteral("AutoCompl"), FAutoCompl);
    reg.WriteBool(QStringLiteral("NotesBar"), FNotesBar);
    reg.WriteBool(QStringLiteral("TaskPaneVis"), FTaskPaneVis);
    reg.WriteBool(QStringLiteral("TaskSnap"), FTaskSnap);
    reg.WriteBool(QStringLiteral("BoldFonts"), FBoldFonts);
    reg.WriteBool(QStringLiteral("WhatsNew"), FWhatsNew);
}

void TfrmMain::FormShow()
{
    FWhereUsedKeys.clear();
    if (FStartMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        FStartMaximized = false;
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::SetupSplash()
{
    if (!FSplashShow || !frmSplash)
        return;
    if (FSplashShowCustom && (!FSplashPath.isEmpty() || !FSplashPath2.isEmpty())) {
        const bool jpeg = LowerFileExt(FSplashPath2) == u".jpg";
        if (FileExistsEx(FSplashPath) || FileExistsEx(FSplashPath2)) {
            // A picture that cannot be read leaves the built-in one.
            QImage picture = frmSplash->Picture();
            if (jpeg) {
                LoadPictureFile(FSplashPath2, picture);
            } else {
                QImage bitmap;
                if (bitmap.load(FSplashPath, "BMP"))
                    picture = bitmap;
            }
            frmSplash->SetCustomPicture(picture);
        } else {
            // Name the file that was to be shown and forget it, so the message comes only once.
            QString& missing = jpeg ? FSplashPath2 : FSplashPath;
            MessageDlg(missing + QStringLiteral(" - ")
                           + QStringLiteral("The file Could not be found. It may have been moved or renamed. Please "
                                            "specify a valid file name."),
                       TMsgDlgType::mtError, mbOK, this);
            missing.clear();
        }
    }
    frmSplash->show();
    frmSplash->repaint();
}

void TfrmMain::SetModified(bool value)
{
    FModified = value;
    actSave->setEnabled(value);
    if (value)
        stbStatusBar->SetPanelText(spSaveState, kModified);
    else
        stbStatusBar->SetPanelText(spSaveState, tmrSave->interval() > 0 ? kSavedAuto : kSaved);
}

void TfrmMain::ApplyAutoSaveInterval()
{
    setTimerInterval(tmrSave, AutoSaveIntervalMs(FAutoSave, FAutoSaveInterval));
    if (stbStatusBar->PanelText(spSaveState) != kModified)
        stbStatusBar->SetPanelText(spSaveState, tmrSave->interval() > 0 ? kSavedAuto : kSaved);
}

bool TfrmMain::QuerySaveProject()
{
    bool answer = true;
    if (TreeView->topLevelItemCount() > 0 && FModified) {
        const int choice = MessageDlg(QStringLiteral("Do you want to save the current project\r") + GetProjectFileName()
                                          + QStringLiteral("?"),
                                      TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, this);
        if (choice == mrCancel) {
            answer = false;
        } else if (choice == mrYes && !actSaveExecute()) {
            // A caller that goes on would throw the unsaved changes away.
            MessageDlg(QStringLiteral("The project was not saved."), TMsgDlgType::mtError, mbOK, this);
            answer = false;
        }
    }
    tmrPoll->start();
    return answer;
}

bool TfrmMain::actSaveExecute()
{
    if (!FModified || !IsTaskbarPresent())
        return false;
    return SaveProject();
}

void TfrmMain::tmrSaveTimer()
{
    if (!IsTaskbarPresent() || onScreen(frmFlash) || onScreen(frmPC))
        return;
    if (onScreen(frmQConf))
        StoreQuickConfig(false);
    if (cmdsavebttn && cmdsavebttn->isEnabled() && FProjectOpen)
        actSaveExecute();
}

void TfrmMain::ApplicationHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    stbStatusBar->SetPanelText(spHint, bar < 0 ? hint : hint.mid(bar + 1));
}

void TfrmMain::SetStatusPath(const QString& text)
{
    stbStatusBar->SetPanelText(spPath, text);
}

int TfrmMain::ShellOpen(const QString& file, const QString& parameters, const QString& folder, int)
{
    const int result = ShellExecuteOpen(file, parameters, folder);
    if (result <= 32)
        MessageDlg(QStringLiteral("There was an error with the file\"") + file + QStringLiteral("\".")
                       + QStringLiteral("Make sure the path and filename are correct"),
                   TMsgDlgType::mtError, mbOK, this);
    return result;
}

void TfrmMain::MainWindowProc(const QString& message)
{
    if (message != u"ZAPHOR")
        return;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TfrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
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

void TfrmMain::FormClose()
{
    WriteSettings();
    CloseProject();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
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

// Placeholder until the connected-panel detection is written: the timer runs, the handler waits.
void TfrmMain::tmrPollTimer() {}

// Placeholder until the start dialog exists: a start without arguments shows the empty window.
void TfrmMain::mnuNewConfigClick() {}

// Placeholder until project files are written: nothing can be opened yet.
void TfrmMain::OpenProject(const QString&, bool) {}

// The frame's part of closing a project; deleting the working files joins it with project files.
void TfrmMain::CloseProject()
{
    TreeView->clear();
    FProjectOpen = false;
    setWindowTitle(ApplicationTitle());
    setTimerInterval(tmrSave, 0);
    for (int panel = spPath; panel <= spPanel; ++panel)
        stbStatusBar->SetPanelText(panel, QString());
}

// Placeholder until project files are written: there is nothing to write, so nothing is saved.
bool TfrmMain::SaveProject()
{
    return false;
}

// Placeholder until the project container exists: the path the window knows.
QString TfrmMain::GetProjectFileName() const
{
    return FProjectPath;
}

// Placeholder until the quick loop grid exists.
void TfrmMain::StoreQuickConfig(bool) {}

// Placeholder until the configuration report exists.
void TfrmMain::actPrintExecute() {}

// Placeholder until the panel connection window exists.
void TfrmMain::actPCConnectExecute() {}

// Placeholder until the dial-up window exists: in dialer mode there is no call to make, so the
// dialer ends as if the user had cancelled it.
void TfrmMain::actDialUpExecute()
{
    if (!gDialerMode)
        return;
    close();
    TerminateApplication();
}
