#pragma once
// The I/O modules of every panel, one record per module, in IOMod.qdb. A module owns its 16
// channel records in the channel table, appended together with it.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <QString>

#include "model/ShortString.h"
#include "model/WIOChan.h"
#include "model/WTable.h"

#pragma pack(push, 1)
struct RIOModuleRec {
    uint16_t RecNo;         // 0
    uint16_t NodeKey;       // 2: RecNo of the owning panel record
    ShortString<15> Name;   // 4
    uint16_t Address;       // 20: module address on the panel
    uint16_t ModuleType;    // 22: index into IOTemplates
    uint8_t Deleted;        // 24
};

// The 23-byte module record of older projects: no module type.
struct RIOModuleRec23 {
    uint16_t RecNo;         // 0
    uint16_t NodeKey;       // 2
    ShortString<15> Name;   // 4
    uint16_t Address;       // 20
    uint8_t Deleted;        // 22
};
#pragma pack(pop)

static_assert(sizeof(RIOModuleRec) == 25);
static_assert(offsetof(RIOModuleRec, NodeKey) == 2);
static_assert(offsetof(RIOModuleRec, Name) == 4);
static_assert(offsetof(RIOModuleRec, Address) == 20);
static_assert(offsetof(RIOModuleRec, ModuleType) == 22);
static_assert(offsetof(RIOModuleRec, Deleted) == 24);
static_assert(sizeof(RIOModuleRec23) == 23);
static_assert(offsetof(RIOModuleRec23, Deleted) == 22);

// Module types as the panels and IOTemplates number them, where a type is more than its template.
namespace ModuleKind {
constexpr int IOModule = 1;
constexpr int NAC = 2;
constexpr int SounderBoard = 3;
constexpr int RelayBoard = 4;
constexpr int ZoneBoard = 5;
constexpr int Repeater = 6;
constexpr int Tobric = 7;
constexpr int Mimic8 = 8;
constexpr int Mimic16 = 9;
constexpr int FOP = 15;
constexpr int Zorvik = 16;  // the extinguishant control module: its options live in channel 1
constexpr int Extinguishant = 32;
}  // namespace ModuleKind
constexpr bool IsMimicModule(int moduleType) { return moduleType == ModuleKind::Mimic8 || moduleType == ModuleKind::Mimic16; }

// Kinds of a template channel.
inline constexpr int32_t IOChannelNone = 0;
inline constexpr int32_t IOChannelOutput = 1;
inline constexpr int32_t IOChannelInput = 2;

// What a module type offers: a name and, per channel 1 to 16 (array index 0 to 15), its kind and
// default name.
struct IOTemplate {
    int32_t Number = 0;            // the module type the entry describes
    std::string_view Name;         // at most 15 characters
    std::array<int32_t, 16> Kind{};
    std::array<std::string_view, 16> ChannelName{};
};

