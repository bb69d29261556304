/*
 * Turns stored project records (panel, local I/O, loop points, I/O modules, cause-and-effect
 * entries) into the fixed-width texts sent to a panel, and names what a send or a reply cannot
 * carry at a given comms version. A builder appends its fields to a TRecordText, then Finish
 * compares the length with the layout and sets a refusal when they differ. Settings without a
 * place in that version's layout are collected first and attached with LeaveOut. Volumes, delays
 * and "none" values are converted on the way. The tables near the end answer the same question for
 * replies, so they have to change together with the builders.
 */
#include "comms/ZpPCRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "comms/ZpPCNotes.h"
#include "model/TextCodec.h"
#include "model/WHourMasks.h"
#include "model/DeviceKinds.h"
#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Volume codes

enum TVolumeColumn { SounderColumn, Type116Column, Type114Column, OtherColumn, ColumnCount };

// One panel volume code and the decibels it stands for in each column. The same code differs by
// column: 7 is 90 dB for the first column, 92 dB for type 116 and absent for type 114. The table
// is searched both ways, so a decibel value may appear only once in a column.
struct TVolumeRow {
    int Code;
    int Decibels[ColumnCount];  // 0: the code is not in that column
};

// Columns: types 112, 113, 129 and 130; type 116; type 114; every other type.
constexpr TVolumeRow kVolumeTable[] = {
    {1, {50, 60, 0, 0}},    {2, {55, 70, 0, 0}},     {3, {60, 74, 0, 0}},     {4, {0, 78, 0, 0}},
    {5, {70, 82, 0, 70}},   {6, {78, 86, 0, 78}},    {7, {90, 92, 0, 90}},    {9, {80, 0, 90, 80}},
    {10, {85, 0, 95, 85}},  {11, {93, 0, 102, 93}},  {12, {88, 0, 98, 88}},   {13, {94, 0, 0, 94}},
    {14, {95, 0, 0, 95}},   {15, {98, 0, 0, 98}},
};
// Type 114 has no "nothing" value: whatever is not in its column is its loudest setting.
constexpr int kType114OtherDecibels = 100;
// Row 7 holds 0 in the type 114 column, so this code cannot collide with a table match there. 100
// dB goes out as 7 and 7 comes back as 100 dB.
constexpr int kType114OtherCode = 7;

