// The loop rules the add and delete commands ask: the radio gates, the Radio Vidadave Master's
// deletion, the loop's radio count, the highest device address, and the stored sounder current
// kept equal to a recount. Driven on a real project.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpLoopCurrent.h"

namespace {

// Asks the radio, master deletion and sounder current rules directly and compares their answers
// with small loops built for each case. Each test creates a project with one panel and one loop,
// adds devices by type number at rising addresses, then calls the rule. The rules and the fixture
// share the table cursors, so several tests also check that a rule leaves the device cursor where
// it was. Refusals show a message, which must be scripted before the call.
const QString kNoRadioAddresses = QStringLiteral(
    "There are no free Radio addresses.\rYou must add a Radio Vidadave Master to add a Radio device to this loop.");
const QString kTooManyInterfaces =
    QStringLiteral("There can only be a maximum of 5 ZUzevar Loop Interface Modules per Loop.");
const QString kMasterStillNeeded =
    QStringLiteral("You can not delete the Radio Vidadave Master - You must delete enough Radio devices first.");

class LoopRules : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the network goes before the directory holding its
    // files.
    QTemporaryDir dir;
    TNetwork net;
    // Addresses rise across all Add calls of a test. A test that builds a second project sets this
    // back to 1 to match the new, empty loop.
    int nextAddress = 1;

    void SetUp() override
    {
        // gtest builds a new fixture object for each test, but these globals outlive it. They are
        // set here and again in TearDown so that a 'U' test does not affect the next one.
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        gProtocolUEnabled = false;
    }
    void TearDown() override
    {
        net.CloseProject();
        gProductMode = 0;
        gProtocolUEnabled = false;
    }

    TNetNode& nodes() { return *net.FNodes; }
    TLoop& loops() { return *net.FNodes->FLoops; }
    TDevice& devices() { return *net.FNodes->FLoops->FDevices; }
    TSubDevice& subs() { return *devices().FSubDevices; }

    // One panel of the protocol with one loop; the panel is record 0.
    void MakeProject(const char* protocol)
    {
        // The switch follows the protocol's first letter and is set before the project is created.
        // A test calling this in a loop must close the project first, because the same file name
        // is used again.
        gProtocolUEnabled = protocol[0] == 'U';
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", protocol, false, false));
        nodes().FRecord.LoopCount = 1;
        nodes().Post();
        nodes().SetLoopCount(0, protocol[0]);
    }
    int Loop()
    {
        EXPECT_TRUE(loops().FindLoop(0, 0));
        return loops().FRecNo;
    }
    // Adds a device at the next address and gives back its record number.
    int Add(int type)
    {
        EXPECT_TRUE(nodes().AddDevice({0}, {Loop()}, {type}, nextAddress++, 1, "Hall"));
        // The number is valid because AddDevice leaves the cursor on the new device. Tests rely on
        // this too when they take the last device added as the current one.
        return devices().FRecNo;
    }
    void AddMany(int type, int count)
    {
        for (int i = 0; i < count; ++i)
            Add(type);
    }
    // Writes the volume into Data1 of the device's first point, directly in the record that At
    // gives back and without a Post.
    void SetVolume(int device, int volume) { subs().At(devices().At(device).FirstSubDevice).Data1 = uint16_t(volume); }
};

}  // namespace

TEST_F(LoopRules, HighestLoopAddressByProtocol)
{
    // Besides the three letters with limits of their own, two others are tried and both give 128.
    const std::pair<char, int> cases[] = {{'A', 126}, {'H', 127}, {'U', 240}, {'L', 128}, {'0', 128}};
    for (const auto& [protocol, highest] : cases)
        EXPECT_EQ(HighestLoopAddress(protocol), highest) << protocol;
}

TEST_F(LoopRules, RadioInterfacesAreLimitedToFivePerALoop)
{
    MakeProject("A");
    const int loop = Loop();
    struct Case {
        const char* what;
        int interfacesBefore;  // on the loop when asked; the cases only add
        int type;
        bool allowed;
    };
    const Case cases[] = {
        {"the fifth interface", 4, 117, true},
        {"an ordinary device passes", 5, 36, true},
        {"the sixth is refused", 5, 117, false},
        {"a wireless device is never counted against them", 5, 118, true},
    };
    int placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the difference is added, because the cases share one loop: 4 interfaces, then 1
        // more, then none. The table must therefore list interfacesBefore in rising order.
        AddMany(117, c.interfacesBefore - placed);
        placed = c.interfacesBefore;
        const int current = devices().FRecNo;
        DialogScript script;
        if (!c.allowed)
            script.Message(kTooManyInterfaces);
        // Asking for a fifth with 4 in place is allowed; asking for another with 5 in place is
        // refused. With the loop full, types 36 and 118 still pass, so only type 117 is held to
        // the limit.
        EXPECT_EQ(CheckRadioAddA(net, {0}, {loop}, {c.type}), c.allowed);
        EXPECT_EQ(devices().FRecNo, current);  // the cursor is where it was
    }
}

