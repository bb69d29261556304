// The panel connection window's pages and controls, its preparation before each showing, and what
// showing, activating and closing it do. The network scan and the transfer list are in
// ZpPCScan.cpp; the services, the dial-up link and synchronise come with their own units.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
constexpr int kPortCount = 8;       // COM1 to COM8
constexpr int kPauseIntervalMs = 1000;
constexpr int kLedCount = 14;
constexpr int kTransferListWidth = 570;  // inside the window at its own size
const char* const kLedNames[kLedCount] = {"cLED1", "cLED2", "cLED3", "cLED4", "cLED5", "cLED6", "cLED7",
                                          "cLED8", "cLED9", "cLED10", "cLED11", "cLED12", "cLED19", "cLED20"};

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton* actionButton(QWidget* parent, QAction* action, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(96);
    return b;
}

QAction* namedAction(QObject* parent, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(QLatin1String(name));
    return a;
}

void paintLed(QLabel* led, const QColor& colour)
{
    led->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray; border-radius: 6px;").arg(colour.name()));
}
}  // namespace

void TfrmPC::BuildPages()
{
    auto* layout = new QVBoxLayout(this);
    auto* banner = named(new QLabel(QStringLiteral("RI Dururuz"), this), "lblBanner");
    banner->setFont(QFont(QStringLiteral("Tahoma"), 14, QFont::Bold));
    imgPhone = named(new QLabel(this), "imgPhone");
    imgPhone->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(24, 24));
    imgPhone->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(banner, 1);
    top->addWidget(imgPhone);
    layout->addLayout(top);
    pgcMain = named(new QTabWidget(this), "pgcMain");
    layout->addWidget(pgcMain, 1);

    // Transfer.
    tabTransfer = named(new QWidget, "tabTransfer");
    pgcMain->addTab(tabTransfer, QStringLiteral("Transfer"));
    lsvTransfere = named(new TListView(tabTransfer), "lsvTransfere");
    lsvTransfere->setHeaderLabels({QStringLiteral("Sync"), QStringLiteral("Node"), QStringLiteral("PC Config"),
                                   QStringLiteral("Modified"), QString(), QStringLiteral("Panel Network"),
                                   QStringLiteral("Modified"), QStringLiteral("Type")});
    lsvTransfere->setRootIsDecorated(false);
    lsvTransfere->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvTransfere->setIconSize(QSize(16, 16));
    lsvTransfere->SetGridLines(true);
    // Eight columns in a window of this size: a point smaller than the window's text, the dates
    // and types whole, the two names sharing what is left of the list's width.
    QFont listFont = lsvTransfere->font();
    listFont.setPointSizeF(listFont.pointSizeF() - 1);
    lsvTransfere->setFont(listFont);
    const QFontMetrics metrics(listFont);
    const int date = metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00 AM")) + 12;
    const int type = metrics.horizontalAdvance(QStringLiteral("Arvel AS")) + 12;
    const int name = std::max(60, (kTransferListWidth - 2 * date - type - 36 - 30 - 24) / 2);
    const int widths[] = {36, 30, name, date, 24, name, date, type};
    for (int c = 0; c < 8; ++c)
        lsvTransfere->setColumnWidth(c, widths[c]);
    lsvTransfere->setContextMenuPolicy(Qt::CustomContextMenu);
    chkviewc = named(new QCheckBox(QStringLiteral("View Changes After Synchronization"), tabTransfer), "chkviewc");
    chkviewc->setChecked(true);
    actSynchronize = namedAction(this, "actSynchronize", QStringLiteral("Synchronize"));
    actChange = namedAction(this, "actChange", QStringLiteral("Change"));
    actTag = namedAction(this, "actTag", QStringLiteral("Tag"));
    actFullCompare = namedAction(this, "actFullCompare", QStringLiteral("Full Compare"));
    cmdSynchronize = actionButton(tabTransfer, actSynchronize, "cmdSynchronize");
    cmdChange = actionButton(tabTransfer, actChange, "cmdChange");
    cmdTag = actionButton(tabTransfer, actTag, "cmdTag");
    cmdFullCompare = actionButton(tabTransfer, actFullCompare, "cmdFullCompare");
    cmdSyncTime = named(new QPushButton(QStringLiteral("Sync. Time"), tabTransfer), "cmdSyncTime");
    cmdSendLogo = named(new QPushButton(QStringLiteral("Send Logo"), tabTransfer), "cmdSendLogo");
    mnuTransfer = named(new QMenu(this), "mnuTransfer");
    mnuTag = mnuTransfer->addAction(QString());
    mnuTag->setObjectName(QStringLiteral("mnuTag"));
    // The pop-up's Tag item follows the Tag action; its caption is its own.
    connect(actTag, &QAction::changed, mnuTag, [this] { mnuTag->setEnabled(actTag->isEnabled()); });
    connect(mnuTag, &QAction::triggered, actTag, &QAction::trigger);
    connect(lsvTransfere, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuTransfer->popup(lsvTransfere->viewport()->mapToGlobal(at)); });
    auto* buttons = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{cmdFullCompare, cmdChange, cmdTag, cmdSynchronize, cmdSyncTime,
                                                      cmdSendLogo})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* transfer = new QVBoxLayout(tabTransfer);
    transfer->addWidget(lsvTransfere, 1);
    transfer->addWidget(chkviewc);
    transfer->addLayout(buttons);
    BuildSyncControls(transfer, buttons);

    // "Logo  ": never shown on this program's panels.
    tabLogo = named(new QWidget, "tabLogo");
    pgcMain->addTab(tabLogo, QStringLiteral("Logo  "));

    // Event Log.
    tabEventLog = named(new QWidget, "tabEventLog");
    pgcMain->addTab(tabEventLog, QStringLiteral("Event Log"));
    cmbEventPanel = named(new QComboBox(tabEventLog), "cmbEventPanel");
    cmdGetEvents = named(new QPushButton(QStringLiteral("Get Events"), tabEventLog), "cmdGetEvents");
    lsvEvents = named(new TListView(tabEventLog), "lsvEvents");
    lsvEvents->setHeaderLabels({QStringLiteral("Event"), QStringLiteral("Date"), QStringLiteral("Text")});
    lsvEvents->setRootIsDecorated(false);
    auto* eventsTop = new QHBoxLayout;
    eventsTop->addWidget(new QLabel(QStringLiteral("Panel:"), tabEventLog));
    eventsTop->addWidget(cmbEventPanel, 1);
    eventsTop->addWidget(cmdGetEvents);
    auto* events = new QVBoxLayout(tabEventLog);
    events->addLayout(eventsTop);
    events->addWidget(lsvEvents, 1);

    // Analogue Values.
    tabAnalogue = named(new QWidget, "tabAnalogue");
    pgcMain->addTab(tabAnalogue, QStringLiteral("Analogue Values"));
    cmbAnalog = named(new QComboBox(tabAnalogue), "cmbAnalog");
    cmdGetValues = named(new QPushButton(QStringLiteral("Get Values"), tabAnalogue), "cmdGetValues");
    auto* loopsRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        radLoops[size_t(i)] = new QRadioButton(QStringLiteral("Loop %1").arg(i + 1), tabAnalogue);
        radLoops[size_t(i)]->setObjectName(QStringLiteral("rad%1").arg(i + 1));
        loopsRow->addWidget(radLoops[size_t(i)]);
    }
    loopsRow->addStretch(1);
    pgbAnalog = named(new QProgressBar(tabAnalogue), "pgbAnalog");
    lblDevice = named(new QLabel(tabAnalogue), "lblDevice");
    lblReplace = named(new QLabel(QStringLiteral("Replace"), tabAnalogue), "lblReplace");
    lblGood = named(new QLabel(QStringLiteral("Good"), tabAnalogue), "lblGood");
    lblHealth = named(new QLabel(QStringLiteral("Sensor Health"), tabAnalogue), "lblHealth");
    lsvAnalog = named(new TListView(tabAnalogue), "lsvAnalog");
    lsvAnalog->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Device"), QStringLiteral("Value")});
    lsvAnalog->setRootIsDecorated(false);
    auto* analogTop = new QHBoxLayout;
    analogTop->addWidget(new QLabel(QStringLiteral("Panel:"), tabAnalogue));
    analogTop->addWidget(cmbAnalog, 1);
    analogTop->addWidget(cmdGetValues);
    auto* legend = new QHBoxLayout;
    legend->addWidget(lblDevice, 1);
    legend->addWidget(lblReplace);
    legend->addWidget(lblGood);
    legend->addWidget(lblHealth);
    auto* analog = new QVBoxLayout(tabAnalogue);
    analog->addLayout(analogTop);
    analog->addLayout(loopsRow);
    analog->addWidget(lsvAnalog, 1);
    analog->addLayout(legend);
    analog->addWidget(pgbAnalog);

    // Virtual Panel.
    tabVirtualPanel = named(new QWidget, "tabVirtualPanel");
    pgcMain->addTab(tabVirtualPanel, QStringLiteral("Virtual Panel"));
    cmbVPanel = named(new QComboBox(tabVirtualPanel), "cmbVPanel");
    cmdStartVPanel = named(new QPushButton(QStringLiteral("Start"), tabVirtualPanel), "cmdStartVPanel");
    imgSirena = named(new QLabel(tabVirtualPanel), "imgSirena");
    imgSirena->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    auto* vpTop = new QHBoxLayout;
    vpTop->addWidget(new QLabel(QStringLiteral("Panel:"), tabVirtualPanel));
    vpTop->addWidget(cmbVPanel, 1);
    vpTop->addWidget(cmdStartVPanel);
    vpTop->addWidget(imgSirena);
    auto* leds = new QGridLayout;
    for (int i = 0; i < kLedCount; ++i) {
        auto* led = named(new QLabel(tabVirtualPanel), kLedNames[i]);
        led->setFixedSize(12, 12);
        paintLed(led, Qt::black);
        FLeds.push_back(led);
        auto* caption = new QLabel(tabVirtualPanel);
        caption->setObjectName(QStringLiteral("lblled%1").arg(i + 1));
        FLedLabels.push_back(caption);
        leds->addWidget(led, i % 7, (i / 7) * 2);
        leds->addWidget(caption, i % 7, (i / 7) * 2 + 1);
    }
    auto* vp = new QVBoxLayout(tabVirtualPanel);
    vp->addLayout(vpTop);
    vp->addLayout(leds);
    vp->addStretch(1);

    // Monitor Mode.
    tabMonitor = named(new QWidget, "tabMonitor");
    pgcMain->addTab(tabMonitor, QStringLiteral("Monitor Mode"));
    cmdFont2 = named(new QPushButton(QStringLiteral("Font..."), tabMonitor), "cmdFont2");
    auto* monitor = new QVBoxLayout(tabMonitor);
    monitor->addWidget(new QLabel(QStringLiteral("Serial Monitor"), tabMonitor));
    monitor->addWidget(cmdFont2);
    monitor->addStretch(1);

    // The services and the compare commands come with their own units; until then their controls
    // stay disabled rather than do nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdGetEvents, cmdGetValues, cmdStartVPanel})
        w->setEnabled(false);

    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    connect(cmdClose, &QPushButton::clicked, this, &TfrmPC::cmdCloseClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    tmrPause = named(new QTimer(this), "tmrPause");
    tmrPause->setInterval(kPauseIntervalMs);
    connect(tmrPause, &QTimer::timeout, this, &TfrmPC::tmrPauseTimer);
    TimerH = named(new QTimer(this), "TimerH");
    TimerMonitor = named(new QTimer(this), "TimerMonitor");

    // The list's events (ZpPCScan.cpp).
    connect(lsvTransfere, &QTreeWidget::itemSelectionChanged, this, &TfrmPC::lsvTransfereSelectItem);
    connect(lsvTransfere, &QTreeWidget::itemClicked, this, [this] { QueueListAction(&TfrmPC::lsvTransfereClick); });
    connect(lsvTransfere, &QTreeWidget::itemDoubleClicked, this,
            [this] { QueueListAction(&TfrmPC::lsvTransfereClick); });
    connect(lsvTransfere, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (FSettingChecks || column != colSync)
            return;
        // After the list has finished with the click that ticked the box.
        QTimer::singleShot(0, this, [this, row] {
            for (int i = 0; i < lsvTransfere->topLevelItemCount(); ++i)
                if (lsvTransfere->topLevelItem(i) == row) {
                    lsvTransfereMouseDown(row);
                    return;
                }
        });
    });
    lsvTransfere->installEventFilter(this);
}

