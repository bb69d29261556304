// What OK refuses, with its message, the page it brings forward and the control it focuses; that a
// refusal followed by Cancel leaves every record as it was; and what OK writes once it passes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "model/WDevice.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "platform/RadioGroup.h"
#include "tests/editors/EditFixture.h"

namespace {

using EditOK = EditFixture;

constexpr int kIonMonitor = 34;  // 'A', 25 to 70
constexpr int kPhotoSensor = 11; // 'H', 1 to 5

// One row of the table. The last two fields carry the verdict: with `focus` set, OK must leave the
// form open and the test cancels it; with `focus` null, OK must close it. `message` is separate
// from that, since a row can be refused without a box: the empty zone has no message but does
// expect focus on speZone.
struct Refusal {
    const char* name;
    char protocol;
    int type;
    int subAddress;
    std::function<void(TfrmEdit&)> enter;  // what the user types before pressing OK
    QString message;                       // empty: no box
    // A page of 0 or more also makes the test start from pgInput, so the later check shows that OK
    // moved the form. With -1 both the move and the check are skipped.
    int page;                              // the page in front afterwards, -1 any
    std::function<QWidget*(TfrmEdit&)> focus;  // nullptr: the form closes with OK
};

// Types into the line edits of the two combo boxes instead of picking entries, so that a row can
// enter what no list would offer, such as "5x", "80" or nothing. Both boxes must be editable, as
// lineEdit() is null otherwise.
void SetSensitivities(TfrmEdit& f, const char* day, const char* night)
{
    f.cmbDaySens->lineEdit()->setText(QLatin1String(day));
    f.cmbNightSens->lineEdit()->setText(QLatin1String(night));
}

// Fills the threshold boxes from the first one on. There are four boxes, so a caller may pass at
// most four texts; with fewer, the remaining boxes keep what they had.
void SetThresholds(TfrmEdit& f, std::initializer_list<const char*> texts)
{
    QLineEdit* const boxes[] = {f.edThresh1, f.edThresh2, f.edThresh3, f.edThresh4};
    int k = 0;
    for (const char* t : texts)
        boxes[k++]->setText(QLatin1String(t));
    // The upper limit comes first: 24 and 3 lead to the message "between  3 & 24". It gives the
    // threshold rows a known range, in which 10, 8 and 6 lie and 30 does not.
    f.SetSensitivityRange(24, 3);
}

// Runs each row on a newly made project with one device: fill the form, enter the row's values,
// press OK, then compare the result, page and focus with the row.
TEST_F(EditOK, RefusalsNameTheirFaultBringItsPageForwardAndFocusIt)
{
    // The two spaces before 25 belong to the expected text.
    const QString range = QStringLiteral("Sensitivity to be between  25 & 70");
    // The expected control is looked up in the form handed in when the check runs, because the
    // table is built before a row has opened the form.
    const auto day = [](TfrmEdit& f) -> QWidget* { return f.cmbDaySens; };
    const auto night = [](TfrmEdit& f) -> QWidget* { return f.cmbNightSens; };
    // Counts from 1, as the messages do, so threshold(2) is boxes[1], which is edThresh2. When a
    // pair is out of order, the focus goes to the first of the two.
    const auto threshold = [](int k) {
        return [k](TfrmEdit& f) -> QWidget* {
            QLineEdit* const boxes[] = {f.edThresh1, f.edThresh2, f.edThresh3, f.edThresh4};
            return boxes[k - 1];
        };
    };
    const auto zone = [](TfrmEdit& f) -> QWidget* { return f.speZone; };
    const int sensor = TfrmEdit::pgSensor;
    // The sensitivity rows stand on both sides of each limit: 24 and 71 are refused, 25 and 70
    // pass. The threshold rows do the same for the order: 10 10 8 6 passes, so equal neighbours
    // are accepted although the message says "greater", while 10 12 8 6 fails at the first pair.
    // The order is checked for sub-addresses 1 and 2 of these modules but not for 0.
    const Refusal cases[] = {
        {"day above the range", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "80", "55"); }, range, sensor, day},
        {"day below the range", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "24", "55"); }, range, sensor, day},
        {"range ends pass", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "25", "70"); }, {}, -1, nullptr},
        {"unreadable day", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "5x", "55"); },
         "Invalid day sensitivity", sensor, day},
        {"empty night", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "55", ""); },
         "Invalid night sensitivity", sensor, night},
        {"night above the range", 'A', kIonMonitor, 0, [](TfrmEdit& f) { SetSensitivities(f, "55", "71"); }, range, sensor,
         night},
        {"decimal comma", 'H', kPhotoSensor, 0, [](TfrmEdit& f) { SetSensitivities(f, "1,5", "2"); }, {}, -1, nullptr},
        {"range from the labels", 'H', kPhotoSensor, 0,
         [](TfrmEdit& f) {
             // Sets both limits to 0, so the 1 and 5 in the expected message cannot come from the
             // range set here. The 5.5 is then refused as above 5.
             f.SetSensitivityRange(0, 0);
             SetSensitivities(f, "5.5", "2");
         },
         "Sensitivity to be between  1 & 5", sensor, day},
        {"thresholds 10 10 8 6", 'H', 103, 1, [](TfrmEdit& f) { SetThresholds(f, {"10", "10", "8", "6"}); }, {}, -1,
         nullptr},
        {"thresholds 10 12 8 6", 'H', 103, 1, [](TfrmEdit& f) { SetThresholds(f, {"10", "12", "8", "6"}); },
         "Threshold 1 Must be greater than Threshold 2", -1, threshold(1)},
        {"thresholds 10 8 9 6", 'H', 103, 1, [](TfrmEdit& f) { SetThresholds(f, {"10", "8", "9", "6"}); },
         "Threshold 2 Must be greater than Threshold 3", -1, threshold(2)},
        {"thresholds 10 8 6 7", 'H', 104, 2, [](TfrmEdit& f) { SetThresholds(f, {"10", "8", "6", "7"}); },
         "Threshold 3 Must be greater than Threshold 4", -1, threshold(3)},
        {"unreadable threshold is read before it is compared", 'H', 103, 1,
         [](TfrmEdit& f) { SetThresholds(f, {"10", "abc", "8", "6"}); }, "Invalid day sensitivity", -1, threshold(2)},
        {"threshold outside the range", 'H', 103, 1, [](TfrmEdit& f) { SetThresholds(f, {"30", "10", "8", "6"}); },
         "Sensitivity to be between  3 & 24", -1, threshold(1)},
        {"thresholds of sub-address 0 are not checked", 'H', 103, 0,
         [](TfrmEdit& f) { SetThresholds(f, {"10", "12", "8", "6"}); }, {}, -1, nullptr},
        {"empty zone", 'H', 0, 0, [](TfrmEdit& f) { f.speZone->setText(QString()); }, {}, -1, zone},
        {"zone that is no number", 'H', 0, 0, [](TfrmEdit& f) { f.speZone->setText(QStringLiteral("1a")); }, {}, -1, zone},
        {"first family: no device checks", 'A', 28, 0, [](TfrmEdit& f) { SetSensitivities(f, "80", "x"); }, {}, -1,
         nullptr},
        {"sounder-off typed outside 0 to 60", 'H', 114, 0, [](TfrmEdit& f) { f.speSounderOff->setText("65"); },
         "Sounder off timeout to be between 0 & 60 minutes", TfrmEdit::pgOutput,
         [](TfrmEdit& f) -> QWidget* { return f.speSounderOff; }},
        {"sounder-off typed", 'H', 114, 0, [](TfrmEdit& f) { f.speSounderOff->setText("45"); }, {}, -1, nullptr},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject(c.protocol);
        const int device = AddDevice(c.type, 1);
        FillLoopPoint(device, c.subAddress);
        const int result = Show(
            [&c](TfrmEdit& f) {
                c.enter(f);
                // Starts on another page than the expected one; otherwise the page check would
                // also hold if OK never changed the page.
                if (c.page >= 0)
                    f.SetActivePageIndex(TfrmEdit::pgInput);
                f.cmdOK->click();
                // OK has already closed the form in a row that passes, so there is no focus to
                // look at and nothing to cancel.
                if (!c.focus)
                    return;
                EXPECT_TRUE(f.isVisible());
                if (c.page >= 0) {
                    EXPECT_EQ(f.pgcEdit->currentIndex(), c.page);
                }
                // QWidget::focusWidget() names the control that has the focus within the form, or
                // would get it once the window is active, so the check does not need the window to
                // be active.
                EXPECT_EQ(f.focusWidget(), c.focus(f)) << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "none");
                // A refused form is still open. Cancelling it ends Show and gives the mrCancel
                // expected below.
                f.cmdCancel->click();
            },
            [&c](DialogScript& s) {
                if (!c.message.isEmpty())
                    s.Message(c.message);
            });
        EXPECT_EQ(result, c.focus ? mrCancel : mrOk);
        // GoogleTest calls SetUp and TearDown once for the whole test, so the rows are separated
        // by hand. TearDown comes first, and the closing SetUp leaves a live fixture for the
        // TearDown that the framework still runs.
        TearDown();
        SetUp();
    }
}

