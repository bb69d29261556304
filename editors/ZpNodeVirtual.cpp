// The panel editor's virtual-node group: the project's list of virtual-panel assignments, the
// choice of the panel a virtual panel stands for, and the network's master-node flag.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "editors/ZpNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"

namespace {

// While a dialer is fitted, the bytes of the virtual-node option and the master flag are the
// dialer's: such a panel is neither a virtual panel nor a master-node candidate.
bool CanBeVirtual(const RNodeRec& r)
{
    return r.DialerFitted == 0;
}

bool NextLive(TNetNode& nodes)
{
    return nodes.ScanFrom(nodes.FRecNo + 1, true, [](const RNodeRec&) { return true; });
}

}  // namespace

int TfrmNode::AssignMasterNode()
{
    TNetNode& nodes = Nodes();
    int virtualPanels = 0;
    bool masterGiven = false;
    for (bool ok = nodes.First(); ok; ok = NextLive(nodes)) {
        RNodeRec& r = nodes.FRecord;
        if (!CanBeVirtual(r))
            continue;
        if (r.VirtualNode())
            ++virtualPanels;
        if (r.Protocol == 'U' || (r.Protocol != 'A' && r.Protocol != 'H'))
            continue;
        const uint8_t flag = masterGiven ? 0 : 1;
        masterGiven = true;
        if (r.MasterNode() != flag) {
            r.MasterNode() = flag;
            nodes.Post();
        }
    }
    return virtualPanels;
}

void TfrmNode::BuildVirtualNodeList()
{
    if (int(FVirtualAssignments.size()) == AssignMasterNode())
        FVirtualAssignments.clear();
    TNetNode& nodes = Nodes();
    for (bool ok = nodes.First(); ok; ok = NextLive(nodes)) {
        const RNodeRec& r = nodes.FRecord;
        if (CanBeVirtual(r) && r.VirtualNode() && !HasVirtualEntry(r.NodeNumber))
            FVirtualAssignments.push_back({r.NodeNumber, r.RingsBeforeAnswer});
    }
}

bool TfrmNode::FindAssignment(int n, int& connected) const
{
    for (const TOEMNodesAssignedPanels& a : FVirtualAssignments) {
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
    return std::any_of(FVirtualAssignments.begin(), FVirtualAssignments.end(),
                       [n](const TOEMNodesAssignedPanels& a) { return a.VirtualPanel == n; });
}

int TfrmNode::ConnectedPanelOf(int n) const
{
    for (const TOEMNodesAssignedPanels& a : FVirtualAssignments)
        if (a.VirtualPanel == n)
            return a.ConnectedPanel;
    return -1;
}

int TfrmNode::VirtualPanelOf(int n) const
{
    for (const TOEMNodesAssignedPanels& a : FVirtualAssignments)
        if (a.ConnectedPanel == n)
            return a.VirtualPanel;
    return -1;
}

bool TfrmNode::RemoveShownAssignment()
{
    bool ok = false;
    const int shown = edPanels->text().toInt(&ok);
    if (!ok)
        return false;
    for (auto it = FVirtualAssignments.begin(); it != FVirtualAssignments.end(); ++it) {
        if (it->ConnectedPanel == shown) {
            FVirtualAssignments.erase(it);
            return true;
        }
    }
    return false;
}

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
    if (cbVirtualNode->isChecked() || edPanels->isHidden() || !RemoveShownAssignment())
        return;
    edPanels->hide();
    cmbPanels->show();
    cmbPanels->setEnabled(true);
    cmbPanels->raise();
    FillVirtualPanelChoices();
}

void TfrmNode::WriteVirtualNode(RNodeRec& r)
{
    if (!CanBeVirtual(r))
        return;
    if (cbVirtualNode->isChecked()) {
        r.VirtualNode() = 1;
        r.RingsBeforeAnswer = !cmbPanels->isHidden() ? cmbPanels->currentText().toInt() : edPanels->text().toInt();
        if (!HasVirtualEntry(r.NodeNumber))
            FVirtualAssignments.push_back({r.NodeNumber, r.RingsBeforeAnswer});
    } else if (r.VirtualNode()) {
        // The connected panel is cleared when the panel stops being virtual; a panel that never was
        // keeps what its record holds there.
        r.VirtualNode() = 0;
        r.RingsBeforeAnswer = -1;
    }
}
