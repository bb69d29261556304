// The main window's cause-and-effect commands: the add-to submenus and their membership rules, new
// entries through the wizards, copies of entries, and the data limits both are held to.
#include <functional>
#include <memory>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// A full member list, the copy check, the New command and New action all refuse with this one
// text, so every limit case below compares against it.
const QString kLimits = QStringLiteral("This will exceed the Cause and Effect data limits");

// The commands with the summary stood in for: its totals are the test's, and each refresh and
// each opening of the summary window is counted.
class SummaryStandIn : public TCauseEffectCommands {
public:
    using TCauseEffectCommands::TCauseEffectCommands;
    // Setting this changes nothing by itself. The numbers reach FCETotals only when ShowCESummary
    // runs, so a test fills it first and then calls that.
    TCETotals totals;
    // Counts up for the life of the object. A test notes the value before a step and compares the
    // difference, or relies on the 0 of a fresh fixture.
    int summaries = 0;
    int windows = 0;
    // The base version is not called, so no totals are worked out from the project; a test's own
    // numbers stand in FCETotals until the next refresh.
    void ShowCESummary() override
    {
        ++summaries;
        FCETotals = totals;
    }

protected:
    // Stands in for opening the summary window, which is how the tests see that actNewCEExecute
    // let the user through.
    void mnuCESummaryClick() override { ++windows; }
};

class CECommands : public CEProjectFixture {
protected:
    // Does not own the object: context.causeEffect does, from SetUp on. The pointer goes stale if
    // a test puts other commands into the context.
    SummaryStandIn* ce = nullptr;

    void SetUp() override
    {
        // The base fixture is set up first, because the commands built next are handed its
        // context.
        CEProjectFixture::SetUp();
        auto commands = std::make_unique<SummaryStandIn>(context);
        // Taken before the move below, since the unique_ptr is null afterwards.
        ce = commands.get();
        context.causeEffect = std::move(commands);
    }

    // Searches depth first, a node before its children, and gives the first match. A null start or
    // a key that is nowhere in the tree gives null, so callers can pass the root unchecked.
    TNavNode* FindNode(TNavNode* from, const QString& key)
    {
        if (!from)
            return nullptr;
        if (from->Key() == key)
            return from;
        for (TNavNode* child : from->Children)
            if (TNavNode* found = FindNode(child, key))
                return found;
        return nullptr;
    }
    // Searches from the root on each call, so it shows the tree as it is after a command; do not
    // expect a node for an entry added before the navigator was built or told of it.
    TNavNode* Node(const QString& key) { return FindNode(context.navigator->RootNode(), key); }

    // Returns the table's own FRecord and not a copy. A call with another number refills the same
    // record, so a reference kept from before then shows the other entry. Changes made through it
    // need a Post to be stored. The check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    RActionRec& Action(int recNo)
    {
        EXPECT_TRUE(net.FActions->GotoRecord(recNo));
        return net.FActions->FRecord;
    }
    RDisableRec& Disablement(int recNo)
    {
        EXPECT_TRUE(net.FDisablements->GotoRecord(recNo));
        return net.FDisablements->FRecord;
    }
    RTestRec& Test(int recNo)
    {
        EXPECT_TRUE(net.FTests->GotoRecord(recNo));
        return net.FTests->FRecord;
    }
    // An entry of the table added by the model with its counts as given; its record number.
    template <typename Table>
    int Store(Table& table, bool (TNetwork::*add)(const QString&), const QString& name, int inputs, int outputs)
    {
        // The add must leave the table on its new record, because the counts go straight into
        // FRecord and Post stores them without another search.
        EXPECT_TRUE((net.*add)(name));
        // The counts are only numbers here: an entry made with 10 inputs has no member in its
        // lists. That suffices for the limit checks, while tests about members set the slots
        // themselves.
        table.FRecord.InputCount = int16_t(inputs);
        table.FRecord.OutputCount = int16_t(outputs);
        EXPECT_TRUE(table.Post());
        return table.FRecNo;
    }
    // Leaves FActions on the new record, so a test can go on with net.FActions directly until
    // something else moves the table.
    int NewAction(const QString& name, int inputs = 0, int outputs = 0)
    {
        return Store(*net.FActions, &TNetwork::AddAction, name, inputs, outputs);
    }
    int NewDisablement(const QString& name, int inputs = 0, int outputs = 0)
    {
        return Store(*net.FDisablements, &TNetwork::AddDisablement, name, inputs, outputs);
    }
    // The user's way through the disablement wizard: the point as an OR cause, zone 7 disabled,
    // the name "Night", Finish.
    static void FinishDisablement(TfrmCEDis& wizard, int cause)
    {
        wizard.Cause->radOr->setChecked(true);
        Tick(*wizard.Cause->lsvLoopInputs, cause);
        wizard.cmdNext->click();
        Tick(*wizard.lsvDisabZones, 7);
        wizard.cmdNext->click();
        wizard.cmbLocation->setEditText(QStringLiteral("Night"));
        // The same button serves all three pages, and this third click is Finish. A page added to
        // or taken from the wizard would shift every step here.
        wizard.cmdNext->click();
    }
    // Makes the device of the point a three-point input unit.
    void MakeThreePointUnit(int point)
    {
        TDevice& devices = *net.FNodes->FLoops->FDevices;
        // The type belongs to the device and not to the point, so the point's DeviceKey is
        // followed to the device record. A failed ASSERT leaves only this helper; the calling test
        // runs on.
        ASSERT_TRUE(devices.GotoRecord(devices.FSubDevices->At(point).DeviceKey));
        devices.FRecord.DeviceType = 19;
        devices.Post();
    }
};

}  // namespace

