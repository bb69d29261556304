/*
 * Shows one loop's devices as a tree, with sub-addresses as child rows, and edits the attributes
 * of one or many points together. FillLoop builds the tree and moves the project's nested tables
 * to the loop and its panel; the key in a row leads back to its record. The current row fills the
 * boxes, the selection decides which groups are enabled, and cmdSetAttribsClick writes the boxes
 * to the selected rows. The tables' current records are shared, so a search in one method changes
 * what FRecord means in the next. Wireless conversion goes through FContext and rebuilds the tree.
 */
#include "editors/ZpLoopMgr.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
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
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"

TfrmLoops* frmLoops = nullptr;

namespace {
constexpr int kKeyRole = Qt::UserRole;
// Entries 0 to 20 in half steps, so the delay lists run from "0" to "10.0".
constexpr int kDelayEntries = 21;
constexpr int kPOMType = 115;
constexpr int kLoopPicture = 2;
constexpr int kBaseSounderAttachedPicture = 11;
constexpr int kInputPointPicture = 45;
constexpr int kOutputPointPicture = 44;

const QString kSetOne = QStringLiteral("Set Device Attributes");
const QString kSetMany = QStringLiteral("Set Devices Attributes");

// The types whose outputs never take part in an alert, whatever the box says.
bool AlertNeverOutput(int type)
{
    return IsOneOf(type, {46, 50, 51, 57, 58, 64, 74, 77, 78, 116, 124, 146, 147, 149, 162});
}

// The tests run in order of rank: an attached base sounder decides the picture whatever the type,
// then come the types with a fixed picture, and the rest go by kind and type.
int DevicePictureOf(const RDeviceRec& device, int kind)
{
    if (device.HasBaseSounder)
        return kBaseSounderAttachedPicture;
    if (IsOneOf(device.DeviceType, {76, 77, 81, 146, 147}))
        return 51;
    if (device.DeviceType == 149)
        return 67;
    return TNavigator::DeviceImageIndex(kind, device.DeviceType);
}

RDeviceTemplateV2 TemplateOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t;
}

