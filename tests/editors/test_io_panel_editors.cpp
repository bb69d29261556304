// The local I/O, site, modem and dialer editors as the edit dispatcher's cases drive them, the
// action messages editor and the node picker.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "editors/ZpActMsg.h"
#include "editors/ZpDialogKit.h"
#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOEdits.h"
#include "editors/ZpModem.h"
#include "editors/ZpSelNode.h"
#include "editors/ZpUSADial.h"
#include "platform/RadioGroup.h"
#include "tests/editors/IOEditorFixture.h"
#include "tests/support/FileBytes.h"

namespace {
// Drives the editors through their real widgets and checks what each form shows, what it lets the
// user type and what reaches the project afterwards. A typical test queues a handler in a
// DialogScript under the form's name, then calls the dispatcher function that opens the form. The
// handler works the controls and closes the form, which lets the call return. It is given a plain
// QDialog, and As casts that without a run-time check, so the name queued and the type given to As
// must belong together. The ctx object records what an editor reported: its calls and its modified
// flag.
template <typename Form>
Form& As(QDialog* d)
{
    return *static_cast<Form*>(d);
}
}  // namespace

// An empty number passes, which lets an editor store "no number". The last case is U+0661, a digit
// to Unicode but not one of 0 to 9, so a general "is it a digit" test would wrongly accept it.
TEST(PhoneNumber, DigitsCommasAndBlanksOnly)
{
    EXPECT_TRUE(IsValidPhoneNumber(""));
    EXPECT_TRUE(IsValidPhoneNumber("0161 496,0000"));
    EXPECT_FALSE(IsValidPhoneNumber("0161-496"));
    EXPECT_FALSE(IsValidPhoneNumber("9W1"));
    EXPECT_FALSE(IsValidPhoneNumber(QStringLiteral("0\u0661")));  // a digit of another script
}

// Text that is no whole number becomes 0, a negative number becomes 0 and one above the limit
// becomes the limit. Blanks around a number are dropped, and "1.5" gives 0, not 1.
TEST(ZoneCell, CorrectedToTheRange)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x", "0"}, {"-3", "0"}, {"700", "500"}, {"500", "500"}, {"0", "0"}, {" 12 ", "12"}, {"", "0"}, {"1.5", "0"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CorrectedZoneText(in, 500), out) << in;
    // The limit is the caller's argument: the same rule cuts 20 to 16 here and 700 to 500 above.
    EXPECT_EQ(CorrectedZoneText("20", 16), "16");
}

// ---- Local I/O ----

class LocalIOTest : public IOEditorFixture {
protected:
    // Opens the editor on the current panel and hands the form to act, which has to close it. The
    // handlers hold references to act, which works because the whole dialog runs inside this call.
    void Edit(const std::function<void(TfrmEditLIO&)>& act)
    {
        DialogScript script;
        script.Form("frmEditLIO", [&](QDialog* d) { act(As<TfrmEditLIO>(d)); });
        EditLocalIORecord(*ctx);
    }
    // Moves the local I/O table to the current panel's record of this type and returns a copy, so
    // a later lookup does not alter a result already taken.
    RLocalIORec Point(int type)
    {
        EXPECT_TRUE(localIO().FindType(uint16_t(Panel()), type));
        return localIO().FRecord;
    }
};

