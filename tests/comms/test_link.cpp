// The link over a pseudo-terminal: frames as they go on the line, the receive side against
// well-formed and broken replies, and how a wait ends.
#include "tests/comms/CommsFixture.h"

namespace {

using Link = CommsTest;

struct FrameCase {
    const char* name;
    int seqBefore;  // FSeq before the send
    quint8 addr;
    quint8 cmd;
    QByteArray data;
    QByteArray line;  // worked out by hand
};

TEST_F(Link, FramesGoOutByteExact)
{
    const FrameCase cases[] = {
        {"plain", 0, 0x41, 0x02, Bytes({0}), Bytes({0xDB, 0x01, 0x41, 0x02, 0x01, 0x00, 0x45})},
        {"no data", 0, 0x03, 0x2D, QByteArray(), Bytes({0xDB, 0x01, 0x03, 0x2D, 0x00, 0x31})},
        {"escaped data", 0, 0x41, 0x05, Bytes({0xDB, 0xBD}),
         Bytes({0xDB, 0x01, 0x41, 0x05, 0x02, 0xBD, 0x01, 0xBD, 0x00, 0xE1})},
        {"escaped checksum 0xDB", 0, 0x41, 0x10, Bytes({0x88}), Bytes({0xDB, 0x01, 0x41, 0x10, 0x01, 0x88, 0xBD, 0x01})},
        {"escaped checksum 0xBD", 0, 0x41, 0x10, Bytes({0x6A}), Bytes({0xDB, 0x01, 0x41, 0x10, 0x01, 0x6A, 0xBD, 0x00})},
        {"escaped sequence", 0xDA, 0x01, 0x02, Bytes({0}), Bytes({0xDB, 0xBD, 0x01, 0x01, 0x02, 0x01, 0x00, 0xDF})},
        {"sequence wraps to 1", 255, 0x01, 0x02, Bytes({0}), Bytes({0xDB, 0x01, 0x01, 0x02, 0x01, 0x00, 0x05})},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        emu.Received.clear();
        pc->FSeq = c.seqBefore;
        ASSERT_TRUE(pc->SendPacket(c.addr, c.cmd, c.data));
        EXPECT_EQ(Written(int(c.line.size())).toHex(' '), c.line.toHex(' '));
        EXPECT_NE(pc->FSeq, 0);
    }
}

TEST_F(Link, SequenceRunsFromOneAndNeverGivesZero)
{
    pc->SendPacket(Nobody, 0x02, Bytes({0}));
    pc->FSeq = 254;
    for (int i = 0; i < 3; ++i)
        pc->SendPacket(Nobody, 0x02, Bytes({0}));
    ASSERT_TRUE(RunUntil([&] { return emu.Requests.size() == 4; }));
    EXPECT_EQ(emu.Requests[0].Seq, 1);
    EXPECT_EQ(emu.Requests[1].Seq, 255);
    EXPECT_EQ(emu.Requests[2].Seq, 1);
    EXPECT_EQ(emu.Requests[3].Seq, 2);
}

// A frame carries at most 255 data bytes: more are refused whole, never sent cut short, and
// use up no sequence number.
TEST_F(Link, DataThatDoNotFitOneFrameAreRefusedNotCut)
{
    const QByteArray text(251, 'x');
    EXPECT_FALSE(pc->SendString(Nobody, 0x30, Bytes({1, 2, 3, 4, 5}), 5, text));
    EXPECT_FALSE(pc->SendPacket(Nobody, 0x30, QByteArray(256, 'y')));
    EXPECT_EQ(pc->FSeq, 0);
    ASSERT_TRUE(pc->SendString(Nobody, 0x31, Bytes({1, 2, 3, 4, 5}), 4, text));
    ASSERT_TRUE(RunUntil([&] { return emu.Requests.size() == 1; }));
    EXPECT_EQ(emu.Requests[0].Cmd, 0x31);
    EXPECT_EQ(emu.Requests[0].Seq, 1);
    EXPECT_EQ(emu.Requests[0].Data, Bytes({1, 2, 3, 4}) + text);
}

TEST_F(Link, ClosedPortUsesUpASequenceNumberAndTheWaitEndsAtOnce)
{
    pc->ClosePort();
    EXPECT_TRUE(pc->SendPacket(Attached, 0x02, Bytes({0})));
    EXPECT_EQ(pc->FSeq, 1);
    EXPECT_FALSE(pc->WaitReply(kReplyWaitMs));
    EXPECT_FALSE(pc->FTimedOut);  // it ended for the closed port, not at its time-out
    EXPECT_FALSE(pc->FWaiting);
}

// Replies made by hand for the request just sent, written to the line while the link waits.
struct ReplyCase {
    const char* name;
    std::function<QByteArray(quint8 seq)> line;
    bool taken;
    QByteArray data;  // expected when taken
};

TEST_F(Link, ReceiveSideTakesOnlyWholeFramesForTheRequestSentLast)
{
    using E = TPanelEmulator;
    const QByteArray d255(255, 'z');
    const ReplyCase cases[] = {
        {"good", [](quint8 s) { return E::Frame(s, 9, 0x05, "abc"); }, true, "abc"},
        {"garbage before", [](quint8 s) { return Bytes({0x00, 0x13, 0xBD, 0x01, 0x77}) + E::Frame(s, 9, 0x05, "abc"); }, true, "abc"},
        {"length 0", [](quint8 s) { return E::Frame(s, 9, 0x05, QByteArray()); }, true, QByteArray()},
        {"length 255", [d255](quint8 s) { return E::Frame(s, 9, 0x05, d255); }, true, d255},
        {"escaped bytes", [](quint8 s) { return E::Frame(s, 9, 0x05, Bytes({0xDB, 0xBD, 0x10})); }, true, Bytes({0xDB, 0xBD, 0x10})},
        {"start byte mid-frame restarts with the next byte as sequence",
         [](quint8 s) { return Bytes({0xDB, 0x77, 9}) + E::Frame(s, 9, 0x05, "xy"); }, true, "xy"},
        {"a frame broken off after its sequence number used it up",
         [](quint8 s) { return E::Frame(s, 9, 0x05, "abc").left(4) + E::Frame(s, 9, 0x05, "xy"); }, false, {}},
        {"interim 0xE1 frame first", [](quint8 s) { return E::Frame(s, 9, 0xE1, "") + E::Frame(s, 9, 0x05, "ok"); }, true, "ok"},
        {"stale sequence", [](quint8 s) { return E::Frame(quint8(s - 1), 9, 0x05, "abc"); }, false, {}},
        {"cut short", [](quint8 s) { return E::Frame(s, 9, 0x05, "abcdef").left(7); }, false, {}},
        {"bad checksum, then the same frame again",
         [](quint8 s) {
             QByteArray bad = E::Frame(s, 9, 0x05, "abc");
             bad[bad.size() - 1] = char(bad.back() + 1);
             return bad + E::Frame(s, 9, 0x05, "abc");
         },
         false, {}},
        {"bad checksum followed by a byte equal to it",
         [](quint8 s) {
             QByteArray f = E::Frame(s, 9, 0x05, "abc");
             const char chk = f.back();
             f[f.size() - 1] = char(chk + 1);
             return f + QByteArray(1, chk);
         },
         false, {}},
        {"bad escape abandons the frame", [](quint8 s) { return Bytes({0xDB, s, 9, 0x05, 0x01, 0xBD, 0x02, 0x00}); }, false, {}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pc->SendPacket(Nobody, 0x05, Bytes({0})));
        emu.SendRaw(c.line(quint8(pc->FSeq)));
        // A frame that is not taken gets as long as one that is: the wait runs out.
        const bool got = pc->WaitReply(kReplyWaitMs);
        EXPECT_EQ(got, c.taken);
        EXPECT_EQ(pc->HaveReply(), c.taken);
        if (c.taken) {
            EXPECT_EQ(pc->ReplyAddress(), 9);
            EXPECT_EQ(pc->ReplyCommand(), 0x05);
            EXPECT_EQ(pc->ReplyData(), c.data);
        }
        // Whatever is left of a broken frame must not complete a later one.
        RunUntil([] { return false; }, 20);
    }
}

// The panel's interim frames are those with commands 0xE0 to 0xEF, both ends included; the
// commands just outside, 0xDF and 0xF0, are replies like any other.
TEST_F(Link, OnlyCommandsE0ToEFAreDroppedAsInterimFrames)
{
    using E = TPanelEmulator;
    struct Case {
        quint8 cmd;
        bool interim;
    };
    const Case cases[] = {{0xDF, false}, {0xE0, true}, {0xEF, true}, {0xF0, false}};
    emu.Panels[0].PanelRecord = "the panel record";
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArray::number(c.cmd, 16).toStdString());

