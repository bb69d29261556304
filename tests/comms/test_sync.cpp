// The Transfer page's commands against an emulated panel network: the compare marks, Tag, Change
// and the Set direction buttons, and Synchronize: which panels go in which order, what the panels
// and the project hold afterwards, Cancel, a panel that falls silent, a dial-up connection, and a
// run with nothing ticked.
#include <map>

// Clicks go through the window system, which keeps them from windows a modal window blocks.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "comms/ZpPCRecords.h"
#include "model/WAction.h"
#include "model/WEntryCounts.h"
#include "model/WModeCh.h"
#include "model/WGroup.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/unBaseConsts.h"
#include "ui/ZpStrings.h"
#include "tests/comms/TransferListFixture.h"

namespace {

using F = TPanelEmulator::TFault;

const QString kCancelledLine = QStringLiteral("Transfer cancelled, configuration not completely downloaded");
const QString kHeading = QStringLiteral("Error!  - Synchronization Process");
const QString kAccessCodes =
    QStringLiteral("Warning! Access Codes will NOT be downloaded from Panel for Security Reasons, and will be Defaults");
const QString kNoUpload = QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection");

QByteArray ClockText(const TStampFields& at) { return (at.Date.toString(u"yyyyMMdd") + at.Time.toString(u"hhmm")).toLatin1(); }

// The emulator's network is 3 (on the cable), 5, 7 and 9, every panel of the common type; the
// project configures 3 and 5, changed on 1 March 2024 at 09:30, and the panels' clocks are older.
class Sync : public Scan {
protected:
    static constexpr int Ninth = 9;
    std::unique_ptr<TfrmStrings> strings;
    TNetwork source;  // what the panels a test reads were given beforehand
    QStringList shownLines;
    QList<QColor> shownColours;  // each line's, as the list shows it
    QString shownHeading;

    void SetUp() override
    {
        Scan::SetUp();
        emu.AddPanel(Configured);
        emu.AddPanel(Ninth);
        for (TEmuPanel& p : emu.Panels)
            p.PanelType = 1;
        strings = std::make_unique<TfrmStrings>();
        frmStrings = strings.get();
        ASSERT_TRUE(source.CreateProjectFiles(dir.filePath("Source.qzp"), "source.avl", 0, ""));
    }
    void TearDown() override
    {
        frmStrings = nullptr;
        source.CloseProject();
        Scan::TearDown();
    }

    TEmuPanel& panel(int node) { return *emu.FindPanel(node); }

    // Gives emulated panel `node` a configuration of its own, sent from the source project, and a
    // clock later than any project time of the tests.
    void Stock(int node, const QString& name, int zone)
    {
        ASSERT_TRUE(source.AddNode(name, "H", false, false));
        RNodeRec& r = source.FNodes->FRecord;
        r.NodeNumber = quint16(node);
        r.PanelText = QStringLiteral("Wing %1").arg(node);
        r.NetworkStartNode = 2;
        r.NetworkEndNode = 8;
        ASSERT_TRUE(source.FNodes->Post());
        ASSERT_TRUE(source.FNodes->FLocalIO->FindType(source.FNodes->FRecNo, 0));
        source.FNodes->FLocalIO->FRecord.Zone = quint16(zone);
        source.FNodes->FLocalIO->FRecord.Location = QStringLiteral("Gate %1").arg(node);
        ASSERT_TRUE(source.FNodes->FLocalIO->Post());
        pc->FNetwork = &source;
        pc->FFailures = QStringList();
        pc->SendConfiguration(node);
        ASSERT_TRUE(pc->FFailures->isEmpty()) << pc->FFailures->join('|').toStdString();
        pc->FNetwork = nullptr;
        pc->FFailures.reset();
        panel(node).Clock = ClockText({QDate(2024, 6, 1), QTime(12, 0)});
    }

    // The project's panel `node` is the panel the source project gave the emulator.
    void ExpectReadAsStocked(int node)
    {
        ASSERT_TRUE(source.FNodes->FindNode(node));
        const RNodeRec s = source.FNodes->FRecord;
        ASSERT_TRUE(source.FNodes->FLocalIO->FindType(source.FNodes->FRecNo, 0));
        const int zone = source.FNodes->FLocalIO->FRecord.Zone;
        ASSERT_TRUE(net.FNodes->FindNode(node));
        const RNodeRec r = net.FNodes->FRecord;
        EXPECT_EQ(r.Name.str(), s.Name.str());
        EXPECT_EQ(r.PanelText.str(), s.PanelText.str());
        EXPECT_EQ(r.NetworkStartNode, s.NetworkStartNode);
        EXPECT_EQ(r.NetworkEndNode, s.NetworkEndNode);
        EXPECT_EQ(ClockText(StampFields(r.ChangeTime)), panel(node).Clock);
        ASSERT_TRUE(net.FNodes->FLocalIO->FindType(net.FNodes->FRecNo, 0));
        EXPECT_EQ(net.FNodes->FLocalIO->FRecord.Zone, zone);
    }

    QString Mark(int node) const { return Row(node) ? Row(node)->text(TfrmPC::colMark) : QStringLiteral("(none)"); }
    std::map<int, QString> Marks() const
    {
        std::map<int, QString> out;
        for (const QString& n : Nodes())
            out[n.toInt()] = Mark(n.toInt());
        return out;
    }
    // Ticks a row as the test wants it, without the list's own reaction to a click.
    void Tick(int node, bool on = true)
    {
        ASSERT_NE(Row(node), nullptr) << node;
        const QSignalBlocker quiet(pc->lsvTransfere);
        Row(node)->setCheckState(TfrmPC::colSync, on ? Qt::Checked : Qt::Unchecked);
    }
    void Select(int node) { pc->lsvTransfere->setCurrentItem(Row(node)); }
    // The failure list, answered with Close once its lines are taken.
    void ExpectFailureList(DialogScript& s)
    {
        s.Form("frmStrings", [this](QDialog* d) {
            auto* list = static_cast<TfrmStrings*>(d);
            shownHeading = list->lblMsg->text();
            shownLines = list->Lines();
            shownColours.clear();
            for (QTextBlock b = list->rtfStrings->document()->begin(); b.isValid(); b = b.next()) {
                const QTextCharFormat format = b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
                shownColours << (format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? format.foreground().color()
                                     : list->rtfStrings->palette().color(QPalette::Text));
            }
            EXPECT_TRUE(list->cmdRemove->isHidden());
            EXPECT_TRUE(list->cmdcancel->isHidden());
            EXPECT_FALSE(list->cmdOK->isHidden());
            list->cmdOK->click();
        });
    }
    // Requests from index `from` on, before the final scan's first identification.
    std::vector<TPanelEmulator::TRequest> RunRequests(size_t from) const
    {
        std::vector<TPanelEmulator::TRequest> out;
        for (size_t i = from; i < emu.Requests.size(); ++i) {
            if (emu.Requests[i].Cmd == 0x02 && emu.Requests[i].Addr == 1)
                break;
            out.push_back(emu.Requests[i]);
        }
        return out;
    }
    static std::vector<int> NodesOf(const std::vector<TPanelEmulator::TRequest>& requests, quint8 cmd)
    {
        std::vector<int> out;
        for (const auto& r : requests)
            if (r.Cmd == cmd)
                out.push_back(r.Addr);
        return out;
    }
    // Panel 7 stocked, a full compare, 5 ("-->") and 7 ("<--") ticked, and Synchronize with
    // `onRequest` seeing each request of the run; the failure list is expected. Gives the index of
    // the run's first request.
    size_t SendFiveReadSeven(const std::function<void(const TPanelEmulator::TRequest&)>& onRequest)
    {
        Stock(Behind, "Store Room", 12);
        size_t from = 0;
        Show(
            [&] {
                FullCompare();
                Tick(Configured);
                Tick(Behind);
                QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, onRequest);
                from = emu.Requests.size();
                Synchronize();
            },
            0, [&](DialogScript& s) { ExpectFailureList(s); });
        return from;
    }
    void FullCompare()
    {
        ASSERT_TRUE(pc->actFullCompare->isEnabled());
        pc->actFullCompare->trigger();
    }
    void Synchronize()
    {
        ASSERT_TRUE(pc->actSynchronize->isEnabled());
        pc->actSynchronize->trigger();
    }
};

