// The add bar: what each navigator view offers, which node takes which dragged key, the one
// dispatcher every way of adding ends in, and location texts dropped from the notes. Driven through
// a fake main window with a real project and tree, and a fake add list.
#include <functional>

#include <QSet>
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
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavModel.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStoredText.h"

namespace {

// Keeps the order of the items, so comparing the result with a list checks what is offered and its
// order together.
QStringList Keys(const std::vector<TAddBarItem>& items)
{
    QStringList keys;
    for (const TAddBarItem& item : items)
        keys << item.Key;
    return keys;
}

// Equal captions pass in either order, since is_sorted objects only when a later item is less than
// an earlier one.
bool InCaptionOrder(const std::vector<TAddBarItem>& items)
{
    return std::is_sorted(items.begin(), items.end(), [](const TAddBarItem& a, const TAddBarItem& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    });
}

// Puts the fake list in place of the real one and adds helpers that build panels, loops and
// sensors, ask what a node offers, and dispatch a key. The list is a member of the fixture, so it
// outlives the context that holds a pointer to it: the base TearDown destroys the context first.
class AddBar : public ConfigFixture {
protected:
    FakeAddList list;

    void SetUp() override
    {
        // Has to come first: it creates the context that config() reaches below.
        ConfigFixture::SetUp();
        gProtocolAEnabled = true;
        gProtocolHEnabled = true;
        config().FAddList = &list;
    }
    void TearDown() override
    {
        // These switches are globals that outlive the test, and the base fixture resets only the
        // product mode and the 'U' switch.
        gProtocolAEnabled = true;
        gProtocolHEnabled = true;
        ConfigFixture::TearDown();
    }

    void MakeProject()
    {
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        // Tests that dispatch without a target need the tree, because the item then goes to the
        // node selected in it.
        ctx->navigator->BuildNavigator();
    }
    // A panel of the protocol with one loop; its record number.
    int AddPanelWithLoop(char protocol)
    {
        // The node number is the record number plus one, so record 0 is panel 1 and further panels
        // get numbers of their own. The tree is rebuilt at the end, so the new panel and its loop
        // can be found by key at once.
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
        // Tries the types from 0 up and stops at the first 'H' one that base sounder type 7 can
        // mount on, so the tests name no fixed sensor type. The address is fixed at 1, so callers
        // use this once for a loop.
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
    // Reduces the view to its keys; a test that needs the captions, pictures or QuantityItems
    // calls AddBarItems itself.
    QStringList Offered(const QString& key, bool lite = false)
    {
        return Keys(AddBarItems(net(), key, lite, false, {}).Items);
    }
    // Plays one whole add. The dispatcher does nothing while FDragKey is empty, so the key is set
    // first, as a drag or double click would, and cleared afterwards so that it can't carry over
    // into the next add. An empty target stands for adding from the list, a node key for a drop on
    // that node.
    void Dispatch(const QString& key, const QString& target = QString(), int count = 0)
    {
        config().FDragKey = key;
        config().DispatchAddBarItem(key, target, QString(), count, key);
        config().FDragKey.clear();
    }
};

// Tries each key over each of the eleven node kinds, so a refusal is tested as firmly as an
// acceptance: "!CA" has to be taken by B and refused by the other ten.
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
            // The number is arbitrary: the function is handed two keys and no project, so no
            // record 5 has to exist.
            const QString node = QString(kind) + QStringLiteral("5");
            // The search minds case, which matters because G and g are different node kinds.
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
        // In caption order: "Arvel AS/ASM Maviro", "Arvel AS/ASM Rurevu", "Arvel Maviro 2 Loop", ...
        {"network", 0, false, false, false,
         {"!BH1N", "!BA1N", "!BH2", "!BH4", "!B0", "!BA2", "!BA4", "!BL", "!H6"}},
        {"network of 'U' panels", 0, false, true, true, {"!BU1N", "!B0", "!BU2", "!BU4", "!BL", "!H6"}},
        {"Lite, no panel", 0, true, false, false, {"!BH1N", "!BA1N", "!BH2", "!BA2"}},
        {"Lite with its panel", 0, true, false, true, {}},
        {"single panel, none yet", 1, false, false, false, {"!BH1", "!BA1"}},
        {"single panel with it", 1, false, false, true, {}},
    };
    // The project carries over from case to case, while the product mode and the protocol switches
    // are set anew for each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        gProductMode = c.Mode;
        gProtocolUEnabled = c.ProtocolU;
        gProtocolAEnabled = gProtocolHEnabled = !c.ProtocolU;
        // The panel is an 'H' one even where the case is about 'U'. The offer there holds '!BU'
        // keys and no '!BH' ones, so it follows the protocol switches and not the panels already
        // present.
        if (c.WithPanel && net().NodeCount() == 0)
            AddPanelWithLoop('H');
        if (!c.WithPanel && net().NodeCount() > 0)
            continue;  // the cases run from an empty project up
        EXPECT_EQ(Offered(QStringLiteral("A0"), c.Lite), c.Keys);
    }
    // A Lite project names its panels so; it offers them only while it has none.
    MakeProject();
    // The last case left the product mode at 1, so the globals go back to a plain network before
    // the captions are read from the empty project.
    gProductMode = 0;
    gProtocolUEnabled = false;
    gProtocolAEnabled = gProtocolHEnabled = true;
    QStringList captions;
    for (const TAddBarItem& item : AddBarItems(net(), QStringLiteral("A0"), true, false, {}).Items)
        captions << item.Caption;
    EXPECT_EQ(captions, QStringList({"Arvel AS Lite Maviro", "Arvel AS Lite Rurevu", "Arvel Lite Maviro 2 Loop",
                                     "Arvel Lite Rurevu 2 Loop"}));
}

