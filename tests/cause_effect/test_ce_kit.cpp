// What the cause-and-effect wizards share: the ticked-member list, writing and reading a record's
// slots (to the byte), the numbered unique name and the limit message.
#include <cstring>
#include <algorithm>
#include <memory>
#include <set>

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "cause_effect/CEListRows.h"
#include "cause_effect/CEWizardKit.h"
#include "model/WMemberList.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

TCheckList* FilledList(const std::vector<std::pair<QString, qint64>>& rows)
{
    auto* list = new TCheckList;
    list->setColumnCount(2);
    list->BeginFill();
    for (const auto& [caption, key] : rows)
        list->AddRow({caption, key % 2 ? QStringLiteral("Optical") : QStringLiteral("Heat")}, key);
    list->EndFill();
    return list;
}

// A press or a release of `button` on the row, with `keys` held.
void Mouse(TCheckList& list, QEvent::Type type, int row, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    const QPointF at = list.visualItemRect(list.topLevelItem(row)).center();
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, keys);
    QCoreApplication::sendEvent(list.viewport(), &event);
}

}  // namespace

TEST(CEWizardKit, SlotsAreWrittenFromTheFirstWithoutGapsAndTheLastSlotIsLeftAlone)
{
    TMemberList<int32_t, 5> stored;
    stored.Clear();
    stored.Set(1, 77);
    stored.Set(3, 88);
    stored.Set(4, 99);  // the last slot is never an entry's
    ASSERT_TRUE(WriteSlots(stored, {12, 7}));
    const int32_t expect[5] = {12, 7, -1, -1, 99};
    EXPECT_EQ(0, std::memcmp(stored.Raw, expect, sizeof expect));

    // More members than usable slots: refused, nothing written.
    EXPECT_FALSE(WriteSlots(stored, {1, 2, 3, 4, 5}));
    EXPECT_EQ(0, std::memcmp(stored.Raw, expect, sizeof expect));

    // 64-bit device stored hold the record number sign-extended; zone stored of doubles -1.0 when empty.
    TMemberList<int64_t, 3> wide;
    wide.Clear();
    ASSERT_TRUE(WriteSlots(wide, {70000}));
    const int64_t wideExpect[3] = {70000, -1, -1};
    EXPECT_EQ(0, std::memcmp(wide.Raw, wideExpect, sizeof wideExpect));
    TMemberList<double, 4> zones;
    zones.Clear();
    ASSERT_TRUE(WriteSlots(zones, {7}));
    const double zoneExpect[4] = {7.0, -1.0, -1.0, -1.0};
    EXPECT_EQ(0, std::memcmp(zones.Raw, zoneExpect, sizeof zoneExpect));
}

TEST(CEWizardKit, LoadingTicksTheRowsOfStoredMembersAndSkipsTheRest)
{
    std::unique_ptr<TCheckList> list(FilledList({{"a", 4}, {"b", 9}, {"c", 4}, {"d", 11}}));
    TMemberList<int32_t, 5> stored;
    stored.Clear();
    stored.Set(0, 9);
    stored.Set(1, 5);   // no row: a deleted device
    stored.Set(2, 4);   // the first row of the key
    stored.Set(4, 11);  // the last slot is not read
    EXPECT_EQ(2, TickSlots(*list, stored));
    EXPECT_EQ((std::vector<qint64>{4, 9}), list->CheckedKeys());
    EXPECT_EQ(Qt::Unchecked, list->topLevelItem(2)->checkState(0));

    // Saved back, the member no row held is gone.
    ASSERT_TRUE(WriteSlots(stored, list->CheckedKeys()));
    EXPECT_EQ(4, stored.Get(0));
    EXPECT_EQ(9, stored.Get(1));
    EXPECT_EQ(-1, stored.Get(2));
    EXPECT_EQ(11, stored.Get(4));

    std::unique_ptr<TCheckList> zoneList(FilledList({{"Zone 007", 7}, {"Zone 008", 8}}));
    TMemberList<double, 4> zones;
    zones.Clear();
    zones.Set(0, 7.0);
    zones.Set(1, 8.5);  // not a zone any row carries
    EXPECT_EQ(1, TickSlots(*zoneList, zones));
    EXPECT_EQ((std::vector<qint64>{7}), zoneList->CheckedKeys());
}

