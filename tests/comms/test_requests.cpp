// The request set against the emulated panel network: what each request sends, how often it
// tries, what ends its tries early, and which replies it takes.
#include <map>

#include "model/TimeStamp.h"
#include "tests/comms/CommsFixture.h"

namespace {

using Requests = CommsTest;
using F = TPanelEmulator::TFault;

// One row of the silent-panel test. The count covers only frames carrying cmd, so any other frame
// a call might send does not disturb the expected figure.
struct TriesCase {
    const char* name;
    quint8 cmd;
    int sends;
    std::function<void(TfrmPC&)> run;
};

// A panel that never answers gets each request's full pattern of sends.
TEST_F(Requests, SilentPanelGetsEachRequestsFullPatternOfSends)
{
    // The same command can stand in two rows with different counts: 0x2E goes out 12 times
    // normally and once when the quick flag is true. A label such as 4x3 spells out the product
    // that gives the 12.
    const TriesCase cases[] = {
        {"panel record 4x3", 0x05, 12, [](TfrmPC& pc) { pc.ReadPanelRecord(Attached); }},
        {"panel name 4x3", 0x07, 12, [](TfrmPC& pc) { pc.ReadPanelName(Attached); }},
        {"comms version 4x3", 0x2E, 12, [](TfrmPC& pc) { pc.ReadCommsVersion(Attached, false); }},
        {"comms version quick", 0x2E, 1, [](TfrmPC& pc) { pc.ReadCommsVersion(Attached, true); }},
        {"identification", 0x02, 1, [](TfrmPC& pc) { pc.IdentifyPanel(Attached, false); }},
        {"Lite test", 0x1A, 1, [](TfrmPC& pc) { pc.IsLitePanel(Attached); }},
        {"programming mode", 0x03, 4, [](TfrmPC& pc) { pc.EnterProgramMode(Attached); }},
        {"end of programming", 0x04, 4, [](TfrmPC& pc) { pc.EndProgramMode(Attached); }},
        {"local inputs", 0x09, 4, [](TfrmPC& pc) { pc.ReadLocalInputs(Attached, 0); }},
        {"local outputs", 0x10, 6, [](TfrmPC& pc) { pc.ReadLocalOutputs(Attached, 0); }},
        {"loop device block 3x2", 0x11, 6, [](TfrmPC& pc) { pc.ReadLoopDevice(Attached, 1, 1); }},
        {"cause-and-effect record: one send", 0x24, 1, [](TfrmPC& pc) { pc.ReadCERecord(Attached, 1); }},
        {"I/O module", 0x29, 4, [](TfrmPC& pc) { pc.ReadIOModuleRecord(Attached, 1); }},
    };
    // Every send here runs into its time-out, so the waits have to be short. At the default 8 s,
    // the twelve sends of the panel record alone would take 96 s.
    SetWaits(kExpiringWaitMs);
    emu.Inject(F::Silent, TPanelEmulator::Always);
    for (const TriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts must start at zero for each row. Without this the quick comms version would find
        // 13 frames of 0x2E, twelve of them from the row before it.
        emu.Requests.clear();
        c.run(*pc);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(emu.CountOf(c.cmd), c.sends);
    }
}

// The waits and tries of a link as the program makes it, before any test shortens them: those of
// the panel protocol: 8 s for a reply, 20 s for identification, programming mode and
// the comms version, 5 s for the panel name, 2 s for the quick comms version, 4 ms for the last
// look at a cause-and-effect record, 300 ms before a loop point of a device's further part; twelve
// sends in the standard pattern, four for a record, ten for a device type.
TEST_F(Requests, DefaultWaitsAndTriesAreThoseOfTheProtocol)
{
    const TfrmPC fresh;
    EXPECT_EQ(fresh.Timeouts.Reply, 8000);
    EXPECT_EQ(fresh.Timeouts.Long, 20000);
    EXPECT_EQ(fresh.Timeouts.Name, 5000);
    EXPECT_EQ(fresh.Timeouts.Quick, 2000);
    EXPECT_EQ(fresh.Timeouts.LastLook, 4);
    EXPECT_EQ(fresh.Timeouts.PointPause, 300);
    EXPECT_EQ(TfrmPC::StandardTries, 12);
    EXPECT_EQ(TfrmPC::ProgramModeTries, 4);
    EXPECT_EQ(TfrmPC::MatchedTries, 4);
    EXPECT_EQ(TfrmPC::LocalOutputTries, 6);
    EXPECT_EQ(TfrmPC::LoopBlockTries, 6);
    EXPECT_EQ(TfrmPC::CERecordWaits, 12);
    EXPECT_EQ(TfrmPC::RecordTries, 4);
    EXPECT_EQ(TfrmPC::DeviceTypeTries, 10);
    EXPECT_EQ(TfrmPC::NACSingleTries, 1);
}

// One row of the wait test. defaultMs is compared with the default that a measured wait maps back
// to, not with the milliseconds used while the test runs.
struct WaitCase {
    const char* name;
    int defaultMs;  // the wait the protocol gives the request
    std::function<void(TfrmPC&)> run;
};

// Which of those waits each request takes: every kind of wait gets a length of its own for the
// run, and the link's time-out timer is read as the panel receives each frame.
TEST_F(Requests, EachRequestWaitsAsLongAsTheProtocolSays)
{
    // A row may send more than one frame, and every frame it sends must have the row's wait. The
    // end of programming is such a row: its table frame and its 0x04 frame must both wait the
    // reply time.
    const WaitCase cases[] = {
        {"identification", 20000, [](TfrmPC& pc) { pc.IdentifyPanel(Attached, false); }},
        {"programming mode", 20000, [](TfrmPC& pc) { pc.EnterProgramMode(Attached); }},
        {"end of programming, virtual-panel table first", 8000,
         [](TfrmPC& pc) {
             // An assignment has to exist, or the table frame is not sent and the row would
             // measure 0x04 alone. Clearing it leaves the link as the next row expects it.
             pc.FVirtualAssignments = {{1, Behind}};
             pc.EndProgramMode(Attached);
             pc.FVirtualAssignments.clear();
         }},
        {"panel record", 8000, [](TfrmPC& pc) { pc.ReadPanelRecord(Attached); }},
        {"panel name", 5000, [](TfrmPC& pc) { pc.ReadPanelName(Attached); }},
        {"clock", 8000, [](TfrmPC& pc) { pc.ReadPanelClock(Attached); }},
        {"local inputs", 8000, [](TfrmPC& pc) { pc.ReadLocalInputs(Attached, 0); }},
        {"local outputs", 8000, [](TfrmPC& pc) { pc.ReadLocalOutputs(Attached, 0); }},
        {"loop device block", 8000, [](TfrmPC& pc) { pc.ReadLoopDevice(Attached, 1, 1); }},
        {"loop device, old protocol", 8000,
         [](TfrmPC& pc) {
             // The flag is raised for this one call and lowered again, as all rows share one link
             // and the later ones are meant to run under the newer protocol.
             pc.FOldProtocol = true;
             pc.ReadLoopDevice(Attached, 1, 1);
             pc.FOldProtocol = false;
         }},
        {"sub-address record", 8000, [](TfrmPC& pc) { pc.ReadSubAddressRecord(Attached, 1, 1, 0); }},
        {"Lite test", 8000, [](TfrmPC& pc) { pc.IsLitePanel(Attached); }},
        {"user messages", 8000, [](TfrmPC& pc) { pc.ReadUserMessages(Attached); }},
        {"cause-and-effect record", 8000, [](TfrmPC& pc) { pc.ReadCERecord(Attached, 1); }},
        {"cause-and-effect members", 8000, [](TfrmPC& pc) { pc.ReadCEAddresses(Attached, 1, 0x25); }},
        {"I/O channel", 8000, [](TfrmPC& pc) { pc.ReadIOChannelRecord(Attached, 1, 0); }},
        {"I/O module", 8000, [](TfrmPC& pc) { pc.ReadIOModuleRecord(Attached, 1); }},
        {"interface entry", 8000, [](TfrmPC& pc) { pc.ReadInterfaceEntry(Attached, 0); }},
        {"interface entry, checked", 8000, [](TfrmPC& pc) { pc.ReadInterfaceEntryChecked(Attached, 0); }},
        {"protocol version", 8000, [](TfrmPC& pc) { pc.ReadProtocolVersion(Attached); }},
        {"comms version", 20000, [](TfrmPC& pc) { pc.ReadCommsVersion(Attached, false); }},
        {"comms version, quick", 2000, [](TfrmPC& pc) { pc.ReadCommsVersion(Attached, true); }},
        {"offset and codes", 8000, [](TfrmPC& pc) { pc.ReadOffsetAndCodes(Attached); }},
        {"interface name", 8000, [](TfrmPC& pc) { pc.ReadInterfaceName(Attached); }},
        {"interface label", 8000, [](TfrmPC& pc) { pc.ReadInterfaceLabel(Attached); }},
    };
    // Taken from a fresh link before the fixture's own waits are overwritten. A changed default
    // therefore shows up here as a mismatch with the table above.
    const TfrmPC::TTimeouts defaults = TfrmPC().Timeouts;
    // Each length long enough for the reply, which every one of these requests gets.
    pc->Timeouts = {kReplyWaitMs + 1, kReplyWaitMs + 2, kReplyWaitMs + 3, kReplyWaitMs + 4, 4};
    // Maps a length used in this run back to the default it replaces: kReplyWaitMs + 1 leads to
    // 8000, kReplyWaitMs + 2 to 20000. The lengths must all differ, since two equal keys would
    // merge and hide which wait was taken. The keys are read by field name, so the map does not
    // depend on the order of the fields in the assignment.
    const std::map<int, int> defaultOf = {{pc->Timeouts.Reply, defaults.Reply},
                                          {pc->Timeouts.Long, defaults.Long},
                                          {pc->Timeouts.Name, defaults.Name},
                                          {pc->Timeouts.Quick, defaults.Quick}};
    std::vector<int> waits;
    // Context object of the connection. Declared after waits, it is destroyed first and takes the
    // connection with it, so the lambda can never write to a vector that is gone.
    QObject watching;
    // The timer is read at the moment the panel receives the frame, so a request must have started
    // it by then. If it is not running, -1 is recorded, which is no key of the map and fails the
    // row.
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, &watching,
                     [&] { waits.push_back(pc->tmrTimeout->isActive() ? pc->tmrTimeout->interval() : -1); });
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        waits.clear();
        c.run(*pc);
        ASSERT_TRUE(Delivered());
        // A row that sent nothing would pass the loop below without checking a single wait.
        ASSERT_FALSE(waits.empty());
        for (int w : waits) {
            const auto it = defaultOf.find(w);
            // Must be fatal, because the next check dereferences the iterator.
            ASSERT_NE(it, defaultOf.end()) << "a wait of " << w << " ms";
            EXPECT_EQ(it->second, c.defaultMs);
        }
    }
}

