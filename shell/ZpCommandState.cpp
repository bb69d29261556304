/*
 * Works out from a TCommandContext which menu items, actions and buttons are on or shown, and
 * writes the result through ICommandItems. ApplyCommandState first sets the project-wide values;
 * then SelectionColumn turns the key into a column, whose cells in kSelectionTable overrule them,
 * and last the column's operations submenu is shown. The order matters, since a "-" cell lets the
 * value written before it stand. NewCommandFor and EditEnabledFor answer single questions by the
 * same columns without touching an item. No state is kept here between calls, so whatever outlasts
 * an update lives in the items.
 */
#include "shell/ZpCommandState.h"

#include <QStringList>

#include "model/WIOMod.h"
#include "ui/ZpKeys.h"

namespace {

// Which setter of ICommandItems a row drives; an "h" cell hides the row's items whatever this
// says.
enum class TProperty { Enabled, Visible };

// One row of the selection table: the items, the property, and one cell per column from "none"
// to "ce". Cells: 1 on, 0 off, - left as it was, h hidden, or a rule letter (see RuleValue).
struct TSelectionRow {
    // Object names parted by spaces, all sharing the cells. EditEnabledFor looks for a row whose
    // Items is exactly "actEdit", so that name needs a row to itself.
    const char* Items;
    TProperty Property;
    // Indexed by int(TSelColumn), so a cell's position is its meaning: in "0011S111101111" the
    // cell at 4 is S, and actDelete for a loop follows the list's selection.
    const char* Cells;
};

//                                                                   none,site,disp,panel,loop,dev,sub,mod,chan,pio,m/d,rep,cef,ce
constexpr TSelectionRow kSelectionTable[] = {
    {"actNewItem", TProperty::Enabled,                                        "010M10000000XX"},
    {"cmdNew", TProperty::Enabled,                                            "0W0V10000000XX"},
    {"actNewPanel", TProperty::Enabled,                                       "-W------------"},
    {"actNewDevice actNewIOModule", TProperty::Enabled,                       "-0------------"},
    {"actNewCE", TProperty::Enabled,                                          "-0-0----------"},
    {"actEdit", TProperty::Enabled,                                           "0111011Q1E1111"},
    {"actDelete", TProperty::Enabled,                                         "0011S111101111"},
    {"actChangeDevType", TProperty::Enabled,                                  "0000SN00000000"},
    {"actQuickConfig", TProperty::Enabled,                                    "01111111111111"},
    {"cmdPrint mnuPrint", TProperty::Enabled,                                 "01111111111111"},
    {"cmdZones", TProperty::Enabled,                                          "01111111111-11"},
    {"cmdLoopMgr", TProperty::Enabled,                                        "000S1000000000"},
    {"mnuAddtoCEInput", TProperty::Enabled,                                   "00000110100000"},
    {"mnuAddtoCEOutput", TProperty::Enabled,                                  "00001110100000"},
    {"mnuCopyCE", TProperty::Enabled,                                         "0000000000000C"},
    {"mnuCreateEmulator", TProperty::Enabled,                                 "h0-1--------00"},
    {"mnuTLEFile", TProperty::Enabled,                                        "00010000000000"},
    {"mnuCreateLoopCalculation", TProperty::Visible,                          "000AAAAAAAA0--"},
    {"mnuCreateLoopCalculationFile", TProperty::Visible,                      "---A----------"},
    {"mnuMoveDevice mnuCopyDev mnuCopyDeviceNextAddress", TProperty::Visible, "-----1--0-----"},
    {"mnuMoveLoopto mnuCopyLoopDevices", TProperty::Enabled,                  "----1---------"},
    {"New2", TProperty::Visible,                                              "---V----------"},
    {"cmdSensMgr cmdDialUp", TProperty::Enabled,                              "0-------------"},
};

// Counts the cells of each row at compile time. A short row would let Cells[col] read the
// terminator or beyond it, and a long one would no longer line up with TSelColumn.
constexpr bool rowsComplete()
{
    for (const TSelectionRow& row : kSelectionTable) {
        int n = 0;
        while (row.Cells[n])
            ++n;
        if (n != kSelColumns)
            return false;
    }
    return true;
}
static_assert(rowsComplete(), "every row of the selection table has a cell for each column");

// The operations submenu each column shows; "I/O" shows the device submenu under its I/O caption.
enum class TOperations { Keep, Panel, Loop, Device, IO, CauseEffect };
// In the order of TSelColumn, like the cells: Chan is 8 and gives IO. A new column needs an entry
// here as well, because a missing last entry would silently become Keep.
constexpr TOperations kOperations[kSelColumns] = {
    TOperations::Keep,   TOperations::Keep, TOperations::Panel, TOperations::Panel, TOperations::Loop,
    TOperations::Device, TOperations::Device, TOperations::Keep, TOperations::IO,   TOperations::Keep,
    TOperations::Keep,   TOperations::Keep, TOperations::CauseEffect, TOperations::CauseEffect,
};

bool modulesLeft(const TCommandContext& c)
{
    // The count is taken before the new module is added: 31 still leaves room for one more, 32
    // does not.
    return c.IOModuleCount <= 31;
}

// The value of a rule letter; false for a letter no rule has.
bool RuleValue(char rule, const TCommandContext& c)
{
    switch (rule) {
    case 'M': return modulesLeft(c);
    // A panel with 12 modules passes, unless it is a variant panel in a Lite project.
    case 'V': return modulesLeft(c) && !(c.VariantPanel && c.Lite);
    // A Lite or single-panel project takes one panel: New Panel goes off once it holds one.
    case 'W': return !((c.Lite || c.SinglePanel) && c.HasPanel);
    case 'X': return c.HasPanel;
    // Read for actEdit on a pio object. A Lite project passes only with a variant panel, a
    // single-panel project not at all, and protocol '0' fails in either case.
    case 'E': return (!c.Lite || c.VariantPanel) && !c.SinglePanel && c.PanelProtocol != '0';
    case 'Q': return c.IOModuleType != ModuleKind::Tobric;
    // S and N are opposites. For actChangeDevType a selected loop needs a row selected in the
    // list, while a selected device needs the list to have none.
    case 'S': return c.ListSelection;
    case 'N': return !c.ListSelection;
    case 'C': {
        // The ce column gathers many kinds of key, so the key is looked at once more: G passes,
        // while K, in the same column, does not.
        const QChar k = KeyKind(c.Key);
        return k == u'G' || k == u'F' || k == u'g' || k == u'1' || k == u'y';
    }
    case 'A': return c.PanelProtocol == 'A';
    default: return false;
    }
}

bool CellOn(char cell, const TCommandContext& c)
{
    // "-" and "h" must not get here, as both would fall through to RuleValue and come out as off.
    // The actEdit row, which EditEnabledFor passes on unfiltered, has neither.
    return cell == '1' || (cell != '0' && RuleValue(cell, c));
}

void setAll(ICommandItems& items, const char* names, TProperty property, bool on)
{
    for (const QString& name : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts)) {
        if (property == TProperty::Enabled)
            items.SetEnabled(name, on);
        else
            items.SetVisible(name, on);
    }
}

