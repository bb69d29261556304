// The frame the cause-and-effect wizards share: paging, the buttons, the totals, the name, and the
// hidden timing controls that give a stored entry's values back unchanged.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "cause_effect/CEWizard.h"
#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// A minimal wizard stands in for the real ones, so the shared frame can be tested without a
// project. It has four tabs on the first page, one on the second and the common name page last,
// and it counts saves instead of storing anything. The tests move through the pages by ShowPage
// and by the buttons, then check totals, name, cancelling and the limit warning. The timing
// controls are tested on their own, by loading values and saving them again.
class TTestWizard : public TCEWizard {
public:
    TTestWizard() : TCEWizard({"frmTestWizard", "pgcTestWiz"}, QStringLiteral("Test Wizard"))
    {
        causeTabs = new QTabWidget(Page(0));
        for (int i = 0; i < 4; ++i)
            causeTabs->addTab(new QWidget, QString::number(i));
        effectTabs = new QTabWidget(Page(1));
        effectTabs->addTab(new QWidget, QStringLiteral("Zones"));
        BuildFinishPage(QStringLiteral("Enter a name."), QStringLiteral("Up to 40 characters."));
        // There are no lists to fill here, so the constructor sets this itself once the pages
        // exist.
        FListsReady = true;
    }
    QTabWidget* causeTabs;
    QTabWidget* effectTabs;
    using TCEWizard::ShowNetworkTotal;
    int updates = 0;
    int saves = 0;

protected:
    // The name page has no tabs, so page 2 gives a null pointer.
    QTabWidget* PageTabs(int page) const override { return page == 0 ? causeTabs : page == 1 ? effectTabs : nullptr; }
    void UpdatePage() override { ++updates; }
    void SaveEntry() override
    {
        // Closing with mrOk is part of the save, so a cancelled dialog leaves the count at 0.
        ++saves;
        done(mrOk);
    }
};

}  // namespace

TEST(CEWizard, PagesButtonsTotalsAndName)
{
    TTestWizard w;
    EXPECT_EQ(QStringLiteral("frmTestWizard"), w.objectName());
    EXPECT_EQ(QStringLiteral("pgcTestWiz"), w.Pages->objectName());
    EXPECT_FALSE(w.cmdBack->isEnabled());

    w.ShowPage(0, 3);
    EXPECT_EQ(0, w.Pages->currentIndex());
    EXPECT_EQ(3, w.causeTabs->currentIndex());
    w.ShowPage(0, 4);  // no such tab: ignored
    EXPECT_EQ(3, w.causeTabs->currentIndex());
    w.ShowPage(3, 0);  // no such page: ignored
    EXPECT_EQ(0, w.Pages->currentIndex());
    w.ShowPage(1, 0);
    EXPECT_EQ(1, w.Pages->currentIndex());
    EXPECT_TRUE(w.cmdBack->isEnabled());

    w.cmdNext->click();
    EXPECT_EQ(2, w.Pages->currentIndex());
    w.cmdBack->click();
    EXPECT_EQ(1, w.Pages->currentIndex());
    EXPECT_EQ(0, w.saves);
    // The first click goes from page 1 to page 2; the second, on the last page, saves.
    w.cmdNext->click();
    w.cmdNext->click();  // Finish
    EXPECT_EQ(1, w.saves);

    w.SetNetworkTotals({1990, 12});
    // The frame has two labels whose names differ in case alone: lbltotalin carries the network
    // total, lblTotalIn the entry's own count. The object name checked below tells them apart.
    EXPECT_EQ(1990, LabelTag(w.lbltotalin));
    EXPECT_EQ(12, LabelTag(w.lbltotalout));
    EXPECT_EQ(QStringLiteral("lblTotalInlbl"), w.lblTotalIn->objectName());

    w.cmbLocation->setEditText(QStringLiteral("Plant room"));
    // Replacing the list of suggestions must not wipe a name already typed, even one that is not
    // in the list.
    w.SetLocationTexts({QStringLiteral("Office"), QStringLiteral("Hall")});
    EXPECT_EQ(2, w.cmbLocation->count());
    EXPECT_EQ(QStringLiteral("Plant room"), w.cmbLocation->currentText());
    // The limit sits on the line edit, which cuts 50 characters to 40.
    w.cmbLocation->lineEdit()->setText(QString(50, QLatin1Char('x')));
    EXPECT_EQ(40, w.cmbLocation->currentText().size());
}

