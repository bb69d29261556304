// The configuration report: its option list, its file line by line, its sections' rows, showing,
// saving and printing.
#include <algorithm>
#include <functional>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include "model/DeviceKinds.h"
#include "model/FileWrite.h"
#include "model/TextCodec.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "reports/ZpPrintLayout.h"
#include "reports/ZpReportView.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpLoad.h"

namespace {
// One row of the option list as a test compares it. The key is kept in the item's user data: a
// letter for the kind of section and then a number, which is the record's for a panel, loop or
// module and 0 for the sections of the whole project.
struct Option {
    QString Caption;
    QString Key;
    bool Ticked;
};

std::vector<Option> Options(const TfrmPrint& form)
{
    std::vector<Option> options;
    for (int i = 0; i < form.lsvOptions->count(); ++i) {
        const QListWidgetItem* item = form.lsvOptions->item(i);
        // Only a full tick counts. A partly ticked heading reads as not ticked, so a test that
        // needs to tell the two apart asks the item for its check state.
        options.push_back({item->text(), item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked});
    }
    return options;
}

// The hide events a window gets, and how many of them the window system sent (a minimise).
class THideCounter : public QObject {
public:
    int Hides = 0;
    int Spontaneous = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            ++Hides;
            Spontaneous += event->spontaneous() ? 1 : 0;
        }
        // Returning false passes the event on, so the watched window still handles its own hiding.
        return false;
    }
};

// Turns the list into text with one row to a line, such as "North - 2|B0|x" for a ticked row, so
// that a failed comparison shows which row differs.
QString Describe(const std::vector<Option>& options)
{
    QStringList out;
    for (const Option& o : options)
        out << o.Caption + u'|' + o.Key + (o.Ticked ? QStringLiteral("|x") : QString());
    return out.join(u'\n');
}

}  // namespace

// ---- Option list

class ReportOptions : public ReportFixture {};

TEST_F(ReportOptions, ItemsKeysAndTicksFollowThePanelChosen)
{
    MakeProject();
    // The panels are added as nodes 2, 5 and 1, so record order and node order differ and a list
    // sorted by the wrong one cannot pass.
    const int a = AddPanel('H', 2, QStringLiteral("North"));
    const int l = AddPanel('L', 5, QStringLiteral("Lobby"));
    const int b = AddPanel('H', 1, QStringLiteral("South"));
    // With an offset of 2 the loops at 0 and 1 are captioned Loop 3 and Loop 4. Their keys still
    // hold the loops' record numbers, which the offset leaves alone.
    EditPanel(a, [](RNodeRec& r) { r.LoopOffset = 2; });
    const int module = AddModule(a, QStringLiteral("Relays"), 3, 4);
    const int aLoop0 = LoopRecNo(a, 0), aLoop1 = LoopRecNo(a, 1), bLoop0 = LoopRecNo(b, 0), bLoop1 = LoopRecNo(b, 1);
    const auto key = [](char letter, int n) { return QString(QChar::fromLatin1(letter)) + QString::number(n); };

    struct Case {
        int Panel;
        std::vector<bool> Ticks;  // in list order
    };
    // Node order, not record order: South (node 1), North (2), Lobby (5).
    const std::vector<Option> shape = {
        {QStringLiteral("South - 1"), key('B', b), false},     {QStringLiteral("Loop 1"), key('C', bLoop0), false},
        {QStringLiteral("Loop 2"), key('C', bLoop1), false},   {QStringLiteral("Local I/O"), key('o', b), false},
        {QStringLiteral("North - 2"), key('B', a), false},     {QStringLiteral("Loop 3"), key('C', aLoop0), false},
        {QStringLiteral("Loop 4"), key('C', aLoop1), false},   {QStringLiteral("Local I/O"), key('o', a), false},
        {QStringLiteral("Relays - 3"), key('H', module), false}, {QStringLiteral("Lobby - 5"), key('B', l), false},
        {QStringLiteral("Cause And Effects"), QStringLiteral("J0"), false},
        {QStringLiteral("Action"), QStringLiteral("G0"), false},
        {QStringLiteral("Disablement"), QStringLiteral("F0"), false},
        {QStringLiteral("Test Mode"), QStringLiteral("g0"), false},
    };
    // For North its own row, its loops, its Local I/O and its module are ticked. For no panel (-1)
    // the loops, Local I/O and modules of the project are ticked but no panel row. Lobby has no
    // loops, so its one row is ticked.
    const std::vector<Case> cases = {
        {a, {false, false, false, false, true, true, true, true, true, false, false, false, false, false}},
        {-1, {false, true, true, true, false, true, true, true, true, false, false, false, false, false}},
        {l, {false, false, false, false, false, false, false, false, false, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        TfrmPrint& f = Open(c.Panel);
        std::vector<Option> want = shape;
        for (size_t i = 0; i < want.size(); ++i)
            want[i].Ticked = c.Ticks[i];
        EXPECT_EQ(Describe(Options(f)), Describe(want)) << "panel " << c.Panel;
        // The labels are indexed by node number and not by record: South was added last but stands
        // at 1. No panel has node 3, so that entry keeps the empty label.
        EXPECT_EQ(f.PanelLabels()[1], QStringLiteral("01 - South"));
        EXPECT_EQ(f.PanelLabels()[3], kNoPanelLabel);
    }
    // The command ticks the last three: the cause-and-effect sections of a network project.
    TfrmPrint& f = Open(a);
    // Rows 11 to 13 are Action, Disablement and Test Mode. Row 10, their heading, is not among the
    // three and has to follow by itself.
    f.TickLastOptions(3);
    const std::vector<Option> options = Options(f);
    EXPECT_TRUE(options[11].Ticked && options[12].Ticked && options[13].Ticked);
    // Their heading shows them all ticked.
    EXPECT_TRUE(options[10].Ticked);
}

// The option list is as wide as its longest option, indent included: nothing is cut.
TEST_F(ReportOptions, EveryOptionIsShownWhole)
{
    MakeProject();
    const int a = AddPanel('H', 2, QStringLiteral("North Block Fire Panel"));
    AddModule(a, QStringLiteral("I/O Relay Board Plant Room"), 12, 4);
    TfrmPrint& f = Open(a);
    f.show();
    // The layout is done as events are handled, so the widths are not final until they have run.
    QApplication::processEvents();
    QListWidget& list = *f.lsvOptions;
    // The widest row must fit the visible width. A scroll bar whose maximum is 0 says the same
    // from the other side: nothing lies beyond the right edge.
    EXPECT_LE(static_cast<const QAbstractItemView&>(list).sizeHintForColumn(0), list.viewport()->width());
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    f.hide();
}

// The window is kept for the run and its list refilled each time: however the list was last
// scrolled, it opens at the items of the panel it was opened for (at the first loop for no panel).
TEST_F(ReportOptions, TheListOpensAtItsFirstTickedItem)
{
    MakeProject();
    std::vector<int> panels;
    // A panel here takes four rows (its own, two loops, Local I/O), so 40 panels and the four
    // closing rows give 164, far more than the window can show at once.
    for (int node = 1; node <= 40; ++node)
        panels.push_back(AddPanel('H', node, QStringLiteral("P%1").arg(node)));
    const auto key = [](char letter, int n) { return QString(QChar::fromLatin1(letter)) + QString::number(n); };
    TfrmPrint& f = Open(panels[30]);
    f.TickLastOptions(3);
    f.show();
    QListWidget& list = *f.lsvOptions;
    // True when the row's rectangle lies wholly inside the viewport; a row cut by its edge does
    // not count. A key that is not in the list is a failure of its own, apart from the answer
    // false.
    const auto shown = [&list](const QString& key) {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->data(Qt::UserRole).toString() == key)
                return list.viewport()->rect().contains(list.visualItemRect(list.item(i)));
        ADD_FAILURE() << key.toStdString();
        return false;
    };
    // Guards the test itself: if more than half of the rows fitted in the viewport, a panel could
    // be visible without the list having been scrolled to it.
    ASSERT_LT(list.viewport()->height(), list.count() * list.visualItemRect(list.item(0)).height() / 2);
    EXPECT_TRUE(shown(key('B', panels[30])));
    EXPECT_TRUE(shown(key('o', panels[30])));
    struct Case {
        int Panel;
        QString First, Last;  // the panel's ticked items
    };
    // The expected first and last ticked rows. With no panel chosen the panel rows are not ticked,
    // so the first is loop 0 of the first panel. Its Local I/O, three rows on, must be in sight as
    // well.
    const Case cases[] = {
        {panels[5], key('B', panels[5]), key('o', panels[5])},
        {panels[39], key('B', panels[39]), key('o', panels[39])},
        {-1, key('C', LoopRecNo(panels[0], 0)), key('o', panels[0])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Panel);
        // The list is first sent to the end far from the rows to be shown: to the bottom for the
        // early panels, to the top for the last one. Rows that are visible afterwards got there
        // through the refill.
        list.scrollToBottom();
        if (c.Panel == panels[39])
            list.scrollToTop();
        f.SetupForPanel(net, c.Panel);
        f.TickLastOptions(3);
        EXPECT_TRUE(shown(c.First));
        EXPECT_TRUE(shown(c.Last));
    }
    f.hide();
}

// "Cause And Effects" has no section of its own: its tick shows its sections' ticks, and ticking
// it ticks them all. A panel's row is its own section and keeps its own tick.
TEST_F(ReportOptions, TheCauseAndEffectsHeadingFollowsItsSections)
{
    MakeProject();
    const int a = AddPanel('H', 2, QStringLiteral("North"));
    TfrmPrint& f = Open(a);
    QListWidget& list = *f.lsvOptions;
    // Finds a row by its key. A missing key is recorded as a failure, and row 0 is returned so
    // that the caller's next call does not go through a null pointer.
    const auto item = [&list](const QString& key) {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->data(Qt::UserRole).toString() == key)
                return list.item(i);
        ADD_FAILURE() << key.toStdString();
        return list.item(0);
    };
    QListWidgetItem* heading = item(QStringLiteral("J0"));
    const QString sections[] = {QStringLiteral("G0"), QStringLiteral("F0"), QStringLiteral("g0")};
    // The three sections' ticks as text in the order G0, F0, g0: "x--" would mean that only Action
    // is ticked.
    const auto ticks = [&] {
        QString out;
        for (const QString& key : sections)
            out += item(key)->checkState() == Qt::Checked ? u'x' : u'-';
        return out;
    };
    EXPECT_EQ(heading->checkState(), Qt::Unchecked);
    // One of three sections ticked makes the heading partly ticked. Ticking the heading then has
    // to fill in the other two, and unticking one of them brings it back to partly ticked. The
    // steps build on one another, so their order matters.
    item(QStringLiteral("F0"))->setCheckState(Qt::Checked);
    EXPECT_EQ(heading->checkState(), Qt::PartiallyChecked);
    heading->setCheckState(Qt::Checked);
    EXPECT_EQ(ticks(), QStringLiteral("xxx"));
    item(QStringLiteral("g0"))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(heading->checkState(), Qt::PartiallyChecked);
    heading->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ticks(), QStringLiteral("---"));
    // The loops of a panel leave the panel's own tick alone.
    EXPECT_EQ(item(QStringLiteral("B") + QString::number(a))->checkState(), Qt::Checked);
    item(QStringLiteral("C") + QString::number(LoopRecNo(a, 0)))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(item(QStringLiteral("B") + QString::number(a))->checkState(), Qt::Checked);
}