// Writes the values that hold whatever is selected and undoes what an earlier selection showed,
// such as the operations submenus. It must run before the table is applied, or it would wipe out
// the selection's own values.
void applyProjectWide(const TCommandContext& c, ICommandItems& items)
{
    const bool t = c.Open;
    const bool network = !c.SinglePanel;
    // Only switched off here: with a project open, the item keeps the state it had.
    if (!t)
        items.SetEnabled(QStringLiteral("actSave"), false);
    setAll(items,
           "tlbAction mnuExplore actPrint actPCConnect mnuCreateEmulator mnuSiteDetails mnuCESummary "
           "mnuShowLongDeviceNames mnuPopListWhereUsed",
           TProperty::Enabled, t);
    // The File menu's "New..." stands for a new object of the project; without one it would only
    // repeat the "New" of a new project.
    setAll(items, "mnuSaveAs munSave mnuPCConnect mnuPrint mnuClose mnuExploreTop mnuView mnuEdit tlbnotes New2",
           TProperty::Visible, t);
    setAll(items, "mnuExportPNX", TProperty::Visible, t && network);
    const char* const networkOnly = "tlbAction cmdZones cmdDialUp mnuZoneManager mnuActionMessage mnuFlash "
                                    "mnuTreeNewIOModule mnuPopNewIOModule cmdLoopMgr";
    setAll(items, networkOnly, TProperty::Visible, true);
    // Hidden until a cell shows them. In the cef and ce columns the cell of
    // mnuCreateLoopCalculation is "-", so this value stands.
    setAll(items, "mnuCreateLoopCalculation mnuMoveDevice mnuCopyDev mnuCopyDeviceNextAddress mnuCreateLoopCalculationFile",
           TProperty::Visible, false);
    // The none column hides this item again with its "h" cell; the next update for another
    // selection brings it back here, unless protocol U is in use.
    setAll(items, "mnuCreateEmulator", TProperty::Visible, !c.ProtocolU);
    setAll(items, "mnuMoveLoopto mnuCopyLoopDevices", TProperty::Visible, network);
    // Off until a loop is selected: the loop column holds the row's only 1, and its other cells
    // leave this value.
    if (network)
        setAll(items, "mnuMoveLoopto mnuCopyLoopDevices", TProperty::Enabled, false);
    setAll(items, "cmdSensMgr mnuSens mnuGetLoopFromPanel", TProperty::Visible, network);
    setAll(items, "mnuPanelOperations mnuLoopOperations mnuDeviceOperations mnuCauseandEffectOperations",
           TProperty::Visible, false);
    // Caption and image return to the I/O pair at every update, because a device selection
    // replaces them and a channel selection relies on finding them like this.
    items.SetCaption(QStringLiteral("mnuDeviceOperations"), QStringLiteral("I/O Operations"));
    items.SetImage(QStringLiteral("mnuDeviceOperations"), 23);
    setAll(items, "cmdSensMgr", TProperty::Enabled, true);
    // Has to follow the call above that shows the same items. With no project open they stay
    // visible even in single-panel mode.
    if (t && c.SinglePanel)
        setAll(items, networkOnly, TProperty::Visible, false);
}

