// The panel connection window's pages and controls, its preparation before each showing, and what
// showing, activating and closing it do. The network scan and the transfer list are in
// ZpPCScan.cpp; the services, the dial-up link and synchronise come with their own units.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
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
#include "comms/ZpDialing.h"
#include "comms/ZpPC.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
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

}  // namespace

void TfrmPC::BuildPages()
{
    auto* layout = new QVBoxLayout(this);
    auto* banner = named(new QLabel(QStringLiteral("RI Dururuz"), this), "lblBanner");
    banner->setFont(QFont(QStringLiteral("Tahoma"), 14, QFont::Bold));
    imgPhone = named(new QLabel(this), "imgPhone");
    imgPhone->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(24, 24));
    imgPhone->hide();
    shp = named(new QFrame(this), "shp");
    shp->setFixedSize(16, 6);
    shp->setStyleSheet(QStringLiteral("background: #00c000;"));
    shp->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(banner, 1);
    top->addWidget(shp);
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
    // Eight columns side by side: a point smaller than the window's text.
    QFont listFont = lsvTransfere->font();
    listFont.setPointSizeF(listFont.pointSizeF() - 1);
    lsvTransfere->setFont(listFont);
    SizeTransferColumns();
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

    // Event Log, Analogue Values, Virtual Panel and Monitor Mode (ZpPCServicePages.cpp).
    BuildServicePages();

    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    connect(cmdClose, &QPushButton::clicked, this, &TfrmPC::cmdCloseClick);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    tmrPause = named(new QTimer(this), "tmrPause");
    tmrPause->setSingleShot(true);
    connect(tmrPause, &QTimer::timeout, this, &TfrmPC::tmrPauseTimer);
    TimerH = named(new QTimer(this), "TimerH");
    connect(TimerH, &QTimer::timeout, this, &TfrmPC::TimerHTimer);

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
    FHideModemList = hideModemList.Value;
    FPortFailed = false;
    // A close asked for by the last showing is not this one's.
    FCloseRequested = false;
    if (dialUp.Value) {
        FDialling = true;
        CreateModem();
    }
    if (frmDialer)
        frmDialer->lstvwModem->setVisible(!FHideModemList);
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
    pgbDev->setValue(0);
    FSettingChecks = true;
    lsvTransfere->clear();
    FSettingChecks = false;
    lsvEvent->clear();
    lstvwAnalog->clear();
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
    // Closed while the dial-up window worked (Close, or the close box): the showing is over, and
    // nothing of it may scan the line behind a closed window.
    if (!FOpen)
        return;
    if (FCloseRequested) {
        setResult(mrOk);
        PostClose();
        return;
    }
    for (int i = 0; i < 20; ++i)
        PaintLed(i, Qt::black);
    imgPhone->hide();
    TimerH->stop();
    tmrPause->stop();
    TimerMonitor->stop();
    if (!FDialling) {
        imgPhone->setVisible(FModemConnected);
        FVPanelRunning = false;
        FVPanelNode = -1;
        // The first page: the transfer list, or in dialer mode the virtual panel.
        pgcMain->setCurrentIndex(0);
        ClearTransferLists();
        for (QAction* a : {actChange, actSynchronize, actTag})
            a->setEnabled(false);
        cmdSendLogo->setEnabled(false);
        cmdSyncTime->setEnabled(false);
        lblDev->clear();
        lblmintag->setText(QStringLiteral("Replace"));
        lblmaxtag->setText(QStringLiteral("Good"));
        lblsens->setText(QStringLiteral("Sensor Health"));
        tmrTimeout->stop();
        FRxState = 0;
        if (!OpenChosenPort()) {
            ShowPortOpenFailed(this);
            PostClose();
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
    tmrPause->start(DialUpTimes.Pause);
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
    // Only once the wait for a call ended without one: never while the dial-up window works.
    if (FDialling && !FModemConnected && FDialWaitEnded)
        PostClose();
    FCloseRequested = false;
    if (frmTrans && frmTrans->isVisible())
        frmTrans->activateWindow();
}

// Every way of closing ends here: Close, the close box, Escape and a posted close. A scan or fetch
// that waits ends at once, and nothing shows the window again.
void TfrmPC::done(int result)
{
    // A running Synchronize first ends what it began (ZpPCSync.cpp), then closes the window.
    if (FOpen && FSyncRunning) {
        StopRunToClose(result);
        return;
    }
    if (FOpen) {
        FOpen = false;
        if (frmNetFnd) {
            frmNetFnd->FStop = true;
            frmNetFnd->hide();
        }
        if (frmTrans)
            frmTrans->hide();
        AbortWait();
        // Before the hang-up: a poll or a timer's request in its guard silences would cancel the
        // escape.
        StopServices();
        if (IsDialUpConnected())
            HangUp();
        FModemConnected = false;
        // Whatever ended the dial (refused, cancelled, failed or hung up), the call is over with
        // the window: the link reads what the line brings again, for the panel detection and the
        // next showing.
        FDialling = false;
        FModemDialling = false;
        FormClose();
    }
    QDialog::done(result);
}

void TfrmPC::cmdCloseClick() { done(mrOk); }

// A close that runs once the event loop is back, for this showing only: one still queued when the
// window has closed by other means must not end the next showing.
void TfrmPC::PostClose()
{
    const int showing = FShowCount;
    QTimer::singleShot(0, this, [this, showing] {
        if (FOpen && showing == FShowCount)
            close();
    });
}

void TfrmPC::StopServices()
{
    if (FVPanelRunning)
        StopVirtualPanel();
    for (QTimer* timer : {TimerH, tmrDisplay, tmrTimeout, tmrPause, tmrLED, TimerMonitor})
        timer->stop();
}

// Stops the services again: one started while the call was being hung up must not outlive the
// window.
void TfrmPC::FormClose()
{
    StopServices();
    if (FMonitorRecording)
        cmdStartMonitorClick();
    ClosePort();
    FAttachedNode = 0;
}

// The logo page belongs to upgraded networks, which this program's panels are not.
bool TfrmPC::IsUpgradedNetwork() const { return false; }
