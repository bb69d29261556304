#include "shell/ZpProjectFiles.h"

#include <initializer_list>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/FileWrite.h"
#include "model/RecordFileNames.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WLoopRange.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/FreedMemory.h"
#include "platform/ShellTaskbar.h"
#include "reports/ZpReportCommands.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "cause_effect/ZpCECommands.h"
#include "comms/ZpPC.h"
#include "comms/ZpPanelCommands.h"
#include "comms/Zpflash.h"
#include "editors/ZpQConf.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpNotes.h"
#include "shell/ZpProjectArchive.h"
#include "shell/ZpRecentProjects.h"
#include "ui/ZpStrings.h"

namespace {
const QString kCorrupt = QStringLiteral("The file may be corrupt or incompatible");
const QString kDamageHeading = QStringLiteral(
    "The project file is damaged. These records were found wrong and have been set right as each line says:");
const QString kDamagedSave = QStringLiteral(
    "This project was opened with damage (see the list shown when it opened). Saving will replace the previous "
    "file. Save anyway?");

bool onScreen(const QWidget* form)
{
    return form && form->isVisible();
}

QString fileFilter(bool saving, QString& defaultExt)
{
    if (gProtocolUEnabled) {
        defaultExt = QStringLiteral("avw");
        return QStringLiteral("Dorvant Pellorin Config Vore (*.avw)");
    }
    if (saving && GetProductMode() == 1) {
        defaultExt = QStringLiteral("yrv");
        return QStringLiteral("Dorvant Yorv Config (*.yrv)");
    }
    defaultExt = QStringLiteral("avl");
    return QStringLiteral("Dorvant Pellorin Config (*.avl)");
}

// The extension chooses the product mode; ".avw" keeps what closing set.
void setProductModeFor(const QString& path)
{
    if (const int mode = ProductModeOfProjectFile(path); mode >= 0)
        SetProductMode(uint8_t(mode));
}

// The record file an open that failed looked for in vain: for code 3 one of the panel table's
// files, the mode change file or its rows; for codes 4 to 6 the action, disablement or test file.
// Empty when it is there (the failure is then another one).
QString missingTableFile(const TNetwork& net, int code)
{
    const auto present = [&net](const QString& name) { return QFileInfo(net.GetFolder() + name).isFile(); };
    const auto firstMissing = [&present](std::initializer_list<const QString*> names) {
        for (const QString* name : names)
            if (!name->isEmpty() && !present(*name))
                return *name;
        return QString();
    };
    switch (code) {
    case orNodeFiles:
        return firstMissing({&net.FNodeFile, &net.FLoopFile, &net.FDeviceFile, &net.FSubDevFile, &net.FIOModFile,
                             &net.FIOChanFile, &net.FLIOFile, &net.FModeHdrFile, &net.FModeDevFile});
    case orActionFile: return firstMissing({&net.FActionFile});
    case orDisableFile: return firstMissing({&net.FDisabFile});
    case orTestFile: return firstMissing({&net.FTestFile});
    default: return QString();
    }
}

// Why the header's record file names were refused, as the user is told it.
QString refusedNamesText(const TRecordNameCheck& names)
{
    switch (names.Fault) {
    case TRecordNameFault::Unheld: return UnheldNameText(names.Name);
    case TRecordNameFault::Shared: return names.What;
    default: return kCorrupt;
    }
}

QString openErrorText(int code)
{
    switch (code) {
    case orBadHeader: return QStringLiteral("Incompatable File versions");
    case orBadCounters: return QStringLiteral("Unable to Open File");
    case orNodeFiles:
    case orCapacity: return QStringLiteral("Out of memory - Increase the size Pellorin uses in Options Menu");
    case orActionFile: return QStringLiteral("Unable to Start Action File");
    case orDisableFile: return QStringLiteral("Unable to Start Disable File");
    case orTestFile: return QStringLiteral("Unable to Start Test File");
    case orGroupFile:
    case orAreaFile: return QStringLiteral("Config Opening Error Code ");
    case orNoPanel: return QStringLiteral("The File is Empty.");
    default: return QString();
    }
}
}  // namespace

// ---- Save state ----

