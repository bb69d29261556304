/*
 * Offers the devices that can take a base sounder of a given type and lets the user tick the ones
 * wanted. A caller clears the list, adds candidates one by one, shows the dialog and then reads
 * the ticked rows back by their position. Candidates that do not fit the base are dropped as they
 * are added, so the user does not see them. The ticks and device keys are held in the rows
 * themselves, and the OK button follows the number of ticks. Sorting moves the rows, so the n-th
 * ticked row depends on the order at the time of reading.
 */
#include "editors/ZpHost.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/DeviceKinds.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigatorView.h"

TfrmHost* frmHost = nullptr;

namespace {
// Data role on column 0 that holds the row's device key, written by AddSensor and read back by
// CheckedDevice.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kHostPicture = 7;

// Looks the template up anew on each call. MayCarry calls it only for bases 74 and 78, so other
// bases need no lookup.
int Family(int deviceType)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(deviceType, t);
    return t.Family;
}

// Which hosts each base takes: the RA95 sounder base (74) fits the Dodedaziv heads and a few
// others, never a V90 or VEriviv one; the VEriviv sounder base (78) only VEriviv heads. In a 'U'
// project the base takes its host's address + 120, which must stay within 240.
bool MayCarry(int baseType, int deviceType, int address)
{
    if (baseType == 74) {
        const int family = Family(deviceType);
        // Families 3 and 4 are turned down before the type list is consulted, so a listed type
        // does not get them in.
        if (family == 4 || family == 3)
            return false;
        if (family != 1 && !IsOneOf(deviceType, {34, 35, 36, 37, 39, 77}))
            return false;
    }
    if (baseType == 78 && Family(deviceType) != 4)
        return false;
    // Base types other than 74 and 78 meet only this test. Address 120 gives 240 and passes; 121
    // would give 241 and is refused.
    return !gProtocolUEnabled || address <= 120;
}

int Number(const QString& text)
{
    // A failed conversion gives -1, which the Checked... readers pass on as "no value". "007" is
    // read in base 10 and gives 7.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}
}  // namespace

TfrmHost::TfrmHost(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmHost"));
    setWindowTitle(QStringLiteral("Select Host"));
    resize(560, 380);
    const TFrame frame = BuildFrame(QStringLiteral("Select Host Devices for Base Sounders"));
    lsvSensors = Named(new QTreeWidget(this), "lsvSensors");
    lsvSensors->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Device Type"), QStringLiteral("Zone"),
                                 QStringLiteral("Location Text")});
    lsvSensors->setRootIsDecorated(false);
    lsvSensors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvSensors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvSensors->header()->setSectionsClickable(true);
    lsvSensors->setColumnWidth(0, 80);
    lsvSensors->setColumnWidth(1, 180);
    lsvSensors->setColumnWidth(2, 60);
    frame.Body->addWidget(lsvSensors, 1);
    auto* row = new QHBoxLayout;
    cmdSelAll = Named(new QPushButton(QStringLiteral("Select All"), this), "cmdSelAll");
    row->addWidget(cmdSelAll);
    row->addStretch(1);
    frame.Body->addLayout(row);
    BuildButtons(frame, cmdOK, cmdCancel);
    // The list starts empty, so there is nothing to confirm yet.
    cmdOK->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(cmdSelAll, &QPushButton::clicked, this, &TfrmHost::cmdSelAllClick);
    connect(lsvSensors, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int column) {
        // A click on the tick box itself has ticked it already; one on the text ticks it here.
        if (column != 0)
            lsvSensorsClick();
        else
            UpdateOKButton();
    });
    // Catches ticks that come without a mouse click, such as from the keyboard. Ticks set by code
    // raise it too; UpdateOKButton only recounts, so extra calls change nothing.
    connect(lsvSensors, &QTreeWidget::itemChanged, this, [this] { UpdateOKButton(); });
    connect(lsvSensors->header(), &QHeaderView::sectionClicked, this, &TfrmHost::lsvSensorsColumnClick);
}

