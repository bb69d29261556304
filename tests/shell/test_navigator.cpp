// The navigator: the tree of a project read back as (key, caption, picture), the repair of
// cause-and-effect entries, lazy loops, the sort order, the key grammar, and the selection
// handler that positions the tables and writes the status path.
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include "model/WAction.h"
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
#include "platform/Dialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Builds the navigator tree from small projects written to a temporary folder and reads its nodes
// back as key, caption and picture, which Triple holds so that whole branches can be compared at
// once. NavigatorTest opens an empty project and has helpers that add panels, loops and devices
// and return their record numbers, from which MakeKey forms the expected keys. FakeNavigatorHost
// takes the main window's place and records what the navigator asks of it. Records must be added
// and posted before BuildNavigator, since the tree shows what the tables held at the build.
// Selecting a node then moves the tables' current records and sets the status path. The
// NavigatorKeys tests cover key and sort rules without a project.
struct Triple {
    QString key;
    QString caption;
    int picture;
    bool operator==(const Triple&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Triple. Without it a failed comparison would not show the fields in readable form.
void PrintTo(const Triple& t, std::ostream* os)
{
    *os << "(" << t.key.toStdString() << ", \"" << t.caption.toStdString() << "\", " << t.picture << ")";
}

// The plain values keep the latest call, while the lists grow over the whole test. A test that
// builds more than once therefore clears a list or compares its size with an earlier one.
class FakeNavigatorHost : public INavigatorHost {
public:
    bool modified = false;
    QString statusPath;
    bool lite = false;
    bool shortNames = false;
    double sounderCurrent = 0;
    QList<QPair<QString, QStringList>> reports;
    // One entry for each refill of the list; true means that the columns changed too.
    QList<bool> fills;
    // Calls in the order they came, each as a short text: "wait" with its heading, "edit", or
    // "open" with the file name and "quick" or "full".
    QStringList calls;
    // Whether the model was in the middle of a rebuild when each error box came up.
    const TNavigatorModel* model = nullptr;
    QList<bool> errorsDuringRebuild;
    // Runs when a loop's picture asks for its current, in the middle of a build.
    std::function<void()> duringLoopPicture;

    void SetModified(bool value) override { modified = value; }
    void SetStatusPath(const QString& text) override { statusPath = text; }
    bool IsLiteProject() const override { return lite; }
    bool ShortDeviceNames() const override { return shortNames; }
    void ShowError(const QString& text) override
    {
        // Recorded only by tests that set model. InBulk() tells whether the tree is still being
        // rebuilt at that moment.
        if (model)
            errorsDuringRebuild << model->InBulk();
        // Goes through the ordinary message box so that the fixture's DialogScript sees it: an
        // error no test has announced fails that test.
        MessageDlg(text, TMsgDlgType::mtError, mbOK);
    }
    void ShowRepairReport(const QString& heading, const QStringList& lines) override { reports.append({heading, lines}); }
    void ShowWait(const QString& heading) override { calls << QStringLiteral("wait ") + heading; }
    void FillRuzurodaList(bool columnsChanged) override { fills << columnsChanged; }
    void EditSelectedFromList() override { calls << QStringLiteral("edit"); }
    void OpenProject(const QString& fileName, bool quickLoad) override
    {
        calls << QStringLiteral("open %1 %2").arg(fileName, quickLoad ? QStringLiteral("quick") : QStringLiteral("full"));
    }
    // The same current is reported for whichever loop is asked about, since the arguments are
    // ignored.
    double LoopSounderCurrent(int, bool) override
    {
        if (duringLoopPicture)
            duringLoopPicture();
        return sounderCurrent;
    }
};

// The first catalogue type that `accept` takes.
int FindType(const std::function<bool(int, const RDeviceTemplateV2&)>& accept)
{
    // MaxDeviceType itself is a valid type, hence the <=. Numbers without a device have
    // DeviceKindNone and are passed over before accept sees them. The lowest match wins, and -1
    // means that no type fits.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Kind != DeviceKindNone && accept(t, d))
            return t;
    }
    return -1;
}
// Expected captions and counts are taken from the catalogue through this, so the tests do not
// depend on the wording of particular device names.
RDeviceTemplateV2 TemplateOf(int type)
{
    RDeviceTemplateV2 d;
    GetDeviceTemplate(type, d);
    return d;
}

// nav works on net and host, so both are declared before it. The two device types are looked up
// while the fixture is constructed, before SetUp checks them.
class NavigatorTest : public ::testing::Test {
protected:
    DialogScript dialogs;  // any message box fails the test
    QTemporaryDir dir;
    TNetwork net;
    FakeNavigatorHost host;
    std::unique_ptr<TNavigator> nav;
    uint8_t savedMode = 0;
    int savedCapacity = 0;

    // A sensor of one point and a device of at least four points, both of loop protocol "H".
    const int sensorType = FindType([](int, const RDeviceTemplateV2& d) {
        return d.Protocol == 'H' && d.Kind == DeviceKindSensor && d.SubAddressCount == 1 && !d.USAOnly;
    });
    const int multiType = FindType([](int, const RDeviceTemplateV2& d) {
        return d.Protocol == 'H' && d.SubAddressCount >= 4 && !d.USAOnly;
    });

    // A fatal failure in here skips the test body, but TearDown still runs, possibly with nav
    // empty. The two globals are therefore saved before anything can fail.
    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        savedMode = gProductMode;
        savedCapacity = gCapacityMode;
        gProductMode = 0;
        gCapacityMode = 0;
        ASSERT_GE(sensorType, 0);
        ASSERT_GE(multiType, 0);
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        net.FSiteName = "North Block";
        nav = std::make_unique<TNavigator>(net, host);
    }
    void TearDown() override
    {
        // The navigator goes before the project is closed, because it works on the project's
        // tables.
        nav.reset();
        net.CloseProject();
        gProductMode = savedMode;
        gCapacityMode = savedCapacity;
    }

