// Every way out of a Synchronize that sends two panels (3 on the cable, 5 behind it), taken at a
// chosen request inside each part of the send: Cancel, the line going deaf, the line closing, the
// connection window's close box and the program's quit. After each: the lines shown, the marks of
// the final scan and of the next Full Compare (in a connection window of its own, as after the
// program started again), what the emulated panels hold, and the project in memory and on disk.
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidget>

#include "model/RecordFile.h"
#include "model/WAction.h"
#include "model/WLoop.h"
#include "platform/ApplicationObject.h"
#include "tests/comms/TransferListFixture.h"
#include "tests/support/FileBytes.h"
#include "ui/ZpStrings.h"

namespace {

using F = TPanelEmulator::TFault;

// The panels as the run found them: blank from the factory, or holding the project already (a
// send again, the usual case).
enum class TKind { Blank, Again };
enum class TWay { Cancel, Deaf, Closed, CloseBox, Quit };
// Panel 3 as the program left it: part-way in programming mode, programmed whole and restarted,
// or programmed whole without a restart the panel acknowledged.
enum class TThree { PartWay, Whole, Unrestarted };

const QString kCancelled3 = QStringLiteral("Node 3 Transfer cancelled, configuration not completely downloaded");
const QString kCancelled5 = QStringLiteral("Node 5 Transfer cancelled, configuration not completely downloaded");
const QString kStopped3 = QStringLiteral("Node 3 Panel stopped answering, configuration not completely downloaded");
const QString kTimeOut3 = QStringLiteral("Node 3 Time out programming panel data ");
const QString kActionFailed3 = QStringLiteral("Node 3 Failure programming Action Doors");
const QString kInvalid3 = QStringLiteral("Node 3  Panel configuration invalid, Programming errors occurred");
const QString kNotFound5 = QStringLiteral("Node 5 Not found on network, Unable to download");
const QString kPartWay3 = QStringLiteral("Node 3 Left part-way, in programming mode: send its configuration again");
const QString kUntouched5 = QStringLiteral("Node 5 Not transferred: Synchronize stopped when the window was closed");
const QString kSW2_3 = QStringLiteral("Node 3 ") + TfrmPC::NeedsSW2Text();

struct TWayOut;
void PrintTo(const TWayOut& w, std::ostream* out);

struct TWayOut {
    const char* name;
    TKind kind;
    quint8 cmd;  // the way is taken as the first request of this command to `node` comes in
    int node;
    TWay way;
    TThree three;
    bool fiveSent;      // panel 5 holds the whole configuration this run sent it
    bool programming3;  // the emulated panel 3 is left in programming mode
    QStringList lines;  // the failure list, in order; none: no list is shown
};

void PrintTo(const TWayOut& w, std::ostream* out) { *out << w.name; }

const TWayOut kWaysOut[] = {
    {"again, panel data, Cancel", TKind::Again, 0x13, 3, TWay::Cancel, TThree::PartWay, true, true,
     {kCancelled3, kPartWay3}},
    {"again, local output, deaf", TKind::Again, 0x15, 3, TWay::Deaf, TThree::PartWay, false, true,
     {kStopped3, kPartWay3, kNotFound5}},
    {"again, loop point, line closed", TKind::Again, 0x17, 3, TWay::Closed, TThree::PartWay, false, true,
     {kStopped3, kPartWay3, kNotFound5}},
    {"again, cause-and-effect members, close box", TKind::Again, 0x22, 3, TWay::CloseBox, TThree::PartWay, false,
     true, {kCancelled3, kPartWay3, kUntouched5}},
    {"again, cause-and-effect header, quit", TKind::Again, 0x21, 3, TWay::Quit, TThree::PartWay, false, true,
     {kCancelled3, kPartWay3, kUntouched5}},
    {"again, between the panels, Cancel", TKind::Again, 0x02, 5, TWay::Cancel, TThree::Whole, false, false,
     {kCancelled5}},
    // Panel 3 took the restart; its answer never came.
    {"again, between the panels, deaf", TKind::Again, 0x02, 5, TWay::Deaf, TThree::Unrestarted, false, false,
     {kNotFound5, kSW2_3}},
    {"again, held-back restart, Cancel", TKind::Again, 0x04, 3, TWay::Cancel, TThree::Whole, true, false, {}},
    // The panel took the restart; its answer was cut off with the line.
    {"again, held-back restart, line closed", TKind::Again, 0x04, 3, TWay::Closed, TThree::Unrestarted, true,
     false, {kSW2_3}},
    {"again, held-back restart, quit", TKind::Again, 0x04, 3, TWay::Quit, TThree::Whole, true, false, {}},
    {"blank, panel data, close box", TKind::Blank, 0x13, 3, TWay::CloseBox, TThree::PartWay, false, true,
     {kCancelled3, kPartWay3, kUntouched5}},
    {"blank, panel data, deaf", TKind::Blank, 0x13, 3, TWay::Deaf, TThree::PartWay, false, true,
     {kTimeOut3, kPartWay3, kNotFound5}},
    {"blank, local input, quit", TKind::Blank, 0x14, 3, TWay::Quit, TThree::PartWay, false, true,
     {kCancelled3, kPartWay3, kUntouched5}},
    {"blank, loop device, Cancel", TKind::Blank, 0x16, 3, TWay::Cancel, TThree::PartWay, true, true,
     {kCancelled3, kPartWay3}},
    // The action is the last record: its failure is the last of the run.
    {"blank, cause-and-effect header, line closed", TKind::Blank, 0x21, 3, TWay::Closed, TThree::PartWay, false,
     true, {kActionFailed3, kInvalid3, kPartWay3, kNotFound5}},
    {"blank, between the panels, close box", TKind::Blank, 0x02, 5, TWay::CloseBox, TThree::Whole, false, false,
     {kCancelled5}},
    // The panel took the restart; its answer never came.
    {"blank, held-back restart, deaf", TKind::Blank, 0x04, 3, TWay::Deaf, TThree::Unrestarted, true, false,
     {kSW2_3}},
};

// The project configures 3 and 5, each with a loop holding one three-point device, and an action
// whose cause is panel 3's device; the emulator's network is 3 (on the cable), 5 and 7.
class SendWaysOut : public Scan, public ::testing::WithParamInterface<TWayOut> {
protected:
    std::unique_ptr<TfrmStrings> strings;
    QByteArray projectClock;
    // The program's windows belong to its main window: a dialog of its own, shown, would keep the
    // application from quitting whatever the connection window did.
    QWidget mainWindow;
    bool finalScan = false;  // the run scanned the network after the way out