// For the standard pattern an answer of zero is final: three reads make three frames, and the
// result is empty, or 0.0 for the clock. The matched pattern goes on asking until its four tries
// are used up.
TEST_F(Requests, AnswerZeroEndsTheStandardPatternButNotTheMatchedOne)
{
    emu.Inject(F::AnswerZero, TPanelEmulator::Always);
    EXPECT_TRUE(pc->ReadPanelRecord(Attached).isEmpty());
    EXPECT_TRUE(pc->ReadPanelName(Attached).isEmpty());
    EXPECT_EQ(pc->ReadPanelClock(Attached), 0.0);
    EXPECT_EQ(emu.Requests.size(), 3u);

    emu.Requests.clear();
    EXPECT_TRUE(pc->ReadLocalInputs(Attached, 0).isEmpty());
    EXPECT_EQ(emu.CountOf(0x09), 4);
}

TEST_F(Requests, ReplyFromAnotherNodeEndsTheTriesButIsNotTaken)
{
    // The panel does hold a record and a name, so the empty results below can only mean that the
    // replies were refused. One frame for each read shows that the refusal also ended the tries.
    emu.Panels[1].PanelRecord = "record of 7";
    emu.Panels[1].Name = "Seven";
    emu.Inject(F::WrongNode, 2, 12);
    EXPECT_TRUE(pc->ReadPanelRecord(Behind).isEmpty());
    EXPECT_TRUE(pc->ReadPanelName(Behind).isEmpty());
    EXPECT_EQ(emu.Requests.size(), 2u);
}

