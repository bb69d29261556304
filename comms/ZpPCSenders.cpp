// The senders of the panel connection window that write a panel's class B range, local inputs
// and outputs, loop devices and I/O modules into it, and the one retry routine every record
// sender uses. The texts come from the record builders; here they meet the link and the project.
#include <QEventLoop>
#include <QTimer>

#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "model/WArea.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {
// Both ends are included, so the name pass in SendNACRecords covers channels 5, 6, 7, 8 and 9, one
// record each.
constexpr int kNACFirstNamedChannel = 5;
constexpr int kNACLastNamedChannel = 9;

// Picks the module kinds for which SendIOModule follows the module record with one record per
// channel. A kind that is absent here and is not a NAC gets the module record alone, so a new kind
// with channels has to be added to this list.
bool HasChannelLoop(int moduleType)
{
    using namespace ModuleKind;
    switch (moduleType) {
    case IOModule: case SounderBoard: case RelayBoard: case ZoneBoard: case Tobric: case Mimic8: case Mimic16: case FOP:
    case Zorvik: case Extinguishant: return true;
    default: return false;
    }
}

// Pads with zeros to three and two digits: address 7 with sub-address 2 gives "007.02".
QString AddressText(int address, int subAddress)
{
    return QStringLiteral("%1.%2").arg(address, 3, 10, QLatin1Char('0')).arg(subAddress, 2, 10, QLatin1Char('0'));
}

// The start of each failure line about a module; the channel senders append their channel text to
// it.
QString ModuleLine(const RIOModuleRec& module)
{
    return QStringLiteral("Unable to program IO Module %1").arg(module.Address);
}
}  // namespace

// Gives null while no network is loaded. The entry points test for that; SendIOChannels and
// SendNACRecords do not, and rely on SendIOModule having done so.
TNetNode* TfrmPC::Nodes() const { return FNetwork ? FNetwork->FNodes.get() : nullptr; }

void TfrmPC::SetTransferStatus(const QString& text)
{
    if (frmTrans)
        frmTrans->SetStatusText(text);
}

// Returns Failed so that a sender can add its line and leave in one statement.
TSendResult TfrmPC::Fail(int node, const QString& text)
{
    AddFailureLine(QStringLiteral("Node %1 ").arg(node) + text);
    return TSendResult::Failed;
}

// Turns the retry routine's answer into a send result. A refusal and a time-out both end in the
// same failure text, so senders that must tell them apart call SendUntilAcknowledged themselves. A
// cancelled send adds no line.
TSendResult TfrmPC::SendRecord(int node, quint8 cmd, const TPanelRecord& record, const TRetryPattern& pattern,
                               const QString& failure)
{
    // The retry routine turns such a record away too, but its result carries no text. Testing here
    // puts the builder's own reason in the failure list.
    if (record.Refused())
        return Fail(node, record.Refusal);
    switch (SendUntilAcknowledged(node, cmd, record, pattern)) {
    case TAckResult::Acknowledged: return TSendResult::Sent;
    case TAckResult::Cancelled: return TSendResult::Cancelled;
    default: return Fail(node, failure);
    }
}

// Waits in a local event loop, so events are still handled during the pause. With 0 ms it does not
// wait and just reports whether the transfer may go on.
bool TfrmPC::PauseLink(int ms)
{
    // FWaitLoop doubles as a guard against nesting: a call arriving while a pause is running
    // returns without starting a second loop.
    if (ms > 0 && !FCancel && !FWaitLoop) {
        WatchStopButtons();
        QEventLoop loop;
        FWaitLoop = &loop;
        // The loop is also the timer's context object, so if the loop ends early and is destroyed,
        // the pending quit is dropped with it.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        // Cleared before the local loop goes out of scope, or the member would point at a dead
        // object.
        FWaitLoop = nullptr;
    }
    // Done after the wait because the request to quit may have come in while the loop was running.
    CancelIfQuitting();
    return !FCancel;
}

// ---------------------------------------------------------------------------------------------
// The retry routine

