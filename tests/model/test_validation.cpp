// Validation at the end of an open and the repairs: damaged projects are built through the model,
// damaged record by record, saved and opened again.
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

// Stands in for the application and records what the network asks of it. SaveProjectAfterOpen just
// counts the request and writes nothing, so a test that wants mended data on disk has to save it
// itself, as reopen() does.
class ValidationHost : public INetworkHost {
public:
    bool lite = false;
    bool modified = false;
    int saveRequests = 0;
    QStringList reports;
    bool IsLiteProject() const override { return lite; }
    void SetLiteProject(bool l) override { lite = l; }
    void ShowWarning(const QString&) override {}
    void SetModified() override { modified = true; }
    void SaveProjectAfterOpen() override { ++saveRequests; }
    void ShowValidationReport(const QString& text) override { reports << text; }
};

// The number of points a device type adds to a panel's PointCount. It comes from the type's
// template and is not the number of sub-device records, which is 17 or 1 per device.
int pointsOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t.SubAddressCount;
}

class Validation : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    ValidationHost host;
    // Initialised when the fixture is built, before SetUp changes the global, so it holds the
    // value from before the test.
    int savedCapacity = gCapacityMode;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        // Product mode and capacity are globals that tests change before create(). Both get a
        // known start here, whatever ran before.
        gCapacityMode = 2;
        net.SetHost(&host);
    }
    void TearDown() override
    {
        // Closed while the host is still there: members are destroyed in reverse order, so host
        // goes before net, which was given its address.
        net.CloseProject();
        gProductMode = 0;
        gCapacityMode = savedCapacity;
    }
    QString header() const { return dir.filePath("Plant.qzp"); }

    void create() { ASSERT_TRUE(net.CreateProjectFiles(header(), "plant.avl", 0, "")); }
    // A panel with its loops; the panel is current afterwards.
    int addPanel(const QString& name, const char* protocol, int loops, int nodeNumber)
    {
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a failure the helper goes on with whatever record is current.
        EXPECT_TRUE(net.AddNode(name, protocol, gProductMode == 1, false));
        TNetNode& nodes = *net.FNodes;
        // AddNode leaves the new panel current, so the edits go into its record buffer. They are
        // posted before SetLoopCount makes the loops.
        nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.Post();
        nodes.SetLoopCount(0, protocol[0]);
        return nodes.FRecNo;
    }
    // Turns a panel's loop number, counted from 0, into the loop's record number, which is what
    // the device calls take. It moves the loop table's cursor on the way.
    int loopOf(int panel, int number)
    {
        EXPECT_TRUE(net.FNodes->FLoops->FindLoop(panel, number));
        return net.FNodes->FLoops->FRecNo;
    }
    // Through the panel, as the editors add devices; the new device's number.
    int addDevice(int panel, int loop, int type, int address, int zone = 1, const QString& location = {})
    {
        EXPECT_TRUE(net.FNodes->AddDevice({panel}, {loop}, {type}, address, zone, location));
        // Relies on AddDevice leaving the device table's cursor on the new device.
        return devices().FRecNo;
    }
    TDevice& devices() { return *net.FNodes->FLoops->FDevices; }
    TSubDevice& subs() { return *devices().FSubDevices; }
    // Saves the devices, closes the project and opens it again, which runs the validation, and
    // gives back the open's result code. Records are loaded anew, so references taken from At()
    // before the call must not be used after it.
    int reopen()
    {
        EXPECT_TRUE(net.SaveDevices());
        net.CloseProject();
        return net.OpenProjectFiles(header(), "plant.avl", "", false);
    }
    RNodeRec panelRecord(int panel)
    {
        RNodeRec r{};
        EXPECT_TRUE(net.FNodes->ReadRecord(panel, r));
        return r;
    }
    void damagePanel(int panel, const std::function<void(RNodeRec&)>& damage)
    {
        // Post writes back the current record, so the cursor has to be on the panel before its
        // buffer is changed.
        ASSERT_TRUE(net.FNodes->GotoRecordAt(panel, false));
        damage(net.FNodes->FRecord);
        net.FNodes->Post();
    }
};

// ---- Panels ----

