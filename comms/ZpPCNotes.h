#pragma once
// The notes beside a synchronise run's result: what a panel's comms version kept out of a send,
// and what a read could not take back. They are no failures: the panels were programmed or read.
#include <vector>

#include <QString>
#include <QStringList>

struct TPanelNote {
    int Node = 0;
    QString Comms;      // the panel's comms version as the notes show it
    QString Verb;       // what the panel does not do: "hold", "report"
    QString What;       // what it does not hold or report
    QString Outcome;    // what became of it
    QStringList Items;  // each entry, point or record concerned, with its settings
};

// The verbs of the two kinds of note: what a send left out, what a read could not take back.
inline constexpr char kNotHeldVerb[] = "hold";
inline constexpr char kNotReportedVerb[] = "report";

// "4.0", "4.9": a comms version as the notes show it.
QString NoteVersionText(double commsVersion);

// An entry as a note's item names it: its kind, then its name, except where the name already begins
// with the kind ("Action 2" stays "Action 2", not "Action Action 2").
QString EntryNoteItem(const QString& kind, const QString& name);

// The notes laid out to read down the list: panels whose notes are alike are named together
// once, on the note's own line, and each item follows on a line of its own.
QStringList NoteLines(const std::vector<TPanelNote>& notes);
