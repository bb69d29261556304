// Adding I/O modules, modems and repeaters: New I/O Module through its kind dialog and the add
// bar's module item share the panel's module limits; the add bar's drop targets, the modem item
// and New Repeater in a single-panel project. Driven through a fake main window with a real
// project and tree.
#include <functional>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "editors/ZpIONAC.h"
#include "model/TimeStamp.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpKeys.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// These texts are matched against the boxes the program shows. The mimic and repeater texts are
// expected from both front ends, the 32-module text from the dialog command alone.
const QString kMimicFirst = QStringLiteral("An 8 channel Mimic must be added first before adding this module");
const QString kRepeaterLimit = QStringLiteral("A Maximum of 15 is allowed per panel.");
const QString kModuleLimit = QStringLiteral("32 I/O Modules allowed per panel.");

// A module that a case puts on the panel beforehand. Types are bare numbers here: in the cases
// below 6 plays the repeater module, 8 the 8-zone mimic and 1 an ordinary module.
struct TModule {
    int Address;
    int Type;
};

// `count` modules of one type from `first` on.
std::vector<TModule> ModuleRun(int first, int count, int type)
{
    // The end is exclusive: ModuleRun(5, 1, 1) gives the single module at address 5, and a count
    // of 0 gives an empty run.
    std::vector<TModule> run;
    for (int a = first; a < first + count; ++a)
        run.push_back({a, type});
    return run;
}

