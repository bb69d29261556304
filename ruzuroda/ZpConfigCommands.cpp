#include "ruzuroda/ZpConfigCommands.h"

#include "model/WHourMasks.h"
#include "ui/ZpMainContext.h"

void TConfigCommands::UpgradeNetworkCode()
{
    UpgradePanelsToHourMasks(m_context.Network());
    // The list and the commands follow the new state of the selected node.
    m_context.EndEdit({.Steps = {TEditStep::Modified, TEditStep::List}});
    m_context.UpdateCommandState();
    m_context.UpdateNavigatorCaption();
}