TEST_F(Sync, CaptionsHintsMenuAndHelp)
{
    Show([&] {
        const std::pair<QToolButton*, std::pair<const char*, const char*>> buttons[] = {
            {pc->cmdFullCompare, {"Full Compare", "Compare PC Config with panel network"}},
            {pc->cmdChange, {"Change", "Change direction of the highlighted node"}},
            {pc->cmdChangeAllL, {"Set direction ", "Set direction of all panels to get from the connected nodes."}},
            {pc->cmdchangeallR, {"Set direction", "Set direction of all panels to send to connected nodes."}},
            {pc->cmdSynchronize, {"Synchronize", "Synchronize selected panels (A checked box is Yes)"}},
            {pc->cmdTag,
             {"Tag", "Select or deselect, a checked box means that the panel will be used in the transfer"}},
        };
        for (const auto& [button, texts] : buttons) {
            SCOPED_TRACE(texts.first);
            EXPECT_EQ(button->text(), texts.first);
            EXPECT_EQ(button->toolTip(), texts.second);
            EXPECT_TRUE(button->isVisibleTo(pc.get()));
        }
        const QList<QAction*> menu = pc->mnuTransfer->actions();
        ASSERT_EQ(menu.size(), 2);
        EXPECT_EQ(menu[0]->text(), "Ta&g (Include this node in the synchronisation process");
        EXPECT_EQ(menu[1]->text(), "C&hange (change direction of data transfer for this specific node)");
        EXPECT_TRUE(pc->lblHelp->text().startsWith("Help on RI Dururuz : Panels on the left of the list"));
        EXPECT_TRUE(pc->lblHelp->text().endsWith("the centre column will show equal."));
        EXPECT_EQ(pc->chkviewc->text(), "View Changes After Synchronization");
        // The pop-up's Change runs Change.
        Select(Configured);
        pc->mnuChange->trigger();
        EXPECT_EQ(Mark(Configured), TfrmPC::ReadFromPanelArrow());
    });
}

// The full compare's marks against the project, then Change, Tag and the Set direction buttons.
TEST_F(Sync, CompareMarksAndTheCommandsThatChangeThem)
{
    panel(Attached).Clock = "202402011200";    // older than the project's panel
    panel(Configured).Clock = "202404011200";  // newer
    AddProjectPanel(Ninth, "Lobby", changed);
    panel(Ninth).Clock = "202403010930";       // the same thousandth of a day
    AddProjectPanel(11, "Annexe", changed);    // not on the network
    Show([&] {
        FullCompare();
        EXPECT_TRUE(pc->actSynchronize->isEnabled());
        const std::map<int, QString> compared = {{3, "-->"}, {5, "<--"}, {7, "<--"}, {9, "="}, {11, "!"}};
        EXPECT_EQ(Marks(), compared);

        // Change, row by row.
        struct Case {
            int node;
            bool dialUp;
            const char* before;
            const char* after;
        };
        const Case cases[] = {{3, false, "-->", "<--"}, {3, false, "<--", "-->"}, {5, true, "<--", "<--"},
                              {9, false, "=", "<--"},   {11, false, "!", "!"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.node);
            pc->FModemConnected = c.dialUp;
            ASSERT_EQ(Mark(c.node), c.before);
            Select(c.node);
            pc->actChangeDirectionExecute();
            EXPECT_EQ(Mark(c.node), c.after);
            EXPECT_TRUE(Row(c.node)->isSelected());
        }
        pc->FModemConnected = false;
        pc->lsvTransfere->clearSelection();
        pc->actChangeDirectionExecute();
        EXPECT_FALSE(pc->actChange->isEnabled());

        // Tag ticks and unticks the selected row; the caption follows.
        Select(Behind);
        pc->actTag->trigger();
        EXPECT_EQ(Row(Behind)->checkState(TfrmPC::colSync), Qt::Checked);
        EXPECT_EQ(pc->actTag->text(), "UnTag");
        pc->actTag->trigger();
        EXPECT_EQ(Row(Behind)->checkState(TfrmPC::colSync), Qt::Unchecked);
        EXPECT_EQ(pc->actTag->text(), "Tag");
        pc->actTag->trigger();

        // Every found panel, whatever it was; the panel not found keeps "!", the ticks stay.
        pc->FModemConnected = true;
        pc->cmdchangeallR->click();
        EXPECT_EQ(Marks(), (std::map<int, QString>{{3, "-->"}, {5, "-->"}, {7, "-->"}, {9, "-->"}, {11, "!"}}));
        pc->cmdChangeAllL->click();
        EXPECT_EQ(Marks(), (std::map<int, QString>{{3, "<--"}, {5, "<--"}, {7, "<--"}, {9, "<--"}, {11, "!"}}));
        pc->FModemConnected = false;
        EXPECT_EQ(Row(Behind)->checkState(TfrmPC::colSync), Qt::Checked);
        EXPECT_EQ(Row(Attached)->checkState(TfrmPC::colSync), Qt::Unchecked);
    });
}

// 5 is sent, 7 is read: afterwards the panel holds the project's panel 5, the project holds the
// panel 7, and the final full compare finds both equal.
TEST_F(Sync, SendsAndReadsTheTickedPanelsThenComparesAgain)
{
    Stock(Behind, "Store Room", 12);
    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    net.FNodes->FRecord.NetworkStartNode = 1;
    net.FNodes->FRecord.NetworkEndNode = 9;
    net.FNodes->FRecord.PanelText = QStringLiteral("East Stairs");
    ASSERT_TRUE(net.FNodes->Post());
    bool enabled = false;
    Show([&] {
        FullCompare();
        ASSERT_EQ(Mark(Configured), "-->");
        ASSERT_EQ(Mark(Behind), "<--");
        Tick(Configured);
        Tick(Behind);
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(),
                         [&](const TPanelEmulator::TRequest&) { enabled |= pc->isEnabled(); });
        Synchronize();
        EXPECT_EQ(Mark(Configured), "=");
        EXPECT_EQ(Mark(Behind), "=");
        EXPECT_EQ(Mark(Attached), "-->");
        EXPECT_TRUE(pc->isEnabled());
        EXPECT_TRUE(pc->tmrPause->isActive() || pc->TimerH->isActive());
    });
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(pc->PanelsWereRead());

    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    const RNodeRec p = net.FNodes->FRecord;
    TEmuPanel& sent = panel(Configured);
    const TCommsVersion v(4.0);
    ASSERT_NE(sent.Written(0x13), nullptr);
    // The panel's loops are "H" loops, whose code is 256.
    EXPECT_EQ(sent.Written(0x13)->Text, PanelDataRecord(p, v, 256, PanelSoundersOf(*net.FNodes, p)).Text);
    EXPECT_EQ(sent.Written(0x55)->Text, PanelOptionsRecord(p, false).Text);
    EXPECT_EQ(sent.Written(0x72)->Text, PanelSettingsRecord(p).Text);
    EXPECT_EQ(sent.Written(0x19)->Text, UserMessagesRecord(net.FUserMessages).Text);
    EXPECT_EQ(sent.Written(0x0B)->Text, "0109");
    EXPECT_EQ(sent.Clock, ClockText(StampFields(p.ChangeTime)));
    EXPECT_FALSE(sent.ProgramMode);
    ExpectReadAsStocked(Behind);
}

