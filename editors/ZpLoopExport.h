#pragma once
// The loop export file: the zones and location texts of one panel's loop grids, written by the
// quick loop grid and read back by it, for carrying texts over to a panel with the same devices.
// Pure functions over plain rows, so the bytes can be checked without a window.
#include <vector>

#include <QByteArray>
#include <QString>

// One grid row as it stands in the file: the three cell texts.
struct TLoopExportRow {
    QString Address;       // "012.03"
    QString Zone;          // the zone cell's text
    QString LocationText;  // the location cell's text, as it stands
};

// One block per loop, in loop order; a loop without devices is an empty block.
using TLoopExportBlocks = std::vector<std::vector<TLoopExportRow>>;

inline const QString kLoopExportHeader = QStringLiteral("[PELLORIN LOOP EXPORT]");

// The block count the file carries for a grid: 0 without a first loop, 2 for one or two loops,
// 4 for three or four.
int LoopExportBlockCount(bool firstLoopShown, bool thirdLoopShown);

// The whole file: Windows-1252, every line ended by CR LF.
QByteArray WriteLoopExport(const TLoopExportBlocks& blocks);

struct TLoopImport {
    enum TStatus {
        Ok,
        NotLoopExport,  // the first line is not the header: the file is passed over silently
        Malformed,      // a count or a zone is no integer, or a zone lies outside 0..highest
    };
    TStatus Status = Malformed;
    // Filled only when Ok. A zone text stands as its number is written ("+7" gives "7"), so a
    // cell never shows other than the zone stored.
    TLoopExportBlocks Blocks;
};

// Reads a whole file before anything is applied. CR LF or LF line ends; lines missing at the end
// read as empty (so a cut file fails on its first empty count or zone).
TLoopImport ReadLoopExport(const QByteArray& bytes, int highestZone);
