// The dial-up link of the panel connection window: the modem of each call, the dial-up window's
// status from the modem's events, the wait for the connection, the keep-alive and the supervision
// of an idle call, and the ways a call ends.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpDialing.h"
#include "comms/ZpPC.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {
constexpr quint8 kKeepAlive = 0x56;
constexpr quint8 kTerminated = 0x3C;  // the panel's answer when it ends the call
constexpr int kDialerWidth = 595;
}  // namespace

int TfrmPC::DialTimeoutSeconds(int dialInIndex)
{
    switch (dialInIndex) {
    case 2: return 180;
    case 3: return 300;
    default: return 120;  // "1 Minute" and "2 Minutes" alike
    }
}

int TfrmPC::IdleTickLimit(int dialInIndex)
{
    switch (dialInIndex) {
    case 2: return 180;
    case 3: return 300;
    default: return 120;
    }
}

// The modem is active from its initialisation; a call that stands counts whatever the modem says.
bool TfrmPC::IsDialUpConnected() const { return FModemConnected || (FModem && FModem->IsActive()); }

void TfrmPC::CreateModem()
{
    if (FModem) {
        FModem->disconnect(this);
        FModem->deleteLater();
        FModem = nullptr;
    }
    FModem = new TModem(ComPort(), this);
    FModem->Times = ModemTimes;
    const int dialIn = FNetwork ? FNetwork->FDialInTimeout : 0;
    FModem->Times.Dial = DialTimeoutSeconds(dialIn) * 1000;

    const auto status = [](const QString& text) {
        if (frmDialer)
            frmDialer->lblstatus->setText(text);
    };
    connect(FModem, &TModem::ModemOK, this, [this, status] {
        const auto* port = qobject_cast<const TComPort*>(ComPort());
        status(QStringLiteral("Modem Using COM %1").arg(port ? port->ComNumber : FPortIndex + 1));
        FModemReady = true;
        if (frmDialer)
            frmDialer->cmdDial->setEnabled(true);
    });
    connect(FModem, &TModem::Connect, this, [status] { status(QStringLiteral("Connected...")); });
    connect(FModem, &TModem::Busy, this, [status] {
        status(QStringLiteral("Modem Busy"));
        if (frmDialer)
            frmDialer->ShowBusy();
    });
    const auto failed = [status](const char* text) {
        return [status, text] {
            status(QLatin1String(text));
            if (frmDialer)
                frmDialer->ResetDialControls();
        };
    };
    connect(FModem, &TModem::NoCarrier, this, failed("No Carrier"));
    connect(FModem, &TModem::NoDialTone, this, failed("No Dial Tone"));
    connect(FModem, &TModem::Error, this, failed("Error with modem"));
    connect(FModem, &TModem::ConnectFailed, this, [status] {
        status(QStringLiteral("Connect failed"));
        // The number can be dialled again.
        if (frmDialer)
            frmDialer->ResetDialControls();
    });
    connect(FModem, &TModem::DialTimedOut, this, [status] {
        status(QStringLiteral("Timeout Waiting for Modem"));
        if (frmDialer)
            frmDialer->ShowDialTimedOut();
    });
    connect(FModem, &TModem::DialCount, this, [this, status](int seconds) {
        if (FModemDialling)
            status(QStringLiteral("%1 S").arg(seconds));
    });
    connect(FModem, &TModem::CommandProcessed, this, [status](TModem::TResult result) {
        status(result == TModem::TResult::ModemError ? QStringLiteral("Modem returned an error")
                                                      : QStringLiteral("Modem did not respond"));
    });
    connect(FModem, &TModem::LineSpeed, this, [this](int) {
        FDialling = false;
        FModemConnected = true;
        FModemDialling = false;
        // The count of missed keep-alives is the run's, not the call's: a line that failed on the
        // last call is given no fresh allowance on this one.
        FTerminatedByPanel = false;
        if (frmDialer)
            frmDialer->close();
        WakeDialWait();
    });
}

void TfrmPC::WakeDialWait()
{
    if (FDialWait)
        FDialWait->quit();
}

