// The usage summary: its totals against the limits, the totals it hands the wizards, the uses it
// counts, and the window's refresh, copy and delete.
#include <memory>

#include <QFileInfo>

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItem>

#include <QHeaderView>

#include <gtest/gtest.h>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CESummary.h"
#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpCETotal.h"
#include "cause_effect/ZpGroup.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "platform/ListView.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// The fake window, showing the fixture's project.
class SummaryContext : public FakeMainContext {
public:
    explicit SummaryContext(TNetwork& net) : m_net(net) {}
    TNetwork& Network() override { return m_net; }

private:
    TNetwork& m_net;
};

// Copy and New as the summary window calls them, noted instead of done.
class RecordingCommands : public TCauseEffectCommands {
public:
    using TCauseEffectCommands::TCauseEffectCommands;
    // Each call is noted as the key of the entry: the kind's letter, then the record number. For a
    // mode the letter is the digit 1, so record 0 reads "copy 10".
    QStringList calls;
    bool CopyActionCE(int recNo) override { return note(QStringLiteral("copy G%1").arg(recNo)); }
    bool CopyDisableCE(int recNo) override { return note(QStringLiteral("copy F%1").arg(recNo)); }
    bool CopyTestCE(int recNo) override { return note(QStringLiteral("copy g%1").arg(recNo)); }
    bool CopyModeCE(int recNo) override { return note(QStringLiteral("copy 1%1").arg(recNo)); }
    bool CopyGroupCE(int recNo) override { return note(QStringLiteral("copy y%1").arg(recNo)); }

private:
    // Returning true tells the window that the copy was made, so it carries on as after a real
    // one, though the project is unchanged.
    bool note(const QString& call)
    {
        calls << call;
        return true;
    }
};

class CESummaryTest : public CEProjectFixture {
protected:
    // Hides the base fixture's context of the same name. Tests that want the real commands reach
    // the other one as CEProjectFixture::context.
    std::unique_ptr<SummaryContext> context;
    std::unique_ptr<RecordingCommands> commands;

    // Each object needs the one before it: the context refers to the project, the commands to the
    // context, and the window is bound to the commands. TearDown releases them in the reverse
    // order.
    void SetUp() override
    {
        CEProjectFixture::SetUp();
        context = std::make_unique<SummaryContext>(net);
        commands = std::make_unique<RecordingCommands>(*context);
        frmCETotal = new TfrmCETotal;
        frmCETotal->Bind(*commands);
    }
    void TearDown() override
    {
        delete frmCETotal;
        frmCETotal = nullptr;
        commands.reset();
        context.reset();
        CEProjectFixture::TearDown();
    }

    // Only the counts are set and no member slot is filled. That is enough for the totals, which
    // come from the counts; a test that looks for a member adds it with UsePoint.
    void AddAction(int inputs, int outputs)
    {
        ASSERT_TRUE(net.AddAction(QStringLiteral("Action %1").arg(net.ActionCount() + 1)));
        net.FActions->FRecord.InputCount = int16_t(inputs);
        net.FActions->FRecord.OutputCount = int16_t(outputs);
        ASSERT_TRUE(net.FActions->Post());
    }
    // A sub-address is a cause of the newest action and of a new area.
    void UsePoint(int sub)
    {
        // Works on the action record still current from AddAction, so that helper has to be called
        // first.
        net.FActions->FRecord.InputDevices.Set(0, sub);
        ASSERT_TRUE(net.FActions->Post());
        ASSERT_TRUE(net.AddArea(QStringLiteral("Area")));
        net.FAreas->FRecord.InputDevices.Set(0, sub);
        ASSERT_TRUE(net.FAreas->Post());
    }
    // Finds the row by the key stored with it, because names may repeat and positions shift. A
    // missing key is reported as a failure and leaves the selection as it was.
    void SelectRow(const QString& key)
    {
        for (int i = 0; i < frmCETotal->lstvwce->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = frmCETotal->lstvwce->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() == key) {
                frmCETotal->lstvwce->setCurrentItem(item);
                return;
            }
        }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
};

