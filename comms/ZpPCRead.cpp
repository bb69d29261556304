// Reading one panel's configuration into the open project: identification, the panel record, its
// network tables, loop offset, user action messages and virtual-panel table. Every reply is checked
// field by field before anything of it is stored, so a short or garbled reply leaves the project
// as it was and gives its failure line.
#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include <QVariant>

#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/WAlarmVerification.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNewPanel.h"
#include "model/unFixedField.h"
#include "model/unWTGeneralUtils.h"

namespace {
constexpr int kPanelTypeRepeater = 3;
constexpr int kPanelTypeVariant = TfrmPC::VariantPanelType;
constexpr int kPanelTypeU = 16;
constexpr int kPanelTypeOtherLocalIO = 9;
constexpr int kMaxLoops = 4;
constexpr int kNetworkRows = 64;
constexpr int kRepeaterRows = 127;
constexpr int kMaxEntryCount = 65536;
constexpr int kAssignmentBytes = 61;
constexpr int kProgressEntry = 35;

}  // namespace

char TfrmPC::ProtocolLetterOfCode(int code)
{
    switch (code) {
    case 256: return 'H';
    case 512: return 'A';
    case 768: return 'U';
    default: return '0';
    }
}

bool TfrmPC::Cancelled()
{
    if (!FCancel)
        return false;
    EndTransfer();
    return true;
}

QByteArray TfrmPC::RequestNodeAssignments(int node)
{
    if (IsWaiting())
        return {};
    SendPacket(quint8(node), 0xD2, QByteArray(1, '\0'));
    if (!WaitReply(Timeouts.Reply) || !Matched(node, 0xD2))
        return {};
    return ReplyData().left(kAssignmentBytes);
}

bool TfrmPC::ReadLiteRules(int node)
{
    const TCommsVersion version(FProtocolVersion);
    const bool havePanels = FNetwork->NodeCount() > 0;
    const QString refused =
        QStringLiteral("Only Standard panels with a network can be downloaded to when using Lite Panels.");
    if (havePanels && !version.Reaches(TCommsLevel::Above3_0) && FLite) {
        AddFailureLine(refused);
        return false;
    }
    if (version.Reaches(TCommsLevel::Above3_0) && havePanels) {
        if (IsLitePanel(node) && !FLite) {
            AddFailureLine(refused);
            return false;
        }
    } else if (version.Reaches(TCommsLevel::Above3_0)) {
        FBecameLite = false;
        if (IsLitePanel(node))
            FBecameLite = FLite = true;
    }
    return true;
}

bool TfrmPC::MakePanelRecord(int node, int& oldLoopCount)
{
    TNetNode& nodes = *Nodes();
    if (nodes.FindNode(node)) {
        // The panel tells again whether it is the variant.
        nodes.FRecord.VariantMarker = 0;
        oldLoopCount = nodes.FRecord.LoopCount;
        return true;
    }
    oldLoopCount = 0;
    const QString name = FromWin1252(ReadPanelName(node));
    if (!FNetwork->AddNode(name, QStringLiteral("H"), false, FPanelType == kPanelTypeOtherLocalIO,
                           FPanelType == kPanelTypeVariant || FPanelType == kPanelTypeU)) {
        // A full project: nothing may land in another panel's record.
        AddFailureLine(NodeHead(node) + QStringLiteral("Panel could not be added to the project"));
        return false;
    }
    if (FPanelType == kPanelTypeVariant)
        nodes.SetVariantMarker();
    else
        nodes.FRecord.VariantMarker = 0;
    nodes.FRecord.NodeNumber = quint16(node);
    nodes.Post();
    return true;
}

