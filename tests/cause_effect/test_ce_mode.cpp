// The sensor mode change wizard on a small project: sensors and ranges taken out of and put back
// into the available list, the rows Finish writes (values, "A" panels, rows of sensors the project
// does not hold), the start and duration on the "Time" tab, and the name.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpModeDlg.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

constexpr int kMultiSensor = 14;  // Multi, Optical or Heat with a sensitivity
constexpr int kPhotoMonitor = 29;  // modes 1 to 5, on "A" panels

using TRow = std::tuple<int, int, int, int, int, int, int, int>;  // node, loop, first, last, modes and values

// Fixture for the mode change wizard. A test builds a project with AddSensor and AddMode, loads
// one mode into the wizard with Open, works its pages and dialogs, and reads the stored rows back
// with Rows. The helpers share the tables of net, whose current record moves with the finds and
// posts, so a test finds its mode again before it looks at the header.
class CEMode : public CEProjectFixture {
protected:
    // Made by the first Open and kept for later ones, so reopening also tests that the lists are
    // refilled. The helpers that use it need an Open before them.
    std::unique_ptr<TfrmCEMode> w;

    // A sensor of the type at the address of loop `loopNumber`; its sub-address 0 set to the modes.
    void AddSensor(int panel, int loopNumber, int address, int type, int dayMode = 0, int dayValue = 400,
                   int nightMode = 0, int nightValue = 400)
    {
        TNetNode& nodes = *net.FNodes;
        TLoop& loops = *nodes.FLoops;
        // Makes the wanted loop the current record, which the next line depends on when it takes
        // FRecNo. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(loops.FindLoop(panel, loopNumber));
        ASSERT_TRUE(nodes.AddDevice({panel}, {loops.FRecNo}, {type}, address, 3, QStringLiteral("Room %1").arg(address)));
        // The first sub-device is reached through the current device record, so this has to follow
        // AddDevice directly. The reference writes straight into the sub-device table, without a
        // Post.
        RSubDeviceRec& point = loops.FDevices->FSubDevices->At(loops.FDevices->FRecord.FirstSubDevice);
        point.Data1 = uint16_t(dayMode);
        point.Data2 = uint16_t(nightMode);
        // Sensitivities are held in hundredths of what the wizard shows: 400 reads "4" and 250
        // reads "2.5".
        point.DaySensitivity = uint16_t(dayValue);
        point.NightSensitivity = uint16_t(nightValue);
    }
    // A mode change with the rows; its RecNo.
    int AddMode(const QString& name, std::initializer_list<TRow> rows, int op = 2)
    {
        TCEMode& modes = *net.FModes;
        EXPECT_TRUE(net.AddMode(name));
        // Kept before the rows are appended, since both AppendEntry and the caller need the
        // header's number.
        const int recNo = modes.FHeader.RecNo;
        modes.FHeader.Operator = op;
        // Post(0) stores the header buffer and Post(1) the row buffer. A field changed in FHeader
        // or FEntry without the matching Post stays in memory only.
        EXPECT_TRUE(modes.Post(0));
        for (const TRow& r : rows) {
            EXPECT_TRUE(modes.AppendEntry(recNo));
            RModeEntryRec& e = modes.FEntry;
            // The fields are tied in the order of TRow, the same order Rows uses to read them
            // back. A change to one list has to be made in the other two.
            std::tie(e.Node, e.Loop, e.FirstAddress, e.LastAddress, e.DayMode, e.DayValue, e.NightMode, e.NightValue) = r;
            EXPECT_TRUE(modes.Post(1));
        }
        return recNo;
    }
    std::vector<TRow> Rows(int recNo)
    {
        TCEMode& modes = *net.FModes;
        std::vector<TRow> rows;
        // The search goes on from FEntryRecNo, the row just read, so nothing in the loop body may
        // move the table to another row.
        for (bool f = modes.FindFirstEntry(recNo); f; f = modes.FindNextEntry(recNo, modes.FEntryRecNo)) {
            const RModeEntryRec& e = modes.FEntry;
            rows.emplace_back(e.Node, e.Loop, e.FirstAddress, e.LastAddress, e.DayMode, e.DayValue, e.NightMode,
                              e.NightValue);
        }
        // Sorted by node, loop and address, so that a comparison does not depend on the order in
        // which Finish wrote the rows.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void Open(int recNo)
    {
        if (!w)
            w = std::make_unique<TfrmCEMode>();
        // FillLists goes first: it is the call that hands the project over, while LoadEntry gets
        // only a record number.
        w->FillLists(&net, false);
        w->LoadEntry(recNo);
    }
    // Node, stored loop and address of every available sensor, in list order.
    std::vector<std::tuple<int, int, int>> Available() const
    {
        std::vector<std::tuple<int, int, int>> sensors;
        for (int i = 0; i < w->lstAvailSen->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* s = w->lstAvailSen->topLevelItem(i);
            // The columns hold text, so the numbers are compared as integers and leading zeros
            // make no difference.
            sensors.emplace_back(s->text(TfrmCEMode::senNode).toInt(), s->text(TfrmCEMode::senLoop).toInt(),
                                 s->text(TfrmCEMode::senAddress).toInt());
        }
        return sensors;
    }
    void SelectAvailable(int loop, int address)
    {
        for (int i = 0; i < w->lstAvailSen->topLevelItemCount(); ++i) {
            QTreeWidgetItem* s = w->lstAvailSen->topLevelItem(i);
            // The panel is not compared. If two panels had a sensor at the same loop and address,
            // the first in list order would be taken, so tests keep such pairs apart.
            if (s->text(TfrmCEMode::senLoop).toInt() == loop && s->text(TfrmCEMode::senAddress).toInt() == address) {
                w->lstAvailSen->setCurrentItem(s);
                return;
            }
        }
        // Reached only when no row matched. It fails the test without stopping it, and the current
        // item stays what it was.
        ADD_FAILURE() << "no available sensor " << address << " on loop " << loop;
    }
    // Adds the selected sensor through the dialog, `fill` answering it.
    void AddThroughDialog(const std::function<void(TfrmModeDlg&)>& fill)
    {
        DialogScript script;
        // The answer has to be scripted before the click below, because the dialog runs modally
        // inside that call. The cast depends on the form name matching the dialog's class.
        script.Form(QStringLiteral("frmModeDlg"), [fill](QDialog* form) {
            auto& dlg = *static_cast<TfrmModeDlg*>(form);
            fill(dlg);
            // OK comes after fill, so the dialog closes with the values fill has set. An empty
            // fill accepts what the dialog proposes.
            dlg.cmdok->click();
        });
        // Calls the handler directly, so it does not show whether the button itself was enabled.
        w->cmdaddSensClick();
    }
    // Runs the wizard from its first page to Finish; the modal result.
    int FinishThrough(DialogScript& script)
    {
        script.Form(QStringLiteral("frmCEMode"), [this](QDialog*) {
            // Clicks from whatever page is showing, so a test that has gone to another page
            // returns to page 0 first. The bound of three and the check of Next end the loop even
            // when a page refuses to go on.
            for (int page = 0; page < 3 && w->cmdNext->isEnabled(); ++page)
                w->cmdNext->click();
        });
        return ShowModal(w.get());
    }
};

}  // namespace

