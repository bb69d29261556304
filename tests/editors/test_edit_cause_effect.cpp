// The cause-and-effect entries in the main window: the rows of their views in the list beside the
// tree, and the edit dispatcher opening their wizards at the page and tab of the key's letter.
#include <initializer_list>
#include <tuple>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>

#include "cause_effect/CEWizard.h"
#include "cause_effect/CEWizardKit.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/editors/DispatchFixture.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"

namespace {

// Handed to the dialog script by the test whose action has two dangling input members. One step is
// scripted for the pair, so the text stands for a single warning per listing, not one per lost
// member.
const QString kInvalid = QStringLiteral("Warning! This Cause and Effect Entry is invalid, Consider ReWriting it.");
// Expected for each key that is edited while its entry has an AbsentCount of 1. The \r belongs to
// the text, so a change to the wording must keep it.
const QString kAbsent = QStringLiteral(
    "This Cause and Effect is absent some entries as the network has not been fully retrieved yet.\r To fix this you "
    "must extract configurations from All the panels from the network.");

// The first sensor type of the protocol the panel can take.
int SensorType(char protocol)
{
    // The bound is inclusive, so MaxDeviceType itself is tried. Counting up returns the lowest
    // matching number, so repeated calls with one protocol agree. Tests rely on that when they
    // call once to add the device and again to read its template.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == protocol && !d.USAOnly && d.Kind == DeviceKindSensor)
            return t;
    }
    // No template matched. The callers pass the number straight on, and several of them assert on
    // the device number that AddDevice gives back.
    return -1;
}

}  // namespace

// The views are reached through the navigator instead of by calling the list alone, so a test
// covers the tree build, the selection and the fill together. The helpers leave their table on the
// record they worked on, which callers use to go on editing it.
class CauseEffectViews : public DispatchFixture {
protected:
    // Fills the list for the key as the navigator's selection does.
    // Entries need both sides (groups their inputs) or the navigator's build repairs them.
    std::vector<TRuzurodaRow> RowsOf(const QString& key)
    {
        // The build comes before the lookup, because entries that a test has just posted get their
        // nodes from it. It also means that each call shows the records as they stand now, so a
        // test can call again after an edit.
        context->navigator->BuildNavigator();
        TNavNode* node = context->navigator->Model().FindKey(key);
        EXPECT_NE(node, nullptr) << key.toStdString();
        // The counter is read before the selection, so that the comparison below can tell whether
        // selecting the node has already filled the list.
        const int refills = context->refills;
        if (node)
            context->navigator->SelectNode(node);
        // An unchanged counter means the selection filled nothing, as when the key has no node and
        // the selection is skipped. The list is then filled by hand; otherwise the rows from the
        // selection are the ones tested.
        if (context->refills == refills)
            context->list->FillRuzurodaList(true);
        // The rows are returned by value, so a caller can keep the result of one call and compare
        // it with the rows after an edit and a second call.
        return context->list->Rows();
    }
    // Returns the new group's record number and leaves FGroups on that record. Callers may
    // therefore change FRecord further and post a second time, as the tests that add an operator,
    // a member or an absent count do.
    int AddGroup(const QString& name)
    {
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning int cannot do.
        EXPECT_TRUE(net().FGroups->AppendRecord());
        net().FGroups->FRecord.Name = name;
        net().FGroups->FRecord.InputCount = 1;
        EXPECT_TRUE(net().FGroups->Post());
        return net().FGroups->FRecNo;
    }
    // A point whose device record is gone.
    int DanglingPoint(int subRecNo)
    {
        // The point itself stays, with its number, and loses only its owner: the calling test adds
        // two devices, so no device has the key 999. The number returned is the one passed in.
        subs().GotoRecord(subRecNo);
        subs().FRecord.DeviceKey = 999;
        subs().Post();
        return subs().FRecNo;
    }
};

// Puts key and caption in front of the cells, whose number depends on the row. A group member has
// one cell and gives three strings; a loop point has three cells and gives five. The picture is
// left out.
static QStringList RowText(const TRuzurodaRow& r)
{
    return QStringList{r.Key, r.Caption} + r.Cells;
}

