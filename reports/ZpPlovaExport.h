#pragma once
// The graphics front end's export file: one value a line, CR LF, 8-bit text, headed by section
// lines in square brackets. Version 1 ("pnx") leaves out the devices of types above 70; version 2
// ("pn2") carries every device and the device catalogue, and can give every panel five control
// points. Each count line equals the entries that follow it, so a reader walking the file by its
// counts stays in step.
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

// Writes the project onto `out` (open for writing); false when a write failed. Version 1 puts one
// line for each device it leaves out into `unsupported`. Reads the tables without moving their
// cursors.
bool WritePlovaFile(TNetwork& network, QIODevice& out, const TPlovaOptions& options,
                    QStringList* unsupported = nullptr);
