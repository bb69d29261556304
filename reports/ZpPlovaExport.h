#pragma once
// The graphics front end's export file: one value a line, CR LF, 8-bit text, headed by section
// lines in square brackets. Version 1 ("pnx") leaves out the devices of types above 70; version 2
// ("pn2") carries every device and the device catalogue, and can give every panel five control
// points. Each count line equals the entries that follow it, so a reader walking the file by its
// counts stays in step.
#include <vector>

#include <QByteArray>
#include <QStringList>

class QIODevice;
class TNetwork;

struct TPlovaOptions {
    bool Version1 = false;
    bool PanelControl = false;  // version 2 only
};

// A panel's change time as the file gives it: 23 characters, a blank or "-", one digit, ".", 14
// digits, "E", the exponent's sign and four digits.
QByteArray PlovaTimeText(double stamp);

// Gives every panel whose stored module count is above 0 and which holds modules the number of
// modules it holds, posting the panel record; the panel cursor is left where it was.
void CorrectIOModuleCounts(TNetwork& network);

// A device version 1 leaves out, where it stands. Kept as it is found and put into words only for
// the list shown once the file is in place: a large project leaves out thousands.
struct TPlovaLeftOut {
    int Node = 0;  // the panel's node number
    int Loop = 0;  // the loop's record
    int Address = 0;
};

// The list's line for each, the loop by its name: "Node = 4, Loop 1 Address = 5.0".
QStringList PlovaLeftOutLines(TNetwork& network, const std::vector<TPlovaLeftOut>& leftOut);

// Writes the project onto `out` (open for writing); false when a write failed. Version 1 adds each
// device it leaves out to `leftOut`, in the file's order. Reads the tables without moving their
// cursors.
bool WritePlovaFile(TNetwork& network, QIODevice& out, const TPlovaOptions& options,
                    std::vector<TPlovaLeftOut>* leftOut = nullptr);

// What the export command puts in the file: the stored module counts put right, then the file, the
// devices left out in `leftOut` (emptied first).
bool WritePlovaExport(TNetwork& network, QIODevice& out, const TPlovaOptions& options,
                      std::vector<TPlovaLeftOut>* leftOut);
