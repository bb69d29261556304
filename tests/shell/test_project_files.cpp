// Project files through the main window: create, save, reopen and save as with every kind of
// record; what the archive holds; saves that fail or were cut short; the message for each open
// result; the repair with its backup; and archives built to do harm.
#include <cstddef>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <malloc.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <QToolButton>

#include "cause_effect/ZpCECommands.h"
#include "cause_effect/ZpCETotal.h"
#include "editors/ZpActMsg.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpSelNode.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WLoopRange.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RichText.h"
#include "platform/StatusBar.h"
#include "platform/ZipArchive.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpKeys.h"
#include "ui/ZpLoad.h"
#include "ui/ZpStrings.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ProjectFacts.h"
#include "tests/support/ScriptedDialogs.h"

#include <zip.h>

namespace {

QString SaveFailed(const QString& path)
{
    return "Unable to save file:\r" + path + "\rThe disk may be full or write protected; the file was left as it was.";
}

// The same when it was the working folder's disk that refused a file.
QString WorkingFolderFailed(const QString& folder)
{
    return "Unable to save to the working folder:\r" + QDir::cleanPath(folder)
           + "\rThe disk may be full or write protected; the project file was left as it was.";
}

// An archive of the given entries exactly as named: what a hostile tool could write.
void WriteRawZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    // The entries' bytes outlive zip_close, which is when libzip reads them.
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        ASSERT_GE(zip_file_add(za, e.first.constData(), src, ZIP_FL_OVERWRITE), 0) << e.first.constData();
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The bytes of every file of the open project, by name.
std::map<QString, QByteArray> WorkingFiles(const TNetwork& net)
{
    std::map<QString, QByteArray> files;
    QStringList names = net.RecordFileNames();
    names << QFileInfo(net.FNotesFileName).fileName();
    for (const QString& name : names)
        files[name] = ReadBytes(net.GetFolder() + name);
    return files;
}

int SensorType(char protocol)
{
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == protocol && d.Kind == DeviceKindSensor && !d.USAOnly)
            return t;
    }
    return -1;
}

class ProjectFiles : public MainWindowTest {
protected:
    void TearDown() override
    {
        // A test that stopped a save half-way must not stop the next one's.
        SetZipWriteHook({});
        MainWindowTest::TearDown();
    }

    QString Path(const QString& name) const { return temp.filePath(name); }
    TNetwork& Net() { return main->Network(); }

    // A new project with two panels, their loops and devices, an I/O module each, and an entry of
    // each kind; saved into `path`.
    void BuildProject(const QString& path, int panels = 2)
    {
        ASSERT_TRUE(main->CreateProject(path, 0));
        TNetwork& net = Net();
        for (int p = 0; p < panels; ++p) {
            ASSERT_TRUE(net.AddNode(QStringLiteral("Panel %1").arg(p + 1), QStringLiteral("H"), false, false));
            TNetNode& nodes = *net.FNodes;
            const int panel = nodes.FRecNo;
            nodes.FRecord.NodeNumber = uint16_t(p + 1);
            nodes.FRecord.LoopCount = 2;
            nodes.Post();
            nodes.SetLoopCount(0, 'H');
            for (int loopNumber = 0; loopNumber < 2; ++loopNumber) {
                ASSERT_TRUE(nodes.FLoops->FindLoop(panel, loopNumber));
                const int loop = nodes.FLoops->FRecNo;
                for (int address = 1; address <= 5; ++address) {
                    ASSERT_TRUE(nodes.GotoRecord(panel));
                    ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {SensorType('H')}, address, address,
                                                QStringLiteral("Room %1").arg(address)));
                }
            }
            ASSERT_TRUE(nodes.GotoRecord(panel));
            ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Module"), 1, 1, false));
        }
        // Each entry gets its sides, as the navigator keeps only complete entries unrepaired.
        const auto giveSides = [](auto& table, bool effect) {
            table.FRecord.InputCount = 1;
            table.FRecord.OutputCount = effect ? 1 : 0;
            table.Post();
        };
        ASSERT_TRUE(net.AddAction(QStringLiteral("Evacuate all")));
        giveSides(*net.FActions, true);
        ASSERT_TRUE(net.AddDisablement(QStringLiteral("Night")));
        giveSides(*net.FDisablements, true);
        ASSERT_TRUE(net.AddTest(QStringLiteral("Weekly")));
        giveSides(*net.FTests, true);
        ASSERT_TRUE(net.AddGroup(QStringLiteral("Stairs")));
        giveSides(*net.FGroups, false);
        // Notes travel as their bytes, whatever they hold.
        WriteBytes(net.FNotesFileName, QByteArray("{\\rtf1 Caf\xe9 notes\r\nline two}\r\n"));
        Save();
    }

    void Save()
    {
        main->SetModified(true);
        ASSERT_TRUE(main->actSaveExecute());
    }

    // Opens with the script answering; true when the project ended up open.
    bool Open(const QString& path)
    {
        main->OpenProject(path, false);
        return main->ProjectFiles().FProjectOpen;
    }

    // Every file in the working root, relative to it.
    QStringList WorkingRootContents() const
    {
        QStringList all;
        QDir root(WorkingRootPath());
        for (const QFileInfo& sub : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            all << sub.fileName();
            if (sub.isDir())
                for (const QString& f : QDir(sub.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                    all << sub.fileName() + u'/' + f;
        }
        return all;
    }

};

// ---- Projects of earlier releases ----

// This program's project as release 1.24 stored it: the same loop, device, sub-device, module and
// local I/O files, the panel records of 838 bytes (the graphics and loop offset choices a byte
// lower, none of the settings later releases added), a header of that format (its lists, then the
// dial-in choice), and no entries, whose records had other sizes. The header's lines go through
// `edit`; the files `drop` names are left out.
class OlderProjectFiles : public ProjectFiles {
protected:
    void SetUp() override
    {
        ProjectFiles::SetUp();
        const QString current = Path("Current.avl");
        ASSERT_TRUE(main->CreateProject(current, 0));
        TNetwork& net = Net();
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel 1"), QStringLiteral("H"), false, false));
        TNetNode& nodes = *net.FNodes;
        const int panel = nodes.FRecNo;
        nodes.FRecord.NodeNumber = 1;
        nodes.FRecord.LoopCount = 2;
        nodes.Post();
        nodes.SetLoopCount(0, 'H');
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
        const int loop = nodes.FLoops->FRecNo;
        for (int address = 1; address <= 3; ++address) {
            ASSERT_TRUE(nodes.GotoRecord(panel));
            ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {SensorType('H')}, address, address,
                                        QStringLiteral("Room %1").arg(address)));
        }
        net.FSiteName = QStringLiteral("Old site");
        net.AddLocationText(QStringLiteral("Boiler room"));
        Save();
        main->CloseProject();
        QTemporaryDir unpacked;
        QList<TZipEntry> entries;
        ASSERT_EQ(ExtractZip(current, unpacked.path(), &entries), TZipResult::Ok);
        for (const TZipEntry& e : entries)
            files[e.Name] = ReadBytes(unpacked.filePath(e.Name));
        QList<QByteArray> lines = files["Current.qzp"].split('\n');
        lines.removeLast();
        for (QByteArray& line : lines)
            line.chop(1);
        const int m = lines.at(18).toInt();
        const int k = lines.at(19 + m).toInt();
        lines[2] = "1.24";
        header = lines.mid(0, 21 + m + k);
        QByteArray panels;
        const QByteArray& node = files["CuNode.qdb"];
        for (qsizetype at = 0; at < node.size(); at += 1155)
            panels += node.mid(at, 836) + node.mid(at + 837, 2);
        files["CuNode.qdb"] = panels;
        for (const char* gone : {"Current.qzp", "CuGroup.qdb", "CuArea.qdb", "CuModeHdr.qdb", "CuModeDev.qdb"})
            files.erase(gone);
    }

    // The project file `path`, its header "Current.qzp".
    void PackAs124(const QString& path, const std::function<void(QList<QByteArray>&)>& edit = {},
                   const QStringList& drop = {})
    {
        QList<QByteArray> lines = header;
        if (edit)
            edit(lines);
        QTemporaryDir folder;
        QList<TZipSource> sources;
        WriteBytes(folder.filePath("Current.qzp"), lines.join("\r\n") + "\r\n");
        sources.append({"Current.qzp", folder.filePath("Current.qzp")});
        for (const auto& [name, bytes] : files) {
            if (drop.contains(name))
                continue;
            WriteBytes(folder.filePath(name), bytes);
            sources.append({name, folder.filePath(name)});
        }
        ASSERT_EQ(WriteZip(path, sources), TZipResult::Ok);
    }

    std::map<QString, QByteArray> files;  // every file but the header, as release 1.24 stored it
    QList<QByteArray> header;             // the header's lines
};

QString UpgradeQuestion(const QString& path)
{
    return "The file: \"" + path + "\" was created with an earlier version of " + ApplicationTitle()
           + "\r\rWould you like to upgrade the file to the latest version ?\rnote: This may render the file "
             "incompatible with previous versions of " + ApplicationTitle();
}