// Other kinds first, main panels after, the panel on the cable restarted last; an "Annun." goes
// once; rows the test ticks that have nothing to transfer are never sent. A refused restart
// gives the SW2 line last.
TEST_F(Sync, OrderOfTheSendsAndTheHeldBackRestart)
{
    panel(Configured).PanelType = 3;  // "LCD"
    panel(Configured).CommsVersion = "3.5";
    panel(Ninth).PanelType = 4;  // "Annun."
    AddProjectPanel(Ninth, "Lobby", changed);
    AddProjectPanel(Behind, "Stores", DateTimeToStamp(QDateTime(QDate(2024, 6, 1), QTime(12, 0))));
    panel(Behind).Clock = "202406011200";
    AddProjectPanel(11, "Annexe", changed);
    size_t from = 0;
    Show(
        [&] {
            FullCompare();
            ASSERT_EQ(Marks(), (std::map<int, QString>{{3, "-->"}, {5, "-->"}, {7, "="}, {9, "-->"}, {11, "!"}}));
            for (int node : {3, 5, 7, 9, 11})
                Tick(node);
            QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
                if (r.Cmd == 0x04 && r.Addr == Attached)
                    emu.Inject(F::AnswerZero);
            });
            from = emu.Requests.size();
            Synchronize();
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    const auto run = RunRequests(from);
    EXPECT_EQ(NodesOf(run, 0x03), (std::vector<int>{5, 9, 3}));
    const std::vector<int> restarts = NodesOf(run, 0x04);
    ASSERT_GE(restarts.size(), 3u);
    EXPECT_EQ(std::vector<int>(restarts.begin(), restarts.begin() + 2), (std::vector<int>{5, 9}));
    for (size_t i = 2; i < restarts.size(); ++i)
        EXPECT_EQ(restarts[i], Attached);
    // Nothing of the restart's comes before the last request of another panel.
    size_t lastOther = 0, firstRestart = run.size();
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i].Addr != Attached && run[i].Addr != TfrmPC::AttachedPanel)
            lastOther = i;
        if (run[i].Cmd == 0x04 && run[i].Addr == Attached && firstRestart == run.size())
            firstRestart = i;
    }
    EXPECT_GT(firstRestart, lastOther);
    for (const auto& r : run)
        EXPECT_TRUE(r.Addr != Behind && r.Addr != 11) << int(r.Cmd) << " to " << int(r.Addr);
    EXPECT_EQ(shownHeading, kHeading);
    ASSERT_FALSE(shownLines.isEmpty());
    EXPECT_EQ(shownLines.last(), "Node 3 " + TfrmPC::NeedsSW2Text());
    EXPECT_FALSE(pc->PanelsWereRead());
}

// Which ticked rows go in the first pass, by mark and type: every row not to be read that lists a
// panel of another kind than the main panels, "=" as much as "-->". Main panels go only as "-->"
// in the second pass; "<--" rows are read; a row without a found panel is passed over.
TEST_F(Sync, TheFirstPassSendsByMarkAndType)
{
    const struct {
        int node;
        int panelType;  // 0: not on the network
        const char* mark;
        bool sent;
    } rows[] = {
        {5, 3, "=", true},             // "LCD"
        {7, 1, "=", false},            // "Arvel"
        {9, 99, "-->", true},          // "?"
        {11, 8, "=", false},           // "Arvel AS"
        {12, 4, "=", true},            // "Annun.", once: the second pass takes only its "-->"
        {13, 16, "=", true},           // "Qerin TX-1"
        {14, 17, "<--", false},        // "Qerin TX-2", read
        {15, 0, "=", false},           // configured, not found
    };
    for (const auto& r : rows) {
        if (r.panelType == 0) {
            AddProjectPanel(r.node, QStringLiteral("Absent"), changed);
            continue;
        }
        if (!emu.FindPanel(r.node))
            emu.AddPanel(r.node);
        panel(r.node).PanelType = r.panelType;
        if (QString::fromLatin1(r.mark) == TfrmPC::ReadFromPanelArrow())
            Stock(r.node, QStringLiteral("Read %1").arg(r.node), r.node);
        else if (r.node != Configured)
            AddProjectPanel(r.node, QStringLiteral("Sent %1").arg(r.node), changed,
                            r.panelType == 8 ? 0.1 : 0);
    }
    size_t from = 0;
    Show([&] {
        FullCompare();
        for (const auto& r : rows) {
            ASSERT_NE(Row(r.node), nullptr) << r.node;
            Row(r.node)->setText(TfrmPC::colMark, QString::fromLatin1(r.mark));
            Tick(r.node);
        }
        from = emu.Requests.size();
        Synchronize();
    });
    // The panels the run spoke to, in order: the first pass's sends, then the read.
    std::vector<int> asked;
    for (const auto& r : rows)
        if (r.sent)
            asked.push_back(r.node);
    asked.push_back(14);
    std::vector<int> spoken;
    for (const auto& r : RunRequests(from))
        if (r.Addr != TfrmPC::AttachedPanel && (spoken.empty() || spoken.back() != r.Addr))
            spoken.push_back(r.Addr);
    EXPECT_EQ(spoken, asked);
    EXPECT_TRUE(pc->PanelsWereRead());
    ExpectReadAsStocked(14);
}

// Node 1 on the cable, the lowest number a panel can have: its restart is held back like any
// attached panel's and comes after everything the other panel was sent.
TEST_F(Sync, TheHeldBackRestartOfNodeOneOnTheCable)
{
    emu.Panels.front().Node = 1;
    AddProjectPanel(1, "Plant Room", changed);
    std::vector<TPanelEmulator::TRequest> run;
    Show([&] {
        FullCompare();
        ASSERT_EQ(pc->FAttachedNode, 1);
        ASSERT_EQ(Mark(1), TfrmPC::SendToPanelArrow());
        ASSERT_EQ(Mark(Configured), TfrmPC::SendToPanelArrow());
        Tick(1);
        Tick(Configured);
        // The run's requests, up to the final scan.
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, netfnd.get(), [&](const TPanelEmulator::TRequest& r) {
            if (!netfnd->isVisible())
                run.push_back(r);
        });
        Synchronize();
    });
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(NodesOf(run, 0x03), (std::vector<int>{1, 5}));
    EXPECT_EQ(NodesOf(run, 0x04), (std::vector<int>{5, 1}));
    EXPECT_EQ(run.back().Cmd, 0x04);
    EXPECT_EQ(run.back().Addr, 1);
    EXPECT_FALSE(panel(1).ProgramMode);
}

// Panel 5 falls silent halfway, while its local outputs are sent: its lines are listed, and 7 is
// read all the same.
TEST_F(Sync, APanelFallingSilentLeavesTheOthersToRun)
{
    bool silent = false;
    SendFiveReadSeven([&](const TPanelEmulator::TRequest& r) {
        if (!silent && r.Cmd == 0x15 && r.Addr == Configured) {
            silent = true;
            emu.Inject(F::Silent, TPanelEmulator::Always);
            pc->Timeouts.Reply = 1;  // the rest of 5's records wait out their time
        }
        if (silent && r.Addr == Behind) {
            emu.ClearFaults();
            pc->Timeouts.Reply = kReplyWaitMs;
        }
    });
    EXPECT_EQ(shownHeading, kHeading);
    ASSERT_FALSE(shownLines.isEmpty());
    for (const QString& line : shownLines)
        EXPECT_TRUE(line.startsWith("Node 5 ")) << line.toStdString();
    EXPECT_EQ(panel(Configured).Written(0x18), nullptr);
    ExpectReadAsStocked(Behind);
}