// One action carries every sort of cause member the list has to cope with, including two points
// without a device and a zone word that names nothing. Rows are looked up by content, and the
// total at the end catches extra ones.
TEST_F(CauseEffectViews, ActionCauseListsStartTimeMembersGroupAndZoneWords)
{
    MakeProject({'H', false});
    const int device = AddDevice(SensorType('H'), 5, 1, QStringLiteral("Hall"));
    ASSERT_GE(device, 0);
    const int point = SubRecNo(device, 0);
    const int other = AddDevice(SensorType('H'), 6);
    // Both lost points come from one device, so the sensor type found must have sub-addresses 0
    // and 1. They stay two separate members, each with its own row.
    const int lost1 = DanglingPoint(SubRecNo(other, 0));
    const int lost2 = DanglingPoint(SubRecNo(other, 1));
    const int group = AddGroup(QStringLiteral("Stairs"));

    ASSERT_TRUE(net().FActions->AppendRecord());
    RActionRec& a = net().FActions->FRecord;
    a.Name = QStringLiteral("Sounders");
    // 2 gives the word OR in the last cell of the member rows. Elsewhere in these tests 1 gives
    // AND, 4 Coincidence and 8 NOT.
    a.Operator = 2;
    // Day 8 reads "Every Day", while a single day has its own name, such as 6 for Friday. Hour 7
    // and minute 5 are padded to 07:05.
    a.StartDay = 8;
    a.StartHour = 7;
    a.StartMinute = 5;
    // The slots 0, 3 and 7 leave gaps on purpose of the check: a listing that stopped at the first
    // empty slot would show the point and lose both dangling members.
    a.InputDevices.Set(0, point);
    a.InputDevices.Set(3, lost1);
    a.InputDevices.Set(7, lost2);  // a second dangling member: still one warning
    a.InputCount = 6;
    a.OutputCount = 1;
    a.GroupRef = group;
    // A zone word is panel * 512 + zone. Here that is 32775, which splits back into panel 64 and
    // zone 7; read as a signed 16-bit number it would be -32761 and give neither.
    a.InputZones.SetZone(0, 64 * 512 + 7);  // panel 64: above 32767, read unsigned
    a.InputZones.SetZone(1, 0);             // names no zone
    // 3 is below 512, so the panel part is 0, which the row shows as "Global" instead of a panel
    // number.
    a.InputZones.SetZone(2, 3);             // every panel
    ASSERT_TRUE(net().FActions->Post());
    const int action = net().FActions->FRecNo;

    // The script has to stand before RowsOf is called, since the warning comes up while that call
    // is building and listing the entry.
    DialogScript script;
    script.Message(kInvalid);
    const std::vector<TRuzurodaRow> rows = RowsOf(MakeKey('K', action));
    QList<QStringList> texts;
    for (const TRuzurodaRow& r : rows)
        texts << RowText(r);
    const QString panel = QStringLiteral("01 - Panel 1");
    RDeviceTemplateV2 t;
    GetDeviceTemplate(SensorType('H'), t);
    // The start time is no member record, so its key carries the action's number. The two empty
    // cells keep the operator word in the same column as in the point and zone rows.
    EXPECT_TRUE(texts.contains(QStringList({MakeKey('9', action), QStringLiteral("Start Time - Every Day 07:05"),
                                            QString(), QString(), QStringLiteral("OR")})));
    EXPECT_TRUE(texts.contains(QStringList({MakeKey('L', point), QStringLiteral("Loop 1 005.00 ") + t.ShortName, panel,
                                            QStringLiteral("Hall"), QStringLiteral("OR")})));
    // A group row ends after one empty cell: it shows neither a panel nor the operator word.
    EXPECT_TRUE(texts.contains(QStringList({MakeKey('~', group), QStringLiteral("Stairs"), QString()})));
    // The number in a zone row's key is the slot plus one, not the zone. Slot 0 gives 1 here and
    // slot 2 gives 3 below; the empty slot 1 has no row, yet its number is not reused.
    EXPECT_TRUE(texts.contains(QStringList({MakeKey('N', 1), QStringLiteral("Zone 007"), QStringLiteral("64"),
                                            QString(), QStringLiteral("OR")})));
    EXPECT_TRUE(texts.contains(QStringList({MakeKey('N', 3), QStringLiteral("Zone 003"), QStringLiteral("Global"),
                                            QString(), QStringLiteral("OR")})));
    // The dangling members are still listed; the empty zone word is not.
    int dangling = 0, zones = 0;
    for (const TRuzurodaRow& r : rows) {
        // Dangling rows are recognised by key alone, so their text is left open. Zone rows are
        // counted by their picture, 24, which catches a row for the empty word whatever its
        // caption.
        dangling += r.Key == MakeKey('L', lost1) || r.Key == MakeKey('L', lost2) ? 1 : 0;
        zones += r.Image == 24 ? 1 : 0;
    }
    EXPECT_EQ(dangling, 2);
    EXPECT_EQ(zones, 2);
    // One start time, one good point, two dangling points, one group and two zones make seven.
    EXPECT_EQ(rows.size(), 7u);
}

// Both sides of the action have a zone range and a zone in a slot. The range must win on each side
// and leave exactly one row.
TEST_F(CauseEffectViews, ZoneRangeReplacesTheZoneRows)
{
    MakeProject({'H', false});
    ASSERT_TRUE(net().FActions->AppendRecord());
    RActionRec& a = net().FActions->FRecord;
    a.Operator = 1;
    a.OutputType = OutputModeContinuous();
    a.InputCount = 1;
    a.OutputCount = 1;
    a.InputZoneFrom = 5;
    a.InputZoneTo = 9;
    a.DeviceFilter = 8;
    // Zone 4 lies outside the range 5 to 9, and output zone 6 outside 2 to 4. Neither is covered
    // by its range, so a listing that added the slots would show a second row.
    a.InputZones.SetZone(0, 4);
    a.OutputZoneFrom = 2;
    a.OutputZoneTo = 4;
    a.OutputZones.SetZone(0, 6);
    ASSERT_TRUE(net().FActions->Post());
    const int action = net().FActions->FRecNo;
    const auto cause = RowsOf(MakeKey('K', action));
    ASSERT_EQ(cause.size(), 1u);
    // The range row has an empty key, as it stands for no single member.
    EXPECT_EQ(RowText(cause[0]),
              QStringList({QString(), QStringLiteral("Zones 005 - 009"), QStringLiteral("Global"), QString(), QStringLiteral("AND")}));
    const auto effect = RowsOf(MakeKey('P', action));
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_EQ(effect[0].Caption, QStringLiteral("Zones 002 - 004"));
    // The word in an effect's range row comes from the operator, AND, although the action's output
    // mode is Continuous.
    EXPECT_EQ(effect[0].Cells.last(), QStringLiteral("AND"));
}

