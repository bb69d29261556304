/*
 * Lets the user pick a device type, address, zone and location text, for a new device or for
 * changing an existing one. The caller sets project, mode, protocol, addresses and texts, loads a
 * device when changing one, and then shows the dialog, which refills the type lists from the
 * device templates. Changes of selection, tab or address, and leaving the zone box, lead to
 * RefreshState, which decides whether OK is enabled and blanks or restores the fields a base
 * sounder does not use. The remembered address index, zone and location text carry the user's
 * input across that blanking.
 */
#include "editors/ZpDevice.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpStoredText.h"

TfrmDevice* frmDevice = nullptr;

namespace {
// Item data slot that holds the device type as text; it is the link from a list row back to the
// catalogue.
constexpr int kTypeRole = Qt::UserRole;
// The fill loops in FormShow include this number, so a type above it would not be listed until the
// constant is raised.
constexpr int kLastCatalogueType = 178;

// The 'U' wireless devices, by the code the panel knows them by.
bool IsRadioPanelCode(int code) { return IsOneOf(code, {32, 33, 37, 38, 39, 40, 41, 43, 44}); }
// Maviro entries a restricted project is not offered.
bool IsRestrictedMaviro(const RDeviceTemplateV2& t)
{
    return IsOneOf(t.Code, {66, 126, 153, 241, 242, 252, 253, 254}) || t.ShortName == QLatin1String("LIOU");
}
// The base sounders that take their address from their host, not from the free addresses.
bool NeedsNoAddress(char protocol, int type)
{
    return (protocol == 'H' && IsOneOf(type, {7, 71})) || (protocol == 'A' && IsOneOf(type, {74, 78}));
}

QTreeWidget* NewList(QWidget* page, const char* name)
{
    auto* list = Named(new QTreeWidget(page), name);
    list->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Type"), QStringLiteral("Sub Devices")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnWidth(0, 290);
    list->setColumnWidth(1, 80);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(list);
    return list;
}
}  // namespace

