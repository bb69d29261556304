/*
 * Describes the byte layout of the project's record types as ordered lists of fields, so that a
 * difference between two records can be named and its values shown as text. The macros feed the
 * helpers above them, which turn a member into a name, an offset, sizes, a key mark and a function
 * that prints one element. Each FieldsOf list is built on its first call and kept. FieldNamed and
 * FieldAt search such a list, and Tiling tests that it accounts for the whole record. The lists
 * must follow the order of the bytes, because Tiling walks them once and expects each field to
 * start where the one before ended.
 */
#include "tests/comms/RecordFields.h"

#include <cstring>
#include <type_traits>

namespace {

// Tells at compile time whether an element is a ShortString. Types that match no specialisation
// land here and give false.
template <typename T>
struct IsShortString : std::false_type {};
// The length N is deduced, so a ShortString of any length matches. A class derived from one would
// not match, nor would an array of them until its extents are stripped, as Make does.
template <int N>
struct IsShortString<ShortString<N>> : std::true_type {};

// Turns one element, not a whole field, into text; for an array the caller passes the start of the
// element it wants. The branch is picked at compile time from the type, and at least sizeof(E)
// readable bytes are needed at `bytes`, except for the last branch, which reads none.
template <typename E>
QString ShowElement(const char* bytes)
{
    // Short strings must be caught before the last branch: they are class types, neither floating
    // nor integral, and would otherwise print as a list.
    if constexpr (IsShortString<E>::value) {
        E v;
        // The bytes are copied into a local value, not read through a cast pointer, since `bytes`
        // is a plain char pointer that need not be aligned for E. The cast to void* tells the
        // compiler that overwriting a class object bytewise is intended.
        std::memcpy(static_cast<void*>(&v), bytes, sizeof v);
        // The quotes make an empty string, or one with trailing spaces, visible in a line of
        // differences.
        return QLatin1Char('"') + v.str() + QLatin1Char('"');
    } else if constexpr (std::is_floating_point_v<E>) {
        E v;
        std::memcpy(&v, bytes, sizeof v);
        // This uses Qt's default of six significant digits, so a float holding 0.1 prints as 0.1
        // and not as 0.10000000149. Two values that differ only beyond the sixth digit print
        // alike, so the text serves for reading and not for deciding equality.
        return QString::number(double(v));
    } else if constexpr (std::is_integral_v<E>) {
        E v;
        std::memcpy(&v, bytes, sizeof v);
        // Widening to qlonglong makes one-byte types print as numbers: a uint8_t of 65 gives 65,
        // not the letter A. A bool gives 0 or 1.
        return QString::number(qlonglong(v));
    } else {
        // Every type left over ends here, not just lists: is_integral_v is false for enums, so an
        // enum field would print this too and would need a branch of its own to show a value.
        return QStringLiteral("(list)");  // member lists are compared by what they name
    }
}

// Builds the entry for a whole member from its declared type F. Array dimensions are stripped to
// find the element type: for uint8_t[2][3] the field size is 6 and the element size 1, which makes
// six elements. A ShortString is a class and not an array, so it stays one element of its full
// size.
template <typename F>
TField Make(const char* name, size_t offset, bool key)
{
    using E = std::remove_all_extents_t<F>;
    // The values go in by position, so their order must match the members of TField. The two sizes
    // side by side, and the two flags after them, could be swapped without a compile error.
    return {name, offset, sizeof(F), sizeof(E), key, IsShortString<E>::value, &ShowElement<E>};
}

// One byte of an array that keeps several settings, under the setting's name.
template <typename Rec, typename E>
TField Part(const char* name, size_t offset)
{
    // Field size and element size are equal, so the entry stands for a single element. Both flags
    // are fixed at false, so this helper suits neither record numbers nor short strings.
    return {name, offset, sizeof(E), sizeof(E), false, false, &ShowElement<E>};
}

// A panel setting kept in one byte of an array shared with other settings, where the record's own
// accessor puts it.
TField Setting(const char* name, uint8_t& (RNodeRec::*accessor)())
{
    // A scratch record, used only for its address: the accessor needs an object to run on, and the
    // byte it returns is neither read nor written. Being static, it is made once and shared by all
    // calls.
    static RNodeRec r{};
    // The distance from the start of the record to the byte the accessor refers to. If an accessor
    // returned byte 3 of an array at offset 100, this gives 103. It holds only while the accessor
    // returns a reference into the record itself, not to a copy or a global.
    const size_t offset = size_t(&(r.*accessor)() - reinterpret_cast<uint8_t*>(&r));
    return Part<RNodeRec, uint8_t>(name, offset);
}

}  // namespace

