#include "comms/YorvRetrieve.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "comms/YorvLine.h"
#include "model/SinglePanelCodes.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

const QString kYorvNoLinkMessage = QStringLiteral(
    "Cannot establish a link to the panel!\r\n\r\nCheck that the serial cable is correctly connected and that the\r"
    "correct COM port is selected in the File/Options menu\rCheck that the panel Write Enable switch is on and the\r"
    "\"Transfer configuration from PC\" menu option has been selected.");
const QString kYorvIncompatibleMessage = QStringLiteral(
    "Cannot establish a link to the panel!\r\n\r\nCheck this program and the panel firmware for compatibility.");
const QString kYorvCorruptMessage =
    QStringLiteral("Missing or corrupted data or connection broken, transfer not complete");
const QString kYorvNoDevicesMessage = QStringLiteral("No devices, panel not configured");
const QString kYorvTransferErrorMessage = QStringLiteral(
    "An error occured during transfer.\rCheck that the serial cable is correctly connected and that\r"
    "the correct COM port is selected in the File/Options menu.\rCheck that the panel Write Enable switch is ON and "
    "the screen has the \"Transfer configuration to PC\"\rmenu option selected under the Configuration Menu");

namespace {
using B = TSinglePanelBounds;
using TLoopDevice = TSinglePanelConfig::TDevice;
using TLoopPoint = TSinglePanelConfig::TPoint;

// Characters of a reply after its letter that a good line can carry.
constexpr int kMaxReplyBody = 99;
constexpr int kMaxText = 40;
constexpr int kRepeaters = 16;
constexpr int kPanelPoints = 24;
constexpr int kZones = 16;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kLastDeviceAddress = 127;
const QString kBaseLocation = QStringLiteral("Attatched to Address ");
// Address 0 carries a panel output n as n + 17 in its sub-address field.
constexpr int kPanelOutputOffset = 17;
// The last slot a member may take: slot 0 and the last slot of every list stay empty.
constexpr int kLastDeviceSlot = decltype(RActionRec::InputDevices)::SlotCount - 2;
constexpr int kLastZoneSlot = decltype(RDisableRec::DisabledZones)::SlotCount - 2;
constexpr int kLastOutputSlot = decltype(RActionRec::OutputLocalIO)::SlotCount - 2;
static_assert(decltype(RDisableRec::DisabledLoopOutputs)::SlotCount - 2 == kLastDeviceSlot);
static_assert(decltype(RActionRec::InputZones)::SlotCount - 2 == kLastZoneSlot);

// The next "~" field of `rest` as a number within [low, high].
std::optional<int> NumberField(QString& rest, int low, int high)
{
    QString field;
    NextField(rest, field);
    const std::optional<int> value = ParseWholeNumber(field);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// The next field as a number, 0 when it is not one.
int NumberOrZero(QString& rest)
{
    QString field;
    NextField(rest, field);
    return ParseWholeNumber(field).value_or(0);
}

// Seven times of day in minutes after midnight, each closed by "~", into every other slot of
// `times` from `first`.
bool ReadTimes(QString rest, std::vector<TSinglePanelConfig::TTime>& times, size_t first)
{
    TSinglePanelConfig::TTime read[7];
    for (TSinglePanelConfig::TTime& time : read) {
        const std::optional<int> minutes = NumberField(rest, 0, kMinutesPerDay - 1);
        if (!minutes)
            return false;
        time = {*minutes / 60, *minutes % 60};
    }
    times.resize(std::size(read) * 2);
    for (size_t day = 0; day < std::size(read); ++day)
        times[first + 2 * day] = read[day];
    return true;
}

int FamilyOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t.Family;
}

// A point with the extended code turns some types into their extended twins; an extended device
// of the twins' family rings its attached base in the extended way too. An RA95 device whose point
// carries the extended setting and its twin go out as the same lines, so the device is read as the
// twin whichever was sent: the first round trip makes it the twin, and later ones leave it so.
void SetExtendedTypes(TLoopDevice& device)
{
    device.ExtendedType = device.ExtendedBaseType = -1;
    const bool extended =
        std::ranges::any_of(device.Points, [](const TLoopPoint& p) { return p.Code >= B::ExtendedCode; });
    if (!extended || FamilyOf(device.Type) == B::FirstFamily)
        return;
    const int twin = ExtendedTypeOf(device.Type);
    if (twin != device.Type)
        device.ExtendedType = twin;
    if (FamilyOf(twin) == B::ExtendedFamily)
        device.ExtendedBaseType = B::ExtendedBaseType;
}

// The type the device's lines read so far make it: its extended twin once one carries the code.
int TypeRead(const TLoopDevice& device)
{
    return device.ExtendedType >= 0 ? device.ExtendedType : device.Type;
}
}  // namespace

