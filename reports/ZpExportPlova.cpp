/*
 * Runs the three menu commands that export the project for PLOVA. Each handler sets
 * FPanelControlExport and then calls ExportPlovaFile, which turns the flag and the version into
 * options, has ExportToFile ask for a path and save the text, and finally lists the devices that
 * version 1 could not carry.
 */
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
    // Version 1 has PanelControl forced to false here, whatever the field holds.
    const TPlovaOptions options{Version1, !Version1 && FPanelControlExport};
    std::vector<TPlovaLeftOut> leftOut;
    // The lambda runs before ExportToFile returns, so it may capture the locals by reference. For
    // version 2 leftOut stays empty, since that version skips no device type.
    const bool written = ExportToFile(
        QStringLiteral("Save As"),
        Version1 ? QStringLiteral("Pellorin Export V1 (*.pnx)") : QStringLiteral("Pellorin Export (*.pn2)"),
        Version1 ? QStringLiteral("pnx") : QStringLiteral("pn2"),
        [&](QIODevice& out) { return WritePlovaExport(network, out, options, &leftOut); });
    // The devices left out are told of only when the file they were left out of is in place.
    if (!written || leftOut.empty())
        return;
    TfrmStrings& list = ListWindow(m_context);
    list.SetReport(
        QStringLiteral("The following addresses are Not supported by PLOVA Version 1, so were not exported."),
        PlovaLeftOutLines(network, leftOut));
    m_context.ShowForm(&list);
    m_context.Message(QStringLiteral("PLOVA Version 1 does not support theses devices. Future versions of PLOVA "
                                     "do.\rTry changing the devices to recognised devices, and then export the "
                                     "PNX file again."),
                      TMsgDlgType::mtInformation, mbOK);
}
