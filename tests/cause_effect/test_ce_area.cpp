// The area wizard on a small project: what is listed where, ticking by action, what Finish stores
// (the fail-safe hold input among it), the record's slots held, and Cancel writing nothing.
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "cause_effect/ZPCEArea.h"
#include "model/WArea.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WDevice.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Builds small projects, opens the area wizard on them and checks which rows its lists hold, what
// ticking does and what the area record holds once the dialog closes. The fixture keeps one wizard
// per test, so a repeated Open also exercises reloading. The Add and Set helpers return record
// numbers, which serve both as the row keys in the lists and as the values in the area's slots. An
// area has to be stored before Open can load it, and steps taken inside the modal dialog are
// scripted before ShowModal starts.
constexpr int kManualRelease = 13;

class CEArea : public CEProjectFixture {
protected:
    std::unique_ptr<TfrmArea> w;

    // The lists are filled before the entry is loaded, so the rows exist when the area's members
    // are to be ticked. The wizard survives from one call to the next, edits included, until this
    // reloads it.
    void Open(int area)
    {
        if (!w)
            w = std::make_unique<TfrmArea>();
        w->FillLists(&net, false);
        w->LoadEntry(area);
    }
    // ShowModal returns only when the wizard closes, so the steps are registered first and must
    // end by closing it. The result is mrOk or mrCancel.
    int Run(DialogScript& script, const std::function<void(TfrmArea&)>& act)
    {
        script.Form(QStringLiteral("frmArea"), [this, act](QDialog*) { act(*w); });
        return ShowModal(w.get());
    }
    RSubDeviceRec& Sub(int sub) { return net.FNodes->FLoops->FDevices->FSubDevices->At(sub); }
    // Output type 1 is what gets an output listed. The fields are written through Sub's reference,
    // with no Post.
    int ExtinguishingOutput(int panel, int address, uint8_t tech = 0)
    {
        const int sub = AddPoint(panel, 0, address, DeviceKindOutput, 0);
        Sub(sub).OutputType = 1;
        Sub(sub).TechAlarmOutput = tech;
        return sub;
    }
    // Channel `number` of the module marked as an extinguishing output.
    int ExtinguishingChannel(int module, int number)
    {
        const int recNo = SetChannel(module, number, true, 0);
        TIOChannel& channels = *net.FNodes->FIOModules->FChannels;
        // The record must be current before FRecord is edited, and Post then writes it back. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(channels.GotoRecord(recNo));
        channels.FRecord.ModuleSettings2 = 1;
        EXPECT_TRUE(channels.Post());
        return recNo;
    }
    // AddArea leaves the new record current, so fill edits it in place before Post stores it.
    int StoreArea(const QString& name, const std::function<void(RAreaRec&)>& fill)
    {
        EXPECT_TRUE(net.AddArea(name));
        fill(net.FAreas->FRecord);
        EXPECT_TRUE(net.FAreas->Post());
        return net.FAreas->FRecNo;
    }
    // Returns a copy, which later moves of the area table cannot change. The call itself makes
    // this area the current record.
    RAreaRec Stored(int area)
    {
        EXPECT_TRUE(net.FAreas->GotoRecord(area));
        return net.FAreas->FRecord;
    }
};

QString ActionName(int action)
{
    QString name;
    GetInputActionName(action, name);
    return name;
}

}  // namespace

