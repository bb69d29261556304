// The sensor mode change wizard on a small project: sensors and ranges taken out of and put back
// into the available list, the rows Finish writes (values, "A" panels, rows of sensors the project
// does not hold), and the name.
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "cause_effect/ZpCEModeCh.h"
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

class CEMode : public CEProjectFixture {
protected:
    std::unique_ptr<TfrmCEMode> w;

    // A sensor of the type at the address of loop `loopNumber`; its sub-address 0 set to the modes.
    void AddSensor(int panel, int loopNumber, int address, int type, int dayMode = 0, int dayValue = 400,
                   int nightMode = 0, int nightValue = 400)
    {
        TNetNode& nodes = *net.FNodes;
        TLoop& loops = *nodes.FLoops;
        ASSERT_TRUE(loops.FindLoop(panel, loopNumber));
        ASSERT_TRUE(nodes.AddDevice({panel}, {loops.FRecNo}, {type}, address, 3, QStringLiteral("Room %1").arg(address)));
        RSubDeviceRec& point = loops.FDevices->FSubDevices->At(loops.FDevices->FRecord.FirstSubDevice);
        point.Data1 = uint16_t(dayMode);
        point.Data2 = uint16_t(nightMode);
        point.DaySensitivity = uint16_t(dayValue);
        point.NightSensitivity = uint16_t(nightValue);
    }
    // A mode change with the rows; its RecNo.
    int AddMode(const QString& name, std::initializer_list<TRow> rows, int op = 2)
    {
        TCEMode& modes = *net.FModes;
        EXPECT_TRUE(net.AddMode(name));
        const int recNo = modes.FHeader.RecNo;
        modes.FHeader.Operator = op;
        EXPECT_TRUE(modes.Post(0));
        for (const TRow& r : rows) {
            EXPECT_TRUE(modes.AppendEntry(recNo));
            RModeEntryRec& e = modes.FEntry;
            std::tie(e.Node, e.Loop, e.FirstAddress, e.LastAddress, e.DayMode, e.DayValue, e.NightMode, e.NightValue) = r;
            EXPECT_TRUE(modes.Post(1));
        }
        return recNo;
    }
    std::vector<TRow> Rows(int recNo)
    {
        TCEMode& modes = *net.FModes;
        std::vector<TRow> rows;
        for (bool f = modes.FindFirstEntry(recNo); f; f = modes.FindNextEntry(recNo, modes.FEntryRecNo)) {
            const RModeEntryRec& e = modes.FEntry;
            rows.emplace_back(e.Node, e.Loop, e.FirstAddress, e.LastAddress, e.DayMode, e.DayValue, e.NightMode,
                              e.NightValue);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void Open(int recNo)
    {
        if (!w)
            w = std::make_unique<TfrmCEMode>();
        w->FillLists(&net, false);
        w->LoadEntry(recNo);
    }
    // Node, stored loop and address of every available sensor, in list order.
    std::vector<std::tuple<int, int, int>> Available() const
    {
        std::vector<std::tuple<int, int, int>> sensors;
        for (int i = 0; i < w->lstAvailSen->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* s = w->lstAvailSen->topLevelItem(i);
            sensors.emplace_back(s->text(TfrmCEMode::senNode).toInt(), s->text(TfrmCEMode::senLoop).toInt(),
                                 s->text(TfrmCEMode::senAddress).toInt());
        }
        return sensors;
    }
    void SelectAvailable(int loop, int address)
    {
        for (int i = 0; i < w->lstAvailSen->topLevelItemCount(); ++i) {
            QTreeWidgetItem* s = w->lstAvailSen->topLevelItem(i);
            if (s->text(TfrmCEMode::senLoop).toInt() == loop && s->text(TfrmCEMode::senAddress).toInt() == address) {
                w->lstAvailSen->setCurrentItem(s);
                return;
            }
        }
        ADD_FAILURE() << "no available sensor " << address << " on loop " << loop;
    }
    // Adds the selected sensor through the dialog, `fill` answering it.
    void AddThroughDialog(const std::function<void(TfrmModeDlg&)>& fill)
    {
        DialogScript script;
        script.Form(QStringLiteral("frmModeDlg"), [fill](QDialog* form) {
            auto& dlg = *static_cast<TfrmModeDlg*>(form);
            fill(dlg);
            dlg.cmdok->click();
        });
        w->cmdaddSensClick();
    }
    // Runs the wizard from its first page to Finish; the modal result.
    int FinishThrough(DialogScript& script)
    {
        script.Form(QStringLiteral("frmCEMode"), [this](QDialog*) {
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
    AddSensor(panel, 1, 6, kMultiSensor);
    AddPoint(panel, 0, 20, DeviceKindSensor, 0);  // no modes: never available
    const int mode = AddMode(QStringLiteral("Night"), {});
    Open(mode);
    w->ShowPage(1, 0);
    const std::vector<std::tuple<int, int, int>> all{{1, 0, 5}, {1, 0, 6}, {1, 0, 7}, {1, 0, 9}, {1, 0, 12}, {1, 1, 6}};
    EXPECT_EQ(all, Available());
    EXPECT_FALSE(w->cmdNext->isEnabled());

    SelectAvailable(0, 5);
    AddThroughDialog([](TfrmModeDlg& dlg) {
        EXPECT_EQ(QStringList({"006", "007", "009", "012"}),
                  [&dlg] {
                      QStringList ends;
                      for (int i = 0; i < dlg.cmbRange->count(); ++i)
                          ends << dlg.cmbRange->itemText(i);
                      return ends;
                  }());
        dlg.chkRange->click();
        dlg.cmbRange->setCurrentIndex(dlg.cmbRange->findText(QStringLiteral("009")));
    });
    const std::vector<std::tuple<int, int, int>> left{{1, 0, 12}, {1, 1, 6}};
    EXPECT_EQ(left, Available());
    ASSERT_EQ(1, w->lstModeCh->topLevelItemCount());
    const QTreeWidgetItem* line = w->lstModeCh->topLevelItem(0);
    EXPECT_EQ(QStringLiteral("Address / Range (5 Devices)"), line->text(TfrmCEMode::colType));
    EXPECT_EQ(QStringLiteral("Addresses 5 - 9"), line->text(TfrmCEMode::colRange));
    EXPECT_TRUE(w->cmdNext->isEnabled());

    w->lstModeCh->setCurrentItem(w->lstModeCh->topLevelItem(0));
    w->cmdRemoveClick();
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
    const int mode = AddMode(QStringLiteral("Night"),
                             {{1, 0, 5, 5, 0, 250, 2, 6000},
                              {1, 0, 40, 40, 1, 300, 1, 300},   // no sensor at 40 (yet)
                              {9, 0, 7, 8, 2, 5000, 0, 400},    // no panel 9
                              {2, 0, 3, 3, 2, 150, 3, 150}});   // an "A" panel takes no values
    {
        TCEMode& modes = *net.FModes;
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
        EXPECT_EQ(QStringLiteral("4"), dlg.txtDay->text());
        dlg.cmbDay->setCurrentIndex(2);
        dlg.txtDay->setText(QStringLiteral("0,53"));
        dlg.txtNight->setText(QStringLiteral("2.5"));
    });
    w->ShowPage(0, 0);
    DialogScript script;
    ASSERT_EQ(mrOk, FinishThrough(script));

    const std::vector<TRow> expected{{1, 0, 5, 5, 0, 250, 2, 6000},
                                     {1, 0, 6, 6, 2, 53, 0, 250},
                                     {1, 0, 40, 40, 1, 300, 1, 300},
                                     {2, 0, 3, 3, 2, 0, 3, 0},
                                     {9, 0, 7, 8, 2, 5000, 0, 400}};
    EXPECT_EQ(expected, Rows(mode));
    TCEMode& modes = *net.FModes;
    ASSERT_TRUE(modes.FindMode(mode));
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
        modes.FHeader.InputDevices.Set(0, cause);
        ASSERT_TRUE(modes.Post(0));
        Open(c.Mode);
        w->cmbLocation->setEditText(QString::fromLatin1(c.Typed));
        DialogScript script;
        ASSERT_EQ(mrOk, FinishThrough(script)) << c.Typed;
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
    const QList<QByteArray> before = RecordFiles();

    const struct {
        const char* what;
        QString TNetwork::*file;
    } cases[] = {{"the header", &TNetwork::FModeHdrFile}, {"the rows", &TNetwork::FModeDevFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(mode);
        w->cmbLocation->setEditText(QStringLiteral("Night lab"));
        w->ShowPage(1, 0);
        SelectAvailable(0, 6);
        AddThroughDialog([](TfrmModeDlg&) {});
        w->ShowPage(0, 0);
        {
            const TOneWriteRefused refused(net.*c.file, 10);
            DialogScript script;
            EXPECT_EQ(mrCancel, FinishThrough(script));
        }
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
    for (const auto& c : cases) {
        w->ShowPage(0, 0);
        w->Cause->LoadOperator(c.Operator);
        Tick(*w->Cause->lsvLoopInputs, callPoint, c.Tick);
        w->Cause->Timing.cmbstartday->setCurrentIndex(c.StartDay ? 8 : 0);
        emit w->Cause->Changed();
        EXPECT_EQ(c.Next, w->cmdNext->isEnabled())
            << "operator " << c.Operator << (c.Tick ? ", ticked" : "") << (c.StartDay ? ", start day" : "");
    }
}
