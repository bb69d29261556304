/*
 * Shows which points of a panel, or which cause and effect entries of the project, belong to each
 * zone, and moves points to another zone by drag and drop. Choosing a view scans the records and
 * marks the used zones; selecting a zone refills one item model that serves both the list and the
 * icon view. Each point carries a text key that leads back to its record, and a drop passes those
 * keys to MoveSelectedItems, which posts the new zone at once. SetNetwork has to come first, as
 * the fills find nothing without a project. The tables work through a current record, so a find or
 * goto replaces the FRecord read before it.
 */
#include "editors/ZpZones.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/WDevice.h"
#include "model/WEntryMembers.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpMovableDialog.h"
#include "ui/ZpNavigatorView.h"

TfrmZone* frmZone = nullptr;

namespace {
constexpr int kKeyRole = Qt::UserRole;
// The picture number is kept beside the icon because the code compares it later: it is how a used
// zone is told from an empty one.
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kLocalIOTypes = 25;
const QString kCauseAndEffects = QStringLiteral("Cause And Effects");
const QString kEmptyZone = QStringLiteral("Empty Zone");

// Pictures of the item list.
constexpr int kSubAddressIcon = 10;
constexpr int kBaseSounderHostIcon = 11;
constexpr int kActionIcon = 13;
constexpr int kDisablementIcon = 14;
constexpr int kTestIcon = 20;
constexpr int kGroupIcon = 20;
constexpr int kModeIcon = 59;
constexpr int kLocalOutputIcon = 38;
constexpr int kLocalInputIcon = 39;
constexpr int kChannelIcon = 40;
constexpr int kOutputChannelIcon = 41;

// The picture of a loop device's first point by the kind of its type; -1 for none.
int KindIcon(int kind)
{
    switch (kind) {
    case DeviceKindCommon:
    case DeviceKindInput:
    case DeviceKindOutput: return 6;
    case DeviceKindSensor:
    case DeviceKindBase: return 7;
    case DeviceKindCallPoint: return 8;
    case DeviceKindSounder: return 9;
    default: return -1;
    }
}

// Whether a module type's channel shows in the list, and its caption.
bool ChannelListed(int moduleType, int n)
{
    switch (moduleType) {
    case ModuleKind::NAC: return n <= 4;
    // Channels 9 to 14 of a sounder board stay out of the list; 15 and up are shown, and
    // ChannelCaption names them as inputs.
    case ModuleKind::SounderBoard: return n <= 8 || n >= 15;
    case ModuleKind::RelayBoard:
    case ModuleKind::Mimic8: return n <= 8;
    case ModuleKind::ZoneBoard: return n == 1 || n == 3 || n == 5 || n == 6 || n == 9 || n == 11 || n == 13 || n == 15;
    case ModuleKind::Repeater:
    case ModuleKind::Extinguishant: return false;
    default: return true;
    }
}

// A sounder board numbers its channels in three runs: 1 to 6 keep their number as "Ch", 7 and 8
// become Output 1 and 2, and 15 becomes Input 1. The test for 15 has to stand before the test for
// 7, or channel 15 would be captioned as Output 9.
QString ChannelCaption(const RIOModuleRec& module, int n)
{
    const QString head = QString::number(module.Address) + QLatin1Char(' ') + module.Name.str();
    if (module.ModuleType == ModuleKind::RelayBoard)
        return head + QStringLiteral("-") + QStringLiteral(" Rly ") + QString::number(n);
    if (module.ModuleType == ModuleKind::SounderBoard && n >= 15)
        return head + QStringLiteral(" ") + QStringLiteral("- Input ") + QString::number(n - 14);
    if (module.ModuleType == ModuleKind::SounderBoard && n >= 7)
        return head + QStringLiteral(" ") + QStringLiteral("- Output ") + QString::number(n - 6);
    return head + QStringLiteral(" ") + QStringLiteral("- Ch ") + QString::number(n);
}

// The three filters add up: each one that applies to the panel or project can only hide a type,
// and a type is shown when none of them does.
bool LocalIOShown(int type, char protocol, bool lite, bool variant)
{
    if (protocol == '0' && !IsZeroLoopPanelLocalIO(type))
        return false;
    if (lite && !IsLitePanelLocalOutput(type))
        return false;
    return !variant || IsCompactPanelLocalIO(type);
}

// The padding keeps addresses in numeric order when SortItems compares captions as text: "007"
// sorts before "012", while a bare "7" would land after "12".
QString Address3(int address)
{
    return QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0'));
}

// The zones an entry's zone lists name. An action's word carries the panel above its low 9 bits;
// a zone beyond the rows of the window is left out rather than trusted.
template <typename Rec>
std::bitset<TfrmZone::kZoneCount> ZonesOf(const Rec& r)
{
    std::bitset<TfrmZone::kZoneCount> zones;
    // The lambda is generic because the member lists of an entry differ in type; lists of other
    // kinds than zones are passed over.
    MemberLists(r, [&zones](const auto& list, const TMemberListInfo& info) {
        if (info.Kind != TMemberKind::Zone)
            return;
        using List = std::remove_cvref_t<decltype(list)>;
        for (int i = 0; i < List::SlotCount; ++i) {
            int64_t zone = -1;
            if constexpr (IsZoneWordList<List>) {
                // A negative word is an empty slot. The panel part is dropped, so entries naming
                // the same zone number on two panels set the same bit.
                const int32_t word = list.GetZone(i);
                if (word >= 0)
                    zone = ZoneWordZone(word);
            } else {
                // The range is tested on the list's own value type, before the cast; a slot that
                // fails the test leaves zone at -1 and is skipped below.
                const auto v = list.Get(i);
                if (v >= 0 && v < TfrmZone::kZoneCount)
                    zone = int64_t(v);
            }
            if (zone >= 0 && zone < TfrmZone::kZoneCount)
                zones.set(size_t(zone));
        }
    });
    return zones;
}

template <typename Rec, typename Add>
void ScanEntries(TFileTable<Rec>& table, int icon, Add add)
{
    // Entry records run to tens of kilobytes: one buffer for the pass.
    auto rec = std::make_unique<Rec>();
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n) {
        // Records that cannot be read and records no longer live are skipped without ending the
        // pass, so a gap in the table does not hide the entries after it.
        if (!table.ReadRecord(n, *rec) || !TFileTable<Rec>::IsLive(*rec))
            continue;
        // An entry that names no zone is not reported, as it could never appear under a zone.
        const std::bitset<TfrmZone::kZoneCount> zones = ZonesOf(*rec);
        if (zones.any())
            add(icon, rec->Name.str(), zones);
    }
}

