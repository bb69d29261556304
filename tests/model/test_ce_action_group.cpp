// Action zone words (panel 64 included), the group cause of actions, and deleting a group with the
// references to it.
#include <memory>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WGroup.h"
#include "test_ce_support.h"

namespace {
using namespace ce_test;

// The stored word is an unsigned 16-bit number with 0xFFFF kept as the mark of an empty slot, so
// usable values run from 0 to 65534. Both directions are checked, because a value must come back
// either unchanged or as -1.
TEST(CEZoneWords, HelpersReadUnsignedAndKeepTheEmptyWord)
{
    struct Case {
        int32_t value;
        uint16_t word;
        int32_t readBack;
    };
    // A value is panel * 512 + zone, so zone 500 of panel 64 is 33268, or 0x81F4. Values out of
    // range turn into the empty word instead of being cut to 16 bits: 70000 cut down would be
    // 4464, which reads as zone 368 of panel 8.
    const Case cases[] = {
        {-1, 0xFFFF, -1},
        {0, 0, 0},
        {500, 500, 500},                  // a zone without its panel
        {63 * 512 + 500, 32756, 32756},   // the highest zone a signed word could hold
        {64 * 512 + 1, 32769, 32769},     // panel 64: above 32767
        {64 * 512 + 500, 0x81F4, 33268},
        {65535, 0xFFFF, -1},              // would read as empty: stored as empty
        {-7, 0xFFFF, -1},
        {70000, 0xFFFF, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoneValueToWord(c.value), c.word) << c.value;
        EXPECT_EQ(ZoneWordToValue(ZoneValueToWord(c.value)), c.readBack) << c.value;
    }
}

TEST_F(CEFiles, ActionZoneOfPanel64SurvivesSaveAndLoad)
{
    // This is 33268. Read through a signed 16-bit type it would come back as -32268.
    const int zone64 = 64 * 512 + 500;
    {
        auto t = std::make_unique<TWAction>();
        ASSERT_TRUE(t->CreateFile(path("Action.qdb")));
        ASSERT_TRUE(t->AppendRecord());
        ASSERT_TRUE(t->FRecord.InputZones.SetZone(0, zone64));
        ASSERT_TRUE(t->FRecord.OutputZones.SetZone(499, 3 * 512 + 7));
        EXPECT_FALSE(t->FRecord.OutputZones.SetZone(501, 1));  // no slot there
        ASSERT_TRUE(t->Post());
        t->CloseFile();
    }
    // The bytes are checked apart from the reload below, because a wrong offset or width used
    // alike by save and load would cancel out in a round trip.
    const QByteArray raw = BytesOf(path("Action.qdb"));
    ASSERT_EQ(raw.size(), 28004);
    EXPECT_EQ(ReadAt(raw.constData(), 10099, W::U16), zone64);
    EXPECT_EQ(ReadAt(raw.constData(), 10099 + 2, W::U16), 0xFFFF);
    EXPECT_EQ(ReadAt(raw.constData(), 24365 + 499 * 2, W::U16), 3 * 512 + 7);

    // A second table object is used, so the values compared below can come only from the file.
    auto back = std::make_unique<TWAction>();
    ASSERT_TRUE(back->OpenFile(path("Action.qdb")));
    ASSERT_TRUE(back->GotoRecord(0));
    EXPECT_EQ(back->FRecord.InputZones.GetZone(0), zone64);
    EXPECT_EQ(back->FRecord.InputZones.GetZone(0) / 512, 64);
    EXPECT_EQ(back->FRecord.InputZones.GetZone(0) % 512, 500);
    EXPECT_EQ(back->FRecord.InputZones.GetZone(1), -1);
    EXPECT_EQ(back->FRecord.InputZones.GetZone(501), -1);  // past the list reads as empty
    EXPECT_EQ(back->FRecord.OutputZones.GetZone(499), 3 * 512 + 7);
}

TEST_F(CEFiles, ActionGroupCauseIsFoundByItsGroupKeyOnly)
{
    auto t = std::make_unique<TWAction>();
    ASSERT_TRUE(t->CreateFile(path("Action.qdb")));
    ASSERT_TRUE(t->AppendRecord());
    EXPECT_FALSE(t->HasMember(QStringLiteral("y-1")));  // no group: the empty reference matches nothing
    // Group 5 and device 6 differ on purpose: a search that mixed up the two kinds of key would
    // answer y6 or E5 with true.
    t->FRecord.GroupRef = 5;
    t->FRecord.InputDevices.Set(0, 6);
    EXPECT_TRUE(t->HasMember(QStringLiteral("y5")));
    EXPECT_FALSE(t->HasMember(QStringLiteral("y6")));
    EXPECT_FALSE(t->HasMember(QStringLiteral("E5")));
    EXPECT_TRUE(t->HasMember(QStringLiteral("E6")));
}

// Starts each test with two live groups, three actions and one area that refer to them. Actions 0
// and 2 name group 0 and action 1 names group 1; action 2 is deleted, which shows that the
// clean-up passes over deleted records.
class GroupDeletion : public CEFiles {
protected:
    std::unique_ptr<TGroup> groups = std::make_unique<TGroup>();
    std::unique_ptr<TWAction> actions = std::make_unique<TWAction>();
    std::unique_ptr<TArea> areas = std::make_unique<TArea>();

