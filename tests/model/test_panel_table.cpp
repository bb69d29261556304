// The panel table: the record's bytes, new-panel defaults, loops, the variant marker, lookups,
// capacity, device changes, power figures and the record-size upgrades.
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/PanelServices.h"
#include "model/TimeStamp.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Puts the run-time modes back after each test.
class ModeScope {
public:
    // The initialisers save the three globals before the body overwrites them. Scopes can
    // therefore nest: each destructor puts back the modes that held when its own scope began. A
    // caller that names only the product also turns protocol U and dialer mode off.
    ModeScope(uint8_t product, bool protocolU = false, bool dialer = false)
        : m_product(gProductMode), m_u(gProtocolUEnabled), m_dialer(gDialerMode)
    {
        gProductMode = product;
        gProtocolUEnabled = protocolU;
        gDialerMode = dialer;
    }
    // Restoring here rather than at the end of a test matters because a failed ASSERT returns
    // early, and the globals would otherwise leak into the next test.
    ~ModeScope()
    {
        gProductMode = m_product;
        gProtocolUEnabled = m_u;
        gDialerMode = m_dialer;
    }

private:
    uint8_t m_product;
    bool m_u;
    bool m_dialer;
};

// An offered device type of the protocol that occupies `points` sub-addresses.
int typeWithPoints(int points, char protocol)
{
    // Scans upward through MaxDeviceType itself and returns the lowest matching type number, or -1
    // when none fits. USA-only types and numbers with no device kind are passed over.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == protocol && d.SubAddressCount == points && !d.USAOnly && d.Kind != DeviceKindNone)
            return t;
    }
    return -1;
}

// Takes the place of the user-facing services during a test: it answers the radio question from a
// flag and records each call, so tests can check both the outcome and whether the table asked at
// all.
class FakeServices : public IPanelServices {
public:
    bool refuseRadio = false;
    int radioChecks = 0;
    QList<TMimicSetup> mimicSetups;
    // True means the removal is refused. The tests flip refuseRadio after setting up their
    // devices, and the counter shows how many operations asked.
    bool CheckRadioRemoval(int, int, int) override
    {
        ++radioChecks;
        return refuseRadio;
    }
    void ShowMimicModuleSetup(const TMimicSetup& setup) override { mimicSetups << setup; }
};

// Each test gets its own directory, empty table files and a fixed clock, so record numbers start
// at 0. The directory is declared before the tables, so it is destroyed after them.
class PanelTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetNode nodes;
    FakeServices services;

    void SetUp() override
    {
        // Creation stamps are compared exactly, so the time must not move. Noon on 2 March 2016 is
        // 42431.5 when counted in days from 30 December 1899, the value NewPanelBytes expects.
        SetClockForTests([] { return QDateTime(QDate(2016, 3, 2), QTime(12, 0)); });
        SetPanelServices(&services);
        ASSERT_TRUE(nodes.CreateFile(files()));
    }
    void TearDown() override
    {
        nodes.CloseFile();
        // The services pointer is global while the object belongs to this fixture, so it must be
        // cleared before the fixture is destroyed.
        SetPanelServices(nullptr);
        SetClockForTests({});
    }
    TNodeFileNames files() const
    {
        // The names are matched to the struct's fields by position, so this order must follow the
        // order of the fields in TNodeFileNames.
        return {dir.filePath("Node.qdb"),  dir.filePath("Loop.qdb"),   dir.filePath("Device.qdb"),
                dir.filePath("SubDev.qdb"), dir.filePath("IOMod.qdb"), dir.filePath("IOChan.qdb"),
                dir.filePath("LIO.qdb")};
    }
    // Reads from disk, past the table's own record buffer, so a test sees the bytes really
    // written. A file that cannot be opened gives an empty array, which the size checks then
    // catch.
    QByteArray fileBytes(const char* name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A panel with `loops` loops of the given protocol.
    int addPanel(const char* protocol, int loops = 2)
    {
        EXPECT_TRUE(nodes.AppendRecord("Panel", protocol, false, false));
        // Taken while the appended record is still current, because the loop work below may move
        // the tables.
        const int panel = nodes.FRecNo;
        // The new count has to be in the posted record before SetLoopCount runs, since that call
        // is given the old count. Here the old count is 0, so all the loops are created.
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.Post();
        nodes.SetLoopCount(0, protocol[0]);
        return panel;
    }
    // Loop numbers count from 0, and the result is the loop's record number, which is what
    // AddDevice and the other device calls take. FindLoop leaves the found loop current, so FRecNo
    // can be read straight after it.
    int loopOf(int panel, int number)
    {
        EXPECT_TRUE(nodes.FLoops->FindLoop(panel, number));
        return nodes.FLoops->FRecNo;
    }
};

