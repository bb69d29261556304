/*
 * Runs a three-page wizard that edits one stored extinguishant area: its inputs and groups, its
 * outputs, then its name and hold setting. The constructor builds empty check lists; FillLists
 * walks the project's panels and adds a row, keyed by record number, for each point that
 * qualifies. LoadEntry then ticks the rows whose keys the area record holds, so it needs the lists
 * filled and FNetwork set first. Ticks lead to UpdatePage, which recounts and decides whether Next
 * is enabled, while FListsReady holds it back as long as the lists are in flux. SaveEntry turns
 * the ticked keys back into the record's slots and posts it.
 */
#include "cause_effect/ZPCEArea.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEListRows.h"
#include "cause_effect/CEPanelWalk.h"
#include "model/WArea.h"
#include "model/WGroup.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmArea* frmArea = nullptr;

namespace {

// Input actions from "Manual Release" on belong to extinguishing.
constexpr int kFirstExtinguishantAction = 13;
// Zero-based, so this is the third header text given in the constructor. pgsAreaInChange collects
// the filter's choices from this column and TickMatching compares against it, so a column inserted
// before it in one of those lists has to move this number too.
constexpr int kFilterColumn = 2;  // the action column of the loop and panel inputs, the channel column of the modules

// The usable slots of the area record's lists.
constexpr int kDeviceSlots = 2000;
constexpr int kLocalIOSlots = 640;
constexpr int kChannelSlots = 2000;
// Groups occur on the input side alone, so this limit guards one list, while the three above each
// guard an input list and an output list.
constexpr int kGroupSlots = 500;

// The order must match the five values Flags returns. The output lists put these headers after
// their own columns and their rows append Flags after the same number of texts, so a flag added at
// one place needs its partner at the same position.
QStringList FlagColumns()
{
    return {QStringLiteral("Extinguishant"), QStringLiteral("1st Contact"), QStringLiteral("2nd Contact"),
            QStringLiteral("1st Alarm"), QStringLiteral("2nd Alarm")};
}

// A template because local I/O points, module channels and loop points are different record types
// that share these five fields. Any non-zero value reads YES: with only TechAlarmOutput and
// PreAlarmOutput set, the row ends in YES, -, -, -, YES.
template <typename Rec>
QStringList Flags(const Rec& r)
{
    QStringList flags;
    // The braced list deduces a single element type, so the five fields must all have the same
    // type in each record passed in.
    for (uint8_t on : {r.TechAlarmOutput, r.DefRingMode, r.Evacuatable, r.AlertAlarmOutput, r.PreAlarmOutput})
        flags << (on ? QStringLiteral("YES") : QStringLiteral("-"));
    return flags;
}

// Turns the out-parameter call into a value that can stand inside a row's text list. The same text
// also serves as a filter choice, so rows and filter agree by construction.
QString ActionName(int action)
{
    QString name;
    GetInputActionName(action, name);
    return name;
}

// Which channels of a module an area offers, by the module's type.
bool OffersOutput(int type, int n)
{
    // Types without a case offer every channel. A NAC offers 4 but not 5, a zone board 6 but not
    // 7; the channel callback drops a refused output and does not try it as an input.
    switch (type) {
    case ModuleKind::NAC: return n >= 1 && n <= 4;
    case ModuleKind::SounderBoard: case ModuleKind::RelayBoard: return n >= 1 && n <= 8;
    case ModuleKind::ZoneBoard: return n >= 1 && n <= 6;
    default: return true;
    }
}

bool OffersInput(int type, int n)
{
    // The offered inputs need not be contiguous: a zone board gives 9 and 11 but not 10. Channel
    // 14 of an extinguishant module is accepted by the caller before this is asked.
    switch (type) {
    case ModuleKind::SounderBoard: return n == 15 || n == 16;
    case ModuleKind::RelayBoard: return n >= 1 && n <= 8;
    case ModuleKind::ZoneBoard: return n == 6 || n == 9 || n == 11 || n == 13 || n == 15;
    case ModuleKind::Extinguishant: return n >= 13 && n <= 16;
    default: return true;
    }
}

// Applies to outputs of panels whose Protocol is '0', and only when neither the lite nor the
// single rule has decided already. The set has gaps: 17 is in it, 16 and 18 are not.
bool IsZeroLoopAreaOutput(int type)
{
    return type == 14 || type == 15 || type == 17 || type == 20 || type == 22 || type == 23 || type == 24;
}

// Hands the new layout back through `column` so the caller can append below the heading and intro.
// The constructor reuses one variable for two pages, so whatever belongs on a page must be added
// before the next call replaces the pointer.
QWidget* TitledPage(QWidget* page, const QString& title, const QString& text, QVBoxLayout*& column)
{
    column = new QVBoxLayout(page);
    auto* heading = new QLabel(title, page);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    auto* intro = new QLabel(text, page);
    intro->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(intro);
    return page;
}

}  // namespace