TEST_F(Requests, WrongCommandStaleOrBrokenRepliesAreRetriedUntilAGoodOne)
{
    const F faults[] = {F::WrongCommand, F::StaleSeq, F::BadChecksum, F::CorruptByte, F::Drop, F::Interim};
    emu.Panels[0].PanelRecord = "the panel record";
    for (F f : faults) {
        SCOPED_TRACE(int(f));
        emu.Requests.clear();
        emu.Inject(f);
        EXPECT_EQ(pc->ReadPanelRecord(Attached), "the panel record");
        // A single fault spoils one reply, so the second send gets the good one. An interim reply
        // costs no further send: the link keeps waiting and takes the real answer to the same
        // frame.
        EXPECT_EQ(emu.Requests.size(), f == F::Interim ? 1u : 2u);
    }
}

TEST_F(Requests, RequestsReachPanelsBehindTheOneOnTheCable)
{
    emu.Panels[0].Name = "  Front Panel  ";
    emu.Panels[1].Name = "Back";
    // The name comes back without the blanks around it.
    EXPECT_EQ(pc->ReadPanelName(Attached), "Front Panel");
    EXPECT_EQ(pc->ReadPanelName(Behind), "Back");
    EXPECT_EQ(emu.Requests[0].Data, Bytes({4, 0}));

    // The panel on the cable answers 0x41 with its own number.
    pc->SendPacket(TfrmPC::AttachedPanel, 0x02, Bytes({0}));
    ASSERT_TRUE(pc->WaitReply(kReplyWaitMs));
    EXPECT_EQ(pc->ReplyAddress(), Attached);

    SetWaits(kExpiringWaitMs);
    EXPECT_TRUE(pc->ReadPanelName(Nobody).isEmpty());
    ASSERT_TRUE(Delivered());
    // The requests were not cleared, so the two answered name reads count one frame each, followed
    // by the full twelve for the node that does not exist. The 0x02 frame in between has another
    // command and is not counted.
    EXPECT_EQ(emu.CountOf(0x07), 2 + 12);
}

