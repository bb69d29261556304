#include "shell/ZpMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <functional>

#include "model/TextCodec.h"
#include "model/WIOMod.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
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
#include "comms/ZpPC.h"
#include "ruzuroda/ZpLoopCurrent.h"
#include "shell/ZpKeys.h"
#include "shell/ZpLoad.h"
#include "shell/ZpNavigatorView.h"
#include "shell/ZpOption.h"
#include "shell/ZpPendingForms.h"
#include "shell/ZpSplash.h"
#include "shell/ZpStrings.h"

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

TfrmMain::~TfrmMain()
{
    // The view and the list stand on the navigator and the project: they go first.
    delete FRuzurodaList;
    FRuzurodaList = nullptr;
    delete FNavigatorView;
    FNavigatorView = nullptr;
    TreeView->setModel(nullptr);
    FNavigator.reset();
    if (FNetwork)
        FNetwork->SetHost(nullptr);
}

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
    const auto fileItem = [this](const char* name, const QString& text, void (TfrmMain::*handler)()) {
        QAction* item = mnuFile->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    mnuNewConfig = fileItem("mnuNewConfig", QStringLiteral("&New"), &TfrmMain::mnuNewConfigClick);
    mnuOpen = fileItem("mnuOpen", QStringLiteral("&Open Network Project"), &TfrmMain::mnuOpenClick);
    bindItem(menuItem(mnuFile, "munSave", QStringLiteral("&Save")), actSave);
    mnuSaveAs = fileItem("mnuSaveAs", QStringLiteral("Save &As"), &TfrmMain::mnuSaveAsClick);
    mnuClose = fileItem("mnuClose", QStringLiteral("&Close Current Project"), &TfrmMain::mnuCloseClick);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuPopTreeView = new QMenu(this);
    mnuPopTreeView->setObjectName(QStringLiteral("mnuPopTreeView"));

    tlbMain = addToolBar(QStringLiteral("Main"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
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
    tlbnotes = new QToolBar(right);
    tlbnotes->setObjectName(QStringLiteral("tlbnotes"));
    tlbnotes->hide();
    mnuShowtlbNotes = new QAction(QStringLiteral("Show Notes Toolbar"), this);
    mnuShowtlbNotes->setObjectName(QStringLiteral("mnuShowtlbNotes"));
    mnuShowtlbNotes->setCheckable(true);
    txtnotes = new QTextEdit(right);
    txtnotes->setObjectName(QStringLiteral("txtnotes"));
    txtnotes->setEnabled(false);
    rightLayout->addWidget(ListView, 3);
    rightLayout->addWidget(tlbnotes);
    rightLayout->addWidget(txtnotes, 1);
    split->addWidget(pnlTree);
    split->addWidget(right);
    split->setSizes({220, kDesignWidth - 220});
    pnlRurevu = new QWidget(right);
    pnlRurevu->setObjectName(QStringLiteral("pnlRurevu"));
    pnlRurevu->hide();
    rightLayout->insertWidget(1, pnlRurevu);
    setCentralWidget(split);
    buildCommands();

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

    FNetwork = std::make_unique<TNetwork>();
    FNetwork->SetHost(this);
    wireNavigator();
    // The commands start in the state of no project; the settings then show what they name.
    UpdateCommandState();
    ReadSettings();
    mnuView->addActions(FRuzurodaList->CreateViewActions(this));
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
    reg.WriteInteger(QStringLiteral("MemSize"), FNextMemSize >= 0 ? FNextMemSize : gCapacityMode);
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
    ApplyBoldFonts(FBoldFonts);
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
    // A change may touch the cause-and-effect entries: where-used rows are searched afresh.
    if (value && FRuzurodaList)
        FRuzurodaList->InvalidateMemberIndex();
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
    if (NavigatorHasNodes() && FModified) {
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
    // A save closes and reopens every table: never under an operation that stands on their cursors
    // and pumps messages (a modal editor, a question inside an open or a save).
    if (CursorOperationRunning() || QApplication::activeModalWidget())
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
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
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

// Placeholder until the quick loop grid exists.
void TfrmMain::StoreQuickConfig(bool) {}

// Placeholder until the configuration report exists.
void TfrmMain::actPrintExecute() {}

// The panel link over the configured serial port. The window's own pages come with their units;
// until then it is opened for the link alone.
void TfrmMain::actPCConnectExecute()
{
    if (!frmPC)
        return;
    const int port = FCommPort + 1;
    if (!frmPC->OpenPort(port)) {
        MessageDlg(QStringLiteral("Unable to open COM %1").arg(port), TMsgDlgType::mtError, mbOK, this);
        return;
    }
    // No automatic save while the window works on the project.
    setTimerInterval(tmrSave, 0);
    ShowModal(frmPC);
    frmPC->ClosePort();
    ApplyAutoSaveInterval();
    SetModified(true);
    if (FNavigator->SelectedNode())
        SelectRecordByCode(FNavigator->SelectedKey());
}

void TfrmMain::mnuOptionsClick()
{
    if (!frmOptions)
        return;
    TfrmOptions& f = *frmOptions;
    f.txtProjectFolder->setText(FDefFolder);
    TfrmOptions::SetItemIndex(f.radPort, FCommPort);
    TfrmOptions::SetItemIndex(f.radModem, FModemPort);
    f.chkShowsplash->setChecked(FSplashShow);
    f.chkUseCustom->setChecked(FSplashShowCustom);
    f.txtFindSplash->setText(FSplashPath2.isEmpty() ? FSplashPath : FSplashPath2);
    f.chkFastCE->setChecked(FFastCE);
    f.SliderMem->setValue(FNextMemSize >= 0 ? FNextMemSize : gCapacityMode);
    f.chkAuto->setChecked(FAutoSave);
    f.chkautodetect->setChecked(FAutoConn);
    f.chkautoComp->setChecked(FAutoCompl);
    {
        const QSignalBlocker quiet(f.cmbInterval);
        f.cmbInterval->setCurrentIndex(FAutoSaveInterval);
    }
    f.cmbInterval->setEnabled(FAutoSave);
    if (ShowModal(&f) != mrOk)
        return;

    const QString splash = f.txtFindSplash->text();
    if (!f.chkUseCustom->isChecked() || !splash.isEmpty()) {
        FSplashShowCustom = f.chkUseCustom->isChecked();
        const bool jpeg = LowerFileExt(splash) == u".jpg";
        FSplashPath = jpeg ? QString() : splash;
        FSplashPath2 = jpeg ? splash : QString();
    } else {
        FSplashShowCustom = false;
        FSplashPath.clear();
    }
    FDefFolder = f.txtProjectFolder->text();
    FCommPort = TfrmOptions::ItemIndex(f.radPort);
    FModemPort = TfrmOptions::ItemIndex(f.radModem);
    FSplashShow = f.chkShowsplash->isChecked();
    FFastCE = f.chkFastCE->isChecked();
    // The sub-device table in use keeps its size under the open data: the new size is stored for
    // the next start, as the dialog's notice tells the user.
    FNextMemSize = f.SliderMem->value() != gCapacityMode ? f.SliderMem->value() : -1;
    FAutoSave = f.chkAuto->isChecked();
    FAutoConn = f.chkautodetect->isChecked();
    FAutoCompl = f.chkautoComp->isChecked();
    FAutoSaveInterval = f.cmbInterval->currentIndex();
    ApplyAutoSaveInterval();
}

// Placeholder until the dial-up window exists: in dialer mode there is no call to make, so the
// dialer ends as if the user had cancelled it.
void TfrmMain::actDialUpExecute()
{
    if (!gDialerMode)
        return;
    close();
    TerminateApplication();
}

// ---- Project files: the steps without a window ----

namespace {
const QString kCorrupt = QStringLiteral("The file may be corrupt or incompatible");

// `path` with its last extension replaced by `ext` (which carries its dot).
QString changeFileExt(const QString& path, const QString& ext)
{
    const QString current = LowerFileExt(path);
    return path.left(path.size() - current.size()) + ext;
}

QString entryWithExt(const QList<TZipEntry>& entries, const QString& ext)
{
    for (const TZipEntry& e : entries)
        if (LowerFileExt(e.Name) == ext)
            return e.Name;
    return QString();
}

// The working folder's own files, by the names the project gives: header, notes, record files.
QStringList projectFileNames(const TNetwork& net)
{
    QStringList names{QFileInfo(net.FHeaderFileName).fileName(), QFileInfo(net.FNotesFileName).fileName()};
    names << net.RecordFileNames();
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}
}  // namespace

QString MakeProjectFolder(const QString& root)
{
    if (root.isEmpty())
        return QString();
    const double dayFraction = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
    const QString base = root + QStringLiteral("/Pellorin-") + QLocale().toString(dayFraction, 'g', 15);
    // Two projects opened within the same millisecond still get folders of their own.
    for (int n = 1; n < 1000; ++n) {
        const QString folder = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        if (QDir().mkdir(folder))
            return folder;
        if (!QFileInfo::exists(folder))
            return QString();
    }
    return QString();
}

bool HeaderNamesStayInFolder(const QString& headerPath)
{
    QFile f(headerPath);
    if (!f.open(QIODevice::ReadOnly))
        return true;  // the version check refuses it
    QString text = FromWin1252(f.read(qint64(kMaxUnpackedBytes)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    const auto line = [&lines](qsizetype n) { return n < lines.size() ? lines.at(n) : QString(); };
    const auto plain = [](const QString& name) { return name.isEmpty() || IsPlainEntryName(name); };
    // Lines 5 to 14: the ten record files every format names.
    for (qsizetype n = 4; n < 14; ++n)
        if (!plain(line(n)))
            return false;
    // After the messages and location texts: the dial-in line, then (newer formats) the group and
    // area counts and files and the two mode files. A count that does not read stops the reading
    // there, as it stops the open.
    int32_t m = 0;
    if (!TryStrToInt32(line(18), m) || m < 0 || m > lines.size())
        return true;
    int32_t k = 0;
    if (!TryStrToInt32(line(19 + m), k) || k < 0 || k > lines.size())
        return true;
    const qsizetype tail = 20 + m + k;
    for (const qsizetype n : {tail + 2, tail + 4, tail + 5, tail + 6})
        if (!plain(line(n)))
            return false;
    return true;
}

TZipResult UnpackProjectFile(const QString& path, const QString& folder, TUnpackedProject& out)
{
    out = TUnpackedProject{folder, QString(), QString()};
    QList<TZipEntry> entries;
    const TZipResult result = ExtractZip(path, folder, &entries);
    if (result != TZipResult::Ok)
        return result;
    const QString header = entryWithExt(entries, QStringLiteral(".qzp"));
    const QString notes = entryWithExt(entries, QStringLiteral(".txt"));
    if (!header.isEmpty())
        out.HeaderPath = folder + u'/' + header;
    if (!notes.isEmpty())
        out.NotesPath = folder + u'/' + notes;
    if (!out.HeaderPath.isEmpty() && !HeaderNamesStayInFolder(out.HeaderPath)) {
        for (const TZipEntry& e : entries)
            QFile::remove(folder + u'/' + e.Name);
        out.HeaderPath.clear();
        out.NotesPath.clear();
        return TZipResult::UnsafeName;
    }
    return TZipResult::Ok;
}

TZipResult PackProjectFiles(const TNetwork& net, const QString& archive)
{
    QList<TZipSource> files;
    for (const QString& name : projectFileNames(net))
        files.append({name, net.GetFolder() + name});
    return WriteZip(archive, files);
}

bool SaveProjectFiles(TNetwork& net, bool lite, bool quickLoad)
{
    net.TouchAllNodes();
    net.WriteHeaderFile(lite ? 1 : 0);
    net.SaveDevices();
    // A record that never reached its file must not be packed as if it had.
    const bool written = !net.AnyWriteError();
    net.CloseProject();
    const QString archive = net.GetProjectFileName();
    const bool packed = written && PackProjectFiles(net, archive) == TZipResult::Ok;
    const QString header = net.FHeaderFileName;
    const QString notes = net.FNotesFileName;
    net.OpenProjectFiles(header, archive, notes, quickLoad);
    return packed;
}

// ---- Project files: the window's commands ----

void TfrmMain::ShowWarning(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK, this);
}

namespace {
void showWait(const QString& heading)
{
    if (frmLoad)
        frmLoad->ShowNow(heading, QStringLiteral("Please Wait..."));
}

void hideWait()
{
    if (frmLoad)
        frmLoad->hide();
}

QString fileFilter(bool saving, QString& defaultExt)
{
    if (gProtocolUEnabled) {
        defaultExt = QStringLiteral("avw");
        return QStringLiteral("Dorvant Pellorin Config Vore (*.avw)");
    }
    if (saving && GetProductMode() == 1) {
        defaultExt = QStringLiteral("yrv");
        return QStringLiteral("Dorvant Yorv Config (*.yrv)");
    }
    defaultExt = QStringLiteral("avl");
    return QStringLiteral("Dorvant Pellorin Config (*.avl)");
}

// The extension chooses the product mode; ".avw" keeps what closing set.
void setProductModeFor(const QString& path)
{
    const QString ext = LowerFileExt(path);
    if (ext == u".avl" || ext == u".mvq")
        SetProductMode(0);
    else if (ext == u".drq" || ext == u".yrv")
        SetProductMode(1);
}
}  // namespace

void TfrmMain::ShowMemoryDataError()
{
    MessageDlg(QStringLiteral("Memory / Data Error\n\rPellorin may be low on memory which can be increased using the "
                              "options menu, or the disk may be full or write protected."),
               TMsgDlgType::mtError, mbOK, this);
}

void TfrmMain::UpdateNavigatorCaption()
{
    const bool upgraded = NavigatorHasNodes() && !FNetwork->FCodeVersionText.isEmpty();
    lblNav->setText(upgraded ? QStringLiteral("Navigator - Upgraded Panel Code") : QStringLiteral("Navigator"));
}

bool TfrmMain::CreateProject(const QString& fileName, int Lite)
{
    FLiteProject = Lite == 1;
    const QString folder = MakeProjectFolder(WorkingRootPath());
    ListView->clear();
    bool created = false;
    if (!folder.isEmpty()) {
        FProjectPath = folder + u'/' + QFileInfo(fileName).fileName();
        created = FNetwork->CreateProjectFiles(changeFileExt(FProjectPath, QStringLiteral(".qzp")), fileName,
                                               uint8_t(Lite == 1 ? 1 : 0), folder + QStringLiteral("/Notes.txt"));
    }
    if (created) {
        setWindowTitle(ApplicationTitle() + (GetProductMode() == 1 ? QStringLiteral(" Yorv") : QString())
                       + QStringLiteral(" - ") + FNetwork->GetProjectFileName());
        // The repair pass of the build may mark the project modified; that must survive.
        SetModified(false);
        FNavigator->FQuickLoad = false;
        BuildNavigator();
        actSaveExecute();
        FProjectOpen = true;
    } else {
        ShowMemoryDataError();
    }
    UpdateCommandState();
    cmdDialUp->setEnabled(!FLiteProject);
    TreeView->setEnabled(NavigatorHasNodes());
    txtnotes->setEnabled(true);
    txtnotes->clear();
    if (mnuShowtlbNotes->isChecked())
        tlbnotes->show();
    ShowTaskPaneGroups(true);
    return created;
}

void TfrmMain::mnuOpenClick()
{
    if (!QuerySaveProject())
        return;
    QString ext;
    const QString filter = fileFilter(false, ext);
    const QString path = ChooseOpenFile(this, QStringLiteral("Open"), FDefFolder, filter);
    if (path.isEmpty())
        return;
    OpenProject(path, false);
    AddRecentProject(path);
    ShowStartPage();
}

void TfrmMain::refuseFile(const QString& path, const QString& why)
{
    hideWait();
    MessageDlg(QStringLiteral("Unable to open file:\r") + path + u'\r' + why, TMsgDlgType::mtError, mbOK, this);
}

void TfrmMain::OpenProject(const QString& fileName, bool quickLoad)
{
    TCursorOperation busy(*this);
    FQuickLoad = quickLoad;
    CloseProject();
    FLiteProject = false;

    RefreshRecentLists(false);
    FNavigator->ClearNavigator();
    ListView->clear();
    txtnotes->clear();
    txtnotes->setEnabled(false);
    tlbnotes->hide();
    UpdateCommandState();

    if (!QFileInfo(fileName).isFile())
        return;
    setProductModeFor(fileName);
    if (LowerFileExt(fileName) == u".drq") {
        ImportSinglePanelFile(fileName);
        SetModified(false);
        FNavigator->FQuickLoad = quickLoad;
        BuildNavigator();
        FinishOpen();
        return;
    }
    if (!(QFile::permissions(fileName) & QFileDevice::WriteOwner)) {
        refuseFile(fileName, QStringLiteral("The file is Read Only"));
        ShowStartPage();
        return;
    }
    showWait(QStringLiteral("Loading Project, Please Wait..."));

    const QString folder = MakeProjectFolder(WorkingRootPath());
    FProjectPath = fileName;
    TUnpackedProject unpacked;
    // An archive that cannot be read, or that would write outside its folder or fill the disk, is
    // refused before anything of it is used.
    if (folder.isEmpty() || UnpackProjectFile(fileName, folder, unpacked) != TZipResult::Ok) {
        QDir().rmdir(folder);
        refuseFile(fileName, kCorrupt);
        return;
    }
    const auto discardFolder = [&folder] { QDir(folder).removeRecursively(); };
    switch (TNetwork::CheckProjectVersion(unpacked.HeaderPath)) {
    case 0: break;
    case 1: {
        const QString title = ApplicationTitle();
        const int answer = MessageDlg(
            QStringLiteral("The file: \"") + fileName + QStringLiteral("\" was created with an earlier version of ")
                + title + QStringLiteral("\r\rWould you like to upgrade the file to the latest version ?\r")
                + QStringLiteral("note: This may render the file incompatible with previous versions of ") + title,
            TMsgDlgType::mtConfirmation, mbYes | mbNo, this);
        if (answer != mrYes) {
            hideWait();
            discardFolder();
            ShowStartPage();
            return;
        }
        if (!FNetwork->UpgradeProject(unpacked.HeaderPath)) {
            MessageDlg(QStringLiteral("Unable to upgrade file:\r") + fileName, TMsgDlgType::mtError, mbOK, this);
            hideWait();
            discardFolder();
            return;
        }
        break;
    }
    default:
        discardFolder();
        refuseFile(fileName, kCorrupt);
        return;
    }

    const int code = FNetwork->OpenProjectFiles(unpacked.HeaderPath, FProjectPath, unpacked.NotesPath, FQuickLoad);
    if (code != orOpen) {
        HandleOpenFailure(code, fileName);
        return;
    }
    AddRecentProject(fileName);
    setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + fileName);
    FRuzurodaList->InvalidateMemberIndex();
    SetModified(false);
    FNavigator->FQuickLoad = quickLoad;
    BuildNavigator();
    FProjectOpen = true;
    FinishOpen();
}

void TfrmMain::FinishOpen()
{
    UpdateCommandState();
    hideWait();
    cmdDialUp->setEnabled(true);
    TreeView->setEnabled(NavigatorHasNodes());
    SelectRecordByCode(FNavigator->SelectedKey());
    LoadNotes();
    ApplyAutoSaveInterval();
    tlbnotes->setVisible(FNotesBar);
    mnuShowtlbNotes->setChecked(FNotesBar);
    ShowCESummary();
    // Refreshes the save command and state text; a repair during the build keeps its mark.
    SetModified(FModified);
    cmdDialUp->setEnabled(!FLiteProject);
    ShowTaskPaneGroups(true);
    FQuickLoad = false;
    UpdateNavigatorCaption();
}

bool TfrmMain::SaveProject()
{
    TCursorOperation busy(*this);
    showWait(QStringLiteral("Saving Project, Please Wait..."));
    DrawSaveProgress(true);
    SaveNotes();
    // The save closes and reopens every table: the tree is built again on the reopened tables
    // and the same object selected.
    const QString key = FNavigator->SelectedKey();
    const bool saved = SaveProjectFiles(*FNetwork, FLiteProject, FQuickLoad);
    if (saved)
        SetModified(false);
    BuildNavigator();
    if (TNavNode* node = FNavigator->Model().FindKey(key))
        FNavigator->SelectNode(node);
    DrawSaveProgress(false);
    hideWait();
    RefreshRecentLists(false);
    // The project file is as it was and the project stays open and modified: say so.
    if (!saved)
        MessageDlg(QStringLiteral("Unable to save file:\r") + FNetwork->GetProjectFileName(), TMsgDlgType::mtError,
                   mbOK, this);
    return saved;
}

bool TfrmMain::saveAsTo(const QString& path)
{
    const QString oldPath = FProjectPath;
    const QString oldName = FNetwork->GetProjectFileName();
    FProjectPath = path;
    FModified = true;
    FNetwork->SetProjectFileName(path);
    if (actSaveExecute())
        return true;
    // Nothing was written to the new file: the project goes on under its old name.
    FProjectPath = oldPath;
    FNetwork->SetProjectFileName(oldName);
    return false;
}

void TfrmMain::mnuSaveAsClick()
{
    if (!FProjectOpen)
        return;
    if (FNetwork->NodeCount() == 0) {
        MessageDlg(QStringLiteral("Node not found in PC configuration. data not saved"),
                   TMsgDlgType::mtInformation, mbOK, this);
        return;
    }
    QString ext;
    const QString filter = fileFilter(true, ext);
    QString path = ChooseSaveFile(this, QStringLiteral("Save As"), FDefFolder, filter);
    if (path.isEmpty())
        return;
    if (LowerFileExt(path).isEmpty())
        path += u'.' + ext;
    if (!saveAsTo(path))
        return;
    // Only now, with the new file written, does the old working folder go.
    CloseProject();
    OpenProject(path, false);
    ShowStartPage();
}

void TfrmMain::mnuCloseClick()
{
    if (!QuerySaveProject())
        return;
    ListView->clear();
    txtnotes->clear();
    txtnotes->setEnabled(false);
    actSave->setEnabled(false);
    tlbnotes->hide();
    SetModified(false);
    CloseProject();
}

void TfrmMain::CloseProject()
{
    SetProductMode(0);
    for (QProgressBar* bar : FLoopCurrentBars)
        bar->hide();
    FNavigator->ClearNavigator();
    ListView->clear();
    if (FProjectOpen) {
        FNetwork->CloseProject();
        // The folder is this project's alone: every file in it goes, also those an archive held
        // beyond the ones the header names, and those of an open that failed half-way.
        const QString folder = FNetwork->GetFolder();
        if (!folder.isEmpty()) {
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(file.absoluteFilePath());
            QDir().rmdir(folder);
        }
        FProjectOpen = false;
    }
    FRuzurodaList->InvalidateMemberIndex();
    UpdateCommandState();
    setWindowTitle(ApplicationTitle());
    TreeView->setEnabled(NavigatorHasNodes());
    setTimerInterval(tmrSave, 0);
    ShowTaskPaneGroups(false);
    ShowStartPage();
    for (int panel = spPath; panel <= spPanel; ++panel)
        stbStatusBar->SetPanelText(panel, QString());
    FNetwork->FCodeVersionText.clear();
    UpdateNavigatorCaption();
}

QString TfrmMain::GetProjectFileName() const
{
    return FNetwork->GetProjectFileName();
}

void TfrmMain::DrawSaveProgress(bool on)
{
    auto* panel = stbStatusBar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(spHint));
    if (!panel)
        return;
    if (!on) {
        panel->setText(QString());  // back to showing text
        return;
    }
    panel->setText(QString());
    stbStatusBar->repaint();
    // Fifteen navy blocks, drawn once: the save does not advance them.
    QPixmap blocks(panel->size());
    blocks.fill(Qt::transparent);
    QPainter painter(&blocks);
    for (int i = 1; i <= 15; ++i)
        painter.fillRect(QRect(QPoint(14 * i - 12, 4), QPoint(14 * i, 21)), QColor(0, 0, 128));
    painter.end();
    panel->setPixmap(blocks);
    panel->repaint();
}

// ---- Open failures and repair ----

namespace {
QString openErrorText(int code)
{
    switch (code) {
    case orBadHeader: return QStringLiteral("Incompatable File versions");
    case orBadCounters: return QStringLiteral("Unable to Open File");
    case orNodeFiles:
    case orCapacity: return QStringLiteral("Out of memory - Increase the size Pellorin uses in Options Menu");
    case orActionFile: return QStringLiteral("Unable to Start Action File");
    case orDisableFile: return QStringLiteral("Unable to Start Disable File");
    case orTestFile: return QStringLiteral("Unable to Start Test File");
    case orGroupFile:
    case orAreaFile: return QStringLiteral("Config Opening Error Code ");
    case orNoPanel: return QStringLiteral("The File is Empty.");
    default: return QString();
    }
}
}  // namespace

void TfrmMain::endOpenFailure()
{
    UpdateCommandState();
    FRepairCount = 0;
    hideWait();
}

void TfrmMain::HandleOpenFailure(int code, const QString& path)
{
    if (FRepairCount > 0 || FRepairReopen) {
        MessageDlg(QStringLiteral("Unable to Repair file:\r") + path, TMsgDlgType::mtError, mbOK, this);
        // The repaired tables are open in their folder: close them and delete the working files.
        FProjectOpen = true;
        CloseProject();
        endOpenFailure();
        return;
    }
    if (code == orNodeFiles || code == orCapacity || code == orNoPanel) {
        MessageDlg(QStringLiteral("Error! ") + openErrorText(code), TMsgDlgType::mtError, mbOK, this);
        FProjectOpen = true;
        CloseProject();
        endOpenFailure();
        return;
    }
    if (code < 7) {
        MessageDlg(QStringLiteral("Unrecoverable Errors in file:\r") + path, TMsgDlgType::mtError, mbOK, this);
        FProjectOpen = true;
        CloseProject();
        endOpenFailure();
        return;
    }
    const int answer = MessageDlg(QStringLiteral("Error! \r") + path + QStringLiteral("\rError code = ")
                                      + openErrorText(code) + QStringLiteral("\rAttempt to Repair Config..."),
                                  TMsgDlgType::mtConfirmation, mbYes | mbNo, this);
    FProjectOpen = true;
    if (answer != mrYes) {
        CloseProject();
        endOpenFailure();
        return;
    }
    if (!ScanDeviceNumbering(path) || !RepairAndPack(path)) {
        MessageDlg(QStringLiteral("Unable to Repair file:\r") + path, TMsgDlgType::mtError, mbOK, this);
        CloseProject();
        endOpenFailure();
        return;
    }
    FRepairReopen = true;
    OpenProject(path, false);
    FRepairReopen = false;
    ShowStartPage();
    // The breaks counted belong to this repair alone; a later open starts afresh.
    FRepairCount = 0;
    if (FProjectOpen)
        FinishOpen();
    else
        endOpenFailure();
}

bool TfrmMain::ScanDeviceNumbering(const QString&)
{
    FNetwork->WriteHeaderFile(FLiteProject ? 1 : 0);
    TNetNode* nodes = FNetwork->FNodes.get();
    if (!nodes || !nodes->FLoops || !nodes->FLoops->FDevices || !nodes->FLoops->FDevices->FSubDevices)
        return false;
    TDevice& devices = *nodes->FLoops->FDevices;
    for (int i = 0; i < devices.FCount; ++i)
        FNetwork->RenumberDevice(i);
    TSubDevice& subs = *devices.FSubDevices;
    FRepairCount = 0;
    int expectedSub = 0;
    int expectedDevice = 0;
    for (int k = 0; subs.GotoRecord(k); ++k) {
        subs.FRecord.RecNo = k;
        subs.Post();
        if (expectedSub == SubAddressesPerDevice) {
            expectedDevice = subs.FRecord.DeviceKey;
            expectedSub = 0;
        }
        if (subs.FRecord.SubAddress != expectedSub || subs.FRecord.DeviceKey != expectedDevice) {
            expectedSub = 0;
            ++FRepairCount;
            expectedDevice = subs.FRecord.DeviceKey;
        }
        ++expectedSub;
    }
    return true;
}

bool TfrmMain::RepairAndPack(const QString&)
{
    FNetwork->CompactDevices(FRepairCount);
    FNetwork->SaveDevices();
    const bool written = !FNetwork->AnyWriteError();
    FNetwork->CloseProject();
    if (!written)
        return false;
    // The user's own file stays beside the repaired one.
    const QString backup = FProjectPath + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::copy(FProjectPath, backup))
        return false;
    return PackProjectFiles(*FNetwork, FProjectPath) == TZipResult::Ok;
}

// ---- Operations of units not written yet ----

void TfrmMain::BuildNavigator()
{
    FNavigator->BuildNavigator();
}

void TfrmMain::SelectRecordByCode(const QString& key)
{
    FNavigator->SelectRecordByCode(key);
}


// Placeholder until the recent lists exist.
void TfrmMain::AddRecentProject(const QString&) {}

// Placeholder until the recent lists exist.
void TfrmMain::RefreshRecentLists(bool) {}

// Placeholder until the start page exists.
void TfrmMain::ShowStartPage() {}

// Placeholder until the task pane exists.
void TfrmMain::ShowTaskPaneGroups(bool) {}

// Placeholder until the single-panel import exists: nothing is read.
bool TfrmMain::ImportSinglePanelFile(const QString&)
{
    return false;
}

// Placeholder until the cause-and-effect summary exists.
void TfrmMain::ShowCESummary() {}

// Placeholder until the cause-and-effect commands exist.
void TfrmMain::RemoveDeviceFromAllCE(int, int) {}

// Placeholder until the configuration-editing commands exist.
void TfrmMain::DeleteSelectedDevice() {}

// Placeholder until the configuration-editing commands exist.
void TfrmMain::DeleteSelectedIOModule() {}

// Placeholder until the notes editor exists: the notes file stays exactly as it was unpacked.
void TfrmMain::LoadNotes()
{
    txtnotes->setEnabled(true);
}

// Placeholder until the notes editor exists: the notes file is packed as the bytes it is; a new
// project gets an empty one, so that every project file holds its notes.
void TfrmMain::SaveNotes()
{
    const QString path = FNetwork->FNotesFileName;
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        QFile notes(path);
        notes.open(QIODevice::WriteOnly);
    }
}

// ---- The navigator and the list beside it ----

void TfrmMain::wireNavigator()
{
    FNavigator = std::make_unique<TNavigator>(*FNetwork, static_cast<INavigatorHost&>(*this));
    FNavigatorView = new TNavigatorView(*FNavigator, TreeView, this);
    FNavigator->Model().SetDecoration([](int picture) { return QVariant(TNavigatorView::Picture(picture)); });
    connect(FNavigatorView, &TNavigatorView::TreeViewContextPopup, this, [this](const QPoint& at) {
        if (!mnuPopTreeView->isEmpty())
            mnuPopTreeView->popup(at);
    });

    FRuzurodaList = new TRuzurodaList(*ListView, FLoopCurrentBars, static_cast<IRuzurodaHost&>(*this));
    FRuzurodaList->setParent(this);
    const auto itemKey = [](const QTreeWidgetItem* item) {
        return item ? item->data(0, TRuzurodaList::KeyRole).toString() : QString();
    };
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this, itemKey] {
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        if (!selected.isEmpty())
            FNavigator->ListViewChange(itemKey(selected.first()));
    });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this, itemKey](QTreeWidgetItem* item) {
        FNavigator->ListViewDblClick(itemKey(item), item->text(0));
    });
}