// Pins the on-disk layout by fixed offsets. Moving, resizing or reordering a record field makes
// this fail even if the table still reads its own files correctly.
TEST_F(PanelTable, NewPanelBytes)
{
    ModeScope network(0);
    ASSERT_TRUE(nodes.AppendRecord("A panel name longer than fifteen", "H", false, false));
    const QByteArray raw = fileBytes("Node.qdb");
    ASSERT_EQ(raw.size(), 1155);
    // Words are stored low byte first. The casts to uint8_t stop bytes of 0x80 and above from
    // being sign-extended: FF 03 must give 1023.
    const auto word = [&](int offset) { return uint16_t(uint8_t(raw[offset]) | uint8_t(raw[offset + 1]) << 8); };
    // Strings are stored as a length byte followed by the characters, so byte 2 holds the length
    // and the name itself starts at byte 3.
    EXPECT_EQ(uint8_t(raw[2]), 15);                  // the name cut to 15 characters
    EXPECT_EQ(word(59), 1);                          // node number
    EXPECT_EQ(raw[61], 'H');
    double stamp;
    // Offset 62 is not a multiple of 8, so the double is copied out rather than read through a
    // cast pointer.
    std::memcpy(&stamp, raw.constData() + 62, 8);
    EXPECT_DOUBLE_EQ(stamp, 42431.5);
    EXPECT_EQ(word(70), 8);                          // Sunday's day start
    EXPECT_EQ(word(74), 18);                         // Sunday's night start
    EXPECT_EQ(word(126), 7);                         // calibration hour
    // The literal is split because a hex escape takes every hex digit after it, and the digits
    // 2413 would become part of \x04.
    EXPECT_EQ(QByteArray(raw.constData() + 136, 5), QByteArray("\x04" "2413", 5));
    EXPECT_EQ(word(147), 2);                         // temporal pattern
    EXPECT_EQ(word(155), 1023);                      // first event word
    // The event area is five tables of 64 words, 128 bytes each. The last word of the fifth is at
    // 155 + 512 + 126 = 793.
    EXPECT_EQ(word(155 + 128 * 4 + 2 * 63), 1023);   // buzzer table, node 64
    EXPECT_EQ(word(805), 4);                         // fault tone
    EXPECT_EQ(uint8_t(raw[939]), 1);                 // line 1 monitored
    EXPECT_EQ(uint8_t(raw[993]), 5);                 // rings before answer
    // The length 9 is given explicitly because the last byte is zero and would be lost if the
    // literal were measured as a C string.
    EXPECT_EQ(raw.mid(1009, 9), QByteArray("\x03\x01\x0e\x02\x0b\x01\x07\x02\x00", 9));
    EXPECT_EQ(raw.mid(1018, 56), QByteArray(56, '\0'));  // reserved bytes and ReportByPoint start at 0
    EXPECT_EQ(raw.mid(1101, 3), QByteArray("\x80\xff\x01", 3));
    EXPECT_EQ(uint8_t(raw[1122]), 24);
}