// The item model of the list: a drag carries the items' keys under the window's own type.
class TZoneItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {QString::fromLatin1(TfrmZone::kItemMimeType)}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // A selected row arrives as one index per column, but only column 0 holds the key, so the
        // other column is passed over. Keys are joined by line feeds, which KeysOf splits on
        // again.
        QStringList keys;
        for (const QModelIndex& index : indexes)
            if (index.column() == 0)
                keys << index.data(kKeyRole).toString();
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(TfrmZone::kItemMimeType), keys.join(QLatin1Char('\n')).toLatin1());
        return data;
    }
    // Move is the one action on offer: a point holds a single zone number, so a drop changes that
    // number and leaves no copy behind.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
};

// Cause and effect rows have empty keys, and empty parts are dropped here. A drag of such rows
// therefore gives an empty list, just like a drag from elsewhere, and eventFilter refuses both.
QStringList KeysOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(TfrmZone::kItemMimeType)))
        return {};
    return QString::fromLatin1(data->data(QString::fromLatin1(TfrmZone::kItemMimeType)))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

TfrmZone::TfrmZone(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZone"));
    setWindowTitle(QStringLiteral("Zone Manager"));
    resize(820, 520);
    auto* outer = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    QAction* selectAll = file->addAction(QStringLiteral("Select All"));
    selectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    QAction* back = file->addAction(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("mnuClose"));
    outer->setMenuBar(menu);
    connect(selectAll, &QAction::triggered, this, &TfrmZone::mnuSelectAllClick);
    connect(back, &QAction::triggered, this, &TfrmZone::mnuCloseClick);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    lstZone = Named(new QTreeWidget(this), "lstZone");
    lstZone->setHeaderLabels({QStringLiteral("Zones")});
    lstZone->setRootIsDecorated(false);
    lstZone->setSelectionMode(QAbstractItemView::SingleSelection);
    lstZone->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstZone->setUniformRowHeights(true);
    lstZone->setAcceptDrops(true);
    lstZone->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, not at the view itself, so the
    // filter has to sit there.
    lstZone->viewport()->installEventFilter(this);
    lstZone->setMaximumWidth(170);
    // One row per zone, made once: the list relies on row n being zone n.
    const QIcon empty = TNavigatorView::Picture(kEmptyZoneIcon);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(kZoneCount);
    for (int zone = 0; zone < kZoneCount; ++zone) {
        auto* row = new QTreeWidgetItem({QStringLiteral("Zone %1").arg(zone)});
        row->setIcon(0, empty);
        row->setData(0, kIconRole, kEmptyZoneIcon);
        rows << row;
    }
    lstZone->addTopLevelItems(rows);
    body->addWidget(lstZone);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("View Items from Selection:"), this));
    cmbViewPnls = Named(new QComboBox(this), "cmbViewPnls");
    cmbViewPnls->setMaxVisibleItems(64);
    cmbViewPnls->setMinimumWidth(220);
    top->addWidget(cmbViewPnls, 1);
    radIcons = Named(new QRadioButton(QStringLiteral("Icons"), this), "radIcons");
    radList = Named(new QRadioButton(QStringLiteral("List"), this), "radList");
    // Set before the toggled signal is connected below; it agrees with the stack, whose first page
    // is the list view.
    radList->setChecked(true);
    top->addWidget(radIcons);
    top->addWidget(radList);
    right->addLayout(top);
    lblZnDesc = Named(new QLabel(this), "lblZnDesc");
    QFont bold = lblZnDesc->font();
    bold.setBold(true);
    lblZnDesc->setFont(bold);
    right->addWidget(lblZnDesc);

    FItems = new TZoneItemModel(0, 2, this);
    FItems->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location Text")});
    lstZoneItmList = Named(new QTreeView(this), "lstZoneItmList");
    lstZoneItmList->setModel(FItems);
    lstZoneItmList->setRootIsDecorated(false);
    lstZoneItmList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstZoneItmList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstZoneItmList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstZoneItmList->setDragEnabled(true);
    lstZoneItmList->setDragDropMode(QAbstractItemView::DragOnly);
    lstZoneItmList->setColumnWidth(0, 400);
    lstZoneItmList->setColumnWidth(1, 200);
    lstZoneItmIcons = Named(new QListView(this), "lstZoneItmIcons");
    lstZoneItmIcons->setModel(FItems);
    // Both views show one selection.
    lstZoneItmIcons->setSelectionModel(lstZoneItmList->selectionModel());
    lstZoneItmIcons->setViewMode(QListView::IconMode);
    lstZoneItmIcons->setIconSize(QSize(32, 32));
    lstZoneItmIcons->setGridSize(QSize(150, 70));
    lstZoneItmIcons->setWordWrap(true);
    lstZoneItmIcons->setResizeMode(QListView::Adjust);
    lstZoneItmIcons->setMovement(QListView::Static);
    lstZoneItmIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstZoneItmIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These two lines have to follow setMovement: a static list view switches dragging off, and
    // this switches it on again.
    lstZoneItmIcons->setDragEnabled(true);
    lstZoneItmIcons->setDragDropMode(QAbstractItemView::DragOnly);
    lstZoneItm = Named(new QStackedWidget(this), "lstZoneItm");
    lstZoneItm->addWidget(lstZoneItmList);
    lstZoneItm->addWidget(lstZoneItmIcons);
    right->addWidget(lstZoneItm, 1);
    lblloctxt = Named(new QLabel(this), "lblloctxt");
    lblloctxt->setWordWrap(true);
    right->addWidget(lblloctxt);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Highlight items, then Drag and Drop onto a Zone"), this), 1);
    btnBack = Named(new QPushButton(QStringLiteral("Close"), this), "btnBack");
    bottom->addWidget(btnBack);
    outer->addLayout(bottom);

    // The handlers are connected last, so nothing done while building the widgets can call them.
    // Watching radIcons alone is enough, because the two radio buttons exclude each other and it
    // toggles on either choice.
    connect(btnBack, &QPushButton::clicked, this, &TfrmZone::btnBackClick);
    connect(lstZone, &QTreeWidget::itemSelectionChanged, this, &TfrmZone::lstZoneSelectItem);
    connect(cmbViewPnls, &QComboBox::currentIndexChanged, this, &TfrmZone::cmbViewPnlsChange);
    connect(radIcons, &QRadioButton::toggled, this, &TfrmZone::radviewClick);
    connect(lstZoneItmList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmZone::lstZoneItmSelectItem);
}

