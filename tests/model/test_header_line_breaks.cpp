// A line break in a value of the project header: the writer keeps each value on its line, and a
// header an earlier release wrote with the break in it opens with every value, list and file kept.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WArea.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

namespace {

class HeaderLineBreaks : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    QString header;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        header = dir.filePath("Plant.qzp");
        ASSERT_TRUE(net.CreateProjectFiles(header, "plant.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        ASSERT_TRUE(net.AddArea("Store"));
        ASSERT_TRUE(net.AddArea("Plant room"));
        ASSERT_TRUE(net.AddMode("Night"));
        ASSERT_TRUE(net.AddMode("Weekend"));
        for (const char* text : {"North", "South", "West"})
            net.AddLocationText(text);
        ASSERT_TRUE(net.SaveDevices());
        ASSERT_TRUE(net.WriteHeaderFile(0));
        net.CloseProject();
    }
    void TearDown() override { net.CloseProject(); }

    QByteArray headerBytes() const
    {
        QFile f(header);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeHeader(const QByteArray& bytes) const
    {
        QFile f(header);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    int open() { return net.OpenProjectFiles(header, "plant.avl", "", false); }
    QString headerFindings() const
    {
        QStringList lines;
        for (const TDamageFinding& f : net.FDamage)
            if (f.File == "Plant.qzp")
                lines << f.Line();
        return lines.join('\n');
    }
};

// Each value of the header the writer is given with a break ends up on one line, the break a blank;
// the file has exactly the lines of its format and opens as written.
TEST_F(HeaderLineBreaks, WriterKeepsEveryValueOnItsLine)
{
    ASSERT_EQ(open(), orOpen);
    const int lines = headerBytes().count("\r\n");
    net.FSiteName = "Hall\nEast";
    net.FUserMessages[11] = "Dis\r\nable";
    net.FUserMessages[12] = "Bell\r";
    net.FLocationTexts[1] = "Stair\u2028well\t2";
    net.FCodeVersionText = "6-\n";
    ASSERT_TRUE(net.WriteHeaderFile(0));
    const QByteArray bytes = headerBytes();
    EXPECT_EQ(bytes.count("\r\n"), lines);
    EXPECT_EQ(bytes.count('\n'), lines);
    EXPECT_EQ(bytes.count('\r'), lines);
    EXPECT_TRUE(bytes.contains("\r\nHall East\r\nPlNode.qdb\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nDis able\r\nBell \r\n"));
    EXPECT_TRUE(bytes.contains("\r\nStair well 2\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n6- \r\n"));

    net.CloseProject();
    ASSERT_EQ(open(), orOpen);
    EXPECT_EQ(net.FSiteName, "Hall East");
    EXPECT_EQ(net.FUserMessages.size(), 20);
    EXPECT_EQ(net.FUserMessages[11], "Dis able");
    EXPECT_EQ(net.FLocationTexts, QStringList({"West", "Stair well 2", "North"}));
    EXPECT_EQ(net.AreaCount(), 2);
    EXPECT_EQ(net.ModeCount(), 2);
    EXPECT_EQ(headerFindings(), "");
}

// Headers as an earlier release wrote them, a typed break inside a value: the open keeps every
// value in its place, the areas and the mode changes, says what it joined, and the next header
// written is one value a line.
TEST_F(HeaderLineBreaks, EarlierHeaderWithABreakOpensWithNothingLost)
{
    const QByteArray good = headerBytes();
    QStringList messages = TNetwork::DefaultUserMessages();
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> edits;  // a line of the good header, and what it became
        QString site;
        QStringList messages;
        QStringList locations;
        const char* joined;
    };
    QStringList withDisable = messages;
    withDisable[11] = "Dis able";
    QStringList withTwo = withDisable;
    withTwo[14] = "Call  Hall";
    const QStringList locations = {"West", "South", "North"};
    const QStringList brokenSouth = {"West", "So uth", "North"};
    const QStringList brokenLast = {"West", "South", "No rth"};
    const Case cases[] = {
        {"site name, line feed", {{"Plant", "Hall\nEast"}}, "Hall East", messages, locations, "the site name"},
        {"site name, two line ends", {{"Plant", "Hall\r\n\r\nEast"}}, "Hall  East", messages, locations,
         "the site name"},
        {"site name, line end looking like a file", {{"Plant", "Hall\r\nPlNode.qdb"}}, "Hall PlNode.qdb", messages,
         locations, "the site name"},
        {"user message, line feed", {{"User Message02", "Dis\nable"}}, "Plant", withDisable, locations,
         "the user messages"},
        {"two user messages", {{"User Message02", "Dis\nable"}, {"User Message05", "Call\n\nHall"}}, "Plant",
         withTwo, locations, "the user messages"},
        {"location text, line feed", {{"South", "So\nuth"}}, "Plant", messages, brokenSouth, "the location texts"},
        {"last location text, line end", {{"North", "No\r\nrth"}}, "Plant", messages, brokenLast,
         "the location texts"},
        {"every kind at once",
         {{"Plant", "Hall\nEast"}, {"User Message02", "Dis\nable"}, {"South", "So\nuth"}},
         "Hall East", withDisable, brokenSouth, "the site name and the user messages and the location texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        for (const auto& [line, broken] : c.edits) {
            ASSERT_TRUE(bytes.contains("\r\n" + line + "\r\n"));
            bytes.replace("\r\n" + line + "\r\n", "\r\n" + broken + "\r\n");
        }
        writeHeader(bytes);
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(net.FSiteName, c.site);
        EXPECT_EQ(net.FUserMessages, c.messages);
        EXPECT_EQ(net.FLocationTexts, c.locations);
        EXPECT_EQ(net.AreaCount(), 2);
        EXPECT_EQ(net.ModeCount(), 2);
        EXPECT_EQ(net.FGroupFile, "PlGroup.qdb");
        EXPECT_EQ(net.FModeDevFile, "PlModeDev.qdb");
        EXPECT_EQ(headerFindings(), QStringLiteral("Plant.qzp: a line break inside %1; joined with a blank").arg(c.joined));
        // The open wrote the header right again.
        const QByteArray mended = headerBytes();
        EXPECT_EQ(mended.count('\n'), good.count('\n'));
        EXPECT_EQ(mended.count("\r\n"), good.count("\r\n"));
        net.CloseProject();
        ASSERT_EQ(open(), orOpen);
        EXPECT_EQ(headerFindings(), "");
        EXPECT_EQ(net.FUserMessages, c.messages);
        net.CloseProject();
    }
}

// Files that open today read as they do: one written with bare line feeds, and one whose message
// count is unreadable (which still refuses rather than guess the lists).
TEST_F(HeaderLineBreaks, HeadersWithoutABrokenValueReadAsBefore)
{
    const QByteArray good = headerBytes();
    QByteArray lf = good;
    lf.replace("\r\n", "\n");
    writeHeader(lf);
    ASSERT_EQ(open(), orOpen);
    EXPECT_EQ(net.FSiteName, "Plant");
    EXPECT_EQ(net.FUserMessages, TNetwork::DefaultUserMessages());
    EXPECT_EQ(headerFindings(), "");
    net.CloseProject();

    QByteArray unreadable = good;
    unreadable.replace("\r\n20\r\n", "\r\nx\r\n");
    writeHeader(unreadable);
    EXPECT_EQ(open(), orGroupFile);
}

}  // namespace
