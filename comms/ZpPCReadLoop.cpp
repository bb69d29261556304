// Reading a panel's loop devices and their sub-addresses into the project. The panel reports
// a device code per address; the catalogue type is refined from the loop protocol, the address
// and values the device's sub-addresses carry. A sub-address is stored only when its reply
// parsed whole, and a device is only added while the panel's point budget allows it.
#include <algorithm>
#include <initializer_list>

#include "comms/ZpPC.h"
#include "comms/ZpPCRecords.h"
#include "comms/ZpPCReplyCursor.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"

namespace {
constexpr int kLastHostAddress = 127;


RDeviceTemplateV2 Template(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t;
}

QString AddressText(int loop, int address)
{
    return QStringLiteral("Loop %1 Address %2").arg(loop + 1).arg(address, 3, 10, QLatin1Char('0'));
}

// Types whose sub-address 0 tells the panel's variant of the device.
bool ReadsSubAddressZeroFirst(int t)
{
    return IsOneOf(t, {33, 35, 36, 37, 43, 47, 49, 51, 64, DeviceType::VQDBaseSounder, DeviceType::VQDBaseSounderBeacon,
                       126, 170}) ||
           IsZUzevarWirelessType(t);
}

// 'A' loops: the panel code, the last sub-address read and the device part the panel reported
// with it (DevicePart) name the type more closely.
int RefineAType(int code, int t, bool firstPass, const RSubDeviceRec& last, int part)
{
    const int v = last.Data1, s = last.SubAddress;
    switch (code) {
    case 129: return v == 1 ? 124 : v == 7 ? 123 : t;
    case 130:
        if (v == 1 && s == 0)
            return part == DevicePart::NewerTwin ? 158 : 159;
        if (firstPass && v != 1)
            return part == DevicePart::SecondVariant ? 51 : 64;
        return t;
    case 132: return v == 1 ? 156 : v == 3 ? 117 : v == 5 ? 169 : v == 7 ? 157 : t;
    case 133: return v == 1 ? 118 : t;
    case 134: return v == 1 ? 120 : t;
    case 142: return v == 1 ? 121 : t;
    case 157: return v == 1 ? 119 : t;
    case 159: return v == 1 ? 122 : t;
    default: return t;
    }
}

// Whether the panel reports a device of that type by this code on a loop of that protocol.
bool HasPanelCode(int type, int code, char letter)
{
    const RDeviceTemplateV2 t = Template(type);
    return type == DeviceTypeFromPanelCode(code, letter) || (t.Code == code && t.Protocol == letter);
}

bool IsHBaseSounderType(int t)
{
    using namespace DeviceType;
    return IsOneOf(t, {KMVBaseSounder, 71, 72, VQDBaseSounder, VQDBaseSounderBeacon});
}

// Whether what the read asks of a device reported by `code` on a loop of that letter tells a
// device of type `other` from one of type `chosen`: by a day mode or the part the panel reports,
// by the points it answers, by the value that retypes a sounder, or by the address, since base
// sounders sit above their hosts.
bool ReadTellsApart(int chosen, int other, int code, char letter, const TCommsVersion& version)
{
    if (letter == 'A') {
        const bool parts = version.Reaches(TCommsLevel::From4_0);
        for (int part : {DevicePart::Plain, DevicePart::NewerTwin, DevicePart::SecondVariant}) {
            if (part != DevicePart::Plain && !parts)
                continue;
            for (int v = 0; v <= 15; ++v) {
                RSubDeviceRec r{};
                r.Data1 = quint16(v);
                for (bool firstPass : {true, false})
                    if (RefineAType(code, chosen, firstPass, r, part) == other)
                        return true;
            }
        }
        // The read of a type with more points stops at the first one the panel leaves unanswered.
        if (Template(other).SubAddressCount < Template(chosen).SubAddressCount)
            return true;
    }
    if (version.Reaches(TCommsLevel::From4_0) && (NewerCodeTwin(chosen) == other || OlderCodeTwin(chosen) == other))
        return true;
    const bool chosenRetyped = IsOneOf(chosen, {75, 52, 77, 127}), otherRetyped = IsOneOf(other, {75, 52, 77, 127});
    if ((chosenRetyped || otherRetyped) && !gProtocolUEnabled)
        return true;
    if (IsHBaseSounderType(chosen) != IsHBaseSounderType(other) || IsOneOf(chosen, {74, 78}))
        return true;
    return false;
}

int BaseSounderHost(int t, int address)
{
    using namespace DeviceType;
    if (IsHBaseSounderType(t))
        return address - BaseSounderOffset('H');
    if (IsOneOf(t, {90, PlatformSounder}))
        return address - BaseSounderOffset('U');
    // The panel reports the VQD wall sounders as far above their host as an 'A' base sounder.
    if (IsOneOf(t, {VQDWallSounder, VQDWallSounderBeacon}))
        return address - BaseSounderOffset('A');
    return -1;
}
}  // namespace

