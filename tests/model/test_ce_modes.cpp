// Sensor mode changes: headers and rows in two files, deleting a mode with its rows, the row
// compaction, and the row and cause queries.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QDir>
#include <QList>

#include "model/WModeCh.h"
#include "test_ce_support.h"
#include "tests/support/DiskFull.h"

namespace {
using namespace ce_test;

class Modes : public CEFiles {
protected:
    std::unique_ptr<TCEMode> m = std::make_unique<TCEMode>();
    QString folder;

    void SetUp() override
    {
        folder = path("work");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(m->CreateFile(hdr(), dev()));
    }
    QString hdr() const { return folder + QStringLiteral("/ModeHdr.qdb"); }
    QString dev() const { return folder + QStringLiteral("/ModeDev.qdb"); }

    // A mode with the given name and rows (node, loop, first, last); gives its RecNo.
    int addMode(const QString& name)
    {
        EXPECT_TRUE(m->AppendRecord(name));
        return m->FHeader.RecNo;
    }
    void addRow(int mode, int node, int loop, int first, int last, int dayMode = 0)
    {
        ASSERT_TRUE(m->AppendEntry(mode));
        m->FEntry.Node = node;
        m->FEntry.Loop = loop;
        m->FEntry.FirstAddress = first;
        m->FEntry.LastAddress = last;
        m->FEntry.DayMode = dayMode;
        m->FEntry.NightValue = 100 + first;
        ASSERT_TRUE(m->Post(1));
    }
    QByteArray rowBytes(int n) { return BytesOf(dev()).mid(n * 35, 35); }
};

TEST_F(Modes, NewHeaderAndRowAreExactlyTheirDefaults)
{
    EXPECT_EQ(sizeof(RModeHeaderRec), 24712u);
    EXPECT_EQ(sizeof(RModeEntryRec), 35u);
    addMode(QStringLiteral("first"));
    std::memset(static_cast<void*>(&m->FHeader), 0x5A, sizeof(RModeHeaderRec));  // a current header full of values
    ASSERT_TRUE(m->Post(0));
    const QString longName = QString(45, u'n');
    EXPECT_EQ(addMode(longName), 1);
    addRow(1, 0, 0, 0, 0);
    m->CloseFile();

    QByteArray expected(24712, '\0');
    WriteAt(expected.data(), 0, W::U16, 1);
    expected[2] = 40;  // the first 40 characters of the name
    std::memset(expected.data() + 3, 'n', 40);
    std::memset(expected.data() + 80, 0xFF, 16008);
    std::memset(expected.data() + 16088, 0xFF, 2052);
    for (int i = 0; i < 501; ++i)
        WriteDoubleAt(expected.data(), 18140 + 8 * i, -1.0);
    std::memset(expected.data() + 22148, 0xFF, 2564);
    const QByteArray headers = BytesOf(hdr());
    ASSERT_EQ(headers.size(), 2 * 24712);
    EXPECT_EQ(headers.mid(24712), expected);  // operator, settings, counts and AbsentCount all 0

    QByteArray row(35, '\0');
    row[0] = 1;  // ModeKey
    WriteAt(row.data(), 30, W::I32, 100);
    EXPECT_EQ(BytesOf(dev()), row);
}

TEST_F(Modes, DeleteCompactsRowsAndOtherModesKeepTheirRowsByteForByte)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    const int c = addMode(QStringLiteral("C"));
    addRow(a, 1, 1, 1, 4);
    addRow(b, 2, 1, 5, 9, 3);
    addRow(a, 1, 2, 10, 10);
    addRow(c, 64, 4, 240, 240, 7);
    addRow(b, 2, 2, 1, 1);
    const QByteArray survivors = rowBytes(1) + rowBytes(3) + rowBytes(4);