// Each handler takes what its kind admits into the list the rules name and refuses the rest with
// its own text; a refusal writes nothing and leaves the project unmodified.
TEST_F(CECommands, AddToTakesWhatEachKindAdmits)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1, 2);
    const int fire = AddPoint(panel, 0, 1, DeviceKindCallPoint, 1);
    const int disabling = AddPoint(panel, 0, 2, DeviceKindSensor, InputActionDisablement);
    const int testing = AddPoint(panel, 0, 3, DeviceKindSensor, InputActionTestMode);
    const int sounder = AddPoint(panel, 0, 4, DeviceKindSounder, 0);
    const int unit = AddPoint(panel, 0, 5, DeviceKindOutput, 0);
    MakeThreePointUnit(unit);
    // The sounder is offered to the action by its device's key and not by its point's. The case
    // then expects the point in the list, so the handler has to go from the device to its point.
    const int sounderDevice = net.FNodes->FLoops->FDevices->FSubDevices->At(sounder).DeviceKey;
    const int module = AddModule(panel, 1, 4);
    const int relayOut = SetChannel(module, 8, true, 0);
    const int channelIn = SetChannel(module, 1, false, 1);
    const int channelDisabling = SetChannel(module, 2, false, InputActionDisablement);
    const int lioIn = SetPanelPoint(panel, 0, 1);
    const int lioOut = SetPanelPoint(panel, 10, 0);
    TLocalIO& lio = *net.FNodes->FLocalIO;
    // The point is turned into an output by hand, through IsOutput. It is then refused as a
    // disablement input and accepted among the disabled items.
    ASSERT_TRUE(lio.GotoRecord(lioOut));
    lio.FRecord.IsOutput = 1;
    ASSERT_TRUE(lio.Post());
    ASSERT_TRUE(net.FNodes->FLoops->FindLoop(panel, 1));
    // FindLoop leaves the table on the loop it found, and this record number is what the loop's
    // key carries.
    const int loop = net.FNodes->FLoops->FRecNo;
    // One action, one disablement and one test mode serve all cases, so members pile up from case
    // to case and the order of the table matters.
    const int act = NewAction(QStringLiteral("A"));
    const int dis = NewDisablement(QStringLiteral("D"));
    ASSERT_TRUE(net.AddTest(QStringLiteral("T")));
    const int tst = net.FTests->FRecNo;

    using Click = void (TCauseEffectCommands::*)(int);
    struct Case {
        const char* What;
        QString Key;
        Click Handler;
        int Entry;
        QString Refusal;                // empty: added
        // Left empty for the refused cases. It must not be called then, because an empty
        // std::function throws.
        std::function<bool()> Holds;     // the list the member went to, and its count
    };
    const auto E = [](int n) { return QStringLiteral("E%1").arg(n); };
    const auto key = [](char letter, int n) { return QString(QChar(letter)) + QString::number(n); };
    const QString notActionInput = QStringLiteral("Must be an Action Input to Add it to a Cause and Effect");
    const QString notActionOutput = QStringLiteral("Must be an Action Output to Add it to a Cause and Effect");
    const QString present = QStringLiteral("Already present in the Cause and Effect");
    // Each kind of member has its own list, while an entry has one count for all its inputs and
    // one for all its outputs. So Get(0) is checked again and again as the count grows. The
    // disablement's outputs go loop 1, input channel 2, output channel 3, sounder 4, call point 5,
    // panel I/O 6; the refused test input between them adds nothing. A case put in between must
    // raise the counts after it.
    const Case cases[] = {
        {"call point as action input", E(fire), &TCauseEffectCommands::mnuActInputClick, act, {},
         [&] { return Action(act).InputDevices.Get(0) == fire && Action(act).InputCount == 1; }},
        {"the same again", E(fire), &TCauseEffectCommands::mnuActInputClick, act, present, {}},
        {"disablement input as action input", E(disabling), &TCauseEffectCommands::mnuActInputClick, act, notActionInput, {}},
        {"sounder as action input", E(sounder), &TCauseEffectCommands::mnuActInputClick, act, notActionInput, {}},
        {"sounder device as action output", key('D', sounderDevice), &TCauseEffectCommands::mnuActOutputClick, act, {},
         [&] { return Action(act).OutputDevices.Get(0) == sounder && Action(act).OutputCount == 1; }},
        {"three-point unit as action output", E(unit), &TCauseEffectCommands::mnuActOutputClick, act,
         QStringLiteral("This device can not be added to cause and effects in this manner."), {}},
        {"output channel as action output", key('I', relayOut), &TCauseEffectCommands::mnuActOutputClick, act, {},
         [&] { return Action(act).OutputChannels.Get(0) == relayOut && Action(act).OutputCount == 2; }},
        {"input channel as action output", key('I', channelIn), &TCauseEffectCommands::mnuActOutputClick, act, notActionOutput, {}},
        {"loop as action output", key('C', loop), &TCauseEffectCommands::mnuActOutputClick, act,
         QStringLiteral("Can not Add that to a Cause and Effect"), {}},
        {"panel I/O input as action input", key('p', lioIn), &TCauseEffectCommands::mnuActInputClick, act, {},
         [&] { return Action(act).InputLocalIO.Get(0) == lioIn && Action(act).InputCount == 2; }},
        {"disablement input as disablement input", E(disabling), &TCauseEffectCommands::mnuDisInputClick, dis, {},
         [&] { return Disablement(dis).InputDevices.Get(0) == disabling && Disablement(dis).InputCount == 1; }},
        {"test input as disablement input", E(testing), &TCauseEffectCommands::mnuDisInputClick, dis,
         QStringLiteral("Device Must be a Disablement Input to Add it to a Cause and Effect"), {}},
        {"disablement channel as disablement input", key('I', channelDisabling), &TCauseEffectCommands::mnuDisInputClick, dis, {},
         [&] { return Disablement(dis).InputChannels.Get(0) == channelDisabling && Disablement(dis).InputCount == 2; }},
        {"panel I/O output as disablement input", key('p', lioOut), &TCauseEffectCommands::mnuDisInputClick, dis,
         QStringLiteral("Local I/O item Must be a Disablement Input to Add it to a Cause and Effect"), {}},
        {"panel as disablement input", key('B', panel), &TCauseEffectCommands::mnuDisInputClick, dis,
         QStringLiteral("Can not Add that to a Disablement Cause and Effect"), {}},
        {"loop disabled", key('C', loop), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledLoops.Get(0) == loop && Disablement(dis).OutputCount == 1; }},
        {"input channel disabled", key('I', channelIn), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledIOInputs.Get(0) == channelIn; }},
        {"output channel disabled", key('I', relayOut), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledIOOutputs.Get(0) == relayOut; }},
        {"sounder disabled", E(sounder), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledLoopOutputs.Get(0) == sounder; }},
        {"call point disabled", E(fire), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledLoopInputs.Get(0) == fire; }},
        {"test input disabled", E(testing), &TCauseEffectCommands::mnuDisOutputClick, dis,
         QStringLiteral("Can not Add that to a Disablement Cause and Effect"), {}},
        {"panel I/O output disabled", key('p', lioOut), &TCauseEffectCommands::mnuDisOutputClick, dis, {},
         [&] { return Disablement(dis).DisabledLocalIO.Get(0) == lioOut && Disablement(dis).OutputCount == 6; }},
        {"test input as test input", E(testing), &TCauseEffectCommands::mnuTstInputClick, tst, {},
         [&] { return Test(tst).InputDevices.Get(0) == testing && Test(tst).InputCount == 1; }},
        {"the same again", E(testing), &TCauseEffectCommands::mnuTstInputClick, tst,
         QStringLiteral("Device already present in the Test Mode"), {}},
        {"disablement input as test input", E(disabling), &TCauseEffectCommands::mnuTstInputClick, tst,
         QStringLiteral("Device Must be a Test Input to Add it to a Cause and Effect"), {}},
        {"input channel as test input", key('I', channelIn), &TCauseEffectCommands::mnuTstInputClick, tst,
         QStringLiteral("I/O Channel Must be a Test Input to Add it to a Cause and Effect"), {}},
        {"panel I/O input as test input", key('p', lioIn), &TCauseEffectCommands::mnuTstInputClick, tst,
         QStringLiteral("Local I/O Must be a Test Input to Add it to a Cause and Effect"), {}},
        {"loop as test input", key('C', loop), &TCauseEffectCommands::mnuTstInputClick, tst,
         QStringLiteral("Cannot Add that to a Test Cause and Effect"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Cleared for each case, or the mark and the calls left by an earlier addition would pass
        // for this one's.
        context.modified = false;
        context.calls.clear();
        const int summaries = ce->summaries;
        context.listKey = c.Key;
        // Taken before the handler runs, so a refused case can compare all record files byte for
        // byte and not just the entry it aimed at.
        const QList<QByteArray> before = RecordFiles();
        DialogScript script;
        if (!c.Refusal.isEmpty())
            script.Message(c.Refusal);
        (ce->*c.Handler)(c.Entry);
        EXPECT_TRUE(script.Done());
        if (c.Refusal.isEmpty()) {
            // Holds looks the entry up again by number, so it does not depend on where the handler
            // left the table.
            EXPECT_TRUE(c.Holds());
            EXPECT_TRUE(context.modified);
            EXPECT_TRUE(context.calls.contains(QStringLiteral("refresh list")));
            // One addition refreshes the summary exactly once.
            EXPECT_EQ(summaries + 1, ce->summaries);
        } else {
            EXPECT_EQ(before, RecordFiles());
            EXPECT_FALSE(context.modified);
        }
    }
}