// Fills with leading zeros, so 7 at width 3 gives "007". The tree sorts addresses as text, and
// without the zeros "12" would come before "7".
QString Padded(int n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// The list entry whose delay equals the stored one exactly; -1 for none.
int ExactDelayEntry(float delay)
{
    // Comparing floats for equality works here because half steps are exact in binary: 2.5 finds
    // entry 5, while 2.4 finds none.
    for (int i = 0; i < kDelayEntries; ++i)
        if (TfrmLoops::IndexToDelay(i) == delay)
            return i;
    return -1;
}

// Convert To Wireless: what each wired type becomes, asked where there is a choice.
struct TWirelessChoice {
    TMsgDlgBtn Button;
    const char* Caption;
    int Type;
};
// Either To holds the new type and nothing is asked, or To is -1 and Question and Choices drive a
// dialog.
struct TWirelessRule {
    int From;
    int To;  // -1: asked
    const char* Question;
    std::vector<TWirelessChoice> Choices;
};
const std::vector<TWirelessRule>& WirelessRules()
{
    // Built once, on the first call. Type 33 becomes 122 without a question, while type 47 becomes
    // 157, 156 or 169 by the button pressed.
    static const std::vector<TWirelessRule> rules = {
        {33, 122, nullptr, {}},
        {35, 118, nullptr, {}},
        {36, 120, nullptr, {}},
        {37, 121, nullptr, {}},
        {39, 119, nullptr, {}},
        {47, -1, "Please select Hub, RCC or RLM device for Address ",
         {{mbYes, "Hub", 157}, {mbNo, "RCC", 156}, {mbIgnore, "RLM", 169}}},
        {49, -1, "Please select Sounder or Sounder Beacon for Address ",
         {{mbYes, "Sounder", 123}, {mbNo, "Sndr/Bcn", 124}}},
        {64, -1, "Please select Single or 2 Channel I/O device for Address ",
         {{mbYes, "Single", 158}, {mbNo, "2 Channel", 159}}},
    };
    return rules;
}

// The wireless type a device becomes; -1 when it stays as it is.
int WirelessTypeFor(int type, int address)
{
    for (const TWirelessRule& rule : WirelessRules()) {
        if (rule.From != type)
            continue;
        // A fixed rule answers at once, so the question is put just for the types that have a
        // choice.
        if (rule.To >= 0)
            return rule.To;
        std::vector<std::pair<TMsgDlgBtn, QString>> buttons;
        for (const TWirelessChoice& c : rule.Choices)
            buttons.emplace_back(c.Button, QString::fromLatin1(c.Caption));
        // The address is appended to the question, so that when several devices are converted in a
        // row the user can tell which one is meant.
        const int answer = MessageDlgCaptioned(QString::fromLatin1(rule.Question) + QString::number(address),
                                               TMsgDlgType::mtConfirmation, buttons, true);
        // The dialog answers with a result code rather than the button, so each choice's button is
        // matched to its code here.
        for (const TWirelessChoice& c : rule.Choices)
            if ((c.Button == mbYes && answer == mrYes) || (c.Button == mbNo && answer == mrNo)
                || (c.Button == mbIgnore && answer == mrIgnore))
                return c.Type;
        // An answer that matches no choice leaves the device as it is.
        return -1;
    }
    return -1;
}

QCheckBox* Box(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

QComboBox* DelayList(QWidget* parent, const char* name)
{
    auto* list = Named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}
}  // namespace

// Builds the widgets and connects them; the tree and the two output delay lists stay empty until
// FillLoop runs.
TfrmLoops::TfrmLoops(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmLoops"));
    setWindowTitle(QStringLiteral("Loop Manager"));
    auto* outer = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(new QLabel(QStringLiteral("Viewing Loop"), this));
    cmdLoops = Named(new QComboBox(this), "cmdLoops");
    chooserRow->addWidget(cmdLoops, 1);
    left->addLayout(chooserRow);
    TreeList = Named(new QTreeWidget(this), "TreeList");
    TreeList->setColumnCount(4);
    TreeList->setHeaderLabels({QStringLiteral("Address"), QStringLiteral("Type"), QStringLiteral("Zone"),
                               QStringLiteral("Location Text")});
    TreeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeList->setMinimumSize(560, 380);
    TreeList->header()->resizeSection(0, 90);
    TreeList->header()->resizeSection(1, 200);
    TreeList->header()->resizeSection(2, 60);
    left->addWidget(TreeList, 1);
    outer->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    grpInput = Named(new QGroupBox(QStringLiteral("Input Properties"), this), "grpInput");
    auto* inputs = new QVBoxLayout(grpInput);
    chbOutputDelayBypass = Box(grpInput, "chbOutputDelayBypass", QStringLiteral("Output Delay ByPass"));
    chbPollingLED = Box(grpInput, "chbPollingLED", QStringLiteral("Polling LED"));
    inputs->addWidget(chbOutputDelayBypass);
    inputs->addWidget(chbPollingLED);
    right->addWidget(grpInput);

    grpOutput = Named(new QGroupBox(QStringLiteral("Output Properties"), this), "grpOutput");
    auto* outputs = new QVBoxLayout(grpOutput);
    chbAlertOutput = Box(grpOutput, "chbAlertOutput", QStringLiteral("Alert Output"));
    chbEvacuateOutput = Box(grpOutput, "chbEvacuateOutput", QStringLiteral("Evacuate Output"));
    chbDefRingMode = Box(grpOutput, "chbDefRingMode", QStringLiteral("Def. Ring Mode (Fire)"));
    chbSecurityOutput = Box(grpOutput, "chbSecurityOutput", QStringLiteral("Security Output"));
    chbFaultOutput = Box(grpOutput, "chbFaultOutput", QStringLiteral("Fault Output"));
    chbTechAlarmOutput = Box(grpOutput, "chbTechAlarmOutput", QStringLiteral("Tech. Alarm Output"));
    chbPreAlarmOutput = Box(grpOutput, "chbPreAlarmOutput", QStringLiteral("Pre Alarm Output"));
    chbSilencable = Box(grpOutput, "chbSilencable", QStringLiteral("Silenceable"));
    for (QCheckBox* box : {chbAlertOutput, chbEvacuateOutput, chbDefRingMode, chbSecurityOutput, chbFaultOutput,
                           chbTechAlarmOutput, chbPreAlarmOutput, chbSilencable})
        outputs->addWidget(box);
    cmbFirstDelay = DelayList(grpOutput, "cmbFirstDelay");
    cmbSecondDelay = DelayList(grpOutput, "cmbSecondDelay");
    auto* delays = new QHBoxLayout;
    delays->addWidget(new QLabel(QStringLiteral("First Delay"), grpOutput));
    delays->addWidget(cmbFirstDelay);
    delays->addWidget(new QLabel(QStringLiteral("Second Delay"), grpOutput));
    delays->addWidget(cmbSecondDelay);
    delays->addWidget(new QLabel(QStringLiteral("(Min)"), grpOutput));
    outputs->addLayout(delays);
    lblNote = Named(new QLabel(QStringLiteral("Note : Uncheck Last Output to Enable other Options"), grpOutput), "lblNote");
    lblNote->setVisible(false);
    outputs->addWidget(lblNote);
    right->addWidget(grpOutput);

    grpPOM = Named(new QGroupBox(QStringLiteral("POM Fault Reporting Delay"), this), "grpPOM");
    auto* pom = new QHBoxLayout(grpPOM);
    pom->addWidget(new QLabel(QStringLiteral("Fault Delay (secs)"), grpPOM));
    cmbFaultDelay = DelayList(grpPOM, "cmbFaultDelay");
    // The entries are plain numbers because cmdSetAttribsClick converts the chosen text straight
    // to the stored value.
    cmbFaultDelay->addItems({QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"),
                             QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("180")});
    cmbFaultDelay->setToolTip(QStringLiteral("Values greater than 100 do not conform to EN54"));
    pom->addWidget(cmbFaultDelay);
    right->addWidget(grpPOM);

    cmdSetAttribs = Named(new QPushButton(kSetOne, this), "cmdSetAttribs");
    cmdSelAll = Named(new QPushButton(QStringLiteral("Select All"), this), "cmdSelAll");
    btnSelectDiscoSensor =
        Named(new QPushButton(QStringLiteral("Select All Dodedaziv Sensors"), this), "btnSelectDiscoSensor");
    btnSelectSensor = Named(new QPushButton(QStringLiteral("Select All RA95 Sensors"), this), "btnSelectSensor");
    btnPOMSelect = Named(new QPushButton(QStringLiteral("Select All POMs"), this), "btnPOMSelect");
    btnConvertToWireless =
        Named(new QPushButton(QStringLiteral("Convert To Wireless"), this), "btnConvertToWireless");
    cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    for (QPushButton* b : {cmdSetAttribs, cmdSelAll, btnSelectDiscoSensor, btnSelectSensor, btnPOMSelect,
                           btnConvertToWireless})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(cmdClose);
    outer->addLayout(right);

    // A row clicked becomes current before the click's own selection is made: its attributes
    // (which may select its sub-addresses) are shown once that selection stands.
    connect(TreeList, &QTreeWidget::currentItemChanged, this, [this] {
        QMetaObject::invokeMethod(this, &TfrmLoops::TreeListCanNodeSelected, Qt::QueuedConnection);
    });
    connect(TreeList, &QTreeWidget::itemSelectionChanged, this, &TfrmLoops::TreeListSelectedCountChange);
    // The toggled signal also fires when code changes a box, so the exclusions of Alert Output
    // apply while ShowAttributes fills the boxes as well as on a click.
    connect(chbAlertOutput, &QCheckBox::toggled, this, &TfrmLoops::chbAlertOutputClick);
    connect(chbSilencable, &QCheckBox::toggled, this, &TfrmLoops::chbSilencableClick);
    // Unticking Silenceable by hand sets the second delay to "0" as surely as picking it.
    connect(chbSilencable, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked)
            FSecondDelayPicked = true;
    });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // lists from a record does not count as picking a delay.
    connect(cmbFirstDelay, &QComboBox::activated, this, [this] { FFirstDelayPicked = true; });
    connect(cmbSecondDelay, &QComboBox::activated, this, [this] { FSecondDelayPicked = true; });
    connect(cmdSetAttribs, &QPushButton::clicked, this, &TfrmLoops::cmdSetAttribsClick);
    connect(cmdSelAll, &QPushButton::clicked, this, &TfrmLoops::cmdSelAllClick);
    connect(btnSelectDiscoSensor, &QPushButton::clicked, this, &TfrmLoops::btnSelectDiscoSensorClick);
    connect(btnSelectSensor, &QPushButton::clicked, this, &TfrmLoops::btnSelectSensorClick);
    connect(btnPOMSelect, &QPushButton::clicked, this, &TfrmLoops::btnPOMSelectClick);
    connect(cmdLoops, &QComboBox::activated, this, &TfrmLoops::cmdLoopsChange);
    connect(btnConvertToWireless, &QPushButton::clicked, this, &TfrmLoops::btnConvertToWirelessClick);
    connect(cmdClose, &QPushButton::clicked, this, &TfrmLoops::cmdCloseClick);
}