// Yes to the upgrade converts the project in the working folder; the project file still holds what
// the older release wrote until the user saves. The window says so: Save is offered, closing asks,
// and a No there leaves the older file to be asked about again. Saved, it opens as a current one.
TEST_F(OlderProjectFiles, AnUpgradedProjectShowsAsNotYetSavedUntilItIsSaved)
{
    const QString site = Path("Old.avl");
    PackAs124(site);
    const QByteArray older = ReadBytes(site);
    const auto openUpgrading = [&] {
        DialogScript script;
        script.Message(UpgradeQuestion(site), mrYes);
        ASSERT_TRUE(Open(site));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(main->IsModified());
        EXPECT_TRUE(main->actSave->isEnabled());
        EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");
        EXPECT_EQ(ReadBytes(site), older);
    };
    openUpgrading();
    {
        DialogScript script;
        script.Message("Do you want to save the current project\r" + site + "?", mrNo);
        main->mnuCloseClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(ReadBytes(site), older);

    openUpgrading();
    EXPECT_TRUE(main->actSaveExecute());
    EXPECT_FALSE(main->IsModified());
    main->CloseProject();
    DialogScript script;
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(main->IsModified());
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Saved");
    EXPECT_EQ(Net().FSiteName, "Old site");
    EXPECT_EQ(Net().NodeCount(), 1);
    EXPECT_EQ(Net().FLocationTexts, QStringList{"Boiler room"});
}

// Notes, for each message box, whether the wait window stood open under it.
class WaitWindowUnderMessages : public IDialogHook {
public:
    WaitWindowUnderMessages() : m_next(DialogHook()) { SetDialogHook(this); }
    ~WaitWindowUnderMessages() override { SetDialogHook(m_next); }
    int OnMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        Open << (frmLoad && frmLoad->isVisible());
        return m_next->OnMessage(text, type, buttons);
    }
    int OnModal(QDialog* form) override { return m_next->OnModal(form); }
    QString OnFileChoice(TFileChoice kind, const QString& caption, const QString& dir, const QString& filter) override
    {
        return m_next->OnFileChoice(kind, caption, dir, filter);
    }
    QList<bool> Open;

private:
    IDialogHook* m_next;
};

// Every refusal of the upgrade says why, naming the file, the count or the line, once the wait
// window is closed; nothing of the project is kept.
TEST_F(OlderProjectFiles, ARefusedUpgradeSaysWhyWithTheWaitWindowClosed)
{
    const QString site = Path("Old.avl");
    // Line `at` (from 1) of the header made `value`.
    const auto line = [](int at, const char* value) {
        return [=](QList<QByteArray>& lines) { lines[at - 1] = value; };
    };
    const struct Case {
        const char* what;
        std::function<void(QList<QByteArray>&)> edit;
        QStringList drop;
        QString why;
    } cases[] = {
        {"a file the version converts missing", {}, {"CuAction.qdb"},
         "The record file \"CuAction.qdb\" is missing from it."},
        {"a panel count over the limit", line(15, "70"), {},
         "Line 15 of the header gives the panel count as 70, over the limit of 64."},
        {"a break the lines cannot be read around",
         [](QList<QByteArray>& lines) {
             lines.last() = "x";
             lines[40] = "Boiler\r\nroom";
         },
         {}, "Line 42 of the header, the dial-in time-out choice, reads \"room\", which is not a count."},
        {"two tables on one file", line(6, "CuNode.qdb"), {},
         "The project's header names \"CuNode.qdb\" as the file of both the panel and the loop records; one file "
         "cannot hold two tables."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackAs124(site, c.edit, c.drop);
        const QByteArray older = ReadBytes(site);
        DialogScript script;
        script.Message(UpgradeQuestion(site), mrYes);
        script.Message("Unable to upgrade file:\r" + site + "\r" + c.why, TMsgDlgType::mtError);
        WaitWindowUnderMessages wait;
        EXPECT_FALSE(Open(site));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(wait.Open, (QList<bool>{true, false}));
        EXPECT_FALSE(frmLoad->isVisible());
        EXPECT_TRUE(WorkingRootContents().isEmpty()) << WorkingRootContents().join(", ").toStdString();
        EXPECT_EQ(ReadBytes(site), older);
    }
}

// The base sounders placed name panels, loops and addresses of the project they were placed in.
TEST_F(ProjectFiles, CreatingOrOpeningAProjectForgetsTheBaseSoundersPlacedBefore)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site, 1);
    std::vector<TDeviceItem>& placed = main->Config().FBaseSounders;
    placed = {{1, 0, 139}, {1, 1, 132}};
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(placed.empty());

    main->CloseProject();
    placed = {{1, 0, 139}};
    ASSERT_TRUE(main->CreateProject(Path("Other.avl"), 0));
    EXPECT_TRUE(placed.empty());
}

TEST_F(ProjectFiles, SaveReopenAndSaveAsKeepEveryRecordFileByteForByte)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    EXPECT_EQ(main->windowTitle(), "Pellorin - " + site);
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Saved");
    const auto saved = WorkingFiles(Net());
    const QString header = QFileInfo(Net().FHeaderFileName).fileName();
    EXPECT_EQ(header, "Site.qzp");

    // The archive holds the header, the notes and the fourteen record files, by name only.
    QList<TZipEntry> entries;
    ASSERT_EQ(ListZipEntries(site, entries), TZipResult::Ok);
    QStringList names;
    for (const TZipEntry& e : entries)
        names << e.Name;
    QStringList want{header, "Notes.txt"};
    want << Net().RecordFileNames();
    EXPECT_EQ(names, want);
    EXPECT_EQ(names.size(), 16);

    // Reopened in a fresh folder: the same bytes, the old folder gone.
    const QString oldFolder = Net().GetFolder();
    ASSERT_TRUE(Open(site));
    EXPECT_NE(Net().GetFolder(), oldFolder);
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_EQ(WorkingFiles(Net()), saved);
    EXPECT_EQ(Net().NodeCount(), 2);
    EXPECT_EQ(Net().ActionCount(), 1);
    EXPECT_EQ(main->windowTitle(), "Pellorin - " + site);
    EXPECT_FALSE(main->FModified);

    // Save As writes everything into the new file and goes on from it; the old file stays.
    const QByteArray original = ReadBytes(site);
    const QString copy = Path("Copy of Site.avl");
    script.File(TFileChoice::Save, Path("Copy of Site"));
    main->mnuSaveAsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), original);
    EXPECT_EQ(main->ProjectFiles().FProjectPath, copy);
    EXPECT_EQ(main->windowTitle(), "Pellorin - " + copy);
    ASSERT_TRUE(main->ProjectFiles().FProjectOpen);
    auto afterSaveAs = WorkingFiles(Net());
    // The save stamped the panels again: only the panel file may differ.
    afterSaveAs.erase(Net().FNodeFile);
    auto expected = saved;
    expected.erase(Net().FNodeFile);
    EXPECT_EQ(afterSaveAs, expected);
}

TEST_F(ProjectFiles, AFailedSaveLeavesTheOldFileAndKeepsTheProjectOpenAndModified)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    const QByteArray before = ReadBytes(site);
    ASSERT_TRUE(Net().AddAction(QStringLiteral("Added later")));
    Net().FActions->Post();
    const QString projectPath = main->ProjectFiles().FProjectPath;

    // Running as root ignores folder permissions, so the folder is made unwritable for the save
    // in another way: a folder stands where the save writes its new archive.
    ASSERT_TRUE(QDir().mkpath(ZipTempPath(site) + "/blocker"));
    script.Message(SaveFailed(site));
    main->SetModified(true);
    EXPECT_FALSE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), before);
    EXPECT_TRUE(main->ProjectFiles().FProjectOpen);
    EXPECT_TRUE(main->FModified);
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");
    // The tables are open again and still hold the change.
    EXPECT_EQ(Net().ActionCount(), 2);
    EXPECT_TRUE(Net().ActionNameExists("Added later"));

    // Save As to a target that cannot be written keeps the project under its old name.
    const QString other = Path("Other.avl");
    ASSERT_TRUE(QDir().mkpath(ZipTempPath(other) + "/blocker"));
    script.File(TFileChoice::Save, other).Message(SaveFailed(other));
    main->mnuSaveAsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(main->ProjectFiles().FProjectPath, projectPath);
    EXPECT_EQ(main->GetProjectFileName(), site);
    EXPECT_TRUE(main->ProjectFiles().FProjectOpen);

    // Once the way is clear the save goes through.
    ASSERT_TRUE(QDir(ZipTempPath(site)).removeRecursively());
    Save();
    EXPECT_NE(ReadBytes(site), before);
    EXPECT_FALSE(QFileInfo::exists(ZipTempPath(site)));
}