TEST_F(ReportOptions, TheListsColumnIsHeadedPrintOptions)
{
    MakeProject();
    TfrmPrint& f = Open(AddPanel('H', 1, QStringLiteral("North")));
    EXPECT_EQ(f.hdrOptions->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Options"));
    EXPECT_EQ(f.hdrOptions->sectionSize(0), 165);
    EXPECT_FALSE(f.hdrOptions->isHidden());
    // A line high, straight over the list, in a window of any height.
    for (const int height : {600, 1000}) {
        f.resize(900, height);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.hdrOptions->height(), f.hdrOptions->sizeHint().height()) << height;
        // The bottom of a Qt rectangle is its last row of pixels: a header at 10 that is 20 high
        // ends at 29, so a list that touches it starts at 30.
        EXPECT_EQ(f.lsvOptions->y(), f.hdrOptions->geometry().bottom() + 1) << height;
        f.hide();
    }
}

TEST_F(ReportOptions, ASingleLoopProjectHasNoModulesAndNoTestMode)
{
    MakeProject(1);
    const int p = AddPanel('H', 1, QStringLiteral("Yorv"));
    // The module is there in the project, so the missing row below shows that the list leaves it
    // out and not that there was nothing to list.
    AddModule(p, QStringLiteral("Repeaters"), 1, 1);
    TfrmPrint& f = Open(p);
    // This list ends in the heading, Action and Disablement, so the last three take in the heading
    // as well.
    f.TickLastOptions(3);
    const std::vector<Option> want = {
        {QStringLiteral("Yorv - 1"), QStringLiteral("B") + QString::number(p), true},
        {QStringLiteral("Loop 1"), QStringLiteral("C") + QString::number(LoopRecNo(p, 0)), true},
        {QStringLiteral("Local I/O"), QStringLiteral("o") + QString::number(p), true},
        {QStringLiteral("Cause And Effects"), QStringLiteral("J0"), true},
        {QStringLiteral("Action"), QStringLiteral("G0"), true},
        {QStringLiteral("Disablement"), QStringLiteral("F0"), true},
    };
    EXPECT_EQ(Describe(Options(f)), Describe(want));
}

// ---- The report file

class ReportFile : public ReportFixture {
protected:
    // Record numbers, filled in by MakeNetworkFixture. Until then they are -1, which Open takes as
    // no panel, so the fixture has to be made first.
    int A = -1, H = -1, L = -1;

    // Panels "A" (loop offset 2, modules of many types), "H" with a loop of devices and "L"; an
    // action, a disablement and a test.
    void MakeNetworkFixture()
    {
        MakeProject();
        A = AddPanel('A', 1, QStringLiteral("Alpha"));
        H = AddPanel('H', 2, QStringLiteral("Hotel"));
        L = AddPanel('L', 5, QStringLiteral("Lima"));
        EditPanel(A, [](RNodeRec& r) {
            r.LoopOffset = 2;
            // The first index is the row of the network table and the second the other panel's
            // node number less one, so [0][1] belongs to node 2. 1023 is 2 to the power 10 less 1:
            // the ten lowest bits set.
            r.NetworkEvents[0][1] = 1023;  // everything of node 2 processed
        });
        // A module's address is its type number, except type 7, which goes to 32. The types are
        // added out of number order. The location text holds a less-than sign and an ampersand,
        // which HTML reads as markup unless they are escaped.
        for (int type : {3, 4, 5, 9, 2, 6, 7}) {
            const int m = AddModule(A, QStringLiteral("Mod%1").arg(type), type == 7 ? 32 : type, type);
            EditChannel(m, 1, [](RIOChannelRec& c) { c.Location = QStringLiteral("A<B & C"); });
        }
        const int sensor = AddDevice(H, 0, 11, 1);
        EditPoint(sensor, 0, [](RSubDeviceRec& p) {
            // Sensitivities are kept in hundredths: 150 stands for 1.50 and 2750 for 27.50.
            p.DaySensitivity = 150;
            p.NightSensitivity = 2750;
            p.InputDelay = 7;
        });
        const int sounder = AddDevice(H, 0, 6, 2);
        EditPoint(sounder, 0, [](RSubDeviceRec& p) {
            p.Data1 = 0;
            p.DelayStage1 = 1.5f;
            p.DelayStage2 = 1234.5f;
        });
        const int output = AddDevice(H, 0, 19, 3);
        EditPoint(output, 0, [](RSubDeviceRec& p) {
            // The point's kind is overwritten with 6, so the report has a row for a point of that
            // kind whatever the device type gave it.
            p.Kind = 6;
            p.Data1 = 2;
        });
        const int callPoint = AddDevice(H, 0, 0, 4);
        EditPoint(callPoint, 0, [](RSubDeviceRec& p) { p.Location = QStringLiteral("A<B & C"); });

        TNetwork& n = net;
        ASSERT_TRUE(n.AddGroup(QStringLiteral("Floor 1")));
        n.FGroups->Post();
        // Taken after the post, while the group table still stands on the new group; the action
        // below refers to the group by this number.
        const int group = n.FGroups->FRecNo;
        ASSERT_TRUE(n.AddAction(QStringLiteral("Evacuate")));
        // A reference to the table's own buffer. What is set through it lasts only once Post has
        // run, so no other action may be made current in between.
        RActionRec& act = n.FActions->FRecord;
        act.Operator = 2;
        act.OutputType = 2;
        act.InputDevices.Set(0, PointRecNo(callPoint, 0));
        act.InputDevices.Set(1, 60000);  // a member whose record is gone
        // A zone word is the node number times 512 plus the zone: 64 * 512 + 3 = 32771 reads as
        // zone 3 of node 64. That is above 32767, so it would come out negative if read as a
        // signed 16-bit number.
        act.InputZones.SetZone(0, 64 * 512 + 3);
        // A word of 0 is an empty place and must give no line in the report.
        act.InputZones.SetZone(1, 0);
        act.GroupRef = group;
        act.OutputDevices.Set(0, PointRecNo(sounder, 0));
        // 3 * 512 + 12 = 1548, which reads as zone 12 of node 3.
        act.OutputZones.SetZone(0, 3 * 512 + 12);
        ASSERT_TRUE(n.FActions->Post());
        ASSERT_TRUE(n.AddDisablement(QStringLiteral("Isolate")));
        RDisableRec& dis = n.FDisablements->FRecord;
        dis.Operator = 1;
        dis.InputDevices.Set(0, PointRecNo(sensor, 0));
        // The second loop of Alpha: with that panel's offset of 2 the report calls it Loop 4.
        dis.DisabledLoops.Set(0, LoopRecNo(A, 1));
        dis.DisabledZones.Set(0, 7.0);
        ASSERT_TRUE(n.FDisablements->Post());
        ASSERT_TRUE(n.AddTest(QStringLiteral("Weekly")));
        RTestRec& test = n.FTests->FRecord;
        test.Operator = 16;
        test.OutputType = 1;
        test.IncludeCallPoints = 1;
        test.InputDevices.Set(0, PointRecNo(callPoint, 0));
        test.TestZones.Set(0, 4.0);
        ASSERT_TRUE(n.FTests->Post());
    }
};

