/*
 * Runs the wizard that creates or edits one disablement entry: the first page collects the inputs
 * that cause it, the second the points, channels, loops, zones and local I/O it switches off, and
 * the last its name. FillLists has to come first, since it stores the network and builds the rows
 * that LoadEntry later ticks by key. Ticks and operator clicks lead to a recount, and
 * UpdateCausePage and UpdateEffectPage open Next only when their page holds enough. SaveEntry
 * turns the ticked keys back into the record's slots, sets both counts and posts the record.
 */
#include "cause_effect/ZpCEDis.h"

#include <memory>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cause_effect/CEPanelWalk.h"
#include "model/WDisable.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmCEDis* frmCEDis = nullptr;

namespace {

// The tabs of the effect page, in the order ShowPage counts them.
enum TEffectTab { tabInputs, tabOutputs, tabIOInput, tabIOOutput, tabLoop, tabZone, tabLocalIO };

// Cause tabs a single-loop panel has no use for.
constexpr int kCauseChannelTab = 1;
constexpr int kCausePanelTab = 2;

// The tails follow the order of the cause tabs: loop points, then I/O channels, then panel inputs.
const TCECauseInputs::TLimitTails kCauseTails{QStringLiteral("Loop inputs allowed as a disablement cause"),
                                              QStringLiteral("I/O Channel inputs allowed as a disablement cause"),
                                              QStringLiteral("Panel inputs allowed as a disablement cause")};

// Consulted only for a panel whose Protocol is '0'. A local point of another type gets no effect
// row there, though it can still be listed as a cause, because FillLists tests the input action
// first.
bool IsZeroLoopDisableType(int type)
{
    return type == 14 || type == 15 || type == 17 || type == 20 || type == 22 || type == 23 || type == 24;
}

// The input channels of a module that a disablement cannot switch off on their own.
bool ChannelNotDisableable(int moduleType, int number)
{
    // The rule depends on both module type and channel number. On type 3, channel 14 is held back
    // and 15 is offered; on type 8 it is the reverse side, with 8 offered and 9 held back. Type 5
    // has no single boundary, so its channels are listed one by one. Types without a case here
    // have no restriction.
    switch (moduleType) {
    case 3: return number < 15;
    case 8: return number > 8;
    case 5:
        for (int n : {2, 4, 6, 8, 10, 12, 15, 16})
            if (n == number)
                return true;
        return false;
    default: return false;
    }
}

// Shared by the cause loop list and both effect loop lists. The order has to match the cells that
// the Point callback in FillLists passes to AddRow, or values land under the wrong heading.
QStringList LoopColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("Loop"), QStringLiteral("Address"), QStringLiteral("Zone"),
            QStringLiteral("Type"), QStringLiteral("Location Text")};
}

// Same order as the cells built by the Channel callback in FillLists.
QStringList ChannelColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
            QStringLiteral("Location Text")};
}

// Same order as the cells built by the LocalIO callback in FillLists.
QStringList LocalIOColumns()
{
    return {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")};
}

}  // namespace

