// The Sensitivity Manager: the families offered by the project's panels, the rows by loops and by
// devices, the checks of the typed values and what Set Sensitivity writes into the points.
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpSens.h"
#include "tests/editors/ManagerFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives the sensitivity form through its own widgets and checks both what it shows and what it
// stores. A form test first builds a project and any points it needs, then calls Open, which hands
// the project's network to the form. From there the setting tests pick a family with Choose, tick
// or clear rows found by key, fill the value boxes or mode lists and click the set button. A
// DialogScript names the messages a click should bring up, and records copied beforehand show
// which points stayed as they were.
const QString kInvalidDay = QStringLiteral("Invalid day sensitivity");
QString SetText(int count)
{
    return QStringLiteral("A Total of %1 Device(s) have been set").arg(count);
}

class SensManager : public ManagerFixture {
protected:
    std::unique_ptr<TfrmSens> form;

    void Open()
    {
        form = std::make_unique<TfrmSens>();
        form->SetupForNetwork(net());
        form->show();
    }
    // The form was set up on the fixture's network, so it is destroyed before the base class takes
    // its own things down.
    void TearDown() override
    {
        form.reset();
        ManagerFixture::TearDown();
    }
    // Finds the family by the value stored with the entry, not by its position, because the list
    // changes with the project's panels. A failed assertion here leaves only this helper; the
    // calling test carries on.
    void Choose(int entry)
    {
        const int index = form->cmbType->findData(entry);
        ASSERT_GE(index, 0) << entry;
        form->cmbType->setCurrentIndex(index);
    }
    // Keys are a letter and a record number: B for a panel, C for a loop, D for a sensor. An
    // unknown key adds a failure naming it and gives null.
    QTreeWidgetItem* Row(const QString& key)
    {
        for (QTreeWidgetItem* row : form->Rows())
            if (TfrmSens::RowKey(row) == key)
                return row;
        ADD_FAILURE() << key.toStdString();
        return nullptr;
    }
    QStringList Entries() const
    {
        QStringList texts;
        for (int i = 0; i < form->cmbType->count(); ++i)
            texts << form->cmbType->itemText(i);
        return texts;
    }
};

TEST(SensitivityScaling, TimesAHundredWithHalvesToTheEvenNeighbour)
{
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
    // up to 38. 0.29 times 100 comes out just under 29 in floating point, so cutting off the
    // fraction would store 28.
    const std::pair<double, int> cases[] = {{2.5, 250}, {0.29, 29}, {0.28, 28}, {0.125, 12}, {0.375, 38},
                                            {0.45, 45}, {88, 8800}, {0, 0}};
    for (const auto& [value, stored] : cases)
        EXPECT_EQ(TfrmSens::ScaledSensitivity(value), stored) << value;
}

TEST_F(SensManager, FamiliesFollowThePanelsOfTheProject)
{
    // Two panels of the same protocol still give two entries, not four: a family is offered once
    // however many panels have it.
    MakeProject({'A', 'A'});
    Open();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("All Selected Rurevu Dodedaziv Sensors"),
                                      QStringLiteral("All Selected Rurevu RA95/Veriviv/V90 Sensors")}));
    // The old form goes before its project is replaced.
    form.reset();
    MakeProject({'U', 'H'});
    Open();
    // The 'U' panel comes first in the project, yet a Maviro entry, which belongs to 'H', leads
    // the list: the order of entries does not follow the order of panels.
    ASSERT_EQ(Entries().size(), 6);
    EXPECT_EQ(Entries().front(), QStringLiteral("All Selected Maviro Photo Sensors"));
    EXPECT_EQ(Entries().back(), QStringLiteral("All Selected Rurir Multi Sensors"));
    // The limits stay shown for a family that has them, whatever another panel is.
    EXPECT_TRUE(form->lblMinValue->isVisible());
    // This family is set by choosing one of four modes, so the typed box and the limits give way
    // to the list. Choosing a family with typed values afterwards must bring them back.
    Choose(TfrmSens::RurirPhoto);
    EXPECT_FALSE(form->lblMinValue->isVisible());
    EXPECT_FALSE(form->txtDay->isVisible());
    EXPECT_EQ(form->cmbDay->count(), 4);
    Choose(TfrmSens::MaviroHeat);
    EXPECT_TRUE(form->lblMinValue->isVisible());
    EXPECT_EQ(form->txtDay->text(), QStringLiteral("60"));
}