// A real device finds its column from its type alone. The `panel` argument counts only for
// PanelVolumeSelector, the pseudo type used for the panel's default volume.
TVolumeColumn ColumnOf(int deviceType, TPanelSounders panel)
{
    switch (deviceType) {
    case 116: return Type116Column;
    case 114: return Type114Column;
    case PanelVolumeSelector:
        // Tested before the base sounders, so on an 'A' panel they make no difference to the
        // column.
        if (panel.Protocol == 'A')
            return Type116Column;
        // The last column has no codes 1 to 3, so once the panel has base sounders, default
        // volumes of 50, 55 and 60 dB find no match and are sent as 0.
        return panel.BaseSounders ? OtherColumn : SounderColumn;
    default: return IsVQDSounderType(deviceType) ? SounderColumn : OtherColumn;
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

// A stored value no field can hold (a damaged or absurd delay): wider than every field, so the
// length check refuses the record instead of sending a number the panel would misread.
constexpr long long kWiderThanAnyField = 999999999999LL;

// Builds a fixed-width text field by field, in the program's "%.0Nd" manner: at least N digits,
// zero-filled, "-" before a negative value, more characters when the value is wider.
class TRecordText {
public:
    // `digits` is a minimum and never cuts: Num(7, 3) gives 007, Num(-1, 2) gives -01 and
    // Num(1234, 3) gives all four characters. A value too wide for its field therefore shows up as
    // a text that is too long, which Finish tests.
    TRecordText& Num(long long value, int digits)
    {
        // A 64-bit number takes at most 20 characters with its sign, well inside the buffer at
        // these small field widths.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*lld", digits, value);
        m_text.append(buf);
        return *this;
    }
    TRecordText& Nums(std::initializer_list<long long> values, int digits)
    {
        for (long long v : values)
            Num(v, digits);
        return *this;
    }
    // Cut or filled with blanks on the right to exactly `width` characters.
    TRecordText& Field(const QByteArray& bytes, int width)
    {
        // leftJustified alone would let a longer text through at full length, so left() cuts it
        // first.
        m_text.append(bytes.left(width).leftJustified(width, ' '));
        return *this;
    }
    TRecordText& Raw(const QByteArray& bytes)
    {
        m_text.append(bytes);
        return *this;
    }
    // Appends the byte itself, not its digits, so an hour mask of 0 still takes one character of
    // the layout.
    TRecordText& Byte(quint8 b)
    {
        m_text.append(char(b));
        return *this;
    }
    const QByteArray& Text() const { return m_text; }

private:
    QByteArray m_text;
};

// Builds the binary prefix of a record. Each value becomes one byte holding its low 8 bits, so 257
// would give 1.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}

// The record as built; refused when its text is not its layout's length (layoutLength -1: any)
// or the frame could not carry it whole.
TPanelRecord Finish(const QByteArray& prefix, const QByteArray& text, int layoutLength, const QString& what)
{
    TPanelRecord r;
    r.Prefix = prefix;
    r.Text = text;
    r.What = what;
    // The layout length applies to the text alone; the prefix counts only toward the frame limit.
    // Prefix and text stay filled in on a refusal, so Refusal is what tells whether the record may
    // go out.
    const int length = int(text.size());
    if ((layoutLength >= 0 && length != layoutLength) || prefix.size() + length > MaxFrameData)
        r.Refusal = QStringLiteral("Incorrect Packet Length - Length is %1 at %2").arg(length).arg(what);
    return r;
}

// Words that hold -1 for "none" are stored unsigned.
int Signed(uint16_t stored) { return int(int16_t(stored)); }
// A stored 65535 reads as -1 and becomes 0, as does every stored value from 32768 up.
int NotNegative(uint16_t stored) { return qMax(0, Signed(stored)); }

// Marks a record that still goes out but without some settings, unlike a refusal. It replaces the
// list rather than adding to it, so a builder with several losses gathers them all before calling
// it once.
void LeaveOut(TPanelRecord& r, TLeftOut kind, const QStringList& settings)
{
    r.LeftOut = settings;
    r.LeftOutKind = kind;
}

// The names of those of `flags` that `r` sets.
template <class Rec, std::size_t N>
QStringList FlagsSet(const Rec& r, const TNamedFlag<Rec> (&flags)[N])
{
    // Each table entry holds a pointer to member, so this one loop serves local outputs, loop
    // points and I/O channels with their own flag tables.
    QStringList out;
    for (const TNamedFlag<Rec>& f : flags)
        if (r.*f.Flag)
            out << QString::fromLatin1(f.Name);
    return out;
}

// The alarm output flags that are set where a layout before 3.0 has no place for them.
QStringList AlarmFlagsLeftOut(bool alert, bool techAlarm, bool security)
{
    QStringList out;
    if (alert)
        out << QStringLiteral("alert output");
    if (techAlarm)
        out << QStringLiteral("technical alarm output");
    if (security)
        out << QStringLiteral("security output");
    return out;
}

// A delay stored as a single, times `factor`, cut toward zero.
long long TruncDelay(float stored, double factor)
{
    // With the factor 60, a stored 1.5 minutes gives 90 seconds. With the factor 1 the fraction is
    // simply dropped, so 2.9 gives 2.
    const double v = double(stored) * factor;
    // Tested before the cast, because converting NaN, infinity or a double beyond the integer's
    // range is undefined. The twelve-digit result then overflows its three-digit field and Finish
    // refuses the record.
    if (!std::isfinite(v) || std::fabs(v) >= double(kWiderThanAnyField))
        return kWiderThanAnyField;
    return static_cast<long long>(std::trunc(v));
}
constexpr double kMinutesToSeconds = 60.0;
constexpr double kAsStored = 1.0;

// Fills on the left with zeros and cuts to four characters: a code of 12 goes out as 0012 and an
// empty one as 0000.
QByteArray AccessCode(const ShortString<4>& code)
{
    return code.bytes().rightJustified(4, '0', true);
}

}  // namespace

QString ModuleName(const RIOModuleRec& module) { return QStringLiteral("IO Module %1").arg(module.Address); }

// ---------------------------------------------------------------------------------------------
// Comms versions

bool TCommsVersion::Reaches(TCommsLevel level) const
{
    // However 4.9 was read (text, single, double), it must neither fall short of itself nor pass
    // for more.
    constexpr double kSlack = 1e-6;
    switch (level) {
    case TCommsLevel::From2_0: return m_value >= 2.0;
    case TCommsLevel::From3_0: return m_value >= 3.0;
    case TCommsLevel::Above3_0: return m_value > 3.0;
    case TCommsLevel::From3_5: return m_value >= 3.5;
    // Strictly above: a 3.5 panel still gets its tones and four options inside PanelDataRecord,
    // which leaves them out only beyond 3.5.
    case TCommsLevel::Above3_5: return m_value > 3.5;
    case TCommsLevel::From4_0: return m_value >= 4.0;
    // 4.9 read as a single is about 4.9000001, within the slack. Exactly 4.9 thus reaches this
    // level but not ReadAbove4_9: the longer layouts are sent to such a panel while its replies
    // are still taken as lacking the added settings.
    case TCommsLevel::SendFrom4_9: return m_value >= 4.9 - kSlack;
    case TCommsLevel::ReadAbove4_9: return m_value > 4.9 + kSlack;
    }
    return false;
}

// 3.5 has an exact binary form as single and double alike, so this comparison needs no slack.
bool TCommsVersion::IsExactly3_5() const { return m_value == 3.5; }

// ---------------------------------------------------------------------------------------------
// Volume codes

int DecibelsToPanelVolume(int decibels, int deviceType, TPanelSounders panel)
{
    // The decibels must match a table entry exactly; there is no rounding to the nearest setting.
    // 71 dB in the last column gives 0, and in the type 114 column any unlisted value, 0 included,
    // gives 7.
    const TVolumeColumn column = ColumnOf(deviceType, panel);
    // The test against 0 skips the empty cells. Without it, 0 dB for type 116 would match row 9
    // and return 9 instead of 0.
    for (const TVolumeRow& row : kVolumeTable)
        if (row.Decibels[column] != 0 && row.Decibels[column] == decibels)
            return row.Code;
    return column == Type114Column ? kType114OtherCode : 0;
}

// Undoes DecibelsToPanelVolume for listed values: for type 114, 95 dB becomes 10 and 10 becomes 95
// dB again. An unlisted value does not survive the round trip, since 71 dB becomes code 0 and then
// 0 dB. Both directions need the same type and panel argument to search the same column.
int PanelVolumeToDecibels(int code, int deviceType, TPanelSounders panel)
{
    const TVolumeColumn column = ColumnOf(deviceType, panel);
    for (const TVolumeRow& row : kVolumeTable)
        if (row.Code == code && row.Decibels[column] != 0)
            return row.Decibels[column];
    return column == Type114Column ? kType114OtherDecibels : 0;
}

// Finds out what ColumnOf needs to know about a panel. Loops belong to a panel through NodeKey and
// devices to a loop through LoopKey, so the panel's loop keys are gathered first and the device
// list is then walked once. Without loop or device tables only the protocol is filled in.
TPanelSounders PanelSoundersOf(TNetNode& nodes, const RNodeRec& panel)
{
    TPanelSounders result;
    result.Protocol = panel.Protocol;
    if (!nodes.FLoops || !nodes.FLoops->FDevices)
        return result;
    TLoop& loops = *nodes.FLoops;
    std::set<int> loopKeys;
    RLoopRec loop;
    for (int n = 0; n < loops.RecordCount(); ++n)
        if (loops.ReadRecord(n, loop) && loop.Deleted == 0 && loop.NodeKey == panel.RecNo)
            loopKeys.insert(loop.RecNo);
    const TDevice& devices = *loops.FDevices;
    // Stops at the first base sounder found, since one is enough. Deleted devices do not count,
    // and neither do devices on a deleted loop, whose key was never gathered.
    for (int n = 0; n < devices.FCount && !result.BaseSounders; ++n) {
        const RDeviceRec& d = devices.At(n);
        result.BaseSounders = d.Deleted == 0 && loopKeys.count(d.LoopKey) && IsKMVSounderType(d.DeviceType);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The panel's own records

TPanelRecord PanelDataRecord(const RNodeRec& panel, TCommsVersion version, int loopProtocolCode,
                             TPanelSounders sounders)
{
    TRecordText t;
    t.Field(panel.Name.bytes(), NameWidth);
    const QByteArray text = panel.PanelText.bytes();
    // Centres the text in the 40 characters of the field. Seven characters get a margin of 16 on
    // each side, which makes 39, and the odd length adds one more blank on the right; eight
    // characters give 16 + 8 + 16 = 40 without it.
    const int margin = (LocationWidth - int(text.size())) / 2;
    t.Raw(QByteArray(margin, ' ') + text + QByteArray(margin + (text.size() % 2), ' '));
    const bool hourMasks = version.Reaches(TCommsLevel::SendFrom4_9);
    QStringList lost;
    if (hourMasks) {
        for (const auto& day : panel.DayHours)
            for (uint8_t mask : day)
                t.Byte(mask);
    } else {
        for (const auto& day : panel.DayNightTimes)
            for (uint16_t v : day)
                t.Num(v, 2);
        // The day times go out instead: an hour map they do not give stays behind.
        bool sameHours = true;
        // Items 0 and 2 of a day's times are turned into an hour mask and compared with the stored
        // one. The first day that differs ends the loop, and the map is reported once however many
        // days differ.
        for (int d = 0; d < 7 && sameHours; ++d) {
            const auto fromTimes = DayHourMask(panel.DayNightTimes[d][0], panel.DayNightTimes[d][2]);
            sameHours = std::equal(fromTimes.begin(), fromTimes.end(), std::begin(panel.DayHours[d]));
        }
        if (!sameHours)
            lost << QStringLiteral("day/night hour map");
    }
    t.Num(panel.CalibrationHour, 2).Raw("00");
    // The selector type makes the volume column follow the panel's protocol and base sounders, so
    // `sounders` should come from PanelSoundersOf for this same panel.
    t.Num(DecibelsToPanelVolume(panel.DefaultVolume, PanelVolumeSelector, sounders), 2);
    t.Num(panel.DefaultTone, 2);
    // Panels before 4.9 know no hotel mode.
    const bool hotelUnknown = panel.DefaultRingMode == RingModeHotel && !version.Reaches(TCommsLevel::SendFrom4_9);
    t.Num(hotelUnknown ? 0 : panel.DefaultRingMode, 2);
    t.Num(loopProtocolCode, 3).Raw(panel.IntrinsicallySafe ? "1" : "0");
    t.Nums({panel.MasterNode(), panel.LoopCount, panel.IOModuleCount}, 2).Num(panel.PointCount, 3);
    t.Raw(AccessCode(panel.AccessCode2)).Raw(AccessCode(panel.AccessCode3));
    const bool withTones = !version.Reaches(TCommsLevel::Above3_5);
    if (withTones) {
        t.Nums({panel.ToneFire, panel.ToneEvacuate, panel.ToneAlert, panel.TonePreAlarm, panel.ToneTechAlarm,
                panel.ToneFault, panel.ToneSecurity}, 2);
        t.Nums({panel.GraphicsSystem, panel.BypassDelays(), panel.ResoundSameZone(), panel.DisplayInvert()}, 1);
    }
    // The fields common to every version take 86 characters. Hour masks add 21, three bytes for
    // each of seven days, giving 107. Day times add 56, four two-digit values a day, giving 142,
    // and the tones and options sent up to 3.5 add 18 more, giving 160. Masks and tones never
    // meet, as their version ranges do not overlap.
    const int length = hourMasks ? 107 : withTones ? 160 : 142;
    TPanelRecord r = Finish({}, t.Text(), length, QStringLiteral("Panel Data"));
    if (hotelUnknown)
        lost << QStringLiteral("Hotel Mode ring mode: Common sent in its place");
    if (!lost.isEmpty())
        LeaveOut(r, TLeftOut::PanelSettings, lost);
    return r;
}

// Twenty characters at least: seven two-digit tones, four single digits and two delay flags. The
// variant marker adds display invert, and marine mode as well unless protocol U is in use, so the
// text has 20, 21 or 22 characters and no single length can be demanded.
TPanelRecord PanelOptionsRecord(const RNodeRec& panel, bool protocolUInUse)
{
    TRecordText t;
    t.Nums({panel.ToneFire, panel.ToneEvacuate, panel.ToneAlert, panel.TonePreAlarm, panel.ToneTechAlarm,
            panel.ToneFault, panel.ToneSecurity}, 2);
    // The last digit packs two flags: 1 for the same zone, 2 for other zones, 3 for both.
    t.Nums({panel.ModemAttached, panel.GraphicsSystem, panel.BypassDelays(),
            panel.ResoundSameZone() + 2 * panel.ResoundOtherZone()}, 1);
    // Display invert goes in front of the delay flags, so with a variant marker both flags stand
    // one character further right.
    const bool variant = panel.VariantMarker != 0;
    if (variant)
        t.Num(panel.DisplayInvert(), 1);
    t.Nums({panel.DelaysActiveOnInit(), panel.HideDisablementForDelays()}, 1);
    if (variant && !protocolUInUse)
        t.Num(panel.MarineMode(), 1);
    return Finish({}, t.Text(), -1, QStringLiteral("Panel Options"));
}

// Names the settings in use that PanelDataRecord has no field for; loop offset and zone indicators
// travel in PanelSettingsRecord. The conditions follow the builders: marine mode counts only with
// a variant marker, and a loop offset on node 1 is ignored because 0 is sent for it.
QStringList SettingsOnlyInPanelOptions(const RNodeRec& panel)
{
    QStringList out;
    const std::pair<bool, const char*> settings[] = {
        {panel.ModemAttached != 0, "modem fitted"},
        {panel.ResoundOtherZone() != 0, "resound for fire in other zone"},
        {panel.DelaysActiveOnInit() != 0, "delays active on initialise"},
        {panel.HideDisablementForDelays() != 0, "hide disablement for delays"},
        {panel.VariantMarker != 0 && panel.MarineMode() != 0, "marine mode"},
        {panel.NodeNumber != 1 && panel.LoopOffset != 0, "loop offset"},
        {panel.NumericAccessCode2 != 0, "zone indicators"},
    };
    for (const auto& [set, name] : settings)
        if (set)
            out << QString::fromLatin1(name);
    return out;
}

TPanelRecord PanelSettingsRecord(const RNodeRec& panel)
{
    TRecordText t;
    // The first panel of a network has no loop offset.
    t.Num(panel.NodeNumber == 1 ? 0 : panel.LoopOffset, LoopOffsetDigits);
    // The zone-indicator LED count (at most 96), then the first zone less one, which runs to 496:
    // the panel keeps it as a word and reports it whole, so it goes out in three digits.
    t.Num(panel.NumericAccessCode2, 2).Num(panel.NumericAccessCode3, 3);
    // Two digits of loop offset, two of LED count and three of zone: an offset of 4, 32 LEDs and
    // 496 give 0432496.
    return Finish({}, t.Text(), 7, QStringLiteral("Panel Settings"));
}

TPanelRecord NetworkInterfaceRecord(const RNodeRec& panel, int p, int status)
{
    const QString what = QStringLiteral("Net Interface %1").arg(p);
    // The empty text cannot be 28 characters long, so Finish turns an interface number outside 1
    // to 64 into a refusal before NetworkEvent is asked for it.
    if (p < 1 || p > 64)
        return Finish({}, {}, 28, what);
    TRecordText t;
    t.Nums({p, status}, 4);
    for (int k = 0; k < 5; ++k)
        t.Num(panel.NetworkEvent(k, p), 4);
    // The interface number, its status and five events at four digits each make 28.
    return Finish({}, t.Text(), 28, what);
}

// Cuts the caller's list in place to the width UserMessagesRecord sends, so the list and the panel
// can hold the same texts. Messages outside the panel's range are left as they are, and a short
// list simply ends the loop early.
void ShortenUserMessages(QStringList& messages)
{
    for (int i = FirstPanelMessage; i < FirstPanelMessage + PanelMessages && i < messages.size(); ++i)
        if (messages[i].size() > MessageWidth)
            messages[i] = messages[i].left(MessageWidth);
}

TPanelRecord UserMessagesRecord(const QStringList& messages)
{
    TRecordText t;
    // A list shorter than twenty (a damaged header) gives blank messages.
    for (int i = FirstPanelMessage; i < FirstPanelMessage + PanelMessages; ++i)
        t.Field(ToWin1252(messages.value(i).left(MessageWidth)), MessageWidth);
    return Finish({}, t.Text(), PanelMessages * MessageWidth, QStringLiteral("User Messages"));
}

// The text goes out at its own length, neither centred nor padded as in PanelDataRecord. An empty
// text becomes one blank, so the record still has a character in it.
TPanelRecord PanelTextRecord(const RNodeRec& panel)
{
    const QByteArray text = panel.PanelText.bytes();
    return Finish({}, text.isEmpty() ? QByteArray(" ") : text, -1, QStringLiteral("Panel Text"));
}

TPanelRecord PanelNameRecord(const RNodeRec& panel)
{
    return Finish({}, panel.Name.bytes(), -1, QStringLiteral("Panel Name"));
}

TPanelRecord TimeStampRecord(const RNodeRec& panel)
{
    // The stored fields as they are, whatever the local clock makes of that hour.
    const TStampFields at = StampFields(panel.ChangeTime);
    const QByteArray text = at.IsValid() ? (at.Date.toString(u"yyyyMMdd") + at.Time.toString(u"HHmm")).toLatin1()
                                         : QByteArray();
    // Eight digits of date and four of time make 12. An invalid stamp leaves the text empty, so it
    // is refused rather than sent as some made-up time.
    return Finish({}, text, 12, QStringLiteral("Time Stamp"));
}

TPanelRecord ClassBRecord(int firstNode, int lastNode)
{
    TRecordText t;
    t.Nums({firstNode, lastNode}, 2);
    return Finish({}, t.Text(), -1, QStringLiteral("Class B"));
}

// The input number counts from 0 in the prefix and from 1 in the label, as with local outputs.
TPanelRecord LocalInputRecord(const RLocalIORec& point, int input)
{
    TRecordText t;
    t.Num(point.Zone, 3).Field(point.Location.bytes(), LocationWidth);
    // The message number may hold -1 for "none". Sent as it is, it would take the three characters
    // -01 in a two-digit field and get the whole record refused, hence NotNegative.
    t.Nums({point.InputAction, NotNegative(point.InputActionMsg)}, 2).Num(point.InputDelay, 3);
    t.Nums({point.Latching, point.OutputDelayBypass}, 2);
    return Finish(Bytes({input}), t.Text(), 54, QStringLiteral("Local Input %1").arg(input + 1));
}

TPanelRecord LocalOutputRecord(const RLocalIORec& point, int output, TCommsVersion version)
{
    const bool normal = point.OutputType == 0;
    // Normal outputs hold their delays in minutes and the panel counts seconds.
    const double scale = normal ? kMinutesToSeconds : kAsStored;
    TRecordText t;
    t.Num(point.Zone, 3).Num(TruncDelay(point.DelayStage1, scale), 3).Num(TruncDelay(point.DelayStage2, scale), 3);
    t.Num(point.ReportFailureDelayed, 3).Num(point.Silenceable, 2);
    // The leading fields take 14 characters. A normal output adds six codes for 26, and from 3.0
    // three alarm flags for 32. The other layout adds nine codes, which is 32 at every version.
    int length = 32;
    if (normal) {
        t.Nums({point.DefRingMode, 0, point.Evacuatable, point.FaultOutput, point.PreAlarmOutput, point.LedColour}, 2);
        if (version.Reaches(TCommsLevel::From3_0))
            t.Nums({point.AlertAlarmOutput, point.TechAlarmOutput, point.SecurityAlarmOutput}, 2);
        else
            length = 26;
    } else {
        // This layout has its own order and carries the alert and technical alarm flags whatever
        // the version. That is why the losses below come from a separate table here and not from
        // the version test.
        t.Nums({point.TechAlarmOutput, point.OutputType, point.PreAlarmOutput, 0, point.AlertAlarmOutput,
                point.LedColour, 0, point.Evacuatable, point.DefRingMode}, 2);
    }
    TPanelRecord r = Finish(Bytes({output}), t.Text(), length, QStringLiteral("Local Output %1").arg(output + 1));
    const QStringList lost =
        !normal ? FlagsSet(point, kAAFLocalOutputFlagsNotCarried)
        : !version.Reaches(TCommsLevel::From3_0)
            ? AlarmFlagsLeftOut(point.AlertAlarmOutput, point.TechAlarmOutput, point.SecurityAlarmOutput)
            : QStringList();
    if (!lost.isEmpty())
        LeaveOut(r, TLeftOut::AlarmOutputFlags, lost);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Loop devices

namespace {
// A device type and the older type named in its place for panels below comms 4.0. Each type stands
// in one pair only, so the first match in either direction is the right one.
struct TCodeTwins {
    int Newer;
    int Older;
};
constexpr TCodeTwins kCodeTwins[] = {{65, 35}, {66, 36}, {67, 37}, {68, 33}, {70, 43}};
}  // namespace

// 65 gives 35, and NewerCodeTwin(35) gives 65 again. The pairs are not a continuous range: 69 has
// none and gives -1, which a caller has to test before using the result as a device type.
int OlderCodeTwin(int type)
{
    for (const TCodeTwins& t : kCodeTwins)
        if (t.Newer == type)
            return t.Older;
    return -1;
}

int NewerCodeTwin(int type)
{
    for (const TCodeTwins& t : kCodeTwins)
        if (t.Older == type)
            return t.Newer;
    return -1;
}

// Everything travels in the prefix: the loop counted from 0, the address and the low byte of the
// template's code. The text is empty, hence the layout length 0.
TPanelRecord DeviceTypeRequest(const RLoopRec& loop, const RDeviceRec& device, TCommsVersion version)
{
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(device.DeviceType, tpl);
    TPanelRecord r =
        Finish(Bytes({loop.LoopNumber, device.Address, tpl.Code & 0xFF}), {}, 0,
               QStringLiteral("Loop %1 Address %2").arg(loop.LoopNumber + 1).arg(device.Address, 3, 10, QLatin1Char('0')));
    // The version changes only this note, not the bytes sent. It names both the device's own type
    // and the older one, so the user can be told of the substitution.
    if (const int older = OlderCodeTwin(device.DeviceType); older >= 0 && !version.Reaches(TCommsLevel::From4_0)) {
        RDeviceTemplateV2 twin;
        GetDeviceTemplate(older, twin);
        LeaveOut(r, TLeftOut::DeviceTypes, {tpl.LongName + QStringLiteral(", sent as ") + twin.LongName});
    }
    return r;
}

// Gives a sensor without an input action the action 1, and clears a "none" in Data3 along with it.
// Returns true only when it changed the point; a second call finds action 1 and returns false.
bool NormaliseSensorFunction(RSubDeviceRec& point)
{
    if (point.Kind != DeviceKindSensor || point.InputAction != 0)
        return false;
    point.InputAction = 1;
    if (Signed(point.Data3) == -1)
        point.Data3 = 0;
    return true;
}

// For the other kinds LoopPointRecord sends 0 as the evacuate and silence flags of a normal point,
// whatever is stored.
bool PointCarriesOutputFlags(int kind) { return kind == DeviceKindOutput || kind == DeviceKindSounder; }

// Works out the last three-digit value of a loop point. Each later rule overrides the earlier
// ones, so their order is their priority: stored Data3, then the point's protocol, then single
// types, and last the codes of an 'A' panel. The second member is true when the value is the
// flash-poll flag rather than a number or code, which tells a caller which stored field the value
// belongs to.
TPointValueField LoopPointValueField(const RSubDeviceRec& point, int type, char panelProtocol, bool protocolUInUse)
{
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(type, tpl);
    TPointValueField field{Signed(point.Data3) == -1 ? 0 : Signed(point.Data3), false};
    const auto flag = [&] { field = {point.FlashPollLed, true}; };
    const auto code = [&](int value) { field = {value, false}; };
    if (tpl.Protocol == 'A' && !IsOneOf(point.Kind, {DeviceKindCommon, DeviceKindOutput, DeviceKindSounder}))
        flag();
    if (type == 123 || type == 124)
        code(0);
    if (IsOneOf(type, {83, 84, 85, 109}) && protocolUInUse)
        flag();
    else if (type == 105)
        code(128);
    else if (type == 136)
        code(192);
    if (IsNoFlashPollLedType(type))
        flag();
    if (panelProtocol == 'A') {
        // An 'A' panel tells these types apart by the field alone.
        switch (type) {
        case 49: code(0); break;
        case 75: code(1); break;
        case 52: code(2); break;
        case 77: code(4); break;
        case 127: code(8); break;
        default: break;
        }
    }
    // Stands after all the rules so that 255 from any of them goes out as 0. A stored 65535 was
    // already turned into 0 at the start.
    if (field.Value == 255)
        field.Value = 0;
    return field;
}

TPanelRecord LoopPointRecord(const RSubDeviceRec& stored, const RDeviceRec& device, const RLoopRec& loop,
                             const RNodeRec& panel, bool protocolUInUse, TCommsVersion version)
{
    // Works on a copy, so normalising the point for sending leaves the stored record unchanged.
    RSubDeviceRec point = stored;
    NormaliseSensorFunction(point);
    const int type = device.DeviceType;
    const int kind = point.Kind;
    const int sub = point.SubAddress;
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(type, tpl);

    // Prefix: which part of a multi-part device the point is.
    bool pauseBefore = false;
    QByteArray prefix = Bytes({loop.LoopNumber, device.Address, sub});
    // From 4.0 the three-byte prefix gains a fourth byte for the part. Type 66 at subaddress 0
    // gets NewerTwin and no pause; the same type at subaddress 1 takes the general branch, with
    // its part byte appended and PauseBefore set.
    if (version.Reaches(TCommsLevel::From4_0)) {
        if (sub == 0 && ((type >= 65 && type <= 70) || type == 158)) {
            prefix = Bytes({loop.LoopNumber, device.Address, 0, DevicePart::NewerTwin});
        } else if (sub == 0 && type == 51) {
            prefix = Bytes({loop.LoopNumber, device.Address, 0, DevicePart::SecondVariant});
        } else {
            // A base sounder takes precedence over type 158's own variant. Type 158 arrives here
            // only with a subaddress other than 0, as the first branch has taken the rest.
            const int x = (tpl.Family == 1 && device.HasBaseSounder) ? DevicePart::WithBaseSounder
                          : type == 158                               ? DevicePart::SecondVariant
                                                                      : DevicePart::Plain;
            prefix.append(char(x));
            pauseBefore = true;
        }
    }

    // Delays: inputs count seconds; outputs hold minutes unless AAF or a type that counts seconds.
    long long d1 = 0, d2 = 0;
    // The kind is tested first, so an input uses InputDelay even when it has an output type. Its
    // second delay stays 0.
    if (IsOneOf(kind, {DeviceKindInput, DeviceKindSensor, DeviceKindCallPoint}) || IsAddressableBaseType(type)) {
        d1 = point.InputDelay;
    } else if (point.OutputType != 0 || IsDROVModuleType(type)) {
        d1 = TruncDelay(point.DelayStage1, kAsStored);
        d2 = TruncDelay(point.DelayStage2, kAsStored);
    } else {
        // The fields hold three digits. 16.5 minutes gives 990 and fits, while 17 minutes gives
        // 1020, makes the text one character too long and has the record refused.
        d1 = TruncDelay(point.DelayStage1, kMinutesToSeconds);
        d2 = TruncDelay(point.DelayStage2, kMinutesToSeconds);
    }

    // Only -1 becomes 0 here. Another negative value would keep its sign and widen its three-digit
    // field to four characters.
    const int data1 = Signed(point.Data1) == -1 ? 0 : Signed(point.Data1);
    const int data2 = Signed(point.Data2) == -1 ? 0 : Signed(point.Data2);
    int h = point.DaySensitivity;
    int n = point.NightSensitivity;
    int f = data1;
    int p = data2;

    // The panel takes sensitivities in coarser units, with a divisor that depends on the type. The
    // divisions are on integers and drop the remainder: 555 / 10 gives 55.
    if (type == 11 || type == 125) {
        h = point.DaySensitivity / 10;
        n = point.NightSensitivity / 10;
    } else if (type == 12 || type == 80) {
        h = point.DaySensitivity / 100;
        n = point.NightSensitivity / 100;
    } else if (type == 14 || type == 167) {
        // Day and night are scaled separately, each by its own mode from Data1 or Data2. A stored
        // 250 goes out as 2 in mode 2 and as 25 in any other mode.
        h = data1 == 2 ? point.DaySensitivity / 100 : point.DaySensitivity / 10;
        n = data2 == 2 ? point.NightSensitivity / 100 : point.NightSensitivity / 10;
    } else if (IsVolumeSounderType(type)) {
        f = DecibelsToPanelVolume(data1, type);
    } else if ((type == 126 || type == 170) && sub == 0) {
        f = 1;
    } else if (type == 128 && sub == 0) {
        f = 2;
    }

    // Divides the stored sensitivities again rather than h and n, so a value already scaled by 10
    // above is replaced and not scaled twice. Where the stored value is not above 0, the earlier
    // result stands.
    if (tpl.Protocol == 'A' && !IsOneOf(kind, {DeviceKindCommon, DeviceKindOutput, DeviceKindSounder})) {
        if (point.DaySensitivity > 0)
            h = point.DaySensitivity / 100;
        if (point.NightSensitivity > 0)
            n = point.NightSensitivity / 100;
    }

    // Replaces f whatever Data1 held: four types have their own number and the other wireless
    // types send 1. It has to follow the chain above, which also sets f.
    if (IsZUzevarWirelessType(type)) {
        f = 1;
        switch (type) {
        case 117: f = 3; break;
        case 123: f = 7; break;
        case 157: f = 7; break;
        case 169: f = 5; break;
        default: break;
        }
    }

    // Shifts both modes by 3, so stored modes 1 and 2 go out as 4 and 5. It comes after the steps
    // that overwrite f, which would otherwise undo the shift.
    if (type == DeviceType::QMBHeatSensor) {
        f += 3;
        p += 3;
    }
    const int u = LoopPointValueField(point, type, panel.Protocol, protocolUInUse).Value;

    const bool output = PointCarriesOutputFlags(kind);
    // Zone and three codes take 9 characters, the seven three-digit values 21, the nine two-digit
    // flags 18 and the location 40, which makes 88. The three alarm flags from 3.0 make it 94.
    TRecordText t;
    t.Num(point.Zone, 3).Nums({kind, point.InputAction, NotNegative(point.InputActionMsg)}, 2);
    t.Nums({d1, d2, h, n, f, p, u}, 3);
    // Both arrangements fill the same seven two-digit places, so the length does not show which
    // one was used. OutputType, sent right after them, does.
    if (point.OutputType == 0)
        t.Nums({point.Latching, point.OutputDelayBypass, point.PreAlarm, output ? point.Evacuatable : 0,
                point.DefRingMode, output ? point.Silenceable : 0, point.PreAlarmOutput}, 2);
    else
        t.Nums({point.DefRingMode, point.Evacuatable, 0, point.PreAlarmOutput, point.TechAlarmOutput,
                point.Silenceable, point.AlertAlarmOutput}, 2);
    t.Nums({point.FaultOutput, point.OutputType}, 2);
    const bool alarmOutputs = version.Reaches(TCommsLevel::From3_0);
    if (alarmOutputs)
        t.Nums({point.AlertAlarmOutput, point.TechAlarmOutput, point.SecurityAlarmOutput}, 2);
    t.Field(point.Location.bytes(), LocationWidth);

    const QString what = QStringLiteral("Loop %1 Address %2.%3")
                             .arg(loop.LoopNumber + 1)
                             .arg(device.Address, 3, 10, QLatin1Char('0'))
                             .arg(sub, 2, 10, QLatin1Char('0'));
    TPanelRecord r = Finish(prefix, t.Text(), alarmOutputs ? 94 : 88, what);
    r.PauseBefore = pauseBefore;
    // An AAF point carries its alert and technical alarm flags in its own places.
    const bool normal = point.OutputType == 0;
    // Below 3.0 a point that is not normal can lose its security flag here and more flags from its
    // own table below, so both lists are joined before LeaveOut is called.
    QStringList lost;
    if (!alarmOutputs)
        lost = AlarmFlagsLeftOut(normal && point.AlertAlarmOutput, normal && point.TechAlarmOutput,
                                 point.SecurityAlarmOutput);
    if (!normal)
        lost += FlagsSet(point, kAAFPointFlagsNotCarried);
    if (!lost.isEmpty())
        LeaveOut(r, TLeftOut::AlarmOutputFlags, lost);
    return r;
}

// ---------------------------------------------------------------------------------------------
// I/O modules

namespace {
// Three digits of module type and fifteen characters of name, 18 in all. The module record and the
// NAC settings record share it.
QByteArray ModuleText(const RIOModuleRec& module)
{
    TRecordText t;
    t.Num(module.ModuleType, 3).Field(module.Name.bytes(), NameWidth);
    return t.Text();
}

// The text of a channel with its own settings block; otherFieldSet is the layout of channels
// whose ModuleSettings2 is set (their delays are not scaled either).
QByteArray ChannelText(const RIOModuleRec& module, const RIOChannelRec& channel, const RIOChannelRec& nameSource,
                       int latching, bool otherFieldSet, TCommsVersion version)
{
    const int type = module.ModuleType;
    long long d1 = 0, d2 = 0;
    // Tested before IsOutput: this layout takes both delays as stored, whether the channel is an
    // input or an output.
    if (otherFieldSet) {
        d1 = TruncDelay(channel.DelayStage1, kAsStored);
        d2 = TruncDelay(channel.DelayStage2, kAsStored);
    } else if (channel.IsOutput) {
        d1 = TruncDelay(channel.DelayStage1, kMinutesToSeconds);
        // A 16-zone mimic's channel 1 keeps the address of the 8-zone mimic it follows there.
        d2 = TruncDelay(channel.DelayStage2, IsMimicModule(type) && channel.Number == 1 ? kAsStored : kMinutesToSeconds);
    } else {
        d1 = channel.InputDelay;
        d2 = TruncDelay(channel.DelayStage2, kMinutesToSeconds);
    }
    using namespace IOChannelField;
    TRecordText t;
    // Zone and location come from nameSource, which may be a different channel record. The other
    // settings come from `channel`, apart from latching, which the caller decides. An
    // extinguishant module always sends zone 0.
    t.Num(type == ModuleKind::Extinguishant ? 0 : nameSource.Zone, ZoneWidth).Num(channel.IsOutput, OutputWidth);
    t.Raw(QByteArray(FillerWidth, '0'));
    t.Field(nameSource.Location.bytes(), LocationWidth);
    t.Nums({channel.InputAction, NotNegative(channel.InputActionMsg)}, CodeWidth).Nums({d1, d2}, DelayWidth);
    t.Num(IsMimicModule(type) && channel.Number == 1 ? channel.ModuleSettings : 0, CodeWidth);
    // The first set has eleven codes. The second has eight and gains three alarm flags from 3.0,
    // so the two are equally long from there on and only the second is shorter on older panels.
    if (otherFieldSet) {
        t.Nums({channel.DefRingMode, channel.Evacuatable, 0, channel.TechAlarmOutput, channel.ModuleSettings2,
                channel.PreAlarmOutput, 0, channel.AlertAlarmOutput, 0, 0, 0}, CodeWidth);
    } else {
        t.Nums({latching, channel.OutputDelayBypass, channel.Silenceable, channel.DefRingMode, 0,
                channel.Evacuatable, channel.FaultOutput, channel.PreAlarmOutput}, CodeWidth);
        if (version.Reaches(TCommsLevel::From3_0))
            t.Nums({channel.AlertAlarmOutput, channel.TechAlarmOutput, channel.SecurityAlarmOutput}, CodeWidth);
    }
    return t.Text();
}

// Mirrors the branches at the end of ChannelText. A code added to or taken from either layout
// there must change these lengths too, or every such channel is refused.
int ChannelLength(bool otherFieldSet, TCommsVersion version)
{
    return otherFieldSet || version.Reaches(TCommsLevel::From3_0) ? IOChannelField::Length : IOChannelField::ShortLength;
}

QString ChannelName(const RIOModuleRec& module, const RIOChannelRec& channel)
{
    return ModuleName(module) + QStringLiteral(" Channel %1").arg(channel.Number);
}

TPanelRecord ChannelRecord(const RIOModuleRec& module, const RIOChannelRec& channel, const QByteArray& text,
                           bool otherFieldSet, TCommsVersion version)
{
    // Channels are numbered from 1 in the project and from 0 in the prefix.
    TPanelRecord r = Finish(Bytes({module.Address, channel.Number - 1}), text, ChannelLength(otherFieldSet, version),
                            ChannelName(module, channel));
    // The other field set carries its alarm flags at every version, but has no place for others.
    const QStringList lost =
        otherFieldSet ? FlagsSet(channel, kAAFChannelFlagsNotCarried)
        : !version.Reaches(TCommsLevel::From3_0)
            ? AlarmFlagsLeftOut(channel.AlertAlarmOutput, channel.TechAlarmOutput, channel.SecurityAlarmOutput)
            : QStringList();
    if (!lost.isEmpty())
        LeaveOut(r, TLeftOut::AlarmOutputFlags, lost);
    return r;
}
}  // namespace

TPanelRecord IOModuleRecord(const RIOModuleRec& module, const RIOChannelRec* channel1)
{
    const QByteArray prefix = Bytes({module.Address});
    // Most module types are described by type and name alone. A Zorvik module adds settings kept
    // on its first channel, so only that type needs channel1 and may be given none for the others.
    if (module.ModuleType != ModuleKind::Zorvik)
        return Finish(prefix, ModuleText(module), 18, ModuleName(module));
    TPanelRecord r;
    if (!channel1) {
        // Its settings live on channel 1: without it the module cannot be described.
        r.Refusal = QStringLiteral("Unable to program IO Module %1").arg(module.Address);
        // Prefix and text stay empty here; the refusal is all this record carries.
        return r;
    }
    const RIOChannelRec& c = *channel1;
    TRecordText t;
    t.Raw(ModuleText(module)).Nums({c.InputAction, c.ModuleSettings, c.ModuleSettings2}, 2).Raw("0102");
    t.Nums({c.DischargeTime, c.ReleaseDelay}, 2).Num(c.ReleaseTime, 3);
    // The 18 characters of type and name, three two-digit settings, the fixed 0102, two two-digit
    // times and one of three digits add up to 35.
    return Finish(prefix, t.Text(), 35, ModuleName(module));
}

bool IsZoneBoardFaultChannel(int moduleType, int number)
{
    return moduleType == ModuleKind::ZoneBoard && IsOneOf(number, {10, 12, 14, 16});
}

TPanelRecord IOChannelRecord(const RIOModuleRec& module, const RIOChannelRec& channel, const RIOChannelRec& nameSource,
                             bool failSafeHold, TCommsVersion version)
{
    // The extinguishant hold inputs latch when the area's hold input is fail-safe.
    const bool holdLatches =
        module.ModuleType == ModuleKind::Extinguishant && (channel.Number == 10 || channel.Number == 11) && failSafeHold;
    // ModuleSettings2 picks the layout. The other field set has no place for latching, so the
    // fail-safe hold has an effect only when this is false.
    const bool otherFieldSet = channel.ModuleSettings2 != 0;
    const QByteArray text =
        ChannelText(module, channel, nameSource, holdLatches ? 1 : channel.Latching, otherFieldSet, version);
    return ChannelRecord(module, channel, text, otherFieldSet, version);
}

TPanelRecord NACChannelNameRecord(const RIOModuleRec& module, const RIOChannelRec& channel)
{
    TRecordText t;
    t.Field(channel.Location.bytes(), LocationWidth);
    return Finish(Bytes({module.Address, channel.Number - 1}), t.Text(), LocationWidth, ChannelName(module, channel));
}

// The text is the plain module text; the settings themselves go as bytes in the prefix, one for
// each entry of kNACSettings and in that table's order. c[0] must be the channel numbered
// kNACFirstSettingsChannel, since the index is the difference from it.
TPanelRecord NACSettingsRecord(const RIOModuleRec& module, const RIOChannelRec (&c)[6])
{
    QByteArray prefix = Bytes({module.Address});
    for (const TNACSetting& s : kNACSettings)
        prefix.append(char(c[s.Channel - kNACFirstSettingsChannel].*s.Flag));
    return Finish(prefix, ModuleText(module), 18, ModuleName(module) + QStringLiteral(" Settings"));
}

// Uses the normal field set even when ModuleSettings2 is set, and takes zone, location and
// latching from the channel itself.
TPanelRecord NACChannelRecord(const RIOModuleRec& module, const RIOChannelRec& channel, TCommsVersion version)
{
    return ChannelRecord(module, channel, ChannelText(module, channel, channel, channel.Latching, false, version), false,
                         version);
}

// ---------------------------------------------------------------------------------------------
// Cause-and-effect entries

namespace {
// These lengths follow from the fields. A member item is a two-digit code and four three-digit
// fields, 14, with a fifth field from 4.9, 17. A time item is a code and eight such fields, 26.
// The long header adds six digits of delay and two of tone to the short one's 64.
constexpr int kCEShortHeader = 64;
constexpr int kCELongHeader = 72;
constexpr int kCEAddressFields = 10;
constexpr int kCEItemShort = 14;
constexpr int kCEItemLong = 17;
constexpr int kCETimeItem = 26;
constexpr int kCEGroupItem = 21;
constexpr int kZoneItemCode = 4;
constexpr int kTimeItemCode = 58;
constexpr int kGroupNotOperator = 8;
constexpr int kGroupNotCode = 59;
constexpr int kGroupCode = 57;

int ItemLength(TCommsVersion version) { return version.Reaches(TCommsLevel::SendFrom4_9) ? kCEItemLong : kCEItemShort; }
TPanelRecord Item(const TRecordText& t, int length)
{
    return Finish({}, t.Text(), length, QStringLiteral("Cause & Effect item ") + QString::fromLatin1(t.Text()));
}
}  // namespace

QString CEEntryWord(int kind)
{
    switch (kind) {
    case CEKind::Action: return QStringLiteral("Action");
    case CEKind::Disablement: return QStringLiteral("Disablement");
    case CEKind::Test: return QStringLiteral("Test Mode");
    case CEKind::ModeChange: return QStringLiteral("Mode Change");
    case CEKind::Area: return QStringLiteral("Area");
    default: return QStringLiteral("Group");
    }
}

QString AbsentMembersText(int absent)
{
    return QStringLiteral("%1 member%2 not in the project").arg(absent).arg(absent == 1 ? "" : "s");
}

QString UnreadableMembersText(int unreadable)
{
    return QStringLiteral("%1 member%2 not read from the panel").arg(unreadable).arg(unreadable == 1 ? "" : "s");
}

QString CEEntryName(int kind, const QString& name) { return EntryNoteItem(CEEntryWord(kind), name); }

// Tail alone decides between the short and the long header. No version is looked at here, so the
// caller must set Tail to suit the panel.
TPanelRecord CEHeaderRecord(const TCEHeaderFields& h)
{
    TRecordText t;
    t.Num(h.Kind, 2).Field(h.Name, CENameWidth).Nums({h.A, h.B}, 2).Nums({h.C, h.D, h.RecNo}, 6);
    if (h.Tail)
        t.Num(h.Delay, 6).Num(h.Tone, 2);
    return Finish({}, t.Text(), h.Tail ? kCELongHeader : kCEShortHeader,
                  QStringLiteral("Cause & Effect ") + QString::fromLatin1(h.Name.trimmed()));
}

// The expected length is computed from the items given, so the check catches a field that
// overflows: a count of 100 takes three digits instead of two and has the record refused. The
// items' own lengths are checked when each is built.
TPanelRecord CEAddressRecord(int kind, int recNo, int count, const QByteArray& items)
{
    TRecordText t;
    t.Num(kind, 2).Num(recNo, 6).Num(count, 2).Raw(items);
    return Finish({}, t.Text(), kCEAddressFields + int(items.size()), QStringLiteral("Cause & Effect address record"));
}

QByteArray PadRightZeros(const QByteArray& text, int width)
{
    return text.left(width).leftJustified(width, '0');
}

// Below 4.9 there is no place for `last` and it is not sent. This is where an action's device
// filter drops out on such panels, in line with its entry in kActionSettings.
TPanelRecord CEMemberItem(int code, int nodeField, int f2, int f3, int f4, TCommsVersion version, int last)
{
    TRecordText t;
    t.Num(code, 2).Nums({nodeField, f2, f3, f4}, 3);
    if (version.Reaches(TCommsLevel::SendFrom4_9))
        t.Num(last, 3);
    return Item(t, ItemLength(version));
}

// hi and lo of a zone: bits 8 to 15 and 0 to 7.
static int Hi(int v) { return (v >> 8) & 0xFF; }
static int Lo(int v) { return v & 0xFF; }

// Zone 300 is 1 × 256 + 44, so after the code 04 its fields read 001 and 044, followed by zeros.
TPanelRecord CEZoneItem(int zone, TCommsVersion version)
{
    return CEMemberItem(kZoneItemCode, Hi(zone), Lo(zone), 0, 0, version);
}

TPanelRecord CEZoneRefItem(int zone, int node, int filter, TCommsVersion version)
{
    return CEMemberItem(kZoneItemCode, Hi(zone), Lo(zone), node, 0, version, filter);
}

// The third and fourth fields hold the last zone, where CEZoneRefItem puts a node. Zones 1 to 300
// give 000, 001, 001 and 044.
TPanelRecord CEZoneRangeItem(int from, int to, int filter, TCommsVersion version)
{
    return CEMemberItem(kZoneItemCode, Hi(from), Lo(from), Hi(to), Lo(to), version, filter);
}

TPanelRecord CEOldZoneItem(int nodeNumber, double value)
{
    // The zone is the two decimals of the value, so 2.15 gives 15; the whole part is dropped, as
    // the node comes in separately. Rounding is needed because most such fractions have no exact
    // binary form and could fall just under the whole number.
    const double hundredths = std::round((value - std::trunc(value)) * 100.0);
    // Version 0 forces the short item without the fifth field.
    return CEMemberItem(kZoneItemCode, nodeNumber, int(hundredths), 0, 0, TCommsVersion(0));
}

TPanelRecord CETimeItem(long long day, long long hour, long long minute)
{
    TRecordText t;
    t.Num(kTimeItemCode, 2).Nums({day, hour, minute, 0, 0, 0, 0, 0}, 3);
    return Item(t, kCETimeItem);
}

TPanelRecord CEGroupItem(int groupOperator, long long groupNumber)
{
    TRecordText t;
    // Operator 8 selects code 59 and any other operator 57. Group 12 under operator 8 gives 59012,
    // then sixteen zeros up to 21 characters. Group 1000 makes six characters, skips the padding
    // and is refused for its length.
    t.Num(groupOperator == kGroupNotOperator ? kGroupNotCode : kGroupCode, 2).Num(groupNumber, 3);
    // A wider group number must refuse, not be cut by the padding.
    const QByteArray text = t.Text().size() > 5 ? t.Text() : PadRightZeros(t.Text(), kCEGroupItem);
    return Finish({}, text, kCEGroupItem, QStringLiteral("Cause & Effect group item"));
}

// Has the same code as CETimeItem but two trailing zero fields instead of five, so it is as long
// as a long member item: 17 characters at any version.
TPanelRecord CEModeTimeItem(long long day, long long hour, long long minute)
{
    TRecordText t;
    t.Num(kTimeItemCode, 2).Nums({day, hour, minute, 0, 0}, 3);
    return Item(t, kCEItemLong);
}

int ModeRowDivisor(char protocol, int mode)
{
    constexpr int kFineMode = 2;
    return protocol == 'H' && mode == kFineMode ? 100 : 10;
}

// Reverses the division in CEModeRowItem, but not the remainder lost there: a stored 255 with
// divisor 10 is sent as 25 and comes back as 250.
int ModeRowStoredValue(char protocol, int mode, int panelValue) { return panelValue * ModeRowDivisor(protocol, mode); }

TPanelRecord CEModeRowItem(const RModeEntryRec& row, char protocol)
{
    constexpr int kModeRowItem = 22;
    TRecordText t;
    t.Num(0, 2).Nums({row.Node, row.Loop, row.FirstAddress, row.LastAddress}, 3);
    // Day and night each use the divisor of their own mode, so one row can mix both scales. With
    // the two-digit code, four address fields and two mode digits the item is 22 characters.
    t.Num(row.DayValue / ModeRowDivisor(protocol, row.DayMode), 3).Num(row.NightValue / ModeRowDivisor(protocol, row.NightMode), 3);
    t.Num(row.DayMode, 1).Num(row.NightMode, 1);
    return Item(t, kModeRowItem);
}

// ---------------------------------------------------------------------------------------------
// What a send cannot write and a read cannot take back

namespace {
// When a record carries a setting: at every comms version, from a level on, or at none.
struct TCarried {
    enum TWhen { Every, From, Never } When = Every;
    TCommsLevel Level = TCommsLevel::From2_0;
    bool At(TCommsVersion v) const { return When == Every || (When == From && v.Reaches(Level)); }
};
constexpr TCarried kEvery{TCarried::Every};
constexpr TCarried kNever{TCarried::Never};
constexpr TCarried From(TCommsLevel level) { return {TCarried::From, level}; }

// A setting as a send carries it into a panel and a reply carries it back: lost to a read where
// it goes out and does not come back, lost to a send where it does not go out.
struct TUnreported {
    const char* Name;
    TCarried Sent;
    TCarried Reported;
    bool NotSent(TCommsVersion v) const { return !Sent.At(v); }
    bool NotCarried(TCommsVersion v) const { return !Reported.At(v); }
    // A setting that was never sent is not counted as lost to a read. The hour map shows the
    // difference: at 4.9 it goes out and does not come back, so it is lost; at 4.0 it does not go
    // out at all, and PanelDataRecord reports it on the send instead.
    bool Lost(TCommsVersion v) const { return Sent.At(v) && NotCarried(v); }
};

template <std::size_t N>
QStringList NamesLost(const TUnreported (&settings)[N], TCommsVersion v)
{
    QStringList out;
    for (const TUnreported& s : settings)
        if (s.Lost(v))
            out << QString::fromLatin1(s.Name);
    return out;
}

// The panel data carries the tones and four options up to 3.5, the options record above it.
constexpr TUnreported kPanelSettings[] = {
    {"tones", kEvery, From(TCommsLevel::From3_0)},
    {"graphics", kEvery, From(TCommsLevel::From3_5)},
    {"bypass delays", kEvery, From(TCommsLevel::Above3_5)},
    {"resound for fire in same zone", kEvery, From(TCommsLevel::Above3_5)},
    {"display invert", kEvery, From(TCommsLevel::Above3_5)},
    {"day/night hour map", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
};

// The class B record carries the network's first and last node; the class B read reports the
// alarm verification besides, which the panel keeps as it was set there.
constexpr TUnreported kClassBSettings[] = {
    {"alarm verification", kNever, kEvery},
};

// A disablement's or test mode's header has no place for its delay or duration; an entry reply
// above 4.9 has, and gives what the panel holds.
enum TTimedSetting { kTimedDelay, kTimedDuration };
// Indexed by TTimedSetting, so the rows must stay in the order of that enum.
constexpr TUnreported kTimedEntrySettings[] = {
    {"delay", kNever, From(TCommsLevel::ReadAbove4_9)},
    {"duration", kNever, From(TCommsLevel::ReadAbove4_9)},
};

// A relay board's channels all go out; its reply ends after the eighth.
constexpr int kRelayBoardChannelsReported = 8;
constexpr TUnreported kRelayBoardSettings[] = {
    {"channels 9 to 16", kEvery, kNever},
};

// Before 3.0 an AAF local output's reply stops before the places of its ring mode and evacuate
// flags.
constexpr TUnreported kAAFLocalOutputSettings[] = {
    {"ring mode", kEvery, From(TCommsLevel::From3_0)},
    {"evacuate", kEvery, From(TCommsLevel::From3_0)},
};

// An action's header carries its duration at every version; the reply carries it only above 4.9.
enum TActionSetting { kActionDelay, kActionDuration, kActionTone, kActionFilter };
// Indexed by TActionSetting; a row moved without its enumerator would make
// KeepActionSettingsNotReported restore the wrong setting.
constexpr TUnreported kActionSettings[] = {
    {"delay", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
    {"duration", kEvery, From(TCommsLevel::ReadAbove4_9)},
    {"tone", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
    {"device filter", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
};

enum TModeSetting { kModeDuration, kModeDayValues };
constexpr TUnreported kModeSettings[] = {
    {"duration", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
    {"day values", From(TCommsLevel::SendFrom4_9), From(TCommsLevel::ReadAbove4_9)},
};
}  // namespace

// At exactly 3.5 this gives bypass delays, resound and display invert: tones and graphics already
// come back by then, and the hour map is not sent before 4.9.
QStringList PanelSettingsNotReported(TCommsVersion version) { return NamesLost(kPanelSettings, version); }

// Either the start of the zone range or one slot with a zone above 0 is enough; a 0 counts as no
// zone.
bool HasZoneCause(const RActionRec& a)
{
    if (a.InputZoneFrom > 0)
        return true;
    // The zone words that go out: those of a zone.
    for (int i = 0; i < a.InputZones.SlotCount; ++i)
        if (a.InputZones.GetZone(i) > 0)
            return true;
    return false;
}

QStringList ActionSettingsNotReported(TCommsVersion version, bool causeZones)
{
    QStringList out = NamesLost(kActionSettings, version);
    // The filter is a zone cause's: without one there is nothing to lose.
    if (!causeZones)
        out.removeAll(QString::fromLatin1(kActionSettings[kActionFilter].Name));
    return out;
}

// Copies settings from the action held before into the one just read. It asks NotCarried and not
// Lost, since at 4.0 the delay is neither sent nor reported and a test for Lost would let the
// reply's 0 replace it. At 4.9 and below all four settings are kept; above 4.9 none are.
void KeepActionSettingsNotReported(TCommsVersion version, const RActionRec& from, RActionRec& to)
{
    // Whatever the reply does not carry, sent or not: a 0 there is no one's choice.
    if (kActionSettings[kActionDelay].NotCarried(version)) {
        to.DelayHours = from.DelayHours;
        to.DelayMinutes = from.DelayMinutes;
    }
    if (kActionSettings[kActionDuration].NotCarried(version)) {
        to.DurationHours = from.DurationHours;
        to.DurationMinutes = from.DurationMinutes;
    }
    if (kActionSettings[kActionTone].NotCarried(version))
        to.Tone = from.Tone;
    if (kActionSettings[kActionFilter].NotCarried(version))
        to.DeviceFilter = from.DeviceFilter;
}

QStringList ModeChangeSettingsNotReported(TCommsVersion version) { return NamesLost(kModeSettings, version); }

void KeepModeChangeSettingsNotReported(TCommsVersion version, const RModeHeaderRec& from, RModeHeaderRec& to)
{
    // A row's day value stays as the row held it: a row read anew starts at 0 as a new row does.
    if (kModeSettings[kModeDuration].NotCarried(version)) {
        to.DurationHours = from.DurationHours;
        to.DurationMinutes = from.DurationMinutes;
    }
}

QStringList ClassBSettingsNotSent(TCommsVersion version, const RNodeRec& panel)
{
    // A value the program gave by itself (a new panel's, a repair's) is nobody's choice: the
    // panel keeps its own and nothing is lost.
    const uint16_t value = panel.AlarmVerification;
    // The table has alarm verification sent at no version, so it is reported whenever its value is
    // neither of the two the program sets by itself.
    if (value == NewPanelAlarmVerification || value == RepairedAlarmVerification || !kClassBSettings[0].NotSent(version))
        return {};
    return {QString::fromLatin1(kClassBSettings[0].Name)};
}

QStringList TimedEntrySettingsNotSent(TCommsVersion version, int delayMinutes, int durationMinutes)
{
    // A time nobody set is no loss: a new entry has none.
    QStringList out;
    // Pairs each value with its row, so a delay of 5 with a duration of 0 names the delay alone.
    const std::pair<TTimedSetting, int> held[] = {{kTimedDelay, delayMinutes}, {kTimedDuration, durationMinutes}};
    for (const auto& [setting, minutes] : held)
        if (minutes != 0 && kTimedEntrySettings[setting].NotSent(version))
            out << QString::fromLatin1(kTimedEntrySettings[setting].Name);
    return out;
}

// The eight channels of a relay board belong together with the "channels 9 to 16" entry in
// kRelayBoardSettings; one cannot change without the other.
int IOChannelsReported(int moduleType)
{
    if (moduleType == ModuleKind::Repeater)
        return 0;
    return moduleType == ModuleKind::RelayBoard ? kRelayBoardChannelsReported : TIOChannel::ChannelsPerModule;
}

QStringList IOModuleSettingsNotReported(TCommsVersion version, int moduleType)
{
    return moduleType == ModuleKind::RelayBoard ? NamesLost(kRelayBoardSettings, version) : QStringList();
}

QStringList LocalOutputSettingsNotReported(TCommsVersion version, const RLocalIORec& point)
{
    // LocalOutputRecord sends ring mode and evacuate for an AAF output at every version, so below
    // 3.0 they are lost on the way back. Inputs and outputs of other types give an empty list.
    if (!point.IsOutput || point.OutputType != OutputTypeAAF)
        return {};
    return NamesLost(kAAFLocalOutputSettings, version);
}