TAckResult TfrmPC::SendUntilAcknowledged(int node, quint8 cmd, const TPanelRecord& record, const TRetryPattern& p)
{
    // A record that does not keep its layout never goes out.
    if (record.Refused())
        return TAckResult::Refused;
    // Stands outside the try loop, so what was left out is noted once per record and not once per
    // retry.
    if (!record.LeftOut.isEmpty())
        NoteLeftOut(record.LeftOutKind, record.What, record.LeftOut);
    if (PanelStoppedAnswering())
        return TAckResult::Cancelled;
    bool lastTryHadFrame = false;
    bool anyFrame = false;
    for (int t = 0; t < p.Tries; ++t) {
        // The pause comes before every try, the first included, and a cancel during it stops the
        // record before it is sent.
        if (FCancel || !PauseLink(p.PauseMs))
            return TAckResult::Cancelled;
        // A send that fails on this side ends the record at once. It uses up no more tries and
        // leaves the silence count alone.
        if (!SendString(quint8(node), cmd, record.Prefix, int(record.Prefix.size()), record.Text))
            return TAckResult::Refused;
        bool frame = WaitReply(p.WaitMs) && HaveReply();
        // A late reply to this very send still counts, so it is waited for once more.
        if (!frame && p.SecondWait && !FCancel)
            frame = WaitReply(p.WaitMs) && HaveReply();
        // Two flags are kept because they answer different questions. If try 1 gets a wrong frame
        // and try 2 gets nothing, the panel did answer, so the silence count is reset, yet the
        // record ends as TimedOut.
        anyFrame = anyFrame || frame;
        if (frame && ReplyEnds(node, cmd, TReplyRule::Acknowledged)) {
            CountSilence(true);
            return TAckResult::Acknowledged;
        }
        if (FCancel)
            return TAckResult::Cancelled;
        lastTryHadFrame = frame;
        // lastTryHadFrame is already set here, so leaving early gives Refused.
        if (frame && p.EndOnAnyFrame)
            break;
    }
    CountSilence(anyFrame);
    // Asked again now that the count has changed. Cancelled makes the callers stop without adding
    // a failure line for this record.
    if (PanelStoppedAnswering())
        return TAckResult::Cancelled;
    return lastTryHadFrame ? TAckResult::Refused : TAckResult::TimedOut;
}