bool TfrmPC::ReadPanelHeader(int node, int& loopProtocolCode, int& entryCount)
{
    const TCommsVersion version(FProtocolVersion);
    TReplyCursor c(ReadPanelRecord(node));
    TNetNode& nodes = *Nodes();
    RNodeRec r = nodes.FRecord;
    const QString name = c.Text(15);
    const QString location = c.Text(40);
    const bool hourMasks = version.Reaches(TCommsLevel::ReadAbove4_9);
    for (int d = 0; d < 7; ++d)
        for (int k = 0; k < (hourMasks ? 3 : 4); ++k) {
            const int v = c.Num(hourMasks ? 3 : 2);
            if (hourMasks)
                r.DayHours[d][k] = quint8(v);
            else
                r.DayNightTimes[d][k] = quint16(v);
        }
    const int p = c.Pos;
    r.CalibrationHour = quint16(c.Num(2));
    r.CalibrationMinute = 0;
    c.Num(2);
    const int volumeCode = c.Num(2);
    r.DefaultTone = quint16(c.Num(2));
    r.DefaultRingMode = quint16(c.Num(2));
    loopProtocolCode = c.Num(3);
    if ((loopProtocolCode & 0x8200) == 0x8200)
        loopProtocolCode &= 0x7FFF;
    r.IntrinsicallySafe = c.Num(1) >= 1;
    r.MasterNode() = c.Num(2) > 0;
    const int loops = c.Num(2);
    r.IOModuleCount = quint16(c.Num(2));
    c.Num(3);
    const int code2 = c.Num(4), code3 = c.Num(4);
    const bool settingsRead = c.Ok;
    c.Pos = p + PanelRecordReply::SettingsWidth;
    entryCount = c.Num(PanelRecordReply::EntryCountWidth);
    if (entryCount > kMaxEntryCount)
        c.Ok = false;
    // A count that cannot be read must not pass for a panel without entries.
    const bool countUnread = settingsRead && !c.Ok;
    c.Pos = p + PanelRecordReply::TonesFrom;
    if (version.Reaches(TCommsLevel::From3_0)) {
        for (uint16_t* tone : {&r.ToneFire, &r.ToneEvacuate, &r.ToneAlert, &r.TonePreAlarm, &r.ToneTechAlarm,
                               &r.ToneFault, &r.ToneSecurity})
            *tone = quint16(c.Num(2));
    }
    const bool variant = r.VariantMarker != 0;
    if (!FLite && version.Reaches(TCommsLevel::Above3_5)) {
        r.ModemAttached = c.Num(1) > 0;
        r.GraphicsSystem = c.Num(1) > 0;
        r.BypassDelays() = c.Num(1) > 0;
        const int resound = c.Num(1);
        r.ResoundSameZone() = (resound & 1) != 0;
        r.ResoundOtherZone() = (resound & 2) != 0;
        r.DisplayInvert() = variant ? c.Num(1) > 0 : 0;
        r.DelaysActiveOnInit() = c.Num(1) > 0;
        r.HideDisablementForDelays() = c.Num(1) > 0;
        if (variant && FCodeVersion > 5.233 && !gProtocolUEnabled)
            r.MarineMode() = c.Num(1) > 0;
    } else if (!FLite && version.IsExactly3_5()) {
        r.GraphicsSystem = c.Num(1) > 0;
    }
    if (!c.Ok) {
        if (countUnread)
            AddFailureLine(NodeHead(node) + QStringLiteral("Cause & Effect count. Invalid data from panel"));
        AddFailureLine(NodeHead(node) + QStringLiteral(" Panel configuration invalid, Programming errors occurred"));
        EndTransfer();
        return false;
    }
    if (Cancelled())
        return false;
    r.Name = name;
    r.PanelText = location;
    r.AccessCode2 = QStringLiteral("%1").arg(code2, 4, 10, QLatin1Char('0'));
    r.AccessCode3 = QStringLiteral("%1").arg(code3, 4, 10, QLatin1Char('0'));
    r.Protocol = ProtocolLetterOfCode(loopProtocolCode);
    r.LoopCount = quint16(loops);
    nodes.FRecord = r;
    nodes.FRecord.DefaultVolume =
        quint16(PanelVolumeToDecibels(volumeCode, PanelVolumeSelector, PanelSoundersOf(nodes, nodes.FRecord)));
    gProtocolUEnabled = r.Protocol == 'U';
    if (gProtocolUEnabled) {
        gProtocolAEnabled = gProtocolHEnabled = false;
        QString file = FNetwork->FProjectFileName;
        if (file.endsWith(QStringLiteral(".avl"), Qt::CaseInsensitive))
            FNetwork->FProjectFileName = file.left(file.size() - 4) + QStringLiteral(".avw");
    }
    nodes.Post();
    return true;
}