TEST_F(ReportFile, TheNetworkReportMatchesItsGolden)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    // Ticks the options and builds the report in the same step, so no separate BuildReport is
    // needed before the file is read.
    f.mnuCheckAllClick();
    ExpectSameLines(ReadBytes(f.GetReportFileName()), GoldenPath("network_report.htm"));
}

TEST_F(ReportFile, TheSingleLoopReportMatchesItsGolden)
{
    MakeProject(1);
    const int p = AddPanel('H', 1, QStringLiteral("Yorv"));
    EditPanel(p, [](RNodeRec& r) {
        r.ToneFire = 0;
        r.DefaultTone = 1;
    });
    // The panel's own module holds the repeaters' channels.
    ASSERT_TRUE(net.FNodes->FIOModules->FindFirstOfNode(uint16_t(p)));
    // Relies on the search above having left the module table on the panel's module: the record
    // number passed here is read from the current record.
    EditChannel(net.FNodes->FIOModules->FRecord.RecNo, 2, [](RIOChannelRec& c) {
        c.RepeaterFitted = 1;
        c.Location = QStringLiteral("Reception");
    });
    const int sensor = AddDevice(p, 0, 11, 1);
    EditPoint(sensor, 0, [](RSubDeviceRec& s) {
        // 275 hundredths, a sensitivity of 2.75.
        s.DaySensitivity = 275;
        s.DayNight = 1;
        s.Resettable = 1;
        s.Latching = 1;
    });
    TfrmPrint& f = Open(p);
    f.TickLastOptions(3);
    // Ticking through TickLastOptions builds nothing by itself, so the file does not exist until
    // this call.
    f.BuildReport();
    ExpectSameLines(ReadBytes(f.GetReportFileName()), GoldenPath("single_loop_report.htm"));
}

TEST_F(ReportFile, AProjectTextReachesTheViewUnchanged)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(H);
    f.BuildReport();
    // The text comes back whole only if the file escapes it. Left as it is, the part after the
    // less-than sign would be read as a tag and lost from the view.
    EXPECT_TRUE(f.WebBrowser->toPlainText().contains(QStringLiteral("A<B & C")));
    // Windows-1252 in the file, decoded before the view: "é" is one byte there.
    EditPanel(H, [](RNodeRec& r) { r.PanelText = QString::fromUtf8("Caf\u00e9"); });
    f.BuildReport();
    // One byte for the accented letter; in UTF-8 it would be two, and this search would fail.
    EXPECT_TRUE(ReadBytes(f.GetReportFileName()).contains("Caf\xe9"));
    EXPECT_TRUE(f.WebBrowser->toPlainText().contains(QString::fromUtf8("Caf\u00e9")));
}

// In the view's documents each header stands over the column of its data, as in a browser and on
// paper: a header row left open gets an empty first cell there, and its headers stand one column
// to the right.
TEST_F(ReportFile, EachHeaderStandsOverItsColumnInTheView)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    f.mnuCheckAllClick();
    // Where a cell stands. The -1 values mean that nothing was found, which the test checks before
    // it compares rows and columns.
    struct Place {
        int Section = -1;
        int Table = -1;  // in its section's document, in document order
        int Row = -1;
        int Column = -1;
    };
    // Every cell's text and where it stands, in the report's order.
    std::vector<std::pair<QString, Place>> cells;
    for (int section = 0; section < f.WebBrowser->SectionCount(); ++section) {
        QTextDocument doc;
        doc.setDefaultFont(f.WebBrowser->font());
        doc.setHtml(f.WebBrowser->SectionHtml(section));
        int tables = 0;
        // Walks the frames from the root down. It is held in a std::function because it has to
        // call itself for the tables that lie inside a cell or a frame.
        const std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
            for (QTextFrame* child : frame->childFrames()) {
                if (const QTextTable* table = qobject_cast<QTextTable*>(child)) {
                    // The number is taken before the walk goes into the table, so an outer table
                    // comes before the tables inside it.
                    const int id = tables++;
                    for (int r = 0; r < table->rows(); ++r)
                        for (int c = 0; c < table->columns(); ++c) {
                            const QTextTableCell cell = table->cellAt(r, c);
                            // A cell that spans several places is returned for each of them. Only
                            // its first place is recorded, so a wide header counts for the column
                            // where it begins.
                            if (cell.row() != r || cell.column() != c)
                                continue;
                            QTextCursor text = cell.firstCursorPosition();
                            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                            // Line breaks and runs of spaces become single spaces, so that the
                            // texts can be compared exactly.
                            cells.push_back({text.selectedText().simplified(), {section, id, r, c}});
                        }
                }
                walk(child);
            }
        };
        walk(doc.rootFrame());
    }
    // The first header of the text over a cell of the other text in its table.
    const auto find = [&cells](const QString& header, const QString& data) {
        for (const auto& [h, above] : cells)
            if (h == header)
                for (const auto& [d, under] : cells)
                    if (d == data && under.Section == above.Section && under.Table == above.Table)
                        return std::make_pair(above, under);
        return std::make_pair(Place(), Place());
    };
    const std::pair<QString, QString> cases[] = {
        {"Panel", "Panel Text"},
        {"Alpha", "Common"},
        {"Day of week", "Sunday"},
        {"Start", "08:00"},
        {"End", "18:00"},
        {"Alpha - Network Interface", "Panel"},
        {"Panel", "Process"},
        {"Fire", "Yes"},
        {"Alpha - Local I/O", "I/O"},
        {"I/O", "Fault Input (FLT)"},
        {"Hotel - Loop 1 (4 Devices)", "Address"},
        {"Address", "001.00"},
        {"Action : Evacuate", "Cause (OR)"},
        {"Effect (Continuous)", "Hotel - Loop 1 Address 002.00"},
        {"Test Mode : Weekly", "Include Call Points: Yes"},
        {"Flags", "M = Def. Ring"},
    };
    for (const auto& [header, data] : cases) {
        SCOPED_TRACE(header.toStdString() + " over " + data.toStdString());
        const auto [above, under] = find(header, data);
        ASSERT_GE(above.Section, 0) << "not in one table";
        // Above means an earlier row of the same table, not necessarily the one directly before;
        // the column has to be the same.
        EXPECT_LT(above.Row, under.Row);
        EXPECT_EQ(above.Column, under.Column);
    }
}

