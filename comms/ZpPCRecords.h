#pragma once
// The configuration records written into a panel: one builder per record kind, each taking the
// project's records and the panel's comms version and giving the frame's prefix bytes and text,
// or the reason the record cannot go out. Nothing here talks to the link or moves a cursor, so
// the readers and tests can use the same layouts without a panel.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNodeRec.h"
#include "model/WSubDev.h"

class TNetNode;

// Command codes of the records and of the class B read.
namespace PanelCmd {
constexpr quint8 Ack = 0x01;
constexpr quint8 ReadClassB = 0x0A;
constexpr quint8 ClassB = 0x0B;
constexpr quint8 PanelData = 0x13;
constexpr quint8 LocalInput = 0x14;
constexpr quint8 LocalOutput = 0x15;
constexpr quint8 DeviceType = 0x16;
constexpr quint8 LoopPoint = 0x17;
constexpr quint8 TimeStamp = 0x18;
constexpr quint8 UserMessages = 0x19;
constexpr quint8 IOChannel = 0x28;
constexpr quint8 IOModule = 0x2A;
constexpr quint8 NetworkInterface = 0x2B;
constexpr quint8 NACChannelName = 0x52;
constexpr quint8 AttachedNodeRequest = 0x6B;
constexpr quint8 CEHeader = 0x21;
constexpr quint8 CECauses = 0x22;
constexpr quint8 CEEffects = 0x23;
constexpr quint8 PanelOptions = 0x55;
constexpr quint8 PanelSettings = 0x72;
constexpr quint8 PanelText = 0xF1;
constexpr quint8 PanelName = 0xF5;
}  // namespace PanelCmd

// The most data bytes one frame carries (its length is one byte).
inline constexpr int MaxFrameData = 255;

// Widths and counts the records sent and the replies read share.
inline constexpr int LocationWidth = 40;      // the location text of a point, channel or local I/O point
inline constexpr int NameWidth = 15;          // a panel's or an I/O module's name
inline constexpr int CENameWidth = 40;        // a cause-and-effect entry's name
inline constexpr int MessageWidth = 15;       // one user action message
inline constexpr int FirstPanelMessage = 10;  // the panel keeps messages 10 to 19
inline constexpr int PanelMessages = 10;
inline constexpr int LocalInputs = 10;
inline constexpr int LocalOutputs = 15;
// Loop addresses run from 0 to 254: the configuration goes out for every one of them, the read
// asks for 1 to 254.
inline constexpr int HighestLoopAddress = 254;
inline constexpr int ModuleAddresses = 32;
inline constexpr int ZonesPerNode = 512;      // a zone word is node * 512 + zone
inline constexpr int OutputTypeAAF = 1;
// Bit 8 of a cause-and-effect header's options: the panel ignores global cause and effect. The
// sender sets it in every disablement's header from the panel's flag.
inline constexpr int CEGlobalCauseFlag = 0x100;
// A disablement's cause items then name their panel by its node number plus this.
inline constexpr int CEGlobalNodeOffset = 127;

// The comms versions at which record layouts change, each with the one comparison that applies
// to it. At 2.0, 3.0, 3.5 and 4.0 the comparisons are exact. At 4.9 the send and the read differ:
// a send gives a panel that reports 4.9 the newest layouts ("4.9 or above"), while a panel's
// replies grow only above 4.9. The two are two levels, so that neither rule passes for the other.
enum class TCommsLevel {
    From2_0,       // 2.0 or above
    From3_0,       // 3.0 or above
    Above3_0,      // above 3.0
    From3_5,       // 3.5 or above
    Above3_5,      // above 3.5
    From4_0,       // 4.0 or above
    SendFrom4_9,   // what is sent: 4.9 or above, however the text 4.9 was read
    ReadAbove4_9,  // what is read: above 4.9
};

// A panel's comms version as every sender and reader compares it. A version that is no number
// reaches no level.
class TCommsVersion {
public:
    constexpr explicit TCommsVersion(double value) : m_value(value) {}
    constexpr double Value() const { return m_value; }
    bool Reaches(TCommsLevel level) const;
    bool IsExactly3_5() const;

private:
    double m_value;
};

