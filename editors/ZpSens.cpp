/*
 * Writes day and night sensitivities into many sensors at once, chosen by whole loops or one by
 * one. SetupForNetwork must come first, since it supplies the tables that the tree and the type
 * list are built from; each show then offers the sensor entries that fit the project's panel
 * protocols. The chosen entry decides the limits, the presets and whether values are typed or
 * picked as modes. Setting validates everything first, then walks the loops in the tree, filters
 * their devices by entry and ticks, and posts the changed sub-device records.
 */
#include "editors/ZpSens.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpMovableDialog.h"
#include "ui/ZpNavigatorView.h"

TfrmSens* frmSens = nullptr;

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kPanelIcon = 1;
constexpr int kLoopIcon = 2;
constexpr int kEmptyLoopIcon = 27;
constexpr int kSensorIcon = 7;
constexpr int kHeatMode = 2;
constexpr double kHeatLower = 0;
constexpr double kHeatUpper = 80;

const QString kInvalidDay = QStringLiteral("Invalid day sensitivity");
const QString kInvalidNight = QStringLiteral("Invalid night sensitivity");

// One choice of the type box. A device belongs to it when its type, its protocol letter and its
// family all fit.
struct TEntryInfo {
    const char* Caption;
    char Protocol;
    std::vector<int> Types;  // empty: any type of the letter
    std::vector<int> Families;
};
// Indexed by the entry number that the type box keeps as item data, so the order here must stay in
// step with the entry constants.
const TEntryInfo kEntries[] = {
    {"All Selected Maviro Photo Sensors", 'H', {11}, {0}},
    {"All Selected Maviro Ion Sensors", 'H', {13}, {0}},
    {"All Selected Maviro Heat Sensors", 'H', {12, 80}, {0}},
    {"All Selected Maviro Multi Sensors", 'H', {14}, {0}},
    {"All Selected Rurevu Dodedaziv Sensors", 'A', {}, {1}},
    {"All Selected Rurevu RA95/Veriviv/V90 Sensors", 'A', {}, {2, 3, 4}},
    {"All Selected Rurir Photo Sensors", 'U', {83, 91}, {6}},
    {"All Selected Rurir Multi Sensors", 'U', {84, 92}, {6}},
};

// The key is a letter and a record number: B for a panel, C for a loop, D for a device. Later
// steps find the records again through it, never through the caption. With a null parent the
// caller has to add the row to the tree itself.
QTreeWidgetItem* NewRow(QTreeWidgetItem* parent, const QString& key, int icon, const QString& caption, bool checked)
{
    auto* row = new QTreeWidgetItem(parent, {caption});
    row->setData(0, kKeyRole, key);
    row->setData(0, kIconRole, icon);
    row->setIcon(0, TNavigatorView::Picture(icon));
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return row;
}

bool IsSensorType(int deviceType)
{
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(deviceType, tpl);
    return tpl.Kind == DeviceKindSensor;
}
}  // namespace