// Every row as the test reads it: key, caption, cells and "#" + the picture.
static QStringList RowWithPicture(const TRuzurodaRow& r)
{
    return RowText(r) << QStringLiteral("#%1").arg(r.Image);
}

// Rows are compared as a whole list, so their order within a case counts as well as their text and
// picture.
struct TViewCase {
    QString Key;
    QList<QStringList> Rows;
};

// The rows of the entry views, the folder and the member lists, one table of view letters against
// their rows: one entry of every kind over one loop point, one relay channel and one panel input.
TEST_F(CauseEffectViews, EntryFolderAndMemberRowsByLetter)
{
    MakeProject({'H', false});
    const int type = SensorType('H');
    const int point = SubRecNo(AddDevice(type, 5, 1, QStringLiteral("Hall")), 0);
    AddModules({4});
    const int channel = ChannelRecNo(4, 2);
    ASSERT_TRUE(channels().GotoRecord(channel));
    channels().FRecord.Location = QStringLiteral("Bell");
    ASSERT_TRUE(channels().Post());
    TIOModule& modules = *nodes().FIOModules;
    // ModuleKey is read from the channel just posted, so the channel table must still stand on it.
    // The module's name is needed for the expected caption "Relays Channel 02".
    ASSERT_TRUE(modules.FindRecNo(channels().FRecord.ModuleKey));
    modules.FRecord.Name = QStringLiteral("Relays");
    ASSERT_TRUE(modules.Post());
    const int lio = LocalIORecNo(8);
    ASSERT_GE(lio, 0);
    ASSERT_TRUE(localIO().GotoRecord(lio));
    localIO().FRecord.Location = QStringLiteral("Door");
    ASSERT_TRUE(localIO().Post());
    // FindLoop takes the current panel's record number, so the first panel has to be selected
    // before. Loop index 0 is the one shown as "Loop 1".
    ASSERT_TRUE(nodes().First());
    ASSERT_TRUE(nodes().FLoops->FindLoop(nodes().FRecNo, 0));
    const int loop = nodes().FLoops->FRecNo;

    const int group = AddGroup(QStringLiteral("Stairs"));
    // AddGroup has posted the group already but left the table on it, so these changes and the
    // second Post complete the same record.
    net().FGroups->FRecord.Operator = 8;
    net().FGroups->FRecord.InputDevices.Set(0, point);
    ASSERT_TRUE(net().FGroups->Post());

    ASSERT_TRUE(net().FActions->AppendRecord());
    net().FActions->FRecord.Name = QStringLiteral("Sounders");
    net().FActions->FRecord.Operator = 4;
    net().FActions->FRecord.OutputType = int16_t(OutputModeContinuous());
    net().FActions->FRecord.InputCount = 1;
    net().FActions->FRecord.OutputCount = 1;
    ASSERT_TRUE(net().FActions->Post());
    const int action = net().FActions->FRecNo;

    ASSERT_TRUE(net().FDisablements->AppendRecord());
    RDisableRec& d = net().FDisablements->FRecord;
    d.Name = QStringLiteral("Night");
    d.Operator = 1;
    d.InputDevices.Set(0, point);
    d.DisabledLoopInputs.Set(0, point);
    d.DisabledIOInputs.Set(0, channel);
    d.DisabledLoops.Set(0, loop);
    // The value is the zone and the index is the slot. Slot 3 with zone 7 is expected below as key
    // "e4" and caption "Zone 007", again slot plus one.
    d.DisabledZones.Set(3, 7.0);
    d.DisabledLocalIO.Set(0, lio);
    d.InputCount = 1;
    d.OutputCount = 5;
    ASSERT_TRUE(net().FDisablements->Post());
    const int disablement = net().FDisablements->FRecNo;

    ASSERT_TRUE(net().FTests->AppendRecord());
    RTestRec& t = net().FTests->FRecord;
    t.Name = QStringLiteral("Weekly");
    t.Operator = 2;
    t.OutputType = 1;
    // Adds a third cell, "Call Points included in Test", to the effect row of the test mode.
    t.IncludeCallPoints = 1;
    t.InputChannels.Set(0, channel);
    t.InputLocalIO.Set(0, lio);
    t.TestZones.Set(0, 12.0);
    t.InputCount = 2;
    t.OutputCount = 1;
    ASSERT_TRUE(net().FTests->Post());
    const int test = net().FTests->FRecNo;

    ASSERT_TRUE(net().FAreas->AppendRecord());
    RAreaRec& a = net().FAreas->FRecord;
    a.Name = QStringLiteral("Plant");
    a.Operator = 2;
    a.OutputType = int16_t(OutputModeIntermittent());
    a.InputDevices.Set(0, point);
    a.InputLocalIO.Set(0, lio);
    a.InputChannels.Set(0, channel);
    a.ActionGroups.Set(0, group);
    a.OutputDevices.Set(0, point);
    a.OutputChannels.Set(0, channel);
    a.OutputLocalIO.Set(0, lio);
    // Counts the local input, the point, the channel and the group; the output side has the same
    // without the group, hence 3.
    a.InputCount = 4;
    a.OutputCount = 3;
    ASSERT_TRUE(net().FAreas->Post());
    const int area = net().FAreas->FRecNo;
    context->navigator->BuildNavigator();

    // The picture depends on the point's Kind, which is read from FRecord below, so the table must
    // stand on the point at that moment.
    ASSERT_TRUE(subs().GotoRecord(point));
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);
    const QString sensorPicture = QStringLiteral("#%1").arg(TNavigator::DeviceImageIndex(subs().FRecord.Kind, type));
    const QString panel = QStringLiteral("01 - Panel 1");
    // The same point appears in many lists and differs only in the letter of its key and in the
    // last word. Most entry kinds have a letter per sort of member, while an area's rows all reuse
    // the letter of the view, '*' or '^'.
    const auto device = [&](char prefix, const QString& text) {
        return QStringList{MakeKey(prefix, point), QStringLiteral("Loop 1 005.00 ") + tmpl.ShortName, panel,
                           QStringLiteral("Hall"), text, sensorPicture};
    };
    const auto relay = [&](char prefix, const QString& text) {
        return QStringList{MakeKey(prefix, channel), QStringLiteral("Relays Channel 02"), panel, QStringLiteral("Bell"),
                           text, QStringLiteral("#3")};
    };
    const auto input = [&](char prefix, const QString& text) {
        return QStringList{MakeKey(prefix, lio), GetLocalIOName(8, false), panel, QStringLiteral("Door"), text,
                           QStringLiteral("#23")};
    };
    // The + operators bind tighter than <<, so the key, caption and cells are joined first and the
    // picture number is then appended as the last string.
    const auto entry = [](char key, int recNo, const char* caption, QStringList cells, int picture) {
        return QStringList{MakeKey(key, recNo), QString::fromLatin1(caption)} + cells << QStringLiteral("#%1").arg(picture);
    };
    const QString disable = QStringLiteral("Disable");

    // The first five cases are single entries with a cause and an effect row, then comes the
    // folder with one row per entry, then the member lists. An area lists its panel input before
    // the loop point and the channel, whatever order they were set in.
    const TViewCase cases[] = {
        {MakeKey('G', action),
         {entry('K', action, "Cause", {"Coincidence", "The inputs used to cause the Action"}, 17),
          entry('P', action, "Effect", {"Continuous", "The outputs operated by the Action"}, 19)}},
        {MakeKey('F', disablement),
         {entry('U', disablement, "Cause", {"AND", "The inputs used to cause the Disablement"}, 16),
          entry('Y', disablement, "Effect", {"Disable", "The outputs isolated by the Disablement"}, 14)}},
        {MakeKey('g', test),
         {entry('h', test, "Cause", {"OR", "The inputs used to start the Test Mode"}, 15),
          entry('l', test, "Effect", {"Audible", "The areas put into Test Mode", "Call Points included in Test"}, 22)}},
        {MakeKey('y', group),
         {entry('z', group, "Cause", {"NOT", "The inputs used to cause the AAF/HM Group"}, 62),
          entry('(', group, "AAF/HM Outputs", {"Continuous", "The outputs operated by the AAF/HM Group"}, 19)}},
        {MakeKey('x', area),
         {entry('*', area, "Area Inputs", {"The inputs used to cause the Action"}, 55),
          entry('^', area, "Area Outputs", {"The outputs operated by the Area"}, 56)}},
        {QStringLiteral("J0"),
         {entry('G', action, "Action", {"Sounders"}, 13), entry('F', disablement, "Disablement", {"Night"}, 14),
          entry('g', test, "Test Mode", {"Weekly"}, 20), entry('y', group, "AAF/HM Group", {"Stairs"}, 54)}},
        {MakeKey('U', disablement), {device('V', "AND")}},
        {MakeKey('Y', disablement),
         {device('Z', disable), relay('b', disable),
          {MakeKey('d', loop), "Loop 1", panel, QString(), disable, "#2"},
          {"e4", "Zone 007", QString(), QString(), disable, "#24"}, input('f', disable)}},
        {MakeKey('h', test), {relay('j', "OR"), input('k', "OR")}},
        {MakeKey('l', test), {{"m1", "Zone 012", QString(), "Audible", "#24"}}},
        {MakeKey('z', group), {device('+', "NOT")}},
        {MakeKey('*', area),
         {input('*', "OR"), device('*', "OR"), relay('*', "OR"), {MakeKey('*', group), "Stairs", QString(), "#54"}}},
        {MakeKey('^', area), {input('^', "Intermittent"), device('^', "Intermittent"), relay('^', "Intermittent")}},
    };
    TNavigatorModel& model = context->navigator->Model();
    for (const TViewCase& c : cases) {
        SCOPED_TRACE(c.Key.toStdString());
        // The tree has no areas folder: a bare node with the key stands in for an area's.
        TNavNode* node = model.FindKey(c.Key);
        // RowsOf cannot be used for these cases, since it reports a failure for a key without a
        // node. The bare node has no caption; its key is what the list works from.
        if (!node)
            node = model.AddChild(model.InvisibleRoot(), c.Key, QString(), 0);
        const int refills = context->refills;
        context->navigator->SelectNode(node);
        if (context->refills == refills)
            context->list->FillRuzurodaList(true);
        QList<QStringList> rows;
        for (const TRuzurodaRow& r : context->list->Rows())
            rows << RowWithPicture(r);
        EXPECT_EQ(rows, c.Rows);
    }
}

