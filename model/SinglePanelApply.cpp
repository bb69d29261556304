/*
 * Writes a configuration read for one panel into the network's record tables, replacing the
 * devices, actions and disablements there. The steps run in a fixed order, and the first that
 * fails ends the run with the earlier writes left in place. Each table has one current record,
 * which searches and additions move, so the steps load a record again or keep its number before
 * they edit. Devices come before the actions and disablements, which refer to points by record
 * number and find them by address.
 */
#include "model/SinglePanelApply.h"

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {
using B = TSinglePanelBounds;
using TConfig = TSinglePanelConfig;

// The host's address follows in decimal: a base attached to the device at 12 gets "Attached to
// address  12".
const QString kAttachedLocation = QStringLiteral("Attached to address  ");

class TApply {
public:
    // Each table reference is reached through the one before it, and members are initialised in
    // the order they are declared, so m_nodes, m_loops, m_devices and m_subs must stay declared in
    // that order. The configuration and options are held by reference and must outlive the object.
    TApply(TNetwork& net, const TConfig& config, const TSinglePanelApplyOptions& options)
        : m_net(net), m_c(config), m_o(options), m_nodes(*net.FNodes), m_loops(*m_nodes.FLoops),
          m_devices(*m_loops.FDevices), m_subs(*m_devices.FSubDevices)
    {
    }
    bool Run()
    {
        // The && chain is the order of work. panel() must come first, since it sets the record
        // numbers the others use. Base sounders are written here only when devices() did not write
        // them beside their hosts. The last two calls make the panel current again and touch it.
        return panel() && repeaters() && panelPoints() && removeDevices() && devices()
               && (m_o.BaseSoundersWithHosts || baseSoundersOf(nullptr)) && clearEntries() && actions()
               && disablements() && m_nodes.GotoRecord(m_panel) && m_nodes.Touch();
    }

private:
    bool panel();
    bool repeaters();
    bool panelPoints();
    bool removeDevices();
    bool devices();
    bool point(const TConfig::TDevice& d, size_t index, int device, size_t k);
    // The base sounders of the device at `host`'s address, or all of them when `host` is null.
    bool baseSoundersOf(const TConfig::TDevice* host);
    bool clearEntries();
    bool actions();
    bool disablements();
    // The device record added, or -1.
    int addDevice(int type, int address, int zone, const QString& location);
    bool attachBase(int host, int base);
    // The record of sub-address `sub` of the device at `address`, or -1.
    int pointAt(int address, int sub);
    int panelPointOf(int output);

    TNetwork& m_net;
    const TConfig& m_c;
    const TSinglePanelApplyOptions& m_o;
    TNetNode& m_nodes;
    TLoop& m_loops;
    TDevice& m_devices;
    TSubDevice& m_subs;
    // These are record numbers in the tables, not panel or loop numbers, and stay -1 until panel()
    // sets them.
    int m_panel = -1;
    int m_loop = -1;
};

// A network without nodes is first given a panel and a loop; otherwise its first node is taken.
// Both ways then meet, so a new panel and an existing one get their fields from the same code.
bool TApply::panel()
{
    if (m_net.NodeCount() == 0) {
        if (!m_net.AddNode(QStringLiteral("Yorv"), QString(QChar::fromLatin1(m_c.Protocol)), true, false))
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
    // The loop follows the panel's letter, so that its device codes are read as the panel has them.
    if (m_loops.FRecord.Protocol != m_c.Protocol) {
        m_loops.FRecord.Protocol = m_c.Protocol;
        if (!m_loops.Post())
            return false;
    }
    // The panel is loaded again after the work on the loop, so that the fields below go into its
    // record.
    if (!m_nodes.GotoRecord(m_panel))
        return false;
    RNodeRec& r = m_nodes.FRecord;
    r.Protocol = m_c.Protocol;
    r.SinglePanelProtocol19() = m_c.Protocol19 ? 1 : 0;
    r.PanelText = m_c.Text;
    r.AccessCode3 = m_c.AccessCode;
    // An optional value the configuration lacks leaves the record's field as it was; the same
    // holds for the delay step and the default volume.
    if (m_c.IntrinsicallySafe)
        r.IntrinsicallySafe = uint8_t(*m_c.IntrinsicallySafe);
    if (m_c.DelayStep)
        r.ToneFire = uint16_t(*m_c.DelayStep);
    r.DefaultTone = uint16_t(m_c.SoundersDelayed);
    // Each row of DayNightTimes holds two times as hour, minute, hour, minute. Time k = 3 goes to
    // row 1 from place 2: the hour in [1][2], the minute in [1][3]. Times past MaxTimes are
    // ignored.
    for (size_t k = 0; k < m_c.Times.size() && k < size_t(B::MaxTimes); ++k) {
        uint16_t* day = r.DayNightTimes[k / 2];
        const size_t at = k % 2 == 0 ? 0 : 2;
        day[at] = uint16_t(m_c.Times[k].Hour);
        day[at + 1] = uint16_t(m_c.Times[k].Minute);
    }
    r.DefaultRingMode = uint16_t(m_c.RingMode);
    if (m_c.DefaultVolume)
        r.DefaultVolume = uint16_t(*m_c.DefaultVolume);
    return m_nodes.Post();
}

bool TApply::repeaters()
{
    TIOModule& modules = *m_nodes.FIOModules;
    if (!modules.FindFirstOfNode(uint16_t(m_panel)))
        return false;
    const uint16_t module = modules.FRecord.RecNo;
    TIOChannel& channels = *modules.FChannels;
    // Channels count from 1 and the array from 0, so channel 1 takes Repeaters[0]. A channel that
    // is not found ends the run.
    for (int n = 1; n <= B::Zones; ++n) {
        const TConfig::TRepeater& rep = m_c.Repeaters[n - 1];
        if (!channels.FindChannel(module, n))
            return false;
        channels.FRecord.RepeaterFitted = rep.Fitted ? 1 : 0;
        channels.FRecord.Location = rep.Text;
        if (!channels.Post())
            return false;
    }
    return true;
}

bool TApply::panelPoints()
{
    TLocalIO& points = *m_nodes.FLocalIO;
    for (int n = 0; n < B::Points; ++n) {
        const TConfig::TPanelPoint& p = m_c.PanelPoints[n];
        if (!points.FindType(uint16_t(m_panel), n))
            return false;
        // With FlagsOnly the zone and text come from the configuration's own fields. In other
        // forms they are not set here, and only the line reader works on the record before it is
        // posted.
        if (m_o.Lines == TLineForm::FlagsOnly) {
            points.FRecord.Zone = uint16_t(p.Zone);
            points.FRecord.Location = p.Text;
        }
        if (!ReadLocalIOLine(points.FRecord, p.Line, m_o.Lines) || !points.Post())
            return false;
    }
    return true;
}

bool TApply::removeDevices()
{
    // The search starts over each time because the record just found has been deleted. A true
    // result from DeleteDevice counts as a refusal, the reverse of DeleteAction and
    // DeleteDisablement in clearEntries().
    while (m_devices.FindFirstOfLoop(m_loop)) {
        // A refused removal would leave the device for ever: stop rather than loop.
        if (m_nodes.DeleteDevice(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceRecNo{m_devices.FRecNo}))
            return false;
    }
    if (!m_nodes.GotoRecord(m_panel))
        return false;
    // addDevice() counts up from this zero as the new devices go in.
    m_nodes.FRecord.PointCount = 0;
    return m_nodes.Post();
}

int TApply::addDevice(int type, int address, int zone, const QString& location)
{
    // Each reader held the configuration to the panel's points as it read, in its own order; the
    // order of the writes here differs, so the limit would count differently.
    if (!m_loops.AddDevice(m_loop, type, address, zone, location))
        return -1;
    // The new device is the current record after AddDevice; its number is kept as the return
    // value, for callers to find it again.
    const int device = m_devices.FRecNo;
    if (!m_nodes.GotoRecord(m_panel))
        return -1;
    // The panel's count grows by the sub-addresses of the type: from 10, a type with two gives 12.
    m_nodes.FRecord.PointCount = int16_t(m_nodes.FRecord.PointCount + SubAddressCountOf(type));
    m_nodes.FRecord.RecalcNeeded = 1;
    return m_nodes.Post() ? device : -1;
}

bool TApply::attachBase(int host, int base)
{
    // The host names its base only once the base is there.
    if (!m_devices.GotoRecord(host))
        return false;
    // The flag and the number go together: devices() uses BaseSounderRecNo only when
    // HasBaseSounder is set.
    m_devices.FRecord.HasBaseSounder = 1;
    m_devices.FRecord.BaseSounderRecNo = uint16_t(base);
    m_devices.Post();
    return true;
}

// Each device is added with its plain type, given its base sounders if they go with the hosts,
// changed to its extended type, and then has its points written. The base's own type change comes
// last, because point() may be what attaches the base.
bool TApply::devices()
{
    for (size_t index = 0; index < m_c.Devices.size(); ++index) {
        const TConfig::TDevice& d = m_c.Devices[index];
        const int device = addDevice(d.Type, d.Address, 1, QString());
        if (device < 0)
            return false;
        if (m_o.BaseSoundersWithHosts && !baseSoundersOf(&d))
            return false;
        // The change lays the points out afresh, so it comes before they are written.
        if (d.ExtendedType >= 0) {
            m_nodes.ChangeDeviceType(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceType{d.ExtendedType},
                                     TDeviceRecNo{device});
            // The change is judged by its result: the record is read back, and a type other than
            // the one asked for ends the run.
            if (!m_devices.GotoRecord(device) || m_devices.FRecord.DeviceType != d.ExtendedType)
                return false;
        }
        for (size_t k = 0; k < d.Points.size(); ++k)
            if (!point(d, index, device, k))
                return false;
        // Writing the points can add a base and move the current record, so the host is loaded
        // again before its base fields are read.
        if (!m_devices.GotoRecord(device))
            return false;
        m_devices.Post();
        if (d.ExtendedBaseType >= 0 && m_devices.FRecord.HasBaseSounder)
            m_nodes.ChangeDeviceType(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceType{d.ExtendedBaseType},
                                     TDeviceRecNo{m_devices.FRecord.BaseSounderRecNo});
    }
    return true;
}

bool TApply::point(const TConfig::TDevice& d, size_t index, int device, size_t k)
{
    const TConfig::TPoint& p = d.Points[k];
    if (!m_devices.GotoRecord(device))
        return false;
    // The type is taken from the record and not from d.Type, since an extended type may have
    // replaced it.
    const int type = m_devices.FRecord.DeviceType;
    if (!m_subs.FindSubAddress(device, int(k)))
        return false;
    RSubDeviceRec& s = m_subs.FRecord;
    if (m_o.Lines == TLineForm::FlagsOnly) {
        s.Zone = uint16_t(p.Zone);
        s.Location = p.Location;
    }
    if (p.Volume)
        s.Data1 = uint16_t(*p.Volume);
    bool attach = false;
    if (!ReadSubDeviceLine(s, type, m_c.Protocol, p.Line, m_o.Lines, attach))
        return false;
    // The caller's hook sees the point after the line has been read and before it is posted, so
    // what it changes in the record is stored.
    if (m_o.FinishPoint)
        m_o.FinishPoint(s, type, index, k);
    // Posted before any base is added: `s` refers to the table's current record, which later work
    // on the table can replace.
    m_subs.Post();
    // A base needs both the flag from the line and an address; a negative address means there is
    // none to attach.
    if (!attach || p.AttachedAddress < 0)
        return true;
    // An "A" sensor's flags ask for its attached base.
    const int base = addDevice(B::AttachedType, p.AttachedAddress, p.Zone, kAttachedLocation + QString::number(d.Address));
    return base >= 0 && attachBase(device, base);
}

bool TApply::baseSoundersOf(const TConfig::TDevice* host)
{
    for (const TConfig::TBaseSounder& b : m_c.BaseSounders) {
        if (host && b.HostAddress != host->Address)
            continue;
        if (!m_devices.FindAddress(m_loop, b.HostAddress))
            return false;
        // Kept now, because adding the base makes another device current.
        const int hostRecNo = m_devices.FRecNo;
        const int base = addDevice(B::BaseSounderType, b.Address, b.Zone, b.Location);
        if (base < 0 || !m_subs.FindSubAddress(base, 0))
            return false;
        bool attach = false;
        // The number is turned into text so that it can go through the same reader as a point's
        // line: 5 is read as "5". `attach` is there for the reader's sake, and its result is not
        // used here.
        if (b.Flags
            && !ReadSubDeviceLine(m_subs.FRecord, B::BaseSounderType, m_c.Protocol, QString::number(*b.Flags),
                                  TLineForm::FlagsOnly, attach))
            return false;
        // Set after the flags are read, so the configured volume stands whatever the reader left
        // in Data1.
        m_subs.FRecord.Data1 = uint16_t(b.Volume);
        m_subs.Post();
        if (!attachBase(hostRecNo, base))
            return false;
    }
    return true;
}

bool TApply::clearEntries()
{
    TWAction& actions = *m_net.FActions;
    // First is asked again after each deletion until the table is empty. A refused deletion ends
    // the run, so the loop cannot go round on the same record.
    while (actions.First())
        if (!m_net.DeleteAction(actions.FRecNo))
            return false;
    TDisable& disablements = *m_net.FDisablements;
    while (disablements.First())
        if (!m_net.DeleteDisablement(disablements.FRecNo))
            return false;
    return true;
}

// On success the device and the sub-address are left as the current records of their tables;
// disablements() relies on this to read and change the point.
int TApply::pointAt(int address, int sub)
{
    if (!m_devices.FindAddress(m_loop, address) || !m_subs.FindSubAddress(m_devices.FRecNo, sub))
        return -1;
    return m_subs.FRecNo;
}

int TApply::panelPointOf(int output)
{
    TLocalIO& points = *m_nodes.FLocalIO;
    // Panel points are found by a type counted from 0, so the output numbered FirstOutput is type
    // 0 and the next is type 1.
    return points.FindType(uint16_t(m_panel), output - B::FirstOutput) ? points.FRecNo : -1;
}

bool TApply::actions()
{
    TWAction& table = *m_net.FActions;
    for (const TConfig::TEntry& e : m_c.Actions) {
        if (!m_net.AddAction(e.Name))
            return false;
        // This is a reference to the table's current record, so the edits go straight into what
        // Post writes.
        RActionRec& r = table.FRecord;
        // The name stays as the source has it, even when another action has it too.
        r.Name = e.Name;
        // One code from the source carries both values; each call picks out one of them.
        r.Operator = int16_t(ConvertLogicCode(e.Code, TLogicWhich::Operator));
        r.OutputType = int16_t(ConvertLogicCode(e.Code, TLogicWhich::OutputType));
        // The counts are the source's own figures and are not worked out from the lists of
        // members.
        r.InputCount = int16_t(e.InputCount);
        r.OutputCount = int16_t(e.OutputCount);
        for (size_t j = 0; j < e.Causes.size(); ++j) {
            const TConfig::TMember& m = e.Causes[j];
            // FirstSlot shifts the numbering: with 1, the first cause goes to slot 1; with 0, to
            // slot 0.
            const int slot = int(j) + m_o.FirstSlot;
            // A non-zero address means a point on the loop, stored by its record number. At
            // address 0 a Sub below FirstOutput is a zone number, stored as it is; a higher one is
            // passed over and leaves its slot unset.
            if (m.Address != 0) {
                const int member = pointAt(m.Address, m.Sub);
                if (member < 0 || !r.InputDevices.Set(slot, member))
                    return false;
            } else if (m.Sub < B::FirstOutput && !r.InputZones.SetZone(slot, m.Sub)) {
                return false;
            }
        }
        for (size_t j = 0; j < e.Effects.size(); ++j) {
            const TConfig::TMember& m = e.Effects[j];
            const int slot = int(j) + m_o.FirstSlot;
            // Effects at address 0 are panel outputs. A member not found reaches Set as -1, but
            // the test below then ends the run before the action is posted.
            const int member = m.Address != 0 ? pointAt(m.Address, m.Sub) : panelPointOf(m.Sub);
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
    for (const TConfig::TEntry& e : m_c.Disablements) {
        if (!m_net.AddDisablement(e.Name))
            return false;
        const int entry = table.FRecNo;
        // A copy, unlike in actions(), so that the work on the members below cannot disturb the
        // fields collected here.
        RDisableRec r = table.FRecord;
        r.Name = e.Name;
        r.Operator = int16_t(ConvertLogicCode(e.Code, TLogicWhich::Operator));
        r.InputCount = int16_t(e.InputCount);
        r.OutputCount = int16_t(e.OutputCount);
        for (size_t j = 0; j < e.Causes.size(); ++j) {
            // Causes here are looked up as loop points only, so one that names a zone or a panel
            // output is not found and ends the run, unless a device answers to its address.
            const int member = pointAt(e.Causes[j].Address, e.Causes[j].Sub);
            if (member < 0 || !r.InputDevices.Set(int(j) + m_o.FirstSlot, member))
                return false;
            if (m_o.CausesDisable) {
                // pointAt() has just made this point the current record, so it can be changed
                // without another search.
                m_subs.FRecord.InputAction = uint16_t(InputActionDisablement);
                m_subs.Post();
            }
        }
        for (size_t j = 0; j < e.Effects.size(); ++j) {
            const TConfig::TMember& m = e.Effects[j];
            const int slot = int(j) + m_o.FirstSlot;
            bool set = false;
            // Three kinds of effect go to separate lists: zones by their number, panel outputs by
            // record number, and loop points by record number, split into inputs and outputs.
            if (m.Address == 0 && m.Sub < B::FirstOutput) {
                set = r.DisabledZones.Set(slot, double(m.Sub));
            } else if (m.Address == 0) {
                const int member = panelPointOf(m.Sub);
                set = member >= 0 && r.DisabledLocalIO.Set(slot, member);
            } else {
                const int member = pointAt(m.Address, m.Sub);
                // The Kind is read only when the point was found, as && stops at a negative
                // member; otherwise it would be that of some other record.
                set = member >= 0
                      && (IsInputKind(m_subs.FRecord.Kind) ? r.DisabledLoopInputs : r.DisabledLoopOutputs).Set(slot, member);
            }
            if (!set)
                return false;
        }
        // The members moved the table's neighbours, not this record: it is written back whole.
        if (!table.GotoRecord(entry))
            return false;
        table.FRecord = r;
        if (!table.Post())
            return false;
    }
    return true;
}
}  // namespace

bool ApplySinglePanelConfig(TNetwork& net, const TSinglePanelConfig& config, const TSinglePanelApplyOptions& options)
{
    // The constructor dereferences FNodes, and the steps that clear and fill the entries
    // dereference the other two, so all three are tested first.
    if (!net.FNodes || !net.FActions || !net.FDisablements)
        return false;
    return TApply(net, config, options).Run();
}