// The working folder's disk fills up under one file of the save at a time, or loses what a write
// put past its first bytes while reporting success: the save says so, naming the working folder,
// the project file stays byte for byte as it was, the project stays modified with the change in
// it, and once there is room again the next save writes it.
TEST_F(ProjectFiles, ASaveOnAFullDiskLeavesTheProjectFileAndGoesThroughOnceThereIsRoom)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    // Two mode changes with rows, so that deleting one leaves rows to be written anew.
    const auto addMode = [this](const QString& name, std::initializer_list<int> addresses) {
        TCEMode& modes = *Net().FModes;
        ASSERT_TRUE(Net().AddMode(name));
        const int mode = modes.FHeader.RecNo;
        for (const int address : addresses) {
            ASSERT_TRUE(modes.AppendEntry(mode));
            modes.FEntry.Node = 1;
            modes.FEntry.FirstAddress = modes.FEntry.LastAddress = address;
            ASSERT_TRUE(modes.Post(1));
        }
    };
    addMode("Night", {1, 2});
    addMode("Day", {3});
    Save();
    const auto modeNamed = [this](const QString& name) {
        TCEMode& modes = *Net().FModes;
        for (bool found = modes.First(); found; found = modes.Next())
            if (modes.FHeader.Name.str() == name)
                return int(modes.FHeader.RecNo);
        return -1;
    };
    const auto devicesAt = [this](int address) {
        const TDevice& devices = *Net().FNodes->FLoops->FDevices;
        int n = 0;
        for (int i = 0; i < devices.FCount; ++i)
            n += devices.At(i).Deleted == 0 && devices.At(i).Address == address ? 1 : 0;
        return n;
    };
    const auto addDevice = [this](int address) {
        TNetNode& nodes = *Net().FNodes;
        ASSERT_TRUE(nodes.First());
        const int panel = nodes.FRecNo;
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
        ASSERT_TRUE(nodes.AddDevice({panel}, {nodes.FLoops->FRecNo}, {SensorType('H')}, address, 1, "Added"));
    };

    const struct {
        const char* file;  // the file the disk has no room for
        bool silent;
        std::function<void()> change;
        std::function<void()> check;  // on the project opened again after the save that went through
    } cases[] = {
        {"Site.qzp", false, [this] { Net().FSiteName = "North Wing"; },
         [this] { EXPECT_EQ(Net().FSiteName, "North Wing"); }},
        {"Notes.txt", false, [this] { main->txtnotes->setPlainText("Key with the caretaker"); },
         [this] { EXPECT_EQ(main->txtnotes->toPlainText(), "Key with the caretaker"); }},
        {"SiDevice.qdb", false, [&] { addDevice(40); }, [&] { EXPECT_EQ(devicesAt(40), 1); }},
        {"SiModeDev.qdb", false, [&] { EXPECT_FALSE(Net().FModes->Delete(modeNamed("Night"))); },
         [&] {
             EXPECT_EQ(modeNamed("Night"), -1);
             EXPECT_EQ(Net().FModes->FEntries.RecordCount(), 1);
         }},
        {"Site.qzp", true, [this] { Net().FSiteName = "South Wing"; },
         [this] { EXPECT_EQ(Net().FSiteName, "South Wing"); }},
        {"SiDevice.qdb", true, [&] { addDevice(41); }, [&] { EXPECT_EQ(devicesAt(41), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.silent ? " lost" : " full"));
        const QByteArray before = ReadBytes(site);
        {
            const TDiskFull full(c.file, 10, c.silent);
            c.change();
            script.Message(WorkingFolderFailed(Net().GetFolder()));
            main->SetModified(true);
            EXPECT_FALSE(main->actSaveExecute());
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(ReadBytes(site), before);
        EXPECT_TRUE(main->IsModified());
        EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");

        ASSERT_TRUE(main->actSaveExecute());
        EXPECT_EQ(main->stbStatusBar->PanelText(2), "Saved");
        EXPECT_NE(ReadBytes(site), before);
        ASSERT_TRUE(Open(site));
        EXPECT_EQ(Net().NodeCount(), 2);
        c.check();
    }
}

// A write that failed in one project says nothing of the next one the tables serve: after a save
// that found no room, or a copy that found none, closing without saving and opening the same
// project or another, a save with room again goes through and holds its change.
TEST_F(ProjectFiles, AWriteErrorOfOneProjectNeverFailsTheSavesOfTheNext)
{
    const struct {
        const char* what;
        bool copy;     // a copy of an action, else a save with a device added
        bool another;  // another project is opened next, else the same one again
    } cases[] = {{"failed save, same project", false, false},
                 {"failed save, another project", false, true},
                 {"failed copy, same project", true, false},
                 {"failed copy, another project", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript script;
        QTemporaryDir folder;
        const QString site = folder.filePath("Site.avl");
        const QString other = folder.filePath("Other.avl");
        BuildProject(other);
        main->CloseProject();
        BuildProject(site);
        main->txtnotes->setPlainText("Key with the caretaker");
        main->SetModified(true);
        if (c.copy) {
            const QString actions = Net().GetFolder() + Net().FActionFile;
            const QByteArray before = ReadBytes(actions);
            const TDiskFull full(Net().FActionFile, before.size() + 2584);
            script.Message(kMemoryDataError);
            EXPECT_FALSE(main->CauseEffect().CopyActionCE(0));
            EXPECT_EQ(Net().ActionCount(), 1);
            EXPECT_EQ(ReadBytes(actions), before);
        } else {
            TNetNode& nodes = *Net().FNodes;
            ASSERT_TRUE(nodes.First());
            ASSERT_TRUE(nodes.FLoops->FindLoop(nodes.FRecNo, 0));
            ASSERT_TRUE(nodes.AddDevice({nodes.FRecNo}, {nodes.FLoops->FRecNo}, {SensorType('H')}, 40, 1, "Added"));
            const TDiskFull full(Net().FDeviceFile, 10);
            script.Message(WorkingFolderFailed(Net().GetFolder()));
            EXPECT_FALSE(main->actSaveExecute());
        }
        EXPECT_TRUE(script.Done());
        script.Message("Do you want to save the current project\r" + site + "?", mrNo);
        main->mnuCloseClick();

        const QString next = c.another ? other : site;
        ASSERT_TRUE(Open(next));
        main->txtnotes->setPlainText("Alarm panel in the porch");
        main->SetModified(true);
        EXPECT_TRUE(main->actSaveExecute());
        EXPECT_EQ(main->stbStatusBar->PanelText(2), "Saved");
        ASSERT_TRUE(Open(next));
        EXPECT_EQ(main->txtnotes->toPlainText(), "Alarm panel in the porch");
        EXPECT_TRUE(script.Done());
        main->FModified = false;
        main->CloseProject();
    }
}

// The whole way of changes while the working folder's disk is full: the summary's Copy says so,
// keeps the count and leaves no part of the copy; File > Save says so, naming the working folder,
// and leaves the project file and "Modified". With room again the copy goes through, the save
// holds every change made before the disk filled and after, and the project opened again has them.
TEST_F(ProjectFiles, AFullWorkingFolderRefusesACopyAndASaveAndOnceThereIsRoomEveryChangeIsSaved)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    const QByteArray saved = ReadBytes(site);
    TfrmCETotal summary;
    frmCETotal = &summary;
    const auto noSummary = qScopeGuard([] { frmCETotal = nullptr; });
    summary.Bind(main->CauseEffect());
    main->CauseEffect().ShowCESummary();
    const auto copyFirstAction = [&] {
        summary.SelectEntryRow(MakeKey('G', 0));
        summary.cmdCopy->click();
    };
    const auto actionRows = [&] {
        int rows = 0;
        for (int i = 0; i < summary.lstvwce->topLevelItemCount(); ++i)
            rows += summary.lstvwce->topLevelItem(i)->data(0, Qt::UserRole).toString().startsWith(u'G');
        return rows;
    };
    ASSERT_EQ(actionRows(), 1);

    // Changes made before the disk fills: the site, a panel's text, a device's location, the notes.
    Net().FSiteName = "North Wing";
    TNetNode& nodes = *Net().FNodes;
    ASSERT_TRUE(nodes.GotoRecord(0));
    nodes.FRecord.PanelText = QStringLiteral("Plant room");
    ASSERT_TRUE(nodes.Post());
    TSubDevice& subs = *nodes.FLoops->FDevices->FSubDevices;
    ASSERT_TRUE(subs.GotoRecord(0));
    subs.FRecord.Location = QStringLiteral("Boiler room");
    subs.Post();
    main->txtnotes->setPlainText("Key with the caretaker");
    main->SetModified(true);

    const QString actions = Net().GetFolder() + Net().FActionFile;
    const QByteArray before = ReadBytes(actions);
    {
        // Room for part of the copy's record: none of it may stay.
        const TFolderFull full(Net().GetFolder(), 2584);
        script.Message(kMemoryDataError);
        copyFirstAction();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Net().ActionCount(), 1);
        EXPECT_EQ(actionRows(), 1);
        EXPECT_EQ(ReadBytes(actions), before);

        script.Message(WorkingFolderFailed(Net().GetFolder()));
        EXPECT_FALSE(main->actSaveExecute());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(ReadBytes(site), saved);
        EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");
    }

    copyFirstAction();
    EXPECT_EQ(actionRows(), 2);
    ASSERT_TRUE(main->actSaveExecute());
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Saved");
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Net().FSiteName, "North Wing");
    ASSERT_TRUE(Net().FNodes->GotoRecord(0));
    EXPECT_EQ(Net().FNodes->FRecord.PanelText.str(), "Plant room");
    EXPECT_EQ(Net().FNodes->FLoops->FDevices->FSubDevices->At(0).Location.str(), "Boiler room");
    EXPECT_EQ(main->txtnotes->toPlainText(), "Key with the caretaker");
    QStringList names;
    for (bool found = Net().FActions->First(); found; found = Net().FActions->Next(Net().FActions->FRecNo))
        names << Net().FActions->FRecord.Name.str();
    EXPECT_EQ(names, QStringList({"Evacuate all", "Evacuate all (2)"}));
}

TEST_F(ProjectFiles, ASaveThroughALinkWritesTheFileItNamesAndKeepsItsPermissions)
{
    DialogScript script;
    const QString real = Path("real/Site.avl");
    ASSERT_TRUE(QDir().mkpath(Path("real")));
    BuildProject(real);
    main->CloseProject();
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    const QString link = Path("Site.avl");
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(Open(link));
    Net().FSiteName = "Through the link";
    Save();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_TRUE(Open(real));
    EXPECT_EQ(Net().FSiteName, "Through the link");
    EXPECT_EQ(QDir(Path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"Site.avl"});
}