TEST_F(SensManager, LoopRowsCountSensorsAndDeviceRowsListOnlySensors)
{
    MakeProject({'U'});
    AddPoint(0, 0, 83, 5, 1);
    AddPoint(0, 0, 83, 240, 1);
    Open();
    QTreeWidgetItem* loop1 = Row(QStringLiteral("C%1").arg(loopRecs[0][0]));
    QTreeWidgetItem* loop2 = Row(QStringLiteral("C%1").arg(loopRecs[0][1]));
    EXPECT_EQ(loop1->text(0), QStringLiteral("Loop 1     (2 Sensors)"));
    EXPECT_EQ(loop2->text(0), QStringLiteral("Loop 2     (0 Sensors)"));
    EXPECT_EQ(TfrmSens::RowIcon(loop1), 2);
    EXPECT_EQ(TfrmSens::RowIcon(loop2), 27);
    // Rows start ticked when the form opens, so the other tests only clear what they want left
    // alone.
    EXPECT_EQ(loop1->checkState(0), Qt::Checked);
    EXPECT_EQ(Row(QStringLiteral("B%1").arg(panelRecs[0]))->text(0), QStringLiteral("01 -  Panel 1"));

    form->radDevices->setChecked(true);
    QStringList sensors;
    for (QTreeWidgetItem* row : form->Rows())
        if (TfrmSens::RowKey(row).startsWith(QLatin1Char('D')))
            sensors << row->text(0);
    EXPECT_EQ(sensors, (QStringList{QStringLiteral("005 - ") + LongName(83), QStringLiteral("240 - ") + LongName(83)}));
    // Loops are ticked by their sensors now, panels never.
    EXPECT_FALSE(form->lsvOptionsChanging(Row(QStringLiteral("C%1").arg(loopRecs[0][0]))));
    EXPECT_FALSE(form->lsvOptionsChanging(Row(QStringLiteral("B%1").arg(panelRecs[0]))));
}