// The value is looked for in every usable slot before the first empty one is filled, and a list
// without an empty usable slot says so; the last slot is never used.
TEST_F(CECommands, AddToFindsALaterDuplicateAndRefusesAFullList)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int fire = AddPoint(panel, 0, 1, DeviceKindCallPoint, 1);
    const int heat = AddPoint(panel, 0, 2, DeviceKindSensor, 1);
    ASSERT_TRUE(net.FNodes->FLoops->FindLoop(panel, 0));
    const int loop = net.FNodes->FLoops->FRecNo;
    // The count is 1 while slot 0 is empty, which a removal can leave behind: members need not
    // stand at the front of the list.
    const int act = NewAction(QStringLiteral("A"), 1);
    Action(act).InputDevices.Set(1, fire);  // slot 0 emptied by a removal
    ASSERT_TRUE(net.FActions->Post());

    // The call point sits in slot 1 behind the gap. A search that stopped at the first empty slot
    // would put it into slot 0 as well and count it twice.
    context.listKey = QStringLiteral("E%1").arg(fire);
    DialogScript script;
    script.Message(QStringLiteral("Already present in the Cause and Effect"));
    ce->mnuActInputClick(act);
    // An empty slot reads -1, so this shows that the gap is still there after the refusal.
    EXPECT_EQ(-1, Action(act).InputDevices.Get(0));
    EXPECT_EQ(1, Action(act).InputCount);

    // The second point is nowhere in the list, so it takes the gap: slot 0 is filled and the count
    // goes from 1 to 2.
    context.listKey = QStringLiteral("E%1").arg(heat);
    ce->mnuActInputClick(act);
    EXPECT_EQ(heat, Action(act).InputDevices.Get(0));
    EXPECT_EQ(2, Action(act).InputCount);

    const int dis = NewDisablement(QStringLiteral("D"));
    // Refers into the disablements' FRecord, so the values set in the loop are stored by the Post
    // that follows it.
    auto& loops = Disablement(dis).DisabledLoops;
    // Each usable slot gets a value of its own, from 1000 up, which is neither the empty mark nor
    // the loop added below. OutputCount stays 0, so it is the slots that are full and not the
    // counter.
    for (int i = 0; i < loops.UsableSlots; ++i)
        loops.Set(i, 1000 + i);
    ASSERT_TRUE(net.FDisablements->Post());
    context.modified = false;
    context.listKey = QStringLiteral("C%1").arg(loop);
    script.Message(kLimits);
    ce->mnuDisOutputClick(dis);
    EXPECT_TRUE(script.Done());
    // UsableSlots is the index of the slot after the last usable one. It has to stay empty even
    // when it is the only one left.
    EXPECT_EQ(-1, Disablement(dis).DisabledLoops.Get(loops.UsableSlots));
    EXPECT_FALSE(Disablement(dis).DisabledLoops.Holds(loop));
    EXPECT_FALSE(context.modified);
}