// The name serves both as text and as the accessor, so it must be a member function of RNodeRec
// that returns uint8_t&. Renaming the accessor changes the field's name as well, and any text that
// looks it up must change with it.
#define SETTING(f) Setting(#f, &RNodeRec::f)
// Type, offset and text all come from the one member name, so a change of a member's type or place
// in the record is followed without touching the lists. decltype only inspects the member, so no
// object is needed.
#define FIELD(Rec, f) Make<decltype(Rec::f)>(#f, offsetof(Rec, f), false)
// As FIELD, but marked as a key. The lists use it for a record's own number and for numbers that
// refer to other records; these differ between two projects even when the contents agree.
#define KEY(Rec, f) Make<decltype(Rec::f)>(#f, offsetof(Rec, f), true)

// The one list that mixes whole members with single bytes. DialerReportFlags and BackupReport hold
// several settings each, so they are listed byte by byte, by accessor name or by index, and a
// difference names the setting rather than the array.
template <>
const std::vector<TField>& FieldsOf<RNodeRec>()
{
    // Accessor entries carry no visible index, yet they must stand where their byte lies. HMMode
    // stands between the entries for bytes 13 and 15 of DialerReportFlags, so the list tiles only
    // if its accessor returns byte 14. Moving a setting to another byte means moving its line here
    // too.
    static const std::vector<TField> fields = {
        KEY(RNodeRec, RecNo),
        FIELD(RNodeRec, Name),
        FIELD(RNodeRec, PanelText),
        FIELD(RNodeRec, NodeNumber),
        FIELD(RNodeRec, Protocol),
        FIELD(RNodeRec, ChangeTime),
        FIELD(RNodeRec, DayNightTimes),
        FIELD(RNodeRec, CalibrationHour),
        FIELD(RNodeRec, CalibrationMinute),
        FIELD(RNodeRec, DefaultVolume),
        FIELD(RNodeRec, DefaultTone),
        FIELD(RNodeRec, DefaultRingMode),
        FIELD(RNodeRec, AccessCode2),
        FIELD(RNodeRec, AccessCode3),
        FIELD(RNodeRec, IntrinsicallySafe),
        FIELD(RNodeRec, Pattern),
        FIELD(RNodeRec, LoopCount),
        FIELD(RNodeRec, IOModuleCount),
        FIELD(RNodeRec, PointCount),
        FIELD(RNodeRec, NetworkEvents),
        FIELD(RNodeRec, ToneFire),
        FIELD(RNodeRec, ToneEvacuate),
        FIELD(RNodeRec, ToneAlert),
        FIELD(RNodeRec, TonePreAlarm),
        FIELD(RNodeRec, ToneTechAlarm),
        FIELD(RNodeRec, ToneFault),
        FIELD(RNodeRec, ToneSecurity),
        FIELD(RNodeRec, Deleted),
        FIELD(RNodeRec, SiteNumber),
        FIELD(RNodeRec, NumericAccessCode2),
        FIELD(RNodeRec, NumericAccessCode3),
        FIELD(RNodeRec, LoopOffset),
        FIELD(RNodeRec, AlarmVerification),
        FIELD(RNodeRec, ModemAttached),
        FIELD(RNodeRec, DialerFitted),
        FIELD(RNodeRec, GraphicsSystem),
        FIELD(RNodeRec, LoopOffsetEnabled),
        FIELD(RNodeRec, DialerPhone),
        FIELD(RNodeRec, LineMonitor1),
        FIELD(RNodeRec, LineMonitor2),
        FIELD(RNodeRec, DialerAccount),
        FIELD(RNodeRec, AccountContactId),
        SETTING(VirtualNode),
        SETTING(DelaysActiveOnInit),
        SETTING(HideDisablementForDelays),
        SETTING(MarineMode),
        SETTING(IgnoreGlobalCE),
        SETTING(MasterNode),
        Part<RNodeRec, uint8_t>("DialerReportFlags[6]", offsetof(RNodeRec, DialerReportFlags) + 6),
        Part<RNodeRec, uint8_t>("DialerReportFlags[7]", offsetof(RNodeRec, DialerReportFlags) + 7),
        Part<RNodeRec, uint8_t>("DialerReportFlags[8]", offsetof(RNodeRec, DialerReportFlags) + 8),
        Part<RNodeRec, uint8_t>("DialerReportFlags[9]", offsetof(RNodeRec, DialerReportFlags) + 9),
        Part<RNodeRec, uint8_t>("DialerReportFlags[10]", offsetof(RNodeRec, DialerReportFlags) + 10),
        Part<RNodeRec, uint8_t>("DialerReportFlags[11]", offsetof(RNodeRec, DialerReportFlags) + 11),
        Part<RNodeRec, uint8_t>("DialerReportFlags[12]", offsetof(RNodeRec, DialerReportFlags) + 12),
        Part<RNodeRec, uint8_t>("DialerReportFlags[13]", offsetof(RNodeRec, DialerReportFlags) + 13),
        SETTING(HMMode),
        Part<RNodeRec, uint8_t>("DialerReportFlags[15]", offsetof(RNodeRec, DialerReportFlags) + 15),
        Part<RNodeRec, uint8_t>("DialerReportFlags[16]", offsetof(RNodeRec, DialerReportFlags) + 16),
        Part<RNodeRec, uint8_t>("DialerReportFlags[17]", offsetof(RNodeRec, DialerReportFlags) + 17),
        Part<RNodeRec, uint8_t>("DialerReportFlags[18]", offsetof(RNodeRec, DialerReportFlags) + 18),
        SETTING(ResoundOtherZone),
        FIELD(RNodeRec, RingsBeforeAnswer),
        FIELD(RNodeRec, NetworkStartNode),
        FIELD(RNodeRec, NetworkEndNode),
        SETTING(BypassDelays),
        SETTING(DisplayInvert),
        SETTING(ResoundSameZone),
        Part<RNodeRec, uint8_t>("BackupReport[3]", offsetof(RNodeRec, BackupReport) + 3),
        FIELD(RNodeRec, DaylightSaving),
        FIELD(RNodeRec, Reserved1018),
        FIELD(RNodeRec, ReportByPoint),
        FIELD(RNodeRec, Reserved1074),
        FIELD(RNodeRec, ACFailDelay),
        FIELD(RNodeRec, VariantMarker),
        FIELD(RNodeRec, DayHours),
        FIELD(RNodeRec, StandbyHours),
        FIELD(RNodeRec, QuiescentAuxLoad),
        FIELD(RNodeRec, AlarmAuxLoad),
        FIELD(RNodeRec, DialerTestHour),
        FIELD(RNodeRec, DialerTestMinute),
        FIELD(RNodeRec, DialType),
        FIELD(RNodeRec, RecalcNeeded),
        FIELD(RNodeRec, StandbyCurrent),
        FIELD(RNodeRec, AlarmCurrent),
    };
    // The static vector lives until the program ends, so callers may keep the reference, and
    // pointers to its elements, without copying.
    return fields;
}