TEST_F(AddBar, PanelsDevicesAndTheFolderOfferWhatFits)
{
    MakeProject();
    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList()) << "no panel: no entries";
    const int panel = AddPanelWithLoop('H');
    const QString panelKey = MakeKey('B', panel);
    // "I/O Module", "I/O Relay Board", "I/O Sounder Brd", "I/O Zone Board", "Mimic 08 Zone", ...
    EXPECT_EQ(Offered(panelKey), QStringList({"!H1", "!H4", "!H3", "!H5", "!H8", "!H9", "!q"}));
    // Makes the panel current first, since the edits go to FRecord and Post writes whichever
    // record that is.
    nodes().GotoRecord(panel);
    // Sets the count in the record without adding modules, which is enough because the offer goes
    // by the stored count. At 32 no module is offered, and with a modem fitted as well nothing is
    // left.
    nodes().FRecord.IOModuleCount = 32;
    nodes().FRecord.ModemAttached = 1;
    nodes().Post();
    EXPECT_EQ(Offered(panelKey), QStringList()) << "full of modules, modem fitted";
    // Only the modem is taken out, so "!q" alone returns while the 32 modules still block the
    // rest. This shows that the two limits work separately.
    nodes().FRecord.ModemAttached = 0;
    nodes().Post();
    EXPECT_EQ(Offered(panelKey), QStringList({"!q"}));

    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList({"!G", "!F", "!g"}));
    // In mode 1 the folder loses "!g", and the panel offers "!r" in place of the modem, although
    // none is fitted.
    gProductMode = 1;
    EXPECT_EQ(Offered(QStringLiteral("J0")), QStringList({"!G", "!F"}));
    EXPECT_EQ(Offered(panelKey), QStringList({"!r"}));
    // Back to a network before the sensor is asked, because "!DH112" and "!DH113" are offered only
    // there.
    gProductMode = 0;

    // A sensor on the 'H' loop takes the base sounder and, in a network, the two others.
    const int loop = FirstLoopOf(panel);
    const int sensor = AddSensor(panel, loop);
    ASSERT_GE(sensor, 0);
    EXPECT_EQ(Offered(MakeKey('D', sensor)), QStringList({"!DH7", "!DH112", "!DH113"}));
    devices().GotoRecord(sensor);
    // One fitted base sounder withdraws all three keys, not just "!DH7".
    devices().FRecord.HasBaseSounder = 1;
    devices().Post();
    EXPECT_EQ(Offered(MakeKey('D', sensor)), QStringList()) << "a base sounder fitted already";

    // The loop: 'H' devices with the quantity items, in caption order as every list of the bar.
    const TAddBarView loopView = AddBarItems(net(), MakeKey('C', loop), false, false, {});
    EXPECT_TRUE(loopView.QuantityItems);
    // Checked first, because the loop below would pass on an empty list without testing anything.
    EXPECT_FALSE(loopView.Items.empty());
    for (const TAddBarItem& item : loopView.Items)
        EXPECT_TRUE(item.Key.startsWith("!DH")) << item.Key.toStdString();
    EXPECT_TRUE(InCaptionOrder(loopView.Items));
}

