/*
 * Turns the bytes of a single-panel text file into a TSinglePanelConfig, or into a refusal with a
 * line and a reason. TFileReader first splits the whole file into decoded lines, and TParser::Run
 * then takes them in file order: panel settings, zone texts and panel points, devices, actions,
 * disablements. Devices must come before the entries, because entry members are checked against
 * the addresses recorded in m_typeAt. A step that fails stores its refusal in m_refusal and
 * returns false, which stops the chain; a device that is unknown or finds no points left goes to a
 * skipped list instead.
 */
#include "reports/SinglePanelFile.h"

#include <algorithm>
#include <climits>
#include <map>

#include "model/TextCodec.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/SinglePanelCodes.h"

namespace {
using B = TSinglePanelBounds;

// Slots an entry may fill in each kind of list the file's members land in.
constexpr int kDeviceSlots = decltype(RActionRec::InputDevices)::UsableSlots;
constexpr int kActionZoneSlots = decltype(RActionRec::InputZones)::SlotCount - 1;
constexpr int kActionOutputSlots = decltype(RActionRec::OutputLocalIO)::UsableSlots;
constexpr int kDisabledZoneSlots = decltype(RDisableRec::DisabledZones)::UsableSlots;
constexpr int kDisabledOutputSlots = decltype(RDisableRec::DisabledLocalIO)::UsableSlots;
// member() uses the one limit kDeviceSlots for a loop device on either side of an action or a
// disablement, so it must fit each of these lists. A change to a list's size that breaks this
// stops the build here.
static_assert(kDeviceSlots <= decltype(RDisableRec::InputDevices)::UsableSlots
              && kDeviceSlots <= decltype(RDisableRec::DisabledLoopInputs)::UsableSlots
              && kDeviceSlots <= decltype(RDisableRec::DisabledLoopOutputs)::UsableSlots
              && kDeviceSlots <= decltype(RActionRec::OutputDevices)::UsableSlots);

// Text without a tilde comes back whole. entries() uses this to cut the name off an entry's header
// line.
QString beforeLastTilde(const QString& text)
{
    const qsizetype at = text.lastIndexOf(u'~');
    return at < 0 ? text : text.left(at);
}

// Drops the last character, whichever it is: "Hall~" becomes "Hall".
QString lessLastCharacter(const QString& text)
{
    return text.isEmpty() ? text : text.chopped(1);
}

struct TRefusal {
    int Line;
    QString Reason;
};

// Split() has to succeed before Next() has lines to give. The reader keeps a reference to the
// bytes, so they must outlive it.
class TFileReader {
public:
    explicit TFileReader(const QByteArray& bytes) : m_bytes(bytes) {}

    std::optional<TRefusal> Split();
    // The next line; false at the end of the file.
    bool Next(QString& line)
    {
        if (m_next >= int(m_lines.size()))
            return false;
        line = m_lines[size_t(m_next++)];
        return true;
    }
    // The index of the line to come, counted from 0, equals the number, counted from 1, of the
    // line Next() gave last.
    int LineNo() const { return m_next; }
    // Where a file that ends too early is refused: its last line.
    int LastLine() const { return std::max(int(m_lines.size()), 1); }

private:
    const QByteArray& m_bytes;
    std::vector<QString> m_lines;
    int m_next = 0;
};

std::optional<TRefusal> TFileReader::Split()
{
    int lineNo = 1;
    qsizetype start = 0;
    while (start < m_bytes.size()) {
        // Tested before each line is cut, so the rest of a huge file is never decoded.
        if (start >= B::MaxFileBytes)
            return TRefusal{lineNo, QStringLiteral("the file is larger than 1 MB")};
        qsizetype end = m_bytes.indexOf('\n', start);
        // Taken before end is moved: a last line without a line feed runs to the end of the bytes
        // and ends the loop. A file that closes with a line feed gets no extra empty line.
        const qsizetype next = end < 0 ? m_bytes.size() : end + 1;
        if (end < 0)
            end = m_bytes.size();
        QByteArrayView line(m_bytes.constData() + start, end - start);
        // The carriage return of a CR LF ending goes first, so it does not count towards the
        // line's length.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0'))
            return TRefusal{lineNo, QStringLiteral("the line holds a NUL byte")};
        if (line.size() > B::MaxLineBytes)
            return TRefusal{lineNo, QStringLiteral("the line is longer than 1,024 bytes")};
        m_lines.push_back(FromWin1252(line));
        start = next;
        ++lineNo;
    }
    // The loop tests only where a line starts, so a last line that begins below the limit and runs
    // past it is caught here. lineNo has already moved on from that line, hence the minus one.
    if (m_bytes.size() > B::MaxFileBytes)
        return TRefusal{lineNo - 1, QStringLiteral("the file is larger than 1 MB")};
    return std::nullopt;
}

// One parser serves one file, since Run() moves the results out. The readers share the position in
// m_reader, so each must consume exactly its own lines or the next section starts at the wrong
// one.
class TParser {
public:
    explicit TParser(const QByteArray& bytes) : m_reader(bytes) {}
    TSinglePanelParse Run();

private:
    // Each reader gives false after it has noted the refusal.
    bool refuse(const QString& reason, int line = -1)
    {
        // Without a line given, the refusal names the line read last, which is the one being
        // parsed.
        m_refusal = TRefusal{line < 0 ? m_reader.LineNo() : line, reason};
        return false;
    }
    bool next(QString& line, const char* what)
    {
        if (m_reader.Next(line))
            return true;
        m_refusal = TRefusal{m_reader.LastLine(),
                             QStringLiteral("the file ends before ") + QLatin1StringView(what)};
        return false;
    }
    bool number(const QString& text, int low, int high, const QString& what, int& value);
    bool panel();
    bool zonesAndPoints();
    bool devices();
    bool device(const QString& line);
    bool subAddresses(TSinglePanelConfig::TDevice& d, int count);
    bool takeAddress(int address, const QString& what);
    // Whether the panel has a point left for a base sounder; one that does not fit is listed.
    bool roomForBase(int line, int address);
    bool takeBase(int address, int type);
    bool entries(bool actions);
    bool member(TSinglePanelConfig::TEntry& e, bool actions, bool cause, int slot);

