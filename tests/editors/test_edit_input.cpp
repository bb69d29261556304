// The point editor's input settings: the where-used refusal of an action change, "Reset" and
// latching, the message that follows the action, input delays and codes the lists cannot show,
// the call-point LED, the zone disablement of mixed devices and the action-message command.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "model/WDevice.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditInput = EditFixture;

constexpr int kContactMonitor = 18;  // an 'H' input with one sub-address and a free latch choice

TEST_F(EditInput, ActionChangeIntoOrOutOfDisablementIsRefusedWhileAnEntryUsesThePoint)
{
    struct Case {
        const char* name;
        uint8_t productMode;
        char usedBy;     // entry kind using the point, 0 none
        int stored;      // stored input action code
        int clicked;     // index clicked in the form's action group
        int expected;    // index shown afterwards
        int message;     // network: message entry shown afterwards
        bool listShown;
        int searches;    // the show's own one included
    };
    const Case cases[] = {
        {"used by an action: Fire to Disablement", 0, 'G', 1, 10, 0, 1, true, 2},
        {"used by a group: Test Mode to Disablement", 0, 'y', 12, 10, 11, 0, true, 2},
        {"used by a mode change: Disablement to Fire", 0, '1', 11, 0, 10, 0, true, 2},
        {"used by an area: Fire to Test Mode", 0, 'x', 1, 11, 0, 1, true, 2},
        {"unused: Fire to Disablement", 0, 0, 1, 10, 10, 0, false, 2},
        {"used by a test: Fire to Evacuate asks nothing", 0, 'g', 1, 4, 4, 5, false, 1},
        {"single-panel, used by a disablement: Fire to Disablement", 1, 'F', 1, 4, 0, -1, true, 2},
        {"single-panel, used: Disablement to Fault", 1, 'G', 11, 1, 4, -1, true, 2},
        {"single-panel, unused: Fire to Disablement", 1, 0, 1, 4, 4, -1, false, 2},
        {"single-panel, used: Fire to Fault asks nothing", 1, 'G', 1, 1, 1, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject('H', c.productMode);
        const int device = AddDevice(kContactMonitor, 1);
        Sub(device).InputAction = uint16_t(c.stored);
        if (c.usedBy)
            UseInEntry(c.usedBy, SubRecNo(device, 0));
        FillLoopPoint(device);
        TRadioGroup* actions = c.productMode ? form->radInputAct : form->radAction;
        Show([&](TfrmEdit& f) {
            actions->Button(c.clicked)->click();
            EXPECT_EQ(actions->ItemIndex(), c.expected);
            if (c.message >= 0) {
                EXPECT_EQ(f.cmbActionMsg->currentIndex(), c.message);
            }
            f.cmdCancel->click();
        });
        EXPECT_EQ(host.listsShown, c.listShown ? 1 : 0);
        EXPECT_EQ(host.searches, c.searches);
        host.listsShown = host.searches = 0;
        TearDown();
        SetUp();
    }
}

TEST_F(EditInput, ResetNeverLatches)
{
    MakeProject('H');
    const int device = AddDevice(kContactMonitor, 1);
    Sub(device).InputAction = 2;  // "Fault"
    Sub(device).Latching = 1;
    FillLoopPoint(device);
    Show([](TfrmEdit& f) {
        // "Reset" while latching: back to the action the point had.
        f.radAction->Button(8)->click();
        EXPECT_EQ(f.radAction->ItemIndex(), 1);
        // Non-latching "Reset" is allowed; latching it then is not.
        f.radLatch->Button(1)->click();
        f.radAction->Button(8)->click();
        EXPECT_EQ(f.radAction->ItemIndex(), 8);
        f.radLatch->Button(0)->click();
        EXPECT_EQ(f.radLatch->ItemIndex(), 1);
        f.cmdCancel->click();
    });
}

TEST_F(EditInput, MessageFollowsTheChosenAction)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    Show([](TfrmEdit& f) {
        f.radLatch->Button(1)->click();
        for (int i = 0; i < 12; ++i) {
            f.radAction->Button(i)->click();
            EXPECT_EQ(f.cmbActionMsg->currentIndex(), i < 9 ? i + 1 : 0) << i;
        }
        f.cmdCancel->click();
    });
    // The threshold inputs: "Ack. Alarm", "Reset" and "Transparent" all become "Transparent".
    form->FDeviceType = 103;
    form->SetActionMessages(net.FUserMessages);
    for (int i : {7, 8}) {
        form->SetInputAction(1, 3);
        form->radAction->Button(i)->click();
        EXPECT_EQ(form->radAction->ItemIndex(), InputActionTransparent - 1) << i;
        EXPECT_EQ(form->cmbActionMsg->currentIndex(), 0) << i;
    }
}