TEST_F(CEMode, RangeTakesItsSensorsOutAndRemoveGivesThemBack)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1, 2);
    for (int address : {5, 6, 7, 9, 12})
        AddSensor(panel, 0, address, kMultiSensor);
    // The same address as one on loop 0, to show that a range from 5 to 9 takes nothing from
    // another loop.
    AddSensor(panel, 1, 6, kMultiSensor);
    AddPoint(panel, 0, 20, DeviceKindSensor, 0);  // no modes: never available
    // Without rows the mode has no lines, which is why Next is expected to be disabled on the
    // lines page until one is added.
    const int mode = AddMode(QStringLiteral("Night"), {});
    Open(mode);
    w->ShowPage(1, 0);
    const std::vector<std::tuple<int, int, int>> all{{1, 0, 5}, {1, 0, 6}, {1, 0, 7}, {1, 0, 9}, {1, 0, 12}, {1, 1, 6}};
    EXPECT_EQ(all, Available());
    EXPECT_FALSE(w->cmdNext->isEnabled());

    SelectAvailable(0, 5);
    AddThroughDialog([](TfrmModeDlg& dlg) {
        // The possible ends are the sensors after 005 on the same loop. Address 8 has no sensor
        // and is not offered, and 006 appears once although loop 1 has a 6 too.
        EXPECT_EQ(QStringList({"006", "007", "009", "012"}),
                  [&dlg] {
                      QStringList ends;
                      for (int i = 0; i < dlg.cmbRange->count(); ++i)
                          ends << dlg.cmbRange->itemText(i);
                      return ends;
                  }());
        // click() sends the clicked signal as a person's click would, which setChecked() does not.
        dlg.chkRange->click();
        dlg.cmbRange->setCurrentIndex(dlg.cmbRange->findText(QStringLiteral("009")));
    });
    // The range 5 to 9 took out 5, 6, 7 and 9. Address 12 lies past its end and the other 6 is on
    // loop 1.
    const std::vector<std::tuple<int, int, int>> left{{1, 0, 12}, {1, 1, 6}};
    EXPECT_EQ(left, Available());
    ASSERT_EQ(1, w->lstModeCh->topLevelItemCount());
    const QTreeWidgetItem* line = w->lstModeCh->topLevelItem(0);
    // The figure is the number of addresses the range spans, 9 - 5 + 1 = 5, not the four sensors
    // that left the list.
    EXPECT_EQ(QStringLiteral("Address / Range (5 Devices)"), line->text(TfrmCEMode::colType));
    EXPECT_EQ(QStringLiteral("Addresses 5 - 9"), line->text(TfrmCEMode::colRange));
    EXPECT_TRUE(w->cmdNext->isEnabled());

    w->lstModeCh->setCurrentItem(w->lstModeCh->topLevelItem(0));
    w->cmdRemoveClick();
    // The comparison is in list order, so the sensors must return to their old places and not to
    // the end of the list.
    EXPECT_EQ(all, Available());
    EXPECT_FALSE(w->cmdNext->isEnabled());
}

