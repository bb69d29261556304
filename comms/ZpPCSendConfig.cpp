// Sending the project's configuration of one panel into that panel: checks and identification,
// the panel's own records in programming mode, its points, modules and cause-and-effect entries,
// then its time stamp and restart. A display repeater gets only its network interface data.
#include <array>
#include <utility>
#include <vector>

#include <QApplication>

#include "comms/ZPTrans.h"
#include "comms/ZpLeftInProgramming.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

namespace {
constexpr int kDisplayRepeaterType = 3;
constexpr int kRepeaterTries = 10;
constexpr int kRepeaterNetworkTries = 11;
constexpr int kPanelRecordTries = 4;
constexpr int kCodeVersionLength = 5;
constexpr double kUpgradeCodeVersion = 7.0;

const QString kUnable = QStringLiteral("Unable to program panel data ");
const QString kTimeOut = QStringLiteral("Time out programming panel data ");
const QString kCaption = QStringLiteral("Synchronization Process, Panel Code : ");

// Node status codes of the network interface records.
enum : quint16 { kNoPanel = 0, kPanel = 1, kRepeater = 3, kVariant = 8, kVirtual = 9 };

// Panels write their versions with either decimal separator, whatever the user's locale.
double ReadVersion(const QString& text, bool* ok)
{
    const double v = StrToFloatLenient(text, ok);
    if (*ok)
        return v;
    QString points = text;
    points.replace(u',', u'.');
    return StrToFloatLenient(points, ok);
}

struct TEntry {
    int RecNo;
    QString Name;
};

template <class Table>
std::vector<TEntry> LiveEntries(Table& table)
{
    std::vector<TEntry> out;
    for (bool ok = table.First(); ok; ok = table.Next(table.FRecNo))
        out.push_back({table.FRecNo, table.FRecord.Name.str()});
    return out;
}

std::vector<TEntry> LiveModes(TCEMode& modes)
{
    std::vector<TEntry> out;
    for (bool ok = modes.First(); ok; ok = modes.Next())
        out.push_back({modes.FHeaderRecNo, modes.FHeader.Name.str()});
    return out;
}
}  // namespace

// One run for one panel. Each step answers whether the run goes on; a run that stops has written
// its line already.
class TConfigurationRun {
public:
    TConfigurationRun(TfrmPC& pc, int node) : m_pc(pc), m_node(node), m_nodes(*pc.FNetwork->FNodes)
    {
        m_pc.FSilence.emplace();
    }
    ~TConfigurationRun() { m_pc.FSilence.reset(); }
    TConfigurationRun(const TConfigurationRun&) = delete;
    TConfigurationRun& operator=(const TConfigurationRun&) = delete;

    void Run();

private:
    void RunSteps();
    enum class TOutcome { GoOn, Stop };

    void Line(const QString& text) { m_pc.AddFailureLine(QStringLiteral("Node %1 ").arg(m_node) + text); }
    TOutcome StopWith(const QString& text)
    {
        Line(text);
        return TOutcome::Stop;
    }
    bool Ends(const QString& text)
    {
        Line(text);
        return false;
    }
    // Cancel ends the run before its next request: what was acknowledged stays in the panel.
    bool Cancelled()
    {
        if (!m_pc.FCancel)
            return false;
        if (!m_cancelReported) {
            m_cancelReported = true;
            Line(QStringLiteral("Transfer cancelled, configuration not completely downloaded"));
            m_pc.EndTransfer();
        }
        return true;
    }
    // A panel that let several records in a row go without a frame is taken for gone: one line
    // instead of one for each record left, each after its full tries.
    bool Silenced()
    {
        if (!m_pc.PanelStoppedAnswering())
            return false;
        if (!m_silenceReported) {
            m_silenceReported = true;
            // The lines of the silent records before the last say no more than this one; an entry
            // left out among them is another matter and keeps its line.
            if (m_pc.FFailures && m_pc.FFailures->size() > m_pc.FSilence->LinesBefore) {
                m_pc.FFailures->resize(m_pc.FSilence->LinesBefore);
                *m_pc.FFailures << m_pc.FSilence->LeftOut;
            }
            Line(QStringLiteral("Panel stopped answering, configuration not completely downloaded"));
        }
        return true;
    }
    // Cancel first: its line is written whatever the sender said.
    bool Halted(TSendResult r) { return Cancelled() || Silenced() || r == TSendResult::Cancelled; }
    bool Halted(TOutcome o) { return Cancelled() || Silenced() || o == TOutcome::Stop; }
    void Status(const QString& text)
    {
        if (frmTrans)
            frmTrans->SetStatusText(text);
    }
    void Step()
    {
        if (frmTrans)
            frmTrans->StepProgress();
    }
    // The panel's record as stored: the cause-and-effect senders move the cursor to other panels.
    const RNodeRec& Panel()
    {
        m_nodes.GotoRecord(m_recNo);
        return m_nodes.FRecord;
    }

