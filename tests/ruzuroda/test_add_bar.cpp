// The add bar: what each navigator view offers, which node takes which dragged key, the one
// dispatcher every way of adding ends in, and location texts dropped from the notes. Driven through
// a fake main window with a real project and tree, and a fake add list.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpAddBar.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "tests/ruzuroda/FakeAddList.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"

namespace {

QStringList Keys(const std::vector<TAddBarItem>& items)
{
    QStringList keys;
    for (const TAddBarItem& item : items)
        keys << item.Key;
    return keys;
}

class AddBar : public ConfigFixture {
protected:
    FakeAddList list;

    void SetUp() override
    {
        ConfigFixture::SetUp();
        gProtocolAEnabled = true;
        gProtocolHEnabled = true;
        config().FAddList = &list;
    }
    void TearDown() override
    {
        gProtocolAEnabled = true;
        gProtocolHEnabled = true;
        ConfigFixture::TearDown();
    }

    void MakeProject()
    {
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ctx->navigator->BuildNavigator();
    }
    // A panel of the protocol with one loop; its record number.
    int AddPanelWithLoop(char protocol)
    {
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel"), QString(QChar::fromLatin1(protocol)), false, false));
        const int panel = nodes().FRecNo;
        nodes().FRecord.NodeNumber = uint16_t(panel + 1);
        nodes().FRecord.LoopCount = 1;
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        ctx->navigator->BuildNavigator();
        return panel;
    }
    // An 'H' device that takes the base sounder, at address 1 of the loop; its record number.
    int AddSensor(int panel, int loop)
    {
        int type = 0;
        RDeviceTemplateV2 t;
        for (; type <= MaxDeviceType; ++type) {
            GetDeviceTemplate(type, t);
            if (t.Protocol == 'H' && CanMountOnBase(7, type))
                break;
        }
        EXPECT_TRUE(nodes().AddDevice({panel}, {loop}, {type}, 1, 1, QString()));
        return devices().FRecNo;
    }
    int FirstLoopOf(int panel)
    {
        EXPECT_TRUE(loops().FindFirstOfNode(panel));
        return loops().FRecNo;
    }
    QStringList Offered(const QString& key, bool lite = false)
    {
        return Keys(AddBarItems(net(), key, lite, false, {}).Items);
    }
    void Dispatch(const QString& key, const QString& target = QString(), int count = 0)
    {
        config().FDragKey = key;
        config().DispatchAddBarItem(key, target, QString(), count, key);
        config().FDragKey.clear();
    }
};

TEST_F(AddBar, TheTreeTakesEachKeyOnlyWhereItCanGo)
{
    const struct {
        const char* Drag;
        const char* Accepted;  // node kinds taking it, out of "ABCDEFGgIJp"
    } cases[] = {
        {"!BA2", "A"},      {"!BU1N", "A"}, {"!CA", "B"},      {"!H1", "B"},      {"!q", "B"},
        {"!DA74", "CD"},    {"!G", "J"},    {"!F", "J"},       {"!g", "J"},       {"!y", "J"},
        {"!1", "J"},        {"!r", ""},     {"!", ""},         {"|Room 2", "BDEFGgIp"},
        {"%1", ""},
        // A drag that starts on a navigator node carries the node's key: no node takes it.
        {"A0", ""},         {"B3", ""},     {"C4", ""},        {"D12", ""},       {"G1", ""},
        {"p2", ""},         {"q0", ""},     {"", ""},
    };
    const QString kinds = QStringLiteral("ABCDEFGgIJp");
    for (const auto& c : cases)
        for (const QChar kind : kinds) {
            const QString node = QString(kind) + QStringLiteral("5");
            EXPECT_EQ(TreeViewDragOver(QLatin1String(c.Drag), node), QByteArray(c.Accepted).contains(char(kind.unicode())))
                << c.Drag << " over " << node.toStdString();
        }
    EXPECT_FALSE(TreeViewDragOver(QStringLiteral("!BA2"), QString())) << "no node under the cursor";
}

TEST_F(AddBar, TheRootOffersThePanelKindsOfTheProject)
{
    MakeProject();
    const struct {
        const char* What;
        uint8_t Mode;
        bool Lite;
        bool ProtocolU;
        bool WithPanel;
        QStringList Keys;
    } cases[] = {
        {"network", 0, false, false, false,
         {"!BA2", "!BA4", "!BH2", "!BH4", "!BA1N", "!BH1N", "!B0", "!BL", "!H6"}},
        {"network of 'U' panels", 0, false, true, true, {"!BU2", "!BU4", "!BU1N", "!B0", "!BL", "!H6"}},
        {"Lite, no panel", 0, true, false, false, {"!BA2", "!BH2", "!BA1N", "!BH1N"}},
        {"Lite with its panel", 0, true, false, true, {}},
        {"single panel, none yet", 1, false, false, false, {"!BA1", "!BH1"}},
        {"single panel with it", 1, false, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        gProductMode = c.Mode;
        gProtocolUEnabled = c.ProtocolU;
        gProtocolAEnabled = gProtocolHEnabled = !c.ProtocolU;
        if (c.WithPanel && net().NodeCount() == 0)
            AddPanelWithLoop('H');
        if (!c.WithPanel && net().NodeCount() > 0)
            continue;  // the cases run from an empty project up
        EXPECT_EQ(Offered(QStringLiteral("A0"), c.Lite), c.Keys);
    }
    // The first Lite item names the Lite panel.
    gProductMode = 0;
    gProtocolUEnabled = false;
    gProtocolAEnabled = gProtocolHEnabled = true;
    const std::vector<TAddBarItem> lite = AddBarItems(net(), QStringLiteral("A0"), false, false, {}).Items;
    EXPECT_EQ(lite.front().Caption, "Arvel Rurevu 2 Loop");
    EXPECT_EQ(lite.front().Image, 55);
}

TEST_F(AddBar, PanelsDevicesAndTheFolderOfferWhatFits)
{
    MakeProject();
    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList()) << "no panel: no entries";
    const int panel = AddPanelWithLoop('H');
    const QString panelKey = MakeKey('B', panel);
    EXPECT_EQ(Offered(panelKey), QStringList({"!H1", "!H3", "!H4", "!H5", "!H8", "!H9", "!q"}));
    nodes().GotoRecord(panel);
    nodes().FRecord.IOModuleCount = 32;
    nodes().FRecord.ModemAttached = 1;
    nodes().Post();
    EXPECT_EQ(Offered(panelKey), QStringList()) << "full of modules, modem fitted";
    nodes().FRecord.ModemAttached = 0;
    nodes().Post();
    EXPECT_EQ(Offered(panelKey), QStringList({"!q"}));

    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList({"!G", "!F", "!g"}));
    gProductMode = 1;
    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList({"!G", "!F"}));
    EXPECT_EQ(Offered(panelKey), QStringList({"!r"}));
    gProductMode = 0;

    // A sensor on the 'H' loop takes the base sounder and, in a network, the two others.
    const int loop = FirstLoopOf(panel);
    const int sensor = AddSensor(panel, loop);
    ASSERT_GE(sensor, 0);
    EXPECT_EQ(Offered(MakeKey('D', sensor)), QStringList({"!DH7", "!DH112", "!DH113"}));
    devices().GotoRecord(sensor);
    devices().FRecord.HasBaseSounder = 1;
    devices().Post();
    EXPECT_EQ(Offered(MakeKey('D', sensor)), QStringList()) << "a base sounder fitted already";

    // The loop: 'H' devices with the quantity items.
    const TAddBarView loopView = AddBarItems(net(), MakeKey('C', loop), false, false, {});
    EXPECT_TRUE(loopView.QuantityItems);
    EXPECT_FALSE(loopView.Items.empty());
    for (const TAddBarItem& item : loopView.Items)
        EXPECT_TRUE(item.Key.startsWith("!DH")) << item.Key.toStdString();
}