void TfrmZone::SetNetwork(TNetwork& network)
{
    // Only the address is kept, so the project has to outlive the use of this window.
    FNetwork = &network;
    // The entries cannot change while the window is open: one pass per opening serves every fill.
    FCEZones.clear();
    FCEZonesBuilt = false;
}

void TfrmZone::FillPanelList()
{
    // Without the blocker, clearing the box and adding its first entry would each run
    // cmbViewPnlsChange and scan the records for a half-built list.
    const QSignalBlocker block(cmbViewPnls);
    cmbViewPnls->clear();
    if (FNetwork && FNetwork->FNodes) {
        TNetNode& nodes = *FNetwork->FNodes;
        // The loop moves the current record of the node table; it is noted here and put back
        // afterwards, so callers still find the panel they were on.
        const int current = nodes.FRecNo;
        for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
            // Panels with protocol 'L' are not offered in the chooser.
            if (nodes.FRecord.Protocol == 'L')
                continue;
            cmbViewPnls->addItem(QStringLiteral("%1 - ").arg(int(nodes.FRecord.NodeNumber), 2, 10, QLatin1Char('0'))
                                     + nodes.FRecord.Name.str(),
                                 nodes.FRecNo);
        }
        nodes.GotoRecord(current);
    }
    // With no panel listed this call has no effect, and the entry added next becomes current by
    // itself, as a combo box selects the first item put into an empty list.
    cmbViewPnls->setCurrentIndex(0);
    cmbViewPnls->addItem(kCauseAndEffects, -1);
}

