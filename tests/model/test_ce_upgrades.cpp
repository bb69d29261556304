// Conversions of older action, disablement and test files, and the zone scaling of "1.16" projects,
// each on a small file of old records.
#include <functional>
#include <iterator>
#include <memory>

#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WTest.h"
#include "test_ce_support.h"

namespace {
using namespace ce_test;

// Each record is written as its bytes in memory, in vector order, so record n starts at n *
// sizeof(Rec). RecordOf reads by the same rule, and both depend on the record layouts having the
// size of the stored records.
template <typename Rec>
QByteArray BytesOfRecords(const std::vector<std::unique_ptr<Rec>>& recs)
{
    QByteArray out;
    for (const auto& r : recs)
        out.append(reinterpret_cast<const char*>(r.get()), int(sizeof(Rec)));
    return out;
}

// Reads record n of a converted file into a record of the current layout.
template <typename Rec>
std::unique_ptr<Rec> RecordOf(const QByteArray& file, int n)
{
    auto r = std::make_unique<Rec>();
    // Record n ends at (n + 1) * sizeof(Rec). A shorter file leaves the record as constructed, so
    // nothing is read past the end of the bytes.
    if (file.size() >= qsizetype(sizeof(Rec)) * (n + 1))
        std::memcpy(static_cast<void*>(r.get()), file.constData() + sizeof(Rec) * size_t(n), sizeof(Rec));
    return r;
}

// Every old integer slot starts empty and so do the bytes that are not converted; the header words
// are 1 to 5. Callers empty the zone lists.
template <typename Old>
std::unique_ptr<Old> OldRecord(int recNo, uint8_t deleted)
{
    auto r = std::make_unique<Old>();
    // 0xFF in every byte makes an integer slot of any width read as -1, the empty value. A double
    // with those bytes is not a number rather than -1.0, which is why zone lists need their own
    // Clear.
    std::memset(static_cast<void*>(r.get()), 0xFF, sizeof(Old));
    // These are set after the fill, which would overwrite them. The counts and words all differ,
    // so two fields swapped by a conversion show up in ExpectConvertedHeader.
    r->RecNo = uint16_t(recNo);
    r->Name = QStringLiteral("Old %1").arg(recNo);
    r->InputCount = 1;
    r->OutputCount = 2;
    r->Operator = 3;
    r->OutputType = 4;
    r->Flags = 5;
    r->Deleted = deleted;
    return r;
}

// Counterpart of OldRecord: the values set there must arrive unchanged, while AbsentCount,
// StartDay and DelayMinutes must come out as 0 and not as the -1 that the 0xFF fill would give.
template <typename New>
void ExpectConvertedHeader(const New& n, int recNo, uint8_t deleted)
{
    EXPECT_EQ(n.RecNo, recNo);
    EXPECT_EQ(n.Name.str(), QStringLiteral("Old %1").arg(recNo));
    EXPECT_EQ(n.InputCount, 1);
    EXPECT_EQ(n.OutputCount, 2);
    EXPECT_EQ(n.Operator, 3);
    EXPECT_EQ(n.OutputType, 4);
    EXPECT_EQ(n.Flags, 5);
    EXPECT_EQ(n.AbsentCount, 0);  // whatever the unconverted bytes held
    EXPECT_EQ(n.Deleted, deleted);
    EXPECT_EQ(n.StartDay, 0);
    EXPECT_EQ(n.DelayMinutes, 0);
}

// Writes two records of the layout Old, runs the upgrade on the file in place and reads the result
// as current records. The zone slot count is taken from Old, so one body serves both list lengths.
template <typename Old>
void RunActionUpgrade(const QString& file, bool (*upgrade)(const QString&))
{
    constexpr int zoneSlots = decltype(Old::InputZones)::SlotCount;
    std::vector<std::unique_ptr<Old>> recs;
    recs.push_back(OldRecord<Old>(0, 0));
    Old& o = *recs.back();
    o.InputZones.Clear();
    o.OutputZones.Clear();
    o.InputDevices.Set(0, (int64_t(1) << 32) + 7);  // the low 32 bits are the member
    o.InputDevices.Set(1999, 8);
    o.OutputDevices.Set(2000, 9);
    o.InputChannels.Set(5, 55);
    o.OutputLocalIO.Set(640, 66);
    o.InputZones.Set(0, 12.0);
    // 64 * 512 + 500 = 33268, which is above 32767: the word must come back positive and not as a
    // negative 16-bit number.
    o.InputZones.Set(1, 33268.0);  // panel 64, zone 500
    // The fraction is cut off and not rounded: 7.9 must give zone 7, not 8.
    o.InputZones.Set(2, 7.9);
    o.OutputZones.Set(zoneSlots - 1, 300.0);
    // A deleted record is converted too. Its zone lists keep the 0xFF fill, as only its header is
    // checked; it also shows that the second record is read and written at the right distance.
    recs.push_back(OldRecord<Old>(1, 1));
    ASSERT_TRUE(WriteFile(file, BytesOfRecords(recs)));

    ASSERT_TRUE(upgrade(file));
    const QByteArray bytes = BytesOf(file);
    // 28004 bytes is the size of one current record, so two old records must give two new ones.
    // The sizes are settled before any record is read out of the bytes.
    ASSERT_EQ(bytes.size(), 2 * 28004);
    const auto n = RecordOf<RActionRec>(bytes, 0);
    ExpectConvertedHeader(*n, 0, 0);
    EXPECT_EQ(n->InputDevices.Get(0), 7);
    EXPECT_EQ(n->InputDevices.Get(1999), 8);
    EXPECT_EQ(n->InputDevices.Get(1), -1);
    EXPECT_EQ(n->OutputDevices.Get(2000), 9);
    EXPECT_EQ(n->InputChannels.Get(5), 55);
    EXPECT_EQ(n->OutputLocalIO.Get(640), 66);
    EXPECT_EQ(n->InputZones.GetZone(0), 12);
    EXPECT_EQ(n->InputZones.GetZone(1), 33268);
    EXPECT_EQ(n->InputZones.GetZone(2), 7);
    EXPECT_EQ(n->InputZones.GetZone(3), -1);
    EXPECT_EQ(n->OutputZones.GetZone(zoneSlots - 1), 300);
    EXPECT_EQ(n->OutputZones.GetZone(zoneSlots), -1);  // past the old list
    // With 501 old slots, slot 500 is the last old one and holds the 300 set above. With a shorter
    // old list nothing was there to convert, so the slot must read as empty.
    EXPECT_EQ(n->OutputZones.GetZone(500), zoneSlots == 501 ? 300 : -1);
    EXPECT_EQ(n->GroupRef, -1);
    EXPECT_EQ(n->Tone, 1);
    EXPECT_EQ(ReadAt(n.get(), 13665, W::I16), 0);  // the reserved lists stay 0
    // Offset 28000 is the start of the last four bytes of the 28004-byte record, so the tail is
    // checked as well.
    EXPECT_EQ(ReadAt(n.get(), 28000, W::I32), 0);
    ExpectConvertedHeader(*RecordOf<RActionRec>(bytes, 1), 1, 1);
}

TEST_F(CEFiles, ActionUpgradesFromBothOlderSizes)
{
    RunActionUpgrade<RAction44924Rec>(path("a1.qdb"), &TWAction::Upgrade44924);
    RunActionUpgrade<RAction51324Rec>(path("a2.qdb"), &TWAction::Upgrade51324);
}

// Works as RunActionUpgrade does, with one record. The zones of this list stay doubles, so they
// are compared as 5.0 and -1.0 and not as zone words.
template <typename Old>
void RunDisableUpgrade(const QString& file, bool (*upgrade)(const QString&))
{
    constexpr int zoneSlots = decltype(Old::DisabledZones)::SlotCount;
    std::vector<std::unique_ptr<Old>> recs;
    recs.push_back(OldRecord<Old>(0, 0));
    Old& o = *recs.back();
    o.DisabledZones.Clear();
    o.InputDevices.Set(0, (int64_t(1) << 32) + 7);  // a 64-bit list stays 64-bit
    o.Reserved.Set(0, 4);
    o.DisabledLoopOutputs.Set(1999, 11);
    o.DisabledIOOutputs.Set(511, 12);
    o.DisabledLoops.Set(3, 8);
    o.DisabledZones.Set(0, 5.0);
    o.DisabledZones.Set(zoneSlots - 1, 17.0);
    o.DisabledLocalIO.Set(0, 31);
    ASSERT_TRUE(WriteFile(file, BytesOfRecords(recs)));

    ASSERT_TRUE(upgrade(file));
    const QByteArray bytes = BytesOf(file);
    ASSERT_EQ(bytes.size(), 66432);
    const auto n = RecordOf<RDisableRec>(bytes, 0);
    ExpectConvertedHeader(*n, 0, 0);
    EXPECT_EQ(n->InputDevices.Get(0), (int64_t(1) << 32) + 7);
    EXPECT_EQ(n->Reserved.Get(0), 4);
    EXPECT_EQ(n->DisabledLoopOutputs.Get(1999), 11);
    EXPECT_EQ(n->DisabledIOOutputs.Get(511), 12);
    EXPECT_EQ(n->DisabledLoops.Get(3), 8);
    EXPECT_EQ(n->DisabledZones.Get(0), 5.0);
    EXPECT_EQ(n->DisabledZones.Get(zoneSlots - 1), 17.0);
    EXPECT_EQ(n->DisabledZones.Get(500), zoneSlots == 501 ? 17.0 : -1.0);
    // No layout sets slot 101 here. Whether it was converted from an empty slot or lies past the
    // old list, it must read -1.0; a 0.0 would stand for a zone.
    EXPECT_EQ(n->DisabledZones.Get(101), -1.0);
    EXPECT_EQ(ReadAt(n.get(), 63827, W::I32), 31);  // the panel I/O list in its new place
    EXPECT_EQ(n->DurationHours, 0);
}

TEST_F(CEFiles, DisablementUpgradesFromBothOlderSizes)
{
    RunDisableUpgrade<RDisable63204Rec>(path("d1.qdb"), &TDisable::Upgrade63204);
    RunDisableUpgrade<RDisable66404Rec>(path("d2.qdb"), &TDisable::Upgrade66404);
}

// Same pattern as the other two runs, on a single record flagged deleted: its lists must still be
// converted in full and its flag kept.
template <typename Old>
void RunTestUpgrade(const QString& file, bool (*upgrade)(const QString&))
{
    constexpr int zoneSlots = decltype(Old::TestZones)::SlotCount;
    std::vector<std::unique_ptr<Old>> recs;
    recs.push_back(OldRecord<Old>(0, 1));
    Old& o = *recs.back();
    o.TestZones.Clear();
    o.IncludeCallPoints = 1;
    o.InputDevices.Set(1999, 21);
    o.InputLocalIO.Set(3, 22);
    o.TestZones.Set(0, 9.0);
    o.TestZones.Set(zoneSlots - 1, 19.0);
    o.Reserved2.Set(0, 3);
    ASSERT_TRUE(WriteFile(file, BytesOfRecords(recs)));

    ASSERT_TRUE(upgrade(file));
    const QByteArray bytes = BytesOf(file);
    ASSERT_EQ(bytes.size(), 27757);
    const auto n = RecordOf<RTestRec>(bytes, 0);
    ExpectConvertedHeader(*n, 0, 1);
    EXPECT_EQ(n->IncludeCallPoints, 1);
    EXPECT_EQ(n->InputDevices.Get(1999), 21);
    EXPECT_EQ(n->InputLocalIO.Get(3), 22);
    EXPECT_EQ(n->TestZones.Get(0), 9.0);
    EXPECT_EQ(n->TestZones.Get(101), -1.0);
    EXPECT_EQ(n->TestZones.Get(500), zoneSlots == 501 ? 19.0 : -1.0);
    EXPECT_EQ(ReadAt(n.get(), 26679, W::I32), 3);  // the reserved list in its new place
    EXPECT_EQ(n->Reserved3, 0);
}

TEST_F(CEFiles, TestModeUpgradesFromBothOlderSizes)
{
    RunTestUpgrade<RTest24521Rec>(path("t1.qdb"), &TTest::Upgrade24521);
    RunTestUpgrade<RTest27721Rec>(path("t2.qdb"), &TTest::Upgrade27721);
}

TEST_F(CEFiles, UpgradesOfEmptyAndMissingFiles)
{
    // The functions share one signature, so a single loop covers them. An empty file is a success
    // that stays empty; a file that does not exist is a failure.
    for (auto upgrade : {&TWAction::Upgrade44924, &TWAction::Upgrade51324, &TDisable::Upgrade63204,
                         &TDisable::Upgrade66404, &TTest::Upgrade24521, &TTest::Upgrade27721,
                         &TWAction::ScaleZones, &TDisable::ScaleZones, &TTest::ScaleZones}) {
        // Written anew for each function, so none of them works on what the one before it left.
        ASSERT_TRUE(WriteFile(path("empty.qdb"), QByteArray()));
        EXPECT_TRUE(upgrade(path("empty.qdb")));
        EXPECT_EQ(BytesOf(path("empty.qdb")).size(), 0);
        EXPECT_FALSE(upgrade(path("missing.qdb")));
    }
}

// "1.16" zone values held node.zone: the zone number is the fraction times 100, in the old
// records, in every slot the user left a zone in (those after an emptied slot too), in live
// records only.
TEST_F(CEFiles, ScaleZonesTurnsNodeDotZoneIntoZoneNumbers)
{
    // The offsets are byte positions inside one old record: deletedAt is its last byte, size - 1,
    // and each entry of zoneLists is where a list of 8-byte doubles starts.
    struct Case {
        const char* name;
        bool (*scale)(const QString&);
        int size;
        int deletedAt;
        std::vector<int> zoneLists;
    };
    const Case cases[] = {
        {"action", &TWAction::ScaleZones, 44924, 44923, {18103, 41539}},
        {"disablement", &TDisable::ScaleZones, 63204, 63203, {59819}},
        {"test", &TTest::ScaleZones, 24521, 24520, {22671}},
    };
    // 3.12 is zone 12 of node 3, and 5.0 has no fraction, so it gives zone 0. Fractions such as
    // .12 have no exact double, yet the results are compared for equality, so the scaling must
    // deliver whole numbers.
    const double before[] = {3.12, 1.29, 2.57, 5.0, -1.0, 7.5, -1.0, -1.0, 1.33};
    const double after[] = {12.0, 29.0, 57.0, 0.0, -1.0, 50.0, -1.0, -1.0, 33.0};
    for (const Case& c : cases) {
        QByteArray file(2 * c.size, '\0');
        for (int rec = 0; rec < 2; ++rec) {
            char* r = file.data() + rec * c.size;
            // Record 0 gets flag 0 and record 1 gets flag 1, with the same zones in both. The
            // scaling must change the first and leave the second as it was.
            r[c.deletedAt] = char(rec);  // record 1 is deleted
            for (int list : c.zoneLists)
                for (int i = 0; i < int(std::size(before)); ++i)
                    WriteDoubleAt(r, list + 8 * i, before[i]);
        }
        // The case name is also the file name; the conversion after the loop picks up the scaled
        // file "action" by it.
        const QString name = path(c.name);
        ASSERT_TRUE(WriteFile(name, file));
        ASSERT_TRUE(c.scale(name)) << c.name;
        const QByteArray out = BytesOf(name);
        ASSERT_EQ(out.size(), file.size()) << c.name;
        for (int list : c.zoneLists)
            for (int i = 0; i < int(std::size(before)); ++i) {
                EXPECT_EQ(ReadDoubleAt(out.constData(), list + 8 * i), after[i]) << c.name << " slot " << i;
                EXPECT_EQ(ReadDoubleAt(out.constData() + c.size, list + 8 * i), before[i]) << c.name;
            }
    }

    // The conversion that follows reads the scaled values as zone words.
    ASSERT_TRUE(TWAction::Upgrade44924(path("action")));
    // Both zone lists of the action were filled with the same values, so either list can be
    // checked: slot 1 held 1.29 and gives 29, slot 5 held 7.5 and gives 50.
    const auto n = RecordOf<RActionRec>(BytesOf(path("action")), 0);
    EXPECT_EQ(n->InputZones.GetZone(0), 12);
    EXPECT_EQ(n->InputZones.GetZone(2), 57);
    EXPECT_EQ(n->OutputZones.GetZone(1), 29);
    // A zone after emptied slots is its zone, not its panel's number.
    EXPECT_EQ(n->InputZones.GetZone(5), 50);
    EXPECT_EQ(n->InputZones.GetZone(7), -1);
    EXPECT_EQ(n->OutputZones.GetZone(8), 33);
}

}  // namespace