TEST_F(CEMode, FinishWritesTheValuesTheLinesShow)
{
    MakeProject();
    const int hPanel = AddPanel(QStringLiteral("H"), 1);
    const int aPanel = AddPanel(QStringLiteral("A"), 2);
    AddSensor(hPanel, 0, 5, kMultiSensor, 0, 250, 2, 6000);
    AddSensor(hPanel, 0, 6, kMultiSensor);
    AddSensor(aPanel, 0, 3, kPhotoMonitor, 2, 0, 3, 0);
    const int cause = AddPoint(hPanel, 0, 30, DeviceKindCallPoint, 0);
    // Rows name a panel by its node number, not its record number. Two of these four have no
    // sensor to match and get no line in the wizard, yet Finish has to keep them.
    const int mode = AddMode(QStringLiteral("Night"),
                             {{1, 0, 5, 5, 0, 250, 2, 6000},
                              {1, 0, 40, 40, 1, 300, 1, 300},   // no sensor at 40 (yet)
                              {9, 0, 7, 8, 2, 5000, 0, 400},    // no panel 9
                              {2, 0, 3, 3, 2, 150, 3, 150}});   // an "A" panel takes no values
    {
        TCEMode& modes = *net.FModes;
        // Brings the mode into the header buffer before it is changed; the Post below then stores
        // the cause, start and duration together.
        ASSERT_TRUE(modes.FindMode(mode));
        modes.FHeader.InputDevices.Set(0, cause);
        modes.FHeader.StartDay = 3;
        modes.FHeader.StartHour = 7;
        modes.FHeader.StartMinute = 45;
        modes.FHeader.DurationHours = 1;
        modes.FHeader.DurationMinutes = 30;
        ASSERT_TRUE(modes.Post(0));
    }
    Open(mode);
    // The rows past the missing ones load too, and so do the causes and the start.
    EXPECT_EQ(2, w->lstModeCh->topLevelItemCount());
    EXPECT_TRUE(Ticked(*w->Cause->lsvLoopInputs, cause));
    EXPECT_EQ(3, w->Cause->Timing.cmbstartday->currentIndex());
    EXPECT_EQ(QStringLiteral("2.5"), w->lstModeCh->topLevelItem(0)->text(TfrmCEMode::colDayValue));

    w->ShowPage(1, 0);
    SelectAvailable(0, 6);
    AddThroughDialog([](TfrmModeDlg& dlg) {
        // Sensor 6 was added with the default 400, which the dialog proposes as 4.
        EXPECT_EQ(QStringLiteral("4"), dlg.txtDay->text());
        dlg.cmbDay->setCurrentIndex(2);
        // A comma is taken as the decimal sign as well as a point: "0,53" is stored as 53 and
        // "2.5" as 250.
        dlg.txtDay->setText(QStringLiteral("0,53"));
        dlg.txtNight->setText(QStringLiteral("2.5"));
    });
    // FinishThrough clicks on from the page showing, so the wizard is put back on its first page.
    w->ShowPage(0, 0);
    DialogScript script;
    ASSERT_EQ(mrOk, FinishThrough(script));

    // The new row for sensor 6 has day mode 2 from the dialog and night mode 0, which was not
    // touched. The rows for address 40 and node 9 come through unchanged, and the "A" panel's row
    // has its 150s replaced by 0.
    const std::vector<TRow> expected{{1, 0, 5, 5, 0, 250, 2, 6000},
                                     {1, 0, 6, 6, 2, 53, 0, 250},
                                     {1, 0, 40, 40, 1, 300, 1, 300},
                                     {2, 0, 3, 3, 2, 0, 3, 0},
                                     {9, 0, 7, 8, 2, 5000, 0, 400}};
    EXPECT_EQ(expected, Rows(mode));
    TCEMode& modes = *net.FModes;
    ASSERT_TRUE(modes.FindMode(mode));
    // Four rows were there and one was added; the two without a line in the wizard are counted
    // too.
    EXPECT_EQ(5, modes.FHeader.RowCount);
    EXPECT_EQ(1, modes.FHeader.InputCount);
    EXPECT_EQ(cause, modes.FHeader.InputDevices.Get(0));
    EXPECT_EQ(-1, modes.FHeader.InputDevices.Get(1));
    EXPECT_EQ(std::make_tuple(3, 7, 45, 1, 30),
              std::make_tuple(modes.FHeader.StartDay, modes.FHeader.StartHour, modes.FHeader.StartMinute,
                              modes.FHeader.DurationHours, modes.FHeader.DurationMinutes));
    EXPECT_EQ(2, modes.FHeader.Operator);

    // Opened and finished again without a change, the same rows.
    Open(mode);
    // A second pass shows that the rows without a line are neither lost nor written twice when the
    // mode is saved again.
    DialogScript again;
    ASSERT_EQ(mrOk, FinishThrough(again));
    EXPECT_EQ(expected, Rows(mode));
}