// 5 stops answering while its local outputs go out: three records on, its run ends with one
// line, and 9, next in the list, is sent whole.
TEST_F(Sync, APanelThatStopsAnsweringGivesOneLineAndTheNextIsStillSent)
{
    AddProjectPanel(Ninth, "Lobby", changed);
    bool silent = false;
    bool answering = false;
    int silentTries = 0;
    Show(
        [&] {
            FullCompare();
            ASSERT_EQ(Mark(Configured), "-->");
            ASSERT_EQ(Mark(Ninth), "-->");
            Tick(Configured);
            Tick(Ninth);
            QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
                if (!silent && r.Cmd == 0x15 && r.Addr == Configured) {
                    silent = true;
                    emu.Inject(F::Silent, TPanelEmulator::Always);
                    pc->Timeouts.Reply = kExpiringWaitMs;
                }
                if (silent && !answering && r.Addr == Configured)
                    ++silentTries;
                if (silent && !answering && r.Addr == Ninth) {
                    answering = true;
                    emu.ClearFaults();
                    pc->Timeouts.Reply = kReplyWaitMs;
                }
            });
            Synchronize();
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    EXPECT_EQ(shownLines, (QStringList{"Node 5 Panel stopped answering, configuration not completely downloaded",
                                       "Node 5 " + TfrmPC::LeftPartWayText()}));
    EXPECT_EQ(silentTries, 3 * TfrmPC::RecordTries);
    EXPECT_EQ(panel(Configured).Written(0x18), nullptr);
    EXPECT_NE(panel(Ninth).Written(0x18), nullptr);
}

// An entry left out while the panel has gone quiet keeps its line when the panel's silence is
// summed up in one: the entry will not be sent however the line comes back.
TEST_F(Sync, AnEntryLeftOutWhileThePanelIsSilentKeepsItsLine)
{
    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    ASSERT_TRUE(net.FNodes->FLocalIO->FindType(net.FNodes->FRecord.RecNo, 0));
    const int input = net.FNodes->FLocalIO->FRecord.RecNo;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        ASSERT_TRUE(net.AddAction(QString::fromLatin1(name)));
        RActionRec& a = net.FActions->FRecord;
        a.Operator = 2;
        a.InputLocalIO.Set(0, input);
        CountMembers(a);
        a.AbsentCount = QByteArray(name) == "Beta" ? 1 : 0;
        ASSERT_TRUE(net.FActions->Post());
    }
    bool silent = false;
    Show(
        [&] {
            FullCompare();
            Tick(Configured);
            Row(Configured)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
            QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
                if (!silent && r.Cmd == PanelCmd::CEHeader && r.Addr == Configured) {
                    silent = true;
                    emu.Inject(F::Silent, TPanelEmulator::Always);
                    pc->Timeouts.Reply = kExpiringWaitMs;
                }
            });
            Synchronize();
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    EXPECT_EQ(shownLines.join('\n').toStdString(),
              "Node 5 Action Beta not sent: 1 member not in the project\n"
              "Node 5 Panel stopped answering, configuration not completely downloaded\n"
              "Node 5 " + TfrmPC::LeftPartWayText().toStdString());
}

// A click on the transfer window's Cancel, made through the window system while the connection
// window is modal as the program shows it (exec makes it application modal): the send or read
// that runs ends before its next request, with its line, and the connection window stays
// disabled meanwhile.
class SyncCancelClick : public Sync {
protected:
    // Cancel clicked as request `cmd` to `node` comes in; the requests of the run from the one
    // after it.
    std::vector<TPanelEmulator::TRequest> CancelAt(int node, quint8 cmd)
    {
        pc->setWindowModality(Qt::ApplicationModal);
        bool enabled = false;
        bool showing = false;
        size_t clicked = 0;
        const size_t from = SendFiveReadSeven([&](const TPanelEmulator::TRequest& r) {
            enabled |= pc->isEnabled();
            if (clicked == 0 && r.Cmd == cmd && r.Addr == node) {
                clicked = emu.Requests.size();
                showing = trans->isVisible();
                QTest::mouseClick(trans->BitBtn1, Qt::LeftButton);
            }
        });
        EXPECT_TRUE(showing);
        EXPECT_FALSE(enabled);
        const QString head = QStringLiteral("Node %1 ").arg(node);
        EXPECT_EQ(shownLines.filter(kCancelledLine), QStringList{head + kCancelledLine});
        EXPECT_EQ(shownLines.filter(head).size(), shownLines.size());
        const auto run = RunRequests(from);
        EXPECT_GT(clicked, from);
        if (clicked <= from || clicked - from > run.size())
            return {};
        return {run.begin() + long(clicked - from), run.end()};
    }
    static bool Asks(const std::vector<TPanelEmulator::TRequest>& requests, int node)
    {
        for (const auto& r : requests)
            if (r.Addr == node)
                return true;
        return false;
    }
};

// During 5's local outputs: nothing more goes to 5, no time stamp or restart, and 7 is still read.
TEST_F(SyncCancelClick, EndsTheSendBeforeItsNextRequest)
{
    EXPECT_FALSE(Asks(CancelAt(Configured, 0x15), Configured));
    EXPECT_EQ(shownLines, (QStringList{"Node 5 " + kCancelledLine, "Node 5 " + TfrmPC::LeftPartWayText()}));
    EXPECT_EQ(panel(Configured).Written(0x18), nullptr);
    ExpectReadAsStocked(Behind);
}

// During 7's local inputs, after 5 was sent whole: nothing more is asked of 7. (The read also
// lists the local input whose reply the Cancel cut off.)
TEST_F(SyncCancelClick, EndsTheReadBeforeItsNextRequest)
{
    EXPECT_FALSE(Asks(CancelAt(Behind, 0x09), Behind));
    EXPECT_EQ(shownLines.last(), "Node 7 " + kCancelledLine);
    EXPECT_NE(panel(Configured).Written(0x18), nullptr);
}

// Over a dial-up connection: the access-code warning once, the reads, then the refusal of the
// send below them, a quick scan and no failure list.
TEST_F(Sync, DialUpReadsThenRefusesTheSend)
{
    Stock(Configured, "Stores", 4);
    Stock(Behind, "Store Room", 12);
    pc->FModemConnected = true;
    size_t from = 0;
    Show(
        [&] {
            FullCompare();
            ASSERT_EQ(Marks(), (std::map<int, QString>{{3, "<--"}, {5, "<--"}, {7, "<--"}, {9, "<--"}}));
            Row(Ninth)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
            for (int node : {Configured, Behind, Ninth})
                Tick(node);
            from = emu.Requests.size();
            Synchronize();
            EXPECT_TRUE(pc->isEnabled());
            // The supervision resumes: its start delay runs, or has run and started it.
            EXPECT_TRUE(pc->tmrPause->isActive() || pc->TimerH->isActive());
            EXPECT_EQ(Row(Configured)->text(TfrmPC::colPanel), "(Panel Found)");
        },
        0, [&](DialogScript& s) { s.Message(kAccessCodes).Message(kNoUpload); });
    pc->FModemConnected = false;
    EXPECT_TRUE(pc->PanelsWereRead());
    ExpectReadAsStocked(Configured);
    ExpectReadAsStocked(Behind);
    std::vector<TPanelEmulator::TRequest> after(emu.Requests.begin() + long(from), emu.Requests.end());
    EXPECT_TRUE(NodesOf(after, 0x03).empty());
    EXPECT_EQ(NodesOf(after, 0x02).size() > 0, true);
}

