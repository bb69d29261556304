// The panel connection window shown through the modal hook against the emulator: its scan of the
// panel network and the transfer list it fills, the list's selection, type check and fetch on
// check, and how the window opens its port and closes.
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ListView.h"
#include "platform/LocaleText.h"
#include "tests/comms/TransferListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TimeZoneScope.h"

namespace {

using F = TPanelEmulator::TFault;

// The quick scan of the whole network: what each row says, the attached panel's icon, the three
// panel lists, address 1 asked twice and every other once, each waited for with the scan's own
// time-out (the protocol's 20 s unless a test shortens it), the search window's bar telling how
// many addresses are done; a second show starts afresh.
TEST_F(Scan, QuickScanListsConfiguredAndFoundPanelsSideBySide)
{
    EXPECT_EQ(TfrmPC::TTimeouts{}.Scan, 20000);
    pc->Timeouts.Scan = kReplyWaitMs + 1;  // apart from every other wait
    // The fixture cuts the waits for empty addresses short, so the panels that answer show the wait.
    std::set<int> waits;
    std::map<int, std::tuple<int, int, int>> bar;  // address: the bar's minimum, position and maximum
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x02 && emu.FindPanel(r.Addr))
            waits.insert(pc->tmrTimeout->isActive() ? pc->tmrTimeout->interval() : -1);
        if (r.Cmd == 0x02) {
            const QProgressBar* b = netfnd->aniNetFind;
            bar[r.Addr] = {b->minimum(), b->value(), b->maximum()};
        }
    });
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        emu.Requests.clear();
        bar.clear();
        Show([&] {
            EXPECT_EQ(Nodes(), (QStringList{"3", "5", "7"}));
            const QString date = TfrmPC::ConfigDateText(changed);
            EXPECT_EQ(date, "01/03/2024 09:30 AM");
            EXPECT_EQ(Texts(Attached), (QStringList{"", "3", "Main Hall", date, "-->", "(Panel Found)", "", "Arvel"}));
            EXPECT_EQ(Texts(Configured), (QStringList{"", "5", "Stores", date, "!", "", "", ""}));
            EXPECT_EQ(Texts(Behind), (QStringList{"", "7", "", "", "<--", "(Panel Found)", "", "Arvel"}));
            for (int node : {Attached, Configured, Behind}) {
                EXPECT_EQ(Row(node)->checkState(0), Qt::Unchecked);
                EXPECT_EQ(Row(node)->icon(0).isNull(), node != Attached) << node;
            }
            for (const QComboBox* list : {pc->cmbEventPanel, pc->cmbVPanel, pc->cmbAnalog})
                EXPECT_EQ(Items(list), (QStringList{"03 ", "07 "}));
            EXPECT_TRUE(pc->actSynchronize->isEnabled());
            EXPECT_TRUE(pc->cmdSyncTime->isEnabled());
            EXPECT_TRUE(pc->actTag->isEnabled());
            EXPECT_TRUE(pc->lsvTransfere->selectedItems().isEmpty());
            EXPECT_TRUE(pc->isEnabled());
            EXPECT_FALSE(netfnd->isVisible());
            EXPECT_EQ(pc->FAttachedNode, Attached);
        });
        ASSERT_FALSE(emu.Requests.empty());
        EXPECT_EQ(emu.Requests.front().Seq, 1);
        EXPECT_EQ(Identifies(1), 2);
        for (int node = 2; node <= 64; ++node)
            ASSERT_EQ(Identifies(node), 1) << node;
        EXPECT_EQ(emu.CountOf(0x6B), 1);
        EXPECT_EQ(pc->FAttachedNode, 0);  // forgotten once the window closed
        ASSERT_EQ(bar.size(), 64u);
        for (const auto& [node, shown] : bar)
            ASSERT_EQ(shown, std::make_tuple(0, node - 1, 64)) << node;
    }
    EXPECT_EQ(waits, std::set<int>{kReplyWaitMs + 1});
}

