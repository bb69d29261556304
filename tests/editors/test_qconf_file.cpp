// The quick loop grid's Export and Import: the file a filled grid writes, and what reading one
// back does to the grid (everything, or nothing at all).
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpQConf.h"
#include "model/unWTGeneralUtils.h"
#include "tests/editors/LoopExportGolden.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Loop counts from 0, so {2, 12, 3, ...} is address 12.3 on the third loop.
struct Row {
    int Loop;
    int Address;
    int SubAddress;
    int Zone;
    QString Text;
};

// GoogleTest builds a new fixture for each test, so each starts with its own grid and an empty
// temporary folder. Fill loads the grid, Export and Write put files in the folder, a DialogScript
// hands their paths to the menu handlers, and Rows reads the devices back for comparison.
class QConfFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TfrmQConf grid;

    // The mode is a global, so a value left by another test in the same program would otherwise
    // carry over.
    void SetUp() override { gProductMode = 0; }

    // Clearing first lets a test call this again to replace its rows. The last argument of
    // AddLoopDevice is a number worked out per device: loop 2, address 12, sub-address 3 gives 200
    // + 204 + 3 = 407. The rows of each Fill here get different numbers.
    void Fill(int loopCount, const std::vector<Row>& rows)
    {
        grid.ClearGrids();
        grid.SetPanel(QStringLiteral("Panel"), loopCount);
        for (const Row& r : rows)
            grid.AddLoopDevice(r.Loop, r.Address, r.SubAddress, r.Zone, QStringLiteral("Type"), QStringLiteral("Sensor"),
                               r.Text, 100 * r.Loop + r.Address * 17 + r.SubAddress);
        // This runs after every device has been added, because the tables are filled from them.
        for (int loop = 0; loop < TfrmQConf::kLoops; ++loop) {
            grid.SetLoopTabCaption(loop, QStringLiteral("Loop %1").arg(loop + 1));
            if (grid.IsTabShown(loop))
                grid.FillLoopGrid(loop);
        }
    }
    // The three-loop panel of the golden file; `shift` changes every zone and text.
    void FillThreeLoops(int shift = 0)
    {
        const QString mark = shift ? QStringLiteral(" changed") : QString();
        // The last zone goes down while the others go up: a shift of 5 gives 6, 6 and 495, whereas
        // 500 + 5 would pass the highest zone. With no shift the second row's text is empty.
        Fill(3, {{0, 1, 0, 1 + shift, QStringLiteral("Reception") + mark},
                 {0, 1, 1, 1 + shift, mark},
                 {2, 12, 3, 500 - shift, QStringLiteral("Caf\u00e9 store") + mark}});
    }
    // The file is closed when f goes out of scope, so all bytes are written before the caller
    // hands the path to an import. A later call overwrites the same file.
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("in.pnq"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray Export()
    {
        // The chooser's answer has to be queued before the click, which asks for it while it runs.
        const QString path = dir.filePath(QStringLiteral("out.pnq"));
        DialogScript script;
        script.File(TFileChoice::Save, path);
        grid.mnuExportLoopsClick();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every row's zone and text, loop by loop.
    QStringList Rows()
    {
        // The text goes in with the last arg(), so a percent sign followed by a digit in it is not
        // taken for a place marker.
        QStringList all;
        for (int loop = 0; loop < TfrmQConf::kLoops; ++loop)
            for (const RLoopDevice& r : grid.LoopRows(loop))
                all << QStringLiteral("%1/%2.%3: %4 %5").arg(loop).arg(r.Address).arg(r.SubAddress).arg(r.Zone).arg(
                           r.LocationText);
        return all;
    }
};

TEST_F(QConfFile, ExportWritesTheGoldenFiles)
{
    FillThreeLoops();
    EXPECT_EQ(Export(), kThreeLoopsBytes);

    // A panel of one loop still writes two blocks. The block with one row carries 2 and the one
    // without rows carries 1; address 5, sub-address 0 is written as 005.00.
    Fill(1, {{0, 5, 0, 7, QStringLiteral("Hall")}});
    EXPECT_EQ(Export(),
              QByteArray("[PELLORIN LOOP EXPORT]\r\n2\r\n[LOOP]\r\n2\r\n005.00\r\n7\r\nHall\r\n[LOOP]\r\n1\r\n"));
}

TEST_F(QConfFile, ImportRestoresWhatWasExportedAndMarksTheGridModified)
{
    FillThreeLoops();
    const QStringList exported = Rows();
    const QByteArray file = Export();
    FillThreeLoops(5);
    // Were the shifted rows equal to the exported ones, or the grid already modified, the checks
    // after the import would prove nothing.
    ASSERT_NE(Rows(), exported);
    ASSERT_FALSE(grid.IsModified());

    DialogScript script;
    script.File(TFileChoice::Open, Write(file));
    grid.mnuImportLoopsClick();
    EXPECT_EQ(Rows(), exported);
    EXPECT_TRUE(grid.IsModified());
    // What the grid shows is exported again byte for byte.
    EXPECT_EQ(Export(), file);
}

TEST_F(QConfFile, ARowTakesTheFileOnlyWhereTheSameAddressStandsAtTheSamePlace)
{
    FillThreeLoops();
    const QByteArray file = Export();
    // Loop 1 now has another device in its second row; loop 3 is unchanged.
    Fill(3, {{0, 1, 0, 9, QStringLiteral("A")}, {0, 2, 0, 9, QStringLiteral("B")}, {2, 12, 3, 9, QStringLiteral("C")}});
    DialogScript script;
    script.File(TFileChoice::Open, Write(file));
    grid.mnuImportLoopsClick();
    // The file's second row on the first loop is 1.1 but the grid has 2.0 there, so that row keeps
    // zone 9 and "B". The rows at 1.0 and 12.3 match and take the file's values.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("0/1.0: 1 Reception"), QStringLiteral("0/2.0: 9 B"),
                                   QStringLiteral("2/12.3: 500 Caf\u00e9 store")}));
}