bool TfrmMain::NavigatorHasNodes() const
{
    return FNavigator && !FNavigator->Model().IsEmpty();
}

QString TfrmMain::SelectedKey() const
{
    return FNavigator->SelectedKey();
}

void TfrmMain::ShowError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbOK, this);
}

void TfrmMain::ShowRepairReport(const QString& heading, const QStringList& lines)
{
    if (!frmStrings)
        return;
    frmStrings->Clear();
    frmStrings->cmdcancel->hide();
    frmStrings->SetMessage(heading);
    for (const QString& line : lines)
        frmStrings->AddLine(line);
    ShowModal(frmStrings);
}

void TfrmMain::ShowWait(const QString& heading)
{
    showWait(heading);
}

void TfrmMain::SetWaitStatus(const QString& text)
{
    if (frmLoad) {
        frmLoad->lbl->setText(text);
        frmLoad->lbl->repaint();
    }
}

void TfrmMain::CloseWait()
{
    hideWait();
}

void TfrmMain::ShowLoadStatus(const QString& text)
{
    if (frmLoad && frmLoad->isVisible())
        SetWaitStatus(text);
}

void TfrmMain::FillRuzurodaList(bool columnsChanged)
{
    FRuzurodaList->FillRuzurodaList(columnsChanged);
}