// The base constructor runs first, which is why Page(), cmdBack and cmdNext can be used straight
// away. Widgets get a page or one of its children as parent, so Qt deletes them together with the
// wizard.
TfrmArea::TfrmArea(QWidget* parent) : TCEWizard({"frmArea", "pgcCEWiz"}, QStringLiteral("Area Wizard"), parent)
{
    resize(788, 506);
    Page(0)->setObjectName(QStringLiteral("tabInputs2"));
    cmdBack->setText(QStringLiteral("< &Back"));
    cmdBack->setEnabled(true);
    cmdNext->setText(QStringLiteral("&Next >"));
    cmdCancel->setText(QStringLiteral("&Cancel"));

    QVBoxLayout* column = nullptr;
    TitledPage(Page(0), QStringLiteral("Area Inputs"),
               QStringLiteral("Select the Inputs and Groups that are associated with the protected area"), column);
    pgsAreaIn = Named(new QTabWidget(Page(0)), "pgsAreaIn");
    const QString loopHeader = LoopPointHeader();
    lst_1_LoopFireInputs = NewCheckList(pgsAreaIn, "lst_1_LoopFireInputs",
                                        {loopHeader, QStringLiteral("Type"), QStringLiteral("Extinguishant Action"),
                                         QStringLiteral("Location Text")});
    lst_1_LocalIOInputs = NewCheckList(pgsAreaIn, "lst_1_LocalIOInputs",
                                       {QStringLiteral("Panel"), QStringLiteral("Item"),
                                        QStringLiteral("Extinguishant Action"), QStringLiteral("Text Message")});
    lst_1_IOModInputs = NewCheckList(pgsAreaIn, "lst_1_IOModInputs",
                                     {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                      QStringLiteral("Extinguishant Action"), QStringLiteral("Location Text")});
    lst_1_ActionGroups = NewCheckList(pgsAreaIn, "lst_1_ActionGroups",
                                      {QStringLiteral("Action Group"), QStringLiteral("Name"), QStringLiteral("Operator")});
    pgsAreaIn->addTab(lst_1_LoopFireInputs, QStringLiteral("Loop Inputs"));
    pgsAreaIn->addTab(lst_1_LocalIOInputs, QStringLiteral("Local I/O Inputs"));
    pgsAreaIn->addTab(lst_1_IOModInputs, QStringLiteral("I/O Module Inputs"));
    pgsAreaIn->addTab(lst_1_ActionGroups, QStringLiteral("Action Groups"));
    column->addWidget(pgsAreaIn, 1);
    auto* bar = Named(new QWidget(Page(0)), "pnlActionOperator");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cmdSelAll = Named(new QPushButton(QStringLiteral("Check"), bar), "cmdSelAll");
    cmdUnCheckAll = Named(new QPushButton(QStringLiteral("UnCheck"), bar), "cmdUnCheckAll");
    lblall = Named(new QLabel(QStringLiteral("ALL"), bar), "lblall");
    cmbchkbox = NewTypeFilter(bar);
    row->addWidget(cmdSelAll);
    row->addWidget(cmdUnCheckAll);
    row->addWidget(lblall);
    row->addWidget(cmbchkbox);
    row->addStretch(1);
    column->addWidget(bar);

    TitledPage(Page(1), QStringLiteral("Area Outputs"), QStringLiteral("Select the outputs that activate in this area"),
               column);
    pgcAreaOutputs = Named(new QTabWidget(Page(1)), "pgcAreaOutputs");
    lst_2_LoopOutputs = NewCheckList(pgcAreaOutputs, "lst_2_LoopOutputs",
                                     QStringList{loopHeader, QStringLiteral("Type"), QStringLiteral("Location Text")}
                                         + FlagColumns());
    lst_2_LocalIO = NewCheckList(pgcAreaOutputs, "lst_2_LocalIO",
                                 QStringList{QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")}
                                     + FlagColumns());
    lst_2_IOMod = NewCheckList(pgcAreaOutputs, "lst_2_IOMod",
                               QStringList{QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                           QStringLiteral("Location Text")}
                                   + FlagColumns());
    pgcAreaOutputs->addTab(lst_2_LoopOutputs, QStringLiteral("Loop Outputs"));
    pgcAreaOutputs->addTab(lst_2_LocalIO, QStringLiteral("Local I/O Outputs"));
    pgcAreaOutputs->addTab(lst_2_IOMod, QStringLiteral("I/O Module Outputs"));
    column->addWidget(pgcAreaOutputs, 1);

    auto* finishHeading = new QLabel(QStringLiteral("Finish"), Page(2));
    QFont font = finishHeading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    finishHeading->setFont(font);
    BuildFinishPage(QStringLiteral("Enter a name that can be used to identify this Area entry."),
                    QStringLiteral("The name that you choose can be up to 40 characters long and should be something "
                                   "that will help you remember what this Area contains."));
    // Depends on BuildFinishPage having given page 2 a QVBoxLayout; the heading can go on top only
    // once that layout exists.
    auto* finish = qobject_cast<QVBoxLayout*>(Page(2)->layout());
    finish->insertWidget(0, finishHeading);
    chkFail = Named(new QCheckBox(QStringLiteral("EN12094-1 Hold Input Fail Safe"), Page(2)), "chkFail");
    // count() - 1 is the position just before the last item: with five items in the layout the box
    // goes in at index 4, above whatever BuildFinishPage put last.
    finish->insertWidget(finish->count() - 1, chkFail);

    for (TCheckList* list : {lst_1_LoopFireInputs, lst_1_LocalIOInputs, lst_1_IOModInputs, lst_1_ActionGroups,
                             lst_2_LoopOutputs, lst_2_LocalIO, lst_2_IOMod}) {
        FitColumnsToHeaders(list);
        connect(list, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
        connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdatePage(); });
    }
    // Connected after the tabs are in place, because adding the first tab to an empty QTabWidget
    // already emits currentChanged and would run the handler during construction.
    connect(pgsAreaIn, &QTabWidget::currentChanged, this, [this](int) { pgsAreaInChange(); });
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { TickMatching(true); });
    connect(cmdUnCheckAll, &QPushButton::clicked, this, [this] { TickMatching(false); });
}

