/*
 * A dialog that moves a single-panel project's whole configuration over a serial port in either
 * direction, and can also show the raw bytes arriving on that port. SetupConnection comes before
 * the window is shown, as it supplies the project and the port number. A click handler then opens
 * the port and runs the exchange one line at a time, each request waiting for its reply.
 * FErrorText carries the reason of a failure from the exchange back to the handler, which shows
 * it, and FRunning blocks a second transfer and the closing of the window meanwhile.
 * RunSingleLoopTransfer uses the same window for a command-line send, which starts by itself and
 * retries with growing pauses.
 */
#include "comms/ZpYorv.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "comms/PortMonitor.h"
#include "comms/YorvLine.h"
#include "comms/YorvRetrieve.h"
#include "comms/YorvSend.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"

// Null until the window is created, so users of this pointer test it first; RunSingleLoopTransfer
// returns 1 when there is none.
TfrmYorv* frmYorv = nullptr;

namespace {
const QString kDataCorruption = QStringLiteral("There was a Data corruption during transfer");
const QString kRetrieved = QStringLiteral("Configuration Successfully Retrieved");
const QString kTransferred = QStringLiteral("Configuration successfully transferred");

// The messages in force while the send asks the panel who it is.
const QString kSendNoLink = QStringLiteral(
    "Cannot establish a link to the panel!\r\n\r\nCheck that the serial cable is correctly connected and that "
    "thecorrect COM port is selected in the File/Options menu\rCheck that the panel Write Enable switch is on "
    "and the\r\"PC CONFIGURATION, Awaiting Link, system not operational\" menu option has been selected.");
const QString kSendIncompatible = QStringLiteral(
    "Cannot establish a link to the panel!\r\nThis may be due to incompatiblity between this version of the "
    "configuration\r\n program and the firmware on the panel. Check the Panel protocol version, it may be too "
    "old or invalid.");
const QString kSendNewerPanel = QStringLiteral(
    "The Panel you are trying to connect to has an newer version of protocol than your configuration has "
    "specified.\rTo Correct this - Edit the Panel settings and Change the Version to Yorv 1/2.\rThe "
    "Configuration has not been transfered this time.");
const QString kSendWrongLoopA = QStringLiteral(
    "Cannot send configuration to panel!\r\nThis is because the loop protocol you are using is "
    "incompatable\r\n with the panel protocol.\r\nSpecify the Rurevu protocol to download to this panel in "
    "the future.");
const QString kSendWrongLoopH = QStringLiteral(
    "Cannot send configuration to panel!\r\n\r\nThis is because the loop protocol you are using is "
    "incompatable with the panel protocol.\r\nSpecify the Maviro protocol to download to this panel in the "
    "future.");
// The gauge stands here once the panel has accepted the loop protocol; after that each line of the
// plan brings its own gauge value.
constexpr int kGaugeAfterQuery = 10;
constexpr char kYorvClosingRequest = 'x';

const char* const kHelp =
    "Retrieving a configuration from the panel\n"
    "1. Connect the download lead (part T946) to socket J5 on the Q7301 board; unplug the printer first if one is fitted.\n"
    "2. Connect the other end of the lead to a free serial port of this computer.\n"
    "3. Switch the write-enable switch SW1 on the display board (Q7302, or Q7310 on the second generation) on.\n"
    "4. Check that the COM port in File - Options is the one the lead is on.\n"
    "5. Press the processor reset SW2.\n"
    "6. With the panel's keys, select \"Transfer configuration to PC\" on the panel's status display.\n"
    "7. Press \"Retrieve Configuration from Yorv\" in this window.\n"
    "8. Save the project.\n"
    "9. Switch SW1 off, restart the panel and reconnect the printer.\n"
    "\n"
    "Sending a configuration to the panel\n"
    "1. Connect the download lead (part T946) to socket J5 on the Q7301 board; unplug the printer first if one is fitted.\n"
    "2. Connect the other end of the lead to a free serial port of this computer.\n"
    "3. Switch the write-enable switch SW1 on the display board (Q7302, or Q7310 on the second generation) on.\n"
    "4. Check that the COM port in File - Options is the one the lead is on.\n"
    "5. Press the processor reset SW2.\n"
    "6. With the panel's keys, select \"Transfer configuration from PC\" on the panel's status display.\n"
    "7. Press \"Send Configuration to Yorv\" in this window.\n"
    "8. Switch SW1 off, restart the panel and reconnect the printer.\n";

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The bar is a child of the panel that holds it, so hiding or showing the panel, as resetProgress
// and the transfers do, takes the bar along.
QProgressBar* gauge(QWidget* panel, const char* name)
{
    auto* bar = named(new QProgressBar(panel), name);
    bar->setRange(0, 100);
    bar->setValue(0);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    return bar;
}
}  // namespace

