/*
 * Translates between the panel's "~"-separated lines and the project's records, in both
 * directions. The field splitters and ParseWholeNumber feed the two line readers, which check
 * their numbers before they touch a record; the flag and code builders turn a record back into the
 * values a line carries. Both directions share the flag bits and the action table, so a change
 * there alters reading and sending together. Nothing is kept between calls.
 */
#include "model/SinglePanelCodes.h"

#include <array>
#include <utility>

#include "model/DeviceKinds.h"
#include "model/WLocalIO.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {
constexpr QChar kTilde = u'~';
// Characters of a text or location kept from a line; a longer one is cut, not refused.
constexpr int kTextLength = 40;

// Code and decibels, in the panel's own order.
constexpr std::array<std::pair<const char*, int>, 10> kVolumeCodes = {{{"5", 70}, {"6", 78}, {"9", 81}, {"10", 85},
                                                                       {"12", 88}, {"7", 91}, {"11", 93}, {"13", 94},
                                                                       {"14", 95}, {"15", 98}}};
constexpr const char* kDefaultVolumeCode = "17";
constexpr const char* kFallbackVolumeCode = "10";
// Lies above every level in the table, so it cannot be taken for a real volume.
constexpr int kNoVolume = 255;

// Sub-address action codes 0 to 5, by the input action each stands for.
constexpr std::array<int, 6> kActionOfCode = {1, 2, 3, InputActionTransparent, InputActionDisablement, 4};
constexpr int kExtendedCode = TSinglePanelBounds::ExtendedCode;

// Panel point flag bits.
enum : uint8_t {
    kDelayed = 0x01,
    kLatching = 0x02,
    kSilenceable = 0x04,
    kEvacuate = 0x08,
    // This bit and the next matter on sub-addresses only: ReadLocalIOLine ignores them and
    // LocalIOFlags leaves them clear.
    kDayNight = 0x10,
    kPreAlarm = 0x20,
    kRingMode = 0x40,
    kHigh = 0x80,  // pre-alarm output on a panel point; pulsed output or the attached base on a point
};

// Refuses a number outside 0 to 255 instead of letting the cast wrap it: "256" gives none, not 0.
std::optional<uint8_t> flagsByte(const QString& text)
{
    const std::optional<int> v = ParseWholeNumber(text);
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    return uint8_t(*v);
}
}  // namespace

QString FirstField(const QString& line)
{
    const qsizetype at = line.indexOf(kTilde);
    return at < 0 ? line : line.left(at);
}

QString SecondField(const QString& line)
{
    const qsizetype first = line.indexOf(kTilde);
    if (first < 0)
        return line;
    const qsizetype next = line.indexOf(kTilde, first + 1);
    // A length of -1 takes the rest of the line, for a second field that is also the last: "3~64"
    // gives "64".
    return line.mid(first + 1, next < 0 ? -1 : next - first - 1);
}

QString ThirdField(const QString& line)
{
    const qsizetype first = line.indexOf(kTilde);
    const qsizetype second = first < 0 ? -1 : line.indexOf(kTilde, first + 1);
    if (second < 0)
        return FirstField(line);
    const qsizetype next = line.indexOf(kTilde, second + 1);
    return line.mid(second + 1, next < 0 ? -1 : next - second - 1);
}

QString TextAfterLastTilde(const QString& line)
{
    // Without a "~" the index is -1, so the copy starts at 0 and the whole text comes back.
    return line.mid(line.lastIndexOf(kTilde) + 1);
}

std::optional<int> ParseWholeNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    // Catches an empty text and a lone sign alike.
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int VolumeCodeToDecibels(const QString& code)
{
    for (const auto& [text, decibels] : kVolumeCodes)
        if (code == QLatin1StringView(text))
            return decibels;
    return code == QLatin1StringView(kDefaultVolumeCode) ? 0 : kNoVolume;
}

QString DecibelsToVolumeCode(int decibels, int defaultVolume)
{
    // The panel's default stands for itself; the default code is never sent.
    if (decibels == 0)
        decibels = defaultVolume;
    // Only an exact level matches, never the nearest: 80 dB gives "10", not the "9" of 81 dB. The
    // 255 of an unknown code also ends in the fallback.
    for (const auto& [text, level] : kVolumeCodes)
        if (decibels == level)
            return QString::fromLatin1(text);
    return QString::fromLatin1(kFallbackVolumeCode);
}