    void BuildNodeStatus();
    bool Version(const QString& text, const QString& emptyLine, const QString& invalidLine, double& value);
    bool Checks();
    void ShowWindow(const QString& codeVersion);
    int LoopProtocolCode();
    // A record of the run itself: tries and lines as `pattern` and its two texts say; a refusal
    // with a frame gives `unable`, silence `timeOut`. goOnWhenUnable: a refusal writes its line
    // and the run goes on.
    TOutcome Record(quint8 cmd, const TPanelRecord& record, const TRetryPattern& pattern, const QString& unable,
                    const QString& timeOut, bool goOnWhenUnable = false);
    void DisplayRepeater();
    void PanelPath();
    bool SendPoints();
    bool SendEntries();
    template <class Send>
    bool SendEach(const std::vector<TEntry>& entries, const QString& label, Send send);

    TfrmPC& m_pc;
    const int m_node;
    TNetNode& m_nodes;
    int m_recNo = -1;
    qsizetype m_linesBefore = 0;
    bool m_cancelReported = false;
    bool m_silenceReported = false;
    bool m_begun = false;  // the panel is in programming mode for this run
    bool m_whole = false;  // it acknowledged the time stamp, the last record of the configuration
    std::array<quint16, TNetwork::kMaxNodes + 1> m_status{};
    std::vector<TEntry> m_actions, m_disablements, m_tests, m_groups, m_modes;
};

void TConfigurationRun::BuildNodeStatus()
{
    m_status.fill(kNoPanel);
    for (bool ok = m_nodes.First(); ok; ok = m_nodes.Next(m_nodes.FRecNo)) {
        const RNodeRec& r = m_nodes.FRecord;
        if (r.NodeNumber < 1 || r.NodeNumber > TNetwork::kMaxNodes)
            continue;
        quint16 code = kPanel;
        if (r.VariantMarker == 0.1)
            code = kVariant;
        else if (r.Protocol == 'L')
            code = kRepeater;
        else if (r.VirtualNode() != 0)
            code = kVirtual;
        m_status[r.NodeNumber] = code;
    }
}

void TConfigurationRun::ShowWindow(const QString& codeVersion)
{
    if (!frmTrans)
        return;
    frmTrans->setWindowTitle(kCaption + codeVersion);
    frmTrans->SetNodeAddress(m_node);
    frmTrans->SetDirection(QStringLiteral("Computer"), QStringLiteral("Panel"));
    frmTrans->SetStatusText(QStringLiteral("Panel Data"));
    // The bar counts every step the run makes, so that it reaches its end with the last one.
    const int steps = int(m_actions.size() + m_disablements.size() + m_tests.size()) +
                      (HighestLoopAddress + 1) * Panel().LoopCount + LocalInputs + LocalOutputs;
    frmTrans->SetRange(steps);
    frmTrans->show();
    frmTrans->raise();
}

// A version the panel reported as a number; false when the run ends here: Cancel, no text, or
// no number.
bool TConfigurationRun::Version(const QString& text, const QString& emptyLine, const QString& invalidLine,
                                double& value)
{
    if (Cancelled())
        return false;
    if (text.isEmpty())
        return Ends(emptyLine);
    bool isNumber = false;
    value = ReadVersion(text, &isNumber);
    return isNumber || Ends(invalidLine);
}