// Every item goes to the top of its submenu: actions first, then disablements, then test modes,
// each kind last record first. An item adds the selection to its entry.
TEST_F(CECommands, AddToMenusListTheEntriesLastFirst)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int disabling = AddPoint(panel, 0, 2, DeviceKindSensor, InputActionDisablement);
    const int a1 = NewAction(QStringLiteral("A1"));
    const int a2 = NewAction(QStringLiteral("A2"));
    const int d1 = NewDisablement(QStringLiteral("D1"));
    ASSERT_TRUE(net.AddTest(QStringLiteral("T1")));
    ASSERT_TRUE(net.FTests->Post());
    QMenu inputs, outputs;
    ce->BuildAddToCEMenus(inputs, outputs);
    ce->BuildAddToCEMenus(inputs, outputs);  // a rebuild replaces what was there
    // Puts each item as its text and its Tag, the entry's record number, so one comparison covers
    // the order, the names and the entry behind each item.
    const auto texts = [](const QMenu& menu) {
        QStringList t;
        for (const QAction* a : menu.actions())
            t << a->text() + QStringLiteral(":") + a->property("Tag").toString();
        return t;
    };
    // T1 is the first record of its table and record numbers start at 0, hence the tag 0.
    EXPECT_EQ(QStringList({QStringLiteral("A2:%1").arg(a2), QStringLiteral("A1:%1").arg(a1), QStringLiteral("D1:%1").arg(d1),
                           QStringLiteral("T1:0")}),
              texts(inputs));
    // The outputs menu lists the same actions and disablements but no test modes.
    EXPECT_EQ(QStringList({QStringLiteral("A2:%1").arg(a2), QStringLiteral("A1:%1").arg(a1), QStringLiteral("D1:%1").arg(d1)}),
              texts(outputs));

    context.listKey = QStringLiteral("E%1").arg(disabling);
    // Position 2 is D1, after A2 and A1. The selected point is set to disablement, so D1 is an
    // entry that admits it as an input.
    inputs.actions().at(2)->trigger();
    EXPECT_EQ(disabling, Disablement(d1).InputDevices.Get(0));
}