bool TfrmZone::IsCauseEffectView() const
{
    // The data of a chooser entry is a panel's record number; the -1 of the cause and effect entry
    // is what tells the two views apart.
    return cmbViewPnls->currentData().toInt() < 0;
}

int TfrmZone::ViewPanelRecNo() const
{
    return cmbViewPnls->currentData().toInt();
}

int TfrmZone::ZoneIcon(int zone) const
{
    const QTreeWidgetItem* row = lstZone->topLevelItem(zone);
    return row ? row->data(0, kIconRole).toInt() : -1;
}

void TfrmZone::SetZoneIcon(int zone, int icon)
{
    // A zone without a row is ignored. An unchanged picture is left alone, which spares the
    // repaint when many points mark the same zone.
    QTreeWidgetItem* row = lstZone->topLevelItem(zone);
    if (!row || row->data(0, kIconRole).toInt() == icon)
        return;
    row->setData(0, kIconRole, icon);
    row->setIcon(0, TNavigatorView::Picture(icon));
}

// The row position is the zone number; -1 means that no row is selected.
int TfrmZone::SelectedZone() const
{
    const QList<QTreeWidgetItem*> selected = lstZone->selectedItems();
    return selected.isEmpty() ? -1 : lstZone->indexOfTopLevelItem(selected.front());
}

void TfrmZone::SelectZone(int zone)
{
    if (QTreeWidgetItem* row = lstZone->topLevelItem(zone)) {
        lstZone->setCurrentItem(row);
        row->setSelected(true);
    }
}

void TfrmZone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; the form is not set up again for that.
    if (!event->spontaneous())
        FormShow();
}

void TfrmZone::FormShow()
{
    {
        // Selecting zone 0 would call lstZoneSelectItem, which goes by the zone pictures, and
        // these are only brought up to date below. The items are therefore filled directly after
        // the marking.
        const QSignalBlocker block(lstZone);
        lstZone->clearSelection();
        SelectZone(0);
    }
    MarkUsedZones();
    FillZoneItems(0);
    QFont f = lstZoneItmList->font();
    f.setBold(FBoldFonts);
    lstZoneItmList->setFont(f);
    lstZoneItmIcons->setFont(f);
    SortItems();
}

bool TfrmZone::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// Each activation of the window goes back to zone 0. When that row is already both selected and
// current, as it is right after FormShow, nothing is filled a second time.
void TfrmZone::FormActivate()
{
    QTreeWidgetItem* first = lstZone->topLevelItem(0);
    if (!first || (SelectedZone() == 0 && lstZone->currentItem() == first))
        return;
    {
        const QSignalBlocker block(lstZone);
        lstZone->clearSelection();
        SelectZone(0);
    }
    // The items shown belong to the zone selected, as after a click on it.
    lstZoneSelectItem();
}

void TfrmZone::closeEvent(QCloseEvent* event)
{
    lstZoneItmList->clearSelection();
    QDialog::closeEvent(event);
}

// Reads every entry once and keeps its zones as a bit set, so that a click on a zone tests one bit
// per entry instead of reading the tables again. The flag keeps the result until SetNetwork clears
// it, and a second call returns at once.
void TfrmZone::BuildCEZoneIndex()
{
    if (FCEZonesBuilt || !FNetwork)
        return;
    FCEZonesBuilt = true;
    const auto add = [this](int icon, const QString& name, const std::bitset<kZoneCount>& zones) {
        FCEZones.push_back({icon, name, zones});
    };
    TNetwork& net = *FNetwork;
    // In the order the list shows the kinds.
    if (net.FActions)
        ScanEntries(*net.FActions, kActionIcon, add);
    if (net.FDisablements)
        ScanEntries(*net.FDisablements, kDisablementIcon, add);
    if (net.FTests)
        ScanEntries(*net.FTests, kTestIcon, add);
    if (net.FGroups)
        ScanEntries(*net.FGroups, kGroupIcon, add);
    if (net.FModes)
        ScanEntries(net.FModes->FHeaders, kModeIcon, add);
}

