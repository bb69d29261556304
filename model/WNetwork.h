#pragma once
// The open project: its working folder, header file, record file names, counters, user action
// messages, recent texts and notes, and one table object of each top-level kind.
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "model/RecordFileNames.h"
#include "model/WVirtualPanels.h"

class TNetNode;
class TWAction;
class TDisable;
class TTest;
class TGroup;
class TArea;
class TCEMode;
class THeaderReader;

// What the project asks of the main window: its Lite flag and a warning box. The main window
// installs itself; without it the flag is kept here and warnings are collected.
class INetworkHost {
public:
    virtual ~INetworkHost() = default;
    virtual bool IsLiteProject() const = 0;
    virtual void SetLiteProject(bool lite) = 0;
    virtual void ShowWarning(const QString& text) = 0;
    // Validation mended something the user has to keep: the project is modified.
    virtual void SetModified() {}
    // Validation replaced devices: save the project once the open has finished (a save closes and
    // reopens the project, which cannot happen in the middle of the open).
    virtual void SaveProjectAfterOpen() {}
    // One panel's report of the settings validation replaced, shown as a plain message box.
    virtual void ShowValidationReport(const QString& /*text*/) {}
};

// A fault the open found in the stored files: the file, its first record concerned (-1: the file
// as a whole, or the header), how many records in a row share the fault, and what is wrong.
struct TDamageFinding {
    QString File;
    int Record = -1;
    int Count = 1;
    QString What;

    // One line of the list the user is shown: "SiLoop.qdb, record 3: device count 5, devices found 0".
    QString Line() const;
    // A file that ends `bytes` into its record `record`, of `recordSize` bytes.
    static TDamageFinding CutShort(const QString& file, qint64 record, qint64 bytes, int recordSize);
    bool operator==(const TDamageFinding&) const = default;
};

// Open results; the main window words them.
enum TOpenResult : int {
    orOpen = 0,
    orBadHeader = 1,
    orBadCounters = 2,
    orNodeFiles = 3,
    orActionFile = 4,
    orDisableFile = 5,
    orTestFile = 6,
    orCapacity = 16,
    orGroupFile = 17,
    orAreaFile = 18,
    orNoPanel = 19,
};

class TNetwork {
public:
    TNetwork();
    ~TNetwork();
    TNetwork(const TNetwork&) = delete;
    TNetwork& operator=(const TNetwork&) = delete;

    QString FFolder;  // working folder, with a trailing separator
    QString FNodeFile, FLoopFile, FDeviceFile, FSubDevFile, FIOModFile, FIOChanFile, FActionFile, FDisabFile,
        FTestFile, FGroupFile, FAreaFile, FLIOFile, FModeHdrFile, FModeDevFile;
    int FNodeCount = 0;
    int FActionCount = 0;
    int FDisablementCount = 0;
    int FTestCount = 0;
    int FGroupCount = 0;
    int FAreaCount = 0;
    QString FProjectFileName;
    QString FHeaderFileName;
    QString FNotesFileName;
    QString FSiteName;
    QString FCodeVersionText;
    int FDialInTimeout = 0;
    QStringList FUserMessages;
    QStringList FLocationTexts;
    // The virtual-panel assignments the panel editor keeps and the link sends.
    std::vector<TOEMNodesAssignedPanels> FVirtualAssignments;
    std::unique_ptr<TNetNode> FNodes;
    std::unique_ptr<TWAction> FActions;
    std::unique_ptr<TDisable> FDisablements;
    std::unique_ptr<TTest> FTests;
    std::unique_ptr<TGroup> FGroups;
    std::unique_ptr<TArea> FAreas;
    std::unique_ptr<TCEMode> FModes;
    bool FHeaderWriteError = false;  // the last header write failed: the file holds an older header
    // What the last validation told the user, one text per panel, and whether it asked for a save.
    QStringList FValidationReport;
    bool FSaveAfterOpen = false;
    // What the last open (or RepairDamage) found damaged in the files as they were stored, each
    // finding saying what was done about it; empty when the open failed.
    QList<TDamageFinding> FDamage;
    // What the open found wrong in the header before the tables were opened; RepairDamage lists it
    // first.
    QList<TDamageFinding> FHeaderDamage;
    // What the last upgrade found damaged and did about it, told with the open that follows it
    // (which takes it over into FDamage).
    QList<TDamageFinding> FUpgradeDamage;
    // The record file names the last open refused the header for (None when it did not).
    TRecordNameCheck FRefusedNames;

    void SetHost(INetworkHost* host);
    INetworkHost& Host() const;

    // Project files.
    bool CreateProjectFiles(const QString& headerPath, const QString& projectFileName, uint8_t Lite,
                            const QString& notesPath);
    bool WriteHeaderFile(uint8_t Lite);
    static int CheckProjectVersion(const QString& headerPath);
    bool UpgradeProject(const QString& headerPath);
    // Why the last upgrade refused the project before converting anything, for the user; empty when
    // it did not say.
    QString FUpgradeFault;
    int OpenProjectFiles(const QString& headerPath, const QString& projectFileName, const QString& notesPath,
                         bool quickLoad);
    void CloseProject();
    // Once the project is closed for good (a save closes and reopens it), the records held in
    // memory go; nothing while the tables are open.
    void ReleaseRecords();
    bool SaveDevices();
    void TouchAllNodes();
    QString GetFolder() const { return FFolder; }
    QString GetProjectFileName() const { return FProjectFileName; }
    void SetProjectFileName(const QString& name) { FProjectFileName = name; }
    QStringList RecordFileNames() const;
    // Any table whose record file failed a write since it was opened or last written whole, the
    // header's included.
    bool AnyWriteError() const;
    // Writes what the tables' files lack: the tables held in memory, a compaction still owed, and
    // each file that failed writes left behind its records. True when every file holds its table.
    bool SaveTables();