TfrmYorv::TfrmYorv(QWidget* parent) : QDialog(parent), CharTimeoutMs(kYorvCharTimeoutMs), FPort(new TComPort(this))
{
    setObjectName(QStringLiteral("frmYorv"));
    setWindowTitle(QStringLiteral("Yorv Transfer"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    // Holds only until SetupConnection sets the real port number.
    FPort->ComNumber = 1;

    lblHeader = named(new QLabel(QStringLiteral("Yorv Connect"), this), "lblHeader");
    lblHeader->setAutoFillBackground(true);
    lblHeader->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 8px; font-weight: bold; }"));

    pgcmain = named(new QTabWidget(this), "pgcmain");
    // The page is made without a parent; addTab gives it one, so it is destroyed with the dialog.
    auto* transfer = named(new QWidget, "tabTransfer");
    pgcmain->addTab(transfer, QStringLiteral("Transfer"));
    auto* retrieveGroup = new QGroupBox(QStringLiteral("Retrieve Config"), transfer);
    cmdretireve = named(new QPushButton(QStringLiteral("Retrieve Configuration from Yorv"), retrieveGroup), "cmdretireve");
    pnlProgRet = named(new QWidget(retrieveGroup), "pnlProgRet");
    ProgRetrv = gauge(pnlProgRet, "ProgRetrv");
    auto* retrieveLayout = new QVBoxLayout(retrieveGroup);
    retrieveLayout->addWidget(cmdretireve);
    retrieveLayout->addWidget(pnlProgRet);
    auto* sendGroup = new QGroupBox(QStringLiteral("Send Config"), transfer);
    cmdSend = named(new QPushButton(QStringLiteral("Send Configuration to Yorv"), sendGroup), "cmdSend");
    pnlProgSend = named(new QWidget(sendGroup), "pnlProgSend");
    ProgSend = gauge(pnlProgSend, "ProgSend");
    auto* sendLayout = new QVBoxLayout(sendGroup);
    sendLayout->addWidget(cmdSend);
    sendLayout->addWidget(pnlProgSend);
    auto* transferLayout = new QVBoxLayout(transfer);
    transferLayout->addWidget(retrieveGroup);
    transferLayout->addWidget(sendGroup);
    transferLayout->addStretch(1);

    auto* help = named(new QWidget, "tabHelp");
    pgcmain->addTab(help, QStringLiteral("Help With Transfer"));
    txthelp = named(new QPlainTextEdit(QString::fromLatin1(kHelp), help), "txthelp");
    txthelp->setReadOnly(true);
    txthelp->setLineWrapMode(QPlainTextEdit::NoWrap);
    (new QVBoxLayout(help))->addWidget(txthelp);

    auto* monitorPage = named(new QWidget, "tabMonitor");
    pgcmain->addTab(monitorPage, QStringLiteral("Monitor Mode"));
    // The monitor's controls are built elsewhere but kept as members here, because the connections
    // below and stopMonitor need them.
    const TMonitorControls monitor = BuildMonitorPage(monitorPage, this);
    cmdStartMonitor = monitor.cmdStartMonitor;
    cmdFont2 = monitor.cmdFont2;
    cmdSavemonitor = monitor.cmdSavemonitor;
    cmdClear = monitor.cmdClear;
    txtcom = monitor.txtcom;
    TimerMonitor = monitor.TimerMonitor;

    cmdclose = named(new QPushButton(QStringLiteral("Close"), this), "cmdclose");
    // Enter presses Close rather than starting a transfer, unless another button has the focus.
    cmdclose->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdclose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(pgcmain, 1);
    layout->addLayout(bottom);
    resize(480, 420);

    connect(cmdretireve, &QPushButton::clicked, this, &TfrmYorv::cmdretireveClick);
    connect(cmdSend, &QPushButton::clicked, this, &TfrmYorv::cmdSendClick);
    connect(cmdclose, &QPushButton::clicked, this, &TfrmYorv::cmdcloseClick);
    connect(cmdStartMonitor, &QPushButton::clicked, this, &TfrmYorv::cmdStartMonitorClick);
    connect(TimerMonitor, &QTimer::timeout, this, &TfrmYorv::TimerMonitorTimer);
    connect(cmdFont2, &QPushButton::clicked, this, &TfrmYorv::cmdFont2Click);
    connect(cmdSavemonitor, &QPushButton::clicked, this, &TfrmYorv::cmdSavemonitorClick);
    connect(cmdClear, &QPushButton::clicked, this, &TfrmYorv::cmdClearClick);
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged.
    connect(pgcmain, &QTabWidget::currentChanged, this, &TfrmYorv::pgcmainChange);
    resetProgress();
}

TfrmYorv::~TfrmYorv() = default;

// Must run before each showing: it also clears what the last use left behind, including the retry
// delay, which otherwise keeps growing from one send to the next.
void TfrmYorv::SetupConnection(TNetwork* network, int port, TCommandLine commandLine)
{
    FNetwork = network;
    // The settings hold an index counted from 0, the command line the COM number itself: a port of
    // 2 means COM3 from the settings and COM2 from the command line.
    FPort->ComNumber = commandLine.On ? port : port + 1;
    resetProgress();
    FCommandLine = commandLine;
    FRetryDelay = 0;
    FSent = false;
}

// Reports a failure to the user itself, so callers simply leave without setting FErrorText.
bool TfrmYorv::OpenPort()
{
    // The port may still be open from the monitor, since stopMonitor does not close it; it is then
    // used as it is.
    if (!FPort->IsOpen() && !FPort->Open()) {
        ShowPortOpenFailed(this);
        return false;
    }
    FPort->FlushInBuffer();
    FPort->FlushOutBuffer();
    return true;
}

void TfrmYorv::ClosePort() { FPort->Close(); }

// Old input is thrown away before writing, so that a late or surplus reply to an earlier line is
// not taken for the answer to this one.
void TfrmYorv::SendLine(const QString& payload)
{
    FPort->FlushInBuffer();
    FPort->FlushOutBuffer();
    // The line leaves before anything else happens: the closing "x" gets no reply, and the port
    // may be closed right after it.
    if (FPort->Write(FrameYorvLine(payload)))
        FPort->Drain(CharTimeoutMs);
}

// Collects bytes until the reader has a whole line; line is set only when the result is true. The
// timeout applies to each silence and not to the line as a whole, so a slow panel that keeps
// sending is not cut off. A corrupt line is reported here at once, in addition to whatever the
// caller shows for the failed transfer.
bool TfrmYorv::ReadLine(QString& line)
{
    TYorvLineReader reader;
    for (;;) {
        quint8 byte = 0;
        while (FPort->BytesAvailable() > 0 && FPort->GetChar(byte)) {
            // Pending goes on with the next byte already received; only when none is left does the
            // outer loop wait for more.
            switch (reader.Feed(char(byte))) {
            case TYorvLineReader::TState::Pending: continue;
            case TYorvLineReader::TState::Line: line = reader.Payload(); return true;
            case TYorvLineReader::TState::Corrupt: MessageDlg(kDataCorruption, TMsgDlgType::mtError, mbOK, this); return false;
            case TYorvLineReader::TState::Overlong: return false;
            }
        }
        if (!FPort->WaitInput(CharTimeoutMs))
            return false;
    }
}

// The reply must match exactly. Silence, a corrupt line and a wrong answer all give false, and the
// caller does not learn which it was.
bool TfrmYorv::ExpectReply(const QString& expected)
{
    QString line;
    return ReadLine(line) && line == expected;
}

bool TfrmYorv::hasPanel() const { return FNetwork && FNetwork->FNodes && FNetwork->FNodes->IsOpen() && FNetwork->NodeCount() > 0; }

// When false, the text for the user is already in FErrorText, so the caller only has to return.
bool TfrmYorv::singlePanelProject()
{
    // The panel holds one loop and a single-panel project's tables; a network project's
    // configuration is not one it can take or give, which is told as a send the panel could not
    // take whole.
    if (FNetwork && GetProductMode() == 1)
        return true;
    FErrorText = kYorvSendErrorMessage;
    return false;
}

// Leaves the port open, unlike SendConfiguration: after a success the window closes and closeEvent
// closes the port, and after a failure the next OpenPort uses it again.
void TfrmYorv::RetrieveConfiguration()
{
    if (!singlePanelProject())
        return;
    pnlProgRet->show();
    ProgRetrv->setValue(0);
    // Every line is collected and checked before the project is touched: a retrieval that ends
    // part-way leaves the project as it was.
    const TYorvExchange exchange = [this](char request, QString& reply) {
        SendLine(QString(QChar::fromLatin1(request)));
        // The closing "x" has no reply: waiting for one would only hold the window.
        return request == kYorvClosingRequest || ReadLine(reply);
    };
    // The exchange and the gauge are passed in as callbacks, so the retrieval itself knows neither
    // the port nor the window. Only a success takes the gauge to 100 and clears the error text.
    if (RunYorvRetrieval(*FNetwork, exchange, [this](int progress) { ProgRetrv->setValue(progress); }, FErrorText)) {
        ProgRetrv->setValue(100);
        FErrorText.clear();
    }
}

// Closes the port after the attempt, whether it worked or not, which is why a retry has to open it
// again.
void TfrmYorv::SendConfiguration()
{
    if (!hasPanel())
        return;
    if (singlePanelProject()) {
        pnlProgSend->show();
        ProgSend->setValue(0);
        sendLines();
    }
    ClosePort();
}

// The send is a strict dialogue: "F" asks for the version, "Q" with the protocol letter asks
// whether the loops match, then the lines of the plan follow in order. Any missing or wrong reply
// ends it at that point, and FSent becomes true only after the last line was acknowledged.
void TfrmYorv::sendLines()
{
    // What would stop the send part-way is known before the first line: such a send sends nothing.
    const TYorvSendPlan plan = BuildYorvSend(*FNetwork);
    if (!plan.Failure.isEmpty()) {
        FErrorText = plan.Failure;
        return;
    }
    // FErrorText is set before each step to the message that fits if that step fails, so a plain
    // return is enough to report it. Silence after "F" therefore gives the no-link text.
    FErrorText = kSendNoLink;
    SendLine(QStringLiteral("F"));
    QString version;
    if (!ReadLine(version))
        return;
    // A reply of "F1.7", for example, stops here as incompatible.
    if (version != u"F1.9" && version != u"F1.8") {
        FErrorText = kSendIncompatible;
        return;
    }
    // Only a 1.9 panel is compared with the project's version: "F1.9" against a plan for 1.8 is
    // refused, while a panel answering "F1.8" goes on whatever the plan's version is.
    if (version == u"F1.9" && plan.Version != u"1.9") {
        FErrorText = kSendNewerPanel;
        return;
    }
    FErrorText = plan.Protocol == 'A' ? kSendWrongLoopA : kSendWrongLoopH;
    SendLine(u'Q' + QChar::fromLatin1(plan.Protocol));
    if (!ExpectReply(QStringLiteral("Q")))
        return;
    ProgSend->setValue(kGaugeAfterQuery);
    FErrorText = kYorvSendErrorMessage;
    for (const TYorvSendLine& line : plan.Lines) {
        SendLine(line.Payload);
        // The panel acknowledges a line with its first character, just as "QA" is answered by "Q".
        if (!ExpectReply(line.Payload.left(1)))
            return;
        ProgSend->setValue(line.GaugeAfter);
    }
    FErrorText.clear();
    FSent = true;
}

void TfrmYorv::resetProgress()
{
    pnlProgRet->hide();
    pnlProgSend->hide();
    ProgRetrv->setValue(0);
    ProgSend->setValue(0);
}

// The project is asked again each time, because a retrieval may have changed whether it has a
// panel to send.
void TfrmYorv::enableTransferButtons()
{
    cmdretireve->setEnabled(true);
    cmdSend->setEnabled(hasPanel());
}

void TfrmYorv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the window on its screen. With a free area of 1920 by 1040 at the origin and a
    // window of 480 by 420, the centres are (959, 519) and (239, 209), so it moves to (720, 310).
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    pgcmain->setCurrentIndex(0);
    cmdSend->setEnabled(hasPanel());
    FMonitoring = false;
    // The command line's start sends at once, from the window's own event loop.
    if (FCommandLine.On)
        QTimer::singleShot(0, this, &TfrmYorv::cmdSendClick);
}