TEST_F(AddBar, AFamilyListWithNoFamilyDownShowsDodedaziv)
{
    TFamilyButtons none;
    const std::vector<TAddBarItem> items = FamilyListItems(none, false);
    EXPECT_TRUE(none.Dodedaziv);
    ASSERT_FALSE(items.empty());
    for (const TAddBarItem& item : items) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(item.Key.mid(3).toInt(), t);
        EXPECT_EQ(t.Family, 1) << item.Caption.toStdString();
    }
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const TAddBarItem& a, const TAddBarItem& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    }));
    // The quantity items stand for devices, except the 'H' base sounder.
    for (const auto& [key, shown] : std::vector<std::pair<const char*, bool>>{
             {"!DA74", true}, {"!DH7", false}, {"!DH112", true}, {"!BA2", false}, {"!H1", false}, {"!G", false}})
        EXPECT_EQ(AddCountItemsShown(QLatin1String(key)), shown) << key;
}

TEST_F(AddBar, TheDispatcherCarriesOutEachKindOnce)
{
    MakeProject();
    // Nothing without a key being carried, nor for an item key without a selected item.
    config().DispatchAddBarItem(QStringLiteral("!BA2"), QString(), QString(), 0, QStringLiteral("!BA2"));
    list.selected = -1;
    Dispatch(QStringLiteral("!BA2"));
    EXPECT_EQ(net().NodeCount(), 0);
    list.selected = 0;

    // The variant panel, double-clicked or dropped on the root.
    Dispatch(QStringLiteral("!BU1N"));
    Dispatch(QStringLiteral("!BU1N"), QStringLiteral("A0"));
    ASSERT_EQ(net().NodeCount(), 2);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(nodes().GotoRecord(n));
        EXPECT_TRUE(nodes().IsVariantPanel()) << n;
    }
    // The start page's items go to the task pane.
    Dispatch(QStringLiteral("%2"));
    EXPECT_EQ(list.newProject, 1);
}