TEST_F(ProjectFiles, ASaveCutShortLeavesTheOldFileWholeAndItsLitterGoesAtTheNextOpenOrSave)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    const QByteArray before = ReadBytes(site);
    // Files beside the project that this program did not make for it: all of them stay.
    const QStringList others{"Site.avl.saving", "Site.avl.saving.Ab12Cd", ".Other.avl.77.pellorin-saving"};
    for (const QString& name : others)
        WriteBytes(Path(name), "not ours to delete");
    // What stands beside the project, sorted, as one readable line.
    const auto beside = [this] {
        return QDir(temp.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
            .join(" | ")
            .toStdString();
    };
    const std::string untouched =
        ".Other.avl.77.pellorin-saving | Site.avl | Site.avl.saving | Site.avl.saving.Ab12Cd";

    // A save killed inside the archive write: the old file is whole, and the project stays open
    // and modified; the killed save's temporary is left as a kill leaves it.
    const auto saveCutShort = [&] {
        SetZipWriteHook([](quint64 written) { return written == 0; });
        script.Message(SaveFailed(site));
        main->SetModified(true);
        EXPECT_FALSE(main->actSaveExecute());
        SetZipWriteHook({});
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(ReadBytes(site), before);
        EXPECT_TRUE(main->FModified);
        EXPECT_GT(QFileInfo(ZipTempPath(site)).size(), 0);
    };
    saveCutShort();
    // And one that an earlier run of the program left.
    ASSERT_TRUE(QFile::copy(ZipTempPath(site), Path(".Site.avl.1.pellorin-saving")));
    ASSERT_TRUE(Open(site));
    EXPECT_EQ(Net().NodeCount(), 2);
    EXPECT_EQ(beside(), untouched);

    saveCutShort();
    Save();
    EXPECT_EQ(beside(), untouched);
    ASSERT_TRUE(Open(site));
    EXPECT_EQ(Net().NodeCount(), 2);
    for (const QString& name : others)
        EXPECT_EQ(ReadBytes(Path(name)), "not ours to delete") << name.toStdString();
}

TEST_F(ProjectFiles, ANewProjectIsWrittenToTheChosenFileByItsFirstSave)
{
    DialogScript script;
    const QString site = Path("Plant.avl");
    ASSERT_TRUE(main->CreateProject(site, 1));
    EXPECT_FALSE(QFileInfo::exists(site));  // nothing changed yet, nothing saved
    EXPECT_TRUE(main->IsLiteProject());
    EXPECT_FALSE(main->cmdDialUp->isEnabled());
    EXPECT_EQ(QFileInfo(main->ProjectFiles().FProjectPath).path() + u'/', Net().GetFolder());
    ASSERT_TRUE(Net().AddNode("Panel 1", "H", false, false));
    Net().FNodes->SetLoopCount(0, 'H');
    Save();
    ASSERT_TRUE(QFileInfo::exists(site));
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(main->IsLiteProject());
    EXPECT_EQ(Net().FSiteName, "Plant");
}

TEST_F(ProjectFiles, CloseDeletesTheWorkingFilesAndAsksFirstWhenModified)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    const QString folder = Net().GetFolder();
    main->SetModified(true);
    script.Message("Do you want to save the current project\r" + site + "?", mrCancel);
    main->mnuCloseClick();
    EXPECT_TRUE(main->ProjectFiles().FProjectOpen);
    script.Message("Do you want to save the current project\r" + site + "?", mrNo);
    main->mnuCloseClick();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(main->ProjectFiles().FProjectOpen);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(main->windowTitle(), "Pellorin");
}

// The device and sub-device records are held in memory: a save, which closes and reopens the
// tables, keeps them, a closed project's go with it, and the next open loads them again.
TEST_F(ProjectFiles, ClosingLetsGoOfTheRecordsHeldInMemoryAndTheNextOpenLoadsThemAgain)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    TDevice& devices = *Net().FNodes->FLoops->FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    const int deviceCount = devices.FCount;
    const int subCount = subs.FCount;
    const int capacity = subs.Capacity();
    ASSERT_GT(deviceCount, 0);
    ASSERT_NE(subs.FRecords, nullptr);

    main->mnuCloseClick();
    ASSERT_FALSE(main->ProjectFiles().FProjectOpen);
    EXPECT_EQ(devices.FRecords, nullptr);
    EXPECT_EQ(subs.FRecords, nullptr);
    EXPECT_EQ(devices.FCount, 0);
    EXPECT_EQ(subs.FCount, 0);

    ASSERT_TRUE(Open(site));
    EXPECT_EQ(Net().FNodes->FLoops->FDevices.get(), &devices);
    EXPECT_EQ(devices.FCount, deviceCount);
    EXPECT_EQ(subs.FCount, subCount);
    EXPECT_EQ(subs.Capacity(), capacity);
    ASSERT_TRUE(devices.GotoRecord(deviceCount - 1));
    EXPECT_EQ(devices.FRecord.Address, 5);
}

// The project's tree, list and records are freed at Close in many small pieces, which the heap
// would keep for the program: each open of a large project would leave the process larger. Once
// closed, what a hand-back still finds to give the system is small beside what the open took
// (left to the heap, about a quarter of it here; handed back, none).
TEST_F(ProjectFiles, CloseHandsTheMemoryOfTheProjectBackToTheSystem)
{
    if (ProcessStatusBytes("VmRSS") < 0)
        GTEST_SKIP() << "the system tells no resident size";
    DialogScript script;
    const QString site = Path("Generated.avl");
    ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE), {"--out", site, "--nodes", "1,2,3,4,5,6,7,8", "--loops",
                                                                 "4", "--fill", "40", "--entries", "20"}),
              0);
    malloc_trim(0);
    const qint64 before = ProcessStatusBytes("VmRSS");
    ASSERT_TRUE(Open(site));
    const qint64 opened = ProcessStatusBytes("VmRSS");
    main->mnuCloseClick();
    ASSERT_FALSE(main->ProjectFiles().FProjectOpen);
    const qint64 closed = ProcessStatusBytes("VmRSS");
    malloc_trim(0);
    const qint64 handedBack = closed - ProcessStatusBytes("VmRSS");
    EXPECT_LT(handedBack, (opened - before) / 16) << "the open took " << opened - before << " bytes";
    EXPECT_TRUE(script.Done());
}

// The switch to the newer panel code marks the project modified and shows in the navigator's
// title, which the saved project keeps; without a project the title is plain again.
TEST_F(ProjectFiles, UpgradedPanelCodeShowsInTheNavigatorTitleAndIsSaved)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    EXPECT_EQ(main->lblNav->text(), "Navigator");
    main->UpgradeNetworkCode();
    EXPECT_TRUE(main->IsModified());
    EXPECT_EQ(main->lblNav->text(), "Navigator - Upgraded Panel Code");
    ASSERT_TRUE(main->actSaveExecute());
    main->mnuCloseClick();
    EXPECT_EQ(main->lblNav->text(), "Navigator");
    ASSERT_TRUE(Open(site));
    EXPECT_EQ(main->lblNav->text(), "Navigator - Upgraded Panel Code");
    EXPECT_TRUE(script.Done());
}

// The main window answers the panel table's call for the mimic page of a new 16-zone mimic
// module: the page shows, and the 8-zone mimic chosen there is what the new module follows.
TEST_F(ProjectFiles, ANewSixteenZoneMimicAsksWhichEightZoneMimicItFollows)
{
    DialogScript script;
    BuildProject(Path("Site.avl"));
    TNetNode& nodes = *Net().FNodes;
    ASSERT_TRUE(nodes.GotoRecord(0));
    const int panel = nodes.FRecord.RecNo;
    ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Zones 1-8"), 2, 8, false));
    script.Form("frmIOModule", [](QDialog* form) {
        auto* f = static_cast<TfrmIOModule*>(form);
        EXPECT_FALSE(f->cmdOK->isEnabled());
        f->cmbMimicModeAddrs->setCurrentIndex(f->cmbMimicModeAddrs->findText("2"));
        ASSERT_TRUE(f->cmdOK->isEnabled());
        f->cmdOK->click();
    });
    ASSERT_TRUE(nodes.GotoRecord(0));
    ASSERT_TRUE(nodes.AddIOModule(panel, QStringLiteral("Zones 9-16"), 3, 9, false));
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(nodes.FIOModules->FindAddress(uint16_t(panel), 3));
    ASSERT_TRUE(nodes.FIOModules->FChannels->FindChannel(nodes.FIOModules->FRecord.RecNo, 1));
    EXPECT_EQ(nodes.FIOModules->FChannels->FRecord.DelayStage2, 2.0f);
}

// Edit > Action Messages... and the tool bar's Action button: the user's ten messages are offered,
// the edited text replaces its message and marks the project modified; Cancel keeps both.
TEST_F(ProjectFiles, ActionMessagesFromTheEditMenuAndTheToolBar)
{
    DialogScript script;
    BuildProject(Path("Site.avl"));
    main->SetModified(false);
    const QStringList original = Net().FUserMessages;
    ASSERT_EQ(original.size(), 20);
    const auto edit = [](const QString& text, int button) {
        return [text, button](QDialog* form) {
            auto* f = static_cast<TfrmActMsg*>(form);
            ASSERT_EQ(f->MessageCount(), 10);
            f->lstActMsg->setCurrentRow(1);
            f->lstActMsgDblClick();
            f->txtEditMsg->setText(text);
            f->cmdSaveMsgClick();
            (button == mrOk ? f->cmdOK : f->cmdCancel)->click();
        };
    };
    script.Form("frmActMsg", edit("Leave now", mrCancel));
    main->CommandItem("mnuActionMessage")->trigger();
    EXPECT_EQ(Net().FUserMessages, original);
    EXPECT_FALSE(main->IsModified());
    script.Form("frmActMsg", edit("Leave now", mrOk));
    auto* tlbAction = main->findChild<QToolButton*>("tlbAction");
    ASSERT_NE(tlbAction, nullptr);
    tlbAction->click();
    QStringList expected = original;
    expected[11] = QStringLiteral("Leave now");
    EXPECT_EQ(Net().FUserMessages, expected);
    EXPECT_TRUE(main->IsModified());
    EXPECT_TRUE(script.Done());
}