// An action's group stands among its causes as they do, in a cell of the entry's table: in the
// preview's document and on paper, after the zone range and before the effects, in the causes' font.
TEST_F(ReportFile, AnActionsGroupStandsInItsTableAmongItsCauses)
{
    MakeNetworkFixture();
    // The fixture leaves the action table wherever its last use put it, so the action is made
    // current before its buffer is changed. The zone range adds the line that has to stand just
    // before the group.
    ASSERT_TRUE(net.FActions->First());
    net.FActions->FRecord.InputZoneFrom = 3;
    net.FActions->FRecord.InputZoneTo = 9;
    ASSERT_TRUE(net.FActions->Post());
    TfrmPrint& f = Open(H);
    f.TickLastOptions(3);
    f.BuildReport();
    // The entry's lines in the order they must appear. The member 60000 has no record and so no
    // line, and the empty zone word has none either.
    const QString causes[] = {"Cause (OR)", "Hotel - Loop 1 Address 004.00", "Zone 3 Node 64",
                              "Zone Range 3 - 9, Device Type : (Any Device)", "Floor 1", "Effect (Continuous)"};

    bool previewed = false;
    for (int section = 0; section < f.WebBrowser->SectionCount(); ++section) {
        QTextDocument doc;
        doc.setDefaultFont(f.WebBrowser->font());
        doc.setHtml(f.WebBrowser->SectionHtml(section));
        const QTextCursor entry = doc.find(QStringLiteral("Action : Evacuate"));
        // The sections are separate documents, and just those that hold the action are of
        // interest.
        if (entry.isNull())
            continue;
        // Remembers that the entry was found at all; without it the loop could pass over the
        // sections and check nothing.
        previewed = true;
        const QTextTable* table = entry.currentTable();
        ASSERT_TRUE(table);
        int row = -1;
        for (const QString& cause : causes) {
            SCOPED_TRACE(cause.toStdString());
            const QTextCursor at = doc.find(cause);
            ASSERT_FALSE(at.isNull());
            ASSERT_EQ(at.currentTable(), table) << "outside the entry's table";
            // The row has to grow with each text, which proves the order. It starts at -1 so that
            // row 0 is allowed for the first.
            EXPECT_GT(table->cellAt(at).row(), row);
            row = table->cellAt(at).row();
        }
        EXPECT_EQ(doc.find(QStringLiteral("Floor 1")).charFormat().font().toString().toStdString(),
                  doc.find(QStringLiteral("Zone 3 Node 64")).charFormat().font().toString().toStdString());
    }
    EXPECT_TRUE(previewed);

    // Stands in for the printer and keeps the printed texts, with their fonts, in the order they
    // were drawn.
    RecordingPrinter printer;
    f.actPrintExecute();
    ASSERT_EQ(printer.Documents.size(), 1);
    const QList<RecordingPrinter::Text>& texts = printer.Documents[0].Texts;
    qsizetype at = -1;
    for (const QString& cause : causes) {
        SCOPED_TRACE(cause.toStdString());
        // Each search starts just after the last match, at index 0 the first time since at begins
        // at -1. A text printed too early is therefore not found.
        const auto found = std::find_if(texts.begin() + (at + 1), texts.end(),
                                        [&cause](const RecordingPrinter::Text& t) { return t.Value == cause; });
        ASSERT_NE(found, texts.end()) << "not printed in its order";
        at = found - texts.begin();
    }
    // Gives the font of the first printed text with this value, or an empty string. Two empty
    // strings would be equal, but the search above has already shown that both texts are there.
    const auto fontOf = [&texts](const QString& value) {
        for (const RecordingPrinter::Text& t : texts)
            if (t.Value == value)
                return t.Font;
        return QString();
    };
    EXPECT_EQ(fontOf(QStringLiteral("Floor 1")).toStdString(), fontOf(QStringLiteral("Zone 3 Node 64")).toStdString());
}

TEST_F(ReportFile, AReportThatCannotBeWrittenShowsNothing)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(H);
    f.BuildReport();
    // The view has to hold a report first; otherwise its being empty at the end would prove
    // nothing.
    ASSERT_FALSE(f.WebBrowser->toPlainText().isEmpty());
    f.FReportFolder = dir.filePath(QStringLiteral("missing/folder"));
    DialogScript script;
    // The file name is asked for after the folder has been changed, so the expected message
    // carries the path that cannot be written.
    script.Message(QStringLiteral("Unable to write the file \"") + f.GetReportFileName() + QStringLiteral("\"."));
    f.BuildReport();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(f.WebBrowser->toPlainText().isEmpty());
}

TEST_F(ReportFile, SaveCopiesTheReportAndAFailedSaveKeepsTheOldFile)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(H);
    f.BuildReport();
    const QString copy = dir.filePath(QStringLiteral("Network.htm"));
    {
        // This script ends with its block, so the save that works and the one that fails do not
        // share their scripted answers.
        DialogScript script;
        script.File(TFileChoice::Save, copy);
        f.cmdsavehtmClick();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(ReadBytes(copy), ReadBytes(f.GetReportFileName()));
    }
    // Bytes that differ from the report, so that a file replaced or cut short by the failed save
    // can be told from one left alone.
    WriteBytes(copy, "older copy");
    // The disk fills after 4 bytes of this file. The report is longer, so the save breaks off
    // part-way and not at the opening.
    TDiskFull full(QStringLiteral("Network.htm"), 4);
    DialogScript script;
    script.File(TFileChoice::Save, copy).Message(QStringLiteral("Unable to write the file \"") + copy + QStringLiteral("\"."));
    f.cmdsavehtmClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(copy), QByteArray("older copy"));
}

TEST_F(ReportFile, OnlyAChangedTickOrFontSizeBuildsAgain)
{
    MakeNetworkFixture();
    // As the command opens it: set up, the last three ticked, built, shown.
    TfrmPrint& f = Open(H);
    f.TickLastOptions(3);
    f.BuildReport();
    f.ShowModal();
    EXPECT_EQ(f.FBuildCount, 1) << "showing the window builds nothing again";
    EXPECT_TRUE(ReadBytes(f.GetReportFileName()).contains("Test Mode : Weekly"));
    // Moving the selection changes no tick, so the count stays where it was.
    f.lsvOptions->setCurrentRow(2);
    EXPECT_EQ(f.FBuildCount, 1);
    // Ticking the first item (panel "Alpha") adds its section at once.
    f.lsvOptions->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(f.FBuildCount, 2);
    // This row belongs to panels of letter A, so it can only have come from Alpha; the chosen
    // panel H has none.
    EXPECT_TRUE(ReadBytes(f.GetReportFileName()).contains("Intrinsically Safe"));
    // The box counts from 0 and the HTML size from 1, so index 3 is written as size 4.
    f.cmbSize->setCurrentIndex(3);
    EXPECT_EQ(f.FBuildCount, 3);
    EXPECT_TRUE(ReadBytes(f.GetReportFileName()).contains("<font face = \"Tahoma, Arial\" size =4>"));
}

TEST_F(ReportFile, PrintingIsLandscapeAndTheOrientationComesBack)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(H);
    f.BuildReport();
    // Replaces the printer for the rest of the test. Three runs follow on it: one that prints, one
    // refused in the dialog and one that fails while printing. After each the orientation must be
    // portrait again.
    RecordingPrinter printer;
    f.actPrintExecute();
    ASSERT_EQ(printer.Documents.size(), 1);
    EXPECT_TRUE(printer.Documents[0].Ended);
    EXPECT_EQ(printer.Documents[0].Orientation, QPageLayout::Landscape);
    EXPECT_TRUE(printer.TextsOnPage(1).join(QString()).contains(QStringLiteral("ARVEL NETWORK CONFIGURATION")));
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);

    // The user refuses the dialog. Landscape has to be set before the dialog opens, so it must be
    // put back on this way out too, and no second document may be started.
    printer.PrintDialogAnswer = false;
    f.actPrintExecute();
    EXPECT_EQ(printer.OrientationAtDialog.last(), QPageLayout::Landscape);
    EXPECT_EQ(printer.Documents.size(), 1);
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);

    printer.PrintDialogAnswer = true;
    // The dialog is accepted but printing fails. The user gets one message, and the orientation
    // comes back as after a good print.
    printer.FailPrinting = true;
    DialogScript script;
    script.Message(QStringLiteral("Unable to print the report."));
    f.actPrintExecute();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
}

TEST_F(ReportFile, TheViewShowsTheWholeFileSectionBySection)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    f.mnuCheckAllClick();
    const QByteArray file = ReadBytes(f.GetReportFileName());
    // The whole file read as one document is the standard that the view's separate sections are
    // measured against.
    QTextDocument whole;
    whole.setDefaultFont(f.WebBrowser->font());
    whole.setHtml(FromWin1252(file));
    // With just a few sections the comparison would say little about where the report is cut.
    ASSERT_GT(f.WebBrowser->SectionCount(), 5);
    // Cut at its sections, the report still reads as the whole: no section is cut inside a table.
    const auto words = [](const QString& text) { return text.simplified().remove(u' '); };
    EXPECT_EQ(words(f.WebBrowser->toPlainText()), words(whole.toPlainText()));
}