// The finish page has no tabs, so it yields null and callers must expect that.
QTabWidget* TfrmArea::PageTabs(int page) const
{
    return page == 0 ? pgsAreaIn : page == 1 ? pgcAreaOutputs : nullptr;
}

void TfrmArea::FillLists(TNetwork* network, bool liteProject)
{
    // Ticks and current-row changes are wired to UpdatePage, which returns at once while this is
    // false. It goes up again only after the last EndFill, so no total is taken from a half-filled
    // list.
    FListsReady = false;
    FNetwork = network;
    const std::initializer_list<TCheckList*> lists{lst_1_LoopFireInputs, lst_1_LocalIOInputs, lst_1_IOModInputs,
                                                   lst_1_ActionGroups,   lst_2_LoopOutputs,   lst_2_LocalIO,
                                                   lst_2_IOMod};
    for (TCheckList* list : lists)
        list->BeginFill();
    {
        const QSignalBlocker quiet(pgsAreaIn);
        // Index 0, "Items", stands for no filter. The loop actions are appended behind it as the
        // walk meets them, since the loop inputs are the tab shown after a fill.
        cmbchkbox->clear();
        cmbchkbox->addItem(QStringLiteral("Items"));
        cmbchkbox->setCurrentIndex(0);
    }
    const bool single = GetProductMode() == 1;
    // Held in a pointer so that the busy cursor appears only when there is a network to walk, and
    // lasts until the method returns by whichever path.
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();

    // WalkPanels reports each record through one of these three callbacks, and each callback
    // settles on its own whether the record goes to the input list, the output list or neither.
    TPanelWalk walk;
    walk.Texts = TWalkTexts::Numbered;
    walk.LocalIO = [this, network, liteProject, single](const RNodeRec& panel, const RLocalIORec& point) {
        const int type = point.LIOType;
        const bool zeroLoop = panel.Protocol == '0';
        const QString item = LocalIOItemName(*network, type);
        if (point.IsOutput && point.OutputType == 1) {
            // The first rule that applies wins: lite, then single, then the panel's protocol.
            // Output type 24 on a Protocol '0' panel is therefore left out in single mode, where
            // 23 is the last, but listed otherwise.
            bool listed;
            if (liteProject)
                listed = IsLitePanelLocalOutput(type);
            else if (single)
                listed = type <= 23;
            else
                listed = !zeroLoop || IsZeroLoopAreaOutput(type);
            if (listed)
                lst_2_LocalIO->AddRow(QStringList{PanelCaption(panel), item, point.Location.str()} + Flags(point),
                                      point.RecNo);
        } else if (!point.IsOutput && point.InputAction >= kFirstExtinguishantAction) {
            // Inputs have no rule for single mode. Outside lite projects a Protocol '0' panel
            // offers types 8 and 9 alone, while a lite project offers everything from 8 up.
            bool listed;
            if (liteProject)
                listed = type >= 8;
            else
                listed = !zeroLoop || type == 8 || type == 9;
            if (listed)
                lst_1_LocalIOInputs->AddRow(
                    {PanelCaption(panel), item, ActionName(point.InputAction), point.Location.str()}, point.RecNo);
        }
    };
    walk.Channel = [this](const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel) {
        const int type = module.ModuleType;
        const int n = channel.Number;
        // A channel's word 80 marks it as an extinguishing output.
        const bool extinguishing = channel.IsOutput && channel.ModuleSettings2 == 1;
        const QString number = ChannelNumberText(type, n);
        // An extinguishing channel is finished here, listed or not. Without the return, one that
        // its module type does not offer could still show up among the inputs.
        if (extinguishing) {
            if (OffersOutput(type, n))
                lst_2_IOMod->AddRow(
                    QStringList{PanelCaption(panel), ModuleCaption(module), number, channel.Location.str()} + Flags(channel),
                    channel.RecNo, 1);
            return;
        }
        // Channel 14 of an extinguishant module is always an input of its area.
        const bool hold = type == ModuleKind::Extinguishant && n == 14;
        // The hold channel is listed whatever its action, so channel 14 with action 0 appears,
        // while channel 15 of the same module needs action 13 or higher.
        if (hold || (channel.InputAction >= kFirstExtinguishantAction && OffersInput(type, n)))
            lst_1_IOModInputs->AddRow(
                {PanelCaption(panel), ModuleCaption(module), number, ActionName(channel.InputAction), channel.Location.str()},
                channel.RecNo, 1);
    };
    walk.Point = [this](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                        const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        const QString caption = LoopPointCaption(panel, loop, device, sub, point.Zone);
        // Sensors count as inputs with any action; the other input kinds need an extinguishing
        // one. The range test relies on the kind constants from DeviceKindCallPoint to
        // DeviceKindInput being numbered in sequence.
        const bool input = point.Kind == DeviceKindSensor
                           || (point.Kind >= DeviceKindCallPoint && point.Kind <= DeviceKindInput
                               && point.InputAction >= kFirstExtinguishantAction);
        if (input) {
            const QString action = ActionName(point.InputAction);
            // findText gives -1 for a text not yet present, so each action enters the filter once
            // however many points carry it.
            if (cmbchkbox->findText(action, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                cmbchkbox->addItem(action);
            lst_1_LoopFireInputs->AddRow({caption, type.ShortName, action, point.Location.str()}, point.RecNo);
        } else if ((point.Kind == DeviceKindOutput || point.Kind == DeviceKindSounder) && point.OutputType == 1) {
            lst_2_LoopOutputs->AddRow(QStringList{caption, type.ShortName, point.Location.str()} + Flags(point),
                                      point.RecNo);
        }
    };
    // Without a network the walk is skipped and `panels` is false, which also skips the groups and
    // the page reset below, though the lists are still closed properly.
    const bool panels = network && WalkPanels(*network, walk);
    if (panels && network->FGroups && network->FGroups->IsOpen()) {
        TGroup& groups = *network->FGroups;
        // Next continues from the record number the table stands on, so nothing in the loop body
        // may move the groups' cursor.
        for (bool more = groups.First(); more; more = groups.Next(groups.FRecNo))
            lst_1_ActionGroups->AddRow({QString::number(groups.FRecord.GroupNumber), groups.FRecord.Name.str(),
                                        GetLogicName(groups.FRecord.Operator)},
                                       groups.FRecNo);
    }
    // Pairs with the BeginFill calls above and runs after a failed walk too, so no list is left
    // open.
    for (TCheckList* list : lists)
        list->EndFill();
    HideFillProgress();
    FListsReady = true;
    if (!panels)
        return;
    Pages->setCurrentIndex(0);
    {
        // The filter keeps the loop inputs' actions the fill gave it.
        const QSignalBlocker quiet(pgsAreaIn);
        pgsAreaIn->setCurrentIndex(0);
    }
    pgcAreaOutputs->setCurrentIndex(0);
    cmbchkbox->setEnabled(true);
    chkFail->setChecked(false);
    // Needs FListsReady up already; called earlier it would return without counting and leave the
    // Next button as it was.
    UpdatePage();
}

void TfrmArea::LoadEntry(int n)
{
    // Stored before the record is looked up. If area `n` is gone, SaveEntry fails to find it as
    // well and closes the wizard with mrCancel.
    FRecNo = n;
    if (!FNetwork || !FNetwork->FAreas || !FNetwork->FAreas->GotoRecord(n))
        return;
    const RAreaRec& r = FNetwork->FAreas->FRecord;
    // Ticking rows reports changes, and each report would otherwise recount a half-loaded area and
    // perhaps raise a limit message.
    FListsReady = false;
    cmbLocation->setEditText(r.Name.str());
    // TickSlots returns a count for its list, so the totals handed to EntryLoaded come from the
    // ticking itself and need no second pass over the rows.
    const int inputs = TickSlots(*lst_1_LoopFireInputs, r.InputDevices) + TickSlots(*lst_1_IOModInputs, r.InputChannels)
                       + TickSlots(*lst_1_LocalIOInputs, r.InputLocalIO) + TickSlots(*lst_1_ActionGroups, r.ActionGroups);
    const int outputs = TickSlots(*lst_2_LoopOutputs, r.OutputDevices) + TickSlots(*lst_2_IOMod, r.OutputChannels)
                        + TickSlots(*lst_2_LocalIO, r.OutputLocalIO);
    chkFail->setChecked(r.OutputType == 1);  // the hold input fail-safe
    EntryLoaded(inputs, outputs);
}

bool TfrmArea::WithinSlots() const
{
    const struct {
        const TCheckList* List;
        int Slots;
        const char* Tail;
    } lists[] = {{lst_1_LoopFireInputs, kDeviceSlots, "Loop inputs allowed per area"},
                 {lst_1_LocalIOInputs, kLocalIOSlots, "Local I/O inputs allowed per area"},
                 {lst_1_IOModInputs, kChannelSlots, "I/O Module inputs allowed per area"},
                 {lst_1_ActionGroups, kGroupSlots, "Action Groups allowed per area"},
                 {lst_2_LoopOutputs, kDeviceSlots, "Loop outputs allowed per area"},
                 {lst_2_LocalIO, kLocalIOSlots, "Local I/O outputs allowed per area"},
                 {lst_2_IOMod, kChannelSlots, "I/O Module outputs allowed per area"}};
    // A list that is exactly full passes: 640 ticked local inputs are accepted, 641 are not. The
    // search ends at the first list over its limit, so one call shows at most one message.
    for (const auto& l : lists)
        if (l.List->CheckedCount() > l.Slots) {
            ShowLimitMessage(l.Slots, QString::fromLatin1(l.Tail));
            return false;
        }
    return true;
}

void TfrmArea::UpdatePage()
{
    if (!FListsReady)
        return;
    const int inputs = lst_1_LoopFireInputs->CheckedCount() + lst_1_LocalIOInputs->CheckedCount()
                       + lst_1_IOModInputs->CheckedCount() + lst_1_ActionGroups->CheckedCount();
    const int outputs = lst_2_LoopOutputs->CheckedCount() + lst_2_LocalIO->CheckedCount() + lst_2_IOMod->CheckedCount();
    // The tag holds the bare number beside the displayed text; cmdNextClick reads it from there to
    // see whether a page has any member.
    SetLabelTag(lbltotalin, inputs);
    SetLabelTag(lbltotalout, outputs);
    ShowTotal(lbltotalin, inputs);
    ShowTotal(lbltotalout, outputs);
    // A list past its record's slots could not be stored: the area goes no further until it fits.
    cmdNext->setEnabled(WithinSlots());
}

void TfrmArea::cmdNextClick()
{
    // Recounts before trusting the button. The slot can be called without a click, so the enabled
    // state is tested here as well.
    UpdatePage();
    if (!cmdNext->isEnabled())
        return;
    // Pages 0 and 1 each need at least one ticked row to move on, and otherwise stay put without a
    // message. The last page insists on a name before FinishEntry.
    switch (Pages->currentIndex()) {
    case 0:
        if (LabelTag(lbltotalin) > 0)
            Pages->setCurrentIndex(1);
        break;
    case 1:
        if (LabelTag(lbltotalout) > 0) {
            Pages->setCurrentIndex(2);
            cmbLocation->setFocus();
        }
        break;
    default:
        if (cmbLocation->currentText().isEmpty())
            MessageDlg(QStringLiteral("Enter an area name"), TMsgDlgType::mtError, mbOK);
        else
            FinishEntry();
        break;
    }
}

void TfrmArea::SaveEntry()
{
    // Returning without done() leaves the wizard open, so after a limit message the user can
    // untick rows and try again.
    if (!FNetwork || !FNetwork->FAreas || !WithinSlots())
        return;
    TArea& table = *FNetwork->FAreas;
    // The lookup reports a name as taken by returning 0 or more. FRecNo goes along so that the
    // area being edited can be told apart from the others.
    const QString name = MakeEntryNameUnique(cmbLocation->currentText(), FRecNo, [this](const QString& c, int recNo) {
        return FNetwork->AreaNameUsedElsewhere(c, recNo) >= 0;
    });
    // Tested on the name that comes back, not on the typed text, because making a name unique may
    // have changed its length.
    if (name.size() > kEntryNameLength) {
        ShowNameTooLong();
        return;
    }
    // The area loaded, wherever the name check left the cursor.
    if (!table.GotoRecord(FRecNo)) {
        done(mrCancel);
        return;
    }
    RAreaRec& r = table.FRecord;
    r.Name = name.left(40);
    // Generic because the slot arrays differ in type. The keys are fetched once, so the stored
    // slots and the returned count come from the same set.
    const auto write = [](auto& stored, const TCheckList* list) {
        const auto keys = list->CheckedKeys();
        WriteSlots(stored, keys);
        return int(keys.size());
    };
    // The cast cannot overflow once WithinSlots has passed: the inputs reach at most 2000 + 640 +
    // 2000 + 500 = 5140 and the outputs 2000 + 640 + 2000 = 4640.
    r.InputCount = int16_t(write(r.InputDevices, lst_1_LoopFireInputs) + write(r.InputLocalIO, lst_1_LocalIOInputs)
                           + write(r.InputChannels, lst_1_IOModInputs) + write(r.ActionGroups, lst_1_ActionGroups));
    r.OutputCount = int16_t(write(r.OutputDevices, lst_2_LoopOutputs) + write(r.OutputLocalIO, lst_2_LocalIO)
                            + write(r.OutputChannels, lst_2_IOMod));
    r.OutputType = chkFail->isChecked() ? 1 : 0;
    done(table.Post() ? mrOk : mrCancel);
}

void TfrmArea::pgsAreaInChange()
{
    auto* list = qobject_cast<TCheckList*>(pgsAreaIn->currentWidget());
    // Groups have no column to filter by. Going back to index 0 makes TickMatching treat the whole
    // list, even if a filter was chosen on the previous tab.
    if (!list || list == lst_1_ActionGroups) {
        cmbchkbox->setCurrentIndex(0);
        cmbchkbox->setEnabled(false);
        return;
    }
    QStringList texts{QStringLiteral("Items")};
    // Collects texts in order of first appearance: rows reading A, B, A give the choices "Items",
    // A, B.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString text = list->topLevelItem(i)->text(kFilterColumn);
        if (!texts.contains(text))
            texts << text;
    }
    // Rebuilding drops the earlier choice, which belonged to another list's texts.
    cmbchkbox->clear();
    cmbchkbox->addItems(texts);
    cmbchkbox->setCurrentIndex(0);
    cmbchkbox->setEnabled(true);
}

void TfrmArea::TickMatching(bool on)
{
    auto* list = qobject_cast<TCheckList*>(pgsAreaIn->currentWidget());
    if (!list)
        return;
    // Covers both "Items" at index 0 and -1, a combo without a current entry; in either case there
    // is no text to match.
    if (cmbchkbox->currentIndex() <= 0)
        list->SetAllChecked(on);
    else
        list->SetAllChecked(on, kFilterColumn, cmbchkbox->currentText());
}
