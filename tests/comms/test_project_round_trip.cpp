// A generated project sent whole to the emulated panels through Synchronize, then read back
// through Synchronize into a new project: the send and the read end without a failure line, and
// the two projects agree on everything the panels hold, at comms version 4.0 and 5.0: groups,
// every kind of entry, and their times. A project in which every field a send carries is away
// from a new record's value is compared byte for byte, but the fields listed as not held.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "cause_effect/CESummary.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpGroup.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryCounts.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WModeCh.h"
#include "model/WTest.h"
#include "model/WSubDev.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "comms/ZpPCNotes.h"
#include "comms/ZpPCRecords.h"
#include "model/unWTGeneralUtils.h"
#include "tests/comms/LoopSounderLoads.h"
#include "tests/comms/ProjectComparison.h"
#include "tests/comms/TransferListFixture.h"
#include "tests/comms/RecordFields.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpStoredText.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kNACModule = 2;
constexpr int kExtinguishant = 32;

// The emulator's panels 3 (on the cable) and 5 at the comms version of the test, a project the
// generator makes for them, and a new project to read them back into.
// The items of the notes whose heading ends with `what` (any heading when it is empty), by the
// panels the heading names.
std::map<int, QStringList> NotedItemsOf(const QStringList& notes, const QString& what)
{
    std::map<int, QStringList> out;
    std::vector<int> panels;
    for (const QString& line : notes) {
        if (!line.startsWith(' ')) {
            panels.clear();
            if (!line.endsWith(what))
                continue;
            QString names = line.left(line.indexOf(QStringLiteral(" (comms "))).section(u' ', 1);
            names.replace(QStringLiteral(" and "), QStringLiteral(", "));
            for (const QString& n : names.split(QStringLiteral(", ")))
                panels.push_back(n.toInt());
            continue;
        }
        for (int node : panels)
            out[node] << line.trimmed();
    }
    return out;
}

class RoundTrip : public Scan, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr int kNodes[] = {Attached, Configured};
    std::vector<int> ticked{std::begin(kNodes), std::end(kNodes)};  // the panels Synchronize runs on
    QString genNodes = QStringLiteral("3,5");                        // genproject's --nodes
    TNetwork sent;   // the generated project, sent to the panels
    TNetwork back;   // a new project, read from them
    std::map<int, QString> marksAfter;  // each panel's mark once the last Synchronize is over
    QStringList sendNotes;              // what the send named as not held by the panels
    QStringList readNotes;              // what the read named as not reported by the panels

    void SetUp() override
    {
        Scan::SetUp();
        // Each answer is waited for however loaded the machine (a panel before 4.0 is asked for a
        // loop's device once); a request no panel answers ends its wait as soon as the emulator has
        // passed it over.
        SetWaits(kAnsweredWaitMs);
        ExpireWaitsOnSilence();
    }

    TCommsVersion Version() const { return TCommsVersion(QByteArray(GetParam()).toDouble()); }
    std::vector<int> Nodes() const { return std::vector<int>(std::begin(kNodes), std::end(kNodes)); }

    // Generates the project with genproject's `options` for panels 3 and 5 and opens it.
    void Generate(const QStringList& options)
    {
        emu.AddPanel(Configured);
        for (TEmuPanel& p : emu.Panels) {
            p.PanelType = 1;
            p.CommsVersion = GetParam();
        }
        ASSERT_NO_FATAL_FAILURE(GenerateInto(sent, QStringLiteral("generated"), options));
        ASSERT_TRUE(back.CreateProjectFiles(dir.filePath(QStringLiteral("Back.qzp")), QStringLiteral("back.avl"), 0,
                                            QString()));
    }
    // The generator's project in folder `name` of the test's folder, opened as `project`.
    void GenerateInto(TNetwork& project, const QString& name, const QStringList& options)
    {
        // The generator writes the program's own header, which the open checks.
        SetProgramIdentity(QStringLiteral("Pellorin"));
        const QString folder = dir.filePath(name);
        ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE),
                                    QStringList{"--out", folder, "--nodes", genNodes, "--loops", "2"} + options),
                  0);
        const QString header = folder + "/Generated.qzp";
        ASSERT_EQ(project.OpenProjectFiles(header, folder + "/Generated.avl", QString(), false), orOpen);
    }
    void TearDown() override
    {
        Scan::TearDown();
        sent.CloseProject();
        back.CloseProject();
    }

    // Synchronize on the project with the ticked panels (3 and 5 unless a test ticks others),
    // after a full compare gave them `mark` (and the test then `setMark`, when given); the failure
    // lines of the run.
    QStringList Synchronize(TNetwork& project, const QString& mark, const QString& setMark = {})
    {
        bool ran = false;
        Show(
            [&] {
                ASSERT_TRUE(pc->actFullCompare->isEnabled());
                pc->actFullCompare->trigger();
                for (int node : ticked) {
                    ASSERT_NE(Row(node), nullptr) << node;
                    ASSERT_EQ(Row(node)->text(TfrmPC::colMark), mark) << node;
                    const QSignalBlocker quiet(pc->lsvTransfere);
                    Row(node)->setCheckState(TfrmPC::colSync, Qt::Checked);
                    if (!setMark.isEmpty())
                        Row(node)->setText(TfrmPC::colMark, setMark);
                }
                ASSERT_TRUE(pc->actSynchronize->isEnabled());
                pc->actSynchronize->trigger();
                for (int node : ticked)
                    marksAfter[node] = Row(node) ? Row(node)->text(TfrmPC::colMark) : QStringLiteral("(no row)");
                ran = true;
            },
            0, {}, &project);
        if (!ran || !pc->FFailures)
            return {QStringLiteral("(Synchronize did not run)")};
        return *pc->FFailures;
    }

    // A sensor mode change `name` in the generated project, caused by the first action's first
    // input; current, its header not yet posted again.
    void AddModeCausedByFirstAction(const QString& name)
    {
        ASSERT_TRUE(sent.FActions->First());
        const int cause = sent.FActions->FRecord.InputDevices.Get(0);
        ASSERT_GE(cause, 0);
        ASSERT_TRUE(sent.AddMode(name));
        sent.FModes->FHeader.InputDevices.Set(0, cause);
    }

    // Sends the generated project and reads the panels back into the new one.
    void SendAndReadBack()
    {
        const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
        EXPECT_TRUE(sendFailures.isEmpty()) << "Sending:\n" << sendFailures.join('\n').toStdString();
        sendNotes = NoteLines(pc->FNotes);
        for (int node : ticked)
            EXPECT_EQ(marksAfter[node], "=") << "panel " << node << " after the send";
        const QStringList readFailures = Synchronize(back, TfrmPC::ReadFromPanelArrow());
        EXPECT_TRUE(readFailures.isEmpty()) << "Reading:\n" << readFailures.join('\n').toStdString();
        readNotes = NoteLines(pc->FNotes);
    }
};