    TFileReader m_reader;
    TSinglePanelConfig m_config;
    QStringList m_skipped;
    std::optional<TRefusal> m_refusal;
    std::map<int, int> m_typeAt;  // every device the import adds, by address
    // Points taken so far: the sub-addresses of each accepted device, plus one for each base
    // sounder or attached device.
    int m_points = 0;
    // Causes and effects of both sections together; not reset between actions and disablements.
    int m_members = 0;
};

bool TParser::number(const QString& text, int low, int high, const QString& what, int& value)
{
    // The caller's variable changes only when the text parses and lies in the range. Callers that
    // pass INT_MIN and INT_MAX ask just for a number. The message quotes at most 20 characters of
    // the text.
    const std::optional<int> v = ParseWholeNumber(text);
    if (!v)
        return refuse(what + QStringLiteral(" \"") + text.left(20) + QStringLiteral("\" is not a number"));
    if (*v < low || *v > high)
        return refuse(what + QStringLiteral(" %1 is outside %2 to %3").arg(*v).arg(low).arg(high));
    value = *v;
    return true;
}

bool TParser::panel()
{
    QString line;
    if (!next(line, "the loop protocol") || !next(line, "the loop protocol"))
        return false;
    if (line == u"0")
        m_config.Protocol = 'H';
    else if (line == u"1")
        m_config.Protocol = 'A';
    else
        return refuse(QStringLiteral("the loop protocol is neither 0 nor 1"));
    if (!next(line, "the panel text"))
        return false;
    m_config.Text = lessLastCharacter(line).left(40);
    if (!next(line, "the access code"))
        return false;
    m_config.AccessCode = line.left(4);
    // Only an "A" file has the line; an "H" panel is not intrinsically safe.
    m_config.IntrinsicallySafe = 0;
    if (m_config.Protocol == 'A') {
        if (!next(line, "the intrinsically safe line"))
            return false;
        m_config.IntrinsicallySafe = line == u"1" ? 1 : 0;
    }
    if (!next(line, "the panel options"))
        return false;
    // The last field is the sounder flag and those before it are delays. split() gives at least
    // one field even for an empty line, so last() has something to return.
    const QStringList options = line.split(u'~');
    for (qsizetype i = 0; i + 1 < options.size(); ++i) {
        int delay = 0;
        if (!number(options[i], INT_MIN, INT_MAX, QStringLiteral("the output delay"), delay))
            return false;
        // A delay of 5 becomes step 0, and 10 to 100 in tens become steps 1 to 10, so 30 gives 3.
        // Other numbers leave the step as it was, and of several fitting fields the last one
        // counts.
        if (delay == 5)
            m_config.DelayStep = 0;
        else if (delay >= 10 && delay <= 100 && delay % 10 == 0)
            m_config.DelayStep = delay / 10;
    }
    m_config.SoundersDelayed = options.last() == u"1" ? 1 : 0;
    if (!next(line, "the day and night times"))
        return false;
    // A closing tilde makes an empty last field, which is dropped: "480~1025~" gives two times,
    // 8:00 and 17:05.
    QStringList times = line.split(u'~');
    if (times.size() > 1 && times.last().isEmpty())
        times.removeLast();
    // Fields beyond MaxTimes are ignored without being parsed.
    for (qsizetype k = 0; k < std::min<qsizetype>(times.size(), B::MaxTimes); ++k) {
        int minutes = 0;
        if (!number(times[k], 0, B::MaxMinutes, QStringLiteral("the time"), minutes))
            return false;
        m_config.Times.push_back({minutes / 60, minutes % 60});
    }
    if (!next(line, "the ring mode"))
        return false;
    m_config.RingMode = line == u"1" ? 1 : line == u"2" ? 2 : 0;
    if (!next(line, "the default volume"))
        return false;
    m_config.DefaultVolume = VolumeCodeToDecibels(line);
    if (m_config.DefaultVolume == 0)
        return refuse(QStringLiteral("the default volume code 17 leaves the panel without its settings"));
    return true;
}

bool TParser::zonesAndPoints()
{
    QString line;
    for (TSinglePanelConfig::TRepeater& zone : m_config.Repeaters) {
        if (!next(line, "the zone texts"))
            return false;
        // In "1~Hall~" the first character is the fitted flag, mid(2) skips it and the separator,
        // and the tilde left over is removed, which leaves "Hall".
        zone.Fitted = line.startsWith(u'1');
        zone.Text = line.mid(2).remove(u'~').left(40);
    }
    for (TSinglePanelConfig::TPanelPoint& point : m_config.PanelPoints) {
        if (!next(line, "the panel points"))
            return false;
        // The flags are only checked here; the line kept whole below carries them on.
        int flags = 0;
        if (!number(FirstField(line), 0, B::MaxZone, QStringLiteral("the zone"), point.Zone)
            || !number(SecondField(line), 0, B::MaxByte, QStringLiteral("the flags"), flags))
            return false;
        point.Line = line;
    }
    return true;
}

bool TParser::takeAddress(int address, const QString& what)
{
    if (m_typeAt.count(address))
        return refuse(what + QStringLiteral(" %1 is already taken by another device").arg(address));
    // A base sounder's address is computed from its host's, so this is where its upper bound is
    // checked.
    if (address > TLoop::HighestAddressOf(m_config.Protocol))
        return refuse(what + QStringLiteral(" %1 is outside the loop's addresses").arg(address));
    return true;
}

bool TParser::roomForBase(int line, int address)
{
    // Running out of points is no refusal: the base is listed as skipped and the file goes on.
    if (m_points + 1 <= TNetNode::kSinglePanelPointLimit)
        return true;
    m_skipped << QStringLiteral("Line %1: no base sounder at address %2: the panel's %3 points are used")
                          .arg(line)
                          .arg(address)
                          .arg(TNetNode::kSinglePanelPointLimit);
    return false;
}

bool TParser::takeBase(int address, int type)
{
    if (!takeAddress(address, QStringLiteral("the base sounder address")))
        return false;
    // With its type recorded, the base can be named by an entry, and a later device at the same
    // address is a duplicate.
    m_typeAt[address] = type;
    ++m_points;
    return true;
}

bool TParser::devices()
{
    QString line;
    int count = 0;
    if (!next(line, "the device count") || !number(line, 0, B::MaxDevices, QStringLiteral("the device count"), count))
        return false;
    // device() also reads the lines that belong to the device, so each turn starts at a header
    // line.
    for (int i = 0; i < count; ++i)
        if (!next(line, "all its devices") || !device(line))
            return false;
    return true;
}

bool TParser::device(const QString& line)
{
    TSinglePanelConfig::TDevice d;
    // Kept now, because reading the sub-addresses moves LineNo() on.
    const int lineNo = m_reader.LineNo();
    int code = 0;
    if (!number(FirstField(line), 1, TLoop::MaxAddressOf(m_config.Protocol), QStringLiteral("the address"), d.Address)
        || !number(SecondField(line), INT_MIN, INT_MAX, QStringLiteral("the device code"), code))
        return false;
    QString skipped;
    d.Type = ParseDeviceType(line, false, m_config.Protocol);
    // The lines to pass over if the device is left out: one for an unknown code, the template's
    // sub-address count for a known one.
    int lines = 1;
    if (d.Type >= 0) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(d.Type, t);
        lines = t.SubAddressCount;
        // A device is taken whole or not at all. With two points left, one with three
        // sub-addresses is skipped, while a later one with two still fits.
        if (m_points + t.SubAddressCount > TNetNode::kSinglePanelPointLimit) {
            skipped = QStringLiteral("the panel's %1 points are used").arg(TNetNode::kSinglePanelPointLimit);
        } else {
            if (!takeAddress(d.Address, QStringLiteral("the address")))
                return false;
            m_typeAt[d.Address] = d.Type;
            m_points += t.SubAddressCount;
            // A sounder's volume is its own; any other device's is that of a base sounder added for it.
            const int volume = VolumeCodeToDecibels(ThirdField(line));
            // A volume of 255 or more adds no base. The base takes its point before the
            // sub-addresses are read, so it goes ahead of attached devices when points run short.
            if (d.Type != B::SounderType && volume < 255) {
                const int base = d.Address + B::BaseSounderOffset;
                if (roomForBase(lineNo, base)) {
                    if (!takeBase(base, B::BaseSounderType))
                        return false;
                    m_config.BaseSounders.push_back({base, d.Address, std::nullopt, volume, QString()});
                }
            }
            if (!subAddresses(d, t.SubAddressCount))
                return false;
            if (d.Type == B::SounderType && !d.Points.empty())
                d.Points.front().Volume = volume;
            m_config.Devices.push_back(std::move(d));
            return true;
        }
    } else {
        skipped = QStringLiteral("unknown device code %1").arg(code);
    }
    m_skipped << QStringLiteral("Line %1: device at address %2 not imported: %3").arg(lineNo).arg(d.Address).arg(skipped);
    // The lines of a skipped device must still be read, or the next header would be looked for
    // among them. Its address is not recorded, so by itself it cannot satisfy an entry that names
    // it.
    QString dropped;
    for (int k = 0; k < lines; ++k)
        if (!next(dropped, "the lines of a device"))
            return false;
    return true;
}

