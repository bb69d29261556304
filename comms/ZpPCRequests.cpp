// The requests of the panel connection window: one operation per panel command that asks a panel
// for something or switches its mode, with its tries, waits and the check of the reply.
#include <QDate>
#include <QScopedValueRollback>
#include <QTime>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpLeftInProgramming.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WVirtualPanels.h"

namespace {
// A frame with this command from the asked panel ends a Standard exchange early. It carries no
// requested data, so the Matched check that follows turns it into an empty result.
constexpr quint8 kNoAnswer = 0;
constexpr quint8 kFireEventBusy = 0x3C;
constexpr int kNoDevice = 255;
// A block covers at most this many loop addresses: 1 to 140 in the first, 141 upwards in the
// second.
constexpr int kLoopBlockSize = 140;

// Each value is cut to its low eight bits, so callers can pass a 16-bit index as `index >> 8,
// index`: 300 goes out as 1 and 44.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}

QByteArray upToZero(const QByteArray& text)
{
    const qsizetype z = text.indexOf('\0');
    return z < 0 ? text : text.left(z);
}
}  // namespace

// The panel on the cable answers a request to its 0x41 address with its own node number.
bool TfrmPC::FromAsked(int node) const
{
    // The reply's own node number cannot be foretold here, so any valid one from 1 to 64 is
    // accepted.
    if (node == AttachedPanel)
        return FRxBuf[0] >= 1 && FRxBuf[0] <= 64;
    return FRxBuf[0] == quint8(node);
}

bool TfrmPC::Matched(int node, quint8 cmd) const
{
    // The receive buffer holds the node in byte 0, the command in byte 1, the data length in byte
    // 2 and the data from byte 3. Matched looks at the reply still held, so it must be called
    // before another request replaces it.
    return HaveReply() && FromAsked(node) && FRxBuf[1] == cmd;
}

// Decides whether a frame ends the tries, which is weaker than deciding that it holds the wanted
// data. Standard, for one, takes the right command from any node and a no-answer frame from the
// asked one, so callers check Matched or AnsweredBy afterwards.
bool TfrmPC::ReplyEnds(int node, quint8 cmd, TReplyRule rule) const
{
    if (!HaveReply())
        return false;
    const bool fromNode = FromAsked(node);
    const quint8 got = FRxBuf[1];
    switch (rule) {
    case TReplyRule::Standard: return got == cmd || (got == kNoAnswer && fromNode);
    case TReplyRule::Matched: return fromNode && got == cmd;
    case TReplyRule::FromNode: return fromNode;
    case TReplyRule::Acknowledged: return fromNode && got == PanelCmd::Ack;
    case TReplyRule::ProgramMode: return fromNode && (got == PanelCmd::Ack || got == kFireEventBusy);
    case TReplyRule::AnyFrame: return true;
    }
    return false;
}

// Sends the frame up to `tries` times, waiting after each for a reply that satisfies `rule`. A
// timeout and an unsuitable frame both use up a try, while a failed send ends the request at once.
// The first frame goes out without asking StopRequested.
bool TfrmPC::Exchange(int node, quint8 cmd, const QByteArray& data, int tries, int waitMs, TReplyRule rule)
{
    for (int t = 0; t < tries; ++t) {
        // Stop, Skip and Cancel end the request instead of sending its remaining tries.
        if (t > 0 && StopRequested())
            return false;
        if (!SendPacket(quint8(node), cmd, data))
            return false;
        if (WaitReply(waitMs) && ReplyEnds(node, cmd, rule))
            return true;
    }
    return false;
}

// Data positions first..last of the reply, whatever its length byte says (zeros past the data).
QByteArray TfrmPC::Positions(int first, int last) const
{
    return QByteArray(reinterpret_cast<const char*>(FRxBuf.data()) + 3 + first, last - first + 1);
}

// The data of a complete reply from the asked panel, whatever its command.
bool TfrmPC::AnsweredBy(int node) const { return HaveReply() && FromAsked(node); }

// An empty result can mean no reply or a reply without data; use AnsweredBy to tell them apart.
QByteArray TfrmPC::ReplyFromNode(int node) const { return AnsweredBy(node) ? ReplyData() : QByteArray(); }