char TYorvRetrieval::NextRequest() const
{
    switch (m_step) {
    case TStep::Version: return 'e';
    case TStep::Text: return 'l';
    case TStep::Access: return 'p';
    case TStep::Safe: return 'u';
    case TStep::Delay: return 'o';
    case TStep::Sounders: return 'g';
    case TStep::Days: return 'y';
    case TStep::Nights: return 'n';
    case TStep::Ringing: return 'r';
    case TStep::Volume: return 'z';
    case TStep::Repeater: return 't';
    case TStep::PanelPoint: return 'a';
    case TStep::Device: return 'd';
    case TStep::DevicePoint:
    case TStep::BaseSounderPoint: return 's';
    case TStep::Counts: return 'b';
    case TStep::Action: return 'k';
    case TStep::Disablement: return 'j';
    case TStep::Member: return 'c';
    case TStep::Finished: return 0;
    }
    return 0;
}

bool TYorvRetrieval::fail()
{
    m_failed = true;
    return false;
}

bool TYorvRetrieval::Take(const QString& reply)
{
    if (m_failed || Done() || reply.isEmpty() || reply.at(0) != QChar::fromLatin1(NextRequest()))
        return fail();
    const QString body = reply.mid(1);
    if (body.size() > kMaxReplyBody)
        return fail();
    switch (m_step) {
    case TStep::Device: return takeDevice(body) || fail();
    case TStep::DevicePoint: return takePoint(body) || fail();
    case TStep::BaseSounderPoint: return takeBaseSounderPoint(body) || fail();
    case TStep::Action: return takeEntry(body, m_config.Actions) || fail();
    case TStep::Disablement: return takeEntry(body, m_config.Disablements) || fail();
    case TStep::Member: return takeMember(body) || fail();
    default: return takeField(body) || fail();
    }
}

