/*
 * Edits one stored sensor mode change: the inputs and start time that trigger it, the sensors with
 * their new day and night modes, and its name. FillLists must run first, because it takes the
 * network and builds the rows that LoadEntry then ticks. UpdatePage does nothing until FListsReady
 * is set, which showEvent does. lstModeCh holds the edited lines as text, with hidden columns for
 * the numbers that NewRows reads back when SaveEntry runs. lstAvailSen is its counterpart: a
 * sensor covered by a line leaves it and returns when that line is removed. Stored rows whose
 * sensor cannot be found wait in FKeptRows and are saved unchanged.
 */
#include "cause_effect/ZpCEModeCh.h"

#include <initializer_list>
#include <memory>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "cause_effect/CEPanelWalk.h"
#include "cause_effect/ZpModeDlg.h"
#include "model/DeviceKinds.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

TfrmCEMode* frmCEMode = nullptr;

namespace {

// The cause tabs, in the order ShowPage counts them.
enum TCauseTab { tabLoopInputs, tabIOInputs, tabZoneInputs, tabLocalIOInputs, tabTime };

// Passed to Cause->Count for the shared input lists. The zone list belongs to this wizard, so
// UpdateCausePage counts it separately with its own limit message.
const TCECauseInputs::TLimitTails kCauseTails{QStringLiteral("Loop inputs allowed per configuration"),
                                              QStringLiteral("I/O Channel inputs allowed per configuartion"),
                                              QStringLiteral("Panel inputs allowed per configuration")};
// The first entry of the type filter. TickFiltered takes index 0 as "no filter", so this entry has
// to stay in front of the type names.
const QString kAllTypes = QStringLiteral("Devices");
// Must match the place of the short type name in the rows FillLists adds to lsvLoopInputs, since
// TickFiltered compares that column with the chosen type.
constexpr int kLoopTypeColumn = 1;

// Pads with leading zeros and never cuts: 7 at width 3 gives "007", 123 at width 2 stays "123".
// Padded addresses still read back as decimal numbers with toInt.
QString Digits(int n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Switching sensors of a catalogue family have modes 1 to 5; the family-0 multi-sensors Multi,
// Optical and Heat with a sensitivity each.
bool NumberedModes(const RDeviceTemplateV2& type)
{
    return type.Family != 0;
}

QString ModeName(int mode, bool numbered)
{
    QString name;
    GetSensorModeName(mode, numbered, name);
    return name;
}

// Which input channels of a module may start a mode change.
bool ChannelListed(int moduleType, int number)
{
    switch (moduleType) {
    case 2:
    case 4: return number >= 1 && number <= 8;
    case 3: return number == 15 || number == 16;
    case 5: return IsOneOf(number, {6, 9, 11, 13, 15});
    // No channel of this module type is ever offered, whatever its number.
    case 6: return false;
    default: return true;
    }
}

QString ChannelText(int moduleType, int number)
{
    if (moduleType == 2)
        return QString();
    // For module type 3 the listed channels 15 and 16 are shown as "01" and "02" (15 - 14 = 1).
    return Digits(moduleType == 3 && number >= 9 ? number - 14 : number, 2);
}

// Reads a cell as a number and lets `ok` only fall, never rise, so a caller sets it true once,
// reads several columns and tests it at the end. An unreadable cell gives 0.
int ColumnNumber(const QTreeWidgetItem* item, int column, bool& ok)
{
    bool read = false;
    const int n = item->text(column).toInt(&read);
    ok = ok && read;
    return n;
}

}  // namespace

TfrmCEMode::TfrmCEMode(QWidget* parent)
    : TCEWizard({"frmCEMode", "pgcCEWiz"}, QStringLiteral("Sensor Mode Change Wizard"), parent)
{
    resize(760, 540);
    QWidget* causePage = Page(0);
    Cause = new TCECauseInputs(causePage, QStringLiteral("Select the Input conditions that will start the Mode Change"),
                               QStringLiteral("Action Operator"),
                               {"pnlAction", "radActionAnd", "radActionOr", "radActionConicidence", "cmdSelAll",
                                "cmdUnCheckAll", "pgcActionInputs"});
    pnlAction = Cause->Heading;
    Cause->lsvLoopInputs->setHeaderLabels(
        {QStringLiteral("Loop Inputs"), QStringLiteral("Type"), QStringLiteral("Location Text")});
    lsvZoneInputs = NewCheckList(Cause->Tabs, "lsvZoneInputs", {QStringLiteral("Zone")});
    // Inserting at index 2 pushes the tabs behind it up by one, which is what makes their
    // positions agree with TCauseTab. The tabTime index used next relies on it.
    Cause->Tabs->insertTab(tabZoneInputs, lsvZoneInputs, QStringLiteral("Fire Zone Inputs"));
    Cause->Tabs->setTabVisible(tabTime, true);  // a mode change shows its start and duration

    auto* filter = new QHBoxLayout;
    lblAll = Named(new QLabel(QStringLiteral("ALL"), causePage), "lblAll");
    cmbchkbox = Named(new QComboBox(causePage), "cmbchkbox");
    lbltotalincause = Named(new QLabel(causePage), "lbltotalincause");
    filter->addWidget(lblAll);
    filter->addWidget(cmbchkbox);
    filter->addStretch(1);
    filter->addWidget(lbltotalincause);
    // The cast is unchecked, so TCECauseInputs must already have given the page a QVBoxLayout.
    static_cast<QVBoxLayout*>(causePage->layout())->addLayout(filter);

    // The start and the duration, on the "Time" tab: the one wizard whose entries show them.
    TCETiming& t = Cause->Timing;
    for (QWidget* shown : std::initializer_list<QWidget*>{t.cmbstartday, t.lblstartday, t.dtpCause, t.cmbDurHr,
                                                         t.cmbDurMin})
        shown->show();
    auto* time = new QVBoxLayout(Cause->tabTime);
    auto* start = new QHBoxLayout;
    start->addWidget(new QLabel(QStringLiteral("Effect Start Day"), Cause->tabTime));
    start->addWidget(t.cmbstartday);
    start->addWidget(t.lblstartday);
    start->addWidget(t.dtpCause);
    start->addStretch(1);
    time->addLayout(start);
    auto* duration = new QHBoxLayout;
    duration->addWidget(new QLabel(QStringLiteral("Duration (Hours : Minutes)"), Cause->tabTime));
    duration->addWidget(t.cmbDurHr);
    duration->addWidget(t.cmbDurMin);
    duration->addStretch(1);
    time->addLayout(duration);
    lblUntimed = Named(new QLabel(QStringLiteral("Note : Untimed Mode Change"), Cause->tabTime), "lblUntimed");
    time->addWidget(lblUntimed);
    time->addStretch(1);
    t.cmbDelayHr->hide();  // a mode change has no delay
    t.cmbDelayMin->hide();

    QWidget* page = Page(1);
    auto* column = new QVBoxLayout(page);
    AddPageHeading(column, page, QStringLiteral("Select the sensors and the modes they change to"));
    lblAvailSen = Named(new QLabel(QStringLiteral("Available Sensors"), page), "lblAvailSen");
    column->addWidget(lblAvailSen);
    lstAvailSen = Named(new TListView(page), "lstAvailSen");
    lstAvailSen->setRootIsDecorated(false);
    lstAvailSen->setHeaderLabels({QString(), QStringLiteral("Type"), QStringLiteral("Address"), QStringLiteral("Node"),
                                  QStringLiteral("Loop"), QStringLiteral("Zone"), QStringLiteral("Text"),
                                  QStringLiteral("Day Mode"), QStringLiteral("Night Mode"),
                                  QStringLiteral("Base Sounder?")});
    // The hidden column keeps the stored loop number, which all matching uses; the visible "Loop"
    // column shows the displayed number, which may differ from it.
    lstAvailSen->setColumnHidden(senLoop, true);
    column->addWidget(lstAvailSen, 1);
    auto* buttons = new QHBoxLayout;
    cmdaddSens = Named(new QPushButton(QStringLiteral("Add Sensor Address / Range"), page), "cmdaddSens");
    cmdRemove = Named(new QPushButton(QStringLiteral("Remove Sensor / Range"), page), "cmdRemove");
    lbleffectout = Named(new QLabel(page), "lbleffectout");
    buttons->addWidget(cmdaddSens);
    buttons->addWidget(cmdRemove);
    buttons->addStretch(1);
    buttons->addWidget(lbleffectout);
    column->addLayout(buttons);
    column->addWidget(new QLabel(QStringLiteral("Mode Change Sensors"), page));
    lstModeCh = Named(new TListView(page), "lstModeCh");
    lstModeCh->setRootIsDecorated(false);
    // The nine labels alone would give only nine columns. The full count also creates columns 9 to
    // 13, which carry the raw numbers of each line and are hidden below.
    lstModeCh->setColumnCount(colCount);
    lstModeCh->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Address / Range"), QStringLiteral("Node"),
                                QStringLiteral("Loop"), QStringLiteral("Day Mode"), QStringLiteral("Day Value"),
                                QStringLiteral("Night Mode"), QStringLiteral("Night Value"), QStringLiteral("Text")});
    for (int c = colFirst; c < colCount; ++c)
        lstModeCh->setColumnHidden(c, true);
    column->addWidget(lstModeCh, 1);

    BuildFinishPage(QStringLiteral("Enter a name that can be used to identify this sensor mode change."),
                    QStringLiteral("The name that you choose can be up to 40 characters long and should be something "
                                   "that will help you remember what this sensor mode change does."));

    connect(Cause, &TCECauseInputs::Changed, this, [this] { UpdatePage(); });
    connect(Cause, &TCECauseInputs::OperatorClicked, this, [this] {
        UpdatePage();
        ShowChoicePending(pnlAction, false);
    });
    connect(lsvZoneInputs, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
    // The loop input tab's buttons act on the type chosen beside them.
    for (QPushButton* b : {Cause->cmdSelAll, Cause->cmdUnCheckAll})
        disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    // These handlers go on only after the loop above has cut the buttons' earlier connections;
    // otherwise one click would run both the old and the new action.
    connect(Cause->cmdSelAll, &QPushButton::clicked, this, &TfrmCEMode::cmdSelAllClick);
    connect(Cause->cmdUnCheckAll, &QPushButton::clicked, this, &TfrmCEMode::cmdUnCheckAllClick);
    connect(Cause->Tabs, &QTabWidget::currentChanged, this, [this](int) { pgcActionInputsChange(); });
    for (QSpinBox* box : {t.cmbDurHr, t.cmbDurMin})
        connect(box, &QSpinBox::valueChanged, this, [this](int) { ShowUntimed(); });
    connect(cmdaddSens, &QPushButton::clicked, this, &TfrmCEMode::cmdaddSensClick);
    connect(lstAvailSen, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { cmdaddSensClick(); });
    connect(cmdRemove, &QPushButton::clicked, this, &TfrmCEMode::cmdRemoveClick);
    // The tab signal was connected after the tabs were built, so this call sets the button
    // captions and the filter's visibility for the first tab.
    pgcActionInputsChange();
}