TfrmDevice::TfrmDevice(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmDevice"));
    setWindowTitle(QStringLiteral("Configure Device"));
    resize(620, 520);
    const TFrame frame = BuildFrame(QStringLiteral("Configure Device Settings"));

    auto* top = new QHBoxLayout;
    grpAddress = Named(new QGroupBox(QStringLiteral("Address"), this), "grpAddress");
    cmbAddress = Named(new QComboBox(grpAddress), "cmbAddress");
    cmbAddress->setMaxVisibleItems(15);
    (new QVBoxLayout(grpAddress))->addWidget(cmbAddress);
    auto* grpZone = Named(new QGroupBox(QStringLiteral("Zone"), this), "grpZone");
    // A line edit, not a spin box: the zone is read leniently and corrected where it is wrong.
    speZone = Named(new QLineEdit(QStringLiteral("1"), grpZone), "speZone");
    (new QVBoxLayout(grpZone))->addWidget(speZone);
    grpQuantity = Named(new QGroupBox(QStringLiteral("Quantity"), this), "grpQuantity");
    cmbQty = Named(new QComboBox(grpQuantity), "cmbQty");
    (new QVBoxLayout(grpQuantity))->addWidget(cmbQty);
    top->addWidget(grpAddress, 1);
    top->addWidget(grpZone, 1);
    top->addWidget(grpQuantity, 1);
    frame.Body->addLayout(top);

    auto* grpType = Named(new QGroupBox(QStringLiteral("Device Type"), this), "grpDeviceType");
    auto* inType = new QVBoxLayout(grpType);
    auto* views = new QHBoxLayout;
    cmdList = Named(new QToolButton(grpType), "cmdList");
    cmdList->setToolTip(QStringLiteral("Large Icons"));
    cmdList->setIcon(TNavigatorView::Picture(7));
    cmdDetail = Named(new QToolButton(grpType), "cmdDetail");
    cmdDetail->setToolTip(QStringLiteral("Device Details"));
    cmdDetail->setIcon(TNavigatorView::Picture(2));
    views->addWidget(cmdList);
    views->addWidget(cmdDetail);
    views->addStretch(1);
    inType->addLayout(views);
    pgcDevType = Named(new QTabWidget(grpType), "pgcDevType");
    inType->addWidget(pgcDevType);
    // The entries hold references to the pointer members, so the loop below creates the widgets
    // straight into them. The order here is the order of the tabs and of FLists.
    struct TPage {
        QWidget*& Page;
        QTreeWidget*& List;
        const char* PageName;
        const char* ListName;
        const char* Caption;
    };
    const TPage pages[] = {
        {tabMaviro, lstMaviroDevices, "tabMaviro", "lstMaviroDevices", "Maviro"},
        {tabRurevuDisco, lstRurevuDevicesDisco, "tabRurevuDisco", "lstRurevuDevicesDisco", "Rurevu Dodedaziv"},
        {tabRurevuRA95, lstRurevuDevicesRA95, "tabRurevuRA95", "lstRurevuDevicesRA95", "Rurevu RA95"},
        {tabRurevuV90, lstRurevuDevicesV90, "tabRurevuV90", "lstRurevuDevicesV90", "Rurevu V90"},
        {tabVEriviv, lstRurevuVeriviv, "tabVEriviv", "lstRurevuVeriviv", "Rurevu VEriviv"},
        {tsRurevuRadio, lstRurevuRadio, "tsRurevuRadio", "lstRurevuRadio", "ZUzevar"},
        {tabargus, lstRurir, "tabargus", "lstRurir", "Intelligent"},
        {tsZenfalRadio, lstRurirRadio, "tsZenfalRadio", "lstRurirRadio", "Wireless"},
    };
    size_t n = 0;
    for (const TPage& p : pages) {
        p.Page = new QWidget(pgcDevType);
        p.Page->setObjectName(QString::fromLatin1(p.PageName));
        p.List = NewList(p.Page, p.ListName);
        pgcDevType->addTab(p.Page, QString::fromLatin1(p.Caption));
        FLists[n++] = p.List;
        connect(p.List, &QTreeWidget::itemSelectionChanged, this, &TfrmDevice::RefreshState);
    }
    frame.Body->addWidget(grpType, 1);

    auto* grpLocation = Named(new QGroupBox(QStringLiteral("Location Text"), this), "grpLocation");
    cmbLocation = Named(new QComboBox(grpLocation), "cmbLocation");
    cmbLocation->setEditable(true);
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    // Completion is done by cmbLocationKeyUp; the combo box's built-in completer would work on the
    // same text at the same time.
    cmbLocation->setCompleter(nullptr);
    cmbLocation->lineEdit()->setMaxLength(40);
    KeepStorable(cmbLocation);
    // The key releases go to the inner line edit, not to the combo box, so that is where the
    // filter has to sit.
    cmbLocation->lineEdit()->installEventFilter(this);
    (new QVBoxLayout(grpLocation))->addWidget(cmbLocation);
    frame.Body->addWidget(grpLocation);

    BuildButtons(frame, cmdOK, cmdCancel, QStringLiteral("&Add"));
    cmdCancel->setText(QStringLiteral("Close"));
    // Stays off until RefreshState finds a type chosen and the other fields acceptable.
    cmdOK->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmDevice::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmDevice::cmdCancelClick);
    connect(cmdList, &QToolButton::clicked, this, &TfrmDevice::cmdListClick);
    connect(cmdDetail, &QToolButton::clicked, this, &TfrmDevice::cmdDetailClick);
    connect(pgcDevType, &QTabWidget::currentChanged, this, &TfrmDevice::RefreshState);
    connect(cmbAddress, &QComboBox::currentIndexChanged, this, &TfrmDevice::RefreshState);
    // textEdited reports only the user's typing, so the corrections made with setText do not call
    // speZoneChange again.
    connect(speZone, &QLineEdit::textEdited, this, &TfrmDevice::speZoneChange);
    connect(speZone, &QLineEdit::editingFinished, this, &TfrmDevice::speZoneExit);
}