TEST_F(SensManager, MaviroValuesAreCheckedThenStoredTimesAHundred)
{
    MakeProject({'H'});
    const int photo = AddPoint(0, 0, 11, 1, 1);
    const int multi = AddPoint(0, 0, 14, 2, 1);
    const int heat = AddPoint(0, 1, 12, 3, 1);  // on a loop left unticked below
    // Copied before the form opens, to compare with the records after the set.
    const RSubDeviceRec multiAtFirst = FirstPoint(multi);
    const RSubDeviceRec heatAtFirst = FirstPoint(heat);
    Open();
    Row(QStringLiteral("C%1").arg(loopRecs[0][1]))->setCheckState(0, Qt::Unchecked);

    {
        DialogScript script;
        // The photo and the multi sensor share a ticked loop, but only the photo sensor belongs to
        // the chosen family, so the count is 1.
        script.Message(SetText(1));
        Choose(TfrmSens::MaviroPhoto);
        // A decimal comma is accepted and the box is rewritten with a point; 2.5 is then stored as
        // 250.
        form->txtDay->setText(QStringLiteral("2,5"));
        form->txtNight->setText(QStringLiteral("4"));
        form->cmdSet->click();
        EXPECT_EQ(form->txtDay->text(), QStringLiteral("2.5"));
    }
    EXPECT_EQ(FirstPoint(photo).DaySensitivity, 250);
    EXPECT_EQ(FirstPoint(photo).NightSensitivity, 400);
    EXPECT_EQ(FirstPoint(multi).DaySensitivity, multiAtFirst.DaySensitivity);

    const RSubDeviceRec before = FirstPoint(multi);
    {
        DialogScript script;
        script.Message(kInvalidDay);
        Choose(TfrmSens::MaviroMulti);
        // Choosing a mode fills the value box with that mode's own value, here 60.
        form->cmbDay->setCurrentIndex(2);  // C Heat
        EXPECT_EQ(form->txtDay->text(), QStringLiteral("60"));
        form->txtDay->setText(QStringLiteral("85"));
        form->cmdSet->click();
    }
    // A refused value writes nothing at all, the chosen mode included.
    EXPECT_EQ(FirstPoint(multi).DaySensitivity, before.DaySensitivity);
    EXPECT_EQ(FirstPoint(multi).Data1, before.Data1);
    {
        DialogScript script;
        script.Message(SetText(1));
        form->txtDay->setText(QStringLiteral("60"));
        // The night value is not typed: choosing the mode supplies it, and 300 is stored. The list
        // positions themselves, 2 for day and 1 for night, go into Data1 and Data2.
        form->cmbNight->setCurrentIndex(1);
        form->cmdSet->click();
    }
    EXPECT_EQ(FirstPoint(multi).DaySensitivity, 6000);
    EXPECT_EQ(FirstPoint(multi).NightSensitivity, 300);
    EXPECT_EQ(FirstPoint(multi).Data1, 2);
    EXPECT_EQ(FirstPoint(multi).Data2, 1);
    EXPECT_EQ(FirstPoint(heat).DaySensitivity, heatAtFirst.DaySensitivity);

    // Text that is no number, and nothing ticked.
    {
        DialogScript script;
        script.Message(kInvalidDay);
        script.Message(QStringLiteral("Please select one or more loops / devices in the list to set their sensitivity."));
        form->txtDay->setText(QStringLiteral("x"));
        form->cmdSet->click();
        for (QTreeWidgetItem* row : form->Rows())
            row->setCheckState(0, Qt::Unchecked);
        // The box still holds "x", yet this click asks for a selection: ticks are checked before
        // values.
        form->cmdSet->click();
    }
    EXPECT_EQ(FirstPoint(multi).DaySensitivity, 6000);
}