namespace {
// "panel 9", "panels 7 to 64", "panels 1, 2, 4, 7 to 64": ascending node numbers, runs of three
// or more as a range.
QString PanelRuns(const std::vector<int>& nodes)
{
    QStringList runs;
    for (std::size_t i = 0; i < nodes.size();) {
        std::size_t j = i;
        while (j + 1 < nodes.size() && nodes[j + 1] == nodes[j] + 1)
            ++j;
        if (j == i + 1)
            runs << QString::number(nodes[i]) << QString::number(nodes[j]);
        else
            runs << (j == i ? QString::number(nodes[i]) : QStringLiteral("%1 to %2").arg(nodes[i]).arg(nodes[j]));
        i = j + 1;
    }
    return (nodes.size() == 1 ? QStringLiteral("panel ") : QStringLiteral("panels ")) + runs.join(QStringLiteral(", "));
}
}  // namespace

bool TfrmPC::ReadNetworkRows(int node, bool repeater)
{
    TNetNode& nodes = *Nodes();
    // A send gives a panel the rows of the project's panels only. In a panel the project holds, the
    // row of a node that is neither a panel of the project nor one on the network was never given
    // it, and sets nothing the network has: the project keeps its own words there, and names them
    // where the panel holds a setting in their place rather than the zeros of a row never given.
    // A panel on the network that the run reads in as well has a row that counts.
    std::array<bool, kNetworkRows + 1> keepOwn{};
    if (FReadPanelKnown && !repeater) {
        for (const QString& free : FreePanelNumbers(*FNetwork, nodes.FRecNo))
            if (const int n = free.toInt(); n >= 1 && n <= kNetworkRows)
                keepOwn[std::size_t(n)] = !ListsPanelFound(n);
    }
    std::vector<int> kept;
    const QString invalid = QStringLiteral("Node ") + QString::number(node) +
                            QStringLiteral(" Panel configuration invalid, Programming errors occurred");
    const int maxRows = repeater ? kRepeaterRows : kNetworkRows;
    // The repeater's table order: its numbers go to tables 1, 5, 3, 4 and 2.
    static constexpr int kRepeaterTables[5] = {0, 4, 2, 3, 1};
    QByteArray text = ReadInterfaceEntry(node, 0);
    if (text.isEmpty()) {
        AddFailureLine(invalid);
        return false;
    }
    // A panel that answers every row would never end the table: at most its rows are asked.
    for (int asked = 1;; ++asked) {
        TReplyCursor c(text);
        const int row = c.Num(4);
        int values[5];
        for (int& v : values)
            v = c.Num(4);
        if (!c.Ok) {
            AddFailureLine(invalid);
            return false;
        }
        if (repeater && row >= kRepeaterRows)
            break;
        // Only rows that have a slot in the five tables are stored.
        const int slot = repeater ? row - 1 : row;
        if (slot >= 0 && slot < kNetworkRows && keepOwn[std::size_t(slot + 1)]) {
            bool unset = true, same = true;
            for (int k = 0; k < 5; ++k) {
                unset = unset && values[k] == 0;
                same = same && nodes.FRecord.NetworkEvents[k][slot] == values[k];
            }
            if (!unset && !same)
                kept.push_back(slot + 1);
        } else if (slot >= 0 && slot < kNetworkRows) {
            for (int k = 0; k < 5; ++k)
                nodes.FRecord.NetworkEvents[repeater ? kRepeaterTables[k] : k][slot] = quint16(values[k]);
        }
        if (repeater && frmTrans)
            frmTrans->StepProgress();
        if (asked >= maxRows || row + 1 >= maxRows)
            break;
        text = ReadInterfaceEntryChecked(node, row + 1);
        if (text.isEmpty())
            break;
    }
    nodes.Post();
    if (!kept.empty()) {
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        NoteNotReported(true, QStringLiteral("Network Interface"), {PanelRuns(kept)});
    }
    return true;
}

void TfrmPC::ReadRepeater(int node)
{
    TNetNode& nodes = *Nodes();
    SetTransferStatus(QStringLiteral("Tarsk Repeater (3 or 6 Button) Net Interface"));
    nodes.FRecord.PanelText = FromWin1252(ReadInterfaceName(node)).left(40);
    nodes.FRecord.Name = FromWin1252(ReadInterfaceLabel(node)).left(15);
    nodes.Post();
    if (!ReadNetworkRows(node, true))
        return;
    nodes.FRecord.Protocol = 'L';
    nodes.FRecord.LoopCount = 0;
    nodes.Post();
}