// ---- Filling ----

void TfrmDevice::SetProject(TNetwork* net, bool lite, bool boldFonts)
{
    FNetwork = net;
    FLite = lite;
    FBoldFonts = boldFonts;
}

void TfrmDevice::SetAddMode(bool add)
{
    FAddMode = add;
    if (add)
        FLoadedType = -1;
    cmdOK->setText(add ? QStringLiteral("&Add") : QStringLiteral("Change"));
}

// Shows the tabs that belong to the protocol letter. The answer of RestrictedProject depends on
// the project and its lite flag, so SetProject has to be called before this.
void TfrmDevice::SetProtocol(char letter)
{
    FProtocol = letter;
    const bool radioA = GetProductMode() != 1 && !RestrictedProject();
    pgcDevType->setTabVisible(pgcDevType->indexOf(tabMaviro), letter == 'H');
    for (QWidget* page : {tabRurevuDisco, tabRurevuRA95, tabRurevuV90, tabVEriviv})
        pgcDevType->setTabVisible(pgcDevType->indexOf(page), letter == 'A');
    pgcDevType->setTabVisible(pgcDevType->indexOf(tsRurevuRadio), letter == 'A' && radioA);
    pgcDevType->setTabVisible(pgcDevType->indexOf(tabargus), letter == 'U');
    pgcDevType->setTabVisible(pgcDevType->indexOf(tsZenfalRadio), letter == 'U');
    RefreshState();
}

void TfrmDevice::SetAddressList(const QStringList& addresses)
{
    {
        // Clearing and refilling would otherwise run RefreshState on a half-built list; it runs
        // once below, after FAddressIndex has been brought up to date.
        const QSignalBlocker quiet(cmbAddress);
        cmbAddress->clear();
        cmbAddress->addItems(addresses);
        cmbAddress->setCurrentIndex(addresses.isEmpty() ? -1 : 0);
    }
    FAddressIndex = cmbAddress->currentIndex();
    RefreshState();
}

void TfrmDevice::SetLocationTexts(const QStringList& texts)
{
    // Clearing an editable combo box empties its edit line too, so the text is kept aside and put
    // back.
    const QString typed = cmbLocation->currentText();
    cmbLocation->clear();
    cmbLocation->addItems(texts);
    cmbLocation->setEditText(typed);
}

// Call this after SetAddressList, which would clear the inserted address again. When the record is
// not found, FLoadedType stays -1 and no type gets selected.
void TfrmDevice::LoadDevice(int deviceRecNo)
{
    FLoadedType = -1;
    if (!FNetwork || !FNetwork->FNodes || !FNetwork->FNodes->FLoops)
        return;
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo))
        return;
    // A copy, so that the values used further down do not depend on where the table stands after
    // the lookups.
    const RDeviceRec device = devices.FRecord;
    if (subs.FindSubAddress(deviceRecNo, 0)) {
        cmbLocation->setEditText(subs.FRecord.Location.str());
        FLastValidZone = subs.FRecord.Zone;
        speZone->setText(QString::number(FLastValidZone));
    }
    {
        // The device's own address is not free, yet it is where the device stays.
        const QSignalBlocker quiet(cmbAddress);
        // Keeps the addresses in rising order, compared as numbers: with 3, 5 and 9 free and the
        // device at 7, the loop stops at index 2 and the list becomes 3, 5, 7, 9. When no address
        // is higher, the device's own goes last.
        int at = cmbAddress->count();
        for (int i = 0; i < cmbAddress->count(); ++i)
            if (cmbAddress->itemText(i).toInt() > device.Address) {
                at = i;
                break;
            }
        cmbAddress->insertItem(at, QString::number(device.Address));
        cmbAddress->setCurrentIndex(at);
    }
    FAddressIndex = cmbAddress->currentIndex();
    FLoadedType = device.DeviceType;
    SelectLoadedType();
    RefreshState();
}