// The emulator's panels 3 (on the cable), 5 and 7 at the comms version of the test. The project
// genproject makes for 3 and 5, with two loops, two I/O modules and actions, disablements, tests
// and groups, gets besides, through the model's own operations, what a panel keeps in its less
// common places: a NAC module whose settings differ channel to channel, an extinguishant module,
// a sensor mode change, a local input naming one of the panel's own user messages, and zone
// indicators from zone 121.
class ProjectRoundTrip : public RoundTrip {
protected:
    void SetUp() override
    {
        RoundTrip::SetUp();
        ASSERT_NO_FATAL_FAILURE(Generate({"--fill", "8", "--entries", "3", "--seed", "11"}));
        for (int node : kNodes)
            AddModulesAndSettings(node);
        AddModeChange();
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
        ASSERT_NO_FATAL_FAILURE(AddModeCausedByFirstAction(QStringLiteral("Night Shift")));
        TCEMode& modes = *sent.FModes;
        RModeHeaderRec& h = modes.FHeader;
        h.Operator = 2;
        h.StartDay = 1;
        h.StartHour = 22;
        h.StartMinute = 30;
        h.DurationHours = 8;
        h.DurationMinutes = 45;
        h.RowCount = 1;
        CountMembers(h);
        ASSERT_TRUE(modes.Post(0));
        ASSERT_TRUE(modes.AppendEntry(h.RecNo));
        RModeEntryRec& row = modes.FEntry;
        row = RModeEntryRec{h.RecNo, Attached, 0, 1, 4, 1, 200, 2, 300, 0};
        ASSERT_TRUE(modes.Post(1));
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

    SendAndReadBack();
    const QStringList differences = PanelHeldDifferences(sent, back, Nodes(), Version());
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, ProjectRoundTrip, ::testing::Values("4.0", "4.9", "5.0"));

// Texts as the program's boxes keep them (one line, composed, Windows-1252 with its extras,
// markup) reach the panels and come back as they went: a panel's text, a module's name, an
// action's name and a device's location text.
class StoredTextsRoundTrip : public RoundTrip {
protected:
    void SetUp() override
    {
        RoundTrip::SetUp();
        ASSERT_NO_FATAL_FAILURE(Generate({"--fill", "2", "--entries", "1", "--seed", "5"}));
    }
    // What a box that edits a stored text holds after the paste of `typed`.
    static QString AsTheBoxKeepsIt(const QString& typed, int width)
    {
        QLineEdit box;
        box.setMaxLength(width);
        KeepStorable(&box);
        box.insert(typed);
        return box.text();
    }
};

TEST_P(StoredTextsRoundTrip, TextsAsTheBoxesKeepThemComeBackFromThePanels)
{
    const QString panelText = AsTheBoxKeepsIt(QString::fromUtf16(u"Cafe\u0301 \u20ac \u201eA\u201c \u2013 \u2122"), 40);
    const QString moduleName = AsTheBoxKeepsIt(QStringLiteral("Bells\tWest"), 15);
    const QString actionName = AsTheBoxKeepsIt(QStringLiteral("<b>A&amp;B</b>\r\n\"q\""), 40);
    const QString location = AsTheBoxKeepsIt(QStringLiteral("Hall\nEast 2"), 40);
    ASSERT_EQ(panelText, QString::fromUtf16(u"Caf\u00e9 \u20ac \u201eA\u201c \u2013 \u2122"));
    ASSERT_EQ(moduleName, "Bells West");

    TNetNode& nodes = *sent.FNodes;
    ASSERT_TRUE(nodes.FindNode(Attached));
    nodes.FRecord.PanelText = panelText;
    ASSERT_TRUE(nodes.Post());
    ASSERT_TRUE(nodes.FIOModules->First());
    nodes.FIOModules->FRecord.Name = moduleName;
    ASSERT_TRUE(nodes.FIOModules->Post());
    ASSERT_TRUE(sent.FActions->First());
    sent.FActions->FRecord.Name = actionName;
    ASSERT_TRUE(sent.FActions->Post());
    // The first point that holds a location text takes the new one.
    TSubDevice& subs = *nodes.FLoops->FDevices->FSubDevices;
    int point = 0;
    while (point < subs.FCount && !(subs.GotoRecordAt(point, true) && !subs.FRecord.Location.isEmpty()))
        ++point;
    ASSERT_LT(point, subs.FCount);
    subs.FRecord.Location = location;
    subs.Post();

    SendAndReadBack();
    const QStringList differences = PanelHeldDifferences(sent, back, Nodes(), Version());
    EXPECT_TRUE(differences.isEmpty()) << differences.join('\n').toStdString();
    ASSERT_TRUE(back.FNodes->FindNode(Attached));
    EXPECT_EQ(back.FNodes->FRecord.PanelText.str(), panelText);
    QStringList actions;
    for (bool more = back.FActions->First(); more; more = back.FActions->Next(back.FActions->FRecNo))
        actions << back.FActions->FRecord.Name.str();
    EXPECT_TRUE(actions.contains(actionName)) << actions.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, StoredTextsRoundTrip, ::testing::Values("5.0"));

// The names of a table's live entries, in table order.
template <typename Table>
QStringList NamesOf(Table& table)
{
    QStringList names;
    for (bool found = table.First(); found; found = table.Next(table.FRecNo))
        names << table.FRecord.Name.str();
    return names;
}

// The first live entry of the table named with blanks around its name.
template <typename Table>
void PadFirstName(Table& table)
{
    ASSERT_TRUE(table.First());
    table.FRecord.Name = QStringLiteral("  %1 ").arg(table.FRecord.Name.str());
    ASSERT_TRUE(table.Post());
}

// A name typed with blanks around it goes to the panel padded to its width and comes back without
// them: read into the project that was sent, each kind's entry is found by that name and keeps it
// as typed, with no twin beside it.
TEST_P(ProjectRoundTrip, ANameWithBlanksAroundItIsFoundByTheReadOfEveryKind)
{
    TCEMode& modes = *sent.FModes;
    const struct {
        const char* kind;
        std::function<QStringList()> names;
        std::function<void()> pad;
    } kinds[] = {
        {"actions", [&] { return NamesOf(*sent.FActions); }, [&] { PadFirstName(*sent.FActions); }},
        {"disablements", [&] { return NamesOf(*sent.FDisablements); }, [&] { PadFirstName(*sent.FDisablements); }},
        {"test modes", [&] { return NamesOf(*sent.FTests); }, [&] { PadFirstName(*sent.FTests); }},
        {"groups", [&] { return NamesOf(*sent.FGroups); }, [&] { PadFirstName(*sent.FGroups); }},
        {"sensor mode changes", [&] { return NamesOf(modes.FHeaders); },
         [&] {
             ASSERT_TRUE(modes.First());
             modes.FHeader.Name = QStringLiteral("  %1 ").arg(modes.FHeader.Name.str());
             ASSERT_TRUE(modes.Post(0));
         }},
    };
    std::vector<QStringList> typed;
    for (const auto& k : kinds) {
        ASSERT_FALSE(k.names().isEmpty()) << k.kind;
        k.pad();
        typed.push_back(k.names());
        ASSERT_TRUE(typed.back().front().startsWith("  ")) << k.kind;
    }
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendFailures.isEmpty()) << "Sending:\n" << sendFailures.join('\n').toStdString();
    const QStringList readFailures = Synchronize(sent, QStringLiteral("="), TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << "Reading:\n" << readFailures.join('\n').toStdString();
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(kinds[i].names().join(" | ").toStdString(), typed[i].join(" | ").toStdString()) << kinds[i].kind;
}

std::vector<TUnheldField> NotHeldByPanels(const std::vector<int>& projectNodes, bool keptByRead = false);

// The fields of `after` that differ from `before`, by name; a text by the text it holds.
template <class Rec>
QStringList ChangedFields(const Rec& before, const Rec& after)
{
    QStringList out;
    const auto* b = reinterpret_cast<const char*>(&before);
    const auto* a = reinterpret_cast<const char*>(&after);
    for (const TField& f : FieldsOf<Rec>()) {
        const size_t length = f.Text ? 1 + size_t(quint8(b[f.Offset])) : f.Size;
        if (std::memcmp(b + f.Offset, a + f.Offset, std::min(length, f.Size)) != 0)
            out << QString::fromLatin1(f.Name);
    }
    return out;
}

// Every group of `project` through its wizard to Finish, the user changing nothing: each opens
// with all its members listed and ticked (no word of a member left out) and comes out as it went
// in. Cause page, effect page (whose Next wants a ticked output, which no group keeps), Finish.
void FinishEveryGroupUnchanged(TNetwork& project)
{
    TGroup& groups = *project.FGroups;
    std::vector<int> keys;
    for (bool more = groups.First(); more; more = groups.Next(groups.FRecNo))
        keys.push_back(groups.FRecNo);
    ASSERT_FALSE(keys.empty());
    TfrmGroup wizard;
    for (const int n : keys) {
        ASSERT_TRUE(groups.GotoRecord(n));
        const RGroupRec before = groups.FRecord;
        SCOPED_TRACE(before.Name.str().toStdString());
        EXPECT_GT(before.InputCount, 0);
        // Installed before the entry loads, so that a word of a member left out fails the test.
        DialogScript script;
        wizard.FillLists(&project, false);
        wizard.LoadEntry(n);
        EXPECT_EQ(wizard.lsvLoopInputs->CheckedCount(), before.InputDevices.CountUsed());
        script.Form(QStringLiteral("frmGroup"), [&](QDialog*) {
            wizard.cmdNext->click();
            ASSERT_EQ(wizard.Pages->currentIndex(), 1) << "the cause page kept the wizard";
            ASSERT_GT(wizard.lsvLoopOutputs->topLevelItemCount(), 1);
            for (int i = 0; i < 2; ++i)
                wizard.lsvLoopOutputs->topLevelItem(i)->setCheckState(0, Qt::Checked);
            wizard.cmdNext->click();
            ASSERT_EQ(wizard.Pages->currentIndex(), 2);
            wizard.cmdNext->click();
        });
        EXPECT_EQ(ShowModal(&wizard), mrOk);
        EXPECT_TRUE(script.Done());
        ASSERT_TRUE(groups.GotoRecord(n));
        EXPECT_EQ(ChangedFields(before, groups.FRecord), QStringList());
    }
}

// A generated project's groups and sensor mode changes are as a panel read gives them: each goes
// through its wizard to Finish, the user changing nothing, and comes out as it went in (a member
// the wizard does not list would be dropped); then the project sends and reads back as it was.
class GeneratedEntriesRoundTrip : public RoundTrip {
protected:
    void SetUp() override { RoundTrip::SetUp(); }

    void FinishEveryGroup() { FinishEveryGroupUnchanged(sent); }

    // A mode change's rows, in file order.
    std::vector<RModeEntryRec> Rows(int key)
    {
        TCEMode& modes = *sent.FModes;
        std::vector<RModeEntryRec> rows;
        for (bool row = modes.FindFirstEntry(key); row; row = modes.FindNextEntry(key, modes.FEntryRecNo))
            rows.push_back(modes.FEntry);
        return rows;
    }

    void FinishEveryModeChange()
    {
        TCEMode& modes = *sent.FModes;
        std::vector<int> keys;
        for (bool more = modes.First(); more; more = modes.Next())
            keys.push_back(modes.FHeader.RecNo);
        ASSERT_FALSE(keys.empty());
        TfrmCEMode wizard;
        for (const int key : keys) {
            ASSERT_TRUE(modes.FindMode(key));
            const RModeHeaderRec before = modes.FHeader;
            SCOPED_TRACE(before.Name.str().toStdString());
            EXPECT_GT(before.InputCount, 0);
            EXPECT_GT(before.RowCount, 0);
            const std::vector<RModeEntryRec> rowsBefore = Rows(key);
            ASSERT_TRUE(modes.FindMode(key));
            wizard.FillLists(&sent, false);
            wizard.LoadEntry(key);
            DialogScript script;
            script.Form(QStringLiteral("frmCEMode"), [&](QDialog*) {
                for (int page = 0; page < 3; ++page) {
                    ASSERT_TRUE(wizard.cmdNext->isEnabled()) << "page " << page;
                    wizard.cmdNext->click();
                }
            });
            EXPECT_EQ(ShowModal(&wizard), mrOk);
            EXPECT_TRUE(script.Done());
            ASSERT_TRUE(modes.FindMode(key));
            EXPECT_EQ(ChangedFields(before, modes.FHeader), QStringList());
            const std::vector<RModeEntryRec> rowsAfter = Rows(key);
            ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
            for (size_t r = 0; r < rowsBefore.size(); ++r)
                EXPECT_EQ(ChangedFields(rowsBefore[r], rowsAfter[r]), QStringList()) << "row " << r;
        }
    }

    void FinishAllThenSendAndReadBack(const QStringList& options)
    {
        ASSERT_NO_FATAL_FAILURE(Generate(options + QStringList{"--fill", "8", "--entries", "3", "--seed", "11"}));
        ASSERT_NO_FATAL_FAILURE(FinishEveryGroup());
        ASSERT_NO_FATAL_FAILURE(FinishEveryModeChange());
        SendAndReadBack();
        // The every-field project is compared byte for byte, but what the panels do not hold.
        const QStringList differences = options.contains("--every-field")
                                            ? PanelHeldDifferences(sent, back, Nodes(), Version(), NotHeldByPanels(Nodes()))
                                            : PanelHeldDifferences(sent, back, Nodes(), Version());
        EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                           << differences.join('\n').toStdString();
    }
};

// A site of as many entries as a panel can be sent names no more members than the site holds: on
// the network's totals, as an edit opens them, its group wizard goes on past the cause page and its
// mode change wizard opens with Next enabled, without a limit message. The groups of each operator
// and the last entries are tried.
TEST_P(GeneratedEntriesRoundTrip, ASendableSitesGroupsAndModeChangesGoOnInTheirWizards)
{
    for (const int entries : {60, MaxPanelGroupNumber}) {
        SCOPED_TRACE(entries);
        TNetwork site;
        ASSERT_NO_FATAL_FAILURE(GenerateInto(site, QStringLiteral("entries%1").arg(entries),
                                             {"--fill", "30", "--entries", QString::number(entries)}));
        const TCETotals totals = ComputeCESummary(site, false).Totals;
        EXPECT_LE(totals.Inputs, TNetwork::kMaxNetworkMembers);
        EXPECT_LE(totals.Outputs, TNetwork::kMaxNetworkMembers);

        TGroup& groups = *site.FGroups;
        std::vector<int> keys;
        for (bool more = groups.First(); more; more = groups.Next(groups.FRecNo))
            keys.push_back(groups.FRecNo);
        ASSERT_EQ(int(keys.size()), entries);
        TfrmGroup group;
        for (const int n : {keys[0], keys[1], keys[2], keys.back()}) {
            ASSERT_TRUE(groups.GotoRecord(n));
            SCOPED_TRACE(groups.FRecord.Name.str().toStdString());
            group.FillLists(&site, false);
            group.LoadEntry(n);
            group.SetNetworkTotals(totals);
            DialogScript script;
            script.Form(QStringLiteral("frmGroup"), [&](QDialog*) {
                group.cmdNext->click();
                EXPECT_EQ(group.Pages->currentIndex(), 1) << "the cause page kept the wizard";
                group.done(mrCancel);
            });
            ShowModal(&group);
            EXPECT_TRUE(script.Done());
        }

        TCEMode& modes = *site.FModes;
        keys.clear();
        for (bool more = modes.First(); more; more = modes.Next())
            keys.push_back(modes.FHeader.RecNo);
        ASSERT_EQ(int(keys.size()), entries);
        TfrmCEMode mode;
        for (const int key : {keys.front(), keys.back()}) {
            ASSERT_TRUE(modes.FindMode(key));
            SCOPED_TRACE(modes.FHeader.Name.str().toStdString());
            mode.FillLists(&site, false);
            mode.LoadEntry(key);
            mode.SetNetworkTotals(totals);
            DialogScript script;
            script.Form(QStringLiteral("frmCEMode"), [&](QDialog*) {
                EXPECT_TRUE(mode.cmdNext->isEnabled());
                mode.done(mrCancel);
            });
            ShowModal(&mode);
            EXPECT_TRUE(script.Done());
        }
        site.CloseProject();
    }
}

TEST_P(GeneratedEntriesRoundTrip, TheGeneratorsEntriesSurviveTheirWizardsAndASendAndRead)
{
    FinishAllThenSendAndReadBack({});
}

TEST_P(GeneratedEntriesRoundTrip, TheEveryFieldEntriesSurviveTheirWizardsAndASendAndRead)
{
    FinishAllThenSendAndReadBack({"--every-field"});
}

// Groups and mode changes go out from 4.9.
INSTANTIATE_TEST_SUITE_P(CommsVersions, GeneratedEntriesRoundTrip, ::testing::Values("5.0"));

// The project of genproject --every-field: every field a send carries holds a value other than a
// new record's, so that a field the read loses, or sets from another, shows.
class EveryFieldRoundTrip : public RoundTrip {
protected:
    void SetUp() override
    {
        RoundTrip::SetUp();
        ASSERT_NO_FATAL_FAILURE(Generate(Options()));
        ASSERT_NO_FATAL_FAILURE(AddCode130Devices(sent));
    }
    static QStringList Options() { return {"--every-field", "--fill", "8", "--entries", "3", "--seed", "5"}; }