// The six wizards the summary hands its totals to, for the length of a test.
struct Wizards {
    // The commands reach the wizards through these global pointers, so a test creates this object
    // before it shows the summary or opens a wizard.
    Wizards()
    {
        frmCEActionWiz = new TfrmCEActionWiz;
        frmCEDis = new TfrmCEDis;
        frmCETestWiz = new TfrmCETestWiz;
        frmGroup = new TfrmGroup;
        frmArea = new TfrmArea;
        frmCEMode = new TfrmCEMode;
    }
    ~Wizards()
    {
        // All pointers are set back to null, so a later test without wizards does not meet deleted
        // ones.
        delete frmCEActionWiz;
        delete frmCEDis;
        delete frmCETestWiz;
        delete frmGroup;
        delete frmArea;
        delete frmCEMode;
        frmCEActionWiz = nullptr;
        frmCEDis = nullptr;
        frmCETestWiz = nullptr;
        frmGroup = nullptr;
        frmArea = nullptr;
        frmCEMode = nullptr;
    }
    std::vector<TCEWizard*> All() const { return {frmCEActionWiz, frmCEDis, frmCETestWiz, frmGroup, frmArea, frmCEMode}; }
};

}  // namespace

// The totals are sums over the entries: 2 + 5 + 1 = 8 causes and 4 + 0 + 2 = 6 effects. They reach
// the labels both as text with the limit and as a bare number in the tag, and it is the tag that
// is checked in every wizard.
TEST_F(CESummaryTest, NetworkTotalsGoToTheLabelsAndEveryWizard)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    AddAction(2, 4);
    AddAction(5, 0);
    AddAction(1, 2);
    Wizards wizards;
    // An odd value put there beforehand shows whether the summary writes to this label at all; a
    // plain 0 could not be told from a label set to 0.
    SetLabelTag(frmGroup->lbltotalout, -7);
    const int actionRecNo = net.FActions->FRecNo;

    commands->ShowCESummary();

    TfrmCETotal& w = *frmCETotal;
    EXPECT_EQ(QStringLiteral("8 / 2000"), w.lblttlinput->text());
    EXPECT_EQ(QStringLiteral("6 / 2000"), w.lblttloutput->text());
    EXPECT_EQ(QStringLiteral("3 / 500"), w.lblttlentries->text());
    EXPECT_EQ(8, LabelTag(w.lblttlinput));
    EXPECT_EQ(6, LabelTag(w.lblttloutput));
    EXPECT_EQ(3, w.FActionCount);
    ASSERT_EQ(3, w.lstvwce->topLevelItemCount());
    const QTreeWidgetItem* second = w.lstvwce->topLevelItem(1);
    EXPECT_EQ((QStringList{"Action 2", "Action", "5", "0", "0"}),
              (QStringList{second->text(0), second->text(1), second->text(2), second->text(3), second->text(4)}));
    // Record numbers start at 0, so the second action has the key G1.
    EXPECT_EQ(QStringLiteral("G1"), second->data(0, Qt::UserRole).toString());
    for (int column = 0; column < 4; ++column) {  // every caption shown whole
        EXPECT_GE(w.lstvwce->columnWidth(column), w.lstvwce->header()->sectionSizeHint(column)) << column;
    }
    for (TCEWizard* wizard : wizards.All()) {
        EXPECT_EQ(8, LabelTag(wizard->lbltotalin)) << wizard->objectName().toStdString();
        if (wizard != frmGroup) {
            EXPECT_EQ(6, LabelTag(wizard->lbltotalout)) << wizard->objectName().toStdString();
        }
    }
    EXPECT_EQ(-7, LabelTag(frmGroup->lbltotalout));  // a group has no effect side
    // Adding up walks through the action table, and the record that was current has to be current
    // again afterwards.
    EXPECT_EQ(actionRecNo, net.FActions->FRecNo);
    EXPECT_EQ(8, commands->SummaryTotals().Inputs);
}

