// The Loop Manager: what it shows of a loop, the attributes it writes into the points of the rows
// picked, its delay lists, and Convert To Wireless, which replaces a device through the one
// deletion or keeps it with the reason. A real project behind a fake main window; boxes scripted.
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/unBaseConsts.h"
#include "tests/ruzuroda/LoopMgrFixture.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class LoopManager : public LoopMgrFixture {
public:
    // Picks `entry` from a delay list as a person does.
    static void Pick(QComboBox* list, int entry)
    {
        // Setting the index in code does not make QComboBox emit activated, which Qt keeps for a
        // user's choice, so the signal is sent by hand. It is sent even when the index stays the
        // same, as it is when a person picks the entry already shown.
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    }
    // Overwrites the stored point count of the first panel without adding or removing points. A
    // test that uses it has to put the old count back before it checks the project as a whole.
    void SetPoints(int points)
    {
        ASSERT_TRUE(nodes().GotoRecord(0));
        nodes().FRecord.PointCount = int16_t(points);
        nodes().Post();
    }
    // Adds the row to the selection and leaves the rows already selected alone, so tests clear the
    // selection first and then call this once for each row. The assert ends this helper alone, not
    // the test that called it.
    static void Select(TfrmLoops& form, const QString& key)
    {
        QTreeWidgetItem* row = Row(form, key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        row->setSelected(true);
    }
};

TEST_F(LoopManager, RowsShowDevicesWithTheirFurtherSubAddresses)
{
    MakePanel('A');
    // The device at address 12 is added before the one at address 3, so the order expected below
    // can come from sorting and not from the order of adding.
    const int output = Add(0, 12, 50, 7, "Plant room");
    const int call = Add(0, 3, 33, 2, "Exit");
    Ready(MakeKey('C', loopRecs[0]));
    TfrmLoops& form = Form(0);

    // Sorted by address; a device's further sub-addresses are its children.
    ASSERT_EQ(TopLevelKeys(form), QStringList({MakeKey('D', call), MakeKey('D', output)}));
    const QTreeWidgetItem* row = form.TreeList->topLevelItem(1);
    EXPECT_EQ(row->text(0), QStringLiteral("012"));
    EXPECT_EQ(row->text(1), QStringLiteral("Output Unit RA95"));
    EXPECT_EQ(row->text(2), QStringLiteral("007"));
    EXPECT_EQ(row->text(3), QStringLiteral("Plant room"));
    // Sub-address 0 is shown by the device row itself. A child row stands for sub-address 1, is
    // keyed 'E' with the point's own record number, and shows "01".
    ASSERT_EQ(row->childCount(), 1);
    const QTreeWidgetItem* child = row->child(0);
    const RSubDeviceRec point = Point(output, 1);
    EXPECT_EQ(TfrmLoops::KeyOf(child), MakeKey('E', point.RecNo));
    EXPECT_EQ(child->text(0), QStringLiteral("01"));
    // The expected name is looked up from the point's stored kind, so the test holds whatever kind
    // the device template gives this point.
    QString kind;
    GetDeviceKindName(point.Kind, kind);
    EXPECT_EQ(child->text(1), kind);
    EXPECT_EQ(form.TreeList->topLevelItem(0)->childCount(), 0);
    // The first row is current and its attributes shown.
    EXPECT_EQ(form.TreeList->currentItem(), form.TreeList->topLevelItem(0));
    // The current row is now the device at address 3, of type 33. It allows Output Delay Bypass
    // but not Alert Output, so the boxes follow the row's type.
    EXPECT_TRUE(form.chbOutputDelayBypass->isEnabled());
    EXPECT_FALSE(form.chbAlertOutput->isEnabled());
}

