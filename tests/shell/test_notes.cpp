// The notes editor: its styles, import and export, printing, keys, the location-text drag, and
// the notes file kept byte for byte until the user edits it.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "model/TimeStamp.h"
#include "platform/RichText.h"
#include "shell/ZpNotes.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives the notes editor with a fake main context in place of the window and a temporary folder
// for the notes file. The usual path is to write bytes or set text, call a handler on `notes`,
// then read the result back from the shared editor `text`, from the file or from
// `context.modified`. Where a handler opens a dialog or a message, a DialogScript made beforehand
// answers it, so the script has to be filled before the click. The two drag tests build a
// TNotesEdit of their own and send it events or ask it for its data directly.
class Notes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on paths in a
        // folder that was never made.
        ASSERT_TRUE(temp.isValid());
        // Only the name is set. The file does not exist until a test writes it or saves the notes.
        context.network.FNotesFileName = temp.filePath("Notes.txt");
        // Both pointers are borrowed from `context`, which the fixture holds by value, so they
        // last as long as the test.
        text = context.notesText.get();
        notes = &context.Notes();
    }
    // Positions lie between characters: select(0, 5) covers the first five, and equal ends leave
    // nothing selected. The cursor is a copy, so the editor's selection changes only with
    // setTextCursor.
    void select(int from, int to)
    {
        QTextCursor c(text->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        text->setTextCursor(c);
    }
    // A cursor reports the format of the character before it, so boldAt(5) looks at the fifth
    // character. It reads the document, not the format waiting for the next typed text.
    bool boldAt(int position)
    {
        QTextCursor c(text->document());
        c.setPosition(position);
        return c.charFormat().fontWeight() >= QFont::DemiBold;
    }

    QTemporaryDir temp;
    FakeMainContext context;
    QTextEdit* text = nullptr;
    TNotes* notes = nullptr;
};