// ---- The loop chooser ----

void TfrmLoops::ClearLoopChoices()
{
    const QSignalBlocker quiet(cmdLoops);
    cmdLoops->clear();
}

void TfrmLoops::AddLoopChoice(const QString& caption, int loopRecNo)
{
    const QSignalBlocker quiet(cmdLoops);
    // The loop's record number travels as item data; SelectLoopChoice searches for it and
    // cmdLoopsChange loads the loop by it.
    cmdLoops->addItem(TNavigatorView::Picture(kLoopPicture), caption, loopRecNo);
}

void TfrmLoops::SelectLoopChoice(int loopRecNo)
{
    const QSignalBlocker quiet(cmdLoops);
    // An unknown loop gives index -1, which leaves the chooser with no current entry.
    cmdLoops->setCurrentIndex(cmdLoops->findData(loopRecNo));
}

// ---- Delays ----

float TfrmLoops::IndexToDelay(int index)
{
    // Each step is half a unit, so index 5 gives 2.5.
    return float(index) * 0.5f;
}

int TfrmLoops::DelayToIndex(float delay)
{
    // A delay that is not in the list shows as "0". StoredDelay is the counterpart that keeps such
    // a value from being overwritten by that zero.
    return std::max(ExactDelayEntry(delay), 0);
}

float TfrmLoops::StoredDelay(const QComboBox* list, bool picked, float stored) const
{
    // A stored 2.4 shows as "0" but stays 2.4 unless the user picked an entry. Where the stored
    // value is in the list, the list's current entry is taken.
    if (!picked && ExactDelayEntry(stored) < 0)
        return stored;
    // An index of -1, for a list with no current entry, counts as 0.
    return IndexToDelay(std::max(list->currentIndex(), 0));
}