// NodeKey is a key beside RecNo, since it refers to the owning record by number. Reserved members
// are listed like the rest: leaving one out would open a gap in the tiling and hide its bytes from
// anything that works from this list.
template <>
const std::vector<TField>& FieldsOf<RLocalIORec>()
{
    static const std::vector<TField> fields = {
        KEY(RLocalIORec, RecNo),
        KEY(RLocalIORec, NodeKey),
        FIELD(RLocalIORec, Zone),
        FIELD(RLocalIORec, Location),
        FIELD(RLocalIORec, LIOType),
        FIELD(RLocalIORec, IsOutput),
        FIELD(RLocalIORec, InputAction),
        FIELD(RLocalIORec, InputActionMsg),
        FIELD(RLocalIORec, InputDelay),
        FIELD(RLocalIORec, Latching),
        FIELD(RLocalIORec, OutputDelayBypass),
        FIELD(RLocalIORec, Evacuatable),
        FIELD(RLocalIORec, DefRingMode),
        FIELD(RLocalIORec, Silenceable),
        FIELD(RLocalIORec, PreAlarmOutput),
        FIELD(RLocalIORec, FaultOutput),
        FIELD(RLocalIORec, AlertAlarmOutput),
        FIELD(RLocalIORec, TechAlarmOutput),
        FIELD(RLocalIORec, SecurityAlarmOutput),
        FIELD(RLocalIORec, BeamReset),
        FIELD(RLocalIORec, PulseTime),
        FIELD(RLocalIORec, DelayStage1),
        FIELD(RLocalIORec, DelayStage2),
        FIELD(RLocalIORec, LedColour),
        FIELD(RLocalIORec, Reserved79),
        FIELD(RLocalIORec, Reserved80),
        FIELD(RLocalIORec, OutputType),
        FIELD(RLocalIORec, Reserved84),
        FIELD(RLocalIORec, MaxZoneLeds),
        FIELD(RLocalIORec, ZoneLedOffset),
        FIELD(RLocalIORec, ReportFailureDelayed),
        FIELD(RLocalIORec, Reserved91),
        FIELD(RLocalIORec, Resettable),
    };
    return fields;
}