// Entries 1 to 32, indexed by module type; entry 0 and the entries not listed are empty. Entry 10
// describes module type 16, whose own entry is empty: its channels are laid out by
// SetInputDefaults alone.
inline constexpr std::array<IOTemplate, 33> IOTemplates = [] {
    std::array<IOTemplate, 33> t{};
    t[1] = {1, "I/O Module",
            {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
            {"New I/0 Channel 01", "New I/0 Channel 02", "New I/0 Channel 03", "New I/0 Channel 04",
             "New I/0 Channel 05", "New I/0 Channel 06", "New I/0 Channel 07", "New I/0 Channel 08",
             "New I/0 Channel 09", "New I/0 Channel 10", "New I/0 Channel 11", "New I/0 Channel 12",
             "New I/0 Channel 13", "New I/0 Channel 14", "New I/0 Channel 15", "New I/0 Channel 16"}};
    t[2] = {2, "NAC Type 01",
            {1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 1, 0},
            {"NAC Output 1", "NAC Output 2", "NAC Output 3", "NAC Output 4",
             "NAC 1 Trouble", "NAC 2 Trouble", "NAC 3 Trouble", "NAC 4 Trouble",
             "NAC Power Supply Trouble", "Outputs 1 & 2 Class A or B", "Outputs 1 & 2 Temp/Cont",
             "Outputs 3 & 4 Class A or B", "Outputs 3 & 4 Temp/Cont", "Common Local Inputs",
             "Auxiliary Power Off", ""}};
    t[3] = {3, "I/O Sounder Brd",
            {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
            {"Sounder 01", "Sounder 02", "Sounder 03", "Sounder 04", "Sounder 05", "Sounder 06",
             "Output 01", "Output 02",
             "Sounder 01 Fault", "Sounder 02 Fault", "Sounder 03 Fault", "Sounder 04 Fault",
             "Sounder 05 Fault", "Sounder 06 Fault", "Input 01", "Input 02"}};
    t[4] = {4, "I/O Relay Board",
            {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
            {"Relay 01", "Relay 02", "Relay 03", "Relay 04", "Relay 05", "Relay 06", "Relay 07", "Relay 08",
             "Relay 09", "Relay 10", "Relay 11", "Relay 12", "Relay 13", "Relay 14", "Relay 15", "Relay 16"}};
    t[5] = {5, "I/O Zone Board",
            {1, 0, 1, 0, 1, 1, 0, 0, 2, 0, 2, 0, 2, 0, 2, 0},
            {"Sounder 01", "", "Sounder 02", "", "Fire Relay", "Fault Relay", "", "",
             "Detection Zone 01 - Fire", "", "Detection Zone 02 - Fire", "",
             "Detection Zone 03 - Fire", "", "Detection Zone 04 - Fire", ""}};
    t[6] = {6, "Pryx Repeater",
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {}};
    t[7] = {7, "Tobric Device",
            {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
            {}};
    t[8] = {8, "Mimic 08 Zone",
            {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2},
            {"Zone 01", "Zone 02", "Zone 03", "Zone 04", "Zone 05", "Zone 06", "Zone 07", "Zone 08",
             " 09", " 10", " 11", " 12", " 13", " 14", " 15", " 16"}};
    t[9] = {9, "Mimic 16 Zone",
            {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
            {"Zone 01", "Zone 02", "Zone 03", "Zone 04", "Zone 05", "Zone 06", "Zone 07", "Zone 08",
             "Zone 09", "Zone 10", "Zone 11", "Zone 12", "Zone 13", "Zone 14", "Zone 15", "Zone 16"}};
    t[10] = {16, "Zorvik Module",
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
             {}};
    t[15] = {15, "FOP Panel",
             {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
             {"Zone 01", "Zone 02", "Zone 03", "Zone 04", "Zone 05", "Zone 06", "Zone 07", "Zone 08",
              "Zone 09", "Zone 10", "Zone 11", "Zone 12", "Zone 13", "Zone 14", "Zone 15", "Zone 16"}};
    t[32] = {32, "Extinguishant",
             {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2},
             {}};
    return t;
}();

// The entry of a module type; the empty entry for a type outside 1 to 32.
constexpr const IOTemplate& IOTemplateOf(int ModuleType)
{
    return ModuleType >= 1 && ModuleType <= 32 ? IOTemplates[size_t(ModuleType)] : IOTemplates[0];
}

// A module type the catalogue has: one with an entry of its own, or the one an entry describes
// in another's place.
constexpr bool IsCatalogueModuleType(int ModuleType)
{
    for (const IOTemplate& t : IOTemplates)
        if (ModuleType != 0 && t.Number == ModuleType)
            return true;
    return !IOTemplateOf(ModuleType).Name.empty();
}

namespace iotemplate_checks {
constexpr bool NamesFit()
{
    for (size_t t = 0; t < IOTemplates.size(); ++t) {
        if (IOTemplates[t].Name.size() > 15)
            return false;
        for (size_t n = 0; n < IOTemplates[t].ChannelName.size(); ++n)
            if (IOTemplates[t].ChannelName[n].size() > 40)
                return false;
    }
    return true;
}
static_assert(NamesFit(), "module names fit their 15-character field, channel names their 40");
}  // namespace iotemplate_checks

// Module address and module type are both small numbers; distinct types keep a caller from
// passing them in the wrong order.
struct IOModuleAddress {
    explicit constexpr IOModuleAddress(int v) : Value(uint16_t(v)) {}
    uint16_t Value;
};
struct IOModuleType {
    explicit constexpr IOModuleType(int v) : Value(uint16_t(v)) {}
    uint16_t Value;
};

// A panel's room for modules: 32 addresses, one module each; at most 15 repeater modules; and
// while a repeater module is on the panel every module shares the addresses 1 to 16 with it.
inline constexpr int MaxModulesPerPanel = 32;
inline constexpr int MaxRepeaterModulesPerPanel = 15;
inline constexpr int RepeaterPanelAddressLimit = 16;

// A panel's live modules as its limits read them.
struct TPanelModules {
    int Count = 0;
    int Repeaters = 0;
    std::bitset<MaxModulesPerPanel + 1> Used{};  // by module address

    // The highest address a module of that type may take on the panel.
    int HighestAddress(int moduleType) const;
    bool IsFree(int address, int moduleType) const;
    // The lowest address that module may take; 0 when there is none.
    int LowestFreeAddress(int moduleType) const;
};

class TIOModule : public TFileTable<RIOModuleRec> {
public:
    std::unique_ptr<TIOChannel> FChannels;

    // Creates the module file, then a new channel table on the channel file.
    bool CreateFile(const QString& moduleFile, const QString& channelFile);
    // Opens both files; the channel table is made only when missing and is opened even when the
    // module file failed.
    bool OpenFile(const QString& moduleFile, const QString& channelFile);
    void CloseFile();

    // Appends the module and its 16 channel records, leaving the channel cursor on channel 16.
    // The channels get their layout from ApplyTemplate, which the caller runs afterwards. False,
    // with neither file holding any of them, when one could not be written.
    bool AppendRecord(uint16_t NodeKey, const QString& Name, IOModuleAddress Address, IOModuleType ModuleType,
                      bool UnnamedChannels);

    bool FindFirstOfNode(uint16_t NodeKey);
    bool FindNextOfNode(uint16_t NodeKey);
    bool FindAddress(uint16_t NodeKey, int Address);
    // The panel's live modules; the module cursor stays where it was.
    TPanelModules ModulesOfNode(uint16_t NodeKey);
    // Deleted modules are found too.
    bool FindRecNo(int RecNo);

    static int TemplateChannelKind(int ModuleType, int Number);
    static void TemplateChannelName(int ModuleType, int Number, QString& Text);

    static bool Upgrade23(const QString& moduleFile);
    // Converts the channel file with a new channel table.
    bool UpgradeChannelFile(const QString& channelFile);

private:
    bool ScanNode(int start, uint16_t NodeKey);
    bool AppendWholeModule(uint16_t NodeKey, const QString& Name, IOModuleAddress Address, IOModuleType ModuleType,
                           bool UnnamedChannels);
};
