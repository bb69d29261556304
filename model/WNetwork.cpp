#include "model/WNetwork.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/HeaderLines.h"
#include "model/RecordFile.h"
#include "model/RecordFileNames.h"
#include "model/TextCodec.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WDisable.h"
#include "model/WEntryNames.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {

const QString kFormatVersion = QStringLiteral("3.10");
// The notes file an open makes beside the header when the project file holds none.
const QString kDefaultNotesFile = QStringLiteral("Notes.txt");

// Keeps the Lite flag while no main window is there to hold it.
class TDefaultHost : public INetworkHost {
public:
    bool IsLiteProject() const override { return m_lite; }
    void SetLiteProject(bool lite) override { m_lite = lite; }
    void ShowWarning(const QString&) override {}

private:
    bool m_lite = false;
};

// Counts a header may carry: beyond these the file is not one a project could have written.
constexpr int kMaxMessages = 100000;
constexpr int kMaxLocationLines = 100000;

const char* const kTableNames[] = {"Node.qdb",  "Loop.qdb",   "Device.qdb", "SubDev.qdb", "IOMod.qdb",
                                   "IOChan.qdb", "Action.qdb", "Disab.qdb",  "Test.qdb",   "LIO.qdb",
                                   "Group.qdb",  "Area.qdb",   "ModeHdr.qdb", "ModeDev.qdb"};

bool heldInWin1252(QStringView character)
{
    return character == u"?" || ToWin1252(character.toString()) != "?";
}

// `text` with each character Windows-1252 cannot hold, or a header line cannot (a line break),
// replaced by one it can: its letter without the accent where it has one ("Ş" gives "S", "İ" gives
// "I"), else '_'. A file name made of it is named in the header as it is.
QString win1252Safe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, len);
        i += len - 1;
        if (heldInWin1252(character) && StorableText(character.toString()) == character) {
            out += character;
            continue;
        }
        const QString base = character.toString().normalized(QString::NormalizationForm_D).left(1);
        out += (!base.isEmpty() && base.at(0).isLetterOrNumber() && heldInWin1252(base)) ? base : QStringLiteral("_");
    }
    return out;
}

// The record file names, in the order of RecordFileNames and kTableNames.
std::array<QString*, std::size(kTableNames)> recordFileFields(TNetwork& net)
{
    return {&net.FNodeFile,  &net.FLoopFile,  &net.FDeviceFile, &net.FSubDevFile,  &net.FIOModFile,
            &net.FIOChanFile, &net.FActionFile, &net.FDisabFile, &net.FTestFile,    &net.FLIOFile,
            &net.FGroupFile, &net.FAreaFile,  &net.FModeHdrFile, &net.FModeDevFile};
}

// Earlier saves named the record files by a prefix the header's Windows-1252 cannot hold: the
// header says "?iNode.qdb" where the archive holds "ŞiNode.qdb". Such a file is taken by the name
// it has, renamed to one the header can hold, so that the next save stores a project that names
// its own files.
void adoptUnheldRecordFiles(TNetwork& net)
{
    const QString folder = net.GetFolder();
    QStringList present;
    for (QString* name : recordFileFields(net)) {
        if (!name->contains(u'?') || QFile::exists(folder + *name))
            continue;
        if (present.isEmpty())
            present = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QStringList held;
        for (const QString& file : present)
            if (file != *name && FromWin1252(ToWin1252(file)) == *name)
                held << file;
        // Two files that differ only there: nothing tells which one the header meant.
        if (held.size() != 1)
            continue;
        const QString safe = win1252Safe(held.front());
        const bool renamed = !QFile::exists(folder + safe) && QFile::rename(folder + held.front(), folder + safe);
        *name = renamed ? safe : held.front();
    }
}

// An earlier release kept a control character typed or pasted into a text (a carriage return
// alone, a tab, a byte the code page has no letter for): the next header write would make it a
// blank unseen, so the open does it, and says so.
void makeHeaderTextsStorable(TNetwork& net, const QString& header)
{
    QStringList made;
    const auto storable = [&made](QString& value, const QString& what) {
        const QString kept = StorableText(value);
        if (kept == value)
            return;
        value = kept;
        made << what;
    };
    storable(net.FSiteName, QStringLiteral("the site name"));
    for (qsizetype i = 0; i < net.FUserMessages.size(); ++i)
        storable(net.FUserMessages[i], QStringLiteral("user message %1").arg(i + 1));
    for (qsizetype i = 0; i < net.FLocationTexts.size(); ++i)
        storable(net.FLocationTexts[i], QStringLiteral("location text %1").arg(i + 1));
    storable(net.FCodeVersionText, QStringLiteral("the code version"));
    if (made.isEmpty())
        return;
    const QString last = made.takeLast();
    const QString all = made.isEmpty() ? last : made.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    net.FHeaderDamage.append({header, -1, 1, QStringLiteral("a control character inside %1; made a blank").arg(all)});
}

template <typename Table>
bool nameExistsIn(Table* table, const QString& name)
{
    return table && FindNameHolder(*table, name, -1) >= 0;
}

// The name itself when free; else the first free of name(1) to name(40), the base shortened so
// the whole stays within the 40 characters a name holds; the name itself when all are taken.
template <typename Table>
QString uniqueNameIn(Table* table, const QString& wanted)
{
    const QString name = wanted.left(40);
    if (!nameExistsIn(table, name))
        return name;
    for (int n = 1; n <= 40; ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        const QString candidate = name.left(40 - suffix.size()) + suffix;
        if (!nameExistsIn(table, candidate))
            return candidate;
    }
    return name;
}
}  // namespace

TNetwork::TNetwork() : m_defaultHost(std::make_unique<TDefaultHost>()), m_host(m_defaultHost.get()) {}

TNetwork::~TNetwork() = default;

void TNetwork::SetHost(INetworkHost* host)
{
    m_host = host ? host : m_defaultHost.get();
}

INetworkHost& TNetwork::Host() const
{
    return *m_host;
}