QTabWidget* TfrmCEMode::PageTabs(int page) const
{
    return page == 0 ? Cause->Tabs : nullptr;
}

// Uses the shared dialog when there is one. Otherwise it creates its own at first need and keeps
// it; the wizard is its parent and so destroys it.
TfrmModeDlg* TfrmCEMode::ModeDialog()
{
    if (frmModeDlg)
        return frmModeDlg;
    if (!FOwnDialog)
        FOwnDialog = new TfrmModeDlg(this);
    return FOwnDialog;
}

// Walks the whole project anew. Without `reload` no row is checked against lstModeCh, which suits
// FillLists because it has just emptied that list; with it, addresses covered by a line are left
// out.
void TfrmCEMode::FillAvailable(bool reload)
{
    lstAvailSen->clear();
    if (!FNetwork)
        return;
    QList<QTreeWidgetItem*> rows;
    TPanelWalk walk;
    walk.Texts = TWalkTexts::Silent;  // "Loading Mode..." stands for the whole pass
    walk.Point = [this, reload, &rows](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                                       const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        // Only point 0 of a device makes a row, so a sensor with several points is listed once.
        if (sub != 0 || !HasSensorModes(device.DeviceType))
            return;
        if (reload && !IsAddressFree(panel.NodeNumber, loop.LoopNumber, device.Address))
            return;
        const bool numbered = NumberedModes(type);
        // The cells must follow the order of TSensorColumn, because the other methods read the row
        // back through those column numbers.
        auto* row = new QTreeWidgetItem(QStringList{
            QString::number(loop.LoopNumber), type.LongName, Digits(device.Address, 3), QString::number(panel.NodeNumber),
            QStringLiteral("Loop ") + QString::number(DisplayedLoopNumber(panel, loop)), QString::number(point.Zone),
            point.Location.str(), ModeName(point.Data1, numbered), ModeName(point.Data2, numbered),
            device.HasBaseSounder ? QStringLiteral("Yes") : QStringLiteral("No")});
        // The device's record number, which cmdaddSensClick takes out again with ParseMemberKey.
        row->setData(0, Qt::UserRole, QStringLiteral("D") + QString::number(device.RecNo));
        rows.append(row);
    };
    WalkPanels(*FNetwork, walk);
    lstAvailSen->addTopLevelItems(rows);
}