    ASSERT_TRUE(m->Delete(a));
    EXPECT_EQ(BytesOf(dev()), survivors);
    EXPECT_EQ(m->FEntryRecNo, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("ModeDev.qdb"), QStringLiteral("ModeHdr.qdb")}));  // no temporary file left

    const QByteArray headers = BytesOf(hdr());
    ASSERT_EQ(headers.size(), 3 * 24712);  // the header keeps its place and number
    EXPECT_EQ(ReadAt(headers.constData(), 0, W::U16), a);
    EXPECT_EQ(ReadAt(headers.constData(), 2, W::U8), 0);   // cleared: no name
    EXPECT_EQ(ReadAt(headers.constData(), 67, W::U8), 1);  // deleted
    EXPECT_FALSE(m->FindMode(a));

    ASSERT_TRUE(m->FindMode(b));
    EXPECT_EQ(m->EntryCount(), 2);
    ASSERT_TRUE(m->FindEntry(c, 64, 4, 240, 240));
    EXPECT_EQ(m->FEntry.DayMode, 7);

    // Deleting every mode empties the rows but never the header file.
    ASSERT_TRUE(m->Delete(b));
    ASSERT_TRUE(m->Delete(c));
    EXPECT_EQ(BytesOf(dev()).size(), 0);
    EXPECT_EQ(BytesOf(hdr()).size(), 3 * 24712);
    EXPECT_FALSE(m->First());
    ASSERT_TRUE(m->AppendEntry(c));  // the reopened row file takes rows again
    EXPECT_EQ(m->FEntryRecNo, 0);
}

TEST_F(Modes, DeleteOfAModeThatIsNotLiveChangesNothing)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(b, 1, 1, 1, 1);
    ASSERT_TRUE(m->Delete(a));
    ASSERT_TRUE(m->FindMode(b));
    const QByteArray headers = BytesOf(hdr());
    const QByteArray rows = BytesOf(dev());

    EXPECT_FALSE(m->Delete(a));
    EXPECT_FALSE(m->Delete(7));
    EXPECT_EQ(m->FHeaderRecNo, b);  // the current header was not touched
    EXPECT_EQ(m->FHeader.Name.str(), QStringLiteral("B"));
    EXPECT_EQ(BytesOf(hdr()), headers);
    EXPECT_EQ(BytesOf(dev()), rows);
}

TEST_F(Modes, RowQueries)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 2, 3, 7);
    addRow(b, 1, 2, 20, 30);
    addRow(a, 1, 2, 9, 9);

    ASSERT_TRUE(m->FindFirstEntry(a));
    EXPECT_EQ(m->FEntryRecNo, 0);
    ASSERT_TRUE(m->FindNextEntry(a, m->FEntryRecNo));
    EXPECT_EQ(m->FEntryRecNo, 2);
    EXPECT_FALSE(m->FindNextEntry(a, m->FEntryRecNo));
    EXPECT_FALSE(m->FindEntry(a, 1, 2, 3, 8));

    struct Case {
        int node, loop, address;
        bool expected;
    };
    const Case cases[] = {
        {1, 2, 3, true}, {1, 2, 7, true}, {1, 2, 5, false},  // inside a range does not count
        {1, 2, 9, true}, {1, 3, 3, false}, {2, 2, 3, false}, {1, 2, 30, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m->DeviceInAnyMode(c.node, c.loop, c.address), c.expected)
            << c.node << "/" << c.loop << "/" << c.address;

    // A flagged header no longer counts its rows.
    ASSERT_TRUE(m->FindMode(b));
    m->FHeader.Deleted = 1;
    ASSERT_TRUE(m->Post(0));
    EXPECT_EQ(m->EntryCount(), 0);
    EXPECT_FALSE(m->DeviceInAnyMode(1, 2, 30));
    ASSERT_TRUE(m->FindMode(a));
    EXPECT_EQ(m->EntryCount(), 2);
    EXPECT_EQ(m->FEntryRecNo, 0);
}