bool TYorvRetrieval::takeField(const QString& body)
{
    TSinglePanelConfig& c = m_config;
    QString rest = body;
    switch (m_step) {
    case TStep::Version: {
        const QString version = body.section(u'~', 0, 0);
        static const QStringList known = {QStringLiteral("1.9H"), QStringLiteral("1.9A"), QStringLiteral("1.8H"),
                                          QStringLiteral("1.8A")};
        if (!known.contains(version) || !body.contains(u'~')) {
            m_message = kYorvIncompatibleMessage;
            return false;
        }
        c.Protocol19 = version.startsWith(QStringLiteral("1.9"));
        c.Protocol = version.back().toLatin1();
        const std::optional<int> count = ParseWholeNumber(body.section(u'~', 1));
        if (!count || *count < 0 || *count > 256) {
            m_message = kYorvCorruptMessage;
            return false;
        }
        if (*count == 0) {
            m_message = kYorvNoDevicesMessage;
            return false;
        }
        m_deviceCount = *count;
        m_message = kYorvTransferErrorMessage;
        m_progress += 10;
        m_step = TStep::Text;
        return true;
    }
    case TStep::Text:
        if (body.size() > kMaxText)
            return false;
        c.Text = body;
        m_step = TStep::Access;
        return true;
    case TStep::Access:
        c.AccessCode = body.left(4);
        m_step = c.Protocol == 'A' ? TStep::Safe : TStep::Delay;
        return true;
    case TStep::Safe: {
        const std::optional<int> value = ParseWholeNumber(body);
        if (!value)
            return false;
        c.IntrinsicallySafe = *value == 2 ? 1 : 0;
        m_step = TStep::Delay;
        return true;
    }
    case TStep::Delay: {
        // The choice is a word: 0 stands for half a minute, n for n minutes.
        const std::optional<int> value = ParseWholeNumber(body);
        if (!value || *value < 0 || *value / 10 > 0xFFFF)
            return false;
        c.DelayStep = *value / 10;
        m_progress += 10;
        m_step = TStep::Sounders;
        return true;
    }
    case TStep::Sounders:
        if (body != QLatin1String("0") && body != QLatin1String("1"))
            return false;
        c.SoundersDelayed = body.toInt();
        m_progress += 10;
        m_step = TStep::Days;
        return true;
    case TStep::Days:
    case TStep::Nights: {
        const bool days = m_step == TStep::Days;
        if (!ReadTimes(body, c.Times, days ? 0 : 1))
            return false;
        m_progress += 10;
        m_step = days ? TStep::Nights : TStep::Ringing;
        return true;
    }
    case TStep::Ringing: {
        const std::optional<int> value = ParseWholeNumber(body);
        if (!value || *value < 0 || *value > 0xFFFF)
            return false;
        c.RingMode = *value;
        if (c.Protocol == 'H') {
            m_step = TStep::Volume;
        } else {
            m_progress += 10;
            m_step = TStep::Repeater;
        }
        return true;
    }
    case TStep::Volume:
        // A volume that is not a number leaves the default as it was.
        if (ParseWholeNumber(body))
            c.DefaultVolume = VolumeCodeToDecibels(body);
        m_progress += 10;
        m_step = TStep::Repeater;
        return true;
    case TStep::Repeater: {
        QString fitted;
        NextField(rest, fitted);
        const QString text = body.contains(u'~') ? body.section(u'~', 1) : QString();
        if (text.size() > kMaxText)
            return false;
        const bool isFitted = fitted == QLatin1String("1");
        c.Repeaters[m_index] = {isFitted, isFitted && text.isEmpty() ? QStringLiteral("Repeater") : text};
        if (++m_index == kRepeaters) {
            m_progress += 10;
            m_index = 0;
            m_step = TStep::PanelPoint;
        }
        return true;
    }
    case TStep::PanelPoint: {
        const std::optional<int> zone = NumberField(rest, 0, 0xFFFF);
        const std::optional<int> flags = NumberField(rest, 0, 0xFF);
        const QString text = body.section(u'~', 2);
        if (!zone || !flags || text.size() > kMaxText)
            return false;
        // The flags go through the panel point line reader, as a flags-only line.
        c.PanelPoints[m_index] = {*zone, QString::number(*flags), text};
        if (++m_index == kPanelPoints)
            afterPanelPoints();
        return true;
    }
    case TStep::Counts: {
        const std::optional<int> actions = NumberField(rest, 0, TNetwork::kMaxSinglePanelActions);
        const std::optional<int> disablements = NumberField(rest, 0, TNetwork::kMaxSinglePanelDisablements);
        if (!actions || !disablements)
            return false;
        m_entryTotals[0] = *actions;
        m_entryTotals[1] = *disablements;
        nextEntry();
        return true;
    }
    default: return false;
    }
}

void TYorvRetrieval::afterPanelPoints()
{
    m_progress += 10;
    m_index = 0;
    m_step = TStep::Device;
}

TLoopDevice* TYorvRetrieval::deviceAt(int address)
{
    for (TLoopDevice& device : m_config.Devices)
        if (device.Address == address)
            return &device;
    return nullptr;
}

int TYorvRetrieval::baseSounderAt(int address) const
{
    for (size_t i = 0; i < m_config.BaseSounders.size(); ++i)
        if (m_config.BaseSounders[i].Address == address)
            return int(i);
    return -1;
}

bool TYorvRetrieval::attachedBaseAt(int address) const
{
    for (const TLoopDevice& device : m_config.Devices)
        for (const TLoopPoint& point : device.Points)
            if (point.AttachedAddress == address)
                return true;
    return false;
}

int TYorvRetrieval::pointTotal() const
{
    int total = 0;
    for (const TLoopDevice& device : m_config.Devices) {
        total += SubAddressCountOf(TypeRead(device));
        for (const TLoopPoint& point : device.Points)
            total += point.AttachedAddress >= 0 ? SubAddressCountOf(B::AttachedType) : 0;
    }
    return total + int(m_config.BaseSounders.size()) * SubAddressCountOf(B::BaseSounderType);
}

