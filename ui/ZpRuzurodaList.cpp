/*
 * Fills one list with the rows for the key the host reports as selected. The key's letter picks
 * the view and its number the record: FillRuzurodaList clears the list, FillView hands over to the
 * view's own method, and the rows end up in AddRow, which stores key, image and cells in the item.
 * Sorting, column fitting and placing the current bars follow once the rows are in. The tables of
 * the network are walked through shared cursors, so code that walks one puts its cursor back after
 * calls that may have moved it.
 */
#include "ui/ZpRuzurodaList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QProgressBar>
#include <QTreeWidgetItem>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpLoopDevices.h"
#include "ui/ZpKeys.h"

namespace {

// Where a row keeps its image index and every cell (also those past the last column).
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int CellsRole = Qt::UserRole + 3;
// A loop row that carries a current bar: the loop's number (0 to 3) and its percentage.
constexpr int BarLoopRole = Qt::UserRole + 4;
constexpr int BarPercentRole = Qt::UserRole + 5;
// The end colour is kept as a property of the bar too, because the style sheet holds it only as
// text and BarEndColour has to read it back.
constexpr const char* kEndColourProperty = "endColour";

// Product mode 1 is the single-panel layout; other modes count as network projects. Root columns,
// panel cells, point limits and module rows all branch on this test, so their two layouts must
// stay in step.
bool IsNetworkProject()
{
    return GetProductMode() != 1;
}

// Property and style sheet are set together here. Changing one alone would make BarEndColour
// report a colour that is not the one painted.
void SetBarEndColour(QProgressBar* bar, const QColor& colour)
{
    bar->setProperty(kEndColourProperty, colour);
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                      "stop:0 #0000c0, stop:1 %1); }")
                           .arg(colour.name()));
}

// An unknown letter gives an empty cell. 'L' has no case because AddPanelRow writes "LCD" itself
// and returns before it gets here.
QString ProtocolName(char protocol)
{
    switch (protocol) {
    case 'A': return QStringLiteral("Rurevu");
    case 'H': return QStringLiteral("Maviro");
    case '0': return QStringLiteral("Repeater");
    case 'U': return QStringLiteral("Rurir Vore");
    default: return {};
    }
}

// The panel's live loops in record order, read without moving the loop cursor.
std::vector<int> LiveLoopsOfPanel(TLoop& loops, int panelRecNo)
{
    std::vector<int> out;
    RLoopRec r;
    const int count = loops.RecordCount();
    for (int n = 0; n < count; ++n)
        if (loops.ReadRecord(n, r) && TLoop::IsLive(r) && r.NodeKey == panelRecNo)
            out.push_back(n);
    return out;
}

// Kinds without a picture give -1, which AddRow takes as "no icon".
int ModuleImage(int type)
{
    using namespace ModuleKind;
    switch (type) {
    case IOModule: return 3;
    case SounderBoard: return 46;
    case RelayBoard:
    case FOP: return 47;
    case ZoneBoard: return 49;
    case Tobric: return 76;
    case Mimic8:
    case Mimic16:
    case Extinguishant: return 29;
    case Zorvik: return 53;
    case Repeater: return 57;
    default: return -1;
    }
}

}  // namespace

// The list becomes the QObject parent and deletes this object with itself. The host is asked for
// its network right here, so it must be able to answer before this object is made.
TRuzurodaList::TRuzurodaList(TListView& list, const std::array<QProgressBar*, 4>& bars, IRuzurodaHost& host)
    : QObject(&list), m_list(list), m_bars(bars), m_host(host), m_whereUsed(host.Network())
{
    m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, the viewport would report mouse moves only while a button is held, and the
    // filter below could not realign the bars on a plain move.
    m_list.setMouseTracking(true);
    m_list.viewport()->installEventFilter(this);
}

TRuzurodaList::~TRuzurodaList() = default;

// The leading :: reaches the free function; without it, the host's own member of the same name
// would hide it and the call would not match.
double IRuzurodaHost::LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& loopDevices, bool recompute)
{
    return ::LoopSounderCurrent(Network(), loopRecNo, loopDevices, recompute);
}

// The width is a precision, so it counts digits and does not cut: 7 at width 3 gives "007", 1234
// at width 3 stays "1234", and -5 at width 2 gives "-05".
QString TRuzurodaList::ZeroPad(int value, int width)
{
    return QString::asprintf("%.*d", width, value);
}

// n is the number shown and m the highest number in its series. One zero goes before numbers just
// below a power of ten: with m 12, 9 becomes "09" while 6 stays "6"; with m 120, 98 becomes "098".
QString TRuzurodaList::FormatLoopNumber(int n, int m)
{
    QString text = QString::number(n);
    if (m > 99 && (n == 97 || n == 98 || n == 99))
        return QLatin1Char('0') + text;
    if (m >= 10 && n >= 7 && n <= 9)
        return QLatin1Char('0') + text;
    return text;
}

// The chain runs from the outer table inwards, so a pointer is tested before the next one is read
// through it. The view methods follow these pointers without tests of their own, which makes this
// check the precondition for FillView.
bool TRuzurodaList::TablesReady() const
{
    TNetwork& net = Net();
    return net.FNodes && net.FNodes->IsOpen() && net.FNodes->FLoops && net.FNodes->FLoops->FDevices
           && net.FNodes->FLoops->FDevices->FSubDevices && net.FNodes->FIOModules && net.FNodes->FIOModules->FChannels
           && net.FNodes->FLocalIO && net.FActions && net.FDisablements && net.FTests && net.FGroups && net.FAreas
           && net.FModes;
}

// ---- Columns and rows ----------------------------------------------------------------------

void TRuzurodaList::ClearColumns()
{
    m_columns.clear();
    m_list.setColumnCount(0);
}