struct TModeRowCase {
    char Protocol;
    int First, Last, DayMode, DayValue;
    QString Caption;  // empty: the device type's long name
    QStringList Cells;
};

// GoogleTest finds this function by the parameter's type and uses it to describe a case in its
// output, in place of a dump of the struct's bytes.
void PrintTo(const TModeRowCase& c, std::ostream* os)
{
    *os << c.Protocol << " panel, addresses " << c.First << " to " << c.Last;
}

class ModeRows : public CauseEffectViews, public ::testing::WithParamInterface<TModeRowCase> {
protected:
};

TEST_P(ModeRows, OnHAndAPanels)
{
    const TModeRowCase& c = GetParam();
    MakeProject({c.Protocol, false});
    const int type = SensorType(c.Protocol);
    ASSERT_GE(AddDevice(type, 10), 0);
    TCEMode& modes = *net().FModes;
    ASSERT_TRUE(modes.AppendRecord(QStringLiteral("Night")));
    // A mode change is a header plus entries that belong to it. The header's number is kept first,
    // because AppendEntry needs it and the row view is opened by it.
    const int mode = modes.FHeader.RecNo;
    ASSERT_TRUE(modes.AppendEntry(mode));
    modes.FEntry.Node = 1;
    // Loop numbers are stored from 0, so this is shown as "1". The panel number 1 is shown as it
    // is.
    modes.FEntry.Loop = 0;
    modes.FEntry.FirstAddress = c.First;
    modes.FEntry.LastAddress = c.Last;
    modes.FEntry.DayMode = c.DayMode;
    modes.FEntry.DayValue = c.DayValue;
    // The argument picks the part that is stored: 1 for FEntry, 0 for FHeader as in the other
    // tests.
    ASSERT_TRUE(modes.Post(1));
    const auto rows = RowsOf(MakeKey('3', mode));
    ASSERT_EQ(rows.size(), 1u);
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    EXPECT_EQ(rows[0].Caption, c.Caption.isEmpty() ? t.LongName : c.Caption);
    EXPECT_EQ(rows[0].Cells, c.Cells);
}