    void BelongToMainWindow()
    {
        for (QWidget* w : std::initializer_list<QWidget*>{pc.get(), trans.get(), netfnd.get(), strings.get()})
            if (w)
                w->setParent(&mainWindow, w->windowFlags());
    }

    void SetUp() override
    {
        Scan::SetUp();
        emu.AddPanel(Configured).PanelType = 1;
        strings = std::make_unique<TfrmStrings>();
        frmStrings = strings.get();
        BelongToMainWindow();
        int cause = -1;
        for (int node : {Attached, Configured}) {
            ASSERT_TRUE(net.FNodes->FindNode(node));
            const int recNo = net.FNodes->FRecNo;
            net.FNodes->FRecord.LoopCount = 1;
            ASSERT_TRUE(net.FNodes->Post());
            ASSERT_TRUE(net.FNodes->SetLoopCount(0, 'H'));
            ASSERT_TRUE(net.FNodes->FLoops->FindLoop(recNo, 0));
            ASSERT_TRUE(net.FNodes->AddDevice({recNo}, {net.FNodes->FLoops->FRecNo}, {5}, 5, 1, "Hall"));
            if (cause < 0)
                cause = net.FNodes->FLoops->FDevices->FRecord.FirstSubDevice;
        }
        ASSERT_TRUE(net.AddAction("Doors"));
        net.FActions->FRecord.InputDevices.Set(0, cause);
        ASSERT_TRUE(net.FActions->Post());
        for (int node : {Attached, Configured}) {
            ASSERT_TRUE(net.FNodes->FindNode(node));
            net.FNodes->FRecord.ChangeTime = changed;
            ASSERT_TRUE(net.FNodes->Post());
        }
        projectClock = "202403010930";
    }
    void TearDown() override
    {
        frmStrings = nullptr;
        // Each goes with the member that holds it, not with the main window.
        for (QWidget* w : mainWindow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setParent(nullptr);
        Scan::TearDown();
    }

    TEmuPanel& panel(int node) { return *emu.FindPanel(node); }
    std::string Mark(int node) const
    {
        return Row(node) ? Row(node)->text(TfrmPC::colMark).toStdString() : std::string("(none)");
    }
    std::map<int, std::string> Marks() const { return {{Attached, Mark(Attached)}, {Configured, Mark(Configured)}}; }

    // Both panels given the project by a whole send beforehand, as the site holds it.
    void SendWhole()
    {
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        for (int node : {Attached, Configured})
            pc->SendConfiguration(node);
        ASSERT_TRUE(pc->FFailures->isEmpty()) << pc->FFailures->join('|').toStdString();
        pc->FNetwork = nullptr;
        pc->FFailures.reset();
        ASSERT_EQ(panel(Attached).Clock, projectClock);
    }

    std::map<QString, QByteArray> ProjectFiles() const
    {
        std::map<QString, QByteArray> out;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            out[f.fileName()] = ReadBytes(f.filePath());
        return out;
    }

    // Takes `way` as the request comes in; the connection made.
    QMetaObject::Connection Arm(const TWayOut& w)
    {
        switch (w.way) {
        case TWay::Deaf:
            emu.InjectAt(w.cmd, w.node, F::Silent, TPanelEmulator::Always);
            ExpireWaitsOnSilence();
            break;
        case TWay::Closed: emu.InjectAt(w.cmd, w.node, F::CutLine); break;
        default: break;
        }
        auto taken = std::make_shared<bool>(false);
        return QObject::connect(&emu, &TPanelEmulator::RequestReceived, &emu, [this, w, taken](const auto& r) {
            // The final scan starts at address 1; the line is back for it.
            if (*taken && r.Cmd == 0x02 && r.Addr == 1) {
                finalScan = true;
                if (w.way == TWay::Deaf)
                    emu.ClearFaults();
            }
            if (*taken || r.Cmd != w.cmd || r.Addr != w.node)
                return;
            *taken = true;
            switch (w.way) {
            case TWay::Cancel: trans->BitBtn1->click(); break;
            case TWay::CloseBox: pc->close(); break;
            case TWay::Quit: {
                // What the application's quit sends (the desktop's session ending, File > Exit).
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                break;
            }
            default: break;
            }
        });
    }
};

TEST_P(SendWaysOut, LeavesThePanelsAndTheProjectAsTheLinesSay)
{
    const TWayOut& w = GetParam();
    if (w.kind == TKind::Again) {
        ASSERT_NO_FATAL_FAILURE(SendWhole());
    }
    const QByteArray clock5 = panel(Configured).Clock;
    const QByteArray clock3 = panel(Attached).Clock;
    const std::map<QString, QByteArray> files = ProjectFiles();
    const quint64 changes = RecordChangeCount();

    QStringList shown;
    std::map<int, std::string> afterRun;
    bool stillOpen = false;
    Show(
        [&] {
            pc->actFullCompare->trigger();
            pc->cmdchangeallR->click();
            for (int node : {Attached, Configured}) {
                const QSignalBlocker quiet(pc->lsvTransfere);
                Row(node)->setCheckState(TfrmPC::colSync, Qt::Checked);
            }
            const QMetaObject::Connection armed = Arm(w);
            pc->actSynchronize->trigger();
            QObject::disconnect(armed);
            stillOpen = pc->isVisible();
            afterRun = Marks();
        },
        0,
        [&](DialogScript& s) {
            if (!w.lines.isEmpty())
                s.Form("frmStrings", [&](QDialog* d) {
                    shown = static_cast<TfrmStrings*>(d)->Lines();
                    static_cast<TfrmStrings*>(d)->cmdOK->click();
                });
        });
    EXPECT_FALSE(ApplicationQuitting());

    EXPECT_EQ(shown.join('\n').toStdString(), w.lines.join('\n').toStdString());
    const std::string sendArrow = TfrmPC::SendToPanelArrow().toStdString();
    const std::string three = w.three == TThree::Whole ? "=" : sendArrow;
    const std::string five = w.fiveSent || w.kind == TKind::Again ? "=" : sendArrow;
    const std::map<int, std::string> expected = {{Attached, three}, {Configured, five}};
    // The window stays unless it was closed; the final scan finds the panels where the line answers.
    EXPECT_EQ(stillOpen, w.way != TWay::CloseBox && w.way != TWay::Quit);
    // A window that closes does not scan first; a closed line has nothing to scan.
    EXPECT_EQ(finalScan, w.way == TWay::Cancel || w.way == TWay::Deaf);
    // The marks the window shows after the run: a closed line leaves the rows of the compare before
    // it, marked again by their dates.
    if (stillOpen) {
        EXPECT_EQ(afterRun, expected);
    }

    EXPECT_EQ(panel(Attached).ProgramMode, w.programming3);
    EXPECT_EQ(panel(Attached).Clock, w.three == TThree::PartWay ? clock3 : projectClock);
    EXPECT_FALSE(panel(Configured).ProgramMode);
    EXPECT_EQ(panel(Configured).Clock, w.fiveSent ? projectClock : clock5);
    EXPECT_EQ(RecordChangeCount(), changes);
    EXPECT_TRUE(ProjectFiles() == files);

    // The next Full Compare, on the line plugged in again, in the connection window of a new start.
    if (w.way == TWay::Closed) {
        ASSERT_TRUE(emu.Replug());
        qputenv("PELLORIN_COM1", emu.DevicePath().toLocal8Bit());
    }
    emu.ClearFaults();
    NewWindow();
    BelongToMainWindow();
    pc->FetchPauseMs = 0;
    std::string fetched;
    std::map<int, std::string> nextCompare;
    Show([&] {
        // The showing's quick scan, and panel 3's name and date fetched as its row is ticked.
        Row(Attached)->setCheckState(TfrmPC::colSync, Qt::Checked);
        EXPECT_TRUE(RunUntil([&] { return Row(Attached)->text(TfrmPC::colPanel) == "Panel 3" && !pc->FListBusy; }));
        fetched = Mark(Attached);
        pc->actFullCompare->trigger();
        nextCompare = Marks();
    });
    EXPECT_EQ(fetched, three);
    EXPECT_EQ(nextCompare, expected);
    EXPECT_EQ(RecordChangeCount(), changes);
}

INSTANTIATE_TEST_SUITE_P(Table, SendWaysOut, ::testing::ValuesIn(kWaysOut), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
    return name.toStdString();
});

}  // namespace