// DeviceKey ties the record to its device and is a key, while Zone and SubAddress are plain
// values. Data1 to Data3 are separate entries, so a difference in one is reported under its own
// name.
template <>
const std::vector<TField>& FieldsOf<RSubDeviceRec>()
{
    static const std::vector<TField> fields = {
        KEY(RSubDeviceRec, RecNo),
        KEY(RSubDeviceRec, DeviceKey),
        FIELD(RSubDeviceRec, Zone),
        FIELD(RSubDeviceRec, SubAddress),
        FIELD(RSubDeviceRec, Location),
        FIELD(RSubDeviceRec, Kind),
        FIELD(RSubDeviceRec, InputAction),
        FIELD(RSubDeviceRec, InputActionMsg),
        FIELD(RSubDeviceRec, InputDelay),
        FIELD(RSubDeviceRec, FlashPollLed),
        FIELD(RSubDeviceRec, Latching),
        FIELD(RSubDeviceRec, OutputDelayBypass),
        FIELD(RSubDeviceRec, PreAlarm),
        FIELD(RSubDeviceRec, Evacuatable),
        FIELD(RSubDeviceRec, DefRingMode),
        FIELD(RSubDeviceRec, Silenceable),
        FIELD(RSubDeviceRec, PreAlarmOutput),
        FIELD(RSubDeviceRec, FaultOutput),
        FIELD(RSubDeviceRec, AlertAlarmOutput),
        FIELD(RSubDeviceRec, TechAlarmOutput),
        FIELD(RSubDeviceRec, SecurityAlarmOutput),
        FIELD(RSubDeviceRec, PulsedOutput),
        FIELD(RSubDeviceRec, Reserved72),
        FIELD(RSubDeviceRec, DelayStage1),
        FIELD(RSubDeviceRec, DelayStage2),
        FIELD(RSubDeviceRec, DaySensitivity),
        FIELD(RSubDeviceRec, NightSensitivity),
        FIELD(RSubDeviceRec, Data1),
        FIELD(RSubDeviceRec, Data2),
        FIELD(RSubDeviceRec, Data3),
        FIELD(RSubDeviceRec, Deleted),
        FIELD(RSubDeviceRec, InputFlags),
        FIELD(RSubDeviceRec, OutputType),
        FIELD(RSubDeviceRec, Reserved97),
        FIELD(RSubDeviceRec, VerifyAlarm),
        FIELD(RSubDeviceRec, DayNight),
        FIELD(RSubDeviceRec, Resettable),
    };
    return fields;
}

// Besides its own number and LoopKey, this record has two references in the middle of its bytes,
// FirstSubDevice and BaseSounderRecNo. Both must stay keys, or equal devices would seem to differ
// wherever their records were numbered differently.
template <>
const std::vector<TField>& FieldsOf<RDeviceRec>()
{
    static const std::vector<TField> fields = {
        KEY(RDeviceRec, RecNo),
        KEY(RDeviceRec, LoopKey),
        FIELD(RDeviceRec, DeviceType),
        FIELD(RDeviceRec, Address),
        KEY(RDeviceRec, FirstSubDevice),
        FIELD(RDeviceRec, HasBaseSounder),
        KEY(RDeviceRec, BaseSounderRecNo),
        FIELD(RDeviceRec, Deleted),
        FIELD(RDeviceRec, Reserved16),
        FIELD(RDeviceRec, Reserved28),
    };
    return fields;
}