TEST_F(ReportFile, ALongBuildShowsTheWaitWindowAndItsCancelLeavesTheFileAsItWas)
{
    MakeNetworkFixture();
    // Cancel pressed at the first turn of the events the build lets through, or as the file's
    // first bytes go out (the report itself then written whole).
    for (const bool whileWriting : {false, true}) {
        SCOPED_TRACE(whileWriting ? "while the file is written" : "while the report is written");
        TfrmPrint& f = Open(-1);
        // Builds with the ticks the window opens with. The cancelled build below ticks more
        // options, so a file it had replaced would differ from these bytes.
        f.BuildReport();
        const QByteArray before = ReadBytes(f.GetReportFileName());
        TfrmLoad wait;
        // The program's pointer to its wait window. It aims at a local object, so it has to be
        // cleared before the object goes, which happens after the second build below.
        frmLoad = &wait;
        // No quiet time: the wait window is due as soon as the build starts.
        f.FQuietBuildMs = 0;
        bool waitShown = false;
        // Notes the state before it clicks, since the click ends the wait. The report window has
        // to be disabled and the wait window the active modal one, with its Cancel button in view.
        const auto press = [&] {
            waitShown = wait.isVisible() && wait.cmdCancel->isVisible() && !f.isEnabled()
                        && QApplication::activeModalWidget() == &wait;
            wait.cmdCancel->click();
        };
        // Both ways run press from inside the build: the hook as the report file is written, the
        // timer at the first events the build handles. The hook compares file names, so writes to
        // other files pass by, and its empty answer puts no limit on the write.
        if (whileWriting)
            SetFileWriteHook([&](const QString& path, qint64, qint64, qint64) -> std::optional<TWriteLimit> {
                if (QFileInfo(path).fileName() == QStringLiteral("Print.htm"))
                    press();
                return std::nullopt;
            });
        else
            QTimer::singleShot(0, press);
        // An empty script: no dialog is expected while the build is cancelled.
        DialogScript script;
        f.mnuCheckAllClick();
        // The hook refers to locals of this round and would press Cancel again in the second
        // build, so it is taken off at once.
        SetFileWriteHook({});
        EXPECT_TRUE(waitShown);
        EXPECT_TRUE(f.FCancelled);
        EXPECT_TRUE(script.Done()) << "a cancelled build is no failure to report";
        EXPECT_EQ(ReadBytes(f.GetReportFileName()), before);
        // Hidden files are listed too, so that a temporary file under a dotted name would be seen.
        EXPECT_EQ(QDir(f.FReportFolder).entryList({QStringLiteral("*Print*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Print.htm")})
            << "no part-written file left beside it";
        // The cancelled build leaves the view empty, although the file on disk still holds the
        // earlier report.
        EXPECT_EQ(f.WebBrowser->SectionCount(), 0);
        EXPECT_TRUE(f.isEnabled());
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(wait.windowModality(), Qt::NonModal) << "the wait window is modal for the report's build only";

        // Not cancelled, the same build writes the whole report.
        f.mnuCheckAllClick();
        frmLoad = nullptr;
        EXPECT_FALSE(f.FCancelled);
        EXPECT_TRUE(ReadBytes(f.GetReportFileName()).contains("Flash Poll LED"));
    }
}

TEST_F(ReportFile, ABuildTooShortForTheWaitWindowLetsTheEventsThroughOnlyWhileTheWindowIsShown)
{
    // Shown (modal, and disabled while it builds), the window keeps painting while the report is
    // written, however short the build. Not yet shown (the command writes the report first), no
    // modal window stands over the program: nothing may reach the project under the writer.
    MakeNetworkFixture();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "not yet shown");
        TfrmPrint& f = Open(-1);
        // Open only sets the window up, so whether it is visible is decided here for each round.
        f.setVisible(shown);
        TfrmLoad wait;
        frmLoad = &wait;
        // An hour in milliseconds, far longer than the build, so the wait window never becomes
        // due.
        f.FQuietBuildMs = 3600 * 1000;
        bool duringBuild = false;
        // Waits in the event queue and runs during the build only if the build handles events. It
        // then sees the window disabled and no wait window, which tells a turn inside the build
        // from a later one.
        QTimer::singleShot(0, [&] { duringBuild = !f.isEnabled() && !wait.isVisible(); });
        f.mnuCheckAllClick();
        frmLoad = nullptr;
        // True in the shown round, where events must get through, and false in the other, where
        // none may.
        EXPECT_EQ(duringBuild, shown);
        EXPECT_FALSE(f.FCancelled);
        EXPECT_TRUE(f.isEnabled());
        EXPECT_GT(f.WebBrowser->SectionCount(), 5);
        // In the round without a visible window the timer is still waiting. It refers to locals of
        // this round, so it has to run now while they exist; what it sets is no longer read.
        QCoreApplication::processEvents();
    }
}

TEST_F(ReportFile, MinimisedTheWindowKeepsItsReportClosedItLetsItGo)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    f.mnuCheckAllClick();
    const int sections = f.WebBrowser->SectionCount();
    ASSERT_GT(sections, 5);
    f.show();
    THideCounter hides;
    // Watches the window from outside, so the test can tell the hide of a minimise from the hide
    // of a close.
    f.installEventFilter(&hides);
    f.setWindowState(f.windowState() | Qt::WindowMinimized);
    // Makes sure that minimising really sent a hide event from the window system; without it the
    // checks after the restore would pass with nothing tested.
    ASSERT_EQ(hides.Spontaneous, 1) << "minimised, the window was not hidden";
    f.setWindowState(f.windowState() & ~Qt::WindowMinimized);
    EXPECT_EQ(f.WebBrowser->SectionCount(), sections) << "restored, the window shows no report";
    EXPECT_FALSE(f.FReportBytes.isEmpty());

    f.actBack->trigger();
    // The second hide is the program's own. This is the one on which the view, the bytes and the
    // section starts have to be let go.
    EXPECT_EQ(hides.Hides, 2);
    EXPECT_EQ(f.WebBrowser->SectionCount(), 0);
    EXPECT_TRUE(f.FReportBytes.isEmpty()) << "closed, the window keeps the report's memory";
    EXPECT_TRUE(f.FSectionStarts.empty());
}

TEST_F(ReportFile, TheFileMenusItemsStandInOneColumn)
{
    // A caption's spaces or an icon of its own would stand one item off from the others; the tool
    // bar keeps its padded " Refresh ".
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    const QMenuBar* bar = f.findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    const QMenu* file = bar->actions().value(0)->menu();
    ASSERT_TRUE(file);
    QStringList captions;
    for (const QAction* action : file->actions()) {
        captions << action->text();
        EXPECT_TRUE(action->icon().isNull()) << action->text().toStdString();
    }
    // The inner parentheses keep the commas of the braced list from being taken as further
    // arguments of the macro.
    EXPECT_EQ(captions, (QStringList{"Back", "Print", "Refresh", "Print Setup"}));
    EXPECT_EQ(f.actRefresh->iconText(), QStringLiteral(" Refresh "));
}

TEST_F(ReportFile, ThePageIsWhiteInItsGreyMargins)
{
    MakeNetworkFixture();
    TfrmPrint& f = Open(-1);
    f.resize(900, 600);
    f.show();
    // With the text gone, the pixel at the centre shows the page's own colour and not that of a
    // letter.
    f.WebBrowser->clear();
    const QImage page = f.WebBrowser->viewport()->grab().toImage();
    // Grabbed from the widget around the view: a point two pixels in from its corner lies in the
    // margin, outside the page.
    const QImage margins = f.WebBrowser->parentWidget()->grab().toImage();
    EXPECT_EQ(page.pixelColor(page.rect().center()), QColor(Qt::white));
    EXPECT_EQ(margins.pixelColor(2, 2), QColor(0xC0, 0xC0, 0xC0));
}

// ---- Section rows

class ReportSections : public ReportFixture {};

TEST_F(ReportSections, PanelRowsByKind)
{
    // One kind of panel, with texts its section must hold and texts it must not. The texts are
    // matched anywhere in the section, so some carry the closing tag to pin down where a cell
    // ends.
    struct Case {
        const char* Name;
        uint8_t Mode;
        bool Lite;
        char Letter;
        QStringList Present;
        QStringList Absent;
    };
    const std::vector<Case> cases = {
        {"A", 0, false, 'A',
         {"Intrinsically Safe", "First Node Address</td><td>", "Last Node Address</td><td>", "Calibration Time",
          "Access 2 Code", "Sunday"},
         {"Default dB(A)", "Default Tone", "Sounders Delayed", "Global Delay Time", "Node Address</td></td>"}},
        {"H", 0, false, 'H', {"Default dB(A)", "Default Tone", "Number of Zones</td><td><font face = \"Tahoma, Arial\" size =1>500</td>"},
         {"Intrinsically Safe", "Sounders Delayed"}},
        {"L", 0, false, 'L', {"Tarsk Repeater - P", "Network Address"}, {"Ring Mode", "Sunday", "Panel Text"}},
        {"0", 0, false, '0', {"Ring Mode", "Access 3 Code"}, {"Calibration Time", "Sunday", "Day of week"}},
        {"single-loop", 1, false, 'H', {"Sounders Delayed", "Global Delay Time </td>", "0.5 Minute(s)", "Access 3 Code"},
         {"Network Address", "First Node", "Access 2 Code", "Number of Loops", "Number of Zones", "Calibration Time"}},
        {"Lite", 0, true, 'H', {"Network Address", "Calibration Time"}, {"Network Interface"}},
    };
    for (const Case& c : cases) {
        // The projects are created one after another under the same file name, so the last one is
        // closed first. Its labels are emptied too, or a node of the last round would keep its
        // name in this one.
        net.CloseProject();
        labels.fill(kNoPanelLabel);
        MakeProject(c.Mode, c.Lite);
        const int p = AddPanel(c.Letter, 1, QStringLiteral("P"));
        // A network project gets a second panel, so that there is another node to report on. The
        // Lite case gets one as well, which shows that its missing Network Interface is not for
        // want of panels.
        if (c.Mode == 0)
            AddPanel('H', 2, QStringLiteral("Other"));
        const QString text = Written([p](TReportWriter& w) { w.WritePanel(p); }).join(u'\n');
        for (const QString& s : c.Present)
            EXPECT_TRUE(text.contains(s)) << c.Name << ": " << s.toStdString();
        for (const QString& s : c.Absent)
            EXPECT_FALSE(text.contains(s)) << c.Name << ": " << s.toStdString();
    }
}