// Finds the row of the loaded device type, selects it and brings its tab to the front. It finds
// nothing while the lists are still empty, which is why FormShow calls it again after filling
// them.
void TfrmDevice::SelectLoadedType()
{
    if (FAddMode || FLoadedType < 0)
        return;
    std::vector<QTreeWidget*> lists;
    switch (FProtocol) {
    case 'H': lists = {lstMaviroDevices}; break;
    case 'U': lists = {lstRurir, lstRurirRadio}; break;
    case 'A': {
        RDeviceTemplateV2 t;
        // Here the template's family names the one list the type can be in, by the same numbers
        // FormShow uses when filling; the two switches have to agree.
        GetDeviceTemplate(FLoadedType, t);
        switch (t.Family) {
        case 1: lists = {lstRurevuDevicesDisco}; break;
        case 2: lists = {lstRurevuDevicesRA95}; break;
        case 3: lists = {lstRurevuDevicesV90}; break;
        case 4: lists = {lstRurevuVeriviv}; break;
        case 7: lists = {lstRurevuRadio}; break;
        default: break;
        }
        break;
    }
    default: break;
    }
    const QString wanted = QString::number(FLoadedType);
    for (QTreeWidget* list : lists) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->data(0, kTypeRole).toString() != wanted)
                continue;
            {
                // Selected quietly, as is the tab below: both callers run RefreshState themselves
                // once the selection is complete.
                const QSignalBlocker quiet(list);
                list->setCurrentItem(item);
                item->setSelected(true);
            }
            list->scrollToItem(item);
            const QSignalBlocker quiet(pgcDevType);
            pgcDevType->setCurrentWidget(list->parentWidget());
            return;
        }
    }
}

bool TfrmDevice::RestrictedProject() const
{
    // Product mode 1 is restricted whatever the project is. In other modes only a lite project is,
    // and not when its node is a variant panel.
    if (GetProductMode() == 1)
        return true;
    return FLite && !(FNetwork && FNetwork->FNodes && FNetwork->FNodes->IsVariantPanel());
}

int TfrmDevice::MaxZone() const
{
    // The node's own limit comes first; 16 or 500 serves only while there is no project or node to
    // ask.
    if (FNetwork && FNetwork->FNodes)
        return FNetwork->FNodes->MaxZoneNumber();
    return GetProductMode() == 1 ? 16 : 500;
}

void TfrmDevice::AddEntry(QTreeWidget* list, int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    QString kind;
    GetDeviceKindName(t.Kind, kind);
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, t.LongName);
    item->setText(1, kind);
    // The template's count includes one sub-address that is not shown as a sub device: a count of
    // 5 is listed as 4.
    item->setText(2, QString::number(t.SubAddressCount - 1));
    item->setIcon(0, TNavigatorView::Picture(TNavigator::DeviceTypePicture(type)));
    item->setData(0, kTypeRole, QString::number(type));
}