void TfrmYorv::cmdretireveClick()
{
    // The pauses between command-line attempts keep the window answering, with Send enabled: a
    // press then must not start a second transfer inside the first.
    if (FRunning)
        return;
    cmdretireve->setEnabled(false);
    cmdSend->setEnabled(false);
    FErrorText.clear();
    if (!OpenPort()) {
        enableTransferButtons();
        return;
    }
    FRunning = true;
    RetrieveConfiguration();
    // Cleared before the messages and before close(), because closeEvent refuses to close the
    // window while it is set.
    FRunning = false;
    if (!FErrorText.isEmpty())
        MessageDlg(FErrorText, TMsgDlgType::mtWarning, mbOK, this);
    enableTransferButtons();
    if (FErrorText.isEmpty()) {
        MessageDlg(kRetrieved, TMsgDlgType::mtInformation, mbOK, this);
        // The window object is used again, so the gauges are put back before it closes.
        resetProgress();
        close();
        return;
    }
    resetProgress();
}

void TfrmYorv::cmdSendClick()
{
    if (FRunning)
        return;
    cmdretireve->setEnabled(false);
    cmdSend->setEnabled(false);
    FErrorText.clear();
    // Keeps an earlier successful send from standing as the result of this one.
    FSent = false;
    if (!OpenPort()) {
        enableTransferButtons();
        return;
    }
    FRunning = true;
    SendConfiguration();
    // Only a command-line send retries; a user sees the message and can press the button again.
    if (!FErrorText.isEmpty() && FCommandLine.On) {
        for (int attempt = 0; attempt < CommandLineRetries && !FErrorText.isEmpty(); ++attempt) {
            cmdSend->setEnabled(true);
            resetProgress();
            // The pause grows by one step per attempt: one step before the first retry, two before
            // the second, three before the third.
            FRetryDelay += RetryStepMs;
            pause(FRetryDelay);
            if (!OpenPort()) {
                // The port has gone: the attempts end with its message, and the window waits
                // for the user.
                cmdSend->setEnabled(false);
                FRunning = false;
                return;
            }
            SendConfiguration();
        }
        // A retry that worked closes the window without a message, as nobody may be there to
        // confirm it.
        if (FErrorText.isEmpty()) {
            FRunning = false;
            close();
            return;
        }
    }
    FRunning = false;
    if (!FErrorText.isEmpty())
        MessageDlg(FErrorText, TMsgDlgType::mtWarning, mbOK, this);
    else if (!FCommandLine.On)
        MessageDlg(kTransferred, TMsgDlgType::mtInformation, mbOK, this);
    enableTransferButtons();
    resetProgress();
    // Reached when the first command-line attempt succeeded or when the retries are used up; in
    // the second case the warning above has been shown first.
    if (FCommandLine.On) {
        ClosePort();
        close();
    }
}

