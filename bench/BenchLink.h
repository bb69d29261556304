#pragma once
// The panel connection window's link to the panel emulator on its pseudo-terminal, with the
// transfer window in place, for the benchmarks that time a transfer over the line.
#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "tests/support/PanelEmulator.h"

struct TBenchLink {
    explicit TBenchLink(const TPanelEmulator& emu)
    {
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
        frmTrans = &trans;
    }
    ~TBenchLink()
    {
        frmTrans = nullptr;
        qunsetenv("PELLORIN_COM1");
    }
    // False when the line did not open.
    bool Open() { return pc.OpenPort(1); }

    TfrmTrans trans;
    TfrmPC pc;  // goes before the transfer window it reports to
};
