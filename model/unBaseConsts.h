// The device catalogue and the small fixed vocabularies that go with it: device kinds, input
// actions, panel input functions, sensor modes, device filters, ring modes, output modes, entry
// operators, sounder tones and volumes, the volume-dependent sounder currents, sensitivity limits,
// base-sounder rules and the panel code lookup. Everything here is a pure function over constant
// data; nothing holds state.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Device types run from 0 to MaxDeviceType. Device records store the type number, so the
// numbering is part of the record file format and never changes.
inline constexpr int32_t MaxDeviceType = 178;

// Device kinds (RDeviceTemplateV2::Kind and the sub-device record's kind).
inline constexpr int32_t DeviceKindNone = 0;
inline constexpr int32_t DeviceKindCommon = 1;  // modules with several points
inline constexpr int32_t DeviceKindSensor = 2;
inline constexpr int32_t DeviceKindCallPoint = 3;
inline constexpr int32_t DeviceKindBase = 4;
inline constexpr int32_t DeviceKindInput = 5;
inline constexpr int32_t DeviceKindOutput = 6;
inline constexpr int32_t DeviceKindSounder = 7;

// One catalogue entry. A default-constructed entry is the "no device" entry that an empty
// catalogue row or an unknown type answers.
struct RDeviceTemplateV2
{
    int32_t Code = -1;            // device code the panels use; several types may share one
    int32_t Kind = DeviceKindNone;
    int32_t Family = -1;          // device range: the page of the device lists showing the type
    QString LongName;
    QString ShortName;
    int32_t SubAddressCount = 0;  // points the device occupies, its own address included
    char Protocol = ' ';          // loop protocol 'A', 'H' or 'U'
    uint8_t USAOnly = 0;          // 1: kept out of the device lists and the add bar
    int32_t ImageIndex = 0;       // picture in the device picture list
    double QuiescentCurrent = 0;  // mA
    double AlarmCurrent = 0;      // mA
};

// Fills Template with the catalogue row of DeviceType; an empty row or a type outside
// 0..MaxDeviceType gives the "no device" entry.
void GetDeviceTemplate(int32_t DeviceType, RDeviceTemplateV2 &Template);

// Whether DeviceType has a row of its own in the catalogue (not an empty row, nor a type outside it).
bool IsCatalogueDeviceType(int32_t DeviceType);

// The device type a panel means by a device code on a loop of the given protocol letter, or -1.
int32_t DeviceTypeFromPanelCode(int32_t Code, char Protocol);

// Name lookups. Where a value has no name, GetInputActionName and GetSensorModeName leave
// Name as it was; the others empty it.
void GetDeviceKindName(int32_t Kind, QString &Name);
void GetInputActionName(int32_t Action, QString &Name);
void GetInputFunctionName(int32_t Function, QString &Name);
void GetSensorModeName(int32_t Mode, bool Numbered, QString &Name);
void GetDeviceFilterName(int32_t Filter, QString &Name);

// A panel's default ringing mode (0 Common, 1 Zonal, 2 Two Stage, 3 Hotel Mode); empty for another.
QString GetRingModeText(int32_t Mode);
inline constexpr int RingModeHotel = 3;
// An action's output mode (OutputModeIntermittent, OutputModeContinuous, OutputModeMarch); empty
// for another.
QString GetOutputModeName(int32_t Mode);
// An entry's operator (1 AND, 2 OR, 4 Coincidence, 8 NOT, 16 and 48 coincidence by device, with
// and without call points). The windows word them differently: GetLogicName, for the wizards and
// the report, names the first four and gives an empty text for any other code; LogicText, for the
// list beside the tree, names all six and leaves Text as it was for any other code.
QString GetLogicName(int32_t Operator);
void LogicText(int32_t Operator, QString &Text);

// Input actions with a meaning of their own elsewhere in the program.
inline constexpr int32_t InputActionTransparent = 10;
inline constexpr int32_t InputActionDisablement = 11;
inline constexpr int32_t InputActionTestMode = 12;

// Sounder tones the editors offer. While loop protocol 'U' is in use (gProtocolUEnabled) the
// 'U' panels' three tones are offered whatever ShortList says; otherwise ShortList gives the
// first 7 of the 51 tones.
QStringList GetToneList(bool ShortList);
// Single tones (30) or primary/secondary tone pairs (15) of 'A' panels.
QStringList GetTonePairList(bool SingleTones);
// Sounder volumes in dB as decimal texts: 7 in the short list, 13 in the full one.
QStringList GetVolumeList(bool ShortList);

// Kinds 2 to 5 (sensor, call point, base, input) are inputs; every other kind is an output.
bool IsInputKind(int32_t Kind);
// Base sounders that carry a detector.
bool IsBaseSounderType(int32_t DeviceType);
// As IsBaseSounderType, but the auxiliary powered sounder counts only when ExcludeAuxSounder is false.
bool IsBaseSounderTypeEx(int32_t DeviceType, bool ExcludeAuxSounder);
// The radio devices of 'U' loops.
bool IsRadioDeviceType(int32_t DeviceType);
// Whether a device of DeviceType may be fitted to a base sounder of BaseType.
bool CanMountOnBase(int32_t BaseType, int32_t DeviceType);
// Sensors whose detection mode can be switched.
bool HasSensorModes(int32_t DeviceType);
// Lower (Upper false) or upper limit of the type's adjustable sensitivity, in the units the user sees.
double GetSensitivityLimit(int32_t DeviceType, bool Upper, int32_t SensorMode);

// Fills Template as GetDeviceTemplate does, then gives the sounder types the alarm current of
// their volume setting (Volume in dB; a 0 volume takes DefaultVolume for the types that have one).
void SounderCurrent(int32_t DeviceType, int32_t Volume, int32_t DefaultVolume, RDeviceTemplateV2 &Template);