TEST_F(Requests, IdentificationTakesThePanelTypeAndShowsTheWindowMeanwhile)
{
    emu.Panels[1].PanelType = 0x0A0B;
    bool shown = false;
    // The window is up only while the request waits, so its state has to be caught inside the wait
    // and kept in a flag. After the call only its disappearance can be checked.
    DuringWait([&] { shown = trans->isVisible() && trans->lblAddr->text() == "7" && trans->lblTransfer->text() == "Searching"; });
    EXPECT_TRUE(pc->IdentifyPanel(Behind, true));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(trans->isVisible());
    EXPECT_EQ(pc->FPanelType, 0x0A0B);

    // A pending skip makes the identification fail and is used up by it, so it cannot spoil the
    // next one.
    netfnd->FSkip = true;
    EXPECT_FALSE(pc->IdentifyPanel(Behind, false));
    EXPECT_FALSE(netfnd->FSkip);
}

TEST_F(Requests, ProgrammingModeInAndOut)
{
    EXPECT_TRUE(pc->EnterProgramMode(Behind));
    EXPECT_TRUE(emu.Panels[1].ProgramMode);
    EXPECT_EQ(emu.Requests.back().Data, Bytes({TfrmPC::ClientProtocolVersion}));
    EXPECT_TRUE(pc->EndProgramMode(Behind));
    EXPECT_FALSE(emu.Panels[1].ProgramMode);
    // No virtual-panel assignments: only 0x04 goes out.
    EXPECT_EQ(emu.CountOf(0xD0), 0);

    emu.Requests.clear();
    // A refusal because of a fire event is final: one frame goes out instead of the four tries a
    // silent panel gets, and the flag tells this failure from the others.
    emu.Panels[0].FireEvent = true;
    EXPECT_FALSE(pc->EnterProgramMode(Attached));
    EXPECT_TRUE(pc->FFireEventRefused);
    EXPECT_EQ(emu.Requests.size(), 1u);
}