// Waits in an event loop of its own, so the window repaints and takes input meanwhile. Clicks
// therefore do arrive during the pause, and FRunning is what holds them off.
void TfrmYorv::pause(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

void TfrmYorv::cmdcloseClick() { close(); }

void TfrmYorv::closeEvent(QCloseEvent* event)
{
    // Leaving in the middle of a send would leave the panel half configured.
    if (FRunning) {
        event->ignore();
        return;
    }
    stopMonitor();
    ClosePort();
    // For a visible dialog Qt's handler calls reject() in turn, so FRunning must be false by now
    // or the window would stay open.
    QDialog::closeEvent(event);
}

// Escape comes here directly without a close event, so the same guard and the same clean-up are
// needed as in closeEvent.
void TfrmYorv::reject()
{
    if (FRunning)
        return;
    stopMonitor();
    ClosePort();
    QDialog::reject();
}

// Also called when no monitor is running, as on each close. It leaves the port open; closing is up
// to the caller.
void TfrmYorv::stopMonitor()
{
    FMonitoring = false;
    ShowMonitorRunning(*cmdStartMonitor, false);
    TimerMonitor->stop();
}

// The same button starts and stops the monitor, and FMonitoring decides which.
void TfrmYorv::cmdStartMonitorClick()
{
    if (FMonitoring) {
        stopMonitor();
        return;
    }
    // A port that cannot be opened leaves the monitor stopped, without a word.
    if (!FPort->IsOpen() && !FPort->Open()) {
        ClosePort();
        return;
    }
    FMonitoring = true;
    ShowMonitorRunning(*cmdStartMonitor, true);
    TimerMonitor->start();
}

void TfrmYorv::TimerMonitorTimer() { AppendMonitorBytes(*FPort, *txtcom); }

// The monitor must not go on reading once its page is left, or it would take bytes from the
// replies a transfer waits for.
void TfrmYorv::pgcmainChange(int)
{
    if (FMonitoring)
        stopMonitor();
}

void TfrmYorv::cmdFont2Click() { ChooseMonitorFont(*txtcom, this); }
void TfrmYorv::cmdSavemonitorClick() { SaveMonitorText(*txtcom, this); }

void TfrmYorv::cmdClearClick() { txtcom->clear(); }

// Here port is the COM number itself, not an index. Showing the window is what starts the send,
// through showEvent, and the exit status is read after the modal window has ended.
int RunSingleLoopTransfer(TNetwork& network, int port)
{
    if (!frmYorv)
        return 1;
    frmYorv->SetupConnection(&network, port, TCommandLine{true});
    ShowModal(frmYorv);
    return frmYorv->ExitStatus();
}