void TfrmPC::ReadPanelOptions(int node)
{
    TNetNode& nodes = *Nodes();
    QByteArray text = ReadOffsetAndCodes(node);
    if (text.isEmpty() || nodes.FRecord.Protocol == '0')
        text = QByteArray(LoopOffsetDigits, '0');
    // The text holds decimal digits only, so its first characters always make a number.
    const int offset = text.left(LoopOffsetDigits).toInt();
    nodes.FRecord.LoopOffset = quint16(offset);
    nodes.FRecord.LoopOffsetEnabled = offset >= 1;
    nodes.Post();
}

void TfrmPC::ReadUserMessagesInto()
{
    const QByteArray text = ReadUserMessages(Nodes()->FRecord.NodeNumber);
    if (text.isEmpty()) {
        AddFailureLine(NodeHead(Nodes()->FRecord.NodeNumber) + QStringLiteral("User Messages No data sent from panel"));
        return;
    }
    QStringList& messages = FNetwork->FUserMessages;
    while (messages.size() < FirstPanelMessage + PanelMessages)
        messages.append(QString());
    for (int k = 0; k < PanelMessages; ++k)
        messages[FirstPanelMessage + k] = FromWin1252(text.mid(k * MessageWidth, MessageWidth)).trimmed();
}

void TfrmPC::ReadVirtualAssignments(int node)
{
    std::vector<TVirtualAssignment> assignments;
    const QByteArray table = RequestNodeAssignments(node);
    for (int i = 0; i < table.size(); ++i) {
        const int b = quint8(table[i]);
        if (b >= 1 && b <= 64)
            assignments.push_back({i + 1, b});
    }
    FVirtualAssignments = std::move(assignments);
}

bool TfrmPC::FindLocalPoint(int nodeRecNo, int lioType, const QString& what)
{
    TNetNode* nodes = Nodes();
    if (!nodes || !nodes->GotoRecord(nodeRecNo)) {
        AddFailureLine(QStringLiteral("Node not found in PC configuration. data not saved"));
        return false;
    }
    if (!nodes->FLocalIO->FindType(nodes->FRecord.RecNo, lioType)) {
        AddFailureLine(NodeHead(nodes->FRecord.NodeNumber) + what +
                       QStringLiteral(" Not found in PC configuration. Unable to download"));
        return false;
    }
    SetTransferStatus(what);
    return true;
}

void TfrmPC::ReadLocalInput(int nodeRecNo, int input, double protocolVersion)
{
    const QString what = QStringLiteral("Local Input %1").arg(input + 1);
    if (!FindLocalPoint(nodeRecNo, input, what))
        return;
    const QString head = NodeHead(Nodes()->FRecord.NodeNumber) + what + QStringLiteral(" ");
    const QByteArray text = ReadLocalInputs(Nodes()->FRecord.NodeNumber, input);
    if (text.isEmpty()) {
        AddFailureLine(head + QStringLiteral("No data sent from panel"));
        return;
    }
    const bool v2 = TCommsVersion(protocolVersion).Reaches(TCommsLevel::From2_0);
    TReplyCursor c(text);
    TLocalIO& points = *Nodes()->FLocalIO;
    RLocalIORec r = points.FRecord;
    r.Zone = quint16(c.Num(v2 ? 3 : 2));
    const QString location = c.Text(LocationWidth);
    r.InputAction = quint16(c.Num(2));
    int message = c.Num(2);
    r.InputDelay = quint16(c.Num(3));
    r.Latching = c.Num(2) > 0;
    r.OutputDelayBypass = c.Num(2) > 0;
    if (!c.Ok) {
        // One bad record is its own line; the rest of the panel is still worth reading.
        AddFailureLine(head + QStringLiteral("Invalid data from panel"));
        return;
    }
    // The index comes back as the local input record sent it.
    if (message >= FNetwork->FUserMessages.size()) {
        AddFailureLine(head + QStringLiteral("Message %1 not in PC configuration, none set").arg(message));
        message = 0;
    }
    r.InputActionMsg = quint16(message);
    r.Location = location;
    points.FRecord = r;
    points.Post();
}

