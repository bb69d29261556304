// Adding panels: the add-panel operation the add bar, New Panel and a new configuration share,
// and the New Panel command with its protocol choice and wizard.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLabel>

#include "editors/ZPSelPro.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpNodeWizard.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WNetworkCounts.h"
#include "model/WNewPanel.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpProg.h"

namespace {
// This limit guards the New Panel command only; AddPanel refuses when FreePanelNumbers comes back
// empty.
constexpr int kMaxPanels = 64;

// The device type the wizard adds for a row of its grid.
int WizardDeviceType(char protocol, bool dodedaziv, int row)
{
    // Each table is indexed by the wizard's grid row and holds four entries, so row must stay
    // within 0 to 3. Row 1 gives 28 for protocol 'A' with dodedaziv set and 34 without it; every
    // other protocol gets 13.
    static constexpr int kMaviro[] = {12, 13, 11, 0};
    static constexpr int kRurevuDodedaziv[] = {30, 28, 29, 27};
    static constexpr int kRurevu[] = {36, 34, 35, 33};
    if (protocol == 'A')
        return dodedaziv ? kRurevuDodedaziv[row] : kRurevu[row];
    return kMaviro[row];
}
}  // namespace

// ---- The add-panel operation ----

int TConfigCommands::AddPanel(const QString& key, bool variant, bool flagA, bool flagE)
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return -1;
    TNetNode& nodes = *net.FNodes;
    // The protocol letter is the key's third character and the loop count its fourth: "!BU2" means
    // protocol 'U' with two loops. A shorter key gives '\0' and no loops.
    const char protocol = key.size() > 2 ? char(key.at(2).toLatin1()) : '\0';
    // For any other protocol the digit in the key is ignored and the panel gets no loops.
    const bool hasLoops = protocol == 'H' || protocol == 'A' || protocol == 'U';
    const int loopCount = hasLoops && key.size() > 3 && key.at(3).isDigit() ? key.at(3).digitValue() : 0;
    // Checked before anything is added, so a refusal leaves no record behind and first() below has
    // a number to return.
    const QStringList free = FreePanelNumbers(net, nodes.FRecNo);
    if (free.isEmpty()) {
        m_context.Message(QStringLiteral("Unable to add Panel. The maximum number of panels are already in use"),
                          TMsgDlgType::mtInformation, mbOK);
        return -1;
    }
    const bool singleLoop = GetProductMode() == 1;
    const QString name =
        singleLoop && (protocol == 'A' || protocol == 'H') ? DefaultPanelName(protocol) : DefaultPanelName(protocol, variant);
    const int recNo = NewPanelRecord(name, protocol, variant, flagA, flagE);
    if (recNo < 0)
        return -1;
    // NewPanelRecord leaves the new panel as the current record, so these fields land in it.
    nodes.FRecord.NodeNumber = uint16_t(free.first().toInt());
    nodes.FRecord.LoopCount = uint16_t(loopCount);
    // Posted before FinishNewPanel, which goes to the record again and takes the loop count from
    // it.
    nodes.Post();
    // Without wizard devices the loops are made empty and the outcome has nothing to report.
    FinishNewPanel(recNo, nullptr);
    TEditEnding ending;
    if (singleLoop || m_context.IsLiteProject()) {
        ending.Steps = {TEditStep::Tree};
    } else {
        // The new panel takes a node number between others: the panels after it number their
        // loops on from it now.
        UpdateLoopOffsets();
        RefreshLoopCaptions();
    }
    ending.Steps.insert(ending.Steps.end(), {TEditStep::List, TEditStep::Modified});
    m_context.EndEdit(ending);
    return recNo;
}

// Adds the record and returns its number, or -1 after telling the user. The protocol is set in the
// current record but not posted here; AddPanel posts it together with the node number and loop
// count.
int TConfigCommands::NewPanelRecord(const QString& name, char protocol, bool variant, bool flagA, bool flagE)
{
    TNetwork& net = m_context.Network();
    if (!net.AddNode(name, QString(QChar::fromLatin1(protocol)), GetProductMode() == 1, variant, flagA, flagE)) {
        // The record was not added: nothing may be written into whichever panel is current.
        m_context.ShowMemoryDataError();
        return -1;
    }
    net.FNodes->FRecord.Protocol = protocol;
    return net.FNodes->FRecNo;
}