TEST_F(Modes, CopyingRowsWhileWalkingThem)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 1, 1, 2, 4);
    addRow(a, 1, 1, 3, 3, 5);
    int copied = 0;
    for (bool found = m->FindFirstEntry(a); found; found = m->FindNextEntry(a, m->FEntryRecNo)) {
        const int at = m->FEntryRecNo;
        ASSERT_TRUE(m->AppendEntryCopy(b, m->FEntry));
        EXPECT_EQ(m->FEntryRecNo, at);
        ++copied;
    }
    EXPECT_EQ(copied, 2);
    ASSERT_TRUE(m->FindEntry(b, 1, 1, 3, 3));
    EXPECT_EQ(m->FEntry.DayMode, 5);
    EXPECT_EQ(m->FEntryRecNo, 3);
}

TEST_F(Modes, CausesAreCountedAndSearched)
{
    const int a = addMode(QStringLiteral("A"));
    m->FHeader.StartDay = 2;
    m->FHeader.InputDevices.Set(0, 10);
    m->FHeader.InputDevices.Set(1999, 11);
    m->FHeader.InputDevices.Set(2000, 12);  // the last slot counts here, though no search finds it
    ASSERT_TRUE(m->Post(0));
    const int b = addMode(QStringLiteral("B"));
    m->FHeader.InputZones.Set(4, 1.0);
    m->FHeader.InputLocalIO.Set(0, 0);
    m->FHeader.InputChannels.Set(3, 11);
    ASSERT_TRUE(m->Post(0));
    const int c = addMode(QStringLiteral("C"));
    m->FHeader.InputDevices.Set(0, 11);
    m->FHeader.Deleted = 1;
    ASSERT_TRUE(m->Post(0));

    EXPECT_EQ(m->CountMembers(a), 4);
    ASSERT_TRUE(m->FindMode(b));
    EXPECT_EQ(m->CountMembers(-1), 6);  // time of day left out; the deleted mode not counted
    EXPECT_EQ(m->FHeaderRecNo, b);
    EXPECT_EQ(m->CountMembers(c), 0);

    EXPECT_TRUE(m->HasMember(QStringLiteral("I11")));
    EXPECT_FALSE(m->HasMember(QStringLiteral("E11")));
    ASSERT_TRUE(m->FindFirstMember(QStringLiteral("E11")));
    EXPECT_EQ(m->FHeaderRecNo, a);
    EXPECT_FALSE(m->FindNextMember(QStringLiteral("E11")));  // only the deleted mode holds it too
    EXPECT_FALSE(m->FindFirstMember(QStringLiteral("E12")));
    ASSERT_TRUE(m->FindFirstMember(QStringLiteral("p0")));
    EXPECT_EQ(m->FHeaderRecNo, b);
}

// Root ignores folder modes, so there the folder gives way to a plain file instead.
TEST_F(Modes, FailedCompactionKeepsTheOldRows)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 1, 1, 1);
    addRow(b, 1, 1, 2, 2);
    ASSERT_TRUE(m->DeleteEntries(a));
    const QByteArray before = BytesOf(dev());

    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    const bool rootIgnoresModes = geteuid() == 0;
    const QString moved = path("moved");
    if (rootIgnoresModes) {
        ASSERT_TRUE(QDir().rename(folder, moved));
        ASSERT_TRUE(WriteFile(folder, QByteArray()));
    }
    EXPECT_FALSE(m->CompactEntries());
    EXPECT_TRUE(m->WriteError());
    const QString kept = (rootIgnoresModes ? moved : folder) + QStringLiteral("/ModeDev.qdb");
    EXPECT_EQ(BytesOf(kept), before);
    EXPECT_TRUE(m->FindFirstEntry(b));  // the row file stays usable
    chmod(QFile::encodeName(rootIgnoresModes ? moved : folder).constData(), 0700);
}