TEST_F(QConfFile, AMalformedFileChangesNothingAndAForeignOneIsPassedOverSilently)
{
    const QByteArray head = "[PELLORIN LOOP EXPORT]\r\n";
    // The bad zone belongs to the last device, so an import that stored rows while still reading
    // would already have changed the first loop. The line breaks in the pattern make it match a
    // whole line only.
    QByteArray zoneXInBlockTwo = kThreeLoopsBytes;
    zoneXInBlockTwo.replace("\r\n500\r\n", "\r\nx\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool error;
    };
    // 501 is the first zone above the limit, and the truncated file stops just before the last
    // device's address. A header in other case means a foreign file, so no message is expected.
    const Case cases[] = {
        {"count x", head + "x\r\n", true},
        {"zone x in a later block, after rows that would apply", zoneXInBlockTwo, true},
        {"zone 501", QByteArray(kThreeLoopsBytes).replace("\r\n500\r\n", "\r\n501\r\n"), true},
        {"zone -5", QByteArray(kThreeLoopsBytes).replace("001.01\r\n1\r\n", "001.01\r\n-5\r\n"), true},
        {"truncated", kThreeLoopsBytes.left(kThreeLoopsBytes.indexOf("012.03")), true},
        {"header in other case", QByteArray(kThreeLoopsBytes).replace("[PELLORIN LOOP EXPORT]", "[Pellorin Loop Export]"),
         false},
    };
    // The grid is filled with shifted values each time, so even a single row taken from the file
    // would show in Rows() or in the exported bytes.
    for (const Case& c : cases) {
        FillThreeLoops(5);
        const QStringList before = Rows();
        const QByteArray shown = Export();
        DialogScript script;
        script.File(TFileChoice::Open, Write(c.bytes));
        if (c.error)
            script.Message(QStringLiteral("Error Importing Loops"));
        grid.mnuImportLoopsClick();
        EXPECT_TRUE(script.Done()) << c.name;
        EXPECT_EQ(Rows(), before) << c.name;
        EXPECT_EQ(Export(), shown) << c.name;
        EXPECT_FALSE(grid.IsModified()) << c.name;
    }
}

