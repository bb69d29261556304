// Loop numbers across the network: the stored offsets each panel gets in node-number order, the
// text of a loop number, and the navigator's loop captions after a panel was added or edited.
// Driven through a fake main window with a real project and tree.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/TimeStamp.h"
#include "model/WNewPanel.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpProg.h"
#include "ui/ZpRuzurodaList.h"

namespace {

// One panel to write straight into the node table. A row may leave out the last member, which then
// starts at 0.
struct PanelSpec {
    int Node;
    char Protocol;
    int Loops;
    bool Offset;  // "Loops are Offset"
    // The offset on record before the recount. A value other than 0 shows whether the recount
    // overwrites it, as with 5 becoming 0, or leaves it alone, as with 7 on a first panel without
    // loops.
    int StoredOffset = 0;
};

// Panels come about in two ways here. MakePanels writes bare records, enough to check the
// arithmetic of a recount; AddPanel goes through the program, so the panel also has loops in the
// tree whose captions can be read.
class LoopOffsets : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // An ASSERT leaves only the function it stands in, so a failure here skips the building of
        // the tree but does not by itself stop a test that calls SetUp from its own body.
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ctx->navigator->BuildNavigator();
    }

    // Panel records alone, in the order given; their record numbers.
    std::vector<int> MakePanels(const std::vector<PanelSpec>& specs)
    {
        std::vector<int> recs;
        for (const PanelSpec& p : specs) {
            // The new record is the current one after AddNode, so the fields below replace what it
            // was given, the node number included. That is how records can be made out of node
            // order.
            EXPECT_TRUE(net().AddNode(QStringLiteral("Panel"), QString(QChar::fromLatin1(p.Protocol)), false, false));
            nodes().FRecord.NodeNumber = uint16_t(p.Node);
            nodes().FRecord.Protocol = p.Protocol;
            nodes().FRecord.LoopCount = uint16_t(p.Loops);
            nodes().FRecord.LoopOffsetEnabled = p.Offset ? 1 : 0;
            nodes().FRecord.LoopOffset = uint16_t(p.StoredOffset);
            nodes().Post();
            recs.push_back(nodes().FRecNo);
        }
        return recs;
    }
    // A panel as the program adds it (its loops and nodes), at the lowest free node number.
    int AddPanel(const char* key)
    {
        const int rec = config().AddPanel(QString::fromLatin1(key), false, false, false);
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function that returns void.
        EXPECT_GE(rec, 0);
        return rec;
    }
    // Reads the captions from the navigator's model in tree order, not from the records, so a
    // caption that was not refreshed after a recount shows up as a difference. A panel missing
    // from the tree gives an empty list.
    std::vector<QString> LoopCaptions(int panelRecNo)
    {
        std::vector<QString> captions;
        TNavNode* panel = ctx->navigator->Model().FindKey(MakeKey('B', panelRecNo));
        if (!panel)
            return captions;
        for (const TNavNode* child : panel->Children)
            if (child->Kind == 'C')
                captions.push_back(child->Caption);
        return captions;
    }
    // Changes the record alone: neither the offsets nor the captions follow. Callers run
    // UpdateLoopOffsets and then BuildNavigator to bring both into line.
    void SetOffsetOption(int panelRecNo, bool on)
    {
        ASSERT_TRUE(nodes().GotoRecord(panelRecNo));
        nodes().FRecord.LoopOffsetEnabled = on ? 1 : 0;
        nodes().Post();
    }
    // The panel editor opened on the panel from the tree, changed by `change`, OK; the message that
    // begins with `told`, when given, shown on the way.
    void EditInEditor(int panelRecNo, const std::function<void(TfrmNode&)>& change, const QString& told = {})
    {
        ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('B', panelRecNo)));
        // The script has to stand before the edit is started, because the editor is answered while
        // EditSelectedFromTree is still running. That also keeps the captured reference to
        // `change` valid.
        DialogScript script;
        script.Form(QStringLiteral("frmNode"), [&change](QDialog* d) {
            auto* form = static_cast<TfrmNode*>(d);
            change(*form);
            form->cmdOK->click();
        });
        if (!told.isEmpty())
            script.MessageContaining(told);
        ctx->Edits().EditSelectedFromTree();
        EXPECT_TRUE(script.Done());
    }
    void TickOffsetInEditor(int panelRecNo)
    {
        EditInEditor(panelRecNo, [](TfrmNode& form) { form.chbOffset->setChecked(true); });
    }
};

