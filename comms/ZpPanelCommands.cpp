#include "comms/ZpPanelCommands.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "comms/ZPNetFnd.h"
#include "comms/ZpDialing.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpYorv.h"
#include "comms/Zpflash.h"
#include "model/RecordFile.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/BalloonTip.h"
#include "platform/ComPort.h"
#include "platform/StatusBar.h"
#include "ui/ZpLoad.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpStrings.h"

namespace {
constexpr int kPortCount = 8;  // COM1 to COM8
constexpr quint8 kLoopProtocolRequest = 0x40;
constexpr int kCommsVersionTries = 2;
const QColor kBalloonBack(0xFF, 0xFF, 0xE1);
constexpr int kBalloonTextLimit = 520;
const QColor kReportColour(0x00, 0x00, 0x80);
const QColor kListColour(0xFF, 0x00, 0x00);

bool validPort(int index) { return index >= 0 && index < kPortCount; }

void resetLink(TfrmPC& pc)
{
    pc.FSeq = 0;
    pc.FLastRxSeq = 0;
    pc.FRxState = 0;
}

char protocolLetterOfCode(int code)
{
    switch (code) {
    case 0: return 'A';
    case 1: return 'H';
    case 2: return 'U';
    default: return '\0';
    }
}
}  // namespace

TPanelCommands::~TPanelCommands()
{
    delete m_balloon;
}