// On an 'H' panel the value is shown divided by 100, so 150 reads 1.5 and 300 reads 3; an 'A'
// panel shows a mode number and no value. The night side is left unset and reads as mode 0. "5
// Devices" is 14 - 10 + 1, counted from the addresses, as just one device was added.
INSTANTIATE_TEST_SUITE_P(
    CauseEffectViews, ModeRows,
    ::testing::Values(TModeRowCase{'H', 10, 10, 1, 150, {}, {"10.0", "1", "1", "Photo", "1.5", "Multi", "0"}},
                      TModeRowCase{'A', 10, 10, 1, 150, {}, {"10.0", "1", "1", "Mode 1", "", "Mode 0", ""}},
                      TModeRowCase{'H', 10, 14, 2, 300, "Address / Range (5 Devices)",
                                   {"Addresses 10 - 14", "1", "1", "Heat", "3", "Multi", "0"}}));

// ---- Editing ------------------------------------------------------------------------------------

class CauseEffectEditing : public CauseEffectViews {
protected:
    // One entry of every kind, record 0 each.
    void MakeEntries(int absent)
    {
        // The parameter becomes the AbsentCount of every entry: 0 for tests that open the wizards,
        // 1 for the test that expects them shut. A failing ASSERT in here ends this helper alone,
        // not the test that called it.
        MakeProject({'H', false});
        ASSERT_TRUE(net().FActions->AppendRecord());
        net().FActions->FRecord.Name = QStringLiteral("Action");
        net().FActions->FRecord.AbsentCount = int16_t(absent);
        net().FActions->FRecord.InputCount = 1;
        net().FActions->FRecord.OutputCount = 1;
        ASSERT_TRUE(net().FActions->Post());
        ASSERT_TRUE(net().FDisablements->AppendRecord());
        net().FDisablements->FRecord.Name = QStringLiteral("Disablement");
        net().FDisablements->FRecord.AbsentCount = int16_t(absent);
        net().FDisablements->FRecord.InputCount = 1;
        net().FDisablements->FRecord.OutputCount = 1;
        ASSERT_TRUE(net().FDisablements->Post());
        ASSERT_TRUE(net().FTests->AppendRecord());
        net().FTests->FRecord.Name = QStringLiteral("Test");
        net().FTests->FRecord.AbsentCount = int16_t(absent);
        net().FTests->FRecord.InputCount = 1;
        net().FTests->FRecord.OutputCount = 1;
        ASSERT_TRUE(net().FTests->Post());
        AddGroup(QStringLiteral("Group"));
        net().FGroups->FRecord.AbsentCount = int16_t(absent);
        ASSERT_TRUE(net().FGroups->Post());
        ASSERT_TRUE(net().FAreas->AppendRecord());
        net().FAreas->FRecord.Name = QStringLiteral("Area");
        net().FAreas->FRecord.AbsentCount = int16_t(absent);
        ASSERT_TRUE(net().FAreas->Post());
        ASSERT_TRUE(net().FModes->AppendRecord(QStringLiteral("Mode")));
        net().FModes->FHeader.AbsentCount = absent;
        ASSERT_TRUE(net().FModes->Post(0));
        // Built last, so that the tests find a node for the new entries without building again.
        context->navigator->BuildNavigator();
    }
};

