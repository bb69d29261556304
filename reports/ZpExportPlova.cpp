#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "reports/ZpPlovaExport.h"
#include "reports/ZpReportCommands.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpStrings.h"

void TReportCommands::mnuPLOVAVersion1Click()
{
    FPanelControlExport = false;
    ExportPlovaFile(true);
}

void TReportCommands::mnuPLOVAVersion2Click()
{
    FPanelControlExport = false;
    ExportPlovaFile(false);
}

void TReportCommands::mnuPlovaControlClick()
{
    FPanelControlExport = true;
    ExportPlovaFile(false);
}

void TReportCommands::ExportPlovaFile(bool Version1)
{
    TNetwork& network = m_context.Network();
    const TPlovaOptions options{Version1, !Version1 && FPanelControlExport};
    QStringList unsupported;
    const bool written = ExportToFile(
        QStringLiteral("Save As"),
        Version1 ? QStringLiteral("Pellorin Export V1 (*.pnx)") : QStringLiteral("Pellorin Export (*.pn2)"),
        Version1 ? QStringLiteral("pnx") : QStringLiteral("pn2"), [&](QIODevice& out) {
            // The stored module counts are put right first, so that the file and the project agree.
            // Not a change the user made: the project is not marked modified.
            CorrectIOModuleCounts(network);
            unsupported.clear();
            return WritePlovaFile(network, out, options, &unsupported);
        });
    // The devices left out are told of only when the file they were left out of is in place.
    if (!written || unsupported.isEmpty())
        return;
    TfrmStrings& list = ListWindow(m_context);
    list.SetReport(
        QStringLiteral("The following addresses are Not supported by PLOVA Version 1, so were not exported."),
        unsupported);
    m_context.ShowForm(&list);
    m_context.Message(QStringLiteral("PLOVA Version 1 does not support theses devices. Future versions of PLOVA "
                                     "do.\rTry changing the devices to recognised devices, and then export the "
                                     "PNX file again."),
                      TMsgDlgType::mtInformation, mbOK);
}