        // Ahead of the reply to another command: dropped when interim, else taken as the reply.
        ASSERT_TRUE(pc->SendPacket(Nobody, 0x05, Bytes({0})));
        quint8 seq = quint8(pc->FSeq);
        emu.SendRaw(E::Frame(seq, 9, c.cmd, "ahead") + E::Frame(seq, 9, 0x05, "reply"));
        ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
        EXPECT_EQ(pc->ReplyCommand(), c.interim ? 0x05 : c.cmd);
        EXPECT_EQ(pc->ReplyData(), c.interim ? "reply" : "ahead");

        // As the reply to a request with that very command: never taken when interim, so the
        // frame after it (command 0, no answer) is.
        ASSERT_TRUE(pc->SendPacket(Nobody, c.cmd, Bytes({0})));
        seq = quint8(pc->FSeq);
        emu.SendRaw(E::Frame(seq, 9, c.cmd, "answer") + E::Frame(seq, 9, 0x00, ""));
        ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
        EXPECT_EQ(pc->ReplyCommand(), c.interim ? 0x00 : c.cmd);
        EXPECT_EQ(pc->ReplyData(), c.interim ? "" : "answer");

        // Through a request: an interim frame is passed over and the reply that follows taken; any
        // other frame ahead of the reply is a wrong command, and the request sends again.
        ASSERT_TRUE(Delivered());
        emu.Requests.clear();
        emu.Inject(TPanelEmulator::TFault::Interim, 1, c.cmd);
        EXPECT_EQ(pc->ReadPanelRecord(Attached), "the panel record");
        EXPECT_EQ(emu.Requests.size(), c.interim ? 1u : 2u);
    }
}

