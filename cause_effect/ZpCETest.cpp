/*
 * Runs the wizard that makes or edits a test-mode entry in three steps: the inputs that start it,
 * the zones it puts into test, and its name. The constructor builds the widgets once; FillLists
 * then refills them from the project and leaves them standing for a new entry. LoadEntry ticks one
 * stored record into those lists, so it has to come after FillLists. While the user works, list
 * and button signals lead to UpdateCausePage and UpdateEffectPage, which decide whether Next is
 * open. SaveEntry turns the ticks back into a record of FNetwork->FTests, found through the FRecNo
 * and FNewEntry it shares with the base class.
 */
#include "cause_effect/ZpCETest.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cause_effect/CEPanelWalk.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"

TfrmCETestWiz* frmCETestWiz = nullptr;

namespace {

// Wording for the limits of the three cause lists. UpdateCausePage hands it to Cause->Count and
// takes a negative result as a limit passed.
const TCECauseInputs::TLimitTails kCauseTails{QStringLiteral("Loop inputs allowed"),
                                              QStringLiteral("I/O Channel inputs allowed"),
                                              QStringLiteral("Panel inputs allowed")};

// Pads with zeros to two digits: 7 gives "07", while 123 stays "123".
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The pages are built first and the signals connected last, so the handlers find every widget they
// read.
TfrmCETestWiz::TfrmCETestWiz(QWidget* parent)
    : TCEWizard({"frmCETestWiz", "pgcCEWiz"}, QStringLiteral("Cause and Effect Test Mode Wizard"), parent)
{
    resize(706, 511);
    Cause = new TCECauseInputs(Page(0), QStringLiteral("Select the Input conditions that will start the Test Mode"),
                               QStringLiteral("Action Operator"),
                               {"pnlAction", "radAnd", "radOr", "radConicidence", "cmdSelAll", "cmdUnCheckAl",
                                "pgcInputs"});
    pnlAction = Cause->Heading;
    // These five captions must keep the order of the texts that the Point callback in FillLists
    // passes to AddRow.
    Cause->lsvLoopInputs->setHeaderLabels({QStringLiteral("Panel"), QStringLiteral("Loop"), QStringLiteral("Address"),
                                           QStringLiteral("Type"), QStringLiteral("Location Text")});

    QWidget* page = Page(1);
    auto* column = new QVBoxLayout(page);
    AddPageHeading(column, page, QStringLiteral("Select the areas that will be put into Test Mode"));
    auto* body = new QHBoxLayout;
    column->addLayout(body, 1);
    auto* side = new QVBoxLayout;
    body->addLayout(side);
    // Qt makes radio buttons with the same parent exclude one another, so Silent and Audible get a
    // small parent widget of their own.
    auto* choice = Named(new QWidget(page), "pnlTestType");
    auto* choices = new QVBoxLayout(choice);
    choices->setContentsMargins(0, 0, 0, 0);
    pnlTest = Named(new QLabel(QStringLiteral("Test Type"), choice), "pnlTest");
    pnlTest->setMargin(3);
    radSilent = Named(new QRadioButton(QStringLiteral("Silent"), choice), "radSilent");
    radAudible = Named(new QRadioButton(QStringLiteral("Audible"), choice), "radAudible");
    for (QWidget* w : std::initializer_list<QWidget*>{pnlTest, radSilent, radAudible})
        choices->addWidget(w);
    side->addWidget(choice);
    chbIncCallPoints = Named(new QCheckBox(QStringLiteral("Include Call Points"), page), "chbIncCallPoints");
    chbIncCallPoints->setToolTip(QStringLiteral("NOTE: \n'Include Call Points' feature only supported on panels up to "
                                                "V4.xx.\nPanels V5.xx or later will include Call Points as standard"));
    chkSendtoNet = Named(new QCheckBox(QStringLiteral("Send to Network"), page), "chkSendtoNet");
    side->addWidget(chbIncCallPoints);
    side->addWidget(chkSendtoNet);
    cmdSelAll2 = Named(new QPushButton(QStringLiteral("Check All"), page), "cmdSelAll2");
    cmdUnCheckAll2 = Named(new QPushButton(QStringLiteral("UnCheck All"), page), "cmdUnCheckAll2");
    side->addWidget(cmdSelAll2);
    side->addWidget(cmdUnCheckAll2);
    side->addStretch(1);
    pgcOutputs = Named(new QTabWidget(page), "pgcOutputs");
    lsvZoneOutputs = NewCheckList(pgcOutputs, "lsvZoneOutputs", {QStringLiteral("Zone")});
    pgcOutputs->addTab(lsvZoneOutputs, QStringLiteral("Zones"));
    body->addWidget(pgcOutputs, 1);

    BuildFinishPage(QStringLiteral("Enter a name that can be used to identify this cause and effect entry."),
                    QStringLiteral("The name that you choose can be up to 40 characters long and should be something "
                                   "that will help you remember what this cause and effect entry does."));

    connect(Cause, &TCECauseInputs::Changed, this, [this] { UpdatePage(); });
    // Besides testing the page again, a click on an operator takes the pending mark off the
    // operator heading.
    connect(Cause, &TCECauseInputs::OperatorClicked, this, [this] {
        UpdatePage();
        ShowChoicePending(pnlAction, false);
    });
    for (QRadioButton* b : {radSilent, radAudible})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Changing from one button to the other sends toggled twice, once for the button going
            // off. Acting on the one going on updates the page once per choice.
            if (!on)
                return;
            UpdatePage();
            ShowChoicePending(pnlTest, false);
        });
    connect(lsvZoneOutputs, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { UpdatePage(); });
    connect(cmdSelAll2, &QPushButton::clicked, this, [this] { TickAllRows(lsvZoneOutputs, true); });
    connect(cmdUnCheckAll2, &QPushButton::clicked, this, [this] { TickAllRows(lsvZoneOutputs, false); });
}