TEST_F(CEMode, FinishNamesAfterTheOthers)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    AddSensor(panel, 0, 5, kMultiSensor);
    const int cause = AddPoint(panel, 0, 30, DeviceKindCallPoint, 0);
    const TRow row{1, 0, 5, 5, 0, 400, 0, 400};
    AddMode(QStringLiteral("Office"), {row});
    AddMode(QStringLiteral("Office (1)"), {row});
    const int lab = AddMode(QStringLiteral("Lab"), {row});
    const struct {
        int Mode;
        const char* Typed;
        const char* Saved;
    } cases[] = {{lab, "OFFICE", "OFFICE (2)"}, {lab, "Lab", "Lab"}, {0, "Office", "Office"}};
    for (const auto& c : cases) {
        TCEMode& modes = *net.FModes;
        ASSERT_TRUE(modes.FindMode(c.Mode));
        // An OR mode without a cause or a start day keeps Next disabled on the cause page, so
        // Finish could not be reached without this.
        modes.FHeader.InputDevices.Set(0, cause);
        ASSERT_TRUE(modes.Post(0));
        Open(c.Mode);
        w->cmbLocation->setEditText(QString::fromLatin1(c.Typed));
        DialogScript script;
        ASSERT_EQ(mrOk, FinishThrough(script)) << c.Typed;
        // Found again so that the name compared is the stored one and not what the buffer held
        // before Finish.
        ASSERT_TRUE(modes.FindMode(c.Mode));
        EXPECT_EQ(QString::fromLatin1(c.Saved), modes.FHeader.Name.str()) << c.Typed;
    }
}