bool TfrmPC::IdentifyPanel(int node, bool showWindow) { return IdentifyPanel(node, showWindow, Timeouts.Long); }

// Sends a single frame with no repeats. The panel type and identified node change only on an
// acknowledgement, so after a failure they still describe the panel identified before.
bool TfrmPC::IdentifyPanel(int node, bool showWindow, int waitMs)
{
    // One request at a time: a call made while another still waits for its reply gives up at once,
    // since both would use the same receive buffer. The other operations here begin with the same
    // check.
    if (IsWaiting())
        return false;
    if (showWindow && frmTrans) {
        frmTrans->SetRange(100);
        frmTrans->SetNodeAddress(node);
        frmTrans->SetDirection(QStringLiteral("PC"), QStringLiteral("Panel"));
        frmTrans->SetStatusText(QStringLiteral("Searching"));
        frmTrans->show();
    }
    auto closeWindow = [] {
        if (frmTrans)
            frmTrans->hide();
    };
    SendPacket(quint8(node), 0x02, bytes({0}));
    if (frmNetFnd && frmNetFnd->FStop) {
        closeWindow();
        return false;
    }
    if (frmNetFnd && frmNetFnd->FSkip) {
        // The skip is used up here, so it passes over this node only and not the next one.
        frmNetFnd->FSkip = false;
        return false;
    }
    const bool answered = WaitReply(waitMs) && FromAsked(node) && FRxBuf[1] == PanelCmd::Ack;
    closeWindow();
    if (!answered)
        return false;
    // The type comes high byte first: data bytes 1 and 44 give 1 * 256 + 44 = 300.
    FPanelType = quint16(FRxBuf[3] * 256 + FRxBuf[4]);
    FIdentifiedNode = node;
    return true;
}

// False alone does not say why; FFireEventRefused tells a panel that answered busy from one that
// stayed silent or sent something else.
bool TfrmPC::EnterProgramMode(int node)
{
    if (IsWaiting())
        return false;
    FFireEventRefused = false;
    // The result is not needed: the ProgramMode rule stops at either an acknowledgement or a busy
    // frame, and the held reply is examined below to see which it was.
    Exchange(node, 0x03, bytes({ClientProtocolVersion}), ProgramModeTries, Timeouts.Long, TReplyRule::ProgramMode);
    if (Matched(node, kFireEventBusy)) {
        FFireEventRefused = true;
        return false;
    }
    return Matched(node, PanelCmd::Ack);
}

// The virtual-panel assignments are the project's: brought up to date with its records, as the
// panel editor does when it loads a panel, then taken from it.
void TfrmPC::LoadVirtualPanelAssignments()
{
    TNetNode* nodes = Nodes();
    // When the assignments do not come from the project, or there is no project or node to take
    // them from, the list already held stays as it is and EndProgramMode sends that.
    if (!FAssignmentsFromProject || !FNetwork || !nodes || !nodes->First())
        return;
    const int recNo = nodes->FRecNo;
    BuildVirtualNodeList(*FNetwork);
    nodes->GotoRecord(recNo);
    FVirtualAssignments.clear();
    for (const TOEMNodesAssignedPanels& a : FNetwork->FVirtualAssignments)
        FVirtualAssignments.push_back(TVirtualAssignment{a.ConnectedPanel, a.VirtualPanel});
}

// The count rises even when no list is attached, so a caller can still see that a failure was
// reported.
void TfrmPC::AddFailureLine(const QString& text)
{
    ++FFailureLinesAdded;
    if (FFailures)
        FFailures->append(text);
}