TEST_F(ReportSections, TheMatrixListsTheOtherPanelsInNodeOrder)
{
    MakeProject();
    // Nodes 5, 2 and 1 are added in that order, so a matrix in record order would put Five before
    // One and fail.
    const int five = AddPanel('H', 5, QStringLiteral("Five"));
    const int two = AddPanel('H', 2, QStringLiteral("Two"));
    AddPanel('H', 1, QStringLiteral("One"));
    (void)five;
    EditPanel(two, [](RNodeRec& r) {
        // 1023 | 1024 = 2047 sets bit 10 as well. The expected row has ten cells and is the same
        // as for 1023.
        r.NetworkEvents[0][0] = 1023 | 1024;  // bits above 9 are not shown
        // Row 4, Buzz, for node 5. The value 2 is bit 1, so only the second of the ten cells says
        // Yes.
        r.NetworkEvents[4][4] = 2;
    });
    const QStringList lines = Written([two](TReportWriter& w) { w.WritePanel(two); });
    const QString cell = QStringLiteral("<td><font face = \"Tahoma, Arial\" size =1>");
    // The ten cells of one row, lowest bit first.
    const auto yesNo = [&cell](uint16_t mask) {
        QString s;
        for (int bit = 0; bit < 10; ++bit)
            s += cell + ((mask >> bit) & 1 ? QStringLiteral("Yes") : QStringLiteral("No")) + QStringLiteral("</td>");
        return s;
    };
    // A panel takes six lines: its label and five rows. With node 1's label at start, node 5's
    // label is at start + 6, its fifth row at start + 11 and the table's end at start + 12.
    const int start = int(lines.indexOf(QStringLiteral("<tr>") + cell + QStringLiteral("01 - One</td></tr>")));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines[start + 1], QStringLiteral("<tr>") + cell + QStringLiteral("Process</td>") + yesNo(1023) + QStringLiteral("</tr>"));
    EXPECT_EQ(lines[start + 6], QStringLiteral("<tr>") + cell + QStringLiteral("05 - Five</td></tr>"));
    EXPECT_EQ(lines[start + 11], QStringLiteral("<tr>") + cell + QStringLiteral("Buzz </td>") + yesNo(2) + QStringLiteral("</tr>"));
    EXPECT_EQ(lines[start + 12], QStringLiteral("</table></td></tr>"));
    // The panel being reported is left out of its own matrix.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("02 - Two</td></tr>")));
}

TEST_F(ReportSections, SensorSettingsEndWithATab)
{
    struct Case {
        const char* Name;
        uint8_t Mode;
        char Letter;
        int Type;
        uint16_t Day, Night, DayMode, NightMode;
        QString Setting;  // the cells after the flags, up to the tab
    };
    const QString c = QStringLiteral("<td><font face = \"Tahoma, Arial\" size =1>");
    const QString fire = c + QStringLiteral("Fire</td>");
    // On a network H panel 150 and 275 print as D1.50 N2.75, while the single-loop report gives
    // the day value alone. On an A panel 350 gives D3 and 420 gives N4: whole hundreds, cut and
    // not rounded. For type 80 a day mode of 1 puts Rise in place of the number. Type 60 carries a
    // tab of its own, so two tabs end that row.
    const std::vector<Case> cases = {
        {"H network", 0, 'H', 11, 150, 275, 0, 0, fire + c + QStringLiteral("D1.50 N2.75</td>")},
        {"H single", 1, 'H', 11, 150, 275, 0, 0, fire + c + QStringLiteral("1.50 </td>")},
        {"H type 80 rise", 0, 'H', 80, 150, 275, 1, 0, fire + c + QStringLiteral("D-Rise N2.75 </td>")},
        {"A other", 0, 'A', 34, 350, 420, 0, 0, fire + c + QStringLiteral("D3 N4</td>")},
        {"A type 60", 0, 'A', 60, 350, 420, 0, 0, fire + c + QStringLiteral("</td>\t")},
        {"U none", 0, 'U', 83, 150, 275, 0, 0, c + QStringLiteral("</td>") + c + QStringLiteral("</td>")},
    };
    for (const Case& k : cases) {
        net.CloseProject();
        labels.fill(kNoPanelLabel);
        MakeProject(k.Mode);
        const int p = AddPanel(k.Letter, 1, QStringLiteral("P"));
        const int d = AddDevice(p, 0, k.Type, 1);
        // The flags are cleared so that the flags cell is empty and can be found; the day and
        // night modes go in through Data1 and Data2.
        EditPoint(d, 0, [&k](RSubDeviceRec& s) {
            s.Kind = 2;
            s.DaySensitivity = k.Day;
            s.NightSensitivity = k.Night;
            s.Data1 = k.DayMode;
            s.Data2 = k.NightMode;
            s.FlashPollLed = 0;
            s.Evacuatable = s.DefRingMode = s.Silenceable = s.FaultOutput = s.PreAlarmOutput = s.Latching = 0;
            s.PreAlarm = s.OutputDelayBypass = s.DayNight = s.Resettable = 0;
        });
        // EditPoint and AddDevice work on tables below the panel's, so the panel is made current
        // again before the row is written.
        net.FNodes->GotoRecord(p);
        const QStringList lines = Written([d](TReportWriter& w) { w.WriteDeviceRow(d, 0); });
        ASSERT_EQ(lines.size(), 1) << k.Name;
        // With the flags cleared the cell is empty, except for type 80, whose row still shows an
        // H.
        const QString flags = c + (k.Type == 80 ? QStringLiteral("H") : QString()) + QStringLiteral("</td>");
        const qsizetype at = lines[0].indexOf(flags);
        ASSERT_GE(at, 0) << k.Name;
        const QString rest = lines[0].mid(at + flags.size());
        // Only the start of the rest is compared, so what follows the tab is free to change.
        EXPECT_TRUE(rest.startsWith(k.Setting + u'\t')) << k.Name << ": " << rest.toStdString();
    }
}

// A pattern sounder's tone pattern comes first after its flags, under Action, on either kind of
// project. Type 72 is one a panel's read or an older file may hold, though the catalogue offers
// no such device.
TEST_F(ReportSections, APatternSoundersToneStandsUnderAction)
{
    const QString c = QStringLiteral("<td><font face = \"Tahoma, Arial\" size =1>");
    for (const uint8_t mode : {0, 1}) {
        for (const int type : {71, 72}) {
            SCOPED_TRACE(QStringLiteral("type %1, product mode %2").arg(type).arg(mode).toStdString());
            net.CloseProject();
            labels.fill(kNoPanelLabel);
            MakeProject(mode);
            const int p = AddPanel('H', 1, QStringLiteral("P"));
            const int d = AddDevice(p, 0, type, 1);
            EditPoint(d, 0, [](RSubDeviceRec& s) {
                // Ends only the edit when it fails. It makes sure that the device was created with
                // a sounder's point, of kind 7, before the pattern is set.
                ASSERT_EQ(s.Kind, 7);
                // Pattern 3 is the one that prints as March Code.
                s.Data1 = 3;
                s.Evacuatable = s.DefRingMode = s.Silenceable = s.FaultOutput = s.PreAlarmOutput = s.Latching = 0;
                s.PreAlarm = s.OutputDelayBypass = s.DayNight = s.Resettable = s.FlashPollLed = 0;
            });
            net.FNodes->GotoRecord(p);
            const QStringList lines = Written([d](TReportWriter& w) { w.WriteDeviceRow(d, 0); });
            ASSERT_EQ(lines.size(), 1);
            // The flags' cell is the row's first empty one.
            const QString flags = c + QStringLiteral("</td>");
            const qsizetype at = lines[0].indexOf(flags);
            ASSERT_GE(at, 0);
            const QString rest = lines[0].mid(at + flags.size());
            EXPECT_TRUE(rest.startsWith(c + QStringLiteral("March Code</td>"))) << rest.toStdString();
        }
    }
}

