#include "shell/ZpMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/TextCodec.h"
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
#include "shell/ZpLoad.h"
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

TfrmMain::~TfrmMain()
{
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
    mnuFile->addAction(actSave);
    mnuSaveAs = fileItem("mnuSaveAs", QStringLiteral("Save &As"), &TfrmMain::mnuSaveAsClick);
    mnuClose = fileItem("mnuClose", QStringLiteral("&Close Current Project"), &TfrmMain::mnuCloseClick);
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
    cmdDialUp = new QToolButton(tlbMain);
    cmdDialUp->setObjectName(QStringLiteral("cmdDialUp"));
    cmdDialUp->setText(QStringLiteral("Dial-Up"));
    connect(cmdDialUp, &QToolButton::clicked, this, [this] { actDialUpExecute(); });
    tlbMain->addWidget(cmdDialUp);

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

    FNetwork = std::make_unique<TNetwork>();
    FNetwork->SetHost(this);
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
    const bool upgraded = TreeView->topLevelItemCount() > 0 && !FNetwork->FCodeVersionText.isEmpty();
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
        BuildNavigator();
        actSaveExecute();
        FProjectOpen = true;
    } else {
        ShowMemoryDataError();
    }
    UpdateCommandState();
    cmdDialUp->setEnabled(!FLiteProject);
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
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
    TreeView->clear();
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
    BuildNavigator();
    FProjectOpen = true;
    FinishOpen();
}

void TfrmMain::FinishOpen()
{
    UpdateCommandState();
    hideWait();
    cmdDialUp->setEnabled(true);
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
    SelectRecordByCode(FCurrentKey);
    LoadNotes();
    ApplyAutoSaveInterval();
    tlbnotes->setVisible(FNotesBar);
    mnuShowtlbNotes->setChecked(FNotesBar);
    ShowCESummary();
    SetModified(false);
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
    const bool saved = SaveProjectFiles(*FNetwork, FLiteProject, FQuickLoad);
    SelectRecordByCode(FCurrentKey);
    if (saved)
        SetModified(false);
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
    TreeView->clear();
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
    FCurrentKey = QStringLiteral("0");
    FCurrentKeyNumber = 0;
    UpdateCommandState();
    setWindowTitle(ApplicationTitle());
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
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

// Placeholder until the navigator exists: the tree gets its root node, the site, so that the
// frame knows a project is shown (the save question asks only then).
void TfrmMain::BuildNavigator()
{
    TreeView->clear();
    new QTreeWidgetItem(TreeView, QStringList(FNetwork->FSiteName));
}

// Placeholder until selection exists: no cursor is positioned from a key.
void TfrmMain::SelectRecordByCode(const QString&) {}

// Placeholder until the command state exists: commands keep their state.
void TfrmMain::UpdateCommandState() {}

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
