#include "reports/ZpReportCommands.h"

#include "shell/ZpMainContext.h"

// Placeholder until the configuration report exists.
void TReportCommands::actPrintExecute() {}

// Placeholder until the single-panel import exists: nothing is read.
bool TReportCommands::ImportSinglePanelFile(const QString&)
{
    return false;
}