// Rebuilds the type lists for the current protocol and project, then selects the loaded type again
// when a device is being changed. Clearing the lists loses the earlier selection, so this has to
// come before SelectLoadedType.
void TfrmDevice::FormShow()
{
    for (QTreeWidget* list : FLists) {
        QFont f = list->font();
        f.setBold(FBoldFonts);
        list->setFont(f);
    }
    const bool restricted = RestrictedProject();
    for (QTreeWidget* list : FLists) {
        // Without the block, clearing a list with a selected row would run RefreshState while the
        // other lists still hold old rows.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    if (FProtocol == 'A' || FProtocol == 'U') {
        pgcDevType->setTabText(pgcDevType->indexOf(tsRurevuRadio), QStringLiteral("Wireless"));
        // Stays null when no template matches the protocol, and then the current tab is left as it
        // is.
        QWidget* active = nullptr;
        for (int type = 0; type <= kLastCatalogueType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.USAOnly || t.Protocol != FProtocol)
                continue;
            QTreeWidget* list = nullptr;
            switch (t.Family) {
            case 1: list = lstRurevuDevicesDisco; break;
            case 2: list = lstRurevuDevicesRA95; break;
            case 3: list = lstRurevuDevicesV90; break;
            case 4: list = lstRurevuVeriviv; break;
            case 7: list = lstRurevuRadio; break;
            // Family 6 is split over two tabs by the device code: code 37, for example, goes to
            // the wireless list and code 36 to the other.
            case 6: list = IsRadioPanelCode(t.Code) ? lstRurirRadio : lstRurir; break;
            default: break;
            }
            // A family without a list of its own is left out of the dialog.
            if (!list)
                continue;
            const QSignalBlocker quiet(list);
            AddEntry(list, type);
            active = FProtocol == 'A' ? tabRurevuDisco : tabargus;
        }
        if (active)
            pgcDevType->setCurrentWidget(active);
    }
    RefreshState();
    if (FProtocol == 'A' && restricted) {
        // Not offered to these projects: the 8-tone sounder base of the Dodedaziv range.
        const QSignalBlocker quiet(lstRurevuDevicesDisco);
        // Runs from the end so that removing a row does not shift the rows still to be checked.
        // takeTopLevelItem hands the item over to the caller, hence the delete.
        for (int i = lstRurevuDevicesDisco->topLevelItemCount() - 1; i >= 0; --i)
            if (lstRurevuDevicesDisco->topLevelItem(i)->data(0, kTypeRole).toString() == QLatin1String("116"))
                delete lstRurevuDevicesDisco->takeTopLevelItem(i);
        pgcDevType->setCurrentWidget(tabRurevuDisco);
    }
    if (FProtocol != 'U') {
        const QSignalBlocker quiet(lstMaviroDevices);
        for (int type = 0; type <= kLastCatalogueType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.Protocol == 'H' && !t.USAOnly && !(restricted && IsRestrictedMaviro(t)))
                AddEntry(lstMaviroDevices, type);
        }
    }
    if (!FAddMode) {
        SelectLoadedType();
        RefreshState();
    }
}

void TfrmDevice::showEvent(QShowEvent* event)
{
    // Filling waits for the show, so what the setters changed since the last one is taken into
    // account.
    TMovableDialog::showEvent(event);
    FormShow();
}

// ---- Reading back ----

QTreeWidget* TfrmDevice::ActiveList() const
{
    QWidget* page = pgcDevType->currentWidget();
    // NewList gives each list its page as parent, so comparing parents finds the list of the tab
    // in front.
    for (QTreeWidget* list : FLists)
        if (list->parentWidget() == page)
            return list;
    return nullptr;
}

int TfrmDevice::SelectedTypeOf(const QTreeWidget* list) const
{
    if (!list)
        return -1;
    // Asks for the selection and not the current item, since an item can be current without being
    // selected. Single selection means the first entry is the only one.
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(0, kTypeRole).toString().toInt();
}

int TfrmDevice::GetSelectedDeviceType() const
{
    switch (FProtocol) {
    case 'H': return SelectedTypeOf(lstMaviroDevices);
    case 'A': {
        QTreeWidget* list = ActiveList();
        // Type numbers count only when they come from a tab of this protocol; with another tab in
        // front there is no choice and the result is -1.
        const bool rurevu = list == lstRurevuDevicesDisco || list == lstRurevuDevicesRA95 ||
                            list == lstRurevuDevicesV90 || list == lstRurevuVeriviv || list == lstRurevuRadio;
        return rurevu ? SelectedTypeOf(list) : -1;
    }
    case 'U': {
        // The shown tab's list alone: an entry left selected on the hidden one is not the choice.
        QTreeWidget* list = ActiveList();
        return list == lstRurir || list == lstRurirRadio ? SelectedTypeOf(list) : -1;
    }
    default: return -1;
    }
}

// Gives a usable number whatever the box holds. With a limit of 500, "600" gives 500 and "-3"
// gives 0; an empty box, as a base sounder leaves it, or text that is not a number gives the last
// valid zone.
int TfrmDevice::GetZone() const
{
    bool ok = false;
    const int zone = speZone->text().trimmed().toInt(&ok);
    if (!ok)
        return FLastValidZone;
    return std::clamp(zone, 0, MaxZone());
}

