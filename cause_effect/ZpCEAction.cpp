/*
 * Runs a three-page wizard that creates or edits one cause and effect entry: inputs with an
 * operator, outputs with an output type, then a name. FillLists rebuilds the rows from the network
 * and leaves the wizard standing for a new entry; LoadEntry may then lay a stored record over
 * those rows, and SaveEntry writes the ticked keys back. Zones take three forms: a ticked row, a
 * ticked row bound to a panel, or a start and end range that replaces the rows. The zone methods
 * serve both pages through a set of parts chosen by side. While FListsReady is false, changes made
 * by code do not open the panel menus.
 */
#include "cause_effect/ZpCEAction.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "cause_effect/CEListRows.h"
#include "cause_effect/CEPanelWalk.h"
#include "model/WAction.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"

TfrmCEActionWiz* frmCEActionWiz = nullptr;

namespace {

// The input tabs in the order ShowPage counts them; "Group" and "Time" are never shown.
enum TInputTab { tabLoopInputs, tabIOInputs, tabZoneInputs, tabLocalIOInputs, tabGroup, tabTime };
// These are positions in pgcActionOutputs, so BuildEffectPage must add its tabs in this order. Tab
// hiding and the check buttons find their target by these numbers.
enum TOutputTab { tabLoopOutputs, tabIOOutputs, tabZoneOutputs, tabLocalIOOutputs };

// Exists only while ShowNodesColumn has it switched on; the chosen nodes themselves live in column
// 0 under kNodesRole.
constexpr int kNodesColumn = 1;
// The nodes chosen for a zone row, first one first; only the first is the row's node.
constexpr int kNodesRole = Qt::UserRole + 1;
// A device type that relays radio devices: never a cause of its own.
constexpr int kWirelessTranslatorType = 98;

// Message endings that UpdateCausePage hands to Cause->Count, in the order loop, channel, panel.
const TCECauseInputs::TLimitTails kCauseTails{QStringLiteral("Loop inputs allowed per configuration"),
                                              QStringLiteral("I/O Channel inputs allowed per configuartion"),
                                              QStringLiteral("Panel inputs allowed per configuration")};

// Which channels of a module the lists offer, and how the "Channel" column reads.
bool ChannelListed(int moduleType, int moduleAddress, int number, bool output)
{
    const auto in = [number](std::initializer_list<int> set) {
        for (int n : set)
            if (n == number)
                return true;
        return false;
    };
    // Inputs and outputs of one type can differ: type 3 lists outputs 1 to 8 but inputs 15 and 16
    // only. Type 8 has no listed input, type 6 nothing at all, and types without a case list every
    // channel. For type 7 only the inputs at address 32 are limited.
    switch (moduleType) {
    case 2: return output ? number <= 4 : number <= 8;
    case 3: return output ? number <= 8 : (number == 15 || number == 16);
    case 4: return number <= 8;
    case 5: return output ? number <= 6 : in({6, 9, 11, 13, 15});
    case 6: return false;
    case 7: return output || moduleAddress != 32 || number <= 6;
    case 8: return output && number <= 8;
    default: return true;
    }
}

QString ChannelText(int moduleType, int moduleAddress, int number)
{
    // Type 7 modules are numbered through, 16 channels per address starting at address 20. Channel
    // 1 at address 20 reads 1, channel 3 at address 21 reads 19, and channel 6 at address 32 reads
    // 6 + 12 * 16 = 198, the last input ChannelListed lets through there.
    switch (moduleType) {
    case 7: return QString::number(number + (moduleAddress - 20) * 16);
    // A type 3 module lists outputs 1..8 and inputs 15 and 16 only, which read 01 and 02.
    default: return ChannelNumberText(moduleType, number);
    }
}

// Asked for outputs of Protocol '0' panels once the lite and single rules have not applied. The
// types are not contiguous: 15 and 17 are in, 16 is out.
bool IsZeroLoopPanelOutput(int type)
{
    return type == 14 || type == 15 || type == 17 || type == 20 || type == 22 || type == 23 || type == 24;
}

// Shared by the loop inputs and outputs. Index 1 must stay the type text, since CheckLoopInputs
// filters on it, and index 2 the location, whose width AddListedPoints sets to zero when texts are
// not wanted.
QStringList LoopColumns()
{
    return {QStringLiteral("Panel        |   Loop       |   Address  |   Zone"), QStringLiteral("Type"),
            QStringLiteral("Location Text")};
}

QStringList ChannelColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
            QStringLiteral("Location Text")};
}

QStringList LocalIOColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")};
}

// The one source for the number of zones, so the rows, the range combos and the check in
// LoadZoneWords agree. Without a network the lists still get 500 zones.
int MaxZone(TNetwork* net)
{
    return net && net->FNodes ? net->FNodes->MaxZoneNumber() : 500;
}

}  // namespace

TfrmCEActionWiz::TfrmCEActionWiz(QWidget* parent)
    : TCEWizard({"frmCEActionWiz", "pgcCEWiz"}, QStringLiteral("Cause and Effect Action Wizard"), parent)
{
    resize(769, 519);
    FCountsTogether = true;
    // The cause page has to come first: the closing loop of BuildEffectPage wires the zone parts
    // of both sides, and it also connects cmbDevType, which BuildCausePage creates.
    BuildCausePage();
    BuildEffectPage();
    BuildFinishPage(QStringLiteral("Enter a name that can be used to identify this cause and effect entry."),
                    QStringLiteral("The name that you choose can be up to 40 characters long and should be something "
                                   "that will help you remember what this cause and effect entry does."));
    // Typing a name recounts the current page, so its buttons follow the text as it changes.
    connect(cmbLocation, &QComboBox::editTextChanged, this, [this](const QString&) { UpdatePage(); });

    cmbTone->addItems(GetToneList(true));
    cmbTone->setCurrentIndex(1);
    // m_tone and m_filter hold a record's raw number next to a combo that may have no entry for
    // it. LoadEntry gives them the number, and SaveEntry asks them for it, offering the combo's
    // index as the other source.
    m_tone.Watch(ShownState(cmbTone));
    m_filter.Watch(ShownState(cmbDevType));
    // Adding the names in order from 0 to 7 makes the combo's index equal to the filter number,
    // which LoadEntry and SaveEntry rely on.
    for (int f = 0; f <= 7; ++f) {
        QString name;
        GetDeviceFilterName(f, name);
        cmbDevType->addItem(name);
    }
}