TEST(CEWizardKit, CheckCommandsFollowTheTypeFilterAndToggleTheSelection)
{
    std::unique_ptr<TCheckList> list(FilledList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
    int reports = 0;
    QObject::connect(list.get(), &TCheckList::TicksChanged, [&reports](QTreeWidgetItem*) { ++reports; });

    list->SetAllChecked(true, 1, QStringLiteral("Optical"));
    EXPECT_EQ((std::vector<qint64>{1, 3}), list->CheckedKeys());
    list->SetAllChecked(true);
    EXPECT_EQ(4, list->CheckedCount());
    list->SetAllChecked(false, 1, QStringLiteral("Heat"));
    EXPECT_EQ((std::vector<qint64>{1, 3}), list->CheckedKeys());
    EXPECT_EQ(3, reports);

    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list.get(), &enter);
    EXPECT_EQ((std::vector<qint64>{2, 3}), list->CheckedKeys());

    // A disabled list (a zone range stands for the zones) is not changed by the commands.
    list->setEnabled(false);
    list->SetAllChecked(true);
    EXPECT_EQ(2, list->CheckedCount());
}

// The count is kept as rows change, not recounted: every way a tick can change must reach it,
// and what a slot sees when the list reports a change must already be counted.
TEST(CEWizardKit, TheTickCountFollowsEveryWayARowChanges)
{
    std::unique_ptr<TCheckList> list(FilledList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
    std::vector<int> seen;
    QObject::connect(list.get(), &TCheckList::TicksChanged,
                     [&](QTreeWidgetItem*) { seen.push_back(list->CheckedCount()); });

    EXPECT_TRUE(list->TickKey(2));
    EXPECT_EQ(1, list->CheckedCount());
    {
        const QSignalBlocker quiet(list.get());
        list->topLevelItem(3)->setCheckState(0, Qt::Checked);  // as the loading of an entry does
    }
    EXPECT_EQ(2, list->CheckedCount());
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);  // a click on the box
    EXPECT_EQ(std::vector<int>{3}, seen);
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);  // no change, no double count
    EXPECT_EQ(3, list->CheckedCount());

    delete list->takeTopLevelItem(1);  // a ticked row goes
    EXPECT_EQ(2, list->CheckedCount());
    list->SetAllChecked(false);
    EXPECT_EQ(0, list->CheckedCount());
    list->SetAllChecked(true);
    EXPECT_EQ(3, list->CheckedCount());

    // A row added after the fill, already ticked, counts once it is in the list.
    QTreeWidgetItem* late = list->AddRow({QStringLiteral("e"), QString()}, 5);
    EXPECT_EQ(3, list->CheckedCount());
    late->setCheckState(0, Qt::Checked);
    EXPECT_EQ(4, list->CheckedCount());

    list->BeginFill();
    EXPECT_EQ(0, list->CheckedCount());
    list->AddRow({QStringLiteral("f"), QString()}, 6)->setCheckState(0, Qt::Checked);
    list->EndFill();
    EXPECT_EQ(1, list->CheckedCount());
    EXPECT_EQ(std::vector<qint64>{6}, list->CheckedKeys());
}

TEST(CEWizardKit, LoopPointCaptionsLayTheirValuesOutUnderTheHeader)
{
    RNodeRec panel{};
    RLoopRec loop{};
    RDeviceRec device{};
    const struct {
        int node, offset, loopNumber, address, sub, zone;
        const char* caption;
    } cases[] = {
        {1, 0, 0, 5, 0, 2, "    01        Loop 1       005.00           02"},
        {64, 2, 1, 255, 12, 100, "    64        Loop 4       255.12           100"},
        {9, 0, 11, 0, 3, 0, "    09        Loop 12       000.03           00"},
        {1, 0, 0, 7, 0, -3, "    01        Loop 1       007.00           -3"},
    };
    for (const auto& c : cases) {
        panel.NodeNumber = decltype(panel.NodeNumber)(c.node);
        panel.LoopOffset = decltype(panel.LoopOffset)(c.offset);
        loop.LoopNumber = decltype(loop.LoopNumber)(c.loopNumber);
        device.Address = decltype(device.Address)(c.address);
        EXPECT_EQ(QString::fromLatin1(c.caption), LoopPointCaption(panel, loop, device, c.sub, c.zone)) << c.caption;
    }
}