bool TfrmCEMode::IsAddressFree(int node, int loop, int address) const
{
    for (int i = 0; i < lstModeCh->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = lstModeCh->topLevelItem(i);
        if (line->text(colNode).toInt() != node || line->text(colStoredLoop).toInt() != loop)
            continue;
        const int first = line->text(colFirst).toInt();
        // A line from 10 to 20 covers 15 but not 21. The separate equality test keeps the first
        // address covered even if the last one is smaller.
        if (first == address || (first <= address && line->text(colLast).toInt() >= address))
            return false;
    }
    return true;
}

void TfrmCEMode::FillLists(TNetwork* network, bool liteProject)
{
    // Filling the lists and resetting the controls can fire the signals connected in the
    // constructor; with the flag down UpdatePage ignores them.
    FListsReady = false;
    FNetwork = network;
    FLite = liteProject;
    lstModeCh->clear();
    FKeptRows.clear();
    // No entry is loaded until LoadEntry sets a number, and SaveEntry looks the header up by this
    // value.
    FRecNo = -1;
    Cause->BeginFill();
    lsvZoneInputs->BeginFill();
    cmbchkbox->clear();
    cmbchkbox->addItem(kAllTypes);
    cmbchkbox->setCurrentIndex(0);
    cmbLocation->setEditText(QString());
    SetLabelTag(lblTotalIn, 0);
    SetLabelTag(lblTotalOut, 0);
    if (network && network->FNodes)
        ShowFillProgress(QStringLiteral("Loading Mode..."), 1);
    FillAvailable(false);

    // Without panels to ask for their highest zone, 500 zones are offered.
    const int zones = network && network->FNodes ? network->FNodes->MaxZoneNumber() : 500;
    if (network)
        ShowZoneProgress(*network, zones);
    for (int z = 1; z <= zones; ++z) {
        SetFillProgress(z);
        // The row key is the zone number itself, and SaveEntry writes the ticked keys into
        // InputZones.
        lsvZoneInputs->AddRow({ZoneCaption(z)}, z);
    }

    // Held by pointer so that the busy cursor is set only with a network, yet lasts to the end of
    // the method.
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();
    TPanelWalk walk;
    walk.Texts = TWalkTexts::Numbered;
    walk.LocalIO = [this, network](const RNodeRec& panel, const RLocalIORec& point) {
        if (point.IsOutput != 0 || point.InputAction >= InputActionDisablement)
            return;
        const int type = point.LIOType;
        // In a lite project the type check alone decides. Otherwise a panel with protocol '0'
        // offers only types 8 and 9, and other panels offer every type.
        const bool listed = FLite ? IsLitePanelLocalOutput(type) : panel.Protocol != '0' || type == 8 || type == 9;
        if (!listed)
            return;
        Cause->lsvLocalIOInputs->AddRow(
            {PanelCaption(panel), GetLocalIOName(type, network->FNodes->IsVariantPanel()), point.Location.str()},
            point.RecNo);
    };
    walk.Channel = [this](const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel) {
        if (channel.IsOutput || channel.InputAction >= InputActionDisablement
            || !ChannelListed(module.ModuleType, channel.Number))
            return;
        Cause->lsvIOInputs->AddRow({PanelCaption(panel), QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str(),
                                    ChannelText(module.ModuleType, channel.Number), channel.Location.str()},
                                   channel.RecNo);
    };
    walk.Point = [this](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                        const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        // Only the two named actions rule a loop point out, whereas panel inputs and I/O channels
        // are dropped for every action from InputActionDisablement upwards.
        if (!IsOneOf(point.Kind, {DeviceKindCallPoint, DeviceKindBase, DeviceKindInput})
            || point.InputAction == InputActionDisablement || point.InputAction == InputActionTestMode)
            return;
        // One cell holds node, loop, address with point, and zone, spaced to look like columns:
        // node 3, loop 2, address 17, point 1, zone 4 read "03", "Loop 2", "017.01", "04".
        const QString caption = QStringLiteral("    ") + Digits(panel.NodeNumber, 2) + QStringLiteral("        Loop ")
                                + QString::number(DisplayedLoopNumber(panel, loop)) + QStringLiteral("       ")
                                + Digits(device.Address, 3) + QLatin1Char('.') + Digits(sub, 2)
                                + QStringLiteral("           ") + Digits(point.Zone, 2);
        Cause->lsvLoopInputs->AddRow({caption, type.ShortName, QString()}, point.RecNo);
        // findText gives -1 for a name not offered yet and 0 for the entry that stands for all
        // types, so a type shared by many points does not fill the filter with repeats.
        if (cmbchkbox->findText(type.ShortName, Qt::MatchExactly | Qt::MatchCaseSensitive) < 1)
            cmbchkbox->addItem(type.ShortName);
    };
    const bool panels = network && WalkPanels(*network, walk);

    // Ends what BeginFill started on every path, so it has to come before the return for a project
    // without panels.
    Cause->EndFill();
    lsvZoneInputs->EndFill();
    HideFillProgress();
    Cause->Timing.Reset();
    ShowUntimed();
    if (!panels)
        return;  // no panel: nothing to switch, the wizard stays not ready
    StandForNewEntry();
    UpdatePage();
}