QStringList TNetwork::DefaultUserMessages()
{
    QStringList messages;
    for (int action = 0; action < FixedUserMessages; ++action) {
        QString name;
        GetInputActionName(action, name);
        messages << name;
    }
    for (int n = 1; n <= UserMessageCount - FixedUserMessages; ++n)
        messages << QStringLiteral("User Message%1").arg(n, 2, 10, QChar(u'0'));
    return messages;
}

QString TNetwork::PrefixOf(const QString& headerPath)
{
    // The first two characters of the file name: "Site1.qzp" gives "Si", "A.qzp" gives "A.". The
    // header names the record files in Windows-1252, so the prefix is one it holds: "Şişli.qzp"
    // gives "Si", not the "?i" no file of the project is named.
    return win1252Safe(QFileInfo(headerPath).fileName().left(2));
}

void TNetwork::SetRecordFileNames(const QString& prefix)
{
    const auto fields = recordFileFields(*this);
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i] = prefix + QString::fromLatin1(kTableNames[i]);
}

QStringList TNetwork::RecordFileNames() const
{
    return {FNodeFile, FLoopFile,   FDeviceFile, FSubDevFile, FIOModFile, FIOChanFile,  FActionFile,
            FDisabFile, FTestFile,  FLIOFile,    FGroupFile,  FAreaFile,  FModeHdrFile, FModeDevFile};
}

bool TNetwork::WriteHeaderFile(uint8_t Lite)
{
    QStringList lines;
    if (Lite == 1)
        lines << gLiteTitle;
    else
        lines << (GetProductMode() == 1 ? gSinglePanelTitle : gProductTitle);
    lines << gProgramVersion << kFormatVersion << FSiteName << FNodeFile << FLoopFile << FDeviceFile << FSubDevFile
          << FIOModFile << FIOChanFile << FActionFile << FDisabFile << FTestFile << FLIOFile
          << QString::number(FNodeCount) << QString::number(FActionCount) << QString::number(FDisablementCount)
          << QString::number(FTestCount) << QString::number(FUserMessages.size()) << FUserMessages
          << QString::number(FLocationTexts.size()) << FLocationTexts << QString::number(FDialInTimeout)
          << QString::number(FGroupCount) << FGroupFile << QString::number(FAreaCount) << FAreaFile
          << FModeHdrFile << FModeDevFile << FCodeVersionText;
    QByteArray bytes;
    // One value a line, whatever a caller left in a value.
    for (const QString& line : lines)
        bytes += ToWin1252(StorableText(line)) + "\r\n";
    // A header written whole mends a write that failed before it.
    FHeaderWriteError = !ReplaceFileContents(FHeaderFileName, bytes);
    return !FHeaderWriteError;
}

bool TNetwork::RewriteHeader()
{
    return WriteHeaderFile(Host().IsLiteProject() ? 1 : 0);
}

bool TNetwork::CreateTables()
{
    FNodes = std::make_unique<TNetNode>();
    if (!FNodes->CreateFile({InFolder(FNodeFile), InFolder(FLoopFile), InFolder(FDeviceFile), InFolder(FSubDevFile),
                             InFolder(FIOModFile), InFolder(FIOChanFile), InFolder(FLIOFile)}))
        return false;
    FActions = std::make_unique<TWAction>();
    if (!FActions->CreateFile(InFolder(FActionFile)))
        return false;
    FDisablements = std::make_unique<TDisable>();
    if (!FDisablements->CreateFile(InFolder(FDisabFile)))
        return false;
    FTests = std::make_unique<TTest>();
    if (!FTests->CreateFile(InFolder(FTestFile)))
        return false;
    FGroups = std::make_unique<TGroup>();
    if (!FGroups->CreateFile(InFolder(FGroupFile)))
        return false;
    FAreas = std::make_unique<TArea>();
    if (!FAreas->CreateFile(InFolder(FAreaFile)))
        return false;
    FModes = std::make_unique<TCEMode>();
    return FModes->CreateFile(InFolder(FModeHdrFile), InFolder(FModeDevFile));
}

bool TNetwork::CreateProjectFiles(const QString& headerPath, const QString& projectFileName, uint8_t Lite,
                                  const QString& notesPath)
{
    const QFileInfo header(headerPath);
    const QString folder = header.absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return false;
    FHeaderFileName = headerPath;
    FNotesFileName = notesPath;
    FFolder = folder + u'/';
    SetRecordFileNames(PrefixOf(headerPath));
    FSiteName = header.completeBaseName();
    FCodeVersionText.clear();
    FDialInTimeout = 0;
    FNodeCount = FActionCount = FDisablementCount = FTestCount = FGroupCount = FAreaCount = 0;
    FLocationTexts.clear();
    FUserMessages = DefaultUserMessages();
    FHeaderWriteError = false;
    WriteHeaderFile(Lite);
    if (!CreateTables())
        return false;
    FProjectFileName = projectFileName;
    return true;
}

int TNetwork::CheckProjectVersion(const QString& headerPath)
{
    THeaderReader reader(headerPath);
    QString line;
    if (!reader.Next(line) || !reader.Next(line) || !reader.Next(line))
        return 2;
    if (line == kFormatVersion)
        return 0;
    static const QStringList older = {"1.15", "1.16", "1.17", "1.18", "1.19", "1.21",
                                      "1.22", "1.23", "1.24", "1.25", "1.99"};
    return older.contains(line) ? 1 : 2;
}