TEST_F(Requests, EndOfProgrammingSendsTheVirtualPanelTableFirst)
{
    // Panel n goes to byte n - 1 of a 64-byte table. The later of two entries for panel 2 wins, so
    // byte 1 holds 6. Of 300 only the low byte fits, 300 - 256 = 44, in byte 63. Panel 65 lies
    // past the end and is left out.
    pc->FVirtualAssignments = {{2, 5}, {64, 300}, {65, 9}, {2, 6}};
    // The list must be in place before the failures happen, since the last check dereferences it
    // and expects exactly two entries.
    pc->FFailures = QStringList();
    EXPECT_TRUE(pc->EndProgramMode(Attached));
    QByteArray table(64, '\0');
    table[1] = 6;
    table[63] = char(300 & 0xFF);
    EXPECT_EQ(emu.Panels[0].VirtualPanelTable, table);
    ASSERT_EQ(emu.Requests.size(), 2u);
    EXPECT_EQ(emu.Requests[1].Cmd, 0x04);

    // An answer of zero and no answer at all both make the call return false, but each leaves its
    // own wording in the failure list.
    emu.Inject(F::AnswerZero, 4);
    EXPECT_FALSE(pc->EndProgramMode(Attached));
    SetWaits(kExpiringWaitMs);
    emu.Inject(F::Drop, 4);
    EXPECT_FALSE(pc->EndProgramMode(Attached));
    EXPECT_EQ(*pc->FFailures, QStringList({"Node 3 Unable to program panel data ", "Node 3 Time out programming panel data "}));
}

TEST_F(Requests, ClockReadsAsADateAndTime)
{
    const QDateTime christmas(QDate(2003, 12, 25), QTime(14, 30));
    // Relies on the time the emulated clock holds from the start, as the test has not set it yet.
    EXPECT_DOUBLE_EQ(pc->ReadPanelClock(Attached), DateTimeToStamp(christmas));
    // Any value but zero will do: it shows that reading the clock resets the cached loop, even
    // when the clock itself gives no valid time.
    pc->FCachedLoop = 4;
    emu.Panels[0].Clock = "000000000000";
    EXPECT_EQ(pc->ReadPanelClock(Attached), 0.0);
    EXPECT_EQ(pc->FCachedLoop, 0);
    emu.Panels[0].Clock = "200313251430";  // no 13th month
    EXPECT_EQ(pc->ReadPanelClock(Attached), 0.0);
}

TEST_F(Requests, LoopDevicesComeInBlocksOf140Addresses)
{
    TEmuPanel& p = emu.Panels[0];
    p.Devices[{1, 1}] = 12;
    p.Devices[{1, 140}] = 13;
    p.Devices[{1, 150}] = 80;
    p.Devices[{2, 1}] = 14;
    // Without the first block every further address would ask again and run out its tries.
    QList<int> found{pc->ReadLoopDevice(Attached, 1, 1)};
    ASSERT_EQ(found[0], 12);
    for (int a = 2; a <= 240; ++a)
        found.append(pc->ReadLoopDevice(Attached, 1, a));
    // Addresses 1 to 140 come from the first block and 141 to 240 from the second, so 240 reads
    // cost two frames. Address a stands at index a - 1 of the list, which puts the device at 150
    // in found[149].
    EXPECT_EQ(emu.CountOf(0x11), 2);
    EXPECT_EQ(found[1], -1);
    EXPECT_EQ(found[139], 13);
    EXPECT_EQ(found[149], 80);
    // Only one block is kept, so a change of loop needs a new fetch even for an address in the
    // same range.
    EXPECT_EQ(pc->ReadLoopDevice(Attached, 2, 1), 14);
    EXPECT_EQ(emu.CountOf(0x11), 3);

    // A failed fetch never lets the block of another loop answer.
    SetWaits(kExpiringWaitMs);
    // Six drops use up all the tries of one block fetch, leaving the panel free to answer the next
    // one.
    emu.Inject(F::Drop, 6);
    // A failed fetch has its own result, distinct from the -1 of an address that was read and has
    // no device. The next read asks again, which adds one frame to the six lost ones.
    EXPECT_EQ(pc->ReadLoopDevice(Attached, 3, 1), TfrmPC::NoLoopAnswer);
    SetWaits(kReplyWaitMs);
    EXPECT_EQ(pc->ReadLoopDevice(Attached, 3, 2), -1);
    EXPECT_EQ(emu.CountOf(0x11), 3 + 6 + 1);

    // Old protocol: one address a request.
    p.CommsVersion = "3.0";
    pc->FOldProtocol = true;
    emu.Requests.clear();
    EXPECT_EQ(pc->ReadLoopDevice(Attached, 1, 150), 80);
    EXPECT_EQ(pc->ReadLoopDevice(Attached, 1, 151), -1);
    EXPECT_EQ(emu.CountOf(0x11), 2);
}