void TfrmMain::ClearListSelection()
{
    ListView->clearSelection();
}

double TfrmMain::LoopSounderCurrent(int loopRecNo, bool recompute)
{
    return ::LoopSounderCurrent(*FNetwork, loopRecNo, recompute);
}

double TfrmMain::LoopCurrentPercent(double milliamps)
{
    return ::LoopCurrentPercent(float(milliamps));
}

void TfrmMain::RadioDevicesText(int panelRecNo, int loopRecNo, QString& text)
{
    ::RadioDevicesText(*FNetwork, panelRecNo, loopRecNo, text);
}

QIcon TfrmMain::TreeImage(int index) const
{
    return TNavigatorView::Picture(index);
}

void TfrmMain::SetTreeBusy(bool busy)
{
    if (busy)
        TreeView->setCursor(Qt::WaitCursor);
    else
        TreeView->unsetCursor();
}

// ---- Command state and view commands ----

QAction* TfrmMain::newAction(const char* name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    m_items[action->objectName()] = action;
    return action;
}

QAction* TfrmMain::menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = newAction(name, caption);
    menu->addAction(item);
    return item;
}

QMenu* TfrmMain::subMenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    m_items[sub->objectName()] = sub;
    return sub;
}

QToolButton* TfrmMain::toolButton(const char* name, const QString& caption)
{
    auto* button = new QToolButton(tlbMain);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // A tool bar shows and hides its widgets through their actions.
    QAction* place = tlbMain->addWidget(button);
    place->setObjectName(button->objectName());
    m_items[button->objectName()] = place;
    return button;
}