// A multi-sensor's day and night modes each bring their own range: the night sensitivity is checked
// against the night mode's range, never the day's.
TEST_F(EditOK, NightSensitivityIsCheckedAgainstTheNightModesRange)
{
    constexpr int kMultiSensor = 14;  // 'H': multi 1 to 5, optical 1 to 5, heat 0 to 88
    // These numbers serve both as the words stored in the record and as the indexes expected in
    // the two mode lists.
    enum { modeMulti = 0, modeHeat = 2 };
    // The night values are chosen so that the day's range would give the opposite verdict: 60 is
    // fine for heat (0 to 88) but not for multi, and 6 is too much for multi (1 to 5) but fine for
    // heat.
    const struct {
        const char* name;
        int dayMode, nightMode;
        const char *day, *night;
        QString message;  // empty: OK passes
    } cases[] = {
        {"heat night above the multi range", modeMulti, modeHeat, "3", "60", {}},
        {"multi night above its range under a heat day", modeHeat, modeMulti, "60", "6",
         QStringLiteral("Sensitivity to be between  1 & 5")},
        {"multi night within its range under a heat day", modeHeat, modeMulti, "60", "4", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject('H');
        const int device = AddDevice(kMultiSensor, 1);
        // Data1 holds the day mode and Data2 the night mode. They are set before the fill, which
        // takes the two lists' selection from them.
        Sub(device).Data1 = uint16_t(c.dayMode);
        Sub(device).Data2 = uint16_t(c.nightMode);
        FillLoopPoint(device);
        const int result = Show(
            [&c](TfrmEdit& f) {
                // Makes sure the modes arrived in the form; without them the range checks below
                // would test something else.
                EXPECT_EQ(f.cmbMultiModeDay->currentIndex(), c.dayMode);
                EXPECT_EQ(f.cmbMultiModeNight->currentIndex(), c.nightMode);
                SetSensitivities(f, c.day, c.night);
                f.cmdOK->click();
                if (!c.message.isEmpty()) {
                    // The day value is valid in each row, so the focus must land on the night box.
                    EXPECT_EQ(f.focusWidget(), f.cmbNightSens);
                    f.cmdCancel->click();
                }
            },
            [&c](DialogScript& s) {
                if (!c.message.isEmpty())
                    s.Message(c.message);
            });
        EXPECT_EQ(result, c.message.isEmpty() ? mrOk : mrCancel);
        TearDown();
        SetUp();
    }
}

// Follows one entry through its three forms: "1,5" is typed, OK rewrites the box as "1.5", and
// GetDaySensitivity returns it in hundredths as 150. "2,25" likewise gives 225. The form can still
// be read after it has closed.
TEST_F(EditOK, CommaBecomesAPointInTheBox)
{
    MakeProject('H');
    FillLoopPoint(AddDevice(kPhotoSensor, 1));
    EXPECT_EQ(Show([](TfrmEdit& f) {
                  SetSensitivities(f, "1,5", "2,25");
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(form->cmbDaySens->currentText(), "1.5");
    EXPECT_EQ(form->GetDaySensitivity(kPhotoSensor), 150);
    EXPECT_EQ(form->GetNightSensitivity(kPhotoSensor), 225);
}

// The message here is advice and not a refusal: the form closes with mrOk in each case, told or
// not.
TEST_F(EditOK, CombinedStageDelaysOverTenMinutesAreToldAndAllowed)
{
    MakeProject('H');
    struct Case {
        int one, two;  // list entries, half minutes
        bool told;
    };
    // The limit is on the sum, and exactly ten minutes is still allowed: 12 + 9 = 21 half minutes
    // is 10.5 minutes and is told, 10 + 10 = 20 is 10 minutes and is not.
    const Case cases[] = {{12, 9, true}, {10, 10, false}, {20, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        // Packs both entries into one number for the failure trace: 12 and 9 show as 1209.
        SCOPED_TRACE(c.one * 100 + c.two);
        TLocalIO& lio = *nodes().FLocalIO;
        lio.FindFirstOfNode(0);
        // Stops only at an output record, so the project must have one on its first node. The
        // project is made once for all cases; each case refills the form and sets both delays
        // itself.
        while (!lio.FRecord.IsOutput)
            lio.FindNextOfNode(0);
        FillLocalIO(lio.FRecNo);
        const int result = Show(
            [&c](TfrmEdit& f) {
                // Comes before the delays, because the second stage can be used only while the
                // output is silenceable.
                f.chbSilencable->setChecked(true);
                f.cmbStageOne->setCurrentIndex(c.one);
                f.cmbStageTwo->setCurrentIndex(c.two);
                f.cmdOK->click();
            },
            [&c](DialogScript& s) {
                if (c.told)
                    s.Message("Combined delay values exceed the EN54 limit of 10 Minutes");
            });
        EXPECT_EQ(result, mrOk);
    }
}

TEST_F(EditOK, ExtinguishantDurationTypedIsChecked)
{
    MakeProject('H');
    TLocalIO& lio = *nodes().FLocalIO;
    lio.FindFirstOfNode(0);
    while (!lio.FRecord.IsOutput)
        lio.FindNextOfNode(0);
    // The record is changed and posted before the fill, so that the form opens on an output of
    // type 1 with no stored duration.
    lio.FRecord.OutputType = 1;
    lio.FRecord.DelayStage2 = 0;  // stored as none: kept while untouched
    lio.Post();
    FillLocalIO(lio.FRecNo);
    // Must precede SetOutputDelay, which sets nothing on such an output while neither this box nor
    // the technical alarm is checked.
    form->chkEXOut->setChecked(true);
    form->SetOutputDelay(2, 0);
    const int result = Show(
        [](TfrmEdit& f) {
            f.cmdOK->click();  // untouched: passes
            EXPECT_FALSE(f.isVisible());
            // The first OK closed the form. It is shown again within the same script, so that the
            // second half works on the same form.
            f.show();
            // 50 lies below the lower limit of 90 and brings the one scripted message; 300 is the
            // upper limit itself and passes.
            f.cmbExtD2->setText(QStringLiteral("50"));
            f.cmdOK->click();
            EXPECT_EQ(f.focusWidget(), f.cmbExtD2);
            f.cmbExtD2->setText(QStringLiteral("300"));
            f.cmdOK->click();
        },
        [](DialogScript& s) { s.Message("Extinguishant duration to be between 90 & 300 seconds"); });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form->GetOutputDelay(2), 300);
}

// Each of the form's own writes, for a point that OK then refuses: the user cancels and every
// sub-device record (and the cursor) is as it was; the same edit with OK passing writes.
TEST_F(EditOK, RefusedOKWritesNothingAndAcceptedOKWritesItsWords)
{
    // One kind of write that OK does, played twice: first refused, then accepted. `written` is
    // given the sub-device table and the record number of sub-address 0, from which the other
    // address is reached as first + 1.
    struct Case {
        const char* name;
        char protocol;
        int device;         // the device added
        int typeSeen;       // the form's device type (a catalogue row may be empty)
        int subAddress;
        std::function<void(TfrmEdit&)> change;
        std::function<void(const TSubDevice&, int first)> written;  // first: sub-address 0's record
    };
    // Several rows look at a record other than the one edited: the output's current limit is
    // stored at sub-address 0, and a shared zone is copied to the other address. Those writes
    // would be easy to miss if a refused OK left them behind. In the first row, entry 4 of the
    // fault delay is stored as 120, 30 for each entry.
    const Case cases[] = {
        {"fault delay of the powered output module", 'H', 115, 115, 0,
         [](TfrmEdit& f) { f.cmbFaultDelay->setCurrentIndex(4); },
         [](const TSubDevice& t, int d) { EXPECT_EQ(t.At(d + 0).Data2, 120); }},
        {"powered output settings", 'H', 115, 115, 1,
         [](TfrmEdit& f) {
             // Entry 8 of the duration list, with output monitoring on, is stored as 8 - 6 = 2 at
             // sub-address 1. The limit entry 9 and the monitor flag 1 go to sub-address 0.
             f.cbIOMonitor->setChecked(true);
             f.cmbPOMCurrentLimit->setCurrentIndex(9);
             f.cmbShutDown->setCurrentIndex(8);
         },
         [](const TSubDevice& t, int d) {
             EXPECT_EQ(t.At(d + 1).DaySensitivity, 2);
             EXPECT_EQ(t.At(d + 0).DaySensitivity, 9);
             EXPECT_EQ(t.At(d + 0).NightSensitivity, 1);
         }},
        {"zone shared by the two addresses", 'H', 19, 19, 0, [](TfrmEdit& f) { f.speZone->setText("7"); },
         [](const TSubDevice& t, int d) { EXPECT_EQ(t.At(d + 1).Zone, 7); }},
        {"zone shared, from the second address", 'H', 136, 136, 1, [](TfrmEdit& f) { f.speZone->setText("9"); },
         [](const TSubDevice& t, int d) { EXPECT_EQ(t.At(d + 0).Zone, 9); }},
        {"'U' mode words", 'U', 107, 102, 0,
         [](TfrmEdit& f) {
             f.cmbModeA->setCurrentIndex(3);
             f.cmbModeB->setCurrentIndex(1);
         },
         [](const TSubDevice& t, int) {
             // Reads the record under the cursor, which works because OK leaves the cursor on the
             // edited sub-address.
             EXPECT_EQ(t.FRecord.DaySensitivity, 3);
             EXPECT_EQ(t.FRecord.NightSensitivity, 1);
         }},
        {"'U' heat mode words", 'U', 107, 107, 0, [](TfrmEdit&) {},
         [](const TSubDevice& t, int) {
             // Nothing is changed in this row: for this type OK stores 2 in both words by itself.
             EXPECT_EQ(t.FRecord.DaySensitivity, 2);
             EXPECT_EQ(t.FRecord.NightSensitivity, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject(c.protocol);
        const int device = AddDevice(c.device, 1);
        FillLoopPoint(device, c.subAddress);
        // Set after the fill and before the form is shown, in both rounds. In the row that adds a
        // 107 and sees a 102, OK must act on the form's type and not on that of the device added.
        form->FDeviceType = c.typeSeen;
        // Taken after the fill, so that a difference can come only from the edit, the refused OK
        // or Cancel.
        const QByteArray before = SubDeviceBytes();
        const int refused = Show([&c](TfrmEdit& f) {
            c.change(f);
            const QString zone = f.speZone->text();
            // A zone that is no number makes OK refuse while the row's real change is already in
            // the form. The zone is read after the change, so that a zone typed by the row is put
            // back before Cancel.
            f.speZone->setText(QStringLiteral("x"));
            f.cmdOK->click();
            EXPECT_TRUE(f.isVisible());
            f.speZone->setText(zone);
            f.cmdCancel->click();
        });
        EXPECT_EQ(refused, mrCancel);
        EXPECT_EQ(SubDeviceBytes(), before);

        // Fills the form again from the unchanged records, so that the second round does not start
        // from the edits cancelled above.
        FillLoopPoint(device, c.subAddress);
        form->FDeviceType = c.typeSeen;
        const int accepted = Show([&c](TfrmEdit& f) {
            c.change(f);
            f.cmdOK->click();
        });
        EXPECT_EQ(accepted, mrOk);
        c.written(subs(), SubRecNo(device, 0));
        // Writing to the other sub-address must not leave the cursor there.
        EXPECT_EQ(subs().FRecNo, SubRecNo(device, c.subAddress));
        TearDown();
        SetUp();
    }
}

// 45 is not an entry of the delay list, so the list shows no selection. OK must take that as
// unchanged and keep 45, not refuse it or store an entry. Once entry 1 is chosen, 30 replaces it.
TEST_F(EditOK, FaultDelayOffTheListIsKeptAndNeverStopsOK)
{
    MakeProject('H');
    const int device = AddDevice(115, 1);
    Sub(device, 0).Data2 = 45;
    FillLoopPoint(device, 0);
    EXPECT_EQ(ShowAndOK(), mrOk);
    EXPECT_EQ(Sub(device, 0).Data2, 45);
    FillLoopPoint(device, 0);
    EXPECT_EQ(Show([](TfrmEdit& f) {
                  EXPECT_EQ(f.cmbFaultDelay->currentIndex(), -1);
                  f.cmbFaultDelay->setCurrentIndex(1);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Sub(device, 0).Data2, 30);
}

}  // namespace