// Nearly every listed item has a counterpart that differs in one property and must stay out, so a
// failure points at the rule that broke.
TEST_F(CEArea, ListsExtinguishantInputsOutputsAndGroups)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int callPoint = AddPoint(panel, 0, 6, DeviceKindCallPoint, 0);
    const int release = AddPoint(panel, 0, 7, DeviceKindCallPoint, kManualRelease);
    const int output = ExtinguishingOutput(panel, 8, 1);
    const int plainOutput = AddPoint(panel, 0, 9, DeviceKindOutput, 0);
    const int panelRelease = SetPanelPoint(panel, 0, kManualRelease);
    const int panelInput = SetPanelPoint(panel, 1, 0);
    TLocalIO& points = *net.FNodes->FLocalIO;
    // FindType makes the point current for the edit below. Type 10 becomes an extinguishing
    // output, while type 11 keeps its setting as the counterpart.
    ASSERT_TRUE(points.FindType(uint16_t(panel), 10));
    points.FRecord.OutputType = 1;
    ASSERT_TRUE(points.Post());
    const int panelOutput = points.FRecNo;
    ASSERT_TRUE(points.FindType(uint16_t(panel), 11));
    const int panelPlainOutput = points.FRecNo;
    const int extinguishant = AddModule(panel, 1, 32);
    // This channel has action 0 and is still expected in the list, so its number alone must
    // qualify it.
    const int hold = SetChannel(extinguishant, 14, false, 0);
    const int extInput = SetChannel(extinguishant, 13, false, kManualRelease);
    // Same action as channel 13, so only the channel number can keep this one out.
    const int extLow = SetChannel(extinguishant, 1, false, kManualRelease);
    const int relays = AddModule(panel, 2, 4);
    const int relayOut = ExtinguishingChannel(relays, 2);
    // Marked exactly like channel 2, yet expected to be left out: on this module too the channel
    // number counts.
    const int relayOut9 = ExtinguishingChannel(relays, 9);
    const int relayPlain = SetChannel(relays, 3, true, 0);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Doors")));
    // Operator 16 is expected to give an empty third column, while operator 1 on the next group
    // reads AND.
    net.FGroups->FRecord.Operator = 16;
    net.FGroups->FRecord.GroupNumber = 7;
    ASSERT_TRUE(net.FGroups->Post());
    const int anyTwo = net.FGroups->FRecNo;
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Hall")));
    net.FGroups->FRecord.Operator = 1;
    ASSERT_TRUE(net.FGroups->Post());
    const int andGroup = net.FGroups->FRecNo;
    const int area = StoreArea(QStringLiteral("Store"), [](RAreaRec&) {});
    Open(area);

    ExpectListed({
        {"sensor, whatever its action", w->lst_1_LoopFireInputs, sensor, true},
        {"call point without an extinguishant action", w->lst_1_LoopFireInputs, callPoint, false},
        {"call point set to Manual Release", w->lst_1_LoopFireInputs, release, true},
        {"extinguishing output", w->lst_2_LoopOutputs, output, true},
        {"ordinary output", w->lst_2_LoopOutputs, plainOutput, false},
        {"panel input set to Manual Release", w->lst_1_LocalIOInputs, panelRelease, true},
        {"ordinary panel input", w->lst_1_LocalIOInputs, panelInput, false},
        {"extinguishing panel output", w->lst_2_LocalIO, panelOutput, true},
        {"ordinary panel output", w->lst_2_LocalIO, panelPlainOutput, false},
        {"extinguishant module channel 14", w->lst_1_IOModInputs, hold, true},
        {"extinguishant module channel 13", w->lst_1_IOModInputs, extInput, true},
        {"extinguishant module channel 1", w->lst_1_IOModInputs, extLow, false},
        {"relay channel 2, extinguishing", w->lst_2_IOMod, relayOut, true},
        {"relay channel 9, extinguishing", w->lst_2_IOMod, relayOut9, false},
        {"relay channel 3, ordinary", w->lst_2_IOMod, relayPlain, false},
        {"group", w->lst_1_ActionGroups, anyTwo, true},
    });

    const QStringList out = RowTexts(*w->lst_2_LoopOutputs, output);
    ASSERT_EQ(8, out.size());
    // The padding is part of the text, and address 8 appears as 008.00.
    EXPECT_EQ(QStringLiteral("    01        Loop 1       008.00           02"), out[0]);
    // Columns 3 to 7 of the eight. The output was made with tech 1, which accounts for the single
    // YES.
    EXPECT_EQ((QStringList{"YES", "-", "-", "-", "-"}), out.mid(3));
    EXPECT_EQ(ActionName(kManualRelease), RowTexts(*w->lst_1_LoopFireInputs, release).value(2));
    // The fifth expected text is read from the row itself, so this compares the first four texts
    // and the number of columns.
    EXPECT_EQ((QStringList{"01 - Panel 1", "1 - Mod 1", "14", ActionName(0), RowTexts(*w->lst_1_IOModInputs, hold).value(4)}),
              RowTexts(*w->lst_1_IOModInputs, hold));
    // Counts the rows with this key, since a channel listed twice would still be found by a plain
    // lookup.
    int holdRows = 0;
    for (int i = 0; i < w->lst_1_IOModInputs->topLevelItemCount(); ++i)
        holdRows += TCheckList::KeyOf(w->lst_1_IOModInputs->topLevelItem(i)) == hold;
    EXPECT_EQ(1, holdRows);
    EXPECT_EQ((QStringList{"7", "Doors", ""}), RowTexts(*w->lst_1_ActionGroups, anyTwo));
    EXPECT_EQ(QStringLiteral("AND"), RowTexts(*w->lst_1_ActionGroups, andGroup).value(2));
}