TEST_F(Validation, PanelSettingsOfTheFirstPanelAndDuplicateNodeNumbers)
{
    create();
    const int first = addPanel("One", "H", 4, 1);
    const int second = addPanel("Two", "H", 3, 5);
    const int third = addPanel("Three", "A", 2, 5);
    const auto damage = [](RNodeRec& r) {
        r.CalibrationHour = 30;
        r.CalibrationMinute = 45;
        // In the codes, the 9 in 2913 is replaced, giving 2213, and the short 41 is filled up to
        // 4133. Digits that are acceptable keep their places.
        r.DefaultRingMode = 7;
        r.AccessCode2 = QStringLiteral("2913");
        r.AccessCode3 = QStringLiteral("41");
        r.AlarmVerification = 99;
        r.DefaultVolume = 20;
        r.DefaultTone = 0;
        r.StandbyHours = 100;
        r.ToneFire = 0;
        r.ToneSecurity = 0;
        r.LoopCount = 3;
    };
    damagePanel(first, damage);
    damagePanel(second, damage);
    ASSERT_EQ(reopen(), orOpen);

    const RNodeRec one = panelRecord(first);
    // The time is reset as a whole: minute 45 would do by itself, but it goes to 0 together with
    // hour 30, giving 7:00.
    EXPECT_EQ(one.CalibrationHour, 7);
    EXPECT_EQ(one.CalibrationMinute, 0);
    EXPECT_EQ(one.DefaultRingMode, 0);
    EXPECT_EQ(one.AccessCode2.str(), "2213");
    EXPECT_EQ(one.AccessCode3.str(), "4133");
    EXPECT_EQ(one.AlarmVerification, 5);
    EXPECT_EQ(one.DefaultVolume, 85);
    EXPECT_EQ(one.DefaultTone, 1);
    EXPECT_EQ(one.StandbyHours, 24);
    EXPECT_EQ(one.ToneFire, 1);
    EXPECT_EQ(one.ToneSecurity, 1);
    EXPECT_EQ(one.LoopCount, 4);  // its four loops are there, so it keeps its type
    EXPECT_EQ(one.Protocol, 'H');
    EXPECT_EQ(one.NodeNumber, 1);

    // Only the first panel's settings are checked. Its loops are another matter: three loops, a
    // count no H panel has, get the fourth they lack from the open's damage scan.
    const RNodeRec two = panelRecord(second);
    EXPECT_EQ(two.CalibrationHour, 30);
    EXPECT_EQ(two.AccessCode2.str(), "2913");
    EXPECT_EQ(two.LoopCount, 4);
    EXPECT_EQ(two.NodeNumber, 5);
    // The later of two panels numbered 5 takes the lowest number no panel uses.
    EXPECT_EQ(panelRecord(third).NodeNumber, 2);
}

// Validation run on the open tables: an open sets a stored loop count right before validation
// sees it.
TEST_F(Validation, FirstPanelMissingALoopBecomesAPanelWithoutLoopsKeepingItsDevices)
{
    create();
    const int panel = addPanel("One", "H", 2, 1);
    addDevice(panel, loopOf(panel, 0), 11, 1);
    // Opened once before the damage, so that the tables are in order and what the direct
    // validation reports comes from the damage alone.
    ASSERT_EQ(reopen(), orOpen);
    damagePanel(panel, [](RNodeRec& r) { r.LoopCount = 3; });  // raised to 4, but loops 2 and 3 do not exist
    ASSERT_EQ(net.ValidateProject(true), orOpen);
    const RNodeRec r = panelRecord(panel);
    EXPECT_EQ(r.Protocol, '0');
    // Falls back to the two loops that exist, numbers 0 and 1.
    EXPECT_EQ(r.LoopCount, 2);  // loop 0 holds a device
}

// Validation run on the open tables: an open sets stored counts and record numbers right before
// validation sees them.
TEST_F(Validation, ResultsOfThePanelPass)
{
    struct Case {
        const char* what;
        int capacityMode;
        int points;  // stored over two panels; -1 leaves them
        bool brokenOrder;
        int expected;
    };
    // Mode 0 holds 58519 sub-device records, so the first two cases sit on either side of that
    // limit. The third uses the largest capacity to keep the capacity check out of the way.
    const Case cases[] = {
        {"58519 points fit 58519 records", 0, 58519, false, orOpen},
        {"58520 points cannot fit", 0, 58520, false, orCapacity},
        {"a panel table out of order", 2, -1, true, orBadCounters},
    };
    for (const Case& c : cases) {
        // The directory is shared by the cases, so it is emptied and made again; otherwise a case
        // would meet the files of the one before.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // Set before create(), because a sub-device table takes its capacity from the setting when
        // its file is created.
        gCapacityMode = c.capacityMode;
        create();
        const int panel = addPanel("One", "H", 2, 1);
        const int second = addPanel("Two", "H", 2, 2);
        ASSERT_EQ(reopen(), orOpen);
        if (c.points >= 0) {
            // Split over two panels because PointCount is stored through an int16_t, which ends at
            // 32767. 58519 becomes 29259 and 29260, and the division's remainder goes to the
            // second panel.
            damagePanel(panel, [&](RNodeRec& r) { r.PointCount = int16_t(c.points / 2); });
            damagePanel(second, [&](RNodeRec& r) { r.PointCount = int16_t(c.points - c.points / 2); });
        }
        // The second panel then carries the number of the first, so stored numbers no longer match
        // positions.
        if (c.brokenOrder)
            damagePanel(second, [](RNodeRec& r) { r.RecNo = 0; });
        EXPECT_EQ(net.ValidateProject(true), c.expected) << c.what;
        // Closes the tables before the next case removes their files.
        net.CloseProject();
    }
}