// A refused send ends the run, but not before the panels read above it are finished: an action
// read from panel 5 whose cause is an input of panel 7 gets that input once panel 7 is read too,
// and a member no panel of the run gave is named in the failure list the refusal leaves open.
TEST_F(Sync, ADialUpRefusalStillResolvesAndShowsWhatWasRead)
{
    // Panels that report every setting: the run's notes say nothing.
    for (const int node : {Configured, Behind})
        panel(node).CommsVersion = "5.0";
    Stock(Behind, "Store Room", 12);
    ASSERT_TRUE(source.FNodes->FindNode(Behind));
    ASSERT_TRUE(source.FNodes->FLocalIO->FindType(source.FNodes->FRecord.RecNo, 1));
    const int input = source.FNodes->FLocalIO->FRecord.RecNo;
    ASSERT_TRUE(source.AddAction(QStringLiteral("Doors")));
    source.FActions->FRecord.Operator = 2;
    source.FActions->FRecord.InputLocalIO.Set(0, input);
    CountMembers(source.FActions->FRecord);
    ASSERT_TRUE(source.FActions->Post());
    Stock(Configured, "Stores", 4);
    const struct {
        const char* what;
        std::vector<int> read;
        QString doors;
        QStringList shown;
    } cases[] = {
        {"both panels read", {Configured, Behind}, "absent 0 inputs 1", {}},
        {"panel 7 not read", {Configured}, "absent 1 inputs 0",
         {"Node 5 Action Doors: 1 member not in the project; it can be neither edited nor sent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc->FModemConnected = true;
        if (net.FNodes->FindNode(Behind)) {
            ASSERT_TRUE(net.DeleteNode(net.FNodes->FRecNo));
        }
        while (net.FActions->First() && net.DeleteAction(net.FActions->FRecNo)) {}
        shownLines.clear();
        Show(
            [&] {
                FullCompare();
                Row(Ninth)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
                for (int node : c.read) {
                    Tick(node);
                    Row(node)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
                }
                Tick(Ninth);
                Synchronize();
            },
            0, [&](DialogScript& s) {
                s.Message(kAccessCodes).Message(kNoUpload);
                if (!c.shown.isEmpty())
                    ExpectFailureList(s);
            });
        EXPECT_EQ(shownLines.join('\n').toStdString(), c.shown.join('\n').toStdString());
        ASSERT_TRUE(net.FActions->First());
        const RActionRec& doors = net.FActions->FRecord;
        EXPECT_EQ(QStringLiteral("absent %1 inputs %2").arg(doors.AbsentCount).arg(doors.InputCount).toStdString(),
                  c.doors.toStdString());
    }
    pc->FModemConnected = false;
}

// Nothing ticked: the attached-node request (four tries, the number kept when none answers),
// the final full scan, and its failure in the list; no panel counts as read.
TEST_F(Sync, NothingTickedAsksTheAttachedNodeAndScans)
{
    size_t from = 0;
    Show(
        [&] {
            ASSERT_EQ(pc->FAttachedNode, Attached);
            panel(Ninth).CommsVersion = "x.y";
            QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [&](const TPanelEmulator::TRequest& r) {
                if (r.Cmd == 0x6B)
                    emu.Inject(F::Drop);
            });
            from = emu.Requests.size();
            Synchronize();
            EXPECT_EQ(pc->FAttachedNode, Attached);
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    const auto run = RunRequests(from);
    EXPECT_EQ(NodesOf(run, 0x6B), (std::vector<int>(4, TfrmPC::AttachedPanel)));
    EXPECT_EQ(run.size(), 4u);
    EXPECT_EQ(shownLines, QStringList{"Node 9 Invalid Comms Protocol."});
    EXPECT_FALSE(pc->PanelsWereRead());
}

// A group numbered past what a panel takes stops the whole run before its first frame, reads
// included: one line, the window usable again, the panels and the marks as they were.
TEST_F(Sync, AGroupNumberNoPanelTakesRefusesTheRunBeforeItsFirstFrame)
{
    Stock(Behind, "Store Room", 12);
    ASSERT_TRUE(net.AddGroup("Hall"));
    net.FGroups->FRecord.GroupNumber = 100;
    ASSERT_TRUE(net.FGroups->Post());
    size_t from = 0;
    qint64 bytes = 0;
    Show(
        [&] {
            FullCompare();
            ASSERT_EQ(Mark(Configured), "-->");
            Tick(Configured);
            Tick(Behind);
            from = emu.Requests.size();
            bytes = sentBytes;
            Synchronize();
            EXPECT_EQ(sentBytes, bytes);
            EXPECT_TRUE(pc->isEnabled());
            EXPECT_EQ(Mark(Configured), "-->");
            EXPECT_EQ(Mark(Behind), "<--");
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    EXPECT_EQ(emu.Requests.size(), from);
    EXPECT_EQ(shownHeading, kHeading);
    EXPECT_EQ(shownLines, QStringList{"Configuration not sent to any panel: a panel takes group numbers 1 to 99 only, "
                                      "and these groups have other numbers: Hall (100)"});
    EXPECT_EQ(panel(Configured).Written(0x13), nullptr);
    EXPECT_FALSE(pc->PanelsWereRead());
}

// After the closing scan, a variant panel found last carries the variant marker on its own record;
// another kind of panel found last changes nothing.
TEST_F(Sync, TheVariantPanelFoundLastIsMarked)
{
    AddProjectPanel(Ninth, "Annexe", changed);
    for (const quint16 type : {quint16(1), quint16(TfrmPC::VariantPanelType)}) {
        SCOPED_TRACE(type);
        panel(Ninth).PanelType = type;
        Show([&] { Synchronize(); });
        const bool variant = type == TfrmPC::VariantPanelType;
        if (variant) {
            EXPECT_EQ(net.FNodes->FRecord.NodeNumber, Ninth);
        }
        EXPECT_EQ(net.FNodes->FRecord.VariantMarker, variant ? 0.1 : 0.0);
        EXPECT_EQ(net.FNodes->FChanged, variant ? 1 : 0);
    }
}

// A panel older than a setting is programmed without it: what stayed behind is named beside the
// run's result, under a heading of its own and not as a failure, and the row still reads "=". The
// notes read down the list: a line per note, naming together the panels it is alike for, and a
// line per entry or point under it.
TEST_F(Sync, WhatAnOlderPanelCannotHoldIsNamedAndThePanelIsStillProgrammed)
{
    // Each answer is waited for however loaded the machine; a request no panel answers ends its
    // wait as soon as the emulator has passed it over.
    SetWaits(kAnsweredWaitMs);
    ExpireWaitsOnSilence();
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Lobby")));
    net.FGroups->FRecord.GroupNumber = 4;
    // A panel takes a group's loop devices only.
    net.FGroups->FRecord.InputZones.Set(0, 12);
    ASSERT_TRUE(net.FGroups->Post());
    const int group = net.FGroups->FRecNo;
    ASSERT_TRUE(net.AddMode(QStringLiteral("Night Shift")));
    ASSERT_TRUE(net.AddAction(QStringLiteral("Doors")));
    RActionRec& a = net.FActions->FRecord;
    a.StartDay = 2;
    a.DelayMinutes = 5;
    a.Tone = 3;
    a.GroupRef = group;
    ASSERT_TRUE(net.FActions->Post());
    // A device filter without a zone cause filters nothing, at any version.
    ASSERT_TRUE(net.AddAction(QStringLiteral("Plain")));
    net.FActions->FRecord.DeviceFilter = 3;
    ASSERT_TRUE(net.FActions->Post());
    ASSERT_TRUE(net.AddDisablement(QStringLiteral("Night Doors")));
    net.FDisablements->FRecord.StartDay = 8;
    net.FDisablements->FRecord.StartHour = 22;
    ASSERT_TRUE(net.FDisablements->Post());
    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    ASSERT_TRUE(net.FNodes->FLocalIO->FindType(net.FNodes->FRecNo, 10));
    net.FNodes->FLocalIO->FRecord.AlertAlarmOutput = 1;
    net.FNodes->FLocalIO->FRecord.SecurityAlarmOutput = 1;
    ASSERT_TRUE(net.FNodes->FLocalIO->Post());
    for (const int node : {Attached, Configured}) {
        ASSERT_TRUE(net.FNodes->FindNode(node));
        RNodeRec& r = net.FNodes->FRecord;
        if (node == Configured) {
            r.DefaultRingMode = RingModeHotel;
            r.ModemAttached = 1;
            // Sixteen zone indicators from zone 1 on, the usual setting: stored as 16 and 0.
            r.NumericAccessCode2 = 16;
            r.NumericAccessCode3 = 0;
            // Sunday's day mode from 01:00, which its day times do not give.
            r.DayHours[0][0] = 0x81;
        }
        // Panel 3's outputs as panel 5's, so that their flags are alike.
        ASSERT_TRUE(net.FNodes->Post());
        if (node == Attached) {
            ASSERT_TRUE(net.FNodes->FLocalIO->FindType(net.FNodes->FRecNo, 10));
            net.FNodes->FLocalIO->FRecord.AlertAlarmOutput = 1;
            net.FNodes->FLocalIO->FRecord.SecurityAlarmOutput = 1;
            ASSERT_TRUE(net.FNodes->FLocalIO->Post());
        }
    }

    const QString both = QStringLiteral("Panels 3 and 5 (comms %1) do not hold ");
    const QStringList entries = {both + "groups or sensor mode changes, not sent:", "    Lobby", "    Night Shift"};
    const QStringList settings = {both + "an entry's start time, delay, duration, tone, device filter or group "
                                         "condition, not sent:",
                                  "    Action Doors (start time, delay, tone, group condition)",
                                  "    Disablement Night Doors (start time)"};
    const QString five = QStringLiteral("Panel 5 (comms %1) does not hold these panel settings, not sent:");
    const QString data = QStringLiteral("    Panel Data (day/night hour map, Hotel Mode ring mode: Common sent in its "
                                        "place)");
    const QString options = QStringLiteral("    Panel Options (modem fitted, zone indicators)");
    // Several outputs have the alert flag by default: each is named.
    const QStringList flags = {both + "output flags their record has no place for, not sent:",
                               "    Local Output 1 (alert output, security output)", "    Local Output 2 (alert output)",
                               "    Local Output 3 (alert output)", "    Local Output 4 (alert output)",
                               "    Local Output 8 (alert output)"};
    const QStringList members = {both + "a group's zone, I/O channel, local I/O or module members, not sent:",
                                 "    Group Lobby (zone members)"};
    auto at = [](const QStringList& lines, const char* comms) {
        QStringList out;
        for (const QString& line : lines)
            out << (line.contains(u'%') ? line.arg(QLatin1String(comms)) : line);
        return out;
    };
    // A note of one panel alone.
    auto alone = [&](QStringList lines, int node) {
        lines[0].replace(both, QStringLiteral("Panel %1 (comms %2) does not hold ").arg(node).arg(QStringLiteral("%1")));
        return lines;
    };
    struct Case {
        QByteArray comms3, comms5;
        QStringList notes;
    } cases[] = {
        // Panel 3 goes first: the notes alike for both stand where its own stand.
        {"2.0", "2.0", at(entries, "2.0") + at(settings, "2.0") + at(flags, "2.0") + at({five, data, options}, "2.0")},
        {"4.0", "4.0", at(entries, "4.0") + at(settings, "4.0") + at({five, data}, "4.0")},
        {"4.9", "4.9", at(members, "4.9")},
        // Alike but for the version: each panel's notes stand on their own.
        {"4.0", "2.0",
         at(alone(entries, Attached), "4.0") + at(alone(settings, Attached), "4.0") +
             at(alone(entries, Configured), "2.0") + at(alone(settings, Configured), "2.0") +
             at({five, data, options}, "2.0") + at(alone(flags, Configured), "2.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comms3.toStdString() + " and " + c.comms5.toStdString());
        panel(Attached).CommsVersion = c.comms3;
        panel(Configured).CommsVersion = c.comms5;
        shownLines.clear();
        shownHeading.clear();
        Show(
            [&] {
                FullCompare();
                for (const int node : {Attached, Configured}) {
                    Tick(node);
                    Row(node)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
                }
                Synchronize();
                EXPECT_EQ(Mark(Configured), "=");
            },
            0, [&](DialogScript& s) { ExpectFailureList(s); });
        EXPECT_EQ(shownLines.join('\n').toStdString(), c.notes.join('\n').toStdString());
        EXPECT_EQ(shownHeading, "Synchronization Process - settings the panels do not hold");
        EXPECT_FALSE(panel(Configured).ProgramMode) << "the panel was restarted";
        EXPECT_NE(panel(Configured).Written(0x18), nullptr) << "the time stamp went out";
    }
}

// The notes of a send to four panels at 4.0 run longer than the screen: the list opens as tall as
// most of the screen, whole on it, and scrolls. With PELLORIN_SCREENSHOT_DIR set, the screen is
// photographed into that folder with the list on it.
TEST_F(Sync, TheNotesOfAFourPanelSendOpenAsTallAsTheScreenAllows)
{
    for (const int node : {Behind, Ninth})
        AddProjectPanel(node, QStringLiteral("Panel %1").arg(node), changed);
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(net.AddGroup(QStringLiteral("Group %1").arg(i)));
        net.FGroups->FRecord.GroupNumber = int16_t(i);
        ASSERT_TRUE(net.FGroups->Post());
        ASSERT_TRUE(net.AddMode(QStringLiteral("Mode Change %1").arg(i)));
    }
    ASSERT_TRUE(net.AddAction(QStringLiteral("Doors")));
    net.FActions->FRecord.DelayMinutes = 5;
    ASSERT_TRUE(net.FActions->Post());
    // Panel 5 alone has a note of its own.
    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    net.FNodes->FRecord.DefaultRingMode = RingModeHotel;
    ASSERT_TRUE(net.FNodes->Post());
    const int nodes[] = {Attached, Configured, Behind, Ninth};
    for (const int node : nodes)
        panel(node).CommsVersion = "4.0";
    Show(
        [&] {
            FullCompare();
            for (const int node : nodes) {
                Tick(node);
                Row(node)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
            }
            Synchronize();
        },
        0, [&](DialogScript& s) {
            s.Form("frmStrings", [&](QDialog* d) {
                auto* list = static_cast<TfrmStrings*>(d);
                shownLines = list->Lines();
                const QRect screen = list->screen()->availableGeometry();
                const QRect shown = list->frameGeometry();
                EXPECT_TRUE(screen.contains(shown)) << shown.width() << "x" << shown.height() << " at " << shown.x()
                                                    << "," << shown.y();
                EXPECT_GE(list->height(), screen.height() * 9 / 10 - 1);
                EXPECT_GT(list->rtfStrings->verticalScrollBar()->maximum(), 0);
                if (const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR"); !folder.isEmpty()) {
                    RunUntil([&] { return list->windowHandle() && list->windowHandle()->isExposed(); });
                    QCoreApplication::processEvents();
                    list->screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("sync-notes.png")));
                    QScrollBar& bar = *list->rtfStrings->verticalScrollBar();
                    bar.setValue(bar.maximum());
                    QCoreApplication::processEvents();
                    list->screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("sync-notes-end.png")));
                }
                list->cmdOK->click();
            });
        });
    EXPECT_GT(shownLines.size(), 80);
    EXPECT_TRUE(shownLines.contains("    Mode Change 40"));
    EXPECT_TRUE(shownLines.contains("Panel 5 (comms 4.0) does not hold these panel settings, not sent:"));
}

// Failure lines and notes in one run: the notes follow the failures after a blank line, under the
// failure heading.
TEST_F(Sync, NotesFollowTheFailuresAfterABlankLine)
{
    ASSERT_TRUE(net.AddMode(QStringLiteral("Night Shift")));
    panel(Configured).CommsVersion = "4.0";
    Show(
        [&] {
            FullCompare();
            Tick(Configured);
            Row(Configured)->setText(TfrmPC::colMark, TfrmPC::SendToPanelArrow());
            // Panel 9 holds nothing yet: its read fails.
            Tick(Ninth);
            Row(Ninth)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
            Synchronize();
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    EXPECT_EQ(shownHeading, kHeading);
    const qsizetype blank = shownLines.indexOf(QString());
    ASSERT_GT(blank, 0) << shownLines.join('\n').toStdString();
    for (qsizetype i = 0; i < blank; ++i)
        EXPECT_TRUE(shownLines[i].startsWith("Node 9")) << shownLines[i].toStdString();
    EXPECT_EQ(shownLines.mid(blank + 1),
              (QStringList{"Panel 5 (comms 4.0) does not hold groups or sensor mode changes, not sent:",
                           "    Night Shift"}));
    // The failures in red; the notes, which need no action, in the list's ordinary text colour.
    ASSERT_EQ(shownColours.size(), shownLines.size());
    for (qsizetype i = 0; i < shownLines.size(); ++i) {
        if (i < blank) {
            EXPECT_EQ(shownColours[i], QColor(Qt::red)) << shownLines[i].toStdString();
        } else if (i > blank) {
            EXPECT_EQ(shownColours[i], QGuiApplication::palette().color(QPalette::Text)) << shownLines[i].toStdString();
        }
    }
}

// The notes of a run over several panels at several comms versions: panels are named together
// only where version, note and items are all alike, in the order the panels first came, each
// panel once.
TEST(Notes, OnlyPanelsAlikeInVersionNoteAndItemsAreNamedTogether)
{
    const QString entries = QStringLiteral("groups or sensor mode changes");
    const QString flags = QStringLiteral("alert, technical alarm or security output flags");
    auto note = [](int node, const char* comms, const QString& what, const QStringList& items) {
        return TPanelNote{node, QLatin1String(comms), QLatin1String(kNotHeldVerb), what, QStringLiteral("not sent"),
                          items};
    };
    const QStringList lobby = {"Lobby"};
    const QStringList night = {"Night Shift"};
    const QStringList both = {"Lobby", "Night Shift"};
    struct Case {
        const char* what;
        std::vector<TPanelNote> notes;
        QStringList lines;
    } cases[] = {
        {"one panel", {note(5, "4.0", entries, lobby)},
         {"Panel 5 (comms 4.0) does not hold groups or sensor mode changes, not sent:", "    Lobby"}},
        {"three panels alike",
         {note(3, "4.0", entries, both), note(5, "4.0", entries, both), note(7, "4.0", entries, both)},
         {"Panels 3, 5 and 7 (comms 4.0) do not hold groups or sensor mode changes, not sent:", "    Lobby",
          "    Night Shift"}},
        {"four panels at two versions",
         {note(3, "2.0", entries, lobby), note(5, "4.0", entries, lobby), note(7, "2.0", entries, lobby),
          note(9, "4.0", entries, lobby)},
         {"Panels 3 and 7 (comms 2.0) do not hold groups or sensor mode changes, not sent:", "    Lobby",
          "Panels 5 and 9 (comms 4.0) do not hold groups or sensor mode changes, not sent:", "    Lobby"}},
        {"alike but for the items",
         {note(3, "4.0", entries, lobby), note(5, "4.0", entries, night), note(9, "4.0", entries, lobby)},
         {"Panels 3 and 9 (comms 4.0) do not hold groups or sensor mode changes, not sent:", "    Lobby",
          "Panel 5 (comms 4.0) does not hold groups or sensor mode changes, not sent:", "    Night Shift"}},
        {"alike but for the note",
         {note(3, "2.0", entries, lobby), note(3, "2.0", flags, lobby), note(5, "2.0", entries, lobby),
          note(7, "3.0", flags, lobby)},
         {"Panels 3 and 5 (comms 2.0) do not hold groups or sensor mode changes, not sent:", "    Lobby",
          "Panel 3 (comms 2.0) does not hold alert, technical alarm or security output flags, not sent:",
          "    Lobby",
          "Panel 7 (comms 3.0) does not hold alert, technical alarm or security output flags, not sent:",
          "    Lobby"}},
        {"a panel noted twice is named once",
         {note(5, "4.0", entries, lobby), note(5, "4.0", entries, lobby), note(7, "4.0", entries, lobby)},
         {"Panels 5 and 7 (comms 4.0) do not hold groups or sensor mode changes, not sent:", "    Lobby"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NoteLines(c.notes).join('\n').toStdString(), c.lines.join('\n').toStdString());
    }
}

// A read from a panel whose replies do not carry all that its send wrote: what the project held
// of an entry stays as it was (a device filter too), a new entry takes a new entry's defaults,
// never a 0 nobody chose, and the notes name both beside the run's result. Above 4.9 the replies
// carry it all.
TEST_F(Sync, AReadNamesWhatThePanelDoesNotReportAndKeepsOrDefaultsIt)
{
    // Doors' zone cause is a range, Lobby's a zone of its own: either is a zone cause its filter
    // belongs to.
    auto addAction = [this](TNetwork& project, const QString& name) {
        ASSERT_TRUE(project.AddAction(name));
        RActionRec& a = project.FActions->FRecord;
        a.Operator = 2;
        a.OutputType = 1;
        if (name == QLatin1String("Doors")) {
            a.InputZoneFrom = 10;
            a.InputZoneTo = 20;
        } else {
            a.InputZones.SetZone(0, Configured * ZonesPerNode + 7);
        }
        a.DelayMinutes = 5;
        a.DurationHours = 1;
        a.DurationMinutes = 30;
        a.Tone = 3;
        a.DeviceFilter = 2;
        CountMembers(a);
        ASSERT_TRUE(project.FActions->Post());
    };
    // The panel was given both actions and a mode change; the project knows only the first action.
    addAction(source, QStringLiteral("Doors"));
    addAction(source, QStringLiteral("Lobby"));
    ASSERT_TRUE(source.AddMode(QStringLiteral("Night Shift")));
    source.FModes->FHeader.DurationHours = 8;
    ASSERT_TRUE(source.FModes->Post(0));
    addAction(net, QStringLiteral("Doors"));
    const RActionRec fresh = [] {
        auto r = std::make_unique<RActionRec>();
        TWAction::SetDefaults(*r);
        return *r;
    }();

    // Panels 5, 7 and 9 at three versions; the project has no panel 7.
    const std::pair<int, const char*> stocked[] = {{Configured, "4.0"}, {Behind, "4.9"}, {Ninth, "5.0"}};
    for (const auto& [node, comms] : stocked) {
        panel(node).CommsVersion = comms;
        ASSERT_NO_FATAL_FAILURE(Stock(node, QStringLiteral("Panel %1").arg(node), 4));
    }
    const QString head = QStringLiteral("Panel %1 (comms %2) does not report these settings, ");
    const QString defaults = head + "set to a new panel's or entry's defaults (check them before sending):";
    const QString kept = head + "kept as the project held them:";
    struct Case {
        int node;
        QByteArray comms;
        QStringList notes;
    } cases[] = {
        {Configured, "4.0",
         {defaults.arg(Configured).arg("4.0"), "    Action Lobby (duration)", kept.arg(Configured).arg("4.0"),
          "    Action Doors (duration)"}},
        {Behind, "4.9",
         {defaults.arg(Behind).arg("4.9"), "    Panel Data (day/night hour map)",
          "    Action Lobby (delay, duration, tone, device filter)", "    Mode Change Night Shift (duration, day values)",
          kept.arg(Behind).arg("4.9"), "    Action Doors (delay, duration, tone, device filter)"}},
        {Ninth, "5.0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comms.toStdString());
        // New entries each time.
        for (bool more = net.FActions->First(); more; more = net.FActions->Next(net.FActions->FRecNo))
            if (net.FActions->FRecord.Name.str() == QLatin1String("Lobby")) {
                ASSERT_TRUE(net.DeleteAction(net.FActions->FRecNo));
            }
        while (net.FModes->First())
            ASSERT_TRUE(net.FModes->Delete(net.FModes->FHeaderRecNo));
        shownLines.clear();
        Show(
            [&] {
                FullCompare();
                Tick(c.node);
                Row(c.node)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
                Synchronize();
            },
            0, [&](DialogScript& s) {
                if (!c.notes.isEmpty())
                    ExpectFailureList(s);
            });
        EXPECT_EQ(shownLines.join('\n').toStdString(), c.notes.join('\n').toStdString());
        if (!c.notes.isEmpty()) {
            EXPECT_EQ(shownHeading, "Synchronization Process - settings the panels do not hold or do not report");
        }
        const bool all = c.comms == "5.0";
        for (const char* name : {"Doors", "Lobby"}) {
            SCOPED_TRACE(name);
            bool found = net.FActions->First();
            while (found && net.FActions->FRecord.Name.str() != QLatin1String(name))
                found = net.FActions->Next(net.FActions->FRecNo);
            ASSERT_TRUE(found);
            const RActionRec& a = net.FActions->FRecord;
            // The project's own entry keeps its settings; a new one has them where the reply
            // carries them, else a new entry's.
            const bool asSent = all || QByteArray(name) == "Doors";
            EXPECT_EQ(a.DelayMinutes, asSent ? 5 : fresh.DelayMinutes);
            EXPECT_EQ(a.DurationHours * 60 + a.DurationMinutes,
                      asSent ? 90 : fresh.DurationHours * 60 + fresh.DurationMinutes);
            EXPECT_EQ(a.Tone, asSent ? 3 : fresh.Tone);
            EXPECT_EQ(a.DeviceFilter, asSent ? 2 : fresh.DeviceFilter);
            EXPECT_EQ(a.Operator, 2);
        }
    }
}

// An entry new to the project when the read began has a new entry's defaults wherever the read
// meets it again: the second panel's notes say so as the first's do, and never call it kept.
TEST_F(Sync, AnEntryTheReadCreatedIsNamedAsDefaultedOnEveryPanel)
{
    ASSERT_TRUE(source.AddAction(QStringLiteral("Lobby")));
    source.FActions->FRecord.Operator = 2;
    source.FActions->FRecord.DurationMinutes = 30;
    ASSERT_TRUE(source.FActions->Post());
    for (const int node : {Configured, Ninth}) {
        panel(node).CommsVersion = "4.0";
        ASSERT_NO_FATAL_FAILURE(Stock(node, QStringLiteral("Panel %1").arg(node), 4));
    }
    shownLines.clear();
    Show(
        [&] {
            FullCompare();
            for (const int node : {Configured, Ninth}) {
                Tick(node);
                Row(node)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
            }
            Synchronize();
        },
        0, [&](DialogScript& s) { ExpectFailureList(s); });
    EXPECT_EQ(shownLines.join('\n').toStdString(),
              QStringList({"Panels 5 and 9 (comms 4.0) do not report these settings, set to a new panel's or entry's "
                           "defaults (check them before sending):",
                           "    Action Lobby (duration)"})
                  .join('\n')
                  .toStdString());
}

// An entry a panel could not report settings of, created by the read, takes them from a later panel
// that reports them: the note of the first panel goes, its heading with it, and the run shows no list.
TEST_F(Sync, ANoteALaterPanelAnsweredGoesWithItsHeading)
{
    ASSERT_TRUE(source.AddAction(QStringLiteral("Lobby")));
    source.FActions->FRecord.Operator = 2;
    source.FActions->FRecord.DurationMinutes = 30;
    ASSERT_TRUE(source.FActions->Post());
    const std::pair<int, const char*> stocked[] = {{Configured, "4.0"}, {Ninth, "5.0"}};
    for (const auto& [node, comms] : stocked) {
        panel(node).CommsVersion = comms;
        ASSERT_NO_FATAL_FAILURE(Stock(node, QStringLiteral("Panel %1").arg(node), 4));
    }
    shownLines.clear();
    // No list is expected: one that shows would be an unexpected box.
    Show([&] {
        FullCompare();
        for (const int node : {Configured, Ninth}) {
            Tick(node);
            Row(node)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
        }
        Synchronize();
    });
    EXPECT_TRUE(shownLines.isEmpty()) << shownLines.join('\n').toStdString();
    EXPECT_TRUE(pc->FNotes.empty()) << NoteLines(pc->FNotes).join('\n').toStdString();
    ASSERT_TRUE(net.FActions->First());
    EXPECT_EQ(net.FActions->FRecord.Name.str(), "Lobby");
    EXPECT_EQ(net.FActions->FRecord.DurationMinutes, 30);
}

// A read that meets a failure leaves the panel's change time as it was, so the next compare does
// not show the project as holding what the panel holds; a clean read takes the panel's date.
TEST_F(Sync, OnlyAReadWithoutFailureTakesThePanelsDate)
{
    Stock(Behind, "Store Room", 12);
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    const double before = net.FNodes->FRecord.ChangeTime;
    for (const bool garbled : {true, false}) {
        SCOPED_TRACE(garbled ? "a local input's reply garbled" : "clean");
        // The panel on the cable holds what panel 7 was given.
        panel(Attached).Stored = panel(Behind).Stored;
        panel(Attached).Clock = panel(Behind).Clock;
        panel(Attached).Records.clear();
        if (garbled)
            panel(Attached).SetRecord(0x09, Bytes({1}), QByteArray(54, 'x'));
        shownLines.clear();
        Show(
            [&] {
                FullCompare();
                Tick(Attached);
                Row(Attached)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
                Synchronize();
                EXPECT_EQ(Mark(Attached) == "=", !garbled);
            },
            0, [&](DialogScript& s) {
                if (garbled)
                    ExpectFailureList(s);
            });
        ASSERT_TRUE(net.FNodes->FindNode(Attached));
        if (garbled) {
            EXPECT_EQ(shownLines.join('\n').toStdString(), "Node 3 Local Input 2 Invalid data from panel");
            EXPECT_EQ(net.FNodes->FRecord.ChangeTime, before);
        } else {
            EXPECT_TRUE(shownLines.isEmpty()) << shownLines.join('|').toStdString();
            EXPECT_EQ(ClockText(StampFields(net.FNodes->FRecord.ChangeTime)), panel(Attached).Clock);
        }
    }
}

// A display repeater read from comms 4.0 on takes the panel's date as a panel does, so that its
// row then shows the project holding what the repeater holds.
TEST_F(Sync, ARepeatersReadTakesItsDate)
{
    panel(Attached).PanelType = 3;
    panel(Attached).CommsVersion = "4.0";
    ASSERT_TRUE(source.AddNode(QStringLiteral("Front Door"), "L", false, false));
    source.FNodes->FRecord.NodeNumber = Attached;
    source.FNodes->FRecord.PanelText = QStringLiteral("Reception");
    ASSERT_TRUE(source.FNodes->Post());
    pc->FNetwork = &source;
    pc->FFailures = QStringList();
    pc->SendConfiguration(Attached);
    ASSERT_TRUE(pc->FFailures->isEmpty()) << pc->FFailures->join('|').toStdString();
    pc->FNetwork = nullptr;
    pc->FFailures.reset();
    panel(Attached).Clock = ClockText({QDate(2024, 6, 1), QTime(12, 0)});
    Show([&] {
        FullCompare();
        Tick(Attached);
        Row(Attached)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
        Synchronize();
        EXPECT_EQ(Mark(Attached), "=");
    });
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    EXPECT_EQ(net.FNodes->FRecord.Protocol, 'L');
    EXPECT_EQ(net.FNodes->FRecord.Name.str(), "Front Door");
    EXPECT_EQ(ClockText(StampFields(net.FNodes->FRecord.ChangeTime)), panel(Attached).Clock);
}

}  // namespace
