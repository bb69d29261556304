// Reading a panel's I/O modules and their channels into the project. Every reply is taken
// apart whole before anything of it is stored, so a short or garbled reply leaves the module or
// channel as the project has it and gives its line; the read goes on with the next module.
#include <iterator>
#include <optional>

#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "platform/Dialogs.h"

namespace {
constexpr int kNACSettingsCmd = 0x4F;
constexpr int kNACSettingsBytes = int(std::size(kNACSettings));

// A text field read leniently: the request trims the reply, so a name at its end may be short.
QString TextAt(const QByteArray& text, int pos, int width) { return FromWin1252(text.mid(pos - 1, width)).trimmed(); }

// A channel reply, every field converted before any is stored.
struct TChannelReply {
    int Zone = 0, Output = 0, Action = 0, Message = 0, D1 = 0, D2 = 0, Mimic = 0, OutputType = 0;
    int Flags[IOChannelField::LongFlags - 1] = {};  // the flags without the output type
    QString Name;
    bool Parse(const QByteArray& text, bool alarmFlags)
    {
        using namespace IOChannelField;
        TReplyCursor c(text);
        Zone = c.Num(ZoneWidth);
        Output = c.Num(OutputWidth);
        c.Pos = Location;
        Name = c.Text(LocationWidth);
        Action = c.Num(CodeWidth);
        Message = c.Num(CodeWidth);
        D1 = c.Num(DelayWidth);
        D2 = c.Num(DelayWidth);
        Mimic = c.Num(CodeWidth);
        for (int k = 0; k < OutputTypeFlag; ++k)
            Flags[k] = c.Num(CodeWidth) > 0;
        OutputType = c.Num(CodeWidth);
        for (int k = OutputTypeFlag; k < (alarmFlags ? LongFlags : ShortFlags) - 1; ++k)
            Flags[k] = c.Num(CodeWidth) > 0;
        return c.Ok;
    }
};

// Where the ten flags of a channel reply go. An AAF output's record carries five flags in its own
// order; its latching, delay bypass, silenceable, fault and security flags are not in it, and keep
// what they held.
using TChannelFlag = uint8_t RIOChannelRec::*;
constexpr int kChannelFlags = IOChannelField::LongFlags - 1;
constexpr TChannelFlag kNormalFlags[kChannelFlags] = {
    &RIOChannelRec::Latching,       &RIOChannelRec::OutputDelayBypass, &RIOChannelRec::Silenceable,
    &RIOChannelRec::DefRingMode,    &RIOChannelRec::Evacuatable,       &RIOChannelRec::FaultOutput,
    &RIOChannelRec::PreAlarmOutput, &RIOChannelRec::AlertAlarmOutput,  &RIOChannelRec::TechAlarmOutput,
    &RIOChannelRec::SecurityAlarmOutput};
constexpr TChannelFlag kAAFFlags[kChannelFlags] = {
    &RIOChannelRec::DefRingMode,     &RIOChannelRec::Evacuatable,    nullptr,
    &RIOChannelRec::TechAlarmOutput, &RIOChannelRec::PreAlarmOutput, nullptr,
    &RIOChannelRec::AlertAlarmOutput, nullptr, nullptr, nullptr};

// Channel 1 of a type-16 module, from the module reply.
struct TSettingsReply {
    int Action = 0, Mode = 0, Option = 0, Discharge = 0, ReleaseDelay = 0, ReleaseTime = 0;
    bool Parse(const QByteArray& text)
    {
        TReplyCursor c(text);
        c.Pos = 19;
        Action = c.Num(2);
        Mode = c.Num(3);
        Option = c.Num(2);
        c.Pos = 30;
        Discharge = c.Num(2);
        ReleaseDelay = c.Num(2);
        ReleaseTime = c.Num(3);
        return c.Ok;
    }
};
}  // namespace