// A flag of a record, with its name as the notes give it.
template <class Rec>
struct TNamedFlag {
    uint8_t Rec::*Flag;
    const char* Name;
};
// The flags an AAF output's layout has no place for, whatever the version: a send leaves them
// out and a read keeps what they held.
inline constexpr TNamedFlag<RSubDeviceRec> kAAFPointFlagsNotCarried[] = {
    {&RSubDeviceRec::Latching, "latching"},
    {&RSubDeviceRec::OutputDelayBypass, "output delay bypass"},
    {&RSubDeviceRec::PreAlarm, "pre-alarm"},
};
inline constexpr TNamedFlag<RLocalIORec> kAAFLocalOutputFlagsNotCarried[] = {
    {&RLocalIORec::FaultOutput, "fault output"},
    {&RLocalIORec::SecurityAlarmOutput, "security output"},
};
inline constexpr TNamedFlag<RIOChannelRec> kAAFChannelFlagsNotCarried[] = {
    {&RIOChannelRec::Latching, "latching"},
    {&RIOChannelRec::OutputDelayBypass, "output delay bypass"},
    {&RIOChannelRec::Silenceable, "silenceable"},
    {&RIOChannelRec::FaultOutput, "fault output"},
    {&RIOChannelRec::SecurityAlarmOutput, "security output"},
};

// The kinds of setting a send leaves out where a panel's comms version has no place for them, in
// the order the notes give them.
enum class TLeftOut { GroupsAndModes, EntrySettings, GroupMembers, PanelSettings, AlarmOutputFlags, DeviceTypes, Count };

// One record for a panel: the frame's data are Prefix followed by Text. A record that would
// not reach the panel as laid out carries a Refusal instead: the failure line after "Node n ".
struct TPanelRecord {
    QByteArray Prefix;
    QByteArray Text;
    QString Refusal;
    bool PauseBefore = false;  // loop points of the last prefix kind wait a moment before each send
    QString What;              // the record's name, as lines and notes give it
    // Settings of the project that the layout at this comms version has no place for, as a note
    // names them, and their kind; the record still goes out.
    QStringList LeftOut;
    TLeftOut LeftOutKind = TLeftOut::Count;

    bool Refused() const { return !Refusal.isEmpty(); }
    QByteArray Data() const { return Prefix + Text; }
};

// What decides the volume table of selector 255 (the panel's default volume): the panel's own
// loop protocol letter and whether its loops hold base sounders (types 6, 7 or 16).
struct TPanelSounders {
    char Protocol = 0;
    bool BaseSounders = false;
};
constexpr int PanelVolumeSelector = 255;

// Sound level in dB to the panel's volume code for a device type (or PanelVolumeSelector), and
// back; one table serves both ways.
int DecibelsToPanelVolume(int decibels, int deviceType, TPanelSounders panel = {});
int PanelVolumeToDecibels(int code, int deviceType, TPanelSounders panel = {});
// `panel` as selector 255 needs it; reads its loops and devices without moving a cursor.
TPanelSounders PanelSoundersOf(TNetNode& nodes, const RNodeRec& panel);

// ---- the panel's own records ----
// The panel record a panel reports (0x05), counted from P, the calibration hour after the day
// times (P = 112) or the hour masks (P = 119): the settings up to the access codes, the number
// of cause-and-effect entries right behind the codes, a filler, then the tones and options. The
// count sits behind the codes at every version: after the day times that is character 143, but
// after the longer hour masks character 143 lies inside the access codes.
namespace PanelRecordReply {
constexpr int SettingsWidth = 31;  // calibration hour to the access level 3 code
constexpr int EntryCountWidth = 6;
constexpr int TonesFrom = 49;
}  // namespace PanelRecordReply
// loopProtocolCode: 256 "H", 768 "U", 512 another letter, 0 no loop (from the panel's first loop).
TPanelRecord PanelDataRecord(const RNodeRec& panel, TCommsVersion version, int loopProtocolCode,
                             TPanelSounders sounders);