// Print with the site selected in a project of two panels asks which panel through the node
// picker; Cancel there prints nothing.
TEST_F(ProjectFiles, PrintAsksForThePanelThroughTheNodePicker)
{
    DialogScript script;
    BuildProject(Path("Site.avl"));
    QStringList offered;
    script.Form("frmSelNode", [&](QDialog* form) {
        auto* f = static_cast<TfrmSelNode*>(form);
        for (int i = 0; i < f->ListView->count(); ++i)
            offered << f->ListView->item(i)->text();
        f->cmdcancel->click();
    });
    main->actPrintExecute();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(offered, (QStringList{"01 - Panel 1", "02 - Panel 2"}));
}

// Builds a project, lets `damage` change its working files, and packs them into `path`.
class OpenResults : public ProjectFiles {
protected:
    void BuildDamaged(const QString& path, const std::function<void(TNetwork&, QStringList& names)>& damage)
    {
        BuildProject(path);
        main->CloseProject();
        ASSERT_TRUE(Open(path));
        TNetwork& net = Net();
        net.CloseProject();
        QStringList names = net.RecordFileNames();
        names.prepend(QFileInfo(net.FNotesFileName).fileName());
        names.prepend(QFileInfo(net.FHeaderFileName).fileName());
        damage(net, names);
        QList<TZipSource> files;
        for (const QString& n : names)
            files.append({n, net.GetFolder() + n});
        ASSERT_EQ(WriteZip(path, files), TZipResult::Ok);
        main->ProjectFiles().FProjectOpen = true;
        main->CloseProject();
    }

    // Every panel flagged deleted in the closed project's panel file.
    static void DeleteEveryPanel(TNetwork& net)
    {
        const QString f = net.GetFolder();
        ASSERT_TRUE(net.FNodes->OpenFile({f + net.FNodeFile, f + net.FLoopFile, f + net.FDeviceFile, f + net.FSubDevFile,
                                          f + net.FIOModFile, f + net.FIOChanFile, f + net.FLIOFile}));
        while (net.FNodes->First())
            net.FNodes->Delete();
        net.FNodes->CloseFile();
    }

    static void ReplaceHeaderLine(TNetwork& net, int lineIndex, const QByteArray& text)
    {
        QList<QByteArray> lines = ReadBytes(net.FHeaderFileName).split('\n');
        lines[lineIndex] = text + '\r';
        WriteBytes(net.FHeaderFileName, lines.join('\n'));
    }
};

TEST_F(OpenResults, EachOpenResultGetsItsMessage)
{
    const QString site = Path("Site.avl");
    const auto dropFile = [](int index) {
        return [index](TNetwork& net, QStringList& names) { names.removeAll(net.RecordFileNames().at(index)); };
    };
    const auto unrecoverable = "Unrecoverable Errors in file:\r" + site;
    const struct Case {
        const char* name;
        std::function<void(TNetwork&, QStringList&)> damage;
        QString message;
    } cases[] = {
        {"unknown product line", [](TNetwork& net, QStringList&) { ReplaceHeaderLine(net, 0, "Somebody Else"); },
         unrecoverable},
        {"counter not a number", [](TNetwork& net, QStringList&) { ReplaceHeaderLine(net, 14, "two"); },
         unrecoverable},
        {"panel file missing", dropFile(0),
         "Unable to open file:\r" + site + "\rThe record file \"SiNode.qdb\" is missing from it."},
        {"sub-device file missing", dropFile(3),
         "Unable to open file:\r" + site + "\rThe record file \"SiSubDev.qdb\" is missing from it."},
        {"mode rows file missing", [](TNetwork& net, QStringList& names) { names.removeAll(net.FModeDevFile); },
         "Unable to open file:\r" + site + "\rThe record file \"SiModeDev.qdb\" is missing from it."},
        // The header counts no mode changes: the file's name is all that says they are gone.
        {"mode change file missing", [](TNetwork& net, QStringList& names) { names.removeAll(net.FModeHdrFile); },
         "Unable to open file:\r" + site + "\rThe record file \"SiModeHdr.qdb\" is missing from it."},
        {"action file missing", dropFile(6),
         "Unable to open file:\r" + site + "\rThe record file \"SiAction.qdb\" is missing from it."},
        {"disablement file missing", dropFile(7),
         "Unable to open file:\r" + site + "\rThe record file \"SiDisab.qdb\" is missing from it."},
        {"test file missing", dropFile(8),
         "Unable to open file:\r" + site + "\rThe record file \"SiTest.qdb\" is missing from it."},
        {"no live panel", [](TNetwork& net, QStringList&) { DeleteEveryPanel(net); }, "Error! The File is Empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            DialogScript building;
            BuildDamaged(site, c.damage);
        }
        DialogScript script;
        script.Message(c.message);
        EXPECT_FALSE(Open(site));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(main->ProjectFiles().FRepairCount, 0);
        EXPECT_FALSE(frmLoad->isVisible());
        // The working files went with the failure.
        EXPECT_TRUE(WorkingRootContents().isEmpty()) << WorkingRootContents().join(", ").toStdString();
    }
}

// A group file the header cannot name (its end does not read) while a file of the default name
// is there: the open offers the repair.
void UnreadableHeaderEnd(TNetwork& net, QStringList&)
{
    QList<QByteArray> lines = ReadBytes(net.FHeaderFileName).split('\n');
    lines[18] = "many\r";
    WriteBytes(net.FHeaderFileName, lines.join('\n'));
}

TEST_F(OpenResults, RepairOfferNoClosesAndYesRepairsKeepingABackup)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildDamaged(site, UnreadableHeaderEnd);
    }
    const QString question =
        "Error! \r" + site + "\rError code = Config Opening Error Code \rAttempt to Repair Config...";
    {
        DialogScript script;
        script.Message(question, mrNo);
        EXPECT_FALSE(Open(site));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(WorkingRootContents().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(site + ".bak"));
    }
    const QByteArray original = ReadBytes(site);
    DialogScript script;
    script.Message(question, mrYes);
    EXPECT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site + ".bak"), original);
    EXPECT_NE(ReadBytes(site), original);
    EXPECT_EQ(Net().NodeCount(), 2);
    EXPECT_EQ(main->windowTitle(), "Pellorin - " + site);
    EXPECT_EQ(main->ProjectFiles().FRepairCount, 0);
    EXPECT_FALSE(main->FModified);
}

// Writes a word into a record of a closed project's file.
void PokeWord(const QString& path, qint64 offset, quint16 value)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(&value), 2), 2);
}

// The repair the open offers writes a file that holds no damage: what the tables it opened hold
// is set right before the file is packed, so a device numbered other than by its place keeps its
// place instead of being dropped.
TEST_F(OpenResults, ARepairWritesASoundFile)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildDamaged(site, [](TNetwork& net, QStringList& names) {
            PokeWord(net.GetFolder() + net.FDeviceFile, 1 * TDevice::RecordSize + offsetof(RDeviceRec, RecNo), 7);
            PokeWord(net.GetFolder() + net.FLoopFile, 1 * TLoop::RecordSize + offsetof(RLoopRec, NodeKey), 40);
            UnreadableHeaderEnd(net, names);
        });
    }
    DialogScript script;
    script.Message("Error! \r" + site + "\rError code = Config Opening Error Code \rAttempt to Repair Config...",
                   mrYes);
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(BrokenProjectFacts(Net()), QStringList());
    EXPECT_EQ(Net().FNodes->FLoops->FDevices->FCount, 20);
    int live = 0;
    for (int d = 0; d < Net().FNodes->FLoops->FDevices->FCount; ++d)
        live += Net().FNodes->FLoops->FDevices->At(d).Deleted == 0 ? 1 : 0;
    EXPECT_EQ(live, 20);

    // The file written opens as it was written.
    main->CloseProject();
    DialogScript reopened;
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(reopened.Done());
    EXPECT_TRUE(Net().FDamage.isEmpty());
}

TEST_F(OpenResults, ARepairWhoseReopenFailsIsReportedNotFinished)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        // Repairable at first sight, but no panel is left once the tables open.
        BuildDamaged(site, [](TNetwork& net, QStringList& names) {
            DeleteEveryPanel(net);
            UnreadableHeaderEnd(net, names);
        });
    }
    const QByteArray original = ReadBytes(site);
    DialogScript script;
    script.Message("Error! \r" + site + "\rError code = Config Opening Error Code \rAttempt to Repair Config...", mrYes)
        .Message("Unable to Repair file:\r" + site);
    EXPECT_FALSE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site + ".bak"), original);
    EXPECT_EQ(main->windowTitle(), "Pellorin");
    EXPECT_EQ(main->ProjectFiles().FRepairCount, 0);
    EXPECT_TRUE(WorkingRootContents().isEmpty());

    // The next failing open is judged on its own, not as a repair.
    {
        DialogScript building;
        BuildDamaged(site, [](TNetwork& net, QStringList& names) { names.removeAll(net.FActionFile); });
    }
    DialogScript again;
    again.Message("Unable to open file:\r" + site + "\rThe record file \"SiAction.qdb\" is missing from it.");
    EXPECT_FALSE(Open(site));
}