// Every item shows the picture of what it adds: the node a panel, module or modem item adds, the
// picture the device dialog and the list give a device item's type, the node of an entry kind.
TEST_F(AddBar, EveryItemShowsThePictureOfWhatItAdds)
{
    MakeProject();
    TNavigator& nav = *ctx->navigator;
    // The node a dispatch of `key` adds below the node of `parentKey`.
    const auto added = [&](const QString& parentKey, const QString& key) -> const TNavNode* {
        // Remembers the children by key and not by pointer, because the add may rebuild the tree.
        // The first child with an unknown key is the new node; null means the dispatch added
        // nothing. The parent is selected first because the dispatch names no target.
        QSet<QString> before;
        for (const TNavNode* child : nav.Model().FindKey(parentKey)->Children)
            before << child->Key();
        nav.SelectNode(nav.Model().FindKey(parentKey));
        Dispatch(key);
        for (const TNavNode* child : nav.Model().FindKey(parentKey)->Children)
            if (!before.contains(child->Key()))
                return child;
        return nullptr;
    };
    // Taken while the project has no panel and kept as a copy, so the panels added in the loop
    // don't change what is being walked.
    const std::vector<TAddBarItem> root = AddBarItems(net(), QStringLiteral("A0"), false, false, {}).Items;
    for (const TAddBarItem& item : root) {
        // Passes over the items that add no panel. "!H6" is one of them; it is tried below on a
        // panel, where it goes.
        if (!item.Key.startsWith(u"!B"))
            continue;
        SCOPED_TRACE(item.Key.toStdString());
        const TNavNode* node = added(QStringLiteral("A0"), item.Key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(item.Image, node->Picture);
    }
    // A plain panel takes each module and the modem (the 16-zone mimic follows an 8-zone one).
    const int hPanel = AddPanelWithLoop('H');
    const QString panelKey = MakeKey('B', hPanel);
    std::vector<TAddBarItem> panelItems = AddBarItems(net(), panelKey, false, false, {}).Items;
    // The panel's own offer lacks "!H6", so it is borrowed from the root's list. The result of
    // find_if is used unchecked, which relies on the network root offering that key.
    panelItems.push_back(*std::find_if(root.begin(), root.end(), [](const TAddBarItem& i) { return i.Key == u"!H6"; }));
    for (const TAddBarItem& item : panelItems) {
        if (item.Key == u"!H9")
            continue;
        SCOPED_TRACE(item.Key.toStdString());
        const TNavNode* node = added(panelKey, item.Key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(item.Image, node->Picture);
    }
    // Device items of every loop protocol and base sounders.
    const int hLoop = FirstLoopOf(hPanel);
    // Gathers device items from three sources into one list: the loop's offer, the base sounders
    // of a sensor, and the family list with all six families down. From here on the local name
    // hides the fixture's devices().
    std::vector<TAddBarItem> devices = AddBarItems(net(), MakeKey('C', hLoop), false, false, {}).Items;
    const std::vector<TAddBarItem> bases = AddBarItems(net(), MakeKey('D', AddSensor(hPanel, hLoop)), false, false, {}).Items;
    devices.insert(devices.end(), bases.begin(), bases.end());
    // Not const, because FamilyListItems may change the buttons it is given, as it does when none
    // is down.
    TFamilyButtons all{true, true, true, true, true, true};
    const std::vector<TAddBarItem> families = FamilyListItems(all, false);
    devices.insert(devices.end(), families.begin(), families.end());
    // Makes sure the three sources really brought in a broad set of types before the pictures are
    // compared.
    ASSERT_GT(devices.size(), 40u);
    for (const TAddBarItem& item : devices) {
        // The type number follows the three characters "!D" and protocol letter, so "!DH112" gives
        // 112. The picture depends on that number alone.
        EXPECT_EQ(item.Image, TNavigator::DeviceTypePicture(item.Key.mid(3).toInt())) << item.Key.toStdString();
        EXPECT_GE(item.Image, 0) << item.Key.toStdString();
    }
    // The entries, as their nodes show them.
    for (const TAddBarItem& item : AddBarItems(net(), QStringLiteral("J0"), false, false, {}).Items)
        EXPECT_EQ(item.Image, nav.PictureOf(MakeKey(char(item.Key.at(1).unicode()), 0))) << item.Key.toStdString();
    // These items have no node in the tree to compare with, so it is only checked that each has a
    // picture.
    for (const TAddBarItem& item : StartPageAddItems())
        EXPECT_GE(item.Image, 0) << item.Key.toStdString();
}

TEST(AddBarOrder, CaptionsSortWithoutRegardToCaseAndKeepTheOrderOfEqualOnes)
{
    // "beta" and "BETA" count as equal, so they keep their given order, "!1" before "!4", which
    // requires a stable sort. "Alpha 1" comes before "alpha2" because a space sorts before a
    // digit.
    std::vector<TAddBarItem> items = {{"beta", 1, "!1"},  {"Alpha", 2, "!2"}, {"alpha2", 3, "!3"},
                                      {"BETA", 4, "!4"},  {"gamma", 5, "!5"}, {"Alpha 1", 6, "!6"}};
    SortAddBarItems(items);
    EXPECT_EQ(Keys(items), QStringList({"!2", "!6", "!3", "!1", "!4", "!5"}));
    EXPECT_EQ(Keys(StartPageAddItems()), QStringList({"%2", "%1"})) << "\"Arvel Lite Project\" first";
}

TEST(AddBarTips, EachKindOfKeyHasItsTip)
{
    const struct {
        const char* Key;
        const char* Text;  // what follows " " + caption + "\r"
    } cases[] = {
        {"!BA2", " Type: Fire Alarm Panel\r Adds To: Network"},
        {"!CA", " Type: Panel Loops\r Adds To: Protocol Panel"},
        {"!H3", " Type: Input/Output Module\r Adds To: Panel"},
        {"!DA74", " Type: Device\r Adds To: Loop"},
        {"!DH7", " Type:Base Sounder Device\rAdds To: Maviro Sensor"},
        {"!DH112", " Type: Device\r Adds To: Loop"},
        {"!F", " Type: Cause And Effect Disablement\r Adds To: Cause And Effects"},
        {"!G", " Type: Cause And Effect Action\r Adds To: Cause And Effects"},
        {"!g", " Type: Cause And Effect Test Mode\r Adds To: Cause And Effects"},
        {"!q", " Type: Panel Modem\r Adds To: Panel"},
        {"!v", " Type: Dialer\r Adds To: Panel"},
        {"!r", " Type: Repeater\r Adds To: Panel"},
        {"!w", " Type: Area\r Adds To: Extinguishant Areas"},
        {"!y", " Type: Cause and Effect AAF Action\r Adds To: Cause And Effects"},
        {"!1", " Type: Sensor Mode Change\r Adds To: Cause And Effects"},
        {"%1", "  Type: New Configuration Project"},
        {"%2", "  Type: New Configuration Project"},
        {"!Z", ""},
        {"!", ""},
        {"|Room 2", ""},
    };
    // The caption line and the final carriage return are there for every key, so "!Z", a lone "!"
    // and a location text still give a tip with an empty middle. The uneven spaces in the expected
    // texts count as well, since the whole string is compared.
    for (const auto& c : cases)
        EXPECT_EQ(AddBarInfoTip(QStringLiteral("Item"), QLatin1String(c.Key)),
                  QStringLiteral(" Item\r") + QLatin1String(c.Text) + QStringLiteral("\r"))
            << c.Key;
}

TEST_F(AddBar, AFamilyListWithNoFamilyDownShowsDodedaziv)
{
    TFamilyButtons none;
    const std::vector<TAddBarItem> items = FamilyListItems(none, false);
    // With no button down the function sets this one in the caller's own struct, so the buttons
    // shown agree with the list it returns.
    EXPECT_TRUE(none.Dodedaziv);
    ASSERT_FALSE(items.empty());
    for (const TAddBarItem& item : items) {
        RDeviceTemplateV2 t;
        // Looks up the type number behind "!D" and the protocol letter, so the family comes from
        // the device table and not from the caption.
        GetDeviceTemplate(item.Key.mid(3).toInt(), t);
        EXPECT_EQ(t.Family, 1) << item.Caption.toStdString();
    }
    EXPECT_TRUE(InCaptionOrder(items));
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
    // -1 means no selected item. The key is carried this time, so the missing selection alone has
    // to stop the add.
    list.selected = -1;
    Dispatch(QStringLiteral("!BA2"));
    EXPECT_EQ(net().NodeCount(), 0);
    list.selected = 0;

    // The variant panel, double-clicked or dropped on the root.
    Dispatch(QStringLiteral("!BU1N"));
    // The first call names no target and the second names the root; both have to add one panel,
    // which makes the count of 2 below.
    Dispatch(QStringLiteral("!BU1N"), QStringLiteral("A0"));
    ASSERT_EQ(net().NodeCount(), 2);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(nodes().GotoRecord(n));
        EXPECT_TRUE(nodes().IsVariantPanel()) << n;
    }
    // The start page's items go to the task pane.
    Dispatch(QStringLiteral("%2"));
    // The fake notes 1 for a Lite project, so this also proves that "%2" asks for the Lite kind.
    EXPECT_EQ(list.newProject, 1);
}

TEST_F(AddBar, AfterAnAddTheSamePlaceOfTheListIsSelectedAgain)
{
    MakeProject();
    // The wanted index is the old one, cut to the last item when the list has become shorter: 2 of
    // 2 gives 1. Nothing is selected when the list has the focus or has become empty.
    const struct {
        int Selected;
        int CountAfter;
        bool Focus;
        int SelectedAgain;  // -2: not selected again
    } cases[] = {{1, 3, false, 1}, {2, 2, false, 1}, {2, 3, false, 2}, {0, 1, false, 0}, {1, 3, true, -2}, {0, 0, false, -2}};
    for (const auto& c : cases) {
        list.selected = c.Selected;
        // The fake's count doesn't change by itself, so the count expected after the add is set
        // before it.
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
    // The target is a device node, which takes base sounders but no loop device, so the count has
    // to stay as it was.
    Dispatch(QStringLiteral("!DH2"), MakeKey('D', sensor));
    EXPECT_EQ(devices().FCount, before);
    ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('C', loop)));
    // The same key without a target goes to the loop selected just before, which shows that the
    // earlier refusal was due to the target and not to the key.
    Dispatch(QStringLiteral("!DH2"));
    EXPECT_EQ(devices().FCount, before + 1);
}