// With one loop there is a single limit for both sides: 8 causes and 6 effects make 14 of 750. The
// separate effect label is hidden, the wizards get 14 and 0, and the actions have their own limit
// of 40.
TEST_F(CESummaryTest, SingleLoopPanelCountsInputsAndOutputsTogether)
{
    MakeProject(1);
    AddPanel(QStringLiteral("H"), 1);
    AddAction(2, 4);
    AddAction(5, 0);
    AddAction(1, 2);
    Wizards wizards;

    commands->ShowCESummary();

    TfrmCETotal& w = *frmCETotal;
    EXPECT_EQ(QStringLiteral("14 / 750"), w.lblttlinput->text());
    EXPECT_EQ(14, LabelTag(w.lblttlinput));
    EXPECT_TRUE(w.lblttloutput->isHidden());
    EXPECT_EQ(QStringLiteral("3 / 40"), w.lblttlActions->text());
    EXPECT_EQ(14, LabelTag(frmCEActionWiz->lbltotalin));
    EXPECT_EQ(0, LabelTag(frmCEActionWiz->lbltotalout));
}

// The row and the totals differ on purpose: the group's three effects read 0 in its row but still
// count in Totals.Outputs.
TEST_F(CESummaryTest, GroupShowsNoOutputsButTheTotalCountsThem)
{
    MakeProject();
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Group 1")));
    net.FGroups->FRecord.InputCount = 4;
    net.FGroups->FRecord.OutputCount = 3;
    net.FGroups->FRecord.AbsentCount = 2;
    ASSERT_TRUE(net.FGroups->Post());

    const TCESummary s = ComputeCESummary(net, false);

    ASSERT_EQ(1u, s.Rows.size());
    EXPECT_EQ(0, s.Rows[0].Outputs);
    EXPECT_EQ(QStringLiteral("y0"), s.Rows[0].Key);
    EXPECT_EQ(4, s.Totals.Inputs);
    EXPECT_EQ(3, s.Totals.Outputs);
    EXPECT_EQ(2, s.Absent);
}

TEST_F(CESummaryTest, PointInAnActionAndAnAreaIsUsedOnce)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int used = AddPoint(panel, 0, 1, 3, 1);
    AddPoint(panel, 0, 2, 3, 1);
    AddAction(1, 1);
    UsePoint(used);
    TfrmCETotal& w = *frmCETotal;
    // With these boxes off, the lists hold nothing but loop devices, so each can be expected to
    // have exactly one row.
    w.chkUsed_Local->setChecked(false);
    w.chkUsed_IOm->setChecked(false);
    w.chkNotUsed_Local->setChecked(false);
    w.chkNotUsed_IOm->setChecked(false);

    // Changing the page starts the refresh, and it has finished when the call returns.
    w.pgcmain->setCurrentIndex(1);

    // The point is a cause of an action and of an area, yet the count is 1, the same figure as in
    // the row's last column.
    EXPECT_EQ(1, w.CountEntriesHolding(QStringLiteral("E%1").arg(used)));
    ASSERT_EQ(1, w.lstUsed->topLevelItemCount());
    const QTreeWidgetItem* row = w.lstUsed->topLevelItem(0);
    EXPECT_EQ(QStringLiteral("Device - Input"), row->text(0));
    EXPECT_EQ(QStringLiteral("01"), row->text(1));
    EXPECT_TRUE(row->text(2).startsWith(QStringLiteral("001.00 - "))) << row->text(2).toStdString();
    EXPECT_EQ(QStringLiteral("1"), row->text(3));
    ASSERT_EQ(1, w.lstNotUsed->topLevelItemCount());
    EXPECT_TRUE(w.lstNotUsed->topLevelItem(0)->text(2).startsWith(QStringLiteral("002.00 - ")));
    EXPECT_EQ(QStringLiteral("0"), w.lstNotUsed->topLevelItem(0)->text(3));
    EXPECT_FALSE(w.FRefreshNeeded);
    EXPECT_TRUE(w.cmdCopy->isEnabled());
}