void TfrmPC::ConnectDialUp()
{
    if (!frmDialer)
        return;
    if (FHideModemList) {
        // The phone book's numbers: the port must open first.
        const bool opened = OpenChosenPort();
        if (!opened) {
            ShowPortOpenFailed(this);
            FDialling = false;
            FCloseRequested = true;
            FPortFailed = true;
            return;
        }
        OpenModem();
        return;
    }
    if (FModemConnected)
        return;
    // The project's panels that can be called.
    QTreeWidget* list = frmDialer->lstvwModem;
    list->clear();
    if (TNetNode* nodes = Nodes())
        for (bool found = nodes->First(); found; found = nodes->Next(nodes->FRecNo)) {
            const RNodeRec& r = nodes->FRecord;
            if (r.ModemAttached || r.DialerFitted)
                new QTreeWidgetItem(list, {QStringLiteral("%1 - %2").arg(r.NodeNumber).arg(r.Name.str()),
                                           r.SiteNumber.str()});
        }
    if (list->topLevelItemCount() == 0) {
        MessageDlg(QStringLiteral("There are No Modems attached to any panels on the Network"),
                   TMsgDlgType::mtWarning, mbOK, this);
        // Nothing can be called: the call ends here, as when the dial-up window is left without
        // a connection, rather than leave an empty window behind.
        FCloseRequested = true;
        return;
    }
    list->setCurrentItem(list->topLevelItem(0));
    frmDialer->lblnum->setText(list->topLevelItem(0)->text(1));
    OpenModem();
}

void TfrmPC::OpenModem()
{
    FModemDialling = true;
    FModemReady = false;
    FModemConnected = false;
    FDialWaitEnded = false;
    imgPhone->show();
    if (!FModem)
        CreateModem();
    connect(frmDialer, &TfrmDialer::DialRequested, this, &TfrmPC::DialNumber, Qt::UniqueConnection);
    connect(frmDialer, &TfrmDialer::CancelRequested, this, &TfrmPC::DialerCancelled, Qt::UniqueConnection);
    frmDialer->show();
    frmDialer->raise();
    const bool opened = OpenChosenPort();
    if (!opened) {
        ClosePort();
        MessageDlg(QStringLiteral("Failed to Open COM Port, Make sure no other Applications are using it"),
                   TMsgDlgType::mtError, mbOK, this);
        FCloseRequested = true;
        FPortFailed = true;
        FDialling = false;
        FModemDialling = false;
        frmDialer->hide();
        return;
    }
    if (!FModem->Initialize()) {
        MessageDlg(QStringLiteral("Error in Initialization"), TMsgDlgType::mtError, mbOK, this);
        return;
    }
    // The dial-up window works meanwhile: Dial, Cancel and the modem's events.
    QEventLoop wait;
    FDialWait = &wait;
    const QMetaObject::Connection closed = connect(ComPort(), &TPanelLine::LineClosed, &wait, &QEventLoop::quit);
    if (!FModemConnected && PortOpen() && !FCancel)
        wait.exec();
    disconnect(closed);
    FDialWait = nullptr;
    if (!FModemConnected)
        FDialWaitEnded = true;
}

void TfrmPC::DialNumber(const QString& number)
{
    QCoreApplication::processEvents();
    if (!TModem::IsDiallable(number)) {
        MessageDlg(QStringLiteral("Invalid Phone Number"), TMsgDlgType::mtWarning, mbOK, this);
        if (frmDialer)
            frmDialer->ResetDialControls();
        return;
    }
    if (!FModem || !FModem->Dial(number)) {
        MessageDlg(QStringLiteral("Error Dialing"), TMsgDlgType::mtError, mbOK, this);
        if (frmDialer)
            frmDialer->ResetDialControls();
    }
}

void TfrmPC::HangUp()
{
    TimerH->stop();
    FModemConnected = false;
    FModemDialling = false;
    if (FModem) {
        // The modem's answers to the hang-up are its own, and so is the line until "ATH0" has been
        // answered: the link neither reads nor writes meanwhile. The guard silences run the event
        // loop, where a timer or a button could otherwise start a request.
        FDialling = true;
        {
            const QScopedValueRollback hangingUp(FHangingUp, true);
            FModem->HangUp();
        }
        FModem->disconnect(this);
        FModem->deleteLater();
        FModem = nullptr;
    }
    ClosePort();
    FDialling = false;
    ForgetConnection();
    if (frmDialer)
        frmDialer->close();
    WakeDialWait();
}

