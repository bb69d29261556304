// The quick loop grid: what a typed zone or location text stores (once, through the grid's
// editor), the "SOM" partner, Back's check, the panel chooser, sorting and the row lookups.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "editors/ZpQConf.h"
#include "model/unWTGeneralUtils.h"
#include "tests/editors/QConfFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// A refused zone changes neither the entry nor the modified state, and the cell goes back to the
// stored 4. The upper limit depends on gProductMode: 500 is accepted and 501 refused in mode 0,
// while 17 is refused in mode 1, whose limit is 16.
TEST_F(QConfGrid, RefusedZonesKeepTheEntryAndShowItsZone)
{
    struct Case {
        uint8_t Mode;
        QString Typed;
        QString Message;  // empty: accepted
        QString Shown;
        // The stored, shown and read values are kept apart because they can differ. In mode 1 a
        // typed 0 is stored as 0, but the cell shows 1 and GetZone returns 1.
        int Stored;       // the entry's zone afterwards (it held 4)
        int ReadBack;     // what the bridge reads
    };
    const Case cases[] = {
        {0, QStringLiteral("x"), QStringLiteral("Zone must be numeric"), QStringLiteral("4"), 4, 4},
        {0, QStringLiteral("-3"), QStringLiteral("Zone must be numeric"), QStringLiteral("4"), 4, 4},
        {0, QStringLiteral("501"), QStringLiteral("Zone can not be greater than 500"), QStringLiteral("4"), 4, 4},
        {0, QStringLiteral("500"), QString(), QStringLiteral("500"), 500, 500},
        {1, QStringLiteral("17"), QStringLiteral("Zone can not be greater than 16"), QStringLiteral("4"), 4, 4},
        {1, QStringLiteral("0"), QString(), QStringLiteral("1"), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString() + " in mode " + std::to_string(c.Mode));
        // The mode is set before the grid is filled, so both the fill and the edit run under it.
        gProductMode = c.Mode;
        Open({Row(10, 0, "Optical", 4, "Hall", 100)});
        DialogScript script;
        if (!c.Message.isEmpty())
            script.Message(c.Message);
        Type(0, TfrmQConf::colZone, c.Typed);
        EXPECT_EQ(Cell(0, TfrmQConf::colZone), c.Shown);
        EXPECT_EQ(form.LoopRows(0)[0].Zone, c.Stored);
        EXPECT_EQ(form.GetZone(0, 100), c.ReadBack);
        // A message and a change exclude each other: the form counts as modified exactly in the
        // cases that expect no message.
        EXPECT_EQ(form.IsModified(), c.Message.isEmpty());
    }
}

// The partner is found by its address and the other sub-address, not by its place in the grid.
// After sorting by text the rows are Alpha, Bravo, Charlie, Delta and Zulu, so the pair at address
// 5 stands in the first and last rows, with unrelated rows next to each.
TEST_F(QConfGrid, SomPartnerIsTheOtherSubAddressOfItsAddressWhateverTheSort)
{
    // Sorted by text, the partners stand apart and the sub-address 0 row is the last one; the
    // lone SOM row (its partner not listed) has none.
    Open({Row(5, 0, "SOM", 1, "Zulu", 50), Row(5, 1, "SOM", 1, "Alpha", 51), Row(6, 0, "Optical", 2, "Bravo", 60),
          Row(7, 0, "SOM-A", 3, "Charlie", 70), Row(8, 1, "SOM-AI", 8, "Delta", 81)});
    form.SortBy(TfrmQConf::colLocationText);
    // The row numbers used below depend on this order, so the test stops if the sort gave another
    // one.
    ASSERT_EQ(Cell(4, TfrmQConf::colLocationText), QStringLiteral("Zulu"));

    Type(4, TfrmQConf::colZone, QStringLiteral("9"));  // the last row, sub-address 0
    EXPECT_EQ(form.GetZone(0, 50), 9);
    EXPECT_EQ(form.GetZone(0, 51), 9);
    EXPECT_EQ(Cell(0, TfrmQConf::colZone), QStringLiteral("9"));  // "Alpha", the partner
    EXPECT_EQ(form.GetZone(0, 81), 8);                            // the row above is not touched

    // The same rule has to work from the other end: Alpha has sub-address 1, and its partner with
    // sub-address 0 is four rows below. Bravo, the direct neighbour, keeps zone 2.
    Type(0, TfrmQConf::colZone, QStringLiteral("12"));  // sub-address 1, first row
    EXPECT_EQ(form.GetZone(0, 50), 12);
    EXPECT_EQ(form.GetZone(0, 60), 2);

    // A SOM row whose partner is not listed stores its own zone and nothing else. Taking a
    // neighbour instead would change Bravo or overwrite one of these two rows.
    Type(2, TfrmQConf::colZone, QStringLiteral("14"));  // "Charlie": no sub-address 1 row
    Type(3, TfrmQConf::colZone, QStringLiteral("15"));  // "Delta": no sub-address 0 row
    EXPECT_EQ(form.GetZone(0, 70), 14);
    EXPECT_EQ(form.GetZone(0, 81), 15);
    EXPECT_EQ(form.GetZone(0, 60), 2);
    EXPECT_EQ(form.GetZone(0, 51), 12);
}

