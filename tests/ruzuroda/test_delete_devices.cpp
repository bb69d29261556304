// Deleting loop devices and I/O modules: Delete on the item, the list window's Delete button after
// its where-used list, and Delete All Devices on Loop. Each run ends with the project checked for
// dangling members, orphan points, broken base sounder links and stale counts.
#include <functional>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStrings.h"

namespace {

const QString kDeviceHeading =
    QStringLiteral("Are you sure you want to permanently delete device which is used in the following Cause and Effects?:-");
const QString kModuleHeading = QStringLiteral(
    "Are you sure you want to permanently delete I/O Modulewhich has I/O Channels used in the following Cause and "
    "Effects?:-");
const QString kLastPresent =
    QStringLiteral("The Device Cannot be completely deleted due to it being the last present in 1 or more Cause and Effects.");
const QString kBaseAttached =
    QStringLiteral("Can not delete device with base sounder attached delete base sounder and try again.");
const QString kClearLoop = QStringLiteral("Are you sure you want to Delete All the devices on this Loop?");

// Type numbers given to AddDevice. The offsets noted for the base sounders matter to the tests: a
// host at 30 gets its 'H' base sounder at 157, and a host at 12 gets its 'U' one at 132.
constexpr int kSensor = 12;   // an 'H' sensor that carries a base sounder
constexpr int kBaseH = 7;     // its base sounder, at host + 127
constexpr int kSensorU = 83;  // a 'U' host
constexpr int kBaseU = 101;   // its base sounder, at host + 120
constexpr int kFiller = 100;  // the address of the device that keeps every entry's sides filled

// A catalogue type of the protocol with that many points.
int TypeWithPoints(char protocol, int points)
{
    // Takes the first match among types 0 to 511, leaving out USA-only types and base sounders.
    // The -1 for no match is not a usable type, so a caller has to assert on the result before
    // placing a device with it.
    for (int type = 0; type < 512; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.Protocol == protocol && t.SubAddressCount == points && t.USAOnly == 0 && !IsBaseSounderType(type))
            return type;
    }
    return -1;
}

// What the list window showed, and how it was answered.
struct Shown {
    QString Heading;
    QStringList Lines;
    // True only when both the Delete and the Cancel button would show; one without the other
    // counts as not offered.
    bool DeleteOffered = false;
    bool CloseOffered = false;
};

// The returned handler keeps a reference to `shown`, so the Shown must outlive the script that
// runs the handler. The tests declare it before the script's block and read it afterwards.
std::function<void(QDialog*)> Answer(Shown& shown, bool pressDelete)
{
    return [&shown, pressDelete](QDialog* form) {
        // The cast is unchecked, so this handler may only be scripted for the frmStrings form.
        auto* list = static_cast<TfrmStrings*>(form);
        // Everything is copied before a button is pressed, because the deletion changes the
        // window: afterwards its Delete button is hidden and its OK button shown. isVisibleTo asks
        // whether a button would show within the list, whether or not the list itself is on
        // screen.
        shown.Heading = list->lblMsg->text();
        shown.Lines = list->Lines();
        shown.DeleteOffered = list->cmdRemove->isVisibleTo(list) && list->cmdcancel->isVisibleTo(list);
        shown.CloseOffered = list->cmdOK->isVisibleTo(list);
        if (pressDelete)
            list->cmdRemove->click();
        else
            list->done(mrOk);
    };
}

// Builds a small project for each test: MakePanel first, then devices, modules and entries, then
// ShowTree, then a selection and a delete. The helpers hand out record numbers, not addresses, and
// many of them rely on the table's current record being the one just added or found, so a lookup
// put between an add and its edit on the same table can redirect the edit.
class DeleteDevices : public ConfigFixture {
protected:
    // The record number of the only panel, which is 0 although its NodeNumber is 1.
    int panel = 0;
    // The record number of the panel's first loop, -1 until MakePanel has found it.
    int loopRec = -1;

