// The device catalogue: every type 0 to 178, the empty rows, the hidden types and sample rows
// of each device range.
#include "model/unBaseConsts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

// Starts from a new record on each call, so it cannot show whether old contents are cleared; the
// reset test calls GetDeviceTemplate itself for that. Any number may be passed, as types outside
// the catalogue give the empty entry.
RDeviceTemplateV2 Template(int32_t type)
{
    RDeviceTemplateV2 entry;
    GetDeviceTemplate(type, entry);
    return entry;
}

// Includes MaxDeviceType itself: types 0 to 178 make 179 entries, empty rows among them.
std::vector<int32_t> AllTypes()
{
    std::vector<int32_t> types;
    for (int32_t type = 0; type <= MaxDeviceType; ++type)
        types.push_back(type);
    return types;
}

// Takes a plain function pointer, so a lambda passed here may not capture anything. It walks the
// whole catalogue, so comparing its result with a set finds both missing and surplus types.
std::set<int32_t> TypesWhere(bool (*test)(const RDeviceTemplateV2 &))
{
    std::set<int32_t> types;
    for (int32_t type : AllTypes())
        if (test(Template(type)))
            types.insert(type);
    return types;
}

// Both ends are included: Range(171, 178) gives eight types. A first above last gives an empty
// set.
std::set<int32_t> Range(int32_t first, int32_t last)
{
    std::set<int32_t> types;
    for (int32_t type = first; type <= last; ++type)
        types.insert(type);
    return types;
}

// A type named in two of the sets is kept once. The size checks in the tests therefore show up a
// type listed twice by mistake.
std::set<int32_t> Union(std::initializer_list<std::set<int32_t>> sets)
{
    std::set<int32_t> all;
    for (const auto &set : sets)
        all.insert(set.begin(), set.end());
    return all;
}

// Code and Family use -1 for "none" because 0 is a real value in both: type 0 has code 0 and range
// 0. Failures are reported at the lines in here, so callers that loop add a SCOPED_TRACE with the
// type.
void ExpectEmptyEntry(const RDeviceTemplateV2 &entry)
{
    EXPECT_EQ(entry.Code, -1);
    EXPECT_EQ(entry.Kind, 0);
    EXPECT_EQ(entry.Family, -1);
    EXPECT_TRUE(entry.LongName.isEmpty());
    EXPECT_TRUE(entry.ShortName.isEmpty());
    EXPECT_EQ(entry.SubAddressCount, 0);
    EXPECT_EQ(entry.Protocol, ' ');
    EXPECT_EQ(entry.USAOnly, 0);
    EXPECT_EQ(entry.ImageIndex, 0);
    EXPECT_EQ(entry.QuiescentCurrent, 0.0);
    EXPECT_EQ(entry.AlarmCurrent, 0.0);
}

// Each field differs from what ExpectEmptyEntry asks for, so any field left untouched shows up. A
// field added to the record belongs in both functions.
RDeviceTemplateV2 FilledWithRubbish()
{
    RDeviceTemplateV2 entry;
    entry.Code = 77;
    entry.Kind = 5;
    entry.Family = 3;
    entry.LongName = QStringLiteral("left over");
    entry.ShortName = QStringLiteral("left");
    entry.SubAddressCount = 9;
    entry.Protocol = 'Z';
    entry.USAOnly = 1;
    entry.ImageIndex = 42;
    entry.QuiescentCurrent = 1.5;
    entry.AlarmCurrent = 2.5;
    return entry;
}

// Fourteen single types and the eight of the closing range make 22, the count that the protocol
// and range tests expect for empty rows.
const std::set<int32_t> cEmptyTypes = Union({{32, 72, 87, 93, 102, 106, 108, 110, 111, 128, 131, 132, 133, 134},
                                             Range(171, 178)});

} // namespace