// LoopNumber is a plain field although it is a number, because it is a value in its own right;
// only RecNo and NodeKey are record numbers.
template <>
const std::vector<TField>& FieldsOf<RLoopRec>()
{
    static const std::vector<TField> fields = {
        KEY(RLoopRec, RecNo),
        KEY(RLoopRec, NodeKey),
        FIELD(RLoopRec, LoopNumber),
        FIELD(RLoopRec, Name),
        FIELD(RLoopRec, DeviceCount),
        FIELD(RLoopRec, Protocol),
        FIELD(RLoopRec, Deleted),
        FIELD(RLoopRec, SounderLoad),
        FIELD(RLoopRec, Reserved55),
    };
    return fields;
}

// Address and ModuleType are plain values, while RecNo and NodeKey depend on how the project
// numbered its records.
template <>
const std::vector<TField>& FieldsOf<RIOModuleRec>()
{
    static const std::vector<TField> fields = {
        KEY(RIOModuleRec, RecNo),
        KEY(RIOModuleRec, NodeKey),
        FIELD(RIOModuleRec, Name),
        FIELD(RIOModuleRec, Address),
        FIELD(RIOModuleRec, ModuleType),
        FIELD(RIOModuleRec, Deleted),
    };
    return fields;
}

// ModuleKey refers to the owning module and is a key; Number is a plain value. The two settings
// members have separate entries, so each is named on its own.
template <>
const std::vector<TField>& FieldsOf<RIOChannelRec>()
{
    static const std::vector<TField> fields = {
        KEY(RIOChannelRec, RecNo),
        KEY(RIOChannelRec, ModuleKey),
        FIELD(RIOChannelRec, Zone),
        FIELD(RIOChannelRec, Location),
        FIELD(RIOChannelRec, Number),
        FIELD(RIOChannelRec, IsOutput),
        FIELD(RIOChannelRec, InputAction),
        FIELD(RIOChannelRec, InputActionMsg),
        FIELD(RIOChannelRec, InputDelay),
        FIELD(RIOChannelRec, Latching),
        FIELD(RIOChannelRec, OutputDelayBypass),
        FIELD(RIOChannelRec, Evacuatable),
        FIELD(RIOChannelRec, DefRingMode),
        FIELD(RIOChannelRec, Silenceable),
        FIELD(RIOChannelRec, PreAlarmOutput),
        FIELD(RIOChannelRec, FaultOutput),
        FIELD(RIOChannelRec, AlertAlarmOutput),
        FIELD(RIOChannelRec, TechAlarmOutput),
        FIELD(RIOChannelRec, SecurityAlarmOutput),
        FIELD(RIOChannelRec, BeamReset),
        FIELD(RIOChannelRec, PulseTime),
        FIELD(RIOChannelRec, DelayStage1),
        FIELD(RIOChannelRec, DelayStage2),
        FIELD(RIOChannelRec, Reserved77),
        FIELD(RIOChannelRec, ModuleSettings),
        FIELD(RIOChannelRec, ModuleSettings2),
        FIELD(RIOChannelRec, DischargeTime),
        FIELD(RIOChannelRec, ReleaseDelay),
        FIELD(RIOChannelRec, ReleaseTime),
        FIELD(RIOChannelRec, NoChannel),
        FIELD(RIOChannelRec, RepeaterFitted),
        FIELD(RIOChannelRec, Reserved90),
    };
    return fields;
}

// GroupRef is the only key here besides RecNo. The member lists are plain fields although their
// contents name other records; the key mark is kept for single references.
template <>
const std::vector<TField>& FieldsOf<RActionRec>()
{
    static const std::vector<TField> fields = {
        KEY(RActionRec, RecNo),
        FIELD(RActionRec, Name),
        FIELD(RActionRec, InputDevices),
        FIELD(RActionRec, InputChannels),
        FIELD(RActionRec, InputZones),
        FIELD(RActionRec, InputLocalIO),
        FIELD(RActionRec, Reserved1),
        FIELD(RActionRec, Reserved2),
        FIELD(RActionRec, OutputDevices),
        FIELD(RActionRec, OutputChannels),
        FIELD(RActionRec, OutputZones),
        FIELD(RActionRec, OutputLocalIO),
        FIELD(RActionRec, InputCount),
        FIELD(RActionRec, OutputCount),
        FIELD(RActionRec, Operator),
        FIELD(RActionRec, OutputType),
        FIELD(RActionRec, Flags),
        FIELD(RActionRec, AbsentCount),
        FIELD(RActionRec, Deleted),
        KEY(RActionRec, GroupRef),
        FIELD(RActionRec, StartDay),
        FIELD(RActionRec, StartHour),
        FIELD(RActionRec, StartMinute),
        FIELD(RActionRec, DurationHours),
        FIELD(RActionRec, DurationMinutes),
        FIELD(RActionRec, DelayHours),
        FIELD(RActionRec, DelayMinutes),
        FIELD(RActionRec, Tone),
        FIELD(RActionRec, InputZoneFrom),
        FIELD(RActionRec, InputZoneTo),
        FIELD(RActionRec, DeviceFilter),
        FIELD(RActionRec, OutputZoneFrom),
        FIELD(RActionRec, OutputZoneTo),
        FIELD(RActionRec, Reserved3),
    };
    return fields;
}