struct TOpenCase {
    QString Key;
    QString NodeKey;  // the tree node handed in: the entry's side for the member list letters
    const char* Form;
    int Page, Tab;  // -1: not looked at
};

TEST_F(CauseEffectEditing, EachLetterOpensItsWizardAtItsPageAndTab)
{
    MakeEntries(0);
    // Page 0 is the cause side and page 1 the effect side. The entry's own letters open at the
    // first tab, while a member's letter opens at the tab for its sort: "L7" and "O7" both belong
    // to the action's cause but lead to tabs 0 and 3.
    const TOpenCase cases[] = {
        {"G0", "J0", "frmCEActionWiz", 0, 0}, {"K0", "G0", "frmCEActionWiz", 0, 0},
        {"L7", "K0", "frmCEActionWiz", 0, 0}, {"O7", "K0", "frmCEActionWiz", 0, 3},
        {"P0", "G0", "frmCEActionWiz", 1, 0}, {"S7", "P0", "frmCEActionWiz", 1, 2},
        {"s0", "", "frmCEActionWiz", -1, -1}, {"W7", "U0", "frmCEDis", 0, 1},
        {"f7", "Y0", "frmCEDis", 1, 6},       {"m7", "l0", "frmCETestWiz", 1, 0},
        {"l0", "g0", "frmCETestWiz", 1, 0},   {"_7", "z0", "frmGroup", 0, 3},
        {"(0", "y0", "frmGroup", 1, 0},       {"^7", "x0", "frmArea", 1, -1},
        {"*7", "x0", "frmArea", 0, -1},       {"20", "10", "frmCEMode", -1, -1},
    };
    for (const TOpenCase& c : cases) {
        SCOPED_TRACE(c.Key.toStdString());
        // The member lists' keys carry a member's number (7): the entry comes from the node. The
        // areas folder is never built, so their node stands in as a bare node.
        TNavNode stand;
        TNavNode* node = c.NodeKey.isEmpty() ? nullptr : context->navigator->Model().FindKey(c.NodeKey);
        if (!node && !c.NodeKey.isEmpty()) {
            // The node is rebuilt from its key: "x0" gives Kind 'x' and Number 0. It is declared
            // outside this block because EditRecord still reads it further down.
            stand.Kind = char(c.NodeKey.at(0).unicode());
            stand.Number = KeyNumber(c.NodeKey);
            node = &stand;
        }
        // -2 marks a value that the callback did not set, apart from -1, which the tab can really
        // have when the page holds no tab widget.
        int page = -2, tab = -2, recNo = -2;
        DialogScript script;
        // The callback runs while the wizard is open, so it must read what the test needs and then
        // close the dialog itself.
        script.Form(QString::fromLatin1(c.Form), [&](QDialog* d) {
            auto* wiz = static_cast<TCEWizard*>(d);
            page = wiz->Pages->currentIndex();
            const auto tabs = wiz->Pages->currentWidget()->findChildren<QTabWidget*>();
            tab = tabs.isEmpty() ? -1 : tabs.first()->currentIndex();
            recNo = wiz->EntryRecNo();
            d->done(mrCancel);
        });
        edits().EditRecord(c.Key, node);
        EXPECT_TRUE(script.Done());
        // Entry 0 is expected even for keys such as "L7". A dispatcher that took the member's
        // number for the entry's would come up with 7 here.
        EXPECT_EQ(recNo, 0);
        if (c.Page >= 0) {
            EXPECT_EQ(page, c.Page);
        }
        if (c.Tab >= 0) {
            EXPECT_EQ(tab, c.Tab);
        }
    }
}