// The change times show on a twelve-hour clock: the hour after midnight and the hour after noon
// are 12, never 00.
TEST(ScanDates, ChangeTimesShowOnATwelveHourClock)
{
    const struct {
        QTime time;
        const char* shown;
    } cases[] = {
        {QTime(0, 0), "12:00 AM"},  {QTime(0, 15), "12:15 AM"}, {QTime(1, 5), "01:05 AM"},
        {QTime(11, 59), "11:59 AM"}, {QTime(12, 0), "12:00 PM"}, {QTime(12, 15), "12:15 PM"},
        {QTime(13, 5), "01:05 PM"},  {QTime(23, 59), "11:59 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString text = TfrmPC::ConfigDateText(StampOf(QDate(2024, 3, 1), c.time));
        EXPECT_EQ(text.section(u' ', 1).replace(TimeSeparator(), u':'), QLatin1String(c.shown));
    }
}

// A virtual panel assigned to another panel gets no row but stays in the panel lists; Stop ends
// the scan where it is, with the buttons set from the rows so far.
TEST_F(Scan, VirtualPanelsGetNoRowAndStopKeepsTheRowsSoFar)
{
    pc->FVirtualAssignments = {{Attached, Behind}};
    StopAt(8);
    Show([&] {
        EXPECT_EQ(Nodes(), (QStringList{"3", "5"}));
        EXPECT_EQ(Items(pc->cmbVPanel), (QStringList{"03 ", "07 "}));
    });
    EXPECT_EQ(Identifies(9), 0);
    pc->FVirtualAssignments.clear();

    QObject::disconnect(&emu, nullptr, netfnd.get(), nullptr);
    emu.Panels.clear();
    for (int node = 1; node <= 25; ++node)
        emu.AddPanel(node);
    StopAt(21);
    Show([&] {
        QStringList want;
        for (int node = 1; node <= 20; ++node)
            want << QString::number(node);
        EXPECT_EQ(Nodes(), want);
        EXPECT_TRUE(pc->actSynchronize->isEnabled());
        EXPECT_FALSE(netfnd->FStop);
    });
    EXPECT_EQ(Identifies(22), 0);
}

// Every column of the transfer list shows its caption and what its rows hold whole, side by side
// in the window at its own size: names of the longest length, the found and type texts, the dates.
TEST_F(Scan, TransferColumnsShowTheirTextsWhole)
{
    for (const int node : {Attached, Configured}) {
        ASSERT_TRUE(net.FNodes->FindNode(node));
        net.FNodes->FRecord.Name = node == Attached ? QStringLiteral("North Wing Hall") : QStringLiteral("Plant Room West");
        ASSERT_TRUE(net.FNodes->Post());
    }
    emu.FindPanel(Attached)->Name = "Reception Annex";
    emu.FindPanel(Behind)->PanelType = 16;
    StopAt(8);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full compare" : "quick scan");
        pc->FFullScan = full;
        Show([&] {
            QTreeWidget* list = pc->lsvTransfere;
            ASSERT_EQ(list->topLevelItemCount(), 3);
            int total = 0;
            for (int c = 0; c < list->columnCount(); ++c) {
                SCOPED_TRACE(c);
                EXPECT_LE(list->header()->sectionSizeHint(c), list->columnWidth(c));
                // The view measures its rows itself (public through its base).
                EXPECT_LE(static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c), list->columnWidth(c));
                total += list->columnWidth(c);
            }
            EXPECT_LE(total, list->viewport()->width());
        });
    }
}

// A full compare asks names and dates: equal "Modified" texts make "=" though the times differ
// within the minute; a date that is no number counts as none.
TEST_F(Scan, FullCompareTakesNamesAndDates)
{
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    net.FNodes->FRecord.ChangeTime = changed + 20.0 / 86400;  // 09:30:20; the panel says 09:30
    ASSERT_TRUE(net.FNodes->Post());
    ASSERT_TRUE(net.FNodes->FindNode(Configured));
    net.FNodes->FRecord.ChangeTime = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(net.FNodes->Post());
    emu.FindPanel(Attached)->Clock = "202403010930";
    emu.FindPanel(Behind)->Clock = "000000000000";
    pc->FFullScan = true;
    StopAt(8);
    Show([&] {
        EXPECT_EQ(Texts(Attached).mid(4), (QStringList{"=", "Panel 3", "01/03/2024 09:30 AM", "Arvel"}));
        EXPECT_EQ(Texts(Configured)[4], "=");  // no time on either side
        EXPECT_EQ(Texts(Behind).mid(4), (QStringList{"<--", "Panel 7", "00/00/0000 00:00", "Arvel"}));
        EXPECT_EQ(Items(pc->cmbAnalog), (QStringList{"03 Panel 3", "07 Panel 7"}));
    });
    EXPECT_EQ(emu.CountOf(0x2E), 2);
}