// The grid row gives the record type: rows 0 and 1 of the input grid are stored as types 0 and 1,
// rows 0 and 1 of the output grid as types 10 and 11.
TEST_F(LocalIOTest, CellsAreCutAndCorrectedBeforeTheyAreStored)
{
    MakeProject();
    Edit([](TfrmEditLIO& f) {
        EXPECT_EQ(f.lblName->text(), "Panel 1");
        EXPECT_EQ(f.stg1->item(0, 0)->text(), "Fault Input (FLT)");
        EXPECT_EQ(f.stg2->item(14, 0)->text(), "LED 3");
        f.stg1->item(0, 1)->setText(QString(45, QLatin1Char('a')));
        // The cut to 40 characters happens as the cell changes, before OK is pressed.
        EXPECT_EQ(f.stg1->item(0, 1)->text().size(), 40);
        // One case for each correction: "x" is no number and gives 0, "-3" is below the range and
        // gives 0, "700" is above it and gives 500.
        f.stg1->item(0, 2)->setText("x");
        f.stg1->item(1, 2)->setText("-3");
        f.stg2->item(0, 2)->setText("700");
        f.stg2->item(1, 1)->setText("Bells");
        f.stg2->item(1, 2)->setText("17");
        f.cmdOK->click();
    });
    EXPECT_EQ(Point(0).Location.str(), QString(40, QLatin1Char('a')));
    EXPECT_EQ(Point(0).Zone, 0);
    EXPECT_EQ(Point(1).Zone, 0);
    EXPECT_EQ(Point(10).Zone, 500);
    EXPECT_EQ(Point(11).Location.str(), "Bells");
    EXPECT_EQ(Point(11).Zone, 17);
    EXPECT_TRUE(ctx->calls.contains("modified 1"));

    ctx->calls.clear();
    // Taken after the first edit, so the comparison below is with the stored "Bells" and not with
    // an untouched project.
    const QByteArray before = TableBytes(localIO());
    Edit([](TfrmEditLIO& f) {
        EXPECT_EQ(f.stg2->item(1, 1)->text(), "Bells");
        f.stg2->item(1, 1)->setText("Other");
        f.cmdCancel->click();
    });
    EXPECT_EQ(TableBytes(localIO()), before);
    // The whole list is compared: Cancel still refreshes the list, but no "modified" call may
    // stand beside it.
    EXPECT_EQ(ctx->calls, QStringList{"refresh list"});
}

// Rows that do not apply are hidden, not removed, so row numbers keep their meaning and the test
// has to pass over hidden rows when it collects captions.
TEST_F(LocalIOTest, VariantPanelShowsItsOwnRows)
{
    MakeProject(QStringLiteral("A"), true);
    Edit([](TfrmEditLIO& f) {
        QStringList inputs, outputs;
        for (int r = 0; r < f.stg1->rowCount(); ++r)
            if (!f.stg1->isRowHidden(r))
                inputs << f.stg1->item(r, 0)->text();
        for (int r = 0; r < f.stg2->rowCount(); ++r)
            if (!f.stg2->isRowHidden(r))
                outputs << f.stg2->item(r, 0)->text();
        EXPECT_EQ(inputs.size(), 7);
        // Skips the first five visible inputs and checks the two that follow them.
        EXPECT_EQ(inputs.mid(5), (QStringList{"Evacuate", "Function"}));
        EXPECT_EQ(outputs, (QStringList{"Sounder Circuit 1", "Sounder Circuit 2", "Fire Contact", "Alarm Contact",
                                        "Fault Contact"}));
        f.cmdCancel->click();
    });
    // The next panel of the normal kind gets every row back.
    gProductMode = 0;
    // The added panel becomes the current node, so the Edit below opens on it and not on the
    // variant panel.
    ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 2"), QStringLiteral("A"), false, false));
    Edit([](TfrmEditLIO& f) {
        for (int r = 0; r < f.stg2->rowCount(); ++r)
            EXPECT_FALSE(f.stg2->isRowHidden(r)) << r;
        // Captions have to come back as well as rows: the variant panel showed an input called
        // plain "Function".
        EXPECT_EQ(f.stg1->item(8, 0)->text(), "Function 1");
        f.cmdCancel->click();
    });
}

// Each condition is undone before the next is set, so each one alone must keep the editor shut.
// Even the list refresh that follows a Cancel must be absent.
TEST_F(LocalIOTest, LiteSinglePanelAndLooplessPanelsOpenNothing)
{
    MakeProject();
    DialogScript none;  // any form shown fails the test
    ctx->lite = true;
    EditLocalIORecord(*ctx);
    ctx->lite = false;
    gProductMode = 1;
    EditLocalIORecord(*ctx);
    gProductMode = 0;
    // Changed in the current record only and not posted: the editor decides from the record in
    // memory.
    nodes().FRecord.Protocol = '0';
    EditLocalIORecord(*ctx);
    EXPECT_TRUE(ctx->calls.isEmpty());
}

// ---- Site ----