bool TfrmPC::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lsvTransfere && e->type() == QEvent::KeyPress)
        QueueListAction(&TfrmPC::lsvTransfereKeyPress);
    return QDialog::eventFilter(watched, e);
}

void TfrmPC::Setup(TNetwork* network, TPortIndex port, TDialUp dialUp, THideModemList hideModemList, TLiteFlag lite)
{
    FNetwork = network;
    FPortIndex = port.Value;
    FLite = lite.Value;
    FSeq = 0;
    FLastRxSeq = 0;
    FDialling = false;
    FPanelsRead = false;
    FBecameLite = false;
    if (dialUp.Value)
        FDialling = true;  // the modem object and its time-outs come with the dial-up link
    FHideModemList = hideModemList.Value;
}

void TfrmPC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (FOpen)
        return;
    FOpen = true;
    const int showing = ++FShowCount;
    // The steps run once the window is up, so that a close posted by them ends the showing.
    QTimer::singleShot(0, this, [this, showing] {
        if (FOpen && showing == FShowCount)
            FormShow();
    });
}

void TfrmPC::ClearTransferLists()
{
    for (QComboBox* list : {cmbEventPanel, cmbVPanel, cmbAnalog})
        list->clear();
    pgbAnalog->setValue(0);
    FSettingChecks = true;
    lsvTransfere->clear();
    FSettingChecks = false;
    lsvEvents->clear();
    lsvAnalog->clear();
}