// A Finish whose header or rows the disk refuses leaves the mode as it was, every record file byte
// for byte, and ends as if cancelled.
TEST_F(CEMode, AFinishTheDiskRefusesLeavesTheModeAsItWas)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    AddSensor(panel, 0, 5, kMultiSensor);
    AddSensor(panel, 0, 6, kMultiSensor);
    const int cause = AddPoint(panel, 0, 30, DeviceKindCallPoint, 0);
    const int mode = AddMode(QStringLiteral("Lab"), {{1, 0, 5, 5, 0, 400, 0, 400}});
    TCEMode& modes = *net.FModes;
    ASSERT_TRUE(modes.FindMode(mode));
    modes.FHeader.InputDevices.Set(0, cause);
    ASSERT_TRUE(modes.Post(0));
    // Taken after the last Post of the set-up, so any later difference comes from a refused
    // Finish.
    const QList<QByteArray> before = RecordFiles();

    const struct {
        const char* what;
        // A pointer to a member of TNetwork, so that one loop can aim the refusal at either file.
        QString TNetwork::*file;
    } cases[] = {{"the header", &TNetwork::FModeHdrFile}, {"the rows", &TNetwork::FModeDevFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads the stored mode afresh in both rounds. Sensor 6 is available again in the second
        // only because the first stored nothing.
        Open(mode);
        w->cmbLocation->setEditText(QStringLiteral("Night lab"));
        w->ShowPage(1, 0);
        SelectAvailable(0, 6);
        AddThroughDialog([](TfrmModeDlg&) {});
        w->ShowPage(0, 0);
        {
            // Lives just as long as the Finish and is gone before the files are read back. In
            // net.*c.file the member access c.file binds first, giving the file name held by net.
            const TOneWriteRefused refused(net.*c.file, 10);
            DialogScript script;
            EXPECT_EQ(mrCancel, FinishThrough(script));
        }
        // With the rows refused, the new name must not remain in the header file either, which is
        // why the record files are compared together.
        EXPECT_EQ(RecordFiles(), before);
        ASSERT_TRUE(modes.FindMode(mode));
        EXPECT_EQ(QStringLiteral("Lab"), modes.FHeader.Name.str());
    }
}

TEST_F(CEMode, CausePageNextByOperatorAndCount)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    AddSensor(panel, 0, 5, kMultiSensor);
    const int callPoint = AddPoint(panel, 0, 30, DeviceKindCallPoint, 0);
    const int sensor = AddPoint(panel, 0, 31, DeviceKindSensor, 0);
    const int mode = AddMode(QStringLiteral("Night"), {{1, 0, 5, 5, 0, 400, 0, 400}});
    Open(mode);
    EXPECT_TRUE(ListHolds(*w->Cause->lsvLoopInputs, callPoint));
    EXPECT_FALSE(ListHolds(*w->Cause->lsvLoopInputs, sensor));  // a sensor starts no mode change
    // The start day counts as one cause.
    const struct {
        int Operator;  // 1 AND, 2 OR, 4 Coincidence
        bool Tick, StartDay, Next;
    } cases[] = {
        {2, false, true, true}, {2, false, false, false}, {2, true, false, true}, {1, true, false, false},
        {1, true, true, true},  {4, false, true, false},  {4, true, true, true},
    };
    // Next needs one cause under OR and two under AND or Coincidence. A tick alone counts 1 and
    // fails AND; a tick with a start day counts 2 and passes. The operator, tick and day are set
    // anew for each case, so nothing carries over.
    for (const auto& c : cases) {
        w->ShowPage(0, 0);
        w->Cause->LoadOperator(c.Operator);
        Tick(*w->Cause->lsvLoopInputs, callPoint, c.Tick);
        // Index 8 is "Every Day" and index 0 is "OFF", which counts as no cause.
        w->Cause->Timing.cmbstartday->setCurrentIndex(c.StartDay ? 8 : 0);
        // Sent by hand so that the check of Next does not depend on which of the calls above
        // report a change themselves.
        emit w->Cause->Changed();
        EXPECT_EQ(c.Next, w->cmdNext->isEnabled())
            << "operator " << c.Operator << (c.Tick ? ", ticked" : "") << (c.StartDay ? ", start day" : "");
    }
}