TEST_F(Link, ACompleteFrameIsKeptWhateverFollowsIt)
{
    ASSERT_TRUE(pc->SendPacket(Nobody, 0x05, Bytes({0})));
    const quint8 seq = quint8(pc->FSeq);
    emu.SendRaw(TPanelEmulator::Frame(seq, 9, 0x05, "first") + Bytes({0x11, 0x22}) +
                TPanelEmulator::Frame(seq, 4, 0x05, "second"));
    ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
    RunUntil([] { return false; }, 50);
    EXPECT_TRUE(pc->HaveReply());
    EXPECT_EQ(pc->ReplyAddress(), 9);
    EXPECT_EQ(pc->ReplyData(), "first");
}

TEST_F(Link, ASecondRequestIsRefusedWhileOneWaits)
{
    // The reply comes late, but within the wait, so that the request is still waiting meanwhile.
    const int lateMs = kReplyWaitMs / 5;
    emu.Inject(TPanelEmulator::TFault::Delay, 1, lateMs);
    bool sendRefused = false;
    QByteArray nestedName = "untouched";
    DuringWait([&] {
        sendRefused = !pc->SendPacket(Behind, 0x07, Bytes({4, 0}));
        nestedName = pc->ReadPanelName(Behind);
        EXPECT_FALSE(pc->WaitReply(10));
    });
    EXPECT_EQ(pc->ReadPanelRecord(Attached), QByteArray());  // no record set: the panel answers 0
    EXPECT_TRUE(sendRefused);
    EXPECT_TRUE(nestedName.isEmpty());
    EXPECT_EQ(emu.Requests.size(), 1u);
    EXPECT_EQ(emu.CountOf(0x07), 0);

    emu.Panels[0].PanelRecord = "record";
    emu.Inject(TPanelEmulator::TFault::Delay, 1, lateMs);
    DuringWait([&] { pc->ReadPanelName(Attached); });
    EXPECT_EQ(pc->ReadPanelRecord(Attached), "record");  // the first request keeps its reply
}

