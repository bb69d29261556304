// Panel editor times page and the pages of a single-panel project.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "platform/RadioGroup.h"
#include "tests/editors/NodeFixture.h"

namespace {

struct TDayCase {
    int sh, sm, eh, em;
    bool passes;
};

class DayTimes : public NodeFixture, public ::testing::WithParamInterface<TDayCase> {};

}  // namespace

TEST_P(DayTimes, EndMustBeAfterStart)
{
    const TDayCase c = GetParam();
    MakeProject();
    const int edited = AddPanel('H', 1);
    Open(edited);
    TfrmNode& f = *form;
    f.updTimes[2][0]->setValue(c.sh);
    f.updTimes[2][1]->setValue(c.sm);
    f.updTimes[2][2]->setValue(c.eh);
    f.updTimes[2][3]->setValue(c.em);
    DialogScript script;
    if (!c.passes)
        script.Message(QStringLiteral("Tuesday Start time must be before End time"));
    EXPECT_EQ(f.CheckDayTimes(), c.passes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayTimes,
                         ::testing::Values(TDayCase{8, 0, 8, 0, false}, TDayCase{23, 59, 0, 0, false},
                                           TDayCase{0, 0, 23, 59, true}, TDayCase{8, 30, 8, 31, true},
                                           TDayCase{9, 0, 8, 59, false}));

TEST_F(NodeFixture, TimesLoadAsTwoDigitsAndWriteBack)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    EditPanel(edited, [](RNodeRec& r) {
        r.DayNightTimes[1][1] = 7;
        r.CalibrationMinute = 30;
        r.DayHours[0][0] = 0x81;
        r.DayHours[6][2] = 0x40;
    });
    Open(edited);
    TfrmNode& f = *form;
    EXPECT_EQ(f.updTimes[1][1]->text(), QStringLiteral("07"));
    EXPECT_TRUE(f.FHourMap[0][0]);
    EXPECT_TRUE(f.FHourMap[0][7]);
    EXPECT_FALSE(f.FHourMap[0][1]);
    EXPECT_TRUE(f.FHourMap[6][22]);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  f.updTimes[4][2]->setValue(20);
                  f.updCalHr->setValue(3);
                  f.cmdOK->click();
              }),
              mrOk);
    const RNodeRec r = Panel(edited);
    EXPECT_EQ(r.DayNightTimes[4][2], 20);
    EXPECT_EQ(r.CalibrationHour, 3);
    EXPECT_EQ(r.CalibrationMinute, 0);  // the minute cannot be set
    EXPECT_EQ(r.DayHours[0][0], 0x81);
    EXPECT_EQ(r.DayHours[6][2], 0x40);
}

TEST_F(NodeFixture, EveryKindGetsItsOwnHourMapBack)
{
    MakeProject();
    const int h = AddPanel('H', 1);
    const int lcd = AddPanel('L', 2);
    EditPanel(h, [](RNodeRec& r) { r.DayHours[3][1] = 0x00; });
    EditPanel(lcd, [](RNodeRec& r) { r.DayHours[3][1] = 0x3C; });
    Open(h);
    Open(lcd);
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    EXPECT_EQ(Panel(lcd).DayHours[3][1], 0x3C);
}

// ---- Single-panel project ------------------------------------------------------------------------

TEST_F(NodeFixture, SinglePanelPagesLoadAndWrite)
{
    MakeProject(1);
    const int panel = AddPanel('H', 1);
    EditPanel(panel, [](RNodeRec& r) {
        r.PanelText = QStringLiteral("Reception");
        r.DefaultVolume = 91;
        r.AccessCode3 = QStringLiteral("12a4");
        r.ToneFire = 10;
        r.DefaultTone = 1;
    });
    Open(panel);
    TfrmNode& f = *form;
    EXPECT_TRUE(f.PageVisible(f.tabYorv));
    EXPECT_TRUE(f.PageVisible(f.tabYorvRepeaters));
    EXPECT_FALSE(f.PageVisible(f.tabPanelData));
    EXPECT_FALSE(f.PageVisible(f.tabNetwork));
    EXPECT_FALSE(f.PageVisible(f.tabMaviroOptions));
    EXPECT_EQ(f.txtYorvName->text(), QStringLiteral("Reception"));
    EXPECT_EQ(f.cmbYorvDefaultDb->currentText(), QStringLiteral("91"));
    EXPECT_EQ(f.cmbYorvA[2]->currentText(), QStringLiteral("2"));  // "4827": the default's third digit
    EXPECT_EQ(f.cmbYorvDelayTime->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(f.chkYorvPnlSndDl->isChecked());
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_FALSE(IsShown(f.grbCalibrationTime));
                  f.cmbYorvDelayTime->setCurrentIndex(0);
                  f.cmbYorvDefaultDb->setCurrentIndex(f.cmbYorvDefaultDb->findText(QStringLiteral("Default db(A)")));
                  f.chkYorvPnlSndDl->setChecked(false);
                  f.cmbYorvA[0]->setCurrentIndex(9);
                  f.cmdOK->click();
              }),
              mrOk);
    const RNodeRec r = Panel(panel);
    EXPECT_EQ(r.ToneFire, 0);          // "0.5" is the first choice
    EXPECT_EQ(r.DefaultVolume, 91);    // a choice that is no number keeps the stored volume
    EXPECT_EQ(r.DefaultTone, 0);
    EXPECT_EQ(r.AccessCode3.str(), QStringLiteral("92a4"));
    EXPECT_EQ(r.LoopCount, 1);
    EXPECT_EQ(r.Pattern, 16);
}

