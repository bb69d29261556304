// A checked single-loop panel configuration written into the project through the model's own
// operations, so that the panel's point count, the loop's device count and the project's entry
// counters stay right. Every value was checked while it was collected: what can still fail here is
// a table refusing a write.
#include "comms/YorvRetrieve.h"

#include "model/SinglePanelCodes.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {
using B = TSinglePanelBounds;

constexpr int kFamilyOne = 1;
constexpr int kFamilyFour = 4;
constexpr int kBaseOfFamilyFour = 78;
constexpr int kFixedValueType = 38;
constexpr int kFixedValue = 55;
constexpr int kExtendedCode = 128;
const QString kBaseLocation = QStringLiteral("Attatched to Address ");
const QString kAttachedLocation = QStringLiteral("Attached to address  ");

RDeviceTemplateV2 TemplateOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t;
}

// What a device type is turned into when one of its points carries the extended code.
int ExtendedTypeOf(int type)
{
    static constexpr int kFrom[] = {35, 36, 37, 33, 51, 43};
    static constexpr int kTo[] = {65, 66, 67, 68, 69, 70};
    for (size_t i = 0; i < std::size(kFrom); ++i)
        if (kFrom[i] == type)
            return kTo[i];
    return type;
}

// The scale of the value field of a point of `type` on a loop of `protocol`; 0 for none.
int ValueMultiplier(int type, char protocol)
{
    switch (type) {
    case 11: case 14: case 125: case 135: case 167: case 168: return 10;
    case 12: return 100;
    case 13: return 0;
    default: return protocol == 'A' && TemplateOf(type).Family != kFamilyOne ? 10 : 0;
    }
}

class TApply {
public:
    TApply(TNetwork& net, const TYorvConfig& config)
        : m_net(net), m_c(config), m_nodes(*net.FNodes), m_loops(*m_nodes.FLoops), m_devices(*m_loops.FDevices),
          m_subs(*m_devices.FSubDevices)
    {
    }
    bool Run()
    {
        return panel() && repeaters() && panelPoints() && removeDevices() && devices() && baseSounders()
               && clearEntries() && actions() && disablements() && m_nodes.GotoRecord(m_panel) && m_nodes.Touch();
    }

private:
    bool panel();
    bool repeaters();
    bool panelPoints();
    bool removeDevices();
    bool devices();
    bool point(const TYorvDevice& d, int device, int k);
    bool baseSounders();
    bool clearEntries();
    bool actions();
    bool disablements();
    // The device record added, or -1.
    int addDevice(int type, int address, int zone, const QString& location);
    bool attachBase(int host, int base);
    int pointAt(int address, int sub);
    int panelPointOf(int output);

    TNetwork& m_net;
    const TYorvConfig& m_c;
    TNetNode& m_nodes;
    TLoop& m_loops;
    TDevice& m_devices;
    TSubDevice& m_subs;
    int m_panel = -1;
    int m_loop = -1;
};

bool TApply::panel()
{
    const QString protocol(QChar::fromLatin1(m_c.Protocol));
    if (m_net.NodeCount() == 0) {
        if (!m_net.AddNode(QStringLiteral("Yorv"), protocol, true, false))
            return false;
        m_panel = m_nodes.FRecNo;
        if (!m_nodes.GotoRecord(m_panel))
            return false;
        m_nodes.FRecord.NodeNumber = 1;
        m_nodes.FRecord.LoopCount = 1;
        if (!m_nodes.Post()
            || !m_loops.AppendRecord(uint16_t(m_panel), QStringLiteral("Loop"), TProtocolLetter(m_c.Protocol),
                                     TLoopNumber(0)))
            return false;
    } else if (!m_nodes.First()) {
        return false;
    }
    m_panel = m_nodes.FRecNo;
    if (!m_loops.FindFirstOfNode(uint16_t(m_panel)))
        return false;
    m_loop = m_loops.FRecNo;
    // The loop follows the panel's letter, so that its device codes are read as the panel sent them.
    if (m_loops.FRecord.Protocol != m_c.Protocol) {
        m_loops.FRecord.Protocol = m_c.Protocol;
        if (!m_loops.Post())
            return false;
    }
    if (!m_nodes.GotoRecord(m_panel))
        return false;
    RNodeRec& r = m_nodes.FRecord;
    r.Protocol = m_c.Protocol;
    r.SinglePanelProtocol19() = m_c.Protocol19 ? 1 : 0;
    r.PanelText = m_c.Text;
    r.AccessCode3 = m_c.AccessCode;
    if (m_c.Protocol == 'A')
        r.IntrinsicallySafe = uint8_t(m_c.IntrinsicallySafe);
    r.ToneFire = uint16_t(m_c.GlobalDelay);
    r.DefaultTone = uint16_t(m_c.SoundersDelayed);
    for (int day = 0; day < 7; ++day) {
        r.DayNightTimes[day][0] = uint16_t(m_c.DayStart[day].Hour);
        r.DayNightTimes[day][1] = uint16_t(m_c.DayStart[day].Minute);
        r.DayNightTimes[day][2] = uint16_t(m_c.NightStart[day].Hour);
        r.DayNightTimes[day][3] = uint16_t(m_c.NightStart[day].Minute);
    }
    r.DefaultRingMode = uint16_t(m_c.RingingMode);
    if (m_c.HasDefaultVolume)
        r.DefaultVolume = uint16_t(VolumeCodeToDecibels(m_c.DefaultVolumeCode));
    return m_nodes.Post();
}