void TfrmCEMode::LoadEntry(int n)
{
    if (!FNetwork || !FNetwork->FModes || !FNetwork->FModes->FindMode(n))
        return;
    // Nodes, loops, devices and points form a chain of tables, each with a current record in
    // FRecord that the Find and Goto calls move.
    TCEMode& modes = *FNetwork->FModes;
    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    FRecNo = n;
    FListsReady = false;
    lstModeCh->clear();
    FKeptRows.clear();
    // A copy, so that `r` keeps the loaded values whatever the later calls on `modes` do to its
    // current header.
    const auto header = std::make_unique<RModeHeaderRec>(modes.FHeader);
    const RModeHeaderRec& r = *header;
    cmbLocation->setEditText(r.Name.str());
    const int ownRows = modes.EntryCount();
    const int ownInputs = modes.CountMembers(n);
    Cause->LoadOperator(r.Operator);

    // The rows are gathered first, so the search that steps on from FEntryRecNo is finished before
    // the lookups and list changes begin.
    std::vector<RModeEntryRec> rows;
    for (bool found = modes.FindFirstEntry(n); found; found = modes.FindNextEntry(n, modes.FEntryRecNo))
        rows.push_back(modes.FEntry);
    // The lookups below run from node to loop to device to point, each using the record the one
    // before made current, so their order is fixed. Only the first address is looked up; a range
    // loads even if later addresses have no sensor.
    for (const RModeEntryRec& row : rows) {
        // A row whose sensor this project does not hold goes back unchanged; the others load on.
        if (!nodes.FindNode(row.Node) || !loops.FindLoop(nodes.FRecord.RecNo, row.Loop)
            || !devices.FindAddress(loops.FRecord.RecNo, row.FirstAddress)
            || !subs.GotoRecord(devices.FRecord.FirstSubDevice) || subs.FRecord.Deleted != 0) {
            FKeptRows.push_back(row);
            continue;
        }
        RDeviceTemplateV2 type;
        GetDeviceTemplate(devices.FRecord.DeviceType, type);
        AddModeRow(row.Node, row.Loop, row.FirstAddress, row.LastAddress, row.DayMode, row.NightMode, row.DayValue,
                   row.NightValue, subs.FRecord.Location.str(), type.LongName, loops.FRecord.Name.str(),
                   NumberedModes(type));
    }
    // Sensors that an earlier loaded entry had taken out of the list come back here, since its
    // lines were cleared above; those covered by the new lines stay out.
    FillAvailable(true);

    // The slots are matched with the row keys given in FillLists, so the lists must be filled
    // before an entry is loaded.
    TickSlots(*Cause->lsvLoopInputs, r.InputDevices);
    TickSlots(*Cause->lsvIOInputs, r.InputChannels);
    TickSlots(*lsvZoneInputs, r.InputZones);
    TickSlots(*Cause->lsvLocalIOInputs, r.InputLocalIO);
    Cause->Timing.Load(r.StartDay, r.StartHour, r.StartMinute, r.DurationHours, r.DurationMinutes, 0, 0);
    ShowUntimed();
    modes.FindMode(n);  // the header stays current for Finish
    EntryLoaded(ownInputs, ownRows);
}