TPanelRecord PanelOptionsRecord(const RNodeRec& panel, bool protocolUInUse);
// The settings of `panel` that only the options and settings records carry, which go out above
// 3.5 alone; before, the panel data carries the other options.
QStringList SettingsOnlyInPanelOptions(const RNodeRec& panel);
// The panel settings record (0x72) starts with the loop offset in this many digits. The offset
// read (0x73) reports them as one data byte each, and its reply is taken as the decimal text of
// every byte run together, so the offset is the number the first this many characters make.
inline constexpr int LoopOffsetDigits = 2;
TPanelRecord PanelSettingsRecord(const RNodeRec& panel);
// The record of node p (1 to 64) with its status code, from the event masks of `panel`.
TPanelRecord NetworkInterfaceRecord(const RNodeRec& panel, int p, int status);
// The panel keeps 15 characters of each user action message 10 to 19: the project's list is cut
// to match before the record is built from it.
void ShortenUserMessages(QStringList& messages);
TPanelRecord UserMessagesRecord(const QStringList& messages);
TPanelRecord PanelTextRecord(const RNodeRec& panel);
TPanelRecord PanelNameRecord(const RNodeRec& panel);
TPanelRecord TimeStampRecord(const RNodeRec& panel);
TPanelRecord ClassBRecord(int firstNode, int lastNode);
// Local input 0 to 9 and local output 0 to 14 (the point of local I/O type output + 10).
TPanelRecord LocalInputRecord(const RLocalIORec& point, int input);
TPanelRecord LocalOutputRecord(const RLocalIORec& point, int output, TCommsVersion version);

// ---- loop devices ----
// Types that share their panel code with an older type: from 4.0 the point record at sub-address
// 0 tells the panel which of the two it is, before that the panel takes the older one.
// From 4.0 the loop point record's last prefix byte names the part of the device the point is,
// and a panel reports it back for sub-address 0 after the point's flags (two or three digits).
namespace DevicePart {
inline constexpr int Plain = 0;
inline constexpr int NewerTwin = 1;        // sub-address 0 of a type with an older code twin, or type 158
inline constexpr int SecondVariant = 2;    // sub-address 0 of type 51; the further points of type 158
inline constexpr int WithBaseSounder = 3;  // a point of a family-1 device that has a base sounder
}  // namespace DevicePart
int OlderCodeTwin(int type);  // -1: the type has no older twin
int NewerCodeTwin(int type);  // -1: the type has no newer twin
TPanelRecord DeviceTypeRequest(const RLoopRec& loop, const RDeviceRec& device, TCommsVersion version);
// A sensor point whose function is still "none" goes out, and stays in the project, as the
// first function; true when `point` was changed so and should be posted.
bool NormaliseSensorFunction(RSubDeviceRec& point);
// A loop point's evacuate and silenceable flags go to a panel only for outputs and sounders; the
// places of any other point's carry 0, so a read takes nothing from them.
bool PointCarriesOutputFlags(int kind);
// The loop point record's value field as a send fills it for a point of a device of `type` on a
// panel of that loop protocol letter, and whether it carries the point's polling LED flag. Where
// it does not, it holds the point's own third setting or a code the type fixes, and a read finds
// no flag in it.
struct TPointValueField {
    int Value = 0;
    bool CarriesFlashPollLed = false;
};
TPointValueField LoopPointValueField(const RSubDeviceRec& point, int type, char panelProtocol, bool protocolUInUse);
TPanelRecord LoopPointRecord(const RSubDeviceRec& point, const RDeviceRec& device, const RLoopRec& loop,
                             const RNodeRec& panel, bool protocolUInUse, TCommsVersion version);

// ---- I/O modules ----