// Counts records in a row without any frame, not single tries. One frame, even one that is no
// acknowledgement, starts the count again.
void TfrmPC::CountSilence(bool panelAnswered)
{
    if (!FSilence)
        return;
    if (panelAnswered) {
        FSilence->Records = 0;
        FSilence->LeftOut.clear();
        return;
    }
    // The old value is tested, so the size is taken at the first silent record of a run. The
    // senders add their failure line after this returns, so the size excludes that record's own
    // line.
    if (FSilence->Records++ == 0)
        FSilence->LinesBefore = FFailures ? FFailures->size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Class B and local I/O

TSendResult TfrmPC::SendClassB(int node, int firstNode, int lastNode)
{
    // Does not go through SendRecord, which would add a failure line for a refusal as well.
    switch (SendUntilAcknowledged(node, PanelCmd::ClassB, ClassBRecord(firstNode, lastNode),
                                  TRetryPattern::Plain(RecordTries, Timeouts.Reply))) {
    case TAckResult::Acknowledged: return TSendResult::Sent;
    case TAckResult::Cancelled: return TSendResult::Cancelled;
    // A panel without the record refuses it; only silence is a fault of the transfer.
    case TAckResult::Refused: return TSendResult::Failed;
    case TAckResult::TimedOut: break;
    }
    return Fail(node, QStringLiteral("Time out programming panel data "));
}

// Shared by inputs and outputs. The builder is called once the point has been found, with the
// record the local I/O table then stands on.
TSendResult TfrmPC::SendLocalPoint(int nodeRecNo, int lioType, quint8 cmd,
                                   const std::function<TPanelRecord(const RLocalIORec&)>& build, const QString& failure)
{
    TNetNode* nodes = Nodes();
    // The order matters: FindType needs the record number of the node that GotoRecord has just
    // moved to. A point missing from the project is skipped and adds no failure line.
    if (!nodes || !nodes->GotoRecord(nodeRecNo) || !nodes->FLocalIO->FindType(nodes->FRecord.RecNo, lioType))
        return TSendResult::Skipped;
    const int node = nodes->FRecord.NodeNumber;
    return SendRecord(node, cmd, build(nodes->FLocalIO->FRecord), TRetryPattern::Plain(RecordTries, Timeouts.Reply),
                      failure);
}

// Inputs count from 0 here and from 1 in the text, so input 0 is reported as "Local Input1".
TSendResult TfrmPC::SendLocalInput(int nodeRecNo, int input)
{
    return SendLocalPoint(nodeRecNo, input, PanelCmd::LocalInput,
                          [input](const RLocalIORec& point) { return LocalInputRecord(point, input); },
                          QStringLiteral("Unable to program Local Input%1").arg(input + 1));
}

TSendResult TfrmPC::SendLocalOutput(int nodeRecNo, int output, double commsVersion)
{
    SetTransferStatus(QStringLiteral("Local Output %1").arg(output + 1));
    const TCommsVersion version(commsVersion);
    // Outputs share the table with inputs, and their types start at FirstLocalOutputType. The
    // offset is used for the lookup alone; the builder gets the plain output number.
    return SendLocalPoint(nodeRecNo, output + FirstLocalOutputType, PanelCmd::LocalOutput,
                          [output, version](const RLocalIORec& point) { return LocalOutputRecord(point, output, version); },
                          QStringLiteral("Unable to program Local Output%1").arg(output + 1));
}

// ---------------------------------------------------------------------------------------------
// Loop devices

TSendResult TfrmPC::SendDeviceType(int nodeRecNo, int loopNumber, int address, double commsVersion)
{
    TNetNode* nodes = Nodes();
    if (!nodes || !nodes->GotoRecord(nodeRecNo))
        return TSendResult::Skipped;
    TLoop& loops = *nodes->FLoops;
    TDevice& devices = *loops.FDevices;
    // Each lookup uses the record found by the one before it, so the order node, loop, address
    // must stay.
    if (!loops.FindLoop(nodes->FRecord.RecNo, loopNumber) || !devices.FindAddress(loops.FRecord.RecNo, address))
        return TSendResult::Skipped;
    const int node = nodes->FRecord.NodeNumber;
    // A copy, because SendLoopDevice moves the device table while the loop below still needs this
    // device.
    const RDeviceRec device = devices.FRecord;
    const TSendResult type = SendRecord(node, PanelCmd::DeviceType, DeviceTypeRequest(loops.FRecord, device, TCommsVersion(commsVersion)),
                                        TRetryPattern::Plain(DeviceTypeTries, Timeouts.Reply),
                                        QStringLiteral("Unable to set device type for Loop %1 Address %2")
                                            .arg(loopNumber + 1)
                                            .arg(address, 3, 10, QLatin1Char('0')));
    // The points are not sent unless the panel has accepted the device type.
    if (type != TSendResult::Sent)
        return type;
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(device.DeviceType, tpl);
    TSubDevice& subs = *devices.FSubDevices;
    TSendResult result = TSendResult::Sent;
    // A device's points have consecutive record numbers: with FirstSubDevice 40 and three
    // sub-addresses, records 40, 41 and 42 are tried.
    for (int k = 0; k < tpl.SubAddressCount; ++k) {
        const int recNo = device.FirstSubDevice + k;
        // Only the device's own points: a record past them belongs to another device.
        if (!subs.GotoRecord(recNo) || subs.FRecord.DeviceKey != device.RecNo)
            continue;
        const TSendResult point = SendLoopDevice(recNo, commsVersion);
        if (point == TSendResult::Cancelled)
            return point;
        // One failed point does not hold back the others, but the device as a whole is then
        // reported as failed. A skipped point changes nothing.
        if (point == TSendResult::Failed)
            result = point;
    }
    return result;
}

TSendResult TfrmPC::SendLoopDevice(int subDeviceRecNo, double commsVersion)
{
    TNetNode* nodes = Nodes();
    if (!nodes)
        return TSendResult::Skipped;
    TLoop& loops = *nodes->FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Climbs by keys from the point to its device, loop and node, leaving all four tables on the
    // records the builder reads below.
    if (!subs.GotoRecord(subDeviceRecNo) || !devices.GotoRecord(subs.FRecord.DeviceKey) ||
        !loops.GotoRecord(devices.FRecord.LoopKey) || !nodes->GotoRecord(loops.FRecord.NodeKey))
        return TSendResult::Skipped;
    // Runs before the record is built, so the panel gets the same function that is stored in the
    // project.
    if (NormaliseSensorFunction(subs.FRecord))
        subs.Post();
    const RSubDeviceRec& point = subs.FRecord;
    const int node = nodes->FRecord.NodeNumber;
    const TPanelRecord record = LoopPointRecord(point, devices.FRecord, loops.FRecord, nodes->FRecord,
                                                gProtocolUEnabled, TCommsVersion(commsVersion));
    if (record.Refused())
        return Fail(node, record.Refusal);
    TRetryPattern pattern = TRetryPattern::Plain(RecordTries, Timeouts.Reply);
    // The retry routine applies this pause before each try, so a retried point waits again.
    pattern.PauseMs = record.PauseBefore ? Timeouts.PointPause : 0;
    const int loop = loops.FRecord.LoopNumber + 1;
    const QString where = AddressText(devices.FRecord.Address, point.SubAddress);
    switch (SendUntilAcknowledged(node, PanelCmd::LoopPoint, record, pattern)) {
    case TAckResult::Acknowledged: return TSendResult::Sent;
    case TAckResult::Cancelled: return TSendResult::Cancelled;
    case TAckResult::Refused: return Fail(node, QStringLiteral("Unable to program Loop %1 Address %2").arg(loop).arg(where));
    case TAckResult::TimedOut: break;
    }
    return Fail(node, QStringLiteral("Time out %1 Address %2").arg(loop).arg(where));
}

// ---------------------------------------------------------------------------------------------
// I/O modules

TSendResult TfrmPC::SendIOModule(int nodeRecNo, int moduleRecNo, double commsVersion)
{
    TNetNode* nodes = Nodes();
    if (!nodes || !nodes->GotoRecord(nodeRecNo) || !nodes->FIOModules->FindRecNo(moduleRecNo))
        return TSendResult::Skipped;
    // A copy, so the channel senders do not depend on the module table staying on this record.
    const RIOModuleRec module = nodes->FIOModules->FRecord;
    const int node = nodes->FRecord.NodeNumber;
    SetTransferStatus(QStringLiteral("IO Module Addr: %1").arg(module.Address));
    TIOChannel& channels = *nodes->FIOModules->FChannels;
    // A missing channel 1 is no failure at this stage: the builder is handed null in its place.
    const bool haveChannel1 = channels.FindChannel(module.RecNo, 1);
    const TSendResult sent = SendRecord(node, PanelCmd::IOModule,
                                        IOModuleRecord(module, haveChannel1 ? &channels.FRecord : nullptr),
                                        TRetryPattern::Plain(RecordTries, Timeouts.Reply), ModuleLine(module));
    if (sent != TSendResult::Sent || module.ModuleType == ModuleKind::Repeater)
        return sent;
    if (HasChannelLoop(module.ModuleType))
        return SendIOChannels(node, module, commsVersion);
    if (module.ModuleType == ModuleKind::NAC)
        return SendNACRecords(node, module, commsVersion);
    return TSendResult::Sent;
}

// Moves the area table to its first record. Without a network, an area table or a first area the
// answer is false.
bool TfrmPC::FirstAreaHoldIsFailSafe() const
{
    return FNetwork && FNetwork->FAreas && FNetwork->FAreas->First() && FNetwork->FAreas->FRecord.OutputType == 1;
}

TSendResult TfrmPC::SendIOChannels(int node, const RIOModuleRec& module, double commsVersion)
{
    TIOChannel& channels = *Nodes()->FIOModules->FChannels;
    const bool failSafeHold = FirstAreaHoldIsFailSafe();
    // Holds the latest channel that is not a zone board fault channel. If channel 1 is ordinary
    // and channel 2 a fault channel, record 2 is built from channel 2's settings together with
    // channel 1 as the named one.
    RIOChannelRec named{};
    for (int number = 1; number <= TIOChannel::ChannelsPerModule; ++number) {
        SetTransferStatus(QStringLiteral("I/O Module : %1 Channel  %2").arg(module.Address).arg(number));
        const QString line = ModuleLine(module) + QStringLiteral(" Channel  %1").arg(number);
        // A missing channel must not go out with another channel's settings.
        if (!channels.FindChannel(module.RecNo, number))
            return Fail(node, line);
        // A copy, since the next FindChannel replaces the table's current record.
        const RIOChannelRec channel = channels.FRecord;
        if (!IsZoneBoardFaultChannel(module.ModuleType, number))
            named = channel;
        const TSendResult sent =
            SendRecord(node, PanelCmd::IOChannel, IOChannelRecord(module, channel, named, failSafeHold, TCommsVersion(commsVersion)),
                       TRetryPattern::WithSecondWait(RecordTries, Timeouts.Reply), line);
        // The first channel that fails or is cancelled ends the module; later channels are not
        // tried.
        if (sent != TSendResult::Sent)
            return sent;
    }
    return TSendResult::Sent;
}

// Sends three groups in order: the channel names, one settings record, then every channel. Any
// result other than Sent ends the sequence and is returned.
TSendResult TfrmPC::SendNACRecords(int node, const RIOModuleRec& module, double commsVersion)
{
    TIOChannel& channels = *Nodes()->FIOModules->FChannels;
    const TCommsVersion version(commsVersion);
    // Carries no channel number, so a failure in any of the three groups reads the same.
    const QString line = ModuleLine(module) + QStringLiteral(" Channel  ");
    auto send = [&](quint8 cmd, const TPanelRecord& record, int tries) {
        return SendRecord(node, cmd, record, TRetryPattern::Plain(tries, Timeouts.Reply), line);
    };
    for (int number = kNACFirstNamedChannel; number <= kNACLastNamedChannel; ++number) {
        if (!channels.FindChannel(module.RecNo, number))
            return Fail(node, line);
        const TSendResult r = send(PanelCmd::NACChannelName, NACChannelNameRecord(module, channels.FRecord), NACSingleTries);
        if (r != TSendResult::Sent)
            return r;
    }
    // One record covers six channels while the table holds one at a time, so they are collected
    // first. If one is missing, no settings record goes out.
    RIOChannelRec settings[6];
    for (int i = 0; i < 6; ++i) {
        if (!channels.FindChannel(module.RecNo, kNACFirstSettingsChannel + i))
            return Fail(node, line);
        settings[i] = channels.FRecord;
    }
    // The result is tested by the loop condition below: if the settings were not accepted, no
    // channel is sent and this result is returned.
    TSendResult r = send(PanelCmd::IOChannel, NACSettingsRecord(module, settings), NACSingleTries);
    // Every channel goes in the channel layout, not only the four outputs: the panel reports all
    // sixteen, and a channel it was never given would come back as whatever it held before.
    for (int number = 1; number <= TIOChannel::ChannelsPerModule && r == TSendResult::Sent; ++number) {
        SetTransferStatus(QStringLiteral("NAC Addr: %1 Channel %2").arg(module.Address).arg(number));
        if (!channels.FindChannel(module.RecNo, number))
            return Fail(node, line);
        r = send(PanelCmd::IOChannel, NACChannelRecord(module, channels.FRecord, version), RecordTries);
    }
    return r;
}
