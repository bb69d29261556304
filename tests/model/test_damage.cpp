// The damage an open finds in the stored files: each kind listed once, with its file and record
// and what was done about it, set right in the files by the open, and not found again once saved.
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/DeviceKinds.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProjectFacts.h"

namespace {

// A multi-record sensor of the "H" protocol: 17 sub-device records and one point.
int SensorType()
{
    // Walks the catalogue from type 0 and takes the first type that fits, so every project in
    // these tests gets the same one. It gives -1 if none fits, which Build checks before adding
    // devices.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == 'H' && d.Kind == DeviceKindSensor && !d.USAOnly && !IsOneRecordType(t)
            && d.SubAddressCount == 1)
            return t;
    }
    return -1;
}

// Findings are compared as text, so a test sees their order, their number and their full wording
// at once.
QStringList LinesOf(const QList<TDamageFinding>& findings)
{
    QStringList lines;
    for (const TDamageFinding& f : findings)
        lines << f.Line();
    return lines;
}

// Adds panel 1 of the protocol with two loops; gives its record number.
int AddTwoLoopPanel(TNetwork& net, char protocol)
{
    // EXPECT is used here because the function returns a value; ASSERT needs a function returning
    // void.
    EXPECT_TRUE(net.AddNode("Panel 1", QString(QChar::fromLatin1(protocol)), false, false));
    TNetNode& nodes = *net.FNodes;
    const int panel = nodes.FRecNo;
    nodes.FRecord.NodeNumber = 1;
    nodes.FRecord.LoopCount = 2;
    nodes.FRecord.AlarmVerification = 5;
    nodes.Post();
    // The new count of 2 is posted in the record first. The argument is the count before the
    // change, 0 for a new panel; a case below passes 2 when it takes a panel from two loops to
    // one.
    nodes.SetLoopCount(0, protocol);
    return panel;
}

// One panel of two loops: three sensors on loop 1 (records 0 to 2), two on loop 2 (records 3
// and 4), an I/O module, and an action, a disablement and a group with members; saved and closed.
class DamagedProject {
public:
    // Mode 0 is the network project, which must be set before the files are created. The building
    // is a function of its own because ASSERT cannot be used in a constructor.
    DamagedProject()
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        Build();
    }
    ~DamagedProject() { net.CloseProject(); }

    QString Header() const { return dir.filePath("Plant.qzp"); }
    QString File(const QString& name) const { return dir.filePath(name); }
    // Closes what is open first, so it can be called again on the same object. What the open found
    // is then in net.FDamage.
    int Open()
    {
        net.CloseProject();
        return net.OpenProjectFiles(Header(), "plant.avl", "", false);
    }
    // Opens, lets `change` alter the tables, and writes and closes them again.
    void Change(const std::function<void(TNetwork&)>& change)
    {
        // An ASSERT leaves only the function it stands in. If one fails here, or inside a
        // `change`, the caller goes on, and the test loop makes its own check of the open that
        // follows.
        ASSERT_EQ(Open(), orOpen);
        change(net);
        ASSERT_TRUE(net.SaveDevices());
        net.CloseProject();
    }
    // Sets the size in either direction: a smaller one cuts records off, and a larger one adds
    // bytes at the end, as the case with part of a device record does.
    void Resize(const QString& name, qint64 size)
    {
        QFile f(File(name));
        ASSERT_TRUE(f.resize(size));
    }
    qint64 SizeOf(const QString& name) const { return QFileInfo(File(name)).size(); }
    // The stored header's lines, as `edit` leaves them.
    void EditHeader(const std::function<void(QList<QByteArray>&)>& edit)
    {
        QFile f(Header());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splitting at '\n' leaves the '\r' on every line, so a line put in by an edit has to end
        // in "\r" itself.
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        // A file ending in a newline gives an empty last piece. It is taken off before the edit,
        // so that an edit sees real lines only, and the newline is put back when writing.
        ASSERT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        edit(lines);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n') + '\n');
    }
    // The index of the header line that reads `text`.
    static qsizetype LineOf(const QList<QByteArray>& lines, const QByteArray& text)
    {
        // The text must be the whole line, with the '\r' that the split left on it. The first such
        // line counts, and a test failure is recorded if there is none.
        const qsizetype at = lines.indexOf(text + '\r');
        EXPECT_GE(at, 0) << text.constData();
        return at;
    }

    // Declared before net, so it is destroyed after it: the project is gone before its directory
    // is removed.
    QTemporaryDir dir;
    TNetwork net;

private:
    void Build()
    {
        // The record numbers made here are used all through the cases: panel 0, loops 0 and 1,
        // devices 0 to 4, module 0 with channel records 0 to 15, and one action, disablement and
        // group, each at record 0.
        ASSERT_TRUE(net.CreateProjectFiles(Header(), "plant.avl", 0, ""));
        const int panel = AddTwoLoopPanel(net, 'H');
        TNetNode& nodes = *net.FNodes;
        const int type = SensorType();
        ASSERT_GE(type, 0);
        for (int loopNumber = 0; loopNumber < 2; ++loopNumber) {
            ASSERT_TRUE(nodes.FLoops->FindLoop(panel, loopNumber));
            const int loop = nodes.FLoops->FRecNo;
            // Loop number 0 gets addresses 1 to 3 and loop number 1 gets 1 to 2. With 17
            // sub-device records each, device n has its points from record 17 * n on, and the five
            // devices fill records 0 to 84.
            for (int address = 1; address <= 3 - loopNumber; ++address)
                ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {type}, address, 1, QString()));
        }
        ASSERT_TRUE(nodes.GotoRecord(panel));
        ASSERT_TRUE(nodes.AddIOModule(panel, "Relays", 1, 4, false));

        ASSERT_TRUE(net.AddAction("Fire"));
        RActionRec& a = net.FActions->FRecord;
        // Slots hold record numbers, and 0 is a real one; empty is -1. The causes are the first
        // point of device 0 and channel record 2, which makes an InputCount of 2.
        a.InputDevices.Set(0, 0);
        a.InputChannels.Set(0, 2);
        // Sub-device 51, the first point of device 3 on the second loop. Cases that lose that loop
        // or device therefore also list a slot of this action's effect devices.
        a.OutputDevices.Set(0, 3 * SubAddressesPerDevice);
        a.InputCount = 2;
        a.OutputCount = 1;
        net.FActions->Post();
        ASSERT_TRUE(net.AddDisablement("Night"));
        RDisableRec& d = net.FDisablements->FRecord;
        // The cause is sub-device 17, the first point of device 1, and the disabled loop is loop
        // record 1.
        d.InputDevices.Set(0, SubAddressesPerDevice);
        d.DisabledLoops.Set(0, 1);
        d.InputCount = 1;
        d.OutputCount = 1;
        net.FDisablements->Post();
        ASSERT_TRUE(net.AddGroup("Stairs"));
        // Sub-device 34, the first point of device 2: it is lost when the device file is cut after
        // two devices.
        net.FGroups->FRecord.InputDevices.Set(0, 2 * SubAddressesPerDevice);
        net.FGroups->FRecord.InputCount = 1;
        net.FGroups->Post();
        ASSERT_TRUE(net.SaveDevices());
        net.CloseProject();
    }
};

// Record n of an in-memory table, to be changed where it lies and saved with the table.
template <typename Rec>
Rec& Poke(TMemTable<Rec>& table, int n)
{
    // Changing a record through At does not go through Post, so the table has to be marked here
    // for the save to write it.
    table.FDirty = true;
    return table.At(n);
}

// Record n of a table, read past the cursor.
template <typename Table>
auto Read(Table& table, int n)
{
    // The record type is taken from the table's own FRecord. The copy starts out zeroed, so a
    // failed read records a failure and gives a blank record, not leftover bytes.
    typename std::remove_reference_t<decltype(table.FRecord)> r{};
    EXPECT_TRUE(table.ReadRecord(n, r)) << n;
    return r;
}

// A mode change "Night" with one row of loop 1 of node 1, holding the row count given.
void AddModeChange(TNetwork& net, int rowCount, int firstAddress, int lastAddress = 3)
{
    // A mode change lies in two tables: Post(0) writes the header and Post(1) the row. The row
    // count is stored as given, even if it does not match the one row, so that a case can make it
    // wrong.
    ASSERT_TRUE(net.FModes->AppendRecord("Night"));
    const int mode = net.FModes->FHeaderRecNo;
    net.FModes->FHeader.RowCount = rowCount;
    ASSERT_TRUE(net.FModes->Post(0));
    ASSERT_TRUE(net.FModes->AppendEntry(mode));
    net.FModes->FEntry.Node = 1;
    net.FModes->FEntry.FirstAddress = firstAddress;
    net.FModes->FEntry.LastAddress = lastAddress;
    ASSERT_TRUE(net.FModes->Post(1));
}

