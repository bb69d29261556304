// The loop export file's bytes and its reader, without a window.
#include <gtest/gtest.h>

#include "editors/ZpLoopExport.h"
#include "tests/editors/LoopExportGolden.h"

namespace {

// The rows of the golden file.
const TLoopExportBlocks kThreeLoops = {
    {{"001.00", "1", "Reception"}, {"001.01", "1", ""}},
    {},
    {{"012.03", "500", QStringLiteral("Caf\u00e9 store")}},
    {},
};

// One flag yields two blocks and both yield four, so a loop takes its blocks in pairs and a panel
// without either has none.
TEST(LoopExport, BlockCountFollowsTheFirstAndThirdLoop)
{
    EXPECT_EQ(LoopExportBlockCount(false, false), 0);
    EXPECT_EQ(LoopExportBlockCount(true, false), 2);
    EXPECT_EQ(LoopExportBlockCount(true, true), 4);
}

// The writer is held to the golden bytes before the reader runs, so a mistake shared by both
// cannot cancel itself out in the round trip. The two empty blocks must come back as empty lists
// in their own places.
TEST(LoopExport, WritesWindows1252LinesEndedByCrLfAndReadsThemBack)
{
    const QByteArray bytes = WriteLoopExport(kThreeLoops);
    EXPECT_EQ(bytes, kThreeLoopsBytes);

    // The second argument is the highest zone accepted. The third block's row has zone 500, so it
    // sits right on that limit.
    const TLoopImport read = ReadLoopExport(bytes, 500);
    ASSERT_EQ(read.Status, TLoopImport::Ok);
    // Status and sizes are asserted before any indexing: a refused file carries no blocks, and the
    // loops below would read past the end.
    ASSERT_EQ(read.Blocks.size(), 4u);
    for (size_t b = 0; b < kThreeLoops.size(); ++b) {
        ASSERT_EQ(read.Blocks[b].size(), kThreeLoops[b].size()) << b;
        for (size_t r = 0; r < kThreeLoops[b].size(); ++r) {
            EXPECT_EQ(read.Blocks[b][r].Address, kThreeLoops[b][r].Address);
            EXPECT_EQ(read.Blocks[b][r].Zone, kThreeLoops[b][r].Zone);
            EXPECT_EQ(read.Blocks[b][r].LocationText, kThreeLoops[b][r].LocationText);
        }
    }

    // A file saved by an editor that ends lines with LF alone reads the same.
    QByteArray lfOnly = kThreeLoopsBytes;
    // The replacement works on a copy. QByteArray detaches when written to, so the golden bytes
    // keep their CRLF for the other tests.
    lfOnly.replace("\r\n", "\n");
    const TLoopImport fromLf = ReadLoopExport(lfOnly, 500);
    ASSERT_EQ(fromLf.Status, TLoopImport::Ok);
    EXPECT_EQ(fromLf.Blocks[2][0].LocationText, QStringLiteral("Caf\u00e9 store"));
    // An empty location text is an empty line and still has to be counted as one. Skipping it
    // would move the lines after it up by one.
    EXPECT_EQ(fromLf.Blocks[0][1].LocationText, QString());
}

// A control character in a cell, a line break above all, never splits a line: the file keeps its
// shape, each text reads back as written with the break a blank, and the rows after it stay put.
TEST(LoopExport, ALineBreakInALocationTextReadsBackAsABlank)
{
    // The first four rows carry LF, CRLF, a lone CR and a tab. The CRLF pair becomes one blank,
    // not two, so both spellings of the second and third text give "Dis able". The last row has
    // nothing to replace and shows that later rows keep their place.
    const TLoopExportBlocks broken = {
        {{"001.00", "1", "Hall\nEast"}, {"001.01", "2", "Dis\r\nable"}, {"001.02", "3", "Dis\rable"},
         {"001.03", "4", "Plant\troom"}, {"001.04", "5", "Stairs"}},
        {},
    };
    const QByteArray bytes = WriteLoopExport(broken);
    // The number after [LOOP] is the row count plus one: five rows give 6, and the empty second
    // block gives 1.
    EXPECT_EQ(bytes, QByteArray("[PELLORIN LOOP EXPORT]\r\n2\r\n[LOOP]\r\n6\r\n"
                                "001.00\r\n1\r\nHall East\r\n001.01\r\n2\r\nDis able\r\n"
                                "001.02\r\n3\r\nDis able\r\n001.03\r\n4\r\nPlant room\r\n"
                                "001.04\r\n5\r\nStairs\r\n[LOOP]\r\n1\r\n"));
    const TLoopImport read = ReadLoopExport(bytes, 500);
    ASSERT_EQ(read.Status, TLoopImport::Ok);
    ASSERT_EQ(read.Blocks.size(), 2u);
    // Joining the cells lets one comparison cover the number, order and content of the rows, and a
    // failure prints whole rows.
    QStringList texts;
    for (const TLoopExportRow& row : read.Blocks[0])
        texts << row.Address + "|" + row.Zone + "|" + row.LocationText;
    EXPECT_EQ(texts, QStringList({"001.00|1|Hall East", "001.01|2|Dis able", "001.02|3|Dis able",
                                  "001.03|4|Plant room", "001.04|5|Stairs"}));
}

TEST(LoopExport, OneLoopPanelWritesTwoBlocks)
{
    // The second block has no rows but is still written, with the count 1, so that the file holds
    // the two blocks its second line promises.
    const TLoopExportBlocks oneLoop = {{{"005.00", "7", "Hall"}}, {}};
    EXPECT_EQ(WriteLoopExport(oneLoop),
              QByteArray("[PELLORIN LOOP EXPORT]\r\n2\r\n[LOOP]\r\n2\r\n005.00\r\n7\r\nHall\r\n[LOOP]\r\n1\r\n"));
}

TEST(LoopExport, TheWholeFileIsCheckedBeforeAnythingIsTaken)
{
    const QByteArray head = "[PELLORIN LOOP EXPORT]\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        TLoopImport::TStatus want;
    };
    // Row count 0 is refused because a block without rows already counts 1. Zones 0 and 500 are
    // the accepted ends, with -5 and 501 just outside or beyond them. The case with zone x in
    // block 2 has a sound first block, so a reader that handed blocks over as it went would be
    // caught by the check for empty Blocks below.
    const Case cases[] = {
        {"block count x", head + "x\r\n", TLoopImport::Malformed},
        {"block count empty (cut after the header)", head, TLoopImport::Malformed},
        {"negative block count", head + "-2\r\n", TLoopImport::Malformed},
        {"row count x", head + "2\r\n[LOOP]\r\nx\r\n", TLoopImport::Malformed},
        {"row count 0", head + "2\r\n[LOOP]\r\n0\r\n[LOOP]\r\n1\r\n", TLoopImport::Malformed},
        {"zone x in block 2",
         head + "2\r\n[LOOP]\r\n2\r\n001.00\r\n3\r\nA\r\n[LOOP]\r\n2\r\n001.00\r\nx\r\nB\r\n", TLoopImport::Malformed},
        {"zone 501", head + "2\r\n[LOOP]\r\n2\r\n001.00\r\n501\r\nA\r\n[LOOP]\r\n1\r\n", TLoopImport::Malformed},
        {"zone -5", head + "2\r\n[LOOP]\r\n2\r\n001.00\r\n-5\r\nA\r\n[LOOP]\r\n1\r\n", TLoopImport::Malformed},
        {"zone empty", head + "2\r\n[LOOP]\r\n2\r\n001.00\r\n\r\nA\r\n[LOOP]\r\n1\r\n", TLoopImport::Malformed},
        {"truncated within a loop", kThreeLoopsBytes.left(kThreeLoopsBytes.indexOf("Reception")),
         TLoopImport::Malformed},
        {"missing the last block", kThreeLoopsBytes.left(kThreeLoopsBytes.lastIndexOf("[LOOP]")),
         TLoopImport::Malformed},
        {"header in other case", "[Pellorin Loop Export]\r\n2\r\n", TLoopImport::NotLoopExport},
        {"empty file", "", TLoopImport::NotLoopExport},
        {"another file", "PK\x03\x04", TLoopImport::NotLoopExport},
        // The last location text's line end is all that is missing: it reads as it stands.
        {"last line end missing", kThreeLoopsBytes.left(kThreeLoopsBytes.size() - 2), TLoopImport::Ok},
        {"zone 0 and 500", head + "2\r\n[LOOP]\r\n3\r\n001.00\r\n0\r\nA\r\n001.01\r\n500\r\nB\r\n[LOOP]\r\n1\r\n",
         TLoopImport::Ok},
    };
    for (const Case& c : cases) {
        const TLoopImport read = ReadLoopExport(c.bytes, 500);
        EXPECT_EQ(read.Status, c.want) << c.name;
        // A refusal must leave no blocks behind, whichever part of the file was at fault, so a
        // caller cannot take half an import.
        if (c.want != TLoopImport::Ok) {
            EXPECT_TRUE(read.Blocks.empty()) << c.name;
        }
    }
}

TEST(LoopExport, ZonesAreHeldToTheHighestZoneGivenAndWrittenAsTheirNumber)
{
    // The zone is written with a plus sign. It parses as 17, which is over a limit of 16 but
    // within 500, and it is handed on as "17" without the sign.
    const QByteArray file = "[PELLORIN LOOP EXPORT]\r\n2\r\n[LOOP]\r\n2\r\n001.00\r\n+17\r\nA\r\n[LOOP]\r\n1\r\n";
    EXPECT_EQ(ReadLoopExport(file, 16).Status, TLoopImport::Malformed);
    const TLoopImport network = ReadLoopExport(file, 500);
    ASSERT_EQ(network.Status, TLoopImport::Ok);
    EXPECT_EQ(network.Blocks[0][0].Zone, QStringLiteral("17"));
}

}  // namespace
