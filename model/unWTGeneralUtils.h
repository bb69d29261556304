#pragma once
// Program-wide run-time modes and titles, and the small helpers every subsystem uses.
#include <cstdint>

#include <QString>

extern uint8_t gProductMode;     // 0 network or Lite project (or none), 1 single-panel project
extern int32_t gCapacityMode;    // sub-device table capacity choice, from the memory-size setting
extern bool gDialerMode;
extern bool gProtocolAEnabled;
extern bool gProtocolHEnabled;
extern bool gProtocolUEnabled;
extern QString gProductTitle;
extern QString gLiteTitle;
extern QString gSinglePanelTitle;
extern QString gProgramVersion;
extern QString gReleaseDate;

// The program's titles from the application title ("Pellorin"), its version and release date.
void SetProgramIdentity(const QString& applicationTitle);

uint8_t GetProductMode();
void SetProductMode(uint8_t mode);
// The product mode a project file's extension stands for: 0 for a network project (".avl",
// ".mvq"), 1 for a single-loop panel's (".drq", ".yrv"), -1 for any other.
int ProductModeOfProjectFile(const QString& path);
int64_t SubDeviceCapacity();

// "E123" -> 123, "I5N" -> 5; -1 when the key holds no number.
int64_t ParseMemberKey(const QString& key);
// Reads with the user's locale, then again with every "." as ","; `ok` tells whether either worked.
double StrToFloatLenient(const QString& text, bool* ok = nullptr);

QString GetWeekdayName(int index);
QString GetLocalIOName(int type, bool flag);
bool IsCompactPanelLocalIO(int type);
bool IsLitePanelLocalOutput(int type);
bool IsZeroLoopPanelLocalIO(int type);

constexpr int OutputModeIntermittent() { return 1; }
constexpr int OutputModeContinuous() { return 2; }
constexpr int OutputModeMarch() { return 3; }

QString GetRingModeName();
QString GetEvacuateShortName();
QString GetRepeaterTypeName();
QString GetPanelModelName();
QString GetNetworkRepeaterName();

QString LowerFileExt(const QString& fileName);
bool FileExistsEx(const QString& fileName);

// Delphi-style whole-number reading: optional blanks before, a sign, decimal digits, 32 bits.
bool TryStrToInt32(const QString& text, int32_t& value);
// The byte two hexadecimal digits of either case spell, high digit first; -1 when either is not one.
int HexByte(char high, char low);
// Trim as the record readers do: blanks and control characters at both ends.
QString TrimControl(const QString& text);