void TfrmCEMode::AddModeRow(int node, int loop, int firstAddress, int lastAddress, int dayMode, int nightMode,
                            int dayValue, int nightValue, const QString& locationText, const QString& typeName,
                            const QString& loopName, bool numbered)
{
    // A last address of 0, or one equal to the first, means a single sensor. For 10 to 14 the line
    // reads "Address / Range (5 Devices)" and "Addresses 10 - 14"; the 5 counts addresses (14 - 10
    // + 1), not sensors present.
    const bool range = lastAddress > 0 && lastAddress != firstAddress;
    const int last = lastAddress > 0 ? lastAddress : firstAddress;
    QStringList texts(colCount);
    texts[colType] = range ? QStringLiteral("Address / Range (%1 Devices)").arg(lastAddress - firstAddress + 1) : typeName;
    texts[colRange] = range ? QStringLiteral("Addresses %1 - %2").arg(firstAddress).arg(lastAddress)
                            : QString::number(firstAddress);
    texts[colNode] = QString::number(node);
    texts[colLoop] = loopName;
    texts[colDayMode] = ModeName(dayMode, numbered);
    texts[colNightMode] = ModeName(nightMode, numbered);
    // Sensitivities have no hidden number column: NewRows converts this visible text back with
    // SensitivityValue, so the text format must remain readable by it.
    texts[colDayValue] = numbered ? QString() : SensitivityText(dayValue);
    texts[colNightValue] = numbered ? QString() : SensitivityText(nightValue);
    texts[colText] = range ? QString() : locationText;
    texts[colFirst] = QString::number(firstAddress);
    // A single sensor stores its own address as the last one too, so IsAddressFree and NewRows can
    // treat each line as a range.
    texts[colLast] = QString::number(last);
    texts[colStoredLoop] = QString::number(loop);
    texts[colDayModeNo] = QString::number(dayMode);
    texts[colNightModeNo] = QString::number(nightMode);
    lstModeCh->addTopLevelItem(new QTreeWidgetItem(texts));

    // The sensors the line covers are no longer available.
    for (int i = lstAvailSen->topLevelItemCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem* sensor = lstAvailSen->topLevelItem(i);
        if (sensor->text(senNode).toInt() != node || sensor->text(senLoop).toInt() != loop)
            continue;
        const int address = sensor->text(senAddress).toInt();
        // takeTopLevelItem only releases the item, hence the delete. The loop counts down so that
        // removing a row does not shift those still to be visited.
        if (address == firstAddress || (range && address > firstAddress && address <= lastAddress))
            delete lstAvailSen->takeTopLevelItem(i);
    }
    UpdatePage();
}