namespace {
// What an older project needs, by the format version its header names.
struct TUpgradePlan {
    const char* Version;
    int PanelSize;          // the panel record size that version wrote
    bool DeviceFile29;      // device records of 29 bytes
    int RenumberPasses;     // the type renumbering passes still due: 3, 2, 1 or 0 (the last ones)
    bool LoopFile51;        // loop records of 51 bytes
    bool ScaleZones;        // zone lists still in their old scale
    int ActionSize;         // 0 when the action file is already current
    int DisableSize;
    int TestSize;
};

const TUpgradePlan kUpgradePlans[] = {
    // version  panel  dev29  renum  loop51 scale  action  disable  test
    {"1.15", 169, true, 3, true, false, 51324, 66404, 0},
    {"1.16", 681, true, 3, true, true, 44924, 63204, 24521},
    {"1.17", 809, true, 3, true, false, 44924, 63204, 24521},
    {"1.18", 823, true, 3, true, false, 44924, 63204, 24521},
    {"1.19", 823, false, 3, true, false, 51324, 66404, 27721},
    {"1.21", 838, false, 2, true, false, 51324, 66404, 27721},
    {"1.22", 838, false, 1, true, false, 51324, 66404, 27721},
    {"1.23", 838, false, 1, false, false, 51324, 66404, 27721},
    {"1.24", 838, false, 0, false, false, 51324, 66404, 27721},
    {"1.25", 1102, false, 0, false, false, 51324, 66404, 27721},
    {"1.99", 1102, false, 0, false, false, 51324, 66404, 27721},
};

const TUpgradePlan* planFor(const QString& version)
{
    for (const TUpgradePlan& plan : kUpgradePlans)
        if (version == QLatin1String(plan.Version))
            return &plan;
    return nullptr;
}

// A record file the plan converts: its place among the header's ten names, the record size its
// version wrote and the size this release writes.
struct TConvertedFile {
    int Name;
    qint64 OldSize;
    qint64 NewSize;
};

std::vector<TConvertedFile> convertedFiles(const TUpgradePlan& plan)
{
    enum { Panel, Loop, Device, SubDevice, Module, Channel, Action, Disable, Test, LocalIO };
    std::vector<TConvertedFile> files{{Panel, plan.PanelSize, qint64(sizeof(RNodeRec))}};
    if (plan.PanelSize == 169)
        files.push_back({Module, sizeof(RIOModuleRec23), sizeof(RIOModuleRec)});
    if (plan.PanelSize < 823) {
        files.push_back({LocalIO, sizeof(RLocalIORec90), sizeof(RLocalIORec)});
        files.push_back({Channel, sizeof(RIOChannelRec88), sizeof(RIOChannelRec)});
        files.push_back({SubDevice, sizeof(RSubDeviceRec103), sizeof(RSubDeviceRec)});
    }
    if (plan.DeviceFile29)
        files.push_back({Device, sizeof(RDeviceRec29), sizeof(RDeviceRec)});
    if (plan.LoopFile51)
        files.push_back({Loop, sizeof(RLoopRec51), sizeof(RLoopRec)});
    if (plan.ActionSize)
        files.push_back({Action, plan.ActionSize, sizeof(RActionRec)});
    if (plan.DisableSize)
        files.push_back({Disable, plan.DisableSize, sizeof(RDisableRec)});
    if (plan.TestSize)
        files.push_back({Test, plan.TestSize, sizeof(RTestRec)});
    return files;
}

// A file the header's version would convert whose size is no whole number of that version's
// records but is of this release's: a header of an older version beside files already current.
// Converting it would read its records at the wrong size and scramble them. Empty when every file
// may be of the header's version (a size both could have is converted, as its version says).
QString currentFileUnderOlderHeader(const QString& folder, const QString* names, const TUpgradePlan& plan)
{
    for (const TConvertedFile& file : convertedFiles(plan)) {
        const QString& name = names[file.Name];
        const qint64 size = QFileInfo(folder + name).size();
        if (size > 0 && size % file.OldSize != 0 && size % file.NewSize == 0)
            return QStringLiteral("The header gives version %1, but \"%2\" holds %3 bytes: %4 records of this "
                                  "release's %5 bytes, and no whole number of the %6-byte records of version %1. "
                                  "The header does not match its files; nothing was converted.")
                .arg(QLatin1String(plan.Version), name)
                .arg(size)
                .arg(size / file.NewSize)
                .arg(file.NewSize)
                .arg(file.OldSize);
    }
    return QString();
}
}  // namespace