// Sends the virtual-panel table first, if there are assignments, and then the command that ends
// program mode. If the table is not acknowledged, the second command is not sent.
bool TfrmPC::EndProgramMode(int node)
{
    if (IsWaiting())
        return false;
    // Set for the whole operation and put back to its former value on every return path.
    const QScopedValueRollback restarting(FRestarting, true);
    LoadVirtualPanelAssignments();
    if (!FVirtualAssignments.empty()) {
        QByteArray table(64, '\0');
        // The table has one byte for each panel 1 to 64, at its number less one: assigned panel 5
        // with panel number 2 sets byte 4 to 2. Panels without an assignment keep 0, and numbers
        // outside the range are left out because they would index past the table.
        for (const TVirtualAssignment& a : FVirtualAssignments)
            if (a.AssignedPanel >= 1 && a.AssignedPanel <= 64)
                table[a.AssignedPanel - 1] = char(quint8(a.PanelNumber));
        if (!Exchange(node, 0xD0, table, ProgramModeTries, Timeouts.Reply, TReplyRule::Acknowledged)) {
            const QString head = QStringLiteral("Node ") + QString::number(node) + QStringLiteral(" ");
            // A reply that was not an acknowledgement counts as a refusal; no reply at all is
            // reported as a timeout.
            AddFailureLine(head + (HaveReply() ? QStringLiteral("Unable to program panel data ")
                                               : QStringLiteral("Time out programming panel data ")));
            return false;
        }
    }
    if (!Exchange(node, 0x04, bytes({0}), ProgramModeTries, Timeouts.Reply, TReplyRule::Acknowledged))
        return false;
    // Reached only after the panel acknowledged the end of program mode; after a failure the node
    // stays on record as left in programming.
    LeftInProgramming::Forget(node);
    return true;
}

QByteArray TfrmPC::ReadPanelRecord(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x05, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return Matched(node, 0x05) ? ReplyData() : QByteArray();
}

// Any reply from the asked panel is taken as the name, whatever its command, unlike
// ReadPanelRecord, which insists on its own.
QByteArray TfrmPC::ReadPanelName(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x07, bytes({ClientProtocolVersion, 0}), StandardTries, Timeouts.Name, TReplyRule::Standard);
    return !AnsweredBy(node) ? QByteArray() : TrimReply(Positions(0, 252));
}

// Reads text laid out as year, month, day, hour and minute (4, 2, 2, 2 and 2 digits) into a day
// count with the time as its fraction. Returns 0 for no reply or an unusable one.
double TfrmPC::ReadPanelClock(int node)
{
    if (IsWaiting())
        return 0;
    // Makes the next ReadLoopDevice call for a loop other than 0 see a changed loop and fetch its
    // block afresh.
    FCachedLoop = 0;
    Exchange(node, 0x08, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    if (!AnsweredBy(node))
        return 0;
    const QByteArray text = Positions(0, 252);
    bool ok = false;
    // Catches empty, non-numeric and all-zero text before the fields are taken apart.
    if (upToZero(text.left(13)).trimmed().toLongLong(&ok) == 0 || !ok)
        return 0;
    auto field = [&](int from, int len) {
        bool fine = false;
        const int v = text.mid(from, len).toInt(&fine);
        return fine ? v : -1;
    };
    int year = field(0, 4), month = field(4, 2), day = field(6, 2), hour = field(8, 2), minute = field(10, 2);
    // One unreadable field discards them all, so a partly read date is not combined with a
    // readable time.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        year = month = day = hour = minute = 0;
    // A date or time out of range is no clock reading at all.
    const QTime time(hour, minute);
    if (!time.isValid())
        return 0;
    // The time becomes a fraction of a day: 18:30 is 1110 / 1440, about 0.771. If the year, month
    // or day is zero, the fraction alone is returned.
    double stamp = (hour * 60 + minute) / 1440.0;
    if (year > 0 && month > 0 && day > 0) {
        const QDate date(year, month, day);
        if (!date.isValid())
            return 0;
        stamp += StampOf(date, QTime(0, 0));
    }
    return stamp;
}

QByteArray TfrmPC::ReadLocalInputs(int node, int block)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x09, bytes({block}), MatchedTries, Timeouts.Reply, TReplyRule::Matched);
    return Matched(node, 0x09) ? ReplyData() : QByteArray();
}

QByteArray TfrmPC::ReadLocalOutputs(int node, int block)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x10, bytes({block}), LocalOutputTries, Timeouts.Reply, TReplyRule::Matched);
    return Matched(node, 0x10) ? Positions(0, 252) : QByteArray();
}