TEST(CEWizard, CancelThroughTheModalSeamSavesNothing)
{
    TTestWizard w;
    DialogScript script;
    script.Form(QStringLiteral("frmTestWizard"), [](QDialog* form) {
        form->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    EXPECT_EQ(mrCancel, ShowModal(&w));
    EXPECT_EQ(0, w.saves);
}

TEST(CEWizard, TimingComesBackAsStoredUnlessTheUserChangesIt)
{
    QWidget parent;
    TCETiming timing(&parent);
    timing.Reset();
    TCETiming::TValues v = timing.Save();
    EXPECT_EQ(0, v.StartDay);
    EXPECT_EQ(0, v.StartHour);
    EXPECT_EQ(0, v.DurationHours);
    EXPECT_FALSE(timing.StartDaySet());
    EXPECT_FALSE(timing.dtpCause->isEnabled());

    // The order is start day, hour and minute, then duration hours and minutes, then delay hours
    // and minutes. A start day other than 0 also enables the time box.
    timing.Load(3, 7, 45, 1, 2, 3, 4);
    EXPECT_EQ(QStringLiteral("07:45"), timing.dtpCause->time().toString(QStringLiteral("HH:mm")));
    EXPECT_TRUE(timing.dtpCause->isEnabled());
    v = timing.Save();
    EXPECT_EQ((std::vector<int>{3, 7, 45, 1, 2, 3, 4}),
              (std::vector<int>{v.StartDay, v.StartHour, v.StartMinute, v.DurationHours, v.DurationMinutes, v.DelayHours,
                                v.DelayMinutes}));

    // Values the controls cannot show, as a panel may report them.
    timing.Load(9, 25, 70, 30, 61, 24, -1);
    // Day 9 has no item in the combo box, so nothing is selected, yet a start day still counts as
    // set. An empty box is not the same as no start day.
    EXPECT_EQ(-1, timing.cmbstartday->currentIndex());
    EXPECT_TRUE(timing.StartDaySet());
    v = timing.Save();
    EXPECT_EQ((std::vector<int>{9, 25, 70, 30, 61, 24, -1}),
              (std::vector<int>{v.StartDay, v.StartHour, v.StartMinute, v.DurationHours, v.DurationMinutes, v.DelayHours,
                                v.DelayMinutes}));

    // A control the user changed gives its own value; the others stay as stored.
    timing.cmbstartday->setCurrentIndex(2);
    timing.cmbDurHr->setValue(5);
    v = timing.Save();
    EXPECT_EQ(2, v.StartDay);
    EXPECT_EQ(5, v.DurationHours);
    EXPECT_EQ(61, v.DurationMinutes);
    // Changing the day does not touch the hour: 25 is still given back, although the time box
    // cannot show it.
    EXPECT_EQ(25, v.StartHour);

    // Reset has to drop the remembered values as well as clear the controls, or the 61 minutes
    // would come back in the next entry.
    timing.Reset();  // a new entry keeps nothing of the last one
    v = timing.Save();
    EXPECT_EQ(0, v.StartDay);
    EXPECT_EQ(0, v.DurationMinutes);
}

TEST(CEWizard, NetworkTotalTakesTheEntrysOwnCountOutAndWarnsOnlyWhileShown)
{
    TTestWizard w;
    w.SetNetworkTotals({1995, 0});
    // The own count is subtracted before the new one is added: 1995 - 3 + 8 = 2000, exactly at the
    // limit and allowed. With 9 the sum is 2001, one too many.
    SetLabelTag(w.lblTotalIn, 3);  // the loaded entry's own inputs
    EXPECT_TRUE(w.ShowNetworkTotal(w.lbltotalin, w.lblTotalIn, 8, QStringLiteral("Panel inputs allowed")));
    EXPECT_EQ(QStringLiteral("2000 / 2000"), w.lbltotalin->text());
    // Loading over the limit is no warning: the wizard is not shown yet.
    EXPECT_TRUE(w.ShowNetworkTotal(w.lbltotalin, w.lblTotalIn, 9, QStringLiteral("Panel inputs allowed")));
    DialogScript script;
    script.Form(QStringLiteral("frmTestWizard"), [](QDialog* form) {
        auto& w = static_cast<TTestWizard&>(*form);
        // Clearing the label first shows that a refused total leaves the text alone.
        w.lbltotalin->clear();
        EXPECT_FALSE(w.ShowNetworkTotal(w.lbltotalin, w.lblTotalIn, 9, QStringLiteral("Panel inputs allowed")));
        EXPECT_TRUE(w.lbltotalin->text().isEmpty());
        w.reject();
    });
    // The warning comes up while the form's action is still running, so it is queued after the
    // form and before ShowModal. Done then confirms that both were used.
    script.Message(QStringLiteral("A maximum of 2000 Panel inputs allowed"));
    ShowModal(&w);
    EXPECT_TRUE(script.Done());
}