// Columns are appended to those already there, as the panel view does when it adds its loop
// columns to Name and Details. Headings and widths are then set again for the whole set, so a
// width the user dragged goes back to its declared value.
void TRuzurodaList::AddColumns(std::initializer_list<TColumn> columns)
{
    m_list.clearSelection();
    m_columns.insert(m_columns.end(), columns.begin(), columns.end());
    QStringList captions;
    for (const TColumn& c : m_columns)
        captions << c.Caption;
    m_list.setColumnCount(int(m_columns.size()));
    m_list.setHeaderLabels(captions);
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_list.setColumnWidth(i, m_columns[size_t(i)].Width);
}

void TRuzurodaList::FitColumnsToText()
{
    // The widths are those of the dialog units the lists were laid out in; the desktop's font may
    // need more, and a cut device type or usage figure is a wrong reading.
    const QFontMetrics metrics(m_list.font());
    // Two M widths leave room for the cell margins at whatever size the desktop font has.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    // The picture stands in column 0 alone, so its width is added to the texts of that column and
    // no other.
    const int picture = m_list.iconSize().width() + metrics.horizontalAdvance(QLatin1Char(' '));
    std::vector<int> wanted(size_t(ColumnCount()), 0);
    // The start value is the larger of the declared width and what the heading needs, so an empty
    // list still shows its headings in full.
    for (int i = 0; i < ColumnCount(); ++i)
        wanted[size_t(i)] = std::max(m_columns[size_t(i)].Width, m_list.header()->sectionSizeHint(i));
    // Cells repeat (device types, zones): each distinct text is measured once.
    QHash<QString, int> measured;
    const auto advance = [&](const QString& text) {
        const auto it = measured.constFind(text);
        return it != measured.constEnd() ? *it : *measured.insert(text, metrics.horizontalAdvance(text));
    };
    for (int r = 0; r < m_list.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = m_list.topLevelItem(r);
        for (int i = 0; i < ColumnCount(); ++i) {
            const int text = advance(item->text(i)) + padding + (i == 0 ? picture : 0);
            wanted[size_t(i)] = std::max(wanted[size_t(i)], text);
        }
    }
    // Columns grow here and do not shrink: one that the user has dragged wider than its text keeps
    // its width.
    for (int i = 0; i < ColumnCount(); ++i)
        if (m_list.columnWidth(i) < wanted[size_t(i)])
            m_list.setColumnWidth(i, wanted[size_t(i)]);
}

void TRuzurodaList::AddColumn(const QString& caption, int width)
{
    AddColumns({{caption, width}});
}

QStringList TRuzurodaList::ColumnCaptions() const
{
    QStringList captions;
    for (const TColumn& c : m_columns)
        captions << c.Caption;
    return captions;
}

std::vector<int> TRuzurodaList::ColumnWidths() const
{
    std::vector<int> widths;
    for (const TColumn& c : m_columns)
        widths.push_back(c.Width);
    return widths;
}

int TRuzurodaList::AddRow(const TRuzurodaRow& row)
{
    m_list.clearSelection();
    auto* item = new QTreeWidgetItem;
    item->setText(0, row.Caption);
    // Column 0 holds the caption, so cell i goes into column i + 1. With four columns, cells 0 to
    // 2 are shown and a fourth cell is kept in the item data alone.
    for (int i = 0; i < row.Cells.size() && i + 1 < ColumnCount(); ++i)
        item->setText(i + 1, row.Cells.at(i));
    item->setData(0, KeyRole, row.Key);
    item->setData(0, ImageRole, row.Image);
    item->setData(0, CellsRole, row.Cells);
    if (row.Image >= 0)
        item->setIcon(0, m_host.TreeImage(row.Image));
    m_list.addTopLevelItem(item);
    // The returned index is the row's place as appended. It holds until SortRows runs, so callers
    // use it straight away, as AddLoopRow does to attach its bar data.
    return m_list.topLevelItemCount() - 1;
}

// Cells are read from the stored list and not from the visible columns, so a row comes back whole
// even when the view has fewer columns than cells.
std::vector<TRuzurodaRow> TRuzurodaList::Rows() const
{
    std::vector<TRuzurodaRow> rows;
    for (int i = 0; i < m_list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list.topLevelItem(i);
        rows.push_back({item->data(0, KeyRole).toString(), item->text(0), item->data(0, CellsRole).toStringList(),
                        item->data(0, ImageRole).toInt()});
    }
    return rows;
}

// The items are taken out of the list, which hands their ownership to this method until
// addTopLevelItems gives it back; nothing may return in between. Taking them out also drops the
// selection, so a caller that wants a row selected does it afterwards.
void TRuzurodaList::SortRows()
{
    QList<QTreeWidgetItem*> items;
    while (m_list.topLevelItemCount() > 0)
        items << m_list.takeTopLevelItem(0);
    const auto textOf = [](const QTreeWidgetItem* item) {
        const QStringList cells = item->data(0, CellsRole).toStringList();
        return TListItemText{item->data(0, KeyRole).toString(), item->text(0), cells.isEmpty() ? QString() : cells.first()};
    };
    std::vector<TListItemText> texts;
    texts.reserve(size_t(items.size()));
    for (const QTreeWidgetItem* item : items)
        texts.push_back(textOf(item));
    // The comparer is built from the texts in their present order, so it has to be made before
    // anything is sorted.
    const TListItemOrder before(texts);
    std::vector<int> order(texts.size());
    // Indices are sorted and the texts stay put, which lets the comparer go on relying on them. An
    // order of 2, 0, 1 puts the third item first. The stable sort leaves rows that compare equal
    // in the order they were filled.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(texts[size_t(a)], texts[size_t(b)]); });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(items.size());
    for (int i : order)
        sorted << items[i];
    m_list.addTopLevelItems(sorted);
}