// The New command, New action and the copy check at the data limits; the copy check is the one
// the summary's Copy goes through too.
TEST_F(CECommands, LimitsRefuseNewAndCopy)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    struct Case {
        const char* What;
        uint8_t ProductMode;
        int Actions, Disablements, Tests, Groups;
        TCETotals Totals;
        // The same letters as in the tree keys: G is an action, F a disablement.
        char Kind;  // the entry copied
        int Inputs, Outputs;
        bool Copied;
    };
    // The four kinds share one limit: 300 + 150 + 49 + 1 = 500 entries refuse a copy, 499 allow
    // it. The source's members are added to the totals: 1990 + 10 = 2000 inputs pass, 1990 + 11 =
    // 2001 do not. In the single-loop product actions and disablements have limits of their own,
    // so 40 actions stop the copy of an action but not that of a disablement. Inputs and outputs
    // count together there: 400 + 200 + 200 = 800 is refused, 400 + 175 + 175 = 750 is not.
    const Case cases[] = {
        {"500 actions", 0, 500, 0, 0, 0, {}, 'G', 1, 1, false},
        {"300, 150 and 60", 0, 300, 150, 60, 0, {}, 'G', 1, 1, false},
        {"groups count too", 0, 300, 150, 49, 1, {}, 'F', 1, 1, false},
        {"499 entries", 0, 300, 150, 48, 1, {}, 'G', 1, 1, true},
        {"inputs reach 2000", 0, 1, 0, 0, 0, {1990, 0}, 'G', 10, 1, true},
        {"inputs pass 2000", 0, 1, 0, 0, 0, {1990, 0}, 'G', 11, 1, false},
        {"outputs pass 2000", 0, 1, 0, 0, 0, {0, 2000}, 'F', 0, 1, false},
        {"single-loop: 40 actions", 1, 40, 0, 0, 0, {}, 'G', 1, 1, false},
        {"single-loop: a disablement beside 40 actions", 1, 40, 23, 0, 0, {}, 'F', 1, 1, true},
        {"single-loop: 24 disablements", 1, 1, 24, 0, 0, {}, 'F', 1, 1, false},
        {"single-loop: 400 and 200 + 200", 1, 1, 1, 0, 0, {400, 0}, 'G', 200, 200, false},
        {"single-loop: 400 and 175 + 175", 1, 1, 1, 0, 0, {400, 0}, 'G', 175, 175, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The product mode is a global, so each case sets its own and does not rely on the one
        // before.
        gProductMode = c.ProductMode;
        const QString name = QStringLiteral("Entry %1").arg(++n);
        net.FActionCount = net.FDisablementCount = 0;  // room for the source whatever the case before left
        const int source = c.Kind == 'G' ? NewAction(name, c.Inputs, c.Outputs) : NewDisablement(name, c.Inputs, c.Outputs);
        // The counters are overwritten once the source is stored, so the copy check meets exactly
        // the numbers of the case. The tables themselves hold far fewer records.
        net.FActionCount = c.Actions;
        net.FDisablementCount = c.Disablements;
        net.FTestCount = c.Tests;
        net.FGroupCount = c.Groups;
        ce->totals = c.Totals;
        // Carries the totals of this case into FCETotals; without it the check would use those of
        // the case before.
        ce->ShowCESummary();
        DialogScript script;
        if (!c.Copied)
            script.Message(kLimits);
        EXPECT_EQ(c.Copied, c.Kind == 'G' ? ce->CopyActionCE(source) : ce->CopyDisableCE(source));
        EXPECT_TRUE(script.Done());
    }

    // The command reaches the wizard through the global frmCEActionWiz, so a local one is put
    // there for the rest of the test.
    TfrmCEActionWiz wizard;
    frmCEActionWiz = &wizard;
    // Runs on every way out of the test, a failed ASSERT included. Being declared after the wizard
    // it is destroyed before it, so the global never points at a dead form.
    const auto restore = qScopeGuard([] { frmCEActionWiz = nullptr; });
    struct NewCase {
        const char* What;
        uint8_t ProductMode;
        int Actions, Disablements, Tests;
        // The New command and New action check separately, and either can refuse where the other
        // opens.
        bool CommandOpens, WizardOpens;
    };
    // These checks differ from the copy's: 300 + 150 + 60 = 510 entries open both, though a copy
    // is refused from 500. With 500 test modes the command refuses while New action still opens
    // its wizard. In the single-loop product 40 actions do the reverse, and 64 disablements stop
    // the command only.
    const NewCase news[] = {
        {"500 actions", 0, 500, 0, 0, false, false},
        {"500 test modes", 0, 0, 0, 500, false, true},
        {"300, 150 and 60", 0, 300, 150, 60, true, true},
        {"single-loop: 40 actions", 1, 40, 0, 0, true, false},
        {"single-loop: 64 disablements", 1, 0, 64, 0, false, true},
    };
    for (const NewCase& c : news) {
        SCOPED_TRACE(c.What);
        gProductMode = c.ProductMode;
        net.FActionCount = c.Actions;
        net.FDisablementCount = c.Disablements;
        net.FTestCount = c.Tests;
        DialogScript script;
        const int windows = ce->windows;
        if (!c.CommandOpens)
            script.Message(kLimits);
        ce->actNewCEExecute();
        EXPECT_EQ(windows + (c.CommandOpens ? 1 : 0), ce->windows);
        // Scripted after the command has run, so its own message, if any, comes first. Cancelling
        // the wizard keeps the case from storing an action.
        if (c.WizardOpens)
            script.Form(QStringLiteral("frmCEActionWiz"), [](QDialog* form) { form->done(mrCancel); });
        else
            script.Message(kLimits);
        ce->NewAction();
        EXPECT_TRUE(script.Done());
    }
}