TEST_F(Validation, SinglePanelProjectKeepsOneLoopAndResetsSensors)
{
    // Must come before create() and addPanel(), which passes the mode on when it adds the node.
    gProductMode = 1;
    create();
    const int panel = addPanel("One", "A", 2, 1);
    const int sensor = addDevice(panel, loopOf(panel, 0), 11, 1);
    const int callPoint = addDevice(panel, loopOf(panel, 0), 0, 2);
    const int second = loopOf(panel, 1);
    const RSubDeviceRec& before = subs().At(devices().At(sensor).FirstSubDevice);
    ASSERT_EQ(before.Kind, DeviceKindSensor);
    // Guards the later checks: a sensor that had 5500 from the start would prove nothing about the
    // reset.
    ASSERT_NE(before.DaySensitivity, 5500);
    ASSERT_EQ(reopen(), orOpen);

    EXPECT_EQ(panelRecord(panel).LoopCount, 1);
    RLoopRec loop{};
    // The loop is flagged and keeps its record. ReadRecord still delivers it, so the flag can be
    // looked at.
    ASSERT_TRUE(net.FNodes->FLoops->ReadRecord(second, loop));
    EXPECT_EQ(loop.Deleted, 1);
    // Taken afresh, as the reference from before the reopen is no longer good.
    const RSubDeviceRec& s = subs().At(devices().At(sensor).FirstSubDevice);
    EXPECT_EQ(s.DaySensitivity, 5500);
    EXPECT_EQ(s.NightSensitivity, 5500);
    // The call point sits on the same loop and keeps its own value: the reset goes by the kind of
    // point.
    EXPECT_NE(subs().At(devices().At(callPoint).FirstSubDevice).DaySensitivity, 5500);
}

TEST_F(Validation, DataFixesOnEveryPanel)
{
    create();
    // Fills the first place, so that the damage below is on the second panel. The panel settings
    // are checked for the first panel alone; these repairs have to reach further.
    addPanel("One", "H", 2, 1);
    const int panel = addPanel("Two", "H", 2, 2);
    const int loop = loopOf(panel, 0);
    const int multi = addDevice(panel, loop, 14, 1);
    const int retired = addDevice(panel, loop, 104, 7, 3, "Lobby");
    RSubDeviceRec& m = subs().At(devices().At(multi).FirstSubDevice);
    // Data1 and Data2 each come out three lower: 5 becomes 2 and 3 becomes 0. Of the two equal
    // sensitivities, the day value beside the 2 becomes 6000, while the night value beside the 0
    // stays 400.
    m.Data1 = 5;
    m.Data2 = 3;
    m.DaySensitivity = m.NightSensitivity = 400;
    // Writing through At() goes past Post, so the table is marked as changed by hand for the save
    // in reopen().
    subs().FDirty = true;

    TLocalIO& local = *net.FNodes->FLocalIO;
    ASSERT_TRUE(local.FindType(uint16_t(panel), 2));
    local.FRecord.InputActionMsg = 25;
    local.FRecord.InputAction = 0;
    local.Post();
    // Makes the panel current again before a module is added to it.
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    ASSERT_TRUE(net.FNodes->AddIOModule(panel, "Mimic", 1, 8, false));
    TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
    ASSERT_TRUE(channels.FindChannel(uint16_t(net.FNodes->FIOModules->FRecNo), 14));
    // Kept so that the same channel can be found after the reopen, when the cursors stand
    // elsewhere.
    const int channel = channels.FRecNo;
    channels.FRecord.InputAction = channels.FRecord.InputActionMsg = 3;
    channels.Post();
    const int pointsBefore = pointsOf(14) + pointsOf(104);

    ASSERT_EQ(reopen(), orOpen);

    const RSubDeviceRec& shifted = subs().At(devices().At(multi).FirstSubDevice);
    EXPECT_EQ(shifted.Data1, 2);
    EXPECT_EQ(shifted.DaySensitivity, 6000);
    EXPECT_EQ(shifted.Data2, 0);
    EXPECT_EQ(shifted.NightSensitivity, 400);

    // The retired type is not changed in place: its record is flagged deleted and a new device of
    // type 114 takes over address 7 with the zone and location.
    EXPECT_EQ(devices().At(retired).Deleted, 1);
    ASSERT_TRUE(devices().FindAddress(loop, 7));
    EXPECT_EQ(devices().FRecord.DeviceType, 114);
    ASSERT_TRUE(subs().FindSubAddress(devices().FRecNo, 0));
    EXPECT_EQ(subs().FRecord.Zone, 3);
    EXPECT_EQ(subs().FRecord.Location.str(), "Lobby");
    // Swapping 104 for 114 takes two points off the panel's count, so the count has to follow the
    // replacement.
    EXPECT_EQ(panelRecord(panel).PointCount, pointsBefore - 2);
    EXPECT_TRUE(host.modified);
    // One request for the whole open, although several things were mended.
    EXPECT_EQ(host.saveRequests, 1);
    EXPECT_TRUE(net.FSaveAfterOpen);

    ASSERT_TRUE(local.FindType(uint16_t(panel), 2));
    // Message 25 is replaced by 6, and the action, which was 0, is set to the same value.
    EXPECT_EQ(local.FRecord.InputActionMsg, 6);
    EXPECT_EQ(local.FRecord.InputAction, 6);
    // Compared character by character, including the blank before the full stop and the carriage
    // return at the end.
    const QString report = "User Action Message incorrect. Panel 2 : Intermittent Input (INT) has been set to "
                           "Alert . Please check the setting\r";
    // One entry: the replaced device and the changed channel are mended without a line in the
    // report.
    EXPECT_EQ(host.reports, QStringList{report});
    EXPECT_EQ(net.FValidationReport, QStringList{report});

    ASSERT_TRUE(channels.GotoRecord(channel));
    EXPECT_EQ(channels.FRecord.InputAction, 15);
    EXPECT_EQ(channels.FRecord.InputActionMsg, 15);

    // Once saved, the next open has nothing left to replace or report.
    host.reports.clear();
    ASSERT_EQ(reopen(), orOpen);
    // The counter is not reset, so 1 is still the request of the first open and the second added
    // none.
    EXPECT_EQ(host.saveRequests, 1);
    EXPECT_TRUE(host.reports.isEmpty());
}

