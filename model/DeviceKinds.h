#pragma once
// What a device type can do, as named sets of catalogue types: the editors, the senders, the
// readers and the list ask these instead of comparing type numbers. The more general predicates
// that need the catalogue itself (IsInputKind, IsBaseSounderType, IsRadioDeviceType,
// HasSensorModes, CanMountOnBase) live beside it in unBaseConsts.h.
#include <initializer_list>

constexpr bool IsOneOf(int value, std::initializer_list<int> set)
{
    for (const int v : set)
        if (v == value)
            return true;
    return false;
}

// The device types a single rule is written for, by the name the catalogue gives them.
namespace DeviceType {
constexpr int KMVWallSounder = 6;
constexpr int KMVBaseSounder = 7;
constexpr int QMBHeatSensor = 80;           // keeps its modes 3 below the panel's numbers
constexpr int KMVRemoteIndicator = 81;
constexpr int AddressableStatusUnit = 79;     // reports through its first point alone
constexpr int PlatformSounder = 101;        // shown below its host like a base sounder
constexpr int VQDBaseSounder = 112;
constexpr int VQDBaseSounderBeacon = 113;
constexpr int VQDWallSounder = 129;
constexpr int VQDWallSounderBeacon = 130;
}  // namespace DeviceType

// How far above its host's address a base sounder stands on a loop of the protocol letter.
constexpr int BaseSounderOffset(char protocol)
{
    switch (protocol) {
    case 'A': return 126;
    case 'U': return 120;
    default: return 127;
    }
}

// Mixed input/output devices whose points take part in their zone's disablement by choice.
constexpr bool IsZoneDisablementType(int type)
{
    return IsOneOf(type, {5, 6, 7, 8, 9, 10, 15, 16, 49, 50, 51, 52, 55, 56, 57, 58, 64, 69, 112, 113, 114, 123, 124,
                          126, 127, 129, 130, 170});
}

// ---- sensors ----
// 'U' sensors whose modes of operation take the place of their sensitivities.
constexpr bool IsProtocolUMultiModeType(int type) { return IsOneOf(type, {85, 93, 102, 106, 107, 109, 110, 111}); }
// 'U' sensors whose sensitivity boxes give way to mode lists.
constexpr bool IsModeListSensorType(int type) { return IsOneOf(type, {83, 84, 85, 91, 102, 106, 107, 109, 110, 111}); }
// 'U' sensors whose chosen mode is the entry of the day and night mode lists.
constexpr bool IsModeEntrySensorType(int type) { return IsOneOf(type, {83, 84, 91, 92}); }
// 'U' heat sensors: their modes are chosen in the A and B lists.
constexpr bool IsHeatModeSensorType(int type) { return IsOneOf(type, {85, 102, 106, 107, 109, 110, 111}); }
// Of those, the ones that offer nothing but heat modes.
constexpr bool IsHeatOnlySensorType(int type) { return IsOneOf(type, {85, 106, 107, 109, 110, 111}); }
// The 'U' sensors the sensor page lays out for that protocol.
constexpr bool IsProtocolUSensorType(int type)
{
    return IsOneOf(type, {83, 84, 85, 91, 92, 93, 106, 107, 109, 110, 111});
}
// Sensors with a polling LED choice.
constexpr bool IsPollingLedType(int type) { return IsOneOf(type, {14, 80, 83, 84, 85, 86, 89, 109, 110, 167, 168}); }
// Whose polling LED choice reads "No Flash" rather than "Flash".
constexpr bool IsNoFlashPollLedType(int type) { return IsOneOf(type, {14, 80, 135, 167, 168}); }
// Multi-sensors without a heat mode of their own.
constexpr bool IsHeatModeExclusionType(int type) { return IsOneOf(type, {14, 167, 168}); }
// Inputs whose delay cannot be chosen.
constexpr bool IsFixedInputDelayType(int type) { return IsOneOf(type, {14, 22, 23, 24, 25, 80, 135, 168}); }

// ---- call points and inputs ----
// 'U' call points and inputs with a flashing call-point LED.
constexpr bool HasCallPointLedFlash(int type) { return IsOneOf(type, {86, 87, 89}); }
// Three-point input units whose zone goes to their other address too.
constexpr bool IsZoneCopyType(int type) { return IsOneOf(type, {19, 105, 136}); }

// ---- sounders and outputs ----
// The VQD sounder beacons: a sounder with a beacon point, on a base (113) or a wall (130).
constexpr bool IsVQDSounderBeaconType(int type)
{
    return IsOneOf(type, {DeviceType::VQDBaseSounderBeacon, DeviceType::VQDWallSounderBeacon});
}
// The loop beacons that fit a base sounder: 76 on the 'H' bases, 77 on the RA95 ancillary base.
constexpr bool IsBaseBeaconType(int type) { return IsOneOf(type, {76, 77}); }
// The VQD sounders: base (112, 113) and wall (129, 130) models with one volume table of their own.
constexpr bool IsVQDSounderType(int type) { return IsOneOf(type, {112, 113, 129, 130}); }
// The KMV sounders whose presence on a panel's loops decides its default volume table.
constexpr bool IsKMVSounderType(int type) { return IsOneOf(type, {6, 7, 16}); }
// The RA95 sounders whose presence on a panel's loops offers the RA95 tones.
constexpr bool IsRA95SounderType(int type) { return IsOneOf(type, {52, 74, 127}); }
// 'A' sounders and beacons without the loop sounder settings.
constexpr bool IsNoSounderSettingsType(int type) { return IsOneOf(type, {52, 74, 75, 77, 78, 124}); }
// Outputs whose alert output choice is restricted.
constexpr bool IsAlertRestrictedType(int type) { return IsOneOf(type, {46, 50, 51, 57, 58, 64, 74, 77, 78, 162}); }
// 'U' outputs without an alert output.
constexpr bool IsNoAlertOutputType(int type) { return IsOneOf(type, {88, 100, 101}); }
// Sounders whose volume setting travels in the point's first data word.
constexpr bool IsVolumeSounderType(int type) { return IsOneOf(type, {6, 7, 112, 113, 114, 116, 129, 130}); }
// Outputs driven by a sounder pattern.
constexpr bool IsSounderPatternType(int type) { return IsOneOf(type, {19, 71, 72, 105, 136}); }

// ---- inputs and bases ----
// The addressable bases ('H'): their points count their delay as an input's.
constexpr bool IsAddressableBaseType(int type) { return IsOneOf(type, {1, 2}); }
// The DROV input modules: their outputs count delays in seconds and their inputs have thresholds.
constexpr bool IsDROVModuleType(int type) { return IsOneOf(type, {103, 104}); }
// The 'A' ZUzevar wireless devices, whose panel code and first value tell which one they are.
constexpr bool IsZUzevarWirelessType(int type)
{
    return (type >= 117 && type <= 124) || (type >= 156 && type <= 159) || type == 169;
}