TEST_F(PanelTable, NewPanelDefaultsByProtocolAndProjectKind)
{
    struct Case {
        const char* protocol;
        uint8_t product;
        bool variant;
        bool protocolU;
        char storedProtocol;
        int volume, tone, toneFire, tonePreAlarm, toneFault;
        const char* access3;
        int localIO, modules;
        double marker;
    };
    // Each row pairs the arguments and modes with the stored result. The stored protocol can
    // differ from the one passed: the variant row asks for A and is stored as U, with volume 86 as
    // for A and the tones of U.
    const Case cases[] = {
        {"A", 0, false, false, 'A', 86, 1, 1, 2, 4, "4132", 25, 0, 0.0},
        {"H", 0, false, false, 'H', 85, 1, 1, 2, 4, "4132", 25, 0, 0.0},
        {"U", 0, false, true, 'U', 85, 1, 1, 1, 1, "4132", 25, 0, 0.0},
        {"A", 0, true, true, 'U', 86, 1, 1, 1, 1, "4132", 25, 0, 0.1},
        {"L", 0, false, false, 'L', 85, 1, 1, 2, 4, "4132", 0, 0, 0.0},
        {"0", 0, false, false, '0', 85, 1, 1, 2, 4, "4132", 25, 0, 0.0},
        {"A", 1, false, false, 'A', 86, 0, 0, 2, 4, "4827", 25, 1, 0.0},
    };
    for (const Case& c : cases) {
        ModeScope mode(c.product, c.protocolU);
        // Panels from earlier rows stay in the tables, so the rows compare growth in the record
        // counts, not totals.
        const int localBefore = nodes.FLocalIO->RecordCount();
        const int modulesBefore = nodes.FIOModules->RecordCount();
        ASSERT_TRUE(nodes.AppendRecord("P", c.protocol, c.product == 1, c.variant)) << c.protocol;
        ASSERT_TRUE(nodes.GotoRecord(nodes.FRecNo));
        const RNodeRec& r = nodes.FRecord;
        SCOPED_TRACE(std::string(c.protocol) + (c.variant ? " variant" : "") + (c.product ? " single" : ""));
        EXPECT_EQ(r.Protocol, c.storedProtocol);
        EXPECT_EQ(r.DefaultVolume, c.volume);
        EXPECT_EQ(r.DefaultTone, c.tone);
        EXPECT_EQ(r.ToneFire, c.toneFire);
        EXPECT_EQ(r.TonePreAlarm, c.tonePreAlarm);
        EXPECT_EQ(r.ToneFault, c.toneFault);
        EXPECT_EQ(r.AccessCode3.str(), QString::fromLatin1(c.access3));
        // Checked before IsVariantPanel is called below, because that call can rewrite an old
        // marker in the current record, which r refers to.
        EXPECT_EQ(r.VariantMarker, c.marker);
        EXPECT_EQ(nodes.FLocalIO->RecordCount() - localBefore, c.localIO);
        EXPECT_EQ(nodes.FIOModules->RecordCount() - modulesBefore, c.modules);
        EXPECT_EQ(r.IOModuleCount, c.modules);
        EXPECT_EQ(nodes.IsVariantPanel(), c.variant);
    }
}

TEST_F(PanelTable, SetLoopCountGrowsAndShrinks)
{
    ModeScope network(0);
    const int panel = addPanel("H", 2);
    const int device = typeWithPoints(1, 'H');
    ASSERT_TRUE(nodes.GotoRecord(panel));
    nodes.FRecord.LoopCount = 4;
    nodes.Post();
    // The argument is the old count and the record already holds the new one, so going from 2 to 4
    // adds loops number 2 and 3 and leaves the first two alone.
    nodes.SetLoopCount(2, 'H');
    for (int number = 0; number < 4; ++number) {
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, number));
        // Names count from 1 while loop numbers count from 0, so loop number 2 is called Loop 3.
        EXPECT_EQ(nodes.FLoops->FRecord.Name.str(), QStringLiteral("Loop %1").arg(number + 1));
        EXPECT_EQ(nodes.FLoops->FRecord.Protocol, 'H');
    }
    const int loop3 = loopOf(panel, 2);
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop3}, {device}, 1, 1, "x"));
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop3}, {device}, 2, 1, "y"));
    const int loop1 = loopOf(panel, 0);
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop1}, {device}, 1, 1, "kept"));
    // Adding devices changes the stored panel, so it is loaded again before its count is read and
    // edited. Posting a stale copy would write the old count back.
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.PointCount, 3);

    nodes.FRecord.LoopCount = 2;
    nodes.Post();
    // Shrinking from 4 to 2 removes loops number 2 and 3 with their devices. The two one-point
    // devices on loop3 come off the panel's count, 3 - 2 = 1, and the device on loop1 stays.
    nodes.SetLoopCount(4, 'H');
    EXPECT_FALSE(nodes.FLoops->FindLoop(panel, 2));
    EXPECT_FALSE(nodes.FLoops->FindLoop(panel, 3));
    EXPECT_TRUE(nodes.FLoops->FindLoop(panel, 1));
    EXPECT_FALSE(nodes.FLoops->FDevices->FindFirstOfLoop(loop3));
    EXPECT_TRUE(nodes.FLoops->FDevices->FindFirstOfLoop(loop1));
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.PointCount, 1);
}

TEST_F(PanelTable, VariantMarker)
{
    // The pairs fit rounding to a whole number, with halves going to the even one, and then adding
    // 0.1: 2.5 goes to 2 and gives 2.1, while 3.5 goes to 4 and gives 4.1. Marking 0.1 again
    // leaves it at 0.1.
    const std::pair<double, double> cases[] = {{0.0, 0.1}, {0.1, 0.1}, {2.0, 2.1}, {2.5, 2.1}, {3.5, 4.1}};
    for (auto [before, after] : cases) {
        nodes.FRecord.VariantMarker = before;
        // Cleared for each case so that the check below proves every call sets the flag, including
        // the one that leaves the value at 0.1.
        nodes.FChanged = 0;
        nodes.SetVariantMarker();
        EXPECT_DOUBLE_EQ(nodes.FRecord.VariantMarker, after) << before;
        EXPECT_EQ(nodes.FChanged, 1);
    }
    // A fraction of 0.1 is not enough to make a panel a variant: 2.1 is rejected while 0.1 is
    // accepted.
    nodes.FRecord.VariantMarker = 2.1;
    EXPECT_FALSE(nodes.IsVariantPanel());
    nodes.FRecord.VariantMarker = 1.0;  // an old marker is read as the variant one
    EXPECT_TRUE(nodes.IsVariantPanel());
    // IsVariantPanel is not a pure query: it replaces the old marker 1.0 with 0.1 in the current
    // record.
    EXPECT_EQ(nodes.FRecord.VariantMarker, 0.1);
}

