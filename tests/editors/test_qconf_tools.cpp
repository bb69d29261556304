// The quick loop grid's tools: Fill and Series Fill over a selected column, Replace, the private
// Copy/Cut/Paste and the printed list.
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "editors/ZpQConf.h"
#include "platform/ApplicationObject.h"
#include "tests/editors/QConfFixture.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Only the first run counts, so "Zone 1 Room 12" gives 1. 2147483647 is the largest 32-bit int;
// one more gives kNumberTooLarge, which is kept apart from kNoNumber because Series Fill treats
// the two differently.
TEST(QConfText, NumberInTextIsTheFirstRunOfDigits)
{
    const std::pair<const char*, int> cases[] = {
        {"Room 12", 12}, {"Zone 1 Room 12", 1}, {"07", 7}, {"Hall", kNoNumber}, {"", kNoNumber},
        {"2147483647", 2147483647}, {"Room 2147483648", kNumberTooLarge}, {"x99999999999999999999y", kNumberTooLarge},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(NumberInText(QString::fromLatin1(text)), number) << text;
}

TEST_F(QConfGrid, SeriesFillCountsFromTheTopTextByTheStepOfTheSecond)
{
    struct Case {
        const char* Name;
        QStringList Before;  // rows 0..3, the selection
        QStringList After;
    };
    // The step is the second number less the top one: 1 and 3 give 2, then 5 and 7; 5 and 4 count
    // down. A second row without a number means step 1. "Zone 1 Room 12" and "Zone 1 Room 13" both
    // start with 1, so the step is 0 and the second row is overwritten too. Zeros in front stay as
    // text, hence "010" after "09". A top text without digits is copied down, and a number too
    // large leaves the rows alone.
    const Case cases[] = {
        {"step of the second row", {"Room 1", "Room 3", "x", "y"}, {"Room 1", "Room 3", "Room 5", "Room 7"}},
        {"empty second row", {"Room 4", " ", "", ""}, {"Room 4", "Room 5", "Room 6", "Room 7"}},
        {"second row without digits", {"Bay 9", "Hall", "", ""}, {"Bay 9", "Bay 10", "Bay 11", "Bay 12"}},
        {"no digit on top", {"Hall", "Room 2", "x", ""}, {"Hall", "Hall", "Hall", "Hall"}},
        {"step 0", {"Zone 1 Room 12", "Zone 1 Room 13", "", ""},
         {"Zone 1 Room 12", "Zone 1 Room 12", "Zone 1 Room 12", "Zone 1 Room 12"}},
        {"leading zeros stay", {"Room 07", "", "", ""}, {"Room 07", "Room 08", "Room 09", "Room 010"}},
        {"leading blanks go", {"  Room 5", "Room 4", "", ""}, {"Room 5", "Room 4", "Room 3", "Room 2"}},
        {"number too large", {"Room 99999999999", "", "a", "b"}, {"Room 99999999999", "", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<RLoopDevice> rows;
        // The fifth row lies below the selection and shows that the fill stops at its end.
        for (int i = 0; i < 5; ++i)
            rows.push_back(Row(i + 1, 0, "Optical", 1, i < 4 ? qPrintable(c.Before[i]) : "Below", 10 + i));
        Open(rows);
        Select(0, 3, TfrmQConf::colLocationText);
        ASSERT_TRUE(form.actSeriesFill->isEnabled());
        form.actSeriesFill->trigger();
        EXPECT_EQ(Column(TfrmQConf::colLocationText).mid(0, 4), c.After);
        // The table was checked above; this checks the stored devices, found by loop and by the
        // number given in Row, here 10 to 13.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(form.GetLocationText(0, 10 + i), c.After[i]);
        EXPECT_EQ(form.GetLocationText(0, 14), QStringLiteral("Below"));
        // Only the number too large leaves the texts as they were, so it is the one case where the
        // grid must stay unmodified.
        EXPECT_EQ(form.IsModified(), c.Before != c.After);
    }
}

TEST_F(QConfGrid, FillCopiesTheTopZoneDownAndSomPartnersFollow)
{
    // Sorted by text: the selection holds one row of each SOM, their partners lie outside it.
    Open({Row(1, 0, "Optical", 7, "a", 10), Row(2, 0, "SOM", 1, "b", 20), Row(3, 1, "SOM-AI", 2, "c", 31),
          Row(2, 1, "SOM", 1, "x", 21), Row(3, 0, "SOM-AI", 2, "y", 30), Row(4, 0, "Heat", 4, "z", 40)});
    // Sorting by text puts a, b and c on top, so rows 0 to 2 hold 1.0, 2.0 and 3.1, while 2.1 and
    // 3.0 fall outside the selection.
    form.SortBy(TfrmQConf::colLocationText);
    Select(0, 2, TfrmQConf::colZone);
    EXPECT_TRUE(form.actFill->isEnabled());
    // Series Fill is for location texts, so it stays off in the zone column even where Fill is on.
    EXPECT_FALSE(form.actSeriesFill->isEnabled());
    form.actFill->trigger();
    // 10 is the top row, 20 and 31 were selected, and 21 and 30 follow because they share an
    // address with a selected SOM row. The Heat row 40 keeps its zone.
    for (int key : {10, 20, 21, 30, 31})
        EXPECT_EQ(form.GetZone(0, key), 7) << key;
    EXPECT_EQ(form.GetZone(0, 40), 4);
    EXPECT_EQ(Column(TfrmQConf::colZone), (QStringList{"7", "7", "7", "7", "7", "4"}));
    EXPECT_TRUE(form.IsModified());
}

// A top text that is no zone number is passed over without a word; one above the highest zone is
// said, as typing it is.
TEST_F(QConfGrid, FillOfAZoneThatCannotBeStoredChangesNothing)
{
    // A null message means that nothing may be said.
    const std::pair<const char*, const char*> cases[] = {
        {"600", "Zone can not be greater than 500"}, {"x", nullptr}, {"", nullptr}, {"  ", nullptr}, {"-2", nullptr}};
    for (const auto& [top, message] : cases) {
        SCOPED_TRACE(top);
        Open({Row(1, 0, "Optical", 3, "a", 10), Row(2, 0, "Optical", 4, "b", 20)});
        Grid()->item(0, TfrmQConf::colZone)->setText(QString::fromLatin1(top));  // as a foreign text left it
        Select(0, 1, TfrmQConf::colZone);
        DialogScript script;
        if (message)
            script.Message(QString::fromLatin1(message));
        // The bad text stands only in the cell; the device still has zone 3, and the fill must
        // neither store the text nor pass it to the row below.
        form.FillSelection(false);
        EXPECT_EQ(form.GetZone(0, 10), 3);
        EXPECT_EQ(form.GetZone(0, 20), 4);
        EXPECT_EQ(Cell(1, TfrmQConf::colZone), QStringLiteral("4"));
        EXPECT_FALSE(form.IsModified());
    }
}

TEST_F(QConfGrid, FillNeedsOneColumnOfSeveralEditableRows)
{
    Open({Row(1, 0, "Optical", 3, "a", 10), Row(2, 0, "Optical", 4, "b", 20)});
    Select(0, 0, TfrmQConf::colZone);
    EXPECT_FALSE(form.actFill->isEnabled());
    // The range covers two columns, which rules out a fill although it has two rows.
    Grid()->setRangeSelected(QTableWidgetSelectionRange(0, TfrmQConf::colZone, 1, TfrmQConf::colLocationText), true);
    EXPECT_FALSE(form.UpdateFillCommands());
    EXPECT_FALSE(form.actFill->isEnabled());
    // Called directly, past the disabled command, the fill has to refuse the selection itself.
    form.FillSelection(false);
    EXPECT_FALSE(form.IsModified());
    Select(0, 1, TfrmQConf::colLocationText);
    EXPECT_TRUE(form.actFill->isEnabled());
    EXPECT_TRUE(form.actSeriesFill->isEnabled());
}

TEST_F(QConfGrid, ReplaceChangesTheFirstMatchOfEachLocationText)
{
    Open({Row(1, 0, "Optical", 1, "Flr 1 Flr", 10), Row(2, 0, "Optical", 1, "Hall", 20), Row(3, 0, "Optical", 1, "flr", 30)});
    ASSERT_TRUE(form.actReplace->isEnabled());
    DialogScript script;
    // The callback is queued before the trigger and works the dialog when it opens. The button has
    // already done the replacing, so closing with reject() does not undo it. The match is
    // case-sensitive, which is why "flr" stays, and the second "Flr" in the first row stays too.
    script.Form(QStringLiteral("dlgReplace"), [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("Flr"));
        dialog->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("Floor"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdReplace"))->click();
        dialog->reject();
    });
    form.actReplace->trigger();
    EXPECT_EQ(Column(TfrmQConf::colLocationText), (QStringList{"Floor 1 Flr", "Hall", "flr"}));
    EXPECT_EQ(form.GetLocationText(0, 10), QStringLiteral("Floor 1 Flr"));
    EXPECT_TRUE(form.IsModified());

    // Each button marks the grid modified, whether or not a text held the find text.
    for (const char* button : {"cmdReplace", "cmdReplaceAll"}) {
        SCOPED_TRACE(button);
        Open({Row(1, 0, "Optical", 1, "Hall", 10)});
        ASSERT_FALSE(form.IsModified());
        script.Form(QStringLiteral("dlgReplace"), [button](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("Attic"));
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            dialog->reject();
        });
        form.actReplace->trigger();
        EXPECT_EQ(form.GetLocationText(0, 10), QStringLiteral("Hall"));
        EXPECT_TRUE(form.IsModified());
    }

    // A grid without rows has nothing to replace in, so the command goes off.
    Open({});
    EXPECT_FALSE(form.actReplace->isEnabled());
}

TEST_F(QConfGrid, PasteFillsTheTopRowAndNeverStoresAZoneThatCannotBe)
{
    Open({Row(1, 0, "Optical", 8, "Hall", 10), Row(2, 0, "Optical", 2, "Store", 20), Row(3, 0, "Optical", 3, "Lab", 30),
          Row(4, 0, "Optical", 4, "Plant", 40)});
    Grid()->setCurrentCell(0, TfrmQConf::colZone);
    form.actCopy->trigger();
    EXPECT_EQ(form.PrivateClipboard, QStringList{"8"});
    // Three rows are selected but the copy holds one value, so only row 1 takes the 8 while rows 2
    // and 3 keep 3 and 4.
    Select(1, 3, TfrmQConf::colZone);
    form.actPaste->trigger();
    EXPECT_EQ(Column(TfrmQConf::colZone), (QStringList{"8", "8", "3", "4"}));
    EXPECT_EQ(form.GetZone(0, 20), 8);
    EXPECT_TRUE(form.IsModified());

    form.ClearGrids();
    Open({Row(1, 0, "Optical", 8, "Hall", 10), Row(2, 0, "Optical", 2, "Store", 20)});
    Grid()->setCurrentCell(0, TfrmQConf::colLocationText);
    form.actCopy->trigger();
    Grid()->setCurrentCell(1, TfrmQConf::colZone);
    {
        DialogScript script;  // a text is no zone: nothing is said
        form.actPaste->trigger();
    }
    EXPECT_EQ(Cell(1, TfrmQConf::colZone), QStringLiteral("2"));
    EXPECT_EQ(form.GetZone(0, 20), 2);
    EXPECT_FALSE(form.IsModified());

    // The refused paste left the private clipboard as it was, so the same "Hall" goes into a text
    // cell without copying again.
    Grid()->setCurrentCell(1, TfrmQConf::colLocationText);
    form.actPaste->trigger();
    EXPECT_EQ(form.GetLocationText(0, 20), QStringLiteral("Hall"));
}

TEST_F(QConfGrid, ARightClickOnAGridOffersCopyCutAndPaste)
{
    Open({Row(1, 0, "Optical", 8, "Hall", 10)});
    QTableWidget* grid = Grid();
    ASSERT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    // With this policy Qt turns a right click into this signal, so emitting it stands in for the
    // click. The menu has to open without blocking, or the checks below would not run while it is
    // visible.
    emit grid->customContextMenuRequested(grid->visualItemRect(grid->item(0, TfrmQConf::colZone)).center());
    ASSERT_TRUE(form.popGrid->isVisible());
    QStringList texts;
    for (const QAction* item : form.popGrid->actions())
        texts << item->text();
    EXPECT_EQ(texts, (QStringList{"Copy", "Cut", "Paste"}));
    // The pop-up's items are the commands themselves.
    EXPECT_EQ(form.popGrid->actions(), (QList<QAction*>{form.actCopy, form.actCut, form.actPaste}));
    form.popGrid->close();
}

// The two clipboards get different things: the private one the whole cell, the system one just the
// seven selected characters, "Boiler" and its blank. The editor loses them at once, while the
// stored text is checked after Commit.
TEST_F(QConfGrid, CutCopiesTheCellAndPutsTheEditorsSelectionOnTheSystemClipboard)
{
    Open({Row(1, 0, "Optical", 8, "Boiler House", 10)});
    QLineEdit* editor = Edit(0, TfrmQConf::colLocationText);
    editor->setSelection(0, 7);
    form.actCut->trigger();
    EXPECT_EQ(form.PrivateClipboard, QStringList{"Boiler House"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Boiler "));
    EXPECT_EQ(editor->text(), QStringLiteral("House"));
    Commit(editor);
    EXPECT_EQ(form.GetLocationText(0, 10), QStringLiteral("House"));
}

// The recording printer keeps each text with its page, place and font. OpenRows fills the grid,
// the print command draws into the printer, and Lines and At search the last document, so they may
// be called only once something has been printed.
class QConfPrint : public QConfGrid {
protected:
    RecordingPrinter printer;

    // Zones run from 1 to 5 and start again, so row 6 has zone 1. The panel's name goes into the
    // printed title, and the first tab is chosen because the list of Loop 1 is expected.
    void OpenRows(int count)
    {
        std::vector<RLoopDevice> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(Row(i + 1, 0, "Heat", 1 + i % 5, qPrintable(QStringLiteral("Room %1").arg(i + 1)), 100 + i));
        Open(rows, 2);
        form.cmbPanel->addItem(QStringLiteral("03 - North"));
        form.pgcQConf->setCurrentIndex(0);
    }
    // The lines of the list on a page: every text at or below the first line's place.
    QList<RecordingPrinter::Text> Lines(int page)
    {
        QList<RecordingPrinter::Text> lines;
        // 75 is the left margin, which leaves out the page number at 2000. The column header
        // counts as a line on page 1, where it stands at 500, but not on later pages, where it
        // stands at 400.
        for (const RecordingPrinter::Text& t : printer.Documents.constLast().Texts)
            if (t.Page == page && t.Y >= 500 && t.X == 75)
                lines << t;
        return lines;
    }
    // Gives null when no text starts at exactly this place. The pointer leads into the recorded
    // document, so it must not be kept across another print.
    const RecordingPrinter::Text* At(int page, int x, int y)
    {
        for (const RecordingPrinter::Text& t : printer.Documents.constLast().Texts)
            if (t.Page == page && t.X == x && t.Y == y)
                return &t;
        return nullptr;
    }
};

TEST_F(QConfPrint, ListOf120RowsPrintsOnThreePagesOf51_51And19Lines)
{
    OpenRows(120);
    form.actPrint->trigger();
    ASSERT_EQ(printer.Documents.size(), 1);
    ASSERT_TRUE(printer.Documents[0].Ended);
    EXPECT_EQ(printer.PageCount(), 3);
    // Page 1 holds the header and 50 rows, page 2 holds 51 rows and page 3 the last 19: 50 + 51 +
    // 19 = 120.
    EXPECT_EQ(Lines(1).size(), 51);
    EXPECT_EQ(Lines(2).size(), 51);
    EXPECT_EQ(Lines(3).size(), 19);
    const int step = 20 + printer.FontHeightPixels;
    EXPECT_EQ(Lines(1)[1].Y, 500 + step);
    EXPECT_EQ(Lines(3).constLast().Value.left(10), QStringLiteral("120.00    "));

    struct Place {
        int Page, X, Y;
        QString Text;
    };
    const QString header = QStringLiteral("Address").leftJustified(10) + QStringLiteral("Device Type").leftJustified(40) +
                           QStringLiteral("Sub type").leftJustified(12) + QStringLiteral("Zone").leftJustified(6) +
                           QStringLiteral("Location Text").leftJustified(40) + QStringLiteral("Checked");
    // Only page 1 has the title, so its loop name and header stand lower than on later pages,
    // where they move up to 210 and 400.
    const Place places[] = {
        {1, 75, 250, ApplicationTitle() + QStringLiteral(" - 03 - North")},
        {1, 75, 400, QStringLiteral("Loop 1")},
        {1, 2000, 400, QStringLiteral("[ 1]")},
        {1, 75, 500, header},
        {2, 75, 210, QStringLiteral("Loop 1")},
        {2, 75, 400, header},
        {2, 2000, 210, QStringLiteral("[ 2]")},
        {3, 2000, 210, QStringLiteral("[ 3]")},
    };
    for (const Place& p : places) {
        const RecordingPrinter::Text* t = At(p.Page, p.X, p.Y);
        ASSERT_NE(t, nullptr) << p.Text.toStdString();
        EXPECT_EQ(t->Value, p.Text);
        EXPECT_EQ(t->Font, QStringLiteral("Courier New 8"));
    }
    // A row: address to 10, type to 40 but with at most 33 blanks added, sub type to 12, zone to 6, text
    // to exactly 40.
    EXPECT_EQ(Lines(1)[1].Value, QStringLiteral("001.00    Heat") + QString(33, u' ') + QStringLiteral("Sensor      1     ") +
                                     QStringLiteral("Room 1").leftJustified(40) + QStringLiteral("[]"));
}

TEST_F(QConfPrint, AFullLastPageEndsTheDocument)
{
    OpenRows(50);  // the header and 50 rows fill one page exactly
    form.actPrint->trigger();
    EXPECT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(Lines(1).size(), 51);
    // On a list of a single page a text stands at 210 on the right, whereas the list of 120 rows
    // has the number of page 1 at 400.
    EXPECT_NE(At(1, 2000, 210), nullptr);
}

TEST_F(QConfPrint, ACancelledDialogPrintsNothingAndAFailureIsReported)
{
    // The cancelled print comes first, while no document has been recorded, so an empty list shows
    // that none was begun. The failure then needs the dialog accepted, or printing would never be
    // reached.
    OpenRows(3);
    printer.PrintDialogAnswer = false;
    form.actPrint->trigger();
    EXPECT_TRUE(printer.Documents.isEmpty());

    printer.PrintDialogAnswer = true;
    printer.FailPrinting = true;
    DialogScript script;
    script.Message(QStringLiteral("Error Printing Loop"));
    form.actPrint->trigger();
}

}  // namespace