TfrmCEDis::TfrmCEDis(QWidget* parent)
    : TCEWizard({"frmCEDis", "pgcDisWiz"}, QStringLiteral("Cause and Effect Disablement Wizard"), parent)
{
    resize(702, 509);
    FCountsTogether = true;
    Cause = new TCECauseInputs(Page(0), QStringLiteral("Select the input conditions that will cause the Disablement"),
                               QStringLiteral("Input Operator"),
                               {"pnlInput", "radDisableAnd", "radDisableOr", "radDisableConicidence", "cmdSelAll",
                                "cmdUnChekAll2", "pgcDisabInputs"});
    pnlInput = Cause->Heading;
    Cause->lsvLoopInputs->setHeaderLabels(LoopColumns());

    QWidget* page = Page(1);
    auto* column = new QVBoxLayout(page);
    AddPageHeading(column, page, QStringLiteral("Select the inputs and outputs that will be disabled"));
    pgcDisabEffects = Named(new QTabWidget(page), "pgcDisabEffects");
    column->addWidget(pgcDisabEffects, 1);
    lsvDisabLoopInputs = NewCheckList(pgcDisabEffects, "lsvDisabLoopInputs", LoopColumns());
    lsvDisabLoopOutputs = NewCheckList(pgcDisabEffects, "lsvDisabLoopOutputs", LoopColumns());
    lsvDisabIOInputs = NewCheckList(pgcDisabEffects, "lsvDisabIOInputs", ChannelColumns());
    lsvDisabIOOutputs = NewCheckList(pgcDisabEffects, "lsvDisabIOOutputs", ChannelColumns());
    lsvDisabLoops = NewCheckList(pgcDisabEffects, "lsvDisabLoops", {QStringLiteral("Panel"), QStringLiteral("Loop")});
    lsvDisabZones = NewCheckList(pgcDisabEffects, "lsvDisabZones", {QStringLiteral("Zone")});
    lsvLocalIODisab = NewCheckList(pgcDisabEffects, "lsvLocalIODisab", LocalIOColumns());
    // The tabs must be added in the order of TEffectTab: FillLists hides tabs by those indexes,
    // and PageOfKeyLetter holds the same positions as plain numbers.
    pgcDisabEffects->addTab(lsvDisabLoopInputs, QStringLiteral("Inputs"));
    pgcDisabEffects->addTab(lsvDisabLoopOutputs, QStringLiteral("Outputs"));
    pgcDisabEffects->addTab(lsvDisabIOInputs, QStringLiteral("I/O Input"));
    pgcDisabEffects->addTab(lsvDisabIOOutputs, QStringLiteral("I/O Output"));
    pgcDisabEffects->addTab(lsvDisabLoops, QStringLiteral("Loop"));
    pgcDisabEffects->addTab(lsvDisabZones, QStringLiteral("Zone"));
    pgcDisabEffects->addTab(lsvLocalIODisab, QStringLiteral("Local I/O"));
    auto* buttons = new QHBoxLayout;
    cmdUnSelAll = Named(new QPushButton(QStringLiteral("UnCheck All"), page), "cmdUnSelAll");
    cmdSelAll2 = Named(new QPushButton(QStringLiteral("Check All"), page), "cmdSelAll2");
    buttons->addWidget(cmdUnSelAll);
    buttons->addWidget(cmdSelAll2);
    buttons->addStretch(1);
    column->addLayout(buttons);

    BuildFinishPage(QStringLiteral("Enter a name that can be used to identify this cause and effect disablement entry."),
                    QStringLiteral("The name that you choose can be up to 40 characters long and should be something "
                                   "that will help you remember what this cause and effect entry does."));

    connect(Cause, &TCECauseInputs::Changed, this, [this] { UpdatePage(); });
    // Choosing an operator can make the page complete without any tick changing, so it recounts as
    // well, and it ends the prompt for a choice on the heading.
    connect(Cause, &TCECauseInputs::OperatorClicked, this, [this] {
        UpdatePage();
        ShowChoicePending(pnlInput, false);
    });
    for (TCheckList* list : {lsvDisabLoopInputs, lsvDisabLoopOutputs, lsvDisabIOInputs, lsvDisabIOOutputs, lsvDisabLoops,
                             lsvDisabZones, lsvLocalIODisab})
        connect(list, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
    // Looked up at each click, not once here, so the two buttons act on the tab then in view. The
    // cast works because each tab's widget is the check list itself, with no container around it.
    const auto openList = [this] { return qobject_cast<TCheckList*>(pgcDisabEffects->currentWidget()); };
    connect(cmdSelAll2, &QPushButton::clicked, this, [openList] { TickAllRows(openList(), true); });
    connect(cmdUnSelAll, &QPushButton::clicked, this, [openList] { TickAllRows(openList(), false); });
}

QTabWidget* TfrmCEDis::PageTabs(int page) const
{
    // The name page has no tabs, so any page past the second gives null.
    return page == 0 ? Cause->Tabs : page == 1 ? pgcDisabEffects : nullptr;
}

bool TfrmCEDis::PageOfKeyLetter(char letter, int& page, int& tab)
{
    // Each entry is key letter, page, tab. For example 'd' leads to page 1, tab 4, the Loop tab.
    // Several letters may share a tab, as F, U and V do; a change to the tab order must be carried
    // over here.
    static constexpr TKeyPage kPages[] = {{'F', 0, 0}, {'U', 0, 0}, {'V', 0, 0}, {'W', 0, 1}, {'X', 0, 2},
                                          {'Y', 1, 0}, {'Z', 1, 0}, {'a', 1, 1}, {'b', 1, 2}, {'c', 1, 3},
                                          {'d', 1, 4}, {'e', 1, 5}, {'f', 1, 6}};
    return FindKeyPage(kPages, letter, page, tab);
}

void TfrmCEDis::FillLists(TNetwork* network, bool /*liteProject: the disablement lists are the same*/)
{
    // Lowered before anything is cleared, so the early return for a network without panels leaves
    // the wizard not ready.
    FListsReady = false;
    FNetwork = network;
    Cause->BeginFill();
    for (TCheckList* list : {lsvDisabLoopInputs, lsvDisabLoopOutputs, lsvDisabIOInputs, lsvDisabIOOutputs, lsvDisabLoops,
                             lsvDisabZones, lsvLocalIODisab})
        list->BeginFill();
    cmbLocation->setEditText(QString());
    SetLabelTag(lblTotalIn, 0);
    SetLabelTag(lblTotalOut, 0);
    FSingleInputs = 0;
    FSingleOutputs = 0;
    const bool single = SingleLoop();
    // Tabs are hidden and not removed, which keeps the index of the remaining ones, so the tab
    // constants and the key letter table hold for both kinds of panel.
    Cause->Tabs->setTabVisible(kCauseChannelTab, !single);
    Cause->Tabs->setTabVisible(kCausePanelTab, !single);
    for (int tab : {tabIOInput, tabIOOutput, tabLoop})
        pgcDisabEffects->setTabVisible(tab, !single);

    // Without a network or its nodes, 500 zones are still listed.
    const int zones = network && network->FNodes ? network->FNodes->MaxZoneNumber() : 500;
    if (network)
        ShowZoneProgress(*network, zones);
    // Zones start at 1 and the row key is the zone number itself, whereas the other lists are
    // keyed by record number.
    for (int z = 1; z <= zones; ++z) {
        SetFillProgress(z);
        lsvDisabZones->AddRow({ZoneCaption(z)}, z, 0);
    }

    // Held in a pointer so that it exists only when there is a network to walk; it is released on
    // either way out of the function.
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();
    TPanelWalk walk;
    // The callbacks use the network without a null test, which holds because WalkPanels is reached
    // only with a network.
    walk.LocalIO = [this, single, network](const RNodeRec& panel, const RLocalIORec& point) {
        const int type = point.LIOType;
        // A single-loop panel has 24 points; anything past them is left out of every list.
        if (single && type > 23)
            return;
        const bool variant = network->FNodes->IsVariantPanel();
        TCheckList* list = nullptr;
        // The order of the tests decides: a point whose input action is disablement is a cause and
        // so never offered as something to disable. After that, Protocol '0' panels go by type,
        // and a variant panel with more than one loop offers only the compact panel's types.
        if (point.InputAction == InputActionDisablement)
            list = Cause->lsvLocalIOInputs;
        else if (panel.Protocol == '0')
            list = IsZeroLoopDisableType(type) ? lsvLocalIODisab : nullptr;
        else if (single || !variant || IsCompactPanelLocalIO(type))
            list = lsvLocalIODisab;
        if (!list)
            return;
        // On a single-loop panel the type indexes the name table directly; the test at the top of
        // this callback keeps that index from going above 23.
        const QString item = single ? QString::fromLatin1(LocalOutputNames[size_t(type)]) : GetLocalIOName(type, variant);
        list->AddRow({PanelCaption(panel), item, point.Location.str()}, point.RecNo);
    };
    walk.Channel = [this](const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel) {
        const int type = module.ModuleType;
        const int number = channel.Number;
        TCheckList* list = nullptr;
        // Types 2 and 6 are settled here and never reach the general rules below, so a type 6
        // module adds no row at all.
        if (type == 2 || type == 6) {
            // A NAC output that is a real channel can be disabled like an input.
            if (type == 2 && channel.IsOutput && channel.NoChannel == 0)
                list = lsvDisabIOInputs;
        } else if (channel.IsOutput) {
            // Outputs of a type 8 module stop at channel 8, the same boundary
            // ChannelNotDisableable applies to its inputs.
            list = type == 8 && number > 8 ? nullptr : lsvDisabIOOutputs;
        } else if (channel.InputAction == InputActionDisablement) {
            // Tested before ChannelNotDisableable, so a channel that cannot be disabled can still
            // serve as a cause.
            list = Cause->lsvIOInputs;
        } else if (!ChannelNotDisableable(type, number)) {
            list = lsvDisabIOInputs;
        }
        if (!list)
            return;
        // Type 2 shows no channel number; others are padded to two digits, so 7 reads "07".
        const QString numberText = type == 2 ? QString() : QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        list->AddRow({PanelCaption(panel), QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str(),
                      numberText, channel.Location.str()},
                     channel.RecNo, 1);
    };
    // The caption shows the displayed loop number, while the key is the loop's record number,
    // which is what the entry stores.
    walk.Loop = [this](const RNodeRec& panel, const RLoopRec& loop) {
        lsvDisabLoops->AddRow(
            {PanelCaption(panel), QStringLiteral("Loop ") + QString::number(DisplayedLoopNumber(panel, loop))},
            loop.RecNo);
    };
    walk.Point = [this](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                        const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        TCheckList* list = nullptr;
        // The range test relies on the numeric order of the kind constants from sensor to input.
        // Within it the input action picks one side, so a point is never both cause and effect;
        // kinds outside both tests get no row.
        if (point.Kind >= DeviceKindSensor && point.Kind <= DeviceKindInput)
            list = point.InputAction == InputActionDisablement ? Cause->lsvLoopInputs : lsvDisabLoopInputs;
        else if (point.Kind == DeviceKindOutput || point.Kind == DeviceKindSounder)
            list = lsvDisabLoopOutputs;
        if (!list)
            return;
        list->AddRow({PanelCaption(panel), QStringLiteral("Loop ") + QString::number(DisplayedLoopNumber(panel, loop)),
                      PointAddressText(device.Address, sub), QStringLiteral("%1").arg(point.Zone, 2, 10, QLatin1Char('0')),
                      type.ShortName, point.Location.str()},
                     point.RecNo);
    };
    // The null test must stay on the left: it stops the walk, and so the callbacks, from running
    // without a network.
    const bool panels = network && WalkPanels(*network, walk);

    Cause->EndFill();
    for (TCheckList* list : {lsvDisabLoopInputs, lsvDisabLoopOutputs, lsvDisabIOInputs, lsvDisabIOOutputs, lsvDisabLoops,
                             lsvDisabZones, lsvLocalIODisab}) {
        list->EndFill();
        list->ShowColumnsWhole();
    }
    // Placed ahead of the early return so the progress display goes away whether or not panels
    // were found.
    HideFillProgress();
    if (!panels)
        return;  // nothing to disable: the wizard stays not ready
    Cause->Timing.Reset();
    StandForNewEntry();
}

// Needs lists already filled by FillLists, since loading only ticks existing rows by their keys.
void TfrmCEDis::LoadEntry(int n)
{
    FRecNo = n;
    if (!FNetwork || !FNetwork->FDisablements || !FNetwork->FDisablements->GotoRecord(n))
        return;
    FListsReady = false;
    // A reference to the table's current record, so the table must stay on this record until the
    // ticks are set.
    const RDisableRec& r = FNetwork->FDisablements->FRecord;
    cmbLocation->setEditText(r.Name.str());
    const int inputs = Cause->Load(r);
    const int outputs = TickSlots(*lsvDisabLoopInputs, r.DisabledLoopInputs)
                        + TickSlots(*lsvDisabLoopOutputs, r.DisabledLoopOutputs)
                        + TickSlots(*lsvDisabIOInputs, r.DisabledIOInputs)
                        + TickSlots(*lsvDisabIOOutputs, r.DisabledIOOutputs) + TickSlots(*lsvDisabLoops, r.DisabledLoops)
                        + TickSlots(*lsvDisabZones, r.DisabledZones) + TickSlots(*lsvLocalIODisab, r.DisabledLocalIO);
    // Both sides are remembered separately because the call below passes them as one sum: 3 inputs
    // and 4 outputs go in as 7 and 4 on a single-loop panel, and as 3 and 4 otherwise.
    if (SingleLoop()) {
        FSingleInputs = inputs;
        FSingleOutputs = outputs;
    }
    // A single-loop panel's one total holds inputs and outputs together.
    EntryLoaded(SingleLoop() ? inputs + outputs : inputs, outputs);
}

void TfrmCEDis::UpdateCausePage()
{
    cmdBack->setEnabled(false);
    cmdNext->setText(QStringLiteral("Next >"));
    // A negative result means the causes were refused, not that there are none; Next then closes
    // and the totals stay as they were.
    const int count = Cause->Count(kCauseTails);
    if (count < 0) {
        cmdNext->setEnabled(false);
        return;
    }
    if (SingleLoop())
        FSingleInputs = count;
    // lbltotalin and lblTotalIn are two different labels whose names differ only in case; the
    // output pair is alike, so take care when editing these calls.
    if (!ShowNetworkTotal(lbltotalin, lblTotalIn, count, QStringLiteral("Panel inputs allowed as a disablement cause"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // Or works with a single cause, while And and coincidence need at least two. One tick with And
    // keeps Next closed and a second opens it; with no operator chosen it stays closed whatever is
    // ticked.
    const bool ready = (Cause->OrChosen() && count >= 1)
                       || ((Cause->AndChosen() || Cause->CoincidenceChosen()) && count >= 2);
    cmdNext->setEnabled(ready);
    if (ready)
        ShowChoicePending(pnlInput, false);
}

// Each list has its own limit, paired with the text that names it. The caller treats a negative
// result as a refusal and checks the network-wide total separately.
int TfrmCEDis::CountOutputs() const
{
    return CountWithinLimits({{lsvDisabLoopInputs, 2000, QStringLiteral("Loop inputs can be disabled")},
                              {lsvDisabLoopOutputs, 2000, QStringLiteral("Loop outputs can be disabled")},
                              {lsvDisabIOInputs, 512, QStringLiteral("I/O Channel inputs can be disabled")},
                              {lsvDisabIOOutputs, 512, QStringLiteral("I/O Channel outputs can be disabled")},
                              {lsvDisabLoops, 256, QStringLiteral("Loops can be disabled")},
                              {lsvDisabZones, 500, QStringLiteral("Zones can be disabled")},
                              {lsvLocalIODisab, 640, QStringLiteral("Panel I/O can be disabled")}});
}

void TfrmCEDis::UpdateEffectPage()
{
    cmdBack->setEnabled(true);
    cmdNext->setText(QStringLiteral("Next >"));
    const int count = CountOutputs();
    if (count < 0) {
        cmdNext->setEnabled(false);
        return;
    }
    // Reached only after the list limits passed, so a refused count does not replace the last
    // accepted one.
    if (SingleLoop())
        FSingleOutputs = count;
    if (!ShowNetworkTotal(lbltotalout, lblTotalOut, count, QStringLiteral("Panel outputs allowed per configuration"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // No operator applies to this side, so one ticked item is enough.
    cmdNext->setEnabled(count >= 1);
}

void TfrmCEDis::SaveEntry()
{
    if (!FNetwork || !FNetwork->FDisablements)
        return;
    TDisable& table = *FNetwork->FDisablements;
    QString name;
    // Copied before FinishEntryName is handed FNewEntry, so EndSave is told whether the entry was
    // new when the save began.
    const bool added = FNewEntry;
    switch (FinishEntryName(*FNetwork, table, &TNetwork::AddDisablement, &TNetwork::DisablementNameUsedElsewhere,
                            FNewEntry, cmbLocation->currentText(), FRecNo, name)) {
    // A refusal closes the wizard, while a name that is too long only returns, leaving it open for
    // the name to be shortened.
    case TFinishName::Refused: done(mrCancel); return;
    case TFinishName::NameTooLong: return;
    case TFinishName::Save: break;
    }
    // The entry loaded or just added, wherever the name checks left the cursor.
    if (!table.GotoRecord(FRecNo)) {
        done(mrCancel);
        return;
    }
    // A reference into the table, so the assignments below change the current record directly and
    // Post then stores it.
    RDisableRec& r = table.FRecord;
    r.Name = name;
    int inputs = Cause->Save(r);
    // The stored operator is passed in as the value to fall back on, so it has to be read before
    // it is overwritten.
    r.Operator = Cause->SavedOperator(r.Operator);
    // Generic because the slot lists differ in type. It returns the number of ticked rows, so the
    // stored output count is taken from the same keys that were written.
    const auto write = [](auto& stored, const TCheckList* list) {
        const auto keys = list->CheckedKeys();
        WriteSlots(stored, keys);
        return int(keys.size());
    };
    const int outputs = write(r.DisabledLoopInputs, lsvDisabLoopInputs) + write(r.DisabledLoopOutputs, lsvDisabLoopOutputs)
                        + write(r.DisabledIOInputs, lsvDisabIOInputs) + write(r.DisabledIOOutputs, lsvDisabIOOutputs)
                        + write(r.DisabledLoops, lsvDisabLoops) + write(r.DisabledZones, lsvDisabZones)
                        + write(r.DisabledLocalIO, lsvLocalIODisab);
    // Timing adds to the input count too, so InputCount can exceed the number of ticked causes and
    // must be set after this line.
    inputs += Cause->SaveTiming(r);
    // The narrowing has room on the output side: the seven list limits in CountOutputs add up to
    // 6420, far below the 32767 an int16_t holds.
    r.InputCount = int16_t(inputs);
    r.OutputCount = int16_t(outputs);
    EndSave(table.Post(), added, &TNetwork::DeleteDisablement);
}

void TfrmCEDis::showEvent(QShowEvent* event)
{
    // The base class goes first so that the button states set below are the ones that remain.
    TCEWizard::showEvent(event);
    cmdBack->setText(QStringLiteral("< Back"));
    cmdNext->setText(QStringLiteral("Next >"));
    // A new entry has no causes yet, so Next waits for UpdateCausePage; an existing entry can be
    // paged through at once.
    cmdNext->setEnabled(!FNewEntry);
    // An edit opened on the effect page can still go back to its causes.
    cmdBack->setEnabled(Pages->currentIndex() > 0);
    ShowChoicePending(pnlInput, FNewEntry);
    const bool single = SingleLoop();
    // On a single-loop panel the input total already includes the outputs, so a separate output
    // total is hidden.
    lblTotalOut->setVisible(!single);
    lbltotalout->setVisible(!single);
    ShowTotal(lbltotalout, LabelTag(lbltotalout));
    // The limit shown follows the panel: the single-panel member maximum where one total covers
    // both sides, otherwise 2000.
    ShowTotal(lbltotalin, LabelTag(lbltotalin), single ? TNetwork::kMaxSinglePanelMembers : 2000);
}