TEST_F(PanelTable, LookupsByNodeNumber)
{
    ModeScope network(0);
    // Gives records 0, 1 and 2 the node numbers 5, 9 and 12, so a mix-up between record number and
    // node number cannot pass unnoticed.
    for (int node : {5, 9, 12}) {
        ASSERT_TRUE(nodes.AppendRecord("P", node == 9 ? "A" : "H", false, false));
        nodes.FRecord.NodeNumber = uint16_t(node);
        nodes.Post();
    }
    ASSERT_TRUE(nodes.GotoRecord(2));
    nodes.Delete();
    ASSERT_TRUE(nodes.GotoRecord(0));
    EXPECT_EQ(nodes.ProtocolOfNode(9), 'A');
    // ProtocolOfNode must leave the current record where it was, whether or not it finds the node.
    EXPECT_EQ(nodes.FRecNo, 0);
    EXPECT_EQ(nodes.ProtocolOfNode(12), ' ');  // deleted
    EXPECT_EQ(nodes.ProtocolOfNode(40), ' ');
    EXPECT_EQ(nodes.FRecNo, 0);
    // Unlike ProtocolOfNode, RecNoOfNode moves to the panel it finds, so code that still needs the
    // old current record must go back to it.
    EXPECT_EQ(nodes.RecNoOfNode(9), 1);
    EXPECT_EQ(nodes.FRecNo, 1);
    EXPECT_EQ(nodes.RecNoOfNode(12), -1);
    // Record 2 is still in the file but marked deleted, and GotoRecord refuses it just as it
    // refuses a number out of range.
    EXPECT_FALSE(nodes.GotoRecord(2));
    EXPECT_FALSE(nodes.GotoRecord(-1));
    // Next past the last live panel leaves the last record current.
    EXPECT_FALSE(nodes.Next(1));
    EXPECT_EQ(nodes.FRecNo, 2);
    {
        // Two live panels remain, yet none of them is offered while dialer mode is on. Once this
        // inner scope ends, First finds a panel again.
        ModeScope dialer(0, false, true);
        EXPECT_FALSE(nodes.First());
    }
    EXPECT_TRUE(nodes.First());
}

TEST_F(PanelTable, CapacityBoundaries)
{
    struct Case {
        uint8_t product;
        int filled;
        int limit;
    };
    // The limit depends on the product mode: 800 points for 0 and 200 for 1. Both rows start two
    // points short, so 798 + 3 = 801 is refused and 798 + 2 = 800 just fits.
    for (const Case c : {Case{0, 798, 800}, Case{1, 198, 200}}) {
        ModeScope mode(c.product);
        const int panel = addPanel("A", 2);
        const int loop = loopOf(panel, 0);
        ASSERT_TRUE(nodes.GotoRecord(panel));
        // The count is written by hand instead of adding hundreds of devices, which works because
        // the capacity check goes by the stored count.
        nodes.FRecord.PointCount = int16_t(c.filled);
        nodes.Post();
        EXPECT_FALSE(nodes.AddDevice({panel}, {loop}, {typeWithPoints(3, 'A')}, 1, 1, ""));
        ASSERT_TRUE(nodes.GotoRecord(panel));
        EXPECT_EQ(nodes.FRecord.PointCount, c.filled);
        // A refused add still leaves its mark: the point count is unchanged, but the panel is
        // flagged for recalculation.
        EXPECT_EQ(nodes.FRecord.RecalcNeeded, 1);
        EXPECT_TRUE(nodes.AddDevice({panel}, {loop}, {typeWithPoints(2, 'A')}, 2, 1, ""));
        ASSERT_TRUE(nodes.GotoRecord(panel));
        EXPECT_EQ(nodes.FRecord.PointCount, c.limit);
    }
}