TEST_F(CEArea, CheckTicksTheItemsOfTheChosenAction)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int release = AddPoint(panel, 0, 6, DeviceKindCallPoint, kManualRelease);
    const int release2 = AddPoint(panel, 0, 7, DeviceKindInput, kManualRelease);
    const int area = StoreArea(QStringLiteral("Store"), [](RAreaRec&) {});
    Open(area);
    // The order matters because the steps below choose by index: 0 is the unfiltered entry and 2
    // is Manual Release. Two of the three points share that action, yet it is offered once.
    ASSERT_EQ((QStringList{QStringLiteral("Items"), ActionName(0), ActionName(kManualRelease)}),
              [&] {
                  QStringList items;
                  for (int i = 0; i < w->cmbchkbox->count(); ++i)
                      items << w->cmbchkbox->itemText(i);
                  return items;
              }());
    w->cmbchkbox->setCurrentIndex(2);
    w->cmdSelAll->click();
    // The sensor has action 0, so the Manual Release filter must pass it by.
    EXPECT_FALSE(Ticked(*w->lst_1_LoopFireInputs, sensor));
    EXPECT_TRUE(Ticked(*w->lst_1_LoopFireInputs, release));
    EXPECT_TRUE(Ticked(*w->lst_1_LoopFireInputs, release2));
    // With the first entry chosen, the button ticks rows whatever their action.
    w->cmbchkbox->setCurrentIndex(0);
    w->cmdSelAll->click();
    EXPECT_TRUE(Ticked(*w->lst_1_LoopFireInputs, sensor));
    w->cmbchkbox->setCurrentIndex(2);
    w->cmdUnCheckAll->click();
    // Clearing obeys the filter as well: the sensor ticked a moment ago keeps its tick.
    EXPECT_TRUE(Ticked(*w->lst_1_LoopFireInputs, sensor));
    EXPECT_FALSE(Ticked(*w->lst_1_LoopFireInputs, release));

    // The groups tab has no filter; the module tab's filter reads the channel column.
    w->pgsAreaIn->setCurrentIndex(3);
    EXPECT_FALSE(w->cmbchkbox->isEnabled());
    w->pgsAreaIn->setCurrentIndex(0);
    EXPECT_TRUE(w->cmbchkbox->isEnabled());
    // Coming back to the tab must not add the same actions a second time.
    EXPECT_EQ(3, w->cmbchkbox->count());
}

TEST_F(CEArea, FinishStoresTheMembersNameAndFailSafeHold)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int sensor2 = AddPoint(panel, 0, 6, DeviceKindSensor, 0);
    const int output = ExtinguishingOutput(panel, 8);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Doors")));
    const int group = net.FGroups->FRecNo;
    // Takes the name first, so that typing "plant" later collides with it.
    StoreArea(QStringLiteral("Plant"), [](RAreaRec&) {});
    const int area = StoreArea(QStringLiteral("Store"), [&](RAreaRec& r) {
        r.InputDevices.Set(0, sensor);
        r.InputDevices.Set(1, 31000);  // gone
        r.OutputDevices.Set(0, output);
        r.OutputDevices.Set(2000, 4242);  // the last slot is left alone
        r.OutputType = 1;
    });
    Open(area);
    EXPECT_TRUE(w->chkFail->isChecked());
    // Two input slots are filled, but 31000 matches no device, so only the sensor counts.
    EXPECT_EQ(1, LabelTag(w->lblTotalIn));
    // The wizard's 2000 output slots are 0 to 1999, so the 4242 in slot 2000 is not counted.
    EXPECT_EQ(QStringLiteral("1 / 2000"), w->lbltotalout->text());
    const QList<QByteArray> before = RecordFiles();

    DialogScript script;
    script.Form(QStringLiteral("frmArea"), [&](QDialog*) {
        Tick(*w->lst_1_LoopFireInputs, sensor2);
        Tick(*w->lst_1_ActionGroups, group);
        // The total spans the tabs: two sensors and one group.
        EXPECT_EQ(QStringLiteral("3 / 2000"), w->lbltotalin->text());
        w->cmdNext->click();
        ASSERT_EQ(1, w->Pages->currentIndex());
        Tick(*w->lst_2_LoopOutputs, output, false);
        w->cmdNext->click();
        // Next must hold the page while no output is ticked.
        EXPECT_EQ(1, w->Pages->currentIndex()) << "no output ticked";
        Tick(*w->lst_2_LoopOutputs, output);
        w->cmdNext->click();
        ASSERT_EQ(2, w->Pages->currentIndex());
        // On the last page the same button finishes the wizard, though its text stays Next.
        EXPECT_EQ(QStringLiteral("&Next >"), w->cmdNext->text());
        w->cmbLocation->setEditText(QString());
        w->cmdNext->click();  // the error below; nothing written
        EXPECT_EQ(before, RecordFiles());
        // Differs from "Plant" only in case, which is enough to count as taken, so the name is
        // stored as plant(1).
        w->cmbLocation->setEditText(QStringLiteral("plant"));
        w->chkFail->setChecked(false);
        w->cmdNext->click();
    });
    // Registered before ShowModal because the message appears while the dialog is still running.
    script.Message(QStringLiteral("Enter an area name"));
    EXPECT_EQ(mrOk, ShowModal(w.get()));
    const RAreaRec r = Stored(area);
    EXPECT_EQ(QStringLiteral("plant(1)"), r.Name.str());
    EXPECT_EQ(0, r.OutputType) << "fail-safe hold cleared";
    EXPECT_EQ(sensor, r.InputDevices.Get(0));
    // The second sensor takes the slot that held 31000, and the slot after it reads -1, meaning
    // empty.
    EXPECT_EQ(sensor2, r.InputDevices.Get(1));
    EXPECT_EQ(-1, r.InputDevices.Get(2));
    EXPECT_EQ(group, r.ActionGroups.Get(0));
    // Two devices and one group: groups count as inputs.
    EXPECT_EQ(3, r.InputCount);
    EXPECT_EQ(output, r.OutputDevices.Get(0));
    // Slot 2000 keeps its value through the save, and the output count below still leaves it out.
    EXPECT_EQ(4242, r.OutputDevices.Get(2000));
    EXPECT_EQ(1, r.OutputCount);

    // Ticked again on the next load, and saved ticked.
    Open(area);
    EXPECT_FALSE(w->chkFail->isChecked());
    // Goes straight to the last page, so a single click on Next finishes.
    w->ShowPage(2, 0);
    DialogScript again;
    EXPECT_EQ(mrOk, Run(again, [](TfrmArea& a) {
                  a.chkFail->setChecked(true);
                  a.cmdNext->click();
              }));
    EXPECT_EQ(1, Stored(area).OutputType);
}