// Every point of every device type of the catalogue, on each kind of panel: its row has as many
// cells as the column row above it, and its values stand under their headings, in the preview's
// document and on paper.
TEST_F(ReportSections, EveryDeviceRowHasItsColumnsCells)
{
    struct Panel {
        const char* Name;
        uint8_t Mode;
        char Letter;
    };
    const Panel panels[] = {
        {"H network", 0, 'H'}, {"A network", 0, 'A'}, {"U network", 0, 'U'}, {"H single", 1, 'H'}, {"A single", 1, 'A'},
    };
    // What the row of a point must show, noted as the point is made and compared when the row is
    // read back.
    struct Point {
        int Type;
        int Kind;
        QString Action;
        bool Pattern = false;  // a point with a tone pattern, set to kPattern
    };
    const uint16_t kPattern = 3;  // not a type's default
    const QString kPatternText = QStringLiteral("March Code");
    // Matches an address cell such as 012.01, which tells the rows of points from headings and
    // titles.
    const QRegularExpression address(QStringLiteral("^\\d{3}\\.\\d{2}$"));
    // Matches a volume at the start of a cell, with or without the space before the unit.
    const QRegularExpression volume(QStringLiteral("^\\d+ ?dB"));
    TPrintFonts fonts(QApplication::font());
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.Name);
        net.CloseProject();
        labels.fill(kNoPanelLabel);
        MakeProject(panel.Mode);
        const int p = AddPanel(panel.Letter, 1, QStringLiteral("P"));
        TDevice& devices = *net.FNodes->FLoops->FDevices;
        TSubDevice& points = *devices.FSubDevices;
        // By the row's address: what its point is, and its text, which names the row.
        std::map<QString, Point> rows;
        // The next device address. It moves on only for types that have points, so the addresses
        // have no gaps.
        int next = 1;
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.SubAddressCount == 0)
                continue;
            const int d = AddDevice(p, 0, type, next);
            // Only the catalogue's types matter here, not how many points a panel takes.
            EditPanel(p, [](RNodeRec& r) { r.PointCount = 0; });
            for (int sub = 0; sub < t.SubAddressCount; ++sub) {
                // A sub-address that has no record gets no row in the report, so it is left out of
                // the expected rows.
                if (!points.FindSubAddress(devices.At(d).RecNo, sub))
                    continue;
                const QString at = QString::asprintf("%.3d.%.2d", next, sub);
                // The text repeats the address, so a row that shows another point's text is
                // noticed.
                points.FRecord.Location = QStringLiteral("Text ") + at;
                // Only points of kinds 6 and 7 of a pattern type take a tone pattern; other points
                // of the same device keep their Data1.
                const bool pattern =
                    IsSounderPatternType(type) && (points.FRecord.Kind == 6 || points.FRecord.Kind == 7);
                if (pattern)
                    points.FRecord.Data1 = kPattern;
                points.Post();
                QString action;
                GetInputActionName(points.FRecord.InputAction, action);
                // Taken from the record after the changes, since the kind and action come from
                // what the device was created with.
                rows[at] = {type, points.FRecord.Kind, action.trimmed(), pattern};
            }
            ++next;
        }
        // At least 100 devices must have been made, or the test would have covered little of the
        // catalogue.
        ASSERT_GT(next, 100);
        // And points of no kind, or of one the program does not know, as a read or damaged file
        // may hold them.
        for (const uint16_t kind : {0, 9}) {
            const int d = AddDevice(p, 0, 11, next);
            // Uses the address the device was just given and then moves on, so the two points of
            // odd kinds get addresses of their own.
            const QString at = QString::asprintf("%.3d.00", next++);
            EditPoint(d, 0, [&at, kind](RSubDeviceRec& s) {
                s.Kind = kind;
                s.Location = QStringLiteral("Text ") + at;
            });
            rows[at] = {11, kind, QString()};
        }
        net.FNodes->GotoRecord(p);
        const int loop = LoopRecNo(p, 0);
        const QStringList lines = Written([loop](TReportWriter& w) { w.WriteLoop(loop); });

        // The raw rows, as a browser reads them: a cell for each "<td".
        const QString columnRow = lines.filter(QStringLiteral(">Address<")).value(0);
        const int columns = int(columnRow.count(QStringLiteral("<th")));
        ASSERT_EQ(columns, panel.Mode == 1 ? 8 : 10);
        int rawRows = 0;
        for (const QString& line : lines) {
            // The line of a point begins with its first cell, with no row tag before it, which
            // sets it apart from the lines of headings.
            if (line.startsWith(QStringLiteral("<td"))) {
                ++rawRows;
                EXPECT_EQ(line.count(QStringLiteral("<td")), columns) << line.toStdString();
            }
        }
        EXPECT_EQ(rawRows, int(rows.size()));

        // The preview's document.
        const QString html = QStringLiteral("<html><body>") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("</body></html>");
        QTextDocument doc;
        doc.setHtml(html);
        const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
        ASSERT_FALSE(frames.isEmpty());
        const QTextTable* table = qobject_cast<QTextTable*>(frames.first());
        ASSERT_TRUE(table);
        // The trimmed text of the cell that begins at this place. Places outside the table, or
        // covered by a cell that began elsewhere, give an empty text.
        const auto text = [table](int r, int c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                return QString();
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return cursor.selectedText().trimmed();
        };
        // Column numbers by heading. They are read from the table itself, so the checks below hold
        // for the eight columns of a single-loop report and the ten of a network one.
        std::map<QString, int> heading;
        int seen = 0;
        for (int r = 0; r < table->rows(); ++r) {
            if (text(r, 0) == QStringLiteral("Address")) {
                for (int c = 0; c < table->columns(); ++c)
                    if (!text(r, c).isEmpty())
                        heading[text(r, c)] = c;
                // As many different headings as columns: none is empty and no two are alike, so a
                // lookup by name gives one column.
                ASSERT_EQ(heading.size(), size_t(columns));
                continue;
            }
            const QString at = text(r, 0);
            if (!address.match(at).hasMatch())
                continue;
            ++seen;
            const Point& point = rows[at];
            SCOPED_TRACE(QStringLiteral("type %1 kind %2 at %3").arg(point.Type).arg(point.Kind).arg(at).toStdString());
            EXPECT_EQ(text(r, heading[QStringLiteral("Text")]), QStringLiteral("Text ") + at);
            // The row is searched across its whole width, so a volume is caught wherever it stands
            // and must be under Setting.
            for (int c = 0; c < table->columns(); ++c) {
                if (volume.match(text(r, c)).hasMatch()) {
                    EXPECT_EQ(c, heading[QStringLiteral("Setting")]) << text(r, c).toStdString();
                }
            }
            // For these kinds the Action cell has to give the name of the point's stored input
            // action.
            if (point.Kind >= 3 && point.Kind <= 5) {
                EXPECT_EQ(text(r, heading[QStringLiteral("Action")]), point.Action);
            }
            // A sounder's tone pattern stands under Action, an output's under Setting.
            if (point.Pattern) {
                const QString column = point.Kind == 7 ? QStringLiteral("Action") : QStringLiteral("Setting");
                EXPECT_EQ(text(r, heading[column]), kPatternText);
            }
            // The input delay was never set on these points, so it prints as two zeros. Only the
            // ten-column report of a network project is checked for it.
            if (point.Kind == 2 && panel.Mode == 0) {
                EXPECT_EQ(text(r, heading[QStringLiteral("1st Delay")]), QStringLiteral("00"));
            }
        }
        EXPECT_EQ(seen, int(rows.size()));

        // On paper: each text at the left of its column, under its heading.
        const TPrintedSection printed(html, 1e5, fonts);
        double textColumn = -1;
        int printedTexts = 0;
        for (const TPrintedSection::TLine& line : printed.Lines()) {
            const QString shown = line.Layout->text();
            // The left edge is where the paragraph begins plus the offset of the line within it.
            const double left = line.Origin.x() + line.Layout->lineAt(line.Index).x();
            if (shown == QStringLiteral("Text")) {
                textColumn = left;
            } else if (shown.startsWith(QStringLiteral("Text "))) {
                ++printedTexts;
                // Half a unit is allowed for rounding. Before a heading has been met the column is
                // -1, so a text printed ahead of its heading fails.
                EXPECT_NEAR(left, textColumn, 0.5) << shown.toStdString();
            }
        }
        EXPECT_EQ(printedTexts, int(rows.size()));
    }
}