void TfrmCEActionWiz::BuildCausePage()
{
    Cause = new TCECauseInputs(Page(0), QStringLiteral("Select the Input conditions that will cause the Action"),
                               QStringLiteral("Action Operator"),
                               {"pnlAction", "radActionAnd", "radActionOr", "radActionConicidence", "cmdSelAll",
                                "cmdUnCheckAll", "pgcActionInputs"});
    // These members are aliases for widgets that Cause made, kept so the rest of the class can
    // reach them directly. Replacing a widget inside Cause would leave them pointing at the old
    // one.
    pnlAction = Cause->Heading;
    radActionAnd = Cause->radAnd;
    radActionOr = Cause->radOr;
    radActionConicidence = Cause->radConicidence;
    pgcActionInputs = Cause->Tabs;
    lsvLoopInputs = Cause->lsvLoopInputs;
    lsvIOInputs = Cause->lsvIOInputs;
    lsvLocalIOInputs = Cause->lsvLocalIOInputs;
    lsvLoopInputs->setColumnCount(3);
    lsvLoopInputs->setHeaderLabels(LoopColumns());
    lsvIOInputs->setHeaderLabels(ChannelColumns());

    // "Any Two In Zone" sits in its own group but is one choice with the three operators above.
    auto* operators = findChild<QWidget*>(QStringLiteral("pnlOperator"));
    // The panel is found by its object name, so renaming it in TCECauseInputs breaks this lookup.
    // The group and the filter line are appended to its existing column layout.
    auto* operatorColumn = qobject_cast<QVBoxLayout*>(operators->layout());
    grpCoinByZone = Named(new QGroupBox(QStringLiteral("Coincidence By Zone"), operators), "grpCoinByZone");
    auto* byZone = new QVBoxLayout(grpCoinByZone);
    radCoinTwoDevices = Named(new QRadioButton(QStringLiteral("Any Two In Zone"), grpCoinByZone), "radCoinTwoDevices");
    // Qt's automatic exclusion works among buttons with the same parent, and this one sits in a
    // group box of its own. OperatorChosen does the excluding across both groups instead.
    radCoinTwoDevices->setAutoExclusive(false);
    chbCoinIncCP = Named(new QCheckBox(QStringLiteral("Exclude Call Points"), grpCoinByZone), "chbCoinIncCP");
    chbCoinIncCP->setToolTip(QStringLiteral("Exclude Call Points when zones are used as the input. \n"
                                            "Adding devices to the cause entries will override this mode."));
    byZone->addWidget(radCoinTwoDevices);
    byZone->addWidget(chbCoinIncCP);
    operatorColumn->addWidget(grpCoinByZone);
    auto* filter = new QHBoxLayout;
    lblall = Named(new QLabel(QStringLiteral("ALL"), operators), "lblall");
    cmbchkbox = NewTypeFilter(operators);
    filter->addWidget(lblall);
    filter->addWidget(cmbchkbox, 1);
    operatorColumn->addLayout(filter);

    connect(Cause, &TCECauseInputs::Changed, this, [this] { UpdatePage(); });
    // The signal passes no button, so the checked one is looked up and given to OperatorChosen.
    connect(Cause, &TCECauseInputs::OperatorClicked, this, [this] {
        for (QRadioButton* b : {radActionAnd, radActionOr, radActionConicidence})
            if (b->isChecked())
                OperatorChosen(b);
    });
    // Only switching on matters. Switching off is a side effect of choosing another operator, and
    // reacting to it would process that choice a second time.
    connect(radCoinTwoDevices, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OperatorChosen(radCoinTwoDevices);
    });
    connect(chbCoinIncCP, &QCheckBox::toggled, this, [this](bool) { UpdatePage(); });

    // The zone tab goes between the channel and the panel inputs, the hidden group tab before "Time".
    auto* zoneTab = Named(new QWidget(pgcActionInputs), "tabZoneInputs");
    auto* zoneColumn = new QVBoxLayout(zoneTab);
    rgZoneInputs = Named(new TRadioGroup(QString(), {QStringLiteral("Global Zones"), QStringLiteral("Zones By Node")}, 2,
                                         zoneTab),
                         "rgZoneInputs");
    lsvZoneInputs = NewCheckList(zoneTab, "lsvZoneInputs", {QStringLiteral("Zone")});
    // showEvent hides this panel, yet its combos still matter: LoadRange puts a stored range into
    // them, and a range there replaces the ticked zone rows when counting and saving.
    pnlZoneRangeIn = Named(new QWidget(zoneTab), "pnlZoneRangeIn");
    // The range on one line and the device type under it: on one line together they would make
    // the wizard wider than a small screen.
    auto* range = new QGridLayout(pnlZoneRangeIn);
    cmbStartZ = Named(new QComboBox(pnlZoneRangeIn), "cmbStartZ");
    lblEndZ = Named(new QLabel(QStringLiteral("Ending Zone"), pnlZoneRangeIn), "lblEndZ");
    cmbEndZ = Named(new QComboBox(pnlZoneRangeIn), "cmbEndZ");
    cmbDevType = Named(new QComboBox(pnlZoneRangeIn), "cmbDevType");
    range->addWidget(new QLabel(QStringLiteral("Starting Zone"), pnlZoneRangeIn), 0, 0);
    range->addWidget(cmbStartZ, 0, 1);
    range->addWidget(lblEndZ, 0, 2);
    range->addWidget(cmbEndZ, 0, 3);
    range->addWidget(new QLabel(QStringLiteral("Device Type"), pnlZoneRangeIn), 1, 0);
    range->addWidget(cmbDevType, 1, 1, 1, 3);
    range->setColumnStretch(4, 1);
    zoneColumn->addWidget(rgZoneInputs);
    zoneColumn->addWidget(lsvZoneInputs, 1);
    zoneColumn->addWidget(pnlZoneRangeIn);
    // Inserting at 2 pushes the panel inputs to 3, and the group tab at 4 below pushes "Time" to
    // 5. After both inserts the positions equal TInputTab, so the order of these two calls
    // matters.
    pgcActionInputs->insertTab(tabZoneInputs, zoneTab, QStringLiteral("Fire Zone Inputs"));
    lstvGroups = NewCheckList(pgcActionInputs, "lstvGroups",
                              {QStringLiteral("Group"), QStringLiteral("Name"), QStringLiteral("Operator")});
    // An entry refers to one group at most: the record has a single GroupRef, and UpdateCausePage
    // disables Next when two groups are ticked.
    lstvGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    pgcActionInputs->insertTab(tabGroup, lstvGroups, QStringLiteral("Group"));
    // Hidden but still in use: LoadEntry ticks a stored group here, the count includes it, and
    // SaveEntry writes it back, so an old entry keeps its group although the user cannot see it.
    pgcActionInputs->setTabVisible(tabGroup, false);
    pgcActionInputs->setTabVisible(tabTime, false);
    connect(lstvGroups, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
    // A press in an input list selects only the row under the pointer.
    for (TCheckList* list : {Cause->lsvLoopInputs, Cause->lsvIOInputs, lsvZoneInputs, Cause->lsvLocalIOInputs, lstvGroups})
        list->SetPressSelectsOne(true);
    // A right-click on an input zone counts as a click on it.
    connect(lsvZoneInputs, &TCheckList::RightClicked, this, [this](QTreeWidgetItem*) {
        if (!ByNode(InputSide))
            UpdatePage();
    });

    // MenuName is the prefix of a menu's object name, so zone 7 on this side gives
    // popupZoneInput7. Both sides share one map of menus, so the two prefixes must differ.
    m_inputZones.List = lsvZoneInputs;
    m_inputZones.Mode = rgZoneInputs;
    m_inputZones.Start = cmbStartZ;
    m_inputZones.End = cmbEndZ;
    m_inputZones.EndLabel = lblEndZ;
    m_inputZones.MenuName = "popupZoneInput";

    // The check buttons of the cause page: on the loop inputs they follow the type filter.
    disconnect(Cause->cmdSelAll, &QPushButton::clicked, Cause, nullptr);
    disconnect(Cause->cmdUnCheckAll, &QPushButton::clicked, Cause, nullptr);
    // With the built-in handlers disconnected, these are the ones that run; otherwise a filtered
    // press would be followed or preceded by one that treats the whole list.
    connect(Cause->cmdSelAll, &QPushButton::clicked, this, [this] { CheckLoopInputs(true); });
    connect(Cause->cmdUnCheckAll, &QPushButton::clicked, this, [this] { CheckLoopInputs(false); });
    connect(pgcActionInputs, &QTabWidget::currentChanged, this, [this](int) { UpdateCheckButtons(); });
}