void TfrmPC::FormShow()
{
    cmdFont2->hide();
    for (QRadioButton* r : radLoops) {
        r->setVisible(true);
        r->setEnabled(true);
    }
    radLoops[0]->setChecked(true);
    if (FLite) {
        radLoops[2]->hide();
        radLoops[3]->hide();
    }
    const bool logo = IsUpgradedNetwork();
    pgcMain->setTabVisible(pgcMain->indexOf(tabLogo), logo);
    cmdSendLogo->setVisible(logo);
    FMonitorRecording = false;
    FCancel = false;
    imgPhone->hide();

    if (FDialling)
        ConnectDialUp();
    if (FCloseRequested) {
        setResult(mrOk);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    for (QLabel* led : FLeds)
        paintLed(led, Qt::black);
    imgPhone->hide();
    TimerH->stop();
    tmrPause->stop();
    TimerMonitor->stop();
    if (!FDialling) {
        imgPhone->setVisible(FModemConnected);
        FVPanelRunning = false;
        FVPanelNode = -1;
        pgcMain->setCurrentWidget(tabTransfer);
        ClearTransferLists();
        for (QAction* a : {actChange, actSynchronize, actTag})
            a->setEnabled(false);
        cmdSendLogo->setEnabled(false);
        cmdSyncTime->setEnabled(false);
        lblDevice->clear();
        lblReplace->setText(QStringLiteral("Replace"));
        lblGood->setText(QStringLiteral("Good"));
        lblHealth->setText(QStringLiteral("Sensor Health"));
        tmrTimeout->stop();
        FRxState = 0;
        // A port choice outside COM1 to COM8 (damaged settings) cannot be opened.
        const bool opened = FPortIndex >= 0 && FPortIndex < kPortCount && OpenPort(FPortIndex + 1);
        if (!opened) {
            MessageDlg(QStringLiteral("Failed to open COM port - please set up in the Options menu"),
                       TMsgDlgType::mtError, mbOK, this);
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        if (auto* port = qobject_cast<TComPort*>(ComPort())) {
            port->FlushInBuffer();
            port->FlushOutBuffer();
        }
        FFailures = QStringList();
        ScanNetwork();
        if (!FOpen)
            return;
    }
    tmrPause->start();
    FIdleTicks = 0;
}

void TfrmPC::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !FOpen)
        return;
    if (isActiveWindow()) {
        FormActivate();
        return;
    }
    // While a transfer or a search shows its window, that window keeps the focus.
    if (frmNetFnd && frmNetFnd->isVisible()) {
        frmNetFnd->activateWindow();
        if (frmTrans && frmTrans->isVisible())
            frmTrans->raise();
    } else if (frmTrans && frmTrans->isVisible()) {
        frmTrans->activateWindow();
        frmTrans->raise();
    }
}