void TfrmCEMode::cmdaddSensClick()
{
    QTreeWidgetItem* line = lstAvailSen->currentItem();
    if (!line || !FNetwork || !FNetwork->FNodes)
        return;
    const int64_t deviceRecNo = ParseMemberKey(line->data(0, Qt::UserRole).toString());
    if (deviceRecNo < 0)
        return;
    const int node = line->text(senNode).toInt();
    const int loop = line->text(senLoop).toInt();
    const int address = line->text(senAddress).toInt();
    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // A list row holds only text and a record number, and the tables may stand on other records,
    // so the whole chain is looked up again before names and current settings are read.
    if (!nodes.FindNode(node) || !loops.FindLoop(nodes.FRecord.RecNo, loop) || !devices.GotoRecord(int(deviceRecNo))
        || !subs.GotoRecord(devices.FRecord.FirstSubDevice))
        return;
    RDeviceTemplateV2 type;
    GetDeviceTemplate(devices.FRecord.DeviceType, type);
    const bool numbered = NumberedModes(type);

    // A range may end at any available sensor above the start on the same panel and loop.
    QStringList ends;
    for (int i = 0; i < lstAvailSen->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* other = lstAvailSen->topLevelItem(i);
        // Sensors already covered by a line are gone from this list, so none of them is offered as
        // the end of a range.
        if (other->text(senNode).toInt() == node && other->text(senLoop).toInt() == loop
            && other->text(senAddress).toInt() > address)
            ends << other->text(senAddress);
    }
    // A reference to the table's current record, not a copy; its values are handed to the dialog
    // before the dialog runs and are not read afterwards.
    const RSubDeviceRec& point = subs.FRecord;
    TfrmModeDlg* dlg = ModeDialog();
    dlg->Setup(QString::number(node) + QStringLiteral(" - ") + nodes.FRecord.Name.str(),
               DisplayedLoopNumber(nodes.FRecord, loops.FRecord), address, 0, false, numbered, point.Data1,
               point.DaySensitivity, point.Data2, point.NightSensitivity, ends);
    if (ShowModal(dlg) != mrOk)
        return;
    // AddModeRow deletes the row behind `line`, so `line` must not be used after this call. The
    // texts passed are copies and outlive it.
    AddModeRow(node, loop, address, dlg->GetEndAddress(), dlg->GetDayMode(), dlg->GetNightMode(), dlg->GetDayValue(),
               dlg->GetNightValue(), line->text(senText), line->text(senType), line->text(senLoopName), numbered);
}

void TfrmCEMode::cmdRemoveClick()
{
    QTreeWidgetItem* line = lstModeCh->currentItem();
    if (!line)
        return;
    // The line has to go before the refill, because IsAddressFree would otherwise still count its
    // addresses as taken.
    delete line;
    FillAvailable(true);
    UpdatePage();
}

