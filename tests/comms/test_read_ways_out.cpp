// A read of two panels through the main window's panel command, cut short by each way out (the
// transfer window's Cancel, the line going deaf, the line closing, the window's close box, the
// program quitting) inside each phase of it (the panel data, the local inputs, the loops, an
// entry's members, the second panel), into the project that holds the panels and into a new one.
// After each: the marks, the lines, the project as the program leaves it in memory, saved by its
// own save and opened again, and the marks of the next Full Compare. A close and a quit during
// Synchronize stop the transfer as Cancel does and close the window once the list is shown.
#include <algorithm>
#include <memory>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "comms/ZpPanelCommands.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/ListView.h"
#include "platform/StatusBar.h"
#include "shell/ZpProjectArchive.h"
#include "tests/comms/CommsFixture.h"
#include "tests/comms/MainWindowParts.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ProjectInvariants.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpLoad.h"
#include "ui/ZpStrings.h"

namespace {

using F = TPanelEmulator::TFault;

enum class TWay { Cancel, Deaf, LineClosed, Close, Quit };
enum class TPoint { PanelData, LocalPoints, Loops, Members, SecondPanel };

const char* Name(TWay w)
{
    switch (w) {
    case TWay::Cancel: return "Cancel";
    case TWay::Deaf: return "the line going deaf";
    case TWay::LineClosed: return "the line closing";
    case TWay::Close: return "the close box";
    case TWay::Quit: return "the program quitting";
    }
    return "";
}
const char* Name(TPoint p)
{
    switch (p) {
    case TPoint::PanelData: return "in the panel data";
    case TPoint::LocalPoints: return "in the local inputs";
    case TPoint::Loops: return "in the loops";
    case TPoint::Members: return "in an entry's members";
    case TPoint::SecondPanel: return "in the second panel";
    }
    return "";
}

constexpr int kScanEnd = 8;  // past the emulator's panels: every scan stops there
const QString kCancelled = QStringLiteral("Transfer cancelled, configuration not completely downloaded");
const QString kStopped = QStringLiteral("Panel stopped answering, configuration not completely downloaded");
const QString kAdded = QStringLiteral("Panel added to the project as far as it was read: read it again");
const QString kDoors = QStringLiteral("Disablement 1");

// What a case left behind, as faults: a test expects none. (A case run in a process of its own
// hands its faults back this way.)
using TFaults = QStringList;

// A site of panels 3 (on the cable) and 7 made by the generator, with one entry of each kind, sent
// to the emulated panels, whose dates are then later than the project's. Each case reads both
// panels ("<--") into a copy of that project or into a new one, over an emulator of its own.
class ReadWaysOut : public CommsTest, public MainWindowParts {
protected:
    QTemporaryDir dir;
    FakeMainContext context;
    QString site;                    // the generated project, as sent
    std::vector<TEmuPanel> stocked;  // the panels as the send left them
    int doorsMembers = 0;            // the disablement's members in the project
    QByteArray doorsMember;          // the member request of its fifth member

    std::unique_ptr<TPanelEmulator> line;  // the case's emulator
    QStringList shownLines;
    bool listShown = false;