void TfrmPC::SetReadDeviceType(int type)
{
    TNetNode& nodes = *Nodes();
    TDevice& devices = *nodes.FLoops->FDevices;
    const int old = devices.FRecord.DeviceType;
    if (old == type)
        return;
    if (IsOneRecordType(old) && !IsOneRecordType(type)) {
        // The device needs room for its further points first; the panel's count follows there.
        nodes.ChangeDeviceType(TPanelRecNo{nodes.FRecNo}, TLoopRecNo{nodes.FLoops->FRecNo}, TDeviceType{type},
                               TDeviceRecNo{devices.FRecNo});
        return;
    }
    devices.FRecord.DeviceType = int16_t(type);
    devices.Post();
    // The panel counts the points of the type the device has now.
    nodes.FRecord.PointCount =
        int16_t(std::max(0, nodes.FRecord.PointCount - Template(old).SubAddressCount + Template(type).SubAddressCount));
    nodes.Post();
}

void TfrmPC::SetBaseSounderHost(int loopKey, int hostAddress, int deviceRecNo)
{
    TDevice& devices = *Nodes()->FLoops->FDevices;
    const int savedRecNo = devices.FRecNo;
    if (hostAddress >= 1 && devices.LocateAddress(loopKey, hostAddress)) {
        devices.FRecord.HasBaseSounder = 1;
        devices.FRecord.BaseSounderRecNo = quint16(deviceRecNo);
        devices.Post();
    }
    devices.GotoRecord(savedRecNo);
}