    // Adds one panel with its loops and returns its record number, counted from 0. The new panel
    // stays the current record, so callers can change net.FNodes->FRecord straight away and post
    // it again.
    int addPanel(const QString& name, const char* protocol, int loops, int nodeNumber = 1, bool variant = false,
                 bool singlePanel = false)
    {
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that has a result. The same holds for the helpers below.
        EXPECT_TRUE(net.AddNode(name, protocol, singlePanel, variant));
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes.FRecord.LoopCount = uint16_t(loops);
        nodes.Post();
        // Makes the loop records. The number of loops is not an argument: it is in the current
        // record, so it has to be filled in first.
        nodes.SetLoopCount(0, nodes.FRecord.Protocol);
        return panel;
    }
    // Loop numbers count from 0, so loopOf(panel, 1) is the loop captioned "Loop 2". The result is
    // the record number used in the loop's key, which need not equal the loop number once there
    // are several panels.
    int loopOf(int panel, int number)
    {
        EXPECT_TRUE(net.FNodes->FLoops->FindLoop(panel, number));
        return net.FNodes->FLoops->FRecNo;
    }
    // The separate types for panel, loop and device type keep these integers from being swapped
    // unnoticed. The result is the new device's record number.
    int addDevice(int panel, int loop, int type, int address)
    {
        EXPECT_TRUE(net.FNodes->AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{type}, address, 1, ""));
        return net.FNodes->FLoops->FDevices->FRecNo;
    }
    // A reference into the table: tests change fields such as HasBaseSounder through it without a
    // Post, and the next build sees them.
    RDeviceRec& device(int n) { return net.FNodes->FLoops->FDevices->At(n); }
    TNavNode* node(const QString& key) { return nav->Model().FindKey(key); }
    // A key that is not in the tree gives an empty list, just like a node without children.
    std::vector<Triple> childrenOf(const QString& key)
    {
        std::vector<Triple> out;
        if (TNavNode* n = node(key))
            for (const TNavNode* c : n->Children)
                out.push_back({c->Key(), c->Caption, c->Picture});
        return out;
    }
    QStringList childKeys(const QString& key)
    {
        QStringList out;
        for (const Triple& t : childrenOf(key))
            out << t.key;
        return out;
    }
    QStringList childCaptions(const QString& key)
    {
        QStringList out;
        for (const Triple& t : childrenOf(key))
            out << t.caption;
        return out;
    }
    Triple triple(const QString& key)
    {
        const TNavNode* n = node(key);
        // A missing node gives an empty key and picture -1, so the comparison fails with a
        // readable value instead of using a null pointer.
        return n ? Triple{n->Key(), n->Caption, n->Picture} : Triple{QString(), QString(), -1};
    }
};

using NavigatorTree = NavigatorTest;
using NavigatorSelection = NavigatorTest;

// A build needs no panels: the site's name comes from net.FSiteName, set in SetUp, and the
// cause-and-effect folder is there even when it is empty.
TEST_F(NavigatorTree, EmptyProjectShowsTheSiteAndTheCauseAndEffectFolder)
{
    nav->BuildNavigator();
    const TNavNode* root = nav->Model().FirstTopNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(triple("A0"), (Triple{"A0", "North Block", 0}));
    EXPECT_EQ(childrenOf("A0"), (std::vector<Triple>{{"J0", "Cause & Effect", 12}}));
    // The root is selected and its contents listed once; nothing needed repair.
    EXPECT_EQ(nav->SelectedKey(), "A0");
    // The build selects the root through the normal handler, and that must refill the list exactly
    // once.
    EXPECT_EQ(host.fills, QList<bool>{true});
    EXPECT_EQ(host.statusPath, "North Block\\");
    EXPECT_TRUE(host.reports.isEmpty());
    EXPECT_FALSE(host.modified);
}

TEST_F(NavigatorTree, PanelLoopsDevicesAndSubAddresses)
{
    const int panel = addPanel("Reception", "H", 2);
    // The second loop is used so that its record differs from the first and from the panel's
    // record 0.
    const int loop2 = loopOf(panel, 1);
    const int multi = addDevice(panel, loop2, multiType, 5);
    const int sensor = addDevice(panel, loop2, sensorType, 3);
    nav->BuildNavigator();

    // The caption starts with the node number, 1, padded to two digits; the key holds the record
    // number, 0.
    EXPECT_EQ(triple("B0"), (Triple{"B0", "01 - Reception", 1}));
    EXPECT_EQ(childKeys("B0"), (QStringList{"C0", "C1", "o0"}));
    // A loop without devices has picture 27, and the one with two devices below has 2.
    EXPECT_EQ(triple("C0"), (Triple{"C0", "Loop 1", 27}));
    EXPECT_EQ(triple("C1"), (Triple{"C1", "Loop 2", 2}));
    // Devices sort by their address, whatever order they were added in.
    const RDeviceTemplateV2 m = TemplateOf(multiType);
    const RDeviceTemplateV2 s = TemplateOf(sensorType);
    EXPECT_EQ(childCaptions("C1"), (QStringList{"003 - " + s.LongName, "005 - " + m.LongName}));
    EXPECT_EQ(triple(MakeKey('D', sensor)).picture, 7);

    // Sub-address 0 has no node; the others read "01" ... with the input picture for inputs.
    const TSubDevice& subs = *net.FNodes->FLoops->FDevices->FSubDevices;
    // A device's sub-addresses lie one after another from this record, so sub-address i is at
    // first + i. That gives both the expected key and the record whose kind picks the picture.
    const int first = device(multi).FirstSubDevice;
    std::vector<Triple> expected;
    for (int i = 1; i < m.SubAddressCount; ++i)
        expected.push_back({MakeKey('E', first + i), QString::asprintf("%.2d", i),
                            subs.At(first + i).Kind == DeviceKindInput ? 45 : 44});
    EXPECT_EQ(childrenOf(MakeKey('D', multi)), expected);

    // Short names; a loop whose sounders draw more than the loop can give gets picture 26.
    host.shortNames = true;
    // Both host values are read while the tree is built, so they show only after the next build.
    host.sounderCurrent = 391;
    nav->BuildNavigator();
    EXPECT_EQ(triple(MakeKey('D', multi)).caption, "005 - " + m.ShortName);
    EXPECT_EQ(triple("C1").picture, 26);
}

TEST_F(NavigatorTree, PanelWithoutProtocolLetterIsRepaired)
{
    // The first two columns are what the damaged project holds, the last three what the build must
    // turn it into. The second case states one loop but has four records, numbered 0 to 3, and the
    // count is corrected to 4.
    struct Case {
        int loopRecords;
        int loopCount;
        char protocol;
        int repairedCount;
        int picture;
    };
    const Case cases[] = {
        {0, 0, '0', 0, 37},  // no loops: a repeater, and it keeps no loop count
        {4, 1, 'H', 4, 34},  // a fourth loop (number 3): four loops
        {2, 2, 'H', 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopRecords);
        // Each case needs a panel at record 0, so the project of the previous one is closed and a
        // new one is made in its own folder.
        net.CloseProject();
        QTemporaryDir own;
        ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", 0, ""));
        host.modified = false;
        const int panel = addPanel("P", "H", c.loopRecords);
        // The letter is taken away only after addPanel, because making the loops needs it.
        net.FNodes->FRecord.Protocol = 0;
        net.FNodes->FRecord.LoopCount = uint16_t(c.loopCount);
        net.FNodes->Post();
        nav->BuildNavigator();
        // The panel is made current again before its record is read, since the build moves through
        // the tables.
        ASSERT_TRUE(net.FNodes->GotoRecord(panel));
        EXPECT_EQ(net.FNodes->FRecord.Protocol, c.protocol);
        EXPECT_EQ(net.FNodes->FRecord.LoopCount, c.repairedCount);
        EXPECT_EQ(triple("B0").picture, c.picture);
        // A repair changes the project, so it must be marked as modified.
        EXPECT_TRUE(host.modified);
    }
}

