// The five single-file cause-and-effect tables, checked against their byte layouts: the new record,
// member searches over every list and slot, and deleting down to an empty file.
#include <memory>
#include <vector>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "test_ce_support.h"

namespace {
using namespace ce_test;

// A member list as laid out on disk; `kind` is the key letter that searches it (0: never searched).
struct ListLayout {
    // Byte offset of slot 0 from the start of the record.
    int offset;
    // Counts every slot, including the last one, which the member search leaves out: 2001 slots
    // mean that 0 to 1999 are searched.
    int count;
    W width;
    char kind;
};
// A header word or setting with its value in a new record.
struct FieldDefault {
    int offset;
    W width;
    int64_t value;
};

// The lists follow one another without gaps, so each offset can be checked from the one before: 43
// + 2001 * 4 = 8047, and 8047 + 513 * 4 = 10099. Changing a count or width moves everything after
// it.
struct GroupLayout {
    using Table = TGroup;
    static constexpr int Size = 14812;
    static std::vector<ListLayout> Lists()
    {
        return {{43, 2001, W::I32, 'E'}, {8047, 513, W::I32, 'I'}, {10099, 641, W::I32, 'p'},
                {12663, 501, W::I32, 0}, {14667, 33, W::I32, 0}};
    }
    static std::vector<FieldDefault> Fields()
    {
        return {{14803, W::I16, -1}, {14805, W::I16, -1}, {14807, W::I16, 2}};
    }
};

struct ActionLayout {
    using Table = TWAction;
    static constexpr int Size = 28004;
    static std::vector<ListLayout> Lists()
    {
        // The E, I, zone and p lists come twice, once from 43 and again from 14309. Zones take two
        // bytes a slot here, hence 10099 + 501 * 2 = 11101.
        return {{43, 2001, W::I32, 'E'},    {8047, 513, W::I32, 'I'},  {10099, 501, W::U16, 0},
                {11101, 641, W::I32, 'p'},  {13665, 257, W::I16, 0},   {14179, 65, W::I16, 0},
                {14309, 2001, W::I32, 'E'}, {22313, 513, W::I32, 'I'}, {24365, 501, W::U16, 0},
                {25367, 641, W::I32, 'p'}};
    }
    static std::vector<FieldDefault> Fields()
    {
        return {{27935, W::I16, -1}, {27937, W::I16, -1}, {27939, W::I16, 2},
                {27944, W::I32, -1}, {27976, W::I32, 1}};
    }
};

struct DisableLayout {
    using Table = TDisable;
    static constexpr int Size = 66432;
    static std::vector<ListLayout> Lists()
    {
        // Device slots are 64 bits wide in this table, so the first list ends at 43 + 2001 * 8 =
        // 16051. Three lists answer to E and three to I, and a search has to cover them all.
        return {{43, 2001, W::I64, 'E'},    {16051, 513, W::I32, 'I'},  {18103, 641, W::I32, 'p'},
                {20667, 501, W::I32, 0},    {22671, 2001, W::I64, 'E'}, {38679, 2001, W::I64, 'E'},
                {54687, 513, W::I32, 'I'},  {56739, 513, W::I32, 'I'},  {58791, 257, W::I32, 0},
                {59819, 501, W::F64, 0},    {63827, 641, W::I32, 'p'}};
    }
    static std::vector<FieldDefault> Fields()
    {
        return {{66395, W::I16, -1}, {66397, W::I16, 0}, {66399, W::I16, 2}};
    }
};

struct TestLayout {
    using Table = TTest;
    static constexpr int Size = 27757;
    static std::vector<ListLayout> Lists()
    {
        return {{43, 2001, W::I64, 'E'}, {16051, 513, W::I32, 'I'}, {18103, 641, W::I32, 'p'},
                {20667, 501, W::I32, 0}, {22671, 501, W::F64, 0},   {26679, 257, W::I32, 0}};
    }
    static std::vector<FieldDefault> Fields()
    {
        return {{27711, W::I16, -1}, {27713, W::I16, -1}, {27715, W::I16, 2}};
    }
};

struct AreaLayout {
    using Table = TArea;
    static constexpr int Size = 39204;
    static std::vector<ListLayout> Lists()
    {
        return {{43, 2001, W::I32, 'E'},    {8047, 641, W::I32, 'p'},   {10611, 2001, W::I32, 'I'},
                {18615, 501, W::I32, 0},    {20619, 2001, W::I32, 'E'}, {28623, 641, W::I32, 'p'},
                {31187, 2001, W::I32, 'I'}};
    }
    static std::vector<FieldDefault> Fields()
    {
        return {{39195, W::I16, 2}, {39197, W::I16, 0}, {39199, W::I16, 2}};
    }
};

// The header file of the sensor mode changes shares the member search; the rest of it is tested
// with the mode tables.
struct ModeHeaderLayout {
    using Table = TModeHeaderFile;
    static constexpr int Size = 24712;
    static std::vector<ListLayout> Lists()
    {
        // There is no Fields() here because this layout is used only by the member search suite,
        // which never builds an expected new record.
        return {{80, 2001, W::I64, 'E'}, {16088, 513, W::I32, 'I'}, {18140, 501, W::F64, 0}, {22148, 641, W::I32, 'p'}};
    }
};

// Runs the same tests on each table type. The Layout supplies the table class, the record size and
// the offsets, so a new table needs only a layout struct and a place in the type lists.
template <typename Layout>
class CETable : public CEFiles {
protected:
    using Table = typename Layout::Table;
    std::unique_ptr<Table> t = std::make_unique<Table>();