TEST_F(PanelTable, TypeChangeIgnoresCapacityAndDeleteMendsNegativeCount)
{
    ModeScope network(0);
    const int panel = addPanel("H", 1);
    const int loop = loopOf(panel, 0);
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {typeWithPoints(1, 'H')}, 1, 1, ""));
    // AddDevice leaves the new device current in the device table, so its record number can be
    // picked up here.
    const int device = nodes.FLoops->FDevices->FRecNo;
    ASSERT_TRUE(nodes.GotoRecord(panel));
    nodes.FRecord.PointCount = 799;
    nodes.Post();
    nodes.ChangeDeviceType({panel}, {loop}, {typeWithPoints(17, 'H')}, {device});
    ASSERT_TRUE(nodes.GotoRecord(panel));
    // The old type's point comes off and the new type's 17 go on: 799 - 1 + 17 = 815. That is
    // above the 800 at which AddDevice stops, and the change still goes through.
    EXPECT_EQ(nodes.FRecord.PointCount, 815);

    nodes.FRecord.PointCount = -5;
    nodes.Post();
    // False means the removal was not refused. Taking 17 points from -5 would go further below
    // zero, so the stored count ends at 0 instead.
    EXPECT_FALSE(nodes.DeleteDevice({panel}, {loop}, {device}));
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.PointCount, 0);
    EXPECT_FALSE(nodes.FLoops->FDevices->GotoRecord(device));
    EXPECT_TRUE(nodes.DeleteDevice({panel}, {loop}, {device}) == false);  // a missing device: nothing happens
}

TEST_F(PanelTable, RadioCheckRefusalChangesNothing)
{
    ModeScope network(0);
    const int panel = addPanel("A", 1);
    const int loop = loopOf(panel, 0);
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {117}, 1, 1, ""));
    const int device = nodes.FLoops->FDevices->FRecNo;
    ASSERT_TRUE(nodes.GotoRecord(panel));
    const int points = nodes.FRecord.PointCount;
    // Set after the device was added. The total of 2 checks further down comes from the delete and
    // the type change, so adding the device asked nothing.
    services.refuseRadio = true;
    // True reports the refusal. It must come before any change, because the device, its type and
    // the panel's points are all expected to be as they were.
    EXPECT_TRUE(nodes.DeleteDevice({panel}, {loop}, {device}));
    nodes.ChangeDeviceType({panel}, {loop}, {typeWithPoints(1, 'A')}, {device});
    EXPECT_EQ(services.radioChecks, 2);
    ASSERT_TRUE(nodes.FLoops->FDevices->GotoRecord(device));
    EXPECT_EQ(nodes.FLoops->FDevices->FRecord.DeviceType, 117);
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.PointCount, points);
}

TEST_F(PanelTable, CurrentTotalsWorkedExample)
{
    ModeScope network(0);
    const int panel = addPanel("H", 2);
    ASSERT_TRUE(nodes.GotoRecord(panel));
    TCurrentTotals t;
    nodes.CurrentTotals(2, false, false, false, 24, 0, 0, t);
    EXPECT_DOUBLE_EQ(t.QuiescentCurrent, 255);
    EXPECT_NEAR(t.AlarmCurrent, 652.8, 1e-9);
    EXPECT_NEAR(t.BatteryCapacity, 8.364, 1e-9);
    // The tolerance is wider than for the other figures because the expected value is rounded to
    // one decimal.
    EXPECT_NEAR(t.RechargeCurrent, 323.2, 0.05);

    // Modules, modem, graphics, network and aux loads on top.
    ASSERT_TRUE(nodes.AddIOModule(panel, "M", 1, 6, false));
    nodes.CurrentTotals(4, true, true, true, 24, 10, 20, t);
    // Comes to 531. The 10 and 20 passed as the last two arguments are the aux loads: the first
    // counts only towards this figure, the second only towards the alarm current.
    EXPECT_DOUBLE_EQ(t.QuiescentCurrent, 355 + 11 + 50 + 65 + 40 + 10);
    EXPECT_NEAR(t.AlarmCurrent, 650 + 2 * 56.4 + 71 + 50 + 70 + 40 + 20, 1e-9);

    ModeScope single(1);
    TCurrentTotals untouched;
    // A marker value: in product mode 1 CurrentTotals returns without touching the caller's
    // totals, so -1 must still be there afterwards.
    untouched.AlarmCurrent = -1;
    nodes.CurrentTotals(2, false, false, false, 24, 0, 0, untouched);
    EXPECT_EQ(untouched.AlarmCurrent, -1);
}