TEST_F(Link, StopSkipAndTimeOutEndTheWait)
{
    pc->SendPacket(Nobody, 0x05, Bytes({0}));
    EXPECT_FALSE(pc->WaitReply(kExpiringWaitMs));
    EXPECT_TRUE(pc->FTimedOut);

    // Skip and Stop end the wait before its time-out.
    netfnd->FSkip = true;
    pc->SendPacket(Nobody, 0x05, Bytes({0}));
    EXPECT_FALSE(pc->WaitReply(kReplyWaitMs));
    EXPECT_FALSE(pc->FTimedOut);
    netfnd->FSkip = false;

    pc->SendPacket(Nobody, 0x05, Bytes({0}));
    DuringWait([&] { netfnd->cmdStop->click(); }, 10);
    EXPECT_FALSE(pc->WaitReply(kReplyWaitMs));
    EXPECT_FALSE(pc->FTimedOut);
    EXPECT_TRUE(netfnd->FStop);
}

TEST_F(Link, AbortedWaitIsNeverTakenAsAReply)
{
    pc->SendPacket(Nobody, 0x05, Bytes({0}));
    DuringWait([&] { pc->AbortWait(); }, 10);
    EXPECT_FALSE(pc->WaitReply(kReplyWaitMs));
    EXPECT_FALSE(pc->FTimedOut);
    EXPECT_FALSE(pc->HaveReply());
    // A late reply does not slip in afterwards either.
    emu.SendRaw(TPanelEmulator::Frame(quint8(pc->FSeq), 9, 0x05, "late"));
    RunUntil([] { return false; }, 50);
    EXPECT_FALSE(pc->HaveReply());
}

TEST_F(Link, LineCutMidFrameEndsTheWait)
{
    emu.Inject(TPanelEmulator::TFault::CutLine);
    pc->SendPacket(Attached, 0x07, Bytes({4, 0}));
    EXPECT_FALSE(pc->WaitReply(kReplyWaitMs));
    EXPECT_FALSE(pc->FTimedOut);
    EXPECT_FALSE(pc->PortOpen());
}

// A close right after a send (the window's close box while a request goes out) lets the frame
// reach the line whole: part of one would leave the panel a request it cannot take.
TEST_F(Link, AFrameWrittenJustBeforeTheCloseGoesOutWhole)
{
    const QByteArray record(200, 'x');
    ASSERT_TRUE(pc->SendString(Attached, 0x19, QByteArray(), 0, record));
    pc->ClosePort();
    ASSERT_TRUE(RunUntil([&] { return !emu.Requests.empty(); }));
    EXPECT_EQ(emu.Requests.back().Cmd, 0x19);
    EXPECT_EQ(emu.Requests.back().Data, record);
}

TEST_F(Link, EveryFramePassesTheMonitor)
{
    QList<QPair<bool, QByteArray>> seen;
    QObject::connect(pc.get(), &TfrmPC::FrameSeen, [&](bool sent, const QByteArray& b) { seen.append({sent, b}); });
    emu.Panels[0].Name = "Main";
    pc->SendPacket(Attached, 0x07, Bytes({4, 0}));
    ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].second, Bytes({0xDB, 0x01, 0x03, 0x07, 0x02, 0x04, 0x00, 0x11}));
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[1].second, Bytes({Attached, 0x07, 4}) + "Main");
}

}  // namespace