TfrmPC::TSubRead TfrmPC::ReadSubAddress(TPanelRecNo panel, TLoopRecNo loop, double protocolVersion, int subAddress,
                                        TDeviceRecNo device)
{
    TNetNode& nodes = *Nodes();
    if (!nodes.GotoRecord(panel.Value)) {
        AddFailureLine(QStringLiteral("Node not found in PC configuration. data not saved"));
        return TSubRead::Failed;
    }
    if (!nodes.FLoops->GotoRecord(loop.Value)) {
        AddFailureLine(QStringLiteral("Loop not found in PC configuration. Data not saved"));
        return TSubRead::Failed;
    }
    TDevice& devices = *nodes.FLoops->FDevices;
    if (!devices.GotoRecord(device.Value)) {
        AddFailureLine(QStringLiteral("Device not found in PC configuration. Address data not saved"));
        return TSubRead::Failed;
    }
    TSubDevice& subs = *devices.FSubDevices;
    if (!subs.FindSubAddress(devices.FRecord.RecNo, subAddress)) {
        AddFailureLine(QStringLiteral("Sub Device not found in PC configuration. Address data not saved"));
        return TSubRead::Failed;
    }
    const int node = nodes.FRecord.NodeNumber;
    const int loopNumber = nodes.FLoops->FRecord.LoopNumber;
    const int address = devices.FRecord.Address;
    FReportedDevicePart = DevicePart::Plain;
    const QByteArray text = ReadSubAddressRecord(node, loopNumber, address, subAddress);
    if (text.isEmpty())
        return TSubRead::NoData;
    const TCommsVersion version(protocolVersion);
    const int T = devices.FRecord.DeviceType;
    const RSubDeviceRec before = subs.FRecord;
    RSubDeviceRec r = before;
    TReplyCursor c(text);
    r.Zone = quint16(c.Num(3));
    r.Kind = quint16(c.Num(2));
    r.InputAction = quint16(c.Num(2));
    r.InputActionMsg = quint16(c.Num(2));
    const int m1 = c.Num(3);
    const bool input = IsOneOf(r.Kind, {DeviceKindSensor, DeviceKindCallPoint, DeviceKindInput}) || IsAddressableBaseType(T);
    const int m2 = input ? (c.Pos += 3, 0) : c.Num(3);
    const int s1 = c.Num(3), s2 = c.Num(3);
    int data1 = c.Num(3), data2 = c.Num(3);
    r.Data3 = quint16(c.Num(3));
    for (uint8_t* flag : {&r.Latching, &r.OutputDelayBypass, &r.PreAlarm, &r.Evacuatable, &r.DefRingMode,
                          &r.Silenceable, &r.PreAlarmOutput, &r.FaultOutput})
        *flag = c.Num(2) > 0;
    r.OutputType = quint16(c.Num(2));
    if (r.OutputType == 0 && !PointCarriesOutputFlags(r.Kind)) {
        // The places hold 0 whatever the point has: it keeps its own.
        r.Evacuatable = before.Evacuatable;
        r.Silenceable = before.Silenceable;
    }
    const QString location = c.Text(LocationWidth);
    if (version.Reaches(TCommsLevel::From3_0)) {
        r.AlertAlarmOutput = c.Num(2) > 0;
        r.TechAlarmOutput = c.Num(2) > 0;
        r.SecurityAlarmOutput = c.Num(2) > 0;
    }
    int part = DevicePart::Plain;
    if (version.Reaches(TCommsLevel::From4_0) && subAddress == 0 && text.size() > 94) {
        c.Pos = 95;
        part = c.Num(text.size() > 96 ? 3 : 2);
    }
    if (!c.Ok)
        return TSubRead::Invalid;
    // The part tells the device's type; the point's own marks stay as the project keeps them.
    FReportedDevicePart = part;

    r.Location = location;
    if (input) {
        r.InputDelay = quint16(m1);
    } else {
        r.InputDelay = 0;
        const bool seconds = IsDROVModuleType(T);
        r.DelayStage1 = float(seconds ? m1 : m1 / 60.0);
        r.DelayStage2 = float(seconds ? m2 : m2 / 60.0);
    }
    if (T == DeviceType::QMBHeatSensor)
        data1 -= 3, data2 -= 3;
    r.Data1 = quint16(data1);
    r.Data2 = quint16(data2);
    const RDeviceTemplateV2 tpl = Template(T);
    if ((tpl.Code == 1 || tpl.Code == 129) && !gProtocolUEnabled) {
        const int retype = r.Data3 == 1 ? 75 : r.Data3 == 2 ? 52 : r.Data3 == 4 ? 77 : r.Data3 == 8 ? 127 : -1;
        if (retype >= 0) {
            const int deviceKey = devices.FRecord.RecNo;
            SetReadDeviceType(retype);
            // A device given room for more points may have had its points moved.
            if (!subs.FindSubAddress(deviceKey, subAddress))
                return TSubRead::Failed;
            r.RecNo = subs.FRecord.RecNo;
        }
    }
    r.FlashPollLed = r.Data3 > 0;
    // Only some points' value field carries the polling LED flag; for the others there is none to
    // take, and a point of a device the project held keeps its own.
    const bool heldPoint = FReadPanelKnown && device.Value == FHeldDeviceRecNo && T == FHeldDeviceType;
    if (heldPoint && r.FlashPollLed != before.FlashPollLed &&
        !LoopPointValueField(r, T, nodes.FRecord.Protocol, gProtocolUEnabled).CarriesFlashPollLed) {
        r.FlashPollLed = before.FlashPollLed;
        NoteNotReported(true,
                        AddressText(loopNumber, address) + QStringLiteral(".%1").arg(subAddress, 2, 10, QLatin1Char('0')),
                        {QStringLiteral("polling LED flash")});
    }
    if (IsVolumeSounderType(T)) {
        // The sensitivities go out as they are kept: a zone-disablement sounder's "Include Zonal"
        // lives there.
        r.Data1 = quint16(PanelVolumeToDecibels(r.Data1, T));
        r.DaySensitivity = quint16(s1), r.NightSensitivity = quint16(s2);
    } else if (T == 11 || T == 125) {
        r.DaySensitivity = quint16(s1 * 10), r.NightSensitivity = quint16(s2 * 10);
    } else if (T == 12 || T == 80) {
        r.DaySensitivity = quint16(s1 * 100), r.NightSensitivity = quint16(s2 * 100);
    } else if (T == 14 || T == 167) {
        r.DaySensitivity = quint16(s1 * (r.Data1 == 2 ? 100 : 10));
        r.NightSensitivity = quint16(s2 * (r.Data2 == 2 ? 100 : 10));
    } else {
        r.DaySensitivity = quint16(s1), r.NightSensitivity = quint16(s2);
    }
    if (tpl.Protocol == 'A' && !IsOneOf(r.Kind, {DeviceKindCommon, DeviceKindOutput, DeviceKindSounder})) {
        if (s1 > 0)
            r.DaySensitivity = quint16(s1 * 100);
        if (s2 > 0)
            r.NightSensitivity = quint16(s2 * 100);
    }
    if (r.OutputType == 1) {
        // AAF outputs count seconds. Their record carries no latching, delay bypass or pre-alarm
        // flag.
        TurnAAFFlags(r, before, &RSubDeviceRec::Latching, &RSubDeviceRec::OutputDelayBypass, kAAFPointFlagsNotCarried);
        r.DelayStage1 = float(m1);
        r.DelayStage2 = float(m2);
    }
    subs.FRecord = r;
    subs.Post();
    return TSubRead::Done;
}

