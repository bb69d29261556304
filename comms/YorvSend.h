#pragma once
// The single-loop panel's send as a pure list of lines: everything that can be known before the
// first byte goes out is decided here, so that a send that would stop part-way for a reason known
// beforehand sends nothing at all.
#include <vector>

#include <QString>

class TNetwork;

struct TYorvSendLine {
    QString Payload;     // payload without framing; the panel acknowledges it with its letter alone
    int GaugeAfter = 0;  // the send gauge (0 to 100) once the line is acknowledged
};

struct TYorvSendPlan {
    QString Failure;                  // non-empty: show it, send nothing
    QString Version;                  // "1.8" or "1.9": what the F reply must say
    char Protocol = 0;                // 'H' or 'A': what Q carries
    std::vector<TYorvSendLine> Lines; // every line after F and Q, in order; the last is "X"
};

// Empty Lines and empty Failure: the project holds no panel, nothing is done.
TYorvSendPlan BuildYorvSend(TNetwork& net);