void TfrmCEMode::TickFiltered(bool on)
{
    // The cast gives null on a tab that is not a check list, such as the time tab, and the buttons
    // then do nothing.
    auto* list = qobject_cast<TCheckList*>(Cause->Tabs->currentWidget());
    if (!list)
        return;
    list->setFocus();
    const TBusyCursor busy;
    // The type filter counts only on the loop tab and only above index 0. On other tabs a type
    // chosen earlier is ignored and all rows change.
    if (list == Cause->lsvLoopInputs && cmbchkbox->currentIndex() > 0)
        list->SetAllChecked(on, kLoopTypeColumn, cmbchkbox->currentText());
    else
        list->SetAllChecked(on);
    UpdatePage();
}

void TfrmCEMode::cmdSelAllClick()
{
    TickFiltered(true);
}

void TfrmCEMode::cmdUnCheckAllClick()
{
    TickFiltered(false);
}

void TfrmCEMode::pgcActionInputsChange()
{
    const bool loopTab = Cause->Tabs->currentIndex() == tabLoopInputs;
    cmbchkbox->setVisible(loopTab);
    lblAll->setVisible(loopTab);
    Cause->cmdSelAll->setText(loopTab ? QStringLiteral("Check") : QStringLiteral("Check All"));
    Cause->cmdUnCheckAll->setText(loopTab ? QStringLiteral("UnCheck") : QStringLiteral("UnCheck All"));
    UpdatePage();
}

void TfrmCEMode::ShowUntimed()
{
    // A duration of 0 hours and 0 minutes means that the mode change has no time limit.
    lblUntimed->setVisible(Cause->Timing.cmbDurHr->value() == 0 && Cause->Timing.cmbDurMin->value() == 0);
}

void TfrmCEMode::UpdatePage()
{
    if (!FListsReady)
        return;
    // Cleared before each pass, since UpdateCausePage raises it when an input limit is broken; the
    // output totals are then left as they were.
    FCauseStopped = false;
    TCEWizard::UpdatePage();
    if (!FCauseStopped)
        ShowOutputs();
}

void TfrmCEMode::UpdateCausePage()
{
    cmdNext->setText(QStringLiteral("Next >"));
    cmdBack->setEnabled(false);
    int count = Cause->Count(kCauseTails);
    const int zones = lsvZoneInputs->CheckedCount();
    if (count >= 0 && zones > 500) {
        ShowLimitMessage(500, QStringLiteral("input Zones allowed"));
        count = -1;
    }
    // A count already refused skips the network total, so the user does not get a second message
    // for the same state.
    if (count < 0 || !ShowNetworkTotal(lbltotalin, lblTotalIn, count + zones,
                                       QStringLiteral("Panel inputs allowed per configuration"))) {
        cmdNext->setEnabled(false);
        FCauseStopped = true;
        return;
    }
    // Added only now, because the call above already passed count + zones; adding earlier would
    // count the zones twice.
    count += zones;
    lbltotalincause->setText(lbltotalin->text());
    // OR needs one input, AND and coincidence need two. A single ticked zone thus enables Next
    // under OR but not under AND, and with no operator chosen Next stays off.
    cmdNext->setEnabled((Cause->OrChosen() && count >= 1)
                        || ((Cause->AndChosen() || Cause->CoincidenceChosen()) && count >= 2));
}

void TfrmCEMode::UpdateEffectPage()
{
    cmdNext->setText(QStringLiteral("Next >"));
    cmdBack->setEnabled(true);
    // Only visible lines count here; rows waiting in FKeptRows do not enable Next.
    cmdNext->setEnabled(lstModeCh->topLevelItemCount() > 0);
}

void TfrmCEMode::ShowOutputs()
{
    // The names lbltotalout and lblTotalOut differ only in case, and the difference of their tags
    // is the base to which this entry's present rows are added. With tags 30 and 5, four lines and
    // one kept row give 4 + 1 + 30 - 5 = 30.
    const int outputs = lstModeCh->topLevelItemCount() + int(FKeptRows.size()) + LabelTag(lbltotalout)
                        - LabelTag(lblTotalOut);
    const QString text = QString::number(outputs) + QStringLiteral(" / 2000");
    lbltotalout->setText(text);
    lbleffectout->setText(text);
}