void TfrmZone::MarkUsedZones()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Old marks are taken off first, since the view may have changed to a panel that uses other
    // zones.
    for (int zone = 0; zone < kZoneCount; ++zone)
        if (ZoneIcon(zone) == kUsedZoneIcon)
            SetZoneIcon(zone, kEmptyZoneIcon);
    const auto mark = [this](int zone) {
        // A stored zone number beyond the rows has no picture to change and is ignored.
        if (zone >= 0 && zone < kZoneCount)
            SetZoneIcon(zone, kUsedZoneIcon);
    };
    if (IsCauseEffectView()) {
        BuildCEZoneIndex();
        // The entries' bit sets are merged first, so each used row is marked once however many
        // entries name the zone.
        std::bitset<kZoneCount> used;
        for (const TCEZoneEntry& e : FCEZones)
            used |= e.Zones;
        for (int zone = 0; zone < kZoneCount; ++zone)
            if (used.test(size_t(zone)))
                mark(zone);
    } else if (const int panel = ViewPanelRecNo(); FNetwork && panel >= 0) {
        TNetNode& nodes = *FNetwork->FNodes;
        TLoop& loops = *nodes.FLoops;
        TDevice& devices = *loops.FDevices;
        TSubDevice& subs = *devices.FSubDevices;
        // FindNextOfNode and FindNextOfLoop get no position and go on from where the last find
        // stopped. The body must therefore not move the loop or device table; looking up points in
        // the sub-device table is harmless to both.
        for (bool l = loops.FindFirstOfNode(panel); l; l = loops.FindNextOfNode(panel)) {
            const int loop = loops.FRecNo;
            for (bool d = devices.FindFirstOfLoop(loop); d; d = devices.FindNextOfLoop(loop)) {
                RDeviceTemplateV2 tpl;
                GetDeviceTemplate(devices.FRecord.DeviceType, tpl);
                // The template of the device type says how many points to look for; a point
                // without a record is skipped, not taken as the end.
                for (int k = 0; k < tpl.SubAddressCount; ++k)
                    if (subs.FindSubAddress(devices.FRecNo, k))
                        mark(subs.FRecord.Zone);
            }
        }
        TLocalIO& lio = *nodes.FLocalIO;
        for (int type = 0; type < kLocalIOTypes; ++type)
            if (lio.FindType(uint16_t(panel), type))
                mark(lio.FRecord.Zone);
        TIOModule& modules = *nodes.FIOModules;
        TIOChannel& channels = *modules.FChannels;
        for (bool m = modules.FindFirstOfNode(uint16_t(panel)); m; m = modules.FindNextOfNode(uint16_t(panel)))
            for (int n = 1; n <= TIOChannel::ChannelsPerModule; ++n)
                if (channels.FindChannel(uint16_t(modules.FRecNo), n))
                    mark(channels.FRecord.Zone);
    }
    QApplication::restoreOverrideCursor();
}

// Adds one row of two cells, which the model then owns. An empty key marks a row that cannot be
// moved, and a negative icon number leaves the row without a picture.
void TfrmZone::AddItem(const QString& key, int icon, const QString& caption, const QString& location)
{
    auto* name = new QStandardItem(caption);
    name->setData(key, kKeyRole);
    name->setData(icon, kIconRole);
    if (icon >= 0)
        name->setIcon(TNavigatorView::Picture(icon));
    FItems->appendRow({name, new QStandardItem(location)});
}

// Rows are appended in the order of the tables; sorting is left to the callers, each of which runs
// SortItems afterwards.
void TfrmZone::FillZoneItems(int zone)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblZnDesc->setText(QStringLiteral("Viewing Zone ") + QString::number(zone));
    // Removing the rows, rather than clearing the model, keeps the column headings.
    FItems->removeRows(0, FItems->rowCount());
    if (IsCauseEffectView()) {
        BuildCEZoneIndex();
        if (zone >= 0 && zone < kZoneCount)
            for (const TCEZoneEntry& e : FCEZones)
                if (e.Zones.test(size_t(zone)))
                    AddItem(QString(), e.Icon, e.Name, QString());
    } else if (const int panel = ViewPanelRecNo(); FNetwork && panel >= 0) {
        AddLoopItems(panel, zone);
        AddLocalIOItems(panel, zone);
        AddChannelItems(panel, zone);
    }
    lblloctxt->setText(FItems->rowCount() == 0
                           ? kEmptyZone
                           : QString::number(FItems->rowCount()) + QStringLiteral(" Item(s) in Current Zone"));
    QApplication::restoreOverrideCursor();
}