TEST_F(CEArea, EachListIsHeldToItsRecordSlots)
{
    MakeProject();
    // 2016 module inputs set to an extinguishant action: more than the 2000 channel slots.
    std::vector<int> panels;
    for (int p = 0; p < 4; ++p)
        panels.push_back(AddPanel(QStringLiteral("H"), p + 1));
    for (int m = 0; m < 126; ++m) {
        // Each panel takes 32 modules, numbered from 1. With m = 32 the module is number 1 on the
        // second panel, and the last, m = 125, is number 30 on the fourth.
        const int module = AddModule(panels[size_t(m / 32)], 1 + m % 32, 1);
        for (int n = 1; n <= 16; ++n)
            SetChannel(module, n, false, kManualRelease);
    }
    const int area = StoreArea(QStringLiteral("Store"), [](RAreaRec&) {});
    Open(area);
    ASSERT_EQ(2016, w->lst_1_IOModInputs->topLevelItemCount());
    const QList<QByteArray> before = RecordFiles();
    DialogScript script;
    script.Form(QStringLiteral("frmArea"), [&](QDialog*) {
        // Brings the module list to the front, so that it is the one the button acts on.
        w->pgsAreaIn->setCurrentWidget(w->lst_1_IOModInputs);
        w->cmdSelAll->click();
        // Too many ticks block Next, and clearing them must release it again.
        EXPECT_FALSE(w->cmdNext->isEnabled());
        EXPECT_EQ(0, w->Pages->currentIndex());
        w->cmdUnCheckAll->click();
        EXPECT_TRUE(w->cmdNext->isEnabled());
        w->cmdCancel->click();
    });
    script.Message(QStringLiteral("A maximum of 2000 I/O Module inputs allowed per area"));
    EXPECT_EQ(mrCancel, ShowModal(w.get()));
    // The selection exceeds the limit by 16 rows, but the message may appear only once.
    EXPECT_EQ(QStringList{QStringLiteral("A maximum of 2000 I/O Module inputs allowed per area")}, script.Messages());
    EXPECT_EQ(before, RecordFiles());
}

TEST_F(CEArea, CancelOnEveryPageWritesNothing)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int sensor = AddPoint(panel, 0, 5, DeviceKindSensor, 0);
    const int area = StoreArea(QStringLiteral("Store"), [&](RAreaRec& r) {
        r.InputDevices.Set(0, sensor);
        // Makes the box start checked, so unticking it below is a real change that Cancel has to
        // drop.
        r.OutputType = 1;
    });
    const QList<QByteArray> before = RecordFiles();
    for (int page = 0; page < 3; ++page) {
        // Reloading throws away the edits of the previous round, which the shared wizard still
        // shows.
        Open(area);
        w->ShowPage(page, 0);
        DialogScript script;
        EXPECT_EQ(mrCancel, Run(script, [](TfrmArea& a) {
                      a.cmbLocation->setEditText(QStringLiteral("Changed"));
                      a.chkFail->setChecked(false);
                      a.cmdCancel->click();
                  }));
        EXPECT_EQ(before, RecordFiles()) << "page " << page;
    }
}
