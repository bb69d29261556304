/*
 * Turns sounder volumes into alarm current from a fixed table, sums it per loop, counts a loop's
 * radio devices and decides whether a radio device may be added or a master removed. Both
 * LoopSounderCurrent overloads end in StoredOrSummedCurrent, which keeps the sum in the loop
 * record so that later calls can skip the devices. The work goes through the cursors of the
 * network's tables and moves them. The gates and the recount therefore hold a TKeptCursors;
 * LoopSounderCurrent and RadioDevicesText do not put the cursors back.
 */
#include "ui/ZpLoopCurrent.h"

#include <array>

#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

namespace {

// Volume in dB and the alarm current of one sounder: single-panel mode, beacon sounders of the
// 'H' range (types 113 and 130), every other type.
struct TVolumeCurrent {
    int Volume;
    float SinglePanel;
    float Beacon;
    float Other;
};

// Volumes are matched exactly, so 75 finds no row and gives 0. A 0.0f in the single-panel column,
// as at 80 dB, likewise adds nothing to the sum.
constexpr std::array<TVolumeCurrent, 16> kVolumeCurrents = {{
    {50, 0.0f, 5.3f, 0.8f},    {55, 0.0f, 5.3f, 0.8f},    {60, 0.0f, 5.3f, 0.8f},   {70, 0.8f, 5.3f, 0.8f},
    {78, 1.5f, 6.0f, 1.5f},    {80, 0.0f, 6.5f, 2.0f},    {81, 1.9f, 6.5f, 2.0f},   {85, 2.8f, 7.5f, 3.0f},
    {88, 4.4f, 9.0f, 4.5f},    {90, 0.0f, 11.0f, 6.5f},   {91, 6.4f, 11.0f, 6.5f},  {93, 8.1f, 12.5f, 8.0f},
    {94, 9.6f, 14.5f, 10.0f},  {95, 10.8f, 15.5f, 11.0f}, {98, 16.2f, 20.7f, 16.2f}, {100, 0.0f, 12.5f, 8.0f},
}};

bool IsVolumeSounder(int type)
{
    return type == 6 || type == 7 || type == 112 || type == 113 || type == 129 || type == 130;
}

bool IsHighOutputSounder(int type)
{
    return type == 16 || type == 114;
}

bool IsLoopBeacon(int type)
{
    return type == 76 || type == 81;
}

bool IsCountedRadioDevice(int type)
{
    return (type >= 91 && type <= 97) || type == 107;
}

// Sub-address 0's day setting, which holds a sounder's volume; -1 when it cannot be read.
int SounderVolume(const TDevice& devices, const RDeviceRec& device)
{
    const TSubDevice& subs = *devices.FSubDevices;
    const int first = device.FirstSubDevice;
    // -1 rather than 0 marks an unreadable volume, because SounderCurrentForVolume takes 0 to mean
    // the panel's default.
    if (first < 0 || first >= subs.FCount)
        return -1;
    return subs.At(first).Data1;
}

}  // namespace

float SounderCurrentForVolume(const TNetwork& net, int volume, int deviceType)
{
    // The default belongs to the panel the node cursor is on, so that cursor has to be on the
    // loop's panel before a sum starts. A default of 0 gives 0 even when the sounder has a volume
    // of its own.
    const int defaultVolume = net.FNodes->FRecord.DefaultVolume;
    if (defaultVolume == 0)
        return 0.0f;
    if (volume == 0)
        volume = defaultVolume;
    for (const TVolumeCurrent& row : kVolumeCurrents) {
        if (row.Volume != volume)
            continue;
        // Single-panel mode is asked first and overrides the beacon figure: at 85 dB it gives 2.8,
        // otherwise a beacon sounder gives 7.5 and other types 3.0.
        if (GetProductMode() == 1)
            return row.SinglePanel;
        return IsVQDSounderBeaconType(deviceType) ? row.Beacon : row.Other;
    }
    return 0.0f;
}

bool LoopSounderCurrentReadsDevices(const RLoopRec& loop, bool recompute)
{
    // Exactly 0 doubles as the mark for not yet summed, so a loop whose devices truly add up to 0
    // is summed again on each call.
    return loop.DeviceCount != 0 && (loop.SounderLoad == 0.0f || recompute);
}