// Rebuilds one row after an edit. Say item is row 2 of 5: its delete leaves 4 rows, so before is
// 4. If build appends the row at 4 and a row with another key at 5, row 5 is dropped and row 4
// moves back to place 2. When build appends nothing with the old key, the row is simply gone.
void TRuzurodaList::ReplaceRow(QTreeWidgetItem* item, const std::function<void()>& build)
{
    // Key and place are read before the delete, after which item must not be touched.
    const QString key = item->data(0, KeyRole).toString();
    const int place = m_list.indexOfTopLevelItem(item);
    delete item;
    const int before = m_list.topLevelItemCount();
    build();
    // The builder appends: what stands past the old count is new.
    for (int i = m_list.topLevelItemCount() - 1; i >= before; --i)
        if (m_list.topLevelItem(i)->data(0, KeyRole).toString() != key)
            delete m_list.takeTopLevelItem(i);
    // The row goes back where it stood before the sort: the sort keeps rows of different kinds in
    // the order their first rows come, and appended, it would follow the rows of its uses.
    if (place >= 0 && m_list.topLevelItemCount() > before)
        m_list.insertTopLevelItem(std::min(place, before), m_list.takeTopLevelItem(before));
    SortRows();
    for (int i = 0; i < m_list.topLevelItemCount(); ++i)
        if (m_list.topLevelItem(i)->data(0, KeyRole).toString() == key) {
            // Selection comes last because AddRow clears it and the sort takes the items out.
            m_list.topLevelItem(i)->setSelected(true);
            break;
        }
}

// ---- The fill ------------------------------------------------------------------------------

void TRuzurodaList::FillRuzurodaList(bool columnsChanged)
{
    // The bars are separate widgets laid over the rows, so clearing the list would leave them
    // standing there.
    HideLoopCurrentBars();
    m_host.ClearAddList();
    m_host.SetTreeBusy(true);
    m_list.setUpdatesEnabled(false);
    m_list.clear();
    m_host.HideFamilyPanel();
    if (columnsChanged)
        ClearColumns();
    m_host.SetAddQuantityItemsVisible(false);
    // An index left from an earlier fill could name devices that have since moved or gone.
    m_loopDevices.reset();
    m_invalidEntryWarned = false;

    const QString key = m_host.SelectedKey();
    const QChar letter = KeyKind(key);
    // Without open tables no view is filled, yet the result counts as Completed, so the add list
    // is still filled for the key. Early skips both the add list and the sort: the rows found so
    // far stay on show in the order they were added.
    const TStop stop = TablesReady() ? FillView(letter, KeyNumber(key), columnsChanged) : TStop::Completed;
    if (stop == TStop::Completed) {
        m_host.FillAddList(key);
        // The flag is cleared on a completed fill of views other than the loop view; in the loop
        // view it keeps its value from before.
        if (letter != u'C')
            FFamilyPanelShown = false;
        SortRows();
    }
    FitColumnsToText();
    m_list.setUpdatesEnabled(true);
    // Bars go over their rows once the rows are in their final order.
    if (letter == u'B' && TablesReady())
        for (int i = 0; i < m_list.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_list.topLevelItem(i);
            const QVariant bar = item->data(0, BarLoopRole);
            if (bar.isValid())
                PlaceLoopCurrentBar(bar.toInt(), i, item->data(0, BarPercentRole).toFloat());
        }
    // The index holds for this fill only: the next edit may move devices.
    m_loopDevices.reset();
    m_host.SetTreeBusy(false);
}

void TRuzurodaList::Clear()
{
    HideLoopCurrentBars();
    m_list.clear();
    ClearColumns();
    FFamilyPanelShown = false;
    InvalidateMemberIndex();
}

void TRuzurodaList::SetStartPageColumns()
{
    HideLoopCurrentBars();
    ClearColumns();
    AddColumn(QStringLiteral("Recent Files"), 400);
}

void TRuzurodaList::ClearRows()
{
    m_list.clear();
}

void TRuzurodaList::AddStartPageRows(const std::vector<TRuzurodaRow>& rows)
{
    // No sort follows, so the start page keeps the order in which the caller passes the rows.
    for (const TRuzurodaRow& row : rows)
        AddRow(row);
    FitColumnsToText();
}

bool TRuzurodaList::HasRowCaption(const QString& caption) const
{
    for (int i = 0; i < m_list.topLevelItemCount(); ++i)
        if (m_list.topLevelItem(i)->text(0) == caption)
            return true;
    return false;
}