TEST(DeviceCatalogue, TypesOutsideTheCatalogueGiveTheEmptyEntry)
{
    // -1 and 179 lie directly beside the valid types 0 to 178; the two extremes of int show that
    // the range check holds for any number.
    for (int32_t type : {-1, 179, 255, 1000, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(type);
        ExpectEmptyEntry(Template(type));
    }
}

TEST(DeviceCatalogue, EmptyRowsAreExactlyTheTypesWithoutADevice)
{
    EXPECT_EQ(cEmptyTypes.size(), 22u);
    // Equality works both ways: a device row that lost its code fails, and so does an empty row
    // that was given a device. The loop then checks the other fields of those rows.
    EXPECT_EQ(TypesWhere([](const RDeviceTemplateV2 &e) { return e.Code == -1; }), cEmptyTypes);
    for (int32_t type : cEmptyTypes)
    {
        SCOPED_TRACE(type);
        ExpectEmptyEntry(Template(type));
    }
}

TEST(DeviceCatalogue, EveryFieldIsResetBeforeTheRowIsFilledIn)
{
    // Three ways through the lookup are tried on a dirty record: an empty row within the
    // catalogue, a type outside it, and a device row without currents. The record is filled again
    // each time, because the call before has cleaned it.
    RDeviceTemplateV2 entry = FilledWithRubbish();
    GetDeviceTemplate(32, entry);
    ExpectEmptyEntry(entry);

    entry = FilledWithRubbish();
    GetDeviceTemplate(-1, entry);
    ExpectEmptyEntry(entry);

    // A row without currents keeps zero for both, whatever the record held before.
    entry = FilledWithRubbish();
    GetDeviceTemplate(17, entry);
    // The record came in with 1.5 and 2.5, so zero here means the call cleared them.
    EXPECT_EQ(entry.QuiescentCurrent, 0.0);
    EXPECT_EQ(entry.AlarmCurrent, 0.0);
    EXPECT_EQ(entry.LongName, QStringLiteral("Duct Sensor"));
}

TEST(DeviceCatalogue, RowCountsPerProtocol)
{
    std::map<char, int> rows;
    // A protocol met for the first time starts at zero. The four counts add up to 76 + 59 + 22 +
    // 22 = 179, one for each type, and the blank protocol belongs to the empty rows.
    for (int32_t type : AllTypes())
        ++rows[Template(type).Protocol];
    EXPECT_EQ(rows['A'], 76);
    EXPECT_EQ(rows['H'], 59);
    EXPECT_EQ(rows['U'], 22);
    EXPECT_EQ(rows[' '], 22);
    // Reading rows[...] above would add a missing protocol, but with a zero that already fails its
    // count. What this line adds is that there is no fifth protocol.
    EXPECT_EQ(rows.size(), 4u);
}

TEST(DeviceCatalogue, RowCountsPerRangeAndTheirProtocols)
{
    std::map<int32_t, int> rows;
    for (int32_t type : AllTypes())
    {
        const RDeviceTemplateV2 entry = Template(type);
        // Empty rows are counted under -1.
        ++rows[entry.Family];
        SCOPED_TRACE(type);
        // Range 0 is the 'H' range and range 6 the 'U' range; every other range speaks 'A'.
        switch (entry.Family)
        {
        case -1: EXPECT_EQ(entry.Protocol, ' '); break;
        case 0: EXPECT_EQ(entry.Protocol, 'H'); break;
        case 6: EXPECT_EQ(entry.Protocol, 'U'); break;
        default: EXPECT_EQ(entry.Protocol, 'A'); break;
        }
    }
    // Agrees with the counts per protocol: the 'A' ranges 1 to 5, 7 and 8 give 8 + 28 + 12 + 7 + 1
    // + 13 + 7 = 76. The whole map is compared, so a range not named here fails as well. Moving a
    // type to another range means changing two numbers.
    const std::map<int32_t, int> expected = {{-1, 22}, {0, 59}, {1, 8},  {2, 28}, {3, 12},
                                             {4, 7},   {5, 1},  {6, 22}, {7, 13}, {8, 7}};
    EXPECT_EQ(rows, expected);
}

TEST(DeviceCatalogue, DeviceRowsHaveAKindPointsAndAPicture)
{
    for (int32_t type : AllTypes())
    {
        // Empty rows have no kind, points or names and would fail every lower bound but the
        // picture's.
        if (cEmptyTypes.count(type))
            continue;
        SCOPED_TRACE(type);
        const RDeviceTemplateV2 entry = Template(type);
        EXPECT_GE(entry.Kind, 1);
        EXPECT_LE(entry.Kind, 7);
        EXPECT_GE(entry.SubAddressCount, 1);
        // The upper bounds are reached by real rows: type 9 has 17 points and type 169 has picture
        // 97. A new device beyond them needs the bound raised.
        EXPECT_LE(entry.SubAddressCount, 17);
        // Picture 0 and code 0 are both valid, as type 0 has them, so these two start at 0 where
        // kind and points start at 1.
        EXPECT_GE(entry.ImageIndex, 0);
        EXPECT_LE(entry.ImageIndex, 97);
        EXPECT_GE(entry.Code, 0);
        EXPECT_FALSE(entry.LongName.isEmpty());
        EXPECT_FALSE(entry.ShortName.isEmpty());
    }
}

TEST(DeviceCatalogue, HiddenTypes)
{
    const std::set<int32_t> hidden = Union({Range(17, 26), {71, 82, 99, 103, 104, 105}, Range(135, 145),
                                            {161, 162, 163, 165, 166, 168, 170}});
    // 10 + 6 + 11 + 7 types. A newly hidden type changes this count and the set above it.
    EXPECT_EQ(hidden.size(), 34u);
    EXPECT_EQ(TypesWhere([](const RDeviceTemplateV2 &e) { return e.USAOnly == 1; }), hidden);
    // The set above looks for exactly 1, so a flag of 2 would slip through it as not hidden; this
    // limits the flag to 0 and 1.
    for (int32_t type : AllTypes())
        EXPECT_LE(Template(type).USAOnly, 1) << type;

    // Only a few hidden types carry currents.
    const std::set<int32_t> hiddenWithCurrent = {135, 137, 161, 162, 163, 165, 166, 170};
    EXPECT_EQ(TypesWhere([](const RDeviceTemplateV2 &e) {
                  // One current other than zero is enough to count as carrying currents.
                  return e.USAOnly == 1 && (e.QuiescentCurrent != 0 || e.AlarmCurrent != 0);
              }),
              hiddenWithCurrent);
}

TEST(DeviceCatalogue, HiddenTypesStillAnswerTheirWholeRow)
{
    // Type 104 is in the hidden set. The flag only marks the row: the lookup still returns its
    // code, names and points, so a caller that must leave hidden types out has to test USAOnly
    // itself.
    const RDeviceTemplateV2 entry = Template(104);
    EXPECT_EQ(entry.USAOnly, 1);
    EXPECT_EQ(entry.Code, 253);
    EXPECT_EQ(entry.Kind, 1);
    EXPECT_EQ(entry.Family, 0);
    EXPECT_EQ(entry.LongName, QStringLiteral("DROV Dual Input Module"));
    EXPECT_EQ(entry.ShortName, QStringLiteral("DROV 2"));
    EXPECT_EQ(entry.SubAddressCount, 3);
    EXPECT_EQ(entry.Protocol, 'H');
    EXPECT_EQ(entry.ImageIndex, 5);
}

TEST(DeviceCatalogue, OfferedTypesWithoutCurrentFigures)
{
    const std::set<int32_t> expected = Union({Range(83, 86), Range(88, 92), Range(94, 98), {100, 107, 109},
                                              Range(118, 124), Range(150, 155), {160}});
    EXPECT_EQ(TypesWhere([](const RDeviceTemplateV2 &e) {
                  // The code test is needed because the 22 empty rows also have USAOnly 0 and no
                  // currents. Both currents must be zero here: type 101, with 0.22 and 0, is not
                  // in the list.
                  return e.Code != -1 && e.USAOnly == 0 && e.QuiescentCurrent == 0 && e.AlarmCurrent == 0;
              }),
              expected);
}

TEST(DeviceCatalogue, TypesSharingACodeStayDistinct)
{
    for (int32_t type : {6, 7, 16})
    {
        EXPECT_EQ(Template(type).Code, 94) << type;
        EXPECT_EQ(Template(type).Protocol, 'H') << type;
    }
    // These types share both code and protocol, so even the two together do not name one device.
    // Only the type number does, and a search by code has to expect several matches.
    for (int32_t type : {49, 75, 123, 124, 127, 154, 155, 163})
    {
        EXPECT_EQ(Template(type).Code, 129) << type;
        EXPECT_EQ(Template(type).Protocol, 'A') << type;
    }
    EXPECT_EQ(Template(6).LongName, QStringLiteral("KMV-BS Wall Sounder"));
    EXPECT_EQ(Template(7).LongName, QStringLiteral("KMV-BS Base Sounder"));
    EXPECT_EQ(Template(16).LongName, QStringLiteral("KMV-WS High Output Sounder"));

    // One code, three protocols, three devices.
    EXPECT_EQ(Template(41).Code, 5);
    EXPECT_EQ(Template(18).Code, 5);
    EXPECT_EQ(Template(109).Code, 5);
}

TEST(DeviceCatalogue, WallAndBaseVersionsDifferOnlyInLongNameAndPicture)
{
    // Each pair is a base version and its wall version. A change to one, such as a new current,
    // must be made to the other too.
    for (auto [base, wall] : {std::pair{112, 129}, std::pair{113, 130}})
    {
        SCOPED_TRACE(base);
        RDeviceTemplateV2 a = Template(base);
        RDeviceTemplateV2 b = Template(wall);
        EXPECT_NE(a.LongName, b.LongName);
        EXPECT_NE(a.ImageIndex, b.ImageIndex);
        b.LongName = a.LongName;
        b.ImageIndex = a.ImageIndex;
        EXPECT_EQ(a.Code, b.Code);
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Family, b.Family);
        EXPECT_EQ(a.ShortName, b.ShortName);
        EXPECT_EQ(a.SubAddressCount, b.SubAddressCount);
        EXPECT_EQ(a.Protocol, b.Protocol);
        EXPECT_EQ(a.USAOnly, b.USAOnly);
        EXPECT_EQ(a.QuiescentCurrent, b.QuiescentCurrent);
        EXPECT_EQ(a.AlarmCurrent, b.AlarmCurrent);
    }
    // The short name is the same within a pair but not between the pairs, so checking the base
    // types settles 129 and 130 as well.
    EXPECT_EQ(Template(112).ShortName, QStringLiteral("VQD-BS"));
    EXPECT_EQ(Template(113).ShortName, QStringLiteral("VQD-BSB"));
}