bool TParser::subAddresses(TSinglePanelConfig::TDevice& d, int count)
{
    QString line;
    for (int k = 0; k < count; ++k) {
        if (!next(line, "the sub-addresses of a device"))
            return false;
        TSinglePanelConfig::TPoint point;
        int flags = 0;
        if (!number(FirstField(line), 0, B::MaxZone, QStringLiteral("the zone"), point.Zone)
            || !number(SecondField(line), 0, B::MaxByte, QStringLiteral("the flags"), flags))
            return false;
        // The line reader itself says whether the rest of the line reads.
        RSubDeviceRec scratch{};
        // The record serves only to try the line and is then dropped; its kind comes from the
        // device type and the sub-address's position.
        scratch.Kind = uint16_t(SubAddressKindOf(d.Type, k));
        bool attach = false;
        if (!ReadSubDeviceLine(scratch, d.Type, m_config.Protocol, line, TLineForm::Whole, attach))
            return refuse(QStringLiteral("the value is not a number from 0 to 255"));
        if (attach) {
            // The address depends on the device alone, so while points are left, a second
            // sub-address that asks for an attached device finds it taken and the file is refused.
            const int base = d.Address + B::AttachedOffset;
            if (roomForBase(m_reader.LineNo(), base)) {
                if (!takeBase(base, B::AttachedType))
                    return false;
                point.AttachedAddress = base;
            }
        }
        point.Line = line;
        d.Points.push_back(std::move(point));
    }
    return true;
}