// The refresh lets events through between points, so a user can click while it runs. Closing then
// has to end it early, and everything that could start other work is disabled until it has
// stopped.
TEST_F(CESummaryTest, CloseStopsTheRefreshWithCopyDisabledMeanwhile)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    for (int address = 1; address <= 5; ++address)
        AddPoint(panel, 0, address, 3, 1);
    TfrmCETotal& w = *frmCETotal;
    // All start as true, so the checks fail if the timer's code does not run during the refresh.
    bool copyEnabled = true, deleteEnabled = true, refreshEnabled = true, boxEnabled = true, newEnabled = true;
    // A zero timer fires as soon as events are handled, which first happens inside the refresh
    // started below. The references it captures are still alive then, because the refresh runs
    // within this function.
    QTimer::singleShot(0, &w, [&] {
        copyEnabled = w.cmdCopy->isEnabled();
        deleteEnabled = w.cmdDelete->isEnabled();
        refreshEnabled = w.cmdrefresh->isEnabled();
        boxEnabled = w.chkUsed_Loop->isEnabled();
        newEnabled = w.lstCE->isEnabled();
        w.cmdOK->click();
    });

    w.pgcmain->setCurrentIndex(2);

    EXPECT_FALSE(copyEnabled);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(refreshEnabled);
    EXPECT_FALSE(boxEnabled);
    EXPECT_FALSE(newEnabled);
    EXPECT_TRUE(w.FClosing);
    // The refresh ended after the first point; the rows so far stay.
    EXPECT_EQ(1, w.lstNotUsed->topLevelItemCount());
    // The early end has to tidy up like a full one: the refresh state is off, Copy works again and
    // the progress text is empty.
    EXPECT_FALSE(w.Refreshing());
    EXPECT_TRUE(w.cmdCopy->isEnabled());
    EXPECT_TRUE(w.lblrefresh->text().isEmpty());
}

// The window has no limit check of its own: the copy command it calls holds the one check that
// the navigator's Copy uses too.
TEST_F(CESummaryTest, CopyHandsTheSelectedEntryToTheCopyCommand)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    AddAction(2, 4);
    commands->ShowCESummary();
    TfrmCETotal& w = *frmCETotal;
    SelectRow(QStringLiteral("G0"));
    commands->calls.clear();
    {
        DialogScript script;
        // No box is scripted: the window hands the copy on without a question or message of its
        // own.
        w.cmdCopy->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(QStringList{"copy G0"}, commands->calls);
    // The lists of used and unused items may be out of date after a copy, so their next showing
    // has to refresh them.
    EXPECT_TRUE(w.FRefreshNeeded);
}

// The real copy, from the window: the copy's own row is selected afterwards, not a row of another
// kind that carries the same number.
TEST_F(CESummaryTest, CopySelectsTheCopysRow)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    AddAction(1, 1);
    AddAction(1, 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(net.AddDisablement(QStringLiteral("Dis %1").arg(i)));  // F2 below the copy G2
    // The real commands work with the navigator, so its tree is built from the finished project
    // first.
    CEProjectFixture::context.navigator->BuildNavigator();
    TCauseEffectCommands& real = CEProjectFixture::context.CauseEffect();
    // Replaces the recording commands bound in SetUp; without this the click would only be noted
    // and no third action would appear.
    frmCETotal->Bind(real);
    real.ShowCESummary();
    SelectRow(QStringLiteral("G0"));
    frmCETotal->cmdCopy->click();
    ASSERT_EQ(net.ActionCount(), 3);
    const QList<QTreeWidgetItem*> selected = frmCETotal->lstvwce->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    // Two actions hold records 0 and 1, so the copy takes record 2. F2 has the same number, which
    // is why the selection has to go by the whole key.
    EXPECT_EQ(selected[0]->data(0, Qt::UserRole).toString(), QStringLiteral("G2"));
    EXPECT_EQ(selected[0]->text(0), QStringLiteral("Action 1 (3)"));
}

