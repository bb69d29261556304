// Adding a panel's I/O modules, its modem and, in a single-panel project, its repeaters: the New
// I/O Module and New Repeater commands and the add bar's panel items. Both ways to a module go
// through one routine, so that a panel's module limits hold whichever way the module came.
#include <QComboBox>
#include <QLineEdit>

#include "editors/ZpDialogKit.h"
#include "editors/ZpIONAC.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"

namespace {
// The module type of a kind the dialog offers ("H" + type); a type the panels do not know as a
// module of its own is added as a plain I/O module.
int ModuleTypeOfKind(const QString& kindKey)
{
    const int type = kindKey.mid(1).toInt();
    const bool known = type == ModuleKind::IOModule || (type >= ModuleKind::SounderBoard && type <= ModuleKind::Mimic16)
                       || type == ModuleKind::FOP || type == ModuleKind::Zorvik || type == ModuleKind::Extinguishant;
    return known ? type : ModuleKind::IOModule;
}

QString TemplateName(int moduleType)
{
    const std::string_view name = IOTemplateOf(moduleType).Name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A display repeater holds no modules, no modem and no repeaters.
bool IsDisplayRepeater(const TNetNode& nodes)
{
    return nodes.FRecord.Protocol == 'L';
}

TNavNode* PanelNode(TNavigator& navigator, TNetNode& nodes, int panelRecNo)
{
    return navigator.Model().FindKey(PanelNodeKey(panelRecNo, nodes.IsVariantPanel()));
}
}  // namespace

// ---- The module-add routine ----

int TConfigCommands::AddModuleTo(const TModuleAdd& add)
{
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    if (!nodes.GotoRecord(add.Panel) || IsDisplayRepeater(nodes))
        return -1;
    const TPanelModules present = nodes.FIOModules->ModulesOfNode(uint16_t(nodes.FRecord.RecNo));
    if (present.Count >= MaxModulesPerPanel)
        return -1;
    if (!CheckMimicPresent(net, add.Type))
        return -1;
    if (present.Repeaters >= MaxRepeaterModulesPerPanel
        && (add.AnyKindAtRepeaterLimit || add.Type == ModuleKind::Repeater)) {
        m_context.Message(QStringLiteral("A Maximum of ") + QString::number(MaxRepeaterModulesPerPanel)
                              + QStringLiteral(" is allowed per panel."),
                          TMsgDlgType::mtWarning, mbOK);
        return -1;
    }
    const int address = add.Address == 0 ? present.LowestFreeAddress(add.Type) : add.Address;
    if (!present.IsFree(address, add.Type))
        return -1;
    // A single-panel project names the channels of its own kinds of module itself.
    const bool unnamed = GetProductMode() == 1
                         && (add.Type == ModuleKind::IOModule || add.Type == ModuleKind::NAC || add.Type == ModuleKind::Zorvik);
    // The model applies the type's channel template to the new channels.
    if (!nodes.AddIOModule(add.Panel, add.Name, address, add.Type, unnamed)) {
        m_context.ShowMemoryDataError();
        return -1;
    }
    const int moduleRecNo = nodes.FIOModules->FRecNo;
    TNavigator& navigator = m_context.Navigator();
    navigator.AddIOModuleNode(PanelNode(navigator, nodes, add.Panel), moduleRecNo);
    m_context.EndEdit({.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::Sort, TEditStep::List},
                       .Panel = add.Panel});
    return moduleRecNo;
}

int TConfigCommands::SelectedPanel()
{
    TNetwork& net = m_context.Network();
    const QString selected = m_context.SelectedKey();
    if (!net.FNodes || !net.FNodes->IsOpen() || !KeyIs(selected, 'B'))
        return -1;
    const int panel = KeyNumber(selected);
    return net.FNodes->GotoRecord(panel) ? panel : -1;
}

int TConfigCommands::AddBarPanel(const QString& targetKey)
{
    if (!targetKey.isEmpty()) {
        TNavigator& navigator = m_context.Navigator();
        TNavNode* target = navigator.Model().FindKey(targetKey);
        if (!target)
            return -1;
        navigator.SelectNode(target);
    }
    return SelectedPanel();
}

// ---- New I/O Module ----