// After a "SOM" row's zone was stored with its partner's, a zone left by Up, Down or Tab moves the
// cursor one row further the partner's way (past the pair); one left by Enter stays put.
TEST_F(QConfGrid, TheCursorMovesPastASomPairUnlessAnOrdinaryKeyWasTheLast)
{
    // Row is where the zone is typed and CurrentAfter is where the cursor must end, both counted
    // from 0 in a grid sorted by address.
    struct Case {
        const char* Name;
        int Row;   // the zone typed on this row
        int Key;   // the key that leaves the editor
        int CurrentAfter;
    };
    // The pair occupies rows 1 and 2. Down from row 1 would land on the partner and goes on to 3;
    // Up from row 2 passes row 1 and ends on 0. The plain row 3 moves a single step to 4.
    const Case cases[] = {
        {"sub-address 0, Down", 1, Qt::Key_Down, 3},
        {"sub-address 1, Up", 2, Qt::Key_Up, 0},
        {"sub-address 0, Enter", 1, Qt::Key_Return, 1},
        {"a plain row, Down", 3, Qt::Key_Down, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open({Row(4, 0, "Optical", 1, "a", 40), Row(5, 0, "SOM", 1, "b", 50), Row(5, 1, "SOM", 1, "c", 51),
              Row(6, 0, "Optical", 1, "d", 60), Row(7, 0, "Optical", 1, "e", 70)});
        Grid()->setFocus();
        QLineEdit* editor = Edit(c.Row, TfrmQConf::colZone);
        ASSERT_NE(editor, nullptr);
        // The text is set directly, so the key sent next is the only one the editor sees, and it
        // alone decides how the cursor moves.
        editor->setText(QStringLiteral("9"));
        KeyPress(editor, c.Key);
        // The first call delivers events still waiting after the editor closes, before the cursor
        // is checked. Deferred deletions are not covered by it outside an event loop and are asked
        // for by type, so the old editor is gone before the next case.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The key is looked up through the row, so the check follows the data behind the grid and
        // not just the text in the cell.
        EXPECT_EQ(form.GetZone(0, form.LoopRows(0)[c.Row].SubDeviceKey), 9);
        EXPECT_EQ(Grid()->currentRow(), c.CurrentAfter);
        EXPECT_EQ(Grid()->currentColumn(), int(TfrmQConf::colZone));
    }
}

// The limit of 40 is applied to typed keys while the editor is open. The text starts at 39
// characters, so the first key fills it and the second is one too many.
TEST_F(QConfGrid, LocationTextStopsAtFortyCharactersAndCountsDown)
{
    Open({Row(1, 0, "Optical", 1, "Old", 10)});
    const QString forty(40, QLatin1Char('a'));
    QLineEdit* editor = Edit(0, TfrmQConf::colLocationText);
    editor->setText(forty.left(39));
    KeyPress(editor, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(form.pnlCharsLeft->text(), QStringLiteral("0 Characters Left  "));
    KeyPress(editor, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(editor->text(), forty);
    // The counter includes the refused character: 40 - 41 = -1, although the editor still holds
    // 40. A negative count is therefore expected here, and the stored text is not longer than the
    // limit.
    EXPECT_EQ(form.pnlCharsLeft->text(), QStringLiteral("-1 Characters Left  "));
    Commit(editor);
    EXPECT_EQ(form.GetLocationText(0, 10), forty);
    EXPECT_EQ(Cell(0, TfrmQConf::colLocationText), forty);
    EXPECT_TRUE(form.IsModified());
}

// The counter always counts the location text of the row in focus: after a zone is typed, when
// the focus moves to another row, and as the text itself is typed.
TEST_F(QConfGrid, TheCounterCountsTheLocationTextOfTheRowInFocus)
{
    Open({Row(1, 0, "Optical", 1, "Hall", 10), Row(2, 0, "Optical", 1, "Plant Room", 20), Row(3, 0, "Optical", 1, "", 30)});
    // Builds the expected panel text, with its two trailing blanks. The count is 40 minus the
    // length: "Hall" leaves 36, "Plant Room" 30 and an empty text 40.
    const auto left = [](int n) { return QString::number(n) + QStringLiteral(" Characters Left  "); };
    EXPECT_EQ(form.pnlCharsLeft->text(), left(36));
    Type(0, TfrmQConf::colZone, QStringLiteral("7"));
    EXPECT_EQ(form.GetZone(0, 10), 7);
    // Typing a zone must not make the counter count the zone's digits: "7" would give 39 instead
    // of 36.
    EXPECT_EQ(form.pnlCharsLeft->text(), left(36));
    Grid()->setCurrentCell(1, TfrmQConf::colZone);
    EXPECT_EQ(form.pnlCharsLeft->text(), left(30));
    Type(1, TfrmQConf::colZone, QStringLiteral("8"));
    EXPECT_EQ(form.pnlCharsLeft->text(), left(30));
    Grid()->setCurrentCell(2, TfrmQConf::colLocationText);
    EXPECT_EQ(form.pnlCharsLeft->text(), left(40));
    QLineEdit* editor = Edit(1, TfrmQConf::colLocationText);
    // An editor can open with its whole text selected, and a typed key would then replace it. End
    // drops the selection and puts the cursor behind the text, so the "2" is appended and 11
    // characters leave 29.
    KeyPress(editor, Qt::Key_End);
    KeyPress(editor, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(form.pnlCharsLeft->text(), left(29));
    Commit(editor);
    EXPECT_EQ(form.GetLocationText(0, 20), QStringLiteral("Plant Room2"));
    EXPECT_EQ(form.pnlCharsLeft->text(), left(29));
    Grid()->setCurrentCell(0, TfrmQConf::colZone);
    EXPECT_EQ(form.pnlCharsLeft->text(), left(36));
}

// Leaving an editor without a change must not mark the form as modified or touch a SOM partner.
// Otherwise just stepping through the cells would overwrite zones that differ on purpose.
TEST_F(QConfGrid, CommittingAnUnchangedCellStoresNothing)
{
    Open({Row(1, 0, "Optical", 3, "Hall", 10), Row(2, 1, "SOM", 3, "Hall", 11), Row(2, 0, "SOM", 6, "Hall", 12)});
    Type(0, TfrmQConf::colZone, QStringLiteral("3"));
    Type(0, TfrmQConf::colLocationText, QStringLiteral("Hall"));
    // The partner keeps its own zone until the row's zone really changes.
    Type(2, TfrmQConf::colZone, QStringLiteral("3"));
    EXPECT_FALSE(form.IsModified());
    // Sorted by address, row 2 is sub-address 1 with zone 3, and its partner, key 12, holds 6.
    // Typing 3 again is no change, so the 6 is not replaced.
    EXPECT_EQ(form.GetZone(0, 12), 6);
    EXPECT_EQ(form.stbPanels[3]->text(), QString());
}

// An emptied zone cell is allowed while editing, but Back refuses to close the form until it holds
// a number. It searches the loops, not just the visible one, and takes the user to the cell in
// question.
TEST_F(QConfGrid, BackAsksForAnEmptyZoneOnTheLoopThatHasIt)
{
    form.ClearGrids();
    form.SetPanel(QStringLiteral("North"), 3);
    for (int loop = 0; loop < 3; ++loop) {
        // The key carries the loop: loop 2 gets 120 and 121. An entry checked by key can therefore
        // not be mistaken for one of another loop.
        form.AddLoopDevice(loop, 1, 0, 1, QStringLiteral("Optical"), QStringLiteral("Sensor"), QString(), 100 + 10 * loop);
        form.AddLoopDevice(loop, 2, 0, 1, QStringLiteral("Optical"), QStringLiteral("Sensor"), QString(), 101 + 10 * loop);
    }
    form.show();
    form.pgcQConf->setCurrentIndex(2);
    Type(1, TfrmQConf::colZone, QStringLiteral(" "));
    EXPECT_EQ(Cell(1, TfrmQConf::colZone), QString());
    // The first tab is selected before Back is called, so the return to tab 2 can only come from
    // the search.
    form.pgcQConf->setCurrentIndex(0);
    {
        // The script lives in its own block because it expects one message for the first Back; the
        // second Back has to close the form without any.
        DialogScript script;
        script.Message(QStringLiteral("Please enter a Zone number or 0 for none"));
        form.cmdBackClick();
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pgcQConf->currentIndex(), 2);
    EXPECT_EQ(form.ActiveGrid()->currentRow(), 1);
    EXPECT_EQ(form.ActiveGrid()->currentColumn(), int(TfrmQConf::colZone));
    // The empty cell is a state of the grid alone. The entry behind it still has zone 1, which
    // GetZone returns until a number is typed.
    EXPECT_EQ(form.GetZone(2, 121), 1);  // the entry kept its zone

    // 0 is a valid answer that means no zone, so it satisfies the check where an empty cell does
    // not.
    Type(1, TfrmQConf::colZone, QStringLiteral("0"));
    form.cmdBackClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(mrOk));
}

// Sorting reorders the rows, so an edit has to reach the entry now shown in that row, while
// lookups by sub-device key give the same answers in any order.
TEST_F(QConfGrid, SortsNumericallyAndLookupsFollowTheRows)
{
    Open({Row(3, 0, "Optical", 100, "c", 30), Row(1, 1, "Heat", 2, "a", 11), Row(1, 0, "Heat", 10, "b", 10),
          Row(2, 0, "heat", 10, "d", 20)});
    EXPECT_EQ(Column(TfrmQConf::colAddress), (QStringList{"001.00", "001.01", "002.00", "003.00"}));
    form.ActiveGrid()->horizontalHeader()->sectionClicked(TfrmQConf::colZone);  // a header click
    // As text, "10" and "100" would come before "2"; the expected order shows that zones are
    // compared as numbers.
    EXPECT_EQ(Column(TfrmQConf::colZone), (QStringList{"2", "10", "10", "100"}));
    EXPECT_EQ(form.SortColumn(), int(TfrmQConf::colZone));
    form.SortBy(TfrmQConf::colDeviceType);  // ordinal: upper case first
    // Character codes decide here: "O" comes before "h", so "Optical" stands before "heat" and the
    // two spellings of heat are not neighbours.
    EXPECT_EQ(Column(TfrmQConf::colDeviceType), (QStringList{"Heat", "Heat", "Optical", "heat"}));
    // Row 3 is now "heat" with key 20, which was the third row when sorted by address. The zone 44
    // must be stored under that key.
    Type(3, TfrmQConf::colZone, QStringLiteral("44"));
    EXPECT_EQ(form.GetZone(0, 20), 44);
    EXPECT_EQ(form.GetLocationText(0, 30), QStringLiteral("c"));
    // An unknown key is no error: it gives zone 0 and an empty text. As 0 is also a valid zone,
    // HasLoopRow is the call that can tell the two apart.
    EXPECT_EQ(form.GetZone(0, 999), 0);
    EXPECT_EQ(form.GetLocationText(0, 999), QString());
    // Keys are looked up within one loop. Key 20 exists in the first loop, so asking the second
    // one gives false.
    EXPECT_FALSE(form.HasLoopRow(1, 20));
}

TEST_F(QConfGrid, EachFillShowsOnlyItsOwnRowsAndOnlyZoneAndTextCanBeEdited)
{
    // Fills of more, fewer and re-sorted rows in turn: the cells of one fill are used again by the
    // next, whatever column they stood in.
    const std::vector<std::vector<RLoopDevice>> fills = {
        {Row(3, 0, "Optical", 7, "Hall", 30), Row(1, 0, "Heat", 2, "Store", 10)},
        {Row(9, 1, "Sounder", 4, "Plant", 91), Row(2, 0, "Optical", 1, "Lobby", 20), Row(4, 0, "Heat", 9, "Bay", 40),
         Row(5, 0, "Optical", 6, "", 50)},
        {Row(8, 0, "Call Point", 3, "Exit", 80)},
    };
    // The fills have 2, 4 and 1 rows, so the grid must both grow and shrink. The first one is also
    // re-sorted, which moves its cells before they are used again.
    for (size_t f = 0; f < fills.size(); ++f) {
        SCOPED_TRACE("fill " + std::to_string(f));
        Open(fills[f]);
        if (f == 0)
            form.SortBy(TfrmQConf::colLocationText);
        std::vector<RLoopDevice> shown = fills[f];
        // The expected order is made with the form's own sort routine and current sort column.
        // This test is therefore about the contents of the cells and leaves the order itself to
        // the sorting test.
        TfrmQConf::SortLoopRows(shown, form.SortColumn());
        ASSERT_EQ(Grid()->rowCount(), int(shown.size()));
        for (int row = 0; row < Grid()->rowCount(); ++row) {
            const RLoopDevice& r = shown[size_t(row)];
            EXPECT_EQ(Cell(row, TfrmQConf::colAddress), QString::asprintf("%.3d.%.2d", r.Address, r.SubAddress));
            EXPECT_EQ(Cell(row, TfrmQConf::colDeviceType), r.DeviceTypeName);
            EXPECT_EQ(Cell(row, TfrmQConf::colZone), QString::number(r.Zone));
            EXPECT_EQ(Cell(row, TfrmQConf::colLocationText), r.LocationText);
            for (int column = 0; column < TfrmQConf::kColumns; ++column) {
                const bool editable = column == TfrmQConf::colZone || column == TfrmQConf::colLocationText;
                // The flag is checked for each cell because reused cells keep their flags: one
                // that stood in the zone column would otherwise stay editable in the address
                // column.
                EXPECT_EQ(bool(Grid()->item(row, column)->flags() & Qt::ItemIsEditable), editable)
                    << "row " << row << " column " << column;
            }
        }
    }
}

// The panel has two loops but devices in the first one only. The form is edited and sorted before
// ClearGrids, so each value checked afterwards had really changed from its default.
TEST_F(QConfGrid, ClearingShowsOnlyTheTabsOfThePanelAndNoDevicesWhereThereAreNone)
{
    Open({Row(1, 0, "Optical", 1, "a", 10)}, 2);
    Type(0, TfrmQConf::colZone, QStringLiteral("5"));
    form.SortBy(TfrmQConf::colZone);
    ASSERT_TRUE(form.IsModified());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quick Loop Configuration - North"));
    EXPECT_TRUE(form.IsTabShown(1));
    EXPECT_FALSE(form.IsTabShown(2));
    // The second tab is not the current one, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the grid would show if its tab did, which is the point here: the
    // lblNoDevices label takes its place.
    EXPECT_FALSE(form.LoopGrid(1)->isVisibleTo(form.LoopTab(1)));  // the second loop has no devices
    EXPECT_TRUE(form.LoopTab(1)->findChild<QLabel*>(QStringLiteral("lblNoDevices"))->isVisibleTo(form.LoopTab(1)));

    form.ClearGrids();
    EXPECT_FALSE(form.IsModified());
    // Clearing also drops the chosen sort, so the next panel starts in address order.
    EXPECT_EQ(form.SortColumn(), int(TfrmQConf::colAddress));
    EXPECT_TRUE(form.LoopRows(0).empty());
    EXPECT_EQ(form.LoopGrid(0)->rowCount(), 0);
    EXPECT_EQ(form.GetZone(0, 10), 0);
    EXPECT_EQ(form.stbPanels[3]->text(), QString());
}

// Choosing a panel does not load it in the form: the form passes the number to OnPanelChange, and
// the callback refills the same form while the choice is still being handled. The form then has to
// show the new rows and place the cursor.
TEST_F(QConfGrid, PanelChooserHandsTheNodeNumberToTheBridgeAndShowsWhatItFilled)
{
    Open({Row(1, 0, "Optical", 1, "a", 10)});
    form.cmbPanel->addItems({QStringLiteral("03 - North"), QStringLiteral("12 - South")});
    std::vector<int> asked;
    form.OnPanelChange = [this, &asked](int node) {
        // The order matters: the old rows are cleared first, then the panel and its number of
        // loops are set, and the devices come last.
        asked.push_back(node);
        form.ClearGrids();
        form.SetPanel(QStringLiteral("South"), 1);
        form.AddLoopDevice(0, 9, 0, 7, QStringLiteral("Heat"), QStringLiteral("Sensor"), QStringLiteral("Plant"), 90);
        form.AddLoopDevice(0, 4, 0, 6, QStringLiteral("Heat"), QStringLiteral("Sensor"), QStringLiteral("Store"), 40);
    };
    form.cmbPanel->setCurrentIndex(1);
    // Setting the index in code does not raise activated(), which Qt keeps for the user's choice,
    // so the signal is sent by hand.
    form.cmbPanel->activated(1);
    // The number is read from the start of the entry, so "12 - South" gives 12 and not its
    // position 1. The single element also shows that the callback ran once.
    EXPECT_EQ(asked, std::vector<int>{12});
    // Address 9 was added before address 4, yet Store at address 4 comes first: the form sorts
    // what the callback filled in.
    EXPECT_EQ(Column(TfrmQConf::colLocationText), (QStringList{"Store", "Plant"}));
    EXPECT_EQ(form.ActiveGrid()->currentRow(), 0);
    EXPECT_EQ(form.ActiveGrid()->currentColumn(), int(TfrmQConf::colZone));
}

// Tab moves between the two editable columns only: zone, location text, then the zone of the next
// row. On the last row there is no next one, so it returns to the zone of that row and does not
// leave the grid or wrap to the top.
TEST_F(QConfGrid, TabFromALocationTextGoesToTheNextRowsZone)
{
    Open({Row(1, 0, "Optical", 1, "a", 10), Row(2, 0, "Optical", 1, "b", 20)});
    QTableWidget* grid = form.ActiveGrid();
    grid->setFocus();
    grid->setCurrentCell(0, TfrmQConf::colLocationText);
    KeyPress(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(TfrmQConf::colZone));
    KeyPress(grid, Qt::Key_Tab);
    KeyPress(grid, Qt::Key_Tab);  // the last row's location text: back to that row's zone
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(TfrmQConf::colZone));
    // The address cannot be edited, so selecting it moves the cursor to the zone of the same row,
    // and the status panel shows the address of that row.
    grid->setCurrentCell(0, TfrmQConf::colAddress);  // a click on the address
    EXPECT_EQ(grid->currentColumn(), int(TfrmQConf::colZone));
    EXPECT_EQ(form.stbPanels[2]->text(), QStringLiteral("001.00"));
}

}  // namespace
