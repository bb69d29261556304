// The I/O module table: module records, the 16 channels appended with each module, the layouts
// the module types give their channels, lookups and the upgrades of older files.
#include <cstring>
#include <functional>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WIOMod.h"

namespace {

// Drives a module table together with the channel table it owns, FChannels. AppendRecord writes
// one module record and sixteen channel records that carry the module's RecNo as their ModuleKey;
// ApplyTemplate then gives those channels the directions, names and settings of the module type.
// Both tables load records into a shared FRecord buffer, so a find or an append changes what
// earlier references to it show. Layout and upgrade tests bypass the tables and compare raw file
// bytes, the upgrades starting from old records written by hand.
class IOModules : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TIOModule t;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void SetUp() override { ASSERT_TRUE(t.CreateFile(path("IOMod.qdb"), path("IOChan.qdb"))); }

    // Appends a module, lays out its channels and returns its record number.
    uint16_t addModule(int type, uint16_t node = 0, int address = 1)
    {
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that
        // returns void.
        EXPECT_TRUE(t.AppendRecord(node, QStringLiteral("M"), IOModuleAddress(address), IOModuleType(type), false));
        // The append leaves the new module in FRecord; its record number is the key by which its
        // channels are found.
        const uint16_t key = t.FRecord.RecNo;
        // The call names a type but no module, so it depends on where the append has just left the
        // channel table. Keep the two calls together.
        t.FChannels->ApplyTemplate(type);
        return key;
    }
    // The same on emptied files, so that cases do not slow each other's scans down.
    uint16_t freshModule(int type)
    {
        // Creating the files again empties both tables, so the module added next is record 0.
        EXPECT_TRUE(t.CreateFile(path("IOMod.qdb"), path("IOChan.qdb")));
        return addModule(type);
    }
    // Returns a copy, which stays valid when a later find loads another record into the buffer.
    RIOChannelRec channel(uint16_t key, int n)
    {
        EXPECT_TRUE(t.FChannels->FindChannel(key, n)) << "channel " << n;
        return t.FChannels->FRecord;
    }
};