// Identification, the project's panel and the panel's versions; false when the run ends here.
bool TConfigurationRun::Checks()
{
    if (!m_pc.IdentifyPanel(m_node, true))
        return !Cancelled() && Ends(QStringLiteral("Not found on network, Unable to download"));
    if (Cancelled())
        return false;
    if (!m_nodes.FindNode(m_node))
        return Ends(QStringLiteral("Not found in PC configuration. Unable to download"));
    m_recNo = m_nodes.FRecNo;

    const QString code = QString::fromLatin1(TrimReply(m_pc.ReadProtocolVersion(m_node))).left(kCodeVersionLength);
    double codeVersion = 0;
    if (!Version(code, QStringLiteral("Time out retrieving panel code version"),
                 QStringLiteral("Invalid Panel Code Version."), codeVersion))
        return false;
    if (codeVersion >= kUpgradeCodeVersion) {
        const QChar cr(13);
        Line(QStringLiteral(" : Panel Code Version is ") + code + QStringLiteral(". You must upgrade the configuration in") +
             cr + QStringLiteral(" order to send the config to the panel. You can do this by closing the RI Dururuz window,") +
             cr + QStringLiteral(" and then clicking File > Upgrade Network Code Version. Then Send this config to the panel again."));
        return false;
    }

    TNetwork& net = *m_pc.FNetwork;
    m_actions = LiveEntries(*net.FActions);
    m_disablements = LiveEntries(*net.FDisablements);
    m_tests = LiveEntries(*net.FTests);
    ShowWindow(code);

    const QString comms = QString::fromLatin1(TrimReply(m_pc.ReadCommsVersion(m_node, false)));
    double commsVersion = 0;
    if (!Version(comms, QStringLiteral("Time out retrieving comms version"), QStringLiteral("Invalid Comms Protocol."),
                 commsVersion))
        return false;
    m_pc.FCommsVersion = commsVersion;

    const bool lite = TCommsVersion(commsVersion).Reaches(TCommsLevel::Above3_0) && m_pc.IsLitePanel(m_node);
    if (Cancelled())
        return false;
    if (lite && !m_pc.FLite) {
        m_pc.AddFailureLine(QStringLiteral("Only Standard panels with a network can be downloaded to when using Lite Panels."));
        return false;
    }
    return true;
}

int TConfigurationRun::LoopProtocolCode()
{
    TLoop& loops = *m_nodes.FLoops;
    if (!loops.FindFirstOfNode(m_recNo))
        return 0;
    switch (loops.FRecord.Protocol) {
    case 'H': return 256;
    case 'U': return 768;
    default: return 512;
    }
}

TConfigurationRun::TOutcome TConfigurationRun::Record(quint8 cmd, const TPanelRecord& record,
                                                      const TRetryPattern& pattern, const QString& unable,
                                                      const QString& timeOut, bool goOnWhenUnable)
{
    if (record.Refused())
        return StopWith(record.Refusal);
    switch (m_pc.SendUntilAcknowledged(m_node, cmd, record, pattern)) {
    case TAckResult::Acknowledged: return TOutcome::GoOn;
    case TAckResult::Cancelled: return TOutcome::Stop;
    case TAckResult::Refused:
        Line(unable);
        return goOnWhenUnable ? TOutcome::GoOn : TOutcome::Stop;
    case TAckResult::TimedOut: break;
    }
    return StopWith(timeOut);
}

void TConfigurationRun::DisplayRepeater()
{
    const int wait = m_pc.Timeouts.Long;
    if (frmTrans)
        frmTrans->SetRange(1 + 2 * TNetwork::kMaxNodes);
    Status(QStringLiteral("Net Interface"));
    const TRetryPattern tenTries = TRetryPattern::WhileSilent(kRepeaterTries, wait);
    if (Halted(Record(PanelCmd::PanelText, PanelTextRecord(Panel()), tenTries, kUnable, kTimeOut, true)))
        return;
    Step();
    if (Halted(Record(PanelCmd::PanelName, PanelNameRecord(Panel()), tenTries, kUnable, kTimeOut, true)))
        return;
    for (int p = 1; p <= TNetwork::kMaxNodes; ++p) {
        Step();
        Step();
        if (m_status[p] == kNoPanel)
            continue;
        if (Halted(Record(PanelCmd::NetworkInterface, NetworkInterfaceRecord(Panel(), p, m_status[p]),
                          TRetryPattern::WhileSilent(kRepeaterNetworkTries, wait), kUnable, kTimeOut, true)))
            return;
    }
    ShortenUserMessages(m_pc.FNetwork->FUserMessages);
    Record(PanelCmd::UserMessages, UserMessagesRecord(m_pc.FNetwork->FUserMessages),
           TRetryPattern::WithSecondWait(kPanelRecordTries, wait), kUnable, kTimeOut);
    if (!Cancelled())
        Silenced();
}