namespace {

// The stored figure, or the sum over the loop's devices (which `devicesOf` gives only when the sum
// is needed) stored in the loop record.
template <typename DevicesOf>
float StoredOrSummedCurrent(TNetwork& net, int loopRecNo, bool recompute, DevicesOf devicesOf)
{
    TLoop& loops = *net.FNodes->FLoops;
    const TDevice& devices = *loops.FDevices;
    if (!loops.GotoRecord(loopRecNo))
        return 0.0f;
    RLoopRec& loop = loops.FRecord;
    // A loop that has lost its last device may still hold an old sum; without this reset the test
    // below would hand it back.
    if (loop.SounderLoad != 0.0f && loop.DeviceCount == 0) {
        loop.SounderLoad = 0.0f;
        loops.Post();
    }
    if (!LoopSounderCurrentReadsDevices(loop, recompute))
        return loop.SounderLoad;
    float total = 0.0f;
    for (int n : devicesOf()) {
        // A number from the caller's list may be out of range, deleted or on another loop by now,
        // so it is checked before it counts.
        if (n < 0 || n >= devices.FCount)
            continue;
        const RDeviceRec& device = devices.At(n);
        if (device.Deleted != 0 || device.LoopKey != loopRecNo)
            continue;
        if (IsVolumeSounder(device.DeviceType)) {
            const int volume = SounderVolume(devices, device);
            if (volume >= 0)
                total += SounderCurrentForVolume(net, volume, device.DeviceType);
        } else if (IsHighOutputSounder(device.DeviceType)) {
            // These types are rated at the 100 dB row whatever their own setting, which gives 0 in
            // single-panel mode.
            total += SounderCurrentForVolume(net, 100, device.DeviceType);
        } else if (IsLoopBeacon(device.DeviceType)) {
            total += 5.0f;
        }
    }
    loop.SounderLoad = total;
    loops.Post();
    return total;
}

}  // namespace

float LoopSounderCurrent(TNetwork& net, int loopRecNo, bool recompute)
{
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    return StoredOrSummedCurrent(net, loopRecNo, recompute, [&] {
        // The record numbers are gathered first and the summing reads them with At, so the search
        // that moves the device cursor is over before any figure is added.
        std::vector<int> found;
        for (bool more = devices.FindFirstOfLoop(loopRecNo); more; more = devices.FindNextOfLoop(loopRecNo))
            found.push_back(devices.FRecNo);
        return found;
    });
}

float LoopSounderCurrent(TNetwork& net, int loopRecNo, const std::vector<int>& loopDevices, bool recompute)
{
    // The return type is spelled out because a plain lambda would return a copy of the vector.
    return StoredOrSummedCurrent(net, loopRecNo, recompute, [&]() -> const std::vector<int>& { return loopDevices; });
}

float LoopCurrentPercent(float milliamps)
{
    // 195 mA is 50% of the 390 budget but about 108% of the 180 one; the result is not capped at
    // 100.
    return milliamps * 100.0f / (GetProductMode() == 1 ? 180.0f : 390.0f);
}

void RadioDevicesText(TNetwork& net, int panelRecNo, int loopRecNo, QString& text)
{
    // Cleared before the checks so that each early return leaves an empty text. A loop with
    // devices but no radio still reports 0.
    text.clear();
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    if (!nodes.GotoRecord(panelRecNo) || !loops.GotoRecord(loopRecNo) || loops.FRecord.DeviceCount <= 0)
        return;
    int radios = 0;
    for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo))
        radios += IsCountedRadioDevice(devices.FRecord.DeviceType) ? 1 : 0;
    text = QString::number(radios) + QStringLiteral(" Radio Devices Installed");
}

namespace {

constexpr int kRadioMaster = 98;
constexpr int kRadioInterface = 117;
// The refusal message in CheckRadioAddA spells out this number itself, so the two have to change
// together.
constexpr int kMaxRadioInterfaces = 5;
constexpr int kRadiosPerMaster = 32;

bool IsMasterServedRadio(int type) { return type >= 91 && type <= 97; }
bool IsRadioAddedToULoop(int type) { return IsMasterServedRadio(type) || (type >= 106 && type <= 108); }
bool IsRadioAddedToALoop(int type)
{
    return (type >= 117 && type <= 124) || (type >= 150 && type <= 160) || type == 169;
}

bool HasCatalogueProtocol(int type, char protocol)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t.Protocol == protocol;
}