TEST_F(IOEditorFixture, SiteNameAndDialInTimeout)
{
    MakeProject();
    net().FSiteName = "Old site";
    net().FDialInTimeout = 2;
    // The site name was set directly in the project, so the tree is built after it; its root
    // caption is checked at the end.
    ctx->navigator->BuildNavigator();
    {
        DialogScript script;
        script.Form("frmEditSite", [](QDialog* d) {
            auto& f = As<TfrmEditSite>(d);
            EXPECT_EQ(f.txtName->text(), "Old site");
            EXPECT_EQ(f.cmbDialTimeout->count(), 4);
            // The stored time-out is the index in the list, and the captions count from one: 2
            // shows as "3 Minute(s)".
            EXPECT_EQ(f.cmbDialTimeout->currentText(), "3 Minute(s)");
            EXPECT_FALSE(f.pnldial->isHidden());
            EXPECT_EQ(f.dxfLabel1->text(), "Network Site Details");
            // OK with an emptied name keeps the old name and does not mark the project as
            // modified.
            f.txtName->clear();
            f.cmdOK->click();
        });
        EditSiteRecord(*ctx);
    }
    EXPECT_EQ(net().FSiteName, "Old site");
    EXPECT_FALSE(ctx->modified);
    {
        ctx->lite = true;
        DialogScript script;
        script.Form("frmEditSite", [](QDialog* d) {
            auto& f = As<TfrmEditSite>(d);
            EXPECT_TRUE(f.pnldial->isHidden());
            f.txtName->setText("New site");
            // The time-out panel is hidden in this mode, yet the value in its list is still
            // stored: the 2 set above becomes 0.
            f.cmbDialTimeout->setCurrentIndex(0);
            f.cmdOK->click();
        });
        EditSiteRecord(*ctx);
    }
    EXPECT_EQ(net().FSiteName, "New site");
    EXPECT_EQ(net().FDialInTimeout, 0);
    EXPECT_TRUE(ctx->modified);
    // The tree follows the new name without being built again by the test.
    EXPECT_EQ(ctx->navigator->RootNode()->Caption, "New site");
}

namespace {
// Sends the key straight to the widget, so the result does not depend on which window the desktop
// has made active. Both halves are needed: a Qt button acts on the release of Space, while a line
// edit inserts the text on the press.
void Key(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
}  // namespace

// The editor is the one window of the run: the second time it opens, as the first, what the user
// types goes into the name, never to the OK button that closed it last; an OK that changes nothing
// leaves the project as it was.
TEST_F(IOEditorFixture, SiteEditorOpensOnTheNameEveryTimeAndChangesNothingUnchanged)
{
    MakeProject();
    net().FSiteName = "Old site";
    net().FDialInTimeout = 2;
    ctx->navigator->BuildNavigator();
    // Every opening goes through the same checks first: the name box has the focus and its whole
    // text is selected, so that typing replaces it.
    const auto open = [this](const std::function<void(TfrmEditSite&)>& act) {
        DialogScript script;
        script.Form("frmEditSite", [&act](QDialog* d) {
            auto& f = As<TfrmEditSite>(d);
            EXPECT_EQ(f.focusWidget(), f.txtName);
            EXPECT_EQ(f.txtName->selectedText(), f.txtName->text());
            act(f);
        });
        EditSiteRecord(*ctx);
        // Catches an editor that never opened: without this, the checks in the handler would be
        // passed over silently.
        EXPECT_TRUE(script.Done());
    };
    // OK clicked with the mouse, which takes the focus.
    open([](TfrmEditSite& f) {
        // A click made from code does not move the focus as the mouse does, so it is moved by hand
        // to leave OK as the last focused control.
        f.cmdOK->setFocus();
        f.cmdOK->click();
    });
    EXPECT_FALSE(ctx->modified);
    open([](TfrmEditSite& f) {
        // Space would press a focused OK button and close the form. In the name box it replaces
        // the selected name with one blank.
        Key(f.focusWidget(), Qt::Key_Space, " ");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.txtName->text(), " ");
        f.cmdCancel->click();
    });
    EXPECT_EQ(net().FSiteName, "Old site");
    EXPECT_FALSE(ctx->modified);
    // The dial-in time-out alone is a change.
    open([](TfrmEditSite& f) {
        f.cmbDialTimeout->setCurrentIndex(1);
        f.cmdOK->click();
    });
    EXPECT_EQ(net().FDialInTimeout, 1);
    EXPECT_TRUE(ctx->modified);
}