TEST_F(PanelTable, DeviceCurrentsAreSummedAgainWhenTheStoredTotalIsZero)
{
    ModeScope network(0);
    const int panel = addPanel("H", 1);
    const int loop = loopOf(panel, 0);
    const int type = typeWithPoints(1, 'H');
    ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {type}, 1, 1, ""));
    RDeviceTemplateV2 d;
    GetDeviceTemplate(type, d);
    ASSERT_TRUE(nodes.GotoRecord(panel));
    TCurrentTotals t;
    nodes.CurrentTotals(0, false, false, false, 24, 0, 0, t);
    // The call writes its result back to the panel, so the record is loaded again to check that
    // the sum was stored and the recalculation flag cleared.
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.RecalcNeeded, 0);
    EXPECT_FLOAT_EQ(nodes.FRecord.StandbyCurrent, float(d.QuiescentCurrent));
    // With 0 as the first argument the panel itself accounts for 183. The device part passes
    // through a float field, hence the looser tolerance.
    EXPECT_NEAR(t.QuiescentCurrent, d.QuiescentCurrent + 183, 1e-4);
}

TEST_F(PanelTable, ModulesAddAndDelete)
{
    ModeScope network(0);
    const int panel = addPanel("H", 1);
    ASSERT_TRUE(nodes.AddIOModule(panel, "Eight", 3, 8, false));
    ASSERT_TRUE(nodes.AddIOModule(panel, "Eight again", 3, 8, false));
    ASSERT_TRUE(nodes.AddIOModule(panel, "Other eight", 5, 8, false));
    EXPECT_TRUE(services.mimicSetups.isEmpty());
    ASSERT_TRUE(nodes.AddIOModule(panel, "Sixteen", 6, 9, false));
    ASSERT_EQ(services.mimicSetups.size(), 1);
    const TMimicSetup& setup = services.mimicSetups.first();
    // Address 3 was used by two modules of type 8 but is listed once. Adding the type 9 module is
    // what triggers the setup call; the three before it did not.
    EXPECT_EQ(setup.MimicAddresses, QList<int>({3, 5}));
    EXPECT_EQ(setup.ModuleRecNo, nodes.FIOModules->FRecNo);
    ASSERT_TRUE(nodes.GotoRecord(panel));
    EXPECT_EQ(nodes.FRecord.IOModuleCount, 4);

    const int channelsBefore = nodes.FIOModules->FChannels->RecordCount();
    nodes.DeleteIOModule(1);
    // Read without loading the panel again, so this also relies on DeleteIOModule leaving the
    // module's panel current with its new count.
    EXPECT_EQ(nodes.FRecord.IOModuleCount, 3);
    nodes.DeleteIOModule(1);  // already deleted: the count stays
    nodes.DeleteIOModule(99);
    EXPECT_EQ(nodes.FRecord.IOModuleCount, 3);
    // Deleting a module does not shrink the channel file, so RecordCount cannot be used as a count
    // of live channels.
    EXPECT_EQ(nodes.FIOModules->FChannels->RecordCount(), channelsBefore);
}

}  // namespace