// The I/O channel record: sent (0x28) and reported back (0x27) in one layout. Positions count
// from 1; after the second delay come two-character fields: the mimic mode, then the flags, the
// fifth of which is the output type. Eight flags below 3.0, eleven from 3.0.
namespace IOChannelField {
constexpr int ZoneWidth = 3;
constexpr int OutputWidth = 2;
constexpr int FillerWidth = 6;  // "000000", not read back
constexpr int Location = 1 + ZoneWidth + OutputWidth + FillerWidth;
constexpr int CodeWidth = 2;  // action, message, mimic mode and each flag
constexpr int DelayWidth = 3;
constexpr int Action = Location + LocationWidth;
constexpr int Mimic = Action + 2 * CodeWidth + 2 * DelayWidth;
constexpr int Flags = Mimic + CodeWidth;
constexpr int OutputTypeFlag = 4;
constexpr int ShortFlags = 8;
constexpr int LongFlags = 11;
constexpr int ShortLength = Flags - 1 + ShortFlags * CodeWidth;
constexpr int Length = Flags - 1 + LongFlags * CodeWidth;
static_assert(Location == 12 && Action == 52 && Mimic == 62 && Flags == 64 && ShortLength == 79 && Length == 85);
}  // namespace IOChannelField

// "IO Module 3": a module as the records' lines and the notes name it.
QString ModuleName(const RIOModuleRec& module);
// channel1: the module's channel 1, whose settings a type-16 module record carries.
TPanelRecord IOModuleRecord(const RIOModuleRec& module, const RIOChannelRec* channel1);
// nameSource: the channel whose zone and location this one sends (itself, except the zone
// board's fault channels, which repeat the channel before them). failSafeHold: the first
// extinguishant area's hold input is fail-safe.
TPanelRecord IOChannelRecord(const RIOModuleRec& module, const RIOChannelRec& channel,
                             const RIOChannelRec& nameSource, bool failSafeHold, TCommsVersion version);
bool IsZoneBoardFaultChannel(int moduleType, int number);
TPanelRecord NACChannelNameRecord(const RIOModuleRec& module, const RIOChannelRec& channel);
// The six settings of a NAC module, in the order its settings record carries them after the
// module's address and the panel reports them back (0x4F): the channel and its flag.
struct TNACSetting {
    int Channel;
    uint8_t RIOChannelRec::*Flag;
};
inline constexpr int kNACFirstSettingsChannel = 10;
inline constexpr TNACSetting kNACSettings[6] = {
    {10, &RIOChannelRec::Latching}, {12, &RIOChannelRec::Latching},          {11, &RIOChannelRec::OutputDelayBypass},
    {13, &RIOChannelRec::OutputDelayBypass}, {14, &RIOChannelRec::Latching}, {15, &RIOChannelRec::Latching},
};
// channels: the module's channels 10 to 15, in order.
TPanelRecord NACSettingsRecord(const RIOModuleRec& module, const RIOChannelRec (&channels)[6]);
// Any of a NAC module's sixteen channels, in the one layout that module's channels have.
TPanelRecord NACChannelRecord(const RIOModuleRec& module, const RIOChannelRec& channel, TCommsVersion version);

// ---- cause-and-effect entries ----
// The kind number a panel gives each entry kind.
namespace CEKind {
constexpr int Action = 1;
constexpr int Disablement = 2;
constexpr int Test = 3;
constexpr int Area = 5;
constexpr int ModeChange = 6;
constexpr int Group = 7;
}  // namespace CEKind
// The word a line names an entry of that panel kind with ("Action", "Group", ...): the send's
// lines and the read's say the same.
QString CEEntryWord(int kind);
// "1 member not in the project", "3 members ...": an entry's absent count as its lines give it.
QString AbsentMembersText(int absent);
// "1 member not read from the panel": members whose replies were missing or unreadable.
QString UnreadableMembersText(int unreadable);
// An entry as the lines name it: its kind, then its name, unless the name begins with the kind
// ("Action Doors", but "Action 1" for an action named so).
QString CEEntryName(int kind, const QString& name);

// The fields of an entry's header record. Tail: actions from 4.9 and sensor mode changes carry
// the delay and tone after the record number.
struct TCEHeaderFields {
    int Kind = 0;
    QByteArray Name;
    long long A = 0, B = 0, C = 0, D = 0;
    int RecNo = 0;
    bool Tail = false;
    long long Delay = 0, Tone = 0;
};
TPanelRecord CEHeaderRecord(const TCEHeaderFields& header);
// The address record of one side carrying `count` items run together.
TPanelRecord CEAddressRecord(int kind, int recNo, int count, const QByteArray& items);