TEST_F(AddBar, LocationTextsBecomeTheTargetsTextAndStampItsPanel)
{
    MakeProject();
    // Two panels are made so that the stamp can be told apart: the sensor is on the second, and a
    // stamp that always named record 0 would fail.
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
    // The field holds 40 characters, so the text of 55 is cut after "beside the ri" without a
    // message. A device's text is kept at its sub-address 0.
    EXPECT_EQ(subs().FRecord.Location.str(), text.left(40));
    EXPECT_TRUE(ctx->calls.contains(QStringLiteral("stamp %1").arg(panel))) << ctx->calls.join(", ").toStdString();
    EXPECT_TRUE(ctx->modified);

    // A panel's text: that panel changes, the panel current before stays current.
    ASSERT_TRUE(nodes().GotoRecord(first));
    Dispatch(QStringLiteral("|Plant room"), MakeKey('B', panel));
    EXPECT_EQ(nodes().FRecNo, first);
    RNodeRec written{};
    // Read into a separate record, because FRecord holds the first panel here.
    ASSERT_TRUE(nodes().ReadRecord(panel, written));
    EXPECT_EQ(written.PanelText.str(), "Plant room");

    // A key naming no record writes nothing and marks nothing.
    ctx->calls.clear();
    // Both traces are cleared first, since the adds above have already set the flag and left
    // calls.
    ctx->modified = false;
    Dispatch(QStringLiteral("|Lost"), MakeKey('D', 9999));
    Dispatch(QStringLiteral("|Lost"), MakeKey('B', 77));
    EXPECT_FALSE(ctx->modified);
    EXPECT_TRUE(ctx->calls.isEmpty()) << ctx->calls.join(", ").toStdString();
}