// ---- Filling ----

char TfrmLoops::PanelProtocol() const
{
    // Reads the panel record that is current in the node table, so it answers for the shown loop
    // once FillLoop has moved there. Without a project it gives a blank, which matches none of the
    // protocols tested.
    return FNetwork ? FNetwork->FNodes->FRecord.Protocol : ' ';
}

QString TfrmLoops::KeyOf(const QTreeWidgetItem* row)
{
    // A null row gives an empty key, so callers can pass currentItem without testing it first.
    return row ? row->data(0, kKeyRole).toString() : QString();
}

void TfrmLoops::ResetControls()
{
    {
        // Emptying the tree with signals on could start the selection handlers while the rows are
        // going away.
        const QSignalBlocker quiet(TreeList);
        TreeList->clear();
    }
    // The count must go back to zero with the rows, or a new selection of the same size would be
    // taken for no change.
    FSelectedCount = 0;
    for (QComboBox* list : {cmbFirstDelay, cmbSecondDelay}) {
        const QSignalBlocker quiet(list);
        list->clear();
        // Index 0 reads "0" and the others have one decimal, such as "0.5" and "1.0". The entries
        // must stay in IndexToDelay order, because the position alone gives the value.
        for (int i = 0; i < kDelayEntries; ++i)
            list->addItem(i == 0 ? QStringLiteral("0") : QString::number(IndexToDelay(i), 'f', 1));
        list->setCurrentIndex(0);
    }
    FFirstDelayPicked = FSecondDelayPicked = false;
}

// Rebuilds the tree for one loop and makes that loop and its panel current in the tables. Callers
// select the first row afterwards, as no row is made current here.
void TfrmLoops::FillLoop(TNetwork* network, int loopRecNo)
{
    FSuppressSelectCount = false;
    FNetwork = network;
    ResetControls();
    if (!FNetwork)
        return;
    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Hidden first and shown again below as soon as the loop turns out to hold a device of type
    // kPOMType.
    grpPOM->setVisible(false);
    // The panel is reached through the loop's NodeKey, and must be current before PanelProtocol is
    // asked. If either record is not found the tree stays empty and FLoopRecNo keeps its former
    // value.
    if (!loops.GotoRecord(loopRecNo) || !nodes.GotoRecord(loops.FRecord.NodeKey))
        return;
    FLoopRecNo = loopRecNo;
    const char protocol = PanelProtocol();
    const bool sensorButtons = protocol != 'H' && protocol != 'U';
    chbPollingLED->setEnabled(sensorButtons);
    btnSelectDiscoSensor->setVisible(sensorButtons);
    btnSelectSensor->setVisible(sensorButtons);

    // Held to the end of the method, so adding rows does not run the current-row or selection
    // handlers on a half-built tree.
    const QSignalBlocker quiet(TreeList);
    for (bool found = devices.FindFirstOfLoop(loopRecNo); found; found = devices.FindNextOfLoop(loopRecNo)) {
        // A copy, so the rows below are built from this device whatever the table's current record
        // becomes.
        const RDeviceRec device = devices.FRecord;
        if (device.DeviceType == kPOMType)
            grpPOM->setVisible(true);
        const RDeviceTemplateV2 t = TemplateOf(device.DeviceType);
        QTreeWidgetItem* deviceRow = nullptr;
        // Sub-address 0 is looked up even when the template counts none, since the device's own
        // row is made from it.
        for (int k = 0; k < std::max(t.SubAddressCount, 1); ++k) {
            // A sub-address without a record is skipped, and the later ones still get their rows.
            if (!subs.FindSubAddress(device.RecNo, k))
                continue;
            const RSubDeviceRec& point = subs.FRecord;
            QTreeWidgetItem* row = nullptr;
            if (k == 0) {
                row = deviceRow = new QTreeWidgetItem(TreeList);
                // A device row carries 'D' and the device's record number, while a child row
                // carries 'E' and the sub-device's own. The handlers tell the two apart by that
                // letter.
                row->setData(0, kKeyRole, MakeKey('D', device.RecNo));
                row->setText(0, Padded(device.Address, 3));
                row->setText(1, t.LongName);
                row->setIcon(0, TNavigatorView::Picture(DevicePictureOf(device, point.Kind)));
            } else {
                // Without sub-address 0 there is no device row to hang children on, so the device
                // is left out altogether.
                if (!deviceRow)
                    break;
                row = new QTreeWidgetItem(deviceRow);
                row->setData(0, kKeyRole, MakeKey('E', point.RecNo));
                row->setText(0, Padded(k, 2));
                QString kind;
                GetDeviceKindName(point.Kind, kind);
                row->setText(1, kind);
                row->setIcon(0, TNavigatorView::Picture(point.Kind == DeviceKindInput ? kInputPointPicture
                                                                                      : kOutputPointPicture));
            }
            row->setText(2, Padded(point.Zone, 3));
            row->setText(3, point.Location.str());
        }
    }
}