    // Types 64 (seven points) and 69 (two) share panel code 130 with other types on an 'A' loop.
    // The 'A' panel gets one of each, each point with a zone and a text of its own, so that a
    // point lost, added or moved shows.
    static constexpr std::pair<int, int> kCode130Devices[] = {{64, 100}, {69, 110}};  // type, address
    static void AddCode130Devices(TNetwork& project)
    {
        TNetNode& nodes = *project.FNodes;
        for (const auto& [type, address] : kCode130Devices) {
            ASSERT_TRUE(nodes.FindNode(Configured));
            ASSERT_EQ(nodes.FRecord.Protocol, 'A');
            const int panel = nodes.FRecNo;
            ASSERT_TRUE(nodes.FLoops->FindLoop(nodes.FRecord.RecNo, 0));
            const int loopKey = nodes.FLoops->FRecord.RecNo;
            TDevice& devices = *nodes.FLoops->FDevices;
            ASSERT_FALSE(devices.FindAddress(loopKey, address)) << "address " << address << " is taken";
            ASSERT_TRUE(nodes.AddDevice(TPanelRecNo{panel}, TLoopRecNo{nodes.FLoops->FRecNo}, TDeviceType{type},
                                        address, 27, QString()));
            ASSERT_TRUE(devices.FindAddress(loopKey, address));
            RDeviceTemplateV2 tpl;
            GetDeviceTemplate(type, tpl);
            TSubDevice& subs = *devices.FSubDevices;
            for (int sub = 0; sub < tpl.SubAddressCount; ++sub) {
                ASSERT_TRUE(subs.FindSubAddress(devices.FRecord.RecNo, sub));
                subs.FRecord.Zone = quint16(27 + sub);
                subs.FRecord.Location = QStringLiteral("Plant %1 point %2").arg(type).arg(sub);
                subs.Post();
            }
        }
    }
    // `read` holds each code-130 device as it was sent, with as many points; the read's notes name
    // the type its points told (69: no other type of the code has two), and the read added no
    // point the panel did not report.
    void ExpectCode130DevicesAsSent(TNetwork& read, bool fresh)
    {
        for (TNetwork* project : {&sent, &read}) {
            TNetNode& nodes = *project->FNodes;
            ASSERT_TRUE(nodes.FindNode(Configured));
            ASSERT_TRUE(nodes.FLoops->FindLoop(nodes.FRecord.RecNo, 0));
            for (const auto& [type, address] : kCode130Devices) {
                ASSERT_TRUE(nodes.FLoops->FDevices->FindAddress(nodes.FLoops->FRecord.RecNo, address)) << address;
                EXPECT_EQ(nodes.FLoops->FDevices->FRecord.DeviceType, type) << address;
            }
        }
        ASSERT_TRUE(sent.FNodes->FindNode(Configured));
        const int points = sent.FNodes->FRecord.PointCount;
        ASSERT_TRUE(read.FNodes->FindNode(Configured));
        EXPECT_EQ(read.FNodes->FRecord.PointCount, points);
        const QString named = QStringLiteral("    Loop 1 Address 110 Output Unit VEriviv");
        EXPECT_EQ(readNotes.contains(named), fresh) << readNotes.join('\n').toStdString();
        // The compare after the read finds the panel as the project holds it.
        EXPECT_EQ(marksAfter[Configured], "=");
    }

    // The notes' headings by what they name, each with the panels it names; a note's items follow
    // its heading, indented.
    static std::map<QString, std::vector<int>> NoteHeadings(const QStringList& notes)
    {
        std::map<QString, std::vector<int>> out;
        for (const QString& line : notes) {
            if (line.startsWith(' '))
                continue;
            const qsizetype comms = line.indexOf(QStringLiteral(" (comms "));
            const qsizetype what = line.indexOf(QStringLiteral(" not "), comms);
            if (comms < 0 || what < 0) {
                ADD_FAILURE() << "not a note's heading: " << line.toStdString();
                continue;
            }
            std::vector<int>& nodes = out[line.mid(what + 5)];
            QString panels = line.left(comms).section(u' ', 1);
            panels.replace(QStringLiteral(" and "), QStringLiteral(", "));
            for (const QString& n : panels.split(QStringLiteral(", ")))
                nodes.push_back(n.toInt());
        }
        return out;
    }

    // The send named, for each panel, what its comms version has no place for: groups and mode
    // changes and the entries' newer settings below 4.9, the panel options up to 3.5, the alarm
    // output flags below 3.0.
    void ExpectNotesOfWhatWasLeftOut()
    {
        const bool before49 = !Version().Reaches(TCommsLevel::SendFrom4_9);
        const bool before30 = !Version().Reaches(TCommsLevel::From3_0);
        const bool noOptions = !Version().Reaches(TCommsLevel::Above3_5);
        QStringList groupsAndModes;
        for (bool more = sent.FGroups->First(); more; more = sent.FGroups->Next(sent.FGroups->FRecNo))
            groupsAndModes << "    " + sent.FGroups->FRecord.Name.str();
        for (bool more = sent.FModes->First(); more; more = sent.FModes->Next())
            groupsAndModes << "    " + sent.FModes->FHeader.Name.str();
        const std::vector<int> both(std::begin(kNodes), std::end(kNodes));
        std::map<QString, std::vector<int>> expected;
        const QString comms = QStringLiteral("(comms %1) ").arg(GetParam());
        // The generated groups name loop inputs only, as a panel keeps them, so no group member is
        // left out at 4.9 and above.
        if (before49)
            expected["hold groups or sensor mode changes, not sent:"] = both;
        // A disablement's and a test mode's times never go out; neither do an AAF output's flags
        // that its layout has no place for.
        expected["hold an entry's start time, delay, duration, tone, device filter or group condition, not sent:"] = both;
        if (noOptions || before49)
            expected["hold these panel settings, not sent:"] = both;
        expected["hold output flags their record has no place for, not sent:"] = both;
        // The types that share an older type's code stand on panel 5: sent as the older type, as the
        // heading and each item under it say.
        const QString twins = QStringLiteral("hold device types their layout cannot tell from older ones, sent as an "
                                             "older type:");
        if (!Version().Reaches(TCommsLevel::From4_0)) {
            expected[twins] = {Configured};
            const std::map<int, QStringList> items = NotedItemsOf(sendNotes, twins);
            ASSERT_EQ(items.count(Configured), 1u) << sendNotes.join('\n').toStdString();
            for (const QString& item : items.at(Configured))
                EXPECT_TRUE(item.contains(QStringLiteral(", sent as "))) << item.toStdString();
        }
        std::map<QString, std::vector<int>> shown = NoteHeadings(sendNotes);
        for (auto& [what, nodes] : shown)
            std::sort(nodes.begin(), nodes.end());
        EXPECT_EQ(shown, expected) << sendNotes.join('\n').toStdString();
        const QString notes = sendNotes.join('\n');
        if (before49) {
            EXPECT_TRUE(notes.contains(groupsAndModes.join('\n'))) << notes.toStdString();
            EXPECT_TRUE(notes.contains("\n    Action Every field action 2 (start time, delay, tone, device filter, "
                                       "group condition)\n"))
                << notes.toStdString();
        }
        if (noOptions) {
            EXPECT_TRUE(notes.contains("\n    Panel Options (modem fitted, resound for fire in other zone, delays "
                                       "active on initialise, hide disablement for delays, loop offset, zone "
                                       "indicators)"))
                << notes.toStdString();
        }
        if (before30) {
            EXPECT_TRUE(notes.contains("\n    Local Output 1 (technical alarm output, security output)"))
                << notes.toStdString();
        }
        // Each entry or point stands on a line of its own.
        for (const QString& line : sendNotes)
            EXPECT_LT(line.size(), 160) << line.toStdString();
    }