bool TfrmCEMode::NewRows(std::vector<RModeEntryRec>& rows) const
{
    rows = FKeptRows;
    for (int i = 0; i < lstModeCh->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* line = lstModeCh->topLevelItem(i);
        // Starts with all fields zero, so on an "A" panel both sensitivities are stored as 0.
        RModeEntryRec row{};
        bool ok = true;
        row.Node = ColumnNumber(line, colNode, ok);
        row.Loop = ColumnNumber(line, colStoredLoop, ok);
        row.FirstAddress = ColumnNumber(line, colFirst, ok);
        row.LastAddress = ColumnNumber(line, colLast, ok);
        row.DayMode = ColumnNumber(line, colDayModeNo, ok);
        row.NightMode = ColumnNumber(line, colNightModeNo, ok);
        // One unreadable line, or one whose first address lies above its last, rejects the whole
        // set rather than saving part of it.
        if (!ok || row.FirstAddress > row.LastAddress)
            return false;
        // "A" panels take no sensitivity with a mode.
        if (FNetwork->FNodes->ProtocolOfNode(row.Node) != 'A') {
            row.DayValue = SensitivityValue(line->text(colDayValue));
            row.NightValue = SensitivityValue(line->text(colNightValue));
        }
        rows.push_back(row);
    }
    return true;
}

void TfrmCEMode::SaveEntry()
{
    if (!FNetwork || !FNetwork->FModes || !FNetwork->FNodes)
        return;
    TCEMode& modes = *FNetwork->FModes;
    if (!modes.FindMode(FRecNo)) {
        done(mrCancel);  // no mode change was loaded
        return;
    }
    const QString typed = cmbLocation->currentText().left(40);
    if (typed.isEmpty()) {
        ShowNameTooLong();
        return;
    }
    const int headerIndex = modes.FHeaderRecNo;
    const QString name = MakeEntryNameUnique(
        typed, headerIndex,
        [this](const QString& candidate, int n) { return FNetwork->ModeNameUsedElsewhere(candidate, n) >= 0; },
        QStringLiteral(" "));
    // Checked after the name was made unique, because that step can lengthen a typed name that was
    // already at its limit.
    if (name.size() > kEntryNameLength) {
        ShowNameTooLong();
        return;
    }
    // Every new row is made before the old ones go, so a line that cannot be read loses nothing.
    std::vector<RModeEntryRec> rows;
    // Nothing has been written yet, and the wizard stays open.
    if (!NewRows(rows))
        return;
    // Looked up again because the calls since the first search may have moved the current header,
    // and the edits below go straight into FHeader.
    if (!modes.FindMode(FRecNo)) {
        done(mrCancel);
        return;
    }
    // A copy of the stored header, needed to undo the edits made through `r`, which refers to the
    // live record.
    const RModeHeaderRec kept = modes.FHeader;
    RModeHeaderRec& r = modes.FHeader;
    const TCETiming::TValues t = Cause->Timing.Save();
    r.StartDay = t.StartDay;
    r.StartHour = t.StartHour;
    r.StartMinute = t.StartMinute;
    r.DurationHours = t.DurationHours;
    r.DurationMinutes = t.DurationMinutes;
    r.Name = name;
    r.Operator = Cause->SavedOperator(int16_t(r.Operator));
    const int inputs = Cause->Save(r);
    const auto zones = lsvZoneInputs->CheckedKeys();
    WriteSlots(r.InputZones, zones);
    r.InputCount = inputs + int(zones.size());
    // Includes the kept rows, so it agrees with the rows that ReplaceEntries stores.
    r.RowCount = int(rows.size());
    // The header with its rows, or neither: rows the disk refuses put the header back as it was.
    if (!modes.Post(0)) {
        done(mrCancel);
        return;
    }
    if (!modes.ReplaceEntries(FRecNo, rows)) {
        // The header is searched for again before it is restored, so that the old values cannot
        // land in another record that ReplaceEntries left current.
        if (modes.FindMode(FRecNo)) {
            modes.FHeader = kept;
            modes.Post(0);
        }
        done(mrCancel);
        return;
    }
    done(mrOk);
}

void TfrmCEMode::showEvent(QShowEvent* event)
{
    TCEWizard::showEvent(event);
    // Each showing begins at the first page, whichever page was open when the wizard was last
    // closed.
    Pages->setCurrentIndex(0);
    lblAvailSen->setVisible(true);
    Cause->Timing.cmbstartdayChange();
    ShowUntimed();
    ShowTotal(lbltotalin, LabelTag(lbltotalin));
    ShowTotal(lbltotalout, LabelTag(lbltotalout));
    // Must come before the UpdatePage call below, which would otherwise return at once and leave
    // the buttons and totals stale.
    if (FNetwork)
        FListsReady = true;
    UpdatePage();
}