// ---- Modem ----

TEST_F(IOEditorFixture, ModemNumberIsCheckedAndStored)
{
    MakeProject();
    nodes().FRecord.SiteNumber = QStringLiteral("0123");
    nodes().Post();
    {
        DialogScript script;
        script.Form("frmModem", [](QDialog* d) {
            auto& f = As<TfrmModem>(d);
            EXPECT_EQ(f.txtPhone->text(), "0123");
            f.txtPhone->setText("0161-496");
            f.cmdOK->click();
            // A refused number keeps the form open with the text as typed, so the user can correct
            // it. The dialer's site number box is emptied instead.
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.txtPhone->text(), "0161-496");
            f.cmdCancel->click();
        });
        // The message appears while the form's handler is still running, inside the click on OK,
        // so it must be queued before the editor is opened.
        script.Message("Invalid Phone Number");
        EditModemRecord(*ctx);
    }
    EXPECT_EQ(nodes().FRecord.SiteNumber.str(), "0123");
    EXPECT_FALSE(ctx->modified);
    {
        DialogScript script;
        script.Form("frmModem", [](QDialog* d) {
            auto& f = As<TfrmModem>(d);
            // Typed or pasted, the box holds what the record keeps: the number shown is the number dialled.
            f.txtPhone->clear();
            // The text has 20 characters and the box keeps the first 16, ending in the middle of
            // "999". insert is used because it replaces only the selection, as typing and pasting
            // do.
            f.txtPhone->insert("0161 496,0000 999 12");
            EXPECT_EQ(f.txtPhone->text(), "0161 496,0000 99");
            f.cmdOK->click();
        });
        EditModemRecord(*ctx);
    }
    RNodeRec stored{};
    // Read back into a separate record, so the check covers what was written to the table and not
    // just the current record in memory.
    nodes().ReadRecord(Panel(), stored);
    EXPECT_EQ(stored.SiteNumber.str(), "0161 496,0000 99");
    EXPECT_TRUE(ctx->modified);
}

// ---- Dialer ----

class DialerTest : public IOEditorFixture {
protected:
    // The base fixture comes first, since the project is made from what it sets up. The fields are
    // filled through a reference to the current record, and Post writes them, so the editor and
    // the byte comparisons start from stored values.
    void SetUp() override
    {
        IOEditorFixture::SetUp();
        MakeProject();
        RNodeRec& r = nodes().FRecord;
        r.DialerFitted = 1;
        r.SiteNumber = QStringLiteral("555 0100");
        r.DialerPhone[1] = QStringLiteral("1-800-FIRE");
        r.DialerAccount[0] = QStringLiteral("1234");
        r.AccountContactId[0] = 1;
        r.DialerReportFlags[6] = 1;
        r.RingsBeforeAnswer = 7;
        r.DialType = 2;
        r.BackupReport[0] = 1;  // a panel option sharing the backup bytes
        r.BackupReport[1] = 1;
        r.DialerTestHour = 10;
        r.DialerTestMinute = 59;
        r.ReportByPoint = '1';
        nodes().Post();
    }
    // more queues whatever else is expected to appear, such as a message box, after the form but
    // before the editor opens.
    void Edit(const std::function<void(TfrmUSADialer&)>& act, const std::function<void(DialogScript&)>& more = {})
    {
        DialogScript script;
        script.Form("frmUSADialer", [&](QDialog* d) { act(As<TfrmUSADialer>(d)); });
        if (more)
            more(script);
        EditDialerRecord(*ctx);
    }
};

// Guards against fields that change merely by being shown and read back. The number with letters
// and the option sharing the backup bytes must both come through unaltered.
TEST_F(DialerTest, OpenAndOKStoresTheSameBytes)
{
    const QByteArray before = PanelBytes();
    Edit([](TfrmUSADialer& f) {
        EXPECT_EQ(f.txtPhone->text(), "555 0100");
        EXPECT_EQ(f.txtPhnum[1]->text(), "1-800-FIRE");
        // The choice runs opposite to the stored flag: 1 is shown as item 0, and 0 as item 1.
        EXPECT_EQ(f.radCID[0]->ItemIndex(), 0);
        EXPECT_EQ(f.radCID[1]->ItemIndex(), 1);
        EXPECT_TRUE(f.chkGroups[6]->isChecked());
        EXPECT_EQ(f.cmbrngs->currentText(), "7");
        EXPECT_EQ(f.radDial->ItemIndex(), 2);
        EXPECT_TRUE(f.chkBackup2->isChecked());
        EXPECT_TRUE(f.chkZoneorAddr->isChecked());
        EXPECT_EQ(f.pcgcont->currentIndex(), 0);
        f.cmdOK->click();
    });
    EXPECT_EQ(PanelBytes(), before);
    // OK marks the project as modified even when the bytes come out equal, unlike the site editor,
    // which compares first.
    EXPECT_TRUE(ctx->modified);
}