// Joins runs to leave gaps or mix types: ModuleRun(1, 2, 1) + ModuleRun(5, 1, 1) occupies 1, 2 and
// 5. The left run is taken by value, so the caller's own vector is not extended.
std::vector<TModule> operator+(std::vector<TModule> a, const std::vector<TModule>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lets one case table drive both ways of adding a module; AddOne turns the value into the matching
// command.
enum class TFront { Dialog, AddBar };

// Each test must call MakeProject before it touches net(), nodes() or config(), because these
// dereference ctx, which stays null until then.
class AddModules : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<FakeMainContext> ctx;
    // A fixed time, so the change time written by an accepted add can be compared exactly.
    const QDateTime kNow{QDate(2031, 5, 6), QTime(7, 8, 9)};

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        // Product mode and the 'U' switch are globals, so they are set here in case an earlier
        // test in the same process left other values.
        gProductMode = 0;
        gProtocolUEnabled = false;
        SetClockForTests([this] { return kNow; });
    }
    void TearDown() override
    {
        // The project goes first, while the fixed clock is still installed. The clock must then be
        // cleared, since its lambda captures this fixture and would outlive it.
        ctx.reset();
        gProductMode = 0;
        SetClockForTests({});
    }

    TNetwork& net() { return ctx->network; }
    TNetNode& nodes() { return *net().FNodes; }
    TConfigCommands& config() { return ctx->Config(); }

    // A fresh project with panels 1 and 2 (records 0 and 1), record 0 holding `modules`, and its
    // node selected.
    void MakeProject(const QString& folder, const std::vector<TModule>& modules, char protocol = 'H',
                     uint8_t productMode = 0)
    {
        // A new context replaces the old one, which lets a test call this repeatedly. ASSERT_TRUE
        // needs a void function, so failures are reported through the test framework and not by a
        // return value.
        ctx = std::make_unique<FakeMainContext>();
        gProductMode = productMode;
        ASSERT_TRUE(net().CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
        for (int n = 1; n <= 2; ++n) {
            // The protocol argument reaches panel 1 only; panel 2 is an 'H' panel in every
            // project. AddNode leaves the new record current, so the fields set below belong to it
            // until Post writes them.
            ASSERT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(n), QString(QChar::fromLatin1(n == 1 ? protocol : 'H')),
                                      productMode == 1, false));
            nodes().FRecord.NodeNumber = uint16_t(n);
            nodes().FRecord.LoopCount = 0;
            // An old stamp far from kNow, set to give the panels a known starting change time.
            nodes().FRecord.ChangeTime = 1.0;
            nodes().Post();
        }
        for (const TModule& m : modules) {
            // Record 0 is made current again before each add, because the loop above ended on
            // panel 2 and an add may move the table.
            ASSERT_TRUE(nodes().GotoRecord(0));
            ASSERT_TRUE(nodes().AddIOModule(0, QStringLiteral("Old"), m.Address, m.Type, false));
        }
        // The order matters: the tree is built from the finished records, the selection needs the
        // tree, and the call log is emptied last so that setup leaves no entries to be counted.
        // The modified flag is not reset here.
        ctx->navigator->BuildNavigator();
        Select(PanelKey(0));
        ctx->calls.clear();
    }
    QString PanelKey(int recNo) { return PanelNodeKey(recNo, false); }
    void Select(const QString& key)
    {
        // The key is printed on failure, since a missing node would otherwise show only as a null
        // pointer.
        TNavNode* node = ctx->navigator->Model().FindKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        ctx->navigator->SelectNode(node);
    }
    RNodeRec Panel(int recNo)
    {
        // The record starts zeroed, so a failed read is reported and the caller still gets defined
        // values. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        RNodeRec r{};
        EXPECT_TRUE(nodes().ReadRecord(recNo, r));
        return r;
    }
    // The panel's live modules in record order, with their record numbers.
    std::vector<std::pair<int, RIOModuleRec>> Modules(int panelRecNo)
    {
        // The argument is the panel's record number, not its node number: panel 2 is record 1. The
        // walk moves the module table's current record, so each record is copied out as it is met.
        std::vector<std::pair<int, RIOModuleRec>> seen;
        TIOModule& modules = *nodes().FIOModules;
        for (bool found = modules.FindFirstOfNode(uint16_t(panelRecNo)); found;
             found = modules.FindNextOfNode(uint16_t(panelRecNo)))
            seen.emplace_back(modules.FRecNo, modules.FRecord);
        return seen;
    }
    std::vector<int> AddressesAfter(int panelRecNo, size_t skip)
    {
        // Skipping the number of modules that stood there before leaves the new ones, as these
        // follow in record order. With 1, 2 and 5 present and three adds, skip is 3 and the result
        // is 3, 4, 6.
        std::vector<int> addresses;
        const auto all = Modules(panelRecNo);
        for (size_t i = skip; i < all.size(); ++i)
            addresses.push_back(all[i].second.Address);
        return addresses;
    }
    bool HasNode(const QString& parentKey, const QString& key)
    {
        // The parent is compared by pointer, so a node with the right key under another panel
        // counts as absent, as does a missing parent or node.
        const TNavNode* parent = ctx->navigator->Model().FindKey(parentKey);
        const TNavNode* node = ctx->navigator->Model().FindKey(key);
        return parent && node && node->Parent == parent;
    }

    // One module of that type through the chosen front end: the dialog takes the kind and keeps
    // the address it preselects; the add bar's item goes to the selected panel. `messages` are
    // the boxes expected in order; `offered`, when given, the dialog's address list.
    void AddOne(TFront front, int type, const std::vector<QString>& messages, bool dialogShown = true,
                const QStringList* offered = nullptr)
    {
        // The script must be filled before the command runs, because the dialog and the boxes open
        // inside that call. It lives only for this one add.
        DialogScript script;
        // With dialogShown false no form is scripted: the command is expected to refuse before its
        // dialog opens.
        if (front == TFront::Dialog && dialogShown)
            script.Form(QStringLiteral("frmNAC"), [&](QDialog* d) {
                auto* f = static_cast<TfrmNAC*>(d);
                // The kind is found by the key stored with the list item, such as "H6" for type 6,
                // so neither the wording nor the order of the list matters.
                int row = -1;
                for (int r = 0; r < f->lstNAC->count(); ++r)
                    if (f->lstNAC->item(r)->data(Qt::UserRole).toString() == QStringLiteral("H%1").arg(type))
                        row = r;
                ASSERT_GE(row, 0);
                f->lstNAC->setCurrentRow(row);
                // The addresses are read after the kind has been chosen, because the limits on
                // them depend on the panel's modules together with the new one's kind.
                if (offered) {
                    QStringList entries;
                    for (int i = 0; i < f->cmbAddress->count(); ++i)
                        entries << f->cmbAddress->itemText(i);
                    EXPECT_EQ(entries, *offered);
                }
                f->cmdOK->click();
            });
        for (const QString& m : messages)
            script.Message(m);
        // Both commands rely on the tree selection here: the add bar gets the same kind key with a
        // leading "!", and its empty target means the selected panel.
        if (front == TFront::Dialog)
            config().actNewIOModuleExecute();
        else
            config().AddIOModule(QStringLiteral("!H%1").arg(type), QString(), QString());
    }
};

// ---- The limits both front ends share ----