void TfrmPC::ReadLocalOutput(int nodeRecNo, int output, double protocolVersion)
{
    const QString what = QStringLiteral("Local Output %1").arg(output + 1);
    if (!FindLocalPoint(nodeRecNo, output + FirstLocalOutputType, what))
        return;
    const QString head = NodeHead(Nodes()->FRecord.NodeNumber) + what + QStringLiteral(" ");
    QByteArray text = ReadLocalOutputs(Nodes()->FRecord.NodeNumber, output);
    if (text.isEmpty()) {
        AddFailureLine(head + QStringLiteral("No data sent from panel"));
        return;
    }
    // The request hands over the whole receive buffer; only the reply's own bytes count.
    text = text.left(FRxBuf[2]);
    const TCommsVersion version(protocolVersion);
    const bool v2 = version.Reaches(TCommsLevel::From2_0), v3 = version.Reaches(TCommsLevel::From3_0);
    TReplyCursor c(text);
    TLocalIO& points = *Nodes()->FLocalIO;
    const RLocalIORec before = points.FRecord;
    RLocalIORec r = before;
    r.Zone = quint16(c.Num(v2 ? 3 : 2));
    const int d1 = c.Num(3), d2 = c.Num(3);
    const int option = c.Num(3);  // from 2.0 the output's option byte, before it its pulse time
    r.Silenceable = c.Num(2) > 0;
    r.DefRingMode = c.Num(2) > 0;
    r.OutputType = quint16(c.Num(2));
    r.Evacuatable = c.Num(2) > 0;
    r.FaultOutput = c.Num(2) > 0;
    r.PreAlarmOutput = c.Num(2) > 0;
    if (v3) {
        r.AlertAlarmOutput = c.Num(2) > 0;
        r.TechAlarmOutput = c.Num(2) > 0;
        r.SecurityAlarmOutput = c.Num(2) > 0;
    }
    r.LedColour = quint16(c.Num(2));
    // The option goes out as the byte the record keeps: a wider number is no such byte.
    if (!c.Ok || (v2 && option > std::numeric_limits<uint8_t>::max())) {
        AddFailureLine(head + QStringLiteral("Invalid data from panel"));
        return;
    }
    if (!v2)
        r.PulseTime = quint16(option);
    if (v2) {
        r.ReportFailureDelayed = quint8(option);
        r.DelayStage1 = float(d1 / 60.0);
        r.DelayStage2 = float(d2 / 60.0);
    }
    if (r.OutputType == OutputTypeAAF) {
        // An AAF output keeps its delays in seconds and its flags in the panel's other order. Its
        // record has no fault or security flag, and before 3.0 the reply stops before the places of
        // its ring mode and evacuate flags.
        r.DelayStage1 = float(d1);
        r.DelayStage2 = float(d2);
        TurnAAFFlags(r, before, &RLocalIORec::SecurityAlarmOutput, &RLocalIORec::TechAlarmOutput,
                     kAAFLocalOutputFlagsNotCarried);
        if (!v3) {
            r.DefRingMode = before.DefRingMode;
            r.Evacuatable = before.Evacuatable;
        }
        NoteNotReported(FReadPanelKnown, what, LocalOutputSettingsNotReported(version, r));
    }
    points.FRecord = r;
    points.Post();
}

void TfrmPC::ReadNodeFromPanel(int node)
{
    TNetNode* nodes = Nodes();
    if (!nodes)
        return;
    const int failuresBefore = FFailureLinesAdded;
    double panelClock = 0;
    // A read on its own is a run of one panel; Synchronize resolves once its last panel is read.
    if (!FSynchronizing) {
        FUnresolvedMembers.clear();
        FPendingStamps.clear();
    }
    FNotReported = {};
    FHeldDeviceRecNo = FHeldDeviceType = -1;
    FUntoldTypes.clear();
    FUnsureTypes.clear();
    const bool whole = ReadWholePanel(node, panelClock);
    for (TPanelNote& note : TakeNotReportedNotes(node, FProtocolVersion))
        FNotes.push_back(std::move(note));
    const QString which = QStringLiteral("which of the types sharing their code these devices are");
    if (!FUntoldTypes.isEmpty())
        FNotes.push_back({node, NoteVersionText(FProtocolVersion), QString::fromLatin1(kNotReportedVerb), which,
                          QStringLiteral("read as the type with as many points as it reports (check them)"),
                          std::exchange(FUntoldTypes, {})});
    if (!FUnsureTypes.isEmpty())
        FNotes.push_back({node, NoteVersionText(FProtocolVersion), QString::fromLatin1(kNotReportedVerb), which,
                          QStringLiteral("read as the type their code and replies give (check them)"),
                          std::exchange(FUnsureTypes, {})});
    // The panel's date says the project holds what the panel holds: a read that stopped early or
    // met a failure keeps the change time the panel had, so that the compare does not show "=".
    // Its entries' members are resolved only at the end of the run: the date waits for them.
    if (whole && FFailureLinesAdded == failuresBefore && panelClock != 0)
        FPendingStamps.emplace_back(node, panelClock);
    if (!FSynchronizing)
        ResolveUnresolvedMembers();
}

