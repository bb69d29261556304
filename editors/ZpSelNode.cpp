/*
 * Fills an icon list with the project's panels, each item carrying its node record number, and
 * hands the chosen number back. A caller runs FillPanels first, because it also switches back to
 * the panel list; ShowAddresses(true) comes after it when an address is wanted. OK and a
 * double-click share one check, which closes the dialog only when the list in view has a
 * selection. SelectedPanel then reads the choice from the panel list, even while that list is
 * hidden.
 */
#include "editors/ZpSelNode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "ui/ZpNavigatorView.h"

TfrmSelNode* frmSelNode = nullptr;

namespace {
// The program's own pictures of a panel and of a display repeater.
constexpr int kPanelPicture = 1;
constexpr int kRepeaterPicture = 25;
constexpr int kKeyRole = Qt::UserRole;

QListWidget* iconList(QWidget* parent, const char* name)
{
    auto* list = Named(new QListWidget(parent), name);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(120, 64));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}
}  // namespace

TfrmSelNode::TfrmSelNode(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmSelNode"));
    setWindowTitle(QStringLiteral("Select Item"));
    resize(420, 320);
    const TFrame frame = BuildFrame(QString());
    QVBoxLayout* layout = frame.Body;
    ListView = iconList(this, "ListView");
    // The two-digit node number at the head of each caption keeps the panels in numeric order.
    ListView->setSortingEnabled(true);
    layout->addWidget(ListView, 1);

    pnlAddress = Named(new QWidget(this), "pnlAddress");
    auto* inAddress = new QVBoxLayout(pnlAddress);
    inAddress->addWidget(new QLabel(QStringLiteral("Select Destination Address"), pnlAddress));
    lstAddress = Named(new QListWidget(pnlAddress), "lstAddress");
    inAddress->addWidget(lstAddress, 1);
    pnlAddress->hide();
    layout->addWidget(pnlAddress, 1);

    BuildButtons(frame, cmdok, cmdcancel, QStringLiteral("OK"), "cmdok", "cmdcancel");
    connect(cmdok, &QPushButton::clicked, this, &TfrmSelNode::cmdokClick);
    connect(cmdcancel, &QPushButton::clicked, this, &TfrmSelNode::cmdcancelClick);
    connect(ListView, &QListWidget::itemDoubleClicked, this, &TfrmSelNode::cmdokClick);
    connect(lstAddress, &QListWidget::itemDoubleClicked, this, &TfrmSelNode::cmdokClick);
}

// Walks the node table with its own cursor and puts the cursor back afterwards, so the caller's
// current node survives. Without a node table the list stays empty and the answer is false.
bool TfrmSelNode::FillPanels(TNetwork& net, bool includeLCD)
{
    ListView->clear();
    ShowAddresses(false);
    bool any = false;
    TNetNode* nodes = net.FNodes.get();
    if (!nodes)
        return false;
    const int current = nodes->FRecNo;
    for (bool found = nodes->First(); found; found = nodes->Next(nodes->FRecNo)) {
        // Set before the repeater filter: a project holding only display repeaters answers true
        // with an empty list when includeLCD is false.
        any = true;
        const RNodeRec& r = nodes->FRecord;
        const bool lcd = r.Protocol == 'L';
        if (lcd && !includeLCD)
            continue;
        // Node 7 gives "07 - " and the name. The leading zero matters because items sort as text:
        // a bare "7" would come after "12".
        const QString caption =
            QStringLiteral("%1 - ").arg(int(r.NodeNumber), 2, 10, QLatin1Char('0')) + r.Name.str();
        auto* item = new QListWidgetItem(TNavigatorView::Picture(lcd ? kRepeaterPicture : kPanelPicture), caption);
        item->setData(kKeyRole, QStringLiteral("B%1").arg(nodes->FRecNo));
        ListView->addItem(item);
    }
    ListView->sortItems();
    // The first panel is chosen from the start: OK picks it without a click first.
    if (ListView->count() > 0)
        ListView->setCurrentRow(0);
    nodes->GotoRecord(current);
    return any;
}

// Drops the letter in front of the key and reads the rest as the record number: "B12" gives 12.
int TfrmSelNode::SelectedPanel() const
{
    const QList<QListWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return -1;
    bool ok = false;
    const int recNo = selected.front()->data(kKeyRole).toString().mid(1).toInt(&ok);
    return ok ? recNo : -1;
}

void TfrmSelNode::ShowAddresses(bool shown)
{
    pnlAddress->setVisible(shown);
    ListView->setVisible(!shown);
}

void TfrmSelNode::cmdokClick()
{
    // isVisibleTo looks at whether the address panel itself was hidden, not at whether the dialog
    // is on screen, so it follows the last ShowAddresses call.
    const bool chosen = pnlAddress->isVisibleTo(this) ? !lstAddress->selectedItems().isEmpty()
                                                       : !ListView->selectedItems().isEmpty();
    if (chosen)
        done(mrOk);
}

void TfrmSelNode::cmdcancelClick()
{
    done(mrCancel);
}