// Letters C and D hand back their view's own result; the others end as Completed, also when the
// letter is unknown and nothing was filled. Most methods called here set columns only on
// columnsChanged, so a plain refresh keeps the headings.
TRuzurodaList::TStop TRuzurodaList::FillView(QChar letter, int recNo, bool columnsChanged)
{
    TNetNode& nodes = *Net().FNodes;
    switch (letter.unicode()) {
    case 'A':
        FillRootView(columnsChanged);
        break;
    case 'B':
        FillPanelView(recNo);
        break;
    case 'C':
        return FillLoopView(recNo, columnsChanged);
    case 'D':
        return FillDeviceView(recNo, columnsChanged);
    case 'E':
        // The columns depend on the subdevice record being found, but the row is attempted either
        // way.
        if (columnsChanged && nodes.FLoops->FDevices->FSubDevices->GotoRecord(recNo))
            SetSubDeviceColumns(false);
        AddSubDeviceListItem(recNo);
        break;
    case 'H':
        FillIOModuleView(recNo);
        break;
    case 'I': {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        // Going to the channel first gives its module key, and finding that module makes it
        // current, so the type passed on is that of the channel's own module. If either step
        // fails, no columns are set.
        if (columnsChanged && channels.GotoRecord(recNo) && nodes.FIOModules->FindRecNo(channels.FRecord.ModuleKey))
            SetIOModuleColumns(false, nodes.FIOModules->FRecord.ModuleType);
        AddIOChannelListItem(recNo, false);
        break;
    }
    case 'o':
        FillLocalIOFolderView(recNo, columnsChanged);
        break;
    case 'p':
        if (nodes.FLocalIO->GotoRecord(recNo))
            SetLocalIOColumns(false);
        AddLocalIOListItem(recNo, false);
        break;
    case 'q':
        if (columnsChanged)
            AddColumns({{QStringLiteral("Details"), 100}, {QStringLiteral("Site Phone Number"), 200}});
        // The modem and dialer rows take no record number: they are built from the current panel,
        // so the panel has to be made current first. The same holds for the 'v' case below.
        if (nodes.GotoRecord(recNo))
            AddModemListItem();
        break;
    case 'v':
        if (columnsChanged)
            AddColumns({{QStringLiteral("Details"), 100},
                        {QStringLiteral("Phone Number 1"), 200},
                        {QStringLiteral("Phone Number 2"), 200},
                        {QStringLiteral("Phone Number 3"), 200},
                        {QStringLiteral("Phone Number 4"), 200}});
        if (nodes.GotoRecord(recNo))
            AddDialerListItem();
        break;
    case 'r':
        if (columnsChanged)
            AddColumn(QStringLiteral("Repeater"), 200);
        AddRepeaterListItem(recNo);
        break;
    default:
        // This string and the cases in SetCauseEffectColumns must list the same letters. A letter
        // added there but not here would get neither columns nor rows.
        if (QStringLiteral("GKPFUYghlyz123x*^J").contains(letter)) {
            if (columnsChanged)
                SetCauseEffectColumns(letter);
            FillCauseEffectRows(letter, recNo);
        }
        break;
    }
    return TStop::Completed;
}

void TRuzurodaList::SetCauseEffectColumns(QChar letter)
{
    // Columns that several views share are declared once, so that Panel or Text has the same width
    // wherever it appears.
    const TColumn input{QStringLiteral("Input"), 200};
    const TColumn panel{QStringLiteral("Panel"), 150};
    const TColumn text{QStringLiteral("Text"), 200};
    const TColumn op{QStringLiteral("Operator"), 100};
    const TColumn ce{QStringLiteral("C & E"), 80};
    const TColumn type{QStringLiteral("Type"), 100};
    const TColumn description{QStringLiteral("Description"), 300};
    switch (letter.unicode()) {
    case 'G':
    case 'F':
    case 'y':
        AddColumns({ce, type, description});
        break;
    case 'g':
        AddColumns({ce, type, description, {QStringLiteral("Call Points"), 250}});
        break;
    case 'K': {
        // The operator is read from the action record that is current at this moment; this method
        // does not move that cursor. Operators 16 and 48 get 140 instead of 100.
        const int op16 = Net().FActions->FRecord.Operator;
        AddColumns({input, panel, text, {QStringLiteral("Operator"), op16 == 16 || op16 == 48 ? 140 : 100}});
        break;
    }
    case 'P':
        AddColumns({{QStringLiteral("Output"), 200}, panel, text, {QStringLiteral("Output Type"), 100}});
        break;
    case 'U':
    case 'h':
    case 'z':
    case '2':
    case '*':
        AddColumns({input, panel, text, op});
        break;
    case '^':
        AddColumns({{QStringLiteral("Output"), 200}, panel, text, op});
        break;
    case 'Y':
        AddColumns({{QStringLiteral("Item"), 140}, panel, text, {QStringLiteral("Effect"), 100}});
        break;
    case 'l':
        AddColumns({{QStringLiteral("Item"), 140}, panel, {QStringLiteral("Test Type"), 100}});
        break;
    case '1':
        AddColumns({{QStringLiteral("Item"), 140},
                    {QStringLiteral("Total Inputs "), 120},
                    {QStringLiteral("Duration"), 120}});
        break;
    case '3':
        AddColumns({{QStringLiteral("Type"), 185},
                    {QStringLiteral("Address / Range"), 100},
                    {QStringLiteral("Node"), 50},
                    {QStringLiteral("Loop"), 50},
                    {QStringLiteral("Day Mode"), 60},
                    {QStringLiteral("Day Value"), 60},
                    {QStringLiteral("Night Mode"), 70},
                    {QStringLiteral("Night Value"), 70}});
        break;
    case 'x':
        AddColumns({{QStringLiteral("Area Name"), 150}, {QStringLiteral("Type"), 300}});
        break;
    case 'J':
        AddColumns({{QStringLiteral("Type"), 150}, {QStringLiteral("Name"), 300}});
        break;
    default:
        break;
    }
}

// ---- Root view -----------------------------------------------------------------------------

void TRuzurodaList::FillRootView(bool columnsChanged)
{
    const bool network = IsNetworkProject();
    // Columns here and cells in AddPanelRow are matched by position alone. A network project has
    // 11 columns, so a row needs its caption and 10 cells; a single-panel project has 7, so 6
    // cells. A column added here needs its cell there, under the same network test.
    if (columnsChanged) {
        AddColumn(QStringLiteral("Name"), 150);
        if (network)
            AddColumn(QStringLiteral("Address"), 55);
        AddColumn(QStringLiteral("Protocol"), 60);
        if (network)
            AddColumn(QStringLiteral("Loops"), 50);
        AddColumn(GetRingModeName(), 80);
        if (network)
            AddColumn(QStringLiteral("Access 2"), 70);
        AddColumn(QStringLiteral("Access 3"), 70);
        if (network)
            AddColumn(QStringLiteral("Calibration"), 80);
        AddColumns({{QStringLiteral("LPS Def Vol"), 80}, {QStringLiteral("Sub Addr"), 80},
                    {QStringLiteral("Panel Text"), 300}});
    }
    TNetNode& nodes = *Net().FNodes;
    // The walk continues from the cursor's own record number, so AddPanelRow must leave the node
    // cursor on the panel it was given.
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo))
        AddPanelRow();
    AddRow({QStringLiteral("J0"), QStringLiteral("Cause & Effect"), {}, 12});
}