    // Panel 1 of the protocol with two loops; devices go on the first, whose node is selected.
    void MakePanel(char protocol)
    {
        // A global that outlives the test, so it is set both ways: an 'H' test must not inherit
        // the value a 'U' test left.
        gProtocolUEnabled = protocol == 'U';
        // A failed ASSERT in a helper returns from the helper alone. The test body runs on, here
        // possibly with loopRec still -1, so the first failure reported is the one to look at.
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(protocol)), false, false));
        // AddNode has left the new node current; the edits to FRecord are kept by Post.
        nodes().FRecord.NodeNumber = 1;
        nodes().FRecord.LoopCount = 2;
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        ASSERT_TRUE(loops().FindLoop(0, 0));
        loopRec = loops().FRecNo;
        // The filler goes on the loop in every test, so LoopAddresses includes 100 until something
        // deletes it.
        Device(kFiller, protocol == 'U' ? kSensorU : kSensor);
    }
    // Returns the record number of the new device, relying on AddDevice to leave that record
    // current.
    int Device(int address, int type)
    {
        EXPECT_TRUE(nodes().AddDevice({panel}, {loopRec}, {type}, address, 1, QStringLiteral("Hall")));
        return devices().FRecNo;
    }
    // A device's points are consecutive records from FirstSubDevice, so sub-address 3 is the
    // fourth. The tests also call this once the device is deleted, so it needs At to go on giving
    // the deleted record's FirstSubDevice.
    int Point(int device, int subAddress = 0) { return devices().At(device).FirstSubDevice + subAddress; }
    int FillerPoint() { return Point(RecordAt(kFiller)); }
    // Searches the first loop only and gives -1 when no device has the address. On a match the
    // device table is left standing on that record.
    int RecordAt(int address)
    {
        for (bool found = devices().FindFirstOfLoop(loopRec); found; found = devices().FindNextOfLoop(loopRec))
            if (devices().FRecord.Address == address)
                return devices().FRecNo;
        return -1;
    }
    // The addresses come in the order of the loop's own walk and are not sorted, so an expected
    // list has to be written in that order.
    std::vector<int> LoopAddresses()
    {
        std::vector<int> seen;
        for (bool found = devices().FindFirstOfLoop(loopRec); found; found = devices().FindNextOfLoop(loopRec))
            seen.push_back(devices().FRecord.Address);
        return seen;
    }
    // A host at `address` carrying a base sounder, placed as the add bar places it.
    int HostWithBase(int address, int hostType, int baseType, char protocol)
    {
        // The key is "!D", the protocol letter and the type number, for example "!DH7" for kBaseH.
        // The host's record number is returned; the base sounder is found afterwards with RecordAt
        // at its own address.
        const int host = Device(address, hostType);
        const QString key = QStringLiteral("!D") + QChar::fromLatin1(protocol) + QString::number(baseType);
        EXPECT_TRUE(config().AddBaseSounder(key, MakeKey('D', host), QString()));
        return host;
    }

    // Entries: every side gets the filler's point besides what the case asks, unless `alone`.
    int Action(const QString& name, std::vector<int> causes, std::vector<int> effects = {},
               std::vector<int> causeChannels = {}, bool alone = false)
    {
        // With the filler on both sides, taking out the point under test never empties a side, so
        // the last-member rule stays out of the way. Pass `alone` to bring that rule into play.
        if (!alone) {
            causes.push_back(FillerPoint());
            effects.push_back(FillerPoint());
        }
        EXPECT_TRUE(net().AddAction(name));
        // A reference to the live record that AddAction left current: the members are set in place
        // and Post saves them.
        RActionRec& r = net().FActions->FRecord;
        for (size_t i = 0; i < causes.size(); ++i)
            r.InputDevices.Set(int(i), causes[i]);
        for (size_t i = 0; i < causeChannels.size(); ++i)
            r.InputChannels.Set(int(i), causeChannels[i]);
        for (size_t i = 0; i < effects.size(); ++i)
            r.OutputDevices.Set(int(i), effects[i]);
        // Devices and channels on the input side share one count: the filler plus one channel
        // gives 2. A count that does not match the members would fail the invariants check at the
        // end of the test.
        r.InputCount = int16_t(causes.size() + causeChannels.size());
        r.OutputCount = int16_t(effects.size());
        EXPECT_TRUE(net().FActions->Post());
        return net().FActions->FRecNo;
    }
    // Looks at device points on both sides, so a false result means the point has left causes and
    // effects alike. Channels are not looked at.
    bool ActionHolds(int action, int point)
    {
        EXPECT_TRUE(net().FActions->GotoRecord(action));
        const RActionRec& r = net().FActions->FRecord;
        return r.InputDevices.Holds(point) || r.OutputDevices.Holds(point);
    }
    void Area(const QString& name, int point)
    {
        ASSERT_TRUE(net().AddArea(name));
        RAreaRec& r = net().FAreas->FRecord;
        // The filler is the second input and the only output, so losing the point would not empty
        // the area. A refusal is therefore due to the area itself and not to a last member.
        r.InputDevices.Set(0, point);
        r.InputDevices.Set(1, FillerPoint());
        r.OutputDevices.Set(0, FillerPoint());
        r.InputCount = 2;
        r.OutputCount = 1;
        ASSERT_TRUE(net().FAreas->Post());
    }
    int Module(int address, int type)
    {
        EXPECT_TRUE(nodes().GotoRecord(panel));
        // The name is built from the address, "Module 2" for address 2, and the confirmation test
        // expects it in the message.
        EXPECT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Module %1").arg(address), address, type, false));
        return modules().FRecNo;
    }
    // Leaves the channel current as well as returning its record number. The mimic tests call it
    // for that effect and then edit FChannels->FRecord.
    int Channel(int module, int number)
    {
        EXPECT_TRUE(modules().FChannels->FindChannel(uint16_t(module), number));
        return modules().FChannels->FRecNo;
    }
    // A record that can still be found but is marked Deleted does not count as live.
    bool ModuleLive(int module) { return modules().FindRecNo(module) && modules().FRecord.Deleted == 0; }

    // The tree as the window shows it, the loop's devices loaded.
    void ShowTree()
    {
        // The order matters: the tree is built from the finished project, then the loop is
        // selected so that its device nodes exist for Node to find. The modified flag is cleared
        // last, so that setting up the project cannot be mistaken for the deletion's doing.
        ctx->navigator->BuildNavigator();
        ctx->navigator->SelectNode(Node(MakeKey('C', loopRec)));
        ctx->modified = false;
    }
    TNavNode* Node(const QString& key) { return ctx->navigator->Model().FindKey(key); }
    void SelectInTree(const QString& key)
    {
        // A key left over from an earlier list selection would compete with the tree node, so it
        // is cleared first.
        ctx->listKey.clear();
        ASSERT_NE(Node(key), nullptr) << key.toStdString();
        ctx->navigator->SelectNode(Node(key));
    }
    // A row of the list beside the tree, which shows the children of `holder`.
    void SelectInList(const QString& holder, const QString& key)
    {
        // The list key is set after the holder is selected, since SelectInTree clears it.
        SelectInTree(holder);
        ctx->listKey = key;
    }
    void DeleteSelectedDeviceItem() { config().DeleteDeviceItem(config().SelectedItem()); }
    void DeleteSelectedModuleItem() { config().DeleteIOModuleItem(config().SelectedItem()); }
    QString ConfirmDevice(const char* longName, int address)
    {
        // The address is padded to three digits, so 5 reads "005". arg applies to the last literal
        // only, so a percent sign in the device's name is left alone.
        return QStringLiteral("Are you sure you want to permanently delete device\r") + QLatin1String(longName)
               + QStringLiteral("\rPanel= Panel 1\rLoop= Loop 1\rAddress=  %1").arg(address, 3, 10, QLatin1Char('0'));
    }
    static QString LongName(int type)
    {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        return t.LongName;
    }
    // Whether any point record of the device is still live.
    bool PointsLive(int device)
    {
        // Goes through the whole point table by owner instead of counting on from FirstSubDevice,
        // so it also sees live points beyond the number the device's present type has.
        for (int n = 0; n < subs().FCount; ++n)
            if (subs().At(n).DeviceKey == device && subs().At(n).Deleted == 0)
                return true;
        return false;
    }
};

}  // namespace