// ---- Names ----

TEST_F(Validation, DuplicateNamesAreRenamedUntilUnique)
{
    create();
    addPanel("One", "H", 2, 1);
    // Writes names straight into appended records, which lets equal names into a table. It is
    // generic because the tables have different types but the same Name field and calls.
    const auto named = [](auto& table, const QString& name) {
        ASSERT_TRUE(table.AppendRecord());
        table.FRecord.Name = name;
        table.Post();
    };
    named(*net.FActions, "Pump");
    named(*net.FActions, "PUMP");
    for (int i = 0; i < 3; ++i)
        named(*net.FTests, "X");
    const QString forty(40, 'N');
    named(*net.FDisablements, forty);
    // Differs from its neighbours in case alone, which has to count as a duplicate too.
    named(*net.FDisablements, forty.toLower());
    named(*net.FDisablements, forty);
    ASSERT_EQ(reopen(), orOpen);

    const auto names = [](auto& table) {
        QStringList out;
        for (bool f = table.First(); f; f = table.Next(table.FRecNo))
            out << table.FRecord.Name.str();
        return out;
    };
    // Case is ignored and the earlier record gives way: Pump is renamed because PUMP follows, and
    // PUMP then has no rival left.
    EXPECT_EQ(names(*net.FActions), (QStringList{"Pump_", "PUMP"}));
    // The first X becomes X_. The second finds X still used by the third and X_ by the first, so
    // it grows to X__. The third is then alone with X.
    EXPECT_EQ(names(*net.FTests), (QStringList{"X_", "X__", "X"}));
    const QStringList disablements = names(*net.FDisablements);
    ASSERT_EQ(disablements.size(), 3);
    // Two of the three have to change but must stay at 40 characters, so the rename replaces
    // characters here and does not add them. The exact names are left open; what counts is that
    // they differ when case is ignored.
    for (const QString& n : disablements)
        EXPECT_EQ(n.size(), 40);
    EXPECT_EQ(QSet<QString>({disablements[0].toUpper(), disablements[1].toUpper(), disablements[2].toUpper()}).size(), 3);

    // The lookup finds another live record and puts the cursor back.
    EXPECT_EQ(net.ActionNameUsedElsewhere("pump_", 1), 0);
    EXPECT_EQ(net.FActions->FRecNo, 1);
    EXPECT_EQ(net.ActionNameUsedElsewhere("pump_", 0), -1);
    // X_ and X__ do not match x; the whole name has to, which leaves record 2.
    EXPECT_EQ(net.TestNameUsedElsewhere("x", 0), 2);
}

// ---- Group numbers ----

// A group without a number of its own takes the lowest free one at the open; the first group
// holding a number keeps it, and a deleted group holds none. What was mended marks the project
// modified; an open with nothing to mend does not.
TEST_F(Validation, GroupsWithoutANumberOfTheirOwnAreNumbered)
{
    create();
    addPanel("One", "H", 2, 1);
    const auto group = [&](int number, bool deleted = false) {
        ASSERT_TRUE(net.FGroups->AppendRecord());
        net.FGroups->FRecord.GroupNumber = int16_t(number);
        net.FGroups->FRecord.Deleted = deleted ? 1 : 0;
        net.FGroups->Post();
    };
    // The seven records in order. Record 2 is the first to hold 2 and record 6 holds 1, since
    // record 1 is deleted. The free numbers from 3 on go in record order to -1, the second 2, 1000
    // and 0: records 0, 3, 4 and 5 get 3, 4, 5 and 6.
    group(-1);
    group(1, true);
    group(2);
    group(2);
    group(1000);
    group(0);
    group(1);
    ASSERT_EQ(reopen(), orOpen);
    EXPECT_TRUE(host.modified);
    const auto numbers = [&] {
        std::vector<int> out;
        // Read by position, deleted groups included, so the list shows that the deleted group's 1
        // was left alone. -99 would mark a record that could not be read.
        RGroupRec r;
        for (int n = 0; n < net.FGroups->RecordCount(); ++n)
            out.push_back(net.FGroups->ReadRecord(n, r) ? r.GroupNumber : -99);
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<int>{3, 1, 2, 4, 5, 6, 1}));

    // The first open set the flag; it is cleared so the second open can show that it leaves it
    // unset.
    host.modified = false;
    ASSERT_EQ(reopen(), orOpen);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(numbers(), (std::vector<int>{3, 1, 2, 4, 5, 6, 1}));
}