TEST(DeviceCatalogue, ShortNamesKeepTheirBlanks)
{
    // The comparison is exact, so the closing blank counts: a lookup or a table edit that trims
    // names fails here.
    EXPECT_EQ(Template(57).ShortName, QStringLiteral("V90 3 Channel "));
    EXPECT_EQ(Template(58).ShortName, QStringLiteral("V90 1 Channel "));
    EXPECT_EQ(Template(64).ShortName, QStringLiteral("XP 3Channel "));
    EXPECT_EQ(Template(167).ShortName, QStringLiteral("QMC "));
    // Two blanks after the D; collapsing them to one fails as well.
    EXPECT_EQ(Template(116).ShortName, QStringLiteral("D  Sounder Beacon"));
    for (int32_t type : {142, 143, 144, 145})
        EXPECT_EQ(Template(type).ShortName, QStringLiteral("T7K")) << type;
    EXPECT_EQ(Template(163).ShortName, QStringLiteral("Switch Input D/R"));
    EXPECT_EQ(Template(161).ShortName, Template(163).ShortName);
}

TEST(DeviceCatalogue, VolumeSetSoundersCarryNoAlarmCurrentOfTheirOwn)
{
    // Types 6 and 7 and both base and wall pairs. Type 16 shares code 94 with 6 and 7 but is not
    // among them, so the code does not decide this.
    for (int32_t type : {6, 7, 112, 113, 129, 130})
    {
        EXPECT_EQ(Template(type).AlarmCurrent, 0.0) << type;
        EXPECT_EQ(Template(type).Kind, 7) << type;
    }
}