void TfrmCEActionWiz::BuildEffectPage()
{
    QWidget* page = Page(1);
    auto* column = new QVBoxLayout(page);
    AddPageHeading(column, page, QStringLiteral("Select the outputs that will be operated by this action"));
    auto* body = new QHBoxLayout;
    column->addLayout(body, 1);
    auto* side = new QVBoxLayout;
    body->addLayout(side);
    pnlOutput = Named(new QLabel(QStringLiteral("Output Type"), page), "pnlOutput");
    pnlOutput->setMargin(3);
    radActionIntermittent = Named(new QRadioButton(QStringLiteral("Intermittent"), page), "radActionIntermittent");
    radActionContinuous = Named(new QRadioButton(QStringLiteral("Continuous"), page), "radActionContinuous");
    radMarch = Named(new QRadioButton(QStringLiteral("March"), page), "radMarch");
    // Hidden but still set by LoadEntry for an entry stored as march. UpdateEffectPage accepts it
    // as a choice, so such an entry can be stepped through and saved without picking another type.
    radMarch->hide();
    cmdSelAll2 = Named(new QPushButton(QStringLiteral("Check All"), page), "cmdSelAll2");
    cmdUnCheckAll2 = Named(new QPushButton(QStringLiteral("UnCheck All"), page), "cmdUnCheckAll2");
    for (QWidget* w : std::initializer_list<QWidget*>{pnlOutput, radActionIntermittent, radActionContinuous, radMarch,
                                                     cmdSelAll2, cmdUnCheckAll2})
        side->addWidget(w);
    // The loop sounder tone rides on the effect page, never shown.
    grpTone = Named(new QWidget(page), "grpTone");
    cmbTone = Named(new QComboBox(grpTone), "cmbTone");
    side->addWidget(grpTone);
    grpTone->hide();
    side->addStretch(1);

    pgcActionOutputs = Named(new QTabWidget(page), "pgcActionOutputs");
    body->addWidget(pgcActionOutputs, 1);
    lsvLoopOutputs = NewCheckList(pgcActionOutputs, "lsvLoopOutputs", LoopColumns());
    lsvIOOutputs = NewCheckList(pgcActionOutputs, "lsvIOOutputs", ChannelColumns());
    auto* zoneTab = Named(new QWidget(pgcActionOutputs), "tabZoneOutputs");
    auto* zoneColumn = new QVBoxLayout(zoneTab);
    rgZoneOutputs = Named(new TRadioGroup(QString(), {QStringLiteral("Global Zones"), QStringLiteral("Zones by Node")},
                                          2, zoneTab),
                          "rgZoneOutputs");
    lsvZoneOutputs = NewCheckList(zoneTab, "lsvZoneOutputs", {QStringLiteral("Zone")});
    // Affects the highlighted row only; any number of zones can still be ticked, up to the limit
    // ZoneCount checks.
    lsvZoneOutputs->setSelectionMode(QAbstractItemView::SingleSelection);
    pnlZoneRangeOut = Named(new QWidget(zoneTab), "pnlZoneRangeOut");
    auto* range = new QHBoxLayout(pnlZoneRangeOut);
    cmbZoneStOut = Named(new QComboBox(pnlZoneRangeOut), "cmbZoneStOut");
    lblZoneEndOut = Named(new QLabel(QStringLiteral("Ending Zone"), pnlZoneRangeOut), "lblZoneEndOut");
    cmbZoneEndOut = Named(new QComboBox(pnlZoneRangeOut), "cmbZoneEndOut");
    range->addWidget(new QLabel(QStringLiteral("Starting Zone"), pnlZoneRangeOut));
    range->addWidget(cmbZoneStOut);
    range->addWidget(lblZoneEndOut);
    range->addWidget(cmbZoneEndOut);
    zoneColumn->addWidget(rgZoneOutputs);
    zoneColumn->addWidget(lsvZoneOutputs, 1);
    zoneColumn->addWidget(pnlZoneRangeOut);
    lsvLocalIOOutputs = NewCheckList(pgcActionOutputs, "lsvLocalIOOutputs", LocalIOColumns());
    pgcActionOutputs->addTab(lsvLoopOutputs, QStringLiteral("Loop Outputs"));
    pgcActionOutputs->addTab(lsvIOOutputs, QStringLiteral("I/O Channel Outputs"));
    pgcActionOutputs->addTab(zoneTab, QStringLiteral("Zone Outputs"));
    pgcActionOutputs->addTab(lsvLocalIOOutputs, QStringLiteral("Panel Outputs"));

    m_outputZones.List = lsvZoneOutputs;
    m_outputZones.Mode = rgZoneOutputs;
    m_outputZones.Start = cmbZoneStOut;
    m_outputZones.End = cmbZoneEndOut;
    m_outputZones.EndLabel = lblZoneEndOut;
    m_outputZones.MenuName = "popupZoneOutput";

    for (QRadioButton* b : {radActionIntermittent, radActionContinuous, radMarch})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Picking one button also toggles the previous one off. Ignoring that half keeps it to
            // one recount per choice.
            if (!on)
                return;
            UpdatePage();
            ShowChoicePending(pnlOutput, false);
        });
    // The zone list is left out here because the loop over both sides below connects its ticks,
    // together with the panel menu they may open.
    for (TCheckList* list : {lsvLoopOutputs, lsvIOOutputs, lsvLocalIOOutputs})
        connect(list, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
    // The zone tab holds a container around its list, so casting the current widget gives null
    // there and the list has to be named. The other tabs are the lists themselves.
    const auto openList = [this]() -> TCheckList* {
        switch (pgcActionOutputs->currentIndex()) {
        case tabZoneOutputs: return lsvZoneOutputs;
        default: return qobject_cast<TCheckList*>(pgcActionOutputs->currentWidget());
        }
    };
    connect(cmdSelAll2, &QPushButton::clicked, this, [openList] { TickAllRows(openList(), true); });
    connect(cmdUnCheckAll2, &QPushButton::clicked, this, [openList] { TickAllRows(openList(), false); });

    for (TZoneSide side : {InputSide, OutputSide}) {
        TZoneSideParts& parts = Side(side);
        // Set before Click is connected, so ZoneModeClick does not run while the page is still
        // being built.
        parts.Mode->SetItemIndex(0);
        parts.StoredStart.Watch(ShownState(parts.Start));
        parts.StoredEnd.Watch(ShownState(parts.End));
        parts.List->SetDoubleClickToggles(true);
        connect(parts.Mode, &TRadioGroup::Click, this, [this, side] { ZoneModeClick(side); });
        connect(parts.List, &TCheckList::TicksChanged, this, [this, side](QTreeWidgetItem* item) {
            // The tick is counted first, then ZoneTicked may pop up the panel choice. The count
            // does not depend on which panel is picked.
            UpdatePage();
            ZoneTicked(side, item);
        });
        connect(parts.Start, &QComboBox::currentIndexChanged, this, [this, side](int) { RangeStartChange(side); });
        connect(parts.End, &QComboBox::currentIndexChanged, this, [this, side](int) { RangeEndChange(side); });
    }
    // The device type counts for nothing by itself; this merely checks again that the range's end
    // lies beyond its start.
    connect(cmbDevType, &QComboBox::currentIndexChanged, this, [this](int) { RangeEndChange(InputSide); });
}

QTabWidget* TfrmCEActionWiz::PageTabs(int page) const
{
    // The name page has no tabs and gives null.
    return page == 0 ? pgcActionInputs : page == 1 ? pgcActionOutputs : nullptr;
}

void TfrmCEActionWiz::ShowPage(int page, int tab)
{
    // Only the four input tabs a user sees can be opened.
    if (page == 0 && tab >= tabGroup)
        tab = -1;
    // Tabs 4 and 5 of the cause page thus reach the base as -1, while 0 to 3 and the tabs of other
    // pages pass unchanged.
    TCEWizard::ShowPage(page, tab);
}

bool TfrmCEActionWiz::PageOfKeyLetter(char letter, int& page, int& tab)
{
    // The tab numbers are positions in TInputTab and TOutputTab, so 'N' leads to the zone inputs
    // and 'S' to the zone outputs. Several letters may share a tab, as G, K and L do. A changed
    // tab order has to be carried over here.
    static constexpr TKeyPage kPages[] = {{'G', 0, 0}, {'K', 0, 0}, {'L', 0, 0}, {'M', 0, 1}, {'N', 0, 2},
                                          {'O', 0, 3}, {'P', 1, 0}, {'Q', 1, 0}, {'R', 1, 1}, {'S', 1, 2},
                                          {'T', 1, 3}};
    return FindKeyPage(kPages, letter, page, tab);
}

// ---- Filling ----

