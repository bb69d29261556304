// The panel editor's network interface page: how the edited panel responds to each event type of
// every other panel (five tables of event bits), and the network's Global Class B node pair.
#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNewPanel.h"
#include "platform/Dialogs.h"

namespace {

// Data columns run from 1 to kEventColumns, because column 0 holds the row's name. Column c stands
// for bit c - 1 of an event word, so the order of kColumnNames and kMenuNames must follow the
// bits.
constexpr int kEventColumns = 10;
constexpr int kTableRole = Qt::UserRole + 1;  // column 0 of a child: its table; of a parent: its panel
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kClassBOff = QStringLiteral("0 (OFF : Closed Loop)");
const char* const kChildNames[5] = {"Process", "Display", "Log", "Print", "Buzz "};
const char* const kColumnNames[kEventColumns] = {"Fire",  "Evac",  "Alert", "PreAlarm", "Security",
                                                 "Fault", "Disab", "Tech",  "Test",     "Status"};
const char* const kMenuNames[kEventColumns] = {"Fire",  "Evacuate",     "Alert",      "Pre-Alarm", "Security",
                                               "Fault", "Disablements", "Tech-Alarm", "Test Mode", "Status"};
const QString kClassBWarning = QStringLiteral(
    "WARNING! Open ended network configuration has the following network restrictions\n"
    "- Transferring configuration files across the network is not possible\n"
    "- Use of Tarsk repeater panels are not permitted\n"
    "- View/enable/disable functions across the network are not supported\n"
    "- Slower network response times\n"
    "- Less tolerant to network cable faults");

// Folds several cell values into one: all True gives True, all False gives False, and a mixture
// gives the empty string, which SetCell shows as a partly checked box. For example {True, False,
// True} gives the empty string. An empty list already passes the first test and gives True.
QString Combine(const QList<QString>& values)
{
    if (std::all_of(values.begin(), values.end(), [](const QString& v) { return v == kTrue; }))
        return kTrue;
    if (std::all_of(values.begin(), values.end(), [](const QString& v) { return v == kFalse; }))
        return kFalse;
    return QString();
}

}  // namespace

// Creates the widgets without any panel data; LoadMatrix and BuildClassBLists fill them later. The
// page has no parent here, so the caller has to take ownership by placing it in a parent widget.
QWidget* TfrmNode::BuildNetworkPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNetwork"));
    auto* column = new QVBoxLayout(page);
    for (const char* text : {"The panel will only respond to the checked event types from other panels on the network",
                             "Click the + button next to each network panel icon to view the event response options"})
        column->addWidget(new QLabel(QString::fromLatin1(text)));

    dxtNetInterface = new QTreeWidget;
    dxtNetInterface->setObjectName(QStringLiteral("dxtNetInterface"));
    QStringList headers{QStringLiteral("Panel")};
    for (const char* name : kColumnNames)
        headers << QString::fromLatin1(name);
    dxtNetInterface->setHeaderLabels(headers);
    dxtNetInterface->setHeaderHidden(false);
    // The two bands: "Network" over the panel column, "Event" over the ten event columns.
    dxtNetInterface->headerItem()->setToolTip(0, QStringLiteral("Network"));
    for (int c = 1; c <= kEventColumns; ++c)
        dxtNetInterface->headerItem()->setToolTip(c, QStringLiteral("Event"));
    dxtNetInterface->setColumnWidth(0, 200);
    for (int c = 1; c <= kEventColumns; ++c)
        dxtNetInterface->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    dxtNetInterface->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(dxtNetInterface, 1);
    BuildMatrixMenu();
    // The requested position is relative to the tree's viewport, not to the tree with its header,
    // so it must be mapped from the viewport or the menu would open too high.
    connect(dxtNetInterface, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popmnu->popup(dxtNetInterface->viewport()->mapToGlobal(at)); });
    // The signal also fires when the code itself changes a cell, and for texts and icons in column
    // 0. The busy flag keeps those changes out; without it each SetCell would start another
    // ToggleMatrixCell. For a user's click the check state is already new, while the stored string
    // is still old until ToggleMatrixCell replaces it.
    connect(dxtNetInterface, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int c) {
        if (!m_matrixBusy && c >= 1 && c <= kEventColumns)
            ToggleMatrixCell(item, c, item->checkState(c) == Qt::Checked);
    });
    for (const char* text : {"NOTE - if the process box is checked for the Status event, then the panel will respond "
                             "to the Reset,",
                             "Acknowledge and Re-sound controls from the selected network panel. Right click for "
                             "options."})
        column->addWidget(new QLabel(QString::fromLatin1(text)));

    grpClass = new QGroupBox(QStringLiteral("Open Ended Network Configuration"));
    grpClass->setObjectName(QStringLiteral("grpClass"));
    auto* grid = new QGridLayout(grpClass);
    cmbClassb1 = new QComboBox;
    cmbClassb1->setObjectName(QStringLiteral("cmbClassb1"));
    cmbClassb2 = new QComboBox;
    cmbClassb2->setObjectName(QStringLiteral("cmbClassb2"));
    grid->addWidget(new QLabel(QStringLiteral("First Node :")), 0, 0);
    grid->addWidget(cmbClassb1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Last Node :")), 0, 2);
    grid->addWidget(cmbClassb2, 0, 3);
    grid->setColumnStretch(4, 1);
    column->addWidget(grpClass);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // lists from code does not bring up the warning.
    for (QComboBox* list : {cmbClassb1, cmbClassb2})
        connect(list, &QComboBox::activated, this, [this] { cmbClassbChange(); });
    return page;
}