void TfrmLoops::SelectFirstRow()
{
    // The sort goes by address text, which matches number order thanks to the leading zeros, and
    // decides which row is first.
    TreeList->sortItems(0, Qt::AscendingOrder);
    if (QTreeWidgetItem* first = TreeList->topLevelItem(0)) {
        TreeList->setCurrentItem(first);
        // The call connected to the change of current row is queued and would come later; this
        // direct one fills the boxes at once.
        TreeListCanNodeSelected();
    }
    TreeList->setFocus();
}

void TfrmLoops::FormShow()
{
    // Comes after FillLoop has set the buttons by the panel's protocol, and hides them whatever
    // that protocol was.
    if (gProtocolUEnabled) {
        btnSelectDiscoSensor->setVisible(false);
        btnSelectSensor->setVisible(false);
    }
    btnConvertToWireless->setVisible(PanelProtocol() != 'H' && !gProtocolUEnabled);
    // No entry chosen means that Set Device Attributes leaves the stored fault delays alone; "0"
    // would be a real choice and be written.
    cmbFaultDelay->setCurrentIndex(-1);
    if (TreeList->topLevelItemCount() == 0) {
        // Closed once the window's own showing is over.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    SelectFirstRow();
    QFont font = TreeList->font();
    font.setBold(FContext && FContext->Settings().FBoldFonts);
    TreeList->setFont(font);
}

void TfrmLoops::showEvent(QShowEvent* event)
{
    TMovableDialog::showEvent(event);
    FormShow();
}

// ---- Showing a row's attributes ----

void TfrmLoops::TreeListCanNodeSelected()
{
    if (!FNetwork)
        return;
    const QString key = KeyOf(TreeList->currentItem());
    // A device row stands for its sub-address 0.
    if (KeyIs(key, 'D'))
        ShowAttributes(KeyNumber(key), 0);
    else if (KeyIs(key, 'E'))
        ShowSubDeviceAttributes(KeyNumber(key));
}

// Turns a child row's record number into the device and sub-address pair that ShowAttributes works
// with; a deleted point shows nothing.
void TfrmLoops::ShowSubDeviceAttributes(int subDeviceRecNo)
{
    TSubDevice& subs = *FNetwork->FNodes->FLoops->FDevices->FSubDevices;
    if (subs.GotoRecord(subDeviceRecNo) && !subs.FRecord.Deleted)
        ShowAttributes(subs.FRecord.DeviceKey, subs.FRecord.SubAddress);
}

void TfrmLoops::ShowAttributes(int deviceRecNo, int subAddress)
{
    if (!FNetwork)
        return;
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo) || devices.FRecord.Deleted || !subs.FindSubAddress(deviceRecNo, subAddress))
        return;
    // Copied, so the values put in the boxes stay those of this point even if the table's current
    // record moves.
    const RSubDeviceRec point = subs.FRecord;
    const int type = devices.FRecord.DeviceType;
    chbPollingLED->setEnabled(false);
    chbPollingLED->setChecked(false);
    // Showing a new point forgets earlier picks, so a delay picked for one row is not forced on
    // the next one.
    FFirstDelayPicked = FSecondDelayPicked = false;
    if (IsInputKind(point.Kind)) {
        chbOutputDelayBypass->setChecked(point.OutputDelayBypass != 0);
        // An input has none of these outputs, so they are cleared rather than left showing the row
        // before.
        for (QCheckBox* box : {chbAlertOutput, chbEvacuateOutput, chbDefRingMode, chbSecurityOutput, chbFaultOutput,
                               chbTechAlarmOutput, chbPreAlarmOutput, chbSilencable})
            box->setChecked(false);
        cmbFirstDelay->setCurrentIndex(0);
        cmbSecondDelay->setCurrentIndex(0);
        EnableAttributeGroups(false, true);
        lblNote->setVisible(false);
    } else {
        chbOutputDelayBypass->setChecked(false);
        // Alert first: ticking it unticks the outputs it excludes, which then show their own fields.
        chbAlertOutput->setChecked(point.AlertAlarmOutput != 0);
        chbEvacuateOutput->setChecked(point.Evacuatable != 0);
        chbDefRingMode->setChecked(point.DefRingMode != 0);
        chbSecurityOutput->setChecked(point.SecurityAlarmOutput != 0);
        chbFaultOutput->setChecked(point.FaultOutput != 0);
        chbTechAlarmOutput->setChecked(point.TechAlarmOutput != 0);
        chbPreAlarmOutput->setChecked(point.PreAlarmOutput != 0);
        chbSilencable->setChecked(point.Silenceable != 0);
        cmbFirstDelay->setCurrentIndex(DelayToIndex(point.DelayStage1));
        // Set after the Silenceable box, whose handler puts this list back to "0" when the box
        // becomes unticked. The other order could wipe the value just shown.
        cmbSecondDelay->setCurrentIndex(DelayToIndex(point.DelayStage2));
        // Must follow the Silenceable box as well, because the second delay is enabled by the
        // state of that box.
        EnableAttributeGroups(true, false);
    }
    // EnableAttributeGroups may have enabled this box for an input on an 'A' panel. It is closed
    // again here and opened below just for sensors of family 1.
    chbPollingLED->setEnabled(false);
    if (point.Kind == DeviceKindSensor && PanelProtocol() == 'A' && TemplateOf(type).Family == 1) {
        chbPollingLED->setEnabled(true);
        chbPollingLED->setChecked(point.FlashPollLed != 0);
    }
    QTreeWidgetItem* current = TreeList->currentItem();
    // A common device has no input or output side of its own, so its children are selected with it
    // and both groups are opened for them.
    if (point.Kind == DeviceKindCommon && current) {
        EnableAttributeGroups(true, true);
        for (int i = 0; i < current->childCount(); ++i)
            current->child(i)->setSelected(true);
    }
    // A device with child rows may mix inputs and outputs, so both groups stay open whatever the
    // kind of its first point.
    if (current && current->childCount() > 0)
        EnableAttributeGroups(true, true);
}