TEST_F(LoopManager, ADeviceRowWithOneOfItsSubAddressesStoresBothAndOnlyThem)
{
    MakePanel('A');
    const int picked = Add(0, 5, 116);
    const int other = Add(0, 6, 116);
    // Both points have to be outputs, neither input nor common, because the test expects the
    // output attributes to be stored in each of them.
    for (int k : {0, 1})
        ASSERT_FALSE(IsInputKind(Point(picked, k).Kind) || Point(picked, k).Kind == DeviceKindCommon) << k;
    // The other device has the same type and was added the same way, so its points serve twice: as
    // the starting values expected of the picked device and as proof that a device not picked
    // stays as it was.
    const RSubDeviceRec before[] = {Point(other, 0), Point(other, 1)};
    Ready(MakeKey('C', loopRecs[0]));
    TfrmLoops& form = Form(0);
    form.TreeList->clearSelection();

    // The device row brings in sub-address 0 and the child row selected next brings in sub-address
    // 1. Neither row stands for both points, which is why both are needed here.
    Select(form, MakeKey('D', picked));
    EXPECT_EQ(form.cmdSetAttribs->text(), QStringLiteral("Set Device Attributes"));
    Select(form, MakeKey('E', Point(picked, 1).RecNo));
    // Several rows: the captions turn blue and the button speaks of devices.
    EXPECT_EQ(form.cmdSetAttribs->text(), QStringLiteral("Set Devices Attributes"));
    EXPECT_TRUE(form.cmdSetAttribs->font().bold());
    EXPECT_EQ(form.chbEvacuateOutput->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(form.chbEvacuateOutput->isEnabled());

    // The box is set to the opposite of the stored value, so a store that did nothing could not
    // pass.
    form.chbEvacuateOutput->setChecked(!before[0].Evacuatable);
    form.chbSilencable->setChecked(true);
    // The delay lists go up in steps of half a second from 0: entry 3 is 1.5 and entry 4 is 2.0.
    // Both values are exact as floats, so they can be compared with EXPECT_EQ below.
    Pick(form.cmbFirstDelay, 3);
    Pick(form.cmbSecondDelay, 4);
    form.cmdSetAttribs->click();

    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        const RSubDeviceRec p = Point(picked, k);
        EXPECT_EQ(p.Evacuatable, before[0].Evacuatable ? 0 : 1);
        EXPECT_EQ(p.Silenceable, 1);
        EXPECT_EQ(p.DelayStage1, 1.5f);
        EXPECT_EQ(p.DelayStage2, 2.0f);
        // The device at address 6 sits on the same loop with the same type, but its rows were not
        // selected, so its points must not change.
        const RSubDeviceRec untouched = Point(other, k);
        EXPECT_EQ(untouched.Evacuatable, before[k].Evacuatable);
        EXPECT_EQ(untouched.DelayStage1, before[k].DelayStage1);
    }
    EXPECT_TRUE(ctx->modified);
    // The panel's configuration changed: its change time says so, for the next send.
    EXPECT_TRUE(ctx->calls.contains(QStringLiteral("stamp 0"))) << ctx->calls.join(u',').toStdString();
    // Storing turns the captions from blue back to black, although several rows were picked.
    EXPECT_EQ(form.chbEvacuateOutput->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(LoopManager, AlertOutputIsNeverStoredForTheTypesThatCannotAlert)
{
    struct Case {
        int Type;
        bool Alert;
    };
    // Alert Output is ticked for each of these types before storing. Type 49 keeps it as 1, while
    // the other three must store 0 in spite of the ticked box.
    const Case cases[] = {{49, true}, {50, false}, {51, false}, {77, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        // GoogleTest runs SetUp once before the test body, so the first pass takes that project
        // down and each case starts with a new one. Records and forms of an earlier case must not
        // be used after this point.
        TearDown();
        SetUp();
        MakePanel('A');
        const int device = Add(0, 9, c.Type);
        Ready(MakeKey('C', loopRecs[0]));
        TfrmLoops& form = Form(0);
        form.cmdSelAll->click();
        // The box is cleared first so that ticking it later is a real change. QCheckBox emits no
        // toggled signal when it is set to the state it already has.
        form.chbAlertOutput->setChecked(false);
        EXPECT_FALSE(form.lblNote->isVisibleTo(&form));
        for (QCheckBox* box : {form.chbSecurityOutput, form.chbTechAlarmOutput, form.chbFaultOutput,
                               form.chbPreAlarmOutput, form.chbEvacuateOutput})
            box->setChecked(true);
        // Ticking Alert Output takes the outputs it excludes away and shows why.
        form.chbAlertOutput->setChecked(true);
        // isVisibleTo asks whether the note would be seen if the form were shown, so the check
        // does not depend on the window being on screen.
        EXPECT_TRUE(form.lblNote->isVisibleTo(&form));
        for (QCheckBox* box :
             {form.chbSecurityOutput, form.chbTechAlarmOutput, form.chbFaultOutput, form.chbPreAlarmOutput})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        // Evacuate is not among the outputs that Alert Output excludes, so its tick survives and
        // is stored below.
        EXPECT_TRUE(form.chbEvacuateOutput->isChecked());
        form.cmdSetAttribs->click();

        int outputs = 0;
        RDeviceTemplateV2 t;
        GetDeviceTemplate(c.Type, t);
        // The type's template says how many points the device has. Common and input points are
        // passed over, since the output attributes are checked on outputs alone.
        for (int k = 0; k < t.SubAddressCount; ++k) {
            const RSubDeviceRec p = Point(device, k);
            if (p.Kind == DeviceKindCommon || IsInputKind(p.Kind))
                continue;
            ++outputs;
            EXPECT_EQ(p.AlertAlarmOutput, c.Alert ? 1 : 0) << k;
            EXPECT_EQ(p.Evacuatable, 1) << k;
            EXPECT_EQ(p.SecurityAlarmOutput, 0) << k;
        }
        // Without this count a type with no output points would pass with nothing checked.
        EXPECT_GT(outputs, 0);
    }
}

TEST_F(LoopManager, AStageDelayNoEntryEqualsShowsAsZeroAndStaysUnlessADelayIsPicked)
{
    struct Case {
        const char* What;
        float Stored;
        int Picked;  // -1: the list is left alone
        QString Shown;
        float After;
    };
    // The list has 2.5 as an entry but not 2.4, which therefore shows as 0. In the third case
    // entry 0 is picked while the list already shows 0: the index does not change, yet the pick
    // must count and store 0 in place of 2.4. Entries 6 and 20 give 3.0 and 10.0.
    const Case cases[] = {
        {"an entry's delay", 2.5f, -1, QStringLiteral("2.5"), 2.5f},
        {"no entry's delay", 2.4f, -1, QStringLiteral("0"), 2.4f},
        {"no entry's delay, 0 picked", 2.4f, 0, QStringLiteral("0"), 0.0f},
        {"no entry's delay, 3.0 picked", 2.4f, 6, QStringLiteral("0"), 3.0f},
        {"an entry's delay, another picked", 2.5f, 20, QStringLiteral("2.5"), 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        MakePanel('A');
        const int device = Add(0, 9, 49);
        // Finding the sub-address makes it the current record. The edits to FRecord then apply to
        // that point and are kept by Post, all before the form is opened and reads them.
        ASSERT_TRUE(subs().FindSubAddress(device, 0));
        subs().FRecord.DelayStage1 = c.Stored;
        subs().FRecord.DelayStage2 = c.Stored;
        subs().FRecord.Silenceable = 1;
        subs().Post();
        Ready(MakeKey('C', loopRecs[0]));
        TfrmLoops& form = Form(0);
        EXPECT_EQ(form.cmbFirstDelay->currentText(), c.Shown);
        EXPECT_EQ(form.cmbSecondDelay->currentText(), c.Shown);
        EXPECT_TRUE(form.cmbSecondDelay->isEnabled());
        if (c.Picked >= 0)
            Pick(form.cmbFirstDelay, c.Picked);
        form.cmdSetAttribs->click();
        EXPECT_EQ(Point(device, 0).DelayStage1, c.After);
        // The second list is never picked from, so its stored value must survive the click. With
        // 2.4 stored the list shows 0, and writing back what it shows would lose the delay.
        EXPECT_EQ(Point(device, 0).DelayStage2, c.Stored);
    }
}

TEST_F(LoopManager, SettingAttributesWithNothingSelectedStoresNothing)
{
    MakePanel('A');
    const int device = Add(0, 9, 49);
    const bool evacuate = Point(device, 0).Evacuatable != 0;
    Ready(MakeKey('C', loopRecs[0]));
    TfrmLoops& form = Form(0);
    form.TreeList->clearSelection();
    // The box differs from the stored value, so a store that slipped through would show up in the
    // point.
    form.chbEvacuateOutput->setChecked(!evacuate);
    {
        DialogScript script;
        script.Message(QStringLiteral("Please Select an item to set the attributes to"));
        form.cmdSetAttribs->click();
    }
    EXPECT_EQ(Point(device, 0).Evacuatable != 0, evacuate);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(LoopManager, ConvertToWirelessReplacesEachPickedDeviceAtItsAddress)
{
    const QString hub = QStringLiteral("Please select Hub, RCC or RLM device for Address 3");
    const QString sounder = QStringLiteral("Please select Sounder or Sounder Beacon for Address 3");
    const QString io = QStringLiteral("Please select Single or 2 Channel I/O device for Address 3");
    // The number in each question is the device's address, written without leading zeros, unlike
    // the "012" form in the tree.
    const struct {
        int Type;
        QString Question;  // empty: the type has one counterpart
        int Answer;
        int Becomes;
    } cases[] = {
        {33, QString(), 0, 122},      {35, QString(), 0, 118},  {36, QString(), 0, 120}, {37, QString(), 0, 121},
        {39, QString(), 0, 119},      {47, hub, mrYes, 157},    {47, hub, mrNo, 156},    {47, hub, mrIgnore, 169},
        {47, hub, mrCancel, 47},      {49, sounder, mrYes, 123}, {49, sounder, mrNo, 124}, {49, sounder, mrCancel, 49},
        {64, io, mrYes, 158},         {64, io, mrNo, 159},      {64, io, mrCancel, 64},  {45, QString(), 0, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << " answered " << c.Answer);
        TearDown();
        SetUp();
        MakePanel('A');
        const int device = Add(0, 3, c.Type, 4, "Hall");
        const int bystander = Add(0, 8, 33, 2, "Exit");
        Ready(MakeKey('C', loopRecs[0]));
        TfrmLoops& form = Form(0);
        EXPECT_TRUE(form.btnConvertToWireless->isVisibleTo(&form));
        form.TreeList->clearSelection();
        Select(form, MakeKey('D', device));
        {
            DialogScript script;
            if (!c.Question.isEmpty())
                script.Message(c.Question, c.Answer);
            form.btnConvertToWireless->click();
        }
        // The device is looked up by address because a conversion puts a new record in place of
        // the old one.
        const int now = DeviceAt(0, 3);
        ASSERT_GE(now, 0);
        EXPECT_EQ(Device(now).DeviceType, c.Becomes);
        const bool changed = c.Becomes != c.Type;
        EXPECT_EQ(now != device, changed);
        // A replacement does not take over the old zone and text: it starts in zone 1 with an
        // empty location. A device that was kept still has zone 4 and "Hall".
        EXPECT_EQ(Point(now, 0).Zone, changed ? 1 : 4);
        EXPECT_EQ(Point(now, 0).Location.str(), changed ? QString() : QStringLiteral("Hall"));
        EXPECT_EQ(Device(DeviceAt(0, 8)).DeviceType, 33);
        EXPECT_EQ(DeviceAt(0, 8), bystander);
        // A cancelled question or a type without a counterpart must not mark the project as
        // changed.
        EXPECT_EQ(ctx->modified, changed);
        // The window shows the loop as it now is.
        EXPECT_EQ(TopLevelKeys(form), QStringList({MakeKey('D', now), MakeKey('D', bystander)}));
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

TEST_F(LoopManager, ConvertToWirelessKeepsADeviceThatCannotGoAndSaysWhy)
{
    const QString pastBudget = QStringLiteral(
        "Can not add Device.\rThe device you have selected requires 1 Sub Addresses.\rThis Panel has 0 Sub Addresses "
        "free.");
    struct Case {
        const char* What;
        // Prepares the obstacle for the device at address 5. It receives the fixture as an
        // argument because the lambdas in the table capture nothing. When it is empty, the case is
        // the one about the point budget.
        std::function<void(LoopManager&, int device)> Arrange;
        QStringList Told;
        bool OtherConverted;  // the other picked device, which nothing holds back itself
    };
    // An obstacle that belongs to one device holds back that device alone, and the other picked
    // one still becomes type 122. The point budget belongs to the panel, so in the last case both
    // devices are kept and the same message appears once for each.
    const Case cases[] = {
        {"used by an action",
         [](LoopManager& t, int device) {
             ASSERT_TRUE(t.net().AddAction(QStringLiteral("Doors")));
             t.net().FActions->FRecord.OutputDevices.Set(0, t.Point(device, 0).RecNo);
             t.net().FActions->Post();
         },
         {QStringLiteral("The device you are trying to change is used\rin the following Cause and Effect\r\r"
                         "Address 5.00 - Action - Doors\r\rRemove all Sub Addresses from Cause and Effect and try "
                         "again.")},
         true},
        {"carrying a base sounder",
         [](LoopManager& t, int device) {
             // The base sounder is a device of its own, at the address of its sensor plus a fixed
             // offset for the protocol. The sensor's record points to it by record number, and the
             // flag and the number are set together.
             const int base = t.Add(0, 5 + BaseSounderOffset('A'), 74, 3, "Attached to address 005");
             ASSERT_TRUE(t.devices().GotoRecord(device));
             t.devices().FRecord.HasBaseSounder = 1;
             t.devices().FRecord.BaseSounderRecNo = uint16_t(base);
             t.devices().Post();
         },
         {QStringLiteral("Can not change device type for sensors that have base sounders installed")}, true},
        {"on a panel past its point budget", {}, {pastBudget, pastBudget}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        MakePanel('A');
        const int kept = Add(0, 5, 35, 3, "Hall");
        const int other = Add(0, 8, 33, 2, "Exit");
        const bool pastPointBudget = !c.Arrange;
        if (c.Arrange)
            c.Arrange(*this, kept);
        // The true count is noted before it is falsified, since the overstated one would not match
        // the points in the project.
        ASSERT_TRUE(nodes().GotoRecord(0));
        const int points = nodes().FRecord.PointCount;
        // One point over the budget is enough for the message to report 0 sub-addresses free.
        if (pastPointBudget)
            SetPoints(TConfigCommands::PointBudget() + 1);
        Ready(MakeKey('C', loopRecs[0]));
        TfrmLoops& form = Form(0);
        form.TreeList->clearSelection();
        Select(form, MakeKey('D', kept));
        Select(form, MakeKey('D', other));
        {
            DialogScript script;
            for (const QString& text : c.Told)
                script.Message(text);
            form.btnConvertToWireless->click();
        }
        // A refusal must come before anything is deleted: the same record is still at address 5
        // with its type, zone and text.
        EXPECT_EQ(DeviceAt(0, 5), kept);
        EXPECT_EQ(Device(kept).DeviceType, 35);
        EXPECT_EQ(Point(kept, 0).Zone, 3);
        EXPECT_EQ(Point(kept, 0).Location.str(), QStringLiteral("Hall"));
        EXPECT_EQ(Device(DeviceAt(0, 8)).DeviceType, c.OtherConverted ? 122 : 33);
        // The true count goes back in before the project check below, which looks at the whole
        // project.
        if (pastPointBudget)
            SetPoints(points);
        EXPECT_TRUE(ProjectInvariantsHold(net()));
    }
}

TEST_F(LoopManager, ConvertToWirelessIsOfferedOnlyWhereWirelessDevicesExist)
{
    struct Case {
        char Protocol;
        bool Offered;
    };
    for (const Case c : {Case{'A', true}, Case{'H', false}, Case{'U', false}}) {
        SCOPED_TRACE(c.Protocol);
        TearDown();
        SetUp();
        MakePanel(c.Protocol);
        // Each protocol gets a device type of its own, so the loop has a row and the button's
        // absence on 'H' and 'U' is not due to an empty loop.
        Add(0, 5, c.Protocol == 'A' ? 35 : c.Protocol == 'H' ? 12 : 89);
        Ready(MakeKey('C', loopRecs[0]));
        TfrmLoops& form = Form(0);
        EXPECT_EQ(form.btnConvertToWireless->isVisibleTo(&form), c.Offered);
        // The Select Sensor button follows the same rule and is shown for protocol 'A' alone.
        EXPECT_EQ(form.btnSelectSensor->isVisibleTo(&form), c.Protocol == 'A');
    }
}

}  // namespace