namespace {
// Whether the window shows the project as it is: a row per entry, and the totals.
void ExpectShowsTheProject(const TfrmCETotal& w, TNetwork& net)
{
    // Works the summary out again from the project and holds the window against it, so the check
    // needs no fixed numbers. The limits of 500 and 2000 and the bare action count fit a project
    // made with no loop argument; a single-loop one shows other texts.
    const TCESummary s = ComputeCESummary(net, false);
    // ASSERT stops here when the counts differ, as the loop below indexes the computed rows by the
    // window's positions.
    ASSERT_EQ(int(s.Rows.size()), w.lstvwce->topLevelItemCount());
    for (int i = 0; i < w.lstvwce->topLevelItemCount(); ++i) {
        EXPECT_EQ(s.Rows[size_t(i)].Key, w.lstvwce->topLevelItem(i)->data(0, Qt::UserRole).toString()) << i;
        EXPECT_EQ(s.Rows[size_t(i)].Name, w.lstvwce->topLevelItem(i)->text(0)) << i;
    }
    EXPECT_EQ(QString::number(net.ActionCount()), w.lblttlActions->text());
    EXPECT_EQ(QString::number(net.DisablementCount()), w.lblttlDisable->text());
    EXPECT_EQ(QStringLiteral("%1 / 500").arg(s.Rows.size()), w.lblttlentries->text());
    EXPECT_EQ(QStringLiteral("%1 / 2000").arg(s.Totals.Inputs), w.lblttlinput->text());
    EXPECT_EQ(QStringLiteral("%1 / 2000").arg(s.Totals.Outputs), w.lblttloutput->text());
}

// A double click on the New list's item of that key.
void DoubleClickNew(TfrmCETotal& w, const QString& key)
{
    for (int i = 0; i < w.lstCE->count(); ++i)
        if (w.lstCE->item(i)->data(Qt::UserRole).toString() == key) {
            // The item is made current before the signal is sent, as a real double click does.
            // Sending the signal directly needs no mouse event and no visible window.
            w.lstCE->setCurrentRow(i);
            emit w.lstCE->itemDoubleClicked(w.lstCE->item(i));
            return;
        }
    ADD_FAILURE() << "the New list offers no " << key.toStdString();
}
}  // namespace