void TConfigCommands::actNewIOModuleExecute()
{
    const int panel = SelectedPanel();
    if (panel < 0)
        return;
    TNetwork& net = m_context.Network();
    TNetNode& nodes = *net.FNodes;
    if (IsDisplayRepeater(nodes))
        return;
    const TPanelModules present = nodes.FIOModules->ModulesOfNode(uint16_t(nodes.FRecord.RecNo));
    if (present.Count >= MaxModulesPerPanel) {
        m_context.Message(QString::number(MaxModulesPerPanel) + QStringLiteral(" I/O Modules allowed per panel."),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    TfrmNAC& form = formOf(frmNAC, m_context);
    form.SetProject(&net, m_context.IsLiteProject(), m_context.Settings().FBoldFonts);
    form.SetDefaults();
    form.OfferAddresses(present, ModuleKind::IOModule);
    if (m_context.ShowForm(&form) != mrOk)
        return;
    // Every address in use: the dialog had none to offer.
    const QString address = form.cmbAddress->currentText();
    if (address.isEmpty())
        return;
    AddModuleTo({.Panel = panel,
                 .Type = ModuleTypeOfKind(form.SelectedKey()),
                 .Address = address.toInt(),
                 .Name = form.txtName->text(),
                 .AnyKindAtRepeaterLimit = true});
}

// ---- The add bar's panel items ----

void TConfigCommands::AddIOModule(const QString& key, const QString& targetKey, const QString&)
{
    const int type = key.mid(2, 2).toInt();
    // No module of a type without a template.
    if (IOTemplateOf(type).Name.empty())
        return;
    const int panel = AddBarPanel(targetKey);
    if (panel < 0)
        return;
    AddModuleTo({.Panel = panel, .Type = type, .Address = 0, .Name = TemplateName(type)});
}

void TConfigCommands::AddModem(const QString&, const QString& targetKey, const QString&)
{
    const int panel = AddBarPanel(targetKey);
    if (panel < 0)
        return;
    TNetNode& nodes = *m_context.Network().FNodes;
    // A panel has one modem at most.
    if (IsDisplayRepeater(nodes) || nodes.FRecord.ModemAttached == 1)
        return;
    nodes.FRecord.ModemAttached = 1;
    if (!nodes.Post()) {
        m_context.ShowMemoryDataError();
        return;
    }
    TNavigator& navigator = m_context.Navigator();
    navigator.AddModemNode(PanelNode(navigator, nodes, panel), panel);
    m_context.EndEdit({.Steps = {TEditStep::List, TEditStep::Modified, TEditStep::Sort}});
}

// ---- Repeaters of a single-panel project ----

void TConfigCommands::actNewRepeaterExecute()
{
    const int panel = SelectedPanel();
    if (panel < 0)
        return;
    TNetNode& nodes = *m_context.Network().FNodes;
    // The panel's one module stands for its repeaters, a channel each.
    TIOModule& modules = *nodes.FIOModules;
    const bool hasModule = modules.FindFirstOfNode(uint16_t(nodes.FRecord.RecNo));
    const uint16_t module = modules.FRecord.RecNo;
    TIOChannel& channels = *modules.FChannels;
    for (bool found = hasModule && channels.FindFirstOfModule(module); found;
         found = channels.FindNextOfModule(module)) {
        if (channels.FRecord.RepeaterFitted != 0)
            continue;
        channels.FRecord.RepeaterFitted = 1;
        channels.FRecord.Location = QStringLiteral("Repeater Panel");
        if (!channels.Post()) {
            m_context.ShowMemoryDataError();
            return;
        }
        TNavigator& navigator = m_context.Navigator();
        navigator.AddRepeaterNode(PanelNode(navigator, nodes, panel), channels.FRecNo);
        break;
    }
    // Sorted, refreshed and marked modified also when every channel had its repeater already.
    m_context.EndEdit({.Steps = {TEditStep::Sort, TEditStep::List, TEditStep::Modified}});
}

void TConfigCommands::AddRepeater(const QString&, const QString& targetKey, const QString&)
{
    // The add bar offers repeaters in single-panel projects only.
    if (GetProductMode() != 1 || AddBarPanel(targetKey) < 0 || IsDisplayRepeater(*m_context.Network().FNodes))
        return;
    actNewRepeaterExecute();
}