// Completes a panel whose record already exists: tree node, loops and, for the wizard, devices.
// With devices null the loops stay empty; otherwise column n - 1 of the amounts belongs to loop n.
// The outcome carries the points added and whether a device failed.
TConfigCommands::TLoopsOutcome TConfigCommands::FinishNewPanel(int panelRecNo, const TWizardDevices* devices)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TNavigator& navigator = m_context.Navigator();
    TLoopsOutcome outcome;
    if (!nodes.GotoRecord(panelRecNo))
        return outcome;
    // Every new panel resounds for a fire in another zone, whatever the record defaults say.
    nodes.FRecord.ResoundOtherZone() = 1;
    nodes.Post();
    TNavNode* panelNode = navigator.AddPanelNode(navigator.RootNode(), panelRecNo);
    // The panel is fetched again after its node is added, so that the protocol and loop count read
    // below are its own.
    if (!nodes.GotoRecord(panelRecNo))
        return outcome;
    const char protocol = nodes.FRecord.Protocol;
    // An 'L' panel gets no loops, whatever its record says.
    const int loopCount = protocol == 'L' ? 0 : nodes.FRecord.LoopCount;
    const bool singleLoop = GetProductMode() == 1;
    TLoop& loops = *nodes.FLoops;
    QElapsedTimer repaint;
    repaint.start();
    for (int n = 1; n <= loopCount; ++n) {
        const QString name = singleLoop ? QStringLiteral("Loop") : QStringLiteral("Loop ") + QString::number(n);
        // Names count from 1 and loop numbers from 0: "Loop 2" is stored as number 1. A loop that
        // cannot be added is reported and the next one is still tried.
        if (!loops.AppendRecord(uint16_t(panelRecNo), name, TProtocolLetter(protocol), TLoopNumber(n - 1))) {
            m_context.ShowMemoryDataError();
            continue;
        }
        const int loopRecNo = loops.FRecNo;
        if (!devices) {
            navigator.AddLoopNode(panelNode, loopRecNo, false);
            continue;
        }
        // The loop node is made with the count to come, so that it is not drawn as an empty loop.
        int planned = 0;
        for (int row = 0; row < TfrmNodeWizard::kDeviceRows; ++row)
            planned += devices->Amounts[row][n - 1];
        loops.FRecord.DeviceCount = int16_t(planned);
        loops.Post();
        navigator.AddLoopNode(panelNode, loopRecNo, false);
        if (loops.GotoRecord(loopRecNo)) {
            // The planned count was for drawing the node only; the loop starts from zero and gets
            // its real count once the devices are in.
            loops.FRecord.DeviceCount = 0;
            loops.Post();
        }
        TNavNode* loopNode = navigator.Model().FindKey(MakeKey('C', loopRecNo));
        int added = 0;
        // Addresses start at 1 in each loop and run on across the rows: amounts of 2, 0 and 3 give
        // the first row 1 and 2 and the third row 3 to 5.
        int address = 1;
        // The failure flag outlives the loop, so after one failed device the remaining loops are
        // still created, but without devices.
        for (int row = 0; row < TfrmNodeWizard::kDeviceRows && !outcome.DeviceFailed; ++row) {
            const int type = WizardDeviceType(protocol, devices->Dodedaziv, row);
            for (int unit = 0; unit < devices->Amounts[row][n - 1]; ++unit) {
                if (!loops.AddDevice(loopRecNo, type, address, 1, QString())) {
                    outcome.DeviceFailed = true;
                    break;
                }
                navigator.AddDeviceNode(loopNode, loops.FDevices->FRecNo);
                ++address;
                ++added;
                // Points count sub-addresses, not devices, so a device with several adds more than
                // one.
                outcome.Points += SubAddressCountOf(type);
                if (devices->Progress) {
                    devices->Progress->StepIt();
                    // Drawn now and then: a repaint per device would cost more than the device.
                    if (repaint.elapsed() >= 50) {
                        devices->Progress->repaint();
                        repaint.restart();
                    }
                }
            }
        }
        if (loops.GotoRecord(loopRecNo)) {
            // The count of devices really added: if ten were planned and the seventh failed, the
            // loop records six.
            loops.FRecord.DeviceCount = int16_t(added);
            loops.Post();
        }
    }
    // Leaves the new panel current, since the loop work may have gone elsewhere.
    nodes.GotoRecord(panelRecNo);
    return outcome;
}

// The panel must be made current first, because its node key depends on IsVariantPanel of the
// current record. If the record or the node is not found, the selection stays as it was.
void TConfigCommands::SelectPanel(int panelRecNo)
{
    TNetNode& nodes = *m_context.Network().FNodes;
    if (!nodes.GotoRecord(panelRecNo))
        return;
    TNavigator& navigator = m_context.Navigator();
    if (TNavNode* node = navigator.Model().FindKey(PanelNodeKey(panelRecNo, nodes.IsVariantPanel())))
        navigator.SelectNode(node);
}

// ---- New Panel ----