void TRuzurodaList::AddPanelRow()
{
    TNetNode& nodes = *Net().FNodes;
    // This is a reference to the cursor's record and not a copy: moving the node cursor inside
    // this method would change p under the code that reads it.
    const RNodeRec& p = nodes.FRecord;
    const bool network = IsNetworkProject();
    TRuzurodaRow row{MakeKey('B', nodes.FRecNo), p.Name.str(), {}, -1};
    if (p.Protocol == 'L') {
        row.Image = 25;
        row.Cells << ZeroPad(p.NodeNumber, 2) << QStringLiteral("LCD");
        // An LCD has no values for these columns. Number, "LCD", seven dashes and the text make
        // the 10 cells of the network layout.
        for (int i = 0; i < 7; ++i)
            row.Cells << QStringLiteral("-");
        row.Cells << p.PanelText.str();
        AddRow(row);
        return;
    }
    row.Image = network ? 37 : 43;
    if (network) {
        // Only the loop counts below 3 and exactly 4 have pictures of their own: an 'A' panel gets
        // 36 with two loops and 35 with four, but keeps 37 with three. The variant test comes last
        // because its picture overrides the others.
        if (p.LoopCount < 3)
            row.Image = p.Protocol == 'A' ? 36 : p.Protocol == 'H' ? 1 : row.Image;
        else if (p.LoopCount == 4)
            row.Image = p.Protocol == 'A' ? 35 : p.Protocol == 'H' ? 34 : row.Image;
        if (nodes.IsVariantPanel())
            row.Image = 70;
    }
    const bool zeroPanel = p.Protocol == '0';
    if (network)
        row.Cells << ZeroPad(p.NodeNumber, 2);
    row.Cells << ProtocolName(p.Protocol);
    if (network)
        row.Cells << QString::number(p.LoopCount);
    row.Cells << GetRingModeText(p.DefaultRingMode);
    if (network)
        row.Cells << p.AccessCode2.str();
    row.Cells << p.AccessCode3.str();
    if (network)
        row.Cells << (zeroPanel ? QStringLiteral("-")
                                : ZeroPad(p.CalibrationHour, 2) + QLatin1Char(':') + ZeroPad(p.CalibrationMinute, 2));
    row.Cells << (p.Protocol == 'H' ? QString::number(p.DefaultVolume) : QStringLiteral("-"));
    // The cell reads as used/limit, both padded to three digits, so 45 points show as "045/" and
    // the limit. The limit depends on the project kind, and the dash for a '0' panel applies to
    // network projects alone.
    if (network && zeroPanel)
        row.Cells << QStringLiteral("-");
    else
        row.Cells << ZeroPad(p.PointCount, 3) + QLatin1Char('/')
                         + ZeroPad(network ? TNetNode::kPointLimit : TNetNode::kSinglePanelPointLimit, 3);
    row.Cells << p.PanelText.str();
    AddRow(row);
    m_host.ShowLoadStatus(QStringLiteral("Refreshing Node - ") + QString::number(p.NodeNumber));
}

// ---- Panel view ----------------------------------------------------------------------------

void TRuzurodaList::FillPanelView(int panelRecNo)
{
    TNetNode& nodes = *Net().FNodes;
    // The columns depend on the panel's protocol, so they are rebuilt on every fill, whatever the
    // caller said about changed columns. If the panel cannot be found, the list stays without
    // columns and rows.
    ClearColumns();
    if (!nodes.GotoRecord(panelRecNo))
        return;
    const char protocol = nodes.FRecord.Protocol;
    if (protocol == 'L') {
        AddColumns({{QStringLiteral("LCD Name"), 150}, {QStringLiteral("LCD Address"), 80},
                    {QStringLiteral("LCD Location Text"), 300}});
        AddRow({MakeKey('B', panelRecNo), nodes.FRecord.Name.str(),
                {ZeroPad(nodes.FRecord.NodeNumber, 2), nodes.FRecord.PanelText.str()}, 25});
    } else {
        AddColumns({{QStringLiteral("Name"), 150}, {QStringLiteral("Details"), 150}});
        if (protocol == 'H')
            AddColumns({{QStringLiteral("Loop Current"), 190}, {QStringLiteral("Usage"), 200}});
        else if (protocol == 'A' || protocol == '0')
            AddColumn(QStringLiteral("-"), 0);
        else if (protocol == 'U')
            AddColumn(QStringLiteral("Radio Device Status"), 300);
    }

    TLoop& loops = *nodes.FLoops;
    // Count and offset are copied before the walk, because AddLoopRow may move the node cursor to
    // another panel.
    const int loopCount = nodes.FRecord.LoopCount;
    const int loopOffset = nodes.FRecord.LoopOffset;
    int listed = 0;
    // The walk stops at the panel's loop count even if more loop records exist: with a count of 2
    // and four records, the first two are listed.
    for (bool found = loops.FindFirstOfNode(panelRecNo); found && listed < loopCount;
         found = loops.FindNextOfNode(panelRecNo), ++listed)
        AddLoopRow(protocol, loopCount, loopOffset);

    // The loop figures may read other panels' records; the viewed panel is current again.
    nodes.GotoRecord(panelRecNo);
    if (nodes.FRecord.ModemAttached == 1)
        AddModemListItem();
    if (nodes.FRecord.DialerFitted == 1)
        AddDialerListItem();
    // One folder row stands for the panel's I/O points, and it appears only if at least one point
    // exists. The points themselves are listed when the folder's own key is selected.
    if (protocol != 'L' && nodes.FLocalIO->FindFirstOfNode(uint16_t(panelRecNo)))
        AddRow({MakeKey('o', panelRecNo),
                IsNetworkProject() ? QStringLiteral("Panel I/O") : QStringLiteral("Local Outputs"), {}, 23});

    TIOModule& modules = *nodes.FIOModules;
    if (IsNetworkProject()) {
        for (bool found = modules.FindFirstOfNode(uint16_t(panelRecNo)); found;
             found = modules.FindNextOfNode(uint16_t(panelRecNo)))
            AddRow({MakeKey('H', modules.FRecord.RecNo), modules.FRecord.Name.str(), {},
                    ModuleImage(modules.FRecord.ModuleType)});
        return;
    }
    // A single-panel project shows no module rows. Only the panel's first module is looked at, and
    // of its channels those with a repeater fitted are listed directly under the panel.
    if (!modules.FindFirstOfNode(uint16_t(panelRecNo)))
        return;
    TIOChannel& channels = *modules.FChannels;
    const uint16_t moduleKey = modules.FRecord.RecNo;
    for (bool found = channels.FindFirstOfModule(moduleKey); found; found = channels.FindNextOfModule(moduleKey))
        if (channels.FRecord.RepeaterFitted == 1)
            AddRepeaterListItem(channels.FRecNo);
}

