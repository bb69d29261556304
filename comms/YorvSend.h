#pragma once
// The single-loop panel's send as a pure list of lines: everything that can be known before the
// first byte goes out is decided here, so that a send that would stop part-way for a reason known
// beforehand sends nothing at all.
#include <vector>

#include <QString>

class TNetwork;

// The message in force from the first line after "Q" to "X"; also the refusal of a project the
// panel could not take whole (no I/O module, an intrinsically-safe flag neither 0 nor 1, a sensor
// whose value a 1.8 line cannot carry).
extern const QString kYorvSendErrorMessage;

struct TYorvSendLine {
    QString Payload;     // payload without framing; the panel acknowledges it with its letter alone
    int GaugeAfter = 0;  // the send gauge (0 to 100) once the line is acknowledged
};

struct TYorvSendPlan {
    QString Failure;                  // non-empty: show it, send nothing
    QString Version;                  // "1.8" or "1.9": the project's line protocol; a panel
                                      // answering "F1.9" to a 1.8 project is refused
    char Protocol = 0;                // 'H' or 'A': what Q carries
    std::vector<TYorvSendLine> Lines; // every line after F and Q, in order; the last is "X"
};

// Empty Lines and empty Failure: the project holds no panel, nothing is done.
TYorvSendPlan BuildYorvSend(TNetwork& net);