TEST_F(CauseEffectEditing, AbsentMembersKeepEveryKindButAreasShut)
{
    MakeEntries(1);
    for (const char* key : {"G0", "K0", "F0", "Y0", "g0", "y0", "(0", "10", "20"}) {
        SCOPED_TRACE(key);
        DialogScript script;
        script.Message(kAbsent);
        edits().EditRecord(QString::fromLatin1(key), context->navigator->Model().FindKey(QStringLiteral("J0")));
    }
    // The area has the same AbsentCount of 1, yet its wizard is expected to open and no message is
    // scripted for it.
    DialogScript script;
    script.Form(QStringLiteral("frmArea"), [](QDialog* d) { d->done(mrCancel); });
    edits().EditRecord(QStringLiteral("x0"), nullptr);
}

// The edit's wizard counts its limits from the network's totals, as the summary has them.
TEST_F(CauseEffectEditing, TheWizardOpensOnTheNetworksTotals)
{
    MakeEntries(0);
    const std::pair<const char*, const char*> cases[] = {
        {"G0", "frmCEActionWiz"}, {"F0", "frmCEDis"}, {"y0", "frmGroup"}};
    for (const auto& [key, form] : cases) {
        SCOPED_TRACE(key);
        int shownInputs = -1;
        QString text;
        DialogScript script;
        script.Form(QString::fromLatin1(form), [&](QDialog* d) {
            auto* wiz = static_cast<TCEWizard*>(d);
            shownInputs = LabelTag(wiz->lbltotalin);
            text = wiz->lbltotalin->text();
            d->done(mrCancel);
        });
        edits().EditRecord(QString::fromLatin1(key), context->navigator->Model().FindKey(QStringLiteral("J0")));
        EXPECT_TRUE(script.Done());
        // The totals are read after the wizard was cancelled, so they are those of the unchanged
        // network. They must be above zero, or a wizard that counted nothing would match as well.
        const int inputs = context->CauseEffect().SummaryTotals().Inputs;
        EXPECT_GT(inputs, 0);
        EXPECT_EQ(inputs, shownInputs);
        EXPECT_TRUE(text.startsWith(QString::number(inputs) + QStringLiteral(" / "))) << text.toStdString();
    }
}

TEST_F(CauseEffectEditing, OkRebuildsTheEntryNodeAndMarksTheProject)
{
    MakeEntries(0);
    // Creating the entries may have set the flag and logged calls, so both are cleared to make
    // sure that what is seen below comes from the edit.
    context->modified = false;
    context->calls.clear();
    DialogScript script;
    script.Form(QStringLiteral("frmCETestWiz"), [](QDialog* d) { d->done(mrOk); });
    edits().EditRecord(QStringLiteral("g0"), nullptr);
    EXPECT_TRUE(context->modified);
    EXPECT_NE(context->navigator->Model().FindKey(QStringLiteral("g0")), nullptr);
    // OK also puts the entry's name in front of the recent location texts.
    EXPECT_EQ(net().FLocationTexts.value(0), QStringLiteral("Test"));
}

// A mode change's start and duration changed on the wizard's "Time" tab reach the record and the
// rows of the list: the entry's duration and its cause's start time.
TEST_F(CauseEffectEditing, AModeChangesNewStartAndDurationReachTheRecordAndTheList)
{
    MakeProject({'H', false});
    ASSERT_GE(AddDevice(14, 5), 0);  // a multi-sensor, whose modes a mode change switches
    TCEMode& modes = *net().FModes;
    ASSERT_TRUE(modes.AppendRecord(QStringLiteral("Night")));
    const int mode = modes.FHeader.RecNo;
    RModeHeaderRec& h = modes.FHeader;
    // OR: the start day alone starts it.
    std::tie(h.Operator, h.StartDay, h.StartHour, h.StartMinute, h.DurationHours, h.DurationMinutes) =
        std::make_tuple(2, 3, 7, 45, 1, 1);
    ASSERT_TRUE(modes.Post(0));
    ASSERT_TRUE(modes.AppendEntry(mode));
    std::tie(modes.FEntry.Node, modes.FEntry.FirstAddress, modes.FEntry.LastAddress) = std::make_tuple(1, 5, 5);
    ASSERT_TRUE(modes.Post(1));
    const QString key = MakeKey('1', mode);
    const std::vector<TRuzurodaRow> before = RowsOf(key);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].Cells, QStringList({"1", "1 Hr 1 Min"}));

    DialogScript script;
    script.Form(QStringLiteral("frmCEMode"), [](QDialog* d) {
        auto* w = static_cast<TfrmCEMode*>(d);
        TCETiming& t = w->Cause->Timing;
        w->Cause->Tabs->setCurrentWidget(w->Cause->tabTime);
        // Setting a value from code works on hidden and disabled Qt controls too, so the test
        // first makes sure that a user could reach all four on this tab.
        for (const QWidget* control : std::initializer_list<const QWidget*>{t.cmbstartday, t.dtpCause, t.cmbDurHr,
                                                                            t.cmbDurMin})
            ASSERT_TRUE(control->isVisible() && control->isEnabled()) << control->objectName().toStdString();
        t.cmbstartday->setCurrentIndex(6);
        t.dtpCause->setTime(QTime(18, 20));
        t.cmbDurHr->setValue(2);
        t.cmbDurMin->setValue(30);
        // Walks to the end without counting pages. The loop stops when the last click has closed
        // the wizard, or when a page refuses to go on and disables the button, which would
        // otherwise spin for ever.
        while (w->isVisible() && w->cmdNext->isEnabled())
            w->cmdNext->click();
    });
    edits().EditRecord(key, context->navigator->Model().FindKey(key));
    EXPECT_TRUE(script.Done());

    // h refers to modes.FHeader, so after this lookup it shows the mode as found in the table and
    // not the values the test once wrote.
    ASSERT_TRUE(modes.FindMode(mode));
    EXPECT_EQ(std::make_tuple(6, 18, 20, 2, 30),
              std::make_tuple(h.StartDay, h.StartHour, h.StartMinute, h.DurationHours, h.DurationMinutes));
    const std::vector<TRuzurodaRow> after = RowsOf(key);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Cells, QStringList({"1", "2 Hr 30 Min"}));
    // A mode change's start time row has the letter '8' where an action's has '9'. Day 6 is shown
    // as Friday.
    const std::vector<TRuzurodaRow> cause = RowsOf(MakeKey('2', mode));
    ASSERT_FALSE(cause.empty());
    EXPECT_EQ(RowText(cause[0]), QStringList({MakeKey('8', mode), QStringLiteral("Start Time - Friday 18:20"),
                                              QString(), QString(), QStringLiteral("OR")}));
}