struct TModuleCase {
    // One row describes the panel beforehand, the kind to add and how often, and the outcome for
    // each front end, so differences between the two are visible side by side.
    const char* Name;
    std::vector<TModule> Existing;
    int Type;
    int Adds;
    // The addresses the new modules get, per front end; empty: refused.
    std::vector<int> DialogGets;
    // Kept apart from the dialog's list because the two front ends can differ: with 15 repeater
    // modules present the dialog refuses an ordinary module, while the add bar gives it address
    // 16.
    std::vector<int> AddBarGets;
    // Boxes expected during the first add only; later adds of the same case must show none.
    std::vector<QString> DialogMessages;
    std::vector<QString> AddBarMessages;
    char Protocol = 'H';
    // The dialog's address list, space-separated, when the case is about it.
    const char* Offered = nullptr;
    // False where the New I/O Module command ends without opening its dialog, as with 32 modules
    // or on an 'L' panel.
    bool DialogShown = true;
};

// The name is a string_view, which need not end in a null character, so its length is passed
// along.
QString ModuleName(int type)
{
    const std::string_view name = IOTemplateOf(type).Name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

TEST_F(AddModules, BothFrontEndsKeepThePanelsModuleLimits)
{
    // With 1, 2 and 5 taken, three adds fill 3, 4 and then 6. A repeater module at 16 holds the
    // rest to 16, so 1 to 14 taken leaves just 15. The second 32-module row has address 32 free
    // yet is refused: the limit counts modules, not used addresses.
    const TModuleCase cases[] = {
        {"lowest free address", ModuleRun(1, 2, 1) + ModuleRun(5, 1, 1), ModuleKind::RelayBoard, 3, {3, 4, 6}, {3, 4, 6}, {}, {}},
        {"a repeater module keeps the rest within 16", ModuleRun(1, 14, 1) + ModuleRun(16, 1, 6), ModuleKind::IOModule, 1, {15},
         {15}, {}, {}, 'H', "15"},
        {"no address up to 16 left beside a repeater module", ModuleRun(1, 15, 1) + ModuleRun(16, 1, 6), ModuleKind::IOModule, 1,
         {}, {}, {}, {}, 'H', ""},
        {"16-zone mimic without an 8-zone mimic", ModuleRun(1, 1, 1), ModuleKind::Mimic16, 1, {}, {},
         {kMimicFirst, kMimicFirst}, {kMimicFirst}},
        {"16-zone mimic beside an 8-zone mimic", ModuleRun(1, 1, 8), ModuleKind::Mimic16, 1, {2}, {2}, {}, {}},
        {"32 modules", ModuleRun(1, 32, 1), ModuleKind::IOModule, 1, {}, {}, {kModuleLimit}, {}, 'H', nullptr, false},
        {"32 modules, two at one address", ModuleRun(1, 31, 1) + ModuleRun(1, 1, 1), ModuleKind::IOModule, 1, {}, {},
         {kModuleLimit}, {}, 'H', nullptr, false},
        {"15 repeater modules: the dialog refuses any kind", ModuleRun(1, 15, 6), ModuleKind::IOModule, 1, {}, {16},
         {kRepeaterLimit}, {}},
        {"a display repeater takes no module", {}, ModuleKind::IOModule, 1, {}, {}, {}, {}, 'L', nullptr, false},
    };
    // Every row runs twice, each time on a new project in its own folder, so what one front end
    // adds cannot influence the other.
    for (const TModuleCase& c : cases)
        for (TFront front : {TFront::Dialog, TFront::AddBar}) {
            SCOPED_TRACE(std::string(c.Name) + (front == TFront::Dialog ? " (dialog)" : " (add bar)"));
            QTemporaryDir fresh;
            MakeProject(fresh.path(), c.Existing, c.Protocol);
            // Read after setup has added its modules, so the comparisons below see only what the
            // command itself changed.
            const RNodeRec before = Panel(0);
            const size_t existing = Modules(0).size();
            // SkipEmptyParts turns "" into an empty list, which stands for a dialog that offers no
            // address. A null Offered means the list is not checked at all.
            const QStringList offered = QString::fromLatin1(c.Offered ? c.Offered : "").split(u' ', Qt::SkipEmptyParts);
            for (int n = 0; n < c.Adds; ++n) {
                const std::vector<QString>& messages = front == TFront::Dialog ? c.DialogMessages : c.AddBarMessages;
                // The address list is compared at the first add alone, since every accepted module
                // takes an address away from the next offer.
                AddOne(front, c.Type, n == 0 ? messages : std::vector<QString>{}, c.DialogShown,
                       n == 0 && c.Offered ? &offered : nullptr);
            }
            const std::vector<int>& expected = front == TFront::Dialog ? c.DialogGets : c.AddBarGets;
            EXPECT_EQ(AddressesAfter(0, existing), expected);
            const RNodeRec after = Panel(0);
            EXPECT_EQ(after.IOModuleCount, before.IOModuleCount + expected.size());
            // An accepted module stamps panel record 0 once, so three adds give three "stamp 0"
            // calls and a refusal gives none.
            EXPECT_EQ(int(ctx->calls.count(QStringLiteral("stamp 0"))), int(expected.size()));
            if (expected.empty()) {
                // A refusal leaves the panel's change time and the save state alone.
                EXPECT_EQ(after.ChangeTime, before.ChangeTime);
                EXPECT_FALSE(ctx->modified);
                continue;
            }
            EXPECT_EQ(after.ChangeTime, DateTimeToStamp(kNow));
            EXPECT_TRUE(ctx->modified);
            const auto all = Modules(0);
            for (size_t i = existing; i < all.size(); ++i) {
                // The tree key is built from the module's own record number, not its address, and
                // the node must hang directly under the panel.
                const auto& [recNo, module] = all[i];
                EXPECT_EQ(module.ModuleType, c.Type);
                EXPECT_EQ(module.Name.str(), ModuleName(c.Type));
                EXPECT_TRUE(HasNode(PanelKey(0), MakeKey('H', recNo)));
            }
        }
}

// ---- The add bar's targets ----

TEST_F(AddModules, TheAddBarAddsToTheDropTargetOrTheSelectedPanelOnly)
{
    MakeProject(dir.path(), ModuleRun(1, 2, 1));
    ASSERT_TRUE(nodes().GotoRecord(1));
    // Panel 2 gets address 1 taken, so its lowest free address is 2, while panel 1, with 1 and 2
    // taken, would give 3. The result therefore shows which panel was used.
    ASSERT_TRUE(nodes().AddIOModule(1, QStringLiteral("Old"), 1, 1, false));
    ctx->navigator->BuildNavigator();

    // Dropped on panel 2's node while panel 1 is selected: panel 2's lowest free address.
    Select(PanelKey(0));
    // The drop target wins over the selection, and the "7" does not become the address: 2 is
    // expected.
    config().AddIOModule(QStringLiteral("!H4"), PanelKey(1), QStringLiteral("7"));
    EXPECT_EQ(AddressesAfter(1, 1), std::vector<int>{2});
    EXPECT_EQ(AddressesAfter(0, 2), std::vector<int>{});
    // The selection follows the drop to panel 2.
    EXPECT_EQ(ctx->SelectedKey(), PanelKey(1));

    // Neither a drop nor a selected panel: the root's selection names no panel to add to.
    ctx->modified = false;
    ctx->navigator->SelectNode(ctx->navigator->RootNode());
    config().AddIOModule(QStringLiteral("!H6"), QString(), QString());
    config().AddModem(QStringLiteral("!q"), QString(), QString());
    // Both panels still hold two modules: panel 1 its original pair, panel 2 its old module and
    // the one dropped above.
    EXPECT_EQ(Modules(0).size(), 2u);
    EXPECT_EQ(Modules(1).size(), 2u);
    EXPECT_EQ(Panel(0).ModemAttached, 0);
    EXPECT_FALSE(ctx->modified);
}

TEST_F(AddModules, TheAddBarRefusesOnlyARepeaterModuleBeyondTheLimits)
{
    {
        SCOPED_TRACE("a 16th repeater module");
        QTemporaryDir fresh;
        MakeProject(fresh.path(), ModuleRun(1, 15, 6));
        // The 16th repeater module is refused with a box, although address 16 is free.
        AddOne(TFront::AddBar, ModuleKind::Repeater, {kRepeaterLimit});
        EXPECT_EQ(Modules(0).size(), 15u);
        EXPECT_FALSE(ctx->modified);
    }
    {
        SCOPED_TRACE("a first repeater module keeps to the first 16 addresses");
        QTemporaryDir fresh;
        MakeProject(fresh.path(), ModuleRun(1, 16, 1));
        // Addresses 1 to 16 are all taken, so the repeater module has no place and is dropped
        // without a box. An ordinary module may go higher and gets 17 on the same panel.
        AddOne(TFront::AddBar, ModuleKind::Repeater, {});
        EXPECT_EQ(Modules(0).size(), 16u);
        AddOne(TFront::AddBar, ModuleKind::IOModule, {});
        EXPECT_EQ(AddressesAfter(0, 16), std::vector<int>{17});
    }
}

TEST_F(AddModules, AModemIsAddedOnceToThePanelItGoesTo)
{
    MakeProject(dir.path(), {});
    config().AddModem(QStringLiteral("!q"), QString(), QString());
    EXPECT_EQ(Panel(0).ModemAttached, 1);
    // A modem has no record of its own here: its key carries the panel's record number.
    EXPECT_TRUE(HasNode(PanelKey(0), MakeKey('q', 0)));
    EXPECT_TRUE(ctx->modified);

    // Flag and call log are cleared so that the second attempt is judged alone; it must leave no
    // trace in either.
    ctx->modified = false;
    ctx->calls.clear();
    config().AddModem(QStringLiteral("!q"), QString(), QString());
    EXPECT_FALSE(ctx->modified);
    EXPECT_TRUE(ctx->calls.isEmpty());

    // One modem is allowed per panel, not per project: panel 2 accepts its own after panel 1 has
    // one.
    config().AddModem(QStringLiteral("!q"), PanelKey(1), QStringLiteral("3"));
    EXPECT_EQ(Panel(1).ModemAttached, 1);
    EXPECT_TRUE(HasNode(PanelKey(1), MakeKey('q', 1)));
}

// ---- Repeaters of a single-panel project ----

TEST_F(AddModules, BothRepeaterCommandsMarkTheFirstFreeChannel)
{
    // Both commands are wrapped in one signature, so the same steps and expectations run for each.
    const std::pair<const char*, std::function<void(TConfigCommands&)>> fronts[] = {
        {"New Repeater", [](TConfigCommands& c) { c.actNewRepeaterExecute(); }},
        {"add bar", [](TConfigCommands& c) { c.AddRepeater(QStringLiteral("!r"), QString(), QString()); }},
    };
    for (const auto& [name, add] : fronts) {
        SCOPED_TRACE(name);
        QTemporaryDir fresh;
        // No modules are passed in, yet one with 16 channels is expected below: in product mode 1
        // it comes with the panel.
        MakeProject(fresh.path(), {}, 'H', 1);
        const auto modules = Modules(0);
        ASSERT_EQ(modules.size(), 1u);
        const uint16_t module = uint16_t(modules.front().first);
        TIOChannel& channels = *nodes().FIOModules->FChannels;
        // The record numbers are collected first, because the walk and the later GotoRecord calls
        // share the table's single current record.
        std::vector<int> channelRecs;
        for (bool found = channels.FindFirstOfModule(module); found; found = channels.FindNextOfModule(module))
            channelRecs.push_back(channels.FRecNo);
        ASSERT_EQ(channelRecs.size(), 16u);
        // Channels 0 and 1 are marked as taken, which makes index 2 the first free one. Index 3 is
        // checked afterwards to show that one call marks just one channel.
        for (int n : {0, 1}) {
            ASSERT_TRUE(channels.GotoRecord(channelRecs[size_t(n)]));
            channels.FRecord.RepeaterFitted = 1;
            channels.Post();
        }
        // The marks were written straight to the table, so the tree is rebuilt before the command
        // works with it.
        ctx->navigator->BuildNavigator();
        Select(PanelKey(0));

        add(config());
        ASSERT_TRUE(channels.GotoRecord(channelRecs[2]));
        EXPECT_EQ(channels.FRecord.RepeaterFitted, 1);
        EXPECT_EQ(channels.FRecord.Location.str(), QStringLiteral("Repeater Panel"));
        EXPECT_TRUE(HasNode(PanelKey(0), MakeKey('r', channelRecs[2])));
        ASSERT_TRUE(channels.GotoRecord(channelRecs[3]));
        EXPECT_EQ(channels.FRecord.RepeaterFitted, 0);
        EXPECT_TRUE(ctx->modified);

        // Every channel a repeater already: nothing is added, yet the command ends as always.
        for (int rec : channelRecs) {
            ASSERT_TRUE(channels.GotoRecord(rec));
            channels.FRecord.RepeaterFitted = 1;
            channels.Post();
        }
        ctx->navigator->BuildNavigator();
        Select(PanelKey(0));
        // The panel node is looked up at each call, so no node pointer is kept across a command
        // that may change the tree.
        const auto children = [this] { return ctx->navigator->Model().FindKey(PanelKey(0))->Children.size(); };
        const size_t before = children();
        ctx->modified = false;
        ctx->calls.clear();
        add(config());
        EXPECT_EQ(children(), before);
        // Unlike a refused module, a repeater command that finds no free channel still sets the
        // modified flag and refreshes the list.
        EXPECT_TRUE(ctx->modified);
        EXPECT_TRUE(ctx->calls.contains(QStringLiteral("refresh list"))) << ctx->calls.join(u',').toStdString();
    }
}

}  // namespace
