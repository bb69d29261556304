// Cancel on any page of a cause-and-effect wizard, new entry or edit, writes nothing: every record
// file and the project header keep their bytes.
#include <functional>
#include <memory>

#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "platform/Dialogs.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Opens each of four wizards on one prepared project, moves to a page, presses Cancel and compares
// the record files with a snapshot taken before the first run. A table pairs each form name with a
// function that builds the wizard and the entry to edit, so one loop covers them all through their
// common base class. The snapshot has to follow the last change to the project, because every run
// is measured against it.
class CECancel : public CEProjectFixture {};

// Returns the wizard through its base class, so that all four fit one table. A negative edit
// leaves it as a new entry, while zero or above loads that record.
template <typename Wizard>
std::unique_ptr<TCEWizard> OpenWizard(TNetwork& net, int edit)
{
    auto w = std::make_unique<Wizard>();
    // The wizards differ in their FillLists parameters. The requires test depends on the template
    // type, so a wizard without the three-argument form takes the other branch instead of failing
    // to compile.
    if constexpr (requires { w->FillLists(&net, true, false); })
        w->FillLists(&net, true, false);  // with the location texts
    else
        w->FillLists(&net, false);
    if (edit >= 0)
        w->LoadEntry(edit);
    return w;
}

// A wizard filled from the project, and loaded with entry `edit` unless it is -1.
struct TWizardCase {
    const char* Name;
    std::function<std::unique_ptr<TCEWizard>(TNetwork&, int edit)> Open;
    int Entry;  // the entry an edit opens
    bool Creates = true;  // false: the wizard only edits entries the project holds
};

}  // namespace

// Each entry gets an input, an operator and something to act on, so that editing it starts from
// real contents.
TEST_F(CECancel, CancelOnEveryPageWritesNothing)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int disabling = AddPoint(panel, 0, 5, DeviceKindSensor, InputActionDisablement);
    const int testing = AddPoint(panel, 0, 6, DeviceKindSensor, InputActionTestMode);
    ASSERT_TRUE(net.AddDisablement(QStringLiteral("Night")));
    net.FDisablements->FRecord.InputDevices.Set(0, disabling);
    net.FDisablements->FRecord.DisabledZones.Set(0, 2.0);
    net.FDisablements->FRecord.Operator = 2;
    ASSERT_TRUE(net.FDisablements->Post());
    const int disablement = net.FDisablements->FRecNo;
    ASSERT_TRUE(net.AddTest(QStringLiteral("Weekly")));
    net.FTests->FRecord.InputDevices.Set(0, testing);
    net.FTests->FRecord.TestZones.Set(0, 2.0);
    net.FTests->FRecord.Operator = 2;
    net.FTests->FRecord.OutputType = 0;
    ASSERT_TRUE(net.FTests->Post());
    const int test = net.FTests->FRecNo;
    const int sensor = AddPoint(panel, 0, 7, DeviceKindCallPoint, 0);
    ASSERT_TRUE(net.AddMode(QStringLiteral("Office")));
    TCEMode& modes = *net.FModes;
    // A mode is a header with entries below it. The header's number is kept here because the entry
    // is appended to it and the table of wizards opens it.
    const int mode = modes.FHeader.RecNo;
    modes.FHeader.InputDevices.Set(0, sensor);
    modes.FHeader.Operator = 2;
    // Post takes the level to store: 0 for the header here, 1 for the entry below.
    ASSERT_TRUE(modes.Post(0));
    ASSERT_TRUE(modes.AppendEntry(mode));
    modes.FEntry.Node = 1;
    // Both ends are 5, a range of a single address.
    modes.FEntry.FirstAddress = modes.FEntry.LastAddress = 5;
    ASSERT_TRUE(modes.Post(1));
    const int actionInput = AddPoint(panel, 0, 8, DeviceKindSensor, 0);
    ASSERT_TRUE(net.AddAction(QStringLiteral("Lobby")));
    net.FActions->FRecord.InputDevices.Set(0, actionInput);
    net.FActions->FRecord.InputZones.SetZone(0, 3 * 512 + 4);
    net.FActions->FRecord.OutputZones.SetZone(0, 2);
    net.FActions->FRecord.Operator = 2;
    net.FActions->FRecord.OutputType = 1;
    ASSERT_TRUE(net.FActions->Post());
    const int action = net.FActions->FRecNo;

    // The mode wizard is marked false, so it runs for editing only. That leaves 21 runs: three
    // wizards with six each and one with three.
    const TWizardCase wizards[] = {
        {"frmCEDis", OpenWizard<TfrmCEDis>, disablement},
        {"frmCETestWiz", OpenWizard<TfrmCETestWiz>, test},
        {"frmCEMode", OpenWizard<TfrmCEMode>, mode, false},
        {"frmCEActionWiz", OpenWizard<TfrmCEActionWiz>, action},
    };
    const QList<QByteArray> before = RecordFiles();
    for (const TWizardCase& c : wizards)
        for (const bool edit : {false, true})
            for (int page = 0; page < 3; ++page) {
                if (!edit && !c.Creates)
                    continue;
                // A fresh wizard for every run, so no page or edit carries over from the one
                // before.
                std::unique_ptr<TCEWizard> w = c.Open(net, edit ? c.Entry : -1);
                w->ShowPage(page, 0);
                DialogScript script;
                // The wizard is captured by reference, which holds because the script runs inside
                // ShowModal, while w is still alive.
                script.Form(QString::fromLatin1(c.Name), [page, &w](QDialog* form) {
                    // A wizard that opens on its first page is walked to the page by Next.
                    while (w->Pages->currentIndex() < page && w->cmdNext->isEnabled())
                        w->cmdNext->click();
                    // The walk also stops when Next is disabled, so this reports a page that could
                    // not be reached.
                    EXPECT_EQ(page, w->Pages->currentIndex());
                    form->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                });
                EXPECT_EQ(mrCancel, ShowModal(w.get())) << c.Name << " page " << page;
                // A stray write would also fail the runs after it, so the first failure names the
                // wizard and page at fault.
                EXPECT_EQ(before, RecordFiles()) << c.Name << (edit ? " edit" : " new") << ", page " << page;
            }
}