template <class Send>
bool TConfigurationRun::SendEach(const std::vector<TEntry>& entries, const QString& label, Send send)
{
    for (const TEntry& e : entries) {
        if (Cancelled())
            return false;
        Status(label + e.Name);
        if (Halted(send(e.RecNo)))
            return false;
        Step();
    }
    return true;
}

// Local inputs and outputs, loop devices and I/O modules; false when cancelled.
bool TConfigurationRun::SendPoints()
{
    const double version = m_pc.FCommsVersion;
    for (int i = 0; i < LocalInputs; ++i) {
        if (Cancelled())
            return false;
        Status(QStringLiteral("Local Input %1").arg(i + 1));
        if (Halted(m_pc.SendLocalInput(m_recNo, i)))
            return false;
        Step();
    }
    for (int i = 0; i < LocalOutputs; ++i) {
        if (Cancelled())
            return false;
        Status(QStringLiteral("Local Output %1").arg(i + 1));
        if (Halted(m_pc.SendLocalOutput(m_recNo, i, version)))
            return false;
        Step();
    }
    const int loops = Panel().LoopCount;
    for (int l = 0; l < loops; ++l) {
        for (int a = 0; a <= HighestLoopAddress; ++a) {
            if (Cancelled())
                return false;
            Status(QString::asprintf("Loop %d Address %.3d", l + 1, a));
            if (Halted(m_pc.SendDeviceType(m_recNo, l, a, version)))
                return false;
            Step();
        }
    }
    if (Panel().IOModuleCount > 0) {
        // The module list is taken first: the module sender moves the module table's cursor.
        std::vector<int> modules;
        TIOModule& table = *m_nodes.FIOModules;
        for (bool ok = table.FindFirstOfNode(quint16(m_recNo)); ok; ok = table.FindNextOfNode(quint16(m_recNo)))
            if (table.FRecord.Deleted == 0)
                modules.push_back(table.FRecord.RecNo);
        for (int module : modules) {
            if (Cancelled())
                return false;
            if (Halted(m_pc.SendIOModule(m_recNo, module, version)))
                return false;
        }
    }
    return true;
}

bool TConfigurationRun::SendEntries()
{
    const double v = m_pc.FCommsVersion;
    const int n = m_node;
    TfrmPC& pc = m_pc;
    if (!SendEach(m_actions, QStringLiteral("Action : "), [&](int r) { return pc.SendAction(n, r, v); }) ||
        !SendEach(m_disablements, QStringLiteral("Disablement : "), [&](int r) { return pc.SendDisablement(n, r, v); }) ||
        !SendEach(m_tests, QStringLiteral("Test Mode : "), [&](int r) { return pc.SendTest(n, r, v); }))
        return false;
    if (!TCommsVersion(v).Reaches(TCommsLevel::SendFrom4_9)) {
        // The panel has no place for them: the user is told which stay behind.
        for (const auto& entries : {LiveEntries(*pc.FNetwork->FGroups), LiveModes(*pc.FNetwork->FModes)})
            for (const TEntry& e : entries)
                pc.NoteLeftOut(TLeftOut::GroupsAndModes, e.Name);
        return true;
    }
    return SendEach(m_groups, QStringLiteral("Group : "), [&](int r) { return pc.SendGroup(n, r, v); }) &&
           SendEach(m_modes, QStringLiteral("Mode : "), [&](int r) { return pc.SendModeChange(n, r, v); });
}