// Action 0's name, "<None>", is text in the report, whichever kind of input holds it. The editor
// stores action 0 when the action list is hidden, and files may hold it.
TEST_F(ReportSections, ActionZeroIsTextInTheActionCellOfEveryKindOfInput)
{
    MakeProject();
    const int p = AddPanel('H', 1, QStringLiteral("P"));
    const int callPoint = AddDevice(p, 0, 0, 1);
    EditPoint(callPoint, 0, [](RSubDeviceRec& s) { s.InputAction = 0; });
    const int module = AddModule(p, QStringLiteral("Inputs"), 1, 1);
    EditChannel(module, 1, [](RIOChannelRec& c) {
        c.IsOutput = 0;
        c.InputAction = 0;
    });
    TLocalIO& points = *net.FNodes->FLocalIO;
    // Steps through the panel's own points until one is an input. The loop ends with found false
    // when there is none, which the assertion reports.
    bool found = points.FindFirstOfNode(uint16_t(p));
    while (found && points.FRecord.IsOutput)
        found = points.FindNextOfNode(uint16_t(p));
    ASSERT_TRUE(found) << "the panel has no input of its own";
    points.FRecord.InputAction = 0;
    ASSERT_TRUE(points.Post());
    const struct {
        const char* Name;
        std::function<void(TReportWriter&)> Write;
    } cases[] = {
        {"loop device", [&](TReportWriter& w) {
             // The row is written with its panel current. The assertion ends only this function,
             // after which the missing text fails the check below.
             ASSERT_TRUE(net.FNodes->GotoRecord(p));
             w.WriteDeviceRow(callPoint, 0);
         }},
        {"panel input", [&](TReportWriter& w) { w.WriteLocalIO(p); }},
        {"I/O module input", [&](TReportWriter& w) { w.WriteIOModule(module); }},
    };
    for (const auto& c : cases) {
        const QString text = Written(c.Write).join(u'\n');
        // The escaped form has to be there and the raw one absent: raw, a browser would take the
        // name for a tag and show an empty cell.
        EXPECT_TRUE(text.contains(QStringLiteral("&lt;None&gt;"))) << c.Name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<None>"))) << c.Name;
    }
}

TEST_F(ReportSections, MemberTexts)
{
    MakeProject();
    const int p = AddPanel('H', 3, QStringLiteral("FifteenCharName"));
    // With the offset of 2, loop 1 of this panel is shown as Loop 4 and loop 0 as Loop 3.
    EditPanel(p, [](RNodeRec& r) { r.LoopOffset = 2; });
    const int d = AddDevice(p, 1, 11, 5);
    const int point = PointRecNo(d, 0);
    const int loop = LoopRecNo(p, 1);
    struct Case {
        const char* Name;
        std::function<void(TReportWriter&)> Write;
        QString Middle;  // the text line, empty for no lines at all
    };
    // 3 * 512 + 12 is zone 12 of node 3. A plain 7 is below 512, so its node part is 0 and it
    // reads as Global. Record 60000 does not exist and must write no line at all, not an empty
    // one.
    const std::vector<Case> cases = {
        {"zone of node 3", [](TReportWriter& w) { w.WriteZoneMember(3 * 512 + 12); }, QStringLiteral("\tZone 12 Node 3")},
        {"zone of node 64", [](TReportWriter& w) { w.WriteZoneMember(64 * 512 + 1); }, QStringLiteral("\tZone 1 Node 64")},
        {"plain zone", [](TReportWriter& w) { w.WriteZoneMember(7); }, QStringLiteral("\tZone 7 Global")},
        {"device with the offset", [point](TReportWriter& w) { w.WriteDeviceMember(point); },
         QStringLiteral("\tFifteenCharName - Loop 4 Address 005.00")},
        {"loop with the offset", [loop](TReportWriter& w) { w.WriteLoopMember(loop); },
         QStringLiteral("\tFifteenCharName - Loop 4")},
        {"missing device", [](TReportWriter& w) { w.WriteDeviceMember(60000); }, QString()},
        {"zone range", [](TReportWriter& w) { w.WriteZoneRange(3, 9, 0); },
         QStringLiteral("\tZone Range 3 - 9, Device Type : (Any Device)")},
    };
    for (const Case& c : cases) {
        const QStringList lines = Written(c.Write);
        if (c.Middle.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << c.Name;
            continue;
        }
        // A member is three lines: the opening of its row, the text after a tab, and the closing
        // tags.
        ASSERT_EQ(lines.size(), 3) << c.Name;
        EXPECT_EQ(lines[1], c.Middle) << c.Name;
        EXPECT_EQ(lines[2], QStringLiteral("</td></tr>")) << c.Name;
    }

    // An action lists its zones of panel 64 and leaves an empty (0) word out; a disablement's
    // zones are plain numbers, and it lists loop record 0.
    ASSERT_TRUE(net.AddAction(QStringLiteral("Act")));
    net.FActions->FRecord.InputZones.SetZone(0, 64 * 512 + 2);
    net.FActions->FRecord.InputZones.SetZone(1, 0);
    net.FActions->Post();
    ASSERT_TRUE(net.AddDisablement(QStringLiteral("Dis")));
    // The zones of a disablement are held as doubles. 1548 is taken apart in the same way as an
    // action's word and gives zone 12 of node 3.
    net.FDisablements->FRecord.DisabledZones.Set(0, double(3 * 512 + 12));
    // Record 0, the first panel's first loop, is a member like any other.
    ASSERT_EQ(LoopRecNo(p, 0), 0);
    // Here 0 is a real loop record, unlike the zone word 0 above, which means an empty place.
    net.FDisablements->FRecord.DisabledLoops.Set(0, 0);
    net.FDisablements->Post();
    const QString actions = Written([](TReportWriter& w) { w.WriteActions(); }).join(u'\n');
    EXPECT_TRUE(actions.contains(QStringLiteral("\tZone 2 Node 64")));
    EXPECT_FALSE(actions.contains(QStringLiteral("\tZone 0")));
    const QString disablements = Written([](TReportWriter& w) { w.WriteDisablements(); }).join(u'\n');
    EXPECT_TRUE(disablements.contains(QStringLiteral("\tZone 12 Node 3")));
    // The line end is part of the search, so Loop 3 cannot be matched by a longer number such as
    // Loop 30.
    EXPECT_TRUE(disablements.contains(QStringLiteral("\tFifteenCharName - Loop 3\n")));
}

TEST_F(ReportSections, FormatSpecifiers)
{
    MakeProject();
    // The writer is given this array to write into, so it is declared first and outlives the
    // writer.
    QByteArray bytes;
    TReportSettings s = Settings();
    // Comma and point change places against Settings(), so a separator fixed in the code instead
    // of taken from the settings would show.
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    TReportWriter w(net, s, labels, bytes);
    struct Case {
        const char16_t* Pattern;
        std::vector<double> Args;
        QString Want;
    };
    // For whole numbers the precision is a least number of digits: 5 becomes 05, while 123 stays
    // as it is. The n form keeps two decimals and groups the thousands, so 1234567.891 gives
    // 1.234.567,89. A capital D works as the small one does.
    const std::vector<Case> cases = {
        {u"%.02d", {5}, QStringLiteral("05")},
        {u"%.02d", {123}, QStringLiteral("123")},
        {u"%.3d.%.2d", {5, 1}, QStringLiteral("005.01")},
        {u"%.01d", {0}, QStringLiteral("0")},
        {u"%.02n", {1.5}, QStringLiteral("1,50")},
        {u"%.02n", {1234567.891}, QStringLiteral("1.234.567,89")},
        {u"D%.02n N%.02n", {0.25, 10}, QStringLiteral("D0,25 N10,00")},
        {u" %.02d", {7}, QStringLiteral(" 07")},
        {u"%.02ddB (Def.)", {85}, QStringLiteral("85dB (Def.)")},
        {u"%.02d:%.02D", {7, 0}, QStringLiteral("07:00")},
    };
    for (const Case& c : cases) {
        QString got;
        // The length of a braced list is fixed in the source, so one argument and two need
        // separate calls. A case with more than two would lose the rest.
        switch (c.Args.size()) {
        case 1: got = w.Fmt(c.Pattern, {c.Args[0]}); break;
        default: got = w.Fmt(c.Pattern, {c.Args[0], c.Args[1]}); break;
        }
        EXPECT_EQ(got, c.Want) << QString::fromUtf16(c.Pattern).toStdString();
    }
}