void TfrmMain::bindItem(QAction* item, QAction* action, bool caption)
{
    const auto follow = [item, action, caption] {
        if (caption)
            item->setText(action->text());
        item->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

void TfrmMain::buildCommands()
{
    const auto run = [this](QAction* action, void (TfrmMain::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    const auto command = [this](const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* action = newAction(name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Actions.
    m_items[QStringLiteral("actSave")] = actSave;
    QAction* actNewItem = command("actNewItem", QStringLiteral("New..."), &TfrmMain::actNewItemExecute);
    QAction* actNew = command("actNew", QStringLiteral("New"), &TfrmMain::actNewExecute);
    QAction* actNewPanel = command("actNewPanel", QStringLiteral("New Panel..."), &TfrmMain::actNewPanelExecute);
    QAction* actNewDevice = command("actNewDevice", QStringLiteral("New Device..."), &TfrmMain::actNewDeviceExecute);
    QAction* actNewIOModule = command("actNewIOModule", QStringLiteral("New I/O Module..."), &TfrmMain::actNewIOModuleExecute);
    command("actNewCE", QStringLiteral("New Cause and Effect..."), &TfrmMain::actNewCEExecute);
    QAction* actEdit = command("actEdit", QStringLiteral("Edit Settings..."), &TfrmMain::actEditExecute);
    actEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* actDelete = command("actDelete", QStringLiteral("Delete"), &TfrmMain::actDeleteExecute);
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    newAction("actChangeDevType", QStringLiteral("Change Device Type..."));
    newAction("actQuickConfig", QStringLiteral("Quick Config..."));
    QAction* actWhereUsed = newAction("actWhereUsed", QStringLiteral("Where Used"));
    actWhereUsed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction* actPrint = command("actPrint", QStringLiteral("Print/Pre View"), &TfrmMain::actPrintExecute);
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* actPCConnect = command("actPCConnect", QStringLiteral("P. C. Connect"), &TfrmMain::actPCConnectExecute);
    QAction* actActionText = newAction("actActionText", QStringLiteral("Action Messages..."));
    QAction* actFullExpand = command("actFullExpand", QStringLiteral("Full Expand"), &TfrmMain::actFullExpandExecute);
    QAction* actFullContract = command("actFullContract", QStringLiteral("Full Contract"), &TfrmMain::actFullContractExecute);
    // The shortcuts work wherever the focus is in the window.
    addActions({actEdit, actDelete, actWhereUsed, actPrint});

    // File menu.
    QAction* New2 = newAction("New2", QString());
    mnuFile->insertAction(mnuOpen, New2);
    bindItem(New2, actNewItem);
    QAction* New1 = newAction("New1", QString());
    bindItem(New1, actNew);
    New1->setVisible(false);  // the New item only opens its submenu
    QAction* mnuPrint = newAction("mnuPrint", QStringLiteral("Print/Pre View Panel"));
    mnuFile->insertAction(mnuExit, mnuPrint);
    bindItem(mnuPrint, actPrint);
    auto* mnuExport = new QMenu(QStringLiteral("Export"), mnuFile);
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    mnuFile->insertMenu(mnuExit, mnuExport);
    menuItem(mnuExport, "mnuExportPNX", QStringLiteral("Export Pellorin Config..."));
    QAction* mnuCreateEmulator = newAction("mnuCreateEmulator", QStringLiteral("Create Loop Emulator File..."));
    mnuFile->insertAction(mnuExit, mnuCreateEmulator);
    QAction* mnuCreateLoopCalculation =
        newAction("mnuCreateLoopCalculation", QStringLiteral("Create Loop Calculation File..."));
    mnuCreateLoopCalculation->setVisible(false);
    mnuFile->insertAction(mnuExit, mnuCreateLoopCalculation);
    mnuFile->insertSeparator(mnuExit);
    for (QAction* item : {mnuSaveAs, mnuClose})
        m_items[item->objectName()] = item;

    // Edit menu.
    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    m_items[QStringLiteral("mnuEdit")] = mnuEdit;
    bindItem(menuItem(mnuEdit, "mnuEditSettings", QString()), actEdit);
    bindItem(menuItem(mnuEdit, "mnuDelete", QString()), actDelete);
    bindItem(menuItem(mnuEdit, "mnuNewDevice", QString()), actNewDevice);
    mnuEdit->addSeparator();
    menuItem(mnuEdit, "mnuSiteDetails", QStringLiteral("Site Details..."));
    run(menuItem(mnuEdit, "mnuCESummary", QStringLiteral("Cause and Effect Summary...")), &TfrmMain::ShowCESummary);
    menuItem(mnuEdit, "mnuZoneManager", QStringLiteral("Zone Manager..."));
    bindItem(menuItem(mnuEdit, "mnuActionMessage", QString()), actActionText);
    menuItem(mnuEdit, "mnuSens", QStringLiteral("Sensitivity Manager..."));

    // View menu: the list's own items follow once the settings are read.
    menuBar()->insertMenu(mnuView->menuAction(), mnuEdit);
    m_items[QStringLiteral("mnuView")] = mnuView;
    const auto toggle = [this](const char* name, const QString& caption, void (TfrmMain::*handler)()) {
        QAction* item = newAction(name, caption);
        item->setCheckable(true);
        mnuView->addAction(item);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    toggle("mnuShowToolBar", QStringLiteral("Show Tool Bar"), &TfrmMain::mnuShowToolBarClick);
    toggle("mnuShowStatusBar", QStringLiteral("Show Status Bar"), &TfrmMain::mnuShowStatusBarClick);
    toggle("mnuShowLoopNavigator", QStringLiteral("Show Loop Navigator"), &TfrmMain::mnuShowLoopNavigatorClick)
        ->setVisible(false);
    mnuView->addAction(mnuShowtlbNotes);
    toggle("mnuShowLongDeviceNames", QStringLiteral("Show Long Device Names"),
           &TfrmMain::mnuShowLongDeviceNamesClick);
    toggle("mnuTaskPane", QStringLiteral("Show Task Pane"), &TfrmMain::mnuTaskPaneClick);
    toggle("chkFontBold", QStringLiteral("Bold Fonts"), &TfrmMain::chkFontBoldClick);
    mnuView->addSeparator();
    connect(mnuView, &QMenu::aboutToShow, this, &TfrmMain::mnuViewClick);

    // Explore menu.
    mnuExploreTop = new QMenu(QStringLiteral("Explore"), this);
    mnuExploreTop->setObjectName(QStringLiteral("mnuExploreTop"));
    menuBar()->insertMenu(mnuView->menuAction(), mnuExploreTop);
    m_items[QStringLiteral("mnuExploreTop")] = mnuExploreTop;
    QAction* mnuUp = menuItem(mnuExploreTop, "mnuUp", QStringLiteral("Explore Up"));
    mnuUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(mnuUp, &QAction::triggered, this, [this] { FNavigator->mnuUpClick(); });
    mnuExploreTop->addAction(actFullExpand);
    mnuExploreTop->addAction(actFullContract);

    // Tools menu.
    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    bindItem(menuItem(mnuTools, "mnuPCConnect", QStringLiteral("P.C. Connect...")), actPCConnect, false);
    menuItem(mnuTools, "mnuFlash", QStringLiteral("Flash..."));
    run(menuItem(mnuTools, "mnuOptions", QStringLiteral("Options...")), &TfrmMain::mnuOptionsClick);

    // The list's popup.
    mnuPopListView = new QMenu(this);
    mnuPopListView->setObjectName(QStringLiteral("mnuPopListView"));
    connect(menuItem(mnuPopListView, "mnuExplore", QStringLiteral("Explore")), &QAction::triggered, this, [this] {
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        if (!selected.isEmpty())
            FNavigator->mnuMainExploreClick(selected.first()->data(0, TRuzurodaList::KeyRole).toString());
    });
    bindItem(menuItem(mnuPopListView, "mnuPopListWhereUsed", QStringLiteral("Where Used in Cause and Effects")),
             actWhereUsed, false);
    bindItem(menuItem(mnuPopListView, "mnuPopEditSettings", QString()), actEdit);
    bindItem(menuItem(mnuPopListView, "mnuPopNewIOModule", QString()), actNewIOModule);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuPopListView->popup(ListView->viewport()->mapToGlobal(at)); });

    // The tree's popup.
    bindItem(menuItem(mnuPopTreeView, "mnuTreeNewPanel", QString()), actNewPanel);
    bindItem(menuItem(mnuPopTreeView, "mnuTreeNewIOModule", QString()), actNewIOModule);
    QMenu* panelOps = subMenu(mnuPopTreeView, "mnuPanelOperations", QStringLiteral("Panel Operations"));
    menuItem(panelOps, "mnuTLEFile", QStringLiteral("Create Loop Emulator File..."));
    menuItem(panelOps, "mnuCreateLoopCalculationFile", QStringLiteral("Create Loop Calculation File..."));
    QMenu* loopOps = subMenu(mnuPopTreeView, "mnuLoopOperations", QStringLiteral("Loop Operations"));
    menuItem(loopOps, "mnuMoveLoopto", QStringLiteral("Move Loop Devices"));
    menuItem(loopOps, "mnuCopyLoopDevices", QStringLiteral("Copy Loop Devices"));
    menuItem(loopOps, "mnuGetLoopFromPanel", QStringLiteral("Get Loop From Panel"));
    QMenu* deviceOps = subMenu(mnuPopTreeView, "mnuDeviceOperations", QStringLiteral("Device Operations"));
    menuItem(deviceOps, "mnuMoveDevice", QStringLiteral("Change Address..."));
    menuItem(deviceOps, "mnuCopyDev", QStringLiteral("Copy Device..."));
    menuItem(deviceOps, "mnuCopyDeviceNextAddress", QStringLiteral("Copy Device (Next Free Address)"));
    menuItem(deviceOps, "mnuAddtoCEInput", QStringLiteral("Add to a Cause as an Input"));
    menuItem(deviceOps, "mnuAddtoCEOutput", QStringLiteral("Add to a Effect as an Output"));
    QMenu* ceOps = subMenu(mnuPopTreeView, "mnuCauseandEffectOperations", QStringLiteral("Cause and Effect Operations"));
    menuItem(ceOps, "mnuCopyCE", QStringLiteral("Copy Cause and Effect"));

    // Tool bar.
    QToolButton* cmdNew = toolButton("cmdNew", QStringLiteral("New"));
    connect(cmdNew, &QToolButton::clicked, this, &TfrmMain::actNewItemExecute);
    QToolButton* cmdPrint = toolButton("cmdPrint", QStringLiteral("Pre View"));
    connect(cmdPrint, &QToolButton::clicked, actPrint, &QAction::trigger);
    toolButton("tlbAction", QStringLiteral("Action"));
    toolButton("cmdZones", QStringLiteral("Zone Mgr"));
    cmdDialUp = toolButton("cmdDialUp", QStringLiteral("Dial"));
    connect(cmdDialUp, &QToolButton::clicked, this, [this] { actDialUpExecute(); });
    toolButton("cmdLoopMgr", QStringLiteral("Loop Mgr"));
    toolButton("cmdSensMgr", QStringLiteral("Sens Mgr"));

    m_items[QStringLiteral("tlbnotes")] = tlbnotes;

    // The add bar's device-family buttons.
    auto* families = new QHBoxLayout(pnlRurevu);
    families->setContentsMargins(0, 0, 0, 0);
    struct TFamily {
        const char* Name;
        const char* Caption;
    };
    for (const TFamily& f : {TFamily{"cmdlstDisco", "Dodedaziv"}, TFamily{"cmdlstRA95", "RA95"},
                             TFamily{"cmdlstVeriviv", "VEriviv"}, TFamily{"cmdlstV90", "V90"},
                             TFamily{"cmdlstStatus", "Status"}, TFamily{"cmdLoop", "Loop"},
                             TFamily{"cmdRadioDevices", "ZUzevar"}}) {
        auto* button = new QToolButton(pnlRurevu);
        button->setObjectName(QLatin1String(f.Name));
        button->setText(QLatin1String(f.Caption));
        button->setCheckable(true);
        families->addWidget(button);
        m_items[button->objectName()] = button;
    }
    m_items[QStringLiteral("pnlRurevu")] = pnlRurevu;
    connect(qobject_cast<QToolButton*>(m_items[QStringLiteral("cmdlstDisco")]), &QToolButton::clicked, this,
            &TfrmMain::cmdlstDiscoClick);

    connect(splMain, &QSplitter::splitterMoved, this, &TfrmMain::SplitterMoved);
    for (QWidget* w : {static_cast<QWidget*>(TreeView), static_cast<QWidget*>(ListView),
                       static_cast<QWidget*>(txtnotes)})
        w->installEventFilter(this);
}

QAction* TfrmMain::CommandItem(const QString& name) const
{
    const auto it = m_items.find(name);
    if (it == m_items.end())
        return findChild<QAction*>(name);  // the list's own View items
    if (auto* menu = qobject_cast<QMenu*>(it->second))
        return menu->menuAction();
    return qobject_cast<QAction*>(it->second);
}

namespace {
// The window's items as the command-state rules address them.
class TMainItems : public ICommandItems {
public:
    explicit TMainItems(const std::map<QString, QObject*>& items) : m_items(items) {}
    void SetEnabled(const QString& name, bool on) override
    {
        if (QAction* a = action(name)) {
            a->setEnabled(on);
            if (auto* place = qobject_cast<QWidgetAction*>(a); place && place->defaultWidget())
                place->defaultWidget()->setEnabled(on);
        } else if (QWidget* w = widget(name)) {
            w->setEnabled(on);
        }
    }
    void SetVisible(const QString& name, bool on) override
    {
        if (QAction* a = action(name))
            a->setVisible(on);
        else if (QWidget* w = widget(name))
            w->setVisible(on);
    }
    void SetCaption(const QString& name, const QString& caption) override
    {
        if (QAction* a = action(name))
            a->setText(caption);
        else if (auto* b = qobject_cast<QAbstractButton*>(widget(name)))
            b->setText(caption);
    }
    void SetImage(const QString& name, int image) override
    {
        if (QAction* a = action(name)) {
            a->setProperty("ImageIndex", image);
            a->setIcon(TNavigatorView::Picture(image));
        }
    }

private:
    QObject* find(const QString& name) const
    {
        const auto it = m_items.find(name);
        return it == m_items.end() ? nullptr : it->second;
    }
    QAction* action(const QString& name) const
    {
        QObject* o = find(name);
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu->menuAction();
        return qobject_cast<QAction*>(o);
    }
    QWidget* widget(const QString& name) const { return qobject_cast<QWidget*>(find(name)); }

    const std::map<QString, QObject*>& m_items;
};
}  // namespace

TCommandContext TfrmMain::CommandContext() const
{
    TCommandContext c;
    c.Open = NavigatorHasNodes();
    c.SinglePanel = GetProductMode() == 1;
    c.Lite = FLiteProject;
    c.ProtocolU = gProtocolUEnabled;
    c.Key = FNavigator ? FNavigator->SelectedKey() : QStringLiteral("0");
    c.ListSelection = !ListView->selectedItems().isEmpty();
    TNetNode* nodes = FNetwork->FNodes.get();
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

void TfrmMain::UpdateCommandState()
{
    if (!IsTaskbarPresent())
        return;
    const TCommandContext c = CommandContext();
    TMainItems items(m_items);
    if (ApplyCommandState(c, items)) {
        const TSelColumn column = SelectionColumn(c.Key, c.PanelProtocol);
        applyNewCommand(column, c.SinglePanel);
        if (column == TSelColumn::Mod && c.IOModuleType == 16)
            EditRecord(c.Key);
        if (column == TSelColumn::Loop)
            applyLoopFamilies(c);
    }
    const QChar k = KeyKind(c.Key);
    CommandItem(QStringLiteral("actWhereUsed"))
        ->setEnabled(k == u'D' || k == u'E' || k == u'H' || k == u'I' || k == u'p');
}

void TfrmMain::applyNewCommand(TSelColumn column, bool singlePanel)
{
    const TNewCommand command = NewCommandFor(column, singlePanel);
    QAction* actNewItem = CommandItem(QStringLiteral("actNewItem"));
    actNewItem->setText(command.Caption);
    actNewItem->setStatusTip(command.Hint);
    actNewItem->setProperty("ImageIndex", command.ActionImage);
    actNewItem->setIcon(TNavigatorView::Picture(command.ActionImage));
    auto* cmdNew = findChild<QToolButton*>(QStringLiteral("cmdNew"));
    cmdNew->setProperty("ImageIndex", command.ButtonImage);
    cmdNew->setIcon(TNavigatorView::Picture(command.ButtonImage));
    switch (command.Target) {
    case TNewTarget::Panel: FNewCommandTarget = &TfrmMain::actNewPanelExecute; break;
    case TNewTarget::IOModule: FNewCommandTarget = &TfrmMain::actNewIOModuleExecute; break;
    case TNewTarget::Repeater: FNewCommandTarget = &TfrmMain::actNewRepeaterExecute; break;
    case TNewTarget::Device: FNewCommandTarget = &TfrmMain::actNewDeviceExecute; break;
    case TNewTarget::CauseEffect: FNewCommandTarget = &TfrmMain::actNewCEExecute; break;
    case TNewTarget::None: FNewCommandTarget = nullptr; break;
    }
    if (!FNewCommandTarget) {
        TMainItems items(m_items);
        items.SetEnabled(QStringLiteral("actNewItem"), false);
        items.SetEnabled(QStringLiteral("cmdNew"), false);
    }
}

void TfrmMain::applyLoopFamilies(const TCommandContext& c)
{
    TMainItems items(m_items);
    const auto show = [&items](const char* names, bool on) {
        for (const QString& name : QString::fromLatin1(names).split(u' '))
            items.SetVisible(name, on);
    };
    if (c.PanelProtocol == 'U') {
        items.SetCaption(QStringLiteral("cmdRadioDevices"), QStringLiteral("Wireless"));
        items.SetCaption(QStringLiteral("cmdLoop"), QStringLiteral("Intelligent"));
        show("cmdRadioDevices cmdLoop pnlRurevu", true);
        show("cmdlstStatus cmdlstVeriviv cmdlstV90 cmdlstRA95 cmdlstDisco", false);
    } else if (c.PanelProtocol == 'A') {
        show("cmdLoop", false);
        show("cmdRadioDevices", !((c.Lite && !c.VariantPanel) || c.SinglePanel));
        items.SetCaption(QStringLiteral("cmdRadioDevices"), QStringLiteral("Wireless"));
        show("pnlRurevu cmdlstRA95 cmdlstDisco cmdlstVeriviv cmdlstV90", true);
        if (auto* disco = qobject_cast<QToolButton*>(m_items[QStringLiteral("cmdlstDisco")]))
            disco->setChecked(true);
        cmdlstDiscoClick();
    }
}

void TfrmMain::actNewItemExecute()
{
    if (!FNewCommandTarget)
        return;
    (this->*FNewCommandTarget)();
    FNavigator->AlphaSort();
}

void TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    const bool inNotes = txtnotes->hasFocus();
    const auto enabled = [this](const char* name) {
        QAction* item = CommandItem(QLatin1String(name));
        return item && item->isEnabled();
    };
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No add list exists yet: Enter always edits.
        if (!inNotes && enabled("mnuEditSettings"))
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

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The notes editor keeps its keys: Delete there deletes text, Enter starts a line.
    if (event->type() == QEvent::KeyPress && watched != txtnotes) {
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert
               || key->key() == Qt::Key_Delete;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::mnuShowToolBarClick()
{
    tlbMain->setVisible(CommandItem(QStringLiteral("mnuShowToolBar"))->isChecked());
}

void TfrmMain::mnuShowStatusBarClick()
{
    stbStatusBar->setVisible(CommandItem(QStringLiteral("mnuShowStatusBar"))->isChecked());
}

void TfrmMain::mnuShowLoopNavigatorClick()
{
    constexpr int kNarrowest = 29;
    pnlTree->setVisible(CommandItem(QStringLiteral("mnuShowLoopNavigator"))->isChecked());
    if (!pnlTree->isHidden() && pnlTree->width() < kNarrowest) {
        QList<int> sizes = splMain->sizes();
        sizes[0] = kNarrowest;
        splMain->setSizes(sizes);
    }
}

void TfrmMain::SplitterMoved()
{
    if (pnlTree->width() < 29)
        CommandItem(QStringLiteral("mnuShowLoopNavigator"))->setChecked(false);
}

void TfrmMain::mnuViewClick()
{
    const auto tick = [this](const char* name, bool on) {
        if (QAction* item = CommandItem(QLatin1String(name)))
            item->setChecked(on);
    };
    tick("mnuShowToolBar", !tlbMain->isHidden());
    tick("mnuShowGridLines", ListView->GridLines());
    tick("mnuShowStatusBar", !stbStatusBar->isHidden());
    tick("mnuShowLoopNavigator", !pnlTree->isHidden());
    mnuShowtlbNotes->setChecked(!tlbnotes->isHidden());
    tick("mnuTaskPane", FTaskPaneVis);
    tick("mnuShowLongDeviceNames", !FShortDevName);
    CommandItem(QStringLiteral("actFullExpand"))->setVisible(!TreeView->isHidden());
    CommandItem(QStringLiteral("actFullContract"))->setVisible(!TreeView->isHidden());
}

void TfrmMain::actFullExpandExecute()
{
    if (TNavNode* node = FNavigator->SelectedNode())
        TreeView->expandRecursively(FNavigator->Model().IndexOf(node));
}

void TfrmMain::actFullContractExecute()
{
    TNavNode* node = FNavigator->SelectedNode();
    if (!node)
        return;
    // Deepest first, so that every level ends collapsed.
    const std::function<void(TNavNode*)> collapse = [&](TNavNode* n) {
        for (TNavNode* child : n->Children)
            collapse(child);
        TreeView->collapse(FNavigator->Model().IndexOf(n));
    };
    collapse(node);
}

void TfrmMain::rebuildKeepingPosition()
{
    // The selected node's position, root first and depth first.
    const std::function<int(const TNavNode*, const TNavNode*, int&)> find =
        [&find](const TNavNode* n, const TNavNode* target, int& count) -> int {
        const int here = count++;
        if (n == target)
            return here;
        for (const TNavNode* child : n->Children)
            if (const int at = find(child, target, count); at >= 0)
                return at;
        return -1;
    };
    const std::function<TNavNode*(TNavNode*, int&)> at = [&at](TNavNode* n, int& left) -> TNavNode* {
        if (left-- == 0)
            return n;
        for (TNavNode* child : n->Children)
            if (TNavNode* hit = at(child, left))
                return hit;
        return nullptr;
    };
    int position = -1;
    if (TNavNode* root = FNavigator->RootNode(); root && FNavigator->SelectedNode()) {
        int count = 0;
        position = find(root, FNavigator->SelectedNode(), count);
    }
    ListView->viewport()->update();
    TreeView->viewport()->update();
    BuildNavigator();
    if (position < 0 || !FNavigator->RootNode())
        return;
    int left = position;
    if (TNavNode* node = at(FNavigator->RootNode(), left))
        FNavigator->SelectNode(node);
}

void TfrmMain::mnuShowLongDeviceNamesClick()
{
    const bool longNames = CommandItem(QStringLiteral("mnuShowLongDeviceNames"))->isChecked();
    FShortDevName = !longNames;
    QList<int> sizes = splMain->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    sizes[0] = longNames ? 300 : 220;
    sizes[1] = std::max(0, total - sizes[0]);
    splMain->setSizes(sizes);
    if (NavigatorHasNodes())
        rebuildKeepingPosition();
}

void TfrmMain::chkFontBoldClick()
{
    FBoldFonts = CommandItem(QStringLiteral("chkFontBold"))->isChecked();
    ApplyBoldFonts(FBoldFonts);
}

void TfrmMain::ApplyBoldFonts(bool bold)
{
    for (QWidget* w : {static_cast<QWidget*>(TreeView), static_cast<QWidget*>(ListView)}) {
        QFont font = w->font();
        font.setBold(bold);
        w->setFont(font);
    }
    CommandItem(QStringLiteral("chkFontBold"))->setChecked(FBoldFonts);
}

void TfrmMain::mnuTaskPaneClick()
{
    SetShowTask(CommandItem(QStringLiteral("mnuTaskPane"))->isChecked());
    ShowTaskPane(FTaskPaneVis);
}

// The task pane is not built yet: only its setting and its menu tick are kept.
void TfrmMain::ShowTaskPane(bool visible)
{
    CommandItem(QStringLiteral("mnuTaskPane"))->setChecked(visible);
}

void TfrmMain::TaskNewDevice()
{
    if (!NavigatorHasNodes())
        return;
    if (KeyIs(FNavigator->SelectedKey(), 'C'))
        actNewDeviceExecute();
    else
        MessageDlg(QStringLiteral("Please Select a Loop to Add a New Device"), TMsgDlgType::mtInformation, mbOK, this);
}

void TfrmMain::TaskNewIOModule()
{
    if (!NavigatorHasNodes() || GetProductMode() == 1 || FLiteProject)
        return;
    if (KeyIs(FNavigator->SelectedKey(), 'B'))
        actNewIOModuleExecute();
    else
        MessageDlg(QStringLiteral("Please Select a Panel to add a New IO Module"), TMsgDlgType::mtInformation, mbOK,
                   this);
}

void TfrmMain::FormActivate()
{
    if (!FProjectOpen)
        ShowTaskPaneGroups(false);
}

// There are no shell-folder registry values here: the one asked for, "Personal", is the user's
// documents folder.
QString TfrmMain::ReadShellFolder(const QString& name)
{
    if (name != u"Personal")
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Placeholders until the creation and editing commands exist.
void TfrmMain::actNewPanelExecute() {}
void TfrmMain::actNewIOModuleExecute() {}
void TfrmMain::actNewRepeaterExecute() {}
void TfrmMain::actNewDeviceExecute() {}
void TfrmMain::actNewCEExecute() {}
void TfrmMain::actEditExecute() {}
void TfrmMain::actDeleteExecute() {}
void TfrmMain::EditRecord(const QString&) {}
// Placeholder until the add bar exists: the family's devices are not listed.
void TfrmMain::cmdlstDiscoClick() {}