// Puts the panel, loop and device cursors back where the rule found them.
class TKeptCursors {
public:
    // m_nodes is declared first and so is initialised first, which the other three initialisers
    // rely on.
    explicit TKeptCursors(TNetwork& net)
        : m_nodes(*net.FNodes), m_panel(m_nodes.FRecNo), m_loop(m_nodes.FLoops->FRecNo),
          m_device(m_nodes.FLoops->FDevices->FRecNo)
    {
    }
    ~TKeptCursors()
    {
        m_nodes.GotoRecord(m_panel);
        m_nodes.FLoops->GotoRecord(m_loop);
        m_nodes.FLoops->FDevices->GotoRaw(m_device);
    }
    TKeptCursors(const TKeptCursors&) = delete;
    TKeptCursors& operator=(const TKeptCursors&) = delete;

private:
    TNetNode& m_nodes;
    int m_panel;
    int m_loop;
    int m_device;
};

bool PanelAndLoopReadable(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop)
{
    return net.FNodes->GotoRecord(panel.Value) && net.FNodes->FLoops->GotoRecord(loop.Value);
}

template <typename Counted>
int CountLoopDevices(TNetwork& net, int loopRecNo, Counted counted)
{
    TDevice& devices = *net.FNodes->FLoops->FDevices;
    int n = 0;
    for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo))
        n += counted(int(devices.FRecord.DeviceType)) ? 1 : 0;
    return n;
}

}  // namespace

float AdjustLoopSounderCurrent(TNetwork& net)
{
    TKeptCursors kept(net);
    // The loop is read before the recount, whose search moves the device cursor. The result is
    // ready before `kept` goes out of scope and restores the cursors.
    const int loop = net.FNodes->FLoops->FDevices->FRecord.LoopKey;
    return LoopSounderCurrent(net, loop, true);
}

int HighestLoopAddress(char protocol)
{
    const int own = TLoop::MaxAddressOf(protocol);
    return own == 0 ? 128 : own;
}

bool CheckRadioAddU(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type)
{
    if (!IsRadioAddedToULoop(type.Value))
        return true;
    TKeptCursors kept(net);
    if (!HasCatalogueProtocol(type.Value, 'U') || !PanelAndLoopReadable(net, panel, loop)) {
        MessageDlg(QStringLiteral("There are no free Radio addresses.\rYou must add a Radio Vidadave Master to add a "
                                  "Radio device to this loop."),
                   TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    // A 'U' loop takes any number of radio devices when one is added.
    return true;
}

bool CheckRadioAddA(TNetwork& net, [[maybe_unused]] TPanelRecNo panel, TLoopRecNo loop, TDeviceType type)
{
    if (!IsRadioAddedToALoop(type.Value))
        return true;
    TKeptCursors kept(net);
    // Every other type is settled by its catalogue protocol alone, and a refusal here shows no
    // message.
    if (type.Value != kRadioInterface)
        return HasCatalogueProtocol(type.Value, 'A');
    if (CountLoopDevices(net, loop.Value, [](int t) { return t == kRadioInterface; }) < kMaxRadioInterfaces)
        return true;
    MessageDlg(QStringLiteral("There can only be a maximum of 5 ZUzevar Loop Interface Modules per Loop."),
               TMsgDlgType::mtWarning, mbOK);
    return false;
}

bool VidadaveMasterDeletable(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type)
{
    // Looks at the current device's own record, not at `type`, and has to do so before the counts
    // below move the device cursor.
    if (net.FNodes->FLoops->FDevices->FRecord.DeviceType != kRadioMaster)
        return true;
    TKeptCursors kept(net);
    if (!HasCatalogueProtocol(type.Value, 'U') || !PanelAndLoopReadable(net, panel, loop))
        return false;
    const int masters = CountLoopDevices(net, loop.Value, [](int t) { return t == kRadioMaster; });
    const int radios = CountLoopDevices(net, loop.Value, IsMasterServedRadio);
    // The master to be deleted is still among those counted, hence the minus one. With two masters
    // 32 radios pass and 33 do not; a single master can go only when no such radio is left.
    return radios <= kRadiosPerMaster * (masters - 1);
}

bool CanDeleteVidadaveMaster(TNetwork& net, TPanelRecNo panel, TLoopRecNo loop, TDeviceType type)
{
    const bool allowed = VidadaveMasterDeletable(net, panel, loop, type);
    if (!allowed)
        MessageDlg(QStringLiteral("You can not delete the Radio Vidadave Master - You must delete enough Radio "
                                  "devices first."),
                   TMsgDlgType::mtWarning, mbOK);
    return allowed;
}