// RecNo is the only key. The Disabled members stand between the inputs and the counts, and their
// order here has to follow the record, not the order used for the other entry types.
template <>
const std::vector<TField>& FieldsOf<RDisableRec>()
{
    static const std::vector<TField> fields = {
        KEY(RDisableRec, RecNo),
        FIELD(RDisableRec, Name),
        FIELD(RDisableRec, InputDevices),
        FIELD(RDisableRec, InputChannels),
        FIELD(RDisableRec, InputLocalIO),
        FIELD(RDisableRec, Reserved),
        FIELD(RDisableRec, DisabledLoopInputs),
        FIELD(RDisableRec, DisabledLoopOutputs),
        FIELD(RDisableRec, DisabledIOInputs),
        FIELD(RDisableRec, DisabledIOOutputs),
        FIELD(RDisableRec, DisabledLoops),
        FIELD(RDisableRec, DisabledZones),
        FIELD(RDisableRec, DisabledLocalIO),
        FIELD(RDisableRec, InputCount),
        FIELD(RDisableRec, OutputCount),
        FIELD(RDisableRec, Operator),
        FIELD(RDisableRec, OutputType),
        FIELD(RDisableRec, Flags),
        FIELD(RDisableRec, AbsentCount),
        FIELD(RDisableRec, Deleted),
        FIELD(RDisableRec, StartDay),
        FIELD(RDisableRec, StartHour),
        FIELD(RDisableRec, StartMinute),
        FIELD(RDisableRec, DurationHours),
        FIELD(RDisableRec, DurationMinutes),
        FIELD(RDisableRec, DelayHours),
        FIELD(RDisableRec, DelayMinutes),
    };
    return fields;
}

// The reserved members are numbered because names must be unique within a list: FieldNamed returns
// the first match, so a second entry of the same name could never be found by it.
template <>
const std::vector<TField>& FieldsOf<RTestRec>()
{
    static const std::vector<TField> fields = {
        KEY(RTestRec, RecNo),
        FIELD(RTestRec, Name),
        FIELD(RTestRec, InputDevices),
        FIELD(RTestRec, InputChannels),
        FIELD(RTestRec, InputLocalIO),
        FIELD(RTestRec, Reserved1),
        FIELD(RTestRec, TestZones),
        FIELD(RTestRec, Reserved2),
        FIELD(RTestRec, InputCount),
        FIELD(RTestRec, OutputCount),
        FIELD(RTestRec, Operator),
        FIELD(RTestRec, OutputType),
        FIELD(RTestRec, Flags),
        FIELD(RTestRec, AbsentCount),
        FIELD(RTestRec, IncludeCallPoints),
        FIELD(RTestRec, Deleted),
        FIELD(RTestRec, StartDay),
        FIELD(RTestRec, StartHour),
        FIELD(RTestRec, StartMinute),
        FIELD(RTestRec, DurationHours),
        FIELD(RTestRec, DurationMinutes),
        FIELD(RTestRec, DelayHours),
        FIELD(RTestRec, DelayMinutes),
        FIELD(RTestRec, Reserved3),
        FIELD(RTestRec, Reserved4),
    };
    return fields;
}

// GroupNumber is a plain field, unlike GroupRef in RActionRec, which is a key. Changing either
// mark changes how the number is classed for comparison.
template <>
const std::vector<TField>& FieldsOf<RGroupRec>()
{
    static const std::vector<TField> fields = {
        KEY(RGroupRec, RecNo),
        FIELD(RGroupRec, Name),
        FIELD(RGroupRec, InputDevices),
        FIELD(RGroupRec, InputChannels),
        FIELD(RGroupRec, InputLocalIO),
        FIELD(RGroupRec, InputZones),
        FIELD(RGroupRec, InputModules),
        FIELD(RGroupRec, InputCount),
        FIELD(RGroupRec, OutputCount),
        FIELD(RGroupRec, Operator),
        FIELD(RGroupRec, GroupNumber),
        FIELD(RGroupRec, Flags),
        FIELD(RGroupRec, AbsentCount),
        FIELD(RGroupRec, Deleted),
    };
    return fields;
}