// The last slot of a list, which no entry uses, made to name `v`.
template <typename List>
void HoldLastSlot(List& list, int64_t v)
{
    // Zone word lists are written through SetZone. The others take the value cast to the type
    // their Get returns, so 5 becomes 5.0 in a list of doubles and stays a record number
    // elsewhere.
    constexpr int last = List::SlotCount - 1;
    if constexpr (IsZoneWordList<List>)
        list.SetZone(last, int32_t(v));
    else
        list.Set(last, decltype(list.Get(0))(v));
}

// The counterpart of HoldLastSlot, with the same split: a zone word list is empty where it reads
// -1, the other lists are asked through IsEmpty.
template <typename List>
bool LastSlotEmpty(const List& list)
{
    constexpr int last = List::SlotCount - 1;
    if constexpr (IsZoneWordList<List>)
        return list.GetZone(last) == -1;
    else
        return list.IsEmpty(last);
}

// Each case gets a fresh project, damages its closed files and opens them. The list of that open
// must match `found` exactly, a second scan must find nothing, and after a save the next open must
// be silent, with the records as `check` wants them.
TEST(DamageFound, EachFaultListedOnceSetRightAndGoneAfterTheSave)
{
    const qint64 deviceSize = TDevice::RecordSize;
    const auto devices = [](TNetwork& net) -> TDevice& { return *net.FNodes->FLoops->FDevices; };
    const auto subs = [](TNetwork& net) -> TSubDevice& { return *net.FNodes->FLoops->FDevices->FSubDevices; };
    const auto loops = [](TNetwork& net) -> TLoop& { return *net.FNodes->FLoops; };
    const auto channels = [](TNetwork& net) -> TIOChannel& { return *net.FNodes->FIOModules->FChannels; };
    // given("PlLoop.qdb", 1, "panel", "PlNode.qdb") reads "PlLoop.qdb, record 1: owning panel not
    // in PlNode.qdb; given to panel record 0, ...". The owner's name is used twice, so it has one
    // numbered place.
    const auto given = [](const QString& file, int record, const QString& owner, const QString& ownerFile) {
        return QStringLiteral("%1, record %2: owning %3 not in %4; given to %3 record 0, whose records stand beside "
                              "it: check it there")
            .arg(file)
            .arg(record)
            .arg(owner, ownerFile);
    };
    const QString renumbered = "stored as another record number; numbered by its place";
    // Filled by the damage of one case and compared by its check, which run one after the other;
    // both lambdas hold it by reference.
    QByteArray wholeLocalIO;  // the panel I/O file before it was cut
    const QString zoned = "zone outside 0 to 500; set to 0: give it its zone again";
    const auto lastSlot = [](const char* file, const char* list) {
        return QStringLiteral("%1, record 0: the last slot of its %2 not empty, as no list's is; emptied")
            .arg(QLatin1String(file), QLatin1String(list));
    };
    // The last slot is the last slot first, whatever it names: no count took it in.
    // The header's dial-in time-out choice line made to read `text`.
    const auto dialInLine = [](QByteArray text) {
        // The text is captured by value, because the returned function runs long after this call
        // has ended.
        return [text](DamagedProject& p) {
            p.EditHeader([&text](QList<QByteArray>& lines) {
                // The choice has no text of its own to search for, so it is found by position, two
                // lines above the name of the group file.
                lines[DamagedProject::LineOf(lines, "PlGroup.qdb") - 2] = text + '\r';
            });
        };
    };
    const auto dialInFound = [](const char* text, int taken) {
        return QStringLiteral("Plant.qzp: the dial-in time-out choice \"%1\", not one of \"0\" to \"3\"; set to %2")
            .arg(QLatin1String(text))
            .arg(taken);
    };
    // A repeater at record 1, or 2 after it, with the network number given.
    const auto addRepeater = [](TNetwork& net, int number) {
        ASSERT_TRUE(net.AddNode("Repeater", "0", false, false));
        net.FNodes->FRecord.NodeNumber = uint16_t(number);
        net.FNodes->FRecord.LoopCount = 0;
        net.FNodes->Post();
    };
    const auto setPanelNumber = [](TNetwork& net, int panel, int number) {
        ASSERT_TRUE(net.FNodes->GotoRecord(panel));
        net.FNodes->FRecord.NodeNumber = uint16_t(number);
        net.FNodes->Post();
    };
    const QString lowestFree = ", the lowest no panel holds: check it against the panel fitted";
    // The list is used twice: for a scan of the open project, and for the open that follows.
    // Within a file the last slot comes before the other slots, which are summed up in one line
    // for each list.
    const QStringList badSlots = {
        lastSlot("PlAction.qdb", "cause devices"), "PlAction.qdb, record 0: 2 slots of its cause devices name no record",
        lastSlot("PlDisab.qdb", "disabled zones"), "PlDisab.qdb, record 0: one slot of its disabled loops names no record"};
    // `found` is compared whole and in order, so a case must also name what follows from its
    // damage, such as counts that no longer agree. `check` may be null if the lists say enough.
    const struct Case {
        const char* name;
        std::function<void(DamagedProject&)> damage;
        QStringList found;  // the open's list
        std::function<void(TNetwork&)> check;  // the records set right, at the next open
    } cases[] = {
        {"sound project", [](DamagedProject&) {}, {}, nullptr},
        {"record number of a panel",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 net.FNodes->FRecord.RecNo = 5;
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 0: " + renumbered},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes, 0).RecNo, 0); }},
        {"record number of a loop",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 loops(net).FRecord.RecNo = 9;
                 loops(net).Post();
             });
         },
         {"PlLoop.qdb, record 1: " + renumbered},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).RecNo, 1); }},
        {"record number of a device, which keeps its points",
         [&](DamagedProject& p) {
             // 4 is the number of another device in the file, so the number alone could lead to
             // the wrong record. The place decides: record 1 stays device 1 and keeps its points
             // from record 17.
             p.Change([&](TNetwork& net) { Poke(devices(net), 1).RecNo = 4; });
         },
         {"PlDevice.qdb, record 1: " + renumbered},
         [&](TNetwork& net) {
             EXPECT_EQ(devices(net).At(1).RecNo, 1);
             EXPECT_EQ(devices(net).At(1).FirstSubDevice, SubAddressesPerDevice);
             EXPECT_EQ(devices(net).At(1).Deleted, 0);
         }},
        {"deleted flag of a deleted action",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.AddAction("Gone"));
                 ASSERT_TRUE(net.DeleteAction(1));
                 // The record is already deleted, so it is reached by its position, with false for
                 // the second argument, before its flag is spoiled.
                 ASSERT_TRUE(net.FActions->GotoRecordAt(1, false));
                 net.FActions->FRecord.Deleted = 7;
                 net.FActions->Post();
             });
         },
         {"PlAction.qdb, record 1: deleted flag neither 0 nor 1; taken as deleted"},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FActions, 1).Deleted, 1); }},
        {"deleted flag of a loop devices stand on",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 // Devices 3 and 4 stand on this loop. Taking the odd flag as deleted would leave
                 // them without an owner, so unlike the action above the loop is taken as live.
                 loops(net).FRecord.Deleted = 7;
                 loops(net).Post();
             });
         },
         {"PlLoop.qdb, record 1: deleted flag neither 0 nor 1; taken as live, as records stand on it"},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).Deleted, 0); }},
        {"texts longer than their field",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(0));
                 // Only the stored length is changed, not the characters. A length of 200 in a
                 // field of 40 must be cut before anything reads that many characters from it.
                 loops(net).FRecord.Name.Len = 200;
                 loops(net).Post();
                 Poke(subs(net), 5).Location.Len = 99;
             });
         },
         {"PlLoop.qdb, record 0: name longer than its 40 characters; cut to 40",
          "PlSubDev.qdb, record 5: text longer than its 40 characters; cut to 40"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(loops(net), 0).Name.Len, 40);
             EXPECT_EQ(subs(net).At(5).Location.Len, 40);
         }},
        {"device address outside its loop's",
         [&](DamagedProject& p) { p.Change([&](TNetwork& net) { Poke(devices(net), 0).Address = 300; }); },
         {"PlDevice.qdb, record 0: address 300 outside the addresses of its H loop; moved to address 1: check it "
          "against the device fitted"},
         [&](TNetwork& net) { EXPECT_EQ(devices(net).At(0).Address, 1); }},
        {"device address held twice on a loop",
         [&](DamagedProject& p) { p.Change([&](TNetwork& net) { Poke(devices(net), 1).Address = 1; }); },
         {"PlDevice.qdb, record 1: address 1 also held by device record 0; moved to address 2: check it against the "
          "device fitted"},
         [&](TNetwork& net) { EXPECT_EQ(devices(net).At(1).Address, 2); }},
        {"loop number beyond its panel's loops",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 // The panel has loop numbers 0 and 1, and record 0 holds number 0. The number
                 // left for this loop is 1.
                 loops(net).FRecord.LoopNumber = 9;
                 loops(net).Post();
             });
         },
         {"PlLoop.qdb, record 1: loop number 9 beyond the 2 loops of panel record 0; numbered 1"},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).LoopNumber, 1); }},
        {"loop count other than its live loops",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 // Two loops are live and two is a count the panel may have, so the count is set
                 // to the loops and no loop is added.
                 net.FNodes->FRecord.LoopCount = 3;
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 0: loop count 3 with 2 live loops; set to 2"},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes, 0).LoopCount, 2); }},
        // One live loop under a count its kind cannot have: the panel keeps its loop, its devices and
        // its protocol, and gets the loop it lacks.
        {"loop count a panel of its kind cannot have",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 // The count is posted before SetLoopCount, which takes the second loop away along
                 // with its devices. That leaves one live loop, a number that this kind of panel
                 // cannot have.
                 net.FNodes->FRecord.LoopCount = 1;
                 net.FNodes->Post();
                 net.FNodes->SetLoopCount(2, 'H');
             });
         },
         {"PlNode.qdb, record 0: loop count 1 with 1 live loops, where a panel of its kind has 0, 2 or 4 loops; set "
          "to 2, the loops missing added empty",
          // The devices of the loop taken away were in an action.
          "PlAction.qdb, record 0: one slot of its effect devices names no record"},
         [&](TNetwork& net) {
             const RNodeRec panel = Read(*net.FNodes, 0);
             EXPECT_EQ(panel.Protocol, 'H');
             EXPECT_EQ(panel.LoopCount, 2);
             ASSERT_TRUE(loops(net).FindLoop(0, 0));
             EXPECT_EQ(loops(net).FRecord.DeviceCount, 3);
             ASSERT_TRUE(loops(net).FindLoop(0, 1));
             // Loop record 1 stays in the file as deleted, so the loop added in its stead is a new
             // record, number 2, holding loop number 1.
             EXPECT_EQ(loops(net).FRecNo, 2);
         }},
        {"point numbered as another sub-address",
         [&](DamagedProject& p) { p.Change([&](TNetwork& net) { Poke(subs(net), 3).SubAddress = 9; }); },
         {"PlSubDev.qdb, record 3: a point of device record 0 numbered as another; numbered again"},
         [&](TNetwork& net) { EXPECT_EQ(subs(net).At(3).SubAddress, 3); }},
        {"device naming another device's points",
         [&](DamagedProject& p) { p.Change([&](TNetwork& net) { Poke(devices(net), 2).FirstSubDevice = 0; }); },
         {"PlDevice.qdb, record 2: names its points at record 0 but they stand at record 34; named again"},
         [&](TNetwork& net) { EXPECT_EQ(devices(net).At(2).FirstSubDevice, 34); }},
        {"zones out of range",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 // Three tables carry a zone of their own, and each gets a value above 500. The
                 // zone becomes 0 and is not cut down to 500, which would be another real zone.
                 Poke(subs(net), 17).Zone = 777;
                 ASSERT_TRUE(channels(net).GotoRecord(4));
                 channels(net).FRecord.Zone = 9999;
                 channels(net).Post();
                 ASSERT_TRUE(net.FNodes->FLocalIO->GotoRecord(3));
                 net.FNodes->FLocalIO->FRecord.Zone = 600;
                 net.FNodes->FLocalIO->Post();
             });
         },
         {"PlSubDev.qdb, record 17: " + zoned, "PlIOChan.qdb, record 4: " + zoned, "PlLIO.qdb, record 3: " + zoned},
         [&](TNetwork& net) {
             EXPECT_EQ(subs(net).At(17).Zone, 0);
             EXPECT_EQ(Read(channels(net), 4).Zone, 0);
         }},
        {"loop owned by a panel the project lacks",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 // No panel record 40 exists. Panel 0 is left without a loop number 1, exactly
                 // what this loop has, so it can be given back to it.
                 loops(net).FRecord.NodeKey = 40;
                 loops(net).Post();
             });
         },
         {given("PlLoop.qdb", 1, "panel", "PlNode.qdb")},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).NodeKey, 0); }},
        {"loop no panel takes",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 // Panel 0 already has both its loops, so none lacks this one. With no device on
                 // it nothing is lost by dropping it, and record 2 ends up flagged deleted.
                 ASSERT_TRUE(loops(net).AppendRecord(40, "Stray", TProtocolLetter('H'), TLoopNumber(0)));
             });
         },
         {"PlLoop.qdb, record 2: owning panel not in PlNode.qdb; dropped, with no device on it"},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 2).Deleted, 1); }},
        {"I/O channel of a module the module file lacks",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(channels(net).GotoRecord(3));
                 // Channel record 3 is channel 4, as the records start at 0 and the channels at 1.
                 // With its owner changed to 77, module 0 lacks channel 4 and can take it back.
                 channels(net).FRecord.ModuleKey = 77;
                 channels(net).Post();
             });
         },
         {given("PlIOChan.qdb", 3, "module", "PlIOMod.qdb")},
         [&](TNetwork& net) { EXPECT_EQ(Read(channels(net), 3).ModuleKey, 0); }},
        {"I/O channel no module takes",
         [&](DamagedProject& p) {
             // The module's 16 channels fill records 0 to 15, so the stray one is record 16. It
             // carries number 3, which module 0 already has.
             p.Change([&](TNetwork& net) { ASSERT_TRUE(channels(net).AppendRecord(60, "Stray", 0, 3)); });
         },
         {"PlIOChan.qdb, record 16: owning module not in PlIOMod.qdb; no module lacks it: kept by a deleted module, "
          "where nothing reads it"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(channels(net), 16).ModuleKey, 1);
             // The holder is a new module record 1 that is itself deleted, so the panel's module
             // count must stay at 1.
             EXPECT_EQ(Read(*net.FNodes->FIOModules, 1).Deleted, 1);
             EXPECT_EQ(Read(*net.FNodes, 0).IOModuleCount, 1);
         }},
        // Records a module or panel cannot hold beside the ones it has: the send takes the first
        // record of each number, so a second one would show in the lists and never reach the panel.
        {"I/O channel a full module holds twice",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) { ASSERT_TRUE(channels(net).AppendRecord(0, "Extra", 0, 1)); });
         },
         {"PlIOChan.qdb, record 16: channel 1 held twice by module record 0; every number of module record 0 taken: "
          "kept by a deleted module, where nothing reads it"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(channels(net), 16).ModuleKey, 1);
             // Record 0 holds channel 1 first and stays with its module; the later record is the
             // one moved away.
             EXPECT_EQ(Read(channels(net), 0).ModuleKey, 0);
             EXPECT_EQ(Read(*net.FNodes->FIOModules, 1).Deleted, 1);
             EXPECT_EQ(Read(*net.FNodes, 0).IOModuleCount, 1);
         }},
        {"I/O channels numbered 0 and 65535 beyond a full module",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(channels(net).AppendRecord(0, "Zero", 0, 0));
                 // 65535 is the highest value of an unsigned 16-bit number and 0 the lowest. Both
                 // lie outside 1 to 16, and both records go to the same deleted module, record 1.
                 ASSERT_TRUE(channels(net).AppendRecord(0, "Top", 0, 65535));
             });
         },
         {"PlIOChan.qdb, record 16: channel 0 outside 1 to 16; every number of module record 0 taken: kept by a "
          "deleted module, where nothing reads it",
          "PlIOChan.qdb, record 17: channel 65535 outside 1 to 16; every number of module record 0 taken: kept by a "
          "deleted module, where nothing reads it"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(channels(net), 16).ModuleKey, 1);
             EXPECT_EQ(Read(channels(net), 17).ModuleKey, 1);
         }},
        // A module with every number has no room for it: it is not given to one.
        {"I/O channel of no module numbered 65535 beside a full module",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) { ASSERT_TRUE(channels(net).AppendRecord(60, "Stray", 0, 65535)); });
         },
         {"PlIOChan.qdb, record 16: owning module not in PlIOMod.qdb; no module lacks it: kept by a deleted module, "
          "where nothing reads it"},
         [&](TNetwork& net) { EXPECT_EQ(Read(channels(net), 16).ModuleKey, 1); }},
        {"I/O channel numbered 0 where its module lacks a number the records beside it do not give",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 // Record 5 was channel 6 and record 10 was channel 11. Now record 5 reads 0 and
                 // record 10 reads 6, so 6, which the neighbours of record 5 suggest, is taken,
                 // and 11 is the number that nobody holds.
                 for (const auto& [record, number] : {std::pair{5, 0}, std::pair{10, 6}}) {
                     ASSERT_TRUE(channels(net).GotoRecord(record));
                     channels(net).FRecord.Number = uint16_t(number);
                     channels(net).Post();
                 }
             });
         },
         {"PlIOChan.qdb, record 5: channel 0 outside 1 to 16; numbered 11, a number its module lacks: check it"},
         [&](TNetwork& net) { EXPECT_EQ(Read(channels(net), 5).Number, 11); }},
        {"panel I/O types 0 and 65535 beyond a full panel",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 // A panel has 25 I/O records, 0 to 24, with types 0 to 24. The two added are
                 // records 25 and 26: one repeats type 0, which is valid in itself, and the other
                 // is out of range.
                 ASSERT_TRUE(net.FNodes->FLocalIO->AppendRecord(0, 0, false, false));
                 ASSERT_TRUE(net.FNodes->FLocalIO->AppendRecord(65535, 0, false, false));
             });
         },
         {"PlLIO.qdb, record 25: panel I/O type 0 held twice by panel record 0; every number of panel record 0 "
          "taken: kept by a deleted panel, where nothing reads it",
          "PlLIO.qdb, record 26: panel I/O type 65535 outside 0 to 24; every number of panel record 0 taken: kept "
          "by a deleted panel, where nothing reads it"},
         [](TNetwork& net) {
             EXPECT_EQ(Read(*net.FNodes->FLocalIO, 0).NodeKey, 0);
             // Both extra records move to a new panel record 1 that is flagged deleted, while the
             // real panel 0 stays live and keeps its first record of type 0.
             EXPECT_EQ(Read(*net.FNodes->FLocalIO, 25).NodeKey, 1);
             EXPECT_EQ(Read(*net.FNodes->FLocalIO, 26).NodeKey, 1);
             EXPECT_EQ(Read(*net.FNodes, 0).Deleted, 0);
             EXPECT_EQ(Read(*net.FNodes, 1).Deleted, 1);
         }},
        {"panel I/O type 65535 where its panel lacks a type",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 // The same trap as with the channels: record 12 now holds type 7, so the place of
                 // record 7 cannot give its type. The one type the panel lacks is 12.
                 for (const auto& [record, type] : {std::pair{7, 65535}, std::pair{12, 7}}) {
                     ASSERT_TRUE(net.FNodes->FLocalIO->GotoRecord(record));
                     net.FNodes->FLocalIO->FRecord.LIOType = uint16_t(type);
                     net.FNodes->FLocalIO->Post();
                 }
             });
         },
         {"PlLIO.qdb, record 7: panel I/O type 65535 outside 0 to 24; numbered 12, a number its panel lacks: check "
          "it"},
         [](TNetwork& net) {
             EXPECT_EQ(Read(*net.FNodes->FLocalIO, 7).LIOType, 12);
             // The record was numbered anew where it lies, so none is added to the 25.
             EXPECT_EQ(net.FNodes->FLocalIO->RecordCount(), 25);
         }},
        {"I/O channel numbered as another of its module",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(channels(net).GotoRecord(5));
                 // Record 2 already holds channel 3. The records on either side of record 5 are
                 // channels 5 and 7, which gives 6, and no other record holds that.
                 channels(net).FRecord.Number = 3;
                 channels(net).Post();
             });
         },
         {"PlIOChan.qdb, record 5: channel 3 held twice by module record 0; numbered 6, as the records beside it "
          "are: check it"},
         [&](TNetwork& net) { EXPECT_EQ(Read(channels(net), 5).Number, 6); }},
        {"I/O channels a cut file took",
         [](DamagedProject& p) { p.Resize("PlIOChan.qdb", 12 * qint64(TIOChannel::RecordSize)); },
         {"PlIOMod.qdb, record 0: channels 13, 14, 15, 16 missing; laid out again from its type: check their "
          "settings"},
         [&](TNetwork& net) {
             const RIOChannelRec last = Read(channels(net), 15);
             EXPECT_EQ(last.ModuleKey, 0);
             EXPECT_EQ(last.Number, 16);
             EXPECT_EQ(last.Location.str(), "Relay 16");
         }},
        {"panel I/O of a panel the project lacks",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->FLocalIO->GotoRecord(7));
                 net.FNodes->FLocalIO->FRecord.NodeKey = 30;
                 net.FNodes->FLocalIO->Post();
             });
         },
         {given("PlLIO.qdb", 7, "panel", "PlNode.qdb")},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes->FLocalIO, 7).NodeKey, 0); }},
        // The device a later add puts at that record would become the base sounder.
        {"base sounder link naming no device record",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 Poke(devices(net), 0).HasBaseSounder = 1;
                 // The project has five devices, so there is no record 400. The link is cleared on
                 // the host, and the host itself must stay live.
                 Poke(devices(net), 0).BaseSounderRecNo = 400;
             });
         },
         {"PlDevice.qdb, record 0: base sounder device record 400 not in PlDevice.qdb; link cleared: add the base "
          "sounder again"},
         [&](TNetwork& net) {
             EXPECT_EQ(devices(net).At(0).HasBaseSounder, 0);
             EXPECT_EQ(devices(net).At(0).Deleted, 0);
         }},
        {"device file cut after two devices",
         [&](DamagedProject& p) { p.Resize("PlDevice.qdb", 2 * deviceSize); },
         {"PlSubDev.qdb, records 34 to 84: owning device not in PlDevice.qdb; dropped",
          "PlLoop.qdb, record 0: device count 3, devices found 2",
          "PlLoop.qdb, record 1: device count 2, devices found 0",
          "PlNode.qdb, record 0: point count 5, points found 2",
          "PlAction.qdb, record 0: one slot of its effect devices names no record",
          "PlGroup.qdb, record 0: one slot of its cause devices names no record"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(loops(net), 1).DeviceCount, 0);
             EXPECT_EQ(Read(*net.FNodes, 0).PointCount, 2);
             EXPECT_EQ(subs(net).At(34).Deleted, 1);
         }},
        {"device file ending in part of a record",
         [&](DamagedProject& p) { p.Resize("PlDevice.qdb", 5 * deviceSize + 12); },
         {"PlDevice.qdb, record 5: cut short: 12 of its 31 bytes"},
         nullptr},
        {"sub-device file cut inside the last device's points",
         [](DamagedProject& p) { p.Resize("PlSubDev.qdb", (4 * 17 + 5) * qint64(TSubDevice::RecordSize)); },
         {"PlDevice.qdb, record 4: 12 of its 17 points missing; laid out again from its type: check their settings"},
         [&](TNetwork& net) {
             // All 17 points are laid out again in one run from record 73, the end of the cut
             // file, as the points of a device must stand together.
             EXPECT_EQ(devices(net).At(4).FirstSubDevice, 4 * 17 + 5);
             EXPECT_EQ(subs(net).At(4 * 17 + 5).Kind, subs(net).At(0).Kind);
         }},
        {"sub-device file cut inside the points of a device an action names",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 // Record 70 is the third point of device 4 and one of the five that survive the
                 // cut, so the action names a point that will move.
                 net.FActions->FRecord.OutputDevices.Set(1, 4 * 17 + 2);
                 net.FActions->FRecord.OutputCount = 2;
                 net.FActions->Post();
             });
             p.Resize("PlSubDev.qdb", (4 * 17 + 5) * qint64(TSubDevice::RecordSize));
         },
         {"PlDevice.qdb, record 4: 12 of its 17 points missing; laid out again from its type: check their settings"},
         [](TNetwork& net) {
             // The point kept is named where it went.
             EXPECT_EQ(Read(*net.FActions, 0).OutputDevices.Get(1), 4 * 17 + 5 + 2);
             EXPECT_EQ(Read(*net.FActions, 0).OutputCount, 2);
         }},
        {"loop device count",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 loops(net).FRecord.DeviceCount = 9;
                 loops(net).Post();
             });
         },
         {"PlLoop.qdb, record 1: device count 9, devices found 2"},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).DeviceCount, 2); }},
        {"panel point and module counts",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 // Each device of this project has one point, so the true count is 5. The module
                 // count is wrong as well, and each of the two gets a line of its own.
                 net.FNodes->FRecord.PointCount = 500;
                 net.FNodes->FRecord.IOModuleCount = 3;
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 0: point count 500, points found 5",
          "PlNode.qdb, record 0: I/O module count 3, modules found 1"},
         [](TNetwork& net) {
             const RNodeRec panel = Read(*net.FNodes, 0);
             EXPECT_EQ(panel.PointCount, 5);
             EXPECT_EQ(panel.IOModuleCount, 1);
         }},
        {"header entry counts",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 net.FActionCount = 3;
                 net.FGroupCount = 0;
                 // The counts lie in the header and not in a table, so the header file is written
                 // here with the wrong values in it.
                 net.WriteHeaderFile(0);
             });
         },
         {"Plant.qzp: action count 3, action records found 1", "Plant.qzp: group count 0, group records found 1"},
         [](TNetwork& net) {
             EXPECT_EQ(net.ActionCount(), 1);
             EXPECT_EQ(net.GroupCount(), 1);
         }},
        {"member slots naming no record",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 // The cause count of 3 takes in device slot 0, the channel and the 99999. Both
                 // bad slots are reported together as "2 slots".
                 net.FActions->FRecord.InputDevices.Set(1, 99999);
                 net.FActions->FRecord.InputDevices.Set(2, -7);
                 HoldLastSlot(net.FActions->FRecord.InputDevices, 88888);
                 net.FActions->FRecord.InputCount = 3;
                 net.FActions->Post();
                 ASSERT_TRUE(net.FDisablements->GotoRecord(0));
                 // Loop records are 0 and 1, so 2 names none, yet it was counted. The count of 2
                 // must drop back to 1.
                 net.FDisablements->FRecord.DisabledLoops.Set(1, 2);
                 HoldLastSlot(net.FDisablements->FRecord.DisabledZones, 70000);
                 net.FDisablements->FRecord.OutputCount = 2;
                 net.FDisablements->Post();
                 // A scan that only looks names each last slot once too, not again among the others.
                 EXPECT_EQ(LinesOf(net.FindDamage()), badSlots);
             });
         },
         badSlots,
         [](TNetwork& net) {
             // A reference to the cursor's record, not a copy, so after GotoRecord it shows the
             // record just read.
             const RActionRec& a = net.FActions->FRecord;
             ASSERT_TRUE(net.FActions->GotoRecord(0));
             EXPECT_EQ(a.InputDevices.Get(0), 0);
             EXPECT_TRUE(a.InputDevices.IsEmpty(1));
             EXPECT_TRUE(a.InputDevices.IsEmpty(2));
             EXPECT_TRUE(LastSlotEmpty(a.InputDevices));
             // -7 was never counted as a member, nor was the last slot; 99999 was.
             EXPECT_EQ(a.InputCount, 2);
             ASSERT_TRUE(net.FDisablements->GotoRecord(0));
             EXPECT_TRUE(net.FDisablements->FRecord.DisabledLoops.IsEmpty(1));
             EXPECT_TRUE(LastSlotEmpty(net.FDisablements->FRecord.DisabledZones));
             EXPECT_EQ(net.FDisablements->FRecord.OutputCount, 1);
         }},
        // A live entry's last slot naming a record or zone that exists: one row for each kind of list,
        // in each kind of entry. The count never took the slot in, and keeps the members it had.
        {"live action's last effect device slot naming a point",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 // Sub-device 17 exists, so a test of the record number alone would let it pass.
                 // The slot is emptied because of its position.
                 HoldLastSlot(net.FActions->FRecord.OutputDevices, SubAddressesPerDevice);
                 net.FActions->Post();
             });
         },
         {lastSlot("PlAction.qdb", "effect devices")},
         [](TNetwork& net) {
             const RActionRec a = Read(*net.FActions, 0);
             EXPECT_TRUE(LastSlotEmpty(a.OutputDevices));
             EXPECT_EQ(a.OutputDevices.Get(0), 3 * SubAddressesPerDevice);
             EXPECT_EQ(a.OutputCount, 1);
         }},
        {"live action's last cause zone word naming a zone",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 // A zone word is panel * 512 + zone, so this is zone 4 of panel 1, a zone that
                 // could be a real cause.
                 HoldLastSlot(net.FActions->FRecord.InputZones, 512 + 4);
                 net.FActions->Post();
             });
         },
         {lastSlot("PlAction.qdb", "cause zones")},
         [](TNetwork& net) {
             const RActionRec a = Read(*net.FActions, 0);
             // InputCount stays at 2, the device and the channel. Taking one off for the emptied
             // slot would lose a member that is still there.
             EXPECT_TRUE(LastSlotEmpty(a.InputZones));
             EXPECT_EQ(a.InputCount, 2);
         }},
        {"live group's last cause I/O channel slot naming a channel",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FGroups->GotoRecord(0));
                 HoldLastSlot(net.FGroups->FRecord.InputChannels, 2);
                 net.FGroups->Post();
             });
         },
         {lastSlot("PlGroup.qdb", "cause I/O channels")},
         [](TNetwork& net) {
             const RGroupRec g = Read(*net.FGroups, 0);
             EXPECT_TRUE(LastSlotEmpty(g.InputChannels));
             EXPECT_EQ(g.InputCount, 1);
         }},
        {"live group's last cause I/O module slot naming a module",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FGroups->GotoRecord(0));
                 // 0 is the project's own module record, which shows that a valid 0 in the last
                 // slot is not mistaken for empty.
                 HoldLastSlot(net.FGroups->FRecord.InputModules, 0);
                 net.FGroups->Post();
             });
         },
         {lastSlot("PlGroup.qdb", "cause I/O modules")},
         [](TNetwork& net) { EXPECT_TRUE(LastSlotEmpty(Read(*net.FGroups, 0).InputModules)); }},
        {"live disablement's last disabled loop slot naming a loop",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FDisablements->GotoRecord(0));
                 HoldLastSlot(net.FDisablements->FRecord.DisabledLoops, 0);
                 net.FDisablements->Post();
             });
         },
         {lastSlot("PlDisab.qdb", "disabled loops")},
         [](TNetwork& net) {
             const RDisableRec d = Read(*net.FDisablements, 0);
             EXPECT_TRUE(LastSlotEmpty(d.DisabledLoops));
             EXPECT_EQ(d.DisabledLoops.Get(0), 1);
             EXPECT_EQ(d.OutputCount, 1);
         }},
        {"live test's last zone slot naming a zone",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.AddTest("Weekly"));
                 RTestRec& t = net.FTests->FRecord;
                 t.InputDevices.Set(0, 0);
                 t.TestZones.Set(0, 3.0);
                 // The list holds doubles, so the slot gets 5.0. OutputCount covers the zone in
                 // slot 0 alone.
                 HoldLastSlot(t.TestZones, 5);
                 t.InputCount = 1;
                 t.OutputCount = 1;
                 net.FTests->Post();
             });
         },
         {lastSlot("PlTest.qdb", "test zones")},
         [](TNetwork& net) {
             const RTestRec t = Read(*net.FTests, 0);
             EXPECT_TRUE(LastSlotEmpty(t.TestZones));
             EXPECT_EQ(t.TestZones.Get(0), 3.0);
             EXPECT_EQ(t.OutputCount, 1);
         }},
        {"live area's last cause group slot naming a group",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.AddArea("Hall"));
                 RAreaRec& a = net.FAreas->FRecord;
                 a.InputDevices.Set(0, 0);
                 a.OutputDevices.Set(0, 3 * SubAddressesPerDevice);
                 // Group record 0 is the live group "Stairs". The area is given one cause and one
                 // effect besides, so its counts are right before the slot is spoiled.
                 HoldLastSlot(a.ActionGroups, 0);
                 a.InputCount = 1;
                 a.OutputCount = 1;
                 net.FAreas->Post();
             });
         },
         {lastSlot("PlArea.qdb", "cause groups")},
         [](TNetwork& net) {
             const RAreaRec a = Read(*net.FAreas, 0);
             EXPECT_TRUE(LastSlotEmpty(a.ActionGroups));
             EXPECT_EQ(a.InputCount, 1);
         }},
        {"live mode change's last cause panel I/O slot naming a point",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 AddModeChange(net, 1, 1);
                 // AddModeChange ended on the row, so the header is brought back into FHeader
                 // before it is changed; Post(0) then writes the header and not the row.
                 ASSERT_TRUE(net.FModes->FindMode(0));
                 net.FModes->FHeader.InputLocalIO.Set(0, 2);
                 HoldLastSlot(net.FModes->FHeader.InputLocalIO, 3);
                 net.FModes->FHeader.InputCount = 1;
                 ASSERT_TRUE(net.FModes->Post(0));
             });
         },
         {lastSlot("PlModeHdr.qdb", "cause panel I/O")},
         [](TNetwork& net) {
             const RModeHeaderRec h = Read(net.FModes->FHeaders, 0);
             EXPECT_TRUE(LastSlotEmpty(h.InputLocalIO));
             EXPECT_EQ(h.InputLocalIO.Get(0), 2);
             EXPECT_EQ(h.InputCount, 1);
         }},
        {"device clashing when only its loop's last address is free",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).FindLoop(0, 0));
                 const int loop = loops(net).FRecNo;
                 // Loop number 0 has addresses 1 to 3, so this fills 4 to 127 with 124 devices,
                 // records 5 to 128.
                 for (int address = 4; address <= TLoop::MaxAddressOf('H'); ++address)
                     ASSERT_TRUE(net.FNodes->AddDevice({0}, {loop}, {SensorType()}, address, 1, QString()));
                 // The last device leaves 127 for 5, which record 6 holds. With every other
                 // address taken, the search has to reach the very last one, 127, to find room.
                 Poke(devices(net), devices(net).FCount - 1).Address = 5;
             });
         },
         {"PlDevice.qdb, record 128: address 5 also held by device record 6; moved to address 127: check it against "
          "the device fitted"},
         [&](TNetwork& net) { EXPECT_EQ(devices(net).At(128).Address, 127); }},
        {"loop of no protocol",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(loops(net).GotoRecord(1));
                 // The panel still says H, and the devices on this loop need its protocol, so the
                 // loop takes it from the panel.
                 loops(net).FRecord.Protocol = 0;
                 loops(net).Post();
             });
         },
         {"PlLoop.qdb, record 1: protocol code 0, which no loop has; set to H, its panel's"},
         [&](TNetwork& net) { EXPECT_EQ(Read(loops(net), 1).Protocol, 'H'); }},
        // 70000 lies past the zone words, yet the count took it in as a member; no count takes in
        // an infinity below the empty -1.
        {"disablement zones that are no zone, one of them counted as a member",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FDisablements->GotoRecord(0));
                 // The count of 2 stands for the disabled loop and the 70000; the infinity was not
                 // in it. Emptying both zone slots must therefore lower the count by one, to 1.
                 net.FDisablements->FRecord.DisabledZones.Set(0, -std::numeric_limits<double>::infinity());
                 net.FDisablements->FRecord.DisabledZones.Set(1, 70000.0);
                 net.FDisablements->FRecord.OutputCount = 2;
                 net.FDisablements->Post();
             });
         },
         {"PlDisab.qdb, record 0: 2 slots of its disabled zones hold no zone"},
         [](TNetwork& net) {
             ASSERT_TRUE(net.FDisablements->GotoRecord(0));
             EXPECT_TRUE(net.FDisablements->FRecord.DisabledZones.IsEmpty(0));
             EXPECT_TRUE(net.FDisablements->FRecord.DisabledZones.IsEmpty(1));
             EXPECT_EQ(net.FDisablements->FRecord.OutputCount, 1);
         }},
        {"mode change zone that is no number",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FModes->AppendRecord("Night"));
                 net.FModes->FHeader.InputZones.Set(0, 12.0);
                 net.FModes->FHeader.InputZones.Set(1, -std::numeric_limits<double>::infinity());
                 // The count takes in the 12.0 alone, so it has to stay at 1 when the second slot
                 // is emptied.
                 net.FModes->FHeader.InputCount = 1;
                 ASSERT_TRUE(net.FModes->Post(0));
             });
         },
         {"PlModeHdr.qdb, record 0: one slot of its cause zones holds no zone"},
         [](TNetwork& net) {
             const RModeHeaderRec h = Read(net.FModes->FHeaders, 0);
             EXPECT_EQ(h.InputZones.Get(0), 12.0);
             EXPECT_TRUE(h.InputZones.IsEmpty(1));
             EXPECT_EQ(h.InputCount, 1);
         }},
        {"live mode change flagged deleted",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 AddModeChange(net, 1, 1);
                 ASSERT_TRUE(net.FModes->FindMode(0));
                 // Only the flag is changed. The name and the row are still there, which tells
                 // this apart from a deletion, in which both are cleared.
                 net.FModes->FHeader.Deleted = 1;
                 ASSERT_TRUE(net.FModes->Post(0));
             });
         },
         {"PlModeHdr.qdb, record 0: flagged deleted, yet keeps its name, causes or rows, as no deleted mode change "
          "does; taken as live"},
         [](TNetwork& net) {
             ASSERT_TRUE(net.FModes->FindMode(0));
             EXPECT_EQ(net.FModes->FHeader.Name.str(), "Night");
             EXPECT_EQ(net.FModes->EntryCount(), 1);
         }},
        // Deleting a mode change flags its rows before the row file is compacted: when the
        // compaction never happened, the rows stay in the file, flagged, and the mode stays deleted.
        {"deleted mode change whose rows stay in the file flagged deleted",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 AddModeChange(net, 1, 1);
                 // These are the steps of a deletion in their order, without the compaction: the
                 // rows are flagged, the header is cleared and then flagged. The open must leave
                 // this state alone, and so it lists nothing.
                 ASSERT_TRUE(net.FModes->DeleteEntries(0));
                 net.FModes->ClearRecord();
                 net.FModes->FHeader.Deleted = 1;
                 ASSERT_TRUE(net.FModes->Post(0));
             });
         },
         {},
         [](TNetwork& net) {
             EXPECT_EQ(Read(net.FModes->FHeaders, 0).Deleted, 1);
             EXPECT_FALSE(net.FModes->FindMode(0));
         }},
        {"zone indicator LED count of a panel's first point",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 // NumericAccessCode2 carries the panel's number of zone indicator LEDs, whatever
                 // its name says. The panel's first I/O record repeats it in MaxZoneLeds, so the 7
                 // there is set back to 48.
                 net.FNodes->FRecord.NumericAccessCode2 = 48;
                 net.FNodes->Post();
                 ASSERT_TRUE(net.FNodes->FLocalIO->GotoRecord(0));
                 net.FNodes->FLocalIO->FRecord.MaxZoneLeds = 7;
                 net.FNodes->FLocalIO->Post();
             });
         },
         {"PlLIO.qdb, record 0: zone indicator LED count 7, which no panel has; set to 48, its panel's"},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes->FLocalIO, 0).MaxZoneLeds, 48); }},
        // The devices of the loop cut away cannot stand on the first loop, whose addresses they
        // hold: they go, and the panel gets back an empty second loop.
        {"loop file cut inside its second loop",
         [](DamagedProject& p) { p.Resize("PlLoop.qdb", 61); },
         {"PlLoop.qdb, record 1: cut short: 1 of its 60 bytes",
          "PlDevice.qdb, records 3 to 4: owning loop not in PlLoop.qdb; dropped: add it again on its loop",
          "PlNode.qdb, record 0: loop count 2 with 1 live loops; the loops missing added empty",
          "PlNode.qdb, record 0: point count 5, points found 3",
          "PlAction.qdb, record 0: one slot of its effect devices names no record"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(loops(net), 1).Deleted, 0);
             EXPECT_EQ(Read(loops(net), 1).DeviceCount, 0);
             EXPECT_EQ(devices(net).At(3).Deleted, 1);
             EXPECT_EQ(devices(net).At(4).Deleted, 1);
         }},
        {"header naming the area file for the mode changes",
         [](DamagedProject& p) {
             p.EditHeader([](QList<QByteArray>& lines) {
                 // The name put in is a file that exists and belongs to the project, so looking
                 // for the file is not enough; its use by another table gives it away.
                 lines[DamagedProject::LineOf(lines, "PlModeHdr.qdb")] = "PlArea.qdb\r";
             });
         },
         {"Plant.qzp: the mode change file named \"PlArea.qdb\", the file of another table; \"PlModeHdr.qdb\" "
          "taken, the project's own"},
         [](TNetwork& net) {
             EXPECT_EQ(net.FModeHdrFile, "PlModeHdr.qdb");
             EXPECT_EQ(net.FAreaFile, "PlArea.qdb");
         }},
        {"header line written twice",
         [](DamagedProject& p) {
             p.EditHeader([](QList<QByteArray>& lines) {
                 // The line doubled is the area count, "0", just above the area file name. Every
                 // line after it is then read one place late: the area file reads "0", the mode
                 // change file "PlArea.qdb" and the rows file "PlModeHdr.qdb", with one line left
                 // over.
                 const qsizetype areaCount = DamagedProject::LineOf(lines, "PlArea.qdb") - 1;
                 lines.insert(areaCount, lines[areaCount]);
             });
         },
         {"Plant.qzp: one line after its last line; dropped, the code version taken from the last",
          "Plant.qzp: the area file named \"0\", a file the project lacks; \"PlArea.qdb\" taken, the project's own",
          "Plant.qzp: the mode change file named \"PlArea.qdb\", the file of another table; \"PlModeHdr.qdb\" "
          "taken, the project's own",
          "Plant.qzp: the mode change rows file named \"PlModeHdr.qdb\", the file of another table; "
          "\"PlModeDev.qdb\" taken, the project's own"},
         [](TNetwork& net) {
             EXPECT_EQ(net.FAreaFile, "PlArea.qdb");
             EXPECT_EQ(net.FModeHdrFile, "PlModeHdr.qdb");
             EXPECT_EQ(net.FModeDevFile, "PlModeDev.qdb");
             // The group lines stand above the doubled one and are read in their own places, so
             // the group count must still be right.
             EXPECT_EQ(net.GroupCount(), 1);
         }},
        {"single-loop product line in a network project",
         [](DamagedProject& p) { p.EditHeader([](QList<QByteArray>& lines) { lines[0] = "Pellorin Yorv\r"; }); },
         {"Plant.qzp: product line \"Pellorin Yorv\" in a network project file; taken as a network project"},
         [](TNetwork&) { EXPECT_EQ(GetProductMode(), 0); }},
        // Taken as deleted, it is never read again; only its zone list of numbers holds anything
        // in its last slot once every byte is 0xFF, as the others read it as their empty -1.
        {"disablement record overwritten with 0xFF",
         [](DamagedProject& p) {
             QFile f(p.File("PlDisab.qdb"));
             // ReadWrite keeps the file's contents, whereas WriteOnly alone would empty it. The
             // bytes written replace exactly the one record that the file has.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(TDisable::RecordSize, char(0xFF)));
         },
         {"PlDisab.qdb, record 0: " + renumbered, "PlDisab.qdb, record 0: deleted flag neither 0 nor 1; taken as deleted",
          "PlDisab.qdb, record 0: name longer than its 40 characters; cut to 40",
          "Plant.qzp: disablement count 1, disablement records found 0",
          "PlDisab.qdb, record 0: the last slot of its disabled zones not empty, as no list's is; emptied"},
         [](TNetwork& net) {
             const RDisableRec d = Read(*net.FDisablements, 0);
             EXPECT_EQ(d.Deleted, 1);
             // With every byte 0xFF a slot of this list is not a number, which differs from -1.0,
             // so even the last slot needs emptying.
             EXPECT_TRUE(d.DisabledZones.IsEmpty(d.DisabledZones.SlotCount - 1));
             EXPECT_EQ(net.DisablementCount(), 0);
         }},
        // Values no record of the kind has, in records otherwise whole.
        {"mode change row count far past its rows",
         [](DamagedProject& p) { p.Change([](TNetwork& net) { AddModeChange(net, 552705, 1); }); },
         {"PlModeHdr.qdb, record 0: row count 552705, rows found 1"},
         [](TNetwork& net) { EXPECT_EQ(Read(net.FModes->FHeaders, 0).RowCount, 1); }},
        {"mode change row addresses past any loop's",
         [](DamagedProject& p) { p.Change([](TNetwork& net) { AddModeChange(net, 1, 70000, -4); }); },
         {"PlModeDev.qdb, record 0: first address 70000, which no loop has; set to 0",
          "PlModeDev.qdb, record 0: last address -4, which no loop has; set to 0"},
         [](TNetwork& net) {
             const RModeEntryRec row = Read(net.FModes->FEntries, 0);
             EXPECT_EQ(row.FirstAddress, 0);
             EXPECT_EQ(row.LastAddress, 0);
         }},
        // 254, a base sounder's above an "H" loop's last device, is the last address a loop has.
        {"mode change row ending one past the last address of any loop",
         [](DamagedProject& p) { p.Change([](TNetwork& net) { AddModeChange(net, 1, 254, 255); }); },
         {"PlModeDev.qdb, record 0: last address 255, which no loop has; set to 0"},
         [](TNetwork& net) {
             const RModeEntryRec row = Read(net.FModes->FEntries, 0);
             EXPECT_EQ(row.FirstAddress, 254);
             EXPECT_EQ(row.LastAddress, 0);
         }},
        {"panel protocol of no panel kind",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 // The code of 'Z' is 90, the number given in the finding. Both loops still say H,
                 // and that settles the panel's protocol.
                 net.FNodes->FRecord.Protocol = 'Z';
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 0: protocol code 90, which no panel has; set to H, its loops'"},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes, 0).Protocol, 'H'); }},
        // With no loop's protocol to go by, the loop count tells a panel with loops from one without.
        {"panel protocol of no panel kind, its loops' none either",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->GotoRecord(0));
                 net.FNodes->FRecord.Protocol = 'Z';
                 net.FNodes->Post();
                 // Both loops lose their protocol too. The panel is settled first, as H, and the
                 // loops then take theirs from it; one line covers the two neighbouring records.
                 for (int loop = 0; loop < 2; ++loop) {
                     ASSERT_TRUE(loops(net).GotoRecord(loop));
                     loops(net).FRecord.Protocol = 'Z';
                     loops(net).Post();
                 }
             });
         },
         {"PlNode.qdb, record 0: protocol code 90, which no panel has; set to H",
          "PlLoop.qdb, records 0 to 1: protocol code 90, which no loop has; set to H, its panel's"},
         [&](TNetwork& net) {
             EXPECT_EQ(Read(*net.FNodes, 0).Protocol, 'H');
             EXPECT_EQ(Read(loops(net), 1).Protocol, 'H');
             EXPECT_EQ(Read(loops(net), 1).DeviceCount, 2);
         }},
        {"repeater protocol of no panel kind",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.AddNode("Repeater", "0", false, false));
                 net.FNodes->FRecord.NodeNumber = 2;
                 // A count of 0 loops and no loop records mark this as a panel without loops, so
                 // its protocol becomes '0' and not H.
                 net.FNodes->FRecord.LoopCount = 0;
                 net.FNodes->FRecord.Protocol = 'Z';
                 net.FNodes->Post();
             });
         },
         {"PlNode.qdb, record 1: protocol code 90, which no panel has; set to 0"},
         [](TNetwork& net) {
             const RNodeRec repeater = Read(*net.FNodes, 1);
             EXPECT_EQ(repeater.Protocol, '0');
             EXPECT_EQ(repeater.LoopCount, 0);
         }},
        {"module type the catalogue lacks",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FNodes->FIOModules->FindRecNo(0));
                 // Type 1 is the one Build gave the module, so here the value put in is also the
                 // right one. The channels are not listed, as none of them was touched.
                 net.FNodes->FIOModules->FRecord.ModuleType = 77;
                 net.FNodes->FIOModules->Post();
             });
         },
         {"PlIOMod.qdb, record 0: module type 77, which no module has; set to 1, I/O Module: check it against the "
          "module fitted"},
         [](TNetwork& net) { EXPECT_EQ(Read(*net.FNodes->FIOModules, 0).ModuleType, 1); }},
        // The points cut away are laid out as the panel first had them.
        {"panel I/O file cut inside its last points",
         [&](DamagedProject& p) {
             // The whole file is kept before the cut, which falls 10 bytes into record 20. Records
             // 0 to 19 remain, and types 20 to 24 have to be made again.
             wholeLocalIO = ReadBytes(p.File("PlLIO.qdb"));
             p.Resize("PlLIO.qdb", 20 * qint64(TLocalIO::RecordSize) + 10);
         },
         {"PlLIO.qdb, record 20: cut short: 10 of its 93 bytes",
          "PlNode.qdb, record 0: panel I/O types 20, 21, 22, 23, 24 missing; laid out again as a new panel has them: "
          "check their settings"},
         [&](TNetwork& net) { EXPECT_EQ(ReadBytes(net.GetFolder() + net.FLIOFile), wholeLocalIO); }},
        // Numbers are claimed before any is given: the repeater numbered 2 keeps it.
        {"panel network numbers no panel can have",
         [&](DamagedProject& p) {
             p.Change([&](TNetwork& net) {
                 // Record 0 holds 0 and record 2 holds 32768, both outside 1 to 64, and record 1
                 // holds a valid 2. So record 0 gets 1, and record 2 finds 1 and 2 taken and gets
                 // 3.
                 setPanelNumber(net, 0, 0);
                 addRepeater(net, 2);
                 addRepeater(net, 32768);
             });
         },
         {"PlNode.qdb, record 0: network number 0 outside 1 to 64; set to 1" + lowestFree,
          "PlNode.qdb, record 2: network number 32768 outside 1 to 64; set to 3" + lowestFree},
         [](TNetwork& net) {
             EXPECT_EQ(Read(*net.FNodes, 0).NodeNumber, 1);
             EXPECT_EQ(Read(*net.FNodes, 1).NodeNumber, 2);
             EXPECT_EQ(Read(*net.FNodes, 2).NodeNumber, 3);
         }},
        {"panel network number held by two panels",
         [&](DamagedProject& p) { p.Change([&](TNetwork& net) { addRepeater(net, 1); }); },
         {"PlNode.qdb, record 1: network number 1 also held by panel record 0; set to 2" + lowestFree},
         [](TNetwork& net) {
             EXPECT_EQ(Read(*net.FNodes, 0).NodeNumber, 1);
             EXPECT_EQ(Read(*net.FNodes, 1).NodeNumber, 2);
         }},
        // The choice is written as its one digit; these were read as one leniently, or as none.
        {"dial-in time-out choice line empty", dialInLine(""), {dialInFound("", 0)},
         [](TNetwork& net) { EXPECT_EQ(net.FDialInTimeout, 0); }},
        {"dial-in time-out choice past the choices", dialInLine("100000"), {dialInFound("100000", 0)},
         [](TNetwork& net) { EXPECT_EQ(net.FDialInTimeout, 0); }},
        {"dial-in time-out choice after a blank", dialInLine(" 1"), {dialInFound(" 1", 1)},
         [](TNetwork& net) { EXPECT_EQ(net.FDialInTimeout, 1); }},
        // Zone words read as signed 16-bit numbers lie below -1 from panel 64's zones on: those
        // name a zone, the words naming a panel past the network's last do not.
        {"action zone words naming a panel past the network's last",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 // Turns a word written as a signed 16-bit number into the positive value SetZone
                 // takes: -18221 + 65536 = 47315.
                 const auto word = [](int16_t w) { return int32_t(uint16_t(w)); };
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 RActionRec& a = net.FActions->FRecord;
                 // 32771, or -32765 as a signed word: zone 3 of panel 64, the highest panel number
                 // there is, so this one has to stay.
                 a.InputZones.SetZone(0, 64 * 512 + 3);
                 // 47315 = 92 * 512 + 211 names panel 92, and the -32 in the next slot is 65504 =
                 // 127 * 512 + 480, panel 127. Both are past panel 64, as is the effect word
                 // -8445, which is 57091 = 111 * 512 + 259.
                 a.InputZones.SetZone(428, word(-18221));
                 a.InputZones.SetZone(429, word(-32));
                 a.OutputZones.SetZone(310, word(-8445));
                 // Device, channel and three zones make 5 causes. Two zones are emptied, which
                 // leaves 3; of the two effects one is left.
                 a.InputCount = 5;
                 a.OutputCount = 2;
                 net.FActions->Post();
             });
         },
         {"PlAction.qdb, record 0: 2 slots of its cause zones hold no zone",
          "PlAction.qdb, record 0: one slot of its effect zones holds no zone"},
         [](TNetwork& net) {
             const RActionRec a = Read(*net.FActions, 0);
             EXPECT_EQ(a.InputZones.GetZone(0), 64 * 512 + 3);
             EXPECT_EQ(a.InputZones.GetZone(428), -1);
             EXPECT_EQ(a.InputZones.GetZone(429), -1);
             EXPECT_EQ(a.OutputZones.GetZone(310), -1);
             EXPECT_EQ(a.InputCount, 3);
             EXPECT_EQ(a.OutputCount, 1);
         }},
        {"group cause naming no group",
         [](DamagedProject& p) {
             p.Change([](TNetwork& net) {
                 ASSERT_TRUE(net.FActions->GotoRecord(0));
                 // The project has group record 0 and no other. The group cause counts as one
                 // member, so InputCount goes from 3 to 2 when GroupRef is set back to -1.
                 net.FActions->FRecord.GroupRef = 4;
                 net.FActions->FRecord.InputCount = 3;
                 net.FActions->Post();
             });
         },
         {"PlAction.qdb, record 0: its group cause names no record"},
         [](TNetwork& net) {
             ASSERT_TRUE(net.FActions->GotoRecord(0));
             EXPECT_EQ(net.FActions->FRecord.GroupRef, -1);
             EXPECT_EQ(net.FActions->FRecord.InputCount, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no damage carries over from one to the next.
        DamagedProject project;
        c.damage(project);
        // A case that does not open is a failure of its own; the other cases still run.
        if (const int opened = project.Open(); opened != orOpen) {
            ADD_FAILURE() << "the open gave " << opened;
            continue;
        }
        TNetwork& net = project.net;
        // Checked before the second scan and the save, so the list is that of the open alone. The
        // joined lines are printed on a mismatch, as the whole list is easier to read that way.
        EXPECT_EQ(LinesOf(net.FDamage), c.found) << LinesOf(net.FDamage).join(u'\n').toStdString();
        // Set right by the open itself: nothing is left to find, and the project is sound.
        EXPECT_EQ(LinesOf(net.FindDamage()), QStringList());
        EXPECT_EQ(BrokenProjectFacts(net), QStringList());

        // Saved and opened again: not listed again, and still sound.
        EXPECT_TRUE(net.SaveDevices());
        if (const int opened = project.Open(); opened != orOpen) {
            ADD_FAILURE() << "the open after the save gave " << opened;
            continue;
        }
        EXPECT_EQ(LinesOf(net.FDamage), QStringList());
        EXPECT_EQ(BrokenProjectFacts(net), QStringList());
        // Runs on the second open, so it reads records that have been through the files and not
        // just the tables in memory.
        if (c.check)
            c.check(net);
    }
}

// A device type the catalogue has no row for (an empty row, or a number past them): nothing tells
// which device was meant, so the device stays as it is, and each open says so until it is changed.
TEST(DamageFound, ADeviceTypeWithoutACatalogueRowIsToldAndKept)
{
    // 32 lies inside the range of types but has an empty row, 200 is past the rows and -3 is below
    // them.
    for (const int type : {32, 200, -3}) {
        SCOPED_TRACE(type);
        DamagedProject project;
        project.Change([type](TNetwork& net) { Poke(*net.FNodes->FLoops->FDevices, 4).DeviceType = int16_t(type); });
        const QString told = QStringLiteral("PlDevice.qdb, record 4: device type %1, which no device has; kept: change "
                                            "it to the type of the device fitted")
                                 .arg(type);
        // The save between the two opens must neither change the type nor silence the finding, so
        // the second round expects the same as the first.
        for (int open = 0; open < 2; ++open) {
            ASSERT_EQ(project.Open(), orOpen);
            const QStringList found = LinesOf(project.net.FDamage);
            // The line is counted, and the list is not compared as a whole, so other findings
            // beside it do not fail the test.
            EXPECT_EQ(found.count(told), 1) << found.join(u'\n').toStdString();
            const RDeviceRec& d = project.net.FNodes->FLoops->FDevices->At(4);
            EXPECT_EQ(d.DeviceType, type);
            EXPECT_EQ(d.Deleted, 0);
            ASSERT_TRUE(project.net.SaveDevices());
        }
    }
}

// Base sounders stand above the addresses a loop gives its devices, up to the highest a host can
// name: a sound "A" loop with one above its first and one above its last device shows no damage.
TEST(DamageFound, BaseSoundersAboveAnALoopsOwnAddressesAreNoDamage)
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    QTemporaryDir dir;
    const QString header = dir.filePath("Plant.qzp");
    TNetwork net;
    ASSERT_TRUE(net.CreateProjectFiles(header, "plant.avl", 0, ""));
    const int panel = AddTwoLoopPanel(net, 'A');
    TNetNode& nodes = *net.FNodes;
    ASSERT_TRUE(nodes.FLoops->FindLoop(panel, 0));
    const int loop = nodes.FLoops->FRecNo;
    TDevice& devices = *nodes.FLoops->FDevices;
    constexpr int kPhoto = 29, kBase = 74;
    // The first and last address a loop gives its devices. Each host and its base sounder are
    // added in turn, so the hosts are device records 0 and 2 and the sounders 1 and 3.
    for (const int address : {1, TLoop::MaxAddressOf('A')}) {
        ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {kPhoto}, address, 1, QString()));
        // Kept before the second AddDevice, which moves FRecNo on to the base sounder.
        const int host = devices.FRecNo;
        ASSERT_TRUE(nodes.AddDevice({panel}, {loop}, {kBase}, address + BaseSounderOffset('A'), 1, QString()));
        devices.At(host).HasBaseSounder = 1;
        // The link is written by record number through At, past Post, so the table is marked as
        // changed by hand below; otherwise the save could leave the links out.
        devices.At(host).BaseSounderRecNo = uint16_t(devices.FRecNo);
        devices.FDirty = true;
    }
    // Makes sure the test reaches the upper limit: the last sounder must stand on the highest
    // address itself, or the open below would prove less than it claims.
    ASSERT_EQ(devices.At(3).Address, TLoop::HighestAddressOf('A'));
    ASSERT_TRUE(net.SaveDevices());
    net.CloseProject();

    ASSERT_EQ(net.OpenProjectFiles(header, "plant.avl", "", false), orOpen);
    EXPECT_EQ(LinesOf(net.FDamage), QStringList());
    EXPECT_EQ(BrokenProjectFacts(net), QStringList());
    const TDevice& opened = *net.FNodes->FLoops->FDevices;
    // The addresses must come back as they were saved. Had the open taken them as out of range,
    // they would have been moved to free addresses of the loop.
    EXPECT_EQ(opened.At(1).Address, 1 + BaseSounderOffset('A'));
    EXPECT_EQ(opened.At(3).Address, TLoop::HighestAddressOf('A'));
    net.CloseProject();
}