void TRuzurodaList::AddLoopRow(char protocol, int loopCount, int loopOffset)
{
    TLoop& loops = *Net().FNodes->FLoops;
    const int loopRecNo = loops.FRecNo;
    // The record is copied, since working out the current may move the loop cursor and with it
    // FRecord.
    const RLoopRec loop = loops.FRecord;
    const int devices = loop.DeviceCount;
    // LoopNumber counts from 0 and the offset shifts it: loop 0 with offset 8 on a panel of 4
    // loops is number 9 of 12, shown as "Loop 09".
    TRuzurodaRow row{MakeKey('C', loopRecNo),
                     QStringLiteral("Loop ") + FormatLoopNumber(loop.LoopNumber + loopOffset + 1, loopCount + loopOffset),
                     {},
                     devices == 0 ? 27 : 2};
    // A stored figure comes back without a device read. The first loop whose figure is summed
    // makes the index of the panel's devices that the other loops of the fill share.
    const auto sounderCurrent = [&](bool recompute) {
        if (!LoopSounderCurrentReadsDevices(loops.FRecord, recompute))
            return float(m_host.LoopSounderCurrent(loopRecNo, recompute));
        if (!m_loopDevices || !m_loopDevices->Covers(loopRecNo))
            m_loopDevices = std::make_unique<TLoopDeviceIndex>(*loops.FDevices, LiveLoopsOfPanel(loops, loop.NodeKey));
        return float(m_host.LoopSounderCurrentOf(loopRecNo, m_loopDevices->DevicesOf(loopRecNo), recompute));
    };
    // Above 100 percent the row gets the warning picture, whatever the protocol. The figure is
    // recomputed here in product modes other than 0; the second call below takes the stored one
    // where there is one.
    if (LoopCurrentPercent(sounderCurrent(GetProductMode() != 0)) > 100.0f)
        row.Image = 26;
    row.Cells << QString::asprintf(devices > 1 ? "%d Devices Installed" : "%d Device Installed", devices);
    float percent = 0.0f;
    if (protocol == 'H') {
        // The first call may have left the cursor on another loop, and sounderCurrent tests the
        // current loop record to choose its path.
        loops.GotoRecord(loopRecNo);
        percent = LoopCurrentPercent(sounderCurrent(false));
        row.Cells << QString::asprintf("%3.1f", double(percent)) + QStringLiteral("% ")
                         + QStringLiteral("Loop Sounder Current Used");
    } else if (protocol == 'U') {
        QString text;
        m_host.RadioDevicesText(Net().FNodes->FRecNo, loopRecNo, text);
        row.Cells << text;
    }
    const int at = AddRow(row);
    // There are four bars, so loop numbers above 3 get none; PlaceLoopCurrentBar uses the number
    // as an array index without checking it. Only the data is stored now, because the sort may
    // still move the row.
    if (protocol == 'H' && loop.LoopNumber <= 3) {
        QTreeWidgetItem* item = m_list.topLevelItem(at);
        item->setData(0, BarLoopRole, int(loop.LoopNumber));
        item->setData(0, BarPercentRole, percent);
    }
    // The budget walks the loop's devices; the walk of the panel's loops goes on from this loop.
    loops.GotoRecord(loopRecNo);
}

// ---- Loop-current bars ---------------------------------------------------------------------

QColor TRuzurodaList::BarEndColour(const QProgressBar* bar)
{
    return bar->property(kEndColourProperty).value<QColor>();
}

// The colour goes back to white as well; otherwise a bar that was red for an overloaded loop would
// come back red for the next panel. Missing bars are allowed and skipped.
void TRuzurodaList::HideLoopCurrentBars()
{
    for (QProgressBar* bar : m_bars) {
        if (!bar)
            continue;
        bar->hide();
        SetBarEndColour(bar, Qt::white);
    }
}

void TRuzurodaList::PlaceLoopCurrentBar(int loopNumber, int row, float percent)
{
    QProgressBar* bar = m_bars[size_t(loopNumber)];
    QTreeWidgetItem* item = m_list.topLevelItem(row);
    if (!bar || !item || ColumnCount() == 0)
        return;
    // Row rectangle and column position are both in viewport coordinates, so the bar lines up only
    // as a child of the viewport.
    const QRect rowRect = m_list.visualItemRect(item);
    const int last = ColumnCount() - 1;
    const int left = m_list.columnViewportPosition(last);
    const int right = left + m_list.columnWidth(last);
    // A QRect made from two corners includes both, hence right - 1: a column at 340 that is 200
    // wide gives 340 to 539.
    bar->setGeometry(QRect(QPoint(left, rowRect.top()), QPoint(right - 1, rowRect.bottom())));
    bar->show();
    // A figure above the bar's range shows a full bar: a progress bar ignores values outside it.
    bar->setValue(std::clamp(int(std::trunc(percent)), bar->minimum(), bar->maximum()));
    if (percent > 100.0f)
        SetBarEndColour(bar, QColor(255, 0, 0));
}