TEST_F(QConfFile, AFileWithLineFeedsAloneImports)
{
    FillThreeLoops();
    const QStringList exported = Rows();
    QByteArray file = Export();
    file.replace("\r\n", "\n");
    FillThreeLoops(5);
    DialogScript script;
    script.File(TFileChoice::Open, Write(file));
    grid.mnuImportLoopsClick();
    EXPECT_EQ(Rows(), exported);
}

TEST_F(QConfFile, AFileThatCannotBeWrittenOrReadIsReported)
{
    FillThreeLoops();
    // One script serves all four clicks, each queued just before its click. The folder and the
    // file named here are never created, so opening them fails.
    DialogScript script;
    script.File(TFileChoice::Save, dir.filePath(QStringLiteral("no-such-folder/out.pnq")));
    script.Message(QStringLiteral("Error Exporting Loops"));
    grid.mnuExportLoopsClick();
    script.File(TFileChoice::Open, dir.filePath(QStringLiteral("missing.pnq")));
    script.Message(QStringLiteral("Error Importing Loops"));
    grid.mnuImportLoopsClick();
    EXPECT_FALSE(grid.IsModified());
    // Cancelled choosers do nothing.
    script.File(TFileChoice::Save, QString());
    grid.mnuExportLoopsClick();
    script.File(TFileChoice::Open, QString());
    grid.mnuImportLoopsClick();
}

}  // namespace

// Texts as a user pastes them into the grid's cells (a line break, a letter and its accent apart,
// the code page's extras, markup) leave in the file one line each and come back as the grid showed
// them.
TEST_F(QConfFile, PastedTextsExportOneLineEachAndImportAsShown)
{
    Fill(1, {{0, 1, 0, 1, QString()}, {0, 2, 0, 1, QString()}, {0, 3, 0, 1, QString()}, {0, 4, 0, 1, QString()}});
    grid.show();
    // By row: a line break becomes one blank; a tab becomes a blank and the loose accent joins its
    // letter; the code page's extras stay; markup stays plain text.
    const QString pasted[] = {QStringLiteral("Hall\r\nEast"), QString::fromUtf16(u"Cafe\u0301\tBar"),
                              QString::fromUtf16(u"\u20ac \u201eA\u201c \u2013 \u2122"), QStringLiteral("<b>A&amp;B</b> \"q\"")};
    QTableWidget* cells = grid.ActiveGrid();
    for (int row = 0; row < 4; ++row) {
        cells->setCurrentCell(row, TfrmQConf::colLocationText);
        cells->editItem(cells->currentItem());
        auto* editor = qobject_cast<QLineEdit*>(cells->indexWidget(cells->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(pasted[row]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Qt's item delegate answers Return with a queued commit, so without this the text would
        // not yet be in the cell when the next row is edited.
        QCoreApplication::sendPostedEvents();
    }
    const QStringList shown = Rows();
    EXPECT_EQ(shown, (QStringList{"0/1.0: 1 Hall East", QString::fromUtf16(u"0/2.0: 1 Caf\u00e9 Bar"),
                                  QString::fromUtf16(u"0/3.0: 1 \u20ac \u201eA\u201c \u2013 \u2122"),
                                  "0/4.0: 1 <b>A&amp;B</b> \"q\""}));
    const QByteArray file = Export();
    EXPECT_TRUE(file.contains("\r\nHall East\r\n"));
    // Equal counts mean that each line feed belongs to a carriage return pair, so no bare one from
    // a pasted text got through.
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));
    // The same addresses in the same order, so that the rows match, but with empty texts that only
    // the import can fill.
    Fill(1, {{0, 1, 0, 1, QString()}, {0, 2, 0, 1, QString()}, {0, 3, 0, 1, QString()}, {0, 4, 0, 1, QString()}});
    DialogScript script;
    script.File(TFileChoice::Open, Write(file));
    grid.mnuImportLoopsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Rows(), shown);
}