TEST_F(Notes, DragCarriesAtMostFortyCharactersAsOneLine)
{
    const QString forty(40, u'a');
    // The key is a bar followed by at most 40 characters, so 40 and 55 selected characters give
    // the same one. A line end, a tab and a paragraph separator each become one space, and an
    // empty selection leaves the bar alone.
    const struct {
        QString Selected;
        QString Key;
    } cases[] = {
        {forty, "|" + forty},
        {forty + QString(15, u'b'), "|" + forty},
        {"Stair 1\nNorth\tside", "|Stair 1 North side"},
        {QString::fromUtf16(u"Plant\u2029Room"), "|Plant Room"},  // as a selection spans paragraphs
        {QString(), "|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNotesEdit::DragKey(c.Selected), c.Key) << c.Selected.toStdString();

    // The drag's data carries the key, taken from the editor's selection.
    TNotesEdit edit;
    edit.setPlainText("Plant room\nlevel 2");
    QTextCursor c(edit.document());
    // Positions 6 to 16 take in "room", the line break at 10 and "level", so the key has to join
    // two paragraphs.
    c.setPosition(6);
    c.setPosition(16, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    QString dragKey;
    edit.DragKeySet = [&dragKey](const QString& key) { dragKey = key; };
    struct Probe : TNotesEdit {
        using TNotesEdit::createMimeDataFromSelection;
    };
    // The caller owns the data that Qt's function returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(static_cast<Probe&>(edit).createMimeDataFromSelection());
    // The system's drag offers a target only the formats the data lists, asked before any is read.
    EXPECT_TRUE(data->hasFormat(TNotesEdit::DragKeyFormat())) << data->formats().join(", ").toStdString();
    EXPECT_EQ(QString::fromUtf8(data->data(TNotesEdit::DragKeyFormat())), "|room level");
    EXPECT_EQ(dragKey, "|room level");
    // The text still goes along for other programs.
    EXPECT_EQ(data->text(), "room\nlevel");
}

// A drag from the notes ends with the move that started it: the release goes to the drop, yet the
// editor is let go too. A made-up move of the held button afterwards (the editor's own scrolling,
// once the pointer has left it) starts no second drag; the selection stays; a new press drags.
TEST_F(Notes, ADragEndsWithItsMoveAndStartsNoOther)
{
    TNotesEdit edit;
    edit.setPlainText("Plant room level 2");
    QTextCursor c(edit.document());
    c.setPosition(0);
    c.setPosition(10, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    // The editor needs a size and has to be shown so that the text and viewport positions below
    // are real ones.
    edit.resize(300, 200);
    edit.show();
    int drags = 0;
    edit.DragKeySet = [&drags](const QString&) { ++drags; };
    QTextCursor inside(edit.document());
    // Position 3 is within the selected 0 to 10. A press there can begin a drag, where a press
    // elsewhere would drop the selection.
    inside.setPosition(3);
    const QPoint on = edit.cursorRect(inside).center();
    const QPoint away(edit.viewport()->width() + 60, on.y());  // over the tree, beside the notes
    const auto send = [&edit](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        // As in Qt's own move events, a move names no button of its own and lists the left one
        // among those held.
        QMouseEvent e(type, QPointF(at), QPointF(edit.viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    // Fatal, because the later counts mean something only if the first move did start a drag.
    ASSERT_EQ(drags, 1);
    // No release has been sent, so to the editor the button still looks held, first outside it and
    // then back over the text.
    send(QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, on, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(edit.textCursor().selectedText(), "Plant room");

    // The second press also comes without a release before it, and the count must still go from 1
    // to 2.
    send(QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 2);
}

TEST_F(Notes, BoldTwiceRestoresAndNothingSelectedDoesNothing)
{
    notes->NewNotes();
    text->setPlainText("Panel two");
    select(0, 5);
    notes->mnutxtBoldClick();
    // In "Panel two", position 5 looks at the "l" that ends the selection and position 7 at the
    // "t" beyond it.
    EXPECT_TRUE(boldAt(1));
    EXPECT_TRUE(boldAt(5));
    EXPECT_FALSE(boldAt(7));
    // The first click leaves the selection in place, so the second one acts on the same five
    // letters.
    notes->mnutxtBoldClick();
    EXPECT_FALSE(boldAt(1));

    select(2, 2);
    notes->mnutxtItalicClick();
    notes->mnutxtUnderlClick();
    notes->mnutxtBoldClick();
    // A fresh cursor reads the format of the text itself, so this shows that the three clicks left
    // the letters around the empty selection alone.
    QTextCursor c(text->document());
    c.setPosition(2);
    EXPECT_FALSE(c.charFormat().fontItalic() || c.charFormat().fontUnderline() || boldAt(2));
}

TEST_F(Notes, TypingMarksTheProjectModifiedLoadingDoesNot)
{
    // The space after \b only ends the control word and is not text. "Key safe: " is ten
    // characters long, so position 14 falls inside the bold "reception".
    WriteBytes(context.network.FNotesFileName, "{\\rtf1 Key safe: \\b reception\\b0}");
    notes->LoadNotes();
    EXPECT_EQ(text->toPlainText(), "Key safe: reception");
    EXPECT_TRUE(boldAt(14));
    // Loading changes the document as typing does, so the flag staying false shows that such
    // changes are not counted while notes load.
    EXPECT_FALSE(context.modified);
    // Nothing to undo: Undo cannot take the loaded notes away.
    EXPECT_FALSE(text->document()->isUndoAvailable());

    text->textCursor().insertText("x");
    EXPECT_TRUE(context.modified);

    // With no project the editor is disabled and its changes count for nothing.
    context.modified = false;
    notes->ClearNotes();
    text->setPlainText("not the user's");
    EXPECT_FALSE(context.modified);
}

TEST_F(Notes, UntouchedNotesAreSavedByteForByteEditedOnesAsRichText)
{
    // The unknown group, the \'e9 escape and the closing line end are details that writing the
    // text out afresh need not repeat. Equal bytes after saving therefore show that the file's own
    // content was kept.
    const QByteArray original("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Caf\\'e9 {\\*\\unknown kept}notes}\r\n");
    WriteBytes(context.network.FNotesFileName, original);
    notes->LoadNotes();
    ASSERT_TRUE(notes->SaveNotes());
    EXPECT_EQ(ReadBytes(context.network.FNotesFileName), original);

    // A new cursor stands at position 0, so "More " goes in front. This one edit is enough to make
    // the next save write new rich text.
    QTextCursor start(text->document());
    start.insertText("More ");
    ASSERT_TRUE(notes->SaveNotes());
    const QByteArray saved = ReadBytes(context.network.FNotesFileName);
    EXPECT_TRUE(IsRichText(saved));
    // Once edited, the file is compared by its text after reading it back, not by its bytes. The
    // accented letter has to survive both ways.
    QTextDocument back;
    ReadRichText(saved, back);
    EXPECT_EQ(back.toPlainText(), u"More Caf\u00e9 notes");
}

TEST_F(Notes, FontAppliesToTheSelectionOrToWhatIsTypedNext)
{
    notes->NewNotes();
    text->setPlainText("Panel");
    text->moveCursor(QTextCursor::End);
    const auto pick = [](int points) {
        // The inner lambda runs after pick has returned, so it holds the point size by value. The
        // cast relies on the scripted form being Qt's font dialog.
        return [points](QDialog* form) {
            QFont font(QStringLiteral("Courier New"));
            font.setPointSize(points);
            static_cast<QFontDialog*>(form)->setCurrentFont(font);
            form->done(QDialog::Accepted);
        };
    };
    {
        DialogScript script;
        script.Form("FontDialog", pick(20));
        notes->mnutxtFontClick();
    }
    // Text inserted at the editor's cursor takes the format picked there. Position 3 is in the old
    // "Panel" and must not be 20 points, while position 9 is the last letter of " two" and must
    // be.
    text->textCursor().insertText(" two");
    QTextCursor c(text->document());
    c.setPosition(3);
    EXPECT_NE(c.charFormat().fontPointSize(), 20);
    c.setPosition(9);
    EXPECT_EQ(c.charFormat().fontPointSize(), 20);

    select(0, 5);
    {
        DialogScript script;
        script.Form("FontDialog", pick(9));
        notes->mnutxtFontClick();
    }
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontPointSize(), 9);
    // Cancel changes nothing.
    DialogScript script;
    script.Form("FontDialog", [](QDialog* form) { form->done(QDialog::Rejected); });
    notes->mnutxtFontClick();
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontPointSize(), 9);
}

// Notes past what a notes file can be, in bytes or in paragraphs (each costs the editor some
// hundreds of bytes), or that cannot be read at all, are shown empty and kept as they are, with a
// message that says which.
TEST_F(Notes, NotesThatCannotBeReadAreKeptAsTheyAre)
{
    const QString path = context.network.FNotesFileName;
    // A text with n line ends has n + 1 paragraphs. "Zone 1" with all of these is therefore one
    // paragraph past the last accepted count, and with one line end fewer it holds exactly
    // kRichTextMinParagraphs and loads.
    const QByteArray lineEnds(kRichTextMinParagraphs, '\n');
    const QString kept = " It is kept as it is and cannot be edited.";
    const QString tooLarge = "The notes file of this project is larger than the 16 MB the notes editor opens." + kept;
    const QString tooManyLines =
        "The notes file of this project holds more lines than the notes editor takes for a file of its size." + kept;
    const struct {
        const char* Name;
        qint64 Size;  // a file of this many zero bytes, when there are no bytes below
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"past the size", 16 * 1024 * 1024 + 1, {}, tooLarge},
        {"line ends", 0, "Zone 1" + lineEnds, tooManyLines},
        {"paragraphs", 0, "{\\rtf1 " + QByteArray("\\par ").repeated(kRichTextMinParagraphs) + '}', tooManyLines},
        {"a folder", -1, {},
         "The notes of this project could not be read. They are kept as they are and cannot be edited."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A size of -1 asks for a folder at the notes path, which cannot be opened as a file. The
        // file left by the case before has to go first.
        if (c.Size < 0) {
            ASSERT_TRUE(QFile::remove(path) || !QFileInfo::exists(path));
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (c.Bytes.isEmpty()) {
                // Growing the file fills it with zeros. 16 * 1024 * 1024 + 1 is 16,777,217 bytes,
                // one more than the editor opens.
                ASSERT_TRUE(file.resize(c.Size));
            } else {
                file.write(c.Bytes);
            }
        }
        const QFileInfo before(path);
        notes->NewNotes();
        // Text is put in first so that an empty document afterwards shows that the failed load
        // cleared the old project's notes.
        text->setPlainText("earlier notes");
        DialogScript script;
        script.Message(c.Message);
        notes->LoadNotes();
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->document()->isEmpty());
        // Saving reports success although there is nothing it may write, so unreadable notes do
        // not make a save fail.
        ASSERT_TRUE(notes->SaveNotes());
        const QFileInfo after(path);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        // The read-only state belongs to the refused notes. Clearing and starting anew must lift
        // it, or the next project could not be edited.
        notes->ClearNotes();
        notes->NewNotes();
        EXPECT_FALSE(text->isReadOnly());
    }
    // The last case left a folder at the path, and the files below need that name. Only an empty
    // folder can be removed this way.
    ASSERT_TRUE(QDir().rmdir(path));
    // One paragraph fewer is notes like any other, and so are a hundred thousand lines of 40 bytes:
    // short lines cost the editor more than their text, yet such a file fits.
    const struct {
        const char* Name;
        QByteArray Bytes;
        qsizetype Paragraphs;
    } read[] = {
        {"one paragraph fewer", "Zone 1" + lineEnds.chopped(1), kRichTextMinParagraphs},
        {"40-byte lines", QByteArray("Loop 2 device 17: sounder, boiler room\r\n").repeated(100000), 100001},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path, c.Bytes);
        // The script is empty because a load that succeeds has nothing to say.
        DialogScript none;
        notes->LoadNotes();
        EXPECT_TRUE(none.Done());
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_EQ(text->document()->blockCount(), c.Paragraphs);
    }
}

TEST_F(Notes, ImportAsksBeforeReplacingAndAFailureKeepsTheText)
{
    notes->NewNotes();
    const QString rtf = temp.filePath("in.rtf");
    WriteBytes(rtf, "{\\rtf1 imported \\i text}");
    {
        // Into empty notes: no question.
        DialogScript script;
        script.File(TFileChoice::Open, rtf);
        notes->mnuImportTextClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(text->toPlainText(), "imported text");
    EXPECT_TRUE(context.modified);

    const QString question =
        "This will Clear all text currently in the Notes, and be replaced with file contents - Proceed?";
    {
        // After No the file chooser must not open, so the script lists none.
        DialogScript script;
        script.Message(question, mrNo);
        notes->mnuImportTextClick();
    }
    EXPECT_EQ(text->toPlainText(), "imported text");
    // This file is never created. The user has agreed and chosen by the time reading fails, so the
    // old text may be replaced only after the new one has been read.
    const QString missing = temp.filePath("gone.txt");
    {
        DialogScript script;
        script.Message(question, mrYes).File(TFileChoice::Open, missing);
        script.Message("Unable to read the file \"" + missing + "\".");
        notes->mnuImportTextClick();
    }
    EXPECT_EQ(text->toPlainText(), "imported text");
    const QString tooLong = temp.filePath("long.txt");
    WriteBytes(tooLong, QByteArray(kRichTextMinParagraphs, '\n'));
    {
        DialogScript script;
        script.Message(question, mrYes).File(TFileChoice::Open, tooLong);
        script.Message("The file \"" + tooLong
                       + "\" holds more lines than the notes editor takes for a file of its size.");
        notes->mnuImportTextClick();
    }
    EXPECT_EQ(text->toPlainText(), "imported text");
    const QString plain = temp.filePath("plain.txt");
    // A lone E9 byte is not valid UTF-8, yet it has to come out as the accented letter. The
    // two-byte line end becomes a single break.
    WriteBytes(plain, "Caf\xe9\r\nline 2");
    {
        DialogScript script;
        script.Message(question, mrYes).File(TFileChoice::Open, plain);
        notes->mnuImportTextClick();
    }
    EXPECT_EQ(text->toPlainText(), u"Caf\u00e9\nline 2");
}

TEST_F(Notes, ExportWritesRichTextAndReportsAFailure)
{
    notes->NewNotes();
    text->setPlainText("Panel 1 in the plant room");
    // The name has no extension, and the export has to add ".rtf" itself, as the read below
    // expects.
    const QString out = temp.filePath("out");
    {
        DialogScript script;
        script.File(TFileChoice::Save, out);
        notes->mnuexportClick();
    }
    QTextDocument back;
    ReadRichText(ReadBytes(out + ".rtf"), back);
    EXPECT_EQ(back.toPlainText(), "Panel 1 in the plant room");

    // The folder in this path does not exist, so the file cannot be created.
    const QString bad = temp.filePath("no such folder/out.rtf");
    DialogScript script;
    script.File(TFileChoice::Save, bad).Message("Unable to write the file \"" + bad + "\".");
    notes->mnuexportClick();
}

TEST_F(Notes, PrintGoesThroughThePrintDialogToAPdf)
{
    notes->NewNotes();
    text->setPlainText("Printed notes");
    const QString pdf = temp.filePath("notes.pdf");
    {
        DialogScript script;
        // The output is turned into a PDF file before the dialog is accepted, so the test needs no
        // real printer.
        script.Form("dlgPrintDialog", [&](QDialog* form) {
            QPrinter* printer = static_cast<QPrintDialog*>(form)->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            form->done(QDialog::Accepted);
        });
        notes->mnuPrintNotesClick();
    }
    // A PDF file begins with these four characters. The check shows that a document was produced,
    // not what is on its page.
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));

    // Cancel prints nothing.
    QFile::remove(pdf);
    DialogScript script;
    script.Form("dlgPrintDialog", [](QDialog* form) { form->done(QDialog::Rejected); });
    notes->mnuPrintNotesClick();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Notes, DateAndTimeArePastedAndStayOnTheClipboard)
{
    // A fixed clock makes the stamp predictable. The hour, minute and second are looked for one by
    // one, so their separators and place in the stamp are left open.
    SetClockForTests([] { return QDateTime(QDate(2026, 3, 4), QTime(13, 5, 6)); });
    notes->NewNotes();
    text->setPlainText("at ");
    text->moveCursor(QTextCursor::End);
    notes->mnuInsertDateandTimeClick();
    // The clock is not part of the fixture, so it is reset by hand and does not carry over into
    // other tests.
    SetClockForTests({});
    const QString stamp = QApplication::clipboard()->text();
    EXPECT_TRUE(stamp.contains("13") && stamp.contains("05") && stamp.contains("06")) << stamp.toStdString();
    EXPECT_EQ(text->toPlainText(), "at " + stamp);
}

TEST_F(Notes, TheEditorKeepsItsKeysAheadOfTheWindow)
{
    notes->NewNotes();
    text->setPlainText("abc");
    const auto send = [this](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::ControlModifier);
        // A key event starts out accepted. Unless it is ignored first, isAccepted would be true
        // even if the editor never touched it.
        event.ignore();
        QApplication::sendEvent(text, &event);
        return event.isAccepted();
    };
    // Accepting ShortcutOverride tells Qt to deliver the key to the editor as a key press instead
    // of running a window shortcut bound to it.
    for (int key : {Qt::Key_X, Qt::Key_C, Qt::Key_P, Qt::Key_U, Qt::Key_W})
        EXPECT_TRUE(send(QEvent::ShortcutOverride, key)) << key;
    // The wrap mode is checked first, so that the change to NoWrap can only come from Ctrl+W.
    ASSERT_EQ(text->lineWrapMode(), QTextEdit::WidgetWidth);
    send(QEvent::KeyPress, Qt::Key_W);
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
}

TEST_F(Notes, TheToolBarToggleFollowsTheTick)
{
    notes->NewNotes();
    // Each trigger flips the tick, and the bar and the stored setting have to follow it both ways.
    // isHidden asks for the bar's own state, which does not depend on its window being shown.
    context.showNotesBar->trigger();
    EXPECT_TRUE(context.showNotesBar->isChecked());
    EXPECT_FALSE(context.notesBar->isHidden());
    EXPECT_TRUE(context.Settings().FNotesBar);
    context.showNotesBar->trigger();
    EXPECT_TRUE(context.notesBar->isHidden());
    EXPECT_FALSE(context.Settings().FNotesBar);
}

}  // namespace