// Returns the device code, NoLoopDevice for an address the panel reports as empty, or NoLoopAnswer
// when nothing usable came. With the block protocol a loop's addresses must be asked in ascending
// order, because a new block is fetched only when the loop changes or the cache is marked stale.
int TfrmPC::ReadLoopDevice(int node, int loop, int address)
{
    if (IsWaiting())
        return NoLoopAnswer;
    // The old protocol has no blocks: each address is its own request, sent once, with the device
    // code in the first data byte.
    if (FOldProtocol) {
        SendPacket(quint8(node), 0x11, bytes({loop, address}));
        if (!WaitReply(Timeouts.Reply) || !Matched(node, 0x11) || FRxBuf[2] < 1)
            return NoLoopAnswer;
        return FRxBuf[3] == kNoDevice ? NoLoopDevice : FRxBuf[3];
    }
    if (loop != FCachedLoop) {
        FCachedLoop = loop;
        FLoopCacheStale = true;
    }
    if (FLoopCacheStale) {
        if (!Exchange(node, 0x11, bytes({loop, address}), LoopBlockTries, Timeouts.Reply, TReplyRule::Standard)) {
            // A block of another loop or panel must not answer for this one; ask again next time.
            LoopDeviceBlock.fill(0);
            return NoLoopAnswer;
        }
        // The whole frame is copied with its three header bytes, so later calls can check its node
        // and command, and device codes start at index 3.
        std::copy_n(FRxBuf.begin(), LoopDeviceBlock.size(), LoopDeviceBlock.begin());
    }
    FLoopCacheStale = false;
    if (LoopDeviceBlock[0] != quint8(node) || LoopDeviceBlock[1] != 0x11)
        return NoLoopAnswer;
    // Address 140 is the last of the first block, so the next call must fetch the second one.
    if (address == kLoopBlockSize)
        FLoopCacheStale = true;
    // Both blocks count from their own start: address 140 gives position 139, and address 141
    // gives position 0.
    const int position = address <= kLoopBlockSize ? address - 1 : address - kLoopBlockSize - 1;
    // An address the block does not reach was not answered, which is not "no device".
    if (position < 0 || position >= LoopDeviceBlock[2] || position + 3 >= int(LoopDeviceBlock.size()))
        return NoLoopAnswer;
    const int code = LoopDeviceBlock[position + 3];
    return code == kNoDevice ? NoLoopDevice : code;
}

QByteArray TfrmPC::ReadSubAddressRecord(int node, int loop, int address, int subAddress)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x12, bytes({loop, address, subAddress}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return Matched(node, 0x12) ? ReplyData() : QByteArray();
}

// Asks once and lets any frame end the wait. Only a matching reply with exactly three data bytes
// counts as a yes, so silence reads the same as a no.
bool TfrmPC::IsLitePanel(int node)
{
    if (IsWaiting())
        return false;
    Exchange(node, 0x1A, bytes({0}), 1, Timeouts.Reply, TReplyRule::AnyFrame);
    return Matched(node, 0x1A) && FRxBuf[2] == 3;
}

QByteArray TfrmPC::ReadUserMessages(int node)
{
    if (IsWaiting())
        return {};
    // The next ReadLoopDevice call must fetch its block again, even for the same loop.
    FLoopCacheStale = true;
    Exchange(node, 0x20, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return Matched(node, 0x20) ? ReplyData() : QByteArray();
}

// Unlike Exchange, this repeats the wait and not the frame.
QByteArray TfrmPC::ReadCERecord(int node, int index)
{
    if (IsWaiting())
        return {};
    // One frame; the panel may take long over this one, so its reply is waited for repeatedly.
    SendPacket(quint8(node), 0x24, bytes({index >> 8, index}));
    for (int w = 0; w < CERecordWaits; ++w) {
        if (WaitReply(Timeouts.Reply) && ReplyEnds(node, 0x24, TReplyRule::Standard))
            break;
        // Only silence is worth another wait; a stop, a closed port or an unsuitable reply ends
        // the loop.
        if (StopRequested() || !PortOpen() || HaveReply())
            break;
    }
    // A last short wait still accepts a reply that arrives just after the loop gave up.
    return WaitReply(Timeouts.LastLook) && Matched(node, 0x24) ? ReplyData() : QByteArray();
}

QByteArray TfrmPC::ReadCEAddresses(int node, int index, quint8 cmd)
{
    if (IsWaiting())
        return {};
    Exchange(node, cmd, bytes({index >> 8, index}), MatchedTries, Timeouts.Reply, TReplyRule::Matched);
    return Matched(node, cmd) ? ReplyData() : QByteArray();
}

QByteArray TfrmPC::ReadIOChannelRecord(int node, int module, int channel)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x27, bytes({module, channel}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    // Only the reply's own bytes: the buffer past its length holds an older frame.
    return Matched(node, 0x27) ? TrimReply(ReplyData()) : QByteArray();
}

QByteArray TfrmPC::ReadIOModuleRecord(int node, int module)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x29, bytes({module}), MatchedTries, Timeouts.Reply, TReplyRule::Matched);
    // Only the reply's own bytes: the buffer past its length holds an older frame.
    return Matched(node, 0x29) ? TrimReply(ReplyData()) : QByteArray();
}