// Builds the right-click menu, whose actions work on a whole event column over all panels, not on
// the row under the pointer. The actions call SetMatrixColumn, where column 0 means all ten event
// columns.
void TfrmNode::BuildMatrixMenu()
{
    popmnu = new QMenu(this);
    popmnu->setObjectName(QStringLiteral("popmnu"));
    QMenu* all = popmnu->addMenu(QStringLiteral("All Event Types"));
    QAction* check = all->addAction(QStringLiteral("Check All"), this, [this] { SetMatrixColumn(0, true); });
    check->setObjectName(QStringLiteral("mnuCheckAll"));
    QAction* uncheck = all->addAction(QStringLiteral("UnCheck All"), this, [this] { SetMatrixColumn(0, false); });
    uncheck->setObjectName(QStringLiteral("mnuUnCheckAll"));
    popmnu->addSeparator();
    // The tag counts from 0 and the tree's event columns from 1, hence tag + 1: tag 2 (Alert)
    // works on column 3 and its actions are named mnuCheck2 and mnuUnCheck2. The lambdas copy the
    // tag, since the loop variable is gone when an action runs.
    for (int tag = 0; tag < kEventColumns; ++tag) {
        QMenu* event = popmnu->addMenu(QString::fromLatin1(kMenuNames[tag]));
        event->addAction(QStringLiteral("Check All"), this, [this, tag] { SetMatrixColumn(tag + 1, true); })
            ->setObjectName(QStringLiteral("mnuCheck%1").arg(tag));
        event->addAction(QStringLiteral("UnCheck All"), this, [this, tag] { SetMatrixColumn(tag + 1, false); })
            ->setObjectName(QStringLiteral("mnuUnCheck%1").arg(tag));
    }
}

// ---- The matrix -------------------------------------------------------------------------------

QString TfrmNode::MatrixCell(const QTreeWidgetItem* item, int column)
{
    // The string under Qt::UserRole is the value that the code reads back. The check mark is only
    // its picture, set together with it in SetCell.
    return item->data(column, Qt::UserRole).toString();
}

// Stores the value and its check mark as a pair, so that the two cannot drift apart. Any value
// other than True or False, such as the empty string from Combine, shows as partly checked.
void TfrmNode::SetCell(QTreeWidgetItem* item, int column, const QString& value)
{
    // The earlier flag is put back instead of plain false, because LoadMatrix calls this while it
    // is busy itself. Clearing the flag here would let the rest of the load run through the
    // itemChanged handler.
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    item->setData(column, Qt::UserRole, value);
    item->setCheckState(column, value == kTrue    ? Qt::Checked
                                : value == kFalse ? Qt::Unchecked
                                                  : Qt::PartiallyChecked);
    m_matrixBusy = busy;
}