// The window's Copy of each kind when the entry's file has no room for the copy, or for the
// rows of a mode's copy: the user hears why, every record file stays byte for byte as it was, and
// the window shows the project as it is.
TEST_F(CESummaryTest, CopyWithoutRoomSaysSoAndLeavesEveryFileAsItWas)
{
    MakeProject();
    AddPanel(QStringLiteral("H"), 1);
    AddAction(1, 1);
    // Each entry with its sides, as the summary lists only those.
    const auto withSides = [](auto& table, int outputs) {
        // Works on the record its Add call has just left current, so each table is passed here
        // straight after its entry was added.
        table.FRecord.InputCount = 1;
        table.FRecord.OutputCount = int16_t(outputs);
        ASSERT_TRUE(table.Post());
    };
    ASSERT_TRUE(net.AddDisablement(QStringLiteral("Night")));
    withSides(*net.FDisablements, 1);
    ASSERT_TRUE(net.AddTest(QStringLiteral("Weekly")));
    withSides(*net.FTests, 1);
    ASSERT_TRUE(net.AddGroup(QStringLiteral("Stairs")));
    withSides(*net.FGroups, 0);
    ASSERT_TRUE(net.AddMode(QStringLiteral("Office")));
    // The mode gets two rows in a file separate from its header, which makes two places where its
    // copy can run out of room.
    for (int address : {5, 6}) {
        ASSERT_TRUE(net.FModes->AppendEntry(0));
        net.FModes->FEntry.Node = 1;
        net.FModes->FEntry.FirstAddress = net.FModes->FEntry.LastAddress = address;
        ASSERT_TRUE(net.FModes->Post(1));
    }
    CEProjectFixture::context.navigator->BuildNavigator();
    TCauseEffectCommands& real = CEProjectFixture::context.CauseEffect();
    frmCETotal->Bind(real);
    real.ShowCESummary();

    const struct {
        const char* key;
        // A pointer to the member lets one loop read each file's name from the project. The mode
        // key "10" comes twice: once with the header file limited, and once with the row file
        // limited, where the copy fails only after the header had room.
        QString TNetwork::*file;
        qint64 room;  // bytes past its end the file still takes
    } cases[] = {{"G0", &TNetwork::FActionFile, 2584}, {"F0", &TNetwork::FDisabFile, 0},
                 {"g0", &TNetwork::FTestFile, 100},    {"y0", &TNetwork::FGroupFile, 10},
                 {"10", &TNetwork::FModeHdrFile, 10},  {"10", &TNetwork::FModeDevFile, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (net.*c.file).toStdString());
        const QList<QByteArray> before = RecordFiles();
        SelectRow(QString::fromLatin1(c.key));
        {
            // The file may grow from its present size by the given room and no further. The limit
            // ends with this block, before the files are read and compared.
            const TDiskFull full(net.*c.file, QFileInfo(net.GetFolder() + net.*c.file).size() + c.room);
            DialogScript script;
            script.Message(kMemoryDataError);
            // Every failure gives the same message, whichever file was full.
            frmCETotal->cmdCopy->click();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(RecordFiles(), before);
        // Undoing the copy in the files is not enough: a row already added to the window, or a
        // total already raised, would show up here.
        ExpectShowsTheProject(*frmCETotal, net);
    }
}

// Entries made through the window's New list show in it as soon as their wizard closes, the first
// one and every one after it.
TEST_F(CESummaryTest, EntriesMadeFromTheNewListShowInTheWindow)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    const int fire = AddPoint(panel, 0, 1, DeviceKindCallPoint, 1);
    const int sounder = AddPoint(panel, 0, 2, DeviceKindSounder, 0);
    const int disabling = AddPoint(panel, 0, 3, DeviceKindSensor, InputActionDisablement);
    CEProjectFixture::context.navigator->BuildNavigator();
    // The New list opens the wizards through their global pointers, so they are created before the
    // first double click.
    Wizards wizards;
    TCauseEffectCommands& real = CEProjectFixture::context.CauseEffect();
    TfrmCETotal& w = *frmCETotal;
    w.Bind(real);
    real.ShowCESummary();
    w.FillNewList(false);
    ExpectShowsTheProject(w, net);

    const auto action = [&](const QString& name) {
        // The steps run later, when the wizard opens, so the name is captured by value: a
        // reference to the parameter would be dead by then. The points are captured by reference
        // because they belong to the test itself.
        return [&, name](QDialog*) {
            TfrmCEActionWiz& a = *frmCEActionWiz;
            a.radActionOr->setChecked(true);
            Tick(*a.lsvLoopInputs, fire);
            // Next is pressed once per page: causes, effects, then the name, where it finishes the
            // wizard. Each page needs its choice made first.
            a.cmdNext->click();
            Tick(*a.lsvLoopOutputs, sounder);
            a.radActionContinuous->setChecked(true);
            a.cmdNext->click();
            a.cmbLocation->setEditText(name);
            a.cmdNext->click();
        };
    };
    DialogScript script;
    for (const QString& name : {QStringLiteral("Stairs"), QStringLiteral("Lift")}) {
        SCOPED_TRACE(name.toStdString());
        // Queued before the double click, since the wizard opens and closes within that call.
        script.Form(QStringLiteral("frmCEActionWiz"), action(name));
        DoubleClickNew(w, QStringLiteral("!G"));
        EXPECT_TRUE(script.Done());
        ExpectShowsTheProject(w, net);
    }
    EXPECT_EQ(2, net.ActionCount());

    script.Form(QStringLiteral("frmCEDis"), [&](QDialog*) {
        TfrmCEDis& d = *frmCEDis;
        d.Cause->radOr->setChecked(true);
        // The sensor was added with InputActionDisablement, the input action picked here as the
        // disablement's cause.
        Tick(*d.Cause->lsvLoopInputs, disabling);
        d.cmdNext->click();
        Tick(*d.lsvDisabZones, 7);
        d.cmdNext->click();
        d.cmbLocation->setEditText(QStringLiteral("Night"));
        d.cmdNext->click();
    });
    DoubleClickNew(w, QStringLiteral("!F"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(1, net.DisablementCount());
    ExpectShowsTheProject(w, net);

    // A wizard cancelled leaves the window as it was.
    script.Form(QStringLiteral("frmCEActionWiz"), [](QDialog* form) { form->done(mrCancel); });
    DoubleClickNew(w, QStringLiteral("!G"));
    EXPECT_TRUE(script.Done());
    ExpectShowsTheProject(w, net);
    // Cancelling changes no entry, but the earlier ones still have to reach the lists of used and
    // unused items, so the refresh stays due.
    EXPECT_TRUE(w.FRefreshNeeded);
}

namespace {
// The Delete command as the summary runs it: notes the navigator's selection and deletes that
// action from the project.
class DeletingConfig : public TConfigCommands {
public:
    // The context is kept under its own type as well, because the selected key and the project are
    // read from it directly.
    explicit DeletingConfig(FakeMainContext& context) : TConfigCommands(context), m_fake(context) {}
    QStringList deleted;
    void actDeleteExecute() override
    {
        const QString key = m_fake.SelectedKey();
        deleted << key;
        // The letter is cut off to get the record number: "G1" deletes action 1.
        m_fake.network.DeleteAction(key.mid(1).toInt());
    }

private:
    FakeMainContext& m_fake;
};
}  // namespace

TEST(CESummaryDelete, DeletesTheEntryThroughTheDeleteCommandAndRefreshes)
{
    // The summary shown again keeps its rows where it can: the row deleted may be the last one or
    // one whose place the next entry takes. Either way the rows left show the entries left, and
    // none stays selected for a second Delete to take unasked.
    struct Case {
        int row;
        const char* key;
        const char* left;
    };
    for (const Case& c : {Case{1, "G1", "Stairs"}, Case{0, "G0", "Hall"}}) {
        SCOPED_TRACE(c.key);
        // Declared before the context, so the folder is removed only after the project in it has
        // been let go.
        QTemporaryDir dir;
        FakeMainContext context;
        auto* config = new DeletingConfig(context);
        // The context now owns the object; the plain pointer stays usable for reading the noted
        // keys while the context lives.
        context.config.reset(config);
        TNetwork& net = context.network;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("site")));
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("site/Site.qzp"), "site.avl", 0, ""));
        for (const char* name : {"Stairs", "Hall"}) {
            ASSERT_TRUE(net.AddAction(QString::fromLatin1(name)));
            net.FActions->FRecord.InputCount = 1;
            // When row 0 is deleted, Hall moves into the place of Stairs. Its 3 effects against
            // the other's 1 show whether the reused row was filled afresh or kept the old figure.
            net.FActions->FRecord.OutputCount = c.row == 0 && QLatin1String(name) == QLatin1String("Hall") ? 3 : 1;
            ASSERT_TRUE(net.FActions->Post());
        }
        context.navigator->BuildNavigator();
        TfrmCETotal form;
        // The global pointer has to name this window while the commands run. It is cleared at the
        // end of each round, before the window on the stack goes.
        frmCETotal = &form;
        form.Bind(*context.causeEffect);
        context.causeEffect->ShowCESummary();
        ASSERT_EQ(2, form.lstvwce->topLevelItemCount());
        form.lstvwce->setCurrentItem(form.lstvwce->topLevelItem(c.row));

        form.cmdDelete->click();

        EXPECT_EQ(QStringList{QString::fromLatin1(c.key)}, config->deleted);
        ASSERT_EQ(1, form.lstvwce->topLevelItemCount());
        const QTreeWidgetItem* left = form.lstvwce->topLevelItem(0);
        EXPECT_EQ(QString::fromLatin1(c.left), left->text(0));
        EXPECT_EQ(c.row == 0 ? QStringLiteral("3") : QStringLiteral("1"), left->text(3));
        // Deleting a record does not renumber the others: with G0 gone, Hall moves up a row but
        // keeps the key G1.
        EXPECT_EQ(c.row == 0 ? QStringLiteral("G1") : QStringLiteral("G0"), left->data(0, Qt::UserRole).toString());
        EXPECT_EQ(QStringLiteral("1 / 500"), form.lblttlentries->text());
        EXPECT_TRUE(form.FRefreshNeeded);
        EXPECT_TRUE(form.lstvwce->selectedItems().isEmpty());

        form.cmdDelete->click();  // nothing selected: nothing more goes
        EXPECT_EQ(1, config->deleted.size());
        frmCETotal = nullptr;
    }
}
