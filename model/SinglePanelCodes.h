#pragma once
// The single-loop panel's own encodings: "~"-separated fields, volume codes, logic codes, the panel
// point and sub-address flag bytes and the sub-address action code. The single-panel text import
// and the single-loop panel link both read and write through these, so each code has one home.
#include <cstdint>
#include <optional>

#include <QString>

// Bounds of the single-panel configuration and its fields, shared by the text file and the link.
struct TSinglePanelBounds {
    static constexpr qsizetype MaxFileBytes = 1024 * 1024;
    static constexpr qsizetype MaxLineBytes = 1024;
    static constexpr int Zones = 16;
    static constexpr int Points = 24;
    static constexpr int MaxZone = 16;
    static constexpr int MaxByte = 255;
    static constexpr int MaxMinutes = 1440;
    static constexpr int MaxTimes = 14;
    static constexpr int MaxDevices = 127;
    static constexpr int FirstOutput = 17;  // "0~n": panel output n - 16, local I/O record n - 17
    static constexpr int LastOutput = 40;
    // Where the import puts a device's base sounders above its address.
    static constexpr int BaseSounderOffset = 127;  // the type-7 base of a device with a volume
    static constexpr int AttachedOffset = 126;     // the type-74 base of an "A" sensor
    static constexpr int BaseSounderType = 7;
    static constexpr int AttachedType = 74;
    static constexpr int SounderType = 6;
    // Added to a point's code when it carries the extended setting.
    static constexpr int ExtendedCode = 128;
    // Device ranges the lines treat apart: the first, whose devices keep the extended setting as
    // they are, and that of the extended twins, whose attached base is the extended base type.
    static constexpr int FirstFamily = 1;
    static constexpr int ExtendedFamily = 4;
    static constexpr int ExtendedBaseType = 78;
};

struct RLocalIORec;
struct RSubDeviceRec;

// Fields of a line separated by "~".
QString FirstField(const QString& line);
// After the first "~" up to the next; the whole line when it has no "~".
QString SecondField(const QString& line);
// After the second "~" up to the next; with fewer than two "~", the first field.
QString ThirdField(const QString& line);
QString TextAfterLastTilde(const QString& line);

// A decimal integer with an optional sign and nothing else; none for any other text or one that
// does not fit.
std::optional<int> ParseWholeNumber(const QString& text);

// Volume codes: "17" is the panel's default volume (0 dB), an unknown code 255 (no volume).
int VolumeCodeToDecibels(const QString& code);
// 0 dB stands for the panel's default volume `defaultVolume`; a level without a code gives "10".
QString DecibelsToVolumeCode(int decibels, int defaultVolume);

// Which half of a logic code, whether it is read or built, and the output form it is built with:
// distinct types, so that the arguments cannot be swapped.
enum class TLogicWhich : uint8_t { Operator = 0, OutputType = 1 };
enum class TLogicMode : uint8_t { Decode = 0, Encode = 1 };
struct TIntermittent {
    int Value;  // 1 for an intermittent output, 0 for a continuous one
};
// Decode: the operator (1 AND, 2 OR, 4 Coincidence) or output type (1 intermittent, 2 continuous)
// of code 1, 2, 4, 9, 10 or 12; 0 for any other. Encode: `code` is the operator and the result the
// code of that operator in the given output form; 0 for any other operator or form.
int ConvertLogicCode(int code, TLogicWhich which, TLogicMode mode = TLogicMode::Decode,
                     TIntermittent value = TIntermittent{1});

// How much of a line a reader takes: zone, flags, text (or value and location), or the flags alone.
enum class TLineForm : uint8_t { Whole, FlagsOnly };

// A panel point line zone~flags~text (or, flags only, its flags): false, with the record unchanged,
// when the zone or flags are not numbers. Marks the point in use.
bool ReadLocalIOLine(RLocalIORec& point, const QString& line, TLineForm form);
uint8_t LocalIOFlags(const RLocalIORec& point);

// A sub-address line zone~flags~value~location~ (or, flags only, its flags) of a point of a device
// of `deviceType` on a loop of `protocol`: false, with the record unchanged, when a number field
// is not a number. `attachBase` tells whether the line asks for the attached base sounder of an
// "A" sensor, which the caller adds.
bool ReadSubDeviceLine(RSubDeviceRec& point, int deviceType, char protocol, const QString& line, TLineForm form,
                       bool& attachBase);
uint8_t SubDeviceFlags(const RSubDeviceRec& point);
// The input action an action code 0 to 5 stands for; -1 for any other code.
int InputActionOfCode(int code);
int SubDeviceActionCode(const RSubDeviceRec& point);

// The device type of a device line's code (its second field, or the whole text), or -1.
int ParseDeviceType(const QString& line, bool wholeText, char protocol);

// The VEriviv twin an RA95 device becomes when one of its points carries the extended code; the
// type itself when it has none.
int ExtendedTypeOf(int type);
// Whether a point of `type` may carry the extended code on the panel's line: not where the twin
// has other points than the type, as the lines would then read back as a device they do not fit.
bool LineCarriesExtendedCode(int type);
// The scale of a point's value on the panel's line: the sensitivity is the value times it, 0 where
// the value is the sensitivity itself; none for a type without a scale of its own. A multi-sensor
// whose first mode word (`modeWord`) is 2 gives its sensitivity in hundreds.
std::optional<int> LineValueScaleOf(int type, int modeWord = 0);
// Multi-sensors whose two mode words travel in the sixth and seventh fields of a point's line: the
// send puts them there and a retrieval takes them back from there.
bool CarriesLineModeWords(int type);
