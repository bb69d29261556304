/*
 * Decides what the add bar offers for the selected tree node, and which nodes take a dragged key.
 * AddBarItems picks a builder by the kind letter of the selected key, lets it read the open
 * project, and sorts the result by caption. The item keys tie the parts together: the second
 * character tells the kind and the rest the type, and pictures, tips and drop rules are worked out
 * from those positions. The builders for panels, loops and devices move the network's shared
 * record cursors, so a caller that needs its own record must go back to it.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpAddBar.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"

namespace {

bool IsOneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Every item is made here: its picture follows from its key, so no list gives one of its own.
TAddBarItem Item(const QString& caption, const QString& key)
{
    return {caption, AddBarItemPicture(key), key};
}

TAddBarItem DeviceItem(char protocol, int type)
{
    // The key is "!D", the protocol letter, then the type number, so type 7 of 'H' becomes "!DH7".
    // Readers take the number from position 3, which is why the protocol must stay one character.
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return Item(t.LongName, QStringLiteral("!D") + QChar::fromLatin1(protocol) + QString::number(type));
}

// The radio types a single-loop panel, or a Lite project's panel other than the variant, cannot take.
bool RestrictedRadioType(int type)
{
    return (type >= 116 && type <= 124) || (type >= 156 && type <= 159) || type == 169;
}

std::vector<TAddBarItem> RootItems(TNetwork& net, bool lite)
{
    std::vector<TAddBarItem> items;
    // In this mode the project takes one panel: the two choices are offered only while it has
    // none.
    if (GetProductMode() == 1) {
        if (net.NodeCount() == 0)
            items = {Item(QStringLiteral("Rurevu Panel"), QStringLiteral("!BA1")),
                     Item(QStringLiteral("Maviro Panel"), QStringLiteral("!BH1"))};
        return items;
    }
    // A panel key is "!B", the protocol letter and the loop count, with an 'N' at position 4 for
    // some one-loop panels. AddBarItemPicture reads these places, so a new key must keep to them.
    const auto add = [&items](const QString& caption, const char* key) { items.push_back(Item(caption, QLatin1String(key))); };
    if (gProtocolAEnabled) {
        add(lite ? QStringLiteral("Arvel Lite Rurevu 2 Loop") : QStringLiteral("Arvel Rurevu 2 Loop"), "!BA2");
        if (!lite)
            add(QStringLiteral("Arvel Rurevu 4 Loop"), "!BA4");
    }
    if (gProtocolUEnabled) {
        add(QStringLiteral("Arvel Rurir 2 Loop"), "!BU2");
        add(QStringLiteral("Arvel Rurir 4 Loop"), "!BU4");
        add(QStringLiteral("Arvel AS Rurir"), "!BU1N");
    }
    if (gProtocolHEnabled) {
        add(lite ? QStringLiteral("Arvel Lite Maviro 2 Loop") : QStringLiteral("Arvel Maviro 2 Loop"), "!BH2");
        if (!lite)
            add(QStringLiteral("Arvel Maviro 4 Loop"), "!BH4");
    }
    // The one-loop 'A' and 'H' panels are offered only where protocol 'U' is off; with it on,
    // "!BU1N" is the one-loop choice.
    if (!gProtocolUEnabled) {
        if (gProtocolAEnabled)
            add(lite ? QStringLiteral("Arvel AS Lite Rurevu") : QStringLiteral("Arvel AS/ASM Rurevu"), "!BA1N");
        if (gProtocolHEnabled)
            add(lite ? QStringLiteral("Arvel AS Lite Maviro") : QStringLiteral("Arvel AS/ASM Maviro"), "!BH1N");
    }
    if (!lite) {
        add(GetNetworkRepeaterName(), "!B0");
        add(QStringLiteral("Arvel Tarsk Repeater (3 or 6 button)"), "!BL");
    }
    // A Lite project holds one panel at most.
    if (lite && net.NodeCount() > 0)
        items.clear();
    if (!lite)
        add(QStringLiteral("Pryx Repeater"), "!H6");
    return items;
}

std::vector<TAddBarItem> PanelItems(TNetwork& net, int panelRecNo, bool lite)
{
    std::vector<TAddBarItem> items;
    TNetNode& nodes = *net.FNodes;
    // A panel that cannot be found gives an empty list; otherwise the cursor now stands on it and
    // FRecord below is its record.
    if (!nodes.GotoRecord(panelRecNo))
        return items;
    if (GetProductMode() == 1)
        return {Item(QStringLiteral("Repeater"), QStringLiteral("!r"))};
    // A panel of protocol 'L' takes neither modules nor a modem.
    if (nodes.FRecord.Protocol == 'L')
        return items;
    // Modules are offered up to a count of 32, so a panel with 31 still gets them and one with 32
    // does not. The variant panel of a Lite project gets none at any count, but may still be
    // offered a modem.
    if (nodes.FRecord.IOModuleCount < 32 && !(lite && nodes.IsVariantPanel())) {
        const struct {
            const char* Caption;
            int Type;
        } modules[] = {{"I/O Module", 1},     {"I/O Sounder Brd", 3}, {"I/O Relay Board", 4},
                       {"I/O Zone Board", 5}, {"Mimic 08 Zone", 8},   {"Mimic 16 Zone", 9}};
        for (const auto& m : modules)
            items.push_back(Item(QLatin1String(m.Caption), QStringLiteral("!H") + QString::number(m.Type)));
    }
    if (!nodes.FRecord.ModemAttached)
        items.push_back(Item(QStringLiteral("Modem"), QStringLiteral("!q")));
    return items;
}

void LoopItems(TNetwork& net, int loopRecNo, bool lite, TAddBarView& view)
{
    // Set before the lookups, so the quantity items are offered even when the loop's record cannot
    // be found.
    view.QuantityItems = true;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    // The loop names its panel by NodeKey; moving the panel cursor there makes the protocol and
    // variant tests below speak of the right panel.
    if (!loops.GotoRecord(loopRecNo) || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return;
    const char protocol = nodes.FRecord.Protocol;
    const bool variant = nodes.IsVariantPanel();
    // The restriction applies to a single-panel product and to a Lite project, unless the Lite
    // panel is the variant.
    const bool restricted = GetProductMode() == 1 || (lite && !variant);
    switch (protocol) {
    case 'H':
        // MaxDeviceType is itself a valid type, so the bound is inclusive here and in the other
        // walks over the templates.
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.Protocol != 'H' || t.USAOnly != 0)
                continue;
            if (restricted && (IsOneOf(t.Code, {66, 126, 153, 241, 242, 252, 253, 254}) || t.ShortName == u"LIOU"))
                continue;
            view.Items.push_back(DeviceItem('H', type));
        }
        break;
    case 'U':
        view.Family = TFamilyColumn::Shown;
        // The button swaps the whole list for the radio devices. The codes left out of the walk
        // below are the ones RadioCodeListItems picks, so the two lists of codes must change
        // together.
        if (view.Buttons.ZUzevar) {
            view.Items = RadioCodeListItems(protocol);
            break;
        }
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.Protocol != 'U' || t.USAOnly != 0 || IsOneOf(t.Code, {32, 33, 37, 38, 39, 40, 41, 43, 44}))
                continue;
            view.Items.push_back(DeviceItem('U', type));
        }
        break;
    case 'A':
        // The column slides in on the first fill and merely stays on later ones, provided the
        // caller hands FamilyShown back as familyShown.
        view.Family = view.FamilyShown ? TFamilyColumn::Shown : TFamilyColumn::SlideIn;
        view.FamilyShown = true;
        // May press the Dodedaziv button in view.Buttons, so the caller has to take the buttons
        // from the view and not keep its own.
        view.Items = FamilyListItems(view.Buttons, restricted);
        break;
    default: view.FamilyShown = false; break;
    }
}

std::vector<TAddBarItem> DeviceItems(TNetwork& net, int deviceRecNo)
{
    std::vector<TAddBarItem> items;
    TNetNode& nodes = *net.FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    // A device holds one base sounder at most: one that has it is offered nothing.
    if (!devices.GotoRecord(deviceRecNo) || devices.FRecord.HasBaseSounder)
        return items;
    const int type = devices.FRecord.DeviceType;
    // From the device up to its loop and from there to its panel, whose protocol decides which
    // bases come into question.
    if (!loops.GotoRecord(devices.FRecord.LoopKey) || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return items;
    const auto offer = [&items, type](char protocol, int base) {
        if (CanMountOnBase(base, type))
            items.push_back(DeviceItem(protocol, base));
    };
    switch (nodes.FRecord.Protocol) {
    case 'A': {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        // Family 4 is tested against base 78, other families against 74; offer adds the item only
        // if the base can carry this device.
        offer('A', t.Family != 4 ? 74 : 78);
        break;
    }
    case 'U': offer('U', 101); break;
    case 'H':
        // Base 7 decides for the whole group: 112 and 113 are added below without a test of their
        // own.
        if (!CanMountOnBase(7, type))
            break;
        offer('H', 7);
        if (GetProductMode() != 1) {
            items.push_back(DeviceItem('H', 112));
            items.push_back(DeviceItem('H', 113));
        }
        break;
    default: break;
    }
    return items;
}

std::vector<TAddBarItem> CauseEffectItems(TNetwork& net)
{
    std::vector<TAddBarItem> items;
    if (net.NodeCount() == 0)
        return items;
    items = {Item(QStringLiteral("Action"), QStringLiteral("!G")), Item(QStringLiteral("Disablement"), QStringLiteral("!F"))};
    if (GetProductMode() != 1)
        items.push_back(Item(QStringLiteral("Test Mode"), QStringLiteral("!g")));
    return items;
}

}  // namespace

void SortAddBarItems(std::vector<TAddBarItem>& items)
{
    // A stable sort keeps items of equal caption in the order they were built. The comparison is
    // strictly less, as the sort requires.
    std::stable_sort(items.begin(), items.end(), [](const TAddBarItem& a, const TAddBarItem& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    });
}

TAddBarView AddBarItems(TNetwork& net, const QString& selectedKey, bool lite, bool familyShown,
                        const TFamilyButtons& buttons)
{
    TAddBarView view;
    view.Buttons = buttons;
    const QChar kind = KeyKind(selectedKey);
    // Other kinds leave it false, so a caller that hands the flag back sees the column slide in
    // again at the next 'A' loop.
    if (kind == u'C')
        view.FamilyShown = familyShown;
    // Without an open project the view has no items, but still carries the buttons it was given.
    if (!net.FNodes || !net.FNodes->IsOpen())
        return view;
    const int recNo = KeyNumber(selectedKey);
    switch (kind.toLatin1()) {
    case 'A': view.Items = RootItems(net, lite); break;
    case 'B': view.Items = PanelItems(net, recNo, lite); break;
    case 'C': LoopItems(net, recNo, lite, view); break;
    case 'D': view.Items = DeviceItems(net, recNo); break;
    case 'J': view.Items = CauseEffectItems(net); break;
    default: break;
    }
    // The list keeps its items in caption order, whatever the view built them in.
    SortAddBarItems(view.Items);
    return view;
}

int AddBarItemPicture(const QString& key)
{
    // The start page's two keys do not begin with '!', so they must be caught before the test that
    // rejects such keys.
    if (key == u"%1")
        return TNavigator::KindPicture(u'A');
    if (key == u"%2")
        return TNavigator::PanelKindPicture('H', 2, false);
    if (key.size() < 2 || !key.startsWith(u'!'))
        return -1;
    switch (key.at(1).toLatin1()) {
    case 'B': {
        const char protocol = key.size() > 2 ? key.at(2).toLatin1() : '\0';
        // digitValue is -1 for a character that is no digit, which is raised to 0. "!BA1N" gives
        // protocol 'A', one loop and true for the 'N'; "!BL" gives 'L' with no loops.
        const int loops = key.size() > 3 ? std::max(0, key.at(3).digitValue()) : 0;
        return TNavigator::PanelKindPicture(protocol, loops, key.size() > 4 && key.at(4) == u'N');
    }
    // A module's type starts at position 2, a device's at 3 after its protocol letter: "!H6" gives
    // 6 and "!DA79" gives 79.
    case 'H': return TNavigator::ModuleTypePicture(key.mid(2).toInt());
    case 'D': return TNavigator::DeviceTypePicture(key.mid(3).toInt());
    default: return TNavigator::KindPicture(key.at(1));
    }
}

std::vector<TAddBarItem> FamilyListItems(TFamilyButtons& b, bool restrictRadio)
{
    // Written into the caller's buttons, so the button shown as pressed agrees with the list that
    // is returned.
    if (!b.Dodedaziv && !b.RA95 && !b.V90 && !b.VEriviv && !b.Status && !b.ZUzevar)
        b.Dodedaziv = true;
    std::vector<TAddBarItem> items;
    for (int type = 0; type <= MaxDeviceType; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        const bool listed = (t.Family == 1 && b.Dodedaziv) || (t.Family == 2 && b.RA95) || (t.Family == 3 && b.V90) ||
                            (t.Family == 4 && b.VEriviv) || (t.Family == 7 && b.ZUzevar);
        if (!listed || t.USAOnly != 0 || (restrictRadio && RestrictedRadioType(type)))
            continue;
        items.push_back(DeviceItem('A', type));
    }
    // Status stands for no family in the test above: it adds type 79 alone, without the USAOnly
    // and radio tests.
    if (b.Status)
        items.push_back(DeviceItem('A', 79));
    SortAddBarItems(items);
    return items;
}

std::vector<TAddBarItem> RadioCodeListItems(char panelType)
{
    std::vector<TAddBarItem> items;
    // An 'A' panel gets its devices by family from FamilyListItems instead.
    if (panelType == 'A')
        return items;
    for (int type = 0; type <= MaxDeviceType; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        if (t.USAOnly != 0 || type == 54 || type == 58 || !IsOneOf(t.Code, {32, 33, 37, 38, 39, 40, 41, 43, 44}))
            continue;
        // The key carries 'A' whatever the panel's letter; AddLoopDevice accepts that letter on a
        // 'U' panel.
        items.push_back(DeviceItem('A', type));
    }
    SortAddBarItems(items);
    return items;
}

std::vector<TAddBarItem> StartPageAddItems()
{
    std::vector<TAddBarItem> items = {Item(QStringLiteral("Arvel Network"), QStringLiteral("%1")),
                                      Item(QStringLiteral("Arvel Lite Project"), QStringLiteral("%2"))};
    SortAddBarItems(items);
    return items;
}

bool TreeViewDragOver(const QString& dragKey, const QString& nodeKey)
{
    if (dragKey.isEmpty() || nodeKey.isEmpty())
        return false;
    const QChar t = nodeKey.at(0);
    // The range test is needed because toLatin1 gives 0 for characters outside Latin-1, and strchr
    // would find that 0 at the end of the string and report a match.
    const auto targetIn = [t](const char* kinds) { return t.unicode() < 128 && std::strchr(kinds, t.toLatin1()); };
    const QChar d = dragKey.at(0);
    if (d == u'|')
        return targetIn("BDEFGgIp");
    // A start page key such as "%1" ends here: it can be dropped on no node.
    if (d != u'!' || dragKey.size() < 2)
        return false;
    switch (dragKey.at(1).toLatin1()) {
    case 'B': return t == u'A';
    case 'C': return t == u'B';
    // A device node is a target too, for base sounders; AddLoopDevice turns down other devices
    // dropped there.
    case 'D': return t == u'C' || t == u'D';
    case 'H':
    case 'q': return t == u'B';
    case 'F':
    case 'G':
    case 'g':
    case 'y':
    case '1': return t == u'J';
    default: return false;
    }
}

QString AddBarInfoTip(const QString& caption, const QString& key)
{
    QString text;
    if (key.startsWith(u'%')) {
        text = QStringLiteral("  Type: New Configuration Project");
    } else if (key == u"!DH7") {
        text = QStringLiteral(" Type:Base Sounder Device\rAdds To: Maviro Sensor");
    } else if (key.size() > 1) {
        static const struct {
            char Kind;
            const char* Tip;
        } tips[] = {{'B', " Type: Fire Alarm Panel\r Adds To: Network"},
                    {'C', " Type: Panel Loops\r Adds To: Protocol Panel"},
                    {'H', " Type: Input/Output Module\r Adds To: Panel"},
                    {'D', " Type: Device\r Adds To: Loop"},
                    {'F', " Type: Cause And Effect Disablement\r Adds To: Cause And Effects"},
                    {'G', " Type: Cause And Effect Action\r Adds To: Cause And Effects"},
                    {'g', " Type: Cause And Effect Test Mode\r Adds To: Cause And Effects"},
                    {'q', " Type: Panel Modem\r Adds To: Panel"},
                    {'v', " Type: Dialer\r Adds To: Panel"},
                    {'r', " Type: Repeater\r Adds To: Panel"},
                    {'w', " Type: Area\r Adds To: Extinguishant Areas"},
                    {'y', " Type: Cause and Effect AAF Action\r Adds To: Cause And Effects"},
                    {'1', " Type: Sensor Mode Change\r Adds To: Cause And Effects"}};
        // A kind missing from the table leaves the text empty, and the tip then shows the caption
        // alone.
        for (const auto& tip : tips)
            if (key.at(1) == QLatin1Char(tip.Kind))
                text = QLatin1String(tip.Tip);
    }
    return QStringLiteral(" ") + caption + QStringLiteral("\r") + text + QStringLiteral("\r");
}

bool AddCountItemsShown(const QString& key)
{
    return key.startsWith(u"!D") && key != u"!DH7";
}