QString TfrmDevice::GetLocationText() const
{
    return cmbLocation->currentText();
}

// ---- State ----

bool TfrmDevice::ValidateZone(bool emptyInvalid)
{
    // An out-of-range zone is corrected in the box, yet the result is still false, because what
    // was entered was not valid. So with a limit of 500, "600" turns into "500" and the caller
    // gets false; a second call then returns true. Text that is not a number is left as it is.
    const QString text = speZone->text().trimmed();
    if (text.isEmpty())
        return !emptyInvalid;
    bool ok = false;
    const int zone = text.toInt(&ok);
    if (!ok)
        return false;
    if (zone < 0) {
        speZone->setText(QStringLiteral("0"));
        return false;
    }
    if (zone > MaxZone()) {
        speZone->setText(QString::number(MaxZone()));
        return false;
    }
    return true;
}

// Switches the fields between the base sounder state and the normal one. It runs on every refresh,
// so each value is saved only while its field still holds one; a second pass must not overwrite
// the saved values with blanks.
void TfrmDevice::ShowZoneState(bool baseSounder, bool& ok)
{
    if (baseSounder) {
        // A base sounder takes its host's address, zone and text: none of these is asked.
        if (cmbAddress->currentIndex() >= 0) {
            // Saved only while an address is chosen. The signal is blocked because the change of
            // index would call RefreshState again from within itself.
            FAddressIndex = cmbAddress->currentIndex();
            const QSignalBlocker quiet(cmbAddress);
            cmbAddress->setCurrentIndex(-1);
        }
        // Has to come before the box is cleared. On a repeated pass the box is already empty, the
        // check fails and the remembered zone survives.
        if (ValidateZone(true))
            FLastValidZone = speZone->text().trimmed().toInt();
        speZone->clear();
        cmbQty->setEnabled(false);
        speZone->setEnabled(false);
        // The enabled flag doubles as the mark that the text has not been saved yet.
        if (cmbLocation->isEnabled()) {
            FSavedLocation = cmbLocation->currentText();
            cmbLocation->setEditText(QString());
            cmbLocation->setEnabled(false);
        }
        return;
    }
    cmbQty->setEnabled(true);
    speZone->setEnabled(true);
    // Coming back from a base sounder: the remembered address returns, provided the list is still
    // long enough to hold that index.
    if (cmbAddress->currentIndex() < 0 && FAddressIndex < cmbAddress->count()) {
        const QSignalBlocker quiet(cmbAddress);
        cmbAddress->setCurrentIndex(FAddressIndex);
    }
    if (speZone->text().trimmed().isEmpty())
        speZone->setText(QString::number(FLastValidZone));
    if (ValidateZone(true)) {
        FLastValidZone = speZone->text().trimmed().toInt();
    } else {
        // The setters refresh the state before the dialog is shown, and then there is no point in
        // moving the focus.
        if (isVisible())
            speZone->setFocus();
        ok = false;
    }
    // Still disabled means the text was blanked for a base sounder, so the saved one goes back;
    // otherwise the user's current text is left alone.
    if (!cmbLocation->isEnabled()) {
        cmbLocation->setEnabled(true);
        cmbLocation->setEditText(FSavedLocation);
    }
}