void applyOperations(TOperations shown, ICommandItems& items)
{
    switch (shown) {
    case TOperations::Keep: return;
    case TOperations::Panel: items.SetVisible(QStringLiteral("mnuPanelOperations"), true); return;
    case TOperations::Loop: items.SetVisible(QStringLiteral("mnuLoopOperations"), true); return;
    case TOperations::Device:
        items.SetVisible(QStringLiteral("mnuDeviceOperations"), true);
        items.SetCaption(QStringLiteral("mnuDeviceOperations"), QStringLiteral("Device Operations"));
        items.SetImage(QStringLiteral("mnuDeviceOperations"), 1);
        return;
    case TOperations::IO: items.SetVisible(QStringLiteral("mnuDeviceOperations"), true); return;
    case TOperations::CauseEffect: items.SetVisible(QStringLiteral("mnuCauseandEffectOperations"), true); return;
    }
}

}  // namespace

// Only the first character counts, and its case matters: "p" gives Chan, "P" gives CE. An empty
// key or an unlisted letter gives Other, which has no cells.
TSelColumn SelectionColumn(const QString& key, char panelProtocol)
{
    if (key.isEmpty())
        return TSelColumn::Other;
    switch (key.at(0).unicode()) {
    case '0': return TSelColumn::None;
    case 'A': return TSelColumn::Site;
    case 'B': return panelProtocol == 'L' ? TSelColumn::Disp : TSelColumn::Panel;
    case 'C': return TSelColumn::Loop;
    case 'D': return TSelColumn::Dev;
    case 'E': return TSelColumn::Sub;
    case 'H': return TSelColumn::Mod;
    case 'I': case 'p': return TSelColumn::Chan;
    case 'o': return TSelColumn::Pio;
    case 'q': case 'v': return TSelColumn::MD;
    case 'r': return TSelColumn::Rep;
    case 'J': return TSelColumn::Cef;
    case 'G': case 'K': case 'P': case 'F': case 'U': case 'Y': case 'g': case 'h': case 'l': case 'y': case 'z':
    case '(': case 'x': case '*': case '^': case '1': case '2': case '3': return TSelColumn::CE;
    default: return TSelColumn::Other;
    }
}