void TfrmNode::ClearNetworkMatrix()
{
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    dxtNetInterface->clear();
    m_matrixBusy = busy;
}

// Adds the row of panel n with its five table rows, or nothing when no panel has that number. The
// lookup makes panel n the current node record, so a caller that needs another record must go back
// to it afterwards. The event cells stay without a value until LoadMatrix sets them.
void TfrmNode::AddMatrixRow(int n)
{
    TNetNode& nodes = Nodes();
    if (!nodes.FindNode(n))
        return;
    const bool busy = m_matrixBusy;
    m_matrixBusy = true;
    // The icons are fetched once, with the first row added, and kept in members for later rows and
    // reloads.
    if (m_panelIcon.isNull()) {
        const QStyle* style = dxtNetInterface->style();
        m_panelIcon = style->standardIcon(QStyle::SP_ComputerIcon);
        m_lcdIcon = style->standardIcon(QStyle::SP_DesktopIcon);
        m_rowIcon = style->standardIcon(QStyle::SP_ArrowRight);
    }
    auto* parent = new QTreeWidgetItem(dxtNetInterface);
    // The number is padded to two digits, so panel 7 reads "07 - " followed by its name. FRecord
    // is the record that FindNode has just made current.
    parent->setText(0, QString::asprintf("%.2d - ", n) + nodes.FRecord.Name.str());
    parent->setData(0, kTableRole, n);
    parent->setIcon(0, nodes.FRecord.Protocol == 'L' ? m_lcdIcon : m_panelIcon);
    parent->setFlags(parent->flags() | Qt::ItemIsUserCheckable);
    for (int table = 0; table < 5; ++table) {
        auto* child = new QTreeWidgetItem(parent);
        child->setText(0, QString::fromLatin1(kChildNames[table]));
        child->setData(0, kTableRole, table);
        child->setIcon(0, m_rowIcon);
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
    }
    m_matrixBusy = busy;
}

// Rebuilds the tree from m_loaded, the edited panel's record, in two passes: first a row for each
// other panel, then the cell values from the panel's five event words per row.
void TfrmNode::LoadMatrix()
{
    TNetNode& nodes = Nodes();
    const RNodeRec own = m_loaded;
    m_matrixBusy = true;
    ClearNetworkMatrix();
    // Panel numbers run from 1 to 64. The edited panel gets no row, as the table holds its
    // responses to other panels.
    for (int n = 1; n <= 64; ++n)
        if (n != own.NodeNumber)
            AddMatrixRow(n);
    // The lookups in AddMatrixRow have moved the current record, so the edited panel's record is
    // made current again.
    nodes.GotoRecord(FRecNo);
    for (int p = 0; p < dxtNetInterface->topLevelItemCount(); ++p) {
        QTreeWidgetItem* parent = dxtNetInterface->topLevelItem(p);
        const int panel = parent->data(0, kTableRole).toInt();
        for (int j = 0; j < 5; ++j) {
            // One word holds the ten events of one table for one panel. A word of 5 has bits 0 and
            // 2 set, so columns 1 (Fire) and 3 (Alert) become True and the other eight False.
            const uint16_t word = own.NetworkEvent(j, panel);
            for (int c = 1; c <= kEventColumns; ++c)
                SetCell(parent->child(j), c, (word >> (c - 1)) & 1 ? kTrue : kFalse);
        }
        if (own.Protocol == 'L') {
            // An LCD repeater neither logs nor prints: its Log and Print rows are not shown.
            delete parent->takeChild(3);
            // Row 3 has to go before row 2, because taking row 2 first would move Print up to
            // index 2. A row that has been taken no longer belongs to the tree, so it is deleted
            // here.
            delete parent->takeChild(2);
            for (int c = 1; c <= kEventColumns; ++c)
                SetCell(parent, c, Combine({MatrixCell(parent->child(0), c), MatrixCell(parent->child(1), c)}));
        } else {
            RecomputeParent(parent);
        }
    }
    m_matrixBusy = false;
}