TEST_F(DialerTest, ChangesAreWrittenAndSharedPanelOptionsKept)
{
    Edit([](TfrmUSADialer& f) {
        f.txtPhnum[0]->setText("0800 FIRE");  // numbers to call are not checked
        f.txtAcc[3]->setText("998877");
        f.radCID[0]->SetItemIndex(1);
        f.chkGroups[19]->setChecked(true);
        // The list of rings starts at 2, so index 0 is stored as 2 and not as 0.
        f.cmbrngs->setCurrentIndex(0);
        f.chkBackup4->setChecked(true);
        f.chkZoneorAddr->setChecked(false);
        f.cmdOK->click();
    });
    RNodeRec r{};
    nodes().ReadRecord(Panel(), r);
    EXPECT_EQ(r.DialerPhone[0].str(), "0800 FIRE");
    EXPECT_EQ(r.DialerAccount[3].str(), "998877");
    EXPECT_EQ(r.AccountContactId[0], 0);
    EXPECT_EQ(r.DialerReportFlags[19], 1);
    EXPECT_EQ(r.RingsBeforeAnswer, 2);
    EXPECT_EQ(r.BackupReport[3], 1);
    // The dialer's boxes write their own backup bytes. The first byte belongs to the panel option
    // set in SetUp and must survive the save.
    EXPECT_EQ(r.BackupReport[0], 1);
    // This flag is stored as the character '0' or '1', not as a number.
    EXPECT_EQ(r.ReportByPoint, '0');
}