template <typename Command>
bool TPanelCommands::TakeOverFromDetection(Command command)
{
    if (!m_detecting)
        return false;
    ++m_run;
    // The abandoned run sends nothing more: not even the further tries of the request it waits in.
    if (frmPC) {
        frmPC->FCancel = true;
        frmPC->AbortWait();
    }
    QTimer::singleShot(0, tmrPoll, command);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The panel connection window

void TPanelCommands::actPCConnectExecute()
{
    if (!frmPC || TakeOverFromDetection([this] { actPCConnectExecute(); }))
        return;
    if (GetProductMode() == 1) {
        ShowSinglePanelLink();
        m_context.RefreshTree();
        return;
    }
    TNetwork& network = m_context.Network();
    FSnapshot.Take(network);
    const bool hadPanels = network.FNodes && network.FNodes->IsOpen() && network.NodeCount() > 0;
    frmPC->Setup(&network, TPortIndex{m_context.Settings().FCommPort}, TDialUp{false}, THideModemList{false},
                 TLiteFlag{m_context.IsLiteProject()});
    // No automatic save while the window works on the project.
    m_context.StopAutoSave();
    const quint64 changesBefore = RecordChangeCount();
    const QString fileBefore = network.GetProjectFileName();
    m_context.ShowForm(frmPC);
    m_context.ApplyAutoSaveInterval();
    MarkModifiedIfChanged(changesBefore);
    FollowProjectRename(fileBefore);
    if (frmPC->ProjectTurnedLite() && !hadPanels) {
        m_context.SetLiteProject(true);
        m_context.ShowProjectState(true);
    }
    if (frmPC->PanelsWereRead()) {
        network.DedupeMembers();
        m_context.RefreshTree();
        // No recount of the loop offsets: a panel's offset is what the panel reported, or what the
        // project held for a panel that reports none, and the next send writes it back. Counted
        // on from the panels before it, it would change under panels nobody told.
        if (!network.FNodes || !network.FNodes->FChanged)
            m_context.RefreshLoopCaptions();
    }
    if (frmPC->chkviewc->isChecked() && !FSnapshot.IsEmpty())
        ShowNewItemsReport();
    if (m_context.SelectedNode())
        m_context.Navigator().SelectRecordByCode(m_context.SelectedKey());
}

void TPanelCommands::FollowProjectRename(const QString& fileBefore)
{
    const QString file = m_context.Network().GetProjectFileName();
    if (file == fileBefore)
        return;
    const QString caption = m_context.WindowCaption();
    if (caption.endsWith(fileBefore))
        m_context.SetWindowCaption(caption.left(caption.size() - fileBefore.size()) + file);
    // The next save writes another file than the one opened: the user is to know which.
    m_context.Message(QStringLiteral("A loop protocol 'U' panel was read: the project is now a Vore project, and "
                                     "File > Save writes it to\r")
                          + file,
                      TMsgDlgType::mtInformation, mbOK);
}

void TPanelCommands::ShowSinglePanelLink()
{
    if (!frmYorv)
        return;
    frmYorv->SetupConnection(&m_context.Network(), m_context.Settings().FCommPort, TCommandLine{false});
    // No automatic save while the window may be writing a retrieved configuration.
    m_context.StopAutoSave();
    const quint64 changesBefore = RecordChangeCount();
    m_context.ShowForm(frmYorv);
    m_context.ApplyAutoSaveInterval();
    MarkModifiedIfChanged(changesBefore);
}

// Only what the connection window changed makes the project unsaved: a look at the panels, a
// fetched event log or a send that failed changes no record.
void TPanelCommands::MarkModifiedIfChanged(quint64 changesBefore)
{
    if (RecordChangeCount() != changesBefore)
        m_context.EndEdit({.Steps = {TEditStep::Modified}});
}

void TPanelCommands::ShowNewItemsReport()
{
    const QStringList lines = FSnapshot.NewItems(m_context.Network());
    if (!frmStrings || lines.isEmpty())
        return;
    frmStrings->Clear();
    frmStrings->rtfStrings->setStyleSheet(QStringLiteral("color: %1;").arg(kReportColour.name()));
    for (const QString& line : lines)
        frmStrings->AddLine(line);
    frmStrings->SetMessage(QStringLiteral("New items in the Configuration :"));
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    m_context.ShowForm(frmStrings);
    frmStrings->rtfStrings->setStyleSheet(QStringLiteral("color: %1;").arg(kListColour.name()));
}

void TPanelCommands::mnuFlashClick()
{
    if (TakeOverFromDetection([this] { mnuFlashClick(); }))
        return;
    if (frmFlash)
        m_context.ShowForm(frmFlash);
}

void PrepareFormsForDialer()
{
    if (frmPC)
        frmPC->PrepareForDialer();
}

void TPanelCommands::HookDialerCancel()
{
    if (m_dialerHooked || !frmDialer)
        return;
    m_dialerHooked = true;
    QObject::connect(frmDialer, &TfrmDialer::CancelRequested, frmDialer, [this] {
        SetRebuildAfterDialUp(false);
        if (gDialerMode)
            FDialerStop = true;
    });
}

void TPanelCommands::actDialUpExecute()
{
    if (!frmPC || TakeOverFromDetection([this] { actDialUpExecute(); }))
        return;
    HookDialerCancel();
    TNetwork& network = m_context.Network();
    const TPortIndex port{m_context.Settings().FModemPort};
    const TLiteFlag lite{m_context.IsLiteProject()};
    const bool hasPanels = network.FNodes && network.FNodes->IsOpen() && network.NodeCount() > 0;
    if (m_context.ConnectToPanelChosen() || !hasPanels) {
        // A number of the phone book; dialer mode calls again until the user cancels. A port
        // that cannot be opened ends it after its message, and so does the application quitting,
        // after which the window would come back at once each time it is shown.
        const quint64 changesBefore = RecordChangeCount();
        for (;;) {
            frmPC->Setup(&network, port, TDialUp{true}, THideModemList{true}, lite);
            const QString fileBefore = network.GetProjectFileName();
            m_context.ShowForm(frmPC);
            FollowProjectRename(fileBefore);
            if (!gDialerMode)
                break;
            if (frmDialer)
                frmDialer->lstvwModem->clear();
            if (FDialerStop || frmPC->PortFailed() || ApplicationQuitting())
                break;
        }
        if (gDialerMode) {
            if (QWidget* window = m_context.DialogParent())
                window->close();
            TerminateApplication();
            return;
        }
        MarkModifiedIfChanged(changesBefore);
        m_context.RefreshTree();
        network.DedupeMembers();
        m_context.SetConnectToPanel(false);
        return;
    }
    frmPC->Setup(&network, port, TDialUp{true}, THideModemList{false}, lite);
    const quint64 changesBefore = RecordChangeCount();
    const QString fileBefore = network.GetProjectFileName();
    m_context.ShowForm(frmPC);
    MarkModifiedIfChanged(changesBefore);
    FollowProjectRename(fileBefore);
    network.DedupeMembers();
    if (FRebuildAfterDialUp)
        m_context.RefreshTree();
    FRebuildAfterDialUp = true;
}

// ---------------------------------------------------------------------------------------------
// Detection of the panel on the cable

void TPanelCommands::tmrPollTimer() { DetectConnectedPanel(false); }

void TPanelCommands::RestartDetection()
{
    tmrPoll->start();
}

void TPanelCommands::DetectConnectedPanel(bool force)
{
    if (!frmPC || m_detecting || frmPC->IsWaiting())
        return;
    // Only while the main window is the program's active window: another of its windows (a modal
    // form, the connection window) keeps the detection away, and so does a minimised main window.
    QWidget* window = m_context.DialogParent();
    QWidget* active = QApplication::activeWindow();
    if (window && (window->isMinimized() || (active && active != window) || QApplication::activeModalWidget()))
        return;
    if (!force && !m_context.Settings().FAutoConn)
        return;
    if (m_context.Navigator().Model().IsEmpty())
        return;
    if (GetProductMode() == 1) {
        if (m_widgets.PCConnect)
            m_widgets.PCConnect->setIcon(TNavigatorView::Picture(PictureConnected));
        if (m_widgets.StatusBar)
            m_widgets.StatusBar->SetPanelText(StatusPanel, QStringLiteral("Yorv"));
        return;
    }
    if (PortHeldElsewhere())
        return;
    tmrPoll->stop();
    TfrmPC& pc = *frmPC;
    resetLink(pc);
    if (frmNetFnd)
        frmNetFnd->FStop = false;
    pc.FCancel = false;
    const int index = m_context.Settings().FCommPort;
    if (!validPort(index)) {
        tmrPoll->start();
        return;
    }
    // A port that will not open (an adapter pulled, the line gone) has no panel on it: said in the
    // status bar as any lost connection is, without a message.
    if (!pc.OpenPort(index + 1)) {
        ShowDetection(0, QString(), -1);
        tmrPoll->start();
        return;
    }
    m_detecting = true;
    const int run = ++m_run;
    auto ends = [&] {
        // The run leaves the port closed, also when a command took over: that command runs only
        // after the run and opens what it needs itself (the firmware window a port of its own,
        // which this one must not read from).
        pc.ClosePort();
        pc.FCancel = false;
        m_detecting = false;
        tmrPoll->start();
    };
    int node = 0;
    QString name;
    int code = -1;
    // Only a whole frame counts: 0x6B answered with command 1 by a node of the network.
    const bool sent = pc.SendPacket(TfrmPC::AttachedPanel, PanelCmd::AttachedNodeRequest, QByteArray(1, '\0'));
    if (sent && pc.WaitReply(DetectTimeoutMs) && pc.HaveReply() && pc.ReplyAddress() >= 1 &&
        pc.ReplyAddress() <= DetectionAddresses && pc.ReplyCommand() == PanelCmd::Ack)
        node = pc.ReplyAddress();
    if (Superseded(run))
        return ends();
    if (node > 0) {
        name = QString::fromLatin1(pc.ReadPanelName(node));
        if (Superseded(run))
            return ends();
        if (pc.SendPacket(quint8(node), kLoopProtocolRequest, QByteArray(1, '\0')) && pc.WaitReply(DetectTimeoutMs) &&
            pc.HaveReply() && pc.ReplyAddress() == node && pc.ReplyCommand() == kLoopProtocolRequest &&
            pc.ReplyData().size() >= 1)
            code = quint8(pc.ReplyData().at(0));
        if (Superseded(run))
            return ends();
    }
    ShowDetection(node, name, code);
    ends();
}

// The connection window with its dial-up link, and the firmware window, each hold a port while
// they work: frames of the detection would reach a modem in the middle of its commands or a panel's
// loader, and its "not found" would be false.
bool TPanelCommands::PortHeldElsewhere() const
{
    if (frmPC && (frmPC->IsOpen() || frmPC->PortOpen() || frmPC->IsDialUpConnected()))
        return true;
    return frmFlash && (frmFlash->isVisible() || frmFlash->Running() ||
                        (frmFlash->ComPort() && frmFlash->ComPort()->IsOpen()));
}

void TPanelCommands::ShowDetection(int node, const QString& name, int protocolCode)
{
    const bool connected = node > 0;
    const int picture = connected ? PictureConnected : PictureNotConnected;
    const bool changed = picture != m_picture;
    m_picture = picture;
    if (m_widgets.PCConnect)
        m_widgets.PCConnect->setIcon(TNavigatorView::Picture(picture));
    // The node is set on every run, so a panel swapped on the cable never leaves the old one.
    m_statusNode = node;
    m_statusProtocol = connected ? protocolCode : -1;
    const QString protocol = !connected || protocolCode < 0 ? QString()
                             : protocolCode == 1            ? QStringLiteral("Maviro")
                                                            : QStringLiteral("Rurevu");
    if (m_widgets.StatusBar) {
        const QString status = connected ? QStringLiteral("Connected Node : %1 Name : %2").arg(node).arg(name)
                                         : QStringLiteral("Not Connected");
        m_widgets.StatusBar->FitPanelToTexts(StatusPanel, {status});
        m_widgets.StatusBar->SetPanelText(StatusPanel, status);
    }
    QWidget* window = m_context.DialogParent();
    if (!changed || (window && !window->isVisible()))
        return;
    // The lines of the tip, each ended as the tip breaks lines.
    const QChar cr(u'\n');
    OpenBalloon(connected, connected ? QStringLiteral("Node Name : ") + name + cr + QStringLiteral("Address : ") +
                                           QString::number(node) + cr + QStringLiteral("Protocol : ") + protocol +
                                           cr + QStringLiteral("Ready to Recieve or Transmit")
                                     : QStringLiteral("The Panel Connection is Lost"));
}

void TPanelCommands::OpenBalloon(bool connected, const QString& text)
{
    tmrBalloonTimer();
    if (m_widgets.Balloon)
        m_widgets.Balloon->start();
    m_lastBalloonTitle = connected ? QStringLiteral("Panel Connected") : QStringLiteral("Panel Not Found");
    m_lastBalloonText = text.left(kBalloonTextLimit);
    ++m_balloonCount;
    QWidget* button = m_widgets.PCConnectButton;
    if (!button)
        return;
    QWidget* window = button->window();
    const QPoint at(button->x() + window->x() + 60, button->y() + window->y() + 78);
    m_balloon = CreateBalloonTip(button, connected ? TBalloonTip::Info : TBalloonTip::Error, m_lastBalloonTitle,
                                 m_lastBalloonText, kBalloonBack, Qt::black, at);
}

void TPanelCommands::tmrBalloonTimer()
{
    if (m_widgets.Balloon)
        m_widgets.Balloon->stop();
    if (m_balloon) {
        m_balloon->close();
        m_balloon->deleteLater();
        m_balloon = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Get Loop From Panel

void TPanelCommands::mnuGetLoopFromPanelClick()
{
    if (!frmPC || TakeOverFromDetection([this] { mnuGetLoopFromPanelClick(); }))
        return;
    TNetwork& network = m_context.Network();
    const QString key = m_context.SelectedKey();
    if (!key.startsWith(QLatin1Char('C')) || !network.FNodes || !network.FNodes->IsOpen())
        return;
    // Whatever holds cause-and-effect entries is read whole, through the connection window.
    if (network.ActionCount() > 0 || network.DisablementCount() > 0 || network.TestCount() > 0 ||
        network.GroupCount() > 0 || network.AreaCount() > 0 || network.ModeCount() > 0) {
        m_context.Message(
            QStringLiteral("The Network has Cause and Effects present. Use the connect screen to retrieve the panel data."),
            TMsgDlgType::mtWarning, mbOK);
        return;
    }
    GetLoopFromPanel();
}

void TPanelCommands::GetLoopFromPanel()
{
    TfrmPC& pc = *frmPC;
    TNetwork& network = m_context.Network();
    // Nothing may close the project or take the port until the command ends.
    QWidget* window = m_context.DialogParent();
    if (window)
        window->setEnabled(false);
    const bool pollWasRunning = tmrPoll->isActive();
    auto fail = [&](const QString& warning) {
        if (window)
            window->setEnabled(true);
        EndGetLoop(pollWasRunning);
        if (!warning.isEmpty())
            m_context.Message(warning, TMsgDlgType::mtWarning, mbOK);
    };
    if (m_statusNode == 0)
        DetectConnectedPanel(true);
    const int node = m_statusNode;
    tmrPoll->stop();
    const int index = m_context.Settings().FCommPort;
    if (!validPort(index) || !pc.OpenPort(index + 1))
        return fail(QString());
    if (node == 0)
        return fail(QStringLiteral("No panel answers on the cable. Check the connection to the panel and try again."));
    if (frmNetFnd)
        frmNetFnd->FStop = false;
    pc.FCancel = false;
    struct TBusyCursor {
        TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    } busy;
    QByteArray version;
    for (int t = 0; t < kCommsVersionTries && version.isEmpty(); ++t) {
        resetLink(pc);
        version = pc.ReadCommsVersion(node, false);
    }
    bool ok = false;
    const double commsVersion = StrToFloatLenient(QString::fromLatin1(version), &ok);
    if (!ok)
        return fail(QStringLiteral("The panel did not report its comms version. The loop was not read."));

    // The selection put the cursors on the loop and its panel.
    m_context.Navigator().SelectRecordByCode(m_context.SelectedKey());
    TNetNode& nodes = *network.FNodes;
    const int panelRecNo = nodes.FRecNo;
    const int loopNumber = nodes.FLoops->FRecord.LoopNumber;
    if (nodes.FRecord.Protocol != protocolLetterOfCode(m_statusProtocol))
        return fail(QStringLiteral("The panel has a different protocol than the selected node."));

    pc.FCommsVersion = commsVersion;
    pc.FCancel = false;
    pc.FNetwork = &network;
    pc.FLoopCacheStale = true;
    if (window)
        window->setEnabled(true);
    // The wait window is modal and its Cancel stops the reading between addresses.
    if (frmLoad) {
        frmLoad->setWindowModality(Qt::ApplicationModal);
        frmLoad->ShowCancel([&pc] { pc.FCancel = true; });
    }
    m_context.ShowWait(QStringLiteral("Recieving Data..."));
    for (int address = 1; address <= HighestLoopAddress; ++address) {
        m_context.SetWaitStatus(QStringLiteral("Address ") + QString::number(address));
        QCoreApplication::processEvents();
        if (!pc.FCancel)
            pc.ReadLoopAddress(TPanelRecNo{panelRecNo}, loopNumber, commsVersion, address);
    }
    m_context.CloseWait();
    if (frmLoad)
        frmLoad->setWindowModality(Qt::NonModal);
    EndGetLoop(pollWasRunning);
    m_context.RefreshTree();
}

void TPanelCommands::EndGetLoop(bool pollWasRunning)
{
    if (pollWasRunning)
        tmrPoll->start();
    frmPC->ClosePort();
}