void TConfigurationRun::PanelPath()
{
    const TCommsVersion version(m_pc.FCommsVersion);
    const int reply = m_pc.Timeouts.Reply;
    if (version.Reaches(TCommsLevel::SendFrom4_9)) {
        m_groups = LiveEntries(*m_pc.FNetwork->FGroups);
        m_modes = LiveModes(*m_pc.FNetwork->FModes);
        // Groups and mode changes step the bar too; nothing has stepped yet.
        if (frmTrans)
            frmTrans->SetRange(frmTrans->pgbCurrentTrans->maximum() + int(m_groups.size() + m_modes.size()));
    }

    if (Cancelled())
        return;
    const bool entered = m_pc.EnterProgramMode(m_node);
    // Unless the panel answered that it stays out, it may have taken the request: from here on it
    // is not shown "=" until it acknowledges the end of programming.
    const bool refused = !entered && m_pc.HaveReply() && m_pc.ReplyAddress() == m_node;
    if (!refused)
        LeftInProgramming::Note(m_node, Panel().ChangeTime);
    if (!entered) {
        if (Cancelled()) {
            m_begun = !refused;
            return;
        }
        Line(m_pc.FFireEventRefused ? QStringLiteral("Panel is Processing a Fire Event. Configuration not downloaded")
                                    : QStringLiteral("Failed to set into program mode. Configuration not downloaded"));
        return;
    }
    m_begun = true;
    const TRetryPattern four = TRetryPattern::Plain(kPanelRecordTries, reply);
    const TRetryPattern fourTwice = TRetryPattern::WithSecondWait(kPanelRecordTries, reply);

    const TPanelRecord data =
        PanelDataRecord(Panel(), version, LoopProtocolCode(), PanelSoundersOf(m_nodes, Panel()));
    if (Halted(Record(PanelCmd::PanelData, data, four, kUnable, kTimeOut)))
        return;
    if (version.Reaches(TCommsLevel::Above3_5)) {
        if (Halted(Record(PanelCmd::PanelOptions, PanelOptionsRecord(Panel(), gProtocolUEnabled), fourTwice,
                           kUnable + QStringLiteral(" (2)"), kTimeOut)))
            return;
        const QString settingsLine = kUnable + QStringLiteral(" (3)");
        if (Halted(Record(PanelCmd::PanelSettings, PanelSettingsRecord(Panel()), TRetryPattern::Plain(1, reply),
                           settingsLine, settingsLine)))
            return;
    } else if (const QStringList lost = SettingsOnlyInPanelOptions(Panel()); !lost.isEmpty()) {
        m_pc.NoteLeftOut(TLeftOut::PanelSettings, QStringLiteral("Panel Options"), lost);
    }
    if (version.Reaches(TCommsLevel::From2_0)) {
        Status(QStringLiteral("Net Interface"));
        for (int p = 1; p <= TNetwork::kMaxNodes; ++p)
            if (m_status[p] != kNoPanel &&
                Halted(Record(PanelCmd::NetworkInterface, NetworkInterfaceRecord(Panel(), p, m_status[p]), four,
                               kUnable + QStringLiteral(" (5)"), kTimeOut)))
                return;
    }
    if (const QStringList lost = ClassBSettingsNotSent(version, Panel()); !lost.isEmpty())
        m_pc.NoteLeftOut(TLeftOut::PanelSettings, QStringLiteral("Class B"), lost);
    if (Halted(m_pc.SendClassB(m_node, Panel().NetworkStartNode, Panel().NetworkEndNode)))
        return;
    ShortenUserMessages(m_pc.FNetwork->FUserMessages);
    if (Halted(Record(PanelCmd::UserMessages, UserMessagesRecord(m_pc.FNetwork->FUserMessages), fourTwice, kUnable,
                       kTimeOut)))
        return;

    if (!SendPoints() || !SendEntries())
        return;

    // Only this run's lines count: the caller collects the lines of every panel.
    if (m_pc.FFailures && m_pc.FFailures->size() > m_linesBefore) {
        Line(QStringLiteral(" Panel configuration invalid, Programming errors occurred"));
        return;
    }
    if (Halted(Record(PanelCmd::TimeStamp, TimeStampRecord(Panel()), fourTwice, kUnable, kTimeOut)))
        return;
    m_whole = true;

    if (frmTrans) {
        frmTrans->pgbCurrentTrans->setValue(frmTrans->pgbCurrentTrans->maximum());
        frmTrans->pgbCurrentTrans->repaint();
    }
    Status(QStringLiteral("Re-starting Panel"));
    if (m_node == m_pc.FAttachedNode) {
        // The panels behind it are reached through it: it restarts once they are all done.
        m_pc.FRestartPending = true;
        return;
    }
    // Cancel does not cut the end of programming short: a failure here is the panel's.
    if (!m_pc.EndProgramMode(m_node))
        Line(TfrmPC::NeedsSW2Text());
}