// The "Modified" texts take the system's date and time separators, and show a change time as it is
// stored, also in the hour the local clock skips: New York's clocks spring forward from 02:00 to
// 03:00 on 8 March 2026.
TEST_F(Scan, ModifiedTextsTakeTheSystemSeparatorsAndShowTheStoredTime)
{
    TimeZoneScope newYork("America/New_York");
    LocaleScope german(QLocale::German, QLocale::Germany);
    ASSERT_TRUE(net.FNodes->FindNode(Attached));
    net.FNodes->FRecord.ChangeTime = StampOf(QDate(2026, 3, 8), QTime(2, 30));
    ASSERT_TRUE(net.FNodes->Post());
    emu.FindPanel(Attached)->Clock = "202603080230";
    emu.FindPanel(Behind)->Clock = "202403011530";
    pc->FFullScan = true;
    StopAt(8);
    Show([&] {
        EXPECT_EQ(Texts(Attached).mid(3),
                  (QStringList{"08.03.2026 02:30 AM", "=", "Panel 3", "08.03.2026 02:30 AM", "Arvel"}));
        EXPECT_EQ(Texts(Configured)[3], "01.03.2024 09:30 AM");
        EXPECT_EQ(Texts(Behind)[6], "01.03.2024 03:30 PM");
    });
}

// The pages as each show leaves them: the transfer page first, no logo page, the analogue page's
// loops 3 and 4 only outside a Lite project.
TEST_F(Scan, EachShowStartsOnTheTransferPageWithTheLoopsOfTheProject)
{
    for (const bool liteProject : {true, false}) {
        lite = liteProject;
        StopAt(2);
        Show([&] {
            EXPECT_EQ(pc->pgcMain->currentWidget(), pc->tabTransfer);
            EXPECT_FALSE(pc->pgcMain->isTabVisible(pc->pgcMain->indexOf(pc->tabLogo)));
            EXPECT_FALSE(pc->cmdSendLogo->isVisible());
            EXPECT_TRUE(pc->radLoops[0]->isChecked());
            EXPECT_TRUE(pc->radLoops[1]->isVisibleTo(pc->tabAnalogue));
            EXPECT_EQ(pc->radLoops[2]->isVisibleTo(pc->tabAnalogue), !liteProject);
            EXPECT_EQ(pc->radLoops[3]->isVisibleTo(pc->tabAnalogue), !liteProject);
            EXPECT_EQ(pc->FLedLabels[0]->text(), "Power On");
            pc->pgcMain->setCurrentWidget(pc->tabAnalogue);
        });
        QObject::disconnect(&emu, nullptr, netfnd.get(), nullptr);
    }
}

TEST_F(Scan, ThousandthsOfADayFitThirtyTwoBits)
{
    const struct {
        double stamp;
        int want;
    } cases[] = {{1.0005, 1000}, {-2.5, -2500}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0},
                 {1e7, 0}, {-1e7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TfrmPC::Thousandths(c.stamp), c.want) << c.stamp;
}

// An "Annun." panel where the project has a common panel cannot be transferred: selecting its row
// says so and closes the window.
TEST_F(Scan, PanelTypeThatContradictsTheProjectClosesTheWindow)
{
    emu.FindPanel(Attached)->PanelType = 4;
    StopAt(8);
    bool closed = false;
    Show(
        [&] {
            EXPECT_EQ(Texts(Attached)[7], "Annun.");
            pc->lsvTransfere->setCurrentItem(Row(Attached));
            closed = !pc->isVisible();
        },
        0, [](DialogScript& s) { s.Message("Incorrect panel type. Cannot transfer. Please check you configuration"); });
    EXPECT_TRUE(closed);
}

// Ticking a quick-scan row fetches the panel's name and date; a row ticked while that runs keeps
// its tick and is fetched in its turn, and the list is usable afterwards.
TEST_F(Scan, TickingARowFetchesItsPanelAndATickMeanwhileIsFetchedInItsTurn)
{
    emu.FindPanel(Attached)->Clock = "202403010930";
    pc->FetchPauseMs = 0;
    StopAt(8);
    Show([&] {
        QTreeWidgetItem* attached = Row(Attached);
        QTreeWidgetItem* behind = Row(Behind);
        bool busySeen = false;
        const auto during = QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&](const auto& r) {
            if (r.Cmd == 0x07 && r.Addr == Attached && !busySeen) {
                busySeen = pc->FListBusy;
                behind->setCheckState(0, Qt::Checked);
            }
        });
        attached->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(RunUntil([&] { return behind->text(TfrmPC::colPanel) == "Panel 7"; }));
        QObject::disconnect(during);
        EXPECT_TRUE(busySeen);
        EXPECT_TRUE(RunUntil([&] { return !pc->FListBusy; }));
        EXPECT_EQ(Texts(Attached).mid(4), (QStringList{"=", "Panel 3", "01/03/2024 09:30 AM", "Arvel"}));
        EXPECT_EQ(attached->checkState(0), Qt::Unchecked);  // "=" rows never stay ticked
        EXPECT_EQ(Texts(Behind).mid(4, 2), (QStringList{"<--", "Panel 7"}));
        EXPECT_EQ(behind->checkState(0), Qt::Checked);
        EXPECT_EQ(pc->actTag->text(), "UnTag");
        EXPECT_TRUE(pc->actFullCompare->isEnabled());
        EXPECT_EQ(pc->lsvTransfere->cursor().shape(), Qt::ArrowCursor);
        // Each panel was asked once.
        for (int node : {Attached, Behind}) {
            int names = 0;
            for (const auto& r : emu.Requests)
                names += r.Cmd == 0x07 && r.Addr == node;
            EXPECT_EQ(names, 1) << node;
        }
    });
}