void TfrmPC::ForgetConnection()
{
    for (QComboBox* list : {cmbEventPanel, cmbVPanel, cmbAnalog})
        list->clear();
    FSettingChecks = true;
    lsvTransfere->clear();
    FSettingChecks = false;
    for (QAction* a : {actChange, actSynchronize, actTag})
        a->setEnabled(false);
    cmdSyncTime->setEnabled(false);
    tmrTimeout->stop();
}

void TfrmPC::DialerCancelled()
{
    HangUp();
    AbandonConnection();
    if (FOpen)
        PostClose();
}

bool TfrmPC::KeepAlive()
{
    if (frmNetFnd && frmNetFnd->FStop)
        frmNetFnd->FStop = false;
    if (cmbEventPanel->count() == 0 || cmbAnalog->count() == 0) {
        imgPhone->hide();
        return false;
    }
    const int node = cmbEventPanel->itemText(0).left(2).trimmed().toInt();
    ClearRx();
    if (!SendPacket(quint8(node), kKeepAlive, QByteArray(1, '\0')) || !WaitReply(DialUpTimes.KeepAliveReply))
        return false;
    if (ReplyCommand() == kTerminated && !ReplyData().isEmpty()) {
        FTerminatedByPanel = true;
        if (frmDialer)
            frmDialer->cmdCancelClick();
        MessageDlg(QStringLiteral("The Connection has been terminated by the panel"), TMsgDlgType::mtWarning, mbOK,
                   this);
        return false;
    }
    return true;
}

void TfrmPC::tmrPauseTimer()
{
    tmrPause->stop();
    TimerH->start(DialUpTimes.Tick);
}

void TfrmPC::TimerHTimer()
{
    if (!TimerH->isActive())
        return;
    const bool transferShowing = frmTrans && frmTrans->isVisible();
    const bool searchShowing = frmNetFnd && frmNetFnd->isVisible();
    // Never while a request waits or a transfer or search runs: a second command could start in it.
    const auto enableWindow = [&] {
        if (!IsWaiting() && !transferShowing && !searchShowing)
            setEnabled(true);
    };
    enableWindow();
    if (PortOpen() && FVPanelRunning) {
        FIdleTicks = 0;
        return;
    }
    if (transferShowing || searchShowing || (frmDialer && frmDialer->isVisible()) || imgPhone->isHidden()) {
        enableWindow();
        FIdleTicks = 0;
        return;
    }
    TimerH->stop();
    shp->show();
    if (isEnabled()) {
        // A panel that ended the call answered: the call is gone, but no keep-alive went missing.
        if (KeepAlive())
            FKeepAliveFailures = 0;
        else if (!FTerminatedByPanel)
            ++FKeepAliveFailures;
        if (FKeepAliveFailures >= LostAfterMisses)
            ConnectionLost();
    }
    ++FIdleTicks;
    const int dialIn = FNetwork ? FNetwork->FDialInTimeout : 0;
    if (FIdleTicks > IdleTickLimit(dialIn)) {
        imgPhone->hide();
        shp->hide();
        HangUp();
        MessageDlg(QStringLiteral("Dial-Up Connection to Panel has Timed Out"), TMsgDlgType::mtInformation, mbOK,
                   this);
        setEnabled(true);
        return;
    }
    if (FOpen)
        TimerH->start(DialUpTimes.Tick);
    shp->hide();
}

void TfrmPC::ConnectionLost()
{
    TimerH->stop();
    imgPhone->hide();
    ForgetConnection();
    setEnabled(true);
    if (FVPanelRunning)
        StopVirtualPanel();
    MessageDlg(QStringLiteral("Connection to Panel Lost!"), TMsgDlgType::mtInformation, mbOK, this);
    HangUp();
}

void TfrmPC::PrepareForDialer()
{
    for (QWidget* page : {tabTransfer, tabLogo, tabMonitor}) {
        pgcMain->setTabVisible(pgcMain->indexOf(page), false);
        // A hidden page no longer widens the window.
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    const int at = pgcMain->indexOf(tabVirtualPanel);
    if (at > 0) {
        const QString caption = pgcMain->tabText(at);
        pgcMain->removeTab(at);
        pgcMain->insertTab(0, tabVirtualPanel, caption);
    }
    resize(kDialerWidth, height());
}