// Whole rows, a few from every device range.
struct CatalogueRowCase
{
    // The rows below fill these fields by position, so the order here must not change without
    // them. It differs from the record's: points and picture follow the kind, and the range comes
    // last. In type 9's row, 122, 1, 17, 9 are code, kind, points and picture.
    int32_t Type;
    int32_t Code;
    int32_t Kind;
    int32_t Points;
    int32_t Image;
    // Held against USAOnly: 1 for a hidden type, as for 17 or 71.
    uint8_t NotOffered;
    // Iq is compared with QuiescentCurrent and Ia with AlarmCurrent.
    double Iq;
    double Ia;
    const char *LongName;
    const char *ShortName;
    char Protocol;
    int32_t Family;
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const CatalogueRowCase &row, std::ostream *os)
{
    *os << "type " << row.Type;
}

// Needs no members: the base class hands each test its row through GetParam.
class DeviceCatalogueRow : public testing::TestWithParam<CatalogueRowCase>
{
};

TEST_P(DeviceCatalogueRow, MatchesTheCatalogue)
{
    const CatalogueRowCase &row = GetParam();
    const RDeviceTemplateV2 entry = Template(row.Type);
    // EXPECT throughout, so a single run reports every field of the row that differs.
    EXPECT_EQ(entry.Code, row.Code);
    EXPECT_EQ(entry.Kind, row.Kind);
    EXPECT_EQ(entry.Family, row.Family);
    EXPECT_EQ(entry.LongName, QString::fromLatin1(row.LongName));
    EXPECT_EQ(entry.ShortName, QString::fromLatin1(row.ShortName));
    EXPECT_EQ(entry.SubAddressCount, row.Points);
    EXPECT_EQ(entry.Protocol, row.Protocol);
    EXPECT_EQ(entry.USAOnly, row.NotOffered);
    EXPECT_EQ(entry.ImageIndex, row.Image);
    // Allows for the last bits of rounding in decimals such as 0.075, which have no exact binary
    // form.
    EXPECT_DOUBLE_EQ(entry.QuiescentCurrent, row.Iq);
    EXPECT_DOUBLE_EQ(entry.AlarmCurrent, row.Ia);
}