TEST_F(NavigatorTree, VariantPanelCarriesItsMarkAndCompactPoints)
{
    const int panel = addPanel("Annex", "H", 1, 3, true);
    nav->BuildNavigator();
    // The variant mark is an N after the record number. Code that builds a panel's key has to know
    // whether the panel is a variant.
    EXPECT_EQ(triple("B0N"), (Triple{"B0N", "03 - Annex", 70}));
    EXPECT_EQ(node("B0"), nullptr);  // keys compare exactly
    QStringList expected;
    // Local I/O types run from 0 to 24. A variant panel shows only the compact ones, named by the
    // form of GetLocalIOName that its second argument selects.
    for (int t = 0; t <= 24; ++t)
        if (IsCompactPanelLocalIO(t))
            expected << GetLocalIOName(t, true);
    // Makes sure that the panel has point records.
    ASSERT_TRUE(net.FNodes->FLocalIO->FindFirstOfNode(uint16_t(panel)));
    EXPECT_EQ(childCaptions(MakeKey('o', panel)), expected);
}

TEST_F(NavigatorTree, LoopCaptionsFollowTheLoopOffset)
{
    // With offset 0 the numbers are plain. Offset 6 pads to two digits, starting at 6 + 1 = "07".
    // Offset 96 pads to three, "097" to "099", although no number in that case needs three digits.
    struct Case {
        int loops;
        int offset;
        QStringList captions;
    };
    const Case cases[] = {
        {2, 0, {"Loop 1", "Loop 2"}},
        {4, 6, {"Loop 07", "Loop 08", "Loop 09", "Loop 10"}},
        {3, 96, {"Loop 097", "Loop 098", "Loop 099"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        net.CloseProject();
        QTemporaryDir own;
        ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", 0, ""));
        addPanel("P", "H", c.loops);
        net.FNodes->FRecord.LoopOffset = uint16_t(c.offset);
        net.FNodes->Post();
        nav->BuildNavigator();
        // mid() keeps just the loops; the panel I/O folder comes after them.
        EXPECT_EQ(childCaptions("B0").mid(0, c.loops), c.captions);
    }
    // A panel with three loop records but a loop count of two shows the first two.
    net.CloseProject();
    QTemporaryDir own;
    ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", 0, ""));
    addPanel("P", "H", 3);
    // Lowered after addPanel has made three loops, so the third record stays in the table but is
    // not shown.
    net.FNodes->FRecord.LoopCount = 2;
    net.FNodes->Post();
    nav->BuildNavigator();
    EXPECT_EQ(childKeys("B0"), (QStringList{"C0", "C1", "o0"}));
}

TEST_F(NavigatorTree, BaseSoundersHangBelowTheirHosts)
{
    const int baseType = FindType([](int t, const RDeviceTemplateV2& d) { return d.Protocol == 'H' && IsBaseSounderType(t); });
    ASSERT_GE(baseType, 0);
    const int panel = addPanel("P", "H", 1);
    const int loop = loopOf(panel, 0);
    const int host1 = addDevice(panel, loop, sensorType, 10);
    // The base sounder's address is its host's plus 127: 10 gives 137, which no ordinary device on
    // the loop can have.
    const int base = addDevice(panel, loop, baseType, 10 + 127);
    const int host2 = addDevice(panel, loop, sensorType, 20);
    // An ordinary sensor, used below as the wrong target of host2's link.
    const int notBase = addDevice(panel, loop, sensorType, 21);
    // A base sounder that names itself would recurse for ever.
    const int selfLinked = addDevice(panel, loop, baseType, 30);
    // A link has two parts, the flag and the record number. Both must be set for the build to
    // follow it.
    device(host1).HasBaseSounder = 1;
    device(host1).BaseSounderRecNo = uint16_t(base);
    device(host2).HasBaseSounder = 1;
    device(host2).BaseSounderRecNo = uint16_t(notBase);
    device(selfLinked).HasBaseSounder = 1;
    device(selfLinked).BaseSounderRecNo = uint16_t(selfLinked);
    nav->BuildNavigator();

    // The base sounder (above the loop's highest address) appears only below its host.
    EXPECT_EQ(childKeys(MakeKey('C', loop)),
              (QStringList{MakeKey('D', host1), MakeKey('D', host2), MakeKey('D', notBase), MakeKey('D', selfLinked)}));
    EXPECT_EQ(childKeys(MakeKey('D', host1)), QStringList{MakeKey('D', base)});
    // Which base sounder type is used depends on the catalogue, and the host's picture follows it:
    // 72 for types 113 and 130, otherwise 11.
    EXPECT_EQ(triple(MakeKey('D', host1)).picture, baseType == 113 || baseType == 130 ? 72 : 11);
    // A link to a device that is no base sounder is dropped, posted and shown by picture 7.
    EXPECT_EQ(device(host2).HasBaseSounder, 0);
    EXPECT_EQ(triple(MakeKey('D', host2)).picture, 7);
    EXPECT_TRUE(host.modified);
    // The self-linked device appears once, directly below the loop, since its address 30 is within
    // the normal range, and has nothing beneath it.
    EXPECT_TRUE(childKeys(MakeKey('D', selfLinked)).isEmpty());
}

TEST_F(NavigatorTree, IOModuleChannelsByModuleType)
{
    // The module column is the expected caption, and the module's name is cut from it. Type 2 has
    // no channel nodes, so its list is empty.
    struct Case {
        int type;
        QString module;
        int picture;
        QStringList channels;
    };
    const Case cases[] = {
        {5, "03 - Zones", 49,
         {"Detection Zone 01 - Fire", "Detection Zone 02 - Fire", "Detection Zone 03 - Fire",
          "Detection Zone 04 - Fire", "Fault Relay", "Fire Relay", "Sounder 01", "Sounder 02"}},
        {4, "03 - Relays", 47,
         {"Relay 01", "Relay 02", "Relay 03", "Relay 04", "Relay 05", "Relay 06", "Relay 07", "Relay 08"}},
        {3, "03 - Sounders", 46,
         {"Input 01", "Input 02", "Output 01", "Output 02", "Sounder 01", "Sounder 02", "Sounder 03", "Sounder 04",
          "Sounder 05", "Sounder 06"}},
        {2, "03 - NAC", 29, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        net.CloseProject();
        QTemporaryDir own;
        ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", 0, ""));
        const int panel = addPanel("P", "H", 1);
        // mid(5) drops the "03 - " in front, so "03 - Zones" adds a module named "Zones" at
        // address 3. The build has to put the number back.
        ASSERT_TRUE(net.FNodes->AddIOModule(panel, c.module.mid(5), 3, c.type, false));
        const int module = net.FNodes->FIOModules->FRecNo;
        nav->BuildNavigator();
        EXPECT_EQ(triple(MakeKey('H', module)), (Triple{MakeKey('H', module), c.module, c.picture}));
        EXPECT_EQ(childCaptions(MakeKey('H', module)), c.channels);
    }
}

TEST_F(NavigatorTree, PanelIONamesByProjectKind)
{
    struct Case {
        const char* what;
        uint8_t productMode;
        bool lite;
        const char* protocol;
        QString panelCaption;
        int panelPicture;
        QString folder;
        std::vector<int> types;  // shown local I/O types, in record order
    };
    // The network case shows all 25 types, while the Lite and repeater cases show only a
    // selection, listed in record order.
    std::vector<int> all;
    for (int t = 0; t <= 24; ++t)
        all.push_back(t);
    const Case cases[] = {
        {"network", 0, false, "H", "01 - P", 1, "Panel I/O", all},
        {"Lite", 0, true, "H", "01 - P Lite", 1, "Panel I/O", {8, 9, 10, 11, 16, 17, 19, 20}},
        {"repeater without loops", 0, false, "0", "01 - P", 37, "Panel I/O", {8, 9, 14, 15, 17, 20, 22, 23, 24}},
        {"single panel", 1, false, "H", "01 - P", 43, "Local Outputs", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net.CloseProject();
        QTemporaryDir own;
        // Set before the project is made, because the kind of project decides what a new panel
        // contains. TearDown restores the global.
        gProductMode = c.productMode;
        host.lite = c.lite;
        ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", c.lite ? 1 : 0, ""));
        // Protocol "0" is the panel without loops; the others get two.
        const int loops = QString(c.protocol) == "0" ? 0 : 2;
        const int panel = addPanel("P", c.protocol, loops, 1, false, c.productMode == 1);
        nav->BuildNavigator();
        EXPECT_EQ(triple("B0").caption, c.panelCaption);
        EXPECT_EQ(triple("B0").picture, c.panelPicture);
        EXPECT_EQ(triple(MakeKey('o', panel)), (Triple{MakeKey('o', panel), c.folder, 23}));
        QStringList expected;
        if (c.productMode == 1) {
            // A single panel shows 24 numbered outputs rather than named types, "Output 01" to
            // "Output 24", so the case's types column is not used.
            for (int t = 0; t < 24; ++t)
                expected << QString::asprintf("Output %.2d", t + 1);
        } else {
            for (int t : c.types)
                expected << GetLocalIOName(t, false);
        }
        EXPECT_EQ(childCaptions(MakeKey('o', panel)), expected);
    }
}

TEST_F(NavigatorTree, RepairPassFixesActionsAndDropsEntriesWithoutASide)
{
    ASSERT_TRUE(net.AddAction("Whole"));
    TWAction& actions = *net.FActions;
    // An entry with both sides filled: it must pass through the repair unchanged and stay out of
    // the report.
    actions.FRecord.InputCount = 1;
    actions.FRecord.OutputCount = 1;
    actions.FRecord.Operator = 1;
    actions.FRecord.OutputType = OutputModeContinuous();
    actions.Post();
    ASSERT_TRUE(net.AddAction("Half action"));
    // Kept now, because the next AddAction makes another record current.
    const int half = actions.FRecNo;
    // A cause without an effect. An action in this state is completed, while a disablement in the
    // same state is removed.
    actions.FRecord.InputCount = 1;
    actions.Post();
    ASSERT_TRUE(net.AddAction("Missing"));
    // Neither side is filled, but the absent count sets this entry apart: it is not reported, and
    // its caption ends in "[Absent : 2]".
    actions.FRecord.AbsentCount = 2;
    actions.Post();
    ASSERT_TRUE(net.AddDisablement("Half disablement"));
    net.FDisablements->FRecord.InputCount = 1;
    net.FDisablements->Post();
    ASSERT_TRUE(net.AddTest("Weekly"));
    net.FTests->FRecord.InputCount = 1;
    net.FTests->FRecord.OutputCount = 1;
    net.FTests->FRecord.OutputType = 1;
    net.FTests->Post();
    ASSERT_TRUE(net.AddGroup("Detectors"));
    // A group needs only inputs, so this one is whole although it has no output side.
    net.FGroups->FRecord.InputCount = 2;
    net.FGroups->Post();
    ASSERT_TRUE(net.AddGroup("Empty group"));
    net.FGroups->Post();
    // Its key in the tree is "10": the kind character '1' followed by record 0, not the number
    // ten.
    ASSERT_TRUE(net.AddMode("Night"));

    nav->BuildNavigator();

    ASSERT_EQ(host.reports.size(), 1);
    EXPECT_EQ(host.reports[0].first,
              "The following Cause and effects have been repaired by either setting zone input or zone output to 0");
    // The report names repaired and removed entries alike, in the order actions, disablements,
    // groups.
    EXPECT_EQ(host.reports[0].second, (QStringList{"Half action", "Half disablement", "Empty group"}));
    EXPECT_TRUE(host.modified);
    // The action got zone 1 on its missing side, in the file; the disablement is gone.
    RActionRec stored;
    // Reads the record into a separate variable, so that the check sees what was stored and not
    // the table's current record.
    ASSERT_TRUE(actions.ReadRecord(half, stored));
    EXPECT_EQ(stored.OutputZones.GetZone(0), 1);
    EXPECT_EQ(stored.OutputCount, 1);
    EXPECT_EQ(net.DisablementCount(), 0);
    EXPECT_EQ(net.GroupCount(), 1);

    // Actions, disablements, test modes, mode changes, then groups; each kind by name.
    EXPECT_EQ(childrenOf("J0"), (std::vector<Triple>{{"G1", "Half action", 13},
                                                     {"G2", "Missing [Absent : 2]", 13},
                                                     {"G0", "Whole", 13},
                                                     {"g0", "Weekly", 20},
                                                     {"10", "Night", 59},
                                                     {"y0", "Detectors", 54}}));
    // The two halves carry the record number of their entry behind a letter of their own: K and P
    // for an action, h and l for a test.
    EXPECT_EQ(childrenOf("G0"), (std::vector<Triple>{{"K0", "Cause", 16}, {"P0", "Effect", 19}}));
    EXPECT_EQ(childrenOf("g0"), (std::vector<Triple>{{"h0", "Cause", 15}, {"l0", "Effect", 22}}));

    // Nothing left to repair: the next build reports nothing.
    nav->BuildNavigator();
    // The list of reports keeps growing, so a size still at 1 means that the second build added
    // none.
    EXPECT_EQ(host.reports.size(), 1);
}

TEST_F(NavigatorTree, QuickLoadLeavesLoopsForTheirFirstSelection)
{
    const int baseType = FindType([](int t, const RDeviceTemplateV2& d) { return d.Protocol == 'H' && IsBaseSounderType(t); });
    const int panel = addPanel("P", "H", 2);
    const int loop = loopOf(panel, 0);
    std::vector<int> devices;
    // Thirty sensors at addresses 1 to 30 give the loop something to put off; the base sounder at
    // 1 + 127 = 128 belongs to the first of them.
    for (int a = 1; a <= 30; ++a)
        devices.push_back(addDevice(panel, loop, sensorType, a));
    const int base = addDevice(panel, loop, baseType, 1 + 127);
    device(devices[0]).HasBaseSounder = 1;
    device(devices[0]).BaseSounderRecNo = uint16_t(base);

    // Must be on before the build, which is where a loop is either filled or left for later.
    nav->FQuickLoad = true;
    nav->BuildNavigator();
    EXPECT_EQ(triple("C0").caption, "Click to Load Loop 1");
    EXPECT_TRUE(childKeys("C0").isEmpty());
    // A loop without devices has nothing to put off and gets its normal caption at once.
    EXPECT_EQ(triple("C1").caption, "Loop 2");

    // The first selection replaces the placeholder caption and adds the devices, after the host
    // has been asked to show a wait message.
    nav->SelectNode(node("C0"));
    EXPECT_TRUE(host.calls.contains("wait Loading Loop 1..."));
    EXPECT_EQ(triple("C0").caption, "Loop 1");
    // 30 and not 31: the base sounder goes below its host here too, as in a full build.
    EXPECT_EQ(childKeys("C0").size(), 30);
    EXPECT_EQ(childKeys(MakeKey('D', devices[0])), QStringList{MakeKey('D', base)});
    // A second selection loads nothing more.
    nav->SelectNode(node("A0"));
    // Selecting another node first makes the next line a real change of selection; a second load
    // would raise the count above 30.
    nav->SelectNode(node("C0"));
    EXPECT_EQ(childKeys("C0").size(), 30);
}

TEST_F(NavigatorTree, SortOrderOfSiblings)
{
    // Node number 5 but added first, so that the order by node number differs from the order by
    // record. The modules below are likewise added with address 7 before address 2.
    const int first = addPanel("First", "H", 2, 5);
    net.FNodes->FRecord.ModemAttached = 1;
    net.FNodes->FRecord.DialerFitted = 1;
    net.FNodes->Post();
    ASSERT_TRUE(net.FNodes->AddIOModule(first, "Later", 7, 4, false));
    const int later = net.FNodes->FIOModules->FRecNo;
    ASSERT_TRUE(net.FNodes->AddIOModule(first, "Earlier", 2, 4, false));
    const int earlier = net.FNodes->FIOModules->FRecNo;
    const int second = addPanel("Second", "H", 1, 2);
    // The entries are added in the reverse of the order expected, so neither the order of adding
    // nor that of the records can produce it.
    ASSERT_TRUE(net.AddGroup("A group"));
    net.FGroups->FRecord.InputCount = 1;
    net.FGroups->Post();
    ASSERT_TRUE(net.AddMode("A mode"));
    ASSERT_TRUE(net.AddTest("Test"));
    net.FTests->FRecord.InputCount = net.FTests->FRecord.OutputCount = 1;
    net.FTests->Post();
    ASSERT_TRUE(net.AddDisablement("Disablement"));
    net.FDisablements->FRecord.InputCount = net.FDisablements->FRecord.OutputCount = 1;
    net.FDisablements->Post();
    // The name would come last in the alphabet, yet the action must come first: the kind of entry
    // counts before its name.
    ASSERT_TRUE(net.AddAction("Zulu action"));
    net.FActions->FRecord.InputCount = net.FActions->FRecord.OutputCount = 1;
    net.FActions->Post();
    nav->BuildNavigator();

    // Panels by node number, then the folder.
    EXPECT_EQ(childKeys("A0"), (QStringList{MakeKey('B', second), MakeKey('B', first), "J0"}));
    // Loops, the panel I/O folder, the modem, the modules by address, then the dialer.
    EXPECT_EQ(childKeys(MakeKey('B', first)),
              (QStringList{"C0", "C1", MakeKey('o', first), MakeKey('q', first), MakeKey('H', earlier),
                           MakeKey('H', later), MakeKey('v', first)}));
    EXPECT_EQ(triple(MakeKey('q', first)), (Triple{MakeKey('q', first), "Modem", 28}));
    EXPECT_EQ(triple(MakeKey('v', first)), (Triple{MakeKey('v', first), "Dialer", 50}));
    // Panel points by record number, not by name.
    QStringList points;
    // Each panel has a block of 25 point records, so point n of a panel is record panel * 25 + n.
    for (int n = 0; n < 25; ++n)
        points << MakeKey('p', first * 25 + n);
    EXPECT_EQ(childKeys(MakeKey('o', first)), points);
    EXPECT_EQ(childKeys("J0"), (QStringList{"G0", "F0", "g0", "10", "y0"}));
}

TEST(NavigatorKeys, KeyGrammar)
{
    struct Case {
        QString key;
        int number;
    };
    // The number starts after the first character, and a closing N is ignored: "B12N" gives 12. An
    // N in front is an ordinary kind letter. No digits, or something else in their place, gives
    // -1.
    const Case cases[] = {
        {"A0", 0},  {"B12", 12}, {"B12N", 12}, {"E123", 123}, {"N12", 12},
        {"N5", 5},  {"S500", 500}, {"C", -1},  {"Cx", -1},    {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyNumber(c.key), c.number) << c.key.toStdString();
    // Zone slots are not read with the member-key rule, which would drop their last digit.
    EXPECT_EQ(ParseMemberKey("N12"), 1);
    EXPECT_EQ(ParseZoneSlotKey("N12"), 12);
    EXPECT_EQ(PanelNodeKey(4, true), "B4N");
    // Where-used rows have letters of their own, which lead to the entry's node: s to G, t to F
    // and u to g, with the same number. Other keys pass unchanged.
    EXPECT_EQ(WhereUsedEntryKey("s3"), "G3");
    EXPECT_EQ(WhereUsedEntryKey("t3"), "F3");
    EXPECT_EQ(WhereUsedEntryKey("u3"), "g3");
    EXPECT_EQ(WhereUsedEntryKey("D3"), "D3");

    const QString recent = QChar(RecentProjectKeyChar) + QStringLiteral("0");
    EXPECT_EQ(ListDoubleClickAction(recent, 'H'), TListDoubleClick::OpenRecentProject);
    EXPECT_EQ(ListDoubleClickAction("E5", 'H'), TListDoubleClick::Edit);
    EXPECT_EQ(ListDoubleClickAction("N3", 'H'), TListDoubleClick::Edit);
    // A device is explored with 'H' as the second argument but edited with 'L', as checked two
    // lines below.
    EXPECT_EQ(ListDoubleClickAction("D5", 'H'), TListDoubleClick::Explore);
    EXPECT_EQ(ListDoubleClickAction("s1", 'H'), TListDoubleClick::Explore);
    EXPECT_EQ(ListDoubleClickAction("D5", 'L'), TListDoubleClick::Edit);
    EXPECT_EQ(ListDoubleClickAction("", 'H'), TListDoubleClick::Nothing);

    // Points compare by number, so 12 comes after 9 although the captions alone would say
    // otherwise.
    EXPECT_GT(CompareListItems({"p12", "A", ""}, {"p9", "B", ""}), 0);
    // Loops come before modules whatever their captions; the next line checks the same pair the
    // other way round.
    EXPECT_LT(CompareListItems({"C1", "Z", ""}, {"H1", "A", ""}), 0);
    EXPECT_GT(CompareListItems({"H1", "A", ""}, {"C1", "Z", ""}), 0);
    // The third text is compared before the caption: "1" and "2" decide here, against "Z" and "A".
    EXPECT_LT(CompareListItems({"B1", "Z", "1"}, {"B2", "A", "2"}), 0);
    EXPECT_LT(CompareListItems({"D1", "001", ""}, {"D2", "002", ""}), 0);
    // A row without a key is equal to everything in this pairwise rule, although other rows differ
    // among themselves. Such a rule alone is not fit for std::sort, which is why TListItemOrder
    // exists.
    EXPECT_EQ(CompareListItems({"", "A", ""}, {"D2", "B", ""}), 0);
}

TEST(NavigatorKeys, TheListOrderIsOneASortCanRelyOn)
{
    // A panel view's rows as they are added, and rows of other views mixed in.
    const std::vector<TListItemText> items = {
        {"C5", "Loop 2", ""}, {"C4", "Loop 1", ""}, {"q0", "Modem", ""}, {"o0", "Panel I/O", ""},
        {"H9", "Module B", ""}, {"H3", "Module A", ""}, {"B2", "Hall", "02"}, {"", "Recent", ""},
        {"B1", "Annex", "01"}, {"p12", "Input 12", ""}, {"p9", "Input 9", ""}, {"J0", "Cause & Effect", ""},
    };
    // The order is made from the whole list, because where a group of rows goes can depend on
    // which rows are present and where they first appear.
    const TListItemOrder less(items);
    // Irreflexive, transitive, and equivalence transitive: what std::sort and std::stable_sort need.
    const auto equivalent = [&](const TListItemText& a, const TListItemText& b) { return !less(a, b) && !less(b, a); };
    // Checks all triples of the twelve rows, since one triple that breaks the rules is enough to
    // make a sort's result undefined.
    for (const auto& a : items) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : items)
            for (const auto& c : items) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a.Key.toStdString() << b.Key.toStdString() << c.Key.toStdString();
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    EXPECT_TRUE(equivalent(a, c)) << a.Key.toStdString() << b.Key.toStdString() << c.Key.toStdString();
                }
            }
    }
    // Every order the pairwise rules give is kept.
    for (const auto& a : items)
        for (const auto& b : items)
            if (CompareListItems(a, b) < 0) {
                EXPECT_TRUE(less(a, b)) << a.Key.toStdString() << " " << b.Key.toStdString();
            }

    std::vector<TListItemText> sorted = items;
    // A stable sort, so rows that count as equal keep their place. The groups follow their first
    // appearance (loops, modem, panel I/O, modules, panels, the row without a key, points,
    // folder), and each is sorted within itself.
    std::stable_sort(sorted.begin(), sorted.end(), less);
    QStringList keys;
    for (const auto& i : sorted)
        keys << i.Key;
    EXPECT_EQ(keys, (QStringList{"C4", "C5", "q0", "o0", "H3", "H9", "B1", "B2", "", "p9", "p12", "J0"}));
    // Modules first in the list still go after the loops.
    const std::vector<TListItemText> modulesFirst = {{"H1", "M", ""}, {"o0", "Panel I/O", ""}, {"C1", "Loop 1", ""}};
    // Going by first appearance alone would give modules, panel I/O, loops. The rule that loops
    // come before modules moves the modules back, so the result is o0, C1, H1.
    const TListItemOrder order2(modulesFirst);
    EXPECT_TRUE(order2(modulesFirst[2], modulesFirst[0]));
    EXPECT_TRUE(order2(modulesFirst[1], modulesFirst[2]));
}

TEST(NavigatorKeys, NamesSortAsAPersonReadsThem)
{
    // Runs of digits compare as numbers: 2 before 10, and "Zone 9b" before "Zone 10a" because 9 <
    // 10 is settled before the letters. "Test 007" and "Test 7" have the same number, but the
    // comparison must not give 0, so the one with leading zeros goes first. A text that ends
    // earlier goes before its longer form.
    const struct {
        const char* a;
        const char* b;
        int want;  // the sign of NaturalCompare(a, b)
    } cases[] = {
        {"Action 2", "Action 10", -1}, {"Action 10", "Action 2", 1}, {"Action 2", "Action 2", 0},
        {"Zone 9b", "Zone 10a", -1},   {"A", "B", -1},               {"Stair", "Stairs", -1},
        {"Test 007", "Test 7", -1},    {"Test 7", "Test 007", 1},    {"2 Night", "10 Day", -1},
        {"Group", "Group 1", -1},
    };
    for (const auto& c : cases) {
        const int got = NaturalCompare(c.a, c.b);
        // Reduced to -1, 0 or 1, because only the sign of NaturalCompare has a meaning.
        EXPECT_EQ(got < 0 ? -1 : got > 0 ? 1 : 0, c.want) << c.a << " / " << c.b;
    }
    // Entries of the list in the cause-and-effect views, and where-used rows, read the same way.
    EXPECT_LT(CompareListItems({"K3", "Action 2", ""}, {"K1", "Action 10", ""}), 0);
    // The captions are equal, so the third text decides, again with 2 before 10.
    EXPECT_LT(CompareListItems({"G3", "x", "Action 2"}, {"G1", "x", "Action 10"}), 0);
}

TEST_F(NavigatorTree, EntriesSortByNameWithNumbersAsNumbers)
{
    // Added out of order. "Action 1a" belongs after "Action 1" and before "Action 2", since the
    // number is compared before the letter behind it.
    for (const char* name : {"Action 10", "Action 2", "Action 1", "Action 1a"}) {
        ASSERT_TRUE(net.AddAction(name));
        net.FActions->FRecord.InputCount = 1;
        net.FActions->FRecord.OutputCount = 1;
        net.FActions->Post();
    }
    nav->BuildNavigator();
    QStringList actions;
    // The project holds nothing but actions, so the folder's children are exactly these four.
    for (const QString& caption : childCaptions("J0"))
        actions << caption;
    EXPECT_EQ(actions, (QStringList{"Action 1", "Action 1a", "Action 2", "Action 10"}));
}

TEST_F(NavigatorSelection, SubAddressPositionsEveryTableAndShowsItsPath)
{
    const int panel = addPanel("Reception", "H", 2);
    const int loop2 = loopOf(panel, 1);
    // Takes the first device record, so that the device under test is not at the record a table
    // might stand on anyway.
    addDevice(panel, loop2, sensorType, 9);
    const int multi = addDevice(panel, loop2, multiType, 5);
    const int first = device(multi).FirstSubDevice;
    nav->BuildNavigator();

    // One selection has to set the whole chain of tables, from panel and loop to device and
    // sub-address. The path shows the device's address 5 and sub-address 3 as "005.03".
    nav->SelectNode(node(MakeKey('E', first + 3)));
    EXPECT_EQ(host.statusPath, "North Block\\Reception\\Loop 2\\005.03");
    EXPECT_EQ(net.FNodes->FRecNo, panel);
    EXPECT_EQ(net.FNodes->FLoops->FRecNo, loop2);
    EXPECT_EQ(net.FNodes->FLoops->FDevices->FRecNo, multi);
    EXPECT_EQ(net.FNodes->FLoops->FDevices->FSubDevices->FRecNo, first + 3);
    EXPECT_EQ(nav->SelectedKey(), MakeKey('E', first + 3));
    EXPECT_EQ(nav->SelectedRecNo(), first + 3);

    // A device makes its own sub-address 0 current.
    nav->SelectNode(node(MakeKey('D', multi)));
    EXPECT_EQ(host.statusPath, "North Block\\Reception\\Loop 2\\005");
    // Moved back from first + 3, so the sub-address left by the previous selection does not remain
    // current.
    EXPECT_EQ(net.FNodes->FLoops->FDevices->FSubDevices->FRecNo, first);
}

TEST_F(NavigatorSelection, StatusPathForEachKindOfNode)
{
    const int panel = addPanel("Reception", "H", 1);
    net.FNodes->FRecord.ModemAttached = 1;
    net.FNodes->FRecord.DialerFitted = 1;
    net.FNodes->Post();
    ASSERT_TRUE(net.FNodes->AddIOModule(panel, "Relays", 1, 4, false));
    const int module = net.FNodes->FIOModules->FRecNo;
    ASSERT_TRUE(net.AddAction("Alarm"));
    net.FActions->FRecord.InputCount = net.FActions->FRecord.OutputCount = 1;
    net.FActions->Post();
    ASSERT_TRUE(net.AddMode("Night"));
    nav->BuildNavigator();
    // The module's second channel, which has "02" in the path. value() gives an empty text instead
    // of failing if the module has no channels.
    const QString channel = childKeys(MakeKey('H', module)).value(1);

    // Containers end in a backslash, single channels and entries do not. Point 3 lies in the first
    // panel's block of 25 and shows the path of its folder. "K0" is the action's cause half and
    // shows the action's own path; "30" does the same for a mode.
    const std::pair<QString, QString> cases[] = {
        {"A0", "North Block\\"},
        {"B0", "North Block\\Reception\\"},
        {"C0", "North Block\\Reception\\Loop 1\\"},
        {MakeKey('o', panel), "North Block\\Reception\\Panel I/O\\"},
        {MakeKey('p', 3), "North Block\\Reception\\Panel I/O\\"},
        {MakeKey('q', panel), "North Block\\Reception\\Modem\\"},
        {MakeKey('v', panel), "North Block\\Reception\\Dialer\\"},
        {MakeKey('H', module), "North Block\\Reception\\Relays\\"},
        {channel, "North Block\\Reception\\Relays\\02"},
        {"J0", "North Block\\C&E\\"},
        {"K0", "North Block\\C&E\\Action\\Alarm"},
        {"30", "North Block\\C&E\\Mode\\Night"},
    };
    // The cases run in this order, and the check after the loop relies on the last of them having
    // set the text.
    for (const auto& [key, path] : cases) {
        nav->SelectNode(node(key));
        EXPECT_EQ(host.statusPath, path) << key.toStdString();
    }
    // A key the path does not know leaves the text as it was.
    nav->ShowStatusPath("r0");
    EXPECT_EQ(host.statusPath, "North Block\\C&E\\Mode\\Night");
}

TEST_F(NavigatorSelection, ColumnsChangeWithTheKindOfSelection)
{
    const int callPointType = FindType([](int, const RDeviceTemplateV2& d) {
        return d.Protocol == 'H' && d.Kind == DeviceKindCallPoint && !d.USAOnly;
    });
    ASSERT_GE(callPointType, 0);
    const int panel = addPanel("P", "H", 1);
    const int loop = loopOf(panel, 0);
    const int s1 = addDevice(panel, loop, sensorType, 1);
    const int s2 = addDevice(panel, loop, sensorType, 2);
    const int cp = addDevice(panel, loop, callPointType, 3);
    nav->BuildNavigator();
    // Drops the entry from the build's own selection, so that the list holds just the changes
    // below.
    host.fills.clear();
    for (const QString& key : {MakeKey('C', loop), MakeKey('D', s1), MakeKey('D', s2), MakeKey('D', cp),
                               MakeKey('C', loop), QStringLiteral("B0"), QStringLiteral("B0")})
        nav->TreeViewChange(node(key));
    // Read against the keys above: loop, first sensor (true), second sensor (false, the same kind
    // again), call point (true, another kind of device), loop, panel, and the same panel again
    // (false). A false still means a refill, only with the columns kept.
    EXPECT_EQ(host.fills, (QList<bool>{true, true, false, true, true, true, false}));
}

TEST_F(NavigatorSelection, ExploreDoubleClickAndExploreUp)
{
    const int panel = addPanel("P", "H", 1);
    const int loop = loopOf(panel, 0);
    const int sensor = addDevice(panel, loop, sensorType, 4);
    ASSERT_TRUE(net.AddAction("Alarm"));
    net.FActions->FRecord.InputCount = net.FActions->FRecord.OutputCount = 1;
    net.FActions->Post();
    nav->BuildNavigator();

    // Where-used rows are listed under a device, so one is selected before the double-click.
    nav->SelectNode(node(MakeKey('D', sensor)));
    // A where-used line under a device opens its action's node.
    nav->ListViewDblClick("s0", "Alarm");
    EXPECT_EQ(nav->SelectedKey(), "G0");
    // A sub-address is edited; a recent project is opened in full.
    nav->ListViewDblClick("E7", "07");
    const QString recent = QChar(RecentProjectKeyChar) + QStringLiteral("0");
    nav->ListViewDblClick(recent, "/projects/Site.avl");
    nav->ListViewDblClick("", "nothing");
    // The filter leaves out wait messages. The double-click on the empty key has added nothing.
    EXPECT_EQ(host.calls.filter(QRegularExpression("^(edit|open)")),
              (QStringList{"edit", "open /projects/Site.avl full"}));
    // A key no node carries selects nothing.
    nav->ExploreSelectedItem("D999");
    EXPECT_EQ(nav->SelectedKey(), "G0");

    nav->SelectNode(node(MakeKey('D', sensor)));
    nav->mnuUpClick();
    EXPECT_EQ(nav->SelectedKey(), MakeKey('C', loop));
    nav->SelectNode(node("A0"));
    // The root has no parent, so going up from it leaves the selection there.
    nav->mnuUpClick();
    EXPECT_EQ(nav->SelectedKey(), "A0");

    nav->ClearNavigator();
    // With no selection the key reads "0" and is not empty, so code that checks for a selection
    // must not test for an empty text.
    EXPECT_EQ(nav->SelectedKey(), "0");
    EXPECT_EQ(nav->SelectedRecNo(), 0);
}

TEST_F(NavigatorSelection, RepeaterKeepsThePanelAndTakesItsFirstModule)
{
    // The project made by SetUp belongs to mode 0, so it is closed and made again under the
    // single-panel mode.
    gProductMode = 1;
    net.CloseProject();
    QTemporaryDir own;
    ASSERT_TRUE(net.CreateProjectFiles(own.filePath("Site.qzp"), "site.avl", 0, ""));
    const int panel = addPanel("Yorv", "H", 1, 1, false, true);
    TIOModule& modules = *net.FNodes->FIOModules;
    // No module was added by the test: a single panel brings its own.
    ASSERT_TRUE(modules.FindFirstOfNode(uint16_t(panel)));
    TIOChannel& channels = *modules.FChannels;
    ASSERT_TRUE(channels.FindChannel(uint16_t(modules.FRecNo), 4));
    // This flag gives the channel a repeater node. Its caption is made of the channel number 4 and
    // the location.
    channels.FRecord.RepeaterFitted = 1;
    channels.FRecord.Location = QStringLiteral("Lobby");
    channels.Post();
    const int channel = channels.FRecNo;
    nav->BuildNavigator();
    EXPECT_EQ(triple(MakeKey('r', channel)), (Triple{MakeKey('r', channel), "04 - Lobby", 25}));

    // Leaves the current selection first, so that choosing the repeater has to position the tables
    // itself.
    nav->SelectNode(node("A0"));
    nav->SelectNode(node(MakeKey('r', channel)));
    EXPECT_EQ(net.FNodes->FRecNo, panel);
    // The current module must be one of this panel, not merely the last one the build read.
    EXPECT_EQ(modules.FRecord.NodeKey, panel);
    EXPECT_EQ(channels.FRecNo, channel);
}

TEST_F(NavigatorSelection, SelectingInAProjectWithoutPanelsWritesNoPanelPoint)
{
    // Every selection writes the current panel point back; with no point there is nothing to write.
    nav->BuildNavigator();
    nav->SelectNode(node("J0"));
    EXPECT_EQ(net.FNodes->FLocalIO->RecordCount(), 0);
    const int panel = addPanel("P", "H", 1);
    nav->BuildNavigator();
    // A full set of 25 points, the same as for any network panel, after the selection made without
    // one.
    EXPECT_EQ(childKeys(MakeKey('o', panel)).size(), 25);
}

TEST_F(NavigatorSelection, TreeViewFollowsTheNavigator)
{
    const int panel = addPanel("Reception", "H", 1);
    QTreeView tree;
    // Connected before the build so that it sees the whole rebuild, and declared after the tree so
    // that it is destroyed first.
    TNavigatorView view(*nav, &tree);
    nav->BuildNavigator();
    EXPECT_EQ(nav->Model().NodeOf(tree.currentIndex()), node("A0"));
    EXPECT_TRUE(tree.isExpanded(nav->Model().IndexOf(node("A0"))));
    // The view and the navigator both follow the selection, but one change must not run the
    // handler twice.
    EXPECT_EQ(host.fills.size(), 1);

    // The user picks a loop: the handler runs through the view.
    tree.setCurrentIndex(nav->Model().IndexOf(node("C0")));
    EXPECT_EQ(nav->SelectedKey(), "C0");
    EXPECT_EQ(host.statusPath, "North Block\\Reception\\Loop 1\\");
    nav->mnuUpClick();
    // Going up is started by the navigator this time, and the view's current row has to follow.
    EXPECT_EQ(nav->Model().NodeOf(tree.currentIndex()), node(MakeKey('B', panel)));
    EXPECT_EQ(nav->SelectedKey(), "B0");
    EXPECT_EQ(nav->Model().data(tree.currentIndex(), Qt::DisplayRole).toString(), "01 - Reception");

    // Taking a node out of the tree keeps the view's indexes valid.
    nav->RemoveChildNodeByCode(node("B0"), "C0");
    EXPECT_EQ(childKeys("B0"), (QStringList{"o0"}));
    EXPECT_EQ(nav->Model().NodeOf(tree.currentIndex()), node("B0"));
}


TEST_F(NavigatorSelection, RemovingABranchMovesTheSelectionOffItFirst)
{
    const int panel = addPanel("Reception", "H", 1);
    const int loop = loopOf(panel, 0);
    const int sensor = addDevice(panel, loop, sensorType, 1);
    QTreeView tree;
    TNavigatorView view(*nav, &tree);
    nav->BuildNavigator();
    const QString deviceKey = MakeKey('D', sensor);
    // A null pointer stands for the device's key, which is known only once the device has been
    // added.
    const struct {
        const char* selected;  // the node selected before the removal
        const char* removed;   // below the panel
    } cases[] = {
        {"C0", "C0"},  // the selected node itself
        {nullptr, "C0"},  // an ancestor of the selected device
        {"o0", "C0"},  // a branch beside the selection: nothing moves
    };
    for (const auto& c : cases) {
        // The case before has removed the loop from the tree, so it is built again. The records
        // are untouched by the removal.
        nav->BuildNavigator();
        const QString selected = c.selected ? QString::fromLatin1(c.selected) : deviceKey;
        tree.setCurrentIndex(nav->Model().IndexOf(node(selected)));
        ASSERT_EQ(nav->SelectedKey(), selected);
        // Taken after the selection, so that the difference counts only what the removal causes.
        const qsizetype fills = host.fills.size();
        // The loop and its device lie in the removed branch; the panel I/O folder lies beside it.
        const bool inside = selected != "o0";

        nav->RemoveChildNodeByCode(node("B0"), c.removed);

        EXPECT_EQ(node("C0"), nullptr);
        const QString now = inside ? QStringLiteral("B0") : selected;
        EXPECT_EQ(nav->SelectedKey(), now) << selected.toStdString();
        // The key, the navigator's node and the view's current row are checked separately, because
        // each could go on pointing at a node that no longer exists.
        EXPECT_EQ(nav->SelectedNode(), node(now)) << selected.toStdString();
        EXPECT_EQ(nav->Model().NodeOf(tree.currentIndex()), node(now)) << selected.toStdString();
        // The handler ran once, after the removal, for the panel; never for a node being removed.
        EXPECT_EQ(host.fills.size() - fills, inside ? 1 : 0) << selected.toStdString();
    }
}

TEST_F(NavigatorTree, AnErrorMetDuringABuildIsShownOnceTheTreeIsBuilt)
{
    addPanel("Reception", "H", 1);
    // Turns on the recording in ShowError.
    host.model = &nav->Model();
    // The panel's points cannot be read once its loops are in the tree.
    host.duringLoopPicture = [this] { net.FNodes->FLocalIO->CloseOwnFile(); };
    // Announces the one message that may appear; without this the fixture would fail the test
    // because of it.
    dialogs.Message("Error! ");
    nav->BuildNavigator();
    // One entry means that the error was shown once; false means that the rebuild had ended by
    // then. A box opened earlier would let events reach a tree that is half built.
    EXPECT_EQ(host.errorsDuringRebuild, QList<bool>{false});
    // What was built before the error stays in the tree, and only the folder whose points could
    // not be read is absent.
    EXPECT_TRUE(childKeys("B0").contains("C0"));
    EXPECT_FALSE(childKeys("B0").contains("o0"));
}

}  // namespace
