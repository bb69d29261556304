// The export commands of TReportCommands (declared with the others in ZpReportCommands.h): the
// save chooser and the file put in place whole, then each format's command.
#include "reports/ZpReportCommands.h"

#include "model/RecordFile.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpLoopEmulatorFile.h"
#include "reports/ZpPlovaExport.h"
#include "reports/ZpProjectView.h"
#include "reports/ZpVidiDazizurExport.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpStrings.h"

// Hands the whole write to ReplaceFileFromWriter. `write` receives the device to fill and reports
// failure by returning false, so a writer needs to know neither the path nor how the file is
// replaced.
bool WriteExportFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    return ReplaceFileFromWriter(path, write);
}

// Runs one export from file chooser to error message. False means either that the user cancelled,
// which stays silent, or that the write failed, which has already been reported here; callers need
// no message of their own.
bool TReportCommands::ExportToFile(const QString& caption, const QString& filter, const QString& suffix,
                                   const std::function<bool(QIODevice&)>& write, const QString& waitHeading)
{
    const QString path = ChooseSaveFile(m_context.DialogParent(), caption, m_context.Settings().FDefFolder, filter, suffix);
    if (path.isEmpty())
        return false;
    // An empty heading means no wait window. The same test guards CloseWait below, so the two
    // calls stay paired.
    if (!waitHeading.isEmpty())
        m_context.ShowWait(waitHeading);
    const bool written = WriteExportFile(path, write);
    // The wait window is closed before the result is looked at, so it is gone by the time an error
    // message appears.
    if (!waitHeading.isEmpty())
        m_context.CloseWait();
    if (!written)
        m_context.Message(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."),
                          TMsgDlgType::mtError, mbOK);
    return written;
}

void TReportCommands::ExportConversionXML()
{
    ExportToFile(QStringLiteral("Save As"), QStringLiteral("PN1 to PN2 (*.pn9)"), QStringLiteral("pn9"),
                 [this](QIODevice& out) { return WriteConversionXML(m_context.Network(), out); });
}

// -- Loop emulator and calculator files, Vidi Dazizur export --

int TReportCommands::LoopFilePanel(const QString& key)
{
    // Finds the panel a selected item belongs to by following the item's owner links upward. The
    // key's letter tells which table its number refers to. The result is -1 when the letter has no
    // case, the item is not live or the panel reached is not live.
    const TProjectView v = ProjectViewOf(m_context.Network());
    const int n = KeyNumber(key);
    // Modules are looked up by record number, which is not their position in v.Modules, hence the
    // search. It returns the position, or -1 when no live module has that number.
    const auto moduleByRecNo = [&v](int recNo) {
        for (int m = 0; m < int(v.Modules.size()); ++m)
            if (v.ModuleLive(m) && v.Modules[size_t(m)].RecNo == recNo)
                return m;
        return -1;
    };
    int panel = -1;
    switch (KeyKind(key).unicode()) {
    // For these letters the number already is the panel; the PanelLive test at the end checks it.
    case 'B': case 'o': case 'q': case 'v': panel = n; break;
    case 'C':
        if (v.LoopLive(n))
            panel = v.Loops[size_t(n)].NodeKey;
        break;
    case 'E':
        if (!v.SubLive(n))
            break;
        // Three links are followed here: sub to device, device to loop, loop to panel.
        panel = v.Loops[v.Devices->At(v.Subs->At(n).DeviceKey).LoopKey].NodeKey;
        break;
    case 'D':
        if (v.DeviceLive(n))
            panel = v.Loops[v.Devices->At(n).LoopKey].NodeKey;
        break;
    case 'H':
        if (const int m = moduleByRecNo(n); m >= 0)
            panel = v.Modules[size_t(m)].NodeKey;
        break;
    case 'I':
        // A channel stores its module's record number, so it takes two steps. With key number 7
        // and Channels[7].ModuleKey 12, the module whose RecNo is 12 supplies the panel.
        if (v.ChannelLive(n))
            if (const int m = moduleByRecNo(v.Channels[size_t(n)].ModuleKey); m >= 0)
                panel = v.Modules[size_t(m)].NodeKey;
        break;
    case 'p':
        if (v.LocalIOLive(n))
            panel = v.LocalIO[size_t(n)].NodeKey;
        break;
    default: break;
    }
    // Every case ends here, so callers get either a live panel or -1.
    return v.PanelLive(panel) ? panel : -1;
}

void TReportCommands::CreateLoopEmulatorFile(bool calculator)
{
    const QString listKey = m_context.ListSelectedKey();
    // A selection in the list takes precedence; the general selection counts only when the list
    // has none.
    const int panel = LoopFilePanel(listKey.isEmpty() ? m_context.SelectedKey() : listKey);
    RNodeRec p{};
    // The order of the tests matters: ReadRecord runs only for a panel that was found, and
    // LoopFileKindOf looks at `p` only after it has been read.
    if (panel < 0 || !m_context.Network().FNodes->ReadRecord(panel, p) || LoopFileKindOf(p.Protocol, p.PointCount) == TLoopFileKind::None) {
        m_context.Message(QStringLiteral("Cannot create export file, due to no Devices on Loops"),
                          TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const auto write = [this, panel, calculator](QIODevice& out) {
        return WriteLoopEmulatorFile(m_context.Network(), panel, calculator, out);
    };
    const QString caption = QStringLiteral("Save As");
    // The protocol is tested before `calculator`, so an 'H' panel gets the mvx format from either
    // command. The empty last argument leaves out the wait window.
    if (p.Protocol == 'H')
        ExportToFile(caption, QStringLiteral("Maviro Loop Emulator (*.mvx)"), QStringLiteral("mvx"), write, QString());
    else if (calculator)
        ExportToFile(caption, QStringLiteral("Rurevu Loop Calculator (*.alc)"), QStringLiteral("alc"), write, QString());
    else
        ExportToFile(caption, QStringLiteral("Rurevu Loop Emulator (*.asy)"), QStringLiteral("asy"), write, QString());
}

void TReportCommands::ExportVidiDazizurXML()
{
    ExportToFile(QStringLiteral("Save As"), QStringLiteral("Vidi Dazizur Export (*.xml)"), QStringLiteral("xml"),
                 [this](QIODevice& out) { return WriteVidiDazizurXML(m_context.Network(), out); });
}

// -- PLOVA export --

void TReportCommands::mnuPLOVAVersion1Click()
{
    // The flag is a member and keeps its value between commands, so each PLOVA command sets it
    // before calling ExportPlovaFile.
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
    // The second option needs both a version other than 1 and the flag. The three commands
    // therefore give {true, false}, {false, false} and, for panel control, {false, true}.
    const TPlovaOptions options{Version1, !Version1 && FPanelControlExport};
    // The writer fills this through the pointer passed in the lambda; it is read only after
    // ExportToFile has returned.
    std::vector<TPlovaLeftOut> leftOut;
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