void TRuzurodaList::AlignBarsWithFourthColumn()
{
    // Four columns are the layout of an 'H' panel, the one view that shows bars, with Usage at
    // index 3. Other four-column views pass this test too, but their bars are hidden and are
    // skipped below.
    if (ColumnCount() != 4)
        return;
    for (QProgressBar* bar : m_bars) {
        if (!bar || bar->isHidden())
            continue;
        QRect r = bar->geometry();
        // setLeft keeps the right edge and so changes the width, which is why the width is set
        // after it. Top and height stay as PlaceLoopCurrentBar left them.
        r.setLeft(m_list.columnViewportPosition(3));
        r.setWidth(m_list.columnWidth(3));
        bar->setGeometry(r);
    }
}

// A column dragged to a new width leaves its bars behind until the mouse next moves over the rows.
// The event is passed on, so the list still handles it.
bool TRuzurodaList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list.viewport() && event->type() == QEvent::MouseMove)
        AlignBarsWithFourthColumn();
    return QObject::eventFilter(watched, event);
}

// ---- Loop, device, module and panel I/O views ----------------------------------------------

TRuzurodaList::TStop TRuzurodaList::FillLoopView(int loopRecNo, bool columnsChanged)
{
    if (columnsChanged)
        AddColumns({{QStringLiteral("Address"), 75}, {QStringLiteral("Device Type"), 180},
                    {QStringLiteral("Zone"), 50}, {QStringLiteral("Location Text"), 300}});
    TLoop& loops = *Net().FNodes->FLoops;
    TDevice& devices = *loops.FDevices;
    if (!loops.GotoRecord(loopRecNo))
        return TStop::Completed;
    // The limit belongs to the current loop, so it is read after GotoRecord and before the devices
    // are walked.
    const int maxAddress = loops.MaxAddress();
    m_loopDevices = std::make_unique<TLoopDeviceIndex>(devices, std::vector<int>{loopRecNo});
    // A device at address 0 is listed as it is: it must not hide the loop's other devices.
    for (int deviceRecNo : m_loopDevices->DevicesOf(loopRecNo)) {
        // Devices above the loop's highest address are left out, unless gProtocolUEnabled is set,
        // which lifts the limit.
        if (gProtocolUEnabled || devices.At(deviceRecNo).Address <= maxAddress)
            AddDeviceListItem(deviceRecNo);
        // Building the row may move the device cursor. Putting it back also means that the walk
        // ends with the loop's last device current.
        devices.GotoRecord(deviceRecNo);
    }
    return TStop::Completed;
}

TRuzurodaList::TStop TRuzurodaList::FillDeviceView(int deviceRecNo, bool columnsChanged)
{
    TDevice& devices = *Net().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo) || !subs.GotoRecord(devices.FRecord.FirstSubDevice))
        return TStop::Completed;
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(devices.FRecord.DeviceType, tmpl);
    if (columnsChanged)
        SetSubDeviceColumns(tmpl.SubAddressCount > 1);
    // The subdevices of a device lie in consecutive records: with first 40 and three subaddresses,
    // records 40, 41 and 42 are listed. The number is copied because building a row may move the
    // device cursor.
    const int first = devices.FRecord.FirstSubDevice;
    for (int i = 0; i < tmpl.SubAddressCount; ++i) {
        if (!subs.GotoRecord(first + i)) {
            // A gap in that run means damaged data. The user is told, the rows already added stay,
            // and Early keeps the fill from going on to the add list.
            m_host.ShowMemoryDataError();
            return TStop::Early;
        }
        AddSubDeviceListItem(first + i);
    }
    return TStop::Completed;
}

void TRuzurodaList::FillIOModuleView(int moduleRecNo)
{
    TIOModule& modules = *Net().FNodes->FIOModules;
    if (!modules.FindRecNo(moduleRecNo))
        return;
    const int type = modules.FRecord.ModuleType;
    // Modules of these types get their columns set on every fill; other types, apart from 6 below,
    // keep the columns that are there.
    static constexpr int kRebuilt[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 32};
    if (std::find(std::begin(kRebuilt), std::end(kRebuilt), type) != std::end(kRebuilt))
        SetIOModuleColumns(true, type);
    // Type 6 is shown as one row for the module itself, and its channels are not walked.
    if (type == 6) {
        SetIOModuleColumns(true, 6);
        AddRow({MakeKey('H', moduleRecNo), modules.FRecord.Name.str(), {}, 57});
        return;
    }
    TIOChannel& channels = *modules.FChannels;
    const uint16_t moduleKey = uint16_t(moduleRecNo);
    for (bool found = channels.FindFirstOfModule(moduleKey); found; found = channels.FindNextOfModule(moduleKey)) {
        // FindNextOfModule goes on from the current channel, so the cursor is put back after the
        // row is built; otherwise the walk could skip or repeat channels.
        const int channelRecNo = channels.FRecNo;
        AddIOChannelListItem(channelRecNo, true);
        channels.GotoRecord(channelRecNo);
    }
}

// The order of the tests decides: a lite project without a variant panel is settled first, then a
// '0' panel, then the project kind. So an 'A' panel in an ordinary single-panel project shows type
// 23 but not 24, while in a network project it shows every type unless it is a variant.
bool TRuzurodaList::LocalIOShown(int lioType, bool variant, char protocol) const
{
    if (m_host.IsLiteProject() && !variant)
        return lioType > 7 && IsLitePanelLocalOutput(lioType);
    if (protocol == '0')
        return IsZeroLoopPanelLocalIO(lioType);
    if (!IsNetworkProject())
        return lioType < 24;
    return !variant || IsCompactPanelLocalIO(lioType);
}