// A code is its operator, plus 8 for a continuous output. OR with a continuous output encodes as 2
// + 8 = 10, and 10 decodes to operator 2 or output type 2. Encoding ignores `which`, and decoding
// ignores `value`.
int ConvertLogicCode(int code, TLogicWhich which, TLogicMode mode, TIntermittent value)
{
    constexpr int kContinuous = 8;
    const auto isOperator = [](int op) { return op == 1 || op == 2 || op == 4; };
    if (mode == TLogicMode::Encode) {
        if (!isOperator(code))
            return 0;
        if (value.Value == 1)
            return code;
        return value.Value == 0 ? code + kContinuous : 0;
    }
    // Strictly above, so that 8 alone stays 8, fails the operator test and gives 0.
    const bool continuous = code > kContinuous;
    const int op = continuous ? code - kContinuous : code;
    if (!isOperator(op))
        return 0;
    if (which == TLogicWhich::Operator)
        return op;
    return continuous ? 2 : 1;
}

bool ReadLocalIOLine(RLocalIORec& point, const QString& line, TLineForm form)
{
    // A flags-only line has no "~", so SecondField hands back the whole of it and one call serves
    // both forms.
    const std::optional<uint8_t> flags = flagsByte(SecondField(line));
    std::optional<int> zone;
    if (form == TLineForm::Whole) {
        zone = ParseWholeNumber(FirstField(line));
        if (!zone || *zone < 0 || *zone > 0xFFFF)
            return false;
    }
    if (!flags)
        return false;
    // The zone is set for whole lines only, so a flags-only line keeps the zone and location the
    // record already has.
    if (zone) {
        point.Zone = uint16_t(*zone);
        point.Location = ThirdField(line).left(kTextLength);
    }
    point.IsOutput = 1;
    // Each flag is assigned, not merely raised, so a clear bit also clears an old setting. Flags
    // 69 (64 + 4 + 1) set DefRingMode, Silenceable and OutputDelayBypass and clear the other
    // three.
    point.OutputDelayBypass = (*flags & kDelayed) ? 1 : 0;
    point.Latching = (*flags & kLatching) ? 1 : 0;
    point.Silenceable = (*flags & kSilenceable) ? 1 : 0;
    point.Evacuatable = (*flags & kEvacuate) ? 1 : 0;
    point.DefRingMode = (*flags & kRingMode) ? 1 : 0;
    point.PreAlarmOutput = (*flags & kHigh) ? 1 : 0;
    return true;
}

uint8_t LocalIOFlags(const RLocalIORec& point)
{
    return uint8_t((point.OutputDelayBypass ? kDelayed : 0) | (point.Latching ? kLatching : 0)
                   | (point.Silenceable ? kSilenceable : 0) | (point.Evacuatable ? kEvacuate : 0)
                   | (point.DefRingMode ? kRingMode : 0) | (point.PreAlarmOutput ? kHigh : 0));
}

// The caller must have set point.Kind, which decides how flags and value are understood. For
// "3~9~131~Hall~" the body is "3~9~131~Hall", the location "Hall" and the head "3~9~131", giving
// zone 3, flags 9 and value 131.
bool ReadSubDeviceLine(RSubDeviceRec& point, int deviceType, char protocol, const QString& line, TLineForm form,
                       bool& attachBase)
{
    attachBase = false;
    const bool whole = form == TLineForm::Whole;
    const bool sensor = point.Kind == DeviceKindSensor;
    const bool output = !IsInputKind(point.Kind);
    // The location is the last field of the line less its closing character; the value or action
    // code is the third field of what stands before the location.
    const QString body = line.left(line.size() - 1);
    const QString location = TextAfterLastTilde(body);
    // Taking the location off first keeps it from being read as the value.
    const QString head = body.left(body.lastIndexOf(kTilde));
    std::optional<int> zone;
    std::optional<uint8_t> flags;
    std::optional<int> value;
    if (whole) {
        zone = ParseWholeNumber(FirstField(line));
        flags = flagsByte(SecondField(line));
        const QString valueText = ThirdField(head);
        // A sensor may leave its value empty and then keeps its sensitivity; other kinds must give
        // a number.
        if (!valueText.isEmpty() || !sensor) {
            value = ParseWholeNumber(valueText);
            if (!value || *value < 0 || *value > 255)
                return false;
        }
        if (!zone || *zone < 0 || *zone > 0xFFFF)
            return false;
    } else {
        // Here the whole line must be the number, so one with a "~" is refused.
        flags = flagsByte(line);
    }
    if (!flags)
        return false;

    // All refusals lie above this point, which is what keeps the record unchanged on a false
    // return. A new check belongs before it.
    if (zone)
        point.Zone = uint16_t(*zone);
    point.DayNight = point.PreAlarm = point.FlashPollLed = 0;
    // Inputs and sensors keep these fields as they are, since their flags do not set them.
    if (output)
        point.Evacuatable = point.DefRingMode = point.Silenceable = point.Latching = point.OutputDelayBypass =
            point.Resettable = 0;
    const uint8_t f = *flags;
    // The high bit depends on the point: on a sensor of an "A" loop it asks for the base, on an
    // output it means pulsed.
    attachBase = sensor && protocol == 'A' && (f & kHigh);
    // A sensor's value is its sensitivity, never an input action.
    if (sensor && value)
        point.DaySensitivity = uint16_t(*value * (deviceType == 12 ? 100 : 10));
    if (output) {
        if (f & kDelayed)
            point.OutputDelayBypass = 1;
        if (f & kLatching) {
            point.Latching = 1;
            point.Silenceable = 0;
        }
        if (f & kSilenceable)
            point.Silenceable = 1;
        if (f & kEvacuate)
            point.Evacuatable = 1;
        if (f & kRingMode)
            point.DefRingMode = 1;
        if (f & kHigh)
            point.PulsedOutput = 1;
    }
    if (f & kPreAlarm)
        point.PreAlarm = 1;
    if (f & kDayNight)
        point.DayNight = 1;
    if (!whole)
        return true;
    point.Location = location.left(kTextLength);
    if (!sensor && value) {
        const int code = *value;
        // A code outside 0 to 5 leaves the input action as it was.
        if (InputActionOfCode(code) >= 0)
            point.InputAction = uint16_t(InputActionOfCode(code));
        // Code 131 sets FlashPollLed and puts 131 - 128 = 3 in both data fields.
        if (code > kExtendedCode) {
            point.FlashPollLed = 1;
            point.Data1 = point.Data2 = uint16_t(code - kExtendedCode);
        }
    }
    return true;
}