// A copy is named after its source with the next number of its kind, carries the source's
// members, gets its node, stamps the panels and marks the project modified.
TEST_F(CECommands, CopiesAreNumberedAfterTheirKind)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int fire = AddPoint(panel, 0, 1, DeviceKindCallPoint, 1);
    // Six actions and Stairs make seven, so the first copy is number 8. The number comes from how
    // many actions there are and not from how many are called Stairs.
    for (int i = 1; i <= 6; ++i)
        NewAction(QStringLiteral("Act %1").arg(i));
    const int source = NewAction(QStringLiteral("Stairs"), 1, 0);
    Action(source).InputDevices.Set(0, fire);
    ASSERT_TRUE(net.FActions->Post());
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    // Set to zero so that the stamp made by the copy can be told from one made while the project
    // was built.
    net.FNodes->FRecord.ChangeTime = 0;
    ASSERT_TRUE(net.FNodes->Post());
    // Built after the source is stored, so that the source has a node to select.
    context.navigator->BuildNavigator();

    DialogScript script;
    // The menu command copies whatever is selected in the tree, unlike CopyActionCE, which is
    // given the record number.
    context.navigator->SelectNode(Node(QStringLiteral("G%1").arg(source)));
    // Cleared after the selection, so the list refresh looked for below is the copy's own.
    context.calls.clear();
    ce->mnuCopyCEClick();
    EXPECT_TRUE(context.calls.contains(QStringLiteral("refresh list")));  // a folder's list names the copy
    // The copy leaves the table on the new record; its number is read before any lookup moves the
    // table.
    const int first = net.FActions->FRecNo;
    EXPECT_EQ(QStringLiteral("Stairs (8)"), Action(first).Name.str());
    EXPECT_EQ(fire, Action(first).InputDevices.Get(0));
    EXPECT_EQ(1, Action(first).InputCount);
    ASSERT_NE(nullptr, Node(QStringLiteral("G%1").arg(first)));
    EXPECT_EQ(QStringLiteral("Stairs (8)"), Node(QStringLiteral("G%1").arg(first))->Caption);
    EXPECT_TRUE(context.modified);
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    EXPECT_NE(0.0, net.FNodes->FRecord.ChangeTime);
    EXPECT_EQ(1, ce->summaries);

    // Copied from the source again and not from the first copy, so the name is "Stairs (9)" and
    // not "Stairs (8) (9)".
    ASSERT_TRUE(ce->CopyActionCE(source));
    EXPECT_EQ(QStringLiteral("Stairs (9)"), Action(net.FActions->FRecNo).Name.str());

    // A name that leaves no room for the number is asked for; Cancel copies nothing.
    const int longName = NewAction(QString(40, u'L'));
    // Counted with the long-named action already stored: Cancel must leave this number, and the
    // accepted copy must add one.
    const int actions = net.ActionCount();
    script.Form(QStringLiteral("InputBox"), [](QDialog* box) { box->done(mrCancel); });
    EXPECT_FALSE(ce->CopyActionCE(longName));
    EXPECT_EQ(actions, net.ActionCount());

    // The name typed there is kept one line, and one a panel cannot store is refused in the box.
    script.Form(QStringLiteral("InputBox"), [](QDialog* box) {
        auto* txtValue = box->findChild<QLineEdit*>(QStringLiteral("txtValue"));
        txtValue->setText(QString::fromUtf16(u"\u041b\u0435\u0441"));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // The refused name must leave the box open for another try. A failed ASSERT leaves only
        // this lambda.
        ASSERT_TRUE(box->isVisible());
        txtValue->selectAll();
        // Inserted over the selection as a paste would be. The line break has to become a single
        // space, as the stored name shows.
        txtValue->insert(QStringLiteral("Stairs\r\nWest"));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Comes up while the box is still open, so it is scripted after the form and before the copy
    // is started.
    script.MessageContaining(QStringLiteral("holds characters a panel cannot store"));
    ASSERT_TRUE(ce->CopyActionCE(longName));
    // A name typed by the user is taken as it stands, with no number added.
    EXPECT_EQ(QStringLiteral("Stairs West"), Action(net.FActions->FRecNo).Name.str());
    EXPECT_EQ(actions + 1, net.ActionCount());

    const int absent = NewAction(QStringLiteral("Lost"));
    // One absent entry is enough to refuse the copy. It is posted, as the copy is started from the
    // record number.
    Action(absent).AbsentCount = 1;
    ASSERT_TRUE(net.FActions->Post());
    script.Message(QStringLiteral("Cannot Copy - The Cause and Effect has absent entries."));
    EXPECT_FALSE(ce->CopyActionCE(absent));
    EXPECT_TRUE(script.Done());

    // The copy of a group keeps the free group number its add gave it.
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Floor 1")));
    const int group = net.FGroups->FRecNo;
    const int number = net.FGroups->FRecord.GroupNumber;
    ASSERT_TRUE(ce->CopyGroupCE(group));
    // The only group gives the number 2, whatever the count of actions. The table stands on the
    // copy by now, so FRecord is the copy's.
    EXPECT_EQ(QStringLiteral("Floor 1 (2)"), net.FGroups->FRecord.Name.str());
    EXPECT_NE(number, net.FGroups->FRecord.GroupNumber);
}

namespace {
// The mode "Office", caused by `sensor`, with rows at addresses 5, 6 and 9 of panel 1; its number.
int OfficeMode(TNetwork& net, int sensor)
{
    EXPECT_TRUE(net.AddMode(QStringLiteral("Office")));
    TCEMode& modes = *net.FModes;
    // Kept in a local, because adding rows and later copies work through the same FModes.
    const int mode = modes.FHeaderRecNo;
    modes.FHeader.InputDevices.Set(0, sensor);
    modes.FHeader.Operator = 2;
    modes.FHeader.InputCount = 1;
    // Post(0) stores the header and Post(1) below stores a row; each writes only what was set in
    // its own record, FHeader or FEntry.
    EXPECT_TRUE(modes.Post(0));
    for (int address : {5, 6, 9}) {
        EXPECT_TRUE(modes.AppendEntry(mode));
        modes.FEntry.Node = 1;
        // Each row covers a single address, its first and last being the same. The gap between 6
        // and 9 shows whether a copy keeps the rows apart and in order.
        modes.FEntry.FirstAddress = modes.FEntry.LastAddress = int16_t(address);
        EXPECT_TRUE(modes.Post(1));
    }
    return mode;
}
}  // namespace

// A mode is a header in one file and its rows in another, so a copy has to write to both and tie
// the new rows to the new header.
TEST_F(CECommands, ModeCopyTakesItsDeviceRows)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 7, DeviceKindCallPoint, 0);
    const int mode = OfficeMode(net, sensor);
    TCEMode& modes = *net.FModes;
    context.navigator->BuildNavigator();

    ASSERT_TRUE(ce->CopyModeCE(mode));
    const int copy = modes.FHeaderRecNo;
    ASSERT_NE(mode, copy);
    // Looks the copy up by number, so the checks read what was stored and not what the copying
    // left in memory.
    ASSERT_TRUE(modes.FindMode(copy));
    EXPECT_EQ(QStringLiteral("Office (2)"), modes.FHeader.Name.str());
    EXPECT_EQ(sensor, modes.FHeader.InputDevices.Get(0));
    EXPECT_EQ(2, modes.FHeader.Operator);
    QList<int> addresses;
    // Goes on from the record number of the row just read, and only through rows that belong to
    // the copy.
    for (bool row = modes.FindFirstEntry(copy); row; row = modes.FindNextEntry(copy, modes.FEntryRecNo))
        addresses << modes.FEntry.FirstAddress;
    EXPECT_EQ(QList<int>({5, 6, 9}), addresses);
    ASSERT_TRUE(modes.FindMode(mode));
    // The source still has its three rows: they were copied and not moved over.
    EXPECT_EQ(3, modes.EntryCount());
    EXPECT_NE(nullptr, Node(QStringLiteral("1%1").arg(copy)));
    EXPECT_TRUE(context.modified);
}