bool TNetwork::UpgradeProject(const QString& headerPath)
{
    FUpgradeFault.clear();
    FUpgradeDamage.clear();
    FUserMessages.clear();
    FLocationTexts.clear();
    FHeaderFileName = headerPath;
    FFolder = QFileInfo(headerPath).absolutePath() + u'/';
    FGroupCount = FAreaCount = 0;
    FGroupFile.clear();
    FAreaFile.clear();
    FModeHdrFile.clear();
    FModeDevFile.clear();
    FCodeVersionText.clear();
    FDialInTimeout = 0;

    THeaderReader reader(headerPath);
    const QString product = reader.Line();
    const bool lite = product == gLiteTitle;
    const bool singlePanel = product == gSinglePanelTitle;
    if (!(product == gProductTitle || lite || singlePanel || product == QStringLiteral("USA ") + gProductTitle))
        return false;
    reader.Line();
    const QString version = reader.Line();
    const TUpgradePlan* plan = planFor(version);
    if (!plan)
        return false;

    QString siteName;
    QString names[10];
    int counts[4] = {0, 0, 0, 0};
    const int countLimits[4] = {kMaxNodes, kMaxEntries, kMaxEntries, kMaxEntries};
    if (!reader.Next(siteName))
        return false;
    for (QString& name : names)
        if (!reader.Next(name))
            return false;
    for (int i = 0; i < 4; ++i)
        if (!reader.Count(counts[i], countLimits[i]))
            return false;

    int m = 0;
    QStringList messages;
    if (!reader.Count(m, kMaxMessages) || !reader.Lines(m, &messages))
        return false;
    bool recreateMessages = false;
    if (m < 20) {
        recreateMessages = true;
        messages.clear();
        for (int action = 0; action <= 9; ++action) {
            QString name;
            GetInputActionName(action, name);
            messages << name;
        }
        for (int n = 0; n <= 10; ++n)
            messages << QStringLiteral("User Message%1").arg(n);
    }
    int k = 0;
    QStringList locations;
    if (!reader.Count(k, kMaxLocationLines) || !reader.Lines(k, &locations))
        return false;

    const double v = StrToFloatLenient(version);
    int dialIn = 0;
    int groupCount = 0, areaCount = 0;
    QString groupFile, areaFile;
    if (v > 1.19) {
        if (!reader.Count(dialIn, INT32_MAX, true))
            return false;
    }
    if (version == QStringLiteral("1.99")) {
        if (!reader.Count(groupCount, kMaxEntries, true) || !reader.Next(groupFile)
            || !reader.Count(areaCount, kMaxEntries, true) || !reader.Next(areaFile))
            return false;
    }
    if (dialIn > 3)
        dialIn = 0;

    // Nothing is converted from a size its version did not write, nor two tables' records in one
    // file (or the header's lines) as the records of each.
    FUpgradeFault = CheckRecordFilesApart(QStringList(std::begin(names), std::end(names)),
                                          QFileInfo(headerPath).fileName(), QString())
                        .What;
    if (FUpgradeFault.isEmpty())
        FUpgradeFault = currentFileUnderOlderHeader(FFolder, names, *plan);
    if (!FUpgradeFault.isEmpty())
        return false;

    // Everything is read: take it over, then convert the files.
    if (recreateMessages)
        Host().ShowWarning(QStringLiteral(
            "The User Action Messages were found to be invalid, and were recreated. You may need to re-add them."));
    FSiteName = siteName;
    QString* fields[] = {&FNodeFile, &FLoopFile, &FDeviceFile, &FSubDevFile, &FIOModFile,
                         &FIOChanFile, &FActionFile, &FDisabFile, &FTestFile, &FLIOFile};
    for (int i = 0; i < 10; ++i)
        *fields[i] = names[i];
    FNodeCount = counts[0];
    FActionCount = counts[1];
    FDisablementCount = counts[2];
    FTestCount = counts[3];
    FUserMessages = messages;
    FLocationTexts = locations;
    FDialInTimeout = dialIn;
    FGroupCount = groupCount;
    FGroupFile = groupFile;
    FAreaCount = areaCount;
    FAreaFile = areaFile;
    FNodes = std::make_unique<TNetNode>();
    FActions = std::make_unique<TWAction>();
    FDisablements = std::make_unique<TDisable>();
    FTests = std::make_unique<TTest>();

    // A file that ends inside a record keeps its whole records only: what is dropped is told.
    TUpgradeDropWatch dropped;
    // The panel file is converted once, from the size its version wrote.
    const QString node = InFolder(FNodeFile);
    bool ok = true;
    switch (plan->PanelSize) {
    case 169:
        ok = TNetNode::Upgrade169(node, InFolder(FIOModFile)) && TNetNode::Upgrade681(node)
             && TNetNode::Upgrade809(node, InFolder(FLIOFile), InFolder(FIOChanFile), InFolder(FSubDevFile));
        break;
    case 681:
        ok = TNetNode::Upgrade681(node)
             && TNetNode::Upgrade809(node, InFolder(FLIOFile), InFolder(FIOChanFile), InFolder(FSubDevFile));
        break;
    case 809:
        ok = TNetNode::Upgrade809(node, InFolder(FLIOFile), InFolder(FIOChanFile), InFolder(FSubDevFile));
        break;
    case 823:  // converted with the first renumbering pass, once the device file is current
        break;
    case 838:
        ok = TNetNode::Upgrade838(node);
        break;
    case 1102:
        ok = TNetNode::Upgrade1102(node);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    if (plan->DeviceFile29 && !TNetNode::UpgradeDeviceFile(InFolder(FDeviceFile)))
        return false;
    // The type renumbering passes still due, in their order; an 823-byte panel file is converted
    // together with the first.
    static const bool passes[3][2] = {{false, false}, {true, false}, {true, true}};
    for (int p = 3 - plan->RenumberPasses; p < 3; ++p) {
        const QString device = InFolder(FDeviceFile);
        const bool done = (p == 0 && plan->PanelSize == 823)
                              ? TNetNode::Upgrade823(node, device, false, false)
                              : TDevice::RenumberTypes(device, passes[p][0], passes[p][1]);
        if (!done)
            return false;
    }
    if (plan->PanelSize < 838 && !TNetNode::GiveLaterStepValues(node, std::min(plan->PanelSize, 823)))
        return false;
    if (plan->LoopFile51 && !TNetNode::UpgradeLoopFile(InFolder(FLoopFile)))
        return false;
    if (plan->ScaleZones
        && !(TWAction::ScaleZones(InFolder(FActionFile)) && TDisable::ScaleZones(InFolder(FDisabFile))
             && TTest::ScaleZones(InFolder(FTestFile))))
        return false;
    if (plan->ActionSize == 51324 && !TWAction::Upgrade51324(InFolder(FActionFile)))
        return false;
    if (plan->ActionSize == 44924 && !TWAction::Upgrade44924(InFolder(FActionFile)))
        return false;
    if (plan->TestSize == 24521 && !TTest::Upgrade24521(InFolder(FTestFile)))
        return false;
    if (plan->TestSize == 27721 && !TTest::Upgrade27721(InFolder(FTestFile)))
        return false;
    if (plan->DisableSize == 63204 && !TDisable::Upgrade63204(InFolder(FDisabFile)))
        return false;
    if (plan->DisableSize == 66404 && !TDisable::Upgrade66404(InFolder(FDisabFile)))
        return false;

    // The project keeps its kind.
    if (singlePanel)
        SetProductMode(1);
    if (!WriteHeaderFile(lite ? 1 : 0))
        return false;
    for (const TDroppedPartRecord& d : dropped.Dropped())
        FUpgradeDamage.append(
            TDamageFinding::CutShort(QFileInfo(d.Path).fileName(), d.Record, d.Bytes, d.RecordSize));
    return true;
}

int TNetwork::OpenProjectFiles(const QString& headerPath, const QString& projectFileName, const QString& notesPath,
                               bool quickLoad)
{
    Q_UNUSED(quickLoad);  // only "3.10" gets this far, and validation then always runs its quick form
    FFolder.clear();
    FProjectFileName.clear();
    FNodeFile.clear();
    FActionFile.clear();
    FDisabFile.clear();
    FTestFile.clear();
    FGroupFile.clear();
    FAreaFile.clear();
    FModeHdrFile.clear();
    FModeDevFile.clear();
    FUserMessages.clear();
    FLocationTexts.clear();
    FHeaderFileName = headerPath;
    FNotesFileName = notesPath;
    FFolder = QFileInfo(headerPath).absolutePath() + u'/';
    FProjectFileName = projectFileName;
    FHeaderWriteError = false;
    FDamage.clear();
    FHeaderDamage.clear();
    FRefusedNames = {};
    // What the upgrade before this open dropped is told with it, once.
    const QList<TDamageFinding> upgraded = std::exchange(FUpgradeDamage, {});
    const QString header = QFileInfo(headerPath).fileName();

    bool tailRead = false;
    if (const int read = ReadHeader(headerPath, header, tailRead); read != orOpen)
        return read;
    // A name that leaves the working folder, or that the next header write would change, is
    // refused before any file is opened: the caller tells which (CheckRecordFileNames).
    FRefusedNames = CheckRecordFileNames(RecordFileNames());
    if (FRefusedNames.Fault != TRecordNameFault::None)
        return orBadHeader;

    adoptUnheldRecordFiles(*this);
    // The end of the header names the last four tables' files: where it was written wrong, each
    // takes its own file. A mode change file named that the project lacks refuses the open below.
    const QString prefix = PrefixOf(headerPath);
    const QString namedModes = tailRead ? FModeHdrFile : QString();
    if (tailRead)
        OwnTailFiles(prefix);
    // Two tables on one file, or a table on the header or the notes, would write over each other:
    // refused before any file is opened, the caller telling which.
    FRefusedNames = CheckRecordFilesApart(RecordFileNames(), header,
                                          FNotesFileName.isEmpty() ? kDefaultNotesFile
                                                                   : QFileInfo(FNotesFileName).fileName());
    if (FRefusedNames.Fault != TRecordNameFault::None)
        return orBadHeader;
    const int code = OpenTables(tailRead, prefix, namedModes);
    if (code != orOpen)
        return code;

    // The notes are read by the notes pane alone; the model only makes sure the file exists.
    if (FNotesFileName.isEmpty()) {
        FNotesFileName = FFolder + kDefaultNotesFile;
        QFile notes(FNotesFileName);
        notes.open(QIODevice::WriteOnly);
    }
    // Damage is looked for in the files as they were stored and set right before validation runs:
    // validation judges a panel by its loops and keys, and would hide what damage did to them
    // (a loop count it cannot take makes a panel one without loops). What was found counts only
    // for a project that opens.
    RepairDamage();
    FDamage = upgraded + FDamage;
    const int validated = ValidateProject(true);
    if (validated != orOpen)
        FDamage.clear();
    return validated;
}

int TNetwork::ReadHeader(const QString& headerPath, const QString& header, bool& tailRead)
{
    QByteArray bytes;
    if (QFile file(headerPath); file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const int groupCount = FGroupCount, areaCount = FAreaCount;
    const QString codeVersion = FCodeVersionText;
    int read = ReadHeaderValues(THeaderReader(THeaderReader::LinesOf(bytes)), header, tailRead);
    // The messages the program always writes as they are; one found changed was moved by a break.
    const QStringList fixed = DefaultUserMessages().mid(0, FixedUserMessages);
    const bool fixedInPlace = FUserMessages.mid(0, FixedUserMessages) == fixed.mid(0, FUserMessages.size());
    if (read == orBadCounters || (read == orOpen && (!tailRead || !fixedInPlace))) {
        // An earlier release wrote a line break typed into a value as it was: the header's lines
        // no longer stood one value each, and the open failed, lost the lists after the break or
        // read each message after it as the one before.
        QStringList tables;
        for (const char* table : kTableNames)
            tables << QString::fromLatin1(table);
        const TMendedHeader mended = MendHeaderLines(bytes, tables);
        bool mendedTail = false;
        if (!mended.Lines.isEmpty()
            && ReadHeaderValues(THeaderReader(mended.Lines), header, mendedTail) == orOpen && mendedTail) {
            read = orOpen;
            tailRead = true;
            FHeaderDamage.append({header, -1, 1,
                                  QStringLiteral("a line break inside %1; joined with a blank")
                                      .arg(mended.Mended.join(QStringLiteral(" and ")))});
        } else if (!mended.Lines.isEmpty()) {
            FGroupCount = groupCount;
            FAreaCount = areaCount;
            FCodeVersionText = codeVersion;
            read = ReadHeaderValues(THeaderReader(THeaderReader::LinesOf(bytes)), header, tailRead);
        }
    }
    if (read == orOpen)
        makeHeaderTextsStorable(*this, header);
    return read;
}

int TNetwork::ReadHeaderValues(THeaderReader&& reader, const QString& header, bool& tailRead)
{
    FHeaderDamage.clear();
    tailRead = false;
    const QString product = reader.Line();
    if (product.isEmpty() || !(product == gProductTitle || product == gLiteTitle || product == gSinglePanelTitle))
        return orBadHeader;
    Host().SetLiteProject(product == gLiteTitle);
    if (product == gSinglePanelTitle) {
        // The project file's kind, which the open was started in, is the user's own choice; one
        // line of the header is not.
        if (ProductModeOfProjectFile(FProjectFileName) == 0 && GetProductMode() == 0)
            FHeaderDamage.append({header, -1, 1,
                                  QStringLiteral("product line \"%1\" in a network project file; taken as a network "
                                                 "project")
                                      .arg(product)});
        else
            SetProductMode(1);
    }
    reader.Line();
    if (reader.Line() != kFormatVersion)
        return orBadHeader;

    QString* fields[] = {&FSiteName, &FNodeFile, &FLoopFile, &FDeviceFile, &FSubDevFile, &FIOModFile,
                         &FIOChanFile, &FActionFile, &FDisabFile, &FTestFile, &FLIOFile};
    for (QString* field : fields)
        if (!reader.Next(*field))
            return orBadCounters;
    int* counters[] = {&FNodeCount, &FActionCount, &FDisablementCount, &FTestCount};
    const int limits[] = {kMaxNodes, kMaxEntries, kMaxEntries, kMaxEntries};
    for (int i = 0; i < 4; ++i)
        if (!reader.Count(*counters[i], limits[i]))
            return orBadCounters;

    // The rest of the header; a failure here is not an open failure, but what could not be read
    // is not made up either.
    int m = 0, k = 0, dialIn = 0;
    QStringList messages, locations;
    tailRead = reader.Count(m, kMaxMessages) && reader.Lines(m, &messages) && reader.Count(k, kMaxLocationLines)
                    && reader.Lines(k, &locations);
    FUserMessages = messages;
    FLocationTexts = locations;
    tailRead = tailRead && reader.Count(dialIn, INT32_MAX, true);
    const QString dialInLine = reader.LastLine();
    tailRead = tailRead && reader.Count(FGroupCount, kMaxEntries, true) && reader.Next(FGroupFile)
               && reader.Count(FAreaCount, kMaxEntries, true) && reader.Next(FAreaFile) && reader.Next(FModeHdrFile)
               && reader.Next(FModeDevFile);
    if (tailRead) {
        reader.Next(FCodeVersionText);  // the last line, which may be missing when it was empty
        FDialInTimeout = dialIn > 3 ? 0 : dialIn;
        // The choice is written as its one digit: a line read leniently as another choice, or as
        // none, is written back as the choice taken.
        if (dialInLine != QString::number(FDialInTimeout))
            FHeaderDamage.append(
                {header, -1, 1,
                 QStringLiteral("the dial-in time-out choice \"%1\", not one of \"0\" to \"3\"; set to %2")
                     .arg(dialInLine)
                     .arg(FDialInTimeout)});
        // Lines past the last one: a line of the tail written twice pushes the last one down, so
        // the code version is the last line there is.
        if (const int extra = reader.Left(); extra > 0) {
            while (reader.Left() > 0)
                reader.Next(FCodeVersionText);
            FHeaderDamage.append(
                {header, -1, 1,
                 QStringLiteral("%1 after its last line; dropped, the code version taken from the last")
                     .arg(extra == 1 ? QStringLiteral("one line") : QStringLiteral("%1 lines").arg(extra))});
        }
    } else {
        FDialInTimeout = 0;
    }
    if (FLocationTexts.size() > kMaxLocationTexts)
        FLocationTexts = FLocationTexts.mid(0, kMaxLocationTexts);

    return orOpen;
}

int TNetwork::OpenTables(bool tailRead, const QString& prefix, const QString& namedModes)
{
    if (!FNodes)
        FNodes = std::make_unique<TNetNode>();
    if (!FNodes->OpenFile({InFolder(FNodeFile), InFolder(FLoopFile), InFolder(FDeviceFile), InFolder(FSubDevFile),
                           InFolder(FIOModFile), InFolder(FIOChanFile), InFolder(FLIOFile)}))
        return orNodeFiles;
    if (!FActions)
        FActions = std::make_unique<TWAction>();
    if (!FActions->OpenFile(InFolder(FActionFile)))
        return orActionFile;
    if (!FDisablements)
        FDisablements = std::make_unique<TDisable>();
    if (!FDisablements->OpenFile(InFolder(FDisabFile)))
        return orDisableFile;
    if (!FTests)
        FTests = std::make_unique<TTest>();
    if (!FTests->OpenFile(InFolder(FTestFile)))
        return orTestFile;

    // A group, area or mode file the header names is opened; one it does not name is made new,
    // but never over a file of the default name when the header's end could not be read.
    const auto existing = [this](const QString& name) { return !name.isEmpty() && QFile::exists(InFolder(name)); };
    // The header counts no mode changes: a mode change file it names (`namedModes`) that the
    // project lacks would otherwise be made anew, empty, with nothing to tell that its mode changes
    // are gone.
    if (!FGroups)
        FGroups = std::make_unique<TGroup>();
    if (existing(FGroupFile)) {
        if (!FGroups->OpenFile(InFolder(FGroupFile)))
            return orGroupFile;
    } else {
        FGroupFile = prefix + QStringLiteral("Group.qdb");
        if (!tailRead && QFile::exists(InFolder(FGroupFile)))
            return orGroupFile;
        FGroups->CreateFile(InFolder(FGroupFile));
    }
    if (!FAreas)
        FAreas = std::make_unique<TArea>();
    if (existing(FAreaFile)) {
        if (!FAreas->OpenFile(InFolder(FAreaFile)))
            return orAreaFile;
    } else {
        FAreaFile = prefix + QStringLiteral("Area.qdb");
        if (!tailRead && QFile::exists(InFolder(FAreaFile)))
            return orAreaFile;
        FAreas->CreateFile(InFolder(FAreaFile));
    }
    if (!FModes)
        FModes = std::make_unique<TCEMode>();
    if (existing(FModeHdrFile)) {
        if (!FModes->OpenFile(InFolder(FModeHdrFile), InFolder(FModeDevFile)))
            return orNodeFiles;
    } else {
        if (!namedModes.isEmpty() && FModeHdrFile == namedModes)
            return orNodeFiles;
        FModeHdrFile = prefix + QStringLiteral("ModeHdr.qdb");
        FModeDevFile = prefix + QStringLiteral("ModeDev.qdb");
        if (!tailRead && (QFile::exists(InFolder(FModeHdrFile)) || QFile::exists(InFolder(FModeDevFile))))
            return orNodeFiles;
        FModes->CreateFile(InFolder(FModeHdrFile), InFolder(FModeDevFile));
    }
    return orOpen;
}

// Each of the header's last four tables on a file of its own. A line of the header's end written
// twice gives a table the name of another table's file, or of no file: two tables on one file
// write over each other, and a new file would be made over the table's own. Such a table takes
// the file of its own name when the project holds one, else a new one.
void TNetwork::OwnTailFiles(const QString& prefix)
{
    const QString header = QFileInfo(FHeaderFileName).fileName();
    const auto files = recordFileFields(*this);
    constexpr size_t kFiles = std::size(kTableNames);
    constexpr size_t kFirstTail = 10;
    const auto own = [&prefix](size_t i) { return prefix + QString::fromLatin1(kTableNames[i]); };
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const auto there = [this](const QString& name) { return QFile::exists(InFolder(name)); };
    // Another table's file, or the name another table's file has in a sound project.
    const auto others = [&](size_t i, const QString& name) {
        for (size_t j = 0; j < kFiles; ++j)
            if (j != i && (same(*files[j], name) || same(own(j), name)))
                return true;
        return false;
    };
    // A file of the project that two of these tables name, and that is the own file of no table:
    // nothing tells whose it is, and taking it for one of them loses the other's records. Each keeps
    // the name, and the open refuses the file for two tables.
    const auto unclaimed = [&](size_t i, const QString& name) {
        bool shared = false, present = there(name);
        for (size_t j = kFirstTail; j < kFiles; ++j) {
            if (j == i || !same(*files[j], name))
                continue;
            shared = true;
            present = present || there(*files[j]);
        }
        for (size_t j = 0; j < kFiles && shared; ++j)
            shared = !same(own(j), name);
        return shared && present;
    };
    // A name that is empty, or that differs from the file's own only in case, names no file here:
    // the table's own file is taken rather than a new one made over it.
    std::array<bool, kFiles> moving{};
    for (size_t i = kFirstTail; i < kFiles; ++i) {
        const QString& name = *files[i];
        if (name.isEmpty())
            moving[i] = there(own(i));
        else
            moving[i] = name != own(i) && !unclaimed(i, name)
                        && (others(i, name) || (!there(name) && there(own(i))));
    }
    for (size_t i = kFirstTail; i < kFiles; ++i) {
        if (!moving[i])
            continue;
        // The file of its own name is another table's that stays: nothing here can tell them apart.
        bool held = false;
        for (size_t j = 0; j < kFiles; ++j)
            held = held || (j != i && !moving[j] && same(*files[j], own(i)));
        if (held)
            continue;
        const QString taken = there(own(i)) ? QStringLiteral("\"%1\" taken, the project's own").arg(own(i))
                                            : QStringLiteral("a new one made, \"%1\"").arg(own(i));
        const QString kind = RecordTableKind(qsizetype(i));
        if (files[i]->isEmpty()) {
            FHeaderDamage.append({header, -1, 1, QStringLiteral("the %1 file line empty; %2").arg(kind, taken)});
        } else {
            const QString what = others(i, *files[i]) ? QStringLiteral("the file of another table")
                                                      : QStringLiteral("a file the project lacks");
            FHeaderDamage.append(
                {header, -1, 1, QStringLiteral("the %1 file named \"%2\", %3; %4").arg(kind, *files[i], what, taken)});
        }
        *files[i] = own(i);
    }
}

void TNetwork::CloseProject()
{
    if (FNodes)
        FNodes->CloseFile();
    if (FActions)
        FActions->CloseFile();
    if (FDisablements)
        FDisablements->CloseFile();
    if (FTests)
        FTests->CloseFile();
    if (FGroups)
        FGroups->CloseFile();
    if (FAreas)
        FAreas->CloseFile();
    if (FModes)
        FModes->CloseFile();
    FUserMessages.clear();
    FLocationTexts.clear();
}

void TNetwork::ReleaseRecords()
{
    TDevice* devices = FNodes && FNodes->FLoops ? FNodes->FLoops->FDevices.get() : nullptr;
    if (devices && !devices->IsOpen())
        devices->ReleaseRecords();
}

bool TNetwork::SaveDevices()
{
    return FNodes ? FNodes->SaveFile() : true;
}

void TNetwork::TouchAllNodes()
{
    if (!FNodes || !FNodes->IsOpen())
        return;
    for (bool found = FNodes->First(); found; found = FNodes->Next(FNodes->FRecNo))
        FNodes->Touch();
}

namespace {
// Every record table the project has open, each once.
template <typename Visit>
void forEachTable(const TNetwork& net, Visit visit)
{
    const auto each = [&visit](const auto& table) {
        if (table)
            visit(*table);
    };
    if (TNetNode* nodes = net.FNodes.get()) {
        visit(*nodes);
        if (TLoop* loops = nodes->FLoops.get()) {
            visit(*loops);
            if (TDevice* devices = loops->FDevices.get()) {
                visit(*devices);
                each(devices->FSubDevices);
            }
        }
        if (TIOModule* modules = nodes->FIOModules.get()) {
            visit(*modules);
            each(modules->FChannels);
        }
        each(nodes->FLocalIO);
    }
    each(net.FActions);
    each(net.FDisablements);
    each(net.FTests);
    each(net.FGroups);
    each(net.FAreas);
    if (TCEMode* modes = net.FModes.get()) {
        visit(modes->FHeaders);
        visit(modes->FEntries);
    }
}
}  // namespace

bool TNetwork::AnyWriteError() const
{
    bool error = FHeaderWriteError || (FModes && FModes->WriteError());
    forEachTable(*this, [&error](const auto& table) { error = error || table.FWriteError; });
    return error;
}

bool TNetwork::SaveTables()
{
    SaveDevices();
    if (FModes)
        FModes->SaveFile();
    forEachTable(*this, [](auto& table) {
        if constexpr (requires { table.CatchUpFile(); })
            table.CatchUpFile();
    });
    return !AnyWriteError();
}

// ---- Entries, counts and names ----

bool TNetwork::AddNode(const QString& name, const QString& protocol, bool SinglePanel, bool Variant, bool flag3,
                       bool flag4)
{
    if (FNodeCount >= kMaxNodes)
        return false;
    const bool added = FNodes->AppendRecord(name, protocol, SinglePanel, Variant, flag3, flag4);
    if (added) {
        ++FNodeCount;
        if (Variant) {
            FNodes->SetVariantMarker();
            FNodes->Post();
        }
    }
    RewriteHeader();
    return added;
}

namespace {
// A new entry of the table under `name` made unique, `fill` giving its data, in one write: the
// record is whole or not there.
template <typename Table, typename Fill>
bool addEntry(TNetwork& net, Table* table, int& counter, const QString& name, bool (TNetwork::*rewrite)(), Fill fill)
{
    if (!table)
        return false;
    const QString unique = uniqueNameIn(table, name);
    if (counter >= TNetwork::kMaxEntries)
        return false;
    if (!table->AppendRecord([&](auto& r) {
            fill(r);
            r.Name = unique;
        }))
        return false;
    ++counter;
    (net.*rewrite)();
    return true;
}

constexpr auto kNoMoreData = [](auto&) {};

// A new entry with the data of the live entry `recNo`, under its own number; `then` gives what a
// copy has of its own.
template <typename Table, typename Then>
bool copyEntry(TNetwork& net, Table* table, int& counter, int recNo, const QString& name,
               bool (TNetwork::*rewrite)(), Then then)
{
    auto kept = std::make_unique<std::remove_reference_t<decltype(table->FRecord)>>();
    if (!table || !table->ReadRecord(recNo, *kept) || !Table::IsLive(*kept))
        return false;
    return addEntry(net, table, counter, name, rewrite, [&](auto& r) {
        const auto own = r.RecNo;
        r = *kept;
        r.RecNo = own;
        then(r);
    });
}

template <typename Table>
bool deleteEntry(TNetwork& net, Table* table, int& counter, int recNo, bool (TNetwork::*rewrite)())
{
    if (!table || !table->GotoRecord(recNo) || !table->Delete())
        return false;
    --counter;
    (net.*rewrite)();
    return true;
}

// The panel and the actions name a group by its number: every group has one from the start.
void numberNewGroup(TGroup& groups, RGroupRec& r)
{
    r.GroupNumber = int16_t(FreeGroupNumber(groups, r.RecNo));
}
}  // namespace

bool TNetwork::AddAction(const QString& name)
{
    return addEntry(*this, FActions.get(), FActionCount, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::AddDisablement(const QString& name)
{
    return addEntry(*this, FDisablements.get(), FDisablementCount, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::AddTest(const QString& name)
{
    return addEntry(*this, FTests.get(), FTestCount, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::AddGroup(const QString& name)
{
    return FGroups && addEntry(*this, FGroups.get(), FGroupCount, name, &TNetwork::RewriteHeader,
                               [this](RGroupRec& r) { numberNewGroup(*FGroups, r); });
}

bool TNetwork::CopyAction(int recNo, const QString& name)
{
    return copyEntry(*this, FActions.get(), FActionCount, recNo, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::CopyDisablement(int recNo, const QString& name)
{
    return copyEntry(*this, FDisablements.get(), FDisablementCount, recNo, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::CopyTest(int recNo, const QString& name)
{
    return copyEntry(*this, FTests.get(), FTestCount, recNo, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::CopyGroup(int recNo, const QString& name)
{
    // The copy takes a free number of its own, not its source's.
    return FGroups && copyEntry(*this, FGroups.get(), FGroupCount, recNo, name, &TNetwork::RewriteHeader,
                                [this](RGroupRec& r) { numberNewGroup(*FGroups, r); });
}

bool TNetwork::AddArea(const QString& name)
{
    return addEntry(*this, FAreas.get(), FAreaCount, name, &TNetwork::RewriteHeader, kNoMoreData);
}

bool TNetwork::AddMode(const QString& name)
{
    return FModes && FModes->AppendRecord(name);
}

bool TNetwork::ActionNameExists(const QString& name) { return nameExistsIn(FActions.get(), name); }
bool TNetwork::DisablementNameExists(const QString& name) { return nameExistsIn(FDisablements.get(), name); }
bool TNetwork::TestNameExists(const QString& name) { return nameExistsIn(FTests.get(), name); }
bool TNetwork::GroupNameExists(const QString& name) { return nameExistsIn(FGroups.get(), name); }
bool TNetwork::AreaNameExists(const QString& name) { return nameExistsIn(FAreas.get(), name); }

bool TNetwork::DeleteNode(int recNo)
{
    if (!FNodes || !FNodes->GotoRecord(recNo) || !FNodes->Delete())
        return false;
    --FNodeCount;
    RewriteHeader();
    return true;
}

bool TNetwork::DeleteAction(int recNo)
{
    return deleteEntry(*this, FActions.get(), FActionCount, recNo, &TNetwork::RewriteHeader);
}

bool TNetwork::DeleteDisablement(int recNo)
{
    return deleteEntry(*this, FDisablements.get(), FDisablementCount, recNo, &TNetwork::RewriteHeader);
}

bool TNetwork::DeleteTest(int recNo)
{
    return deleteEntry(*this, FTests.get(), FTestCount, recNo, &TNetwork::RewriteHeader);
}

bool TNetwork::DeleteGroup(int recNo)
{
    // No entry may go on naming a group number that a later group reuses.
    if (!FGroups || !FActions || !FAreas || !DeleteGroupAndReferences(*FGroups, recNo, *FActions, *FAreas))
        return false;
    --FGroupCount;
    RewriteHeader();
    return true;
}

bool TNetwork::DeleteArea(int recNo)
{
    return deleteEntry(*this, FAreas.get(), FAreaCount, recNo, &TNetwork::RewriteHeader);
}

int TNetwork::NodeCount()
{
    if (!FNodes || !FNodes->IsOpen() || FNodes->FRecord.NodeNumber == 0)
        return 0;
    const int remembered = FNodes->FRecNo;
    int count = 0;
    for (bool found = FNodes->First(); found && count <= kMaxNodes; found = FNodes->Next(FNodes->FRecNo))
        ++count;
    if (count > 0) {
        FNodes->First();
        FNodes->GotoRecord(remembered);
    }
    return count;
}

int TNetwork::ModeCount()
{
    if (!FModes)
        return 0;
    int count = 0;
    for (bool found = FModes->First(); found; found = FModes->Next())
        ++count;
    return count;
}

void TNetwork::AddLocationText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    for (const QString& existing : FLocationTexts)
        if (existing.compare(t, Qt::CaseInsensitive) == 0)
            return;
    FLocationTexts.prepend(t);
    while (FLocationTexts.size() > kMaxLocationTexts)
        FLocationTexts.removeLast();
    RewriteHeader();
}
