// The mode range dialog: what it accepts and refuses, and what it reads back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "cause_effect/ZpModeDlg.h"
#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

// Each test fills the dialog through Setup, changes its boxes as a user would, and calls the
// handlers directly instead of showing the window. OK is judged by the dialog result and by the
// message box scripted for it, and the getters then give back what was accepted. Here every row
// gets a fresh dialog, so no row sees the boxes or the result of the one before.
TEST(ModeDlg, SensitivityChecksByMode)
{
    // Sensitivities come back in hundredths: "3,5" gives 350, so a comma works as the decimal
    // sign, and "60" gives 6000. The same text may pass or fail by mode: "0" is accepted in mode
    // 2, while "0.5" is refused in mode 0.
    const struct {
        int DayMode;
        const char* Day;
        int NightMode;
        const char* Night;
        const char* Error;  // null: accepted
        int DayValue, NightValue;
    } cases[] = {
        {0, "3,5", 1, "2", nullptr, 350, 200},
        {0, "0.5", 1, "2", "Invalid day sensitivity", 0, 0},
        {2, "60", 2, "81", "Invalid night sensitivity", 0, 0},
        {2, "81", 2, "60", "Invalid day sensitivity", 0, 0},
        {2, "0", 0, "5.5", nullptr, 0, 550},
        {0, "", 1, "2", "Invalid day sensitivity", 0, 0},
        {0, "abc", 1, "2", "Invalid day sensitivity", 0, 0},
        {0, "2", 1, "x", "Invalid night sensitivity", 0, 0},
        {2, "-1", 2, "60", "Invalid day sensitivity / Invalid night sensitivity", 0, 0},
        {1, "0.53", 2, "80", "Invalid day sensitivity", 0, 0},
        {1, "1", 2, "80", nullptr, 100, 8000},
    };
    for (const auto& c : cases) {
        TfrmModeDlg dlg;
        dlg.Setup(QStringLiteral("01 - Panel"), 1, 5, 0, false, false, c.DayMode, 400, c.NightMode, 300, {});
        dlg.txtDay->setText(QString::fromLatin1(c.Day));
        dlg.txtNight->setText(QString::fromLatin1(c.Night));
        // Zeroed after Setup, so a refusal is seen as 0 and only an accepting OK can put mrOk
        // there.
        dlg.setResult(0);
        {
            DialogScript script;
            // Two wrong values give one box with both texts joined by " / ", not two boxes in
            // turn.
            if (c.Error)
                script.Message(QString::fromLatin1(c.Error));
            dlg.cmdokClick();
        }
        EXPECT_EQ(c.Error ? 0 : int(mrOk), dlg.result()) << c.Day << " / " << c.Night;
        // The zeros in a refused row are fillers and are not compared.
        if (!c.Error) {
            EXPECT_EQ(c.DayValue, dlg.GetDayValue()) << c.Day;
            EXPECT_EQ(c.NightValue, dlg.GetNightValue()) << c.Night;
            EXPECT_EQ(c.DayMode, dlg.GetDayMode());
            EXPECT_EQ(c.NightMode, dlg.GetNightMode());
        }
    }
}

TEST(ModeDlg, OpensWithTheStoredValuesAndModes)
{
    TfrmModeDlg dlg;
    dlg.Setup(QStringLiteral("01 - Panel"), 2, 7, 0, false, false, 0, 250, 2, 6000, {});
    EXPECT_EQ(QStringLiteral("2.5"), dlg.txtDay->text());
    EXPECT_EQ(QStringLiteral("60"), dlg.txtNight->text());
    EXPECT_EQ(QStringLiteral("%/m Multi"), dlg.cmbDay->currentText());
    EXPECT_EQ(QStringLiteral("C Heat"), dlg.cmbNight->currentText());

    // A numbered sensor: modes 1 to 5 and no value boxes.
    dlg.Setup(QStringLiteral("01 - Panel"), 2, 7, 0, false, true, 3, 0, 5, 0, {});
    EXPECT_EQ(QStringLiteral("Mode 3"), dlg.cmbDay->currentText());
    // isHidden is asked because the dialog is not shown; isVisible would be false here for every
    // box.
    EXPECT_TRUE(dlg.txtDay->isHidden());
    {
        DialogScript script;
        dlg.cmdokClick();
    }
    EXPECT_EQ(3, dlg.GetDayMode());
    EXPECT_EQ(5, dlg.GetNightMode());
}

TEST(ModeDlg, ChoosingANamedModePutsItsDefault)
{
    TfrmModeDlg dlg;
    dlg.Setup(QStringLiteral("01 - Panel"), 1, 5, 0, false, false, 0, 250, 0, 250, {});
    // Mode 0 comes last: it was opened with 250, so "4" rather than "2.5" proves that the default
    // replaces the stored value.
    for (const auto& [mode, text] : {std::pair{2, "60"}, {1, "3"}, {0, "4"}}) {
        dlg.cmbDay->setCurrentIndex(mode);
        dlg.cmbDayChange();
        EXPECT_EQ(QString::fromLatin1(text), dlg.txtDay->text());
    }
}

TEST(ModeDlg, RangeWantsAnEndAddress)
{
    TfrmModeDlg dlg;
    // The ends are handed over out of order, 012 before 009.
    dlg.Setup(QStringLiteral("01 - Panel"), 1, 5, 0, false, true, 1, 0, 1, 0, {QStringLiteral("012"), QStringLiteral("009")});
    EXPECT_EQ(0, dlg.GetEndAddress());
    dlg.chkRange->setChecked(true);
    dlg.chkRangeClick();
    EXPECT_EQ(9, dlg.GetEndAddress());  // the nearest end first
    // Index -1 leaves the range ticked with no end chosen, the state OK has to refuse.
    dlg.cmbRange->setCurrentIndex(-1);
    {
        DialogScript script;
        script.Message(QStringLiteral("Invalid Address Range"));
        dlg.cmdokClick();
    }
    EXPECT_NE(int(mrOk), dlg.result());
}