// Derives the panel row from whatever table rows are present, column by column. It is needed after
// table cells have been set directly, since SetCell changes one cell and leaves the parent alone.
void TfrmNode::RecomputeParent(QTreeWidgetItem* parent)
{
    for (int c = 1; c <= kEventColumns; ++c) {
        QList<QString> values;
        for (int k = 0; k < parent->childCount(); ++k)
            values << MatrixCell(parent->child(k), c);
        SetCell(parent, c, Combine(values));
    }
}

// Applies a user's click. On a panel row the value goes down to its table rows; on a table row it
// may also change the partner row, and the panel row is then worked out again.
void TfrmNode::ToggleMatrixCell(QTreeWidgetItem* item, int column, bool checked)
{
    const QString value = checked ? kTrue : kFalse;
    QTreeWidgetItem* parent = item->parent();
    if (!parent) {
        // With the row and its children all set to the same value, the result already agrees with
        // Combine and needs no further calculation.
        SetCell(item, column, value);
        for (int k = 0; k < item->childCount(); ++k)
            SetCell(item->child(k), column, value);
        return;
    }
    SetCell(item, column, value);
    // Process and Display go together: a panel that processes an event also displays it.
    QTreeWidgetItem* process = nullptr;
    QTreeWidgetItem* display = nullptr;
    // The rows are found by the table number stored in them and not by position, because the rows
    // of an LCD repeater's page are fewer.
    for (int k = 0; k < parent->childCount(); ++k) {
        const int table = parent->child(k)->data(0, kTableRole).toInt();
        if (table == 0)
            process = parent->child(k);
        else if (table == 1)
            display = parent->child(k);
    }
    // Ticking one of the pair ticks the other. If both were False and Display is ticked, Process
    // is False and Display True, so the second branch sets Process to True as well.
    if (process && display) {
        const QString p = MatrixCell(process, column);
        const QString d = MatrixCell(display, column);
        if (p == kTrue && d == kFalse)
            SetCell(display, column, kTrue);
        else if (p == kFalse && d == kTrue)
            SetCell(process, column, kTrue);
    }
    // This comes after the pairing, so that a partner row changed above is counted in the panel
    // row.
    QList<QString> values;
    for (int k = 0; k < parent->childCount(); ++k)
        values << MatrixCell(parent->child(k), column);
    SetCell(parent, column, Combine(values));
}

// Sets one event column, or all of them for column 0, on every panel row and table row. As a whole
// column gets one value, Process and Display stay in step and the panel rows need no Combine.
void TfrmNode::SetMatrixColumn(int column, bool checked)
{
    const QString value = checked ? kTrue : kFalse;
    for (int p = 0; p < dxtNetInterface->topLevelItemCount(); ++p) {
        QTreeWidgetItem* parent = dxtNetInterface->topLevelItem(p);
        for (int c = column == 0 ? 1 : column; c <= (column == 0 ? kEventColumns : column); ++c) {
            SetCell(parent, c, value);
            for (int k = 0; k < parent->childCount(); ++k)
                SetCell(parent->child(k), c, value);
        }
    }
}

// Puts the tree back into the event words of r and leaves posting to the caller. A panel without a
// row in the tree is not visited, so its words stay as they are, apart from nothing else being
// touched here.
void TfrmNode::WriteMatrix(RNodeRec& r)
{
    for (int p = 0; p < dxtNetInterface->topLevelItemCount(); ++p) {
        QTreeWidgetItem* parent = dxtNetInterface->topLevelItem(p);
        const int panel = parent->data(0, kTableRole).toInt();
        // Keeps the panel number within the range that LoadMatrix uses before it serves as an
        // index into the event words.
        if (panel < 1 || panel > 64)
            continue;
        // The Log and Print rows of an LCD repeater were removed in LoadMatrix, so the loop below
        // cannot reach these two words; they are set to zero here.
        if (r.Protocol == 'L') {
            r.NetworkEvent(2, panel) = 0;
            r.NetworkEvent(3, panel) = 0;
        }
        for (int k = 0; k < parent->childCount(); ++k) {
            QTreeWidgetItem* child = parent->child(k);
            const int table = child->data(0, kTableRole).toInt();
            // Bits 10 to 15 are no event: what the record holds there stays.
            uint16_t word = r.NetworkEvent(table, panel) & 0xFC00;
            // The reverse of the reading in LoadMatrix: column 3 set to True adds 1 << 2, which is
            // 4. The mask above has cleared the ten event bits, so an unchecked event ends up as
            // 0.
            for (int c = 1; c <= kEventColumns; ++c)
                if (MatrixCell(child, c) == kTrue)
                    word |= uint16_t(1u << (c - 1));
            r.NetworkEvent(table, panel) = word;
        }
    }
}