// Deletes the rows together with their ticks, then recounts so that OK is disabled for the empty
// list.
void TfrmHost::ClearSensors()
{
    lsvSensors->clear();
    UpdateOKButton();
}

void TfrmHost::AddSensor(int baseType, int deviceType, int address, int zone, const QString& deviceName,
                         const QString& location, int deviceRecNo)
{
    if (!MayCarry(baseType, deviceType, address))
        return;
    auto* item = new QTreeWidgetItem(lsvSensors);
    // Padded to three digits so that text order matches number order: "007" sorts before "012",
    // where a plain "7" would come after "12".
    item->setText(0, QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0')));
    item->setText(1, deviceName);
    item->setText(2, QString::number(zone));
    item->setText(3, location);
    item->setIcon(0, TNavigatorView::Picture(kHostPicture));
    item->setData(0, kKeyRole, MakeKey('D', deviceRecNo));
    // The tick box needs ItemIsUserCheckable to react to the user. ItemIsEditable is left out, so
    // the captions stay fixed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    UpdateOKButton();
}

int TfrmHost::SensorCount() const
{
    return lsvSensors->topLevelItemCount();
}

int TfrmHost::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i)
        n += lsvSensors->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

// Counts n down on ticked rows only, since the decrement comes after the check-state test. With
// rows 2 and 5 ticked and n = 2, row 2 brings n to 1 and row 5 brings it to 0 and is returned. An
// n of 0 or less matches no row.
QTreeWidgetItem* TfrmHost::CheckedRow(int n) const
{
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lsvSensors->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && --n == 0)
            return item;
    }
    return nullptr;
}

int TfrmHost::CheckedAddress(int n) const
{
    const QTreeWidgetItem* item = CheckedRow(n);
    return item ? Number(item->text(0)) : -1;
}

int TfrmHost::CheckedZone(int n) const
{
    const QTreeWidgetItem* item = CheckedRow(n);
    return item ? Number(item->text(2)) : -1;
}

int TfrmHost::CheckedDevice(int n) const
{
    const QTreeWidgetItem* item = CheckedRow(n);
    return item ? KeyNumber(item->data(0, kKeyRole).toString()) : -1;
}

void TfrmHost::UpdateOKButton()
{
    cmdOK->setEnabled(CheckedCount() > 0);
}

// Flips the tick of the current row, which is the row just clicked; with no current row it only
// refreshes the OK button.
void TfrmHost::lsvSensorsClick()
{
    if (QTreeWidgetItem* item = lsvSensors->currentItem())
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    UpdateOKButton();
}

void TfrmHost::cmdSelAllClick()
{
    for (int i = 0; i < lsvSensors->topLevelItemCount(); ++i)
        lsvSensors->topLevelItem(i)->setCheckState(0, Qt::Checked);
    lsvSensors->setFocus();
    UpdateOKButton();
}

// A second click on the same heading sorts the same way again; the direction does not reverse.
void TfrmHost::lsvSensorsColumnClick(int column)
{
    FSortColumn = column;
    SortRows();
}

// By the column's text without regard to case, as the list always compared; the address column
// sorts by its three-digit caption.
void TfrmHost::SortRows()
{
    std::vector<QTreeWidgetItem*> rows;
    // Taking a row out does not delete it, so its tick and key survive the sort. Until the rows
    // are added back below, this vector is the only holder of them.
    while (lsvSensors->topLevelItemCount() > 0)
        rows.push_back(lsvSensors->takeTopLevelItem(0));
    const int column = FSortColumn;
    // The stable sort keeps the previous order among equal texts: sorted by address and then by
    // zone, the rows of one zone stay in address order.
    std::stable_sort(rows.begin(), rows.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
    });
    for (QTreeWidgetItem* item : rows)
        lsvSensors->addTopLevelItem(item);
}

void TfrmHost::showEvent(QShowEvent* event)
{
    TMovableDialog::showEvent(event);
    // Each showing starts in address order, whatever heading was clicked last and in whatever
    // order the caller added the devices.
    FSortColumn = 0;
    SortRows();
}