bool TApply::repeaters()
{
    TIOModule& modules = *m_nodes.FIOModules;
    if (!modules.FindFirstOfNode(uint16_t(m_panel)))
        return false;
    const uint16_t module = modules.FRecord.RecNo;
    TIOChannel& channels = *modules.FChannels;
    for (int n = 1; n <= B::Zones; ++n) {
        const TYorvRepeater& rep = m_c.Repeaters[n - 1];
        if (!channels.FindChannel(module, n))
            return false;
        channels.FRecord.RepeaterFitted = rep.Fitted ? 1 : 0;
        channels.FRecord.Location = rep.Fitted && rep.Text.isEmpty() ? QStringLiteral("Repeater") : rep.Text;
        if (!channels.Post())
            return false;
    }
    return true;
}

bool TApply::panelPoints()
{
    TLocalIO& points = *m_nodes.FLocalIO;
    for (int n = 0; n < B::Points; ++n) {
        const TYorvPanelPoint& p = m_c.PanelPoints[n];
        if (!points.FindType(uint16_t(m_panel), n))
            return false;
        points.FRecord.Zone = uint16_t(p.Zone);
        if (!ReadLocalIOLine(points.FRecord, QString::number(p.Flags), TLineForm::FlagsOnly))
            return false;
        points.FRecord.Location = p.Text;
        if (!points.Post())
            return false;
    }
    return true;
}

bool TApply::removeDevices()
{
    while (m_devices.FindFirstOfLoop(m_loop)) {
        // A refused removal would leave the device for ever: stop rather than loop.
        if (m_nodes.DeleteDevice(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceRecNo{m_devices.FRecNo}))
            return false;
    }
    if (!m_nodes.GotoRecord(m_panel))
        return false;
    m_nodes.FRecord.PointCount = 0;
    return m_nodes.Post();
}

int TApply::addDevice(int type, int address, int zone, const QString& location)
{
    // The panel's point limit was applied to each base sounder as its line was read, in the
    // panel's order; here the devices come first, so the limit would count differently.
    if (!m_loops.AddDevice(m_loop, type, address, zone, location))
        return -1;
    const int device = m_devices.FRecNo;
    if (!m_nodes.GotoRecord(m_panel))
        return -1;
    m_nodes.FRecord.PointCount = int16_t(m_nodes.FRecord.PointCount + TemplateOf(type).SubAddressCount);
    m_nodes.FRecord.RecalcNeeded = 1;
    return m_nodes.Post() ? device : -1;
}

bool TApply::attachBase(int host, int base)
{
    if (!m_devices.GotoRecord(host))
        return false;
    m_devices.FRecord.HasBaseSounder = 1;
    m_devices.FRecord.BaseSounderRecNo = uint16_t(base);
    m_devices.Post();
    return true;
}

bool TApply::devices()
{
    for (const TYorvDevice& d : m_c.Devices) {
        const int device = addDevice(d.Type, d.Address, 1, QString());
        if (device < 0)
            return false;
        // A point with the extended code turns some types into their extended twins; the change is
        // made before the points are written, since it lays the points out afresh.
        bool extended = false;
        for (const TYorvPoint& p : d.Points)
            extended = extended || p.Code >= kExtendedCode;
        const bool familyOne = TemplateOf(d.Type).Family == kFamilyOne;
        if (extended && !familyOne && ExtendedTypeOf(d.Type) != d.Type) {
            m_nodes.ChangeDeviceType(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceType{ExtendedTypeOf(d.Type)},
                                     TDeviceRecNo{device});
            if (!m_devices.GotoRecord(device) || m_devices.FRecord.DeviceType != ExtendedTypeOf(d.Type))
                return false;
        }
        for (int k = 0; k < int(d.Points.size()); ++k)
            if (!point(d, device, k))
                return false;
        if (!m_devices.GotoRecord(device))
            return false;
        m_devices.Post();
        // An extended device of the fourth family rings its attached base in the extended way too.
        if (extended && !familyOne && TemplateOf(m_devices.FRecord.DeviceType).Family == kFamilyFour
            && m_devices.FRecord.HasBaseSounder)
            m_nodes.ChangeDeviceType(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceType{kBaseOfFamilyFour},
                                     TDeviceRecNo{m_devices.FRecord.BaseSounderRecNo});
    }
    return true;
}

