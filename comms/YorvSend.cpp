/*
 * Turns the project's single panel into an ordered plan of text lines, each with the gauge value
 * to show after it; sending them is left to the caller. BuildYorvSend makes the plan and
 * TBuild::Run fills it: settings, repeaters and panel points, devices with their sub-addresses,
 * actions, disablements, then a closing "X". The model tables are cursors whose FRecord changes
 * with each find or goto, so the walks keep a copy or a record number and go back to it before
 * stepping on. A configuration the panel could not take ends as a Failure with no lines.
 */
#include "comms/YorvSend.h"

#include <optional>
#include <set>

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

const QString kYorvSendErrorMessage = QStringLiteral(
    "An error occured during transfer. Check panel software version is compatible with the devices selected in "
    "this configuration file");

namespace {
using B = TSinglePanelBounds;

// A base sounder line carries only the delayed, silenceable, evacuate and ring-mode bits.
constexpr int kBaseSounderFlags = 0x4D;
// A sensor line carries only the day/night and pre-alarm bits, and on "A" loops the high bit for
// the base attached to it.
constexpr int kSensorFlags = 0x30;
constexpr int kAttachedBaseFlag = 0x80;
// A device above this address is a base sounder and gets the short "S" line in subAddress.
constexpr int kHighestLoopAddress = 127;
// Device type 64 has a code of its own on this panel.
constexpr int kType64 = 64;
constexpr int kType64Code = 253;
// The last settings line is raised to this value, and the lines after it inherit it until "X" sets
// 100.
constexpr int kGaugeAfterSettings = 70;

QString Num(int n)
{
    return QString::number(n);
}

// The code an "A" point sends whatever its own setting, or none.
std::optional<int> FixedCodeA(int type, const RDeviceTemplateV2& t, const RDeviceRec& device)
{
    // The tests run in order, so a type named here keeps its code even when the device has a base
    // sounder.
    if (type == 49 || type == 127 || type == 60 || type == 38)
        return 0;
    if (type == 75)
        return 1;
    if (t.Family == B::FirstFamily && device.HasBaseSounder)
        return 3;
    if (type == 77)
        return 4;
    // No fixed code: subAddress keeps the one it worked out from the record.
    return std::nullopt;
}

// Seven times of day as minutes after midnight, each closed by "~"; a minute past 59 counts modulo
// the hour rather than spilling into the next.
QString Times(const RNodeRec& r, int at)
{
    // `at` picks the hour column and `at + 1` the minute: 0 for day times, 2 for night times. 8:30
    // goes out as 510; a stored 8:75 gives 480 + 15 = 495.
    QString out;
    for (int day = 0; day < 7; ++day)
        out += Num(r.DayNightTimes[day][at] * 60 + r.DayNightTimes[day][at + 1] % 60) + u'~';
    return out;
}

// Builds one plan in one run. The constructor follows FNodes to the loop, device and sub-device
// tables, so BuildYorvSend checks FNodes before creating it.
class TBuild {
public:
    TBuild(TNetwork& net, TYorvSendPlan& plan)
        : m_net(net), m_plan(plan), m_nodes(*net.FNodes), m_devices(*m_nodes.FLoops->FDevices),
          m_subs(*m_devices.FSubDevices)
    {
    }
    void Run();

private:
    // Without a gauge the line repeats the current one; a given gauge also becomes the current one
    // for the lines after it.
    void add(const QString& payload, int gauge = -1)
    {
        m_plan.Lines.push_back({payload, gauge < 0 ? m_gauge : gauge});
        m_gauge = m_plan.Lines.back().GaugeAfter;
    }
    bool settings(const RNodeRec& r);
    void repeatersAndPoints(uint16_t module);
    void devices();
    // The record of the base attached to an "A" sensor at its address + 126, or -1. The panel
    // knows such a base only by the sensor's flags: it has no address of its own there.
    int attachedBaseOf(const RDeviceRec& host);
    void subAddress(const RDeviceRec& device, int k);
    void actions();
    void disablements();
    // "C" + address + "~" + sub-address of a sub-device record; empty when it names no live point.
    QString pointMember(int64_t subRecNo);
    // "C0~" + the wire number of a local I/O record; empty when there is none.
    QString panelPointMember(int recNo);
    template <typename List>
    void devicesOf(const List& list, QStringList& out)
    {
        // Every slot is visited, as lists may have gaps. A member whose record no longer names a
        // live point is dropped here, before entry counts the lines.
        for (int i = 0; i < List::SlotCount; ++i)
            if (list.Get(i) > -1) {
                const QString line = pointMember(int64_t(list.Get(i)));
                if (!line.isEmpty())
                    out << line;
            }
    }
    void panelPointsOf(const TMemberList<int32_t, 641>& list, QStringList& out)
    {
        for (int i = 0; i < list.SlotCount; ++i)
            if (list.Get(i) > -1) {
                const QString line = panelPointMember(list.Get(i));
                if (!line.isEmpty())
                    out << line;
            }
    }
    // A "K" or "J" line announces exactly the "C" lines that follow it.
    void entry(char letter, int logic, const QString& name, const QStringList& causes, const QStringList& effects)
    {
        // The counts are taken from the finished lists and not from the record's slots, so dropped
        // members cannot make the receiver wait for lines that do not come.
        add(QChar::fromLatin1(letter) + Num(logic) + u'~' + Num(int(causes.size())) + u'~'
            + Num(int(effects.size())) + u'~' + name);
        // Causes must go before effects: "C" lines do not say which they are, and the retrieval's
        // takeMember tells them apart by position alone.
        for (const QString& line : causes + effects)
            add(line);
    }