void TfrmZone::AddLoopItems(int panelRecNo, int zone)
{
    TNetNode& nodes = *FNetwork->FNodes;
    if (!nodes.GotoRecord(panelRecNo))
        return;
    const RNodeRec panel = nodes.FRecord;
    const int highest = TLoop::MaxAddressOf(panel.Protocol);
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    for (bool l = loops.FindFirstOfNode(panelRecNo); l; l = loops.FindNextOfNode(panelRecNo)) {
        const int loop = loops.FRecNo;
        // Loop numbers are stored from 0 and shifted by the panel's offset: LoopNumber 1 with
        // LoopOffset 4 is shown as "L6".
        const QString loopText = QStringLiteral("L") + QString::number(loops.FRecord.LoopNumber + panel.LoopOffset + 1);
        for (bool d = devices.FindFirstOfLoop(loop); d; d = devices.FindNextOfLoop(loop)) {
            const RDeviceRec& device = devices.FRecord;
            // Above the panel's own addresses stand base sounders and other helpers, which the
            // list leaves out, except the two types that live up there.
            if (device.Address > highest && device.DeviceType != 71 && device.DeviceType != 72)
                continue;
            RDeviceTemplateV2 tpl;
            GetDeviceTemplate(device.DeviceType, tpl);
            // Type 79 lists at most its first point, whatever its template says; a template with
            // no points still gives 0.
            const int points = device.DeviceType == 79 ? std::min(tpl.SubAddressCount, 1) : tpl.SubAddressCount;
            for (int k = 0; k < points; ++k) {
                // The lookup has to come first: it loads the point whose zone is compared after
                // it.
                if (!subs.FindSubAddress(devices.FRecNo, k) || subs.FRecord.Zone != zone)
                    continue;
                // The key is the letter E and the point's record number; MoveSelectedItems goes
                // straight to the record with it.
                const QString key = QStringLiteral("E") + QString::number(subs.FRecNo);
                const QString location = subs.FRecord.Location.str();
                // The first point stands for the device itself and has no suffix, as in "L6 007 -
                // ..."; the later ones show their number, as in "L6 007.2 - ...", and share one
                // picture.
                if (k == 0)
                    AddItem(key, device.HasBaseSounder == 1 ? kBaseSounderHostIcon : KindIcon(tpl.Kind),
                            loopText + QLatin1Char(' ') + Address3(device.Address) + QStringLiteral(" - ") + tpl.LongName,
                            location);
                else
                    AddItem(key, kSubAddressIcon,
                            loopText + QLatin1Char(' ') + Address3(device.Address) + QLatin1Char('.') + QString::number(k)
                                + QStringLiteral(" - ") + tpl.LongName,
                            location);
            }
        }
    }
}

void TfrmZone::AddLocalIOItems(int panelRecNo, int zone)
{
    TNetNode& nodes = *FNetwork->FNodes;
    if (!nodes.GotoRecord(panelRecNo))
        return;
    const char protocol = nodes.FRecord.Protocol;
    const bool variant = nodes.IsVariantPanel();
    TLocalIO& lio = *nodes.FLocalIO;
    for (int type = 0; type < kLocalIOTypes; ++type) {
        // The order of the tests matters: FindType loads the record whose zone is then compared,
        // and hidden types are not looked up at all.
        if (!LocalIOShown(type, protocol, FLiteProject, variant) || !lio.FindType(uint16_t(panelRecNo), type)
            || lio.FRecord.Zone != zone)
            continue;
        // This key holds the type, not a record number, so it has a meaning only together with the
        // panel chosen in the box. Types 0 to 9 get the input picture, 10 to 24 the output
        // picture.
        AddItem(QStringLiteral("p") + QString::number(type), type <= 9 ? kLocalInputIcon : kLocalOutputIcon,
                GetLocalIOName(type, variant), lio.FRecord.Location.str());
    }
}

void TfrmZone::AddChannelItems(int panelRecNo, int zone)
{
    TIOModule& modules = *FNetwork->FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    for (bool m = modules.FindFirstOfNode(uint16_t(panelRecNo)); m; m = modules.FindNextOfNode(uint16_t(panelRecNo))) {
        const RIOModuleRec module = modules.FRecord;
        // Channels are numbered from 1, unlike the points of a device and the local I/O types,
        // which start at 0.
        for (int n = 1; n <= TIOChannel::ChannelsPerModule; ++n) {
            if (!ChannelListed(module.ModuleType, n) || !channels.FindChannel(uint16_t(module.RecNo), n)
                || channels.FRecord.Zone != zone)
                continue;
            AddItem(QStringLiteral("I") + QString::number(channels.FRecNo),
                    channels.FRecord.IsOutput ? kOutputChannelIcon : kChannelIcon, ChannelCaption(module, n),
                    channels.FRecord.Location.str());
        }
    }
}

void TfrmZone::SortItems()
{
    FItems->sort(0, Qt::AscendingOrder);
}

int TfrmZone::ItemCount() const
{
    return FItems->rowCount();
}

// A row outside the list gives an empty string, because an invalid index has no data.
QString TfrmZone::ItemKey(int row) const
{
    return FItems->index(row, 0).data(kKeyRole).toString();
}

QString TfrmZone::ItemCaption(int row) const
{
    return FItems->index(row, 0).data().toString();
}

QString TfrmZone::ItemLocation(int row) const
{
    return FItems->index(row, 1).data().toString();
}

int TfrmZone::ItemIcon(int row) const
{
    return FItems->index(row, 0).data(kIconRole).toInt();
}

QStringList TfrmZone::SelectedKeys() const
{
    QStringList keys;
    for (const QModelIndex& index : lstZoneItmList->selectionModel()->selectedRows(0))
        keys << index.data(kKeyRole).toString();
    return keys;
}