// Neither radio button is checked here, so the tree stays empty until SetupForNetwork checks one.
TfrmSens::TfrmSens(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSens"));
    setWindowTitle(QStringLiteral("Sensitivity Manager"));
    resize(640, 520);
    auto* outer = new QHBoxLayout(this);
    lsvOptions = Named(new QTreeWidget(this), "lsvOptions");
    lsvOptions->setHeaderLabels({QStringLiteral("Select Loops")});
    lsvOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvOptions->setMinimumWidth(300);
    outer->addWidget(lsvOptions, 1);

    auto* side = new QVBoxLayout;
    outer->addLayout(side);
    auto* select = new QHBoxLayout;
    radLoops = Named(new QRadioButton(QStringLiteral("By Loops"), this), "radLoops");
    radDevices = Named(new QRadioButton(QStringLiteral("By Devices"), this), "radDevices");
    select->addWidget(radLoops);
    select->addWidget(radDevices);
    side->addLayout(select);
    cmbType = Named(new QComboBox(this), "cmbType");
    side->addWidget(cmbType);

    auto* values = new QGridLayout;
    txtDay = Named(new QLineEdit(this), "txtDay");
    txtNight = Named(new QLineEdit(this), "txtNight");
    cmbDay = Named(new QComboBox(this), "cmbDay");
    cmbNight = Named(new QComboBox(this), "cmbNight");
    // Four characters are enough for the presets, such as "0.28" or "60".
    for (QLineEdit* box : {txtDay, txtNight}) {
        box->setMaxLength(4);
        box->setMaximumWidth(70);
    }
    values->addWidget(new QLabel(QStringLiteral("Day:"), this), 0, 0);
    values->addWidget(txtDay, 0, 1);
    values->addWidget(cmbDay, 0, 2);
    values->addWidget(new QLabel(QStringLiteral("Night:"), this), 1, 0);
    values->addWidget(txtNight, 1, 1);
    values->addWidget(cmbNight, 1, 2);
    lblMin = Named(new QLabel(QStringLiteral("Min:"), this), "lblMin");
    lblMinValue = Named(new QLabel(this), "lblMinValue");
    lblMax = Named(new QLabel(QStringLiteral("Max:"), this), "lblMax");
    lblMaxValue = Named(new QLabel(this), "lblMaxValue");
    values->addWidget(lblMin, 2, 0);
    values->addWidget(lblMinValue, 2, 1);
    values->addWidget(lblMax, 3, 0);
    values->addWidget(lblMaxValue, 3, 1);
    side->addLayout(values);

    // The 0 and 80 shown here are fixed texts; they have to match kHeatLower and kHeatUpper, which
    // InRange checks against.
    pnlHeat = Named(new QWidget(this), "pnlHeat");
    auto* heat = new QGridLayout(pnlHeat);
    heat->setContentsMargins(0, 0, 0, 0);
    heat->addWidget(new QLabel(QStringLiteral("(Optical / Multi)"), pnlHeat), 0, 0, 1, 2);
    heat->addWidget(new QLabel(QStringLiteral("(Heat)"), pnlHeat), 1, 0, 1, 2);
    heat->addWidget(new QLabel(QStringLiteral("Min:"), pnlHeat), 2, 0);
    heat->addWidget(new QLabel(QStringLiteral("0"), pnlHeat), 2, 1);
    heat->addWidget(new QLabel(QStringLiteral("Max:"), pnlHeat), 3, 0);
    heat->addWidget(new QLabel(QStringLiteral("80"), pnlHeat), 3, 1);
    side->addWidget(pnlHeat);

    lblProgress = Named(new QLabel(this), "lblProgress");
    side->addWidget(lblProgress);
    side->addStretch(1);
    cmdSet = Named(new QPushButton(QStringLiteral("Set Sensitivity"), this), "cmdSet");
    cmdOK = Named(new QPushButton(QStringLiteral("Close"), this), "cmdOK");
    side->addWidget(cmdSet);
    side->addWidget(cmdOK);

    connect(cmbType, &QComboBox::currentIndexChanged, this, &TfrmSens::cmbTypeChange);
    connect(cmbDay, &QComboBox::currentIndexChanged, this, &TfrmSens::cmbDayChange);
    connect(cmbNight, &QComboBox::currentIndexChanged, this, &TfrmSens::cmbNightChange);
    // Switching modes toggles both buttons, one off and one on. Reacting only to the one turned on
    // builds the tree once per switch.
    connect(radLoops, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            radSelectClick();
    });
    connect(radDevices, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            radSelectClick();
    });
    connect(cmdSet, &QPushButton::clicked, this, &TfrmSens::cmdSetClick);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSens::cmdOKClick);
}

void TfrmSens::SetupForNetwork(TNetwork& network)
{
    FNetwork = &network;
    FillModeLists({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
    // Checking a button that is already checked emits no signal, so in that case the list is
    // rebuilt directly; otherwise a second network would leave the first one's rows in the tree.
    if (radLoops->isChecked())
        ListByLoops();
    else
        radLoops->setChecked(true);  // lists by loops through its click
}

void TfrmSens::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps the chosen entry and the typed values.
    if (!event->spontaneous())
        FormShow();
}

// Scans the panels for the protocols 'H', 'A' and 'U' and offers just the entries of those found.
// The node cursor is moved by the scan and put back after it.
void TfrmSens::FormShow()
{
    bool h = false, a = false, u = false;
    if (FNetwork && FNetwork->FNodes) {
        TNetNode& nodes = *FNetwork->FNodes;
        const int current = nodes.FRecNo;
        for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
            h = h || nodes.FRecord.Protocol == 'H';
            a = a || nodes.FRecord.Protocol == 'A';
            u = u || nodes.FRecord.Protocol == 'U';
        }
        nodes.GotoRecord(current);
    }
    // Clearing and filling the box would otherwise fire cmbTypeChange on a half-built list; it is
    // called once by hand at the end instead, which also covers an empty box.
    const QSignalBlocker block(cmbType);
    cmbType->clear();
    // Both ends of the range are included. The entry number travels as item data because the box
    // index shifts with the protocols present: in a project with only 'A' panels the first Rurevu
    // entry sits at index 0.
    const auto offer = [this](int from, int to) {
        for (int e = from; e <= to; ++e)
            cmbType->addItem(QString::fromLatin1(kEntries[e].Caption), e);
    };
    if (h)
        offer(MaviroPhoto, MaviroMulti);
    if (a)
        offer(RurevuDodedaziv, RurevuRA95);
    if (u)
        offer(RurirPhoto, RurirMulti);
    cmbType->setCurrentIndex(cmbType->count() > 0 ? 0 : -1);
    cmbTypeChange();
}