// A text whose write the disk refuses leaves the target's record and file as they were, stamps no
// panel, leaves the project unmodified, and the user hears why.
TEST_F(AddBar, ALocationTextTheDiskRefusesLeavesTheTargetAndSaysSo)
{
    MakeProject();
    const int panel = AddPanelWithLoop('H');
    ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Module"), 1, 1, false));
    // Adding the module also made its channels, and the channel table stands on one of them. That
    // channel is the target for a text.
    const int channel = nodes().FIOModules->FChannels->FRecNo;
    ASSERT_TRUE(net().AddAction(QStringLiteral("Evacuate")));
    const int action = net().FActions->FRecNo;
    ctx->navigator->BuildNavigator();
    // Each case pairs a target with the member of TNetwork that names its table's file, so the
    // same steps refuse and compare the right file for a panel, a channel and an action.
    const struct {
        QString Target;
        QString TNetwork::*File;
    } cases[] = {{MakeKey('B', panel), &TNetwork::FNodeFile},
                 {MakeKey('I', channel), &TNetwork::FIOChanFile},
                 {MakeKey('G', action), &TNetwork::FActionFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        const QString file = net().GetFolder() + net().*c.File;
        const QByteArray before = ReadBytes(file);
        ctx->calls.clear();
        ctx->modified = false;
        {
            // Lives only inside this block, so writes work again for the next case.
            const TOneWriteRefused refused(net().*c.File, 10);
            DialogScript script;
            script.Message(kMemoryDataError);
            Dispatch(QStringLiteral("|Plant room"), c.Target);
            // True only once the expected message has been shown, so a silent failure is caught
            // here.
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(ctx->modified);
        // Looks for a stamp alone, because the failed write may leave other calls behind.
        EXPECT_FALSE(ctx->calls.join(", ").contains("stamp")) << ctx->calls.join(", ").toStdString();
    }
}

// A dropped text with characters a panel has no byte for is refused as a typed one is, naming them,
// instead of being stored with "?" in their place.
TEST_F(AddBar, ALocationTextAPanelCannotStoreIsRefusedNamingItsCharacters)
{
    MakeProject();
    const int panel = AddPanelWithLoop('H');
    const int sensor = AddSensor(panel, FirstLoopOf(panel));
    ASSERT_TRUE(net().AddAction(QStringLiteral("Evacuate")));
    const int action = net().FActions->FRecNo;
    ctx->navigator->BuildNavigator();
    // The three readers fetch the stored value anew on each call, so the comparison after the drop
    // sees the table and not an old copy.
    const auto location = [&] {
        EXPECT_TRUE(subs().FindSubAddress(sensor, 0));
        return subs().FRecord.Location.str();
    };
    const auto panelText = [&] {
        RNodeRec r{};
        EXPECT_TRUE(nodes().ReadRecord(panel, r));
        return r.PanelText.str();
    };
    const auto actionName = [&] {
        RActionRec r{};
        EXPECT_TRUE(net().FActions->ReadRecord(action, r));
        return r.Name.str();
    };
    // The first text has eight letters but names seven characters, because the second and the
    // sixth are the same and a repeated one is named once, in the order of first appearance. In
    // the two others only the first letter of the last word can't be stored, and it alone is
    // named.
    const struct {
        QString Text;
        QStringList Named;
        QString Target;
        std::function<QString()> Stored;
    } cases[] = {
        {QString::fromUtf16(u"\u043f\u0440\u043e\u0432\u0435\u0440\u043a\u0430"),
         {QString::fromUtf16(u"\u043f"), QString::fromUtf16(u"\u0440"), QString::fromUtf16(u"\u043e"),
          QString::fromUtf16(u"\u0432"), QString::fromUtf16(u"\u0435"), QString::fromUtf16(u"\u043a"),
          QString::fromUtf16(u"\u0430")},
         MakeKey('D', sensor), location},
        {QString::fromUtf16(u"\u0141odzi"), {QString::fromUtf16(u"\u0141")}, MakeKey('B', panel), panelText},
        {QString::fromUtf16(u"Hall \u0141odzi"), {QString::fromUtf16(u"\u0141")}, MakeKey('G', action), actionName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        const QString before = c.Stored();
        ctx->calls.clear();
        ctx->modified = false;
        {
            DialogScript script;
            // The expected message is built from the whole text and the characters at fault, so a
            // wrong, missing or repeated character makes it differ.
            script.Message(UnstorableTextMessage(c.Text, c.Named), TMsgDlgType::mtWarning);
            Dispatch(QStringLiteral("|") + c.Text, c.Target);
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(c.Stored(), before);
        EXPECT_FALSE(ctx->modified);
        EXPECT_TRUE(ctx->calls.isEmpty()) << ctx->calls.join(", ").toStdString();
    }
    // What a panel holds still goes in, accents of its code page included.
    Dispatch(QString::fromUtf16(u"|Caf\u00e9 \u20ac"), MakeKey('D', sensor));
    EXPECT_EQ(location(), QString::fromUtf16(u"Caf\u00e9 \u20ac"));
}

TEST_F(AddBar, AnActionNamedByADropShowsAtOnceEvenWhenTheNameClashes)
{
    MakeProject();
    AddPanelWithLoop('H');
    ASSERT_TRUE(net().AddAction(QStringLiteral("Evacuate")));
    ASSERT_TRUE(net().AddAction(QStringLiteral("Alert")));
    const int second = net().FActions->FRecNo;
    ctx->navigator->BuildNavigator();
    // Gives the second action the name of the first. The clash doesn't stop the write: the record
    // below has to hold the name, so two actions share it.
    Dispatch(QStringLiteral("|Evacuate"), MakeKey('G', second));
    RActionRec action{};
    ASSERT_TRUE(net().FActions->ReadRecord(second, action));
    EXPECT_EQ(action.Name.str(), "Evacuate");
    // The tree isn't rebuilt by the test after the drop, so the new caption must come from the
    // dispatch itself.
    TNavNode* node = ctx->navigator->Model().FindKey(MakeKey('G', second));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Caption.contains("Evacuate")) << node->Caption.toStdString();
}

}  // namespace