    void SetUp() override
    {
        CommsTest::SetUp();
        pc->ClosePort();
        frmPC = pc.get();
        InstallForms();
        gProtocolUEnabled = false;
        context.panels = std::make_unique<TPanelCommands>(context, &context.poll);
        context.Panels().DetectTimeoutMs = kReplyWaitMs;
        context.Panels().SetWidgets(Widgets());
        context.Settings().FCommPort = 0;
        SetWaits(kAnsweredWaitMs);
        pc->DialUpTimes = {60000, kNeverRunsOutMs, kReplyWaitMs};

        SetProgramIdentity(QStringLiteral("Pellorin"));
        // The program makes its working folder at its start; projects are opened in it.
        ASSERT_TRUE(QDir().mkpath(WorkingRootPath()));
        site = dir.filePath(QStringLiteral("site.avl"));
        ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE), {"--out", site, "--nodes", "3,7", "--loops", "2",
                                                                    "--fill", "5", "--entries", "1"}),
                  0);
        Open(site);
        TNetwork& net = context.network;
        ASSERT_TRUE(net.FDisablements->First());
        ASSERT_EQ(net.FDisablements->FRecord.Name.str(), kDoors);
        doorsMembers = UsedMemberCount(net.FDisablements->FRecord);
        ASSERT_GE(doorsMembers, 6);
        for (TEmuPanel& p : emu.Panels)
            p.PanelType = 1;
        ASSERT_TRUE(pc->OpenPort(1));
        pc->FNetwork = &net;
        pc->FFailures = QStringList();
        for (int node : {Attached, Behind})
            pc->SendConfiguration(node);
        ASSERT_TRUE(pc->FFailures->isEmpty()) << pc->FFailures->join('\n').toStdString();
        pc->FNetwork = nullptr;
        pc->FFailures.reset();
        pc->ClosePort();
        for (TEmuPanel& p : emu.Panels)
            p.Clock = "209901011200";
        stocked = emu.Panels;
        // The disablement's fifth member as panel 3 numbers it: from 1 across the panel, each
        // entry's causes then its effects.
        int index = 1;
        for (const TEmuCEEntry& e : emu.FindPanel(Attached)->CEEntries) {
            if (e.Kind == 2)
                break;
            index += int(e.Causes.size() + e.Effects.size());
        }
        doorsMember = Bytes({(index + 4) >> 8, (index + 4) & 0xFF});
        context.projectFiles->CloseProject();
    }
    void TearDown() override
    {
        context.projectFiles->CloseProject();
        frmPC = nullptr;
        frmStrings = nullptr;
        frmLoad = nullptr;
        line.reset();
        CommsTest::TearDown();
    }

    void Open(const QString& path)
    {
        DialogScript quiet;
        context.projectFiles->OpenProject(path, false);
        ASSERT_TRUE(context.network.FNodes && context.network.FNodes->IsOpen()) << path.toStdString();
        context.modified = false;
    }
    static int UsedMemberCount(const RDisableRec& r)
    {
        return UsedSlotsOn(r, TMemberSide::Cause) + UsedSlotsOn(r, TMemberSide::Effect);
    }

    // A line of the panels as the send left them, with every scan ending at address 8 and each
    // request nobody answers ending its wait as the emulator passes it over.
    void Plug()
    {
        line = std::make_unique<TPanelEmulator>();
        line->Panels = stocked;
        qputenv("PELLORIN_COM1", line->DevicePath().toLocal8Bit());
        QObject::connect(line.get(), &TPanelEmulator::RequestReceived, netfnd.get(), [this](const auto& r) {
            if (r.Cmd == 0x02 && r.Addr == kScanEnd)
                netfnd->cmdStopClick();
        });
        QObject::connect(line.get(), &TPanelEmulator::Unanswered, pc.get(), [this](const TPanelEmulator::TRequest& r) {
            if (pc->IsWaiting() && r.Seq == quint8(pc->FSeq))
                pc->tmrTimeout->start(0);
        });
    }

    QTreeWidgetItem* Row(int node) const
    {
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            if (TfrmPC::RowNode(pc->lsvTransfere->topLevelItem(i)) == node)
                return pc->lsvTransfere->topLevelItem(i);
        return nullptr;
    }
    QString Mark(int node) const { return Row(node) ? Row(node)->text(TfrmPC::colMark) : QStringLiteral("(none)"); }

    // The request at which the way out is taken.
    bool IsPoint(TPoint point, const TPanelEmulator::TRequest& r, int& subAddresses) const
    {
        switch (point) {
        case TPoint::PanelData: return r.Cmd == 0x05 && r.Addr == Attached;
        // The panel data read, its loop and module counts known, none of their records read yet.
        case TPoint::LocalPoints: return r.Cmd == 0x09 && r.Addr == Attached;
        case TPoint::Loops: return r.Cmd == 0x12 && r.Addr == Attached && ++subAddresses == 3;
        case TPoint::Members: return (r.Cmd == 0x25 || r.Cmd == 0x26) && r.Addr == Attached && r.Data == doorsMember;
        case TPoint::SecondPanel: return r.Cmd == 0x12 && r.Addr == Behind && ++subAddresses == 3;
        }
        return false;
    }

    // Both panels read through the main window's command, `way` taken at `point`; the project is
    // a copy of the site's, or a new one. The faults found after the run.
    TFaults Run(TWay way, TPoint point, bool intoProject)
    {
        TFaults faults;
        const QString path = dir.filePath(QStringLiteral("case.avl"));
        QFile::remove(path);
        if (intoProject) {
            QFile::copy(site, path);
            Open(path);
        } else {
            context.projectFiles->CloseProject();
            if (!context.CreateProject(path, 0))
                return {"the new project was not made"};
            context.modified = false;
        }
        TNetwork& net = context.network;
        Plug();
        const int cut = point == TPoint::SecondPanel ? Behind : Attached;
        const int other = cut == Attached ? Behind : Attached;
        std::size_t taken = 0;      // requests before the way out
        std::size_t scanFrom = 0;   // requests before the final scan
        std::map<int, QString> marksBefore, marksAfter;
        bool runEnded = false;

        shownLines.clear();
        listShown = false;
        DialogScript script;
        script.Form("frmPC", [&](QDialog*) {
            if (!RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); }))
                faults << "the window's show did not end";
            QCoreApplication::processEvents();
            pc->actFullCompare->trigger();
            for (int node : {Attached, Behind}) {
                marksBefore[node] = Mark(node);
                if (!Row(node))
                    continue;
                const QSignalBlocker quiet(pc->lsvTransfere);
                Row(node)->setCheckState(TfrmPC::colSync, Qt::Checked);
            }
            int subAddresses = 0;
            QObject::connect(line.get(), &TPanelEmulator::RequestReceived, pc.get(), [&](const auto& r) {
                if (taken == 0 && IsPoint(point, r, subAddresses)) {
                    taken = line->Requests.size();
                    switch (way) {
                    case TWay::Cancel: trans->BitBtn1->click(); break;
                    case TWay::Deaf: line->Inject(F::Silent, TPanelEmulator::Always); break;
                    case TWay::LineClosed: line->HangUp(); break;
                    case TWay::Close: pc->close(); break;
                    case TWay::Quit: {
                        // What the application's quit sends (the desktop's session ending, File > Exit).
                        QEvent quit(QEvent::Quit);
                        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                        break;
                    }
                    }
                }
                // The final scan starts at address 1; the line answers again for it.
                if (taken > 0 && scanFrom == 0 && r.Cmd == 0x02 && r.Addr == 1) {
                    scanFrom = line->Requests.size() - 1;
                    line->ClearFaults();
                }
            });
            pc->actSynchronize->trigger();
            runEnded = true;
            if (pc->isVisible()) {
                for (int node : {Attached, Behind})
                    marksAfter[node] = Mark(node);
                pc->cmdClose->click();
            }
        });
        // The failure list, taken when it is shown: a close and a quit may leave it unshown.
        struct TListCatcher : IDialogHook {
            ReadWaysOut& Test;
            IDialogHook* Next;
            explicit TListCatcher(ReadWaysOut& t) : Test(t), Next(DialogHook()) { SetDialogHook(this); }
            ~TListCatcher() override { SetDialogHook(Next); }
            int OnMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
            {
                return Next->OnMessage(text, type, buttons);
            }
            int OnModal(QDialog* form) override
            {
                if (form != &Test.strings)
                    return Next->OnModal(form);
                // The report of what the read added comes after it.
                if (!Test.strings.lblMsg->text().startsWith(QStringLiteral("Error!")))
                    return mrOk;
                Test.listShown = true;
                Test.shownLines = Test.strings.Lines();
                return mrOk;
            }
            QString OnFileChoice(TFileChoice kind, const QString& caption, const QString& d, const QString& f) override
            {
                return Next->OnFileChoice(kind, caption, d, f);
            }
        } catcher(*this);
        context.Panels().actPCConnectExecute();
        if (!script.Done() || !runEnded)
            return faults << "the run did not end in its window";
        if (taken == 0)
            return faults << "the way out was never taken";
        if (ApplicationQuitting())
            faults << "the program quits";

        // Nothing more was asked of the panel, but the tries that find the line deaf; a deaf line
        // is given up on for the next panel as soon.
        std::map<int, int> askedAfter;
        for (std::size_t i = taken; i < (scanFrom ? scanFrom : line->Requests.size()); ++i)
            ++askedAfter[line->Requests[i].Addr];
        const int mayAsk = way == TWay::Deaf ? 3 * TfrmPC::StandardTries : 0;
        for (const auto& [addr, asked] : askedAfter)
            if ((addr == cut || way == TWay::Deaf) && asked > mayAsk)
                faults << QStringLiteral("panel %1 was asked %2 more frames").arg(addr).arg(asked);
        // The next panel's read finds the deaf line as a panel not found: a close ends the run.
        const bool nextRead = cut == Attached && (way == TWay::Cancel || way == TWay::Deaf);

        // The lines: the way out's own for the panel cut, none of the requests it cut short, and,
        // for a panel the read brought into the project, what it holds of it.
        const bool cancelLike = way == TWay::Cancel || way == TWay::Close || way == TWay::Quit;
        const QString head = QStringLiteral("Node %1 ").arg(cut);
        if (!listShown)
            faults << "no failure list";
        const qsizetype linesFaultsFrom = faults.size();
        if (listShown) {
            if (shownLines.count(head + (cancelLike ? kCancelled : kStopped)) != 1)
                faults << "not one line for the way out";
            for (const QString& l : shownLines)
                if (l.contains(QStringLiteral("No data sent")) || l.contains(QStringLiteral("Invalid")) ||
                    l.contains(QStringLiteral("Programming errors")))
                    faults << "a line of a request cut short: " + l;
            if (!intoProject && !shownLines.contains(head + kAdded))
                faults << "the panel added is not named";
            if (point == TPoint::Members &&
                !shownLines.contains(head + kDoors + (intoProject ? QStringLiteral(": members not read to the end; kept as it was")
                                                                  : QStringLiteral(": members not read to the end; not added"))))
                faults << "the entry cut short is not named";
            if (nextRead && way == TWay::Deaf &&
                shownLines.filter(QStringLiteral("Node %1 ").arg(other)) !=
                    QStringList{QStringLiteral("Node %1  not found on panel network").arg(other)})
                faults << "the next panel is not given up on in one line";
            if (faults.size() > linesFaultsFrom)
                faults << "the lines: " + shownLines.join(" | ");
        }

        // The marks of the run's own compare: the panel cut short is not shown as read.
        if (!marksAfter.empty() && marksAfter[cut] == "=")
            faults << "the panel cut short is shown \"=\" after the run";
        if (nextRead && way == TWay::Cancel && intoProject && marksAfter[other] != "=")
            faults << "the panel after it was not read whole: " + marksAfter[other];

        // The project as the run left it, as saved and as opened again.
        auto project = [&](const QString& when) {
            if (const auto held = ProjectInvariantsHold(net); !held)
                faults << when + ": " + QString::fromStdString(held.message());
            if (intoProject) {
                bool found = net.FDisablements->First();
                if (!found || net.FDisablements->FRecord.Name.str() != kDoors)
                    faults << when + ": the disablement is gone";
                else if (net.FDisablements->FRecord.AbsentCount != 0 ||
                         UsedMemberCount(net.FDisablements->FRecord) != doorsMembers)
                    faults << when + QStringLiteral(": the disablement holds %1 members, %2 absent")
                                         .arg(UsedMemberCount(net.FDisablements->FRecord))
                                         .arg(net.FDisablements->FRecord.AbsentCount);
            }
        };
        project(QStringLiteral("in memory"));
        if (!context.modified)
            faults << "the project read into is not marked modified";
        if (!context.SaveProject())
            return faults << "the project was not saved";
        {
            DialogScript noDamage;
            context.projectFiles->OpenProject(path, false);
            if (!context.network.FDamage.isEmpty())
                faults << "opened again with damage: " + context.network.FDamage.first().Line();
        }
        project(QStringLiteral("opened again"));

        // The next Full Compare, on the line as it is again: the panel cut short wants a read.
        Plug();
        std::map<int, QString> marksNext;
        DialogScript again;
        again.Form("frmPC", [&](QDialog*) {
            RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); });
            QCoreApplication::processEvents();
            pc->actFullCompare->trigger();
            for (int node : {Attached, Behind})
                marksNext[node] = Mark(node);
            pc->cmdClose->click();
        });
        context.Panels().actPCConnectExecute();
        if (marksNext[cut] != TfrmPC::ReadFromPanelArrow())
            faults << QStringLiteral("panel %1 is shown \"%2\" at the next compare").arg(cut).arg(marksNext[cut]);
        (void)marksBefore;
        return faults;
    }

    void Table(TWay way)
    {
        for (bool intoProject : {true, false})
            for (TPoint point : {TPoint::PanelData, TPoint::LocalPoints, TPoint::Loops, TPoint::Members, TPoint::SecondPanel}) {
                SCOPED_TRACE(QStringLiteral("%1 %2, read %3")
                                 .arg(Name(way), Name(point), intoProject ? "into the project" : "fresh")
                                 .toStdString());
                EXPECT_EQ(Run(way, point, intoProject).join('\n').toStdString(), "");
            }
    }
};

TEST_F(ReadWaysOut, Cancel) { Table(TWay::Cancel); }
TEST_F(ReadWaysOut, LineGoingDeaf) { Table(TWay::Deaf); }
TEST_F(ReadWaysOut, LineClosing) { Table(TWay::LineClosed); }
TEST_F(ReadWaysOut, CloseBox) { Table(TWay::Close); }

TEST_F(ReadWaysOut, ProgramQuitting) { Table(TWay::Quit); }

}  // namespace