// Null for a page other than the two list pages, so a caller must test the result.
QTabWidget* TfrmCETestWiz::PageTabs(int page) const
{
    return page == 0 ? Cause->Tabs : page == 1 ? pgcOutputs : nullptr;
}

// Several letters may lead to one tab: 'g', 'h' and 'i' all give page 0, tab 0, while 'k' gives
// page 0, tab 2. The effect page has a single tab, so 'l' and 'm' both give page 1, tab 0.
bool TfrmCETestWiz::PageOfKeyLetter(char letter, int& page, int& tab)
{
    static constexpr TKeyPage kPages[] = {{'g', 0, 0}, {'h', 0, 0}, {'i', 0, 0}, {'j', 0, 1},
                                          {'k', 0, 2}, {'l', 1, 0}, {'m', 1, 0}};
    return FindKeyPage(kPages, letter, page, tab);
}

// Works in a fixed order: empty the lists and choices, add the zones, walk the panels for inputs
// set to test mode, close the lists, then stand for a new entry. Without a network, or when the
// walk reports no panels, it stops before that last step.
void TfrmCETestWiz::FillLists(TNetwork* network, bool /*liteProject: the test-mode lists are the same*/)
{
    // Lowered before the lists and choices are touched; LoadEntry does the same before it sets the
    // choices of a record.
    FListsReady = false;
    FNetwork = network;
    Cause->BeginFill();
    lsvZoneOutputs->BeginFill();
    {
        // Clearing the choices is no click: nothing is counted yet.
        const QSignalBlocker quietSilent(radSilent), quietAudible(radAudible);
        ClearRadios({radSilent, radAudible});
    }
    chbIncCallPoints->setChecked(false);  // "Send to Network" keeps its tick for the next entry
    cmbLocation->setEditText(QString());
    SetLabelTag(lblTotalIn, 0);
    SetLabelTag(lblTotalOut, 0);
    Cause->Tabs->setTabVisible(1, true);

    // Without a network or its node table the list gets 500 zones. Each row is added with its zone
    // number, counted from 1, which is what SaveEntry later collects for TestZones.
    const int zones = network && network->FNodes ? network->FNodes->MaxZoneNumber() : 500;
    if (network)
        ShowZoneProgress(*network, zones);
    for (int z = 1; z <= zones; ++z) {
        SetFillProgress(z);
        lsvZoneOutputs->AddRow({ZoneCaption(z)}, z);
    }

    // Held by pointer so that the busy cursor exists just when there is a network to walk, and
    // goes away on both ways out of the method.
    std::unique_ptr<TBusyCursor> busy;
    if (network)
        busy = std::make_unique<TBusyCursor>();
    // Only what is set to start a test mode is listed, whatever its kind.
    TPanelWalk walk;
    // The callback can use network without a test, because the walk below starts only when it is
    // not null.
    walk.LocalIO = [this, network](const RNodeRec& panel, const RLocalIORec& point) {
        if (point.InputAction != InputActionTestMode)
            return;
        Cause->lsvLocalIOInputs->AddRow(
            {PanelCaption(panel), GetLocalIOName(point.LIOType, network->FNodes->IsVariantPanel()), point.Location.str()},
            point.RecNo);
    };
    walk.Channel = [this](const RNodeRec& panel, const RIOModuleRec& module, const RIOChannelRec& channel) {
        if (channel.InputAction != InputActionTestMode)
            return;
        // Module 3 named "Hall" with channel 7 gives the texts "3 - Hall" and "07" after the panel
        // caption. The record number goes with the row as its key.
        Cause->lsvIOInputs->AddRow({PanelCaption(panel), QString::number(module.Address) + QStringLiteral(" - ") + module.Name.str(),
                                    TwoDigits(channel.Number), channel.Location.str()},
                                   channel.RecNo);
    };
    walk.Point = [this](const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device, int sub,
                        const RSubDeviceRec& point, const RDeviceTemplateV2& type) {
        if (point.InputAction != InputActionTestMode)
            return;
        // The loop number shown comes from DisplayedLoopNumber, since it may depend on the panel
        // as well as the loop.
        Cause->lsvLoopInputs->AddRow({PanelCaption(panel),
                                      QStringLiteral("Loop ") + QString::number(DisplayedLoopNumber(panel, loop)),
                                      PointAddressText(device.Address, sub), type.ShortName, point.Location.str()},
                                     point.RecNo);
    };
    const bool panels = network && WalkPanels(*network, walk);

    // Closing the lists and taking down the progress comes before the early return, so a project
    // without panels does not leave a fill open.
    Cause->EndFill();
    lsvZoneOutputs->EndFill();
    HideFillProgress();
    if (!panels)
        return;  // nothing can start a test mode: the wizard stays not ready
    Cause->Timing.Reset();
    // Comes last, when the rows, the cleared choices and the reset timing are all in place.
    StandForNewEntry();
}