void TConfigCommands::actNewPanelExecute()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    const int panels = net.NodeCount();
    if (panels >= kMaxPanels) {
        m_context.Message(QStringLiteral("Unable to add Panel\rThe maximum number of panels are already in use"),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // A lite project holds one panel, as does a single-panel project below; both refuse silently.
    if (m_context.IsLiteProject() && panels > 0)
        return;
    if (GetProductMode() == 1) {
        if (panels > 0)
            return;
        TfrmSelectProtocol& choice = formOf(frmSelectProtocol, m_context);
        choice.ShowLoopProtocolChoice();
        if (m_context.ShowForm(&choice) != mrOk)
            return;
        const char letter = choice.GetLoopProtocol();
        // The two leading spaces fill the key positions AddPanel skips; 'H' gives "  H1", a panel
        // with one loop.
        AddPanelAndEdit(QStringLiteral("  ") + QChar::fromLatin1(letter) + QStringLiteral("1"), letter == 'U');
        m_context.RefreshTree();
        return;
    }
    if (gProtocolUEnabled) {
        AddPanelAndEdit(QStringLiteral("!BU2"), true);
        return;
    }
    RunNewPanelWizard();
    m_context.EndEdit({.Steps = {TEditStep::Sort, TEditStep::List}});
}

// panelU is passed on as AddPanel's flagA, with variant and flagE false.
void TConfigCommands::AddPanelAndEdit(const QString& key, bool panelU)
{
    const int recNo = AddPanel(key, false, panelU, false);
    if (recNo < 0)
        return;
    m_context.Navigator().AlphaSort();
    // Selection comes before editing because EditSelectedFromTree takes no panel and works on what
    // the tree has selected.
    SelectPanel(recNo);
    m_context.Edits().EditSelectedFromTree();
}

void TConfigCommands::RunNewPanelWizard()
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    TfrmNodeWizard& wizard = formOf(frmNodeWizard, m_context);
    FUseNewPanelWizard = 1;
    wizard.SetPanelNumber(FreePanelNumbers(net, nodes.FRecNo));
    wizard.txtPanelName->clear();
    wizard.lblName->clear();
    wizard.SetNetwork(&net);
    wizard.SetPanelTextList(net.FLocationTexts);
    wizard.radgrpProto->SetItemIndex(0);
    if (m_context.ShowForm(&wizard) != mrOk) {
        if (wizard.FCreateFailed)
            m_context.ShowMemoryDataError();
        return;
    }
    // On OK the wizard has already added the panel and left it current. Its number is kept here
    // because the steps below move between records.
    const int recNo = nodes.FRecNo;
    TWizardDevices devices;
    devices.Dodedaziv = wizard.chbUseApDiscv->isChecked();
    int total = 0;
    for (int row = 0; row < TfrmNodeWizard::kDeviceRows; ++row)
        for (int column = 0; column < TfrmNodeWizard::kLoopColumns; ++column) {
            devices.Amounts[row][column] = wizard.Amount(row, column);
            // The total over all loops sizes the progress bar, which FinishNewPanel steps once per
            // device added.
            total += devices.Amounts[row][column];
        }
    TfrmProgress& progress = formOf(frmProgress, m_context);
    progress.SetMessage(QStringLiteral("Creating New Panel - Please Wait..."));
    progress.SetPosition(0);
    progress.SetRange(total, 0);
    progress.show();
    devices.Progress = &progress;

    m_context.EndEdit({.Steps = {TEditStep::Modified}});
    net.AddLocationText(wizard.cmbPanelText->currentText());
    const TLoopsOutcome outcome = FinishNewPanel(recNo, &devices);
    if (outcome.DeviceFailed)
        m_context.Message(QStringLiteral("Not enought free memory to add devices - Increase memory size in options"),
                          TMsgDlgType::mtWarning, mbOK);
    if (nodes.GotoRecord(recNo)) {
        // Written after the devices are in, so a run that failed midway stores only the points it
        // reached.
        nodes.FRecord.PointCount = int16_t(outcome.Points);
        nodes.Post();
    }
    progress.hide();

    switch (wizard.radWhattodonext->ItemIndex()) {
    case TfrmNodeWizard::nextQuickConfig:
        SelectPanel(recNo);
        // Quick configuration is skipped for an 'L' panel, which has no loops.
        if (nodes.GotoRecord(recNo) && nodes.FRecord.Protocol != 'L')
            actQuickConfigExecute();
        break;
    case TfrmNodeWizard::nextEditSettings:
        m_context.Navigator().AlphaSort();
        SelectPanel(recNo);
        // The new panel's node, never a row the list beside the tree may still have selected.
        m_context.Edits().EditSelectedFromTree();
        break;
    default: break;
    }
    // Put back so that this choice does not carry over to the next panel.
    wizard.radWhattodonext->SetItemIndex(TfrmNodeWizard::nextReturn);
    FUseNewPanelWizard = 0;
}