void TfrmCEActionWiz::FillLists(TNetwork* network, bool showLocationTexts, bool liteProject)
{
    // This empties the side lists of pointers but not FNodeMenusByName. An old menu can therefore
    // still be found by name, and BuildZoneNodeMenu replaces it instead of adding a second for the
    // same zone.
    for (TZoneSide side : {InputSide, OutputSide})
        Side(side).Menus.clear();  // a fresh pair of side lists; the menus stay with their zone lists
    // Another network may have other panels, so the cached numbers are gathered afresh when a menu
    // or the next showing of the form needs them.
    m_nodeNumbersBuilt = false;
    FListsReady = false;
    FNetwork = network;
    Cause->BeginFill();
    for (TCheckList* list : {lsvZoneInputs, lstvGroups, lsvLoopOutputs, lsvIOOutputs, lsvZoneOutputs, lsvLocalIOOutputs})
        list->BeginFill();
    {
        const QSignalBlocker quiet(this);
        ClearRadios({radCoinTwoDevices, radActionIntermittent, radActionContinuous, radMarch});
    }
    chbCoinIncCP->setChecked(false);
    chbCoinIncCP->setEnabled(false);
    for (QComboBox* combo : {cmbStartZ, cmbEndZ, cmbZoneStOut, cmbZoneEndOut}) {
        // clear() changes the current index, which would run the range handlers on combos that are
        // about to be refilled.
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
    cmbLocation->setEditText(QString());
    cmbchkbox->clear();
    // Index 0 means no filter; the input types found by the walk follow it.
    cmbchkbox->addItem(QStringLiteral("Devices"));
    SetLabelTag(lblTotalIn, 0);
    SetLabelTag(lblTotalOut, 0);
    // Zeroed so the counts of a previously edited entry do not carry over into the next one.
    FSingleInputs = 0;
    FSingleOutputs = 0;
    const bool single = SingleLoop();
    // A single-loop panel offers no channel or panel lists and no zone outputs. The tabs are
    // hidden, not removed, so the enum positions remain valid.
    pgcActionInputs->setTabVisible(tabIOInputs, !single);
    pgcActionInputs->setTabVisible(tabLocalIOInputs, !single);
    pgcActionOutputs->setTabVisible(tabIOOutputs, !single);
    pgcActionOutputs->setTabVisible(tabZoneOutputs, !single);

    // Zones come from a number alone, so they are filled even without a network; the points below
    // need the panels.
    FillZones();
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();
    AddListedPoints(showLocationTexts, liteProject);
}

void TfrmCEActionWiz::FillZones()
{
    const int zones = MaxZone(FNetwork);
    if (FNetwork)
        ShowZoneProgress(*FNetwork, zones, true);
    for (QComboBox* start : {cmbStartZ, cmbZoneStOut}) {
        const QSignalBlocker quiet(start);
        start->addItem(QStringLiteral("(Use Individual Zones)"));
    }
    // Start has the "individual" entry at index 0, so its index equals the zone: index 5 is zone
    // 5. End begins with zone 2, so its zone is index + 2. With 500 zones Start ends at 499 and
    // End at 500, which leaves every start a later zone to end on.
    QStringList startItems, endItems;
    // A zone list taken by node has its rows a little higher than one of global zones. Only the
    // height is given (setSizeHint would drop a hint without a width), the width stays the text's.
    const auto rowHeight = [this](TZoneSide side) { return QVariant(QSize(-1, ByNode(side) ? 22 : 20)); };
    const QVariant inputRow = rowHeight(InputSide);
    const QVariant outputRow = rowHeight(OutputSide);
    for (int z = 1; z <= zones; ++z) {
        SetFillProgress(z);
        // The key is the zone number and the rows go in by rising zone, so zone z sits at row z -
        // 1. ZoneNodeMenuClick finds its row by that position, so this order must be kept.
        lsvZoneInputs->AddRow({ZoneCaption(z)}, z)->setData(0, Qt::SizeHintRole, inputRow);
        lsvZoneOutputs->AddRow({ZoneCaption(z)}, z)->setData(0, Qt::SizeHintRole, outputRow);
        if (z < zones)
            startItems << ZoneCaption(z);
        if (z > 1)
            endItems << ZoneCaption(z);
    }
    for (TZoneSide side : {InputSide, OutputSide}) {
        TZoneSideParts& parts = Side(side);
        // The combos would report changes while only partly filled; the RangeStartChange calls at
        // the end bring the dependent widgets in line once.
        const QSignalBlocker quietStart(parts.Start);
        const QSignalBlocker quietEnd(parts.End);
        parts.Start->addItems(startItems);
        parts.End->addItems(endItems);
        parts.Start->setCurrentIndex(0);
        parts.End->setCurrentIndex(-1);
        // Drops the raw range of the entry shown before, so it cannot find its way into the next
        // one saved.
        parts.StoredStart.Forget();
        parts.StoredEnd.Forget();
    }
    {
        const QSignalBlocker quiet(cmbDevType);
        cmbDevType->setCurrentIndex(0);
    }
    m_filter.Forget();
    // With Start at index 0 this disables the end combos and gives the zone rows their check boxes
    // back, whatever the last entry had left.
    for (TZoneSide side : {InputSide, OutputSide})
        RangeStartChange(side);
}

void TfrmCEActionWiz::AddListedPoints(bool showLocationTexts, bool liteProject)
{
    TNetwork* network = FNetwork;
    const bool single = SingleLoop();
    // The callbacks capture locals by reference, filterTypes among them, so the walk has to be
    // finished before this method returns and must not be kept.
    TPanelWalk walk;
    walk.Texts = TWalkTexts::NumberedCut;
    walk.LocalIO = [this, single, liteProject, network](const RNodeRec& panel, const RLocalIORec& point) {
        const int type = point.LIOType;
        const bool variant = network->FNodes->IsVariantPanel();
        const bool zeroLoop = panel.Protocol == '0';
        bool listed = false;
        TCheckList* list = nullptr;
        // The first rule that fits decides. In single mode output types 0 to 23 are listed, so 24
        // is not, while a Protocol '0' panel outside that mode does list 24. A variant panel is
        // exempt from the lite rule.
        if (point.IsOutput) {
            list = lsvLocalIOOutputs;
            if (liteProject && !variant)
                listed = IsLitePanelLocalOutput(type);
            else if (single)
                listed = type >= 0 && type <= 23;
            else if (!zeroLoop)
                listed = !variant || IsCompactPanelLocalIO(type);
            else
                listed = IsZeroLoopPanelOutput(type);
        } else {
            list = lsvLocalIOInputs;
            // Actions from InputActionDisablement upward are not offered as causes, whatever the
            // panel or project; for the remaining inputs single mode has no rule of its own.
            if (point.InputAction >= InputActionDisablement)
                listed = false;
            else if (liteProject && !variant)
                listed = IsLitePanelLocalOutput(type);
            else if (!zeroLoop)
                listed = !variant || IsCompactPanelLocalIO(type);
            else
                listed = type == 8 || type == 9;
        }
        if (!listed)
            return;
        // Single mode takes names from a fixed table, so the type is checked against both ends
        // before it is used as an index. A type outside the table falls back to GetLocalIOName.
        const QString item = single && type >= 0 && type < int(LocalOutputNames.size())
                                 ? QString::fromLatin1(LocalOutputNames[size_t(type)])
                                 : GetLocalIOName(type, variant);
        list->AddRow({PanelCaption(panel), item, point.Location.str()}, point.RecNo);
    };
    walk.Channel = [this](const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel) {
        const bool output = channel.IsOutput;
        // Concerns inputs alone: an action above InputActionTransparent rules the channel out as a
        // cause. Outputs go straight on to the check by module type.
        if (!output && channel.InputAction > InputActionTransparent)
            return;
        if (!ChannelListed(module.ModuleType, module.Address, channel.Number, output))
            return;
        TCheckList* list = output ? lsvIOOutputs : lsvIOInputs;
        // The module reads as address, dash, name, so two modules with the same name on one panel
        // can still be told apart.
        list->AddRow({PanelCaption(panel), QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str(),
                      ChannelText(module.ModuleType, module.Address, channel.Number), channel.Location.str()},
                     channel.RecNo);
    };
    // The type filter gets each input type once; looking it up in the combo for every point was
    // the slowest part of the fill.
    QSet<QString> filterTypes;
    walk.Point = [this, showLocationTexts, &filterTypes](const RNodeRec& panel, const RLoopRec& loop,
                                                         const RDeviceRec& device, int sub, const RSubDeviceRec& point,
                                                         const RDeviceTemplateV2& type) {
        // Null means the point is not listed. An input that fails the first test is dropped unless
        // its kind is an output or sounder, so disablement inputs, test mode inputs and radio
        // translators do not appear as causes.
        TCheckList* list = nullptr;
        if (point.InputAction != InputActionDisablement && point.InputAction != InputActionTestMode
            && point.Kind >= DeviceKindSensor && point.Kind <= DeviceKindInput
            && device.DeviceType != kWirelessTranslatorType) {
            list = lsvLoopInputs;
            if (!filterTypes.contains(type.LongName)) {
                // The same LongName goes into column 1 of the row, which is the text
                // CheckLoopInputs compares with the chosen filter.
                filterTypes.insert(type.LongName);
                cmbchkbox->addItem(type.LongName);
            }
        } else if (point.Kind == DeviceKindOutput || point.Kind == DeviceKindSounder) {
            list = lsvLoopOutputs;
        }
        if (!list)
            return;
        list->AddRow({LoopPointCaption(panel, loop, device, sub, point.Zone), type.LongName, showLocationTexts ? point.Location.str() : QString()}, point.RecNo);
    };
    const bool panels = network && WalkPanels(*network, walk);

    for (TCheckList* list : {lsvLoopInputs, lsvLoopOutputs}) {
        // The caption carries panel, loop, address and zone under the one heading: room for all four.
        list->header()->resizeSection(0, 330);
        // A width of zero hides the location column while its index stays valid for the other
        // code.
        list->header()->resizeSection(2, showLocationTexts ? 185 : 0);
        // Sorts the rows while they are still pending, so this has to come before EndFill. After a
        // failed walk there is nothing to sort.
        if (panels)
            list->SortPendingByCaption();
    }
    if (panels)
        FillGroups();
    // Closes what FillLists opened, also when the walk failed, before the early return below.
    Cause->EndFill();
    for (TCheckList* list : {lsvZoneInputs, lstvGroups, lsvLoopOutputs, lsvIOOutputs, lsvZoneOutputs, lsvLocalIOOutputs})
        list->EndFill();
    // The type names are known only now, and a long one is read whole.
    lsvLoopOutputs->ShowColumnsWhole();
    HideFillProgress();
    if (!panels)
        return;  // nothing to act on: the wizard stays not ready
    cmbTone->setCurrentIndex(1);
    m_tone.Forget();
    Cause->Timing.Reset();
    // Each successful fill leaves the wizard ready for a new entry. To edit, LoadEntry is called
    // afterwards and takes FNewEntry down again.
    StandForNewEntry();
    cmbchkbox->setCurrentIndex(0);
    UpdateCheckButtons();
}

void TfrmCEActionWiz::FillGroups()
{
    if (!FNetwork->FGroups)
        return;
    TGroup& groups = *FNetwork->FGroups;
    // The row's key is the group's record number, not its visible number; that key is what
    // GroupRef stores.
    for (bool g = groups.First(); g; g = groups.Next(groups.FRecNo)) {
        const RGroupRec& r = groups.FRecord;
        lstvGroups->AddRow({QString::number(r.GroupNumber), r.Name.str(), GetLogicName(r.Operator)}, r.RecNo);
    }
}

// ---- Operator and checking ----

void TfrmCEActionWiz::OperatorChosen(QRadioButton* chosen)
{
    // The other buttons are cleared first, so the page is counted once, against the one choice.
    if (chosen == radCoinTwoDevices) {
        // Clearing the three operators would make Cause report a change, and its handlers would
        // lead back here in the middle of the switch.
        const QSignalBlocker quiet(Cause);
        ClearRadios({radActionAnd, radActionOr, radActionConicidence});
        chbCoinIncCP->setEnabled(true);
    } else {
        // Needs no blocker, because the handler on this button ignores being switched off.
        ClearRadios({radCoinTwoDevices});
        // Excluding call points has a meaning for "Any Two In Zone" alone, so the tick is removed
        // as well as disabled and cannot linger under another operator.
        chbCoinIncCP->setChecked(false);
        chbCoinIncCP->setEnabled(false);
    }
    ShowChoicePending(pnlAction, false);
    UpdatePage();
}

void TfrmCEActionWiz::LoadOperator(int op)
{
    // Silent because LoadEntry calls this halfway through; the operator is shown without being
    // treated as a fresh choice by the user.
    const QSignalBlocker quietCause(Cause);
    const QSignalBlocker quietByZone(radCoinTwoDevices);
    Cause->LoadOperator(op);
    ClearRadios({radCoinTwoDevices});
    chbCoinIncCP->setChecked(false);
    chbCoinIncCP->setEnabled(false);
    // Two stored values share one button: 16 is "Any Two In Zone" and 48 the same with call points
    // excluded. Any other value is left to Cause, and the button stays clear.
    if (op == 16 || op == 48) {
        radCoinTwoDevices->setChecked(true);
        chbCoinIncCP->setEnabled(true);
        chbCoinIncCP->setChecked(op == 48);
    }
}

// Reverses LoadOperator. The three common operators are worked out by Cause, which also receives
// the old value; the zone form is settled here from the check box.
int16_t TfrmCEActionWiz::SavedOperator(int16_t kept) const
{
    if (radActionOr->isChecked() || radActionAnd->isChecked() || radActionConicidence->isChecked())
        return Cause->SavedOperator(kept);
    if (radCoinTwoDevices->isChecked())
        return chbCoinIncCP->isChecked() ? 48 : 16;
    return kept;  // none chosen: the entry keeps what it had
}

void TfrmCEActionWiz::UpdateCheckButtons()
{
    // On the loop tab the captions shorten to "Check" and "UnCheck" because the type filter beside
    // them says what they act on. Elsewhere the filter is hidden and the captions carry the word
    // "All".
    const bool loop = pgcActionInputs->currentIndex() == tabLoopInputs;
    Cause->cmdSelAll->setText(loop ? QStringLiteral("Check") : QStringLiteral("Check All"));
    Cause->cmdUnCheckAll->setText(loop ? QStringLiteral("UnCheck") : QStringLiteral("UnCheck All"));
    lblall->setVisible(loop);
    cmbchkbox->setVisible(loop);
}

void TfrmCEActionWiz::CheckLoopInputs(bool on)
{
    TCheckList* list = nullptr;
    // Serves whichever of the four visible input tabs is open, not just the loop inputs. The zone
    // tab's widget is a container, so the list is chosen by index and not taken from the tab.
    switch (pgcActionInputs->currentIndex()) {
    case tabLoopInputs: list = lsvLoopInputs; break;
    case tabIOInputs: list = lsvIOInputs; break;
    case tabZoneInputs: list = lsvZoneInputs; break;
    case tabLocalIOInputs: list = lsvLocalIOInputs; break;
    default: return;
    }
    list->setFocus();
    const TBusyCursor busy;
    // Index 0 is "Devices", which means all. The filter applies to the loop inputs alone, even if
    // a type is still chosen while another tab is open.
    if (list == lsvLoopInputs && cmbchkbox->currentIndex() > 0)
        list->SetAllChecked(on, 1, cmbchkbox->currentText());
    else
        list->SetAllChecked(on);  // the list reports the change: the page is recounted
}

// ---- Counting ----

int TfrmCEActionWiz::ZoneCount(TZoneSide side, int limit, const QString& tail) const
{
    // A range counts as one member however many zones it spans, which matches the 1 that
    // SaveZoneWords returns for it.
    if (RangeSet(side))
        return 1;
    const int ticked = Side(side).List->CheckedCount();
    // Exactly `limit` zones pass: with a limit of 500, the 501st tick brings the message. The -1
    // tells the caller to disable Next, and that the user has been told already.
    if (ticked > limit) {
        ShowLimitMessage(limit, tail);
        return -1;
    }
    return ticked;
}

void TfrmCEActionWiz::UpdateCausePage()
{
    cmdBack->setEnabled(false);
    cmdNext->setText(QStringLiteral("Next >"));
    int count = Cause->Count(kCauseTails);
    // Once another list is over its limit, the zones are not counted at all, so one recount does
    // not bring up two messages.
    const int zones = count < 0 ? -1 : ZoneCount(InputSide, 500, QStringLiteral("input Zones allowed"));
    if (count < 0 || zones < 0 || lstvGroups->CheckedCount() > 1) {
        cmdNext->setEnabled(false);
        return;
    }
    count += zones + lstvGroups->CheckedCount();
    // Kept apart from the outputs' count, so that recounting one page does not lose the figure of
    // the other.
    if (SingleLoop())
        FSingleInputs = count;
    // lbltotalin and lblTotalIn are two separate members told apart only by case; swapping them
    // compiles without complaint.
    if (!ShowNetworkTotal(lbltotalin, lblTotalIn, count, QStringLiteral("Panel inputs allowed per configuration"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // Or needs one input, And and Coincidence need two. "Any Two In Zone" is content with a single
    // ticked zone, since two devices can come from within it, but needs two members when no zone
    // is ticked.
    const bool ready = (radActionOr->isChecked() && count >= 1)
                       || ((radActionAnd->isChecked() || radActionConicidence->isChecked()) && count >= 2)
                       || (radCoinTwoDevices->isChecked() && (count >= 2 || lsvZoneInputs->CheckedCount() >= 1));
    cmdNext->setEnabled(ready);
    if (ready)
        ShowChoicePending(pnlAction, false);
}

void TfrmCEActionWiz::UpdateEffectPage()
{
    cmdBack->setEnabled(true);
    cmdNext->setText(QStringLiteral("Next >"));
    // A negative result means a list is over its limit. The zones are then not examined, so the
    // user gets a single message.
    int count = CountWithinLimits({{lsvLoopOutputs, 2000, QStringLiteral("Loop outputs allowed per configuration")},
                                   {lsvIOOutputs, 512, QStringLiteral("I/O Channel outputs allowed per configuration")},
                                   {lsvLocalIOOutputs, 640, QStringLiteral("Panel outputs allowed per configuration")}});
    if (count < 0) {
        cmdNext->setEnabled(false);
        return;
    }
    const int zones = ZoneCount(OutputSide, 500, QStringLiteral("Output Zones allowed per configuration"));
    if (zones < 0) {
        cmdNext->setEnabled(false);
        return;
    }
    count += zones;
    if (SingleLoop())
        FSingleOutputs = count;
    if (!ShowNetworkTotal(lbltotalout, lblTotalOut, count, QStringLiteral("Panel outputs allowed per configuration"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // Needs both an output type and at least one output. radMarch is included although hidden,
    // because a stored entry may have it set.
    const bool ready = (radActionIntermittent->isChecked() || radActionContinuous->isChecked() || radMarch->isChecked())
                       && count >= 1;
    cmdNext->setEnabled(ready);
    if (ready)
        ShowChoicePending(pnlOutput, false);
}

// ---- Loading and saving ----

void TfrmCEActionWiz::LoadEntry(int n)
{
    // Set before the record is sought: if it is gone, the wizard still counts as editing `n`, and
    // SaveEntry ends in mrCancel instead of adding an action.
    FNewEntry = false;
    FRecNo = n;
    if (!FNetwork || !FNetwork->FActions || !FNetwork->FActions->GotoRecord(n))
        return;
    // Keeps ZoneTicked from popping up a panel menu for every zone the loading ticks.
    FListsReady = false;
    const RActionRec& r = FNetwork->FActions->FRecord;
    cmbLocation->setEditText(r.Name.str());
    int inputs = TickSlots(*lsvLoopInputs, r.InputDevices) + TickSlots(*lsvIOInputs, r.InputChannels)
                 + TickSlots(*lsvLocalIOInputs, r.InputLocalIO) + LoadZoneWords(InputSide, r.InputZones);
    // A negative GroupRef means no group. A group that has no row any more is not ticked and
    // therefore not counted.
    if (r.GroupRef >= 0 && lstvGroups->TickKey(r.GroupRef))
        ++inputs;
    LoadOperator(r.Operator);
    int outputs = TickSlots(*lsvLoopOutputs, r.OutputDevices) + TickSlots(*lsvIOOutputs, r.OutputChannels)
                  + TickSlots(*lsvLocalIOOutputs, r.OutputLocalIO) + LoadZoneWords(OutputSide, r.OutputZones);
    {
        // Setting a button by code would otherwise recount the page and clear the pending mark as
        // if the user had chosen.
        const QSignalBlocker a(radActionIntermittent), b(radActionContinuous), c(radMarch);
        ClearRadios({radActionIntermittent, radActionContinuous, radMarch});
        // A stored type that matches none of the three leaves all buttons off, and Next on the
        // effect page stays disabled until one is chosen.
        if (r.OutputType == OutputModeIntermittent())
            radActionIntermittent->setChecked(true);
        else if (r.OutputType == OutputModeContinuous())
            radActionContinuous->setChecked(true);
        else if (r.OutputType == OutputModeMarch())
            radMarch->setChecked(true);
    }
    Cause->LoadTiming(r);
    // A start day counts as one input of the entry, although it has no row in any list.
    if (Cause->Timing.StartDaySet())
        ++inputs;
    {
        const QSignalBlocker quiet(cmbTone);
        // A tone outside the combo shows as no choice, -1, while m_tone below still receives the
        // record's own number. The device filter is treated the same way.
        cmbTone->setCurrentIndex(r.Tone >= 0 && r.Tone < cmbTone->count() ? r.Tone : -1);
    }
    m_tone.Load(r.Tone);
    {
        const QSignalBlocker quiet(cmbDevType);
        cmbDevType->setCurrentIndex(r.DeviceFilter >= 0 && r.DeviceFilter < cmbDevType->count() ? r.DeviceFilter : -1);
    }
    m_filter.Load(r.DeviceFilter);
    // Comes after the zone words, since a stored range takes the check boxes off the rows that
    // were just ticked.
    LoadRange(InputSide, r.InputZoneFrom, r.InputZoneTo);
    LoadRange(OutputSide, r.OutputZoneFrom, r.OutputZoneTo);
    // A range stands in for the zone rows: one member, whatever rows were ticked.
    if (RangeSet(InputSide))
        ++inputs;
    if (RangeSet(OutputSide))
        ++outputs;
    if (SingleLoop()) {
        FSingleInputs = inputs;
        FSingleOutputs = outputs;
    }
    // In single-loop mode inputs and outputs share one total, so 12 inputs and 5 outputs are
    // passed as 17 and 5; otherwise as 12 and 5.
    EntryLoaded(SingleLoop() ? inputs + outputs : inputs, outputs);
}

void TfrmCEActionWiz::SaveEntry()
{
    if (!FNetwork || !FNetwork->FActions)
        return;
    TWAction& table = *FNetwork->FActions;
    const auto usedBy = [this](const QString& candidate, int n) {
        return FNetwork->ActionNameUsedElsewhere(candidate, n) >= 0;
    };
    // The name is settled before a new action is added, so a refused name leaves no action behind.
    const QString name = MakeEntryNameUnique(cmbLocation->currentText(), FNewEntry ? -1 : FRecNo, usedBy);
    if (name.size() > kEntryNameLength) {
        ShowNameTooLong();
        return;
    }
    // Remembered because FNewEntry is cleared below, while EndSave still has to know whether this
    // call created the action.
    const bool added = FNewEntry;
    if (FNewEntry) {
        if (!FNetwork->AddAction(name)) {
            done(mrCancel);
            return;
        }
        FRecNo = table.FRecNo;
        // From here on the entry exists, so a further save attempt works on the same record
        // instead of adding another action.
        FNewEntry = false;
    }
    // The entry loaded or just added, wherever the name checks left the cursor.
    if (!table.GotoRecord(FRecNo)) {
        done(mrCancel);
        return;
    }
    RActionRec& r = table.FRecord;
    r.Name = name;
    // The record's present operator is passed in, so that it survives when no button is chosen.
    r.Operator = SavedOperator(r.Operator);
    int inputs = Cause->Save(r) + SaveZoneWords(InputSide, r.InputZones);
    // Reset first, so unticking the group really removes it. UpdateCausePage allows no more than
    // one tick, so the loop runs once at most on a page that let the user continue.
    r.GroupRef = -1;
    for (qint64 group : lstvGroups->CheckedKeys()) {
        r.GroupRef = int32_t(group);
        ++inputs;
    }
    // Generic because the slot arrays have different types; fetching the keys once makes the count
    // match what was stored.
    const auto write = [](auto& stored, const TCheckList* list) {
        const auto keys = list->CheckedKeys();
        WriteSlots(stored, keys);
        return int(keys.size());
    };
    const int outputs = write(r.OutputDevices, lsvLoopOutputs) + write(r.OutputChannels, lsvIOOutputs)
                        + SaveZoneWords(OutputSide, r.OutputZones) + write(r.OutputLocalIO, lsvLocalIOOutputs);
    // March is not written: the record keeps the type it had, which for an entry loaded as march
    // is already the right one.
    if (radActionIntermittent->isChecked())
        r.OutputType = int16_t(OutputModeIntermittent());
    else if (radActionContinuous->isChecked())
        r.OutputType = int16_t(OutputModeContinuous());
    inputs += Cause->SaveTiming(r);
    r.Tone = m_tone.Get([this] { return cmbTone->currentIndex(); });
    // Read after SaveZoneWords, which has emptied the zone words if a range is set, so the record
    // holds a range or single zones but not both.
    r.InputZoneFrom = RangeStart(InputSide);
    r.InputZoneTo = RangeEnd(InputSide);
    r.DeviceFilter = m_filter.Get([this] { return cmbDevType->currentIndex(); });
    r.OutputZoneFrom = RangeStart(OutputSide);
    r.OutputZoneTo = RangeEnd(OutputSide);
    r.InputCount = int16_t(inputs);
    // At the limits of the effect page the outputs come to 2000 + 512 + 500 + 640 = 3652, well
    // within 16 bits.
    r.OutputCount = int16_t(outputs);
    // Passes on the result of Post, whether the action was created in this call, and the method
    // that deletes one, so that EndSave can decide how the wizard ends.
    EndSave(table.Post(), added, &TNetwork::DeleteAction);
}

// ---- Zones by node ----

bool TfrmCEActionWiz::ByNode(TZoneSide side) const
{
    // Item 1 of the radio group is the by-node choice and item 0 the global one;
    // SetZoneModeFromCode writes the same two numbers.
    return Side(side).Mode->ItemIndex() == 1;
}

void TfrmCEActionWiz::SetZoneModeFromCode(TZoneSide side, bool byNode)
{
    // The flag makes ZoneModeClick return at once. Without it, switching the mode while loading
    // would untick the zones or wipe the nodes that were just read.
    m_modeFromCode = true;
    Side(side).Mode->SetItemIndex(byNode ? 1 : 0);
    m_modeFromCode = false;
    // ZoneModeClick was skipped, so its double-click setting has to be repeated here.
    Side(side).List->SetDoubleClickToggles(!byNode);
}

void TfrmCEActionWiz::ShowNodesColumn(TCheckList* list, bool shown)
{
    // Acts only on a real change, so LoadZoneWords can call this for every word it reads without
    // resetting the header each time.
    if (shown && list->columnCount() < 2) {
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("Zone"), QStringLiteral("Nodes")});
        list->header()->resizeSection(0, 140);
    } else if (!shown && list->columnCount() > 1) {
        list->setColumnCount(1);
    }
}

void TfrmCEActionWiz::ZoneModeClick(TZoneSide side)
{
    if (m_modeFromCode)
        return;
    TZoneSideParts& parts = Side(side);
    TCheckList* list = parts.List;
    const bool byNode = ByNode(side);
    list->SetDoubleClickToggles(!byNode);
    // Without this each row unticked below would come back through TicksChanged, recount the page
    // and reach ZoneTicked.
    const QSignalBlocker quiet(list);
    if (byNode) {
        ShowNodesColumn(list, true);
        // A zone taken on every panel says nothing about which panel: the user picks again.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    } else {
        // Going back to global zones keeps the ticks and removes only the panels. The texts are
        // cleared while the second column still exists, so it must be hidden last.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            row->setData(0, kNodesRole, QVariant());
            row->setText(kNodesColumn, QString());
        }
        // Loops over a copy, because ForgetNodeMenu removes the menu from the very list being
        // walked.
        for (QMenu* menu : QList<QMenu*>(parts.Menus))
            ForgetNodeMenu(menu);
        ShowNodesColumn(list, false);
    }
    // The list was silenced above, so the new count has to be asked for.
    UpdatePage();
}

QStringList TfrmCEActionWiz::LoopPanelNumbers() const
{
    QStringList numbers;
    if (!FNetwork || !FNetwork->FNodes || !FNetwork->FNodes->IsOpen())
        return numbers;
    TNetNode& nodes = *FNetwork->FNodes;
    TLoop& loops = *nodes.FLoops;
    // The walk moves the shared cursor of the panel table; its position is noted here and restored
    // at the end so that other users of the table do not find it displaced.
    const int keep = nodes.FRecNo;
    for (bool p = nodes.First(); p; p = nodes.Next(nodes.FRecNo)) {
        const QString number = QString::number(nodes.FRecord.NodeNumber);
        // Panels without a loop are left out, and a node number that occurs twice is offered once.
        if (loops.FindFirstOfNode(nodes.FRecord.RecNo) && !numbers.contains(number))
            numbers << number;
    }
    nodes.GotoRecord(keep);
    return numbers;
}

void TfrmCEActionWiz::ZoneTicked(TZoneSide side, QTreeWidgetItem* item)
{
    // Ticks made while filling or loading, and ticks on global zones, need no panel choice.
    if (!FListsReady || !item || !ByNode(side))
        return;
    const int zone = int(TCheckList::KeyOf(item));
    // Ticking opens the choice of panel at the pointer; unticking discards both the choice and the
    // menu.
    if (item->checkState(0) == Qt::Checked)
        BuildZoneNodeMenu(QCursor::pos(), zone, true, side);
    else
        RemoveZoneNodeMenu(zone, side);
}

QMenu* TfrmCEActionWiz::ZoneNodeMenu(TZoneSide side, int zone) const
{
    // Gives null when the zone has no menu, which RemoveZoneNodeMenu checks for.
    return FNodeMenusByName.value(QString::fromLatin1(Side(side).MenuName) + QString::number(zone));
}

void TfrmCEActionWiz::ForgetNodeMenu(QMenu* menu)
{
    // The map is keyed by object name, so this has to run before the name is cleared below.
    FNodeMenusByName.remove(menu->objectName());
    // Taken out of both sides, so the caller need not know which one the menu belongs to; removing
    // an absent pointer does nothing.
    m_inputZones.Menus.removeAll(menu);
    m_outputZones.Menus.removeAll(menu);
    // Deletion waits for the event loop, because the menu may still be delivering the click that
    // led here.
    menu->deleteLater();
    menu->setObjectName(QString());
}

void TfrmCEActionWiz::BuildZoneNodeMenu(const QPoint& at, int zone, bool popup, TZoneSide side)
{
    // showEvent builds the numbers too, but LoadEntry can ask for menus before the form is shown.
    if (!m_nodeNumbersBuilt) {
        FNodeNumbers = LoopPanelNumbers();
        m_nodeNumbersBuilt = true;
    }
    TZoneSideParts& parts = Side(side);
    const QString name = QString::fromLatin1(parts.MenuName) + QString::number(zone);
    // A zone has one menu per side. The old one is dropped before its name is used again, or the
    // map would lose track of it.
    if (QMenu* old = FNodeMenusByName.value(name))
        ForgetNodeMenu(old);
    auto* menu = new QMenu(parts.List);
    for (const QString& node : FNodeNumbers) {
        QAction* item = menu->addAction(node);
        // The row's position, not the zone number: zone 1 is row 0.
        item->setData(zone - 1);
        // The list travels with the item, so one click handler can serve the input and the output
        // side.
        item->setProperty("List", QVariant::fromValue<QObject*>(parts.List));
        connect(item, &QAction::triggered, this, [this, item] { ZoneNodeMenuClick(item); });
    }
    menu->setObjectName(name);
    FNodeMenusByName.insert(name, menu);
    if (popup)
        menu->popup(at);  // the choice arrives through the item; nothing waits for it
    parts.Menus << menu;
}

void TfrmCEActionWiz::RemoveZoneNodeMenu(int zone, TZoneSide side)
{
    TZoneSideParts& parts = Side(side);
    if (QTreeWidgetItem* row = parts.List->RowOfKey(zone)) {
        // Changing an item's data makes the tree report it as changed, which would start another
        // round of counting and tick handling.
        const QSignalBlocker quiet(parts.List);
        row->setData(0, kNodesRole, QVariant());
        row->setText(kNodesColumn, QString());
    }
    if (QMenu* menu = ZoneNodeMenu(side, zone))
        ForgetNodeMenu(menu);
}

void TfrmCEActionWiz::ZoneNodeMenuClick(QAction* item)
{
    // Null if the property does not hold a check list; the click then has no effect.
    auto* list = qobject_cast<TCheckList*>(item->property("List").value<QObject*>());
    if (!list)
        return;
    QTreeWidgetItem* row = list->topLevelItem(item->data().toInt());
    if (!row)
        return;
    QString node = item->text();
    // Menu texts may contain an '&' that marks a shortcut key, so "&3" becomes "3". Without one
    // the length is 0 and nothing is removed.
    node.remove(node.indexOf(QLatin1Char('&')), node.contains(QLatin1Char('&')) ? 1 : 0);
    QStringList nodes = row->data(0, kNodesRole).toStringList();
    // A further choice is added at the end, but the first is the one shown and saved: 3 followed
    // by 5 still reads 3. Unticking the zone empties the list for a new start.
    nodes << node;
    const QSignalBlocker quiet(list);
    row->setData(0, kNodesRole, nodes);
    row->setText(kNodesColumn, nodes.first());
}

int TfrmCEActionWiz::LoadZoneWords(TZoneSide side, const TZoneWordList<501>& words)
{
    TZoneSideParts& parts = Side(side);
    const int maxZone = MaxZone(FNetwork);
    int ticked = 0;
    for (int i = 0; i < 500; ++i) {
        const int32_t value = words.GetZone(i);
        // Unused slots hold -1, and 0 names no zone either; both are passed over without ending
        // the loop, so used slots may follow empty ones.
        if (value <= 0)
            continue;
        // A word packs the panel above nine bits of zone: 1543 is 3 * 512 + 7, panel 3 and zone 7.
        // A plain 7 has panel 0 and is a global zone.
        const int node = value >> 9;
        const int zone = value & 511;
        if (node != 0) {
            // A panel's zone that no row shows cannot be offered; it drops out when saved.
            if (zone == 0 || zone > maxZone)
                continue;
            if (!parts.List->TickKey(zone))
                continue;
            SetZoneModeFromCode(side, true);
            ShowNodesColumn(parts.List, true);
            // Builds the menu without showing it, so a loaded zone has one just like a zone ticked
            // by hand.
            BuildZoneNodeMenu(QPoint(), zone, false, side);
            QTreeWidgetItem* row = parts.List->RowOfKey(zone);
            // The row is already ticked and counted; storing its panel should not be reported as
            // another change.
            const QSignalBlocker quiet(parts.List);
            QStringList nodes = row->data(0, kNodesRole).toStringList();
            nodes << QString::number(node);
            row->setData(0, kNodesRole, nodes);
            row->setText(kNodesColumn, nodes.first());
            ++ticked;
        } else {
            if (!parts.List->TickKey(value))
                continue;
            // Needed for global words too, because the list may still be in by-node mode from the
            // entry edited before; FillLists does not reset it.
            SetZoneModeFromCode(side, false);
            ShowNodesColumn(parts.List, false);
            ++ticked;
        }
    }
    return ticked;
}

int TfrmCEActionWiz::SaveZoneWords(TZoneSide side, TZoneWordList<501>& words) const
{
    // All slots are emptied first, so an entry that now has fewer zones keeps none of its old
    // ones. Nothing more is written for a range, which is stored in fields of its own.
    for (int i = 0; i < 500; ++i)
        words.SetZone(i, -1);
    if (RangeSet(side))
        return 1;
    const TCheckList* list = Side(side).List;
    int slot = 0;
    // Ticked zones are packed from slot 0 without gaps: zones 4 and 9 take slots 0 and 1. The loop
    // ends when the 500 slots are full, even if rows remain.
    for (int i = 0; i < list->topLevelItemCount() && slot < 500; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked)
            continue;
        const int zone = int(TCheckList::KeyOf(row));
        const QStringList nodes = row->data(0, kNodesRole).toStringList();
        // Reverses LoadZoneWords: panel 3 with zone 7 gives 3 * 512 + 7 = 1543. A row without a
        // chosen panel is written as the bare zone number.
        words.SetZone(slot++, nodes.isEmpty() ? zone : nodes.first().toInt() * 512 + zone);
    }
    return slot;
}

// ---- Zone ranges ----

int TfrmCEActionWiz::RangeStart(TZoneSide side) const
{
    const TZoneSideParts& parts = Side(side);
    // The index is the zone itself, as entry 0 is "(Use Individual Zones)". It is offered as a
    // function to StoredStart, which also holds the number loaded from the record.
    return parts.StoredStart.Get([&parts] { return parts.Start->currentIndex(); });
}

int TfrmCEActionWiz::RangeEnd(TZoneSide side) const
{
    const TZoneSideParts& parts = Side(side);
    // The end combo starts at zone 2, so index 3 means zone 5. No selection is written as 0.
    return parts.StoredEnd.Get([&parts] { return parts.End->currentIndex() < 0 ? 0 : parts.End->currentIndex() + 2; });
}

void TfrmCEActionWiz::LoadRange(TZoneSide side, int start, int end)
{
    TZoneSideParts& parts = Side(side);
    {
        const QSignalBlocker quietStart(parts.Start);
        const QSignalBlocker quietEnd(parts.End);
        // Turns zones into indexes: a range from 4 to 9 selects index 4 in Start and 9 - 2 = 7 in
        // End. A number outside a combo selects nothing.
        parts.Start->setCurrentIndex(start >= 0 && start < parts.Start->count() ? start : -1);
        parts.End->setCurrentIndex(end - 2 >= 0 && end - 2 < parts.End->count() ? end - 2 : -1);
    }
    RangeStartChange(side);
    // Loaded after RangeStartChange, which may move the end combo; the record's own numbers are
    // thus noted last.
    parts.StoredStart.Load(start);
    parts.StoredEnd.Load(end);
}

void TfrmCEActionWiz::RangeStartChange(TZoneSide side)
{
    TZoneSideParts& parts = Side(side);
    const int start = parts.Start->currentIndex();
    const bool range = start > 0;
    parts.End->setEnabled(range);
    parts.EndLabel->setEnabled(range);
    // The input list is disabled under a range, while the output list merely loses its check boxes
    // and can still be scrolled and selected.
    if (side == InputSide)
        parts.List->setEnabled(!range);
    parts.List->SetCheckBoxesShown(!range);
    // Keeps the correction of the end below from running RangeEndChange as well.
    const QSignalBlocker quiet(parts.End);
    if (!range)
        parts.End->setCurrentIndex(-1);
    else if (parts.End->currentIndex() < start)
        parts.End->setCurrentIndex(start - 1);
    UpdatePage();
}

void TfrmCEActionWiz::RangeEndChange(TZoneSide side)
{
    TZoneSideParts& parts = Side(side);
    const int start = parts.Start->currentIndex();
    // Corrects an end chosen too low, by the same rule as RangeStartChange. A disabled end means
    // there is no range and nothing to correct. No recount follows, because a range counts as one
    // whatever its end.
    if (parts.End->isEnabled() && parts.End->currentIndex() < start) {
        const QSignalBlocker quiet(parts.End);
        parts.End->setCurrentIndex(start - 1);
    }
}

// ---- Life of the form ----

void TfrmCEActionWiz::showEvent(QShowEvent* event)
{
    TCEWizard::showEvent(event);
    // The pause is shared beyond this form, so the present value is saved before it is changed,
    // and hideEvent puts it back.
    m_savedHintPause = HintHidePause();
    SetHintHidePause(5000);
    grpCoinByZone->show();
    rgZoneInputs->show();
    rgZoneOutputs->show();
    cmdBack->setText(QStringLiteral("< Back"));
    cmdNext->setText(QStringLiteral("Next >"));
    // An existing entry may go on at once; a new one has to meet the conditions of UpdateCausePage
    // first.
    cmdNext->setEnabled(!FNewEntry);
    // An edit opened on the effect page can still go back to its causes.
    cmdBack->setEnabled(Pages->currentIndex() > 0);
    ShowChoicePending(pnlAction, FNewEntry);
    ShowChoicePending(pnlOutput, FNewEntry);
    const bool single = SingleLoop();
    // In single-loop mode the outputs are part of one common total, so their separate labels are
    // hidden.
    lblTotalOut->setVisible(!single);
    lbltotalout->setVisible(!single);
    ShowTotal(lbltotalout, LabelTag(lbltotalout));
    ShowTotal(lbltotalin, LabelTag(lbltotalin), single ? TNetwork::kMaxSinglePanelMembers : 2000);
    // Repeated at every showing, so the two tabs stay out of sight even if something made them
    // visible in between.
    pgcActionInputs->setTabVisible(tabGroup, false);
    pgcActionInputs->setTabVisible(tabTime, false);
    // Hidden widgets keep their values, so a loaded tone or zone range is still there when
    // SaveEntry reads it.
    for (QWidget* hidden : {pnlZoneRangeIn, pnlZoneRangeOut, grpTone})
        hidden->hide();
    // Gathered afresh at each showing, since panels or loops may have been edited while the form
    // was closed; menus built later use these numbers.
    FNodeNumbers = LoopPanelNumbers();
    m_nodeNumbersBuilt = true;
}

void TfrmCEActionWiz::hideEvent(QHideEvent* event)
{
    // Undoes the change made by showEvent; the two have to stay a pair, or the longer pause would
    // remain in force outside the wizard.
    SetHintHidePause(m_savedHintPause);
    TCEWizard::hideEvent(event);
}