// Each row runs as a test of its own, numbered by its place in the list, so a row put in the
// middle renumbers those after it. Hidden rows are sampled too, as are rows without currents and
// rows that share a code, such as 75, 124 and 163 with code 129.
INSTANTIATE_TEST_SUITE_P(
    SampleRows, DeviceCatalogueRow,
    testing::Values(
        // 'H', range 0
        CatalogueRowCase{0, 0, 3, 1, 0, 0, 0.23, 4.1, "RIR-I/QCP-E Call Point", "RIR-I/QCP-E", 'H', 0},
        CatalogueRowCase{2, 20, 4, 1, 2, 0, 0.075, 0.075, "VTB-RL/5H2 Master Base", "VTB-RL/5H2", 'H', 0},
        CatalogueRowCase{9, 122, 1, 17, 9, 0, 10, 118, "TAVE Multi I/O Unit", "TAVE", 'H', 0},
        CatalogueRowCase{17, 137, 2, 2, 28, 1, 0, 0, "Duct Sensor", "DQ-41A/AR", 'H', 0},
        CatalogueRowCase{71, 86, 7, 1, 7, 1, 0, 0, "Aux Powered Sounder", "NIW", 'H', 0},
        CatalogueRowCase{135, 250, 2, 1, 11, 1, 0.39, 19, "QPK-V Photo Sensor", "QPK-V", 'H', 0},
        CatalogueRowCase{167, 248, 2, 1, 14, 0, 0.45, 19, "QMC Multi-sensor", "QMC ", 'H', 0},
        CatalogueRowCase{170, 121, 1, 9, 9, 1, 10, 118, "WUD Module", "WUD", 'H', 0},
        // 'A', range 1
        CatalogueRowCase{27, 191, 3, 1, 17, 0, 0.33, 3.33, "Manual Call Point - Dodedaziv", "D Call Point", 'A', 1},
        CatalogueRowCase{116, 177, 7, 2, 86, 0, 0.15, 3, "Sounder Beacon Dodedaziv", "D  Sounder Beacon", 'A', 1},
        CatalogueRowCase{164, 179, 2, 1, 53, 0, 0.5, 3.5, "CO Heat Dodedaziv", "D CO Heat", 'A', 1},
        // 'A', range 2
        CatalogueRowCase{33, 159, 3, 1, 23, 0, 0.23, 2.23, "Call Point RA95", "XP Call Point", 'A', 2},
        CatalogueRowCase{64, 130, 1, 7, 54, 0, 3, 6.5, "3 Channel I/O Unit RA95", "XP 3Channel ", 'A', 2},
        CatalogueRowCase{75, 129, 7, 1, 16, 0, 1.1, 4.5, "Loop Powered Sounder 100dB / Multi-tone Sndr Beacon RA95",
                         "RA95 Sounder", 'A', 2},
        CatalogueRowCase{137, 151, 1, 2, 35, 1, 0.6, 4, "Input Module, Priority - RA95A", "Input Priority", 'A', 2},
        CatalogueRowCase{163, 129, 6, 1, 39, 1, 1.9, 1.7, "DIN-Rail Sounder Output Unit", "Switch Input D/R", 'A', 2},
        // 'A', range 3
        CatalogueRowCase{42, 6, 2, 1, 32, 0, 0.25, 0, "Heat Monitor V90", "V90 Heat", 'A', 3},
        CatalogueRowCase{59, 66, 1, 2, 49, 0, 0.17, 0.225, "Switch Monitor V90", "V90 Switch", 'A', 3},
        CatalogueRowCase{61, 0, 1, 4, 51, 0, 0.43, 1.8, "Shop Unit Monitor V90", "V90 Shop", 'A', 3},
        // 'A', range 4
        CatalogueRowCase{68, 159, 3, 1, 0, 0, 0.27, 1.27, "Call Point VEriviv", "XPlr Call Point", 'A', 4},
        CatalogueRowCase{78, 254, 7, 1, 7, 0, 0.1, 3, "Base Sounder VEriviv", "XPlr Base", 'A', 4},
        // 'A', range 5
        CatalogueRowCase{79, 136, 1, 7, 77, 0, 10, 10, "Addressable Status Unit", "Status Unit", 'A', 5},
        // 'A', range 7
        CatalogueRowCase{117, 132, 1, 1, 50, 0, 6, 19, "Loop Interface ZUzevar", "Loop Interface ZUzevar", 'A', 7},
        CatalogueRowCase{124, 129, 7, 1, 86, 0, 0, 0, "Sounder Beacon Wireless", "Sounder Beacon Wireless", 'A', 7},
        CatalogueRowCase{159, 130, 1, 5, 95, 0, 0.73, 2, "2 Channel Input/Output Unit Wireless",
                         "2 Channel Input/Output Unit Wireless", 'A', 7},
        CatalogueRowCase{169, 132, 1, 1, 97, 0, 6, 19, "RLM Wireless", "RLM Wireless", 'A', 7},
        // 'A', range 8
        CatalogueRowCase{150, 133, 2, 1, 25, 0, 0, 0, "Optical Smoke Detector Vantrel", "Photo", 'A', 8},
        CatalogueRowCase{160, 157, 2, 1, 29, 0, 0, 0, "Multi-sensor Vantrel", "Multi", 'A', 8},
        // 'U', range 6
        CatalogueRowCase{83, 1, 2, 1, 25, 0, 0, 0, "D100 Optical Detector", "Photo Sensor", 'U', 6},
        CatalogueRowCase{101, 254, 7, 1, 7, 0, 0.22, 0, "VUV100 Platform Sounder", "Platform Sounder", 'U', 6},
        CatalogueRowCase{109, 5, 2, 1, 44, 0, 0, 0, "R350 High Temperature Detector", "Heat Sensor", 'U', 6},
        CatalogueRowCase{148, 16, 5, 3, 3, 0, 6, 19, "RUZA100 Zone Monitor", "Zone", 'U', 6},
        CatalogueRowCase{149, 17, 7, 1, 41, 0, 0.15, 3, "ZID100 Remote Indicator", "Beacon", 'U', 6}));