void TfrmPC::ReadIOModule(int nodeRecNo, int node, double protocolVersion, int address)
{
    TNetNode* nodes = Nodes();
    if (!nodes || !nodes->GotoRecord(nodeRecNo)) {
        AddFailureLine(QStringLiteral("Node not found in PC configuration. data not saved"));
        return;
    }
    TIOModule& modules = *nodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    const int panelKey = nodes->FRecord.RecNo;
    const QString head = NodeHead(node) + QStringLiteral("IO Module Address %1 ").arg(address);
    const QByteArray text = ReadIOModuleRecord(node, address);
    if (text.isEmpty()) {
        AddFailureLine(head + QStringLiteral("No data sent from panel"));
        return;
    }
    TReplyCursor c(text);
    const int type = c.Num(3);
    const QString name = TextAt(text, 4, NameWidth);
    TSettingsReply settings;
    // A bad record is its own line: the rest of the panel is still read.
    if (!c.Ok || (type == ModuleKind::Zorvik && !settings.Parse(text))) {
        AddFailureLine(head + QStringLiteral("Invalid data from panel"));
        return;
    }
    SetTransferStatus(QStringLiteral("IO Module Address %1").arg(address));
    const bool found = modules.FindAddress(panelKey, address);
    // A module that keeps its type keeps what its channels' replies do not carry.
    const bool keepsChannels = found && modules.FRecord.ModuleType == type;
    if (type == 0) {
        if (found)
            modules.Delete();
        return;
    }
    if (found && type == ModuleKind::Zorvik && !channels.FindChannel(modules.FRecord.RecNo, 1)) {
        AddFailureLine(head + QStringLiteral("Channel  1 Not found in PC configuration. Unable to download"));
        return;
    }
    if (found) {
        modules.FRecord.Name = name.left(NameWidth);
        modules.FRecord.ModuleType = quint16(type);
        modules.Post();
    } else if (!modules.AppendRecord(quint16(panelKey), name.left(NameWidth), IOModuleAddress(address),
                                     IOModuleType(type), GetProductMode() != 0)) {
        AddFailureLine(head + QStringLiteral("Module could not be added to the project"));
        return;
    }
    const quint16 moduleKey = modules.FRecord.RecNo;
    const int reported = IOChannelsReported(type);
    if (!found && type != ModuleKind::Zorvik) {
        // The channels no reply covers are those of a module added in the program.
        for (int number = reported + 1; number <= TIOChannel::ChannelsPerModule; ++number)
            channels.ApplyTemplate(type, moduleKey, number);
    }
    NoteNotReported(found, ModuleName(modules.FRecord), IOModuleSettingsNotReported(TCommsVersion(protocolVersion), type));
    if (type == ModuleKind::Zorvik) {
        if (channels.FindChannel(moduleKey, 1)) {
            RIOChannelRec& r = channels.FRecord;
            r.InputAction = quint16(settings.Action);
            r.ModuleSettings = quint16(settings.Mode);
            r.ModuleSettings2 = quint16(settings.Option);
            r.DischargeTime = quint16(settings.Discharge);
            r.ReleaseDelay = quint16(settings.ReleaseDelay);
            r.ReleaseTime = quint16(settings.ReleaseTime);
            channels.Post();
        }
        modules.Post();
        return;
    }
    const bool alarmFlags = TCommsVersion(protocolVersion).Reaches(TCommsLevel::From3_0);
    const int count = type == ModuleKind::Repeater ? 0 : TIOChannel::ChannelsPerModule;
    for (int number = 1; number <= count; ++number) {
        const QString channelHead = head + QStringLiteral("Channel  %1 ").arg(number);
        SetTransferStatus(QStringLiteral("IO Module Addr: %1 Channel %2").arg(address).arg(number));
        if (number > reported)
            break;
        if (!ReadGoesOn())
            return;
        const QByteArray reply = ReadIOChannelRecord(node, address, number - 1);
        if (reply.isEmpty()) {
            AddFailureLine(channelHead + QStringLiteral("No data sent from panel"));
            return;
        }
        TChannelReply ch;
        if (!ch.Parse(reply, alarmFlags)) {
            AddFailureLine(channelHead + QStringLiteral("Invalid data from panel"));
            return;
        }
        std::optional<RIOChannelRec> before;
        if (keepsChannels && channels.FindChannel(moduleKey, number) && (channels.FRecord.IsOutput != 0) == (ch.Output > 0))
            before = channels.FRecord;
        if (ch.Output > 0)
            channels.SetOutputDefaults(type, moduleKey, number);
        else
            channels.SetInputDefaults(type, moduleKey, number);
        if (!channels.FindChannel(moduleKey, number)) {
            AddFailureLine(channelHead + QStringLiteral("Not found in PC configuration. Unable to download"));
            return;
        }
        if (type == ModuleKind::SounderBoard && number >= 8 && number <= 13 && ch.Flags[0])
            Beep();
        RIOChannelRec& r = channels.FRecord;
        if (ch.Output > 0)
            r.DelayStage1 = float(ch.D1 / 60.0);
        else
            r.InputDelay = quint16(ch.D1);
        r.Location = ch.Name;
        r.Number = quint16(number);
        r.Zone = quint16(ch.Zone);
        r.InputAction = quint16(ch.Action);
        r.InputActionMsg = quint16(ch.Message);
        r.DelayStage2 = float(ch.D2 / 60.0);
        r.ModuleSettings2 = quint16(ch.OutputType);
        r.PulseTime = 0;
        // An AAF output's flags come in the panel's other order; its delays count seconds.
        const bool aaf = ch.OutputType == OutputTypeAAF;
        const TChannelFlag* where = aaf ? kAAFFlags : kNormalFlags;
        const int flagsRead = (alarmFlags ? IOChannelField::LongFlags : IOChannelField::ShortFlags) - 1;
        for (int k = 0; k < kChannelFlags; ++k)
            if (where[k])
                r.*where[k] = quint8(ch.Flags[k]);
        // The flags this reply has no place for (an AAF output's own five; before 3.0 the alarm
        // output flags) stay as the channel held them.
        if (before) {
            for (const TChannelFlag flag : kNormalFlags) {
                bool read = false;
                for (int k = 0; k < flagsRead; ++k)
                    read = read || where[k] == flag;
                if (!read)
                    r.*flag = (*before).*flag;
            }
        }
        if (aaf) {
            r.DelayStage1 = float(ch.D1);
            r.DelayStage2 = float(ch.D2);
        }
        if (IsMimicModule(type) && number == 1) {
            r.ModuleSettings = quint16(ch.Mimic);
            r.DelayStage2 = float(ch.D2);
        }
        channels.Post();
        if (frmTrans)
            frmTrans->StepProgress();
    }
    if (type == ModuleKind::NAC && ReadGoesOn())
        ReadNACSettings(node, address, moduleKey);
    if (modules.FindRecNo(moduleKey))
        modules.Post();
}

void TfrmPC::ReadNACSettings(int node, int address, quint16 moduleKey)
{
    if (IsWaiting())
        return;
    SendPacket(quint8(node), kNACSettingsCmd, QByteArray(1, char(quint8(address))));
    const bool frame = WaitReply(Timeouts.Reply);
    CountReadSilence(frame);
    // Anything but the module's settings leaves its channels as their replies set them.
    if (!frame || !Matched(node, kNACSettingsCmd) || FRxBuf[2] < kNACSettingsBytes)
        return;
    const QByteArray b = ReplyData();
    TIOChannel& channels = *Nodes()->FIOModules->FChannels;
    // The panel reports the settings in the order the settings record gave them.
    for (int i = 0; i < kNACSettingsBytes; ++i) {
        const TNACSetting& s = kNACSettings[i];
        if (!channels.FindChannel(moduleKey, s.Channel))
            continue;
        channels.FRecord.*s.Flag = quint8(b[i]);
        channels.Post();
    }
}