// FRecNo takes n before the lookup. When there is no such record, the lists and choices stay as
// they were; SaveEntry looks the record up again before it writes.
void TfrmCETestWiz::LoadEntry(int n)
{
    FRecNo = n;
    if (!FNetwork || !FNetwork->FTests || !FNetwork->FTests->GotoRecord(n))
        return;
    FListsReady = false;
    // A reference to the table's current record, so the cursor of FTests must not move until the
    // last field has been read.
    const RTestRec& r = FNetwork->FTests->FRecord;
    cmbLocation->setEditText(r.Name.str());
    const int inputs = Cause->Load(r);
    const int zones = TickSlots(*lsvZoneOutputs, r.TestZones);
    // Both buttons are cleared first, so a stored type other than 0 or 1 leaves neither chosen and
    // UpdateEffectPage keeps Next closed until the user picks one.
    ClearRadios({radSilent, radAudible});
    if (r.OutputType == 0)
        radSilent->setChecked(true);
    else if (r.OutputType == 1)
        radAudible->setChecked(true);
    chbIncCallPoints->setChecked(r.IncludeCallPoints != 0);
    // The cast masks the stored number as a 16-bit pattern: a value of -1 is tested as 65535.
    chkSendtoNet->setChecked((uint16_t(r.Flags) & TestFlagSendToNetwork) != 0);
    EntryLoaded(inputs, zones);
}