    // Entries, counts and names.
    bool AddNode(const QString& name, const QString& protocol, bool SinglePanel, bool Variant, bool flag3 = false,
                 bool flag4 = false);
    bool AddAction(const QString& name);
    bool AddDisablement(const QString& name);
    bool AddTest(const QString& name);
    bool AddGroup(const QString& name);
    // A copy of the live entry `recNo` under `name` (made unique as an add makes it), written whole
    // in one append and current; False, with nothing added, when it could not be written. A group's
    // copy takes a free group number.
    bool CopyAction(int recNo, const QString& name);
    bool CopyDisablement(int recNo, const QString& name);
    bool CopyTest(int recNo, const QString& name);
    bool CopyGroup(int recNo, const QString& name);
    bool AddArea(const QString& name);
    bool AddMode(const QString& name);
    bool ActionNameExists(const QString& name);
    bool DisablementNameExists(const QString& name);
    bool TestNameExists(const QString& name);
    bool GroupNameExists(const QString& name);
    bool AreaNameExists(const QString& name);
    bool DeleteNode(int recNo);
    bool DeleteAction(int recNo);
    bool DeleteDisablement(int recNo);
    bool DeleteTest(int recNo);
    bool DeleteGroup(int recNo);
    bool DeleteArea(int recNo);
    int NodeCount();
    int ActionCount() const { return FActionCount; }
    int DisablementCount() const { return FDisablementCount; }
    int TestCount() const { return FTestCount; }
    int GroupCount() const { return FGroupCount; }
    int AreaCount() const { return FAreaCount; }
    int ModeCount();
    void AddLocationText(const QString& text);

    // Validation at the end of an open; 0 or an open result.
    int ValidateProject(bool quickCheck);
    // Names, members and the device table put right; steps of the repair the project handling offers.
    void RenameDuplicates();
    int ActionNameUsedElsewhere(const QString& name, int recNo);
    int DisablementNameUsedElsewhere(const QString& name, int recNo);
    int TestNameUsedElsewhere(const QString& name, int recNo);
    int GroupNameUsedElsewhere(const QString& name, int recNo);
    int AreaNameUsedElsewhere(const QString& name, int recNo);
    int ModeNameUsedElsewhere(const QString& name, int recNo);
    void DedupeMembers();
    void RenumberDevice(int index);
    void CompactDevices(int count);
    void RecountDevices();
    // What damage to the stored files leaves behind, found in one pass over the open tables, which
    // are left as they are: records cut short, record numbers other than the record's place,
    // deleted flags other than 0 and 1, texts longer than their field, owner keys that name no
    // owner, channels and panel I/O numbered twice on their owner, modules missing channels,
    // panels whose loops their loop count or kind disagrees with, device addresses outside their
    // loop's or held twice, devices whose points are not where they name them, zones out of range,
    // counts that disagree with the live records they count, and member slots naming no record.
    QList<TDamageFinding> FindDamage();
    // The same pass, setting right each finding as it goes (or, where the program cannot know
    // what was meant, dropping the record and saying what to add again); FDamage then holds what
    // it found. The open runs it before validation. True when anything was written.
    bool RepairDamage();

    static QStringList DefaultUserMessages();
    // The user action messages: the first ten are the input actions' own, the next ten the user's.
    static constexpr int FixedUserMessages = 10;
    static constexpr int UserMessageCount = 20;
    static constexpr int kMaxNodes = 64;
    static constexpr int kMaxEntries = 500;
    // A single-loop panel holds fewer entries, and at most this many cause and effect members in
    // all its actions and disablements together.
    static constexpr int kMaxSinglePanelActions = 40;
    static constexpr int kMaxSinglePanelDisablements = 24;
    static constexpr int kMaxSinglePanelMembers = 750;
    static constexpr int kMaxSinglePanelEntries = 64;
    // A network's entries together hold at most this many cause members, and as many effect members.
    static constexpr int kMaxNetworkMembers = 2000;
    static constexpr int kMaxLocationTexts = 15;

private:
    void SetRecordFileNames(const QString& prefix);
    static QString PrefixOf(const QString& headerPath);
    QString InFolder(const QString& name) const { return FFolder + name; }
    bool RewriteHeader();
    bool CreateTables();
    // The header's values, as OpenProjectFiles reads them (mending a header an earlier release
    // wrote with a line break inside a value); `tailRead` tells whether the lists and the lines
    // after them were read.
    int ReadHeader(const QString& headerPath, const QString& header, bool& tailRead);
    int ReadHeaderValues(THeaderReader&& reader, const QString& header, bool& tailRead);
    int OpenTables(bool tailRead, const QString& prefix, const QString& namedModes);
    void OwnTailFiles(const QString& prefix);

    std::unique_ptr<INetworkHost> m_defaultHost;
    INetworkHost* m_host = nullptr;
};