void TfrmPC::FormActivate()
{
    const std::pair<int, const char*> captions[] = {
        {1, "Power On"},          {3, "Fire Routing On"}, {5, "Buzzer Silenced"},
        {8, "General Disablement"}, {9, "General Fault"},  {10, "Power Fault"},
        {11, "System Fault"},     {12, "Sounder Fault"},  {13, "Routing Fault"}};
    for (const auto& [n, text] : captions)
        FLedLabels[size_t(n - 1)]->setText(QLatin1String(text));
    imgSirena->hide();
    if (FDialling && !FModemConnected)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    FCloseRequested = false;
    if (frmTrans && frmTrans->isVisible())
        frmTrans->activateWindow();
}

// Every way of closing ends here: Close, the close box, Escape and a posted close. A scan or fetch
// that waits ends at once, and nothing shows the window again.
void TfrmPC::done(int result)
{
    if (FOpen) {
        FOpen = false;
        if (frmNetFnd) {
            frmNetFnd->FStop = true;
            frmNetFnd->hide();
        }
        if (frmTrans)
            frmTrans->hide();
        AbortWait();
        FormClose();
    }
    QDialog::done(result);
}

void TfrmPC::cmdCloseClick() { done(mrOk); }

void TfrmPC::FormClose()
{
    if (FVPanelRunning)
        StopVirtualPanel();
    ClosePort();
    tmrTimeout->stop();
    TimerH->stop();
    tmrPause->stop();
    TimerMonitor->stop();
    FAttachedNode = 0;
}

// ---- placeholders of the units still to come ----

// The dial-up link (its own unit): the phone book, the modem and its connection. Until it exists
// no dial-up is made, so the window closes as one left without a connection.
void TfrmPC::ConnectDialUp() { FCloseRequested = true; }

// Placeholders of the dial-up link: over the cable there is no connection to keep or lose.
bool TfrmPC::KeepAlive() { return true; }
void TfrmPC::ConnectionLost() {}
void TfrmPC::HangUp() {}

// The virtual panel (its own unit).
void TfrmPC::StopVirtualPanel() { FVPanelRunning = false; }

// The supervision of a dial-up connection (its own unit).
void TfrmPC::tmrPauseTimer() {}

// The logo page belongs to upgraded networks, which this program's panels are not.
bool TfrmPC::IsUpgradedNetwork() const { return false; }
