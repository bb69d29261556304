// The I/O module editor and the module kind dialog: addresses, the extinguishant option words,
// the mimic pairing, what open and close store, and the direction change of channels that
// cause-and-effect entries use.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "editors/ZpIONAC.h"
#include "editors/ZpIOEdits.h"
#include "editors/ZpIOMod.h"
#include "model/PanelServices.h"
#include "model/WAction.h"
#include "model/WGroup.h"
#include "model/WTest.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStrings.h"
#include "tests/editors/IOEditorFixture.h"

namespace {

QStringList Entries(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int v = from; v <= to; ++v)
        items << QString::number(v);
    return items;
}

// The cast is not checked at run time, so d must really be a TfrmIOModule. The callers keep to
// that by passing only the dialog handed to a handler registered for "frmIOModule".
TfrmIOModule& ModuleForm(QDialog* d)
{
    return *static_cast<TfrmIOModule*>(d);
}

}  // namespace

// ---- Option words ----

TEST(ExtinguishOptions, EachGroupOwnsOneBitOfItsWord)
{
    struct Case {
        int group;
        TExtinguishOptionWords words;
    };
    const Case cases[] = {
        {0, {0x01, 0, 0}}, {1, {0x02, 0, 0}}, {2, {0x04, 0, 0}}, {3, {0x08, 0, 0}},
        {4, {0x10, 0, 0}}, {5, {0x20, 0, 0}}, {6, {0x40, 0, 0}}, {7, {0x80, 0, 0}},
        {8, {0, 0x01, 0}}, {9, {0, 0x02, 0}}, {10, {0, 0, 0x01}}, {11, {0, 0, 0x02}},
    };
    for (const Case& c : cases) {
        // The indices start zeroed in each pass, so one chosen group must yield one bit: group 6
        // gives 0x40 in the first word, group 9 gives 0x02 in the second and group 11 gives 0x02
        // in the third. Decoding the same words must lead back to the same indices.
        TExtinguishOptionIndices indices{};
        indices[size_t(c.group)] = 1;
        EXPECT_EQ(EncodeExtinguishOptions(indices), c.words) << "group " << c.group;
        EXPECT_EQ(DecodeExtinguishOptions(c.words), indices) << "group " << c.group;
    }
    // "Steady", "Ext Out", "No Delay" and every further group at its first entry.
    EXPECT_EQ(EncodeExtinguishOptions({1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), (TExtinguishOptionWords{7, 0, 0}));
    // Bits of no group are not read as choices.
    EXPECT_EQ(DecodeExtinguishOptions({0xFF00, 0xFFFC, 0xFFFC}), TExtinguishOptionIndices{});
}

// ---- Address lists ----

TEST(ModuleAddressList, TypeSixCutsAFullListToSixteen)
{
    TfrmIOModule f;
    f.ResetChannels();
    // Type 6 allows addresses 1 to 16, so 20 is no longer on the list and nothing is selected,
    // rather than the nearest address being chosen.
    f.SelectAddress(20, 6);
    EXPECT_EQ(Entries(f.cmbAddress), Numbers(1, 16));
    EXPECT_EQ(f.cmbAddress->currentIndex(), -1);

    f.ResetChannels();
    f.RemoveAvailableAddress(3, 1);
    f.RemoveAvailableAddress(40, 1);
    EXPECT_EQ(f.cmbAddress->count(), 31);
    EXPECT_EQ(f.cmbAddress->currentText(), "1");
    f.SelectAddress(7, 1);
    // With 3 gone, address 7 sits at index 5, so GetAddress has to read the entry and cannot work
    // the address out from its position.
    EXPECT_EQ(f.GetAddress(), 7);
}

// ---- Module kind ----

class ModuleKindTest : public IOEditorFixture {
protected:
    TfrmNAC form;
    // Opens the kind dialog and returns its modal result. ShowModal does not return until the
    // dialog closes, so what the test does to it, and a message it should answer, must be in the
    // script beforehand. act has to close the dialog itself, by OK or Cancel.
    int Show(const std::function<void(TfrmNAC&)>& act, const std::function<void(DialogScript&)>& expect = {})
    {
        DialogScript script;
        script.Form("frmNAC", [&](QDialog*) { act(form); });
        int result = -1;
        if (expect)
            expect(script);
        result = ShowModal(&form);
        return result;
    }
    void Choose(int row) { form.lstNAC->setCurrentRow(row); }
};

TEST_F(ModuleKindTest, LiteVariantPanelOffersNothingAndAddNeverCloses)
{
    MakeProject(QStringLiteral("A"), true);
    form.SetProject(&net(), true, false);
    const int result = Show([](TfrmNAC& f) {
        EXPECT_EQ(f.lstNAC->count(), 0);
        f.cmdOK->click();
        EXPECT_TRUE(f.isVisible());
        f.cmdCancel->click();
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(ModuleKindTest, KindsAddressesAndNames)
{
    MakeProject();
    AddModule(4, 1);
    AddModule(4, 3);
    form.SetProject(&net(), false, false);
    const int result = Show([this](TfrmNAC& f) {
        ASSERT_EQ(f.lstNAC->count(), 6);
        EXPECT_EQ(f.lstNAC->item(4)->text(), "Mimic 08 Zone");
        EXPECT_EQ(f.SelectedKey(), "H1");
        // The live modules' addresses are not offered; the first free one is chosen.
        QStringList expected = Numbers(2, 32);
        expected.removeOne("3");
        EXPECT_EQ(Entries(f.cmbAddress), expected);
        EXPECT_EQ(f.cmbAddress->currentText(), "2");
        // A typed name gives way to the kind's own name at each choice.
        f.txtName->setText("Typed");
        Choose(2);
        EXPECT_EQ(f.txtName->text(), "I/O Relay Board");
        f.txtName->setText("Typed");
        // Row and key do not run in step: row 0 gave H1, while row 3, the last choice here, gives
        // H5, which can still be read after the dialog has closed.
        Choose(3);
        EXPECT_EQ(f.txtName->text(), "I/O Zone Board");
        f.cmdOK->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form.SelectedKey(), "H5");
}

TEST_F(ModuleKindTest, SixteenZoneMimicWithoutEightZoneMimicIsToldAtOnce)
{
    MakeProject();
    // The one module present is of type 4, so there is no 8-zone mimic to pair with. Its address 2
    // would normally be left off the list; the count of 32 below shows that the list was not
    // trimmed.
    AddModule(4, 2);
    form.SetProject(&net(), false, false);
    const int result = Show(
        [this](TfrmNAC& f) {
            Choose(5);
            EXPECT_EQ(f.txtName->text(), "Mimic 16 Zone");
            EXPECT_EQ(f.cmbAddress->count(), 32);  // the handler stopped before the addresses
            f.cmdOK->click();
        },
        [](DialogScript& s) { s.Message("An 8 channel Mimic must be added first before adding this module"); });
    EXPECT_EQ(result, mrOk);
}

// ---- Module editor ----

class ModuleEditTest : public IOEditorFixture {
protected:
    // A module of the type with consistent channel-1 settings, so that an untouched edit has
    // nothing to put right.
    int MakeModule(int type, int address)
    {
        const int m = AddModule(type, address, QStringLiteral("Type %1").arg(type));
        if (type == 8)
            ChangeChannel(m, 1, [address](RIOChannelRec& r) {
                // An 8-zone mimic carries its own address in channel 1's DelayStage2, while a
                // 16-zone mimic carries there the address of the 8-zone mimic it follows.
                r.ModuleSettings = 2;
                r.DelayStage2 = float(address);
            });
        if (type == 16)
            ChangeChannel(m, 1, [](RIOChannelRec& r) {
                // 0x85 sets bits 0, 2 and 7, which are option groups 0, 2 and 7; ModuleSettings2 =
                // 2 adds group 9 and InputAction = 1 adds group 10. The extinguishant test below
                // expects exactly these choices.
                r.ModuleSettings = 0x85;
                r.ModuleSettings2 = 2;
                r.InputAction = 1;
                r.DischargeTime = 12;
                r.ReleaseDelay = 30;
                r.ReleaseTime = 120;
            });
        return m;
    }
    // Runs the editor on one module record, named by the key "H" plus its record number, not its
    // address. The handlers are registered first because the editor opens and closes within the
    // call. The nullptr stands for no navigator node; ModuleNodeIsRebuiltUnderItsParent passes a
    // real parent.
    void Edit(int module, const std::function<void(TfrmIOModule&)>& act,
              const std::function<void(DialogScript&)>& more = {})
    {
        DialogScript script;
        script.Form("frmIOModule", [&](QDialog* d) { act(ModuleForm(d)); });
        if (more)
            more(script);
        EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(module), nullptr);
    }
};

TEST_F(ModuleEditTest, OpenAndCloseWithoutChangesStoresTheSameBytes)
{
    MakeProject();
    const int mimic8 = MakeModule(8, 4);
    const int mimic16 = AddModule(9, 5);
    // MakeModule sets nothing for type 9, so the pairing is written here. It names address 4 with
    // mode 2, the same as mimic8 holds, so that OK finds the pair in agreement.
    ChangeChannel(mimic16, 1, [](RIOChannelRec& r) {
        r.DelayStage2 = 4;
        r.ModuleSettings = 2;
    });
    const int types[] = {1, 4, 15, 16};
    std::vector<int> all = {mimic8, mimic16};
    for (int i = 0; i < 4; ++i)
        all.push_back(MakeModule(types[i], 10 + i));
    for (int m : all) {
        for (const bool ok : {true, false}) {
            // Taken afresh before each edit, so a failure points to the one module and button that
            // changed something.
            const QByteArray before = ModuleBytes();
            Edit(m, [ok](TfrmIOModule& f) { (ok ? f.cmdOK : f.cmdCancel)->click(); });
            EXPECT_EQ(ModuleBytes(), before) << "type " << Module(m).ModuleType << (ok ? " OK" : " Cancel");
        }
    }
}

TEST_F(ModuleEditTest, PagesBySizeAndType)
{
    MakeProject();
    const int relays = MakeModule(4, 1);
    const int fop = MakeModule(15, 2);
    Edit(fop, [](TfrmIOModule& f) { f.cmdCancel->click(); });  // the full form first
    Edit(relays, [](TfrmIOModule& f) {
        EXPECT_TRUE(f.pgcIOMod->isHidden());
        EXPECT_LT(f.height(), 250);  // the small form of name and address only
        EXPECT_EQ(f.txtName->text(), "Type 4");
        EXPECT_EQ(f.cmbAddress->currentText(), "1");
        f.cmdCancel->click();
    });
    Edit(fop, [](TfrmIOModule& f) {
        EXPECT_GT(f.height(), 400);
        EXPECT_FALSE(f.pgcIOMod->isHidden());
        EXPECT_FALSE(f.pgcIOMod->isTabVisible(TfrmIOModule::pgChannels));
        EXPECT_TRUE(f.pgcIOMod->isTabVisible(TfrmIOModule::pgChannels1to8));
        EXPECT_EQ(f.pgcIOMod->currentIndex(), int(TfrmIOModule::pgChannels1to8));
        // The other module's address is not offered.
        EXPECT_EQ(f.cmbAddress->findText("1"), -1);
        EXPECT_EQ(f.cmbAddress->currentText(), "2");
        f.cmdCancel->click();
    });
}

TEST_F(ModuleEditTest, ExtinguishantOptionsAreShownAndStoredOnOK)
{
    MakeProject();
    const int m = MakeModule(16, 1);
    ChangeChannel(m, 1, [](RIOChannelRec& r) { r.ReleaseTime = 65; });  // not on the list
    Edit(m, [](TfrmIOModule& f) {
        EXPECT_EQ(f.pgcIOMod->currentIndex(), int(TfrmIOModule::pgExtinguish));
        EXPECT_EQ(f.OptionIndices(), (TExtinguishOptionIndices{1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0}));
        EXPECT_EQ(f.cbDischarge->currentText(), "12");
        EXPECT_EQ(f.edRelDelay->currentText(), "30");
        // The stored 65 is not an entry, so the box falls back to 60, and OK then stores 60 even
        // though this box was not touched.
        EXPECT_EQ(f.edReleaseTime->currentText(), "60");
        // Groups 0, 1 and 2 are set here and the other nine cleared below, so the first word
        // becomes 1 + 2 + 4 = 7 and the other two words drop to 0.
        f.radStage2->SetItemIndex(1);
        f.radRelInd->SetItemIndex(1);
        f.radPreDelay->SetItemIndex(1);
        for (TRadioGroup* g : {f.radReset, f.radDisTimer, f.radR0V, f.radEarthMonitor, f.radFaultOutput, f.radLPMode,
                               f.radLanguage, f.radMode, f.radActivation})
            g->SetItemIndex(0);
        f.cmdOK->click();
    });
    const RIOChannelRec c = Channel(m, 1);
    EXPECT_EQ(c.ModuleSettings, 7);
    EXPECT_EQ(c.ModuleSettings2, 0);
    EXPECT_EQ(c.InputAction, 0);
    EXPECT_EQ(c.ReleaseTime, 60);
    EXPECT_EQ(c.DischargeTime, 12);

    // Cancel stores nothing.
    const QByteArray before = ModuleBytes();
    Edit(m, [](TfrmIOModule& f) {
        f.radLanguage->SetItemIndex(1);
        f.cmdCancel->click();
    });
    EXPECT_EQ(ModuleBytes(), before);
}

TEST_F(ModuleEditTest, EightZoneMimicModeReachesEverySixteenZoneMimicNamingIt)
{
    MakeProject();
    const int eight = MakeModule(8, 4);
    const int otherEight = MakeModule(8, 6);
    const int follower1 = AddModule(9, 7);
    const int follower2 = AddModule(9, 8);
    const int stranger = AddModule(9, 9);
    // The link is channel 1's DelayStage2, which holds the address of the 8-zone mimic: two
    // modules follow address 4 and the third follows address 6. The modules start in mode 2, so a
    // 3 afterwards marks just those the save reached.
    for (int f : {follower1, follower2})
        ChangeChannel(f, 1, [](RIOChannelRec& r) { r.DelayStage2 = 4; r.ModuleSettings = 2; });
    ChangeChannel(stranger, 1, [](RIOChannelRec& r) { r.DelayStage2 = 6; r.ModuleSettings = 2; });
    Edit(eight, [](TfrmIOModule& f) {
        EXPECT_EQ(f.radMimicLED->ItemIndex(), 1);
        EXPECT_FALSE(f.grpMimic->isHidden());
        EXPECT_TRUE(f.grpMimicAddrs->isHidden());
        // The stored mode is the radio index plus one: mode 2 showed as item 1, so item 2 is
        // stored as 3.
        f.radMimicLED->SetItemIndex(2);
        f.cmdOK->click();
    });
    EXPECT_EQ(Channel(eight, 1).ModuleSettings, 3);
    EXPECT_EQ(Channel(follower1, 1).ModuleSettings, 3);
    EXPECT_EQ(Channel(follower2, 1).ModuleSettings, 3);
    EXPECT_EQ(Channel(stranger, 1).ModuleSettings, 2);
    EXPECT_EQ(Channel(otherEight, 1).ModuleSettings, 2);

    // A 16-zone mimic re-paired on OK takes the mode of its new 8-zone mimic; Cancel keeps the pair.
    Edit(stranger, [](TfrmIOModule& f) {
        EXPECT_EQ(Entries(f.cmbMimicModeAddrs), (QStringList{"4", "6"}));
        EXPECT_EQ(f.cmbMimicModeAddrs->currentText(), "6");
        f.cmbMimicModeAddrs->setCurrentIndex(0);
        f.cmdCancel->click();
    });
    EXPECT_EQ(Channel(stranger, 1).DelayStage2, 6.0f);
    Edit(stranger, [](TfrmIOModule& f) {
        f.cmbMimicModeAddrs->setCurrentIndex(0);
        f.cmdOK->click();
    });
    EXPECT_EQ(Channel(stranger, 1).DelayStage2, 4.0f);
    // Pairing with address 4 copies that mimic's mode, which is 3 since the first edit, over the 2
    // this module had.
    EXPECT_EQ(Channel(stranger, 1).ModuleSettings, 3);
}

TEST_F(ModuleEditTest, AddedSixteenZoneMimicIsPairedHoweverItsPageCloses)
{
    MakeProject();
    MakeModule(8, 4);
    // The mimic at 6 gets mode 4 while the one at 4 keeps mode 2 from MakeModule, so the value
    // copied at the end shows which of the two was used.
    ChangeChannel(AddModule(8, 6), 1, [](RIOChannelRec& r) { r.ModuleSettings = 4; r.DelayStage2 = 6; });
    const int added = AddModule(9, 7);
    TMimicSetup setup;
    setup.ModuleRecNo = added;
    setup.MimicAddresses = {4, 6};
    DialogScript script;
    script.Form("frmIOModule", [](QDialog* d) {
        TfrmIOModule& f = ModuleForm(d);
        EXPECT_EQ(f.pgcIOMod->currentIndex(), int(TfrmIOModule::pgMimic));
        EXPECT_FALSE(f.cmdOK->isEnabled());
        EXPECT_FALSE(f.cmdCancel->isEnabled());
        f.cmbMimicModeAddrs->setCurrentIndex(1);
        EXPECT_TRUE(f.cmdOK->isEnabled());
        // Both buttons start out disabled, and OK comes on with the choice. Closing the page
        // without OK must still store the chosen pairing: address 6 and its mode 4.
        f.close();  // the close box
    });
    ShowMimicModuleSetup(*ctx, setup);
    EXPECT_EQ(Channel(added, 1).DelayStage2, 6.0f);
    EXPECT_EQ(Channel(added, 1).ModuleSettings, 4);
}

TEST_F(ModuleEditTest, GroupButtonsAndClearAll)
{
    MakeProject();
    const int m = MakeModule(1, 1);
    const QByteArray before = ModuleBytes();
    Edit(m, [](TfrmIOModule& f) {
        f.cmdrightoutput->click();
        for (int ch = 1; ch <= 16; ++ch)
            EXPECT_EQ(f.IsChannelOutput(ch), ch >= 9) << ch;
        EXPECT_EQ(f.stg916->item(0, 0)->text(), " Output 9");
        EXPECT_EQ(f.ChannelName(9), "New I/0 Channel 09");  // names stay
        f.cmdrightinput->click();
        EXPECT_FALSE(f.IsChannelOutput(16));
        // Rows count from 0 and column 2 is the zone, so this gives channel 4 a zone for the clear
        // to reset. Without it the zone checks below might pass on values that were 0 from the
        // start.
        f.stg18->item(3, 2)->setText("12");
        f.cmdClear18->click();
        for (int ch = 1; ch <= 8; ++ch) {
            EXPECT_TRUE(f.ChannelName(ch).isEmpty()) << ch;
            EXPECT_EQ(f.ChannelZone(ch), "0") << ch;
        }
        EXPECT_EQ(f.ChannelName(9), "New I/0 Channel 09");
        f.cmdCancel->click();
    });
    EXPECT_EQ(ModuleBytes(), before);
}

TEST_F(ModuleEditTest, GridNamesAndZonesAreStoredCorrected)
{
    MakeProject();
    const int m = MakeModule(1, 1);
    Edit(m, [](TfrmIOModule& f) {
        f.txtName->setText("Renamed");
        f.cmbAddress->setCurrentIndex(f.cmbAddress->findText("9"));
        // Each cell tries one correction: 45 letters are cut to 40, "x" and "-3" both become zone
        // 0, and 700 comes down to 500. The 42 is in range and must survive as typed.
        f.stg18->item(0, 1)->setText(QString(45, QLatin1Char('n')));
        f.stg18->item(0, 2)->setText("x");
        f.stg18->item(1, 2)->setText("-3");
        f.stg916->item(0, 2)->setText("700");
        f.stg916->item(1, 2)->setText("42");
        f.cmdOK->click();
    });
    EXPECT_EQ(Module(m).Name.str(), "Renamed");
    EXPECT_EQ(Module(m).Address, 9);
    EXPECT_EQ(Channel(m, 1).Location.str(), QString(40, QLatin1Char('n')));
    EXPECT_EQ(Channel(m, 1).Zone, 0);
    EXPECT_EQ(Channel(m, 2).Zone, 0);
    EXPECT_EQ(Channel(m, 9).Zone, 500);
    EXPECT_EQ(Channel(m, 10).Zone, 42);
    EXPECT_TRUE(ctx->calls.contains("modified 1"));
    EXPECT_TRUE(ctx->calls.contains("refresh list"));
}

// ---- Direction of channels ----

class DirectionTest : public ModuleEditTest {
protected:
    int module = -1;
    int channel3 = -1;
    void SetUp() override
    {
        ModuleEditTest::SetUp();
        MakeProject();
        module = MakeModule(1, 1);
        // Cause-and-effect entries refer to a channel by its record number, so that is what is
        // kept here, not the channel number 3.
        channel3 = Channel(module, 3).RecNo;
    }
    void MakeChannel3Output(const std::function<void(DialogScript&)>& more = {})
    {
        Edit(
            module,
            [](TfrmIOModule& f) {
                EXPECT_FALSE(f.IsChannelOutput(3));
                // The array counts from 0, so index 2 is channel 3. The caption turns to "Output"
                // at the click, also in the tests where the change is then refused, so a changed
                // caption does not mean a stored direction.
                f.radOutputC[2]->click();
                EXPECT_EQ(f.stg18->item(2, 0)->text(), " Output 3");
                f.cmdOK->click();
            },
            more);
    }
    QStringList shownLines;
    std::function<void(DialogScript&)> ExpectRefusal()
    {
        // The handler runs after ExpectRefusal has returned, so it captures this and keeps the
        // lines in a member, not in a local of this function.
        return [this](DialogScript& s) {
            s.Form("frmStrings", [this](QDialog* d) {
                auto* list = static_cast<TfrmStrings*>(d);
                EXPECT_EQ(list->lblMsg->text(), "The following I/O Channels cannot be modified as they are used in "
                                                "the following Cause and Effect:-");
                EXPECT_TRUE(list->cmdcancel->isHidden());
                shownLines = list->Lines();
                list->cmdOK->click();
            });
        };
    }
};

TEST_F(DirectionTest, UnusedChannelTakesTheOutputDefaults)
{
    MakeChannel3Output();
    EXPECT_EQ(Channel(module, 3).IsOutput, 1);
    EXPECT_EQ(Channel(module, 4).IsOutput, 0);
}

TEST_F(DirectionTest, ChannelUsedByActionAndTestStaysAnInputWithTwoLines)
{
    ASSERT_TRUE(net().AddAction("Lobby"));
    // FRecord is still that of the action just added, so the channel goes into "Lobby"; Post then
    // writes the record to its table.
    net().FActions->FRecord.InputChannels.Set(0, channel3);
    net().FActions->Post();
    ASSERT_TRUE(net().AddTest("Weekly"));
    net().FTests->FRecord.InputChannels.Set(0, channel3);
    net().FTests->Post();
    const QByteArray before = TableBytes(channels());
    MakeChannel3Output(ExpectRefusal());
    EXPECT_EQ(shownLines, (QStringList{"Channel 03 - Action - Lobby", "Channel 03 - Test Mode - Weekly"}));
    EXPECT_EQ(Channel(module, 3).IsOutput, 0);
    EXPECT_EQ(TableBytes(channels()), before);
}

TEST_F(DirectionTest, ChannelUsedOnlyByAGroupIsRefusedToo)
{
    ASSERT_TRUE(net().AddGroup("North wing"));
    net().FGroups->FRecord.InputChannels.Set(0, channel3);
    net().FGroups->Post();
    MakeChannel3Output(ExpectRefusal());
    EXPECT_EQ(shownLines, QStringList{"Channel 03 - Group - North wing"});
    EXPECT_EQ(Channel(module, 3).IsOutput, 0);
}

TEST_F(DirectionTest, ModuleNodeIsRebuiltUnderItsParent)
{
    ctx->navigator->BuildNavigator();
    // A std::function rather than auto, because the lambda calls itself by name. The search goes
    // depth first and gives nullptr when neither the node nor its descendants have the key.
    std::function<TNavNode*(TNavNode*)> find = [&](TNavNode* node) -> TNavNode* {
        if (node->Key() == QStringLiteral("H%1").arg(module))
            return node;
        for (TNavNode* child : node->Children)
            if (TNavNode* hit = find(child))
                return hit;
        return nullptr;
    };
    TNavNode* node = find(ctx->navigator->Model().InvisibleRoot());
    ASSERT_NE(node, nullptr);
    // The parent is saved now because the edit may replace the module's node; node itself is not
    // used again after this.
    TNavNode* parent = node->Parent;
    DialogScript script;
    script.Form("frmIOModule", [](QDialog* d) {
        ModuleForm(d).txtName->setText("Plant room");
        ModuleForm(d).cmdOK->click();
    });
    EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(module), parent);
    int found = 0;
    for (TNavNode* child : parent->Children)
        if (child->Key() == QStringLiteral("H%1").arg(module)) {
            ++found;
            EXPECT_TRUE(child->Caption.contains("Plant room")) << child->Caption.toStdString();
        }
    // Exactly one: 0 would mean that the rebuilt node was lost, 2 that the old one stayed beside
    // it.
    EXPECT_EQ(found, 1);
}

TEST_F(ModuleEditTest, UnreadableOrTypelessModuleOpensNothing)
{
    MakeProject();
    const int m = MakeModule(1, 1);
    ASSERT_TRUE(modules().FindRecNo(m));
    // Type 0 is what makes the module typeless. FindRecNo must come first, since it makes this
    // record the current one that FRecord and Post act on.
    modules().FRecord.ModuleType = 0;
    modules().Post();
    DialogScript script;  // no form expected
    EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(m), nullptr);
    EditIOModuleRecord(*ctx, QStringLiteral("H99"), nullptr);
    EXPECT_FALSE(ctx->calls.contains("modified 1"));
}
