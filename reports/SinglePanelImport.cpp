#include "reports/SinglePanelImport.h"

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
#include "model/SinglePanelCodes.h"
#include "reports/SinglePanelFile.h"

namespace {
using B = TSinglePanelBounds;

class TApply {
public:
    TApply(TNetwork& network, const TSinglePanelFile& file)
        : m_net(network), m_file(file), m_nodes(*network.FNodes), m_loops(*m_nodes.FLoops),
          m_devices(*m_loops.FDevices), m_subs(*m_devices.FSubDevices)
    {
    }
    bool Run()
    {
        return panel() && zonesAndPoints() && devices() && actions() && disablements() && m_nodes.GotoRecord(m_panel)
               && m_nodes.Post();
    }

private:
    bool panel();
    bool zonesAndPoints();
    bool devices();
    // Adds a device to the loop; its record number, or -1.
    int addDevice(int type, int address, int zone, const QString& location);
    bool attachBase(int hostRecNo, int baseRecNo);
    bool actions();
    bool disablements();
    // The record of sub-address `sub` of the device at `address`, or -1.
    int pointAt(int address, int sub);
    int localIOOfOutput(int output);

    TNetwork& m_net;
    const TSinglePanelFile& m_file;
    TNetNode& m_nodes;
    TLoop& m_loops;
    TDevice& m_devices;
    TSubDevice& m_subs;
    int m_panel = -1;
    int m_loop = -1;
};

bool TApply::panel()
{
    const QString protocol(QChar::fromLatin1(m_file.Protocol));
    if (!m_net.AddNode(QStringLiteral("Yorv"), protocol, GetProductMode() == 1, false))
        return false;
    m_panel = m_nodes.FRecNo;
    if (!m_nodes.GotoRecord(m_panel))
        return false;
    RNodeRec& r = m_nodes.FRecord;
    r.PanelText = m_file.PanelText;
    r.LoopCount = 1;
    r.GraphicsSystem = 0;
    r.AccessCode3 = m_file.AccessCode;
    r.IntrinsicallySafe = m_file.IntrinsicallySafe ? 1 : 0;
    if (m_file.DelayStep)
        r.ToneFire = uint16_t(*m_file.DelayStep);
    r.DefaultTone = m_file.SoundersDelayed ? 1 : 0;
    for (size_t k = 0; k < m_file.Times.size(); ++k) {
        uint16_t* day = r.DayNightTimes[k / 2];
        const int at = k % 2 == 0 ? 0 : 2;
        day[at] = uint16_t(m_file.Times[k] / 60);
        day[at + 1] = uint16_t(m_file.Times[k] % 60);
    }
    r.DefaultRingMode = uint16_t(m_file.RingMode);
    r.DefaultVolume = uint16_t(m_file.DefaultVolume);
    if (!m_nodes.Touch()
        || !m_loops.AppendRecord(uint16_t(m_panel), QStringLiteral("Loop"), TProtocolLetter(m_file.Protocol),
                                 TLoopNumber(0)))
        return false;
    m_loop = m_loops.FRecNo;
    return true;
}

bool TApply::zonesAndPoints()
{
    TIOModule& modules = *m_nodes.FIOModules;
    if (!modules.FindFirstOfNode(uint16_t(m_panel)))
        return false;
    const uint16_t module = modules.FRecord.RecNo;
    TIOChannel& channels = *modules.FChannels;
    for (int n = 1; n <= B::Zones; ++n) {
        if (!channels.FindChannel(module, n))
            return false;
        channels.FRecord.RepeaterFitted = m_file.Zones[size_t(n - 1)].Repeater ? 1 : 0;
        channels.FRecord.Location = m_file.Zones[size_t(n - 1)].Name;
        if (!channels.Post())
            return false;
    }
    TLocalIO& points = *m_nodes.FLocalIO;
    for (int n = 1; n <= B::Points; ++n) {
        if (!points.FindType(uint16_t(m_panel), n - 1)
            || !ReadLocalIOLine(points.FRecord, m_file.Points[size_t(n - 1)].Line, TLineForm::Whole) || !points.Post())
            return false;
    }
    return true;
}

int TApply::addDevice(int type, int address, int zone, const QString& location)
{
    if (!m_nodes.AddDevice(TPanelRecNo{m_panel}, TLoopRecNo{m_loop}, TDeviceType{type}, address, zone, location))
        return -1;
    return m_devices.FRecNo;
}

bool TApply::attachBase(int hostRecNo, int baseRecNo)
{
    // The host names its base only once the base is there.
    if (!m_devices.GotoRecord(hostRecNo))
        return false;
    m_devices.FRecord.HasBaseSounder = 1;
    m_devices.FRecord.BaseSounderRecNo = uint16_t(baseRecNo);
    m_devices.Post();
    return true;
}

bool TApply::devices()
{
    for (const TSinglePanelDevice& d : m_file.Devices) {
        const int device = addDevice(d.Type, d.Address, 1, QString());
        if (device < 0)
            return false;
        if (d.Type == B::SounderType) {
            if (!m_subs.FindSubAddress(device, 0))
                return false;
            m_subs.FRecord.Data1 = uint16_t(d.Volume);
            m_subs.Post();
        }
        if (d.BaseSounderAddress >= 0) {
            const int base = addDevice(B::BaseSounderType, d.BaseSounderAddress, 1, QString());
            if (base < 0 || !m_subs.FindSubAddress(base, 0))
                return false;
            m_subs.FRecord.Data1 = uint16_t(d.Volume);
            m_subs.Post();
            if (!attachBase(device, base))
                return false;
        }
        for (size_t k = 0; k < d.SubAddresses.size(); ++k) {
            const TSinglePanelSubAddress& sub = d.SubAddresses[k];
            bool attach = false;
            if (!m_subs.FindSubAddress(device, int(k))
                || !ReadSubDeviceLine(m_subs.FRecord, d.Type, m_file.Protocol, sub.Line, TLineForm::Whole, attach))
                return false;
            m_subs.Post();
            if (sub.AttachedAddress < 0)
                continue;
            const int base = addDevice(B::AttachedType, sub.AttachedAddress, sub.Zone,
                                       QStringLiteral("Attached to address  ") + QString::number(d.Address));
            if (base < 0 || !attachBase(device, base))
                return false;
        }
    }
    return true;
}

int TApply::pointAt(int address, int sub)
{
    if (!m_devices.FindAddress(m_loop, address) || !m_subs.FindSubAddress(m_devices.FRecNo, sub))
        return -1;
    return m_subs.FRecNo;
}

int TApply::localIOOfOutput(int output)
{
    TLocalIO& points = *m_nodes.FLocalIO;
    return points.FindType(uint16_t(m_panel), output - B::FirstOutput) ? points.FRecNo : -1;
}

bool TApply::actions()
{
    TWAction& table = *m_net.FActions;
    for (const TSinglePanelEntry& e : m_file.Actions) {
        if (!m_net.AddAction(e.Name))
            return false;
        RActionRec& r = table.FRecord;
        r.Name = e.Name;
        r.InputCount = int16_t(e.Inputs.size());
        r.OutputCount = int16_t(e.Outputs.size());
        r.Operator = int16_t(ConvertLogicCode(e.Code, TLogicWhich::Operator));
        r.OutputType = int16_t(ConvertLogicCode(e.Code, TLogicWhich::OutputType));
        for (size_t j = 0; j < e.Inputs.size(); ++j) {
            const TSinglePanelMember& m = e.Inputs[j];
            const bool set = m.Address == 0 ? r.InputZones.SetZone(int(j), m.Sub)
                                            : r.InputDevices.Set(int(j), pointAt(m.Address, m.Sub));
            if (!set || (m.Address != 0 && r.InputDevices.IsEmpty(int(j))))
                return false;
        }
        for (size_t j = 0; j < e.Outputs.size(); ++j) {
            const TSinglePanelMember& m = e.Outputs[j];
            const int member = m.Address == 0 ? localIOOfOutput(m.Sub) : pointAt(m.Address, m.Sub);
            const bool set = m.Address == 0 ? r.OutputLocalIO.Set(int(j), member) : r.OutputDevices.Set(int(j), member);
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
    for (const TSinglePanelEntry& e : m_file.Disablements) {
        if (!m_net.AddDisablement(e.Name))
            return false;
        RDisableRec& r = table.FRecord;
        r.Name = e.Name;
        r.InputCount = int16_t(e.Inputs.size());
        r.OutputCount = int16_t(e.Outputs.size());
        r.Operator = int16_t(ConvertLogicCode(e.Code, TLogicWhich::Operator));
        for (size_t j = 0; j < e.Inputs.size(); ++j) {
            const int member = pointAt(e.Inputs[j].Address, e.Inputs[j].Sub);
            if (member < 0 || !r.InputDevices.Set(int(j), member))
                return false;
        }
        for (size_t j = 0; j < e.Outputs.size(); ++j) {
            const TSinglePanelMember& m = e.Outputs[j];
            bool set = false;
            if (m.Address == 0 && m.Sub <= B::MaxZone) {
                set = r.DisabledZones.Set(int(j), double(m.Sub));
            } else if (m.Address == 0) {
                const int member = localIOOfOutput(m.Sub);
                set = member >= 0 && r.DisabledLocalIO.Set(int(j), member);
            } else {
                const int member = pointAt(m.Address, m.Sub);
                set = member >= 0
                      && (IsInputKind(m_subs.FRecord.Kind) ? r.DisabledLoopInputs : r.DisabledLoopOutputs).Set(int(j), member);
            }
            if (!set)
                return false;
        }
        if (!table.Post())
            return false;
    }
    return true;
}
}  // namespace

bool ApplySinglePanelFile(TNetwork& network, const TSinglePanelFile& file)
{
    if (!network.FNodes || !network.FActions || !network.FDisablements)
        return false;
    return TApply(network, file).Run();
}
