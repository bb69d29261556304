// The base-sounder host picker: which devices each base may be fitted to, the ticked rows read
// back, the OK button and the sort by column.
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpHost.h"
#include "model/unWTGeneralUtils.h"

namespace {

class HostPicker : public ::testing::Test {
protected:
    TfrmHost form;

    // gProtocolUEnabled is a global that outlives the fixture, so it is cleared after each test,
    // even one that stops early; otherwise a later test could run under the 'U' rules.
    void TearDown() override { gProtocolUEnabled = false; }
    void Tick(int row) { form.lsvSensors->topLevelItem(row)->setCheckState(0, Qt::Checked); }
};

}  // namespace

TEST_F(HostPicker, EachBaseTakesOnlyItsHosts)
{
    struct Case {
        const char* What;
        bool ProtocolU;
        int Base;
        int Host;
        int Address;
        bool Listed;
    };
    // The match goes by device type: base 74 takes host types 30 and 36 but not 33. The 'U' rows
    // pin the address limit, 120 accepted and 121 refused, and the last row shows 121 accepted
    // with the project flag off.
    const Case cases[] = {
        {"RA95 base on a Dodedaziv head", false, 74, 30, 5, true},
        {"RA95 base on a listed RA95 head", false, 74, 36, 5, true},
        {"RA95 base on another RA95 device", false, 74, 33, 5, false},
        {"RA95 base on a V90 device", false, 74, 58, 5, false},
        {"RA95 base on a VEriviv head", false, 74, 65, 5, false},
        {"VEriviv base on a VEriviv head", false, 78, 65, 5, true},
        {"VEriviv base on a Dodedaziv head", false, 78, 30, 5, false},
        {"'U' host at 120", true, 101, 83, 120, true},
        {"'U' host at 121", true, 101, 83, 121, false},
        {"'H' host at 121 outside a 'U' project", false, 7, 12, 121, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        gProtocolUEnabled = c.ProtocolU;
        form.ClearSensors();
        form.AddSensor(c.Base, c.Host, c.Address, 1, QStringLiteral("Head"), QString(), 9);
        EXPECT_EQ(form.SensorCount(), c.Listed ? 1 : 0);
        // Nothing is ticked yet: OK waits for a tick.
        EXPECT_FALSE(form.cmdOK->isEnabled());
    }
}

TEST_F(HostPicker, TickedRowsAreReadBackInListOrder)
{
    form.AddSensor(7, 12, 5, 3, QStringLiteral("Heat"), QStringLiteral("Hall"), 40);
    form.AddSensor(7, 12, 6, 4, QStringLiteral("Heat"), QStringLiteral("Stair"), 41);
    form.AddSensor(7, 12, 7, 5, QStringLiteral("Heat"), QStringLiteral("Loft"), 42);
    EXPECT_EQ(form.lsvSensors->topLevelItem(0)->text(0), QStringLiteral("005"));
    Tick(0);
    Tick(2);
    EXPECT_TRUE(form.cmdOK->isEnabled());
    EXPECT_EQ(form.CheckedCount(), 2);
    // The number passed is a place among the ticked rows, counted from 1, not a row of the list.
    // With rows 0 and 2 ticked, 2 means the third row: address 7, zone 5, device 42. Past the last
    // tick the answer is -1.
    EXPECT_EQ(form.CheckedAddress(2), 7);
    EXPECT_EQ(form.CheckedZone(2), 5);
    EXPECT_EQ(form.CheckedDevice(1), 40);
    EXPECT_EQ(form.CheckedDevice(2), 42);
    EXPECT_EQ(form.CheckedAddress(3), -1);
    EXPECT_EQ(form.CheckedZone(3), -1);
    // A click on a row's text ticks it; Select All ticks the rest.
    form.lsvSensors->setCurrentItem(form.lsvSensors->topLevelItem(1));
    // lsvSensorsClick takes no row and works on the current item, so the item has to be made
    // current first. The second call takes the tick off again, which leaves row 1 for Select All
    // to tick.
    form.lsvSensorsClick();
    EXPECT_EQ(form.CheckedCount(), 3);
    form.lsvSensorsClick();
    EXPECT_EQ(form.CheckedCount(), 2);
    form.cmdSelAllClick();
    EXPECT_EQ(form.CheckedCount(), 3);
}

TEST_F(HostPicker, ColumnsSortAsText)
{
    // The rows go in with zone 9 above zone 10, so the text sort has to move one. That puts
    // address 006 on top, and the address sort must then bring 005 back.
    form.AddSensor(7, 12, 5, 9, QStringLiteral("Heat"), QStringLiteral("b hall"), 40);
    form.AddSensor(7, 12, 6, 10, QStringLiteral("Heat"), QStringLiteral("A stair"), 41);
    form.lsvSensorsColumnClick(2);
    // Zones compare as text: 10 before 9.
    EXPECT_EQ(form.lsvSensors->topLevelItem(0)->text(2), QStringLiteral("10"));
    form.lsvSensorsColumnClick(0);
    EXPECT_EQ(form.lsvSensors->topLevelItem(0)->text(0), QStringLiteral("005"));
    // Without regard to case.
    form.lsvSensorsColumnClick(3);
    EXPECT_EQ(form.lsvSensors->topLevelItem(0)->text(3), QStringLiteral("A stair"));
}