uint8_t SubDeviceFlags(const RSubDeviceRec& point)
{
    // On an output the high bit reads back as the pulsed output, so there it says that alone: the
    // extended setting goes in the point's code, where it reads back as itself. Elsewhere either
    // source sets the bit once.
    const uint8_t extended = point.FlashPollLed && IsInputKind(point.Kind) ? uint8_t(kHigh) : uint8_t(0);
    const uint8_t high = point.PulsedOutput ? uint8_t(kHigh) : extended;
    const uint8_t dayNight = point.DayNight ? kDayNight : 0;
    // With none of these settings the latching bit is left out. Once one is set, a point that is
    // not silenceable is sent as latching, whatever its Latching field holds: Evacuatable alone
    // gives 8 + 2 = 10.
    if (!point.Evacuatable && !point.DefRingMode && !point.OutputDelayBypass && !point.Silenceable
        && !point.PulsedOutput && !point.PreAlarm)
        return uint8_t(dayNight | extended);
    return uint8_t((point.OutputDelayBypass ? kDelayed : 0) | (point.Silenceable ? kSilenceable : kLatching)
                   | (point.Evacuatable ? kEvacuate : 0) | dayNight | (point.PreAlarm ? kPreAlarm : 0)
                   | (point.DefRingMode ? kRingMode : 0) | high);
}

int InputActionOfCode(int code)
{
    return code >= 0 && code < int(kActionOfCode.size()) ? kActionOfCode[size_t(code)] : -1;
}

int SubDeviceActionCode(const RSubDeviceRec& point)
{
    // An action that is not in the table goes out as code 0, which reads back as action 1. Action
    // 4 with the extended setting gives 5 + 128 = 133.
    int code = 0;
    for (int c = 0; c < int(kActionOfCode.size()); ++c)
        if (kActionOfCode[size_t(c)] == point.InputAction)
            code = c;
    return code + (point.FlashPollLed == 1 ? kExtendedCode : 0);
}

int ParseDeviceType(const QString& line, bool wholeText, char protocol)
{
    const std::optional<int> code = ParseWholeNumber(wholeText ? line : SecondField(line));
    return code ? DeviceTypeFromPanelCode(*code, protocol) : -1;
}

int ExtendedTypeOf(int type)
{
    // The pairs go one way: 35 gives 65, while 65 has no entry and gives itself.
    constexpr std::pair<int, int> kTwins[] = {{35, 65}, {36, 66}, {37, 67}, {33, 68}, {51, 69}, {43, 70}};
    for (const auto& [from, to] : kTwins)
        if (from == type)
            return to;
    return type;
}

bool LineCarriesExtendedCode(int type)
{
    // A type without a twin is compared with itself, so the answer is true.
    return SubAddressCountOf(ExtendedTypeOf(type)) == SubAddressCountOf(type);
}

std::optional<int> LineValueScaleOf(int type, int modeWord)
{
    // Must come before the list below, which also holds these types: type 14 gives 100 in mode 2
    // and 10 otherwise.
    if (CarriesLineModeWords(type) && modeWord == 2)
        return 100;
    if (IsOneOf(type, {11, 14, 125, 135, 167, 168}))
        return 10;
    if (type == 12)
        return 100;
    if (type == 13)
        return 0;
    return std::nullopt;
}

bool CarriesLineModeWords(int type)
{
    return IsOneOf(type, {14, 167, 168});
}