bool TProjectFiles::QuerySaveProject()
{
    bool answer = true;
    if (!m_context.Navigator().Model().IsEmpty() && m_context.IsModified()) {
        const int choice = m_context.Message(QStringLiteral("Do you want to save the current project\r")
                                                 + GetProjectFileName() + QStringLiteral("?"),
                                             TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel);
        if (choice == mrCancel) {
            answer = false;
        } else if (choice == mrYes && !actSaveExecute()) {
            // A caller that goes on would throw the unsaved changes away. A save the user declined is
            // their choice, no error.
            if (!m_saveDeclined)
                m_context.Message(QStringLiteral("The project was not saved."), TMsgDlgType::mtError, mbOK);
            answer = false;
        }
    }
    m_context.Panels().RestartDetection();
    return answer;
}

bool TProjectFiles::actSaveExecute()
{
    return saveModified(true);
}

bool TProjectFiles::saveModified(bool overPrevious)
{
    m_saveDeclined = false;
    if (!m_context.IsModified() || !IsTaskbarPresent())
        return false;
    // What the open found damaged replaces the previous file only when the user says so.
    if (overPrevious && FOpenedDamaged
        && m_context.Message(kDamagedSave, TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes) {
        m_saveDeclined = true;
        return false;
    }
    if (!SaveProject())
        return false;
    // The file saved is the one the user chose to keep: later saves go over it as usual.
    FOpenedDamaged = false;
    return true;
}

void TProjectFiles::tmrSaveTimer()
{
    if (!IsTaskbarPresent() || onScreen(frmFlash) || onScreen(frmPC))
        return;
    // A save closes and reopens every table: never under an operation that stands on their cursors
    // and pumps messages (a modal editor, a question inside an open or a save).
    if (CursorOperationRunning() || QApplication::activeModalWidget())
        return;
    if (onScreen(frmQConf))
        m_context.Config().StoreQuickConfig(false);
    // A damaged project is saved only when the user answers for it.
    if (m_context.IsModified() && FProjectOpen && !FOpenedDamaged)
        actSaveExecute();
}

// ---- New, open, save, close ----

void TProjectFiles::ShowMemoryDataError()
{
    m_context.Message(QStringLiteral("Memory / Data Error\n\rPellorin may be low on memory which can be increased "
                                     "using the options menu, or the disk may be full or write protected."),
                      TMsgDlgType::mtError, mbOK);
}

bool TProjectFiles::CreateProject(const QString& fileName, int Lite)
{
    m_context.SetLiteProject(Lite == 1);
    FOpenedDamaged = false;
    m_context.Config().ClearBaseSounders();
    const QString folder = MakeProjectFolder(WorkingRootPath());
    m_context.ClearList();
    TNetwork& net = m_context.Network();
    bool created = false;
    if (!folder.isEmpty()) {
        FProjectPath = folder + u'/' + QFileInfo(fileName).fileName();
        created = net.CreateProjectFiles(ChangeFileExt(FProjectPath, QStringLiteral(".qzp")), fileName,
                                         uint8_t(Lite == 1 ? 1 : 0), folder + QStringLiteral("/Notes.txt"));
    }
    if (created) {
        m_context.SetWindowCaption(ApplicationTitle() + (GetProductMode() == 1 ? QStringLiteral(" Yorv") : QString())
                                   + QStringLiteral(" - ") + net.GetProjectFileName());
        // The repair pass of the build may mark the project modified; that must survive.
        m_context.SetModified(false);
        m_context.Navigator().FQuickLoad = false;
        m_context.RefreshTree();
        actSaveExecute();
        FProjectOpen = true;
    } else {
        ShowMemoryDataError();
    }
    m_context.UpdateCommandState();
    m_context.ShowProjectState(true);
    m_context.Notes().NewNotes();
    m_context.Recent().ShowTaskPaneGroups(true);
    return created;
}

void TProjectFiles::mnuOpenClick()
{
    if (!QuerySaveProject())
        return;
    QString ext;
    const QString filter = fileFilter(false, ext);
    const QString path =
        ChooseOpenFile(m_context.DialogParent(), QStringLiteral("Open"), m_context.Settings().FDefFolder, filter);
    if (path.isEmpty())
        return;
    OpenProject(path, false);
    // A file that failed to open is not offered again under File > Reopen.
    if (FProjectOpen)
        m_context.Recent().AddRecentProject(path);
    m_context.Recent().ShowStartPage();
}

void TProjectFiles::refuseFile(const QString& path, const QString& why)
{
    m_context.CloseWait();
    m_context.Message(QStringLiteral("Unable to open file:\r") + path + u'\r' + why, TMsgDlgType::mtError, mbOK);
}

void TProjectFiles::OpenProject(const QString& fileName, bool quickLoad)
{
    TCursorOperation busy(*this);
    FQuickLoad = quickLoad;
    FSaveAfterOpen = false;
    CloseProject();
    m_context.SetLiteProject(false);

    m_context.Recent().RefreshRecentLists(false);
    m_context.Navigator().ClearNavigator();
    m_context.ClearList();
    m_context.Notes().ClearNotes();
    m_context.UpdateCommandState();

    if (!QFileInfo(fileName).isFile())
        return;
    setProductModeFor(fileName);
    TNetwork& net = m_context.Network();
    if (LowerFileExt(fileName) == u".drq") {
        if (!m_context.Reports().ImportSinglePanelFile(fileName)) {
            // Nothing of a refused file is kept, nor a project a failed write left half made.
            CloseProject();
            return;
        }
        m_context.SetModified(false);
        m_context.Navigator().FQuickLoad = quickLoad;
        m_context.RefreshTree();
        FinishOpen();
        return;
    }
    if (!(QFile::permissions(fileName) & QFileDevice::WriteOwner)) {
        refuseFile(fileName, QStringLiteral("The file is Read Only"));
        m_context.Recent().ShowStartPage();
        return;
    }
    // Saves of this project that were cut short left their temporaries beside it: the project
    // file itself is whole, so they are of no use.
    RemoveZipTemporaries(fileName);
    m_context.ShowWait(QStringLiteral("Loading Project, Please Wait..."));

    const QString folder = MakeProjectFolder(WorkingRootPath());
    FProjectPath = fileName;
    TUnpackedProject unpacked;
    // An archive that cannot be read, or that would write outside its folder or fill the disk, is
    // refused before anything of it is used.
    if (folder.isEmpty() || UnpackProjectFile(fileName, folder, unpacked) != TZipResult::Ok) {
        QDir().rmdir(folder);
        refuseFile(fileName, unpacked.UnheldName.isEmpty() ? kCorrupt : UnheldNameText(unpacked.UnheldName));
        return;
    }
    const auto discardFolder = [&folder] { QDir(folder).removeRecursively(); };
    bool upgraded = false;
    switch (TNetwork::CheckProjectVersion(unpacked.HeaderPath)) {
    case 0: break;
    case 1: {
        const QString title = ApplicationTitle();
        const int answer = m_context.Message(
            QStringLiteral("The file: \"") + fileName + QStringLiteral("\" was created with an earlier version of ")
                + title + QStringLiteral("\r\rWould you like to upgrade the file to the latest version ?\r")
                + QStringLiteral("note: This may render the file incompatible with previous versions of ") + title,
            TMsgDlgType::mtConfirmation, mbYes | mbNo);
        if (answer != mrYes) {
            m_context.CloseWait();
            discardFolder();
            m_context.Recent().ShowStartPage();
            return;
        }
        if (!net.UpgradeProject(unpacked.HeaderPath)) {
            m_context.CloseWait();
            discardFolder();
            const QString why = net.FUpgradeFault.isEmpty() ? refusedNamesText(net.FRefusedNames) : net.FUpgradeFault;
            m_context.Message(QStringLiteral("Unable to upgrade file:\r") + fileName + u'\r' + why,
                              TMsgDlgType::mtError, mbOK);
            return;
        }
        upgraded = true;
        break;
    }
    default:
        discardFolder();
        refuseFile(fileName, kCorrupt);
        return;
    }

    // What the open's validation mends marks the project modified; nothing else may have marked it.
    m_context.SetModified(false);
    const int code = net.OpenProjectFiles(unpacked.HeaderPath, FProjectPath, unpacked.NotesPath, FQuickLoad);
    // The names the open read, mended, named a file outside the folder, one the header could not
    // keep, or one file for two tables: refused before any of them was opened.
    if (code == orBadHeader && net.FRefusedNames.Fault != TRecordNameFault::None) {
        discardFolder();
        refuseFile(fileName, refusedNamesText(net.FRefusedNames));
        return;
    }
    if (code != orOpen) {
        HandleOpenFailure(code, fileName);
        return;
    }
    // The open has set right the damage it found before the tree shows the project; it is listed
    // once the tree is built, and what was set right is there to save.
    FOpenedDamaged = !net.FDamage.isEmpty();
    for (const TDamageFinding& finding : net.FDamage)
        m_damageReport << finding.Line();
    // The loop protocols in use are the project's, as after a read: a switch left over from the
    // project before would offer its panels, devices and file type to this one and mix the ranges.
    SetProtocolSwitches(NetworkLoopRange(net));
    m_context.Recent().AddRecentProject(fileName);
    m_context.SetWindowCaption(ApplicationTitle() + QStringLiteral(" - ") + fileName);
    // The project file still holds what the older release wrote until the upgrade is saved.
    m_context.SetModified(FOpenedDamaged || upgraded || m_context.IsModified());
    m_context.Navigator().FQuickLoad = quickLoad;
    m_context.RefreshTree();
    FProjectOpen = true;
    FinishOpen();
}

void TProjectFiles::FinishOpen()
{
    m_context.UpdateCommandState();
    m_context.CloseWait();
    m_context.ShowProjectState(true);
    TNavigator& navigator = m_context.Navigator();
    navigator.SelectRecordByCode(navigator.SelectedKey());
    m_context.Notes().LoadNotes();
    m_context.ApplyAutoSaveInterval();
    m_context.CauseEffect().ShowCESummary();
    // Refreshes the save command and state text; a repair during the build keeps its mark.
    m_context.SetModified(m_context.IsModified());
    m_context.Recent().ShowTaskPaneGroups(true);
    // Quick load is for this open alone: a later rebuild (save, long names) loads every loop.
    FQuickLoad = false;
    navigator.FQuickLoad = false;
    m_context.UpdateNavigatorCaption();
    showDamageReport();
    // The open's validation replaced devices: the project file gets them at once.
    if (std::exchange(FSaveAfterOpen, false)) {
        m_context.SetModified(true);
        actSaveExecute();
    }
}

void TProjectFiles::showDamageReport()
{
    // Once: a repair's reopen finishes the open a second time.
    const QStringList lines = std::exchange(m_damageReport, {});
    if (lines.isEmpty() || !frmStrings)
        return;
    frmStrings->SetReport(kDamageHeading, lines);
    m_context.ShowForm(frmStrings);
}

bool TProjectFiles::SaveProject()
{
    TCursorOperation busy(*this);
    m_context.ShowWait(QStringLiteral("Saving Project, Please Wait..."));
    m_context.DrawSaveProgress(true);
    // Notes that cannot be written fail the save: the user's text must not go unsaved unseen.
    const bool notesWritten = m_context.Notes().SaveNotes();
    TNetwork& net = m_context.Network();
    const bool saved = notesWritten && SaveProjectFiles(net, m_context.IsLiteProject(), FQuickLoad);
    if (saved)
        m_context.SetModified(false);
    // Record numbers do not change across a save: the tree stays as it is and the reopened tables
    // are positioned on the selected record again.
    TNavigator& navigator = m_context.Navigator();
    navigator.SelectRecordByCode(navigator.SelectedKey());
    m_context.DrawSaveProgress(false);
    m_context.CloseWait();
    m_context.Recent().RefreshRecentLists(false);
    // The project file is as it was and the project stays open and modified: say so, naming the
    // folder whose disk refused a file when it was not the project file's (the tables keep their
    // write error until their files are written whole).
    if (!saved && (!notesWritten || net.AnyWriteError()))
        m_context.Message(QStringLiteral("Unable to save to the working folder:\r") + QDir::cleanPath(net.GetFolder())
                              + QStringLiteral("\rThe disk may be full or write protected; the project file was left "
                                               "as it was."),
                          TMsgDlgType::mtError, mbOK);
    else if (const TRecordNameCheck names = CheckRecordFileNames(net.RecordFileNames());
             !saved && names.Fault == TRecordNameFault::Unheld)
        m_context.Message(QStringLiteral("Unable to save file:\r") + net.GetProjectFileName() + u'\r'
                              + UnheldNameText(names.Name)
                              + QStringLiteral(" The file was left as it was."),
                          TMsgDlgType::mtError, mbOK);
    else if (!saved)
        m_context.Message(QStringLiteral("Unable to save file:\r") + net.GetProjectFileName()
                              + QStringLiteral("\rThe disk may be full or write protected; the file was left as it was."),
                          TMsgDlgType::mtError, mbOK);
    return saved;
}

bool TProjectFiles::saveAsTo(const QString& path)
{
    TNetwork& net = m_context.Network();
    const QString oldPath = FProjectPath;
    const QString oldName = net.GetProjectFileName();
    const QString oldSite = net.FSiteName;
    FProjectPath = path;
    m_context.SetModified(true);
    net.SetProjectFileName(path);
    // A site still named after its file takes the new file's name, as a new project would; a
    // name the user gave it stays.
    if (oldSite == QFileInfo(oldName).completeBaseName())
        net.FSiteName = QFileInfo(path).completeBaseName();
    // Another file leaves the previous one as it is; the same one is replaced.
    if (saveModified(QFileInfo(path) == QFileInfo(oldPath)))
        return true;
    // Nothing was written to the new file: the project goes on under its old name.
    FProjectPath = oldPath;
    net.SetProjectFileName(oldName);
    net.FSiteName = oldSite;
    return false;
}

void TProjectFiles::mnuSaveAsClick()
{
    if (!FProjectOpen)
        return;
    if (m_context.Network().NodeCount() == 0) {
        m_context.Message(QStringLiteral("Node not found in PC configuration. data not saved"),
                          TMsgDlgType::mtInformation, mbOK);
        return;
    }
    QString ext;
    const QString filter = fileFilter(true, ext);
    QString path =
        ChooseSaveFile(m_context.DialogParent(), QStringLiteral("Save As"), m_context.Settings().FDefFolder, filter, ext);
    if (path.isEmpty())
        return;
    if (!saveAsTo(path))
        return;
    // Only now, with the new file written, does the old working folder go.
    CloseProject();
    OpenProject(path, false);
    m_context.Recent().ShowStartPage();
}

void TProjectFiles::mnuCloseClick()
{
    if (!QuerySaveProject())
        return;
    m_context.ClearList();
    m_context.Notes().ClearNotes();
    m_context.SetModified(false);
    CloseProject();
}

void TProjectFiles::CloseProject()
{
    SetProductMode(0);
    m_context.Navigator().ClearNavigator();
    m_context.ClearList();
    TNetwork& net = m_context.Network();
    FOpenedDamaged = false;
    m_damageReport.clear();
    // Every open closes first: no base sounder of the previous project is remembered.
    m_context.Config().ClearBaseSounders();
    const bool closing = FProjectOpen;
    if (FProjectOpen) {
        net.CloseProject();
        net.ReleaseRecords();
        // The folder is this project's alone: every file in it goes, also those an archive held
        // beyond the ones the header names, and those of an open that failed half-way.
        const QString folder = net.GetFolder();
        if (!folder.isEmpty()) {
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(file.absoluteFilePath());
            QDir().rmdir(folder);
            ForgetWrittenFiles(folder);
        }
        FProjectOpen = false;
    }
    m_context.UpdateCommandState();
    m_context.SetWindowCaption(ApplicationTitle());
    m_context.StopAutoSave();
    m_context.Recent().ShowTaskPaneGroups(false);
    m_context.Recent().ShowStartPage();
    m_context.ShowProjectState(false);
    net.FCodeVersionText.clear();
    m_context.UpdateNavigatorCaption();
    // The project's tree, list and records were freed in many pieces, which the heap would keep
    // for the program otherwise: each open of a large project would leave the process larger.
    if (closing)
        HandBackFreedMemory();
}

QString TProjectFiles::GetProjectFileName() const
{
    return m_context.Network().GetProjectFileName();
}

// ---- Open failures and repair ----

void TProjectFiles::endOpenFailure()
{
    m_context.UpdateCommandState();
    FRepairCount = 0;
    m_context.CloseWait();
}

void TProjectFiles::HandleOpenFailure(int code, const QString& path)
{
    const auto giveUp = [this](const QString& text) {
        m_context.Message(text, TMsgDlgType::mtError, mbOK);
        // The tables of the failed open are in their folder: close them and delete the files.
        FProjectOpen = true;
        CloseProject();
        endOpenFailure();
    };
    if (FRepairCount > 0 || FRepairReopen)
        return giveUp(QStringLiteral("Unable to Repair file:\r") + path);
    // A file the archive lacks is no matter of memory: the message names it.
    if (const QString missing = missingTableFile(m_context.Network(), code); !missing.isEmpty())
        return giveUp(QStringLiteral("Unable to open file:\r") + path + QStringLiteral("\rThe record file \"") + missing
                      + QStringLiteral("\" is missing from it."));
    if (code == orNodeFiles || code == orCapacity || code == orNoPanel)
        return giveUp(QStringLiteral("Error! ") + openErrorText(code));
    if (code < 7)
        return giveUp(QStringLiteral("Unrecoverable Errors in file:\r") + path);
    const int answer = m_context.Message(QStringLiteral("Error! \r") + path + QStringLiteral("\rError code = ")
                                             + openErrorText(code) + QStringLiteral("\rAttempt to Repair Config..."),
                                         TMsgDlgType::mtConfirmation, mbYes | mbNo);
    FProjectOpen = true;
    if (answer != mrYes) {
        CloseProject();
        endOpenFailure();
        return;
    }
    if (!ScanDeviceNumbering(path) || !RepairAndPack(path))
        return giveUp(QStringLiteral("Unable to Repair file:\r") + path);
    FRepairReopen = true;
    OpenProject(path, false);
    FRepairReopen = false;
    // The user asked for the file to be repaired: what the reopen still found and set right (in
    // tables the failed open never reached) goes into it too, without a second question.
    if (FProjectOpen && std::exchange(FOpenedDamaged, false))
        SaveProject();
    m_context.Recent().ShowStartPage();
    // The breaks counted belong to this repair alone; a later open starts afresh.
    FRepairCount = 0;
    if (FProjectOpen)
        FinishOpen();
    else
        endOpenFailure();
}

bool TProjectFiles::ScanDeviceNumbering(const QString&)
{
    TNetwork& net = m_context.Network();
    net.WriteHeaderFile(m_context.IsLiteProject() ? 1 : 0);
    TNetNode* nodes = net.FNodes.get();
    if (!nodes || !nodes->FLoops || !nodes->FLoops->FDevices || !nodes->FLoops->FDevices->FSubDevices)
        return false;
    // The failed open never looked for damage: set right first what the tables it opened hold, so
    // that a device numbered other than by its place keeps its points instead of being dropped
    // below, and the repaired file is sound.
    net.RepairDamage();
    TDevice& devices = *nodes->FLoops->FDevices;
    for (int i = 0; i < devices.FCount; ++i)
        net.RenumberDevice(i);
    TSubDevice& subs = *devices.FSubDevices;
    FRepairCount = 0;
    int expectedSub = 0;
    int expectedDevice = 0;
    for (int k = 0; subs.GotoRecord(k); ++k) {
        subs.FRecord.RecNo = k;
        subs.Post();
        if (expectedSub == SubAddressesPerDevice) {
            expectedDevice = subs.FRecord.DeviceKey;
            expectedSub = 0;
        }
        if (subs.FRecord.SubAddress != expectedSub || subs.FRecord.DeviceKey != expectedDevice) {
            expectedSub = 0;
            ++FRepairCount;
            expectedDevice = subs.FRecord.DeviceKey;
        }
        ++expectedSub;
    }
    return true;
}

bool TProjectFiles::RepairAndPack(const QString&)
{
    TNetwork& net = m_context.Network();
    net.CompactDevices(FRepairCount);
    net.SaveDevices();
    const bool written = !net.AnyWriteError();
    net.CloseProject();
    if (!written)
        return false;
    // The user's own file stays beside the repaired one.
    const QString backup = FProjectPath + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::copy(FProjectPath, backup))
        return false;
    return PackProjectFiles(net, FProjectPath) == TZipResult::Ok;
}