void TfrmLoops::EnableAttributeGroups(bool outputs, bool inputs)
{
    for (QCheckBox* box : {chbAlertOutput, chbEvacuateOutput, chbDefRingMode, chbSecurityOutput, chbFaultOutput,
                           chbTechAlarmOutput, chbPreAlarmOutput, chbSilencable})
        box->setEnabled(outputs);
    cmbFirstDelay->setEnabled(outputs);
    // The second delay goes with Silenceable, so it is disabled while that box is unticked even
    // when outputs are open.
    cmbSecondDelay->setEnabled(outputs && chbSilencable->isChecked());
    chbOutputDelayBypass->setEnabled(inputs);
    chbPollingLED->setEnabled(inputs && PanelProtocol() == 'A');
}

// ---- Selection ----

void TfrmLoops::ShowCaptionsFor(bool several)
{
    // Blue captions and a bold button show that the boxes will be written to several devices, not
    // just the one displayed.
    const QColor colour = several ? QColor(Qt::blue) : QColor(Qt::black);
    for (QCheckBox* box : {chbOutputDelayBypass, chbPollingLED, chbAlertOutput, chbEvacuateOutput, chbDefRingMode,
                           chbSecurityOutput, chbFaultOutput, chbTechAlarmOutput, chbPreAlarmOutput, chbSilencable}) {
        // Both text roles are set so that the colour does not depend on which of them the style
        // uses to draw a check box caption.
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        box->setPalette(palette);
    }
    QFont font = cmdSetAttribs->font();
    font.setBold(several);
    cmdSetAttribs->setFont(font);
    cmdSetAttribs->setText(several ? kSetMany : kSetOne);
}

void TfrmLoops::SelectChildrenOfSelected()
{
    // The flag is put back to what it was rather than to false, so a caller that already holds
    // back the count handler keeps it held.
    const bool kept = FSuppressSelectCount;
    FSuppressSelectCount = true;
    // The loop walks a list taken before any child is selected, so selecting more rows does not
    // disturb it.
    for (QTreeWidgetItem* row : TreeList->selectedItems())
        if (KeyIs(KeyOf(row), 'D'))
            for (int i = 0; i < row->childCount(); ++i)
                row->child(i)->setSelected(true);
    FSuppressSelectCount = kept;
}

void TfrmLoops::TreeListSelectedCountChange()
{
    // Set while code selects rows in bulk; each row would otherwise start this handler and its
    // record searches again.
    if (FSuppressSelectCount || !FNetwork)
        return;
    const int count = int(TreeList->selectedItems().size());
    // The same number of rows means nothing to do here. Moving from one single row to another is
    // covered by the change of current row, which shows the new attributes.
    if (count == FSelectedCount)
        return;
    FSelectedCount = count;
    if (count == 1) {
        ShowCaptionsFor(false);
        return;
    }
    if (count < 1)
        return;
    ShowCaptionsFor(true);
    if (PanelProtocol() == 'A')
        chbPollingLED->setEnabled(true);
    SelectChildrenOfSelected();
    // Counted again because the children have just joined: two devices with three child rows each
    // make 8, and the next change is measured against that.
    FSelectedCount = int(TreeList->selectedItems().size());
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // Gathered over the whole selection, so one input row and one output row together open both
    // groups.
    bool inputs = false;
    bool outputs = false;
    for (QTreeWidgetItem* row : TreeList->selectedItems()) {
        const QString key = KeyOf(row);
        int kind = DeviceKindNone;
        if (KeyIs(key, 'D')) {
            if (!devices.GotoRecord(KeyNumber(key)))
                continue;
            // A device row is judged by its type's template kind, whereas a child row below is
            // judged by the kind of its own record.
            kind = TemplateOf(devices.FRecord.DeviceType).Kind;
        } else {
            if (!subs.GotoRecord(KeyNumber(key)) || !devices.GotoRecord(subs.FRecord.DeviceKey))
                continue;
            // A module's points count as neither: the module's own row speaks for them.
            if (TemplateOf(devices.FRecord.DeviceType).Kind == DeviceKindCommon)
                continue;
            kind = subs.FRecord.Kind;
        }
        (IsInputKind(kind) ? inputs : outputs) = true;
    }
    EnableAttributeGroups(outputs, inputs);
}