// A mode's copy whose header, the data written into it, or one of its rows the disk refuses is
// not there at all: the user hears why, every record file is as it was, and nothing is marked.
TEST_F(CECommands, AModeCopyTheDiskRefusesPartWayLeavesNothing)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int mode = OfficeMode(net, AddPoint(panel, 0, 7, DeviceKindCallPoint, 0));
    context.navigator->BuildNavigator();
    // One snapshot serves all three cases, since each must leave the files as it found them.
    const QList<QByteArray> before = RecordFiles();

    // Copying writes the header file twice, first the new header and then its data, so skipping
    // one write hits the second. For the rows, one has already been stored when the second is
    // refused, and it must be taken back with the header.
    const struct {
        const char* what;
        QString TNetwork::*file;
        int skip;  // writes to the file that go through first
    } cases[] = {{"the new header", &TNetwork::FModeHdrFile, 0},
                 {"the data written into the header", &TNetwork::FModeHdrFile, 1},
                 {"the second row", &TNetwork::FModeDevFile, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Lives only within this inner block, so the refusal is over before the files are
            // compared.
            const TOneWriteRefused refused(net.*c.file, 10, c.skip);
            DialogScript script;
            script.Message(kMemoryDataError);
            EXPECT_FALSE(ce->CopyModeCE(mode));
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(1, net.ModeCount());
        EXPECT_EQ(RecordFiles(), before);
        EXPECT_FALSE(context.modified);
    }
}