// Here the input lists come last, after the times and counts, whereas in the other entry records
// they follow the name. Lining this list up with those would break the tiling.
template <>
const std::vector<TField>& FieldsOf<RModeHeaderRec>()
{
    static const std::vector<TField> fields = {
        KEY(RModeHeaderRec, RecNo),
        FIELD(RModeHeaderRec, Name),
        FIELD(RModeHeaderRec, StartDay),
        FIELD(RModeHeaderRec, StartHour),
        FIELD(RModeHeaderRec, StartMinute),
        FIELD(RModeHeaderRec, DurationHours),
        FIELD(RModeHeaderRec, DurationMinutes),
        FIELD(RModeHeaderRec, AbsentCount),
        FIELD(RModeHeaderRec, Deleted),
        FIELD(RModeHeaderRec, Operator),
        FIELD(RModeHeaderRec, InputCount),
        FIELD(RModeHeaderRec, RowCount),
        FIELD(RModeHeaderRec, InputDevices),
        FIELD(RModeHeaderRec, InputChannels),
        FIELD(RModeHeaderRec, InputZones),
        FIELD(RModeHeaderRec, InputLocalIO),
    };
    return fields;
}

// This list has no RecNo entry: it begins with ModeKey, which must therefore lie at offset 0 for
// the list to tile. Code that handles all record types cannot count on finding a field called
// RecNo.
template <>
const std::vector<TField>& FieldsOf<RModeEntryRec>()
{
    static const std::vector<TField> fields = {
        KEY(RModeEntryRec, ModeKey),
        FIELD(RModeEntryRec, Node),
        FIELD(RModeEntryRec, Loop),
        FIELD(RModeEntryRec, FirstAddress),
        FIELD(RModeEntryRec, LastAddress),
        FIELD(RModeEntryRec, DayMode),
        FIELD(RModeEntryRec, DayValue),
        FIELD(RModeEntryRec, NightMode),
        FIELD(RModeEntryRec, NightValue),
        FIELD(RModeEntryRec, Deleted),
    };
    return fields;
}

// A linear search for an exact, case-sensitive name; null when there is none. Bytes listed singly
// are found only by their full text, so "DialerReportFlags[6]" matches but "DialerReportFlags"
// does not. The result points into `fields`, so the vector must outlive it.
const TField* FieldNamed(const std::vector<TField>& fields, const QString& name)
{
    for (const TField& f : fields)
        if (QLatin1String(f.Name) == name)
            return &f;
    return nullptr;
}

// Finds the field that a differing byte belongs to; null when the offset lies in a gap or past the
// last field. The result points into `fields`, as with FieldNamed.
const TField* FieldAt(const std::vector<TField>& fields, size_t offset)
{
    for (const TField& f : fields)
        if (offset >= f.Offset && offset < f.Offset + f.Size)
            return &f;
    return nullptr;
}

// Returns one line for each place where the list and the record disagree, and an empty list when
// the fields cover `size` bytes exactly. It catches a member added to the record but not listed
// here, a wrong order, an overlap, and compiler padding, which belongs to no field.
QStringList Tiling(const std::vector<TField>& fields, size_t size)
{
    QStringList out;
    size_t next = 0;
    for (const TField& f : fields) {
        // Unequal covers both cases: a larger offset means a gap, a smaller one an overlap or a
        // field out of order.
        if (f.Offset != next)
            out << QStringLiteral("field %1 at %2, expected at %3").arg(QLatin1String(f.Name)).arg(f.Offset).arg(next);
        // Counting goes on from where this field really ends, so one gap gives one line and not
        // one for every later field. With A at 0 of size 4 and B at 6 of size 2, B is reported as
        // expected at 4, and the next field is expected at 8.
        next = f.Offset + f.Size;
    }
    // Bytes left at the end have no following field to reveal them, so they need a test of their
    // own. An empty list is caught here too, as ending at 0, unless `size` is 0.
    if (next != size)
        out << QStringLiteral("fields end at %1 of %2 bytes").arg(next).arg(size);
    return out;
}