// Replaces the selection with the device rows whose type passes the test. The count handler is
// held back meanwhile and run once at the end, where it also selects the children if more than one
// row was found.
template <typename Wanted>
void TfrmLoops::SelectDeviceRows(Wanted wanted)
{
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    FSuppressSelectCount = true;
    TreeList->clearSelection();
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = TreeList->topLevelItem(i);
        if (devices.GotoRecord(KeyNumber(KeyOf(row))) && wanted(int(devices.FRecord.DeviceType)))
            row->setSelected(true);
    }
    FSuppressSelectCount = false;
    TreeListSelectedCountChange();
}

void TfrmLoops::cmdSelAllClick()
{
    // Every row, the sub-addresses of a device shown closed included.
    FSuppressSelectCount = true;
    for (QTreeWidgetItemIterator it(TreeList); *it; ++it)
        (*it)->setSelected(true);
    // The flag must be cleared before the call below, which would otherwise return at once.
    FSuppressSelectCount = false;
    TreeListSelectedCountChange();
    TreeList->sortItems(0, Qt::AscendingOrder);
}

void TfrmLoops::btnSelectDiscoSensorClick()
{
    if (!FNetwork)
        return;
    chbPollingLED->setEnabled(true);
    SelectDeviceRows([](int type) {
        const RDeviceTemplateV2 t = TemplateOf(type);
        return t.Family == 1 && t.Kind == DeviceKindSensor;
    });
}

void TfrmLoops::btnSelectSensorClick()
{
    if (!FNetwork)
        return;
    SelectDeviceRows([](int type) {
        const RDeviceTemplateV2 t = TemplateOf(type);
        return t.Family == 2 && t.Kind == DeviceKindSensor;
    });
    // Comes after the selection, because the count handler may have enabled this box for the
    // sensors it found. It is also unticked, so a tick left from another row is not written to
    // these.
    chbPollingLED->setEnabled(false);
    chbPollingLED->setChecked(false);
}

void TfrmLoops::btnPOMSelectClick()
{
    if (!FNetwork)
        return;
    SelectDeviceRows([](int type) { return type == kPOMType; });
    chbPollingLED->setEnabled(false);
    chbPollingLED->setChecked(false);
}

// ---- Check boxes ----

void TfrmLoops::chbAlertOutputClick(bool checked)
{
    // The note follows the box both ways, so it also goes when code unticks Alert Output for an
    // input.
    lblNote->setVisible(checked);
    if (!checked)
        return;
    // An alert output excludes these four; evacuate, ring mode and silenceable may stand beside
    // it.
    for (QCheckBox* box : {chbSecurityOutput, chbTechAlarmOutput, chbFaultOutput, chbPreAlarmOutput})
        box->setChecked(false);
}

void TfrmLoops::chbSilencableClick(bool checked)
{
    cmbSecondDelay->setEnabled(checked);
    // Without Silenceable the second delay has no use, so it returns to "0". A tick by hand in the
    // constructor's handler decides whether that zero also replaces an unlisted stored delay.
    if (!checked)
        cmbSecondDelay->setCurrentIndex(0);
}

// ---- Storing ----

void TfrmLoops::StoreInputAttributes()
{
    // Writes to whichever point is current in the table, so StoreAttributes must have found it
    // first. Nothing is kept until Post.
    TSubDevice& subs = *FNetwork->FNodes->FLoops->FDevices->FSubDevices;
    subs.FRecord.OutputDelayBypass = chbOutputDelayBypass->isChecked() ? 1 : 0;
    subs.FRecord.FlashPollLed = chbPollingLED->isChecked() ? 1 : 0;
    subs.Post();
}

void TfrmLoops::StoreOutputAttributes()
{
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    RSubDeviceRec& point = subs.FRecord;
    // The type comes from the point's own device, since the selection may mix types. If the device
    // is not found, -1 matches none of the types barred from alerts.
    const int type = devices.GotoRecord(point.DeviceKey) ? int(devices.FRecord.DeviceType) : -1;
    // A ticked box still stores 0 for a barred type: with types 46 and 47 selected together, 47
    // gets 1 and 46 gets 0.
    point.AlertAlarmOutput = chbAlertOutput->isChecked() && !AlertNeverOutput(type) ? 1 : 0;
    point.DefRingMode = chbDefRingMode->isChecked() ? 1 : 0;
    point.Evacuatable = chbEvacuateOutput->isChecked() ? 1 : 0;
    point.FaultOutput = chbFaultOutput->isChecked() ? 1 : 0;
    point.PreAlarmOutput = chbPreAlarmOutput->isChecked() ? 1 : 0;
    point.SecurityAlarmOutput = chbSecurityOutput->isChecked() ? 1 : 0;
    point.TechAlarmOutput = chbTechAlarmOutput->isChecked() ? 1 : 0;
    point.Silenceable = chbSilencable->isChecked() ? 1 : 0;
    // The old value is passed in and written back when it is not in the list and no entry was
    // picked, so setting other attributes does not round a delay to zero.
    point.DelayStage1 = StoredDelay(cmbFirstDelay, FFirstDelayPicked, point.DelayStage1);
    point.DelayStage2 = StoredDelay(cmbSecondDelay, FSecondDelayPicked, point.DelayStage2);
    subs.Post();
}