TEST_F(ProjectFiles, ReadOnlyAndMissingFilesOpenNothing)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    main->CloseProject();
    ASSERT_TRUE(QFile::setPermissions(site, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    script.Message("Unable to open file:\r" + site + "\rThe file is Read Only");
    EXPECT_FALSE(Open(site));
    EXPECT_FALSE(Open(Path("Missing.avl")));  // silently
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(WorkingRootContents().isEmpty());
}

// The nodes of one kind, depth first.
std::vector<TNavNode*> NodesOfKind(TNavigator& nav, char kind)
{
    std::vector<TNavNode*> out;
    const std::function<void(TNavNode*)> walk = [&](TNavNode* n) {
        if (n->Kind == kind)
            out.push_back(n);
        for (TNavNode* child : n->Children)
            walk(child);
    };
    walk(nav.Model().InvisibleRoot());
    return out;
}

TEST_F(ProjectFiles, SaveAndAutomaticSaveKeepTheTreeAndTheSelection)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    ASSERT_TRUE(Open(site));
    TNavigator& nav = main->Navigator();
    const std::vector<TNavNode*> devices = NodesOfKind(nav, 'D');
    ASSERT_FALSE(devices.empty());
    TNavNode* device = devices.back();
    TNavNode* loop = device->Parent;
    main->TreeView->expand(nav.Model().IndexOf(loop));
    main->TreeView->setCurrentIndex(nav.Model().IndexOf(device));
    ASSERT_EQ(nav.SelectedNode(), device);
    const int nodes = nav.Model().NodeCount();

    const auto unchanged = [&](const char* what) {
        EXPECT_EQ(nav.SelectedNode(), device) << what;
        EXPECT_EQ(nav.Model().NodeOf(main->TreeView->currentIndex()), device) << what;
        EXPECT_TRUE(main->TreeView->isExpanded(nav.Model().IndexOf(loop))) << what;
        EXPECT_EQ(nav.Model().NodeCount(), nodes) << what;
        // The reopened tables stand on the selected device again.
        EXPECT_EQ(Net().FNodes->FLoops->FDevices->FRecNo, device->Number) << what;
    };
    main->SetModified(true);
    ASSERT_TRUE(main->actSaveExecute());
    unchanged("save");

    main->Settings().FAutoSave = true;
    main->ApplyAutoSaveInterval();
    main->SetModified(true);
    main->tmrSaveTimer();
    EXPECT_FALSE(main->IsModified());
    unchanged("automatic save");
}

TEST_F(ProjectFiles, QuickLoadIsForTheOpenAlone)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    main->OpenProject(site, true);
    ASSERT_TRUE(main->ProjectFiles().FProjectOpen);
    const auto lazyLoops = [this] {
        int lazy = 0;
        for (const TNavNode* loop : NodesOfKind(main->Navigator(), 'C'))
            lazy += loop->Caption.startsWith("Click to Load Loop") ? 1 : 0;
        return lazy;
    };
    EXPECT_EQ(lazyLoops(), 4);
    // A later rebuild (long names, a save as) loads every loop.
    main->BuildNavigator();
    EXPECT_EQ(lazyLoops(), 0);
}

TEST_F(ProjectFiles, ARepairWhileTheTreeIsBuiltLeavesTheProjectModified)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    // A disablement without an effect: the tree's repair pass takes it out.
    ASSERT_TRUE(Net().AddDisablement(QStringLiteral("Half made")));
    Net().FDisablements->FRecord.InputCount = 1;
    Net().FDisablements->FRecord.OutputCount = 0;
    Net().FDisablements->Post();
    Save();
    // The tree's own list names the entry it took out; the open found no damage to list.
    script.Form("frmStrings", [](QDialog* form) {
        auto* list = static_cast<TfrmStrings*>(form);
        EXPECT_TRUE(list->lblMsg->text().startsWith("The following Cause and effects have been repaired"));
        EXPECT_EQ(list->Lines(), QStringList{"Half made"});
        list->cmdOK->click();
    });
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main->IsModified());
    EXPECT_TRUE(main->actSave->isEnabled());
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");
}

// Groups without a number of their own, as projects made before every group had one hold them,
// are numbered by the open, which leaves the project modified; once saved, the next open has
// nothing to mend.
TEST_F(ProjectFiles, GroupsNumberedByTheOpenLeaveTheProjectModified)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    TGroup& groups = *Net().FGroups;
    ASSERT_TRUE(groups.First());
    groups.FRecord.GroupNumber = -1;
    groups.Post();
    Save();

    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(main->IsModified());
    EXPECT_EQ(main->stbStatusBar->PanelText(2), "Modified");
    ASSERT_TRUE(Net().FGroups->First());
    EXPECT_EQ(Net().FGroups->FRecord.GroupNumber, 1);
    Save();
    ASSERT_TRUE(Open(site));
    EXPECT_FALSE(main->IsModified());
    EXPECT_TRUE(script.Done());
}

TEST_F(ProjectFiles, TheFileExtensionChoosesTheProductMode)
{
    DialogScript script;
    BuildProject(Path("Network.avl"), 1);
    const QByteArray network = ReadBytes(Path("Network.avl"));
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"Site.yrv", 1}, {"Site.avl", 0}, {"Other.yrv", 1}};
    for (const auto& c : cases) {
        // The header inside is a network project's whatever the name says.
        WriteBytes(Path(c.name), network);
        SetProductMode(1 - c.mode);
        ASSERT_TRUE(Open(Path(c.name))) << c.name;
        EXPECT_EQ(GetProductMode(), c.mode) << c.name;
    }
}

// The loop protocols in use follow the project opened, whatever the project before had set: a
// Vore project is offered 'U' alone, an 'A'/'H' project 'A' and 'H', and Save As its own file type.
TEST_F(ProjectFiles, TheLoopProtocolsInUseFollowTheProjectOpened)
{
    DialogScript script;
    const QString vore = Path("Vore.avw");
    ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE), {"--vore", "--out", vore, "--panels", "2", "--loops",
                                                                 "2", "--fill", "5", "--entries", "2"}),
              0);
    const QString site = Path("Site.avl");
    BuildProject(site);
    main->CloseProject();
    const struct {
        const char* name;
        QString path;
        TLoopRange before;
        bool u;
    } cases[] = {{"Vore after 'A'/'H'", vore, TLoopRange::AH, true},
                 {"'A'/'H' after Vore", site, TLoopRange::U, false},
                 {"Vore after Vore", vore, TLoopRange::U, true},
                 {"'A'/'H' after 'A'/'H'", site, TLoopRange::AH, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetProtocolSwitches(c.before);
        ASSERT_TRUE(Open(c.path));
        EXPECT_EQ(gProtocolUEnabled, c.u);
        EXPECT_EQ(gProtocolAEnabled, !c.u);
        EXPECT_EQ(gProtocolHEnabled, !c.u);
        main->CloseProject();
    }
}

TEST_F(ProjectFiles, ATableThatCannotBeWrittenFailsTheSaveAndKeepsTheOldFile)
{
    DialogScript script;
    const struct {
        const char* table;
        QString TNetwork::*file;
    } cases[] = {{"devices", &TNetwork::FDeviceFile}, {"sub-devices", &TNetwork::FSubDevFile}};
    for (const auto& c : cases) {
        const QString site = Path(QStringLiteral("%1.avl").arg(c.table));
        BuildProject(site);
        const QByteArray before = ReadBytes(site);
        // A change that only the in-memory device tables hold until the save writes them.
        TNetNode& nodes = *Net().FNodes;
        ASSERT_TRUE(nodes.First());
        const int panel = nodes.FRecNo;
        ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
        ASSERT_TRUE(nodes.AddDevice({panel}, {nodes.FLoops->FRecNo}, {SensorType('H')}, 40, 1, "Added"));
        // The table's file becomes a link into a folder where nothing can be made (as root, folder
        // permissions stop nothing): its write fails, yet the file can still be read and packed.
        const QString file = Net().GetFolder() + Net().*c.file;
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::link("/proc/version", file));

        script.Message(WorkingFolderFailed(Net().GetFolder()));
        main->SetModified(true);
        EXPECT_FALSE(main->actSaveExecute()) << c.table;
        EXPECT_TRUE(script.Done()) << c.table;
        EXPECT_EQ(ReadBytes(site), before) << c.table;
        EXPECT_TRUE(main->IsModified()) << c.table;
        main->FModified = false;
        main->CloseProject();
    }
}

TEST_F(ProjectFiles, DevicesTheOpenReplacesAreSavedAtOnce)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    TNetNode& nodes = *Net().FNodes;
    ASSERT_TRUE(nodes.First());
    const int panel = nodes.FRecNo;
    ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
    ASSERT_TRUE(nodes.AddDevice({panel}, {nodes.FLoops->FRecNo}, {104}, 50, 3, "Retired"));
    Save();
    const QByteArray before = ReadBytes(site);

    ASSERT_TRUE(Open(site));
    // The replacement reached the project file with the open, and nothing is left to save.
    EXPECT_NE(ReadBytes(site), before);
    EXPECT_FALSE(main->IsModified());
    ASSERT_TRUE(Open(site));
    EXPECT_FALSE(main->IsModified());
    const auto countOf = [this](int type) {
        const TDevice& devices = *Net().FNodes->FLoops->FDevices;
        int n = 0;
        for (int i = 0; i < devices.FCount; ++i)
            n += devices.At(i).Deleted == 0 && devices.At(i).DeviceType == type && devices.At(i).Address == 50 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countOf(104), 0);
    EXPECT_EQ(countOf(114), 1);
}