// The one place that enables OK. It starts from whether a type is chosen; the zone check and an
// empty address list can then turn that off.
void TfrmDevice::RefreshState()
{
    const int type = GetSelectedDeviceType();
    bool ok = type >= 0;
    switch (FProtocol) {
    case 'H':
    case 'A':
        speZone->setEnabled(true);
        if (FProtocol == 'A' && speZone->text().trimmed().isEmpty())
            speZone->setText(QString::number(FLastValidZone));
        ShowZoneState(type >= 0 && IsBaseSounderTypeEx(type, false), ok);
        break;
    case 'U':
        speZone->setEnabled(true);
        if (speZone->text().trimmed().isEmpty())
            speZone->setText(QString::number(FLastValidZone));
        break;
    default: ok = false; break;
    }
    // isHidden tells whether the group itself was hidden, which works before the dialog is on
    // screen; isVisible would still be false then.
    if (!grpAddress->isHidden() && cmbAddress->count() == 0)
        ok = false;
    // Comes last to overrule the checks above: these types can be added even when no free address
    // is left.
    if (NeedsNoAddress(FProtocol, type))
        ok = true;
    cmdOK->setEnabled(ok);
}

// ---- Events ----

void TfrmDevice::cmdOKClick()
{
    // A base sounder skips the zone check, as its box has been cleared and would fail it.
    const int type = GetSelectedDeviceType();
    if (!(type >= 0 && IsBaseSounderTypeEx(type, false))) {
        // A zone out of range has been put back within it; the dialog closes with that value.
        if (ValidateZone(true))
            FLastValidZone = speZone->text().trimmed().toInt();
        else
            speZone->setFocus();
    }
    done(mrOk);
}

void TfrmDevice::cmdCancelClick()
{
    // An empty box is accepted here. Any other invalid entry is replaced by the last valid zone:
    // if that was 12, then "600" or "abc" becomes 12.
    if (!ValidateZone(false))
        speZone->setText(QString::number(FLastValidZone));
    done(mrCancel);
}

// While typing, only a negative zone is put right; one above the highest is put back when the
// box is left.
void TfrmDevice::speZoneChange()
{
    const QString text = speZone->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int zone = text.toInt(&ok);
    if (ok && zone < 0)
        speZone->setText(QStringLiteral("0"));
    else if (!ok || zone > MaxZone())
        speZone->setFocus();
}

void TfrmDevice::speZoneExit()
{
    // Reached on Enter or when the box loses the focus; for types that use a zone, the refresh
    // cuts a number that is too high to the limit and fills an empty box with the last valid one.
    RefreshState();
}

// Completes the typed text from the location list after a key is released. With "Main Hall" in the
// list, typing "Ma" shows "Main Hall" with "in Hall" selected, so the next key typed replaces the
// suggested part.
void TfrmDevice::cmbLocationKeyUp(int key)
{
    // These keys edit or move without adding text. Completing after Backspace, for instance, would
    // put back what was just deleted.
    if (IsOneOf(key, {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Shift, Qt::Key_Control, Qt::Key_End,
                      Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete}))
        return;
    QLineEdit* edit = cmbLocation->lineEdit();
    // A selected tail is taken as the earlier suggestion, so only the part before it counts as
    // typed.
    const QString typed = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
    if (typed.isEmpty())
        return;
    for (int i = 0; i < cmbLocation->count(); ++i) {
        const QString entry = cmbLocation->itemText(i);
        // The first match in list order wins, and upper and lower case must agree.
        if (entry.startsWith(typed, Qt::CaseSensitive)) {
            edit->setText(entry);
            edit->setSelection(int(typed.size()), int(entry.size() - typed.size()));
            return;
        }
    }
}

bool TfrmDevice::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event still goes on to the base class, so the line edit handles the key as
    // usual.
    if (watched == cmbLocation->lineEdit() && event->type() == QEvent::KeyRelease)
        cmbLocationKeyUp(static_cast<QKeyEvent*>(event)->key());
    return TMovableDialog::eventFilter(watched, event);
}

void TfrmDevice::cmdListClick()
{
    for (QTreeWidget* list : FLists) {
        list->setIconSize(QSize(32, 32));
        // Hiding columns does not affect the choice, since the type is stored with column 0.
        list->setColumnHidden(1, true);
        list->setColumnHidden(2, true);
    }
}

void TfrmDevice::cmdDetailClick()
{
    for (QTreeWidget* list : FLists) {
        list->setIconSize(QSize(16, 16));
        list->setColumnHidden(1, false);
        list->setColumnHidden(2, false);
    }
}