// ---- Members ----

TEST_F(Validation, DedupeMembersCleansListsAndRecounts)
{
    create();
    addPanel("One", "H", 2, 1);
    ASSERT_TRUE(net.AddAction("A"));
    // Refers to the table's record buffer, so the edits count for this action as long as the
    // cursor stays and take effect with Post.
    RActionRec& a = net.FActions->FRecord;
    // Value 5 is in slots 0 and 2. The later slot keeps it and the earlier is emptied; the slots
    // between do not move up.
    a.InputDevices.Set(0, 5);
    a.InputDevices.Set(1, 7);
    a.InputDevices.Set(2, 5);
    // 600000 lies beyond the largest record number allowed and is dropped; 552704 is the limit
    // itself and stays.
    a.OutputDevices.Set(0, 600000);
    a.OutputDevices.Set(1, 552704);
    a.OutputZones.SetZone(0, 64 * 512 + 3);  // a zone of panel 64, above 32767
    a.OutputZones.SetZone(1, 64 * 512 + 3);
    a.InputCount = 99;
    net.FActions->Post();

    ASSERT_TRUE(net.AddDisablement("D"));
    RDisableRec& d = net.FDisablements->FRecord;
    // A negative entry other than -1 is no member either and is brought to -1, the mark of an
    // empty slot. Zones here are stored as floating-point numbers, hence -1.0.
    d.DisabledZones.Set(0, -5.0);
    d.DisabledZones.Set(1, 3.0);
    d.DisabledLoopInputs.Set(0, -7);
    d.InputChannels.Set(0, 2);
    net.FDisablements->Post();

    // Two groups with different numbers of members, so that a count carried over from one record
    // to the next would show.
    for (int used : {3, 4}) {
        ASSERT_TRUE(net.AddGroup(QStringLiteral("G%1").arg(used)));
        for (int i = 0; i < used; ++i)
            net.FGroups->FRecord.InputChannels.Set(i, 10 + i);
        net.FGroups->FRecord.OutputCount = 9;
        net.FGroups->Post();
    }

    // A test table whose records repeat a number is damaged from there on.
    ASSERT_TRUE(net.AddTest("T1"));
    net.FTests->FRecord.InputDevices.Set(0, 1);
    net.FTests->FRecord.InputDevices.Set(1, 1);
    net.FTests->Post();
    ASSERT_TRUE(net.AddTest("T2"));
    net.FTests->FRecord.RecNo = 0;
    net.FTests->Post();

    net.DedupeMembers();

    ASSERT_TRUE(net.FActions->GotoRecord(0));
    const RActionRec& ra = net.FActions->FRecord;
    EXPECT_EQ(ra.InputDevices.Get(0), -1);
    EXPECT_EQ(ra.InputDevices.Get(1), 7);
    EXPECT_EQ(ra.InputDevices.Get(2), 5);
    EXPECT_EQ(ra.InputCount, 2);
    EXPECT_EQ(ra.OutputDevices.Get(0), -1);
    EXPECT_EQ(ra.OutputDevices.Get(1), 552704);
    EXPECT_EQ(ra.OutputZones.GetZone(0), -1);
    EXPECT_EQ(ra.OutputZones.GetZone(1), 64 * 512 + 3);
    // One device and one zone remain: the count runs over the output lists together, after the
    // cleaning.
    EXPECT_EQ(ra.OutputCount, 2);

    ASSERT_TRUE(net.FDisablements->GotoRecord(0));
    const RDisableRec& rd = net.FDisablements->FRecord;
    EXPECT_EQ(rd.DisabledZones.Get(0), -1.0);
    EXPECT_EQ(rd.DisabledZones.Get(1), 3.0);
    EXPECT_EQ(rd.DisabledLoopInputs.Get(0), -1);
    EXPECT_EQ(rd.InputCount, 1);
    // Zone 3 alone is left; the -5 and the -7 no longer count.
    EXPECT_EQ(rd.OutputCount, 1);

    ASSERT_TRUE(net.FGroups->GotoRecord(0));
    EXPECT_EQ(net.FGroups->FRecord.InputCount, 3);
    EXPECT_EQ(net.FGroups->FRecord.OutputCount, 0);
    ASSERT_TRUE(net.FGroups->GotoRecord(1));
    EXPECT_EQ(net.FGroups->FRecord.InputCount, 4);

    ASSERT_TRUE(net.FTests->GotoRecord(0));
    EXPECT_EQ(net.FTests->FRecord.InputDevices.Get(0), -1);
    EXPECT_EQ(net.FTests->FRecord.InputCount, 1);
    // GotoRecord refuses deleted records, which is how the flag shows here.
    EXPECT_FALSE(net.FTests->GotoRecord(1));  // flagged deleted
}