bool TApply::point(const TYorvDevice& d, int device, int k)
{
    const TYorvPoint& p = d.Points[size_t(k)];
    if (!m_devices.GotoRecord(device))
        return false;
    const int type = m_devices.FRecord.DeviceType;
    const RDeviceTemplateV2 t = TemplateOf(d.Type);
    if (!m_subs.FindSubAddress(device, k))
        return false;
    RSubDeviceRec& s = m_subs.FRecord;
    const bool sensor = s.Kind == DeviceKindSensor;
    s.Zone = uint16_t(p.Zone);
    bool attach = false;
    if (!ReadSubDeviceLine(s, type, m_c.Protocol, QString::number(p.Flags), TLineForm::FlagsOnly, attach))
        return false;
    s.FlashPollLed = 0;
    int value = p.Value;
    if (type == 14 || type == 167) {
        s.Data1 = uint16_t(p.Sixth);
        s.Data2 = uint16_t(p.Seventh);
    }
    const int multiplier = ValueMultiplier(d.Type, m_c.Protocol);
    if (multiplier > 0)
        value *= multiplier;
    if (type == kFixedValueType)
        value = kFixedValue;
    if (m_c.Protocol == 'H') {
        // A sounder's volume travels in the code field, the field the send puts it in (on a 1.8
        // line the value is that field anyway).
        if (type == B::SounderType)
            s.Data1 = uint16_t(VolumeCodeToDecibels(QString::number(p.Code)));
        else
            s.DaySensitivity = uint16_t(value);
    }
    int code = p.Code;
    if (!sensor && InputActionOfCode(code) >= 0)
        s.InputAction = uint16_t(InputActionOfCode(code));
    if (code >= kExtendedCode) {
        s.FlashPollLed = 1;
        code -= kExtendedCode;
    }
    if (m_c.Protocol == 'A') {
        if (!sensor) {
            s.Data1 = s.Data2 = uint16_t(code);
        } else if (t.Family == kFamilyOne) {
            s.Data1 = uint16_t(code);
        } else {
            // The send gives such a sensor's sensitivity in hundreds; it comes back the same way,
            // not scaled by ten as well, or every send and retrieval would make it ten times larger.
            s.DaySensitivity = uint16_t(p.Value * 100);
            if (s.DaySensitivity == 0)
                s.DaySensitivity = 5500;
        }
    }
    s.Location = p.Location;
    m_subs.Post();
    if (attach) {
        // An "A" sensor's flags ask for its attached base, counted against the points when read.
        const int base = addDevice(B::AttachedType, d.Address + B::AttachedOffset, p.Zone,
                                   kAttachedLocation + QString::number(d.Address));
        if (base < 0 || !attachBase(device, base))
            return false;
    }
    return true;
}

bool TApply::baseSounders()
{
    for (const TYorvBaseSounder& b : m_c.BaseSounders) {
        if (!m_devices.FindAddress(m_loop, b.HostAddress))
            return false;
        const int host = m_devices.FRecNo;
        const int base = addDevice(B::BaseSounderType, b.Address, 1, kBaseLocation + QString::number(b.HostAddress));
        if (base < 0 || !m_subs.FindSubAddress(base, 0))
            return false;
        bool attach = false;
        if (!ReadSubDeviceLine(m_subs.FRecord, B::BaseSounderType, m_c.Protocol, QString::number(b.Flags),
                               TLineForm::FlagsOnly, attach))
            return false;
        m_subs.FRecord.Data1 = uint16_t(VolumeCodeToDecibels(b.VolumeCode));
        m_subs.Post();
        if (!attachBase(host, base))
            return false;
    }
    return true;
}

bool TApply::clearEntries()
{
    TWAction& actions = *m_net.FActions;
    while (actions.First())
        if (!m_net.DeleteAction(actions.FRecNo))
            return false;
    TDisable& disablements = *m_net.FDisablements;
    while (disablements.First())
        if (!m_net.DeleteDisablement(disablements.FRecNo))
            return false;
    return true;
}

int TApply::pointAt(int address, int sub)
{
    if (!m_devices.FindAddress(m_loop, address) || !m_subs.FindSubAddress(m_devices.FRecNo, sub))
        return -1;
    return m_subs.FRecNo;
}

