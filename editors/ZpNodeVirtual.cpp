// The panel editor's virtual-node group: the project's virtual-panel assignments as the editor
// shows and changes them, the choice of the panel a virtual panel stands for, and the network's
// master-node flag.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WVirtualPanels.h"

namespace {

// Starts one past the current record; otherwise the scan could find the same record again and the
// loop over the panels would not advance.
bool NextLive(TNetNode& nodes)
{
    return nodes.ScanFrom(nodes.FRecNo + 1, true, [](const RNodeRec&) { return true; });
}

}  // namespace

int TfrmNode::AssignMasterNode()
{
    // The leading :: calls the free function of the same name; without it the name would mean this
    // method.
    return ::AssignMasterNode(*FNetwork);
}

void TfrmNode::BuildVirtualNodeList()
{
    ::BuildVirtualNodeList(*FNetwork);
}

// Finds n on either side of an assignment, but connected receives the connected panel in both
// cases: with virtual panel 5 on panel 2, n = 5 and n = 2 both give 2. Without a match it is set
// to -1.
bool TfrmNode::FindAssignment(int n, int& connected) const
{
    for (const TOEMNodesAssignedPanels& a : FNetwork->FVirtualAssignments) {
        if (a.VirtualPanel == n || a.ConnectedPanel == n) {
            connected = a.ConnectedPanel;
            return true;
        }
    }
    connected = -1;
    return false;
}

bool TfrmNode::HasVirtualEntry(int n) const
{
    return ::HasVirtualEntry(*FNetwork, n);
}

// Searches by the virtual side; VirtualPanelOf is the same search by the connected side. In both,
// -1 means no assignment.
int TfrmNode::ConnectedPanelOf(int n) const
{
    for (const TOEMNodesAssignedPanels& a : FNetwork->FVirtualAssignments)
        if (a.VirtualPanel == n)
            return a.ConnectedPanel;
    return -1;
}

int TfrmNode::VirtualPanelOf(int n) const
{
    for (const TOEMNodesAssignedPanels& a : FNetwork->FVirtualAssignments)
        if (a.ConnectedPanel == n)
            return a.VirtualPanel;
    return -1;
}

// Takes the panel number from the text of edPanels and matches it with the connected side. It
// returns right after erase, which invalidates the iterator.
bool TfrmNode::RemoveShownAssignment()
{
    bool ok = false;
    const int shown = edPanels->text().toInt(&ok);
    if (!ok)
        return false;
    for (auto it = FNetwork->FVirtualAssignments.begin(); it != FNetwork->FVirtualAssignments.end(); ++it) {
        if (it->ConnectedPanel == shown) {
            FNetwork->FVirtualAssignments.erase(it);
            return true;
        }
    }
    return false;
}

// Offers the panels that are neither this one nor on either side of an assignment. The walk moves
// the node cursor, which is put back on FRecNo afterwards.
void TfrmNode::FillVirtualPanelChoices()
{
    TNetNode& nodes = Nodes();
    const int kept = cmbPanels->currentIndex();
    const int own = nodes.GotoRecord(FRecNo) ? int(nodes.FRecord.NodeNumber) : FNodeNumber;
    int connected = -1;
    const bool named = FindAssignment(own, connected);
    QStringList items;
    for (bool ok = nodes.First(); ok; ok = NextLive(nodes)) {
        const int n = nodes.FRecord.NodeNumber;
        int dummy = -1;
        if (n != own && !FindAssignment(n, dummy))
            items << QString::number(n);
    }
    nodes.GotoRecord(FRecNo);
    if (named) {
        cbVirtualNode->setChecked(true);
        edPanels->show();
        Label23->show();
    }
    const QSignalBlocker block(cmbPanels);
    cmbPanels->clear();
    cmbPanels->addItems(items);
    cbVirtualNode->setEnabled(cmbPanels->count() > 0);
    cmbPanels->setCurrentIndex(kept < cmbPanels->count() ? kept : -1);
}

// Shows one of three states: the panel is virtual, it is tied to a virtual panel, or it is free to
// become one. The last state takes its enabling from the count in cmbPanels, so the choices have
// to be filled first.
void TfrmNode::ShowVirtualGroup(const RNodeRec& r)
{
    const int n = r.NodeNumber;
    if (CanBeVirtual(r) && r.VirtualNode()) {
        cbVirtualNode->setChecked(true);
        cbVirtualNode->setEnabled(true);
        edPanels->setText(QString::number(ConnectedPanelOf(n)));
        edPanels->show();
        cmbPanels->hide();
        Label23->show();
        Label23->setText(QStringLiteral("Connected to Panel"));
    } else if (VirtualPanelOf(n) != -1 || HasVirtualEntry(n)) {
        if (VirtualPanelOf(n) != -1)
            edPanels->setText(QString::number(VirtualPanelOf(n)));
        edPanels->show();
        cbVirtualNode->setChecked(false);
        cbVirtualNode->setEnabled(false);
        cmbPanels->hide();
        Label23->setText(QStringLiteral("Connected to Virtual Panel"));
    } else {
        cbVirtualNode->setChecked(false);
        edPanels->hide();
        cmbPanels->show();
        const bool any = cmbPanels->count() > 0;
        cbVirtualNode->setEnabled(any);
        cmbPanels->setEnabled(any);
    }
}

void TfrmNode::cbVirtualNodeMouseUp()
{
    // RemoveShownAssignment stands last in the test because it changes the network: it may run
    // only when the box has been cleared and edPanels is in use.
    if (cbVirtualNode->isChecked() || edPanels->isHidden() || !RemoveShownAssignment())
        return;
    edPanels->hide();
    cmbPanels->show();
    cmbPanels->setEnabled(true);
    cmbPanels->raise();
    // Comes after the removal, so that panels just freed can be offered again.
    FillVirtualPanelChoices();
}

void TfrmNode::WriteVirtualNode(RNodeRec& r)
{
    if (!CanBeVirtual(r))
        return;
    if (cbVirtualNode->isChecked()) {
        r.VirtualNode() = 1;
        // RingsBeforeAnswer holds the connected panel's number here. isHidden tells which of the
        // two fields is in use even while the page itself is off screen, where isVisible would be
        // false for both.
        r.RingsBeforeAnswer = !cmbPanels->isHidden() ? cmbPanels->currentText().toInt() : edPanels->text().toInt();
        if (!HasVirtualEntry(r.NodeNumber))
            FNetwork->FVirtualAssignments.push_back({r.NodeNumber, r.RingsBeforeAnswer});
    } else if (r.VirtualNode()) {
        // The connected panel is cleared when the panel stops being virtual; a panel that never was
        // keeps what its record holds there.
        r.VirtualNode() = 0;
        r.RingsBeforeAnswer = -1;
    }
}