// ---- Device table ----

// What a member or a device stands for, independent of record numbers.
using TPlace = std::tuple<int, int, int>;  // loop, address, sub-address

// Compaction gives devices and points new record numbers, so before and after cannot be compared
// by number. The helpers translate numbers to places, which stay the same.
class Compaction : public Validation {
protected:
    TPlace placeOf(int64_t member)
    {
        // The range is checked first, since a damaged member may lie outside the array that At()
        // reads. A member of a deleted point or device gives the same result as an empty slot, so
        // clearing such a member does not count as a difference.
        if (member < 0 || member >= subs().FCount)
            return {-1, -1, -1};
        const RSubDeviceRec& s = subs().At(int(member));
        const RDeviceRec& d = devices().At(s.DeviceKey);
        if (s.Deleted || d.Deleted)
            return {-1, -1, -1};
        return {d.LoopKey, d.Address, s.SubAddress};
    }
    // Every live device's points with their settings, by place.
    std::map<TPlace, RSubDeviceRec> points()
    {
        std::map<TPlace, RSubDeviceRec> out;
        for (int n = 0; n < devices().FCount; ++n) {
            const RDeviceRec& d = devices().At(n);
            if (d.Deleted)
                continue;
            // A one-record type has just its first record; going on to 17 would read the points of
            // the device after it.
            const int count = IsOneRecordType(d.DeviceType) ? 1 : SubAddressesPerDevice;
            for (int k = 0; k < count; ++k) {
                RSubDeviceRec s = subs().At(d.FirstSubDevice + k);
                // These two fields hold record numbers, which compaction may change. They are
                // zeroed so that the remaining bytes can be compared whole.
                s.RecNo = 0;
                s.DeviceKey = 0;
                out[{d.LoopKey, d.Address, k}] = s;
            }
        }
        return out;
    }
    template <typename List>
    std::vector<TPlace> places(const List& list)
    {
        std::vector<TPlace> out;
        // Slots are kept in order, empty ones too, so a member that moved to another slot shows as
        // a difference.
        for (int i = 0; i < List::SlotCount; ++i)
            out.push_back(list.IsEmpty(i) ? TPlace{-1, -1, -1} : placeOf(list.Get(i)));
        return out;
    }
    struct RMembers {
        std::vector<TPlace> actionIn, actionOut, disabled, test, group, areaOut, mode;
        bool operator==(const RMembers&) const = default;
    };
    // Reads the first record of each table and moves their cursors there, so a buffer being edited
    // must be posted before the call.
    RMembers members()
    {
        RMembers m;
        EXPECT_TRUE(net.FActions->GotoRecord(0));
        m.actionIn = places(net.FActions->FRecord.InputDevices);
        m.actionOut = places(net.FActions->FRecord.OutputDevices);
        EXPECT_TRUE(net.FDisablements->GotoRecord(0));
        m.disabled = places(net.FDisablements->FRecord.DisabledLoopOutputs);
        EXPECT_TRUE(net.FTests->GotoRecord(0));
        m.test = places(net.FTests->FRecord.InputDevices);
        EXPECT_TRUE(net.FGroups->GotoRecord(0));
        m.group = places(net.FGroups->FRecord.InputDevices);
        EXPECT_TRUE(net.FAreas->GotoRecord(0));
        m.areaOut = places(net.FAreas->FRecord.OutputDevices);
        EXPECT_TRUE(net.FModes->FindMode(0));
        m.mode = places(net.FModes->FHeader.InputDevices);
        return m;
    }
    // The repair as the project handling runs it.
    void repair()
    {
        // Misnumbered devices are flagged deleted first, because compaction afterwards drops what
        // is flagged.
        for (int i = 0; i < devices().FCount; ++i)
            net.RenumberDevice(i);
        net.CompactDevices(0);
    }
};