int TApply::panelPointOf(int output)
{
    TLocalIO& points = *m_nodes.FLocalIO;
    return points.FindType(uint16_t(m_panel), output) ? points.FRecNo : -1;
}

bool TApply::actions()
{
    TWAction& table = *m_net.FActions;
    for (const TYorvEntry& e : m_c.Actions) {
        if (!m_net.AddAction(e.Name))
            return false;
        RActionRec& r = table.FRecord;
        // The name stays as the panel has it, even when another action has it too.
        r.Name = e.Name;
        r.Operator = int16_t(ConvertLogicCode(e.LogicCode, TLogicWhich::Operator));
        r.OutputType = int16_t(ConvertLogicCode(e.LogicCode, TLogicWhich::OutputType));
        r.InputCount = int16_t(e.CauseCount);
        r.OutputCount = int16_t(e.EffectCount);
        // Members take slots 1, 2, ... in line order; slot 0 stays empty.
        for (size_t j = 0; j < e.Causes.size(); ++j) {
            const TYorvMember& m = e.Causes[j];
            const int slot = int(j) + 1;
            if (m.Address != 0) {
                const int member = pointAt(m.Address, m.SubAddress);
                if (member < 0 || !r.InputDevices.Set(slot, member))
                    return false;
            } else if (m.SubAddress < B::FirstOutput && !r.InputZones.SetZone(slot, m.SubAddress)) {
                return false;
            }
        }
        for (size_t j = 0; j < e.Effects.size(); ++j) {
            const TYorvMember& m = e.Effects[j];
            const int slot = int(j) + 1;
            const int member = m.Address != 0 ? pointAt(m.Address, m.SubAddress)
                                              : panelPointOf(m.SubAddress - B::FirstOutput);
            const bool set = m.Address != 0 ? r.OutputDevices.Set(slot, member) : r.OutputLocalIO.Set(slot, member);
            if (member < 0 || !set)
                return false;
        }
        if (!table.Post())
            return false;
    }
    return true;
}

bool TApply::disablements()
{
    TDisable& table = *m_net.FDisablements;
    for (const TYorvEntry& e : m_c.Disablements) {
        if (!m_net.AddDisablement(e.Name))
            return false;
        const int entry = table.FRecNo;
        RDisableRec r = table.FRecord;
        r.Name = e.Name;
        r.Operator = int16_t(ConvertLogicCode(e.LogicCode, TLogicWhich::Operator));
        r.InputCount = int16_t(e.CauseCount);
        r.OutputCount = int16_t(e.EffectCount);
        for (size_t j = 0; j < e.Causes.size(); ++j) {
            const int member = pointAt(e.Causes[j].Address, e.Causes[j].SubAddress);
            if (member < 0 || !r.InputDevices.Set(int(j) + 1, member))
                return false;
            // The panel disables through its causes: they become disablement inputs.
            m_subs.FRecord.InputAction = uint16_t(InputActionDisablement);
            m_subs.Post();
        }
        for (size_t j = 0; j < e.Effects.size(); ++j) {
            const TYorvMember& m = e.Effects[j];
            const int slot = int(j) + 1;
            bool set = false;
            if (m.Address == 0 && m.SubAddress < B::FirstOutput) {
                set = r.DisabledZones.Set(slot, double(m.SubAddress));
            } else if (m.Address == 0) {
                const int member = panelPointOf(m.SubAddress - B::FirstOutput);
                set = member >= 0 && r.DisabledLocalIO.Set(slot, member);
            } else {
                const int member = pointAt(m.Address, m.SubAddress);
                set = member >= 0
                      && (IsInputKind(m_subs.FRecord.Kind) ? r.DisabledLoopInputs : r.DisabledLoopOutputs).Set(slot, member);
            }
            if (!set)
                return false;
        }
        if (!table.GotoRecord(entry))
            return false;
        table.FRecord = r;
        if (!table.Post())
            return false;
    }
    return true;
}
}  // namespace

bool ApplyYorvConfig(TNetwork& net, const TYorvConfig& config, QString& message)
{
    message.clear();
    if (net.FNodes && net.FActions && net.FDisablements && TApply(net, config).Run())
        return true;
    message = kYorvTransferErrorMessage;
    return false;
}

bool RunYorvRetrieval(TNetwork& net, const TYorvExchange& exchange, const std::function<void(int)>& progress,
                      QString& message)
{
    TYorvRetrieval retrieval;
    QString reply;
    while (!retrieval.Done()) {
        if (!exchange(retrieval.NextRequest(), reply) || !retrieval.Take(reply)) {
            message = retrieval.Message();
            return false;
        }
        if (progress)
            progress(retrieval.Progress());
    }
    exchange('x', reply);
    return ApplyYorvConfig(net, retrieval.Config(), message);
}
