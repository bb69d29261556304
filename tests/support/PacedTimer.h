#pragma once
// The emulators pace their lines to the nanosecond, but Qt's timers count whole milliseconds: a
// reply due in 0.3 ms goes out after 1. What the rounding adds is the emulator's own wait, not the
// program's, so it is counted beside the emulator's reply time for a benchmark to leave out.
#include <QtGlobal>

// The timer's milliseconds for a wait of `waitNs`: never less than the wait.
inline int PacedTimerMs(qint64 waitNs)
{
    return waitNs > 0 ? int((waitNs + 999'999) / 1'000'000) : 0;
}

// The same, and `roundingNs` grows by what the milliseconds add to the wait.
inline int PacedTimerMs(qint64 waitNs, qint64& roundingNs)
{
    const int ms = PacedTimerMs(waitNs);
    if (waitNs > 0)
        roundingNs += qint64(ms) * 1'000'000 - waitNs;
    return ms;
}