    template <class Table>
    auto Entry(Table& table, const QString& name)
    {
        for (bool more = table.First(); more; more = table.Next(table.FRecNo))
            if (table.FRecord.Name.str() == name)
                return table.FRecord;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return decltype(table.FRecord){};
    }
};

// Below 4.9 a send leaves out what the layouts of 4.9 bring; at 4.9 itself a read does not yet
// take what the replies carry only above it.
bool NotSent(TCommsVersion v) { return !v.Reaches(TCommsLevel::SendFrom4_9); }
bool NotRead(TCommsVersion v) { return !v.Reaches(TCommsLevel::ReadAbove4_9); }

// What the panels do not hold of a project whose panels are `projectNodes`, each with its reason.
// Read into the project that was sent, the settings a reply does not carry stay as they were:
// with `keptByRead` they are compared.
std::vector<TUnheldField> NotHeldByPanels(const std::vector<int>& projectNodes, bool keptByRead)
{
    auto below49 = [](const auto&, const auto&, const TPairContext& c) { return NotSent(c.Version); };
    auto from49 = [](const auto&, const auto&, const TPairContext& c) { return !NotSent(c.Version); };
    auto timesUnread = [keptByRead](const auto&, const auto&, const TPairContext& c) {
        return !keptByRead && NotRead(c.Version);
    };
    const char* startTime = "an entry's start goes out as a time item only from 4.9";
    std::vector<TUnheldField> out = {
        Unheld<RNodeRec>("ChangeTime", "the change time a save stamps; a read takes the panel's clock"),
        Unheld<RNodeRec>("CalibrationMinute", "the panel data carries the calibration hour only"),
        Unheld<RNodeRec>("AlarmVerification", "the class B record does not carry it"),
        Unheld<RNodeRec>("DayHours", "the panel record reports hour masks only above 4.9", timesUnread),
        Unheld<RNodeRec>("DayNightTimes", "from 4.9 a panel keeps an hour mask a day instead", from49),
        Unheld<RNodeRec>("NetworkEvents", "only the network rows of the project's panels are sent",
                         [projectNodes](const RNodeRec&, const RNodeRec&, const TPairContext& c) {
                             const int node = c.Element % TNetwork::kMaxNodes + 1;
                             return std::find(projectNodes.begin(), projectNodes.end(), node) == projectNodes.end();
                         }),
        Unheld<RLoopRec>("SounderLoad", "a loop's sounder current is kept at 0 until recomputed"),
        // Types that share a panel code are one device to the panel; a new project takes the
        // type the code gives, the project that holds the device keeps its type.
        Unheld<RDeviceRec>("DeviceType", "a device is read back as its code twin",
                           [keptByRead](const RDeviceRec&, const RDeviceRec&, const TPairContext& c) {
                               RDeviceTemplateV2 s, r;
                               GetDeviceTemplate(c.SentDeviceType, s);
                               GetDeviceTemplate(c.ReadDeviceType, r);
                               return !keptByRead && s.Protocol == r.Protocol && s.Code == r.Code;
                           }),
        Unheld<RSubDeviceRec>("Data1", "the send sets it by its own rules for some types"),
        Unheld<RSubDeviceRec>("Data3", "the send sets it by its own rules"),
        // Where the value field carries no flag, the project that holds the point keeps its own.
        Unheld<RSubDeviceRec>("FlashPollLed", "the send folds the LED flag into the value field by its own rules",
                              [keptByRead](const RSubDeviceRec&, const RSubDeviceRec&, const TPairContext&) {
                                  return !keptByRead;
                              }),
        // No panel holds a point's marks: the project that holds them keeps them; a new project
        // marks the points the panels hold in groups.
        Unheld<RSubDeviceRec>("InputFlags", "the panels hold no marks of a point",
                              [keptByRead](const RSubDeviceRec&, const RSubDeviceRec&, const TPairContext&) {
                                  return !keptByRead;
                              }),
    };
    for (const char* flag : {"Evacuatable", "Silenceable"})
        out.push_back(Unheld<RSubDeviceRec>(flag, "only outputs and sounders send it",
                                            [keptByRead](const RSubDeviceRec& s, const RSubDeviceRec&, const TPairContext&) {
                                                return !keptByRead && s.Kind != DeviceKindOutput && s.Kind != DeviceKindSounder;
                                            }));
    // What older panels have no place for, or do not report.
    auto below = [](TCommsLevel level) {
        return [level](const auto&, const auto&, const TPairContext& c) { return !c.Version.Reaches(level); };
    };
    for (const char* tone : {"ToneFire", "ToneEvacuate", "ToneAlert", "TonePreAlarm", "ToneTechAlarm", "ToneFault",
                             "ToneSecurity"})
        out.push_back(Unheld<RNodeRec>(tone, "the panel record reports the tones from 3.0", below(TCommsLevel::From3_0)));
    out.push_back(Unheld<RNodeRec>("GraphicsSystem", "the panel record reports the graphics option from 3.5",
                                   [](const RNodeRec&, const RNodeRec&, const TPairContext& c) {
                                       return !c.Version.Reaches(TCommsLevel::Above3_5) && !c.Version.IsExactly3_5();
                                   }));
    for (const char* option : {"BypassDelays", "ResoundSameZone"})
        out.push_back(Unheld<RNodeRec>(option, "up to 3.5 the panel data carries it, but the panel record reports it "
                                               "only above 3.5", below(TCommsLevel::Above3_5)));
    for (const char* option : {"ModemAttached", "DelaysActiveOnInit", "HideDisablementForDelays", "ResoundOtherZone",
                               "LoopOffset", "LoopOffsetEnabled", "NumericAccessCode2", "NumericAccessCode3"})
        out.push_back(Unheld<RNodeRec>(option, "the panel options and settings go out only above 3.5",
                                       below(TCommsLevel::Above3_5)));
    // What a reply has no place for is compared where the read keeps it: in the project it was
    // sent from.
    const char* alarmFlags = "records before 3.0 have no place for the alert, technical alarm and security flags";
    auto before30 = [keptByRead](TCommsVersion v) { return !keptByRead && !v.Reaches(TCommsLevel::From3_0); };
    for (const char* flag : {"AlertAlarmOutput", "TechAlarmOutput", "SecurityAlarmOutput"}) {
        const bool aafCarries = QByteArray(flag) != "SecurityAlarmOutput";
        // An AAF point or output keeps its alert and technical alarm flags in places of its own.
        out.push_back(Unheld<RSubDeviceRec>(flag, alarmFlags,
                                            [=](const RSubDeviceRec& s, const RSubDeviceRec&, const TPairContext& c) {
                                                return before30(c.Version) && !(aafCarries && s.OutputType == OutputTypeAAF);
                                            }));
        out.push_back(Unheld<RLocalIORec>(flag, alarmFlags,
                                          [=](const RLocalIORec& s, const RLocalIORec&, const TPairContext& c) {
                                              return before30(c.Version) && s.OutputType != OutputTypeAAF;
                                          }));
        out.push_back(Unheld<RIOChannelRec>(flag, alarmFlags,
                                            [=](const RIOChannelRec& s, const RIOChannelRec&, const TPairContext& c) {
                                                return before30(c.Version) && s.ModuleSettings2 == 0;
                                            }));
    }
    for (const char* flag : {"DefRingMode", "Evacuatable"})
        out.push_back(Unheld<RLocalIORec>(flag, "before 3.0 an AAF local output's reply stops before these places",
                                          [=](const RLocalIORec& s, const RLocalIORec&, const TPairContext& c) {
                                              return before30(c.Version) && s.IsOutput && s.OutputType == OutputTypeAAF;
                                          }));
    // The flags the AAF layouts do not carry.
    for (const char* flag : {"Latching", "OutputDelayBypass", "PreAlarm"})
        out.push_back(Unheld<RSubDeviceRec>(flag, "the AAF loop point layout does not carry it",
                                            [keptByRead](const RSubDeviceRec& s, const RSubDeviceRec&, const TPairContext&) {
                                                return !keptByRead && s.OutputType == OutputTypeAAF;
                                            }));
    for (const char* flag : {"FaultOutput", "SecurityAlarmOutput"})
        out.push_back(Unheld<RLocalIORec>(flag, "the AAF local output layout does not carry it",
                                          [keptByRead](const RLocalIORec& s, const RLocalIORec&, const TPairContext&) {
                                              return !keptByRead && s.IsOutput && s.OutputType == OutputTypeAAF;
                                          }));
    for (const char* flag : {"Latching", "OutputDelayBypass", "Silenceable", "FaultOutput", "SecurityAlarmOutput"})
        out.push_back(Unheld<RIOChannelRec>(flag, "the AAF channel layout does not carry it",
                                            [keptByRead](const RIOChannelRec& s, const RIOChannelRec&, const TPairContext&) {
                                                return !keptByRead && s.ModuleSettings2 != 0;
                                            }));
    // Entries.
    for (const char* f : {"StartDay", "StartHour", "StartMinute"}) {
        out.push_back(Unheld<RActionRec>(f, startTime, below49));
        out.push_back(Unheld<RDisableRec>(f, startTime, below49));
        out.push_back(Unheld<RTestRec>(f, startTime, below49));
    }
    for (const char* f : {"DurationHours", "DurationMinutes", "DelayHours", "DelayMinutes"}) {
        out.push_back(Unheld<RDisableRec>(f, "a disablement's header carries no duration or delay"));
        out.push_back(Unheld<RTestRec>(f, "a test's header carries no duration or delay"));
        out.push_back(Unheld<RActionRec>(f, "an entry reply carries an action's delay and duration only above 4.9",
                                         timesUnread));
    }
    out.push_back(Unheld<RActionRec>("Tone", "an action's tone goes out from 4.9 and comes back above it", timesUnread));
    out.push_back(Unheld<RActionRec>("DeviceFilter",
                                     "a zone item carries the device filter from 4.9, its reply only above 4.9",
                                     timesUnread));
    for (const char* f : {"DurationHours", "DurationMinutes"})
        out.push_back(Unheld<RModeHeaderRec>(f, "an entry reply carries a mode change's duration only above 4.9",
                                             timesUnread));
    out.push_back(Unheld<RModeEntryRec>("DayValue", "a mode row's reply carries its day value only above 4.9",
                                        timesUnread));
    for (const auto& presence : {Unheld<RGroupRec>("present", "groups go out from 4.9", below49),
                                 Unheld<RModeHeaderRec>("present", "sensor mode changes go out from 4.9", below49)})
        out.push_back(presence);
    for (const char* count : {"InputCount", "OutputCount"}) {
        const char* why = "a read makes the counts from the members it stores, which are compared";
        out.push_back(Unheld<RActionRec>(count, why));
        out.push_back(Unheld<RDisableRec>(count, why));
        out.push_back(Unheld<RTestRec>(count, why));
        out.push_back(Unheld<RGroupRec>(count, why));
    }
    out.push_back(Unheld<RModeHeaderRec>("InputCount", "a read makes the count from the members it stores, which are compared"));
    out.push_back(Unheld<RActionRec>("GroupRef", "an action's group goes out from 4.9", below49));
    for (const char* list : {"InputChannels", "InputLocalIO", "InputZones", "InputModules"})
        out.push_back(Unheld<RGroupRec>(list, "a panel takes a group's loop devices only"));
    return out;
}

TEST_P(EveryFieldRoundTrip, ReadsBackEveryFieldThePanelsHold)
{
    // The generator set what it claims: a slip there would pass for a field read back. Each panel
    // has a loop offset (one of one digit, one of two), zone indicators, tones above the 1 a new
    // panel gives several of, and hour masks that differ day to day, as no new panel's do.
    std::vector<int> offsets;
    for (int node : kNodes) {
        ASSERT_TRUE(sent.FNodes->FindNode(node));
        const RNodeRec& p = sent.FNodes->FRecord;
        EXPECT_TRUE(p.LoopOffsetEnabled && p.NumericAccessCode2 > 0 && p.NumericAccessCode3 > 0) << node;
        for (uint16_t tone : {p.ToneFire, p.ToneEvacuate, p.ToneAlert, p.TonePreAlarm, p.ToneTechAlarm, p.ToneFault,
                              p.ToneSecurity})
            EXPECT_GT(tone, 1) << node;
        EXPECT_NE(0, memcmp(p.DayHours[0], p.DayHours[6], sizeof p.DayHours[0])) << node;
        offsets.push_back(p.LoopOffset);
    }
    const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_TRUE(*lowest > 0 && *lowest < 10 && *highest >= 10);
    ASSERT_TRUE(sent.FNodes->FindNode(Configured));
    const RNodeRec& panel = sent.FNodes->FRecord;
    EXPECT_TRUE(panel.IgnoreGlobalCE() && panel.NetworkEvent(0, Attached) > 0 && panel.ResoundOtherZone() &&
                panel.DelaysActiveOnInit());
    ASSERT_TRUE(sent.FNodes->FLocalIO->FindType(panel.RecNo, 17));
    EXPECT_EQ(sent.FNodes->FLocalIO->FRecord.ReportFailureDelayed, 1);
    ASSERT_TRUE(sent.FNodes->FLocalIO->FindType(panel.RecNo, 12));
    EXPECT_EQ(sent.FNodes->FLocalIO->FRecord.OutputType, OutputTypeAAF);
    const RActionRec global = Entry(*sent.FActions, QStringLiteral("Every field action 1"));
    EXPECT_EQ(global.InputZones.GetZone(0), 4) << "a global zone is the bare zone number";
    EXPECT_EQ(global.InputZones.GetZone(1), Attached * 512 + 5);
    EXPECT_TRUE(global.GroupRef >= 0 && global.Tone > 0 && global.StartDay > 0 && global.DelayMinutes > 0 &&
                global.DurationMinutes > 0 && global.DeviceFilter > 0);
    const RActionRec ranged = Entry(*sent.FActions, QStringLiteral("Every field action 2"));
    EXPECT_TRUE(ranged.InputZoneFrom > 0 && ranged.InputZoneTo > ranged.InputZoneFrom && ranged.DeviceFilter > 0 &&
                ranged.OutputZoneFrom > 0);
    const RTestRec audible = Entry(*sent.FTests, QStringLiteral("Every field audible test"));
    EXPECT_TRUE(audible.IncludeCallPoints == 1 && audible.Flags == (0x08 | 0x40 | 0x80) && audible.OutputType == 1);
    const RDisableRec disablement = Entry(*sent.FDisablements, QStringLiteral("Every field disablement"));
    EXPECT_TRUE(disablement.DisabledLoops.CountUsed() > 0 && disablement.DisabledZones.CountUsed() > 0 &&
                disablement.DisabledIOOutputs.CountUsed() > 0 && disablement.DisabledLocalIO.CountUsed() > 0);
    EXPECT_GE(sent.FUserMessages.value(19).size(), 1);
    bool aafPoint = false;
    const TSubDevice& points = *sent.FNodes->FLoops->FDevices->FSubDevices;
    for (int n = 0; n < points.FCount; ++n)
        aafPoint = aafPoint || points.At(n).OutputType == OutputTypeAAF;
    EXPECT_TRUE(aafPoint);

    SendAndReadBack();
    ExpectNotesOfWhatWasLeftOut();
    ExpectCode130DevicesAsSent(back, true);
    const QStringList differences = PanelHeldDifferences(sent, back, Nodes(), Version(), NotHeldByPanels(Nodes()));
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, EveryFieldRoundTrip, ::testing::Values("2.0", "3.0", "3.5", "4.0", "4.9", "5.0"));

// The every-field project read back into itself, and a project read from the panels sent back.
class EveryFieldRereadRoundTrip : public EveryFieldRoundTrip {
protected:
    TNetwork kept;   // the generator's project once more, as it was before any send or read
    TNetwork again;  // a new project, read from the panels after `back` was sent to them
    void TearDown() override
    {
        EveryFieldRoundTrip::TearDown();
        kept.CloseProject();
        again.CloseProject();
    }
    // `back`, read from the panels, sent back to them and read again into `again`: the second
    // read finds the panels as the first did, but what neither can report.
    void SendBackAndReadAgain()
    {
        ASSERT_TRUE(again.CreateProjectFiles(dir.filePath(QStringLiteral("Again.qzp")), QStringLiteral("again.avl"), 0,
                                             QString()));
        const QStringList sendFailures = Synchronize(back, QStringLiteral("="), TfrmPC::SendToPanelArrow());
        EXPECT_TRUE(sendFailures.isEmpty()) << "Sending back:\n" << sendFailures.join('\n').toStdString();
        const QStringList readFailures = Synchronize(again, TfrmPC::ReadFromPanelArrow());
        EXPECT_TRUE(readFailures.isEmpty()) << "Reading again:\n" << readFailures.join('\n').toStdString();
        const QStringList differences = PanelHeldDifferences(back, again, Nodes(), Version(), NotHeldByPanels(Nodes()));
        EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                           << differences.join('\n').toStdString();
    }
};

// Read into the very project that was sent, nothing changes but what the send sets by its own
// rules and what the version has no place for: what a reply does not carry stays as it was.
TEST_P(EveryFieldRereadRoundTrip, ReadIntoTheProjectSentChangesNothingThePanelsHold)
{
    ASSERT_NO_FATAL_FAILURE(GenerateInto(kept, QStringLiteral("kept"), Options()));
    ASSERT_NO_FATAL_FAILURE(AddCode130Devices(kept));
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendFailures.isEmpty()) << "Sending:\n" << sendFailures.join('\n').toStdString();
    const QStringList readFailures = Synchronize(sent, QStringLiteral("="), TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << "Reading:\n" << readFailures.join('\n').toStdString();
    readNotes = NoteLines(pc->FNotes);
    ExpectCode130DevicesAsSent(sent, false);
    const QStringList differences = PanelHeldDifferences(kept, sent, Nodes(), Version(), NotHeldByPanels(Nodes(), true));
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.join('\n').toStdString();
}

// A project read from the panels and sent back unedited, then read again into a new project:
// the second read finds the panels as the first did, but what neither can report.
TEST_P(EveryFieldRereadRoundTrip, ProjectReadFromThePanelsSendsBackWhatTheyHeld)
{
    SendAndReadBack();
    ASSERT_NO_FATAL_FAILURE(SendBackAndReadAgain());
    readNotes = NoteLines(pc->FNotes);
    ExpectCode130DevicesAsSent(again, true);
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, EveryFieldRereadRoundTrip,
                         ::testing::Values("2.0", "3.0", "3.5", "4.0", "4.9", "5.0"));

// Groups read from the panels into a new project, each opened in its wizard and finished
// unchanged, then sent back and read again: the panels end with the groups they began with.
class FreshReadGroupRoundTrip : public EveryFieldRereadRoundTrip {};

TEST_P(FreshReadGroupRoundTrip, GroupsReadFreshSurviveTheirWizardAndASendBack)
{
    SendAndReadBack();
    ASSERT_GT(back.GroupCount(), 0);
    ASSERT_NO_FATAL_FAILURE(FinishEveryGroupUnchanged(back));
    ASSERT_NO_FATAL_FAILURE(SendBackAndReadAgain());
    EXPECT_EQ(again.GroupCount(), back.GroupCount());
}

// Groups go out from 4.9.
INSTANTIATE_TEST_SUITE_P(CommsVersions, FreshReadGroupRoundTrip, ::testing::Values("4.9", "5.0"));

// What no record or reply carries of the every-field site: the panels' alarm verification (set
// here away from the program's own values), the disablements' and test modes' times, the flags
// an AAF output's layout has no place for, a relay board's channels 9 to 16 (named here away
// from a new board's names) and, before 3.0, an AAF local output's ring mode and evacuate flag.
// Each is named in the notes of the send or the read where it is lost.
class EveryFieldLossesRoundTrip : public EveryFieldRereadRoundTrip {
protected:
    static constexpr int kRelayAddress = 2;  // each panel's second module is a relay board
    static constexpr int kAAFLocalOutput = 3;

