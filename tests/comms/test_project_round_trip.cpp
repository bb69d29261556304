// A generated project sent whole to the emulated panels through Synchronize, then read back
// through Synchronize into a new project: the send and the read end without a failure line, and
// the two projects agree on everything the panels hold, at comms version 4.0 and 5.0: groups,
// every kind of entry, and their times.
#include <QProcess>
#include <QSignalBlocker>

#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/ProjectComparison.h"
#include "tests/comms/TransferListFixture.h"

namespace {

constexpr int kNACModule = 2;
constexpr int kExtinguishant = 32;

// The emulator's panels 3 (on the cable), 5 and 7 at the comms version of the test. The project
// genproject makes for 3 and 5, with two loops, two I/O modules and actions, disablements, tests
// and groups, gets besides, through the model's own operations, what a panel keeps in its less
// common places: a NAC module whose settings differ channel to channel, an extinguishant module,
// a sensor mode change, a local input naming one of the panel's own user messages, and zone
// indicators from zone 121.
class ProjectRoundTrip : public Scan, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr int kNodes[] = {Attached, Configured};
    TNetwork sent;   // the generated project, sent to the panels
    TNetwork back;   // a new project, read from them

    void SetUp() override
    {
        Scan::SetUp();
        emu.AddPanel(Configured);
        for (TEmuPanel& p : emu.Panels) {
            p.PanelType = 1;
            p.CommsVersion = GetParam();
        }
        // The generator writes the program's own header, which the open checks.
        SetProgramIdentity(QStringLiteral("Pellorin"));
        const QString folder = dir.filePath(QStringLiteral("generated"));
        const QStringList generate = {"--out",    folder, "--nodes",   "3,5", "--loops", "2",
                                      "--fill",   "8",    "--entries", "3",   "--seed",  "11"};
        ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE), generate), 0);
        const QString header = folder + "/Generated.qzp";
        ASSERT_EQ(sent.OpenProjectFiles(header, folder + "/Generated.avl", QString(), false), orOpen);
        for (int node : kNodes)
            AddModulesAndSettings(node);
        AddModeChange();
        ASSERT_TRUE(back.CreateProjectFiles(dir.filePath(QStringLiteral("Back.qzp")), QStringLiteral("back.avl"), 0,
                                            QString()));
    }
    void TearDown() override
    {
        Scan::TearDown();
        sent.CloseProject();
        back.CloseProject();
    }

    void AddModulesAndSettings(int node)
    {
        TNetNode& nodes = *sent.FNodes;
        ASSERT_TRUE(nodes.FindNode(node));
        const int panel = nodes.FRecNo;
        const quint16 panelKey = nodes.FRecord.RecNo;
        ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Bell Panel"), 3, kNACModule, false));
        // The NAC settings, each different from its neighbours, so that a swap shows.
        const quint16 nac = nodes.FIOModules->FRecord.RecNo;
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        const std::pair<int, bool> settings[] = {{10, true}, {11, false}, {12, false},
                                                 {13, true}, {14, true},  {15, false}};
        for (const auto& [number, on] : settings) {
            ASSERT_TRUE(channels.FindChannel(nac, number));
            (number == 11 || number == 13 ? channels.FRecord.OutputDelayBypass : channels.FRecord.Latching) = on;
            ASSERT_TRUE(channels.Post());
        }
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Gas Room"), 4, kExtinguishant, false));

        // A local input naming one of the panel's own user messages (10 to 19).
        ASSERT_TRUE(nodes.FLocalIO->FindType(panelKey, 0));
        nodes.FLocalIO->FRecord.InputActionMsg = 12;
        ASSERT_TRUE(nodes.FLocalIO->Post());
        // Zone indicators from zone 121 on.
        ASSERT_TRUE(nodes.GotoRecord(panel));
        nodes.FRecord.NumericAccessCode2 = 48;
        nodes.FRecord.NumericAccessCode3 = 120;
        ASSERT_TRUE(nodes.Post());
    }

    // One sensor mode change: caused by the first action's first input, changing addresses 1 to 4
    // of panel 3's first loop.
    void AddModeChange()
    {
        ASSERT_TRUE(sent.FActions->First());
        const int cause = sent.FActions->FRecord.InputDevices.Get(0);
        ASSERT_GE(cause, 0);
        ASSERT_TRUE(sent.AddMode(QStringLiteral("Night Shift")));
        TCEMode& modes = *sent.FModes;
        RModeHeaderRec& h = modes.FHeader;
        h.Operator = 2;
        h.StartDay = 1;
        h.StartHour = 22;
        h.StartMinute = 30;
        h.DurationHours = 8;
        h.DurationMinutes = 45;
        h.RowCount = 1;
        h.InputDevices.Set(0, cause);
        CountMembers(h);
        ASSERT_TRUE(modes.Post(0));
        ASSERT_TRUE(modes.AppendEntry(h.RecNo));
        RModeEntryRec& row = modes.FEntry;
        row = RModeEntryRec{h.RecNo, Attached, 0, 1, 4, 1, 200, 2, 300, 0};
        ASSERT_TRUE(modes.Post(1));
    }

    // Synchronize on the project with panels 3 and 5 ticked, after a full compare gave them
    // `mark`; the failure lines of the run.
    QStringList Synchronize(TNetwork& project, const QString& mark)
    {
        bool ran = false;
        Show(
            [&] {
                ASSERT_TRUE(pc->actFullCompare->isEnabled());
                pc->actFullCompare->trigger();
                for (int node : kNodes) {
                    ASSERT_NE(Row(node), nullptr) << node;
                    ASSERT_EQ(Row(node)->text(TfrmPC::colMark), mark) << node;
                    const QSignalBlocker quiet(pc->lsvTransfere);
                    Row(node)->setCheckState(TfrmPC::colSync, Qt::Checked);
                }
                ASSERT_TRUE(pc->actSynchronize->isEnabled());
                pc->actSynchronize->trigger();
                ran = true;
            },
            0, {}, &project);
        if (!ran || !pc->FFailures)
            return {QStringLiteral("(Synchronize did not run)")};
        return *pc->FFailures;
    }
};

TEST_P(ProjectRoundTrip, ReadsBackAsSent)
{
    // Every kind the panels take is in the project.
    ASSERT_GT(sent.ActionCount(), 0);
    ASSERT_GT(sent.DisablementCount(), 0);
    ASSERT_GT(sent.TestCount(), 0);
    ASSERT_GT(sent.GroupCount(), 0);
    ASSERT_GT(sent.ModeCount(), 0);
    // And times wherever an entry keeps them, so that a time that goes astray shows.
    ASSERT_TRUE(sent.FActions->First());
    const RActionRec& a = sent.FActions->FRecord;
    ASSERT_TRUE(a.StartDay > 0 && a.DelayHours > 0 && a.DelayMinutes > 0 && a.DurationHours > 0 && a.DurationMinutes > 0);
    ASSERT_TRUE(sent.FModes->First());
    ASSERT_TRUE(sent.FModes->FHeader.StartDay > 0 && sent.FModes->FHeader.DurationMinutes > 0);

    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendFailures.isEmpty()) << "Sending:\n" << sendFailures.join('\n').toStdString();
    const QStringList readFailures = Synchronize(back, TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << "Reading:\n" << readFailures.join('\n').toStdString();

    const QStringList differences =
        PanelHeldDifferences(sent, back, std::vector<int>(std::begin(kNodes), std::end(kNodes)),
                             TCommsVersion(QByteArray(GetParam()).toDouble()));
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, ProjectRoundTrip, ::testing::Values("4.0", "5.0"));

}  // namespace