// The device is a cause in one action and an effect in the other, so both sides have to be
// searched and cleared. The filler keeps each side occupied, which lets the deletion go through.
TEST_F(DeleteDevices, ADeviceInTwoActionsGoesThroughTheListsDeleteButton)
{
    MakePanel('H');
    const int device = Device(5, kSensor);
    const int first = Action(QStringLiteral("Fire A"), {Point(device)});
    const int second = Action(QStringLiteral("Fire B"), {}, {Point(device)});
    ShowTree();
    SelectInList(MakeKey('C', loopRec), MakeKey('D', device));
    Shown shown;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmStrings"), Answer(shown, true));
        DeleteSelectedDeviceItem();
    }
    EXPECT_EQ(shown.Heading, kDeviceHeading);
    // A line gives the address and a two-digit sub-address: "5.00" is the first point of the
    // device at 5.
    EXPECT_EQ(shown.Lines, QStringList({QStringLiteral("Address 5.00 - Action - Fire A"),
                                        QStringLiteral("Address 5.00 - Action - Fire B")}));
    EXPECT_TRUE(shown.DeleteOffered);
    EXPECT_FALSE(shown.CloseOffered);
    EXPECT_FALSE(devices().GotoRecord(device));
    EXPECT_FALSE(PointsLive(device));
    EXPECT_FALSE(ActionHolds(first, Point(device)));
    EXPECT_FALSE(ActionHolds(second, Point(device)));
    EXPECT_EQ(Node(MakeKey('D', device)), nullptr);
    EXPECT_TRUE(ctx->modified);
    // The window is left as a list to read and close.
    EXPECT_FALSE(frmStrings->cmdRemove->isVisibleTo(frmStrings));
    EXPECT_TRUE(frmStrings->cmdOK->isVisibleTo(frmStrings));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteDevices, TheLastMemberOfASideIsRefusedAndNothingIsDeleted)
{
    MakePanel('H');
    const int device = Device(5, kSensor);
    const int other = Device(6, kSensor);
    // Built `alone`, so the device is the only cause and cannot be taken out. The second action
    // has the filler as another cause and can let it go.
    const int lone = Action(QStringLiteral("Lone"), {Point(device)}, {Point(other)}, {}, true);
    const int shared = Action(QStringLiteral("Shared"), {Point(device)});
    ShowTree();
    SelectInList(MakeKey('C', loopRec), MakeKey('D', device));
    Shown shown;
    {
        DialogScript script;
        // The list still offers its Delete button here; the refusal comes as a message only after
        // it is pressed.
        script.Form(QStringLiteral("frmStrings"), Answer(shown, true));
        script.Message(kLastPresent);
        DeleteSelectedDeviceItem();
    }
    EXPECT_TRUE(devices().GotoRecord(device));
    EXPECT_TRUE(PointsLive(device));
    EXPECT_TRUE(ActionHolds(lone, Point(device)));
    // What it could leave, it left; the device itself stays with the entry that needs it.
    EXPECT_FALSE(ActionHolds(shared, Point(device)));
    EXPECT_NE(Node(MakeKey('D', device)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// What stops a deletion before anything changes, and what the user sees instead.
TEST_F(DeleteDevices, RefusalsChangeNothing)
{
    // One way of using the device at address 5 and what the user must see for it. An empty
    // Messages or Lines means that nothing of that kind is scripted.
    struct Case {
        const char* What;
        std::function<void(int device)> Use;
        QStringList Messages;
        QStringList Lines;  // the list shown with Close only; empty: no list
    };
    // The lambdas only run inside the loop, once the case's own project and device exist, so
    // building the table touches no project.
    const std::vector<Case> cases = {
        {"used only in an area",
         [this](int device) { Area(QStringLiteral("Store"), Point(device)); },
         {},
         {QStringLiteral("Address 5.00 - Area - Store")}},
        {"an area beside an action still offers Close alone",
         [this](int device) {
             // Alone, this action would let the device go, as the filler is there too. The area
             // beside it is what withholds Delete.
             Action(QStringLiteral("Fire"), {Point(device)});
             Area(QStringLiteral("Store"), Point(device));
         },
         {},
         {QStringLiteral("Address 5.00 - Action - Fire"), QStringLiteral("Address 5.00 - Area - Store")}},
        {"the end of a mode row is said before any list",
         [this](int) {
             // The device is used in an action as well, so there would be a list to show.
             // Expecting no lines proves that the mode row is checked first.
             Action(QStringLiteral("Fire"), {Point(RecordAt(5))});
             AddModeRow(2, 5);
         },
         {kLastPresent},
         {}},
        {"a host with its base sounder",
         [this](int device) {
             config().AddBaseSounder(QStringLiteral("!DH7"), MakeKey('D', device), QString());
         },
         {kBaseAttached},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case needs a fresh project, so the fixture is torn down and set up by hand. With
        // TearDown first, the calls still pair up with the ones the framework makes around the
        // test. The folder is emptied in between because MakePanel creates Site.qzp there again,
        // and mkpath is needed since removeRecursively removes the folder itself.
        TearDown();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        SetUp();
        MakePanel('H');
        const int device = Device(5, kSensor);
        c.Use(device);
        ShowTree();
        SelectInTree(MakeKey('D', device));
        Shown shown;
        {
            DialogScript script;
            for (const QString& text : c.Messages)
                script.Message(text);
            if (!c.Lines.isEmpty())
                script.Form(QStringLiteral("frmStrings"), Answer(shown, false));
            DeleteSelectedDeviceItem();
        }
        // Where no list was scripted, `shown` is untouched and its empty Lines match the empty
        // expectation.
        EXPECT_EQ(shown.Lines, c.Lines);
        if (!c.Lines.isEmpty()) {
            EXPECT_FALSE(shown.DeleteOffered);
            EXPECT_TRUE(shown.CloseOffered);
        }
        EXPECT_TRUE(devices().GotoRecord(device));
        EXPECT_TRUE(PointsLive(device));
        // A refusal must not mark the project as changed; ShowTree cleared the flag just before.
        EXPECT_FALSE(ctx->modified);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

// A Radio Vidadave Master still serving radio devices: its where-used list comes first, offering
// Close alone (nothing may leave its entries for a deletion that cannot follow), then the master
// rule's message; unused, the message alone.
TEST_F(DeleteDevices, AUsedRadioMasterShowsItsListBeforeTheMasterRule)
{
    const QString masterStays =
        QStringLiteral("You can not delete the Radio Vidadave Master - You must delete enough Radio devices first.");
    for (const bool used : {true, false}) {
        SCOPED_TRACE(used ? "used" : "unused");
        TearDown();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        SetUp();
        MakePanel('U');
        const int master = Device(5, 98);
        Device(6, 91);  // a radio device only the master serves
        // The filler is in this action too, so the last-member rule does not apply and the refusal
        // can only come from the master rule.
        const int fire = used ? Action(QStringLiteral("Fire"), {Point(master)}) : -1;
        ShowTree();
        SelectInTree(MakeKey('D', master));
        Shown shown;
        {
            DialogScript script;
            // The list is scripted before the message, in the order the user meets them. The
            // unused master has no list at all.
            if (used)
                script.Form(QStringLiteral("frmStrings"), Answer(shown, false));
            script.Message(masterStays);
            DeleteSelectedDeviceItem();
        }
        if (used) {
            EXPECT_EQ(shown.Lines, QStringList{QStringLiteral("Address 5.00 - Action - Fire")});
            EXPECT_FALSE(shown.DeleteOffered);
            EXPECT_TRUE(shown.CloseOffered);
            EXPECT_TRUE(ActionHolds(fire, Point(master)));
        }
        EXPECT_TRUE(devices().GotoRecord(master));
        EXPECT_FALSE(ctx->modified);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

TEST_F(DeleteDevices, AnUnusedDeviceGoesAfterItsConfirmationWithItsPointsAndCurrent)
{
    MakePanel('H');
    const int sounder = Device(5, 6);
    // A second sounder of the same type, so that deleting the first should halve the loop's
    // sounder current.
    Device(6, 6);
    ASSERT_TRUE(nodes().GotoRecord(panel));
    nodes().FRecord.DefaultVolume = 91;
    nodes().Post();
    const float before = LoopSounderCurrent(net(), loopRec, true);
    // Guards the later comparison: if the current were zero, half of it would be zero too and the
    // test would prove nothing.
    ASSERT_GT(before, 0.0f);
    ShowTree();
    const QString loopKey = MakeKey('C', loopRec);
    SelectInTree(MakeKey('D', sounder));
    // The temporary byte array lives until the end of this statement, and ConfirmDevice has built
    // its own string by then.
    const QString confirm = ConfirmDevice(LongName(6).toLatin1().constData(), 5);
    {
        DialogScript script;
        // Answered No first: the device must stay and the project must remain unmodified. The same
        // selection is then deleted with Yes.
        script.Message(confirm, mrNo);
        DeleteSelectedDeviceItem();
    }
    EXPECT_TRUE(devices().GotoRecord(sounder));
    EXPECT_FALSE(ctx->modified);
    {
        DialogScript script;
        script.Message(confirm, mrYes);
        DeleteSelectedDeviceItem();
    }
    EXPECT_FALSE(devices().GotoRecord(sounder));
    EXPECT_FALSE(PointsLive(sounder));
    // The loop is read again because the deletion should have stored a new load in its record.
    ASSERT_TRUE(loops().GotoRecord(loopRec));
    // Exactly half remains, so the filler sensor on the loop adds nothing to the sounder current.
    EXPECT_FLOAT_EQ(loops().FRecord.SounderLoad, before / 2);
    EXPECT_EQ(Node(MakeKey('D', sounder)), nullptr);
    // The loop's node must show the picture the navigator works out for it now, not the one it had
    // before the deletion.
    EXPECT_EQ(Node(loopKey)->Picture, ctx->navigator->PictureOf(loopKey));
    EXPECT_TRUE(ctx->modified);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteDevices, EveryPointTheDeviceOwnsIsSearchedNotOnlyThoseItsTypeCounts)
{
    MakePanel('H');
    const int wide = TypeWithPoints('H', 17);
    const int narrow = TypeWithPoints('H', 1);
    // Both types must exist in the catalogue; -1 would otherwise go on to AddDevice.
    ASSERT_GE(wide, 0);
    ASSERT_GE(narrow, 0);
    const int device = Device(5, wide);
    const int action = Action(QStringLiteral("Fire"), {Point(device, 3)});
    // After this the type has one point, but the action still uses the fourth of the seventeen
    // made earlier. A search that stopped at the type's count would miss it and leave the action
    // with a dangling member.
    nodes().ChangeDeviceType({panel}, {loopRec}, {narrow}, {device});
    ASSERT_EQ(devices().At(device).DeviceType, narrow);
    ShowTree();
    SelectInList(MakeKey('C', loopRec), MakeKey('D', device));
    Shown shown;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmStrings"), Answer(shown, true));
        DeleteSelectedDeviceItem();
    }
    // The sub-address shown is 03, beyond the single point of the present type.
    EXPECT_EQ(shown.Lines, QStringList{QStringLiteral("Address 5.03 - Action - Fire")});
    EXPECT_FALSE(devices().GotoRecord(device));
    EXPECT_FALSE(PointsLive(device));
    EXPECT_FALSE(ActionHolds(action, Point(device, 3)));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteDevices, ABaseSounderInAULoopsListFreesItsHost)
{
    MakePanel('U');
    const int host = HostWithBase(12, kSensorU, kBaseU, 'U');
    const int base = RecordAt(132);
    ASSERT_GE(base, 0);
    // Adding the base sounder leaves a note of it in FBaseSounders, ending in its address, 12 +
    // 120 = 132. The note must go when the base sounder does, and not before.
    ASSERT_EQ(config().FBaseSounders, std::vector<TDeviceItem>({{1, 1, 132}}));
    ShowTree();
    // The list of the loop shows the base sounder: the loop is the row's holder, not its host.
    SelectInList(MakeKey('C', loopRec), MakeKey('D', base));
    const QString confirm = ConfirmDevice(LongName(kBaseU).toLatin1().constData(), 132);
    {
        DialogScript script;
        script.Message(confirm, mrNo);
        DeleteSelectedDeviceItem();
    }
    // A deletion that did not happen leaves the note of where the base sounder went.
    EXPECT_EQ(config().FBaseSounders.size(), 1u);
    {
        DialogScript script;
        script.Message(confirm, mrYes);
        DeleteSelectedDeviceItem();
    }
    EXPECT_FALSE(devices().GotoRecord(base));
    ASSERT_TRUE(devices().GotoRecord(host));
    // The host stays, but its flag has to be cleared, or it would go on claiming a base sounder
    // that no longer exists.
    EXPECT_EQ(devices().FRecord.HasBaseSounder, 0);
    EXPECT_TRUE(config().FBaseSounders.empty());
    EXPECT_EQ(Node(MakeKey('D', base)), nullptr);
    EXPECT_NE(Node(MakeKey('D', host)), nullptr);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteDevices, ALinkedSetIsSearchedAndDeletedWholeAndOnlyItsNodesGo)
{
    MakePanel('H');
    // Three modules of the same kind in a row form the linked set. The module at 4 is of another
    // kind and must survive.
    const int a = Module(1, ModuleKind::Tobric);
    const int b = Module(2, ModuleKind::Tobric);
    const int c = Module(3, ModuleKind::Tobric);
    const int other = Module(4, ModuleKind::IOModule);
    // A channel of the set's last module is used: deleting its first one must find it.
    const int action = Action(QStringLiteral("Heat"), {}, {}, {Channel(c, 1)});
    ShowTree();
    SelectInTree(MakeKey('H', a));
    Shown shown;
    {
        DialogScript script;
        script.Form(QStringLiteral("frmStrings"), Answer(shown, true));
        DeleteSelectedModuleItem();
    }
    EXPECT_EQ(shown.Heading, kModuleHeading);
    EXPECT_EQ(shown.Lines, QStringList{QStringLiteral("Channel  01 - Action - Heat")});
    for (const int m : {a, b, c}) {
        EXPECT_FALSE(ModuleLive(m)) << m;
        EXPECT_EQ(Node(MakeKey('H', m)), nullptr) << m;
    }
    EXPECT_TRUE(ModuleLive(other));
    EXPECT_NE(Node(MakeKey('H', other)), nullptr);
    // ActionHolds looks at device points only, so the input channels are checked directly.
    ASSERT_TRUE(net().FActions->GotoRecord(action));
    EXPECT_FALSE(net().FActions->FRecord.InputChannels.Holds(Channel(c, 1)));
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

TEST_F(DeleteDevices, ModulesThatStay)
{
    // Make builds the modules and whatever holds them, and returns the record number of the one to
    // delete. It uses FillerPoint, so it has to run after MakePanel.
    struct Case {
        const char* What;
        std::function<int()> Make;  // the module to delete
        QString Heading;
        QStringList Lines;
    };
    const std::vector<Case> cases = {
        {"an 8-zone mimic a 16-zone mimic follows",
         [this]() {
             const int mimic = Module(2, ModuleKind::Mimic8);
             const int follower = Module(3, ModuleKind::Mimic16);
             // Called to make the follower's first channel current for the edit below; the number
             // it returns is not needed.
             Channel(follower, 1);
             // This value ties the 16-zone mimic to the module at address 2. With 5.0 in the same
             // place, the later test deletes the mimic at 2 without hindrance.
             modules().FChannels->FRecord.DelayStage2 = 2.0f;
             modules().FChannels->Post();
             return mimic;
         },
         QStringLiteral("Cannot delete this module. There are the following module(s) attached"),
         {QStringLiteral("I/O Module 03")}},
        {"a module a group lists",
         [this]() {
             const int module = Module(2, ModuleKind::IOModule);
             EXPECT_TRUE(net().AddGroup(QStringLiteral("Doors")));
             RGroupRec& g = net().FGroups->FRecord;
             g.InputDevices.Set(0, FillerPoint());
             g.InputModules.Set(0, module);
             // InputCount is 1 although a module is set beside the filler device, and the
             // invariants check at the end of the case accepts that.
             g.InputCount = 1;
             EXPECT_TRUE(net().FGroups->Post());
             return module;
         },
         kModuleHeading,
         {QStringLiteral("Group - Doors")}},
        {"one of a linked set whose other module a group lists",
         [this]() {
             const int first = Module(1, ModuleKind::Tobric);
             const int second = Module(2, ModuleKind::Tobric);
             EXPECT_TRUE(net().AddGroup(QStringLiteral("Heat")));
             RGroupRec& g = net().FGroups->FRecord;
             g.InputDevices.Set(0, FillerPoint());
             // The group lists the second module while the first is the one deleted, so the
             // refusal shows that the whole set is searched for groups too.
             g.InputModules.Set(0, second);
             g.InputCount = 1;
             EXPECT_TRUE(net().FGroups->Post());
             return first;
         },
         kModuleHeading,
         {QStringLiteral("Group - Heat")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        SetUp();
        MakePanel('H');
        const int module = c.Make();
        ShowTree();
        // The module is picked in the list of its panel's node, where the linked-set and
        // unfollowed mimic tests pick theirs in the tree.
        SelectInList(PanelNodeKey(panel, false), MakeKey('H', module));
        Shown shown;
        {
            DialogScript script;
            script.Form(QStringLiteral("frmStrings"), Answer(shown, false));
            DeleteSelectedModuleItem();
        }
        EXPECT_EQ(shown.Heading, c.Heading);
        EXPECT_EQ(shown.Lines, c.Lines);
        EXPECT_FALSE(shown.DeleteOffered);
        EXPECT_TRUE(shown.CloseOffered);
        EXPECT_TRUE(ModuleLive(module));
        EXPECT_FALSE(ctx->modified);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

TEST_F(DeleteDevices, AnUnfollowedMimicIsNamedInItsConfirmationAndGoes)
{
    MakePanel('H');
    const int mimic = Module(2, ModuleKind::Mimic8);
    const int follower = Module(3, ModuleKind::Mimic16);
    Channel(follower, 1);
    // The same arrangement as the followed mimic, but with 5.0 where that one has 2.0, so the
    // module at address 2 has no follower and only the confirmation stands in the way.
    modules().FChannels->FRecord.DelayStage2 = 5.0f;
    modules().FChannels->Post();
    ShowTree();
    SelectInTree(MakeKey('H', mimic));
    {
        DialogScript script;
        script.Message(QStringLiteral("Are you sure you want to permanently delete I/O Module\rModule 2\rPanel= Panel 1"),
                       mrYes);
        DeleteSelectedModuleItem();
    }
    EXPECT_FALSE(ModuleLive(mimic));
    EXPECT_TRUE(ModuleLive(follower));
    EXPECT_EQ(Node(MakeKey('H', mimic)), nullptr);
    EXPECT_TRUE(ctx->modified);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}

// Starts with hosts at 12 and 30, their base sounders at 139 and 157, devices at 20 to 23 and the
// filler at 100. The ones at 12, 139, 21, 22 and 100 go. Both actions are built `alone`, so
// nothing holds the filler.
TEST_F(DeleteDevices, ClearLoopTakesBaseSoundersFirstAndKeepsWhatEntriesStillNeed)
{
    MakePanel('H');
    HostWithBase(12, kSensor, kBaseH, 'H');                   // both go: the base sounder first
    const int kept = HostWithBase(30, kSensor, kBaseH, 'H');  // its base sounder stays, so it stays
    const int lone = Device(20, kSensor);                     // the only cause of an action
    const int shared = Device(21, kSensor);                   // leaves its action, then goes
    Device(22, kSensor);
    Device(23, kSensor);  // the end of a mode row
    AddModeRow(23, 25);
    const int keptBase = RecordAt(30 + 127);
    // The device at 20 is the only cause and the base sounder at 157 the only effect, so neither
    // can leave.
    const int loneAction = Action(QStringLiteral("Lone"), {Point(lone)}, {Point(keptBase)}, {}, true);
    // The host at 30 stays because of its base sounder, and so remains a cause here. That is what
    // allows the device at 21 to leave the action and be deleted.
    const int sharedAction = Action(QStringLiteral("Shared"), {Point(shared), Point(kept)}, {Point(kept)}, {}, true);
    ShowTree();
    const QString loopKey = MakeKey('C', loopRec);
    SelectInTree(loopKey);
    const std::vector<int> before = LoopAddresses();
    {
        DialogScript script;
        // This question is answered with OK or Cancel, unlike the Yes or No of a single deletion.
        script.Message(kClearLoop, mrCancel);
        config().mnuClearLoopClick();
    }
    EXPECT_EQ(LoopAddresses(), before);
    EXPECT_FALSE(ctx->modified);
    {
        DialogScript script;
        script.Message(kClearLoop, mrOk);
        // The order of the two messages shows that base sounders are tried before the other
        // devices. The host at 30 and the mode row's end at 23 stay without a message of their
        // own.
        script.Message(kLastPresent);  // the base sounder at 157
        script.Message(kLastPresent);  // the device at 20
        config().mnuClearLoopClick();
    }
    // In the order of the loop's walk: the base sounder at 157 follows its host at 30 and comes
    // before 20.
    EXPECT_EQ(LoopAddresses(), std::vector<int>({30, 157, 20, 23}));
    ASSERT_TRUE(devices().GotoRecord(kept));
    EXPECT_EQ(devices().FRecord.HasBaseSounder, 1);
    EXPECT_TRUE(ActionHolds(loneAction, Point(lone)));
    EXPECT_FALSE(ActionHolds(sharedAction, Point(shared)));
    // The note for 139 went with its base sounder; the one for 157 stays because that base sounder
    // does.
    EXPECT_EQ(config().FBaseSounders, std::vector<TDeviceItem>({{1, 1, 157}}));
    EXPECT_NE(Node(loopKey), nullptr);
    // Clearing the loop removes its devices but not the loop, whose node must still be there and
    // selected.
    EXPECT_EQ(ctx->navigator->SelectedKey(), loopKey);
    EXPECT_TRUE(ctx->modified);
    EXPECT_TRUE(ProjectInvariantsHold(net()));
}
