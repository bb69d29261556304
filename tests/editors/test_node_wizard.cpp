// The new panel wizard's pages, their skips both ways, the device grid's columns and amount
// check, the review, and Cancel; and the protocol choice of a single-panel project.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "editors/ZPSelPro.h"
#include "editors/ZpNodeWizard.h"
#include "platform/RadioGroup.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using W = TfrmNodeWizard;

// One row of the route table. LoopChoice is the position in the loop list, not a number of loops.
// Columns is read only when the route passes the device page and then needs one entry for each of
// the kLoopColumns columns; routes without that page leave it empty.
struct TRoute {
    int Choice;
    int LoopChoice;
    std::vector<int> Forward;   // pages reached by Next from the start page
    std::vector<int> Backward;  // pages reached by Back from the last page
    std::vector<bool> Columns;  // device grid columns shown
};

// Makes the cell current before changing it, as a user's edit would. Setting the text raises the
// table's change signal, so the wizard's own checks run before this returns.
void SetCell(W& w, int row, int column, int amount)
{
    w.TreeListDevice->setCurrentCell(row, column);
    w.TreeListDevice->item(row, column)->setText(QString::number(amount));
}

// Each route is walked with Next to the last page and with Back to the start. Both directions have
// to skip the same pages: Maviro with loop choice 0 leaves out page 4, the device page, and the
// LCD panel goes from page 1 straight to 6 and back.
TEST(NodeWizard, NextAndBackSkipThePagesAPanelDoesNotHave)
{
    const TRoute routes[] = {
        {W::protoMaviro, 1, {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}, {true, true, false, false}},
        {W::protoMaviro, 2, {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}, {true, true, true, true}},
        {W::protoMaviro, 0, {1, 2, 3, 5, 6}, {5, 3, 2, 1, 0}, {}},
        {W::protoASMaviro, 0, {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}, {true, false, false, false}},
        {W::protoASRurevu, 1, {1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}, {true, true, false, false}},
        {W::protoLCD, 1, {1, 6}, {1, 0}, {}},
    };
    W w;
    for (const TRoute& r : routes) {
        SCOPED_TRACE(r.Choice * 10 + r.LoopChoice);
        // One wizard serves all routes, so it is taken back to its start page and default choices
        // before each of them.
        w.RestoreDefaults();
        // The protocol comes before the loop choice because choosing a protocol rebuilds the loop
        // list and its selection; the other order would lose the loop choice.
        w.radgrpProto->SetItemIndex(r.Choice);
        w.radNumLoops->SetItemIndex(r.LoopChoice);
        EXPECT_FALSE(w.cmdBack->isEnabled());
        for (int page : r.Forward) {
            w.cmdNextClick();
            // A wrong page ends the test here, since the remaining steps of the route would be off
            // as well.
            ASSERT_EQ(w.CurrentPage(), page);
            EXPECT_TRUE(w.cmdBack->isEnabled());
            if (page == W::pgWizDev) {
                for (int c = 0; c < W::kLoopColumns; ++c)
                    EXPECT_EQ(!w.TreeListDevice->isColumnHidden(c), r.Columns[c]) << "column " << c;
            }
        }
        EXPECT_EQ(w.lblPageCaption->text(), QStringLiteral("Finish"));
        // The button's text is the sign of the last page, so it has to change to Finish there and
        // back to Next on the first step backwards.
        EXPECT_EQ(w.cmdNext->text(), QStringLiteral("Finish"));
        for (int page : r.Backward) {
            w.cmdBackClick();
            ASSERT_EQ(w.CurrentPage(), page);
            EXPECT_EQ(w.cmdNext->text(), QStringLiteral("Next >"));
        }
        EXPECT_EQ(w.lblPageCaption->text(), QStringLiteral("Start"));
        EXPECT_FALSE(w.cmdBack->isEnabled());
    }
}