void TfrmZone::SelectItems(const QStringList& keys)
{
    QItemSelection selection;
    // Both cells of a row are taken, because selectedRows counts a row only when all its columns
    // are selected.
    for (int row = 0; row < FItems->rowCount(); ++row)
        if (keys.contains(ItemKey(row)))
            selection.select(FItems->index(row, 0), FItems->index(row, 1));
    lstZoneItmList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Builds the same data as a drag of the selected rows would carry; the caller owns the result.
QMimeData* TfrmZone::SelectionMimeData() const
{
    return FItems->mimeData(lstZoneItmList->selectionModel()->selectedRows(0));
}

// Works in two modes over the same keys. Move writes the zone into each record and posts it at
// once; Detail changes no record and only describes the item in the label. A key whose record is
// not found is skipped and the rest are still handled.
void TfrmZone::MoveSelectedItems(int zone, TMoveMode mode, const QStringList& keys)
{
    if (!FNetwork)
        return;
    TNetNode& nodes = *FNetwork->FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    TIOChannel& channels = *nodes.FIOModules->FChannels;
    TLocalIO& lio = *nodes.FLocalIO;
    const bool move = mode == TMoveMode::Move;
    // No point is given a zone its panel could not hold.
    if (move && (zone < 0 || zone > nodes.MaxZoneNumber() || zone >= kZoneCount))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& key : keys) {
        // The first character picks the table and the rest is the number: "E152" is the loop point
        // in record 152. An empty key, as cause and effect rows have, gives no number and is
        // skipped.
        const QChar kind = key.isEmpty() ? QChar() : key.front();
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        if (!ok)
            continue;
        if (kind == QLatin1Char('E')) {
            if (!subs.GotoRecord(n) || subs.FRecord.Deleted != 0 || !devices.GotoRecord(subs.FRecord.DeviceKey))
                continue;
            // Copied, so the values stay at hand whatever record the device table is moved to
            // later.
            const RDeviceRec device = devices.FRecord;
            if (move) {
                // A base sounder sounds for the zone of the device it carries.
                if (device.HasBaseSounder == 1 && subs.FindSubAddress(device.BaseSounderRecNo, 0)) {
                    subs.FRecord.Zone = uint16_t(zone);
                    subs.Post();
                }
                // The search for the base sounder's point may have moved the table off the point
                // itself. Without going back to record n, the zone would be written to the wrong
                // record.
                if (subs.GotoRecord(n)) {
                    subs.FRecord.Zone = uint16_t(zone);
                    subs.Post();
                }
            } else {
                RDeviceTemplateV2 tpl;
                GetDeviceTemplate(device.DeviceType, tpl);
                QString loop;
                // The loop name is cut out of the row's caption: "L6 007 - ..." loses its first
                // letter, and the part before the first blank is "6". The match asks for a single
                // hit, since a record number occurs once in the list.
                for (const QModelIndex& index : FItems->match(FItems->index(0, 0), kKeyRole, key, 1, Qt::MatchExactly))
                    loop = index.data().toString().mid(1).section(QLatin1Char(' '), 0, 0);
                lblloctxt->setText(QStringLiteral(" Selected item on Loop ") + loop + QStringLiteral(": ") + tpl.LongName
                                   + QLatin1Char(' ') + Address3(device.Address) + QLatin1Char('.')
                                   + QString::number(subs.FRecord.SubAddress) + QStringLiteral("     ")
                                   + QStringLiteral("Location Text") + QStringLiteral(": ") + subs.FRecord.Location.str());
            }
        } else if (kind == QLatin1Char('I')) {
            if (!channels.GotoRecord(n))
                continue;
            if (move) {
                channels.FRecord.Zone = uint16_t(zone);
                channels.Post();
            } else {
                lblloctxt->setText(QStringLiteral("Selected I/O Channel Location Text: ") + channels.FRecord.Location.str());
            }
        } else if (kind == QLatin1Char('p')) {
            // The key has no panel in it, so the one in the chooser is used; the cause and effect
            // view has none and ends here.
            const int panel = ViewPanelRecNo();
            if (panel < 0 || !lio.FindType(uint16_t(panel), n))
                continue;
            if (move) {
                lio.FRecord.Zone = uint16_t(zone);
                lio.Post();
            } else {
                lblloctxt->setText(QStringLiteral("Selected Local I/O item Location Text: ") + lio.FRecord.Location.str());
            }
        }
    }
    QApplication::restoreOverrideCursor();
    // The list is read again for the zone still selected, so that the moved points disappear from
    // it. The drop handler then relies on the new row count.
    if (move && SelectedZone() >= 0)
        FillZoneItems(SelectedZone());
}

