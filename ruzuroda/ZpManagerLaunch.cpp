// The bulk editors' launches: each prepares its single window with the open project, shows it,
// and brings the navigator, the list and the save state up to date when it closes.
#include "editors/ZpSens.h"
#include "editors/ZpZones.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ruzuroda/ZpFormOf.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"

void TConfigCommands::mnuZoneManagerClick()
{
    TNetwork& net = m_context.Network();
    if (!net.FNodes || !net.FNodes->First())
        return;
    TNetNode& nodes = *net.FNodes;
    // A display repeater holds no zones to manage.
    if (m_context.SelectedKey().startsWith(QLatin1Char('B'))
        && (!nodes.GotoRecord(m_context.Navigator().SelectedRecNo()) || nodes.FRecord.Protocol == 'L'))
        return;
    TfrmZone& form = formOf(frmZone, m_context);
    form.SetNetwork(net);
    form.FLiteProject = m_context.IsLiteProject();
    form.FBoldFonts = m_context.Settings().FBoldFonts;
    form.FillPanelList();
    m_context.ShowWritingForm(&form);
    // The moves were written as they were made; whatever was done, the project is saved again.
    m_context.EndEdit({.Steps = {TEditStep::Modified, TEditStep::Write, TEditStep::List},
                       .Write = [this] { m_context.Navigator().SelectRecordByCode(m_context.SelectedKey()); }});
}

void TConfigCommands::cmdZonesClick()
{
    mnuZoneManagerClick();
}

void TConfigCommands::mnuSensClick()
{
    TfrmSens& form = formOf(frmSens, m_context);
    form.SetupForNetwork(m_context.Network());
    m_context.ShowWritingForm(&form);
    // The sensitivities were written as they were set; whatever was done, the project is saved again.
    m_context.EndEdit({.Steps = {TEditStep::Write, TEditStep::Modified},
                       .Write = [this] { m_context.Navigator().SelectRecordByCode(m_context.SelectedKey()); }});
}