TEST_F(Compaction, RepairKeepsEveryDeviceSettingAndMemberOfAProjectOverThePointLimits)
{
    create();
    const int a = addPanel("One", "H", 2, 1);
    const int b = addPanel("Two", "H", 2, 2);
    const int aLoop = loopOf(a, 0);
    const int bLoop = loopOf(b, 1);
    // This name hides the fixture's host for the rest of the test; here it is a device's record
    // number.
    const int host = addDevice(a, aLoop, 11, 1, 4, "Host");
    const int module = addDevice(a, aLoop, 9, 2, 5, "Module");
    const int single = addDevice(a, aLoop, 87, 3, 6, "Single");
    const int gone = addDevice(a, aLoop, 11, 4, 7, "Gone");
    // The base sounder sits 127 above its host's address, at 128.
    const int base = addDevice(a, aLoop, 7, 1 + 127, 4, "Base");
    devices().At(host).HasBaseSounder = 1;
    // A link by record number, which compaction has to carry over to the base's new number.
    devices().At(host).BaseSounderRecNo = uint16_t(base);

    // The second panel goes over its point limit, as a damaged or imported project can.
    std::vector<int> big;
    for (int address = 1; address <= 60; ++address) {
        // Added through the loop table and not through the panel, as the fixture's addDevice does,
        // to get the panel past its limit.
        ASSERT_TRUE(net.FNodes->FLoops->AddDevice(bLoop, 9, address, 1, QStringLiteral("B%1").arg(address)));
        big.push_back(devices().FRecNo);
    }
    ASSERT_GT(60 * pointsOf(9), TNetNode::kPointLimit);
    ASSERT_FALSE(net.FNodes->DeleteDevice({a}, {aLoop}, {gone}));

    // Every point gets settings of its own, so a point moved to the wrong place shows.
    for (int n = 0; n < subs().FCount; ++n) {
        // The two fields together identify the record: 1041 gives 42 and 2. One field would not
        // do, as the 60 big devices alone have 60 * 17 = 1020 points and the delay repeats after
        // 1000.
        subs().At(n).InputDelay = uint16_t(n % 1000 + 1);
        subs().At(n).Data3 = uint16_t(n / 1000 + 1);
    }
    subs().FDirty = true;
    const auto first = [&](int device) { return devices().At(device).FirstSubDevice; };

    ASSERT_TRUE(net.AddAction("Act"));
    RActionRec& act = net.FActions->FRecord;
    // The members are picked at the edges: a first point, one inside a device, one of the deleted
    // device, and the last point of the last device.
    act.InputDevices.Set(0, first(host));
    act.InputDevices.Set(1, first(module) + 5);
    act.InputDevices.Set(2, first(gone));
    act.InputDevices.Set(3, first(big.back()) + 16);
    act.OutputDevices.Set(0, first(single));
    act.OutputDevices.Set(1, first(base));
    // Counts the member of the deleted device too; after the repair the count is 3.
    act.InputCount = 4;
    act.OutputCount = 2;
    net.FActions->Post();
    ASSERT_TRUE(net.AddDisablement("Dis"));
    net.FDisablements->FRecord.DisabledLoopOutputs.Set(0, first(module) + 16);
    net.FDisablements->FRecord.DisabledLoopOutputs.Set(1, first(big.front()) + 1);
    net.FDisablements->Post();
    ASSERT_TRUE(net.AddTest("Tst"));
    net.FTests->FRecord.InputDevices.Set(0, first(big[30]) + 3);
    net.FTests->Post();
    ASSERT_TRUE(net.AddGroup("Grp"));
    net.FGroups->FRecord.InputDevices.Set(0, first(module) + 1);
    net.FGroups->Post();
    ASSERT_TRUE(net.AddArea("Area"));
    net.FAreas->FRecord.OutputDevices.Set(0, first(big[10]) + 8);
    net.FAreas->Post();
    ASSERT_TRUE(net.AddMode("Mode"));
    net.FModes->FHeader.InputDevices.Set(0, first(host));
    net.FModes->Post(0);

    // Opened before the snapshot, so that changes made by validation are already in it and later
    // differences come from the repair.
    ASSERT_EQ(reopen(), orOpen);
    const std::map<TPlace, RSubDeviceRec> pointsBefore = points();
    const RMembers membersBefore = members();
    const int liveBefore = int(pointsBefore.size());

    repair();
    ASSERT_TRUE(net.SaveDevices());
    net.CloseProject();
    ASSERT_EQ(net.OpenProjectFiles(header(), "plant.avl", "", false), orOpen);

    // Every device and point is there with its settings, and the deleted one is gone for good.
    const std::map<TPlace, RSubDeviceRec> pointsAfter = points();
    ASSERT_EQ(pointsAfter.size(), pointsBefore.size());
    for (const auto& [place, before] : pointsBefore) {
        // Sizes are equal at this point, so finding each earlier place also means that no new
        // place came in.
        const auto it = pointsAfter.find(place);
        ASSERT_NE(it, pointsAfter.end());
        EXPECT_EQ(std::memcmp(&it->second, &before, sizeof before), 0)
            << "loop " << std::get<0>(place) << " address " << std::get<1>(place) << " sub-address "
            << std::get<2>(place);
    }
    EXPECT_EQ(liveBefore, int(pointsAfter.size()));
    for (int n = 0; n < devices().FCount; ++n)
        EXPECT_EQ(devices().At(n).Deleted, 0);
    // Host, module, single and base on the first panel, and the sixty on the second.
    EXPECT_EQ(devices().FCount, 4 + 60);

    // Members name the same points; the member of the deleted device is gone.
    const RMembers membersAfter = members();
    EXPECT_EQ(membersAfter, membersBefore);
    EXPECT_EQ(std::get<0>(membersBefore.actionIn[2]), -1);
    ASSERT_TRUE(net.FActions->GotoRecord(0));
    // Looked up directly because places() shows a number left pointing at nothing and an empty
    // slot alike.
    EXPECT_EQ(net.FActions->FRecord.InputDevices.Get(2), -1);
    EXPECT_EQ(net.FActions->FRecord.InputCount, 3);

    // The base sounder stays with its host.
    ASSERT_TRUE(devices().FindAddress(aLoop, 1));
    ASSERT_EQ(devices().FRecord.HasBaseSounder, 1);
    const RDeviceRec& baseAfter = devices().At(devices().FRecord.BaseSounderRecNo);
    EXPECT_EQ(baseAfter.DeviceType, 7);
    EXPECT_EQ(baseAfter.Address, 128);
    EXPECT_EQ(baseAfter.Deleted, 0);

    // Counts follow the devices there are.
    RLoopRec loop{};
    ASSERT_TRUE(net.FNodes->FLoops->ReadRecord(bLoop, loop));
    EXPECT_EQ(loop.DeviceCount, 60);
    EXPECT_EQ(panelRecord(b).PointCount, 60 * pointsOf(9));
    EXPECT_EQ(panelRecord(a).PointCount, pointsOf(11) + pointsOf(9) + pointsOf(87) + pointsOf(7));
}