// Next opens after three tests in turn: the limits of the lists, the total for the network, then
// the operator. The first two return at once with Next closed.
void TfrmCETestWiz::UpdateCausePage()
{
    cmdNext->setText(QStringLiteral("Next >"));
    cmdBack->setEnabled(false);
    const int count = Cause->Count(kCauseTails);
    if (count < 0) {
        cmdNext->setEnabled(false);
        return;
    }
    if (!ShowNetworkTotal(lbltotalin, lblTotalIn, count, QStringLiteral("Panel inputs allowed"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // Or is met by a single input; And and Coincidence combine inputs and need two. With one input
    // ticked, Or opens Next and And keeps it closed; with no operator chosen it stays closed
    // whatever the count.
    if (Cause->OrChosen() && count >= 1) {
        cmdNext->setEnabled(true);
        ShowChoicePending(pnlAction, false);
    } else {
        cmdNext->setEnabled((Cause->AndChosen() || Cause->CoincidenceChosen()) && count >= 2);
    }
}

void TfrmCETestWiz::UpdateEffectPage()
{
    cmdNext->setText(QStringLiteral("Next >"));
    cmdBack->setEnabled(true);
    const int count = lsvZoneOutputs->CheckedCount();
    // 500 ticked zones still pass; 501 shows the message and closes Next.
    if (count > 500) {
        ShowLimitMessage(500, QStringLiteral("Output Zones allowed"));
        cmdNext->setEnabled(false);
        return;
    }
    if (!ShowNetworkTotal(lbltotalout, lblTotalOut, count, QStringLiteral("Panel outputs allowed per configuration"))) {
        cmdNext->setEnabled(false);
        return;
    }
    // Needs both a test type and at least one zone, in either order, since a change to either
    // brings the page back here.
    const bool ready = (radSilent->isChecked() || radAudible->isChecked()) && count >= 1;
    cmdNext->setEnabled(ready);
    if (ready)
        ShowChoicePending(pnlTest, false);
}

// The name is settled first, because that step may add the record. The fields are then written
// into the table's current record and posted together at the end.
void TfrmCETestWiz::SaveEntry()
{
    if (!FNetwork || !FNetwork->FTests)
        return;
    TTest& table = *FNetwork->FTests;
    QString name;
    // Read before FinishEntryName is given FNewEntry, since EndSave must still know at the end
    // whether this save added the record.
    const bool added = FNewEntry;
    switch (FinishEntryName(*FNetwork, table, &TNetwork::AddTest, &TNetwork::TestNameUsedElsewhere, FNewEntry,
                            cmbLocation->currentText(), FRecNo, name)) {
    // A refusal closes the wizard as cancelled; a name that is too long leaves it open, so the
    // user can shorten it without losing the ticks.
    case TFinishName::Refused: done(mrCancel); return;
    case TFinishName::NameTooLong: return;
    case TFinishName::Save: break;
    }
    // The entry loaded or just added, wherever the name checks left the cursor.
    if (!table.GotoRecord(FRecNo)) {
        done(mrCancel);
        return;
    }
    RTestRec& r = table.FRecord;
    r.Name = name;
    // Starts the input total with the ticked rows; the timing adds its share further down, before
    // InputCount is stored.
    int inputs = Cause->Save(r);
    r.Operator = Cause->SavedOperator(r.Operator);
    const auto zones = lsvZoneOutputs->CheckedKeys();
    WriteSlots(r.TestZones, zones);
    WriteSlots(r.Reserved2, {});
    // The flags are rebuilt from zero, so a bit other than these three does not outlive a save.
    // Audible and call points are each stored twice, as a field and as a flag, and both must be
    // kept in step: LoadEntry reads the fields for them and the flag for the network choice.
    int16_t flags = 0;
    if (radSilent->isChecked()) {
        r.OutputType = 0;
    } else if (radAudible->isChecked()) {
        r.OutputType = 1;
        flags |= TestFlagAudible;
    }
    r.IncludeCallPoints = chbIncCallPoints->isChecked() ? 1 : 0;
    if (chbIncCallPoints->isChecked())
        flags |= TestFlagIncludeCallPoints;
    if (chkSendtoNet->isChecked())
        flags |= TestFlagSendToNetwork;
    r.Flags = flags;
    // If three inputs are ticked and SaveTiming returns 1, InputCount becomes 4.
    inputs += Cause->SaveTiming(r);
    r.InputCount = int16_t(inputs);
    r.OutputCount = int16_t(zones.size());
    EndSave(table.Post(), added, &TNetwork::DeleteTest);
}

void TfrmCETestWiz::showEvent(QShowEvent* event)
{
    TCEWizard::showEvent(event);
    cmdBack->setText(QStringLiteral("< Back"));
    cmdNext->setText(QStringLiteral("Next >"));
    // A new entry starts with Next closed until something is chosen, while an edit can move on at
    // once.
    cmdNext->setEnabled(!FNewEntry);
    // An edit opened on the effect page can still go back to its causes.
    cmdBack->setEnabled(Pages->currentIndex() > 0);
    ShowChoicePending(pnlAction, FNewEntry);
    ShowChoicePending(pnlTest, FNewEntry);
    ShowTotal(lbltotalin, LabelTag(lbltotalin));
    ShowTotal(lbltotalout, LabelTag(lbltotalout));
    // Older panels alone take the call points choice; the network flag goes with it.
    const bool network = GetProductMode() != 1;
    // Hiding a box does not change its tick, and SaveEntry reads the tick whether or not the box
    // is on view.
    chbIncCallPoints->setVisible(network);
    chkSendtoNet->setVisible(network);
    // The long hints of this wizard stay up for ten seconds.
    FOldHintHidePause = HintHidePause();
    // The pause in force before is kept in FOldHintHidePause first; hideEvent puts it back.
    SetHintHidePause(10000);
}

// Pairs with showEvent. A second show without a hide in between would save the 10000 set here as
// the old pause.
void TfrmCETestWiz::hideEvent(QHideEvent* event)
{
    SetHintHidePause(FOldHintHidePause);
    TCEWizard::hideEvent(event);
}