TEST(CEWizardKit, RowsSortByCaptionCharacterByCharacter)
{
    auto* list = new TCheckList;
    list->BeginFill();
    list->AddRow({QStringLiteral("    01      Loop 2       001.00")}, 5);
    list->AddRow({QStringLiteral("    01      Loop 10       001.00")}, 6);
    list->AddRow({QStringLiteral("    01      Loop 1       002.00")}, 7);
    list->SortPendingByCaption();
    list->EndFill();
    std::vector<qint64> order;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        order.push_back(TCheckList::KeyOf(list->topLevelItem(i)));
    EXPECT_EQ((std::vector<qint64>{7, 6, 5}), order);  // loop 10 before loop 2: not zero-padded
    delete list;
}

namespace {

// The widths the list takes when Qt's hint measures every row it reads, as ShowColumnsWhole did
// before it measured each text once: the heading or the widest row, whichever is wider, and never
// narrower than the column was.
std::vector<int> WidthsByRowHints(TCheckList& list)
{
    QHeaderView* head = list.header();
    for (int c = 0; c < list.columnCount(); ++c) {
        if (head->isSectionHidden(c) || head->sectionSize(c) == 0)
            continue;
        const int wanted = std::max(head->sectionSizeHint(c), static_cast<QAbstractItemView&>(list).sizeHintForColumn(c));
        if (head->sectionSize(c) < wanted)
            head->resizeSection(c, wanted);
    }
    std::vector<int> widths;
    for (int c = 0; c < list.columnCount(); ++c)
        widths.push_back(head->sectionSize(c));
    return widths;
}

}  // namespace