bool TParser::member(TSinglePanelConfig::TEntry& e, bool actions, bool cause, int slot)
{
    QString line;
    if (!next(line, cause ? "the causes of an entry" : "the effects of an entry"))
        return false;
    TSinglePanelConfig::TMember m;
    if (!number(FirstField(line), 0, 254, QStringLiteral("the member address"), m.Address)
        || !number(SecondField(line), 0, B::MaxByte, QStringLiteral("the member sub-address"), m.Sub))
        return false;
    int room = kDeviceSlots;
    // Address 0 means the panel itself, with the sub-address as a zone or panel output number.
    // Other addresses must be in m_typeAt, which includes the bases added for a host.
    if (m.Address == 0) {
        if (!actions && cause)
            return refuse(QStringLiteral("a disablement's cause must be a loop device"));
        if (cause) {
            if (m.Sub < 1 || m.Sub > B::MaxZone)
                return refuse(QStringLiteral("the zone %1 is outside 1 to 16").arg(m.Sub));
            room = kActionZoneSlots;
        } else {
            const int low = actions ? B::FirstOutput : 1;
            if (m.Sub < low || m.Sub > B::LastOutput)
                return refuse(QStringLiteral("the panel output %1 is outside %2 to %3").arg(m.Sub).arg(low).arg(B::LastOutput));
            // A disablement's numbers up to MaxZone are held to the size of its zone list, higher
            // ones to that of its output list.
            room = actions ? kActionOutputSlots : m.Sub <= B::MaxZone ? kDisabledZoneSlots : kDisabledOutputSlots;
        }
    } else {
        const auto at = m_typeAt.find(m.Address);
        if (at == m_typeAt.end())
            return refuse(QStringLiteral("no device of the file is at address %1").arg(m.Address));
        RDeviceTemplateV2 t;
        GetDeviceTemplate(at->second, t);
        if (m.Sub >= t.SubAddressCount)
            return refuse(QStringLiteral("the device at address %1 has no sub-address %2").arg(m.Address).arg(m.Sub));
    }
    // slot is the member's place among all causes, or all effects, of the entry, whatever its
    // kind. With room for 8, places 0 to 7 pass.
    if (slot >= room)
        return refuse(QStringLiteral("the entry has more members than its record holds"));
    (cause ? e.Causes : e.Effects).push_back(m);
    return true;
}