void TfrmPC::AddSubAddressLine(int subAddress, const QString& what)
{
    TNetNode& nodes = *Nodes();
    AddFailureLine(NodeHead(nodes.FRecord.NodeNumber) +
                   AddressText(nodes.FLoops->FRecord.LoopNumber, nodes.FLoops->FDevices->FRecord.Address) +
                   QStringLiteral(".%1 ").arg(subAddress, 2, 10, QLatin1Char('0')) + what);
}

void TfrmPC::AddNoDataLine(int subAddress)
{
    AddSubAddressLine(subAddress, QStringLiteral("No data sent from panel"));
}

TfrmPC::TSubRead TfrmPC::ReadSubAddressTwice(TPanelRecNo panel, TLoopRecNo loop, double protocolVersion,
                                             int subAddress, TDeviceRecNo device, bool mayEnd)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const TSubRead read = ReadSubAddress(panel, loop, protocolVersion, subAddress, device);
        if (read == TSubRead::NoData && !mayEnd)
            AddNoDataLine(subAddress);
        if (read != TSubRead::Invalid)
            return read;
    }
    AddSubAddressLine(subAddress, QStringLiteral("Invalid data from panel"));
    return TSubRead::Invalid;
}

bool TfrmPC::SetTypeByPointCount(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device, int code, char letter,
                                  int points)
{
    TNetNode& nodes = *Nodes();
    TDevice& devices = *nodes.FLoops->FDevices;
    for (int type = 0; type <= MaxDeviceType; ++type) {
        if (type == devices.FRecord.DeviceType || !HasPanelCode(type, code, letter) ||
            Template(type).SubAddressCount != points)
            continue;
        nodes.ChangeDeviceType(panel, loop, TDeviceType{type}, device);
        if (!nodes.GotoRecord(panel.Value) || !nodes.FLoops->GotoRecord(loop.Value) ||
            !devices.GotoRecord(device.Value) || devices.FRecord.DeviceType != type)
            return false;
        FUntoldTypes << AddressText(nodes.FLoops->FRecord.LoopNumber, devices.FRecord.Address) + QStringLiteral(" ") +
                            Template(type).LongName;
        return true;
    }
    return false;
}