    // The references are initialised in this order, and m_devices and m_subs are each reached
    // through the one before, so the order must stay.
    TNetwork& m_net;
    TYorvSendPlan& m_plan;
    TNetNode& m_nodes;
    TDevice& m_devices;
    TSubDevice& m_subs;
    int m_panel = -1;
    int m_defaultVolume = 0;
    int m_gauge = 10;
    bool m_valueUnfit = false;  // a point's value its line cannot carry
};

bool TBuild::settings(const RNodeRec& r)
{
    add(QStringLiteral("L") + r.PanelText.str());
    // The step goes out times ten, and takeField divides by ten on the way back: step 3 is sent as
    // "O30".
    add(QStringLiteral("O") + Num(r.ToneFire * 10), 20);
    add(r.DefaultTone == 1 ? QStringLiteral("G1") : QStringLiteral("G0"), 30);
    add(QStringLiteral("Y") + Times(r, 0), 40);
    add(QStringLiteral("N") + Times(r, 2));
    add(QStringLiteral("R") + Num(r.DefaultRingMode), 50);
    add(QStringLiteral("P") + r.AccessCode3.str(), 60);
    // The retrieval makes the same split, asking "u" of an "A" panel and "z" of an "H" one. It
    // reads 2 as intrinsically safe and other numbers as not.
    if (r.Protocol == 'A')
        add(r.IntrinsicallySafe == 1 ? QStringLiteral("U2") : QStringLiteral("U5"));
    else
        add(QStringLiteral("Z") + DecibelsToVolumeCode(r.DefaultVolume, r.DefaultVolume));
    return true;
}

void TBuild::Run()
{
    // Only the first node is sent. Without one the plan stays empty and carries no failure.
    if (!m_nodes.First())
        return;  // no panel: nothing to send
    m_panel = m_nodes.FRecNo;
    const RNodeRec r = m_nodes.FRecord;
    m_plan.Version = r.SinglePanelProtocol19() ? QStringLiteral("1.9") : QStringLiteral("1.8");
    m_plan.Protocol = r.Protocol;
    m_defaultVolume = r.DefaultVolume;
    // What would stop the panel part-way is refused before anything goes.
    TIOModule& modules = *m_nodes.FIOModules;
    // Both refusals come before the first add, so the plan then holds a failure and no lines.
    if (!modules.FindFirstOfNode(uint16_t(m_panel)) || (r.Protocol == 'A' && r.IntrinsicallySafe > 1)) {
        m_plan.Failure = kYorvSendErrorMessage;
        return;
    }
    const uint16_t module = modules.FRecord.RecNo;
    settings(r);
    m_gauge = kGaugeAfterSettings;
    // The line closing the settings inherited 60 from the access code; it is lifted to 70 here.
    // settings has added lines by now, so back() is valid.
    m_plan.Lines.back().GaugeAfter = m_gauge;
    repeatersAndPoints(module);
    devices();
    // Whether a value fits is known only once its sub-address has been built, so the lines made so
    // far are thrown away and none of a refused configuration goes out.
    if (m_valueUnfit) {
        m_plan.Lines.clear();
        m_plan.Failure = kYorvSendErrorMessage;
        return;
    }
    actions();
    disablements();
    add(QStringLiteral("X"), 100);
}

void TBuild::repeatersAndPoints(uint16_t module)
{
    TIOChannel& channels = *m_nodes.FIOModules->FChannels;
    // One line goes for each number, found or not: a "T" line does not carry its number, so
    // leaving one out would shift the later repeaters.
    for (int n = 1; n <= B::Zones; ++n) {
        const bool found = channels.FindChannel(module, n);
        const bool fitted = found && channels.FRecord.RepeaterFitted != 0;
        add(QStringLiteral("T") + (fitted ? u'1' : u'0') + u'~' + (found ? channels.FRecord.Location.str() : QString()));
    }
    TLocalIO& points = *m_nodes.FLocalIO;
    // Panel points too are known by their position alone, hence the "A0~0~" line for a point
    // without a record.
    for (int n = 0; n < B::Points; ++n) {
        if (points.FindType(uint16_t(m_panel), n))
            add(QStringLiteral("A") + Num(points.FRecord.Zone) + u'~' + Num(LocalIOFlags(points.FRecord)) + u'~'
                + points.FRecord.Location.str());
        else
            add(QStringLiteral("A0~0~"));
    }
}

void TBuild::devices()
{
    TLoop& loops = *m_nodes.FLoops;
    if (!loops.FindFirstOfNode(uint16_t(m_panel)))
        return;
    const int loop = loops.FRecNo;
    std::set<int> attached;
    // A first pass collects the attached bases, because a base may come before its sensor in the
    // loop and would otherwise already have been sent as a device.
    for (bool d = m_devices.FindFirstOfLoop(loop); d; d = m_devices.FindNextOfLoop(loop)) {
        const RDeviceRec host = m_devices.FRecord;
        if (const int base = attachedBaseOf(host); base >= 0)
            attached.insert(base);
        // attachedBaseOf may have left the cursor on the base; the walk has to go on from the
        // host.
        m_devices.GotoRecord(host.RecNo);
    }
    for (bool d = m_devices.FindFirstOfLoop(loop); d; d = m_devices.FindNextOfLoop(loop)) {
        const RDeviceRec device = m_devices.FRecord;
        if (attached.count(device.RecNo) > 0)
            continue;
        RDeviceTemplateV2 t;
        GetDeviceTemplate(device.DeviceType, t);
        const int code = device.DeviceType == kType64 ? kType64Code : t.Code;
        add(QStringLiteral("D") + Num(device.Address) + u'~' + Num(code));
        // The "S" lines belong to the "D" line before them and go in sub-address order, which is
        // how takePoint numbers them.
        for (int k = 0; k < t.SubAddressCount; ++k)
            subAddress(device, k);
        // subAddress can move the device cursor through attachedBaseOf, so it is put back before
        // the next step.
        m_devices.GotoRecord(device.RecNo);
    }
}

int TBuild::attachedBaseOf(const RDeviceRec& host)
{
    // The tests rely on their order: each goto or find must succeed before FRecord is read. On
    // return the sub-device and device cursors may both have moved, so callers work from copies.
    if (m_plan.Protocol != 'A' || !host.HasBaseSounder || !m_subs.FindSubAddress(host.RecNo, 0)
        || m_subs.FRecord.Kind != DeviceKindSensor || !m_devices.GotoRecord(host.BaseSounderRecNo)
        || m_devices.FRecord.Address != host.Address + B::AttachedOffset)
        return -1;
    return host.BaseSounderRecNo;
}

void TBuild::subAddress(const RDeviceRec& device, int k)
{
    // A sub-address without a record keeps these zeros and still gets its line, so the number of
    // "S" lines matches the device's type.
    RSubDeviceRec s{};
    if (m_subs.FindSubAddress(device.RecNo, k))
        s = m_subs.FRecord;
    const char protocol = m_plan.Protocol;
    const bool v19 = m_plan.Version == QLatin1String("1.9");
    int flags = SubDeviceFlags(s);
    const QString zone = Num(s.Zone);
    // A base sounder's line has its volume in the third field. On 1.9 four zero fields stand
    // before the location, which keeps it last.
    if (device.Address > kHighestLoopAddress) {
        add(QStringLiteral("S") + zone + u'~' + Num(flags & kBaseSounderFlags) + u'~'
            + DecibelsToVolumeCode(s.Data1, m_defaultVolume) + u'~' + (v19 ? QStringLiteral("0~0~0~0~") : QString())
            + s.Location.str());
        return;
    }
    const int type = device.DeviceType;
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    // A divisor of 0 means the type has no scale, and the division further down is skipped.
    int divisor = LineValueScaleOf(type, s.Data1).value_or(0);
    int sixth = 0;
    int seventh = 0;
    if (CarriesLineModeWords(type)) {
        sixth = s.Data1;
        seventh = s.Data2;
    }
    const bool sensor = t.Kind == DeviceKindSensor;
    // Clearing the divisor keeps the division by 100 below as the final value for these sensors.
    if (protocol == 'A' && t.Family != B::FirstFamily && sensor)
        divisor = 0;
    int value = s.DaySensitivity;
    // Whole-number division drops the remainder: a sensitivity of 450 outside the first family
    // gives 4.
    if (protocol == 'A')
        value = t.Family == B::FirstFamily ? s.Data1 : s.DaySensitivity / 100;
    // A scaled value replaces either choice above; with no sensitivity set, that choice stands.
    if (s.DaySensitivity > 0 && divisor > 0)
        value = s.DaySensitivity / divisor;
    int code = SubDeviceActionCode(s);
    // Sounders have no action code to send: their volume takes the code field, where takePoint
    // looks for it on "H" panels.
    if (type == B::SounderType || type == B::BaseSounderType)
        code = DecibelsToVolumeCode(s.Data1, m_defaultVolume).toInt();
    if (sensor) {
        // The mask must come before the attached-base bit is added, since it would clear that bit.
        // Sub-address 0 alone carries it.
        flags &= kSensorFlags;
        if (k == 0 && attachedBaseOf(device) >= 0)
            flags |= kAttachedBaseFlag;
        // A 1.8 line has no value field, so the value replaces the code. This has to precede the
        // extended code, which would otherwise be overwritten.
        if (!v19)
            code = value;
        if (s.FlashPollLed == 1)
            code |= B::ExtendedCode;
    }
    if (t.Family == B::ExtendedFamily)
        code |= B::ExtendedCode;
    // Such a point would make the panel's lines read back as a twin its points do not fit.
    if (!LineCarriesExtendedCode(type))
        code &= ~B::ExtendedCode;
    // Applied last, a fixed code replaces the value and the extended code alike, which is why the
    // fit test below leaves it out.
    const std::optional<int> fixed = protocol == 'A' ? FixedCodeA(type, t, device) : std::nullopt;
    if (fixed)
        code = *fixed;
    // A 1.8 line's sensor code is its value with the extended code in the high bit: a value that
    // does not fit below it would reach the panel, and come back, as another value and setting.
    if (sensor && !v19 && !fixed && value >= B::ExtendedCode)
        m_valueUnfit = true;
    // On a 1.9 "H" panel, zone 2, flags 48, code 5 and value 35 without mode words give
    // "S2~48~5~35~0~0~0~" and then the location. On 1.8 the location follows the code directly.
    QString line = QStringLiteral("S") + zone + u'~' + Num(flags) + u'~' + Num(code) + u'~';
    if (v19 && protocol == 'H')
        line += Num(value) + QStringLiteral("~0~") + Num(sixth) + u'~' + Num(seventh) + u'~';
    else if (v19)
        line += Num(value) + QStringLiteral("~0~");
    add(line + s.Location.str());
}

QString TBuild::pointMember(int64_t subRecNo)
{
    // The range is checked on the 64-bit number before it is narrowed to int, and Deleted is read
    // only once the cursor stands on the record.
    if (subRecNo < 0 || subRecNo >= m_subs.Capacity() || !m_subs.GotoRecord(int(subRecNo)) || m_subs.FRecord.Deleted)
        return QString();
    const int sub = m_subs.FRecord.SubAddress;
    if (!m_devices.GotoRecord(m_subs.FRecord.DeviceKey))
        return QString();
    return QStringLiteral("C") + Num(m_devices.FRecord.Address) + u'~' + Num(sub);
}

QString TBuild::panelPointMember(int recNo)
{
    TLocalIO& points = *m_nodes.FLocalIO;
    // A point belonging to another node is left out, as the line has no field to name its node.
    if (!points.GotoRecord(recNo) || points.FRecord.NodeKey != m_panel)
        return QString();
    // Address 0 is shared with zones; the offset lifts panel outputs above the zone numbers so
    // that takeMember can tell them apart.
    return QStringLiteral("C0~") + Num(points.FRecord.LIOType + B::FirstOutput);
}

void TBuild::actions()
{
    TWAction& table = *m_net.FActions;
    for (bool a = table.First(); a; a = table.Next(table.FRecNo)) {
        // This is a reference into the table's current record, not a copy, so the table must not
        // move until entry has used it.
        const RActionRec& r = table.FRecord;
        const int recNo = table.FRecNo;
        QStringList causes;
        QStringList effects;
        devicesOf(r.InputDevices, causes);
        // Zones follow the device causes, and entry counts both together.
        for (int i = 0; i < r.InputZones.SlotCount; ++i)
            if (r.InputZones.GetZone(i) > -1)
                causes << QStringLiteral("C0~") + Num(r.InputZones.GetZone(i));
        devicesOf(r.OutputDevices, effects);
        panelPointsOf(r.OutputLocalIO, effects);
        // Every output mode other than continuous is encoded as intermittent.
        const int intermittent = r.OutputType == OutputModeContinuous() ? 0 : 1;
        entry('K', ConvertLogicCode(r.Operator, TLogicWhich::Operator, TLogicMode::Encode, TIntermittent{intermittent}),
              r.Name.str(), causes, effects);
        table.GotoRecord(recNo);
    }
}

void TBuild::disablements()
{
    TDisable& table = *m_net.FDisablements;
    for (bool d = table.First(); d; d = table.Next(table.FRecNo)) {
        const RDisableRec& r = table.FRecord;
        const int recNo = table.FRecNo;
        QStringList causes;
        QStringList effects;
        devicesOf(r.InputDevices, causes);
        devicesOf(r.DisabledLoopInputs, effects);
        devicesOf(r.DisabledLoopOutputs, effects);
        // Zone slots are compared as floating-point numbers, with -1 for an empty one, and cut to
        // whole numbers for the line.
        for (int i = 0; i < r.DisabledZones.SlotCount; ++i)
            if (r.DisabledZones.Get(i) > -1.0)
                effects << QStringLiteral("C0~") + Num(int(r.DisabledZones.Get(i)));
        panelPointsOf(r.DisabledLocalIO, effects);
        // A disablement's logic is encoded with the intermittent setting fixed at 1; no output
        // mode is read for it.
        entry('J', ConvertLogicCode(r.Operator, TLogicWhich::Operator, TLogicMode::Encode, TIntermittent{1}),
              r.Name.str(), causes, effects);
        table.GotoRecord(recNo);
    }
}
}  // namespace

TYorvSendPlan BuildYorvSend(TNetwork& net)
{
    TYorvSendPlan plan;
    // With any of these tables absent the plan is returned as constructed, with no lines.
    if (net.FNodes && net.FActions && net.FDisablements)
        TBuild(net, plan).Run();
    return plan;
}