// The numbers are given as text so that a padded one can be expected as well: "09" becomes "Loop
// 09".
std::vector<QString> Loops(std::initializer_list<const char*> numbers)
{
    std::vector<QString> captions;
    for (const char* n : numbers)
        captions.push_back(QStringLiteral("Loop ") + QString::fromLatin1(n));
    return captions;
}

TEST_F(LoopOffsets, EachPanelNumbersOnFromThePanelBeforeItInNodeOrder)
{
    struct Case {
        const char* What;
        std::vector<PanelSpec> Panels;  // in record order
        std::vector<int> Offsets;       // by record
        std::vector<int> OptionAfter;   // by record
    };
    // With the option set, a panel's offset is the offset plus the loop count of the panel before
    // it by node number. In the first case node 1 has 0, node 2 has 0 + 2 = 2 and node 3 has 2 + 4
    // = 6, which in record order reads 6, 0, 2. A panel that has loops but not the option goes
    // back to 0, and the lowest one with loops also loses its option. The repeater has no loops,
    // so it takes the running 2 and hands on 2 + 0.
    const Case cases[] = {
        {"two offset panels after a plain one, made out of node order",
         {{3, 'H', 2, true}, {1, 'H', 2, false}, {2, 'H', 4, true}},
         {6, 0, 2},
         {1, 0, 1}},
        {"an 'A' panel after two 'H' panels", {{1, 'H', 4, false}, {2, 'H', 4, true}, {3, 'A', 2, true}}, {0, 4, 8}, {0, 1, 1}},
        {"the lowest loop panel loses its option and starts at 0", {{1, 'H', 2, true, 5}, {2, 'U', 2, true}}, {0, 2}, {0, 1}},
        {"a display repeater between passes the numbering on",
         {{1, 'H', 2, false}, {2, 'L', 0, false}, {3, 'H', 2, true}},
         {0, 2, 2},
         {0, 0, 1}},
        {"unused node numbers change nothing", {{1, 'H', 2, false}, {5, 'H', 2, true}, {9, 'H', 2, true}}, {0, 2, 4}, {0, 1, 1}},
        {"a panel without the option restarts, the next counts on from it",
         {{1, 'H', 2, false}, {2, 'H', 2, true}, {3, 'H', 4, false}, {4, 'H', 2, true}},
         {0, 2, 0, 4},
         {0, 1, 0, 1}},
        {"a first panel without loops keeps its stored offset",
         {{1, 'L', 0, false, 7}, {2, 'H', 2, false}, {3, 'H', 2, true}},
         {7, 0, 2},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // gtest sets the fixture up once per test, but each case needs an empty project. Tearing
        // down first and setting up again leaves one live fixture for gtest's own TearDown at the
        // end.
        TearDown();
        SetUp();
        const std::vector<int> recs = MakePanels(c.Panels);
        const int current = recs.front();
        ASSERT_TRUE(nodes().GotoRecord(current));
        config().UpdateLoopOffsets();
        // The recount goes through other panels' records, yet has to leave the table on the record
        // the caller was at.
        EXPECT_EQ(nodes().FRecNo, current);
        std::vector<int> offsets, options;
        for (const int rec : recs) {
            ASSERT_TRUE(nodes().GotoRecord(rec));
            offsets.push_back(nodes().FRecord.LoopOffset);
            options.push_back(nodes().FRecord.LoopOffsetEnabled);
        }
        EXPECT_EQ(offsets, c.Offsets);
        EXPECT_EQ(options, c.OptionAfter);
    }
}

TEST_F(LoopOffsets, ALoopNumberIsPaddedOnlyWhereItStandsBesideALongerOne)
{
    struct Case {
        int N;
        int Max;
        const char* Text;
    };
    // A different number of digits is not enough for padding: beside 10, 8 becomes "08" but 6
    // stays "6", and 12 stays "12" beside 100. The greatest number itself is never padded.
    const Case cases[] = {
        {8, 9, "8"},     {8, 10, "08"},  {9, 10, "09"},   {10, 10, "10"},  {6, 10, "6"},
        {98, 99, "98"},  {98, 100, "098"}, {97, 104, "097"}, {12, 100, "12"}, {100, 100, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRuzurodaList::FormatLoopNumber(c.N, c.Max), QString::fromLatin1(c.Text)) << c.N << " of " << c.Max;
}

TEST_F(LoopOffsets, AnAddedPanelRenumbersTheLoopsOfThePanelsAfterIt)
{
    const int first = AddPanel("!BH4");  // node 1
    const int later = AddPanel("!BH2");  // node 2, moved to node 3 below
    ASSERT_TRUE(nodes().GotoRecord(later));
    nodes().FRecord.NodeNumber = 3;
    nodes().Post();
    SetOffsetOption(later, true);
    // The first panel has four loops, so this one gets offset 4 and shows 5 and 6.
    config().UpdateLoopOffsets();
    ctx->navigator->BuildNavigator();
    ASSERT_EQ(LoopCaptions(later), Loops({"5", "6"}));

    // No recount or rebuild is called for after this, so AddPanel must do both. The new panel
    // starts at 0 with two loops, which moves the later one from offset 4 to 2.
    const int added = AddPanel("!BH2");  // takes node 2, its option clear
    EXPECT_EQ(LoopCaptions(first), Loops({"1", "2", "3", "4"}));
    EXPECT_EQ(LoopCaptions(added), Loops({"1", "2"}));
    EXPECT_EQ(LoopCaptions(later), Loops({"3", "4"}));
}

TEST_F(LoopOffsets, EditedPanelsShowTheirLoopsNumberedOn)
{
    const int first = AddPanel("!BH4");
    const int second = AddPanel("!BH4");
    const int third = AddPanel("!BA2");
    TickOffsetInEditor(second);
    EXPECT_EQ(LoopCaptions(second), Loops({"5", "6", "7", "8"}));
    EXPECT_EQ(LoopCaptions(third), Loops({"1", "2"}));
    // The second panel has offset 4 and four loops, so the third gets 8. Its loops are 9 and 10,
    // and the 9 is padded to match.
    TickOffsetInEditor(third);
    EXPECT_EQ(LoopCaptions(first), Loops({"1", "2", "3", "4"}));
    EXPECT_EQ(LoopCaptions(third), Loops({"09", "10"}));
}

// Every way a recount comes about moves the stored offsets of panels other than the one the user
// worked on. Each panel whose offset (or option) moved is dated as changed, so the compare offers it
// for sending; a panel whose numbering stayed keeps its date, and with it its "=".
TEST_F(LoopOffsets, ARecountDatesExactlyThePanelsWhoseOffsetItMoved)
{
    using Offsets = std::map<int, int>;  // by the node number each panel had before the trigger
    struct Case {
        const char* What;
        // Takes the map by reference so that a trigger which deletes a panel can drop its entry;
        // the checks afterwards visit every record still in it.
        std::function<void(std::map<int, int>& rec)> Trigger;
        Offsets After;
        std::vector<int> Dated;
    };
    // Panel 6 has its option clear and restarts at 0, which shields 6 and 7 from changes further
    // up. The panel added at node 4 also restarts, so 5 goes from 8 to 0 + 2. Panel 6 moved to
    // node 4 keeps offset 0 but is dated because it was itself edited, while 7 now follows 5 and
    // gets 2 + 2.
    const Case cases[] = {
        {"a panel added at node 4",
         [this](std::map<int, int>&) { AddPanel("!BH2"); },
         {{1, 0}, {2, 2}, {3, 4}, {5, 2}, {6, 0}, {7, 2}},
         {5}},
        {"panel 1 deleted: panel 2 starts the numbering",
         [this](std::map<int, int>& rec) {
             ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('B', rec[1])));
             DialogScript script;
             script.MessageContaining(QStringLiteral("Are you sure you want to permanently delete Network Node"), mrYes);
             config().actDeleteExecute();
             EXPECT_TRUE(script.Done());
             // The record is gone, so the checks must not go to it.
             rec.erase(1);
         },
         {{2, 0}, {3, 2}, {5, 6}, {6, 0}, {7, 2}},
         {2, 3, 5}},
        {"panel 6 renumbered 4",
         [this](std::map<int, int>& rec) {
             EditInEditor(
                 rec[6],
                 [](TfrmNode& f) {
                     f.cmbNodeAddress->setCurrentIndex(f.cmbNodeAddress->findText(QStringLiteral("4")));
                 },
                 QStringLiteral("Node Address has changed."));
         },
         {{1, 0}, {2, 2}, {3, 4}, {5, 2}, {6, 0}, {7, 4}},
         {5, 6, 7}},
        {"the offset option ticked on panel 6",
         [this](std::map<int, int>& rec) { TickOffsetInEditor(rec[6]); },
         {{1, 0}, {2, 2}, {3, 4}, {5, 8}, {6, 10}, {7, 12}},
         {6, 7}},
        {"panel 2 given four loops",
         [this](std::map<int, int>& rec) {
             EditInEditor(rec[2], [](TfrmNode& f) { f.radNumLoops->SetItemIndex(1); });
         },
         {{1, 0}, {2, 2}, {3, 6}, {5, 10}, {6, 0}, {7, 2}},
         {2, 3, 5}},
    };
    const double before = StampOf(QDate(2020, 1, 6), QTime(9, 0));
    const QDateTime now(QDate(2024, 5, 6), QTime(10, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        SetClockForTests({});
        // Panels 1 to 7 as the program adds them, node 4 left free; 3 has four loops. The option is
        // set on 2, 3, 5 and 7: offsets 0, 2, 4, -, 8, 0, 2.
        std::map<int, int> rec;
        for (int n = 1; n <= 7; ++n)
            rec[n] = AddPanel(n == 3 ? "!BH4" : "!BH2");
        // Panel 4 was made only so that the later ones got nodes 5 to 7.
        ASSERT_TRUE(net().DeleteNode(rec[4]));
        rec.erase(4);
        for (const int n : {2, 3, 5, 7})
            SetOffsetOption(rec[n], true);
        config().UpdateLoopOffsets();
        ctx->navigator->BuildNavigator();
        for (const auto& [n, r] : rec) {
            ASSERT_TRUE(nodes().GotoRecord(r));
            // Set after the setup's own recount, so that only the trigger can move a date away
            // from this value.
            nodes().FRecord.ChangeTime = before;
            ASSERT_TRUE(nodes().Post());
        }
        // Makes sure the starting numbers hold; -1 stands for a record that could not be reached.
        ASSERT_EQ(nodes().GotoRecord(rec[5]) ? int(nodes().FRecord.LoopOffset) : -1, 8);

        // The clock is fixed for the trigger alone, so a panel it dates carries exactly this time.
        SetClockForTests([now] { return now; });
        c.Trigger(rec);
        SetClockForTests({});
        Offsets offsets;
        std::vector<int> dated;
        for (const auto& [n, r] : rec) {
            ASSERT_TRUE(nodes().GotoRecord(r));
            offsets[n] = nodes().FRecord.LoopOffset;
            // The map runs in ascending node number, so the list comes out in the order the cases
            // give.
            if (nodes().FRecord.ChangeTime != before)
                dated.push_back(n);
        }
        EXPECT_EQ(offsets, c.After);
        EXPECT_EQ(dated, c.Dated);
        for (const int n : dated) {
            ASSERT_TRUE(nodes().GotoRecord(rec[n]));
            EXPECT_EQ(nodes().FRecord.ChangeTime, DateTimeToStamp(now)) << n;
        }
    }
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int Shows = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++Shows;
        // False lets the event go on to the widget, so counting does not keep the window from
        // showing.
        return false;
    }
};