void TRuzurodaList::FillLocalIOFolderView(int panelRecNo, bool columnsChanged)
{
    TNetNode& nodes = *Net().FNodes;
    if (columnsChanged)
        SetLocalIOColumns(true);
    if (!nodes.GotoRecord(panelRecNo))
        return;
    // Variant and protocol are read once, while the panel is surely current; building rows may
    // move the node cursor.
    const bool variant = nodes.IsVariantPanel();
    const char protocol = nodes.FRecord.Protocol;
    TLocalIO& points = *nodes.FLocalIO;
    const uint16_t nodeKey = uint16_t(panelRecNo);
    for (bool found = points.FindFirstOfNode(nodeKey); found; found = points.FindNextOfNode(nodeKey)) {
        const int recNo = points.FRecNo;
        if (LocalIOShown(points.FRecord.LIOType, variant, protocol))
            AddLocalIOListItem(recNo, true);
        points.GotoRecord(recNo);
    }
}

// ---- View menu -----------------------------------------------------------------------------

void TRuzurodaList::SetIconView(QListView* view)
{
    m_iconView = view;
    if (!m_iconView)
        return;
    // The same rows and the same selection as the list: whatever reads the list reads both.
    m_iconView->setModel(m_list.model());
    // This has to follow setModel, which gives the view a fresh selection model of its own and
    // would undo the sharing.
    m_iconView->setSelectionModel(m_list.selectionModel());
    m_iconView->setModelColumn(0);
    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->setWrapping(true);
    m_iconView->setUniformItemSizes(true);
    m_iconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iconView->setVisible(m_style != TListViewStyle::Report);
}

void TRuzurodaList::SetViewStyle(TListViewStyle style)
{
    // The style is stored even without an icon view, so that SetIconView can show or hide the view
    // correctly when it is attached later.
    m_style = style;
    // Only the report style shows the column headings; the icon styles show larger pictures.
    m_list.header()->setVisible(style == TListViewStyle::Report);
    m_list.setIconSize(style == TListViewStyle::LargeIcon ? QSize(32, 32) : QSize(16, 16));
    if (m_iconView) {
        switch (style) {
        case TListViewStyle::LargeIcon:
            m_iconView->setViewMode(QListView::IconMode);
            m_iconView->setIconSize(QSize(32, 32));
            m_iconView->setFlow(QListView::LeftToRight);
            break;
        case TListViewStyle::SmallIcon:
            m_iconView->setViewMode(QListView::ListMode);
            m_iconView->setIconSize(QSize(16, 16));
            m_iconView->setFlow(QListView::LeftToRight);
            break;
        case TListViewStyle::List:
        case TListViewStyle::Report:
            // Small pictures with their captions beside, in columns that run top to bottom.
            m_iconView->setViewMode(QListView::ListMode);
            m_iconView->setIconSize(QSize(16, 16));
            m_iconView->setFlow(QListView::TopToBottom);
            break;
        }
        m_iconView->setWrapping(true);
        const bool icons = style != TListViewStyle::Report;
        // One of the two views is on show at a time. The hidden list still owns the rows, because
        // the icon view reads its model.
        m_list.setVisible(!icons);
        m_iconView->setVisible(icons);
    }
    // Without a project the list shows the start page, which a fill would wipe.
    if (TablesReady())
        FillRuzurodaList(false);
}

void TRuzurodaList::mnuShowGridLinesClick(bool checked)
{
    m_list.SetGridLines(checked);
}

// The actions come back in menu order, the four styles and then the grid switch, and belong to
// owner, which deletes them. The two hidden styles are still made and joined to the group, so they
// can be found by name.
QList<QAction*> TRuzurodaList::CreateViewActions(QObject* owner)
{
    m_styleGroup = new QActionGroup(owner);
    // Exclusive makes the checkable styles act as radio items: checking one unchecks the one
    // before.
    m_styleGroup->setExclusive(true);
    struct TStyleItem {
        const char* Name;
        const char* Caption;
        TListViewStyle Style;
        bool Visible;
    };
    static constexpr TStyleItem kItems[] = {
        {"mnuViewDetail", "Normal Details", TListViewStyle::Report, true},
        {"mnuLargeIcons", "Large Icons", TListViewStyle::LargeIcon, false},
        {"mnuViewSmallicons", "Small Icons", TListViewStyle::SmallIcon, false},
        {"mnuViewListicons", "List Icons", TListViewStyle::List, true},
    };
    QList<QAction*> actions;
    for (const TStyleItem& i : kItems) {
        auto* action = new QAction(QString::fromLatin1(i.Caption), owner);
        action->setObjectName(QString::fromLatin1(i.Name));
        action->setCheckable(true);
        action->setChecked(i.Style == TListViewStyle::Report);
        action->setVisible(i.Visible);
        m_styleGroup->addAction(action);
        const TListViewStyle style = i.Style;
        // triggered fires on a user's choice and not on setChecked, so ticking the default above
        // does not start a fill.
        connect(action, &QAction::triggered, this, [this, style] { SetViewStyle(style); });
        actions << action;
    }
    auto* grid = new QAction(QStringLiteral("Show Grid Lines"), owner);
    grid->setObjectName(QStringLiteral("mnuShowGridLines"));
    grid->setCheckable(true);
    grid->setChecked(m_list.GridLines());
    // toggled also reports changes made by code. It is connected after the first setChecked, so
    // taking over the list's present state does not call back into the list.
    connect(grid, &QAction::toggled, this, [this](bool on) { mnuShowGridLinesClick(on); });
    actions << grid;
    return actions;
}
