#pragma once
// The panel connection window's link on one end of a pseudo-terminal and the panel emulator on the
// other, with the transfer and network-search windows in place. Panel 3 is on the cable, panel 7
// behind it. Every wait of the link is short (see kReplyWaitMs), so that a receive side that takes
// nothing fails a test in seconds rather than minutes; a test whose waits are meant to run out
// shortens them further.
#include <functional>
#include <memory>

#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpLeftInProgramming.h"
#include "comms/ZpPC.h"
#include "platform/Registry.h"
#include "tests/support/EventWait.h"
#include "tests/support/PanelEmulator.h"

// A wait in which what a test expects surely happens: the emulator's reply (it answers over the
// pseudo-terminal in this process, within a millisecond or so, but on a machine loaded with
// builds a 100 ms wait was seen to run out now and then) or a click the test makes during the wait.
constexpr int kReplyWaitMs = 300;
// A wait that is meant to run out: no reply is coming.
constexpr int kExpiringWaitMs = 5;
// A wait for replies that come, in a test whose silences end the wait as soon as the emulator has
// chosen them (ExpireWaitsOnSilence): long enough for any load.
constexpr int kAnsweredWaitMs = 10000;
// A pause that a test ends itself, once it has looked at what comes before: never by itself.
constexpr int kNeverRunsOutMs = 3600 * 1000;

// Starts the emulator as a program of its own with `args`; the device it listens on, once it has
// said it.
inline QByteArray StartPanelsim(QProcess& sim, const QStringList& args)
{
    sim.start(QStringLiteral(PANELSIM_EXE), args);
    if (!sim.waitForStarted(10000) || !RunUntil([&] { return sim.canReadLine(); }, 20000))
        return QByteArray();
    return sim.readLine().trimmed();
}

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
    qint64 sentBytes = 0;  // every byte of every frame the program wrote

    void SetUp() override
    {
        ASSERT_TRUE(emu.IsValid());
        // The settings keep the panels a send left in programming mode: an earlier test's are not this one's.
        TRegistry().DeleteKey(LeftInProgramming::Key());
        emu.AddPanel(Attached);
        emu.AddPanel(Behind);
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
        trans = std::make_unique<TfrmTrans>();
        netfnd = std::make_unique<TfrmNetFnd>();
        frmTrans = trans.get();
        frmNetFnd = netfnd.get();
        NewWindow();
        ASSERT_TRUE(pc->OpenPort(1));
    }

    // A connection window of its own, as the program makes one at its start: what a window kept
    // of an earlier one is gone.
    void NewWindow()
    {
        pc = std::make_unique<TfrmPC>();
        SetWaits(kReplyWaitMs);
        // Most addresses of a network scan hold no panel, and the wait for each of them can only run
        // out: it is cut short once the emulator has the request, so that a scan costs its panels
        // and not sixty full waits. A panel that is there keeps the whole wait.
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [this](const TPanelEmulator::TRequest& r) {
            constexpr quint8 kIdentify = 0x02;
            const bool served = r.Addr == TPanelEmulator::AttachedAddress || emu.FindPanel(r.Addr);
            if (r.Cmd == kIdentify && !served && pc->tmrTimeout->isActive() &&
                pc->tmrTimeout->remainingTime() > kExpiringWaitMs)
                pc->tmrTimeout->start(kExpiringWaitMs);
        });
        QObject::connect(pc.get(), &TfrmPC::FrameSeen, [this](bool sent, const QByteArray& frame) {
            if (sent)
                sentBytes += frame.size();
        });
    }

    void TearDown() override
    {
        pc.reset();
        frmTrans = nullptr;
        frmNetFnd = nullptr;
        qunsetenv("PELLORIN_COM1");
    }

    // Every wait of the requests (but the cause-and-effect record's last look, which keeps its 4 ms);
    // the pause before a loop point record goes.
    void SetWaits(int ms) { pc->Timeouts = {ms, ms, ms, ms, 4, 0, ms}; }

    // Runs the event loop until every byte the program has written so far has reached the
    // emulator, so that its count of requests is final.
    bool Delivered()
    {
        return RunUntil([&] { return emu.ReceivedBytes >= sentBytes; });
    }

    // From here on the program's wait for a request that the emulator leaves unanswered ends as
    // soon as the emulator has taken it, as its time-out would: a silence costs no wait, and the
    // waits for the replies that do come can be as long as a loaded machine needs.
    void ExpireWaitsOnSilence()
    {
        QObject::connect(&emu, &TPanelEmulator::Unanswered, pc.get(), [this](const TPanelEmulator::TRequest& r) {
            if (pc->IsWaiting() && r.Seq == quint8(pc->FSeq))
                pc->tmrTimeout->start(0);
        });
    }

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