TEST(CEWizardKit, ColumnsWidenToTheWidthsOfEveryRowsOwnHint)
{
    // Short lists and lists past the thousand rows Qt's hint reads, with the longest text first,
    // last or beyond that thousand; type names repeat, one also stands in a column without check
    // boxes, a row without a check box shares a caption, some rows are ticked, one column starts
    // wide enough and one is hidden at width 0.
    const struct {
        int rows;
        int longAt;
    } cases[] = {{3, 0}, {3, 2}, {1000, 0}, {1000, 999}, {2500, 998}, {2500, 1700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, the longest at " << c.longAt);
        std::vector<int> widths[2];
        for (int way = 0; way < 2; ++way) {
            TCheckList list;
            list.header()->setStretchLastSection(false);
            list.setHeaderLabels({QStringLiteral("Point"), QStringLiteral("Type"), QStringLiteral("Where"),
                                  QStringLiteral("Hidden"), QStringLiteral("Zone")});
            list.BeginFill();
            for (int i = 0; i < c.rows; ++i) {
                const bool longest = i == c.longAt;
                list.AddRow({i == 2 ? QStringLiteral("MMMMMMMMMMMM") : QStringLiteral("Point %1").arg(i * 37 % 1009),
                             longest ? QStringLiteral("WWW Multi-Criteria Heat Sensor WWW")
                                     : QStringList{"Optical", "Heat", "MMMMMMMMMMMM"}[i % 3],
                             longest ? QStringLiteral("Plant room, second floor") : QStringLiteral("Hall"),
                             QStringLiteral("never shown"), i == 1 ? QStringLiteral("MMMMMMMMMMMM") : QStringLiteral("2")},
                            i);
            }
            list.EndFill();
            for (int i = 0; i < c.rows; i += 7)
                list.topLevelItem(i)->setCheckState(0, Qt::Checked);
            list.topLevelItem(1)->setData(0, Qt::CheckStateRole, QVariant());
            list.topLevelItem(1)->setText(0, QStringLiteral("MMMMMMMMMMMM"));
            // Widened once, then again in a larger font: nothing measured before may stand.
            for (const int grow : {0, 4}) {
                QFont font = list.font();
                font.setPointSize(font.pointSize() + grow);
                list.setFont(font);
                for (int col : {0, 1, 4})
                    list.header()->resizeSection(col, 20);
                list.header()->resizeSection(2, 400);
                list.header()->resizeSection(3, 0);
                if (way == 0) {
                    list.ShowColumnsWhole();
                    widths[0].clear();
                    for (int col = 0; col < list.columnCount(); ++col)
                        widths[0].push_back(list.header()->sectionSize(col));
                } else {
                    widths[1] = WidthsByRowHints(list);
                }
            }
        }
        EXPECT_EQ(widths[1], widths[0]);
        EXPECT_LT(20, widths[0][4]);
        EXPECT_EQ(400, widths[0][2]);
        EXPECT_EQ(0, widths[0][3]);
    }
}

TEST(CEWizardKit, ANameHeldByAnotherEntryIsNumbered)
{
    struct Case {
        std::set<QString> heldByOthers;  // upper case, as compared
        bool selfHolds;                  // the entry being saved holds the name itself
        QString typed;
        QString separator;
        QString saved;
    };
    const QString office = QStringLiteral("Office");
    std::set<QString> all40;
    all40.insert(QStringLiteral("OFFICE"));
    for (int i = 1; i <= 40; ++i)
        all40.insert(QStringLiteral("OFFICE(%1)").arg(i));
    const Case cases[] = {
        {{}, false, office, {}, office},
        {{}, true, office, {}, office},  // its own name, held by no other
        {{QStringLiteral("OFFICE")}, false, QStringLiteral("office"), {}, QStringLiteral("office(1)")},
        {{QStringLiteral("OFFICE"), QStringLiteral("OFFICE(1)")}, false, office, {}, QStringLiteral("Office(2)")},
        {{QStringLiteral("OFFICE"), QStringLiteral("OFFICE (1)")}, false, office, QStringLiteral(" "),
         QStringLiteral("Office (2)")},
        {all40, false, office, {}, office},
        // A full-width name: a numbered one would be cut back to it when stored, so it is given
        // back whole for the caller to refuse as too long.
        {{QString(40, QLatin1Char('A'))}, false, QString(40, QLatin1Char('a')), {}, QString(40, QLatin1Char('a')) + "(1)"},
    };
    for (const Case& c : cases) {
        const int self = 3;
        auto usedBy = [&c](const QString& name, int recNo) {
            // Compared as stored: cut to the 40 characters a name holds.
            const bool others = c.heldByOthers.count(name.left(40).toUpper()) > 0;
            // Every entry but `self` is an "other"; with recNo -1 the entry itself counts too.
            return others || (recNo == -1 && c.selfHolds && name.compare(c.typed, Qt::CaseInsensitive) == 0);
        };
        EXPECT_EQ(c.saved, MakeEntryNameUnique(c.typed, self, usedBy, c.separator)) << c.typed.toStdString();
    }
}

TEST(CEWizardKit, LimitMessageAndTotalsTags)
{
    DialogScript script;
    script.Message(QStringLiteral("A maximum of 2000 Loop inputs allowed per configuration"));
    ShowLimitMessage(2000, QStringLiteral("Loop inputs allowed per configuration"));
    EXPECT_TRUE(script.Done());

    QLabel label;
    EXPECT_EQ(0, LabelTag(&label));
    SetLabelTag(&label, 1990);
    EXPECT_EQ(1990, LabelTag(&label));
}

TEST(CEWizardKit, APressInAnInputListSelectsOnlyTheRowUnderThePointer)
{
    for (const bool inputList : {false, true}) {
        std::unique_ptr<TCheckList> list(FilledList({{"a", 1}, {"b", 2}, {"c", 3}}));
        list->SetPressSelectsOne(inputList);
        list->resize(300, 200);
        list->show();
        list->topLevelItem(0)->setSelected(true);
        Mouse(*list, QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::ControlModifier);
        Mouse(*list, QEvent::MouseButtonRelease, 2, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(!inputList, list->topLevelItem(0)->isSelected()) << "input list " << inputList;
        EXPECT_TRUE(list->topLevelItem(2)->isSelected());
        EXPECT_EQ(list->topLevelItem(2), list->currentItem());

        // The right button selects the row too, and says so.
        std::vector<qint64> rightClicked;
        QObject::connect(list.get(), &TCheckList::RightClicked,
                         [&](QTreeWidgetItem* item) { rightClicked.push_back(TCheckList::KeyOf(item)); });
        Mouse(*list, QEvent::MouseButtonPress, 1, Qt::RightButton, Qt::NoModifier);
        Mouse(*list, QEvent::MouseButtonRelease, 1, Qt::RightButton, Qt::NoModifier);
        EXPECT_EQ(std::vector<qint64>{2}, rightClicked);
        if (inputList) {
            EXPECT_EQ(QList<QTreeWidgetItem*>{list->topLevelItem(1)}, list->selectedItems());
        }
    }
}