// The rest of the "2 Stage" option's text stands inside the option box, under the option's own
// text; the last page's title line reads as the page's heading above its options.
TEST(NodeWizard, TheRingModeTextStaysInItsBoxAndTheLastPageHasItsHeading)
{
    W w;
    // Positions and sizes are meaningful only after the window is shown and its layout has run, so
    // each page change below is followed by processing the pending events.
    w.show();
    w.pgNodeWiz->setCurrentIndex(W::pgWizRingmode);
    QApplication::processEvents();
    auto* more = w.radRingMode->findChild<QLabel*>(QStringLiteral("lblRingModeMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("All other zones intermittent."));
    const QRect twoStage = w.radRingMode->Button(2)->geometry();
    EXPECT_TRUE(w.radRingMode->contentsRect().contains(more->geometry()));
    // bottom() is the last pixel row inside a rectangle: an option with top 50 and height 20 ends
    // at 69. The extra text may start at that row but not above it.
    EXPECT_GE(more->geometry().top(), twoStage.bottom());
    EXPECT_GT(more->geometry().left() + more->indent(), twoStage.left());  // under the text, past the button

    w.pgNodeWiz->setCurrentIndex(W::pgWizEnd);
    QApplication::processEvents();
    EXPECT_FALSE(w.lblStartTitle->text().isEmpty());
    EXPECT_TRUE(w.lblStartTitle->font().bold());
    EXPECT_GT(w.lblStartTitle->font().pointSizeF(), w.radWhattodonext->font().pointSizeF());
    EXPECT_LT(w.lblStartTitle->geometry().bottom(), w.radWhattodonext->geometry().top());
}

// The caption depends on the direction as well as the page. Panel Text has five blanks in front
// when reached by Next and six when reached by Back, so the expected texts differ on purpose.
TEST(NodeWizard, TitlesAreIndentedOneBlankFurtherGoingBack)
{
    W w;
    w.radgrpProto->SetItemIndex(W::protoRurevu);
    w.cmdNextClick();
    EXPECT_EQ(w.lblPageCaption->text(), QStringLiteral("     Panel Text"));
    w.cmdNextClick();
    EXPECT_EQ(w.lblPageCaption->text(), QStringLiteral("Loops"));
    w.cmdBackClick();
    EXPECT_EQ(w.lblPageCaption->text(), QStringLiteral("      Panel Text"));
}

// Choosing a protocol resets what depends on it: the loop choices, the AS flag, the chbUseApDiscv
// box and the device amounts. Amounts entered for one kind of panel must not carry over to another
// with other loops or limits.
TEST(NodeWizard, ProtocolChoiceSetsLoopChoicesTheDodedazivBoxAndClearsAmounts)
{
    W w;
    w.radgrpProto->SetItemIndex(W::protoASMaviro);
    EXPECT_EQ(w.radNumLoops->Items(), (QStringList{QStringLiteral("1 Loop"), QStringLiteral("2 Loops")}));
    EXPECT_EQ(w.radNumLoops->ItemIndex(), 0);
    EXPECT_TRUE(w.FIsASPanel);
    EXPECT_FALSE(w.chbUseApDiscv->isEnabled());
    w.radgrpProto->SetItemIndex(W::protoRurevu);
    EXPECT_TRUE(w.chbUseApDiscv->isEnabled());
    w.chbUseApDiscv->setChecked(true);
    // Column 1 is filled under one protocol so that the zero read after the switch can only come
    // from clearing.
    SetCell(w, W::rowIon, 1, 5);
    w.radgrpProto->SetItemIndex(W::protoMaviro);
    // The box was checked under Rurevu; the change of protocol has to uncheck it too, or an option
    // the new choice does not share would stay set.
    EXPECT_FALSE(w.chbUseApDiscv->isChecked());
    EXPECT_FALSE(w.FIsASPanel);
    EXPECT_EQ(w.radNumLoops->Count(), 3);
    EXPECT_EQ(w.Amount(W::rowIon, 1), 0);
    SetCell(w, W::rowIon, 1, 5);
    // A new number of loops clears the amounts just as a new protocol does, even though the
    // protocol stays the same.
    w.radNumLoops->SetItemIndex(2);
    EXPECT_EQ(w.Amount(W::rowIon, 1), 0);
    // Back to Maviro from an AS choice: two loops show Loop 1 and Loop 2 again.
    w.radgrpProto->SetItemIndex(W::protoASMaviro);
    w.radgrpProto->SetItemIndex(W::protoMaviro);
    // Index 1 means two loops, so column 1 is shown and column 2 hidden. The detour through the AS
    // choice checks that its own column layout does not linger.
    w.radNumLoops->SetItemIndex(1);
    for (int i = 0; i < 4; ++i)
        w.cmdNextClick();
    ASSERT_EQ(w.CurrentPage(), W::pgWizDev);
    EXPECT_FALSE(w.TreeListDevice->isColumnHidden(1));
    EXPECT_TRUE(w.TreeListDevice->isColumnHidden(2));
}

// Each case types Second into a loop that already holds 100 devices. Reset tells whether that
// entry is taken back, and a null Message means that no message box may appear.
struct TAmountCase {
    int Choice;
    int Second;
    bool Reset;
    const char* Message;
};

// The limit applies to the total of one loop, and a total equal to it is still accepted. For
// Maviro 100 + 27 = 127 stays and 100 + 40 is refused; for Rurevu the limit is 126, so the same 27
// is refused, while 26 is accepted for its AS variant.
TEST(NodeWizard, ALoopThatReachesItsLimitLosesTheEditedAmount)
{
    const TAmountCase cases[] = {
        {W::protoMaviro, 40, true, "127 -No More devices per loop allowed."},
        {W::protoMaviro, 27, false, nullptr},
        {W::protoASMaviro, 28, true, "127 -No More devices per loop allowed."},
        {W::protoRurevu, 27, true, "126 -No More devices per loop allowed."},
        {W::protoASRurevu, 26, false, nullptr},
    };
    W w;
    for (const TAmountCase& c : cases) {
        SCOPED_TRACE(c.Choice * 100 + c.Second);
        w.RestoreDefaults();
        w.radgrpProto->SetItemIndex(c.Choice);
        SetCell(w, W::rowHeat, 0, 100);
        // The expected message is registered before the edit because the box opens inside the call
        // that sets the cell's text.
        DialogScript script;
        if (c.Message)
            script.Message(QString::fromLatin1(c.Message));
        SetCell(w, W::rowIon, 0, c.Second);
        // Only the amount just typed falls back to 0; the 100 entered earlier in the same loop is
        // kept.
        EXPECT_EQ(w.Amount(W::rowHeat, 0), 100);
        EXPECT_EQ(w.Amount(W::rowIon, 0), c.Reset ? 0 : c.Second);
    }
}

// A cell takes whole numbers only: any other text is refused with the message a number box gives
// and the cell shows its amount again.
TEST(NodeWizard, AnAmountThatIsNoWholeNumberIsRefusedAndTheCellKeepsItsAmount)
{
    // Blanks around a number are ignored, so " 9" gives 9, and an empty cell counts as 0. Signs
    // without digits, decimals and trailing letters are refused.
    const struct {
        const char* Typed;
        bool Refused;
        int Amount;  // the cell's amount afterwards
    } cases[] = {
        {"abc", true, 12}, {"7x", true, 12}, {"1.5", true, 12}, {"-", true, 12},
        {" 9", false, 9},  {"", false, 0},
    };
    W w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        w.RestoreDefaults();
        // The valid 12 goes in before the script exists. It is the amount a refusal must bring
        // back, and it differs from every accepted result.
        SetCell(w, W::rowOptical, 1, 12);
        DialogScript script;
        if (c.Refused)
            script.Message(QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(c.Typed)));
        w.TreeListDevice->setCurrentCell(W::rowOptical, 1);
        w.TreeListDevice->item(W::rowOptical, 1)->setText(QLatin1String(c.Typed));
        EXPECT_EQ(w.Amount(W::rowOptical, 1), c.Amount);
        if (c.Refused) {
            // The text is checked apart from the amount, because a stored 12 beside a cell still
            // reading "7x" would mislead the user.
            EXPECT_EQ(w.TreeListDevice->item(W::rowOptical, 1)->text(), QStringLiteral("12"));
        }
    }
}