// "CommPort" 2 is COM3; a port choice past COM8 cannot be opened: the window says so and closes.
TEST_F(Scan, ThePortComesFromTheCommPortSetting)
{
    pc->ClosePort();
    qputenv("PELLORIN_COM3", emu.DevicePath().toLocal8Bit());
    StopAt(8);
    Show([&] { EXPECT_EQ(Nodes(), (QStringList{"3", "5", "7"})); }, 2);
    qunsetenv("PELLORIN_COM3");
    EXPECT_GT(emu.CountOf(0x02), 0);

    emu.Requests.clear();
    Show({}, 9, [](DialogScript& s) { s.Message("Failed to open COM port - please set up in the Options menu", TMsgDlgType::mtError); });
    EXPECT_TRUE(emu.Requests.empty());
}

// Closing the window while the scan waits ends the scan at once; nothing shows it again.
TEST_F(Scan, ClosingTheWindowEndsTheScanAtOnce)
{
    // A wait far longer than the window may take to close on a loaded machine: a scan that ran
    // on to the wait's end would still be told from one that ended at once.
    SetWaits(30000);
    emu.Inject(F::Silent, TPanelEmulator::Always);
    pc->Setup(&net, TPortIndex{0}, TDialUp{false}, THideModemList{false}, TLiteFlag{false});
    DialogScript script;
    QElapsedTimer clock;
    script.Form("frmPC", [&](QDialog*) {
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, pc.get(), [&] {
            clock.start();
            pc->reject();
        });
        EXPECT_TRUE(RunUntil([&] { return !pc->isVisible(); }));
    });
    ShowModal(pc.get());
    EXPECT_TRUE(script.Done());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(Delivered());
    EXPECT_EQ(emu.CountOf(0x02), 1);
    EXPECT_FALSE(pc->isVisible());
    EXPECT_FALSE(netfnd->isVisible());
    EXPECT_FALSE(pc->PortOpen());
    pc->EndTransfer();
    EXPECT_FALSE(pc->isVisible());
}

// Requests to the cable address take the reply of whichever panel is on the cable (here node 3).
TEST_F(Scan, RequestsToTheCableAddressTakeTheAttachedPanelsReply)
{
    TEmuPanel& attached = *emu.FindPanel(Attached);
    attached.InterfaceName = "Ground Floor";
    attached.PanelRecord = "RECORD";
    attached.SetRecord(0x2C, Bytes({0}), "0001ROW");
    const quint8 cable = TfrmPC::AttachedPanel;
    const struct {
        const char* what;
        std::function<bool()> asks;
    } cases[] = {
        {"name", [&] { return pc->ReadPanelName(cable) == "Panel 3"; }},
        {"clock", [&] { return pc->ReadPanelClock(cable) != 0; }},
        {"comms version", [&] { return pc->ReadCommsVersion(cable, false) == "4.0"; }},
        {"code version", [&] { return pc->ReadProtocolVersion(cable) == "1.00"; }},
        {"interface entry", [&] { return pc->ReadInterfaceEntry(cable, 0) == "0001ROW"; }},
        {"interface entry checked", [&] { return pc->ReadInterfaceEntryChecked(cable, 0) == "0001ROW"; }},
        {"interface name", [&] { return pc->ReadInterfaceName(cable) == "Ground Floor"; }},
        {"panel record", [&] { return pc->ReadPanelRecord(cable) == "RECORD"; }},
        {"identification", [&] { return pc->IdentifyPanel(cable, false) && pc->FPanelType == 1; }},
    };
    for (const auto& c : cases) {
        emu.Requests.clear();
        EXPECT_TRUE(c.asks()) << c.what;
        EXPECT_TRUE(Delivered());
        EXPECT_EQ(emu.Requests.size(), 1u) << c.what;  // the first reply served
    }
    // The scan's 0x6B learns the attached node from the address of the reply.
    pc->FNetwork = &net;
    StopAt(4);
    Show([&] { EXPECT_EQ(pc->FAttachedNode, Attached); });
}

}  // namespace