TEST_F(Requests, RecordReadsReturnWhatThePanelHolds)
{
    TEmuPanel& p = emu.Panels[1];
    // The bytes are the key under which the panel holds the record and must match what the read
    // sends. A two-byte number goes high byte first, so 0x0102 asks for the key 0x01, 0x02.
    p.SetRecord(0x12, Bytes({1, 2, 3}), "sub-address");
    p.SetRecord(0x27, Bytes({4, 0}), "  channel  ");
    p.SetRecord(0x2C, Bytes({5}), "entry");
    p.SetRecord(0x25, Bytes({0x01, 0x02}), "causes");
    p.UserMessages = "messages";
    p.OffsetAndCodes = Bytes({5, 0, 12, 1, 0, 2});
    p.InterfaceName = QByteArray("Repeater one") + '\0' + "junk";
    p.Lite = true;
    p.CommsVersion = "4.1";
    EXPECT_EQ(pc->ReadSubAddressRecord(Behind, 1, 2, 3), "sub-address");
    EXPECT_EQ(pc->ReadIOChannelRecord(Behind, 4, 0), "channel");
    EXPECT_EQ(pc->ReadInterfaceEntry(Behind, 5), "entry");
    EXPECT_EQ(pc->ReadInterfaceEntryChecked(Behind, 5), "entry");
    EXPECT_EQ(pc->ReadCEAddresses(Behind, 0x0102, 0x25), "causes");
    EXPECT_EQ(pc->ReadUserMessages(Behind), "messages");
    // Each byte is written as a decimal number without padding or separator: 5, 0, 12, 1, 0, 2
    // becomes 5012102.
    EXPECT_EQ(pc->ReadOffsetAndCodes(Behind), "5012102");
    // The name ends at the first zero byte, and what follows it is dropped.
    EXPECT_EQ(pc->ReadInterfaceName(Behind), "Repeater one");
    EXPECT_TRUE(pc->IsLitePanel(Behind));
    EXPECT_FALSE(pc->IsLitePanel(Attached));
    EXPECT_EQ(pc->ReadCommsVersion(Behind, false), "4.1");
    EXPECT_EQ(pc->ReadProtocolVersion(Behind), "1.00");
    // A record the panel does not hold: command 0, one send, empty.
    emu.Requests.clear();
    EXPECT_TRUE(pc->ReadSubAddressRecord(Behind, 9, 9, 9).isEmpty());
    EXPECT_EQ(emu.Requests.size(), 1u);
}

TEST_F(Requests, CauseAndEffectRecordWaitsSeveralTimesForOneFrame)
{
    // The reply comes after a few waits but well within the twelve.
    SetWaits(20);
    emu.Panels[0].SetRecord(0x24, Bytes({0x01, 0x00}), "action 256");
    // The reply is held back for longer than one wait of 20 ms. At 50 ms it falls into the third
    // wait, and the single frame counted below shows that the waits before it did not send again.
    emu.Inject(F::Delay, 1, 50);
    EXPECT_EQ(pc->ReadCERecord(Attached, 256), "action 256");
    EXPECT_EQ(emu.CountOf(0x24), 1);
}

TEST_F(Requests, CancelDuringAWaitEndsTheRequest)
{
    emu.Inject(F::Silent, TPanelEmulator::Always);
    // The window has to be visible beforehand, or the check that cancelling hides it would prove
    // nothing.
    trans->show();
    DuringWait([&] { trans->BitBtn1->click(); }, 10);
    EXPECT_TRUE(pc->ReadPanelRecord(Attached).isEmpty());
    EXPECT_TRUE(pc->FCancel);
    EXPECT_FALSE(trans->isVisible());
    ASSERT_TRUE(Delivered());
    // One frame instead of twelve: the cancel ends the remaining tries as well as the current
    // wait.
    EXPECT_EQ(emu.CountOf(0x05), 1);
}

TEST_F(Requests, StopOnTheSearchWindowEndsTheRequest)
{
    emu.Inject(F::Silent, TPanelEmulator::Always);
    netfnd->show();
    DuringWait([&] { netfnd->cmdStop->click(); }, 10);
    EXPECT_TRUE(pc->ReadPanelName(Behind).isEmpty());
    // No second click is made, so the stop from the name read still holds. Identification sends
    // only once in any case; its count of one shows that the frame still goes out after the stop.
    EXPECT_FALSE(pc->IdentifyPanel(Behind, false));
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x07), 1);
    EXPECT_EQ(emu.CountOf(0x02), 1);
}

}  // namespace