TEST_F(SensManager, ModeFamiliesStoreModes)
{
    // Day and Night are typed where the family shows text boxes; otherwise DayMode and NightMode
    // are positions in the mode lists, counted from 0.
    struct Case {
        const char* Name;
        char Protocol;
        int Entry;
        int Type;  // -1: the first Dodedaziv sensor of the catalogue
        QString Day;
        QString Night;
        int DayMode;
        int NightMode;
        // What the sensor's first point holds afterwards; -1: as it was.
        int DaySensitivity;
        int NightSensitivity;
        int Data1;
        int Data2;
    };
    // Typed modes go unscaled into Data1 and Data2, so 4 stays 4 and not 400. Listed modes go into
    // the sensitivities as position plus one: position 2 is stored as 3, position 0 as 1.
    const Case cases[] = {
        {"Dodedaziv 4 and 2 are modes", 'A', TfrmSens::RurevuDodedaziv, -1, "4", "2", 0, 0, -1, -1, 4, 2},
        {"Rurir photo Mode 3", 'U', TfrmSens::RurirPhoto, 83, "", "", 2, 0, 3, 1, -1, -1},
        {"Rurir multi Mode 3, counted from 1 once", 'U', TfrmSens::RurirMulti, 84, "", "", 2, 3, 3, 4, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        form.reset();
        MakeProject({c.Protocol});
        const int type = c.Type >= 0 ? c.Type : CatalogueType('A', 1, DeviceKindSensor);
        ASSERT_GE(type, 0);
        const int sensor = AddPoint(0, 0, type, 7, 1);
        const RSubDeviceRec was = FirstPoint(sensor);
        Open();
        Choose(c.Entry);
        // Asks whether the box is hidden within the form, which does not depend on the form itself
        // being on screen.
        if (form->txtDay->isVisibleTo(form.get())) {
            form->txtDay->setText(c.Day);
            form->txtNight->setText(c.Night);
        } else {
            form->cmbDay->setCurrentIndex(c.DayMode);
            form->cmbNight->setCurrentIndex(c.NightMode);
        }
        DialogScript script;
        script.Message(SetText(1));
        form->cmdSet->click();
        const RSubDeviceRec point = FirstPoint(sensor);
        const auto expected = [](int value, int before) { return value < 0 ? before : value; };
        EXPECT_EQ(point.DaySensitivity, expected(c.DaySensitivity, was.DaySensitivity));
        EXPECT_EQ(point.NightSensitivity, expected(c.NightSensitivity, was.NightSensitivity));
        EXPECT_EQ(point.Data1, expected(c.Data1, was.Data1));
        EXPECT_EQ(point.Data2, expected(c.Data2, was.Data2));
    }
}

// A panel, and a loop listing its sensors, show what is ticked below them: all, none or some.
TEST_F(SensManager, ParentsShowTheTicksOfTheirRows)
{
    MakeProject({'H'});
    const int first = AddPoint(0, 0, 11, 1, 1);
    AddPoint(0, 0, 11, 2, 1);
    AddPoint(0, 1, 11, 3, 1);
    Open();
    QTreeWidgetItem* panel = Row(QStringLiteral("B%1").arg(panelRecs[0]));
    const QString loops[] = {QStringLiteral("C%1").arg(loopRecs[0][0]), QStringLiteral("C%1").arg(loopRecs[0][1])};
    EXPECT_EQ(panel->checkState(0), Qt::Checked);
    Row(loops[0])->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(panel->checkState(0), Qt::PartiallyChecked);
    Row(loops[1])->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(panel->checkState(0), Qt::Unchecked);
    // Still a loop's own tick when it lists no devices: what the set reads.
    EXPECT_EQ(Row(loops[0])->checkState(0), Qt::Unchecked);

    // Ticks cleared by loops do not carry over: both loops were cleared above, and both show
    // ticked again through their sensors.
    form->radDevices->setChecked(true);
    // Rows are looked up again after the switch, not reused from the list by loops.
    panel = Row(QStringLiteral("B%1").arg(panelRecs[0]));
    QTreeWidgetItem* loop = Row(loops[0]);
    EXPECT_EQ(loop->checkState(0), Qt::Checked);
    EXPECT_EQ(panel->checkState(0), Qt::Checked);
    // One of the loop's two sensors is cleared, so the loop is partly ticked, and the panel with
    // it, though the other loop is still fully ticked.
    Row(QStringLiteral("D%1").arg(first))->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(loop->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(panel->checkState(0), Qt::PartiallyChecked);
}

TEST_F(SensManager, ByDevicesSetsOnlyTheTickedSensor)
{
    MakeProject({'H'});
    const int kept = AddPoint(0, 0, 11, 1, 1);
    const int set = AddPoint(0, 0, 11, 2, 1);
    const RSubDeviceRec keptAtFirst = FirstPoint(kept);
    Open();
    form->radDevices->setChecked(true);
    // Cleared before the family is chosen, so this also shows that ticks survive a change of
    // family.
    Row(QStringLiteral("D%1").arg(kept))->setCheckState(0, Qt::Unchecked);
    DialogScript script;
    // Both sensors are of the chosen family and on one loop; the count of 1 comes from the tick
    // alone.
    script.Message(SetText(1));
    Choose(TfrmSens::MaviroPhoto);
    form->txtDay->setText(QStringLiteral("1.5"));
    form->cmdSet->click();
    EXPECT_EQ(FirstPoint(set).DaySensitivity, 150);
    EXPECT_EQ(FirstPoint(kept).DaySensitivity, keptAtFirst.DaySensitivity);
}

}  // namespace