namespace {

// Clears the box and types the text into it key by key; the box refuses a key that would take it
// past its range.
void Type(QAbstractSpinBox* box, const QString& text)
{
    auto* edit = box->findChild<QLineEdit*>();
    // del() removes the selected text, so the box starts out empty, and an empty text leaves it
    // that way.
    edit->selectAll();
    edit->del();
    // insert() keeps the new text only if the box's validator accepts it. With a maximum of 23,
    // "24" inserted whole would be refused and leave nothing; key by key the 2 stays and the 4 is
    // refused, so the box reads 2.
    for (const QChar key : text)
        edit->insert(QString(key));
}

// A person changes only what shows and is enabled.
void ExpectReachable(const QWidget* control)
{
    // isVisible() is true only when the parents show as well, so the form has to be open and the
    // control's tab in front.
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString() << " is hidden";
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString() << " is disabled";
}

}  // namespace

// The "Time" tab shows the entry's start and duration, runs their handlers as they change, and
// Finish stores what it shows.
TEST_F(CEMode, TimeTabShowsTheStartAndDurationAndFinishStoresThem)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    AddSensor(panel, 0, 5, kMultiSensor);
    const int mode = AddMode(QStringLiteral("Night"), {{1, 0, 5, 5, 0, 400, 0, 400}});  // OR: the day is its cause
    TCEMode& modes = *net.FModes;
    ASSERT_TRUE(modes.FindMode(mode));
    std::tie(modes.FHeader.StartDay, modes.FHeader.StartHour, modes.FHeader.StartMinute, modes.FHeader.DurationHours,
             modes.FHeader.DurationMinutes) = std::make_tuple(3, 7, 45, 1, 1);
    ASSERT_TRUE(modes.Post(0));
    Open(mode);

    DialogScript script;
    // The checks run while the wizard is open, because before that its controls would count as
    // hidden. An ASSERT that fails in here leaves the lambda, not the test.
    script.Form(QStringLiteral("frmCEMode"), [this](QDialog*) {
        TCETiming& t = w->Cause->Timing;
        QTabWidget* tabs = w->Cause->Tabs;
        const int time = tabs->indexOf(w->Cause->tabTime);
        ASSERT_TRUE(tabs->isTabVisible(time));
        tabs->setCurrentIndex(time);
        for (const QWidget* control :
             std::initializer_list<const QWidget*>{t.cmbstartday, t.lblstartday, t.dtpCause, t.cmbDurHr, t.cmbDurMin})
            ExpectReachable(control);
        EXPECT_FALSE(t.cmbDelayHr->isVisible());  // a mode change has no delay
        EXPECT_FALSE(t.cmbDelayMin->isVisible());

        QStringList days;
        for (int i = 0; i < t.cmbstartday->count(); ++i)
            days << t.cmbstartday->itemText(i);
        // The position in the list is the stored StartDay: 0 is OFF, 3 is Tuesday and 8 is Every
        // Day.
        EXPECT_EQ(QStringList({"OFF", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                               "Every Day"}),
                  days);
        EXPECT_EQ(QStringLiteral("Tuesday"), t.cmbstartday->currentText());
        EXPECT_EQ(QStringLiteral("07:45"), t.dtpCause->text());
        EXPECT_EQ(QStringLiteral("1"), t.cmbDurHr->text());
        EXPECT_EQ(QStringLiteral("1"), t.cmbDurMin->text());
        EXPECT_FALSE(w->lblUntimed->isVisible());
        EXPECT_EQ(std::make_tuple(0, 23, 0, 59),
                  std::make_tuple(t.cmbDurHr->minimum(), t.cmbDurHr->maximum(), t.cmbDurMin->minimum(),
                                  t.cmbDurMin->maximum()));

        // The start time takes a day; the note stands while both durations read 0, an emptied box
        // reading 0; a figure past the box's range is not taken.
        const struct {
            int Day;
            const char* Hours;
            const char* Minutes;
            bool TimeEnabled, Untimed;
            int HoursRead, MinutesRead;
        } cases[] = {
            {0, "1", "1", false, false, 1, 1}, {8, "", "", true, true, 0, 0},     {1, "1", "0", true, false, 1, 0},
            {1, "0", "", true, true, 0, 0},    {7, "0", "5", true, false, 0, 5},  {7, "24", "60", true, false, 2, 6},
        };
        // The cases work on the same open form. Type empties a box before filling it, so no figure
        // is left over from the case before.
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("day %1, \"%2\" : \"%3\"").arg(c.Day).arg(c.Hours, c.Minutes).toStdString());
            t.cmbstartday->setCurrentIndex(c.Day);
            Type(t.cmbDurHr, QString::fromLatin1(c.Hours));
            Type(t.cmbDurMin, QString::fromLatin1(c.Minutes));
            EXPECT_EQ(c.TimeEnabled, t.dtpCause->isEnabled());
            EXPECT_EQ(c.TimeEnabled, t.lblstartday->isEnabled());
            EXPECT_EQ(c.Untimed, w->lblUntimed->isVisible());
            EXPECT_EQ(c.HoursRead, t.cmbDurHr->value());
            EXPECT_EQ(c.MinutesRead, t.cmbDurMin->value());
        }

        // Day 6 is Friday. A day has to be set before the time, as the time box is disabled while
        // the day is OFF.
        t.cmbstartday->setCurrentIndex(6);
        ExpectReachable(t.dtpCause);
        t.dtpCause->setTime(QTime(18, 20));
        Type(t.cmbDurHr, QStringLiteral("2"));
        Type(t.cmbDurMin, QStringLiteral("30"));
        // The same walk as in FinishThrough, repeated here because this form's script is already
        // taken up by the checks above.
        for (int page = 0; page < 3 && w->cmdNext->isEnabled(); ++page)
            w->cmdNext->click();
    });
    ASSERT_EQ(mrOk, ShowModal(w.get()));
    ASSERT_TRUE(modes.FindMode(mode));
    EXPECT_EQ(std::make_tuple(6, 18, 20, 2, 30),
              std::make_tuple(modes.FHeader.StartDay, modes.FHeader.StartHour, modes.FHeader.StartMinute,
                              modes.FHeader.DurationHours, modes.FHeader.DurationMinutes));
}

