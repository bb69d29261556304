// The message-box, modal-form and chooser seam, through the scripted double.
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

TEST(Dialogs, ExpectedMessageIsAnswered)
{
    DialogScript script;
    // Entries are queued in the order the boxes are expected, each with the text to match and the
    // button to answer.
    script.Message("Do you want to save the current project", mrYes).Message("Saved.", mrOk);
    EXPECT_EQ(MessageDlg("Do you want to save the current project", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel),
              mrYes);
    EXPECT_EQ(MessageDlg("Saved.", TMsgDlgType::mtInformation, mbOK), mrOk);
    EXPECT_TRUE(script.Done());
}

TEST(Dialogs, UnexpectedMessageFailsWithItsText)
{
    // EXPECT_NONFATAL_FAILURE cannot refer to the test's local variables, so the script has to be
    // declared inside the block.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            MessageDlg("Pellorin is already running.", TMsgDlgType::mtError, mbOK);
        },
        "Unexpected message box: \"Pellorin is already running.\"");
    // Nothing in the block shows a box, so the failure comes from the script going out of scope
    // with "Saved." still pending; it must end inside the block to be caught.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.Message("Saved.");
        },
        "Expected but never shown: message \"Saved.\"");
}

TEST(Dialogs, ModalFormIsFilledAndClosedByTheScript)
{
    QDialog form;
    form.setObjectName("frmSample");
    auto* ok = new QPushButton("OK", &form);
    ok->setObjectName("cmdOK");
    // click() emits clicked synchronously, so done(mrOk) has run by the time the script's first
    // handler returns.
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(mrOk); });

    DialogScript script;
    // Two entries under one form name are used up in order: the first ShowModal gets the click,
    // the second the reject.
    script.Form("frmSample", [](QDialog* f) { f->findChild<QPushButton*>("cmdOK")->click(); });
    script.Form("frmSample", [](QDialog* f) { f->reject(); });
    EXPECT_EQ(ShowModal(&form), mrOk);
    EXPECT_EQ(ShowModal(&form), mrCancel);  // closed without a button: Cancel
    EXPECT_TRUE(script.Done());
}

TEST(Dialogs, FileChoosersAreAnsweredWithPaths)
{
    DialogScript script;
    script.File(TFileChoice::Open, "/tmp/a.avl").File(TFileChoice::Save, "");
    EXPECT_EQ(ChooseOpenFile(nullptr, "Open", "", "*.avl"), "/tmp/a.avl");
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.avl"), "");
    // A beep needs no entry in the script, which just counts it.
    Beep();
    EXPECT_EQ(script.Beeps(), 1);
}

// The suffix goes on before the chooser returns, so a caller never writes a name the overwrite
// question did not see.
TEST(Dialogs, SaveChooserAddsItsDefaultSuffixToANameWithoutOne)
{
    DialogScript script;
    // One answer for each of the five calls below, in the same order.
    script.File(TFileChoice::Save, "/tmp/site").File(TFileChoice::Save, "/tmp/site.PN9")
        .File(TFileChoice::Save, "/tmp/dir.v2/site").File(TFileChoice::Save, "")
        .File(TFileChoice::Save, "/tmp/site");
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.pn9", "pn9"), "/tmp/site.pn9");
    // A name that has a suffix keeps it as typed, upper case included: no second ".pn9" is added.
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.pn9", "pn9"), "/tmp/site.PN9");
    // Only the file name is searched for a suffix; the dot in "dir.v2" does not count.
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.pn9", "pn9"), "/tmp/dir.v2/site.pn9");
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.pn9", "pn9"), "");  // cancelled stays cancelled
    // With no default suffix passed, the name comes back unchanged; the "*.rtf" filter adds
    // nothing.
    EXPECT_EQ(ChooseSaveFile(nullptr, "Save", "", "*.rtf"), "/tmp/site");
    EXPECT_TRUE(script.Done());
}

}  // namespace