    void SetUp() override
    {
        ASSERT_TRUE(groups->CreateFile(path("Group.qdb")));
        ASSERT_TRUE(actions->CreateFile(path("Action.qdb")));
        ASSERT_TRUE(areas->CreateFile(path("Area.qdb")));
        ASSERT_TRUE(groups->AppendRecord());  // group 0
        ASSERT_TRUE(groups->AppendRecord());  // group 1
        addAction(0, 2);
        addAction(1, 1);
        addAction(0, 1);
        // Delete works on the current record, so the action to be deleted is made current first.
        ASSERT_TRUE(actions->GotoRecord(2));
        actions->Delete();  // a deleted action keeps whatever it named
        ASSERT_TRUE(areas->AppendRecord());
        areas->FRecord.ActionGroups.Set(0, 0);
        areas->FRecord.ActionGroups.Set(1, 1);
        // Group 0 is named a second time, with a gap before it, so clearing has to go through the
        // whole list and not stop at the first match.
        areas->FRecord.ActionGroups.Set(7, 0);
        areas->FRecord.InputDevices.Set(0, 0);  // a device that happens to have number 0
        // Matches the four slots filled above. Deleting group 0 empties slots 0 and 7, so the
        // count must drop by two, not by one.
        areas->FRecord.InputCount = 4;
        areas->Post();
    }
    void addAction(int groupRef, int16_t inputs)
    {
        ASSERT_TRUE(actions->AppendRecord());
        actions->FRecord.GroupRef = groupRef;
        actions->FRecord.InputCount = inputs;
        actions->Post();
    }
    // Reads into a record of its own, which leaves the table's FRecord alone. ReadRecord also
    // gives the content of deleted records, which GotoRecord refuses.
    void expectAction(int n, int groupRef, int inputs)
    {
        auto r = std::make_unique<RActionRec>();
        ASSERT_TRUE(actions->ReadRecord(n, *r));
        EXPECT_EQ(r->GroupRef, groupRef) << "action " << n;
        EXPECT_EQ(r->InputCount, inputs) << "action " << n;
    }
};

TEST_F(GroupDeletion, ClearsActionAndAreaReferencesBeforeTheNumberIsReused)
{
    ASSERT_TRUE(DeleteGroupAndReferences(*groups, 0, *actions, *areas));
    EXPECT_FALSE(groups->GotoRecord(0));
    // The reference is cleared and the count goes from 2 to 1, since the group was one of the
    // action's two inputs.
    expectAction(0, -1, 1);
    expectAction(1, 1, 1);
    expectAction(2, 0, 1);  // deleted: left as it was
    ASSERT_TRUE(areas->GotoRecord(0));
    EXPECT_EQ(areas->FRecord.ActionGroups.Get(0), -1);
    EXPECT_EQ(areas->FRecord.ActionGroups.Get(1), 1);
    EXPECT_EQ(areas->FRecord.ActionGroups.Get(7), -1);
    EXPECT_EQ(areas->FRecord.InputDevices.Get(0), 0);
    EXPECT_EQ(areas->FRecord.InputCount, 2);

    // The last group goes: the file empties and the next group is number 0 again, which no live
    // entry names.
    ASSERT_TRUE(DeleteGroupAndReferences(*groups, 1, *actions, *areas));
    EXPECT_EQ(BytesOf(path("Group.qdb")).size(), 0);
    expectAction(1, -1, 0);
    ASSERT_TRUE(groups->AppendRecord());
    EXPECT_EQ(groups->FRecNo, 0);
    // Action 2 still holds group number 0, but it is deleted and the search skips it. A live
    // action with a stale 0 would be found here and would silently belong to the new group.
    EXPECT_FALSE(actions->FindFirstMember(QStringLiteral("y0")));
    ASSERT_TRUE(areas->GotoRecord(0));
    EXPECT_EQ(areas->FRecord.ActionGroups.CountUsed(), 0);
}

TEST_F(GroupDeletion, RefusesAGroupThatIsNotLive)
{
    ASSERT_TRUE(DeleteGroupAndReferences(*groups, 0, *actions, *areas));
    EXPECT_FALSE(DeleteGroupAndReferences(*groups, 0, *actions, *areas));
    EXPECT_FALSE(DeleteGroupAndReferences(*groups, 9, *actions, *areas));
    // Neither refused call may touch the references to group 1, which is still live.
    expectAction(1, 1, 1);
}

}  // namespace