void TConfigurationRun::Run()
{
    m_pc.FLeftOut = {};
    RunSteps();
    m_pc.FSendLeftPartWay = m_begun && !m_whole;
    for (TPanelNote& note : m_pc.TakeLeftOutNotes(m_node, m_pc.FCommsVersion))
        m_pc.FNotes.push_back(std::move(note));
}

void TConfigurationRun::RunSteps()
{
    m_linesBefore = m_pc.FFailures ? m_pc.FFailures->size() : 0;
    // Refused before the first frame: the panel would keep the actions without their group cause.
    if (const QString refused = m_pc.GroupNumberRefusal(); !refused.isEmpty()) {
        Line(refused);
        return;
    }
    BuildNodeStatus();
    if (Cancelled() || !Checks())
        return;
    m_nodes.GotoRecord(m_recNo);
    if (TCommsVersion(m_pc.FCommsVersion).Reaches(TCommsLevel::From4_0) && m_pc.FPanelType == kDisplayRepeaterType)
        DisplayRepeater();
    else
        PanelPath();
}

void TfrmPC::SendConfiguration(int node)
{
    if (IsModemConnected()) {
        MessageDlg(QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection"),
                   TMsgDlgType::mtInformation, mbOK, this);
        setEnabled(true);
        return;
    }
    if (!FNetwork || !FNetwork->FNodes)
        return;
    // Nothing else may talk to the panels while the run goes on.
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    TConfigurationRun(*this, node).Run();
    if (wasEnabled)
        setEnabled(true);
}

void TfrmPC::NoteLeftOut(TLeftOut kind, const QString& item, const QStringList& settings)
{
    const QString text =
        settings.isEmpty() ? item : item + QStringLiteral(" (") + settings.join(QStringLiteral(", ")) + QStringLiteral(")");
    QStringList& items = FLeftOut[std::size_t(kind)];
    // A record sent twice is still one item.
    if (!items.contains(text))
        items << text;
}

std::vector<TPanelNote> TfrmPC::TakeLeftOutNotes(int node, double commsVersion)
{
    // What the panel does not hold, and what became of it: a device type goes out as its older twin,
    // as each item says.
    static const std::pair<QString, QString> kWhat[] = {
        {QStringLiteral("groups or sensor mode changes"), QStringLiteral("not sent")},
        {QStringLiteral("an entry's start time, delay, duration, tone, device filter or group condition"),
         QStringLiteral("not sent")},
        {QStringLiteral("a group's zone, I/O channel, local I/O or module members"), QStringLiteral("not sent")},
        {QStringLiteral("these panel settings"), QStringLiteral("not sent")},
        {QStringLiteral("output flags their record has no place for"), QStringLiteral("not sent")},
        {QStringLiteral("device types their layout cannot tell from older ones"),
         QStringLiteral("sent as an older type")},
    };
    static_assert(std::size(kWhat) == std::size_t(TLeftOut::Count));
    std::vector<TPanelNote> notes;
    for (std::size_t k = 0; k < FLeftOut.size(); ++k)
        if (!FLeftOut[k].isEmpty())
            notes.push_back({node, NoteVersionText(commsVersion), QString::fromLatin1(kNotHeldVerb), kWhat[k].first,
                             kWhat[k].second, FLeftOut[k]});
    FLeftOut = {};
    return notes;
}

void TfrmPC::EndTransfer()
{
    FCancel = false;
    if (frmTrans)
        frmTrans->hide();
    // A synchronisation goes on with its next panel: nothing else may start meanwhile.
    if (!FSynchronizing)
        setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A closed window stays closed.
    if (FOpen && !isVisible())
        show();
}
