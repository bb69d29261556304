// The member lists each kind of cause-and-effect entry names, checked against the record layouts:
// where each list lies, its slotCount, what it names, the count it feeds and its name in reports.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/WEntryMembers.h"

namespace {
using MK = TMemberKind;
using MS = TMemberSide;

// One member list as the walk reports it, with its offset in bytes from the start of the record.
// `name` is a view and owns no text, so the text behind it must outlive the row.
struct ListRow {
    int offset;
    int slotCount;
    MK kind;
    MS side;
    std::string_view name;
    // The defaulted comparison covers every field, so a field added here is checked in all the
    // expected tables without further code.
    bool operator==(const ListRow&) const = default;
};

// Lets a failed comparison print readable rows in place of raw bytes. It has to stay in the
// namespace of ListRow, where the test framework finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const ListRow& r)
{
    return os << "{" << r.offset << ", " << r.slotCount << ", kind " << int(r.kind) << ", side " << int(r.side) << ", "
              << r.name << "}";
}

// Runs MemberLists over an empty record and notes each list in the order it is handed over.
// Offsets come from the addresses of the lists themselves, so they hold only while the walk passes
// references into the record and not copies.
template <typename Rec>
std::vector<ListRow> Walked()
{
    // The records run to tens of kilobytes, so they are made on the heap.
    const auto r = std::make_unique<Rec>();
    const char* start = reinterpret_cast<const char*>(r.get());
    std::vector<ListRow> rows;
    MemberLists(std::as_const(*r), [&](const auto& list, const TMemberListInfo& info) {
        using List = std::remove_cvref_t<decltype(list)>;
        rows.push_back({int(reinterpret_cast<const char*>(&list) - start), List::SlotCount, info.Kind, info.Side,
                        info.Name});
    });
    return rows;
}

TEST(EntryMemberLists, EachKindWalksItsListsInSendingOrder)
{
    // The extra parentheses keep the preprocessor from splitting the braced rows at their commas.
    // Offsets and slot counts can be checked against each other: (8047 - 43) / 2001 is 4 bytes for
    // a device slot, and 8047 + 513 * 4 = 10099 is where the zones start.
    EXPECT_EQ(Walked<RActionRec>(), (std::vector<ListRow>{
                                        {43, 2001, MK::Point, MS::Cause, "cause devices"},
                                        {8047, 513, MK::Channel, MS::Cause, "cause I/O channels"},
                                        {10099, 501, MK::Zone, MS::Cause, "cause zones"},
                                        {11101, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                        {14309, 2001, MK::Point, MS::Effect, "effect devices"},
                                        {22313, 513, MK::Channel, MS::Effect, "effect I/O channels"},
                                        {24365, 501, MK::Zone, MS::Effect, "effect zones"},
                                        {25367, 641, MK::LocalIO, MS::Effect, "effect panel I/O"},
                                    }));
    // Device slots take 8 bytes here, (16051 - 43) / 2001, so the later lists lie further on than
    // in an action. Inputs and outputs are separate lists of the same side and kind, told apart by
    // their order and name.
    EXPECT_EQ(Walked<RDisableRec>(), (std::vector<ListRow>{
                                         {43, 2001, MK::Point, MS::Cause, "cause devices"},
                                         {16051, 513, MK::Channel, MS::Cause, "cause I/O channels"},
                                         {18103, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                         {22671, 2001, MK::Point, MS::Effect, "disabled device inputs"},
                                         {38679, 2001, MK::Point, MS::Effect, "disabled device outputs"},
                                         {54687, 513, MK::Channel, MS::Effect, "disabled I/O channel inputs"},
                                         {56739, 513, MK::Channel, MS::Effect, "disabled I/O channel outputs"},
                                         {58791, 257, MK::Loop, MS::Effect, "disabled loops"},
                                         {59819, 501, MK::Zone, MS::Effect, "disabled zones"},
                                         {63827, 641, MK::LocalIO, MS::Effect, "disabled panel I/O"},
                                     }));
    // The cause lists lie at the same offsets as in a disablement; the zones are the one effect
    // list.
    EXPECT_EQ(Walked<RTestRec>(), (std::vector<ListRow>{
                                      {43, 2001, MK::Point, MS::Cause, "cause devices"},
                                      {16051, 513, MK::Channel, MS::Cause, "cause I/O channels"},
                                      {18103, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                      {22671, 501, MK::Zone, MS::Effect, "test zones"},
                                  }));
    // A group has no effect lists. Its modules are named as causes in reports but carry the side
    // Uncounted, so they must not be added to the cause count.
    EXPECT_EQ(Walked<RGroupRec>(), (std::vector<ListRow>{
                                       {43, 2001, MK::Point, MS::Cause, "cause devices"},
                                       {8047, 513, MK::Channel, MS::Cause, "cause I/O channels"},
                                       {10099, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                       {12663, 501, MK::Zone, MS::Cause, "cause zones"},
                                       {14667, 33, MK::Module, MS::Uncounted, "cause I/O modules"},
                                   }));
    // An area lays out its panel I/O before its channels; it is walked in the common order.
    EXPECT_EQ(Walked<RAreaRec>(), (std::vector<ListRow>{
                                      {43, 2001, MK::Point, MS::Cause, "cause devices"},
                                      {10611, 2001, MK::Channel, MS::Cause, "cause I/O channels"},
                                      {8047, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                      {18615, 501, MK::Group, MS::Cause, "cause groups"},
                                      {20619, 2001, MK::Point, MS::Effect, "effect devices"},
                                      {31187, 2001, MK::Channel, MS::Effect, "effect I/O channels"},
                                      {28623, 641, MK::LocalIO, MS::Effect, "effect panel I/O"},
                                  }));
    // The lists start at byte 80 and not 43, and all of them are causes. Zone slots take 8 bytes
    // here: (22148 - 18140) / 501.
    EXPECT_EQ(Walked<RModeHeaderRec>(), (std::vector<ListRow>{
                                            {80, 2001, MK::Point, MS::Cause, "cause devices"},
                                            {16088, 513, MK::Channel, MS::Cause, "cause I/O channels"},
                                            {18140, 501, MK::Zone, MS::Cause, "cause zones"},
                                            {22148, 641, MK::LocalIO, MS::Cause, "cause panel I/O"},
                                        }));
}

// The reader finds a list by side, kind and place among its like: a disablement's second effect
// device list is its device outputs; a kind an entry lacks finds nothing.
TEST(EntryMemberLists, ListsAreFoundBySideKindAndPlace)
{
    const auto d = std::make_unique<RDisableRec>();
    // Gives the offset of the list found, or -1, which no real offset can be. The callback answers
    // true, so a hit differs from the false expected for a list that is not there.
    const auto offsetOf = [&](MS side, MK kind, int nth) {
        int offset = -1;
        const bool found = WithMemberList(*d, side, kind, nth, [&](const auto& list) {
            offset = int(reinterpret_cast<const char*>(&list) - reinterpret_cast<const char*>(d.get()));
            return true;
        });
        return found ? offset : -1;
    };
    EXPECT_EQ(offsetOf(MS::Effect, MK::Point, 0), 22671);
    // `nth` counts from 0 among lists of the same side and kind: place 1 of the effect devices is
    // at 22671 + 2001 * 8 = 38679, whatever other lists lie between.
    EXPECT_EQ(offsetOf(MS::Effect, MK::Point, 1), 38679);
    EXPECT_EQ(offsetOf(MS::Effect, MK::Channel, 1), 56739);
    EXPECT_EQ(offsetOf(MS::Cause, MK::Point, 0), 43);
    // A disablement has one cause device list, so place 1 must miss and not run on into the effect
    // lists of the same kind.
    EXPECT_EQ(offsetOf(MS::Cause, MK::Point, 1), -1);
    // Loops do occur in this record, but on the effect side alone, so the side has to match as
    // well as the kind.
    EXPECT_EQ(offsetOf(MS::Cause, MK::Loop, 0), -1);
    EXPECT_EQ(offsetOf(MS::Effect, MK::Group, 0), -1);
}
}  // namespace