TEST_F(Compaction, DeviceWithoutItsPointsIsLaidOutAgain)
{
    create();
    const int a = addPanel("One", "H", 2, 1);
    const int loop = loopOf(a, 0);
    addDevice(a, loop, 11, 1, 4, "Kept");
    const int lost = addDevice(a, loop, 9, 2, 5, "Lost");
    // In the open tables: an open would give the device its point back.
    ASSERT_EQ(reopen(), orOpen);
    // Flagging the first point is enough for the device to count as being without its points,
    // although the other 16 are untouched.
    subs().At(devices().At(lost).FirstSubDevice).Deleted = 1;

    net.CompactDevices(0);
    ASSERT_TRUE(devices().FindAddress(loop, 2));
    EXPECT_EQ(devices().FRecord.DeviceType, 9);
    const int device = devices().FRecNo;
    // The new points have to lie in one unbroken run that belongs to the device, since other code
    // reaches them as FirstSubDevice plus sub-address.
    EXPECT_TRUE(subs().OwnsRecords(device, devices().FRecord.FirstSubDevice, SubAddressesPerDevice));
    ASSERT_TRUE(subs().FindSubAddress(device, 0));
    // Laid out anew with zone 1 and no location: the 5 and the text given at first went with the
    // old points.
    EXPECT_EQ(subs().FRecord.Zone, 1);
    EXPECT_TRUE(subs().FRecord.Location.isEmpty());
    ASSERT_TRUE(devices().FindAddress(loop, 1));
    ASSERT_TRUE(subs().FindSubAddress(devices().FRecNo, 0));
    EXPECT_EQ(subs().FRecord.Location.str(), "Kept");
}

TEST_F(Compaction, NothingChangesWhenNotEveryDeviceFits)
{
    create();
    const int a = addPanel("One", "H", 2, 1);
    const int loop = loopOf(a, 0);
    addDevice(a, loop, 11, 1);
    const int lost = addDevice(a, loop, 9, 2);
    subs().At(devices().At(lost).FirstSubDevice).Deleted = 1;  // needs 17 new records
    const int devicesBefore = devices().FCount;
    const int subsBefore = subs().FCount;
    const int capacity = subs().FCapacity;
    // Below the number of records in use, so the layout cannot fit. Compaction has to find that
    // out before it changes a device, because the table must come out as it was.
    subs().FCapacity = subsBefore - 1;
    net.CompactDevices(0);
    // Put back before the checks, so the table has its real capacity again when the project is
    // closed.
    subs().FCapacity = capacity;
    EXPECT_EQ(devices().FCount, devicesBefore);
    EXPECT_EQ(subs().FCount, subsBefore);
    for (int n = 0; n < devices().FCount; ++n)
        EXPECT_EQ(devices().At(n).Deleted, 0);
}

TEST_F(Compaction, RenumberDeviceFlagsAMisnumberedRecord)
{
    create();
    const int a = addPanel("One", "H", 2, 1);
    const int loop = loopOf(a, 0);
    addDevice(a, loop, 11, 1);
    const int second = addDevice(a, loop, 11, 2);
    // Position 1 now says 7. The position is what counts: the record is flagged deleted and its
    // number set back to 1.
    devices().At(second).RecNo = 7;
    net.RenumberDevice(0);
    EXPECT_EQ(devices().At(0).Deleted, 0);
    net.RenumberDevice(second);
    EXPECT_EQ(devices().At(second).Deleted, 1);
    EXPECT_EQ(devices().At(second).RecNo, second);
    // The call also leaves the sub-device cursor on the device's first point, so a caller cannot
    // count on its earlier place.
    EXPECT_EQ(subs().FRecNo, devices().At(second).FirstSubDevice);
}

}  // namespace