// "Sounder %02d" for first..last, the way the names of a module type are listed.
std::vector<QString> numbered(const char* pattern, int first, int last)
{
    std::vector<QString> out;
    // Both ends are included: 1 to 6 gives six names.
    for (int i = first; i <= last; ++i)
        out.push_back(QString::asprintf(pattern, i));
    return out;
}
// Lets the expected names below be written as sums of runs. The left list is taken by value and
// extended, so chained sums keep their order.
std::vector<QString> operator+(std::vector<QString> a, const std::vector<QString>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<QString> same(const char* text, int count) { return std::vector<QString>(size_t(count), QString::fromLatin1(text)); }

TEST_F(IOModules, RecordsLieAtTheirOffsets)
{
    ASSERT_TRUE(t.AppendRecord(3, QStringLiteral("Basement relays east"), IOModuleAddress(7), IOModuleType(4), false));
    // The files are closed before their bytes are read, so that nothing still waits to be written.
    t.CloseFile();

    const QByteArray mod = bytesOf(path("IOMod.qdb"));
    // One module record is 25 bytes. The name is a length byte at offset 4 followed by room for 15
    // characters, which ends at 19 and puts the address at 20.
    ASSERT_EQ(mod.size(), 25);
    EXPECT_EQ(uint8_t(mod[2]), 3);   // NodeKey
    EXPECT_EQ(uint8_t(mod[4]), 15);  // name cut to 15 characters
    EXPECT_EQ(mod.mid(5, 15), QByteArray("Basement relays"));
    EXPECT_EQ(uint8_t(mod[20]), 7);  // Address
    EXPECT_EQ(uint8_t(mod[22]), 4);  // ModuleType
    EXPECT_EQ(uint8_t(mod[24]), 0);  // Deleted

    const QByteArray chan = bytesOf(path("IOChan.qdb"));
    // One append gives 16 channel records of 91 bytes, 1456 in all.
    ASSERT_EQ(chan.size(), 16 * 91);
    // Record numbers count from 0 and channel numbers from 1, so the second record has RecNo 1 and
    // Number 2.
    const QByteArray second = chan.mid(91, 91);
    EXPECT_EQ(uint8_t(second[0]), 1);  // RecNo
    EXPECT_EQ(uint8_t(second[2]), 0);  // ModuleKey
    // The length of the default text, which has two blanks before the number. With 40 bytes of
    // room after it, from 7 to 46, Number lands at 47.
    EXPECT_EQ(uint8_t(second[6]), 19);
    EXPECT_EQ(second.mid(7, 19), QByteArray("New I/0 Channel  02"));
    EXPECT_EQ(uint8_t(second[47]), 2);  // Number
}

TEST_F(IOModules, NewChannelsGetNumberedTextsAndFopZones)
{
    // The flag unnamed is what AppendRecord is given; named and zoned are what is expected of the
    // channels. Type 15 gets zones equal to the channel numbers, but not when the module is added
    // unnamed.
    struct Case {
        int type;
        bool unnamed;
        bool named;
        bool zoned;
    } cases[] = {{15, false, true, true}, {15, true, false, false}, {1, false, true, false}, {4, true, false, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(t.AppendRecord(0, QString(), IOModuleAddress(1), IOModuleType(c.type), c.unnamed));
        const uint16_t key = t.FRecord.RecNo;
        EXPECT_EQ(t.FChannels->FRecord.Number, 16);  // the cursor is left on channel 16
        // The append ends on the last channel, so the scan has to go back to the first.
        ASSERT_TRUE(t.FChannels->FindFirstOfModule(key));
        for (int n = 1; n <= 16; ++n) {
            const RIOChannelRec& r = t.FChannels->FRecord;
            EXPECT_EQ(r.Number, n);
            EXPECT_EQ(r.Location.str(), c.named ? QString::asprintf("New I/0 Channel  %02d", n) : QString())
                << "type " << c.type;
            EXPECT_EQ(r.Zone, c.zoned ? n : 0) << "type " << c.type;
            // This also loads the next channel, so it has to come after the checks on r. It must
            // succeed fifteen times and fail after channel 16, although a later module's channels
            // may follow in other cases.
            EXPECT_EQ(t.FChannels->FindNextOfModule(key), n < 16);
        }
    }
}

// Each module type against its template: which channels are outputs, inputs or absent, and their names.
TEST_F(IOModules, EveryModuleTypeLaysOutItsSixteenChannels)
{
    // The character at n - 1 of the layout and the same entry of names belong to channel n. In
    // type 5, "O-O-OO--" makes channel 2 absent and unnamed, between the outputs 1 and 3.
    struct Case {
        int type;
        const char* layout;  // O output, I input, - no channel (NoChannel set)
        std::vector<QString> names;
    };
    // For types whose channels get no names at all, present or absent.
    const std::vector<QString> none = same("", 16);
    const Case cases[] = {
        {1, "IIIIIIIIIIIIIIII", numbered("New I/0 Channel %02d", 1, 16)},
        {2, "OOOOIIIIIOOOOIO-",
         {"NAC Output 1", "NAC Output 2", "NAC Output 3", "NAC Output 4", "NAC 1 Trouble", "NAC 2 Trouble",
          "NAC 3 Trouble", "NAC 4 Trouble", "NAC Power Supply Trouble", "Outputs 1 & 2 Class A or B",
          "Outputs 1 & 2 Temp/Cont", "Outputs 3 & 4 Class A or B", "Outputs 3 & 4 Temp/Cont",
          "Common Local Inputs", "Auxiliary Power Off", ""}},
        {3, "OOOOOOOOIIIIIIII",
         numbered("Sounder %02d", 1, 6) + numbered("Output %02d", 1, 2) + numbered("Sounder %02d Fault", 1, 6)
             + numbered("Input %02d", 1, 2)},
        {4, "OOOOOOOO--------", numbered("Relay %02d", 1, 16)},
        {5, "O-O-OO--I-I-I-I-",
         {"Sounder 01", "", "Sounder 02", "", "Fire Relay", "Fault Relay", "", "", "Detection Zone 01 - Fire", "",
          "Detection Zone 02 - Fire", "", "Detection Zone 03 - Fire", "", "Detection Zone 04 - Fire", ""}},
        {6, "----------------", none},
        {7, "IIIIIIIIIIIIIIII", same("Tobric Channel", 16)},
        {8, "OOOOOOOOOOOOOIII", numbered("Zone %02d", 1, 8) + numbered(" %02d", 9, 16)},
        {9, "OOOOOOOOOOOOOOOO", numbered("Zone %02d", 1, 16)},
        {10, "----------------", none},
        {15, "IIIIIIIIIIIIIIII", numbered("Zone %02d", 1, 16)},
        {16, "IIIIIIIIIIIIIIII", same("Zorvik", 16)},
        {20, "----------------", none},
        {32, "OOOOOOOOOOIIIIII", none},
    };
    for (const Case& c : cases) {
        const uint16_t key = freshModule(c.type);
        for (int n = 1; n <= 16; ++n) {
            const RIOChannelRec r = channel(key, n);
            const char want = c.layout[n - 1];
            SCOPED_TRACE(testing::Message() << "type " << c.type << " channel " << n);
            // An absent channel has IsOutput 0 just as an input does; NoChannel is what tells them
            // apart.
            EXPECT_EQ(r.IsOutput, want == 'O' ? 1 : 0);
            EXPECT_EQ(r.NoChannel, want == '-' ? 1 : 0);
            // Names do not depend on the channel being there: type 4 has eight relays, yet its
            // absent channels 9 to 16 are still named Relay 09 to Relay 16.
            EXPECT_EQ(r.Location.str(), c.names[size_t(n - 1)]);
        }
    }
}

// The settings a channel's defaults give beyond its direction, per module type.
TEST_F(IOModules, TemplateDefaultsPerChannel)
{
    // The first two columns pick the channel, the others are the expected fields. Action and
    // message are separate because they can differ, as 11 and 12 do for channel 14 of type 32. An
    // absent channel still gets input defaults: channel 2 of type 5 has action 2 and message 2.
    struct Case {
        int type, n;
        int action, msg, latching, defRing, evac, silence, alert, fault, zone;
    } cases[] = {
        // type ch  act msg lat ring evac sil alert fault zone
        {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {2, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0},
        {2, 5, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {3, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 9, 2, 2, 1, 0, 0, 0, 0, 0, 0},
        {3, 15, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {5, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {5, 6, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {5, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {5, 9, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {5, 10, 2, 2, 1, 0, 0, 0, 0, 0, 0},
        {7, 4, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {8, 3, 0, 0, 0, 1, 0, 0, 0, 0, 3},
        {8, 10, 0, 0, 0, 0, 0, 0, 0, 1, 10},
        {8, 14, 15, 15, 0, 0, 0, 0, 0, 0, 0},
        {8, 15, 9, 9, 0, 0, 0, 0, 0, 0, 0},
        {8, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0},
        {9, 12, 0, 0, 0, 1, 0, 0, 0, 0, 12},
        {15, 7, 6, 6, 0, 0, 0, 0, 0, 0, 7},
        {16, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {32, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {32, 11, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {32, 12, 2, 2, 1, 0, 0, 0, 0, 0, 0},
        {32, 13, 17, 17, 1, 0, 0, 0, 0, 0, 0},
        {32, 14, 11, 12, 0, 0, 0, 0, 0, 0, 0},
        {32, 15, 13, 13, 1, 0, 0, 0, 0, 0, 0},
        {32, 16, 14, 14, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from new files also means that no setting of the previous case can be left in
        // the record being checked.
        const uint16_t key = freshModule(c.type);
        const RIOChannelRec r = channel(key, c.n);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " channel " << c.n);
        EXPECT_EQ(r.InputAction, c.action);
        EXPECT_EQ(r.InputActionMsg, c.msg);
        EXPECT_EQ(r.Latching, c.latching);
        EXPECT_EQ(r.DefRingMode, c.defRing);
        EXPECT_EQ(r.Evacuatable, c.evac);
        EXPECT_EQ(r.Silenceable, c.silence);
        EXPECT_EQ(r.AlertAlarmOutput, c.alert);
        EXPECT_EQ(r.FaultOutput, c.fault);
        EXPECT_EQ(r.Zone, c.zone);
    }
}

TEST_F(IOModules, MimicKeepsItsSecondStageWhileOtherOutputsClearIt)
{
    // Types 9 and 8 must keep the second delay when the defaults are applied again; type 1 stands
    // for the others, which set it back to 0.
    for (int type : {9, 8, 1}) {
        const uint16_t key = addModule(type);
        // Bound to the channel buffer before the find; once channel 1 is loaded, r refers to that
        // channel's values.
        RIOChannelRec& r = t.FChannels->FRecord;
        ASSERT_TRUE(t.FChannels->FindChannel(key, 1));
        r.DelayStage2 = 5;  // for a 16-zone mimic: the address of the 8-zone mimic it follows
        r.ModuleSettings = 2;
        // Without this write the next find would reload the old zeros and the check would say
        // nothing about the defaults.
        t.FChannels->Post();
        t.FChannels->SetOutputDefaults(type, key, 1);
        ASSERT_TRUE(t.FChannels->FindChannel(key, 1));
        EXPECT_EQ(r.DelayStage2, type == 1 ? 0.0f : 5.0f) << "type " << type;
        // Output defaults leave the module settings alone for all three types.
        EXPECT_EQ(r.ModuleSettings, 2) << "type " << type;
    }
}

TEST_F(IOModules, NewChannelsStartZeroFilled)
{
    // Type 16 serves only to get a module whose first channel can be filled with values other than
    // zero, which then remain in the shared buffer.
    const uint16_t first = addModule(16);
    ASSERT_TRUE(t.FChannels->FindChannel(first, 1));
    RIOChannelRec& r = t.FChannels->FRecord;
    r.ModuleSettings = 0xFF;
    r.ReleaseTime = 300;
    r.RepeaterFitted = 1;
    r.DelayStage1 = 2.5f;
    r.Reserved90 = 9;
    t.FChannels->Post();

    // These sixteen channels pass through the same buffer and must not inherit the release time,
    // delay or other settings just posted.
    ASSERT_TRUE(t.AppendRecord(0, QString(), IOModuleAddress(2), IOModuleType(1), true));
    t.CloseFile();
    const QByteArray chan = bytesOf(path("IOChan.qdb"));
    // Records 0 to 15 belong to the first module, 16 to 31 to the one just added.
    for (int n = 16; n < 32; ++n) {
        const QByteArray rec = chan.mid(n * 91, 91);
        // The bytes before offset 49 hold the keys, text and number and are left out; the
        // remaining 42 must be zero.
        EXPECT_EQ(rec.mid(49), QByteArray(91 - 49, '\0')) << "record " << n;
    }
}

TEST_F(IOModules, TemplateLookups)
{
    // Unknown types and channel numbers outside 1 to 16 give 0. Real channels such as channel 9 of
    // type 3 give 0 too, so the result alone does not say whether a channel exists.
    struct KindCase {
        int type, n, kind;
    } kinds[] = {{3, 9, 0}, {3, 14, 0}, {3, 15, 2}, {3, 8, 1}, {7, 5, 1}, {2, 16, 0},
                 {33, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 17, 0}, {10, 1, 0}, {32, 11, 2}};
    for (const KindCase& c : kinds)
        EXPECT_EQ(TIOModule::TemplateChannelKind(c.type, c.n), c.kind) << c.type << "/" << c.n;

    // The number is not held to 1 to 16 where a name is built from a pattern: type 4 gives "Relay
    // 17" for channel 17 and "Relay 0", with a single digit, for channel 0.
    struct NameCase {
        int type, n;
        const char* name;
    } names[] = {{4, 17, "Relay 17"}, {4, 3, "Relay 03"},  {5, 2, ""},   {5, 1, "Sounder 01"},
                 {8, 9, " 09"},       {33, 1, ""},         {1, 0, ""},   {2, 10, "Outputs 1 & 2 Class A or B"},
                 {10, 1, ""},         {4, 0, "Relay 0"}};
    for (const NameCase& c : names) {
        // The old text shows that a channel without a name clears the caller's string instead of
        // leaving it.
        QString text = QStringLiteral("left over");
        TIOModule::TemplateChannelName(c.type, c.n, text);
        EXPECT_EQ(text, QString::fromLatin1(c.name)) << c.type << "/" << c.n;
    }
    // The index into IOTemplates is not the module type: the entry for type 16 sits at index 10,
    // and index 16 holds type number 0. A lookup by type has to compare Number.
    EXPECT_EQ(IOTemplates[10].Number, 16);
    EXPECT_EQ(IOTemplates[10].Name, "Zorvik Module");
    EXPECT_EQ(IOTemplates[16].Number, 0);
}

TEST_F(IOModules, FindOperationsSkipDeletedModulesButNotTheirChannels)
{
    // record: 0 node 1 addr 1; 1 node 2 addr 1; 2 node 1 addr 2 (deleted); 3 node 1 addr 2
    const struct {
        uint16_t node;
        int address;
    } adds[] = {{1, 1}, {2, 1}, {1, 2}, {1, 2}};
    // Added in this order to empty files, the modules get record numbers 0 to 3, which the finds
    // below rely on.
    for (const auto& a : adds)
        addModule(1, a.node, a.address);
    ASSERT_TRUE(t.FindRecNo(2));
    // Deleting marks the record and leaves it in place, so the numbers of later modules and the
    // keys in their channels stay right.
    t.Delete();

    std::vector<int> found;
    for (bool ok = t.FindFirstOfNode(1); ok; ok = t.FindNextOfNode(1))
        found.push_back(t.FRecNo);
    // Record 1 belongs to another node and record 2 is deleted, which leaves 0 and 3.
    EXPECT_EQ(found, (std::vector<int>{0, 3}));

    // Records 2 and 3 have the same node and address. The deleted one comes first in the file and
    // must be passed over.
    ASSERT_TRUE(t.FindAddress(1, 2));
    EXPECT_EQ(t.FRecNo, 3);
    EXPECT_FALSE(t.FindAddress(2, 2));
    EXPECT_EQ(t.FRecNo, 3);  // a failed find leaves the cursor where it was
    EXPECT_FALSE(t.FindFirstOfNode(9));

    // A lookup by record number, unlike the searches by node or address, does reach a deleted
    // module.
    ASSERT_TRUE(t.FindRecNo(2));
    EXPECT_EQ(t.FRecord.Deleted, 1);
    EXPECT_FALSE(t.FindRecNo(4));

    ASSERT_TRUE(t.FChannels->FindFirstOfModule(2));
    // Module 2's channels start at record 2 * 16 = 32 and end at 47, and they are still found
    // though the module is deleted.
    EXPECT_EQ(t.FChannels->FRecNo, 32);
    ASSERT_TRUE(t.FChannels->FindChannel(2, 16));
    EXPECT_EQ(t.FChannels->FRecNo, 47);
    EXPECT_FALSE(t.FChannels->FindChannel(2, 17));
    // As with modules, a channel that is not found leaves the cursor on the last one that was.
    EXPECT_EQ(t.FChannels->FRecNo, 47);
}

TEST_F(IOModules, CreateAndOpenFailures)
{
    TIOModule bad;
    // The folder "none" does not exist, so the module file cannot be made.
    EXPECT_FALSE(bad.CreateFile(path("none/IOMod.qdb"), path("IOChan2.qdb")));
    EXPECT_EQ(bad.FChannels, nullptr);  // no channel table without the module file

    // A channel file that cannot be made: the module's channels cannot be written, and the module
    // record written before them goes again.
    TIOModule half;
    // Here the module file is created and the channel file fails, which makes the whole call fail
    // but leaves the module table open for the append below.
    EXPECT_FALSE(half.CreateFile(path("IOMod3.qdb"), path("none/IOChan3.qdb")));
    EXPECT_FALSE(half.AppendRecord(0, QString(), IOModuleAddress(1), IOModuleType(1), false));
    EXPECT_EQ(half.RecordCount(), 0);
    // The file itself has to shrink back to nothing; a lower record count in memory would not be
    // enough.
    EXPECT_EQ(QFileInfo(path("IOMod3.qdb")).size(), 0);

    // The channel table is opened even when the module file is missing.
    t.CloseFile();
    TIOModule reopened;
    EXPECT_FALSE(reopened.OpenFile(path("missing.qdb"), path("IOChan.qdb")));
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(reopened.FChannels, nullptr);
    EXPECT_TRUE(reopened.FChannels->IsOpen());
    // An object whose first open failed half way can be opened again with the right names.
    EXPECT_TRUE(reopened.OpenFile(path("IOMod.qdb"), path("IOChan.qdb")));
}

TEST_F(IOModules, Upgrade23MakesEveryModuleAPlainIOModule)
{
    t.CloseFile();
    RIOModuleRec23 old[2];
    // Clears the unused tail of the names and the fields not set below, so the file holds known
    // bytes. The cast to void* keeps compilers from warning about memset on a class type.
    std::memset(static_cast<void*>(old), 0, sizeof old);
    old[0].RecNo = 0;
    old[0].NodeKey = 4;
    old[0].Name = QStringLiteral("Plant room");
    old[0].Address = 12;
    old[1].RecNo = 1;
    old[1].NodeKey = 5;
    old[1].Address = 3;
    old[1].Deleted = 1;
    {
        QFile f(path("old.qdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The records go out as they lie in memory, so the structure's layout is the file format.
        f.write(reinterpret_cast<const char*>(old), sizeof old);
    }
    ASSERT_TRUE(TIOModule::Upgrade23(path("old.qdb")));
    const QByteArray raw = bytesOf(path("old.qdb"));
    // Two old records become two of 25 bytes; none is dropped, not even the deleted one.
    ASSERT_EQ(raw.size(), 50);
    RIOModuleRec r[2];
    std::memcpy(static_cast<void*>(r), raw.constData(), 50);
    EXPECT_EQ(r[0].NodeKey, 4);
    EXPECT_EQ(r[0].Name.str(), QStringLiteral("Plant room"));
    EXPECT_EQ(r[0].Address, 12);
    EXPECT_EQ(r[0].Deleted, 0);
    EXPECT_EQ(r[1].RecNo, 1);
    EXPECT_EQ(r[1].Address, 3);
    // The deleted mark has to survive the conversion, otherwise a removed module would come back.
    EXPECT_EQ(r[1].Deleted, 1);
    for (const RIOModuleRec& m : r)
        EXPECT_EQ(m.ModuleType, 1);

    // A file that is not there is reported as a failure.
    EXPECT_FALSE(TIOModule::Upgrade23(path("absent.qdb")));
}

TEST_F(IOModules, ChannelFileUpgradeMovesFieldsUpByThree)
{
    t.CloseFile();
    // One channel in the older, shorter layout. Nearly every field gets a value of its own, so
    // that a field copied to the wrong place shows up.
    RIOChannelRec88 old;
    std::memset(static_cast<void*>(&old), 0, sizeof old);
    old.RecNo = 0;
    old.ModuleKey = 6;
    old.Zone = 44;
    old.Location = QStringLiteral("Lift motor room");
    old.Number = 3;
    old.IsOutput = 1;
    old.InputAction = 7;
    old.InputActionMsg = 15;  // channels keep any message number
    old.InputDelay = 30;
    old.Evacuatable = 1;
    old.FaultOutput = 1;
    old.BeamReset = 1;
    // Two different bytes, so that swapped bytes or a shift by one would change the value.
    old.PulseTime = 0x0102;
    old.DelayStage1 = 1.5f;
    old.DelayStage2 = 2.5f;
    old.Reserved74 = 0x74;
    old.ModuleSettings = 0x1111;
    old.ModuleSettings2 = 0x2222;
    old.DischargeTime = 30;
    old.ReleaseDelay = 60;
    old.ReleaseTime = 300;
    // This byte has no successor in the new record; its value is chosen to stand out if it is
    // copied by mistake.
    old.Dropped85 = 0xEE;
    old.RepeaterFitted = 1;
    old.Reserved87 = 0x87;
    {
        QFile f(path("chan88.qdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(&old), sizeof old);
    }
    TIOModule m;
    // Works on a table that has no file open, and leaves it with a channel table.
    ASSERT_TRUE(m.UpgradeChannelFile(path("chan88.qdb")));
    ASSERT_NE(m.FChannels, nullptr);

    const QByteArray raw = bytesOf(path("chan88.qdb"));
    // Three bytes more than before, one for each of the alert, technical and security alarm flags
    // that the old record does not have.
    ASSERT_EQ(raw.size(), 91);
    RIOChannelRec n;
    std::memcpy(static_cast<void*>(&n), raw.constData(), 91);
    EXPECT_EQ(n.ModuleKey, 6);
    EXPECT_EQ(n.Zone, 44);
    EXPECT_EQ(n.Location.str(), QStringLiteral("Lift motor room"));
    EXPECT_EQ(n.Number, 3);
    EXPECT_EQ(n.IsOutput, 1);
    EXPECT_EQ(n.InputAction, 7);
    EXPECT_EQ(n.InputActionMsg, 15);
    EXPECT_EQ(n.InputDelay, 30);
    EXPECT_EQ(n.Evacuatable, 1);
    EXPECT_EQ(n.FaultOutput, 1);
    EXPECT_EQ(n.AlertAlarmOutput, 1);  // alerts followed evacuate before they had a flag
    // The other two new flags have no old field to follow and start at 0.
    EXPECT_EQ(n.TechAlarmOutput, 0);
    EXPECT_EQ(n.SecurityAlarmOutput, 0);
    EXPECT_EQ(n.BeamReset, 1);
    EXPECT_EQ(n.PulseTime, 0x0102);
    EXPECT_EQ(n.DelayStage1, 1.5f);
    EXPECT_EQ(n.DelayStage2, 2.5f);
    // The number in the field name is its offset: what lay at 74 now lies at 77, just as 87
    // becomes 90 at the end of the record.
    EXPECT_EQ(n.Reserved77, 0x74);
    EXPECT_EQ(n.ModuleSettings, 0x1111);
    EXPECT_EQ(n.ModuleSettings2, 0x2222);
    EXPECT_EQ(n.DischargeTime, 30);
    EXPECT_EQ(n.ReleaseDelay, 60);
    EXPECT_EQ(n.ReleaseTime, 300);
    // Must be 0, so that an upgraded channel counts as present and the dropped 0xEE has not
    // slipped in here.
    EXPECT_EQ(n.NoChannel, 0);
    EXPECT_EQ(n.RepeaterFitted, 1);
    EXPECT_EQ(n.Reserved90, 0x87);
}

}  // namespace