// The program's single disablement and test-mode wizards, made for one test as start-up makes them.
struct TSingleWizards {
    // The wizards are reached through global pointers. Holding them in an object means that they
    // are removed even when an ASSERT leaves the test early.
    TSingleWizards()
    {
        frmCEDis = new TfrmCEDis;
        frmCETestWiz = new TfrmCETestWiz;
    }
    ~TSingleWizards()
    {
        // The pointers are cleared as well as deleted, so a later test in the same process does
        // not find the address of a wizard that is gone.
        delete frmCEDis;
        frmCEDis = nullptr;
        delete frmCETestWiz;
        frmCETestWiz = nullptr;
    }
};

// An edit opens the same wizard New does: the name drop-down keeps the recent names the last New
// gave it, and "Send to Network" carries from an edited test mode to the next new one.
TEST_F(CauseEffectEditing, DisablementAndTestEditsOpenTheNewCommandsWizard)
{
    MakeEntries(0);
    ASSERT_TRUE(net().FTests->GotoRecord(0));
    // Set on the stored test mode; the end of the test looks for it as the tick of chkSendtoNet in
    // a wizard opened for a new one.
    net().FTests->FRecord.Flags = 0x80;
    ASSERT_TRUE(net().FTests->Post());
    net().AddLocationText(QStringLiteral("Stairs"));
    net().AddLocationText(QStringLiteral("Plant Room"));
    const TSingleWizards singles;

    // The New commands give the two wizards the project's recent names.
    {
        DialogScript script;
        // The steps are queued in the order the user would meet them: first the warning, then the
        // wizard.
        script.Message(QStringLiteral("Warning! There are no items set to Disablements"));
        script.Form(QStringLiteral("frmCEDis"), [](QDialog* d) { d->done(mrCancel); });
        context->CauseEffect().NewDisablement(false);
        script.Message(QStringLiteral("Warning! There are no items set to Test Mode"));
        script.Form(QStringLiteral("frmCETestWiz"), [](QDialog* d) { d->done(mrCancel); });
        context->CauseEffect().NewTestMode(false);
        EXPECT_TRUE(script.Done());
    }
    const struct {
        const char* Key;
        const char* Form;
        QDialog* Single;
    } opened[] = {{"F0", "frmCEDis", frmCEDis}, {"g0", "frmCETestWiz", frmCETestWiz}};
    for (const auto& c : opened) {
        SCOPED_TRACE(c.Key);
        QDialog* shown = nullptr;
        int names = -1;
        DialogScript script;
        script.Form(QString::fromLatin1(c.Form), [&](QDialog* d) {
            shown = d;
            names = static_cast<TCEWizard*>(d)->cmbLocation->count();
            d->done(mrCancel);
        });
        edits().EditRecord(QString::fromLatin1(c.Key), nullptr);
        EXPECT_TRUE(script.Done());
        // Compares addresses: an edit that built a wizard of its own would show the same form name
        // but fail here.
        EXPECT_EQ(shown, c.Single);
        EXPECT_EQ(names, int(net().FLocationTexts.size()));
    }

    bool sendToNetwork = false;
    DialogScript script;
    script.Message(QStringLiteral("Warning! There are no items set to Test Mode"));
    script.Form(QStringLiteral("frmCETestWiz"), [&](QDialog* d) {
        sendToNetwork = static_cast<TfrmCETestWiz*>(d)->chkSendtoNet->isChecked();
        d->done(mrCancel);
    });
    context->CauseEffect().NewTestMode(false);
    EXPECT_TRUE(script.Done());
    // The edit of "g0" above was cancelled, but the wizard object lives on, so the tick it took
    // from that record is still there for the new test mode.
    EXPECT_TRUE(sendToNetwork);
}