void TfrmZone::lstZoneSelectItem()
{
    lblloctxt->setText(kEmptyZone);
    const int zone = SelectedZone();
    if (zone >= 0) {
        // The picture serves as a shortcut: a zone marked empty is shown without searching the
        // tables. This holds only as long as MarkUsedZones and the drop handler keep the pictures
        // in step with the records.
        if (ZoneIcon(zone) == kEmptyZoneIcon) {
            lblZnDesc->setText(QStringLiteral("Viewing Zone ") + QString::number(zone));
            FItems->removeRows(0, FItems->rowCount());
        } else {
            FillZoneItems(zone);
        }
    } else if (FItems->rowCount() == 0) {
        if (QTreeWidgetItem* current = lstZone->currentItem())
            SetZoneIcon(lstZone->indexOfTopLevelItem(current), kEmptyZoneIcon);
    }
    SortItems();
}

void TfrmZone::cmbViewPnlsChange()
{
    lstZoneItmList->clearSelection();
    MarkUsedZones();
    // The selected zone is kept when the panel changes; with none selected, the -1 becomes zone 0.
    FillZoneItems(std::max(SelectedZone(), 0));
    SortItems();
}

void TfrmZone::lstZoneItmSelectItem()
{
    // Selection changes made while the window is hidden are not worth a text, and the label is set
    // again when the form is shown.
    if (!isVisible())
        return;
    // One selected row is described through the Detail mode, several are only counted. A single
    // cause and effect row has an empty key, which that mode skips, so the label stays as it was.
    const QStringList keys = SelectedKeys();
    if (keys.isEmpty())
        lblloctxt->setText(FItems->rowCount() == 0
                               ? kEmptyZone
                               : QString::number(FItems->rowCount()) + QStringLiteral(" Item(s) in Current Zone"));
    else if (keys.size() == 1)
        MoveSelectedItems(SelectedZone(), TMoveMode::Detail, keys);
    else
        lblloctxt->setText(QString::number(keys.size()) + QStringLiteral(" Items Selected"));
}

// Answers for hovering and for dropping alike, and gives -1 where a drop is refused: in the cause
// and effect view, off the rows, on the zone already selected, or above the highest zone of the
// project. On the way it updates the label as a hint to the user.
int TfrmZone::DropZoneAt(const QPoint& at)
{
    if (IsCauseEffectView())
        return -1;
    QTreeWidgetItem* row = lstZone->itemAt(at);
    if (!row)
        return -1;
    const int zone = lstZone->indexOfTopLevelItem(row);
    const int selected = SelectedZone();
    if (selected >= 0 && zone == selected) {
        lblloctxt->setText(QStringLiteral("Item(s) already in current Zone"));
        return -1;
    }
    if (FNetwork && zone > FNetwork->FNodes->MaxZoneNumber())
        return -1;
    if (selected >= 0)
        lblloctxt->setText(QStringLiteral("Move item(s) to Zone ") + QString::number(zone));
    return zone;
}

bool TfrmZone::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lstZone->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events. Returning
        // true keeps the tree's own drag handling from answering as well.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!KeysOf(drag->mimeData()).isEmpty() && DropZoneAt(drag->position().toPoint()) >= 0)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList keys = KeysOf(drop->mimeData());
        // The keys are looked at first, so a foreign drag is turned away without changing the
        // label.
        const int zone = keys.isEmpty() ? -1 : DropZoneAt(drop->position().toPoint());
        if (zone < 0) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The move has to come before the pictures, because it refills the list for the zone the
        // points came from. Traced: when the only item of zone 3 is dropped on zone 8, zone 8 is
        // marked used, the list for zone 3 comes back with 0 rows, and zone 3 is marked empty.
        MoveSelectedItems(zone, TMoveMode::Move, keys);
        SetZoneIcon(zone, kUsedZoneIcon);
        const int selected = SelectedZone();
        if (FItems->rowCount() == 0 && selected >= 0)
            SetZoneIcon(selected, kEmptyZoneIcon);
        if (FItems->rowCount() == 0)
            lblloctxt->setText(kEmptyZone);
        SortItems();
        return true;
    }
    default: return QDialog::eventFilter(watched, event);
    }
}

void TfrmZone::radviewClick()
{
    lstZoneItm->setCurrentWidget(radIcons->isChecked() ? static_cast<QWidget*>(lstZoneItmIcons)
                                                       : static_cast<QWidget*>(lstZoneItmList));
}

void TfrmZone::mnuSelectAllClick()
{
    // Selecting through the list view takes whole rows, and the icon view shows the same selection
    // because the two share one selection model. The focus then goes to whichever view is on top.
    lstZoneItmList->selectAll();
    lstZoneItm->currentWidget()->setFocus();
}

// Moves are posted as they are dropped, so closing has nothing left to save and takes nothing
// back.
void TfrmZone::mnuCloseClick()
{
    done(mrOk);
}

void TfrmZone::btnBackClick()
{
    done(mrOk);
}