namespace {

// Old panel layouts exist only as offsets: build their bytes by hand.
class OldPanelFile {
public:
    explicit OldPanelFile(int size) : m_size(size) {}
    // Starts from all zeros and fills the fields that sit at the same offsets in every old layout
    // used here; tests then set the rest. The returned reference is valid only until the next add,
    // which may move the list's storage.
    QByteArray& add()
    {
        m_records.append(QByteArray(m_size, '\0'));
        QByteArray& r = m_records.last();
        setWord(r, 0, uint16_t(m_records.size() - 1));
        r[2] = 3;
        r.replace(3, 3, "Pnl");
        // The first record gets 11 and the second 12, which is the 11 + recNo that expectCommon
        // checks.
        setWord(r, 59, uint16_t(10 + m_records.size()));  // node number
        r[61] = 'H';
        setWord(r, 147, 3);                                // pattern
        setWord(r, 149, 2);                                // loops
        setWord(r, 151, 1);                                // modules
        setWord(r, 153, 40);                               // points
        return r;
    }
    static void setWord(QByteArray& r, int offset, uint16_t v)
    {
        r[offset] = char(v & 0xFF);
        r[offset + 1] = char(v >> 8);
    }
    // Opening for writing truncates the file, so a test can write a second layout to the same path
    // without leftovers from the first.
    bool write(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (const QByteArray& r : m_records)
            f.write(r);
        return true;
    }

private:
    int m_size;
    QList<QByteArray> m_records;
};

bool writeEmpty(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Needs no open table: the upgrade functions are static and work on paths. The results are checked
// from the raw file.
class PanelUpgrades : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString node() const { return dir.filePath("Node.qdb"); }
    // The converted panels, read back through the table.
    QList<RNodeRec> readBack()
    {
        QList<RNodeRec> out;
        QFile f(node());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray raw = f.readAll();
        EXPECT_EQ(raw.size() % 1155, 0);
        // The bound skips an incomplete record at the end, so the copy below never reads past the
        // data; the size check above reports such a file.
        for (qsizetype i = 0; i + 1155 <= raw.size(); i += 1155) {
            RNodeRec r;
            // Copies the file image straight over the struct, which works only while RNodeRec is
            // packed to exactly the 1155 bytes of a stored record.
            std::memcpy(&r, raw.constData() + i, sizeof r);
            out << r;
        }
        return out;
    }
    static void expectCommon(const RNodeRec& r, int recNo)
    {
        EXPECT_EQ(r.RecNo, recNo);
        EXPECT_EQ(r.Name.str(), QStringLiteral("Pnl"));
        EXPECT_EQ(r.NodeNumber, 11 + recNo);
        EXPECT_EQ(r.Protocol, 'H');
        EXPECT_EQ(r.LoopCount, 2);
        EXPECT_EQ(r.IOModuleCount, 1);
        EXPECT_EQ(r.PointCount, 40);
    }
};

TEST_F(PanelUpgrades, From169Through809)
{
    OldPanelFile old(169);
    for (int i = 0; i < 2; ++i) {
        QByteArray& r = old.add();
        r[155] = char(i);          // deleted flag of the second record
        OldPanelFile::setWord(r, 156, 0x1111);
        r[166] = 0x22;
    }
    ASSERT_TRUE(old.write(node()));
    ASSERT_TRUE(writeEmpty(dir.filePath("IOMod.qdb")));
    ASSERT_TRUE(TNetNode::Upgrade169(node(), dir.filePath("IOMod.qdb")));
    {
        QFile f(node());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // The first step inserts four tables of 128 bytes at offset 155, so 169 + 512 = 681 and
        // everything after them moves up by 512: 155 to 667, 156 to 668 and 166 to 678.
        ASSERT_EQ(raw.size(), 2 * 681);
        EXPECT_EQ(uint8_t(raw[681 + 667]), 1);
        EXPECT_EQ(uint8_t(raw[155]), 7);     // new event tables hold 7
        EXPECT_EQ(uint8_t(raw[668]), 0x11);
        EXPECT_EQ(uint8_t(raw[678]), 0x22);
    }
    // Adds 128 bytes, the size of one more event table, which is why the fifth table is expected
    // to hold 7 as well at the end.
    ASSERT_TRUE(TNetNode::Upgrade681(node()));
    ASSERT_TRUE(writeEmpty(dir.filePath("LIO.qdb")));
    ASSERT_TRUE(writeEmpty(dir.filePath("IOChan.qdb")));
    ASSERT_TRUE(writeEmpty(dir.filePath("SubDev.qdb")));
    ASSERT_TRUE(TNetNode::Upgrade809(node(), dir.filePath("LIO.qdb"), dir.filePath("IOChan.qdb"),
                                     dir.filePath("SubDev.qdb")));
    const QList<RNodeRec> panels = readBack();
    ASSERT_EQ(panels.size(), 2);
    for (int i = 0; i < 2; ++i) {
        RNodeRec r = panels[i];
        expectCommon(r, i);
        // The old records held pattern 3, so this shows the value is reset along the way and not
        // carried over.
        EXPECT_EQ(r.Pattern, 0);
        EXPECT_EQ(r.Deleted, i);
        EXPECT_EQ(r.NetworkEvents[0][0], 7);
        EXPECT_EQ(r.NetworkEvents[4][63], 7);
        // Tones stay 0 on this path, whereas the conversion from 823 bytes turns a fire tone of 0
        // into 1.
        EXPECT_EQ(r.ToneFire, 0);
        EXPECT_EQ(r.ToneSecurity, 0);
        EXPECT_EQ(r.AlarmVerification, 1);
    }
}

TEST_F(PanelUpgrades, From823RenumbersAndMendsTones)
{
    OldPanelFile old(823);
    for (int i = 0; i < 2; ++i) {
        QByteArray& r = old.add();
        OldPanelFile::setWord(r, 795, 0);  // fire tone 0 becomes 1
        OldPanelFile::setWord(r, 797, 3);
        r[809] = char(i);
        OldPanelFile::setWord(r, 812, 48);
        OldPanelFile::setWord(r, 814, 7);
    }
    ASSERT_TRUE(old.write(node()));
    ASSERT_TRUE(writeEmpty(dir.filePath("Device.qdb")));
    ASSERT_TRUE(TNetNode::Upgrade823(node(), dir.filePath("Device.qdb"), false, false));
    const QList<RNodeRec> panels = readBack();
    ASSERT_EQ(panels.size(), 2);
    // The second record is checked because its deleted flag is set, and because a wrong record
    // stride would not show in the first.
    RNodeRec r = panels[1];
    expectCommon(r, 1);
    EXPECT_EQ(r.ToneFire, 1);
    EXPECT_EQ(r.ToneEvacuate, 3);
    EXPECT_EQ(r.ToneSecurity, 1);
    EXPECT_EQ(r.Deleted, 1);
    EXPECT_EQ(r.NumericAccessCode2, 48);
    EXPECT_EQ(r.NumericAccessCode3, 7);
    // The old file had zeros in this table, so the 7 shows that this conversion fills it afresh.
    // The one from 838 bytes keeps it.
    EXPECT_EQ(r.NetworkEvents[4][0], 7);
    EXPECT_EQ(r.DayHours[3][0], 128);
    EXPECT_EQ(r.StandbyHours, 24);

    // With the panel conversion skipped, the file is left alone.
    ASSERT_TRUE(TNetNode::Upgrade823(node(), dir.filePath("Device.qdb"), true, true));
    // Still two whole records of 1155 bytes: a second conversion would have read them as 823-byte
    // ones.
    EXPECT_EQ(readBack().size(), 2);
}

TEST_F(PanelUpgrades, From838And1102)
{
    {
        OldPanelFile old(838);
        for (int i = 0; i < 2; ++i) {
            QByteArray& r = old.add();
            OldPanelFile::setWord(r, 155 + 128 * 4, 99);  // buzzer table kept
            r[810] = 4;
            r.replace(811, 4, "5551");
            OldPanelFile::setWord(r, 831, 8);
            r[835] = 1;
            // The same offset means different things in different layouts: byte 836 is graphics
            // here and the dialer flag in the 1102-byte layout below.
            r[836] = 1;  // graphics
            r[837] = 1;  // loop offset enabled
        }
        ASSERT_TRUE(old.write(node()));
        ASSERT_TRUE(TNetNode::Upgrade838(node()));
        RNodeRec r = readBack().at(1);
        expectCommon(r, 1);
        EXPECT_EQ(r.NetworkEvents[4][0], 99);
        EXPECT_EQ(r.SiteNumber.str(), QStringLiteral("5551"));
        EXPECT_EQ(r.LoopOffset, 8);
        EXPECT_EQ(r.ModemAttached, 1);
        EXPECT_EQ(r.DialerFitted, 0);
        EXPECT_EQ(r.GraphicsSystem, 1);
        EXPECT_EQ(r.LoopOffsetEnabled, 1);
        // The 838-byte layout gives no value for this in the test, so the 5 is the new-panel
        // default, the same as NewPanelBytes expects.
        EXPECT_EQ(r.RingsBeforeAnswer, 5);
        EXPECT_EQ(r.AlarmVerification, 1);
    }
    {
        OldPanelFile old(1102);
        for (int i = 0; i < 2; ++i) {
            QByteArray& r = old.add();
            r[836] = 1;                                   // dialer fitted: dropped
            r[970] = 1;                                   // cleared
            r[993] = 7;                                   // rings before answer kept
            r[1010] = 2;
            r.replace(1011, 2, "ab");                     // the 64-character string
            r[1075] = 1;
            r[1076] = 'z';
            OldPanelFile::setWord(r, 1092, 120);
        }
        ASSERT_TRUE(old.write(node()));
        ASSERT_TRUE(TNetNode::Upgrade1102(node()));
        // The lambda limits the life of the QFile, so the file is closed again before readBack
        // opens it.
        const QByteArray raw = [&] {
            QFile f(node());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_EQ(raw.size(), 2 * 1155);
        // The string moves down one byte, from 1010 to 1009, and so does what follows it, from
        // 1075 to 1074. The literal is split because a and b are hex digits and would join the
        // escape.
        EXPECT_EQ(raw.mid(1155 + 1009, 3), QByteArray("\x02" "ab", 3));
        EXPECT_EQ(raw.mid(1155 + 1074, 2), QByteArray("\x01z", 2));
        RNodeRec r = readBack().at(0);
        expectCommon(r, 0);
        EXPECT_EQ(r.DialerFitted, 0);
        // Byte 970 was set to 1 in the old record, so a 0 here proves it was cleared rather than
        // copied.
        EXPECT_EQ(r.AccountContactId[1], 0);
        EXPECT_EQ(r.RingsBeforeAnswer, 7);
        EXPECT_EQ(r.ACFailDelay, 120);
        EXPECT_EQ(r.StandbyHours, 24);
        EXPECT_EQ(r.VariantMarker, 0.0);
    }
}

}  // namespace