TEST_F(LoopRules, RadioDevicesOnAULoopNeedAReadableLoop)
{
    MakeProject("U");
    const int loop = Loop();
    {
        DialogScript script;
        // The loop holds no master here, yet a radio type is accepted: what counts is that the
        // loop record can be read.
        EXPECT_TRUE(CheckRadioAddU(net, {0}, {loop}, {91}));
        EXPECT_TRUE(CheckRadioAddU(net, {0}, {loop}, {98}));  // the master itself is not gated
        EXPECT_TRUE(CheckRadioAddU(net, {0}, {loop}, {12}));
    }
    DialogScript script;
    script.Message(kNoRadioAddresses);
    // The project has a single loop, so a record number 50 higher names none. The radio is then
    // refused with the message about free addresses.
    EXPECT_FALSE(CheckRadioAddU(net, {0}, {loop + 50}, {91}));
}

TEST_F(LoopRules, RadioVidadaveMasterDeletion)
{
    struct Case {
        const char* what;
        int masters;
        int radios;
        bool allowed;
    };
    // Each master left after the deletion serves 32 radios. Two masters leave one, enough for 32
    // but not 33; a single master leaves none, so even one radio blocks it.
    const Case cases[] = {
        {"two masters serve 32 radios once one is gone", 2, 32, true},
        {"but not 33", 2, 33, false},
        {"the last master cannot leave a radio behind", 1, 1, false},
        {"the last master of a loop without radios", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeProject("U");
        nextAddress = 1;
        const int loop = Loop();
        AddMany(91, c.radios);
        // Masters are added after the radios so that the device cursor ends on a master, the
        // device about to be deleted.
        AddMany(98, c.masters);
        const int master = devices().FRecNo;
        DialogScript script;
        if (!c.allowed)
            script.Message(kMasterStillNeeded);
        EXPECT_EQ(CanDeleteVidadaveMaster(net, {0}, {loop}, {98}), c.allowed);
        EXPECT_EQ(devices().FRecNo, master);
        net.CloseProject();
    }
}

TEST_F(LoopRules, AnyOtherDeviceMayBeDeleted)
{
    MakeProject("U");
    Add(98);
    Add(91);
    DialogScript script;
    EXPECT_TRUE(CanDeleteVidadaveMaster(net, {0}, {Loop()}, {91}));
}

TEST_F(LoopRules, RadioCountLeavesTheMasterOut)
{
    MakeProject("U");
    // The text starts out filled to show that a loop without radios clears it and does not just
    // leave it alone.
    QString text = "stale";
    RadioDevicesText(net, 0, Loop(), text);
    EXPECT_EQ(text, "");
    // Four devices are added but three are counted, as type 98 is the master.
    for (int type : {91, 95, 98, 107})
        Add(type);
    RadioDevicesText(net, 0, Loop(), text);
    EXPECT_EQ(text, "3 Radio Devices Installed");
}

TEST_F(LoopRules, LoopCurrentAsAShareOfTheBudget)
{
    MakeProject("H");
    nodes().FRecord.DefaultVolume = 91;
    nodes().Post();
    for (int volume : {85, 85, 85, 0})
        SetVolume(Add(6), volume);
    const float current = LoopSounderCurrent(net, Loop(), true);
    // A type 6 sounder at 85 draws 3 mA, so three make 9. The one at volume 0 takes the panel's
    // default of 91 and adds the other 6.5.
    EXPECT_FLOAT_EQ(current, 15.5f);
    // The budget is 390 mA: 15.5 / 390 is about 3.97 percent. Exactly 390 is not yet over 100
    // percent, while 390.1 is.
    EXPECT_NEAR(LoopCurrentPercent(current), 3.97f, 0.005f);
    EXPECT_FALSE(LoopCurrentPercent(390.0f) > 100.0f);
    EXPECT_TRUE(LoopCurrentPercent(390.1f) > 100.0f);
}

TEST_F(LoopRules, StoredSounderCurrentFollowsBaseSounderAddsAndDeletes)
{
    MakeProject("H");
    nodes().FRecord.DefaultVolume = 85;
    nodes().Post();
    const int loop = Loop();
    Add(12);
    SetVolume(Add(6), 0);  // 3 mA
    // Checks one figure three ways: as returned, as stored in the loop record and as counted
    // afresh. The function takes no device, so the device cursor must stand on the one just added
    // or deleted before this is called.
    const auto storedEqualsRecount = [&](float expected) {
        const int current = devices().FRecNo;
        const float stored = AdjustLoopSounderCurrent(net);
        EXPECT_EQ(devices().FRecNo, current);
        EXPECT_FLOAT_EQ(stored, expected);
        ASSERT_TRUE(loops().GotoRecord(loop));
        EXPECT_FLOAT_EQ(loops().FRecord.SounderLoad, expected);
        EXPECT_FLOAT_EQ(LoopSounderCurrent(net, loop, true), expected);
    };
    const int base = Add(7);
    SetVolume(base, 93);  // 8 mA
    // The sum is 3 for the sounder on the default volume of 85 plus 8 for the base sounder; the
    // type 12 device adds nothing.
    storedEqualsRecount(11.0f);
    // A base sounder kind the recount does not visit adds nothing, so the figure cannot drift.
    const int auxiliary = Add(71);
    storedEqualsRecount(11.0f);
    for (int gone : {base, auxiliary}) {
        nodes().DeleteDevice({0}, {loop}, {gone});
        // The cursor is put back on the deleted device's record, since the adjustment works from
        // the current device. Removing the base sounder takes 11 down to 3, and removing the type
        // 71 device leaves it at 3.
        ASSERT_TRUE(devices().GotoRaw(gone));
        storedEqualsRecount(3.0f);
    }
}