TEST_F(ProjectFiles, NotesTypedAreSavedWithTheProjectAndNeverLostUnasked)
{
    DialogScript script;
    const QString site = Path("Site.avl");
    BuildProject(site);
    ASSERT_TRUE(Open(site));
    const QByteArray untouched = ReadBytes(Net().FNotesFileName);
    // The file's rich text, shown as text.
    EXPECT_EQ(main->txtnotes->toPlainText(), QStringLiteral("Caf\u00e9 notesline two"));
    EXPECT_FALSE(main->IsModified());

    main->txtnotes->setPlainText(QStringLiteral("Panel 2 key is with the caretaker.\nCaf\u00e9 door: 1234"));
    EXPECT_TRUE(main->IsModified());
    // Close asks first; Cancel keeps the text.
    script.Message("Do you want to save the current project\r" + site + "?", mrCancel);
    main->mnuCloseClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main->ProjectFiles().FProjectOpen);

    ASSERT_TRUE(main->actSaveExecute());
    ASSERT_TRUE(Open(site));
    EXPECT_EQ(main->txtnotes->toPlainText(), QStringLiteral("Panel 2 key is with the caretaker.\nCaf\u00e9 door: 1234"));
    QTextDocument saved;
    ReadRichText(ReadBytes(Net().FNotesFileName), saved);
    EXPECT_EQ(saved.toPlainText(), QStringLiteral("Panel 2 key is with the caretaker.\nCaf\u00e9 door: 1234"));
    EXPECT_NE(ReadBytes(Net().FNotesFileName), untouched);
    EXPECT_FALSE(main->IsModified());
}

TEST_F(ProjectFiles, SaveAsNamesTheSiteAfterTheNewFileUnlessTheUserNamedIt)
{
    DialogScript script;
    const struct {
        const char* site;  // the site name before the Save As; null: the file's own name
        const char* want;
    } cases[] = {{nullptr, "Copy of Site"}, {"North Block", "North Block"}};
    for (const auto& c : cases) {
        BuildProject(Path("Site.avl"));
        if (c.site) {
            Net().FSiteName = c.site;
            Save();
        }
        const QString copy = Path("Copy of Site.avl");
        QFile::remove(copy);
        script.File(TFileChoice::Save, copy);
        main->mnuSaveAsClick();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Net().FSiteName, c.want);
        ASSERT_NE(main->Navigator().RootNode(), nullptr);
        EXPECT_EQ(main->Navigator().RootNode()->Caption, c.want);
        // Opening the new file shows the same.
        ASSERT_TRUE(Open(copy));
        EXPECT_EQ(main->Navigator().RootNode()->Caption, c.want);
        main->FModified = false;
        main->CloseProject();
    }
}

TEST_F(ProjectFiles, HostileArchivesAreRefusedAndWriteNothingOutsideTheWorkingFolder)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildProject(site);
        main->CloseProject();
    }
    // A sound project's entries, to hide the harmful one among.
    QList<QPair<QByteArray, QByteArray>> good;
    {
        QTemporaryDir unpacked;
        QList<TZipEntry> entries;
        ASSERT_EQ(ExtractZip(site, unpacked.path(), &entries), TZipResult::Ok);
        for (const TZipEntry& e : entries)
            good.append({e.Name.toUtf8(), ReadBytes(unpacked.filePath(e.Name))});
    }
    const QString outside = QFileInfo(WorkingRootPath()).path();
    const QString bait = WorkingRootPath() + "/Evil.qdb";
    const auto withEntry = [&](const QByteArray& name, const QByteArray& data) {
        auto entries = good;
        entries.append({name, data});
        return entries;
    };
    // The header with the line naming `file` naming `text` instead.
    const auto withHeaderName = [&](const QString& file, const QByteArray& text) {
        auto entries = good;
        QList<QByteArray> lines = entries[0].second.split('\n');
        const qsizetype at = lines.indexOf(file.toLatin1() + '\r');
        EXPECT_GE(at, 0) << file.toStdString();
        if (at >= 0)
            lines[at] = text + '\r';
        entries[0].second = lines.join('\n');
        return entries;
    };
    const QString hostile = Path("Hostile.avl");
    const struct Case {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"zip-slip name", [&] { WriteRawZip(hostile, withEntry("../Escaped.qdb", "x")); }},
        {"absolute name", [&] { WriteRawZip(hostile, withEntry(QFile::encodeName(outside + "/Absolute.qdb"), "x")); }},
        {"folder name", [&] { WriteRawZip(hostile, withEntry("sub/Inner.qdb", "x")); }},
        {"backslash name", [&] { WriteRawZip(hostile, withEntry("..\\Escaped.qdb", "x")); }},
        {"header names ../Evil.qdb", [&] { WriteRawZip(hostile, withHeaderName("SiNode.qdb", "../Evil.qdb")); }},
        {"header names a mode file outside",
         [&] { WriteRawZip(hostile, withHeaderName("SiModeHdr.qdb", QFile::encodeName(bait))); }},
        {"truncated archive", [&] { WriteBytes(hostile, ReadBytes(site).left(ReadBytes(site).size() / 2)); }},
        {"not a zip", [&] { WriteBytes(hostile, "Pellorin\r\n6.0082\r\n3.10\r\n"); }},
        {"empty file", [&] { WriteBytes(hostile, QByteArray()); }},
        {"compression bomb",
         [&] {
             // Small on disk; its directory says it unpacks to far more than any project.
             WriteRawZip(hostile, withEntry("Bomb.qdb", QByteArray(4096, '\0')));
             QByteArray bytes = ReadBytes(hostile);
             const QByteArray name = "Bomb.qdb";
             for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
                 // Local header: size at name - 30 + 22; central header: size at name - 46 + 24.
                 const bool central = bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4);
                 const qsizetype field = central ? at - 46 + 24 : at - 30 + 22;
                 bytes.replace(field, 4, QByteArray("\xff\xff\xff\x7f", 4));
             }
             WriteBytes(hostile, bytes);
         }},
    };
    WriteBytes(bait, "untouched");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        const QStringList outsideBefore = QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        DialogScript script;
        script.Message("Unable to open file:\r" + hostile + "\rThe file may be corrupt or incompatible");
        EXPECT_FALSE(Open(hostile));
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(frmLoad->isVisible());
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
        EXPECT_EQ(WorkingRootContents(), QStringList{"Evil.qdb"});
        EXPECT_EQ(ReadBytes(bait), "untouched");
    }
    // The sound archive still opens.
    QFile::remove(bait);
    DialogScript script;
    EXPECT_TRUE(Open(site));
}

// A project whose device file lost all but its first seven devices.
void CutDeviceFile(TNetwork& net, QStringList&)
{
    QFile devices(net.GetFolder() + net.FDeviceFile);
    ASSERT_TRUE(devices.resize(7 * TDevice::RecordSize));
}

const QString kDamagedSave = "This project was opened with damage (see the list shown when it opened). Saving will "
                             "replace the previous file. Save anyway?";

TEST_F(OpenResults, ACutDeviceFileIsListedOnceTheTreeIsBuiltAndASaveOverItAsksFirst)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildDamaged(site, CutDeviceFile);
    }
    const QByteArray original = ReadBytes(site);
    DialogScript script;
    QStringList listed;
    script.Form("frmStrings", [&](QDialog* form) {
        auto* list = static_cast<TfrmStrings*>(form);
        EXPECT_EQ(list->lblMsg->text(), "The project file is damaged. These records were found wrong and have been "
                                        "set right as each line says:");
        listed = list->Lines();
        // The tree is built, with the loops that lost their devices shown empty.
        const std::vector<TNavNode*> loops = NodesOfKind(main->Navigator(), 'C');
        EXPECT_EQ(loops.size(), 4u);
        for (size_t i = 1; i < loops.size(); ++i)
            EXPECT_EQ(loops[i]->Children.size(), i == 1 ? 2u : 0u) << i;
        list->cmdOK->click();
    });
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(listed, (QStringList{"SiSubDev.qdb, records 119 to 339: owning device not in SiDevice.qdb; dropped",
                                   "SiLoop.qdb, record 1: device count 5, devices found 2",
                                   "SiLoop.qdb, records 2 to 3: device count 5, devices found 0",
                                   "SiNode.qdb, record 0: point count 10, points found 7",
                                   "SiNode.qdb, record 1: point count 10, points found 0"}));
    // What was set right is there to save, but only over the user's word.
    EXPECT_TRUE(main->IsModified());
    script.Message(kDamagedSave, mrNo);
    EXPECT_FALSE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), original);
    EXPECT_TRUE(main->IsModified());
    // The same No under the question before another file is opened or the program ends: the user's
    // choice, not an error; the project stays open with its changes.
    script.MessageContaining("Do you want to save the current project", mrYes).Message(kDamagedSave, mrNo);
    EXPECT_FALSE(main->QuerySaveProject());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), original);
    EXPECT_TRUE(main->IsModified());
    // That No is not kept for later: a save the user agrees to that then fails, before another file
    // is opened or the program ends, says the project was not saved.
    ASSERT_TRUE(QDir().mkpath(ZipTempPath(site) + "/blocker"));
    script.MessageContaining("Do you want to save the current project", mrYes)
        .Message(kDamagedSave, mrYes)
        .Message(SaveFailed(site))
        .Message("The project was not saved.");
    EXPECT_FALSE(main->QuerySaveProject());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), original);
    EXPECT_TRUE(main->IsModified());
    ASSERT_TRUE(QDir(ZipTempPath(site)).removeRecursively());

    script.Message(kDamagedSave, mrYes);
    EXPECT_TRUE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    EXPECT_NE(ReadBytes(site), original);
    // The file saved is the one the user chose: the next save goes over it without a question.
    main->SetModified(true);
    EXPECT_TRUE(main->actSaveExecute());

    // What was listed was set right in the file saved: it opens without a list, sound.
    main->CloseProject();
    DialogScript reopened;
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(reopened.Done());
    EXPECT_FALSE(main->ProjectFiles().FOpenedDamaged);
    EXPECT_FALSE(main->IsModified());
    EXPECT_EQ(BrokenProjectFacts(Net()), QStringList());
}

