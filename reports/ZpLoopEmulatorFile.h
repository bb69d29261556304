#pragma once
// The loop emulator and loop calculator files: the devices of one panel's loops in a small
// sectioned text file for the programs that emulate a loop or calculate its load. "A" panels give
// the emulator file ("asy") or the calculator file ("alc"), "H" panels the emulator file of their
// protocol ("mvx") from either command. Windows-1252 text, CR LF line ends.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;
class TNetwork;

// The emulator code of a device type on an "A" loop; 0 for a type that writes no device line.
int LoopEmulatorCodeA(int deviceType);
// The emulator code of a device type on an "H" loop; 0 for a type the table does not list.
int LoopEmulatorCodeH(int deviceType);
// "A" types that write no line but are counted per loop.
inline constexpr int kAncillarySounderType = 74;
inline constexpr int kVErivivSounderType = 78;

// The creation and change date the files carry: "2024-5-7 14:03:22".
QString LoopFileDate(const QDateTime& at);

// The file a panel gets: "A" and "H" panels with at least one point have one, every other panel
// none.
enum class TLoopFileKind { None, A, H };
TLoopFileKind LoopFileKindOf(char panelType, int pointCount);

// Writes the file of panel `panelRecNo` onto `out` (open for writing), dated from the program's
// clock: the calculator's form when `calculator` is set and the panel is an "A" panel. False when
// the panel gets no file or a write failed. Reads the tables without moving their cursors.
bool WriteLoopEmulatorFile(TNetwork& network, int panelRecNo, bool calculator, QIODevice& out);