// The action, disablement and test mode wizards carry an entry's start, delay and duration without
// showing them: on none of their cause tabs does a timing control show.
TEST_F(CEMode, TheActionDisablementAndTestWizardsShowNoTiming)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    TfrmCEActionWiz action;
    action.FillLists(&net, false, false);
    TfrmCEDis disablement;
    disablement.FillLists(&net, false);
    TfrmCETestWiz test;
    test.FillLists(&net, false);
    // Base class pointers let one loop serve the three wizards, each paired with its own cause
    // inputs. They are local objects and outlive the loop.
    const std::pair<TCEWizard*, TCECauseInputs*> wizards[] = {
        {&action, action.Cause}, {&disablement, disablement.Cause}, {&test, test.Cause}};
    for (const auto& [wizard, cause] : wizards) {
        DialogScript script;
        script.Form(wizard->objectName(), [cause](QDialog* form) {
            const TCETiming& t = cause->Timing;
            for (int tab = 0; tab < cause->Tabs->count(); ++tab) {
                if (!cause->Tabs->isTabVisible(tab))
                    continue;
                // A control on a tab that is not in front is never visible, so without this step
                // the check below would pass for the tabs behind whatever they held.
                cause->Tabs->setCurrentIndex(tab);
                for (const QWidget* control :
                     std::initializer_list<const QWidget*>{t.cmbstartday, t.lblstartday, t.dtpCause, t.cmbDelayHr,
                                                           t.cmbDelayMin, t.cmbDurHr, t.cmbDurMin})
                    EXPECT_FALSE(control->isVisible())
                        << form->objectName().toStdString() << ": " << control->objectName().toStdString();
            }
            // Closes the wizard without walking its pages; the value comes back as the result of
            // ShowModal below.
            form->done(mrCancel);
        });
        EXPECT_EQ(mrCancel, ShowModal(wizard));
    }
}