TEST_F(LoopOffsets, CaptionsAreRefreshedUnderTheProgressWindowOnlyWhenThereArePanels)
{
    if (!frmProgress)
        frmProgress = new TfrmProgress;
    for (const bool panels : {false, true}) {
        SCOPED_TRACE(panels ? "panels" : "no panel");
        TearDown();
        SetUp();
        if (panels) {
            AddPanel("!BH2");
            AddPanel("!BH2");
        }
        ShowCounter counter;
        // Installed after the panels are added, so a showing during AddPanel is not counted.
        frmProgress->installEventFilter(&counter);
        config().RefreshLoopCaptions();
        frmProgress->removeEventFilter(&counter);
        EXPECT_EQ(counter.Shows, panels ? 1 : 0);
        EXPECT_FALSE(frmProgress->isVisible());
    }
}

TEST_F(LoopOffsets, PanelNumbersAreListedByNumber)
{
    EXPECT_TRUE(PanelNumberList(net()).isEmpty());
    // Sorted as text these would read 12, 3, 40, 5. The panel without loops is listed too.
    MakePanels({{12, 'H', 2, false}, {3, 'H', 2, false}, {40, 'A', 2, false}, {5, 'L', 0, false}});
    EXPECT_EQ(PanelNumberList(net()), (QStringList{"3", "5", "12", "40"}));
}

}  // namespace