TEST_F(AddBar, AfterAnAddTheSamePlaceOfTheListIsSelectedAgain)
{
    MakeProject();
    const struct {
        int Selected;
        int CountAfter;
        bool Focus;
        int SelectedAgain;  // -2: not selected again
    } cases[] = {{1, 3, false, 1}, {2, 2, false, 1}, {2, 3, false, 2}, {0, 1, false, 0}, {1, 3, true, -2}, {0, 0, false, -2}};
    for (const auto& c : cases) {
        list.selected = c.Selected;
        list.count = c.CountAfter;
        list.focus = c.Focus;
        list.selectedAgain = -2;
        Dispatch(QStringLiteral("!G"));
        EXPECT_EQ(list.selectedAgain, c.SelectedAgain) << c.Selected << " of " << c.CountAfter;
    }
}

TEST_F(AddBar, ADeviceItemOnADeviceNodeAddsNothingAndOnTheListGoesToTheSelectedLoop)
{
    MakeProject();
    const int panel = AddPanelWithLoop('H');
    const int loop = FirstLoopOf(panel);
    const int sensor = AddSensor(panel, loop);
    ctx->navigator->BuildNavigator();
    const int before = devices().FCount;
    Dispatch(QStringLiteral("!DH2"), MakeKey('D', sensor));
    EXPECT_EQ(devices().FCount, before);
    ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('C', loop)));
    Dispatch(QStringLiteral("!DH2"));
    EXPECT_EQ(devices().FCount, before + 1);
}

TEST_F(AddBar, LocationTextsBecomeTheTargetsTextAndStampItsPanel)
{
    MakeProject();
    const int first = AddPanelWithLoop('H');
    const int panel = AddPanelWithLoop('H');
    const int loop = FirstLoopOf(panel);
    const int sensor = AddSensor(panel, loop);
    ctx->navigator->BuildNavigator();
    const QString text = QStringLiteral("North stair core, level 3, beside the riser cupboard B2");  // 55
    ASSERT_EQ(text.size(), 55);

    ctx->calls.clear();
    Dispatch(QStringLiteral("|") + text, MakeKey('D', sensor));
    ASSERT_TRUE(subs().FindSubAddress(sensor, 0));
    EXPECT_EQ(subs().FRecord.Location.str(), text.left(40));
    EXPECT_TRUE(ctx->calls.contains(QStringLiteral("stamp %1").arg(panel))) << ctx->calls.join(", ").toStdString();
    EXPECT_TRUE(ctx->modified);

    // A panel's text: that panel changes, the panel current before stays current.
    ASSERT_TRUE(nodes().GotoRecord(first));
    Dispatch(QStringLiteral("|Plant room"), MakeKey('B', panel));
    EXPECT_EQ(nodes().FRecNo, first);
    RNodeRec written{};
    ASSERT_TRUE(nodes().ReadRecord(panel, written));
    EXPECT_EQ(written.PanelText.str(), "Plant room");

    // A key naming no record writes nothing and marks nothing.
    ctx->calls.clear();
    ctx->modified = false;
    Dispatch(QStringLiteral("|Lost"), MakeKey('D', 9999));
    Dispatch(QStringLiteral("|Lost"), MakeKey('B', 77));
    EXPECT_FALSE(ctx->modified);
    EXPECT_TRUE(ctx->calls.isEmpty()) << ctx->calls.join(", ").toStdString();
}

TEST_F(AddBar, AnActionNamedByADropShowsAtOnceEvenWhenTheNameClashes)
{
    MakeProject();
    AddPanelWithLoop('H');
    ASSERT_TRUE(net().AddAction(QStringLiteral("Evacuate")));
    ASSERT_TRUE(net().AddAction(QStringLiteral("Alert")));
    const int second = net().FActions->FRecNo;
    ctx->navigator->BuildNavigator();
    Dispatch(QStringLiteral("|Evacuate"), MakeKey('G', second));
    RActionRec action{};
    ASSERT_TRUE(net().FActions->ReadRecord(second, action));
    EXPECT_EQ(action.Name.str(), "Evacuate");
    TNavNode* node = ctx->navigator->Model().FindKey(MakeKey('G', second));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Caption.contains("Evacuate")) << node->Caption.toStdString();
}

}  // namespace