// The rows' file has no room to be written anew, while the rows flagged in place need none.
TEST_F(Modes, ACompactionWithoutRoomKeepsTheOldRowsAndStaysOwedUntilSaved)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 1, 1, 1);
    addRow(b, 1, 1, 2, 2);
    addRow(a, 1, 1, 3, 3);
    {
        const TDiskFull full(QStringLiteral("ModeDev.qdb"), 0);
        EXPECT_FALSE(m->Delete(a));
        const QByteArray flagged = BytesOf(dev());
        ASSERT_EQ(flagged.size(), 3 * 35);
        EXPECT_EQ(flagged[34], 1);
        EXPECT_EQ(flagged[35 + 34], 0);
        EXPECT_TRUE(m->WriteError());
        EXPECT_FALSE(m->SaveFile());
        EXPECT_EQ(BytesOf(dev()), flagged);
        EXPECT_TRUE(m->FindFirstEntry(b));
    }
    EXPECT_TRUE(m->SaveFile());
    EXPECT_FALSE(m->WriteError());
    EXPECT_EQ(BytesOf(dev()).size(), 35);
    ASSERT_TRUE(m->FindFirstEntry(b));
    EXPECT_EQ(m->FEntry.FirstAddress, 2);
    EXPECT_TRUE(m->SaveFile());  // nothing owed
}

// A mode's rows are replaced, or copied under another mode, whole or not at all: a row file
// without room keeps every row as it was, with nothing left owed.
TEST_F(Modes, RowsReplacedOrCopiedWithoutRoomStayAsTheyWere)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 1, 1, 1);
    addRow(b, 1, 1, 2, 2);
    addRow(a, 1, 1, 3, 3);
    const auto firstAddresses = [this](int mode) {
        QList<int> found;
        for (bool row = m->FindFirstEntry(mode); row; row = m->FindNextEntry(mode, m->FEntryRecNo))
            found << m->FEntry.FirstAddress;
        return found;
    };
    std::vector<RModeEntryRec> rows(2, RModeEntryRec{});
    rows[0].FirstAddress = rows[0].LastAddress = 7;
    rows[1].FirstAddress = rows[1].LastAddress = 8;
    const QByteArray before = BytesOf(dev());
    {
        const TDiskFull full(QStringLiteral("ModeDev.qdb"), 0);
        EXPECT_FALSE(m->ReplaceEntries(a, rows));
        EXPECT_FALSE(m->WriteError());  // nothing owed: the file holds the rows as they are
        // Room for one of the two rows.
        const TDiskFull partly(QStringLiteral("ModeDev.qdb"), before.size() + 35);
        EXPECT_FALSE(m->AppendEntryCopies(b, rows));
    }
    EXPECT_EQ(BytesOf(dev()), before);
    EXPECT_EQ(firstAddresses(a), QList<int>({1, 3}));
    EXPECT_EQ(firstAddresses(b), QList<int>({2}));

    // The row file written whole mends what the failed append left to the save.
    EXPECT_TRUE(m->WriteError());
    ASSERT_TRUE(m->ReplaceEntries(a, rows));
    EXPECT_FALSE(m->WriteError());
    EXPECT_EQ(firstAddresses(a), QList<int>({7, 8}));
    EXPECT_EQ(firstAddresses(b), QList<int>({2}));
    EXPECT_EQ(BytesOf(dev()).size(), 3 * 35);
}

// What a failed write left owed belongs to the files it was made in: the next open starts clear.
TEST_F(Modes, AnOpenStartsWithNothingOwed)
{
    const int a = addMode(QStringLiteral("A"));
    const int b = addMode(QStringLiteral("B"));
    addRow(a, 1, 1, 1, 1);
    addRow(b, 1, 1, 2, 2);
    {
        const TDiskFull full(QStringLiteral("ModeDev.qdb"), 0);
        EXPECT_FALSE(m->Delete(a));
    }
    ASSERT_TRUE(m->WriteError());
    m->CloseFile();
    ASSERT_TRUE(m->OpenFile(hdr(), dev()));
    EXPECT_FALSE(m->WriteError());
}

TEST_F(Modes, OpenNeedsBothFiles)
{
    addMode(QStringLiteral("A"));
    m->CloseFile();
    TCEMode back;
    ASSERT_TRUE(back.OpenFile(hdr(), dev()));
    ASSERT_TRUE(back.First());
    EXPECT_EQ(back.FHeader.Name.str(), QStringLiteral("A"));
    EXPECT_FALSE(back.OpenFile(hdr(), path("none.qdb")));
    EXPECT_EQ(back.FEntryFileName, path("none.qdb"));
}

}  // namespace