    void SetUp() override
    {
        EveryFieldRereadRoundTrip::SetUp();
        for (int node : kNodes) {
            ASSERT_TRUE(sent.FNodes->FindNode(node));
            sent.FNodes->FRecord.AlarmVerification = uint16_t(30 + node);
            ASSERT_TRUE(sent.FNodes->Post());
            TIOModule& modules = *sent.FNodes->FIOModules;
            ASSERT_TRUE(modules.FindAddress(sent.FNodes->FRecord.RecNo, kRelayAddress));
            ASSERT_EQ(modules.FRecord.ModuleType, ModuleKind::RelayBoard);
            for (int c = 9; c <= TIOChannel::ChannelsPerModule; ++c) {
                ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, c));
                modules.FChannels->FRecord.Location = QStringLiteral("Spare %1").arg(c, 2, 10, QLatin1Char('0'));
                ASSERT_TRUE(modules.FChannels->Post());
            }
        }
    }


    // The names of the relay board's channels 9 to 16 in `project`'s panel `node`.
    static QStringList RelayChannelNames(TNetwork& project, int node)
    {
        QStringList names;
        TIOModule& modules = *project.FNodes->FIOModules;
        if (!project.FNodes->FindNode(node) || !modules.FindAddress(project.FNodes->FRecord.RecNo, kRelayAddress))
            return {QStringLiteral("(no relay board)")};
        for (int c = 9; c <= TIOChannel::ChannelsPerModule; ++c)
            names << (modules.FChannels->FindChannel(modules.FRecord.RecNo, c) ? modules.FChannels->FRecord.Location.str()
                                                                                : QStringLiteral("(none)"));
        return names;
    }

    static QStringList Numbered(const QString& pattern)
    {
        QStringList out;
        for (int c = 9; c <= TIOChannel::ChannelsPerModule; ++c)
            out << pattern.arg(c, 2, 10, QLatin1Char('0'));
        return out;
    }

    // What the send named of the losses each panel of the site has.
    void ExpectTheSendToNameItsLosses()
    {
        const bool before49 = !Version().Reaches(TCommsLevel::SendFrom4_9);
        const QString times = before49 ? QStringLiteral("(start time, delay, duration)") : QStringLiteral("(delay, duration)");
        const auto settings = NotedItemsOf(sendNotes, QStringLiteral("hold these panel settings, not sent:"));
        const auto entries = NotedItemsOf(
            sendNotes, QStringLiteral("hold an entry's start time, delay, duration, tone, device filter or group "
                                      "condition, not sent:"));
        const auto flags = NotedItemsOf(sendNotes, QStringLiteral("hold output flags their record has no place for, not sent:"));
        for (int node : kNodes) {
            SCOPED_TRACE(node);
            EXPECT_TRUE(settings.count(node) && settings.at(node).contains("Class B (alarm verification)"));
            for (const char* entry : {"Disablement Every field disablement ", "Test Mode Every field audible test ",
                                      "Test Mode Every field silent test "})
                EXPECT_TRUE(entries.count(node) && entries.at(node).contains(entry + times)) << entry;
            ASSERT_TRUE(flags.count(node));
            const QStringList& f = flags.at(node);
            EXPECT_TRUE(f.contains(QStringLiteral("Local Output %1 (fault output, security output)").arg(kAAFLocalOutput)));
            EXPECT_TRUE(f.contains(QStringLiteral("IO Module %1 Channel 1 (latching, output delay bypass, silenceable, "
                                                  "fault output, security output)")
                                       .arg(kRelayAddress)));
            EXPECT_EQ(f.filter(QRegularExpression(
                              "^Loop \\d Address \\d{3}\\.\\d{2} \\((security output, )?latching, output delay bypass, pre-alarm\\)$"))
                          .size(),
                      1);
        }
    }

    // What the read named: the relay board's channels 9 to 16, and before 3.0 the AAF local
    // output's two flags; as a new board's and output's defaults, or as the project held them.
    void ExpectTheReadToNameItsLosses(bool kept)
    {
        const QString outcome = kept ? QStringLiteral("kept as the project held them:")
                                     : QStringLiteral("set to a new panel's or entry's defaults (check them before sending):");
        const auto items = NotedItemsOf(readNotes, QStringLiteral("do not report these settings, ") + outcome);
        const auto single = NotedItemsOf(readNotes, QStringLiteral("does not report these settings, ") + outcome);
        for (int node : kNodes) {
            SCOPED_TRACE(node);
            QStringList noted = items.count(node) ? items.at(node) : QStringList();
            if (single.count(node))
                noted += single.at(node);
            EXPECT_TRUE(noted.contains(QStringLiteral("IO Module %1 (channels 9 to 16)").arg(kRelayAddress)))
                << readNotes.join('\n').toStdString();
            EXPECT_EQ(noted.contains(QStringLiteral("Local Output %1 (ring mode, evacuate)").arg(kAAFLocalOutput)),
                      !Version().Reaches(TCommsLevel::From3_0))
                << readNotes.join('\n').toStdString();
        }
    }
};