// ---- Global Class B ---------------------------------------------------------------------------

int TfrmNode::LeadingNumber(const QString& item)
{
    // Reads the number from the first two characters of a list entry: "07 :Name" gives 7 and "0
    // (OFF : Closed Loop)" gives 0. Empty text cannot be converted and also gives 0, the value for
    // off.
    return item.left(2).trimmed().toInt();
}

// Fills both lists and selects the stored pair, but only when which is -1; for other values the
// lists stay untouched. The lookups move the network's current node record.
void TfrmNode::BuildClassBLists(TNetwork& network, int which)
{
    if (which != -1)
        return;
    TNetNode& nodes = *network.FNodes;
    QStringList items{kClassBOff};
    // An entry starts with the panel number, because LeadingNumber later reads it back from there.
    // A number without a record gets an empty name.
    for (const QString& number : PanelNumberList(network))
        items << number + QStringLiteral(" :") + (nodes.FindNode(number.toInt()) ? nodes.FRecord.Name.str() : QString());
    // Every panel holds the same pair; the record the lookups left current answers.
    const int first = nodes.FRecord.NetworkStartNode;
    const int last = nodes.FRecord.NetworkEndNode;
    for (QComboBox* list : {cmbClassb1, cmbClassb2}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(items);
        const int wanted = list == cmbClassb1 ? first : last;
        int at = 0;
        // Starts at 1 because entry 0 is the off choice. A stored number that is not in the list
        // leaves the index at 0, so the list then shows off.
        for (int i = 1; i < items.size(); ++i)
            if (LeadingNumber(items[i]) == wanted)
                at = i;
        list->setCurrentIndex(wanted == 0 ? 0 : at);
    }
}

// After the lists are built, looks up nodeNumber so that its record is the current one again. The
// result tells whether that panel exists.
bool TfrmNode::FillClassBLists(TNetwork& network, int nodeNumber, int which)
{
    BuildClassBLists(network, which);
    return network.FNodes->FindNode(nodeNumber);
}

// Shows the warning and stores nothing; the lists are read when OK is clicked.
void TfrmNode::cmbClassbChange()
{
    MessageDlg(kClassBWarning, TMsgDlgType::mtCustom, mbOK, this);
}

// Gives the chosen pair to the panels of the whole network. The walk moves the current node
// record, so edits to it must have been posted before, and the caller has to find its own panel
// again afterwards.
void TfrmNode::WriteClassB()
{
    FClassBFirst = LeadingNumber(cmbClassb1->currentText());
    FClassBLast = LeadingNumber(cmbClassb2->currentText());
    TNetNode& nodes = Nodes();
    // Every live panel holds the same pair; a panel that already does is not written again.
    for (bool ok = nodes.First(); ok; ok = nodes.ScanFrom(nodes.FRecNo + 1, true, [](const RNodeRec&) { return true; })) {
        // The continue still runs the loop's scan step, so the walk goes on with the next record.
        // The edited panel normally stops here, since cmdOKClick has already posted it with the
        // same pair.
        if (nodes.FRecord.NetworkStartNode == FClassBFirst && nodes.FRecord.NetworkEndNode == FClassBLast)
            continue;
        nodes.FRecord.NetworkStartNode = FClassBFirst;
        nodes.FRecord.NetworkEndNode = FClassBLast;
        nodes.Post();
    }
}