TEST_F(EditInput, DelaysAndCodesTheListsCannotShowAreKeptUntilChanged)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    TfrmEdit& f = *form;
    struct Delay {
        bool ninety;
        int stored;
        QString shown;
        int got;
    };
    const Delay delays[] = {{true, 95, "90", 95}, {true, 100, "", 100}, {true, 30, "30", 30},
                            {false, 200, "", 200}, {false, 180, "180", 180}, {false, -10, "", -10}};
    for (const Delay& d : delays) {
        SCOPED_TRACE(d.stored);
        d.ninety ? f.FillInputDelay90(d.stored) : f.FillInputDelay180(d.stored);
        EXPECT_EQ(f.cmbInputDelay->count(), d.ninety ? 10 : 19);
        EXPECT_EQ(f.cmbInputDelay->currentText(), d.shown);
        EXPECT_EQ(f.GetInputDelay(), d.got);
    }
    f.FillInputDelay90(100);
    f.cmbInputDelay->setCurrentIndex(3);
    EXPECT_EQ(f.GetInputDelay(), 30);

    // Extinguishing actions show as the last entry and stay stored; a change stores the choice.
    f.SetInputAction(15, 0);
    EXPECT_EQ(f.radAction->ItemIndex(), 11);
    EXPECT_EQ(f.radIType->ItemIndex(), 1);
    EXPECT_EQ(f.GetInputAction(), 15);
    f.radIType->SetItemIndex(0);
    f.radAction->Button(2)->click();
    EXPECT_EQ(f.GetInputAction(), 3);
    f.SetInputAction(0, 0);
    EXPECT_EQ(f.radAction->ItemIndex(), 0);
    EXPECT_EQ(f.GetInputAction(), 0);
    f.SetInputAction(4, 0);
    EXPECT_EQ(f.GetInputAction(), 4);
}

TEST_F(EditInput, CallPointLedIsStoredInvertedAndFollowsEachPoint)
{
    MakeProject('H');
    const int flashing = AddDevice(0, 1);
    const int steady = AddDevice(0, 2);
    Sub(flashing).Data3 = 0;
    Sub(steady).Data3 = 1;
    FillLoopPoint(flashing);
    EXPECT_TRUE(form->chbCPLedFlash->isChecked());
    EXPECT_EQ(form->GetCallPointLedFlash(), 0);
    // The same form for a call point that does not flash shows it unticked.
    FillLoopPoint(steady);
    EXPECT_FALSE(form->chbCPLedFlash->isChecked());
    EXPECT_EQ(form->GetCallPointLedFlash(), 1);
    EXPECT_TRUE(form->FCallPointLed);
}

TEST_F(EditInput, MixedDevicesOfferTheirZoneDisablement)
{
    MakeProject('H');
    const int device = AddDevice(5, 1);  // a dual input module: sub-address 0 and two inputs
    ASSERT_EQ(Sub(device, 1).Kind, DeviceKindInput);
    struct Case {
        int commonValue;
        int commonZone;
        int pointZone;
        bool offered;
    };
    const Case cases[] = {{255, 1, 2, true}, {255, 3, 3, false}, {0, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commonZone * 10 + c.pointZone);
        Sub(device, 0).DaySensitivity = uint16_t(c.commonValue);
        Sub(device, 0).Zone = uint16_t(c.commonZone);
        Sub(device, 1).Zone = uint16_t(c.pointZone);
        FillLoopPoint(device, 1);
        form->chbIncludeZonal->setChecked(true);
        form->speZoneChange();
        EXPECT_EQ(Shown(form->grbIncludeZonal), c.offered);
        EXPECT_EQ(form->chbIncludeZonal->isChecked(), c.offered);
        EXPECT_EQ(form->pnlhideExt->maximumWidth(), c.offered ? 220 : 370);
        EXPECT_EQ(form->grbIncludeZonal->title(), QStringLiteral("Exclude from Zone %1 Disablement").arg(c.commonZone));
        EXPECT_EQ(form->chbIncludeZonal->text(), "Exclude");
        // The edited point is current again, as it was.
        EXPECT_EQ(subs().FRecNo, SubRecNo(device, 1));
    }
    // An output names the zone typed.
    const int relay = AddDevice(10, 5);
    int output = 1;
    while (Sub(relay, output).Kind != DeviceKindOutput)
        ++output;
    FillLoopPoint(relay, output);
    form->speZone->setText(QStringLiteral("42"));
    EXPECT_EQ(form->grbIncludeZonal->title(), "Include in Zone 42 Disablement");
}

TEST_F(EditInput, ActionMessagesEditedFromTheFormAreReloadedWithTheChoiceKept)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    host.editMessages = [this] { net.FUserMessages[2] = QStringLiteral("Renamed"); };
    Show([](TfrmEdit& f) {
        f.cmbActionMsg->setCurrentIndex(2);
        f.cmdActMsgs->click();
        EXPECT_EQ(f.cmbActionMsg->currentIndex(), 2);
        EXPECT_EQ(f.cmbActionMsg->currentText(), "Renamed");
        f.cmdCancel->click();
    });
}

TEST_F(EditInput, ThresholdInputFunctionsDecideWhetherADelayIsOffered)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kContactMonitor, 1));
    form->FDeviceType = 104;
    form->cmbfrcme->addItems({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    for (int entry = 0; entry < 12; ++entry) {
        form->FillInputDelay180(50);
        form->cmbfrcme->setCurrentIndex(entry);
        form->cmbfrcmeChange();
        const bool offered = entry <= 1 || (entry >= 7 && entry <= 10);
        EXPECT_EQ(form->cmbInputDelay->isEnabled(), offered) << entry;
        EXPECT_EQ(form->cmbInputDelay->currentIndex(), offered ? 5 : 0) << entry;
    }
}

}  // namespace