// Read into a new project, the relay board's unreported channels take a new board's names; sent
// back, the panels end as they began but for those channels, which the read's notes name; the
// alarm verification the send could not write is still the panel's own.
TEST_P(EveryFieldLossesRoundTrip, EachLossIsNamedWhereItHappens)
{
    std::map<int, std::map<QByteArray, TEmuWrite>> stored;
    std::map<int, int> verification;
    SendAndReadBack();
    ExpectTheSendToNameItsLosses();
    ExpectTheReadToNameItsLosses(false);
    for (int node : kNodes) {
        EXPECT_EQ(RelayChannelNames(back, node), Numbered(QStringLiteral("Relay %1"))) << node;
        stored[node] = emu.FindPanel(node)->Stored;
        verification[node] = emu.FindPanel(node)->AlarmVerification;
    }
    const QStringList failures = Synchronize(back, QStringLiteral("="), TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    for (int node : kNodes) {
        SCOPED_TRACE(node);
        const TEmuPanel& panel = *emu.FindPanel(node);
        EXPECT_EQ(panel.AlarmVerification, verification[node]);
        const auto channel = [](int c) {
            return TEmuPanel::WriteKey(PanelCmd::IOChannel, QByteArray().append(char(kRelayAddress)).append(char(c - 1)));
        };
        for (int c = 1; c <= TIOChannel::ChannelsPerModule; ++c) {
            ASSERT_TRUE(stored[node].count(channel(c)) && panel.Stored.count(channel(c))) << c;
            const QByteArray before = stored[node].at(channel(c)).Text, after = panel.Stored.at(channel(c)).Text;
            if (c <= IOChannelsReported(ModuleKind::RelayBoard))
                EXPECT_EQ(after, before) << c;
            else
                EXPECT_EQ(after.mid(IOChannelField::Location - 1, LocationWidth).trimmed(),
                          QStringLiteral("Relay %1").arg(c, 2, 10, QLatin1Char('0')).toLatin1())
                    << c;
        }
        EXPECT_EQ(panel.Stored.at(TEmuPanel::WriteKey(PanelCmd::ClassB, {})).Text,
                  stored[node].at(TEmuPanel::WriteKey(PanelCmd::ClassB, {})).Text);
    }
}

// Read into the project that was sent, what no reply carries stays as the project held it, and
// the notes say so.
TEST_P(EveryFieldLossesRoundTrip, ReadIntoTheProjectItselfKeepsWhatNoReplyCarries)
{
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendFailures.isEmpty()) << sendFailures.join('\n').toStdString();
    sendNotes = NoteLines(pc->FNotes);
    ExpectTheSendToNameItsLosses();
    const QStringList readFailures = Synchronize(sent, QStringLiteral("="), TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << readFailures.join('\n').toStdString();
    readNotes = NoteLines(pc->FNotes);
    ExpectTheReadToNameItsLosses(true);
    for (int node : kNodes)
        EXPECT_EQ(RelayChannelNames(sent, node), Numbered(QStringLiteral("Spare %1"))) << node;
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, EveryFieldLossesRoundTrip,
                         ::testing::Values("2.0", "3.0", "3.5", "4.0", "4.9", "5.0"));

// Panel 3 on the cable, an "H" panel, at the comms version of the test; panel 5, an "A" panel, at
// 3.5, which holds no groups or mode changes. The read meets the groups and the mode change on
// panel 3 before it has read panel 5, where members of theirs sit.
class TwoVersionsRoundTrip : public RoundTrip {
protected:
    void SetUp() override
    {
        RoundTrip::SetUp();
        ASSERT_NO_FATAL_FAILURE(Generate({"--fill", "6", "--entries", "3", "--seed", "7", "--every-field"}));
        emu.FindPanel(Configured)->CommsVersion = "3.5";
        ASSERT_NO_FATAL_FAILURE(AddModeChange());
    }
    // A mode change held by the "H" panel whose rows name both panels in the fine mode, where the
    // two letters scale the values apart; and a group of its own whose members sit on panel 5.
    void AddModeChange()
    {
        TNetNode& nodes = *sent.FNodes;
        ASSERT_TRUE(nodes.FindNode(Attached));
        ASSERT_EQ(nodes.FRecord.Protocol, 'H');
        ASSERT_TRUE(nodes.FindNode(Configured));
        ASSERT_EQ(nodes.FRecord.Protocol, 'A');
        ASSERT_NO_FATAL_FAILURE(AddModeCausedByFirstAction(QStringLiteral("Fine Rows")));
        TCEMode& modes = *sent.FModes;
        RModeHeaderRec& h = modes.FHeader;
        h.Operator = 1;
        CountMembers(h);
        ASSERT_TRUE(modes.Post(0));
        const int key = h.RecNo;
        const RModeEntryRec rows[] = {{uint16_t(key), Configured, 0, 1, 3, 2, 6000, 2, 4500, 0},
                                      {uint16_t(key), Attached, 1, 2, 6, 2, 800, 1, 700, 0}};
        for (const RModeEntryRec& row : rows) {
            ASSERT_TRUE(modes.AppendEntry(key));
            modes.FEntry = row;
            ASSERT_TRUE(modes.Post(1));
        }
        ASSERT_TRUE(modes.FindMode(key));
        modes.FHeader.RowCount = 2;
        ASSERT_TRUE(modes.Post(0));
    }
    static QStringList Rows(TNetwork& project, const QString& name)
    {
        QStringList out;
        TCEMode& modes = *project.FModes;
        for (bool more = modes.First(); more; more = modes.Next())
            if (modes.FHeader.Name.str() == name) {
                const int key = modes.FHeader.RecNo;
                for (bool row = modes.FindFirstEntry(key); row; row = modes.FindNextEntry(key, modes.FEntryRecNo))
                    out << QStringLiteral("node %1 loop %2 %3-%4 day %5/%6 night %7/%8")
                               .arg(modes.FEntry.Node)
                               .arg(modes.FEntry.Loop)
                               .arg(modes.FEntry.FirstAddress)
                               .arg(modes.FEntry.LastAddress)
                               .arg(modes.FEntry.DayMode)
                               .arg(modes.FEntry.DayValue)
                               .arg(modes.FEntry.NightMode)
                               .arg(modes.FEntry.NightValue);
                break;
            }
        out.sort();
        return out;
    }
    // The names of the entries of `table` with an absent count, each with it.
    template <class Table>
    static QStringList Absent(Table& table)
    {
        QStringList out;
        for (bool more = table.First(); more; more = table.Next(table.FRecNo))
            if (table.FRecord.AbsentCount != 0)
                out << QStringLiteral("%1 (%2)").arg(table.FRecord.Name.str()).arg(table.FRecord.AbsentCount);
        return out;
    }
};

// A mode row's values are scaled by the letter of the panel that holds the entry, on the way out
// and on the way back, whichever panel the row names; an entry's members that sit on a panel the
// read comes to later are resolved all the same. The project read sends back to the panels as it
// came.
TEST_P(TwoVersionsRoundTrip, ModeRowsAndMembersOnALaterPanelComeBackWhole)
{
    ASSERT_GT(sent.GroupCount(), 0);
    SendAndReadBack();
    EXPECT_EQ(Rows(back, QStringLiteral("Fine Rows")), Rows(sent, QStringLiteral("Fine Rows")));
    EXPECT_EQ(Absent(*back.FGroups), QStringList());
    EXPECT_EQ(Absent(back.FModes->FHeaders), QStringList());
    EXPECT_EQ(Absent(*back.FActions), QStringList());
    EXPECT_EQ(back.GroupCount(), sent.GroupCount());

    const TEmuCEEntry* before = nullptr;
    for (const TEmuCEEntry& e : emu.FindPanel(Attached)->CEEntries)
        if (e.Kind == CEKind::ModeChange && e.Header.mid(2, CENameWidth).trimmed() == "Fine Rows")
            before = &e;
    ASSERT_NE(before, nullptr);
    // The rows as the panel holds them; one resolved once panel 5 was read stands after the other.
    const auto rowsOf = [](const TEmuCEEntry& e) {
        std::vector<std::vector<int>> rows;
        for (const TEmuCEItem& item : e.Effects)
            rows.push_back(item.Fields);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::vector<std::vector<int>> rowsSent = rowsOf(*before);
    const QStringList failures = Synchronize(back, QStringLiteral("="), TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    const TEmuCEEntry* after = nullptr;
    for (const TEmuCEEntry& e : emu.FindPanel(Attached)->CEEntries)
        if (e.Kind == CEKind::ModeChange && e.Header.mid(2, CENameWidth).trimmed() == "Fine Rows")
            after = &e;
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(rowsOf(*after), rowsSent);
}

// Read from panel 3 alone, the members on panel 5 cannot be resolved: each entry left with absent
// members is named in the read's lines, and a send that leaves it out names it too and does not
// pass for whole.
TEST_P(TwoVersionsRoundTrip, EntriesLeftWithAbsentMembersAreNamedByTheReadAndTheSend)
{
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    ASSERT_TRUE(sendFailures.isEmpty()) << sendFailures.join('\n').toStdString();
    ticked = {Attached};
    // The panel's date is not the minute a new panel record is made in.
    emu.FindPanel(Attached)->Clock = "202406011200";
    const QStringList readLines = Synchronize(back, TfrmPC::ReadFromPanelArrow());
    // Entries it can neither edit nor send: the project does not hold what the panel holds.
    EXPECT_NE(marksAfter[Attached], "=");
    // The kind is named once, also where a name begins with it ("Group 1").
    const auto entryName = [](const QString& name) {
        return name.startsWith(QStringLiteral("Group ")) ? name : QStringLiteral("Group ") + name;
    };
    QStringList absent;
    for (const QString& group : Absent(*back.FGroups))
        absent << group;
    ASSERT_FALSE(absent.isEmpty()) << "no group has a member on panel 5\n" << readLines.join('\n').toStdString();
    for (bool more = back.FGroups->First(); more; more = back.FGroups->Next(back.FGroups->FRecNo)) {
        const RGroupRec& g = back.FGroups->FRecord;
        if (g.AbsentCount == 0)
            continue;
        const QString line = QStringLiteral("Node 3 %1: %2 member%3 not in the project; it can be neither edited "
                                            "nor sent")
                                 .arg(entryName(g.Name.str()))
                                 .arg(g.AbsentCount)
                                 .arg(g.AbsentCount == 1 ? "" : "s");
        EXPECT_TRUE(readLines.contains(line)) << line.toStdString() << "\n" << readLines.join('\n').toStdString();
    }
    const QStringList sendLines = Synchronize(back, TfrmPC::SendToPanelArrow());
    for (bool more = back.FGroups->First(); more; more = back.FGroups->Next(back.FGroups->FRecNo)) {
        const RGroupRec& g = back.FGroups->FRecord;
        if (g.AbsentCount == 0)
            continue;
        const QString line = QStringLiteral("Node 3 %1 not sent: %2 member%3 not in the project")
                                 .arg(entryName(g.Name.str()))
                                 .arg(g.AbsentCount)
                                 .arg(g.AbsentCount == 1 ? "" : "s");
        EXPECT_TRUE(sendLines.contains(line)) << line.toStdString() << "\n" << sendLines.join('\n').toStdString();
    }
    EXPECT_TRUE(sendLines.contains("Node 3  Panel configuration invalid, Programming errors occurred"))
        << sendLines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommsVersions, TwoVersionsRoundTrip, ::testing::Values("5.0"));

// Two rules of the read that another change settles, held back until it is in: while false, the
// expectations they guard are left out of the mixed site's comparisons below (and only those).
// A setting some panel of the site reports (an action's delay, duration, tone and device filter,
// a mode change's duration and its rows' day values) is given by the first panel that reports it,
// not set aside because the panel that created the entry could not.
constexpr bool kFirstReportingPanelGivesTheSetting = true;
// Read into the project that holds them, points keep every setting no reply carries, on every
// panel kind and version.
constexpr bool kReadKeepsUnreportedPointSettings = true;

// A site upgraded one panel at a time: six panels of three loop protocols, each at its own comms
// version, in one network, the 5.0 panel on the cable. Sent, read into a new project, that project
// sent back, and read into the project itself; the parameter gives the panels' node numbers in
// the generator's order (letters H, A, H, U, H, A), so that the read meets the panels that hold
// groups and mode changes before or after the panels their members sit on.
class MixedSiteRoundTrip : public RoundTrip {
protected:
    static constexpr const char* kVersions[] = {"3.5", "4.9", "5.0", "4.0", "3.0", "2.0"};
    static constexpr size_t kCable = 2;  // the 5.0 panel
    std::map<int, TCommsVersion> versions;  // by node number
    TNetwork kept;                          // the generator's project once more, never sent or read

    virtual QStringList Options() const { return {"--fill", "4", "--entries", "5", "--seed", "3", "--every-field"}; }
    void SetUp() override
    {
        RoundTrip::SetUp();
        genNodes = QString::fromLatin1(GetParam());
        ticked.clear();
        for (const QString& n : genNodes.split(u','))
            ticked.push_back(n.toInt());
        ASSERT_EQ(ticked.size(), std::size(kVersions));
        emu.Panels.clear();
        // The panel on the cable is the emulator's first.
        std::vector<size_t> order{kCable};
        for (size_t i = 0; i < ticked.size(); ++i)
            if (i != kCable)
                order.push_back(i);
        for (size_t i : order) {
            TEmuPanel& p = emu.AddPanel(ticked[i]);
            p.PanelType = 1;
            p.CommsVersion = kVersions[i];
            versions.emplace(ticked[i], TCommsVersion(QByteArray(kVersions[i]).toDouble()));
        }
        ASSERT_NO_FATAL_FAILURE(GenerateInto(sent, QStringLiteral("generated"), Options()));
        ASSERT_NO_FATAL_FAILURE(GenerateInto(kept, QStringLiteral("kept"), Options()));
        ASSERT_TRUE(back.CreateProjectFiles(dir.filePath(QStringLiteral("Back.qzp")), QStringLiteral("back.avl"), 0,
                                            QString()));
    }
    void TearDown() override
    {
        RoundTrip::TearDown();
        kept.CloseProject();
    }
    bool Holds49(int node) const { return versions.at(node).Reaches(TCommsLevel::SendFrom4_9); }

    // What the panels do not hold of the site, and what the rules held back excuse for now.
    std::vector<TUnheldField> NotHeld(bool keptByRead) const
    {
        std::vector<TUnheldField> out = NotHeldByPanels(ticked, keptByRead);
        if (!kFirstReportingPanelGivesTheSetting) {
            const char* why = "held back: a setting only a later panel reports";
            for (const char* f : {"DelayHours", "DelayMinutes", "DurationHours", "DurationMinutes", "Tone", "DeviceFilter"})
                out.push_back(Unheld<RActionRec>(f, why));
            for (const char* f : {"DurationHours", "DurationMinutes"})
                out.push_back(Unheld<RModeHeaderRec>(f, why));
            out.push_back(Unheld<RModeEntryRec>("DayValue", why));
        }
        if (kReadKeepsUnreportedPointSettings && keptByRead) {
            // Read into the project that holds them, the flags no reply carries stay as they were.
            const auto notCarried = [](const TUnheldField& u) {
                return u.Reason.contains(QStringLiteral("AAF")) || u.Reason.startsWith(QStringLiteral("records before 3.0"));
            };
            out.erase(std::remove_if(out.begin(), out.end(), notCarried), out.end());
        }
        return out;
    }

    // Each panel's configuration as the emulator stores it: its records but the time stamp, and
    // its entries by kind and name with their members, the project's record number masked.
    std::map<int, std::map<QByteArray, QByteArray>> PanelsNow() const
    {
        std::map<int, std::map<QByteArray, QByteArray>> out;
        for (const TEmuPanel& p : emu.Panels) {
            auto& held = out[p.Node];
            for (const auto& [key, write] : p.Stored)
                if (write.Cmd != PanelCmd::TimeStamp)
                    held[key] = write.Text;
            for (const TEmuCEEntry& e : p.CEEntries) {
                QByteArray header = e.Header;
                constexpr int kRecNoAt = 58, kRecNoWidth = 6;
                header.replace(kRecNoAt, kRecNoWidth, QByteArray(kRecNoWidth, '#'));
                QByteArray text = header;
                // An entry's members as a set: a member resolved once the later panels were read
                // stands after the others.
                for (const auto* side : {&e.Causes, &e.Effects}) {
                    QList<QByteArray> items;
                    for (const TEmuCEItem& item : *side) {
                        QByteArray one = QByteArray::number(item.Code) + ':';
                        for (int f : item.Fields)
                            one += QByteArray::number(f) + ',';
                        items << one;
                    }
                    std::sort(items.begin(), items.end());
                    text += " | " + items.join(' ');
                }
                held["CE " + QByteArray::number(e.Kind) + ' ' + e.Header.mid(2, CENameWidth).trimmed()] = text;
            }
        }
        return out;
    }
    // The items the notes name for each panel, by node number.
    static std::map<int, QStringList> NotedItems(const QStringList& notes) { return NotedItemsOf(notes, QString()); }
    // Whether the notes name the record stored under `key` for a panel: its panel data, or a
    // local output by its number.
    static bool Named(const QStringList& items, const QByteArray& key)
    {
        const auto named = [&](const QString& prefix) {
            return std::any_of(items.begin(), items.end(), [&](const QString& i) { return i.startsWith(prefix); });
        };
        if (key.size() >= 1 && quint8(key[0]) == PanelCmd::PanelData)
            return named(QStringLiteral("Panel Data ("));
        if (key.size() >= 2 && quint8(key[0]) == PanelCmd::LocalOutput)
            return named(QStringLiteral("Local Output %1 (").arg(quint8(key[1]) + 1));
        return false;
    }
    // The records and entries that differ, one line each, but those the read's notes name.
    static QStringList Changed(const std::map<int, std::map<QByteArray, QByteArray>>& before,
                               const std::map<int, std::map<QByteArray, QByteArray>>& after,
                               const std::map<int, QStringList>& noted)
    {
        QStringList out;
        for (const auto& [node, records] : before) {
            const auto& now = after.at(node);
            std::set<QByteArray> keys;
            for (const auto& [k, v] : records)
                keys.insert(k);
            for (const auto& [k, v] : now)
                keys.insert(k);
            for (const QByteArray& k : keys) {
                const QByteArray was = records.count(k) ? records.at(k) : "(none)";
                const QByteArray is = now.count(k) ? now.at(k) : "(none)";
                // Action and mode change headers, and mode rows, carry what the held-back rule gives.
                if (!kFirstReportingPanelGivesTheSetting && (k.startsWith("CE 1 ") || k.startsWith("CE 6 ")))
                    continue;
                if (was != is && !(noted.count(node) && Named(noted.at(node), k)))
                    out << QStringLiteral("Node %1 %2:\n  was %3\n  now %4")
                               .arg(node)
                               .arg(k.startsWith("CE") ? QString::fromLatin1(k) : QString::fromLatin1(k.toHex(' ')),
                                    QString::fromLatin1(was), QString::fromLatin1(is));
            }
        }
        return out;
    }
};

TEST_P(MixedSiteRoundTrip, SentReadSentBackAndReadIntoItselfEachPanelAtItsOwnVersion)
{
    // Sent: each panel takes what its version holds, the notes name per panel what it cannot,
    // every panel is stamped; the 4.9 and 5.0 panels hold every group and mode change.
    SendAndReadBack();
    std::vector<int> withoutGroups, named;
    for (int node : ticked)
        if (!Holds49(node))
            withoutGroups.push_back(node);
    for (const QString& line : sendNotes)
        if (line.endsWith(QStringLiteral("hold groups or sensor mode changes, not sent:"))) {
            QString panels = line.left(line.indexOf(QStringLiteral(" (comms "))).section(u' ', 1);
            panels.replace(QStringLiteral(" and "), QStringLiteral(", "));
            for (const QString& n : panels.split(QStringLiteral(", ")))
                named.push_back(n.toInt());
        }
    std::sort(withoutGroups.begin(), withoutGroups.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, withoutGroups) << sendNotes.join('\n').toStdString();
    const int groups = sent.GroupCount(), modes = sent.ModeCount();
    ASSERT_GT(groups, 0);
    ASSERT_GT(modes, 0);
    for (const TEmuPanel& p : emu.Panels) {
        int heldGroups = 0, heldModes = 0;
        for (const TEmuCEEntry& e : p.CEEntries) {
            heldGroups += e.Kind == CEKind::Group;
            heldModes += e.Kind == CEKind::ModeChange;
        }
        EXPECT_EQ(heldGroups, Holds49(p.Node) ? groups : 0) << "panel " << p.Node;
        EXPECT_EQ(heldModes, Holds49(p.Node) ? modes : 0) << "panel " << p.Node;
    }

    // Read into a new project: every member resolved, whatever panel the read met first.
    const auto noneAbsent = [](auto& table, const char* kind) {
        for (bool more = table.First(); more; more = table.Next(table.FRecNo))
            EXPECT_EQ(table.FRecord.AbsentCount, 0) << kind << " " << table.FRecord.Name.str().toStdString();
    };
    noneAbsent(*back.FActions, "action");
    noneAbsent(*back.FDisablements, "disablement");
    noneAbsent(*back.FTests, "test");
    noneAbsent(*back.FGroups, "group");
    for (bool more = back.FModes->First(); more; more = back.FModes->Next())
        EXPECT_EQ(back.FModes->FHeader.AbsentCount, 0) << back.FModes->FHeader.Name.str().toStdString();
    const TCommsVersion newest(5.0);
    QStringList differences = PanelHeldDifferences(sent, back, versions, newest, NotHeld(false));
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences, read fresh:\n"
                                       << differences.join('\n').toStdString();

    // Sent back to the panels: they end as they began.
    const auto before = PanelsNow();
    const QStringList sendBackFailures = Synchronize(back, QStringLiteral("="), TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendBackFailures.isEmpty()) << "Sending back:\n" << sendBackFailures.join('\n').toStdString();
    const QStringList changed = Changed(before, PanelsNow(), NotedItems(readNotes));
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " records changed:\n"
                                   << changed.join('\n').toStdString() << "\nThe read's notes:\n"
                                   << readNotes.join('\n').toStdString();

    // Read into the project that was sent: every field as it was but what the send sets by its
    // own rules. The panels hold what `back` gave them, which is what `sent` gave them.
    const QStringList readFailures = Synchronize(sent, QStringLiteral("="), TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << "Reading into itself:\n" << readFailures.join('\n').toStdString();
    differences = PanelHeldDifferences(kept, sent, versions, newest, NotHeld(true));
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences, read into itself:\n"
                                       << differences.join('\n').toStdString();
}

// The panels in the generator's order as nodes 1 to 6, the 5.0 panel being node 3; and the 5.0
// panel as node 1, so that the panels holding groups and mode changes are read first.
INSTANTIATE_TEST_SUITE_P(NodeOrders, MixedSiteRoundTrip, ::testing::Values("1,2,3,4,5,6", "3,2,1,4,5,6"));

// The site of the README's rehearsal, sent to its six panels and read back into itself: each of
// the settings a send and a read back may move either stays as the project held it or stands as
// the send's rules and the panels' layouts give it, and the read's notes name what it kept.
class RehearsalSiteReadIntoItself : public MixedSiteRoundTrip {
protected:
    QStringList Options() const override { return {"--fill", "10", "--entries", "5", "--every-field"}; }

    struct TPoint {
        int Type = 0;
        RSubDeviceRec Record{};
    };
    // Every point of the project by panel, loop number, address and sub-address.
    using TPointKey = std::tuple<int, int, int, int>;
    static std::map<TPointKey, TPoint> PointsOf(TNetwork& project)
    {
        TNetNode& nodes = *project.FNodes;
        TLoop& loops = *nodes.FLoops;
        std::map<int, std::pair<int, int>> loopsByKey;  // panel node number and loop number
        for (bool n = nodes.First(); n; n = nodes.Next(nodes.FRecNo))
            for (bool l = loops.FindFirstOfNode(nodes.FRecord.RecNo); l; l = loops.FindNextOfNode(nodes.FRecord.RecNo))
                loopsByKey[loops.FRecord.RecNo] = {nodes.FRecord.NodeNumber, loops.FRecord.LoopNumber};
        std::map<TPointKey, TPoint> out;
        TDevice& devices = *loops.FDevices;
        for (int d = 0; d < devices.FCount; ++d) {
            const RDeviceRec device = devices.At(d);
            const auto loop = loopsByKey.find(device.LoopKey);
            if (!TDevice::IsLive(device) || loop == loopsByKey.end())
                continue;
            RDeviceTemplateV2 tpl;
            GetDeviceTemplate(device.DeviceType, tpl);
            for (int k = 0; k < tpl.SubAddressCount; ++k)
                if (devices.FSubDevices->FindSubAddress(device.RecNo, k))
                    out[{loop->second.first, loop->second.second, device.Address, k}] = {
                        device.DeviceType, devices.FSubDevices->FRecord};
        }
        return out;
    }
};

TEST_P(RehearsalSiteReadIntoItself, EachSettingASendAndReadMayMoveStaysOrFollowsItsRule)
{
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    EXPECT_TRUE(sendFailures.isEmpty()) << "Sending:\n" << sendFailures.join('\n').toStdString();
    // Panel 3 holds a setting for node 40, which is no panel of the site: one no send gave it.
    constexpr int kSetAside = 3, kNoPanel = 40;
    constexpr quint8 kNetworkRowRead = 0x2C;
    emu.FindPanel(kSetAside)->SetRecord(kNetworkRowRead, QByteArray(1, char(kNoPanel - 1)),
                                        "0039" "0001" "0002" "0004" "0008" "0016");
    const QStringList readFailures = Synchronize(sent, QStringLiteral("="), TfrmPC::ReadFromPanelArrow());
    EXPECT_TRUE(readFailures.isEmpty()) << "Reading into itself:\n" << readFailures.join('\n').toStdString();
    readNotes = NoteLines(pc->FNotes);
    const std::map<int, QStringList> keptNotes =
        NotedItemsOf(readNotes, QStringLiteral("these settings, kept as the project held them:"));

    // Points: the day mode, the value field and the polling LED flag. A rule gives a field by the
    // types it names; every other point's field is as the project held it. Each rule meets a point
    // of the site whose field it moves.
    const auto is = [](int v) { return [v](const RSubDeviceRec&) { return v; }; };
    using R = RSubDeviceRec;
    struct TField {
        const char* name;
        std::function<int(const R&)> get;
    };
    const TField fields[] = {{"Data1", [](const R& r) { return int(r.Data1); }},
                             {"Data3", [](const R& r) { return int(r.Data3); }},
                             {"FlashPollLed", [](const R& r) { return int(r.FlashPollLed); }}};
    struct TFieldRule {
        std::vector<int> types;
        const char* field;
        std::function<int(const R& held)> value;
        const char* why;
        int moved = 0;
    };
    TFieldRule rules[] = {
        {{114}, "Data1", is(100), "a high-output sounder's level goes out as code 7, which reads as 100 dB"},
        {{117}, "Data1", is(3), "the wireless device part the send names: a loop interface"},
        {{118, 119, 120, 121, 122, 159}, "Data1", is(1), "the wireless device part the send names"},
        {{27, 28, 29, 30, 31, 63, 164}, "Data3", [](const R& held) { return int(held.FlashPollLed); },
         "an 'A' input's value field carries its polling LED flag"},
        {{75}, "Data3", is(1), "an 'A' panel's value field tells a sounder by its code"},
        {{77}, "Data3", is(4), "an 'A' panel's value field tells a beacon by its code"},
    };
    const auto before = PointsOf(kept), after = PointsOf(sent);
    ASSERT_EQ(after.size(), before.size());
    int flagsKept = 0;
    for (const auto& [key, held] : before) {
        const auto& [node, loop, address, sub] = key;
        const QString point =
            QStringLiteral("Loop %1 Address %2.%3").arg(loop + 1).arg(address, 3, 10, QChar(u'0')).arg(sub, 2, 10, QChar(u'0'));
        SCOPED_TRACE(QStringLiteral("panel %1 %2 type %3").arg(node).arg(point).arg(held.Type).toStdString());
        ASSERT_EQ(after.count(key), 1u);
        const TPoint& read = after.at(key);
        ASSERT_EQ(read.Type, held.Type);
        for (const TField& f : fields) {
            TFieldRule* rule = nullptr;
            for (TFieldRule& r : rules)
                if (QByteArray(r.field) == f.name && std::find(r.types.begin(), r.types.end(), held.Type) != r.types.end())
                    rule = &r;
            const int want = rule ? rule->value(held.Record) : f.get(held.Record);
            EXPECT_EQ(f.get(read.Record), want) << f.name << (rule ? ": " : ": as the project held it ") << (rule ? rule->why : "");
            if (rule && f.get(read.Record) != f.get(held.Record))
                ++rule->moved;
        }
        // The 'A' panel's codes read back as a flag the point never had: the project's stands, named.
        if ((held.Type == 75 || held.Type == 77) && !held.Record.FlashPollLed) {
            ++flagsKept;
            EXPECT_TRUE(keptNotes.count(node) && keptNotes.at(node).contains(point + QStringLiteral(" (polling LED flash)")))
                << readNotes.join('\n').toStdString();
        }
    }
    for (const TFieldRule& r : rules)
        EXPECT_GT(r.moved, 0) << r.field << " of types " << r.types.front() << "...: " << r.why;
    EXPECT_GT(flagsKept, 0);

    // Panels: the network rows of the six panels as sent. The rows of the nodes no panel holds, which
    // no send gives a panel, as the project held them: unnamed where the panel holds the zeros of a
    // row never given, named where it holds a setting there.
    for (const int node : ticked) {
        SCOPED_TRACE(node);
        ASSERT_TRUE(kept.FNodes->FindNode(node));
        const RNodeRec held = kept.FNodes->FRecord;
        ASSERT_TRUE(sent.FNodes->FindNode(node));
        const RNodeRec& read = sent.FNodes->FRecord;
        for (int k = 0; k < 5; ++k)
            for (int p = 1; p <= TNetwork::kMaxNodes; ++p)
                ASSERT_EQ(read.NetworkEvent(k, p), held.NetworkEvent(k, p)) << "table " << k << " node " << p;
        const QStringList network =
            keptNotes.count(node) ? keptNotes.at(node).filter(QStringLiteral("Network Interface")) : QStringList();
        EXPECT_EQ(network, node == kSetAside ? QStringList{QStringLiteral("Network Interface (panel 40)")} : QStringList())
            << readNotes.join('\n').toStdString();
    }

    // Loops: the sounder current the loop list shows is the count of the loop's devices, as it was.
    EXPECT_EQ(LoopSounderLoads(sent, false), LoopSounderLoads(kept, true));
}

INSTANTIATE_TEST_SUITE_P(Rehearsal, RehearsalSiteReadIntoItself, ::testing::Values("1,2,3,4,5,6"));

// The mixed site read through the main window's connection command, which tidies the project once
// the window closes: each panel's loop offset is the one it reports, read fresh, and reading one
// panel into the project leaves every panel's offset as it was.
class MixedSiteLoopOffsets : public MixedSiteRoundTrip {
protected:
    FakeMainContext context;

    void SetUp() override
    {
        MixedSiteRoundTrip::SetUp();
        frmPC = pc.get();
        pc->chkviewc->setChecked(false);
        context.Settings().FCommPort = 0;
    }
    void TearDown() override
    {
        frmPC = nullptr;
        MixedSiteRoundTrip::TearDown();
    }
    // Tools > P.C. Connect... on the context's project, reading the panels `nodes`.
    void ReadThroughTheMainWindow(const std::vector<int>& nodes)
    {
        pc->ClosePort();
        DialogScript script;
        script.Form("frmPC", [&](QDialog*) {
            EXPECT_TRUE(RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); }));
            QCoreApplication::processEvents();
            pc->actFullCompare->trigger();
            for (int node : nodes) {
                ASSERT_NE(Row(node), nullptr) << node;
                const QSignalBlocker quiet(pc->lsvTransfere);
                Row(node)->setCheckState(TfrmPC::colSync, Qt::Checked);
                Row(node)->setText(TfrmPC::colMark, TfrmPC::ReadFromPanelArrow());
            }
            pc->actSynchronize->trigger();
            if (pc->isVisible())
                pc->cmdClose->click();
        });
        context.Panels().actPCConnectExecute();
        EXPECT_TRUE(script.Done());
    }
    static std::map<int, int> Offsets(TNetwork& project)
    {
        std::map<int, int> out;
        for (bool more = project.FNodes->First(); more; more = project.FNodes->Next(project.FNodes->FRecNo))
            out[project.FNodes->FRecord.NodeNumber] = project.FNodes->FRecord.LoopOffset;
        return out;
    }
};

TEST_P(MixedSiteLoopOffsets, EachPanelKeepsTheOffsetItReports)
{
    const QStringList sendFailures = Synchronize(sent, TfrmPC::SendToPanelArrow());
    ASSERT_TRUE(sendFailures.isEmpty()) << sendFailures.join('\n').toStdString();
    const std::map<int, int> generated = Offsets(sent);
    // The generator's offsets are not those counted on from the panels before them.
    ASSERT_EQ(generated.at(2), 11);
    ASSERT_EQ(generated.at(4), 13);

    // Read fresh: a panel that holds an offset (above 3.5) gives it; one that holds none has none.
    ASSERT_TRUE(context.network.CreateProjectFiles(dir.filePath(QStringLiteral("Fresh.qzp")),
                                                   QStringLiteral("fresh.avl"), 0, QString()));
    ReadThroughTheMainWindow(ticked);
    std::map<int, int> reported;
    for (const auto& [node, offset] : generated)
        reported[node] = versions.at(node).Reaches(TCommsLevel::Above3_5) ? offset : 0;
    EXPECT_EQ(Offsets(context.network), reported);

    // Read into the project: panel 6 (2.0) reports no offset, and no panel's offset moves.
    context.network.CloseProject();
    ASSERT_NO_FATAL_FAILURE(GenerateInto(context.network, QStringLiteral("into"), Options()));
    ReadThroughTheMainWindow({6});
    EXPECT_EQ(Offsets(context.network), generated);
}

INSTANTIATE_TEST_SUITE_P(NodeOrders, MixedSiteLoopOffsets, ::testing::Values("1,2,3,4,5,6"));

}  // namespace