// New disablement: the wizard opens even with nothing set to disable (after a warning); its OK
// puts the entry into the tree and the recent names and marks the project; Cancel changes nothing.
TEST_F(CECommands, NewDisablementRunsTheWizard)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    context.navigator->BuildNavigator();
    TfrmCEDis wizard;
    frmCEDis = &wizard;
    const auto restore = qScopeGuard([] { frmCEDis = nullptr; });

    DialogScript script;
    // The panel has no points yet, so nothing is set to disable. The warning comes before the form
    // and does not stop it.
    script.Message(QStringLiteral("Warning! There are no items set to Disablements"));
    script.Form(QStringLiteral("frmCEDis"), [](QDialog* form) { form->done(mrCancel); });
    ce->NewDisablement();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(context.modified);
    EXPECT_EQ(0, net.DisablementCount());

    // With this point in place the warning must not come, so only the form is scripted for the
    // second run.
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    const int summaries = ce->summaries;
    script.Form(QStringLiteral("frmCEDis"), [&](QDialog*) { FinishDisablement(wizard, cause); });
    // The argument asks for the summary to be refreshed, which accounts for the two refreshes
    // counted at the end.
    ce->NewDisablement(true);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(1, net.DisablementCount());
    // The wizard keeps the number of the entry it made, which is how the stored record and its
    // node are found.
    const int recNo = wizard.EntryRecNo();
    EXPECT_EQ(QStringLiteral("Night"), Disablement(recNo).Name.str());
    // The node comes from the command itself, as the navigator was built before the entry existed.
    ASSERT_NE(nullptr, Node(QStringLiteral("F%1").arg(recNo)));
    EXPECT_TRUE(context.modified);
    EXPECT_TRUE(net.FLocationTexts.contains(QStringLiteral("Night")));
    EXPECT_EQ(summaries + 2, ce->summaries);  // before the wizard and after, as asked
}

// A new entry the disk refuses, its record or the data Finish writes into it, is not there: the
// wizard ends as if cancelled, the user hears why, and the file and counts are as they were.
TEST_F(CECommands, ANewEntryTheDiskRefusesIsNotThere)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int cause = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    context.navigator->BuildNavigator();
    TfrmCEDis wizard;
    frmCEDis = &wizard;
    const auto restore = qScopeGuard([] { frmCEDis = nullptr; });
    const QString file = net.GetFolder() + net.FDisabFile;
    // The file's content before any disablement exists; both cases must come back to it.
    const QByteArray before = ReadBytes(file);

    const struct {
        const char* what;
        int skip;  // writes to the file that go through first: 0 the new record, 1 its data
    } cases[] = {{"the new record", 0}, {"the data written into it", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TOneWriteRefused refused(net.FDisabFile, 10, c.skip);
        DialogScript script;
        // The wizard is filled in to the end in both cases, and the error text comes after it is
        // up. So even the refusal of the new record shows only once the user has pressed Finish.
        script.Form(QStringLiteral("frmCEDis"), [&](QDialog*) { FinishDisablement(wizard, cause); });
        script.Message(kMemoryDataError);
        ce->NewDisablement();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(wizard.result(), mrCancel);
        EXPECT_EQ(0, net.DisablementCount());
        // The table must hold no record at all; a count of 0 alone would not show one left behind.
        EXPECT_FALSE(net.FDisablements->First());
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(context.modified);
    }
}