void TfrmPC::ReadLoopAddress(TPanelRecNo panel, int loop, double protocolVersion, int address)
{
    TNetNode* nodesPtr = Nodes();
    if (!nodesPtr || !nodesPtr->GotoRecord(panel.Value)) {
        AddFailureLine(QStringLiteral("Node not found in PC configuration. data not saved"));
        return;
    }
    TNetNode& nodes = *nodesPtr;
    TLoop& loops = *nodes.FLoops;
    if (!loops.FindLoop(nodes.FRecord.RecNo, loop)) {
        AddFailureLine(QStringLiteral("Loop not found in PC configuration. Data not saved"));
        return;
    }
    const TLoopRecNo loopRec{loops.FRecNo};
    const int loopKey = loops.FRecord.RecNo;
    const char letter = loops.FRecord.Protocol;
    const int node = nodes.FRecord.NodeNumber;
    TDevice& devices = *loops.FDevices;
    SetTransferStatus(AddressText(loop, address));
    const TCommsVersion version(protocolVersion);
    FOldProtocol = !version.Reaches(TCommsLevel::From4_0);
    // A loop's first address never takes the answer from a block kept since an earlier read.
    if (address == 1)
        FLoopCacheStale = true;

    int code = ReadLoopDevice(node, loop, address);
    if (code == NoLoopAnswer) {
        // Silence says nothing about the device: the project keeps what it has.
        AddFailureLine(NodeHead(node) + AddressText(loop, address) + QStringLiteral(" No data sent from panel"));
        return;
    }
    if (code == NoLoopDevice) {
        if (devices.FindAddress(loopKey, address))
            nodes.DeleteDevice(panel, loopRec, TDeviceRecNo{devices.FRecNo});
        return;
    }
    code &= ~(letter == 'H' ? 256 : letter == 'A' ? 512 : 768);
    int t = DeviceTypeFromPanelCode(code, letter);
    // Several types share a code (the radio ranges share the RA95 codes). What the panel reports
    // further tells some of them apart; where it cannot, a device of the project at the address
    // whose type has this code keeps its type rather than becoming the lowest type of the code.
    const bool keepsType = t >= 0 && devices.FindAddress(loopKey, address) &&
                           HasPanelCode(devices.FRecord.DeviceType, code, letter);
    if (keepsType)
        t = devices.FRecord.DeviceType;
    if (t == 104)
        t = 114;
    if (t == -1) {
        AddFailureLine(AddressText(loop, address) + QStringLiteral(" Unknown Device Type"));
        return;
    }
    if (t == DeviceType::KMVWallSounder && address > kLastHostAddress)
        t = DeviceType::KMVBaseSounder;
    if (t == 74 && devices.LocateAddress(loopKey, address - BaseSounderOffset('A')) &&
        Template(devices.FRecord.DeviceType).Family == 4)
        t = 78;

    FHeldDeviceRecNo = FHeldDeviceType = -1;
    if (devices.FindAddress(loopKey, address)) {
        // A change of type gives the device the new type's points; a device that keeps its type
        // keeps its points, whose settings no reply carries stay as the project held them.
        if (devices.FRecord.DeviceType == t) {
            FHeldDeviceRecNo = devices.FRecNo;
            FHeldDeviceType = t;
        }
        if (devices.FRecord.DeviceType != t) {
            nodes.ChangeDeviceType(panel, loopRec, TDeviceType{t}, TDeviceRecNo{devices.FRecNo});
        } else if (nodes.FRecord.RecalcNeeded == 0) {
            // The points read may draw other currents.
            nodes.FRecord.RecalcNeeded = 1;
            nodes.Post();
        }
    } else if (!nodes.AddDevice(panel, loopRec, TDeviceType{t}, address, 1, QString())) {
        AddFailureLine(NodeHead(node) + AddressText(loop, address) +
                       QStringLiteral(" Device not added, the panel has no points left"));
        return;
    }
    if (!nodes.GotoRecord(panel.Value) || !loops.GotoRecord(loopRec.Value) || !devices.FindAddress(loopKey, address))
        return;
    const TDeviceRecNo d{devices.FRecNo};
    const int deviceKey = devices.FRecord.RecNo;
    TSubDevice& subs = *devices.FSubDevices;
    // Puts the panel, loop and device cursors back on the device read, as a sub-address read moves them.
    auto device = [&]() -> bool {
        return nodes.GotoRecord(panel.Value) && loops.GotoRecord(loopRec.Value) && devices.GotoRecord(d.Value);
    };
    auto setType = [&](int type) {
        if (device())
            SetReadDeviceType(type);
        t = devices.FRecord.DeviceType;
    };
    // Before its points are read a device takes a new type whole, with the points a new device
    // of that type has: the reads then fill what the panel reports, and what no reply carries is
    // as the type gives it.
    auto retype = [&](int type) {
        if (device() && devices.FRecord.DeviceType != type)
            nodes.ChangeDeviceType(panel, loopRec, TDeviceType{type}, d);
        if (device())
            t = devices.FRecord.DeviceType;
    };
    t = devices.FRecord.DeviceType;

    bool readZero = false;
    int part = DevicePart::Plain;
    RSubDeviceRec last{};
    if (version.Reaches(TCommsLevel::From4_0)) {
        if (ReadsSubAddressZeroFirst(t)) {
            if (ReadSubAddressTwice(panel, loopRec, protocolVersion, 0, d) == TSubRead::Invalid)
                return;
            part = FReportedDevicePart;
            readZero = subs.FindSubAddress(deviceKey, 0);
            last = subs.FRecord;
            if (!device())
                return;
            t = devices.FRecord.DeviceType;
        }
        // A VQD sounder at a host's address stands on a wall, not on a base.
        if (address <= kLastHostAddress && IsOneOf(t, {DeviceType::VQDBaseSounder, DeviceType::VQDBaseSounderBeacon}))
            setType(t == DeviceType::VQDBaseSounderBeacon ? DeviceType::VQDWallSounderBeacon : DeviceType::VQDWallSounder);
        // Only the newer twin's own part names it: a family-1 sensor with a base sounder reports
        // a part too, and stays the type it is.
        if (readZero && part == DevicePart::NewerTwin && NewerCodeTwin(t) >= 0)
            retype(NewerCodeTwin(t));
    }
    // The refinement reads a day mode as a device's identity; a device the project already knows
    // by this code may simply be set to that mode. Without a sub-address 0 read first (below 4.0)
    // the device's own first point, as the project holds it, stands in for it.
    if (letter == 'A' && !keepsType) {
        if (!readZero && subs.FindSubAddress(deviceKey, 0))
            last = subs.FRecord;
        retype(RefineAType(code, t, true, last, part));
    }

    // A type the code shares with others is a guess: where the panel reports fewer points, the
    // code's type with that many is the one fitted, and the notes name it.
    const bool guessed = !keepsType && letter == 'A';
    bool typedByPoints = false;
    int count = Template(t).SubAddressCount;
    bool readAny = false;
    for (int i = 0; i < count; ++i) {
        const TSubRead read = ReadSubAddressTwice(panel, loopRec, protocolVersion, i, d, guessed && i > 0);
        if (read == TSubRead::Invalid)
            return;
        if (read == TSubRead::NoData && guessed && i > 0) {
            if (!device())
                return;
            if (SetTypeByPointCount(panel, loopRec, d, code, letter, i)) {
                // The points read go again into the points of the type the device has now.
                typedByPoints = true;
                for (int again = 0; again < i; ++again)
                    if (ReadSubAddressTwice(panel, loopRec, protocolVersion, again, d) == TSubRead::Invalid)
                        return;
                if (!device())
                    return;
                t = devices.FRecord.DeviceType;
                break;
            }
            AddNoDataLine(i);
        }
        if (subs.FindSubAddress(deviceKey, i)) {
            last = subs.FRecord;
            readAny = true;
        }
        if (!device())
            return;
        t = devices.FRecord.DeviceType;
        if (i == 0 && t == 9 && (last.Data1 & 3) != 0)
            count = std::min(count, 9);
    }
    if (letter == 'A' && readAny && !keepsType && !typedByPoints)
        setType(RefineAType(code, t, false, last, FReportedDevicePart));
    if ((t == 9 || t == 128) && subs.FindSubAddress(deviceKey, 0) && subs.FRecord.Data1 == 1)
        setType(126);
    if (!keepsType && !typedByPoints) {
        // Another type the program offers shares the code, and nothing the panel reported tells
        // which of them the device is.
        for (int other = 0; other <= MaxDeviceType; ++other) {
            if (other == t || !HasPanelCode(other, code, letter) || Template(other).USAOnly ||
                ReadTellsApart(t, other, code, letter, version))
                continue;
            FUnsureTypes << AddressText(loop, address) + QStringLiteral(" ") + Template(t).LongName;
            break;
        }
    }

    if (!device())
        return;
    const int host = BaseSounderHost(t, address);
    if (host >= 0) {
        SetBaseSounderHost(loopKey, host, deviceKey);
    } else if (devices.FRecord.HasBaseSounder) {
        devices.FRecord.HasBaseSounder = 0;
        devices.Post();
    }
    if (address > BaseSounderOffset('A') && nodes.FRecord.Protocol == 'A')
        SetBaseSounderHost(loopKey, address - BaseSounderOffset('A'), deviceKey);
}