void TYorvRetrieval::nextDevice()
{
    if (++m_index < m_deviceCount) {
        m_step = TStep::Device;
        return;
    }
    m_progress += 10;
    m_index = 0;
    m_step = TStep::Counts;
}

bool TYorvRetrieval::takeDevice(const QString& body)
{
    QString rest = body;
    // Above the loop's last device address only base sounders stand, each at its host + 127.
    const int highest = m_config.Protocol == 'H' ? 256 : kLastDeviceAddress + B::BaseSounderOffset;
    const std::optional<int> address = NumberField(rest, 1, highest);
    if (!address)
        return false;
    if (*address > kLastDeviceAddress)
        return takeBaseSounder(*address);
    const int type = ParseDeviceType(body, false, m_config.Protocol);
    if (type < 0)
        return false;
    // The address of an attached base already read cannot hold a device as well.
    if (attachedBaseAt(*address))
        return false;
    TLoopDevice* device = deviceAt(*address);
    if (!device) {
        m_config.Devices.push_back({*address, type, -1, -1, {}});
        device = &m_config.Devices.back();
    }
    // A second line for an address keeps the first line's type and reads its sub-addresses again.
    device->Points.clear();
    m_currentDevice = int(device - m_config.Devices.data());
    m_subIndex = 0;
    if (SubAddressCountOf(device->Type) == 0)
        nextDevice();
    else
        m_step = TStep::DevicePoint;
    return true;
}

bool TYorvRetrieval::takeBaseSounder(int address)
{
    const int host = address - B::BaseSounderOffset;
    if (!deviceAt(host)) {
        // An "H" panel's base sounder whose host is missing is passed over without its "s" line; on
        // an "A" loop such an address belongs to nothing the panel can hold.
        if (m_config.Protocol != 'H')
            return false;
        nextDevice();
        return true;
    }
    if (attachedBaseAt(address))
        return false;
    // A second line for a base sounder reads its "s" line again.
    m_currentBase = baseSounderAt(address);
    if (m_currentBase < 0) {
        if (pointTotal() + SubAddressCountOf(B::BaseSounderType) > TNetNode::kSinglePanelPointLimit)
            return false;
        m_config.BaseSounders.push_back({address, host, 0, 0, kBaseLocation + QString::number(host)});
        m_currentBase = int(m_config.BaseSounders.size()) - 1;
    }
    m_step = TStep::BaseSounderPoint;
    return true;
}

bool TYorvRetrieval::takePoint(const QString& body)
{
    TLoopDevice& device = m_config.Devices[size_t(m_currentDevice)];
    QString rest = body;
    const std::optional<int> zone = NumberField(rest, 1, kZones);
    const std::optional<int> flags = NumberField(rest, 0, 0xFF);
    const std::optional<int> code = NumberField(rest, 0, 0xFF);
    if (!zone || !flags || !code)
        return false;
    // The flags go through the sub-address line reader, as a flags-only line. A 1.8 line's value is
    // its code, less the extended code the send puts in the high bit.
    TLoopPoint point{*zone, QString::number(*flags), QString(), {}, -1, *code, *code % B::ExtendedCode, 0, 0};
    if (m_config.Protocol19) {
        point.Value = NumberOrZero(rest);
        NumberOrZero(rest);  // the fifth field carries nothing the project keeps
        point.Sixth = NumberOrZero(rest);
        point.Seventh = NumberOrZero(rest);
    }
    if (rest.size() > kMaxText)
        return false;
    point.Location = rest;
    // A sounder's volume travels in the code field, the field the send puts it in (on a 1.8 line
    // the value is that field anyway).
    if (m_config.Protocol == 'H' && device.Type == B::SounderType)
        point.Volume = VolumeCodeToDecibels(QString::number(*code));
    // The device is read as its extended twin from the first line with the extended code on, and
    // its lines run to the twin's points, as the send gives them; a twin with fewer points than
    // were read already fits none of them.
    device.Points.push_back(point);
    SetExtendedTypes(device);
    const int type = TypeRead(device);
    if (m_subIndex >= SubAddressCountOf(type))
        return false;
    // An "A" sensor whose flags carry the high bit brings its attached base: it takes a point and
    // the address beside the loop's last.
    if (m_config.Protocol == 'A' && (*flags & 0x80) && SubAddressKindOf(type, m_subIndex) == DeviceKindSensor) {
        const int attached = device.Address + B::AttachedOffset;
        if (pointTotal() + SubAddressCountOf(B::AttachedType) > TNetNode::kSinglePanelPointLimit
            || deviceAt(attached) || baseSounderAt(attached) >= 0)
            return false;
        device.Points.back().AttachedAddress = attached;
    }
    if (++m_subIndex < SubAddressCountOf(type))
        return true;
    nextDevice();
    return true;
}

