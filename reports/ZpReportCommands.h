#pragma once
// The report, export and single-panel import commands. The print and import commands are
// defined in ZpReportCommands.cpp, the export commands in ZpExportCommands.cpp.
#include <functional>
#include <memory>

#include <QString>

class IMainContext;
class QIODevice;
class TNetwork;

// An export file made by `write` beside its place, flushed to the disk and renamed over any older
// file in one step: a failure on the way leaves any file of that name as it was, and never half a
// file for an importer to take. False when the file was not written.
bool WriteExportFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// The panel picker as the print command uses it ("Select Item").
class IPanelPicker {
public:
    virtual ~IPanelPicker() = default;
    // Lists the project's live panels; false when it has none.
    virtual bool FillPanels(TNetwork& network, bool withRepeaters) = 0;
    // Shown modally: the modal result.
    virtual int ShowModal() = 0;
    // The picked panel's record number, -1 when none is picked.
    virtual int SelectedPanel() const = 0;
};

// The configuration report window as the print command uses it.
class IPanelReport {
public:
    virtual ~IPanelReport() = default;
    virtual void SetupForPanel(TNetwork& network, int panelRecNo) = 0;
    // Ticks the option list's last `count` items, where it has items.
    virtual void TickLastOptions(int count) = 0;
    virtual void BuildReport() = 0;
    virtual int ShowModal() = 0;
};

class TReportCommands {
public:
    explicit TReportCommands(IMainContext& context);
    virtual ~TReportCommands() = default;

    // Print/Pre View for the selected item: its panel, or one the user picks.
    virtual void actPrintExecute();
    void PrintPanelOf(const QString& key);
    // The report's panel from the selected item's key, -1 for none (every panel's); -2 ends the command.
    int ChoosePrintPanel(const QString& key);
    // Makes the single-panel text file "site.drq" the new project "site.yrv" beside it, saved;
    // false, with no project made, when the file is refused or the user keeps an existing project.
    virtual bool ImportSinglePanelFile(const QString& path);

    // Export files: the save chooser (adding `suffix`), the wait window under `waitHeading`, the
    // text made by `write` and then put in place whole; a failure is reported naming the file, and
    // leaves any file of that name as it was. True when the file was written.
    bool ExportToFile(const QString& caption, const QString& filter, const QString& suffix,
                      const std::function<bool(QIODevice&)>& write,
                      const QString& waitHeading = QStringLiteral("Saving Project, Please Wait..."));
    // The conversion file for the second panel generation ("pn9").
    virtual void ExportConversionXML();
    // -- Loop emulator and calculator files, Vidi Dazizur export --
    // The loop emulator file (the calculator file when `calculator`) of the selected item's panel:
    // the list's selection, else the navigator's.
    virtual void CreateLoopEmulatorFile(bool calculator);
    // The panel record of the item with that key, found through the key's own record (never the
    // current panel); -1 when the key names nothing of a live panel.
    int LoopFilePanel(const QString& key);
    virtual void ExportVidiDazizurXML();

    // PLOVA export: version 1 ("pnx"), or version 2 ("pn2") with or without the panels' control
    // points, as the last handler chose (off from start-up). Version 1 then lists the devices it
    // left out.
    void mnuPLOVAVersion1Click();
    void mnuPLOVAVersion2Click();
    void mnuPlovaControlClick();
    virtual void ExportPlovaFile(bool Version1);
    bool FPanelControlExport = false;

    // The picker and the report window; tests and the units that build them set their own.
    std::function<std::unique_ptr<IPanelPicker>()> FPanelPickers;
    std::function<std::unique_ptr<IPanelReport>()> FPanelReports;
    // The configuration report's folder (its file "Print.htm" is written there), and its help:
    // the help page, and how a page is opened at an anchor.
    QString FReportFolder;
    QString FHelpPage;
    std::function<void(const QString& page, const QString& anchor)> FOpenHelp;

protected:
    IMainContext& m_context;
};