// Items are records without a prefix: a field that outgrew its width refuses the item.
// Text with its length set to width: cut, or filled up with "0".
QByteArray PadRightZeros(const QByteArray& text, int width);
// Member item of code 00, 05, 06, 07 or 08: the node field and three more fields, and from 4.9
// the last field.
TPanelRecord CEMemberItem(int code, int nodeField, int f2, int f3, int f4, TCommsVersion version, int last = 0);
// Zone items from 2.0: a zone number, a zone with its node, and a range of zones.
TPanelRecord CEZoneItem(int zone, TCommsVersion version);
TPanelRecord CEZoneRefItem(int zone, int node, int filter, TCommsVersion version);
TPanelRecord CEZoneRangeItem(int from, int to, int filter, TCommsVersion version);
// Below 2.0: the value's panel (by its node number) and its hundredths as the zone.
TPanelRecord CEOldZoneItem(int nodeNumber, double value);
TPanelRecord CETimeItem(long long day, long long hour, long long minute);
TPanelRecord CEGroupItem(int groupOperator, long long groupNumber);
// The group numbers a panel takes: the group's header carries the number in two digits.
constexpr int MaxPanelGroupNumber = 99;
constexpr bool PanelTakesGroupNumber(int number) { return number >= 1 && number <= MaxPanelGroupNumber; }
// A sensor mode change's own time item (17 characters, whatever the version) and one row of
// devices whose sensitivities change (22); protocol: the loop protocol letter of the panel that
// holds the entry, the one the row is sent to.
TPanelRecord CEModeTimeItem(long long day, long long hour, long long minute);
TPanelRecord CEModeRowItem(const RModeEntryRec& row, char protocol);
// What a mode row's stored sensitivity is divided by on the wire: "H" panels take the fine mode's
// value in whole units, every other value in tenths. The panel is the one that holds the entry,
// whichever panel the row names: the send divides by its letter, and a read of that panel
// multiplies by the same (ModeRowStoredValue).
int ModeRowDivisor(char protocol, int mode);
// A row's sensitivity as the project keeps it, from the value the panel `protocol` holds.
int ModeRowStoredValue(char protocol, int mode, int panelValue);

// ---- what a read cannot take back ----
// Settings a send writes into a panel at a comms version whose replies there do not carry them.
// A read keeps them as the project held them, or leaves a new panel or entry its defaults; the
// read's notes name them. Each list is in the order the notes give it.
QStringList PanelSettingsNotReported(TCommsVersion version);
// An action's zone cause, whose device filter goes out with it: a range, or zones of their own.
bool HasZoneCause(const RActionRec& a);
// causeZones: the action has zones among its causes (HasZoneCause), whose device filter it carries.
QStringList ActionSettingsNotReported(TCommsVersion version, bool causeZones);
// Copies the settings an entry reply at `version` does not carry from `from` into `to`: those
// named, and those a send at that version does not write either.
void KeepActionSettingsNotReported(TCommsVersion version, const RActionRec& from, RActionRec& to);
QStringList ModeChangeSettingsNotReported(TCommsVersion version);
void KeepModeChangeSettingsNotReported(TCommsVersion version, const RModeHeaderRec& from, RModeHeaderRec& to);
// The channels of a module of that type whose replies a panel gives (1 to this number).
int IOChannelsReported(int moduleType);
// What a module's reply does not carry: a relay board's channels past the eighth.
QStringList IOModuleSettingsNotReported(TCommsVersion version, int moduleType);
// What an AAF local output's reply does not carry before 3.0; nothing for another point.
QStringList LocalOutputSettingsNotReported(TCommsVersion version, const RLocalIORec& point);

// ---- what a send cannot write ----
// The settings of `panel` that no record at that version carries to a panel, which keeps its own.
QStringList ClassBSettingsNotSent(TCommsVersion version, const RNodeRec& panel);
// A disablement's or test mode's times (in minutes) that its header has no place for.
QStringList TimedEntrySettingsNotSent(TCommsVersion version, int delayMinutes, int durationMinutes);