// Closing the window counts as Cancel, even with edits pending in both a text box and a check box.
TEST_F(DialerTest, CloseBoxWritesNothing)
{
    const QByteArray before = PanelBytes();
    Edit([](TfrmUSADialer& f) {
        f.txtPhnum[0]->setText("99");
        f.chkBackup4->setChecked(true);
        f.close();
    });
    EXPECT_EQ(PanelBytes(), before);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(DialerTest, SiteNumberWithALetterIsEmptiedAndTheDialerStaysOpen)
{
    Edit(
        [](TfrmUSADialer& f) {
            // The third character after the blank is the letter O. The first OK reports it and
            // empties the box; the second finds an empty number, which is valid, so the form
            // closes and the old "555 0100" is replaced by nothing.
            f.txtPhone->setText("555 01O0");
            f.cmdOK->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(f.txtPhone->text().isEmpty());
            f.cmdOK->click();
            EXPECT_FALSE(f.isVisible());
        },
        [](DialogScript& s) { s.Message("Invalid Phone Number"); });
    RNodeRec r{};
    nodes().ReadRecord(Panel(), r);
    EXPECT_EQ(r.SiteNumber.str(), "");
}

// Each kind of box has its own length: 16 characters for the site number, 24 for a number to call
// and 6 for an account. Letters stay in the number to call, which is cut but not checked.
TEST_F(DialerTest, NumbersAndAccountsHoldWhatTheRecordKeeps)
{
    Edit([](TfrmUSADialer& f) {
        f.txtPhone->clear();
        f.txtPhone->insert("0161 496,0000 999 12");
        EXPECT_EQ(f.txtPhone->text(), "0161 496,0000 99");
        f.txtPhnum[2]->clear();
        f.txtPhnum[2]->insert("00 44 161 496 0000 ext 12345");
        EXPECT_EQ(f.txtPhnum[2]->text(), "00 44 161 496 0000 ext 1");
        f.txtAcc[1]->clear();
        f.txtAcc[1]->insert("12345678");
        EXPECT_EQ(f.txtAcc[1]->text(), "123456");
        f.cmdOK->click();
    });
    RNodeRec r{};
    nodes().ReadRecord(Panel(), r);
    EXPECT_EQ(r.SiteNumber.str(), "0161 496,0000 99");
    EXPECT_EQ(r.DialerPhone[2].str(), "00 44 161 496 0000 ext 1");
    EXPECT_EQ(r.DialerAccount[1].str(), "123456");
}

// One step up from 10:59 gives 11:00 and from 0:59 gives 1:00. From 23:59 the minutes return to 0
// but the hour stays at 23: it does not wrap to midnight.
TEST_F(DialerTest, TestMinutesCarryIntoTheHours)
{
    struct Case {
        int hour;
        int hourAfter;
    };
    for (const Case c : {Case{10, 11}, Case{23, 23}, Case{0, 1}}) {
        Edit([c](TfrmUSADialer& f) {
            f.cmbTestHr->setValue(c.hour);
            f.cmbTestMin->setValue(59);
            // The step is what carries. Setting the value to 59 above leaves the hour alone.
            f.cmbTestMin->stepUp();
            EXPECT_EQ(f.cmbTestHr->value(), c.hourAfter);
            EXPECT_EQ(f.cmbTestMin->value(), 0);
            f.cmdCancel->click();
        });
    }
}

// ---- Action messages ----

TEST_F(IOEditorFixture, ActionMessagesAreEditedOneAtATime)
{
    MakeProject();
    const QStringList original = net().FUserMessages;
    ASSERT_EQ(original.size(), 20);
    // Kept so that Cancel can be shown to leave the file on disk alone as well as the list in
    // memory.
    const QByteArray header = ReadBytes(net().FHeaderFileName);
    {
        DialogScript script;
        script.Form("frmActMsg", [](QDialog* d) {
            auto& f = As<TfrmActMsg>(d);
            EXPECT_EQ(f.txtEditMsg->maxLength(), 15);
            EXPECT_FALSE(f.cmdSaveMsg->isEnabled());
            f.lstActMsg->setCurrentRow(1);
            // Calls the double-click handler directly for the chosen row. It brings the message up
            // for editing and locks the list until a Save succeeds, so the text cannot end up in
            // another row.
            f.lstActMsgDblClick();
            EXPECT_FALSE(f.lstActMsg->isEnabled());
            EXPECT_TRUE(f.cmdSaveMsg->isEnabled());
            // An empty Save changes nothing and keeps the list locked.
            f.txtEditMsg->clear();
            f.cmdSaveMsg->click();
            EXPECT_FALSE(f.lstActMsg->isEnabled());
            f.txtEditMsg->setText("Evacuate West Wing now");  // longer than a message holds
            // 15 characters fit: "Evacuate West " takes 14 of them, leaving room for one letter of
            // "Wing".
            EXPECT_EQ(f.txtEditMsg->text(), "Evacuate West W");
            f.cmdSaveMsg->click();
            EXPECT_TRUE(f.lstActMsg->isEnabled());
            EXPECT_EQ(f.lstActMsg->item(1)->text(), "Evacuate West W");
            // Save changes only the form's own list. The project takes the messages on OK, so
            // Cancel drops even a saved one.
            f.cmdCancel->click();
        });
        EXPECT_FALSE(actActionTextExecute(*ctx));
    }
    EXPECT_EQ(net().FUserMessages, original);
    EXPECT_EQ(ReadBytes(net().FHeaderFileName), header);
    EXPECT_FALSE(ctx->modified);
    {
        DialogScript script;
        script.Form("frmActMsg", [&original](QDialog* d) {
            auto& f = As<TfrmActMsg>(d);
            // Only the user's ten are offered: the first ten belong to the input actions.
            ASSERT_EQ(f.MessageCount(), 10);
            EXPECT_EQ(f.lstActMsg->item(0)->text(), original.at(10));
            f.lstActMsg->setCurrentRow(2);
            f.lstActMsgDblClick();
            f.txtEditMsg->setText("Gas release");
            f.cmdSaveMsg->click();
            f.cmdOK->click();
        });
        EXPECT_TRUE(actActionTextExecute(*ctx));
    }
    QStringList expected = original;
    // Row 2 of the form is message 12 of the project, since the list shown starts at message 10.
    expected[12] = QStringLiteral("Gas release");
    EXPECT_EQ(net().FUserMessages, expected);
    // The header holds the messages: written at once.
    EXPECT_TRUE(ReadBytes(net().FHeaderFileName).contains("\r\nGas release\r\n"));
    EXPECT_TRUE(ctx->modified);
    ctx->modified = false;

    // Nothing to edit in a single-loop panel project, nor in a list short of twenty.
    gProductMode = 1;
    EXPECT_FALSE(actActionTextExecute(*ctx));
    gProductMode = 0;
    // Leaves 19 messages, one fewer than the two groups of ten need.
    net().FUserMessages.removeLast();
    EXPECT_FALSE(actActionTextExecute(*ctx));
    EXPECT_FALSE(ctx->modified);
}

// ---- Node picker ----

TEST_F(IOEditorFixture, NodePickerListsPanelsInNodeOrder)
{
    // The nodes are created with numbers 12, 3 and 5, so a list in order of creation would fail.
    // AddNode makes the new node current, which is why each record number is taken before the next
    // node is added.
    MakeProject();
    nodes().FRecord.NodeNumber = 12;
    nodes().Post();
    const int panel1 = nodes().FRecNo;
    ASSERT_TRUE(net().AddNode(QStringLiteral("North"), QStringLiteral("A"), false, false));
    nodes().FRecord.NodeNumber = 3;
    const int north = nodes().FRecNo;
    nodes().Post();
    ASSERT_TRUE(net().AddNode(QStringLiteral("Display"), QStringLiteral("L"), false, false));
    nodes().FRecord.NodeNumber = 5;
    nodes().Post();

    TfrmSelNode f;
    // With false the display is left out; with true it is listed among the panels by its number.
    ASSERT_TRUE(f.FillPanels(net(), false));
    ASSERT_EQ(f.ListView->count(), 2);
    EXPECT_EQ(f.ListView->item(0)->text(), "03 - North");
    EXPECT_EQ(f.ListView->item(1)->text(), "12 - Panel 1");
    ASSERT_TRUE(f.FillPanels(net(), true));
    EXPECT_EQ(f.ListView->item(1)->text(), "05 - Display");
    // The first panel is chosen as the window opens: OK takes it at once.
    DialogScript script;
    script.Form("frmSelNode", [](QDialog* d) { As<TfrmSelNode>(d).cmdok->click(); });
    EXPECT_EQ(ShowModal(&f), mrOk);
    EXPECT_EQ(f.SelectedPanel(), north);
    // A panel clicked is the one taken; the next fill chooses the first again.
    script.Form("frmSelNode", [](QDialog* d) {
        auto& p = As<TfrmSelNode>(d);
        // With displays listed the rows are 03, 05 and 12, so row 2 is Panel 1.
        p.ListView->setCurrentRow(2);
        p.cmdok->click();
    });
    EXPECT_EQ(ShowModal(&f), mrOk);
    EXPECT_EQ(f.SelectedPanel(), panel1);
    // Filling again must also drop the earlier choice, or the picker would return a panel the user
    // did not pick this time.
    ASSERT_TRUE(f.FillPanels(net(), false));
    EXPECT_EQ(f.SelectedPanel(), north);
}

TEST_F(IOEditorFixture, NodePickerOnADisplayOnlyProject)
{
    const QString folder = dir.filePath(QStringLiteral("lcd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Built by hand in a folder of its own, because MakeProject would put a panel into the
    // project.
    ASSERT_TRUE(net().CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    ASSERT_TRUE(net().AddNode(QStringLiteral("Display"), QStringLiteral("L"), false, false));
    TfrmSelNode f;
    // An empty list is not a failure to fill: the picker can still be shown.
    EXPECT_TRUE(f.FillPanels(net(), false));
    EXPECT_EQ(f.ListView->count(), 0);
    DialogScript script;
    script.Form("frmSelNode", [](QDialog* d) {
        auto& p = As<TfrmSelNode>(d);
        // With nothing to choose, OK leaves the window open, so a caller that gets mrOk can rely
        // on a panel having been selected.
        p.cmdok->click();
        EXPECT_TRUE(p.isVisible());
        p.cmdcancel->click();
    });
    EXPECT_EQ(ShowModal(&f), mrCancel);
}