TEST_F(NodeFixture, RepeatersLiveInTheFirstModulesChannels)
{
    MakeProject(1);
    const int panel = AddPanel('A', 1);
    TIOModule& modules = *nodes().FIOModules;
    ASSERT_TRUE(modules.FindFirstOfNode(uint16_t(panel)));
    const int module = modules.FRecNo;
    TIOChannel& channels = *modules.FChannels;
    ASSERT_TRUE(channels.FindChannel(uint16_t(module), 3));
    channels.FRecord.RepeaterFitted = 1;
    channels.FRecord.Location = QStringLiteral("Gate House");
    channels.Post();
    ASSERT_TRUE(channels.FindChannel(uint16_t(module), 5));
    channels.FRecord.Location = QString();
    channels.Post();
    // The navigator's repeater key opens the repeaters page.
    form->pgcPanelSettings->setProperty("Tag", 1);
    Open(panel);
    TfrmNode& f = *form;
    EXPECT_EQ(f.pgcPanelSettings->currentWidget(), f.tabYorvRepeaters);
    EXPECT_TRUE(f.chkRep[2]->isChecked());
    EXPECT_EQ(f.txtRep[2]->text(), QStringLiteral("Gate House"));
    EXPECT_EQ(Show([](TfrmNode& f) {
                  f.chkRep[4]->setChecked(true);  // empty text: the repeater's name
                  f.txtRep[5]->setText(QStringLiteral("Stores"));
                  f.chkRep[5]->setChecked(true);  // a text is kept
                  f.chkRep[2]->setChecked(false);  // unchecking changes no text
                  EXPECT_EQ(f.txtRep[4]->text(), QStringLiteral("Arvel Quintarn Repeater"));
                  EXPECT_EQ(f.txtRep[5]->text(), QStringLiteral("Stores"));
                  EXPECT_EQ(f.txtRep[2]->text(), QStringLiteral("Gate House"));
                  f.cmdOK->click();
              }),
              mrOk);
    for (const auto& [n, fitted, text] : {std::tuple{3, 0, "Gate House"}, std::tuple{5, 1, "Arvel Quintarn Repeater"},
                                         std::tuple{6, 1, "Stores"}}) {
        ASSERT_TRUE(channels.FindChannel(uint16_t(module), n));
        EXPECT_EQ(channels.FRecord.RepeaterFitted, fitted) << n;
        EXPECT_EQ(channels.FRecord.Location.str(), QString::fromLatin1(text)) << n;
    }
}

TEST_F(NodeFixture, SinglePanelWithoutModuleLeavesTheRepeatersAlone)
{
    MakeProject(1);
    const int panel = AddPanel('H', 1);
    TIOModule& modules = *nodes().FIOModules;
    ASSERT_TRUE(modules.FindFirstOfNode(uint16_t(panel)));
    nodes().DeleteIOModule(modules.FRecNo);
    const auto before = Files();
    Open(panel);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  for (int i = 0; i < 16; ++i) {
                      EXPECT_FALSE(f.chkRep[i]->isChecked());
                      EXPECT_TRUE(f.txtRep[i]->text().isEmpty());
                      EXPECT_FALSE(f.chkRep[i]->isEnabled());
                  }
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Files().at(net.FIOChanFile), before.at(net.FIOChanFile));
}

TEST_F(NodeFixture, RepeaterWithoutLoopsKeepsItsOwnTimesUnchecked)
{
    MakeProject();
    AddPanel('H', 1);
    const int none = AddPanel('0', 2);
    // Times a panel reported that fail the day check; the page that could mend them is hidden.
    EditPanel(none, [](RNodeRec& r) {
        for (auto& day : r.DayNightTimes)
            day[0] = day[1] = day[2] = day[3] = 0;
    });
    Open(none);
    EXPECT_FALSE(form->PageVisible(form->tabDayNight));
    EXPECT_EQ(Show([](TfrmNode& f) { f.cmdOK->click(); }), mrOk);
    EXPECT_EQ(Panel(none).DayNightTimes[3][2], 0);
}