// Chooses by column and mode alone, not by whether the command is allowed: a panel with 32 modules
// still gets the I/O module entry, and the M cell of actNewItem switches it off.
TNewCommand NewCommandFor(TSelColumn column, bool singlePanel)
{
    switch (column) {
    case TSelColumn::Site: return {QStringLiteral("&New Panel..."), QStringLiteral("New|Add a new Panel"), 0, 7, TNewTarget::Panel};
    case TSelColumn::Panel:
        if (singlePanel)
            return {QStringLiteral("New Repeater"), QStringLiteral("New|Add Repeater"), 25, 19, TNewTarget::Repeater};
        return {QStringLiteral("&New I/O Module..."), QStringLiteral("New|Add a new I/O Module"), 2, 9, TNewTarget::IOModule};
    case TSelColumn::Loop: return {QStringLiteral("&New Device..."), QStringLiteral("New|Add a new Device"), 1, 8, TNewTarget::Device};
    case TSelColumn::Cef:
    case TSelColumn::CE:
        return {QStringLiteral("&New Cause and Effect..."), QStringLiteral("New|Add Cause & Effect"), 3, 10, TNewTarget::CauseEffect};
    default: return {QStringLiteral("New"), QStringLiteral("New|New"), 4, 0, TNewTarget::None};
    }
}

// Reads the same actEdit cell as ApplyCommandState, so the two agree for equal contexts. Key "C5"
// is a loop, whose cell is 0, so the answer is false; "D5" is a device with cell 1, so it is true.
bool EditEnabledFor(const TCommandContext& context)
{
    const TSelColumn column = SelectionColumn(context.Key, context.PanelProtocol);
    // Other is 14, one past the last cell, so it must leave before the cast below is used as an
    // index.
    if (column == TSelColumn::Other)
        return false;
    for (const TSelectionRow& row : kSelectionTable)
        if (QLatin1String(row.Items) == QLatin1String("actEdit"))
            return CellOn(row.Cells[int(column)], context);
    return false;
}

// For example, an open project that is not single-panel, with key "C5" and no list row selected,
// uses column 4: actNewItem goes on, actDelete and actChangeDevType go off through S,
// mnuMoveLoopto goes on and mnuLoopOperations is shown.
bool ApplyCommandState(const TCommandContext& context, ICommandItems& items)
{
    applyProjectWide(context, items);
    const TSelColumn column = SelectionColumn(context.Key, context.PanelProtocol);
    // The project-wide values are already written by now, so an unlisted key leaves the operations
    // submenus hidden.
    if (column == TSelColumn::Other)
        return false;
    const int col = int(column);
    for (const TSelectionRow& row : kSelectionTable) {
        const char cell = row.Cells[col];
        if (cell == '-')
            continue;
        // Hiding is apart from the row's property: the row of mnuCreateEmulator sets Enabled, yet
        // with nothing selected the item disappears.
        if (cell == 'h') {
            setAll(items, row.Items, TProperty::Visible, false);
            continue;
        }
        setAll(items, row.Items, row.Property, CellOn(cell, context));
    }
    // With nothing to add here the item would read "New" beside the File menu's own "New" of a
    // project: it goes until the selection offers something to add.
    if (NewCommandFor(column, context.SinglePanel).Target == TNewTarget::None)
        items.SetVisible(QStringLiteral("New2"), false);
    applyOperations(kOperations[col], items);
    return true;
}
