/*
 * Runs a three-page wizard that edits one group record: causes, effects, then the name. FillLists
 * must come first, since it keeps the network pointer and builds the check list rows that
 * LoadEntry then ticks from the stored record. Each tick change leads to UpdateGroupPage, which
 * counts the page shown, checks the limits and sets the Next and Back buttons; cmdNextClick uses
 * the same count to decide whether to move on. SaveEntry turns the ticked input rows back into
 * record slots and posts them. FListsReady is the shared guard that keeps counting off while lists
 * are being filled.
 */
#include "cause_effect/ZpGroup.h"

#include <memory>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEListRows.h"
#include "cause_effect/CEPanelWalk.h"
#include "model/WGroup.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmGroup* frmGroup = nullptr;

namespace {

// The "AAF Input Module": a group input on an AAF panel whatever its points are.
constexpr int kAAFInputModuleType = 165;

// These numbers are what LoadEntry reads from a record's Operator and SaveEntry writes there, so
// changing one changes the meaning of groups already stored. They are compared as whole values and
// not tested as bits.
constexpr int kOpAnd = 1;
constexpr int kOpOr = 2;
constexpr int kOpCoincidence = 4;
constexpr int kOpNot = 8;
constexpr int kOpAnyTwo = 16;
constexpr int kOpAnyTwoNoCallPoints = 48;

// Must match the position at which the constructor adds lsvLoopInputs to pgcActionInputs, as the
// type filter is shown by comparing the current tab with it.
constexpr int kLoopInputsTab = 0;

// Inputs whose action is a disablement or a test mode are kept out of the group's input lists; the
// panel I/O, channel and loop point callbacks in FillLists each ask this.
bool IsOwnAction(int action)
{
    return action == InputActionDisablement || action == InputActionTestMode;
}

// Which channels of a module a group offers, by the module's type.
bool OffersOutput(int type, int n)
{
    // A type not named here offers every channel. For a named type the number decides: a NAC
    // channel 4 is offered as an output, a channel 5 is not.
    switch (type) {
    case ModuleKind::NAC: return n >= 1 && n <= 4;
    case ModuleKind::SounderBoard: case ModuleKind::RelayBoard: case ModuleKind::Mimic8: return n >= 1 && n <= 8;
    case ModuleKind::ZoneBoard: return n >= 1 && n <= 6;
    default: return true;
    }
}

bool OffersInput(int type, int n)
{
    // Separate from the output table because a module's input channels can be numbered apart from
    // its outputs: a SounderBoard offers outputs 1 to 8 but inputs 15 and 16. As above, an unnamed
    // type offers every channel.
    switch (type) {
    case ModuleKind::NAC: case ModuleKind::RelayBoard: return n >= 1 && n <= 8;
    case ModuleKind::SounderBoard: return n == 15 || n == 16;
    case ModuleKind::ZoneBoard: return n == 6 || n == 9 || n == 11 || n == 13 || n == 15;
    default: return true;
    }
}

// The size is relative to the parent's default font, so growBy 0 gives a bold label of normal size
// and 4 gives one four points larger.
QLabel* Heading(QWidget* parent, const char* name, const QString& text, int growBy)
{
    auto* label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + growBy);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TfrmGroup::TfrmGroup(QWidget* parent)
    : TCEWizard({"frmGroup", "pgcCEWiz", "lblTotalInlbl", "lblTotalOutlbl"}, QStringLiteral("AAF Action"), parent)
{
    resize(705, 511);
    // Column 1, the type, is also what TickOpenInputs filters on, so moving it means changing the
    // column number passed there.
    const QStringList loopColumns{LoopPointHeader(), QStringLiteral("Type"), QStringLiteral("Location Text")};
    const QStringList channelColumns{QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                     QStringLiteral("Location Text")};
    const QStringList zoneColumns{QStringLiteral("Zone")};
    const QStringList panelColumns{QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")};

    // Cause page: the operator on the left, the input tabs beside it.
    QWidget* cause = Page(0);
    auto* causeColumn = new QVBoxLayout(cause);
    lblAAFRoom = Heading(cause, "lblAAFRoom", QStringLiteral("AAF Room Inputs"), 4);
    lblSelectActionInputs = Heading(cause, "lblSelectActionInputs", QString(), 0);
    causeColumn->addWidget(lblAAFRoom);
    causeColumn->addWidget(lblSelectActionInputs);
    auto* causeRow = new QHBoxLayout;
    causeColumn->addLayout(causeRow, 1);
    pnlActionOperator = Named(new QWidget(cause), "pnlActionOperator");
    auto* op = new QVBoxLayout(pnlActionOperator);
    pnlAction = Named(new QLabel(QStringLiteral("Group Operator"), pnlActionOperator), "pnlAction");
    pnlAction->setAlignment(Qt::AlignCenter);
    pnlAction->setFrameShape(QFrame::Panel);
    pnlAction->setFrameShadow(QFrame::Raised);
    op->addWidget(pnlAction);
    radGroupAnd = Named(new QRadioButton(QStringLiteral("AND / All"), pnlActionOperator), "radGroupAnd");
    radGroupOr = Named(new QRadioButton(QStringLiteral("OR / Single"), pnlActionOperator), "radGroupOr");
    radGroupConicidence = Named(new QRadioButton(QStringLiteral("Coincidence"), pnlActionOperator), "radGroupConicidence");
    radCoinTwoDevices = Named(new QRadioButton(QStringLiteral("Any Two In Zone"), pnlActionOperator), "radCoinTwoDevices");
    radNot = Named(new QRadioButton(QStringLiteral("NOT"), pnlActionOperator), "radNot");
    // Hidden but still working: LoadEntry checks it for a stored NOT group, so that SaveEntry
    // writes the same operator back.
    radNot->hide();
    // A new group starts as OR. The radio buttons share one parent, so Qt makes them exclusive and
    // checking one unchecks the others.
    radGroupOr->setChecked(true);
    op->addWidget(radGroupAnd);
    op->addWidget(radGroupOr);
    auto* coincidenceRow = new QHBoxLayout;
    coincidenceRow->addWidget(radGroupConicidence);
    coincidenceRow->addWidget(new QLabel(QStringLiteral("/ Any Two"), pnlActionOperator));
    coincidenceRow->addStretch(1);
    op->addLayout(coincidenceRow);
    op->addWidget(radCoinTwoDevices);
    op->addWidget(radNot);
    chbCoinIncCP = Named(new QCheckBox(QStringLiteral("Exclude Call Points"), pnlActionOperator), "chbCoinIncCP");
    chbCoinIncCP->setToolTip(QStringLiteral("Exclude Call Points when zones are used as the input. \n"
                                            "Adding devices to the cause entries will override this mode."));
    op->addWidget(chbCoinIncCP);
    op->addSpacing(12);
    auto* filterRow = new QHBoxLayout;
    lblall = Named(new QLabel(QStringLiteral("ALL"), pnlActionOperator), "lblall");
    cmbchkbox = NewTypeFilter(pnlActionOperator);
    filterRow->addWidget(lblall);
    filterRow->addWidget(cmbchkbox, 1);
    op->addLayout(filterRow);
    cmdSelAll = Named(new QPushButton(QStringLiteral("Check"), pnlActionOperator), "cmdSelAll");
    cmdUnCheckAll = Named(new QPushButton(QStringLiteral("UnCheck"), pnlActionOperator), "cmdUnCheckAll");
    op->addWidget(cmdSelAll);
    op->addWidget(cmdUnCheckAll);
    op->addStretch(1);
    causeRow->addWidget(pnlActionOperator);
    pgcActionInputs = Named(new QTabWidget(cause), "pgcActionInputs");
    lsvLoopInputs = NewCheckList(pgcActionInputs, "lsvLoopInputs", loopColumns);
    lsvIOInputs = NewCheckList(pgcActionInputs, "lsvIOInputs", channelColumns);
    lsvZoneInputs = NewCheckList(pgcActionInputs, "lsvZoneInputs", zoneColumns);
    lsvLocalIOInputs = NewCheckList(pgcActionInputs, "lsvLocalIOInputs", panelColumns);
    pgcActionInputs->addTab(lsvLoopInputs, QStringLiteral("&Loop Inputs"));
    pgcActionInputs->addTab(lsvIOInputs, QStringLiteral("I/O C&hannel Inputs"));
    pgcActionInputs->addTab(lsvZoneInputs, QStringLiteral("Fire Zone Inputs"));
    pgcActionInputs->addTab(lsvLocalIOInputs, QStringLiteral("&Panel Inputs"));
    causeRow->addWidget(pgcActionInputs, 1);

    // Effect page.
    QWidget* effect = Page(1);
    auto* effectColumn = new QVBoxLayout(effect);
    lblAAFRoomOutputs = Heading(effect, "lblAAFRoomOutputs", QStringLiteral("AAF Room Outputs"), 4);
    lblAAFOutput = Heading(effect, "lblAAFOutput", QString(), 0);
    effectColumn->addWidget(lblAAFRoomOutputs);
    effectColumn->addWidget(lblAAFOutput);
    auto* effectRow = new QHBoxLayout;
    effectColumn->addLayout(effectRow, 1);
    pgcActionOutputs = Named(new QTabWidget(effect), "pgcActionOutputs");
    lsvLoopOutputs = NewCheckList(pgcActionOutputs, "lsvLoopOutputs", loopColumns);
    lsvIOOutputs = NewCheckList(pgcActionOutputs, "lsvIOOutputs", channelColumns);
    lsvZoneOutputs = NewCheckList(pgcActionOutputs, "lsvZoneOutputs", zoneColumns);
    lsvLocalIOOutputs = NewCheckList(pgcActionOutputs, "lsvLocalIOOutputs", panelColumns);
    lsvIOModules = NewCheckList(pgcActionOutputs, "lsvIOModules", loopColumns);
    pgcActionOutputs->addTab(lsvLoopOutputs, QStringLiteral("&Loop Outputs"));
    pgcActionOutputs->addTab(lsvIOOutputs, QStringLiteral("I/O C&hannel Outputs"));
    pgcActionOutputs->addTab(lsvZoneOutputs, QStringLiteral("Fire Zone Outputs"));
    pgcActionOutputs->addTab(lsvLocalIOOutputs, QStringLiteral("&Panel Outputs"));
    pgcActionOutputs->addTab(lsvIOModules, QStringLiteral("tabVexal"));
    pgcActionOutputs->widget(4)->setObjectName(QStringLiteral("lsvIOModules"));
    effectRow->addWidget(pgcActionOutputs, 1);
    auto* effectButtons = new QVBoxLayout;
    Button1 = Named(new QPushButton(QStringLiteral("Check"), effect), "Button1");
    Button2 = Named(new QPushButton(QStringLiteral("UnCheck"), effect), "Button2");
    effectButtons->addWidget(Button1);
    effectButtons->addWidget(Button2);
    effectButtons->addStretch(1);
    effectRow->addLayout(effectButtons);

    // The finish page is built with empty texts, and its first two layout items are then taken as
    // the labels SetWording fills. SetWording dereferences both, so it must come after these
    // lines, and the base page must keep those two labels first.
    BuildFinishPage(QString(), QString());
    QLayout* finish = Page(2)->layout();
    lblSelectName = Named(qobject_cast<QLabel*>(finish->itemAt(0)->widget()), "lblSelectName");
    lblSelectName2 = Named(qobject_cast<QLabel*>(finish->itemAt(1)->widget()), "lblSelectName2");
    SetWording(false);

    for (TCheckList* list : {lsvLoopInputs, lsvIOInputs, lsvZoneInputs, lsvLocalIOInputs, lsvLoopOutputs, lsvIOOutputs,
                             lsvZoneOutputs, lsvLocalIOOutputs, lsvIOModules})
        FitColumnsToHeaders(list);
    // Ticks in any list recount the page shown, not the page the list sits on. While FListsReady
    // is false the call returns at once.
    for (TCheckList* list : {lsvLoopInputs, lsvIOInputs, lsvZoneInputs, lsvLocalIOInputs, lsvLoopOutputs, lsvIOOutputs,
                             lsvZoneOutputs, lsvLocalIOOutputs, lsvIOModules})
        connect(list, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdateGroupPage(); });
    connect(pgcActionInputs, &QTabWidget::currentChanged, this, [this](int) { pgcActionInputsChange(); });
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { TickOpenInputs(true); });
    connect(cmdUnCheckAll, &QPushButton::clicked, this, [this] { TickOpenInputs(false); });
    connect(Button1, &QPushButton::clicked, this, [this] { TickOpenOutputs(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { TickOpenOutputs(false); });
}

// Puts the mode's name into every text of the form that mentions it. The constructor calls it with
// false as a start, and FillLists calls it again for each panel. The 40 characters promised here
// agree with the cut that SaveEntry makes.
void TfrmGroup::SetWording(bool hm)
{
    const QString mode = hm ? QStringLiteral("HM") : QStringLiteral("AAF");
    setWindowTitle(mode + QStringLiteral(" Action"));
    lblAAFRoomOutputs->setText(mode + QStringLiteral(" Room Outputs"));
    lblAAFRoom->setText(mode + QStringLiteral(" Room Inputs"));
    lblSelectActionInputs->setText(QStringLiteral("Select the Input conditions that will cause the ") + mode
                                   + QStringLiteral(" Action"));
    lblAAFOutput->setText(QStringLiteral("Select the Output conditions that will cause the ") + mode
                          + QStringLiteral(" Action"));
    lblSelectName->setText(QStringLiteral("Enter a name that can be used to identify this ") + mode
                           + QStringLiteral(" entry."));
    lblSelectName2->setText(QStringLiteral("The name that you choose can be up to 40 characters long and should be "
                                           "something that will help you remember what this ")
                            + mode + QStringLiteral(" entry does."));
}

QTabWidget* TfrmGroup::PageTabs(int page) const
{
    // The effect page opens on the tab it was left on.
    return page == 0 ? pgcActionInputs : nullptr;
}

// Rebuilds all nine lists from the network. A null network is accepted: only the zone inputs are
// filled, and the page and tab shown are left alone. Row keys are record numbers, except in the
// zone lists, where the key is the zone number; LoadEntry and SaveEntry depend on those keys.
void TfrmGroup::FillLists(TNetwork* network, bool liteProject)
{
    // Cleared before anything is touched, so a change signal during the fill cannot make
    // UpdateGroupPage count half-built lists.
    FListsReady = false;
    FNetwork = network;
    FHasGroupInputs = false;
    const std::initializer_list<TCheckList*> lists{lsvLoopInputs,  lsvIOInputs,  lsvZoneInputs,
                                                   lsvLocalIOInputs, lsvLoopOutputs, lsvIOOutputs,
                                                   lsvZoneOutputs, lsvLocalIOOutputs, lsvIOModules};
    // Each BeginFill is matched by the EndFill loop below; the early return of this method comes
    // after that loop, so no path leaves a list in its filling state.
    for (TCheckList* list : lists)
        list->BeginFill();
    // These tags hold this entry's own share of the network totals, which is nothing until an
    // entry is loaded.
    SetLabelTag(lblTotalIn, 0);
    SetLabelTag(lblTotalOut, 0);
    cmbLocation->setEditText(QString());
    cmbchkbox->clear();
    // Index 0 means no type filter; TickOpenInputs reads it that way, so this item has to stay
    // first, ahead of the type names added during the walk.
    cmbchkbox->addItem(QStringLiteral("Devices"));

    // Without nodes the list runs to 500, the same number CountInputs allows. With nodes it ends
    // at the highest zone number, and a highest number of 0 gives no rows.
    const int zones = network && network->FNodes ? network->FNodes->MaxZoneNumber() : 500;
    if (network)
        ShowZoneProgress(*network, zones);
    for (int z = 1; z <= zones; ++z) {
        SetFillProgress(z);
        lsvZoneInputs->AddRow({ZoneCaption(z)}, z);
    }

    // Declared out here so that the busy cursor lasts until the method returns, by either exit.
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();
    // Keeps the type filter free of repeats: insert reports true only the first time a name is
    // seen, so three devices with the same ShortName add one item.
    std::set<QString> typeNames;
    // Remembers the last Zorvik module given a row, because the walk calls back once per channel.
    // Four channels of module record 7 give one row with key 7. This depends on the channels of
    // one module arriving one after another.
    int lastModule = -1;
    TPanelWalk walk;
    walk.Texts = TWalkTexts::NumberedJoined;
    // An AAF panel gives only its loop devices; an HM panel its panel I/O and modules too.
    const auto hmPanel = [](const RNodeRec& panel) { return panel.HMMode() == 1; };
    // Dereferencing the network inside this callback is sound because the callbacks run from
    // WalkPanels, which is reached only when the network is not null.
    walk.LocalIO = [this, network, liteProject, hmPanel](const RNodeRec& panel, const RLocalIORec& point) {
        if (!hmPanel(panel))
            return;
        // Outputs are offered up to type 23, so 24 is left out. In a lite project inputs start at
        // type 8, whatever the panel's protocol; otherwise the type does not matter and a panel
        // with Protocol '0' offers no inputs.
        const int type = point.LIOType;
        TCheckList* list = nullptr;
        if (point.IsOutput)
            list = type <= 23 ? lsvLocalIOOutputs : nullptr;
        else if (IsOwnAction(point.InputAction))
            list = nullptr;
        else if (liteProject)
            list = type >= 8 ? lsvLocalIOInputs : nullptr;
        else
            list = panel.Protocol == '0' ? nullptr : lsvLocalIOInputs;
        if (list)
            list->AddRow({PanelCaption(panel), LocalIOItemName(*network, type), point.Location.str()}, point.RecNo);
    };
    walk.Channel = [this, hmPanel, &lastModule](const RNodeRec& panel, const RIOModuleRec& module,
                                                const RIOChannelRec& channel) {
        if (!hmPanel(panel))
            return;
        const int type = module.ModuleType;
        if (type == ModuleKind::Zorvik) {
            // The extinguishant control module is one member; its channels are not offered.
            if (lastModule != module.RecNo)
                lsvIOModules->AddRow({PanelCaption(panel), ModuleCaption(module)}, module.RecNo);
            lastModule = module.RecNo;
            return;
        }
        // Unlike the module type above, this one gets neither a module row nor channel rows.
        if (type == ModuleKind::Extinguishant)
            return;
        const int n = channel.Number;
        TCheckList* list = nullptr;
        if (channel.IsOutput)
            list = OffersOutput(type, n) ? lsvIOOutputs : nullptr;
        else if (!IsOwnAction(channel.InputAction) && OffersInput(type, n))
            list = lsvIOInputs;
        if (list)
            list->AddRow({PanelCaption(panel), ModuleCaption(module), ChannelNumberText(type, n), channel.Location.str()},
                         channel.RecNo, 1);
    };
    walk.Point = [this, &typeNames](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                                    const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        // The AAF input module is tested ahead of the point's kind and action, so neither can keep
        // it from counting as a group input. An ordinary point must be of an input kind and must
        // not carry an action of its own.
        const bool aafInputModule = device.DeviceType == kAAFInputModuleType;
        const bool candidate = !IsOwnAction(point.InputAction) && IsInputKind(point.Kind);
        // Finding a group input and listing one are separate tests: IsGroupInput decides whether
        // the form returns to its first page after the fill, IsOfferedAsGroupInput decides whether
        // the point gets a row.
        if (aafInputModule || (candidate && IsGroupInput(point)))
            FHasGroupInputs = true;
        TCheckList* list = nullptr;
        if (aafInputModule || (candidate && IsOfferedAsGroupInput(point))) {
            if (typeNames.insert(type.ShortName).second)
                cmbchkbox->addItem(type.ShortName);
            // On an HM panel the AAF input module has no place in the lists.
            list = aafInputModule && panel.HMMode() == 1 ? nullptr : lsvLoopInputs;
        } else if (point.Kind == DeviceKindOutput || point.Kind == DeviceKindSounder) {
            // Reached only when the point was not taken as an input, so a loop point lands in one
            // list at most. Loop outputs are listed for both panel modes.
            list = lsvLoopOutputs;
        }
        if (list)
            list->AddRow({LoopPointCaption(panel, loop, device, sub, point.Zone), type.ShortName, point.Location.str()},
                         point.RecNo);
    };
    const bool panels = network && WalkPanels(*network, walk);
    if (panels) {
        // Each panel words the form in turn, so the last one's mode stands; each HM panel offers
        // every zone as an output.
        TNetNode& nodes = *network->FNodes;
        // Walks the nodes with the table's own cursor, so FRecord is the panel of this turn and
        // Next continues from its record number. With AAF panels alone the zone outputs list stays
        // empty.
        for (bool more = nodes.First(); more; more = nodes.Next(nodes.FRecNo)) {
            const bool hm = hmPanel(nodes.FRecord);
            SetWording(hm);
            if (hm)
                for (int z = 1; z <= zones; ++z)
                    lsvZoneOutputs->AddRow({ZoneCaption(z)}, z);
        }
    }
    for (TCheckList* list : lists)
        list->EndFill();
    HideFillProgress();
    // Must be set before the UpdateGroupPage call at the end, which would otherwise return 0
    // without setting the buttons.
    FListsReady = true;
    if (!panels || !FHasGroupInputs)
        return;  // the page stays where it was, as the fill found nothing a group could hold
    Pages->setCurrentIndex(0);
    pgcActionInputs->setCurrentIndex(kLoopInputsTab);
    cmbchkbox->setCurrentIndex(0);
    UpdateGroupPage();
}

// Leaves no operator chosen. Qt does not let the checked button of an exclusive group be unchecked
// by setChecked(false) alone, so the whole set goes through ClearRadios.
void TfrmGroup::ClearOperator()
{
    ClearRadios({radGroupAnd, radGroupOr, radGroupConicidence, radCoinTwoDevices, radNot});
}

// Needs FillLists to have run, for the network pointer and for the rows to tick. FRecNo is kept
// even when the record is not found, but in that case no text, tick or operator is changed.
void TfrmGroup::LoadEntry(int n)
{
    FRecNo = n;
    if (!FNetwork || !FNetwork->FGroups || !FNetwork->FGroups->GotoRecord(n))
        return;
    // A reference to the table's current record, not a copy: moving the cursor of FGroups before
    // the operator is read below would switch to another group's data.
    const RGroupRec& r = FNetwork->FGroups->FRecord;
    FListsReady = false;
    cmbLocation->setEditText(r.Name.str());
    int unshown = 0;
    // The slot count comes from the type of each stored array, so one lambda serves all five. Its
    // result is added to the inputs total, while unshown gathers over the five calls the members
    // that have no row.
    const auto tick = [&unshown](TCheckList& list, const auto& stored) {
        return TickSlots(list, stored, std::decay_t<decltype(stored)>::UsableSlots, &unshown);
    };
    // Modules are ticked on the effect page but belong to the inputs, so they are added here and
    // stored in InputModules.
    const int inputs = tick(*lsvLoopInputs, r.InputDevices) + tick(*lsvIOInputs, r.InputChannels)
                       + tick(*lsvZoneInputs, r.InputZones) + tick(*lsvLocalIOInputs, r.InputLocalIO)
                       + tick(*lsvIOModules, r.InputModules);
    // Finish stores the ticked rows only: the user hears of any member it would leave out.
    if (unshown > 0)
        MessageDlg(QStringLiteral("%1 of this group's members cannot be shown in these lists and will be removed "
                                  "from the group when it is saved.")
                       .arg(unshown),
                   TMsgDlgType::mtWarning, mbOK, this);
    // Any-two groups use two codes for one radio button, and the check box tells them apart: 48
    // checks it and 16 unchecks it, and SaveEntry makes the same code from the pair. Other
    // operators leave the check box as it was.
    switch (r.Operator) {
    case kOpAnd: radGroupAnd->setChecked(true); break;
    case kOpOr: radGroupOr->setChecked(true); break;
    case kOpCoincidence: radGroupConicidence->setChecked(true); break;
    case kOpNot: radNot->setChecked(true); break;
    case kOpAnyTwo:
    case kOpAnyTwoNoCallPoints:
        radCoinTwoDevices->setChecked(true);
        chbCoinIncCP->setChecked(r.Operator == kOpAnyTwoNoCallPoints);
        break;
    default:
        // An operator the form cannot show is chosen nowhere, so it is saved as it came rather
        // than as the last group's choice.
        ClearOperator();
        break;
    }
    EntryLoaded(inputs, 0);
    ShowTotal(lbltotalin, inputs);
    ShowTotal(lbltotalout, 0);
}

// Exactly kMaxModules ticked modules still pass; one more shows the message and returns true.
bool TfrmGroup::ModulesOverLimit() const
{
    if (lsvIOModules->CheckedCount() <= kMaxModules)
        return false;
    ShowLimitMessage(kMaxModules, QStringLiteral("I/O Modules allowed"));
    return true;
}

// Returns the number of ticked inputs, modules included, or -1 when a limit is broken, so callers
// must test for a negative before using it. The module limit is not examined once another list has
// failed. SaveEntry repeats these limits, and the two must be changed together.
int TfrmGroup::CountInputs() const
{
    const int count =
        CountWithinLimits({{lsvLoopInputs, 2000, QStringLiteral("Loop inputs allowed per configuration")},
                           {lsvIOInputs, 512, QStringLiteral("I/O Channel inputs allowed per configuartion")},
                           {lsvZoneInputs, 500, QStringLiteral("input Zones allowed")},
                           {lsvLocalIOInputs, 640, QStringLiteral("Panel inputs allowed per configuration")}});
    if (count < 0 || ModulesOverLimit())
        return -1;
    return count + lsvIOModules->CheckedCount();
}

int TfrmGroup::CountOutputs() const
{
    const int count =
        CountWithinLimits({{lsvLoopOutputs, 2000, QStringLiteral("Loop outputs allowed per configuration")},
                           {lsvIOOutputs, 512, QStringLiteral("I/O Channel outputs allowed per configuration")},
                           {lsvZoneOutputs, 500, QStringLiteral("Output Zones allowed per configuration")},
                           {lsvLocalIOOutputs, 640, QStringLiteral("Panel outputs allowed per configuration")}});
    // The modules sit on this page though they are inputs: their limit holds here too.
    if (count < 0 || ModulesOverLimit())
        return -1;
    return count;
}

// Returns the count for the page shown. Zero can mean nothing ticked, lists not ready, a broken
// limit or the finish page, which has nothing to count. The limit failures return early and so
// leave Next disabled.
int TfrmGroup::UpdateGroupPage()
{
    if (!FListsReady)
        return 0;
    cmdNext->setText(QStringLiteral("Next >"));
    const int page = Pages->currentIndex();
    const bool single = GetProductMode() == 1;
    int count = 0;
    if (page == 0) {
        count = CountInputs();
        if (count < 0) {
            cmdNext->setEnabled(false);
            return 0;
        }
        if (single) {
            ShowTotal(lbltotalin, 0);  // a single-loop panel's entries are not totalled here
        } else if (!ShowNetworkTotal(lbltotalin, lblTotalIn, count,
                                     QStringLiteral("Panel inputs allowed per configuration"))) {
            cmdNext->setEnabled(false);
            return 0;
        }
    } else if (page == 1) {
        count = CountOutputs();
        if (count < 0) {
            cmdNext->setEnabled(false);
            return 0;
        }
        // Takes this entry's earlier share out of the network total and puts the present count in.
        // With tags of 120 and 5 and 8 rows ticked, it shows 120 - 5 + 8 = 123. The two labels
        // differ only in letter case: lbltotalout carries the total, lblTotalOut the share.
        ShowTotal(lbltotalout, single ? count : LabelTag(lbltotalout) - LabelTag(lblTotalOut) + count);
        cmdNext->setEnabled(count >= 1);
        cmdBack->setEnabled(true);
    }
    // OR, any-two and NOT need one ticked row, AND and coincidence need two. With no operator
    // chosen this is never true. The test can only enable Next; it does not disable it.
    const bool ready = ((radGroupOr->isChecked() || radCoinTwoDevices->isChecked()) && count >= 1)
                       || ((radGroupAnd->isChecked() || radGroupConicidence->isChecked()) && count >= 2)
                       || (radNot->isChecked() && count >= 1);
    if (ready) {
        cmdNext->setEnabled(true);
        ShowChoicePending(pnlAction, false);
    }
    cmdBack->setEnabled(page > 0);
    // Set last because the count is 0 on this page, so the readiness test above cannot enable the
    // button.
    if (page == 2) {
        cmdNext->setText(QStringLiteral("Finish"));
        cmdNext->setEnabled(true);
    }
    return count;
}

// The page index is read before anything moves. A count of 0 stops the move, which also covers a
// broken limit, and coincidence is held back until two rows are ticked.
void TfrmGroup::cmdNextClick()
{
    const int page = Pages->currentIndex();
    const int count = UpdateGroupPage();
    if (page < 2) {
        if (count == 0 || (radGroupConicidence->isChecked() && count < 2))
            return;
        Pages->setCurrentIndex(page + 1);
        if (page + 1 == 2)
            cmbLocation->setFocus();
    } else {
        FinishEntry();
    }
    // Counts again because the page may have changed: the buttons and the Finish caption must suit
    // the page now shown.
    UpdateGroupPage();
}

// Checks everything before touching the record, so an early exit stores nothing. Too many ticks or
// too long a name leaves the dialog open for correction; a missing record or a failed Post closes
// it with mrCancel.
void TfrmGroup::SaveEntry()
{
    if (!FNetwork || !FNetwork->FGroups)
        return;
    TGroup& table = *FNetwork->FGroups;
    if (cmbLocation->currentText().isEmpty())
        cmbLocation->setEditText(QStringLiteral("AAF/HM Group"));
    // The page updates keep every list within its slots; a list past them stores nothing.
    const auto loop = lsvLoopInputs->CheckedKeys();
    const auto channels = lsvIOInputs->CheckedKeys();
    const auto zones = lsvZoneInputs->CheckedKeys();
    const auto panel = lsvLocalIOInputs->CheckedKeys();
    const auto modules = lsvIOModules->CheckedKeys();
    if (loop.size() > 2000 || channels.size() > 512 || zones.size() > 500 || panel.size() > 640
        || modules.size() > size_t(kMaxModules)) {
        UpdateGroupPage();
        return;
    }
    // The check is given FRecNo so that the group's own stored name does not count as a clash.
    // GroupNameUsedElsewhere reports a clash with a result of 0 or more.
    const QString name = MakeEntryNameUnique(cmbLocation->currentText(), FRecNo, [this](const QString& c, int recNo) {
        return FNetwork->GroupNameUsedElsewhere(c, recNo) >= 0;
    });
    // Tested on the final name, after it was made unique, and not on the text as typed.
    if (name.size() > kEntryNameLength) {
        ShowNameTooLong();
        return;
    }
    // The group loaded, wherever the name check left the cursor.
    if (!table.GotoRecord(FRecNo)) {
        done(mrCancel);
        return;
    }
    RGroupRec& r = table.FRecord;
    r.Name = name.left(40);
    // With no radio button checked none of these branches runs and r.Operator keeps its stored
    // value. That is how an operator LoadEntry could not show, such as 3, survives a save.
    if (radGroupOr->isChecked())
        r.Operator = kOpOr;
    else if (radGroupAnd->isChecked())
        r.Operator = kOpAnd;
    else if (radGroupConicidence->isChecked())
        r.Operator = kOpCoincidence;
    else if (radCoinTwoDevices->isChecked())
        r.Operator = chbCoinIncCP->isChecked() ? kOpAnyTwoNoCallPoints : kOpAnyTwo;
    if (radNot->isChecked())
        r.Operator = kOpNot;
    WriteSlots(r.InputDevices, loop);
    WriteSlots(r.InputChannels, channels);
    WriteSlots(r.InputZones, zones);
    WriteSlots(r.InputLocalIO, panel);
    WriteSlots(r.InputModules, modules);
    // The limits checked above keep this sum at or below 2000 + 512 + 500 + 640 = 3652, so the
    // cast to int16_t cannot overflow.
    r.InputCount = int16_t(loop.size() + channels.size() + zones.size() + panel.size());
    r.OutputCount = 0;
    done(table.Post() ? mrOk : mrCancel);
}

// UpdateGroupPage may disable Next or mark the operator panel, so the settings that give the form
// its opening state have to follow that call.
void TfrmGroup::showEvent(QShowEvent* event)
{
    TCEWizard::showEvent(event);
    cmdNext->setText(QStringLiteral("Next"));
    UpdateGroupPage();
    radNot->hide();
    // As the form comes up: Next may be tried, and pressing it counts the page.
    cmdNext->setText(Pages->currentIndex() == 2 ? QStringLiteral("Finish") : QStringLiteral("Next >"));
    cmdNext->setEnabled(true);
    // An edit opened on the effect page can still go back to its causes.
    cmdBack->setEnabled(Pages->currentIndex() > 0);
    ShowChoicePending(pnlAction, false);
}

// The type filter applies to loop points alone, so it is hidden on the other tabs and the buttons
// there say that they act on all rows. TickOpenInputs relies on that hidden state.
void TfrmGroup::pgcActionInputsChange()
{
    const bool loopTab = pgcActionInputs->currentIndex() == kLoopInputsTab;
    cmbchkbox->setVisible(loopTab);
    lblall->setVisible(loopTab);
    cmdSelAll->setText(loopTab ? QStringLiteral("Check") : QStringLiteral("Check All"));
    cmdUnCheckAll->setText(loopTab ? QStringLiteral("UnCheck") : QStringLiteral("UnCheck All"));
}

void TfrmGroup::TickOpenInputs(bool on)
{
    auto* list = qobject_cast<TCheckList*>(pgcActionInputs->currentWidget());
    if (!list)
        return;
    const TBusyCursor busy;
    list->setFocus();
    // A type chosen earlier stays selected in the hidden filter, so the hidden state is tested
    // first: after choosing a type and moving to the zone tab, Check All still ticks every zone.
    // isHidden is true only for a widget hidden itself, not for one whose window is not yet shown.
    if (cmbchkbox->isHidden() || cmbchkbox->currentIndex() <= 0)
        list->SetAllChecked(on);
    else
        list->SetAllChecked(on, 1, cmbchkbox->currentText());
    UpdateGroupPage();
}

// Acts on the whole open tab, as the type filter belongs to the inputs. The recount afterwards
// reports a limit that the new ticks exceed.
void TfrmGroup::TickOpenOutputs(bool on)
{
    // The module tab has no command of its own: its modules are ticked one by one.
    auto* list = qobject_cast<TCheckList*>(pgcActionOutputs->currentWidget());
    if (!list || list == lsvIOModules)
        return;
    const TBusyCursor busy;
    list->setFocus();
    list->SetAllChecked(on);
    UpdateGroupPage();
}

// Stores the project's input total in the tag that UpdateGroupPage hands to ShowNetworkTotal, then
// refreshes the page so that the figure shown follows. Only the inputs figure of the totals is
// used.
void TfrmGroup::SetNetworkTotals(const TCETotals& totals)
{
    SetLabelTag(lbltotalin, totals.Inputs);
    UpdatePage();
}