void TfrmLoops::StoreAttributes(int deviceRecNo, int subAddress)
{
    TSubDevice& subs = *FNetwork->FNodes->FLoops->FDevices->FSubDevices;
    if (!subs.FindSubAddress(deviceRecNo, subAddress))
        return;
    const int kind = subs.FRecord.Kind;
    // A common point has no attributes of its own to store; its children are written through their
    // own rows.
    if (kind == DeviceKindCommon)
        return;
    if (IsInputKind(kind))
        StoreInputAttributes();
    else
        StoreOutputAttributes();
}

void TfrmLoops::cmdSetAttribsClick()
{
    if (TreeList->selectedItems().isEmpty()) {
        MessageDlg(QStringLiteral("Please Select an item to set the attributes to"), TMsgDlgType::mtInformation, mbOK,
                   this);
        return;
    }
    if (!FNetwork)
        return;
    ShowCaptionsFor(false);
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = TreeList->topLevelItem(i);
        const int device = KeyNumber(KeyOf(row));
        // The fault delay has its own condition: an entry must have been chosen, and just the
        // selected devices of type kPOMType take it, in the record of sub-address 0.
        if (row->isSelected() && cmbFaultDelay->currentIndex() >= 0 && devices.GotoRecord(device)
            && devices.FRecord.DeviceType == kPOMType && subs.FindSubAddress(device, 0)) {
            // The list text is the number itself, so "120" is stored as 120.
            subs.FRecord.Data2 = uint16_t(cmbFaultDelay->currentText().toInt());
            subs.Post();
        }
        // Children are looked at even when the device row is not selected, so a single sub-address
        // can be set by itself.
        for (int c = 0; c < row->childCount(); ++c) {
            QTreeWidgetItem* child = row->child(c);
            // The key leads to the record, which supplies the pair that StoreAttributes searches
            // by; a point deleted since the tree was filled is passed over.
            if (child->isSelected() && subs.GotoRecord(KeyNumber(KeyOf(child))) && !subs.FRecord.Deleted)
                StoreAttributes(subs.FRecord.DeviceKey, subs.FRecord.SubAddress);
        }
        if (row->isSelected())
            StoreAttributes(device, 0);
    }
    if (!FContext)
        return;
    // The attributes go to the loop's panel: its change time is stamped like any other edit's.
    RLoopRec loop;
    // Read by the stored loop number into a local record, so the stamp goes to the panel of the
    // loop shown. If the loop cannot be read, the panel is given as -1.
    const int panel = FNetwork->FNodes->FLoops->ReadRecord(FLoopRecNo, loop) ? loop.NodeKey : -1;
    FContext->EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified}, .Panel = panel});
}

// ---- Loops and conversion ----

void TfrmLoops::cmdLoopsChange()
{
    const QVariant loop = cmdLoops->currentData();
    // A chooser without a current entry has no data, and the loop shown stays as it is.
    if (!loop.isValid())
        return;
    FillLoop(FNetwork, loop.toInt());
    SelectFirstRow();
}

void TfrmLoops::btnConvertToWirelessClick()
{
    if (!FNetwork || !FContext)
        return;
    TDevice& devices = *FNetwork->FNodes->FLoops->FDevices;
    // The record numbers are gathered before anything is converted, so the work below does not
    // depend on the rows or the selection. A selected child row does not bring its device in.
    std::vector<int> picked;
    for (QTreeWidgetItem* row : TreeList->selectedItems())
        if (KeyIs(KeyOf(row), 'D'))
            picked.push_back(KeyNumber(KeyOf(row)));
    for (const int device : picked) {
        // Looked up anew on each pass, because the question and the replacement for the device
        // before may have moved the table's current record.
        if (!devices.GotoRecord(device) || devices.FRecord.Deleted)
            continue;
        const int newType = WirelessTypeFor(devices.FRecord.DeviceType, devices.FRecord.Address);
        // A result of -1 means no rule for the type or no choice made, and the device is kept.
        if (newType >= 0)
            FContext->ReplaceLoopDevice(device, newType);
    }
    // The rows still show the old types and may hold keys of replaced records, so the tree is
    // built again from the tables.
    FillLoop(FNetwork, FLoopRecNo);
    SelectFirstRow();
    TreeList->viewport()->update();
}

void TfrmLoops::cmdCloseClick()
{
    // Closing stores nothing: boxes changed since the last Set Device Attributes are dropped,
    // while what was set or converted before stays.
    done(mrOk);
}