bool TfrmPC::ReadWholePanel(int node, double& panelClock)
{
    TNetNode& nodes = *Nodes();
    FVirtualAssignments.clear();
    if (!IdentifyPanel(node, true)) {
        AddFailureLine(NodeHead(node) + QStringLiteral(" not found on panel network"));
        return false;
    }
    bool ok = false;
    FCodeVersion = StrToFloatLenient(QString::fromLatin1(ReadProtocolVersion(node)), &ok);
    if (!ok)
        FCodeVersion = 0;
    if (FCodeVersion >= 7 && UpgradeNetworkCode)
        UpgradeNetworkCode();
    if (frmTrans) {
        frmTrans->setWindowTitle(QStringLiteral("Synchronising Panel Code %1").arg(FCodeVersion));
        frmTrans->SetNodeAddress(node);
        frmTrans->SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
        frmTrans->SetStatusText(QStringLiteral("Panel Data"));
        frmTrans->show();
        frmTrans->raise();
    }
    const QByteArray commsText = ReadCommsVersion(node, false);
    if (commsText.isEmpty()) {
        AddFailureLine(NodeHead(node) + QStringLiteral("Time out retrieving comms version"));
        return false;
    }
    FProtocolVersion = StrToFloatLenient(QString::fromLatin1(commsText), &ok);
    if (!ok) {
        AddFailureLine(NodeHead(node) + QStringLiteral("Invalid Comms Protocol."));
        return false;
    }
    const TCommsVersion version(FProtocolVersion);
    if (!ReadLiteRules(node))
        return false;
    int oldLoopCount = 0;
    const bool panelKnown = nodes.FindNode(node);
    FReadPanelKnown = panelKnown;
    if (!MakePanelRecord(node, oldLoopCount))
        return false;
    const int panelRecNo = nodes.FRecNo;
    // A panel that does not answer the class B read leaves the project's values; the alarm
    // verification is taken only as one a panel holds, since no send can write it back.
    TClassBValues classB;
    if (ReadClassB(node, classB)) {
        nodes.FRecord.NetworkStartNode = classB.FirstNode;
        nodes.FRecord.NetworkEndNode = classB.LastNode;
        if (IsAlarmVerification(classB.AlarmVerification))
            nodes.FRecord.AlarmVerification = quint16(classB.AlarmVerification);
        nodes.Post();
    }

    if (Cancelled())
        return false;
    panelClock = ReadPanelClock(node);
    if (version.Reaches(TCommsLevel::From4_0) && FPanelType == kPanelTypeRepeater) {
        if (Cancelled())
            return false;
        ReadRepeater(node);
        return true;
    }
    int loopProtocolCode = 0, entryCount = 0;
    if (!ReadPanelHeader(node, loopProtocolCode, entryCount))
        return false;
    NoteNotReported(panelKnown, QStringLiteral("Panel Data"), PanelSettingsNotReported(version));

    if (version.Reaches(TCommsLevel::From2_0)) {
        const QByteArray codeText = ReadProtocolVersion(node);
        if (codeText.isEmpty()) {
            AddFailureLine(NodeHead(node) + QStringLiteral("Time out retrieving comms version"));
            return false;
        }
        const double code = StrToFloatLenient(QString::fromLatin1(codeText), &ok);
        if (!ok) {
            AddFailureLine(NodeHead(node) + QStringLiteral(" Panel configuration invalid, Programming errors occurred"));
            EndTransfer();
            return false;
        }
        if (code < 1)
            AddFailureLine(NodeHead(node) +
                           QStringLiteral("The Node did Not return a Protocol Version. Unable to Transfer"));
        SetTransferStatus(QStringLiteral("Net Interface"));
        if (!ReadNetworkRows(node, false))
            return false;
    }
    if (Cancelled())
        return false;
    if (!FLite && version.Reaches(TCommsLevel::Above3_5))
        ReadPanelOptions(node);
    ReadUserMessagesInto();
    if (Cancelled())
        return false;
    FNetwork->WriteHeaderFile(FLite);

    nodes.GotoRecord(panelRecNo);
    if (frmTrans)
        frmTrans->SetRange(nodes.FRecord.LoopCount * HighestLoopAddress + nodes.FRecord.IOModuleCount * 16 + 57);
    using TPointReader = void (TfrmPC::*)(int, int, double);
    const std::pair<TPointReader, int> localPoints[] = {{&TfrmPC::ReadLocalInput, LocalInputs},
                                                        {&TfrmPC::ReadLocalOutput, LocalOutputs}};
    for (const auto& [reader, count] : localPoints)
        for (int k = 0; k < count; ++k) {
            if (Cancelled())
                return false;
            (this->*reader)(panelRecNo, k, FProtocolVersion);
            if (frmTrans)
                frmTrans->StepProgress();
        }
    nodes.GotoRecord(panelRecNo);
    if (Cancelled())
        return false;
    if (nodes.FRecord.LoopCount > kMaxLoops) {
        // No loop records beyond the panel's four.
        nodes.FRecord.LoopCount = kMaxLoops;
        nodes.Post();
    }
    if (nodes.FRecord.LoopCount != oldLoopCount)
        nodes.SetLoopCount(oldLoopCount, nodes.FRecord.Protocol);
    nodes.GotoRecord(panelRecNo);
    const int loopCount = nodes.FRecord.LoopCount;
    for (int l = 0; l < loopCount; ++l) {
        nodes.GotoRecord(panelRecNo);
        if (nodes.FLoops->FindLoop(nodes.FRecord.RecNo, l)) {
            nodes.FLoops->FRecord.Protocol = ProtocolLetterOfCode(loopProtocolCode);
            nodes.FLoops->Post();
        }
        for (int address = 1; address <= HighestLoopAddress; ++address) {
            if (Cancelled())
                return false;
            ReadLoopAddress(TPanelRecNo{panelRecNo}, l, FProtocolVersion, address);
            if (frmTrans)
                frmTrans->StepProgress();
        }
    }
    for (int address = 1; address <= ModuleAddresses; ++address) {
        if (Cancelled())
            return false;
        ReadIOModule(panelRecNo, node, FProtocolVersion, address);
        if (frmTrans)
            frmTrans->StepProgress();
    }
    FGroupNumberActions.clear();
    FPanelGroups.clear();
    for (int index = 0; index < entryCount; ++index) {
        if (Cancelled())
            return false;
        ReadCauseEffect(node, index, FProtocolVersion);
        if (index == kProgressEntry && frmTrans)
            frmTrans->StepProgress();
    }
    // Before this the actions' group fields hold the panel's group numbers. A panel sends group
    // items from 4.9 itself on, so whenever one was read it is linked.
    if (!FGroupNumberActions.empty())
        LinkActionGroups();
    FGroupNumberActions.clear();
    FPanelGroups.clear();
    nodes.GotoRecord(panelRecNo);
    ReadVirtualAssignments(node);
    nodes.GotoRecord(panelRecNo);
    if (FPanelType == kPanelTypeVariant) {
        nodes.SetVariantMarker();
        nodes.Post();
    }
    return true;
}

void TfrmPC::NoteNotReported(bool kept, const QString& item, const QStringList& settings)
{
    if (settings.isEmpty())
        return;
    FNotReported[kept ? 1 : 0] << item + QStringLiteral(" (") + settings.join(QStringLiteral(", ")) + QStringLiteral(")");
}

std::vector<TPanelNote> TfrmPC::TakeNotReportedNotes(int node, double commsVersion)
{
    static const QString kOutcome[] = {
        QStringLiteral("set to a new panel's or entry's defaults (check them before sending)"),
        QStringLiteral("kept as the project held them"),
    };
    std::vector<TPanelNote> notes;
    for (std::size_t k = 0; k < FNotReported.size(); ++k)
        if (!FNotReported[k].isEmpty())
            notes.push_back({node, NoteVersionText(commsVersion), QString::fromLatin1(kNotReportedVerb),
                             QStringLiteral("these settings"), kOutcome[k], FNotReported[k]});
    FNotReported = {};
    return notes;
}