// Returns the data of whatever frame the panel sent, even under another command;
// ReadInterfaceEntryChecked accepts only the entry's own command.
QByteArray TfrmPC::ReadInterfaceEntry(int node, int index)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x2C, bytes({index}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return ReplyFromNode(node);
}

QByteArray TfrmPC::ReadInterfaceEntryChecked(int node, int index)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x2C, bytes({index}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return Matched(node, 0x2C) ? ReplyData() : QByteArray();
}

QByteArray TfrmPC::ReadProtocolVersion(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x2D, QByteArray(), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return ReplyFromNode(node);
}

QByteArray TfrmPC::ReadCommsVersion(int node, bool quick)
{
    if (IsWaiting())
        return {};
    // The quick form trades certainty for speed: one frame, a short wait, and any frame ends it.
    // The Matched check below still rejects a wrong one.
    if (quick)
        Exchange(node, 0x2E, QByteArray(), 1, Timeouts.Quick, TReplyRule::AnyFrame);
    else
        Exchange(node, 0x2E, QByteArray(), StandardTries, Timeouts.Long, TReplyRule::Standard);
    return Matched(node, 0x2E) ? ReplyData() : QByteArray();
}

// Returns the reply as text and, as a side effect, writes two access codes into the current node
// record without posting it, so the node cursor must already be on the panel being read.
QByteArray TfrmPC::ReadOffsetAndCodes(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0x73, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    if (!Matched(node, 0x73))
        return {};
    // Each byte becomes its decimal digits without padding or separators: 1, 2, 0 and 100 give
    // "120100".
    QByteArray text;
    for (char c : ReplyData())
        text.append(QByteArray::number(quint8(c)));
    // The zone-indicator values are taken only when the reply carries them.
    TNetNode* nodes = Nodes();
    // The codes occupy data bytes 2 to 5, high byte first, hence the six bytes required: 4 and 210
    // give 1234.
    if (nodes && FRxBuf[2] >= 6) {
        nodes->FRecord.NumericAccessCode2 = quint16(FRxBuf[3 + 2] * 256 + FRxBuf[3 + 3]);
        nodes->FRecord.NumericAccessCode3 = quint16(FRxBuf[3 + 4] * 256 + FRxBuf[3 + 5]);
    }
    return text;
}

bool TfrmPC::ReadClassB(int node, TClassBValues& values)
{
    // Cleared first, so a failed read leaves default values and not those of an earlier panel.
    values = {};
    if (IsWaiting())
        return false;
    Exchange(node, PanelCmd::ReadClassB, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    // Three values: a shorter reply would leave zeros of the cleared buffer in their place.
    if (!Matched(node, PanelCmd::ReadClassB) || FRxBuf[2] < 3)
        return false;
    values = {FRxBuf[3], FRxBuf[4], FRxBuf[5]};
    return true;
}

QByteArray TfrmPC::ReadInterfaceName(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0xF4, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    // The first 41 data positions are taken regardless of the reply's length byte, then cut at the
    // first zero byte, which ends a shorter name.
    return !AnsweredBy(node) ? QByteArray() : TrimReply(upToZero(Positions(0, 40)));
}

QByteArray TfrmPC::ReadInterfaceLabel(int node)
{
    if (IsWaiting())
        return {};
    Exchange(node, 0xF6, bytes({0}), StandardTries, Timeouts.Reply, TReplyRule::Standard);
    return !AnsweredBy(node) ? QByteArray() : TrimReply(upToZero(Positions(0, 15)));
}
