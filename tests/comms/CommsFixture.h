#pragma once
// The panel connection window's link on one end of a pseudo-terminal and the panel emulator on the
// other, with the transfer and network-search windows in place. Panel 3 is on the cable, panel 7
// behind it. Waits default to long ones so that a busy machine never turns an answer into a
// time-out; a test that wants a time-out shortens them.
#include <functional>
#include <memory>

#include <QTimer>

#include <gtest/gtest.h>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpPC.h"
#include "tests/support/EventWait.h"
#include "tests/support/PanelEmulator.h"

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}

class CommsTest : public ::testing::Test {
protected:
    static constexpr int Attached = 3;
    static constexpr int Behind = 7;
    static constexpr int Nobody = 50;  // no panel has this number: the emulator stays silent

    TPanelEmulator emu;
    std::unique_ptr<TfrmTrans> trans;
    std::unique_ptr<TfrmNetFnd> netfnd;
    std::unique_ptr<TfrmPC> pc;

    void SetUp() override
    {
        ASSERT_TRUE(emu.IsValid());
        emu.AddPanel(Attached);
        emu.AddPanel(Behind);
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
        trans = std::make_unique<TfrmTrans>();
        netfnd = std::make_unique<TfrmNetFnd>();
        frmTrans = trans.get();
        frmNetFnd = netfnd.get();
        pc = std::make_unique<TfrmPC>();
        pc->Timeouts = {5000, 5000, 5000, 5000, 4};
        ASSERT_TRUE(pc->OpenPort(1));
    }

    void TearDown() override
    {
        pc.reset();
        frmTrans = nullptr;
        frmNetFnd = nullptr;
        qunsetenv("PELLORIN_COM1");
    }

    // Every wait as short as a test that expects time-outs wants it.
    void ShortWaits(int ms = 60) { pc->Timeouts = {ms, ms, ms, ms, 4}; }

    // Runs `action` once the running wait has started.
    void DuringWait(std::function<void()> action, int afterMs = 0)
    {
        QTimer::singleShot(afterMs, pc.get(), std::move(action));
    }

    // The bytes the program wrote, once `count` of them have arrived.
    QByteArray Written(int count)
    {
        RunUntil([&] { return emu.Received.size() >= count; });
        return emu.Received;
    }
};