// The entry number of the chosen line, or -1 when the box is empty; callers must test for -1
// before using it as an index into kEntries.
int TfrmSens::CurrentEntry() const
{
    return cmbType->currentIndex() < 0 ? -1 : cmbType->currentData().toInt();
}

// Signals are blocked so that refilling doesn't run the day and night handlers, which would write
// presets into the value boxes.
void TfrmSens::FillModeLists(const QStringList& modes)
{
    for (QComboBox* list : {cmbDay, cmbNight}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(modes);
        list->setCurrentIndex(0);
    }
}

void TfrmSens::ShowValueBoxes(bool shown)
{
    txtDay->setVisible(shown);
    txtNight->setVisible(shown);
}

// First returns to the common layout of typed values, visible limits and no mode lists, then lets
// the entry change what differs. A new entry therefore only has to state its differences. With no
// entry chosen the old limits stay, but cmdSetClick stops before using them.
void TfrmSens::cmbTypeChange()
{
    cmbDay->hide();
    cmbNight->hide();
    pnlHeat->hide();
    ShowValueBoxes(true);
    FillModeLists({QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")});
    // The limits show again on each entry: the mode entries hide them, the others need them.
    for (QLabel* label : {lblMin, lblMinValue, lblMax, lblMaxValue})
        label->show();
    // The labels and the range that InRange checks are set from the same two numbers, so the user
    // sees the limits that apply. Day and night start with the same preset.
    const auto limits = [this](double lower, double upper, const QString& preset) {
        FMin = lower;
        FMax = upper;
        lblMinValue->setText(QLocale().toString(lower));
        lblMaxValue->setText(QLocale().toString(upper));
        txtDay->setText(preset);
        txtNight->setText(preset);
    };
    // The limits come from one device type standing for the whole entry: the heat entry takes in
    // types 12 and 80 and asks for those of 12.
    const auto typeLimits = [&limits](int type, const QString& preset) {
        limits(GetSensitivityLimit(type, false, 0), GetSensitivityLimit(type, true, 0), preset);
    };
    switch (CurrentEntry()) {
    case MaviroPhoto: typeLimits(11, QStringLiteral("3")); break;
    case MaviroIon: typeLimits(13, QStringLiteral("0.28")); break;
    case MaviroHeat: typeLimits(12, QStringLiteral("60")); break;
    case MaviroMulti:
        typeLimits(14, QStringLiteral("4"));
        cmbDay->show();
        cmbNight->show();
        pnlHeat->show();
        break;
    case RurevuDodedaziv: limits(1, 5, QStringLiteral("3")); break;
    case RurevuRA95: limits(25, 75, QStringLiteral("55")); break;
    case RurirPhoto:
    case RurirMulti:
        // These entries store a mode instead of a typed value. The boxes are hidden, and their
        // being hidden is what tells cmdSetClick to take the list index.
        limits(1, 4, QString());
        ShowValueBoxes(false);
        FillModeLists({QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"), QStringLiteral("Mode 4")});
        cmbDay->show();
        cmbNight->show();
        for (QLabel* label : {lblMin, lblMinValue, lblMax, lblMaxValue})
            label->hide();
        break;
    default: break;
    }
}

void TfrmSens::cmbDayChange()
{
    // Presets in the order of the modes Multi, Optical and Heat, so choosing Heat puts 60 in the
    // box. The entry test matters because the Rurir entries use the same list for four other
    // modes.
    static const char* const presets[] = {"4", "3", "60"};
    const int i = cmbDay->currentIndex();
    if (CurrentEntry() == MaviroMulti && i >= 0 && i < 3)
        txtDay->setText(QLatin1String(presets[i]));
}

void TfrmSens::cmbNightChange()
{
    static const char* const presets[] = {"4", "3", "60"};
    const int i = cmbNight->currentIndex();
    if (CurrentEntry() == MaviroMulti && i >= 0 && i < 3)
        txtNight->setText(QLatin1String(presets[i]));
}

void TfrmSens::radSelectClick()
{
    if (radDevices->isChecked())
        ListByDevices();
    else
        ListByLoops();
}

void TfrmSens::ListByLoops()
{
    lsvOptions->setHeaderLabels({QStringLiteral("Select Loops")});
    AddPanelRows(false);
}

void TfrmSens::ListByDevices()
{
    lsvOptions->setHeaderLabels({QStringLiteral("Select Devices")});
    AddPanelRows(true);
}

// Rebuilds the tree from the tables, which drops the earlier ticks. Loops start ticked when
// listing by loops; when listing by devices, the sensors start ticked instead. Panels without
// loops are left out.
void TfrmSens::AddPanelRows(bool withDevices)
{
    lsvOptions->clear();
    if (!FNetwork || !FNetwork->FNodes)
        return;
    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    const int current = nodes.FRecNo;
    for (bool found = nodes.First(); found; found = nodes.Next(nodes.FRecNo)) {
        const RNodeRec panel = nodes.FRecord;
        if (panel.LoopCount == 0)
            continue;
        QTreeWidgetItem* panelRow = NewRow(
            nullptr, QStringLiteral("B%1").arg(nodes.FRecNo), kPanelIcon,
            QStringLiteral("%1 - ").arg(int(panel.NodeNumber), 2, 10, QLatin1Char('0')) + QLatin1Char(' ') + panel.Name.str(),
            false);
        lsvOptions->addTopLevelItem(panelRow);
        const int highest = TLoop::MaxAddressOf(panel.Protocol);
        for (bool l = loops.FindFirstOfNode(nodes.FRecNo); l; l = loops.FindNextOfNode(nodes.FRecNo)) {
            const RLoopRec loop = loops.FRecord;
            // The loop's sensors by address, from one pass over its devices.
            std::map<int, RDeviceRec> sensors;
            int count = 0;
            // The count takes in every sensor, while the map keeps one per address and only
            // addresses from 1 to the protocol's highest. Two sensors sharing address 5 count as 2
            // but give one row. The map also puts the rows in address order.
            for (bool d = devices.FindFirstOfLoop(loop.RecNo); d; d = devices.FindNextOfLoop(loop.RecNo)) {
                if (!IsSensorType(devices.FRecord.DeviceType))
                    continue;
                ++count;
                if (devices.FRecord.Address >= 1 && devices.FRecord.Address <= highest)
                    sensors.emplace(devices.FRecord.Address, devices.FRecord);
            }
            // The number shown continues across the panel's offset: LoopNumber 1 with LoopOffset 2
            // reads "Loop 4". The empty icon depends on DeviceCount, not on sensors, so a loop
            // holding only other devices keeps the normal icon beside "0 Sensors".
            QTreeWidgetItem* loopRow =
                NewRow(panelRow, QStringLiteral("C%1").arg(loop.RecNo), loop.DeviceCount == 0 ? kEmptyLoopIcon : kLoopIcon,
                       QStringLiteral("Loop ") + QString::number(loop.LoopNumber + panel.LoopOffset + 1) + QStringLiteral("     (")
                           + QString::number(count) + QLatin1Char(' ')
                           + (count == 1 ? QStringLiteral("Sensor") : QStringLiteral("Sensors")) + QLatin1Char(')'),
                       !withDevices);
            if (!withDevices)
                continue;
            for (const auto& [address, device] : sensors) {
                RDeviceTemplateV2 tpl;
                GetDeviceTemplate(device.DeviceType, tpl);
                NewRow(loopRow, QStringLiteral("D%1").arg(device.RecNo), kSensorIcon,
                       QStringLiteral("%1 - ").arg(address, 3, 10, QLatin1Char('0')) + tpl.LongName, true);
            }
        }
    }
    nodes.GotoRecord(current);
    // Done once the tree is complete, because the tristate flag depends on whether a row has
    // children.
    for (QTreeWidgetItem* row : Rows()) {
        if (!lsvOptionsChanging(row))
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        // A panel, or a loop listing its sensors, shows what is ticked below it: all, none or some.
        if (row->childCount() > 0)
            row->setFlags(row->flags() | Qt::ItemIsAutoTristate);
    }
    lsvOptions->expandAll();
}

// Whether the user may tick this row. Panels never can be; loops can only when listing by loops,
// since otherwise their box reflects the sensors below them.
bool TfrmSens::lsvOptionsChanging(const QTreeWidgetItem* row) const
{
    const QString key = RowKey(row);
    if (key.startsWith(QLatin1Char('B')))
        return false;
    return !(radDevices->isChecked() && key.startsWith(QLatin1Char('C')));
}

QList<QTreeWidgetItem*> TfrmSens::Rows() const
{
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(lsvOptions); *it; ++it)
        rows << *it;
    return rows;
}

QString TfrmSens::RowKey(const QTreeWidgetItem* row)
{
    return row->data(0, kKeyRole).toString();
}

int TfrmSens::RowIcon(const QTreeWidgetItem* row)
{
    return row->data(0, kIconRole).toInt();
}

// Turns a value into hundredths, the unit of the sensitivity fields: 0.28 becomes 28. For exact
// halves, 0.125 gives 12.5 and goes down to the even 12, while 0.375 gives 37.5 and goes up to 38.
int TfrmSens::ScaledSensitivity(double value)
{
    // In extended precision, so that a typed 0.29 stays 29; a half goes to the even neighbour.
    const long double scaled = static_cast<long double>(value) * 100.0L;
    const long double below = std::floor(scaled);
    const long double rest = scaled - below;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(below, 2.0L) != 0))
        return int(below) + 1;
    return int(below);
}

bool TfrmSens::ReadValue(QLineEdit* box, double& value)
{
    QString text = box->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    box->setText(text);
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// Both limits are allowed values. Day and night each pass their own mode list, so one can be
// checked as heat from 0 to 80 while the other keeps the entry's limits.
bool TfrmSens::InRange(double value, const QComboBox* modes) const
{
    if (CurrentEntry() == MaviroMulti && modes->currentIndex() == kHeatMode)
        return value >= kHeatLower && value <= kHeatUpper;
    return value >= FMin && value <= FMax;
}

// The entry must be a valid index. An empty type list lets any type through, but an empty family
// list would let none through. Type 80 passes the heat entry if its template has protocol 'H' and
// family 0.
bool TfrmSens::DevicePasses(int entry, int deviceType) const
{
    const TEntryInfo& info = kEntries[entry];
    RDeviceTemplateV2 tpl;
    GetDeviceTemplate(deviceType, tpl);
    const bool typeFits = info.Types.empty() || std::find(info.Types.begin(), info.Types.end(), deviceType) != info.Types.end();
    const bool familyFits = std::find(info.Families.begin(), info.Families.end(), tpl.Family) != info.Families.end();
    return typeFits && tpl.Protocol == info.Protocol && familyFits;
}

// Every check comes before the first write, so a refused value leaves the records untouched.
void TfrmSens::cmdSetClick()
{
    const QList<QTreeWidgetItem*> rows = Rows();
    const bool anyChecked =
        std::any_of(rows.begin(), rows.end(), [](const QTreeWidgetItem* r) { return r->checkState(0) == Qt::Checked; });
    if (!anyChecked) {
        MessageDlg(QStringLiteral("Please select one or more loops / devices in the list to set their sensitivity."),
                   TMsgDlgType::mtWarning, mbOK, this);
        return;
    }
    const int entry = CurrentEntry();
    if (entry < 0 || !FNetwork)
        return;
    const bool boxes = txtDay->isVisibleTo(this);
    // Mode entries skip the reading below; starting at 1 carries them past the negative test.
    double day = 1, night = 1;
    if (boxes) {
        if (!ReadValue(txtDay, day)) {
            MessageDlg(kInvalidDay, TMsgDlgType::mtError, mbOK, this);
            return;
        }
        if (!ReadValue(txtNight, night)) {
            MessageDlg(kInvalidNight, TMsgDlgType::mtError, mbOK, this);
            return;
        }
    }
    if (day < 0 || night < 0) {
        MessageDlg(QStringLiteral("Invalid day sensitivity / Invalid night sensitivity"), TMsgDlgType::mtError, mbOK, this);
        return;
    }
    if (boxes && !InRange(day, cmbDay)) {
        MessageDlg(kInvalidDay, TMsgDlgType::mtError, mbOK, this);
        return;
    }
    if (boxes && !InRange(night, cmbNight)) {
        MessageDlg(kInvalidNight, TMsgDlgType::mtError, mbOK, this);
        return;
    }
    // From here on both kinds of entry share one pair of integers: a typed 0.28 becomes 28, and
    // the third mode becomes 2.
    const int dayValue = boxes ? ScaledSensitivity(day) : cmbDay->currentIndex();
    const int nightValue = boxes ? ScaledSensitivity(night) : cmbNight->currentIndex();

    cmdSet->setEnabled(false);
    lblProgress->clear();
    int count = 0;
    const bool byDevices = radDevices->isChecked();
    // Ticks are collected by record number first, so the device walk below can look each one up
    // without searching the tree again.
    QSet<int> tickedDevices;
    for (const QTreeWidgetItem* row : rows)
        if (RowKey(row).startsWith(QLatin1Char('D')) && row->checkState(0) == Qt::Checked)
            tickedDevices.insert(RowKey(row).mid(1).toInt());
    // 'U' panels count their settings from 1; the Rurir Multi entry always does.
    const int offset = entry == RurirMulti || gProtocolUEnabled ? 1 : 0;

    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Only loop rows drive the walk. By loops, an unticked one is skipped; by devices, every loop
    // is visited whatever its box shows, and the ticked set picks the devices.
    for (const QTreeWidgetItem* row : rows) {
        const QString key = RowKey(row);
        if (!key.startsWith(QLatin1Char('C')) || (!byDevices && row->checkState(0) != Qt::Checked))
            continue;
        const int loop = key.mid(1).toInt();
        // The order counts: NodeKey and Deleted are read from the loop record that GotoRecord has
        // just made current. A deleted loop, or one whose panel can't be found, is passed over.
        if (!loops.GotoRecord(loop) || loops.FRecord.Deleted != 0 || !nodes.GotoRecord(loops.FRecord.NodeKey))
            continue;
        for (bool d = devices.FindFirstOfLoop(loop); d; d = devices.FindNextOfLoop(loop)) {
            const int type = devices.FRecord.DeviceType;
            // FindSubAddress also makes sub-address 0 the current sub-device record, which is the
            // one edited below. A device without it is skipped.
            if (!DevicePasses(entry, type) || !subs.FindSubAddress(devices.FRecNo, 0))
                continue;
            lblProgress->setText(QString::number(count) + QStringLiteral(" Device(s) Processed..."));
            // Painted at once, because the loop doesn't return to the event loop and an ordinary
            // update would only appear after the work is done.
            if (lblProgress->isVisible())
                lblProgress->repaint();
            if (byDevices && !tickedDevices.contains(devices.FRecNo))
                continue;
            if (IsSensorType(type)) {
                // A reference to the table's current record, not a copy: the edits land in what
                // Post handles, so the sub-device cursor mustn't move before then.
                RSubDeviceRec& point = subs.FRecord;
                // This entry keeps whole levels in the data fields, so the scaling is undone: 3
                // became 300 and is stored as 3. Integer division drops a fraction, so 3.5 is
                // stored as 3 too.
                if (entry == RurevuDodedaziv) {
                    point.Data1 = uint16_t(dayValue / 100);
                    point.Data2 = uint16_t(nightValue / 100);
                } else {
                    // For the Rurir Multi entry the offset is 1, so "Mode 3", at index 2, is
                    // stored as 3. With an offset of 0, a typed 0.28 is stored as 28.
                    point.DaySensitivity = uint16_t(dayValue + offset);
                    point.NightSensitivity = uint16_t(nightValue + offset);
                    // The multi sensor's value means little without its mode, so the list index
                    // goes beside it: Heat by day stores 6000 for a typed 60, before any offset,
                    // and 2 in Data1.
                    if (entry == MaviroMulti) {
                        point.Data1 = uint16_t(cmbDay->currentIndex());
                        point.Data2 = uint16_t(cmbNight->currentIndex());
                    }
                }
                ++count;
            }
            subs.Post();
            devices.Post();
        }
    }
    lblProgress->clear();
    cmdSet->setEnabled(true);
    // Counts the sensors given new values, and is shown even when it is 0 because no device
    // matched the entry.
    MessageDlg(QStringLiteral("A Total of ") + QString::number(count) + QLatin1Char(' ')
                   + QStringLiteral("Device(s) have been set"),
               TMsgDlgType::mtInformation, mbOK, this);
}

// Nothing is pending at this point: cmdSetClick has already posted its changes, so closing neither
// saves nor discards anything.
void TfrmSens::cmdOKClick()
{
    done(mrOk);
}