    void SetUp() override { ASSERT_TRUE(t->CreateFile(path("ce.qdb"))); }
    char* raw() { return reinterpret_cast<char*>(&t->FRecord); }
    // Changes only the record in memory; Post has to follow if the value is to reach the file.
    // Slot 3 of a 4-byte list at 43 lies at 43 + 3 * 4 = 55.
    void put(const ListLayout& l, int slot, int64_t value)
    {
        WriteAt(raw(), l.offset + slot * WidthBytes(l.width), l.width, value);
    }

    // The bytes a new record must hold: zero-filled, the name one blank, every slot empty, the
    // table's nonzero defaults.
    static QByteArray expectedNewRecord(int recNo)
    {
        QByteArray r(Layout::Size, '\0');
        WriteAt(r.data(), 0, W::U16, recNo);
        // The name is stored as a length byte followed by its characters, so one blank is the
        // length 1 and then a space.
        r[2] = 1;
        r[3] = ' ';
        for (const ListLayout& l : Layout::Lists())
            for (int i = 0; i < l.count; ++i) {
                const int at = l.offset + i * WidthBytes(l.width);
                // An empty slot is -1. For the integer widths that is all bits set, so 0xFF bytes
                // will do, but the double -1.0 has another bit pattern and must be written as a
                // number.
                if (l.width == W::F64)
                    WriteDoubleAt(r.data(), at, -1.0);
                else
                    std::memset(r.data() + at, 0xFF, size_t(WidthBytes(l.width)));
            }
        // Comes last, over the zero fill, for the words whose default is not part of a list.
        for (const FieldDefault& f : Layout::Fields())
            WriteAt(r.data(), f.offset, f.width, f.value);
        return r;
    }
};

using Tables = ::testing::Types<GroupLayout, ActionLayout, DisableLayout, TestLayout, AreaLayout>;
TYPED_TEST_SUITE(CETable, Tables);

// A suite of its own, because the mode header table joins the member search tests but not the
// others.
template <typename Layout>
class CEMemberSearch : public CETable<Layout> {};
using SearchedTables = ::testing::Types<GroupLayout, ActionLayout, DisableLayout, TestLayout, AreaLayout, ModeHeaderLayout>;
TYPED_TEST_SUITE(CEMemberSearch, SearchedTables);

TYPED_TEST(CETable, NewRecordIsExactlyTheDefaultsWhateverWasCurrent)
{
    auto& t = *this->t;
    EXPECT_EQ(int(sizeof(t.FRecord)), TypeParam::Size);
    ASSERT_TRUE(t.AppendRecord());
    // The filler makes leftovers visible: a value carried over from the current record into the
    // next new one would show up as 0x5A bytes.
    std::memset(this->raw(), 0x5A, size_t(TypeParam::Size));  // a current record full of other values
    t.Post();
    ASSERT_TRUE(t.AppendRecord());
    EXPECT_EQ(t.FRecNo, 1);
    t.CloseFile();

    const QByteArray file = BytesOf(this->path("ce.qdb"));
    ASSERT_EQ(file.size(), 2 * TypeParam::Size);
    EXPECT_EQ(file.mid(TypeParam::Size), this->expectedNewRecord(1));
}

TYPED_TEST(CEMemberSearch, CoversEverySlotButTheLast)
{
    auto& t = *this->t;
    ASSERT_TRUE(t.AppendRecord());
    for (const ListLayout& l : TypeParam::Lists()) {
        // The first slot, the last one searched and the one just past the search: 0, 1999 and 2000
        // in a list of 2001.
        for (int slot : {0, l.count - 2, l.count - 1}) {
            // Emptying the record each time leaves 1234 in a single slot, so a match can come from
            // nowhere else. HasMember looks at the record in memory, so no Post is needed.
            t.ClearRecord();
            this->put(l, slot, 1234);
            for (char kind : {'E', 'I', 'p', 'y'}) {
                // Lists of kind 0 match none of the keys, and no list here has the kind y, so that
                // key must fail throughout.
                const bool expected = kind == l.kind && slot < l.count - 1;
                EXPECT_EQ(t.HasMember(QString(QChar(kind)) + "1234"), expected)
                    << "list at " << l.offset << ", slot " << slot << ", key " << kind;
            }
        }
        if (l.width == W::I64) {  // the whole 64-bit slot is compared, not its low half
            t.ClearRecord();
            // The low 32 bits of this value are exactly 1234, so a comparison cut to 32 bits would
            // wrongly match.
            this->put(l, 0, (int64_t(1) << 32) + 1234);
            EXPECT_FALSE(t.HasMember(QString(QChar(l.kind)) + "1234")) << "list at " << l.offset;
        }
    }
    // Keys without a usable number never match, not even the empty count.
    t.ClearRecord();
    // The cleared slots all hold -1, so E-1 and I-1N would match at once if a negative number were
    // accepted.
    for (const char* key : {"E", "E-1", "Ex", "", "I-1N"})
        EXPECT_FALSE(t.HasMember(QString::fromLatin1(key))) << key;
}

TYPED_TEST(CETable, FindMemberWalksLiveRecordsAndFindsEachOnce)
{
    auto& t = *this->t;
    std::vector<ListLayout> deviceLists;
    for (const ListLayout& l : TypeParam::Lists())
        if (l.kind == 'E')
            deviceLists.push_back(l);
    // In the group table there is one device list, so both names refer to it and record 0 holds
    // the device in slots 3 and 9 of the same list.
    const ListLayout& firstList = deviceLists.front();
    const ListLayout& lastList = deviceLists.back();

    ASSERT_TRUE(t.AppendRecord());  // 0: holds the device in two lists
    this->put(firstList, 3, 77);
    this->put(lastList, 9, 77);
    t.Post();
    ASSERT_TRUE(t.AppendRecord());  // 1: does not hold it
    ASSERT_TRUE(t.AppendRecord());  // 2: holds it, deleted
    this->put(firstList, 0, 77);
    t.Post();
    t.Delete();
    ASSERT_TRUE(t.AppendRecord());  // 3: holds it in the last list searched only
    // The second to last slot is the last one a search reaches, so finding record 3 takes a full
    // pass over the device lists.
    this->put(lastList, lastList.count - 2, 77);
    t.Post();

    // The letter after the number is ignored: E77N finds the same records as E77.
    ASSERT_TRUE(t.FindFirstMember(QStringLiteral("E77N")));
    EXPECT_EQ(t.FRecNo, 0);
    // The search goes on after the given record. Record 0 is not reported again for its second
    // slot, and the deleted record 2 is passed over.
    ASSERT_TRUE(t.FindNextMember(t.FRecNo, QStringLiteral("E77")));
    EXPECT_EQ(t.FRecNo, 3);
    EXPECT_FALSE(t.FindNextMember(t.FRecNo, QStringLiteral("E77")));
    // 77 was put into device lists only, so the same number under another kind finds nothing.
    EXPECT_FALSE(t.FindFirstMember(QStringLiteral("I77")));
}

TYPED_TEST(CETable, DeletingTheLastLiveRecordEmptiesTheFile)
{
    auto& t = *this->t;
    const QString file = this->path("ce.qdb");
    ASSERT_TRUE(t.AppendRecord());
    t.FRecord.Name = QStringLiteral("first");
    t.Post();
    ASSERT_TRUE(t.AppendRecord());

    ASSERT_TRUE(t.GotoRecord(0));
    t.Delete();
    EXPECT_EQ(t.FRecNo, 1);  // the next live record becomes current
    QByteArray bytes = BytesOf(file);
    ASSERT_EQ(bytes.size(), 2 * TypeParam::Size);  // the deleted record keeps its place and content
    // One length byte and five characters. The literal is split because f is a hex digit and would
    // otherwise be read as part of the \x escape.
    EXPECT_EQ(bytes.mid(2, 6), QByteArray("\x05" "first"));
    EXPECT_FALSE(t.GotoRecord(0));
    ASSERT_TRUE(t.First());
    EXPECT_EQ(t.FRecNo, 1);

    // Record 1 is current and the last live one. Deleting it drops the whole file, including the
    // bytes of record 0 that were kept until now.
    t.Delete();
    EXPECT_EQ(BytesOf(file).size(), 0);
    EXPECT_FALSE(t.First());
    ASSERT_TRUE(t.AppendRecord());
    // Numbering starts again at 0, so references to old numbers must be cleared before a record is
    // added.
    EXPECT_EQ(t.FRecNo, 0);
    EXPECT_EQ(t.FRecord.RecNo, 0);
    EXPECT_EQ(BytesOf(file).size(), TypeParam::Size);
}

TYPED_TEST(CETable, OpenFindsWhatWasWritten)
{
    {
        auto& t = *this->t;
        ASSERT_TRUE(t.AppendRecord());
        ASSERT_TRUE(t.AppendRecord());
        // The second record is current here, so the value belongs to record 1. The first list of
        // every layout in this suite is a device list, which is why E42 finds it below.
        this->put(TypeParam::Lists().front(), 5, 42);
        t.Post();
        t.CloseFile();
    }
    typename TypeParam::Table back;
    ASSERT_TRUE(back.OpenFile(this->path("ce.qdb")));
    ASSERT_TRUE(back.FindFirstMember(QStringLiteral("E42")));
    EXPECT_EQ(back.FRecNo, 1);
    EXPECT_FALSE(back.OpenFile(this->path("missing.qdb")));
}

}  // namespace