bool TYorvRetrieval::takeBaseSounderPoint(const QString& body)
{
    QString rest = body;
    const std::optional<int> zone = NumberField(rest, 1, kZones);
    const std::optional<int> flags = NumberField(rest, 0, 0xFF);
    QString volume;
    NextField(rest, volume);
    if (!zone || !flags)
        return false;
    TSinglePanelConfig::TBaseSounder& sounder = m_config.BaseSounders[size_t(m_currentBase)];
    // The send gives the base sounder's own zone, and the panel gives it back.
    sounder.Zone = *zone;
    sounder.Flags = *flags;
    sounder.Volume = VolumeCodeToDecibels(volume);
    nextDevice();
    return true;
}

void TYorvRetrieval::nextEntry()
{
    if (!m_inDisablements && int(m_config.Actions.size()) < m_entryTotals[0]) {
        m_step = TStep::Action;
        return;
    }
    m_inDisablements = true;
    if (int(m_config.Disablements.size()) < m_entryTotals[1]) {
        m_step = TStep::Disablement;
        return;
    }
    m_progress = 100;
    m_step = TStep::Finished;
}

bool TYorvRetrieval::takeEntry(const QString& body, std::vector<TSinglePanelConfig::TEntry>& into)
{
    QString rest = body;
    const std::optional<int> logic = NumberField(rest, 0, 0xFF);
    const std::optional<int> causes = NumberField(rest, 0, 0x7FFF);
    const std::optional<int> effects = NumberField(rest, 0, 0x7FFF);
    if (!logic || !causes || !effects || rest.size() > kMaxText)
        return false;
    into.push_back({*logic, *causes, *effects, rest, {}, {}});
    m_subIndex = 0;
    if (*causes + *effects == 0)
        nextEntry();
    else
        m_step = TStep::Member;
    return true;
}

bool TYorvRetrieval::namesPoint(const TSinglePanelConfig::TMember& member)
{
    if (baseSounderAt(member.Address) >= 0)
        return member.Sub == 0;
    const TLoopDevice* device = deviceAt(member.Address);
    return device && member.Sub < SubAddressCountOf(TypeRead(*device));
}

bool TYorvRetrieval::takeMember(const QString& body)
{
    TSinglePanelConfig::TEntry& entry = m_inDisablements ? m_config.Disablements.back() : m_config.Actions.back();
    QString rest = body;
    const std::optional<int> address = NumberField(rest, 0, 0xFF);
    const std::optional<int> sub = NumberField(rest, 0, 0xFF);
    if (!address || !sub)
        return false;
    const TSinglePanelConfig::TMember member{*address, *sub};
    const bool cause = m_subIndex < entry.InputCount;
    // Members fill slots 1, 2, ... of their list in line order.
    const int slot = (cause ? m_subIndex : m_subIndex - entry.InputCount) + 1;
    const bool zone = *address == 0 && *sub < kPanelOutputOffset && (cause || m_inDisablements);
    const bool ignored = *address == 0 && *sub >= kPanelOutputOffset && cause && !m_inDisablements;
    if (*address != 0) {
        if (!namesPoint(member) || slot > kLastDeviceSlot)
            return false;
    } else if (cause && m_inDisablements) {
        return false;  // a disablement's cause is a loop point
    } else if (zone) {
        if (*sub < 1 || *sub > kZones || slot > kLastZoneSlot)
            return false;
    } else if (!ignored) {
        const int output = *sub - kPanelOutputOffset;
        if (output < 0 || output >= kPanelPoints || slot > kLastOutputSlot)
            return false;
    }
    (cause ? entry.Causes : entry.Effects).push_back(member);
    if (++m_subIndex == entry.InputCount + entry.OutputCount)
        nextEntry();
    return true;
}