bool TParser::entries(bool actions)
{
    const char* what = actions ? "the action count" : "the disablement count";
    const int limit = actions ? TNetwork::kMaxSinglePanelActions : TNetwork::kMaxSinglePanelDisablements;
    QString line;
    int count = 0;
    if (!next(line, what) || !number(line, 0, limit, QString::fromLatin1(what), count))
        return false;
    // The count is an upper limit. If it says 3 and the second entry has no effects, that entry is
    // dropped, and the next section starts on the line right after it.
    for (int i = 0; i < count; ++i) {
        if (!next(line, actions ? "all its actions" : "all its disablements"))
            return false;
        TSinglePanelConfig::TEntry e;
        // For "5~2~1~Fire~" the body is "5~2~1~Fire": the name is "Fire", and the effect count 1
        // is the third field of "5~2~1".
        const QString body = lessLastCharacter(line);
        e.Name = TextAfterLastTilde(body).left(40);
        int inputs = 0;
        int outputs = 0;
        if (!number(FirstField(line), INT_MIN, INT_MAX, QStringLiteral("the logic code"), e.Code)
            || !number(SecondField(line), 0, TNetwork::kMaxSinglePanelMembers, QStringLiteral("the cause count"), inputs)
            || !number(ThirdField(beforeLastTilde(body)), 0, TNetwork::kMaxSinglePanelMembers,
                       QStringLiteral("the effect count"), outputs))
            return false;
        // An entry without causes or effects closes its section.
        if (inputs == 0 || outputs == 0)
            break;
        // Both counts were held to the limit above, so the sum is tested before any member line is
        // read.
        m_members += inputs + outputs;
        if (m_members > TNetwork::kMaxSinglePanelMembers)
            return refuse(QStringLiteral("the entries have more than %1 members").arg(TNetwork::kMaxSinglePanelMembers));
        for (int j = 0; j < inputs; ++j)
            if (!member(e, actions, true, j))
                return false;
        for (int j = 0; j < outputs; ++j)
            if (!member(e, actions, false, j))
                return false;
        // An entry counts its members as the file lists them.
        e.InputCount = inputs;
        e.OutputCount = outputs;
        (actions ? m_config.Actions : m_config.Disablements).push_back(std::move(e));
    }
    return true;
}

TSinglePanelParse TParser::Run()
{
    TSinglePanelParse result;
    m_refusal = m_reader.Split();
    // The order of the calls is the order of the file. Each false return has gone through refuse()
    // or next(), so m_refusal is set whenever the chain stops.
    if (!m_refusal && panel() && zonesAndPoints() && devices() && entries(true) && entries(false)) {
        result.Accepted = true;
        result.Config = std::move(m_config);
        result.Skipped = std::move(m_skipped);
        return result;
    }
    // Config and Skipped stay empty on a refusal, even if sections before it were read.
    result.Line = m_refusal->Line;
    result.Reason = m_refusal->Reason;
    return result;
}
}  // namespace

TSinglePanelParse ParseSinglePanelFile(const QByteArray& bytes)
{
    return TParser(bytes).Run();
}