// A project an earlier release saved with a line break typed into its site name and into a user
// message: it opens without the repair offer and with nothing lost, the list says what was joined,
// and once saved it opens as it was written.
TEST_F(OpenResults, AHeaderWithALineBreakInAValueOpensWithNothingLost)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildDamaged(site, [](TNetwork& net, QStringList&) {
            // The message first: the site name's break moves every line after it down one.
            ReplaceHeaderLine(net, 19 + 11, "Dis\nable");
            ReplaceHeaderLine(net, 3, "Hall\nEast");
        });
    }
    DialogScript script;
    QStringList listed;
    script.Form("frmStrings", [&](QDialog* form) {
        auto* list = static_cast<TfrmStrings*>(form);
        listed = list->Lines();
        list->cmdOK->click();
    });
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(listed, QStringList{"Site.qzp: a line break inside the site name and the user messages; joined with a blank"});
    QStringList messages = TNetwork::DefaultUserMessages();
    messages[11] = "Dis able";
    EXPECT_EQ(Net().FSiteName, "Hall East");
    EXPECT_EQ(Net().FUserMessages.join('|').toStdString(), messages.join('|').toStdString());
    EXPECT_EQ(Net().GroupCount(), 1);
    EXPECT_EQ(Net().NodeCount(), 2);
    EXPECT_EQ(main->ProjectFiles().FRepairCount, 0);
    EXPECT_FALSE(QFileInfo::exists(site + ".bak"));

    script.Message(kDamagedSave, mrYes);
    EXPECT_TRUE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    main->CloseProject();
    DialogScript reopened;
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(reopened.Done());
    EXPECT_TRUE(Net().FDamage.isEmpty());
    EXPECT_EQ(Net().FSiteName, "Hall East");
    EXPECT_EQ(Net().FUserMessages.join('|').toStdString(), messages.join('|').toStdString());
}

// An older header written with a line break in a location text is upgraded with the break mended,
// and the open lists it as it lists the mends of a current header; the save asks first.
TEST_F(OlderProjectFiles, AnOlderHeaderWithABreakIsUpgradedAndTheMendListed)
{
    const QString site = Path("Old.avl");
    PackAs124(site, [](QList<QByteArray>& lines) { lines[40] = "Boiler\r\nroom"; });
    DialogScript script;
    QStringList listed;
    script.Message(UpgradeQuestion(site), mrYes);
    script.Form("frmStrings", [&](QDialog* form) {
        auto* list = static_cast<TfrmStrings*>(form);
        listed = list->Lines();
        list->cmdOK->click();
    });
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(listed, QStringList{"Current.qzp: a line break inside the location texts; joined with a blank"});
    EXPECT_EQ(Net().FLocationTexts, QStringList{"Boiler room"});
    EXPECT_TRUE(main->IsModified());
    script.Message(kDamagedSave, mrYes);
    EXPECT_TRUE(main->actSaveExecute());
    EXPECT_TRUE(script.Done());
    main->CloseProject();
    DialogScript reopened;
    ASSERT_TRUE(Open(site));
    EXPECT_TRUE(reopened.Done());
    EXPECT_EQ(Net().FLocationTexts, QStringList{"Boiler room"});
}

TEST_F(OpenResults, TheAutomaticSaveLeavesADamagedProjectAloneAndSaveAsToAnotherFileDoesNotAsk)
{
    const QString site = Path("Site.avl");
    {
        DialogScript building;
        BuildDamaged(site, CutDeviceFile);
    }
    const QByteArray original = ReadBytes(site);
    const auto closeList = [](QDialog* form) { static_cast<TfrmStrings*>(form)->cmdOK->click(); };
    DialogScript script;
    script.Form("frmStrings", closeList);
    ASSERT_TRUE(Open(site));
    main->Settings().FAutoSave = true;
    main->ApplyAutoSaveInterval();
    main->SetModified(true);
    main->tmrSaveTimer();
    EXPECT_TRUE(main->IsModified());
    EXPECT_EQ(ReadBytes(site), original);

    // Another file leaves the previous one as it was; the copy holds what was set right and opens
    // without a list.
    const QString copy = Path("Copy.avl");
    script.File(TFileChoice::Save, copy);
    main->mnuSaveAsClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ReadBytes(site), original);
    EXPECT_EQ(main->ProjectFiles().FProjectPath, copy);
    EXPECT_FALSE(main->ProjectFiles().FOpenedDamaged);
}

TEST(AutomaticSave, WaitsForAnOperationOnTheTables)
{
    ClearProgramSettings();
    RecordingMain main;
    main.PretendProjectOpen();
    main->SetModified(true);
    {
        TProjectFiles::TCursorOperation busy(main->ProjectFiles());
        main->tmrSaveTimer();
        EXPECT_TRUE(main.calls.isEmpty());
    }
    main->tmrSaveTimer();
    EXPECT_EQ(main.calls, QStringList{"save"});
}

}  // namespace

namespace {
// The header's record file names, one a line after the site name, as the header's own bytes give them.
QStringList HeaderRecordNames(const QString& archive)
{
    QTemporaryDir out;
    QList<TZipEntry> entries;
    if (ExtractZip(archive, out.path(), &entries) != TZipResult::Ok)
        return {};
    for (const TZipEntry& e : entries)
        if (e.Name.endsWith(".qzp"))
            return QString::fromLatin1(ReadBytes(out.filePath(e.Name))).split("\r\n").mid(4, 10);
    return {};
}

QStringList EntryNames(const QString& archive)
{
    QList<TZipEntry> entries;
    QStringList names;
    if (ListZipEntries(archive, entries) == TZipResult::Ok)
        for (const TZipEntry& e : entries)
            names << e.Name;
    return names;
}
}  // namespace

// A project named in a language Windows-1252 cannot write: its record files take a prefix the
// header can name, so that it opens again, and a Save As to such a name keeps it so.
TEST_F(ProjectFiles, AProjectNamedInAnyLanguageNamesItsOwnRecordFilesAndOpensAgain)
{
    DialogScript script;
    const struct {
        const char* file;
        const char* prefix;
    } cases[] = {{"Şişli Hastanesi", "Si"}, {"İzmir", "Iz"}, {"Объект 7", "__"}, {"Café", "Ca"}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.file);
        SCOPED_TRACE(name.toStdString());
        const QString site = Path(name + ".avl");
        BuildProject(site, 1);
        EXPECT_EQ(Net().FNodeFile, QString::fromLatin1(c.prefix) + "Node.qdb");
        EXPECT_EQ(HeaderRecordNames(site), Net().RecordFileNames().mid(0, 10));
        for (const QString& record : Net().RecordFileNames())
            EXPECT_TRUE(EntryNames(site).contains(record)) << record.toStdString();
        main->CloseProject();

        ASSERT_TRUE(Open(site));
        EXPECT_EQ(Net().NodeCount(), 1);
        EXPECT_EQ(Net().ActionCount(), 1);

        const QString copy = Path(name + " 2.avl");
        script.File(TFileChoice::Save, copy);
        main->mnuSaveAsClick();
        EXPECT_TRUE(script.Done());
        main->CloseProject();
        ASSERT_TRUE(Open(copy));
        EXPECT_EQ(Net().NodeCount(), 1);
        main->CloseProject();
    }
}

// Earlier saves wrote "?iNode.qdb" into the header of "Şişli Hastanesi.avl" beside the record file
// "ŞiNode.qdb": the project opens, and its next save names the files it holds.
TEST_F(ProjectFiles, AnArchiveWhoseHeaderLostItsPrefixOpensAndIsSavedWhole)
{
    DialogScript script;
    const QString site = Path(QString::fromUtf8("Şişli Hastanesi.avl"));
    BuildProject(site, 1);
    const QStringList records = Net().RecordFileNames();
    main->CloseProject();

    // The archive as those saves wrote it.
    QTemporaryDir unpacked;
    QList<TZipEntry> entries;
    ASSERT_EQ(ExtractZip(site, unpacked.path(), &entries), TZipResult::Ok);
    QList<TZipSource> files;
    for (const TZipEntry& e : entries) {
        QString entry = e.Name;
        if (entry.endsWith(".qzp")) {
            QByteArray header = ReadBytes(unpacked.filePath(entry));
            for (const QString& record : records)
                header.replace("\r\n" + record.toLatin1() + "\r\n", "\r\n?" + record.mid(1).toLatin1() + "\r\n");
            WriteBytes(unpacked.filePath(entry), header);
        } else if (records.contains(entry)) {
            entry = QString::fromUtf8("Ş") + entry.mid(1);
            ASSERT_TRUE(QFile::rename(unpacked.filePath(e.Name), unpacked.filePath(entry)));
        }
        files.append({entry, unpacked.filePath(entry)});
    }
    ASSERT_EQ(WriteZip(site, files), TZipResult::Ok);
    ASSERT_EQ(HeaderRecordNames(site).first(), "?iNode.qdb");

    ASSERT_TRUE(Open(site));
    EXPECT_EQ(Net().NodeCount(), 1);
    EXPECT_EQ(Net().ActionCount(), 1);
    EXPECT_EQ(Net().FGroups->RecordCount(), 1);
    EXPECT_EQ(Net().RecordFileNames(), records);
    Save();
    EXPECT_EQ(HeaderRecordNames(site), records.mid(0, 10));
    for (const QString& record : records)
        EXPECT_TRUE(EntryNames(site).contains(record)) << record.toStdString();
    main->CloseProject();
    ASSERT_TRUE(Open(site));
    EXPECT_EQ(Net().FGroups->RecordCount(), 1);
}