TEST(DamageFound, APartialRecordIsDroppedFromTheFile)
{
    DamagedProject project;
    const qint64 whole = project.SizeOf("PlLoop.qdb");
    QFile loops(project.File("PlLoop.qdb"));
    ASSERT_TRUE(loops.open(QIODevice::Append));
    // Seven bytes after two whole records of 60, so they are found as a cut-short record 2.
    loops.write("partial");
    // Closed before the open, so the bytes are in the file and not still in this object's buffer.
    loops.close();
    ASSERT_EQ(project.Open(), orOpen);
    EXPECT_EQ(LinesOf(project.net.FDamage), QStringList{"PlLoop.qdb, record 2: cut short: 7 of its 60 bytes"});
    // No save comes in between: the open itself cuts the file back to its whole records.
    EXPECT_EQ(project.SizeOf("PlLoop.qdb"), whole);
}

TEST(DamageFound, AFailedOpenKeepsNoFindings)
{
    DamagedProject project;
    // Seven bytes are less than one record, so no loop is left. The panel is still there and can
    // get its loops back, so the open succeeds and has findings to list.
    project.Resize("PlLoop.qdb", 7);
    ASSERT_EQ(project.Open(), orOpen);
    EXPECT_FALSE(project.net.FDamage.isEmpty());
    // Every panel gone: the open fails, and what it found belongs to no open project.
    project.Resize("PlNode.qdb", 0);
    // Open closes the project first. The list must then be empty of both the findings of the
    // earlier open and those made before this one failed.
    EXPECT_NE(project.Open(), orOpen);
    EXPECT_TRUE(project.net.FDamage.isEmpty());
}

}  // namespace