// The script is registered before ShowModal, which does not return until the dialog closes. Its
// callback walks the pages in order and ends with Cancel; the checks after it look at the same
// wizard object, which has to be ready for its next use.
TEST(NodeWizard, ReviewShowsTheChoicesAndCancelRestoresTheDefaults)
{
    W w;
    DialogScript script;
    script.Form(QStringLiteral("frmNodeWizard"), [](QDialog* d) {
        auto& w = *static_cast<W*>(d);
        w.radgrpProto->SetItemIndex(W::protoASRurevu);
        w.cmdNextClick();
        w.txtPanelName->setText(QStringLiteral("Stores"));
        EXPECT_EQ(w.lblName->text(), QStringLiteral("Stores"));
        w.cmdNextClick();
        // Index 1 of the AS loop list is "2 Loops", which makes both columns filled below valid.
        w.radNumLoops->SetItemIndex(1);
        w.cmdNextClick();
        w.radRingMode->SetItemIndex(1);
        w.cmdNextClick();
        SetCell(w, W::rowHeat, 0, 2);
        SetCell(w, W::rowHeat, 1, 3);
        SetCell(w, W::rowCallPoints, 1, 1);
        w.cmdNextClick();
        EXPECT_EQ(w.lblRevName->text(), QStringLiteral("Stores"));
        EXPECT_EQ(w.lblRevLoops->text(), QStringLiteral("2 Loops"));
        // The review adds up the loops: 2 in the first and 3 in the second make 5. A device type
        // without entries still gets its line, with 0.
        EXPECT_EQ(w.lblRevHeat->text(), QStringLiteral("5 Devices Installed"));
        EXPECT_EQ(w.lblRevIon->text(), QStringLiteral("0 Devices Installed"));
        EXPECT_EQ(w.lblRevCallPoints->text(), QStringLiteral("1 Devices Installed"));
        EXPECT_EQ(w.lblRevRingMode->text(), QStringLiteral("Zonal"));
        w.cmdCancel->click();
    });
    EXPECT_EQ(ShowModal(&w), mrCancel);
    EXPECT_EQ(w.CurrentPage(), W::pgWizStart);
    EXPECT_TRUE(w.txtPanelName->text().isEmpty());
    EXPECT_EQ(w.Amount(W::rowHeat, 1), 0);
    EXPECT_EQ(w.radWhattodonext->ItemIndex(), W::nextReturn);
}

// The choice is reset at each show and GetLoopProtocol gives a letter for it: '0' before a choice
// is offered, then 'H' for the first option and 'A' for the second.
TEST(SelectProtocol, EveryShowStartsOnMaviroAndGivesItsLetter)
{
    TfrmSelectProtocol f;
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_EQ(f.GetLoopProtocol(), '0');
    f.ShowLoopProtocolChoice();
    // The second option is picked first, so the check for index 0 in the second show proves a
    // reset and not just an untouched start value.
    for (int pick : {1, 0}) {
        DialogScript script;
        script.Form(QStringLiteral("frmSelectProtocol"), [&](QDialog* d) {
            auto& s = *static_cast<TfrmSelectProtocol*>(d);
            EXPECT_EQ(s.radLoopProto->ItemIndex(), 0);
            EXPECT_EQ(s.radLoopProto->Button(0)->text(), QStringLiteral("Maviro Protocol"));
            s.radLoopProto->SetItemIndex(pick);
            s.cmdOK->click();
        });
        EXPECT_EQ(ShowModal(&f), mrOk);
        EXPECT_EQ(f.GetLoopProtocol(), pick == 0 ? 'H' : 'A');
    }
}

}  // namespace
