// The catalogue's name tables, tone and volume lists, device rules, panel code lookup and
// sounder currents.
#include "model/unBaseConsts.h"
#include "model/DeviceKinds.h"
#include "model/unWTGeneralUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

// Tests load this into the output string before a call, so they can tell a function that clears
// its text (empty afterwards) from one that leaves it alone (still this text). An empty starting
// string would hide that difference.
const QString cUntouched = QStringLiteral("untouched");

// Each call looks up into a new entry, so nothing from an earlier lookup can carry over into a
// comparison.
RDeviceTemplateV2 Template(int32_t type)
{
    RDeviceTemplateV2 entry;
    GetDeviceTemplate(type, entry);
    return entry;
}

// Every type the catalogue knows plus a margin of types it does not.
std::vector<int32_t> TypesAndNeighbours()
{
    std::vector<int32_t> types;
    // The range runs two past each end: -2 and -1 below, MaxDeviceType + 1 and + 2 above. A range
    // check that is off by one therefore shows up in the tests that walk this list.
    for (int32_t type = -2; type <= MaxDeviceType + 2; ++type)
        types.push_back(type);
    return types;
}

// The parameter is a plain function pointer, so a lambda passed here must capture nothing.
// Comparing the returned set with a literal one catches extra types as well as missing ones.
std::set<int32_t> TypesWhere(bool (*test)(int32_t))
{
    std::set<int32_t> types;
    for (int32_t type : TypesAndNeighbours())
        if (test(type))
            types.insert(type);
    return types;
}

QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// Sets the loop-protocol flag for one test and puts it back afterwards.
class ProtocolUFlag
{
public:
    // The initialiser list saves the old value before the body overwrites the flag; assigning
    // first would lose it.
    explicit ProtocolUFlag(bool inUse) : FSaved(gProtocolUEnabled) { gProtocolUEnabled = inUse; }
    // A destructor also runs when a failed ASSERT leaves the test early, so the global flag can't
    // leak into the tests that follow.
    ~ProtocolUFlag() { gProtocolUEnabled = FSaved; }

private:
    bool FSaved;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

TEST(CatalogueNames, DeviceKinds)
{
    // The position in the list is the kind number, so the order matters: 2 is "Sensor" and 5 is
    // "Input", the two ends of the range IsInputKind accepts further down.
    const QStringList expected =
        Texts({"None", "Common", "Sensor", "Call Point", "Base", "Input", "Output", "Sounder"});
    for (int32_t kind = 0; kind < expected.size(); ++kind)
    {
        QString name = cUntouched;
        GetDeviceKindName(kind, name);
        EXPECT_EQ(name, expected[kind]);
    }
    // A kind outside 0 to 7 clears the caller's text; 8 is the first number past the list.
    for (int32_t kind : {-1, 8, INT_MAX})
    {
        QString name = cUntouched;
        GetDeviceKindName(kind, name);
        EXPECT_TRUE(name.isEmpty()) << kind;
    }
}

TEST(CatalogueNames, InputActions)
{
    const QStringList expected = Texts({"<None>", "Fire", "Fault", "Pre Alarm", "Tech Alarm", "Evacuate", "Alert",
                                        "Security", "Silence", "Reset", "Transparent", "Disablement", "Test Mode",
                                        "Manual Release", "Solonoid Test", "Release", "Reset Release", "Abort"});
    // The loop runs only as far as this list, so an entry lost from its end would go unnoticed
    // without the count. 18 is also the first number tested below as having no name.
    ASSERT_EQ(expected.size(), 18);
    for (int32_t action = 0; action < expected.size(); ++action)
    {
        QString name = cUntouched;
        GetInputActionName(action, name);
        EXPECT_EQ(name, expected[action]);
    }
    // An action without a name leaves the caller's text as it was.
    for (int32_t action : {-1, 18, 25, INT_MIN})
    {
        QString name = cUntouched;
        GetInputActionName(action, name);
        EXPECT_EQ(name, cUntouched) << action;
    }
}

TEST(CatalogueNames, InputActionConstantsNameTheirActions)
{
    EXPECT_EQ(InputActionTransparent, 10);
    EXPECT_EQ(InputActionDisablement, 11);
    EXPECT_EQ(InputActionTestMode, 12);
    // One string can serve all three calls: an action without a name would leave the previous
    // text, which differs from the next expected name, so a miss still fails.
    QString name;
    GetInputActionName(InputActionTransparent, name);
    EXPECT_EQ(name, QStringLiteral("Transparent"));
    GetInputActionName(InputActionDisablement, name);
    EXPECT_EQ(name, QStringLiteral("Disablement"));
    GetInputActionName(InputActionTestMode, name);
    EXPECT_EQ(name, QStringLiteral("Test Mode"));
}

TEST(CatalogueNames, PanelInputFunctions)
{
    // Position is the function number. The empty strings at 11 and 15 hold the places of functions
    // without a name; removing them would shift the later names.
    const QStringList expected =
        Texts({"Fault Input", "Reset Input (RES)", "Intermittent Input (INT)", "Continuous Input (CNT)",
               "Ack. Alarm Input (SIL)", "Input 1 (PR1)", "Input 2 (PR2)", "Input 3 (PR3)", "Function 1", "Function 2",
               "Reset", "", "Re Sound", "Evac", "Alert", "", "Pre Alarm", "Evac"});
    ASSERT_EQ(expected.size(), 18);
    for (int32_t function = 0; function < expected.size(); ++function)
    {
        QString name = cUntouched;
        GetInputFunctionName(function, name);
        EXPECT_EQ(name, expected[function]) << function;
    }
    // Numbers outside 0 to 17 clear the text, unlike GetInputActionName, which leaves it as it
    // was.
    for (int32_t function : {-1, 18, INT_MAX})
    {
        QString name = cUntouched;
        GetInputFunctionName(function, name);
        EXPECT_TRUE(name.isEmpty()) << function;
    }
}

TEST(CatalogueNames, PanelInputFunctionsWithoutANameAndTheTwoEvacs)
{
    QString name = cUntouched;
    GetInputFunctionName(11, name);
    EXPECT_TRUE(name.isEmpty());
    // The sentinel has to go back in here, because the call for 11 has just emptied the string and
    // a call for 15 that wrote nothing would pass.
    name = cUntouched;
    GetInputFunctionName(15, name);
    EXPECT_TRUE(name.isEmpty());
    GetInputFunctionName(13, name);
    EXPECT_EQ(name, QStringLiteral("Evac"));
    // The string already holds "Evac" from function 13. Without clearing it, a function 17 that
    // wrote nothing would pass.
    name.clear();
    GetInputFunctionName(17, name);
    EXPECT_EQ(name, QStringLiteral("Evac"));
}

TEST(CatalogueNames, SensorModesByName)
{
    const QStringList expected = Texts({"Multi", "Photo", "Heat"});
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        QString name = cUntouched;
        GetSensorModeName(mode, false, name);
        EXPECT_EQ(name, expected[mode]);
    }
    // Asked by name, a mode outside 0 to 2 leaves the text alone, so the caller keeps whatever it
    // had put there.
    for (int32_t mode : {-1, 3, 5})
    {
        QString name = cUntouched;
        GetSensorModeName(mode, false, name);
        EXPECT_EQ(name, cUntouched) << mode;
    }
}

TEST(CatalogueNames, SensorModesByNumber)
{
    // By number there are no unknown modes: 3 and 5, which have no name above, and even -1 are
    // simply printed. std::pair deduces const char * for each literal, so texts of different
    // lengths share one type and fit in one braced list.
    for (auto [mode, expected] : {std::pair{0, "Mode 0"}, std::pair{1, "Mode 1"}, std::pair{3, "Mode 3"},
                                  std::pair{5, "Mode 5"}, std::pair{12, "Mode 12"}, std::pair{-1, "Mode -1"}})
    {
        QString name = cUntouched;
        GetSensorModeName(mode, true, name);
        EXPECT_EQ(name, QString::fromLatin1(expected));
    }
}

TEST(CatalogueNames, DeviceFilters)
{
    const QStringList expected =
        Texts({"(Any Device)", "Call Points Only", "Smoke Sensors Only", "Heat Sensors Only", "Multi Sensors Only",
               "Loop Device Switched Inputs Only", "I/O Channel Inputs Only", "Local Panel I/O Inputs Only", "Global"});
    for (int32_t filter = 0; filter < expected.size(); ++filter)
    {
        QString name = cUntouched;
        GetDeviceFilterName(filter, name);
        EXPECT_EQ(name, expected[filter]);
    }
    // 9 is the first number past the nine filters 0 to 8. Both ends clear the text.
    for (int32_t filter : {-1, 9})
    {
        QString name = cUntouched;
        GetDeviceFilterName(filter, name);
        EXPECT_TRUE(name.isEmpty()) << filter;
    }
}

TEST(CatalogueNames, RingAndOutputModes)
{
    const QStringList rings = Texts({"Common", "Zonal", "Two Stage", "Hotel Mode"});
    for (int32_t mode = 0; mode < rings.size(); ++mode)
        EXPECT_EQ(GetRingModeText(mode), rings[mode]);
    // Output mode 0 has an empty name, the same answer as for an unknown mode, so the text alone
    // can't tell a caller which of the two it has.
    const QStringList outputs = Texts({"", "Intermittent", "Continuous", "March"});
    for (int32_t mode = 0; mode < outputs.size(); ++mode)
        EXPECT_EQ(GetOutputModeName(mode), outputs[mode]);
    for (int32_t mode : {-1, 4, 65535})
    {
        EXPECT_TRUE(GetRingModeText(mode).isEmpty()) << mode;
        EXPECT_TRUE(GetOutputModeName(mode).isEmpty()) << mode;
    }
}

// The wizards and the report name four operators; the list also names coincidence by device, and
// leaves its text as it was for a code without words.
TEST(CatalogueNames, EntryOperatorsAsEachWindowWordsThem)
{
    struct Case
    {
        int32_t Operator;
        const char *Entry;
        // This is a QString, not a const char *, so that a row can hold the sentinel for codes
        // where LogicText must write nothing.
        QString List;
    };
    // Codes are not read as combinations of flags in general: 3, which is 1 + 2, has no words in
    // either function. 48, which is 32 + 16, is worded like 16 by LogicText, while 32 alone has
    // none.
    const Case cases[] = {
        {1, "AND", QStringLiteral("AND")},
        {2, "OR", QStringLiteral("OR")},
        {4, "Coincidence", QStringLiteral("Coincidence")},
        {8, "NOT", QStringLiteral("NOT")},
        {16, "", QStringLiteral("Coincidence by device")},
        {48, "", QStringLiteral("Coincidence by device")},
        {0, "", cUntouched},
        {3, "", cUntouched},
        {32, "", cUntouched},
        {-1, "", cUntouched},
    };
    for (const Case &c : cases)
    {
        // GetLogicName returns an empty text for a code it doesn't word, while LogicText leaves
        // its argument untouched; codes 16 and 48 are worded by LogicText only.
        EXPECT_EQ(GetLogicName(c.Operator), QString::fromLatin1(c.Entry)) << c.Operator;
        QString text = cUntouched;
        LogicText(c.Operator, text);
        EXPECT_EQ(text, c.List) << c.Operator;
    }
}

// ---------------------------------------------------------------------------------------------
// Tone and volume lists
// ---------------------------------------------------------------------------------------------

TEST(CatalogueTones, ProtocolUInUseGivesItsThreeTonesWhateverTheListLength)
{
    // With the flag on, the short-list argument makes no difference: both calls below give the
    // same three tones, without number prefixes.
    ProtocolUFlag flag(true);
    const QStringList expected = Texts({"800/970Hz", "970Hz Continuous", "970Hz Intermittent"});
    EXPECT_EQ(GetToneList(true), expected);
    EXPECT_EQ(GetToneList(false), expected);
}

TEST(CatalogueTones, FullListHoldsFiftyOneNumberedTones)
{
    // Set explicitly, because the full list appears only with the flag off and its value on entry
    // is not this test's to assume.
    ProtocolUFlag flag(false);
    const QStringList tones = GetToneList(false);
    ASSERT_EQ(tones.size(), 51);
    // Numbers start at 1 while indexes start at 0, so tones[7] must begin with "8. ". toStdString
    // gives the test's output stream a type it can print.
    for (int i = 0; i < tones.size(); ++i)
        EXPECT_TRUE(tones[i].startsWith(QString::number(i + 1) + QStringLiteral(". "))) << tones[i].toStdString();
    EXPECT_EQ(tones.first(), QStringLiteral("1. 952Hz/628Hz @ 2Hz"));
    EXPECT_EQ(tones[7], QStringLiteral("8. Whoop 500Hz-1200Hz 3000ms/Off 500ms"));
    EXPECT_EQ(tones[44], QStringLiteral("45. (German) Whoop 1200Hz-500Hz 1000ms / Off 10ms"));
    EXPECT_EQ(tones[47], QStringLiteral("48. ISO8201 925Hz, 628Hz 250ms / Off 500ms"));
    EXPECT_EQ(tones.last(), QStringLiteral("51. Whoop 500Hz-1200Hz 3500ms/500ms"));
}

TEST(CatalogueTones, ShortListIsTheFirstSevenTones)
{
    ProtocolUFlag flag(false);
    const QStringList tones = GetToneList(true);
    // The short list must stay a prefix of the full one, so that an index from 0 to 6 means the
    // same tone in both. The literal list below then pins the texts themselves.
    EXPECT_EQ(tones, GetToneList(false).mid(0, 7));
    EXPECT_EQ(tones, Texts({"1. 952Hz/628Hz @ 2Hz", "2. 925Hz Continuous", "3. 628Hz Continuous",
                            "4. French 554Hz 100ms / 440Hz 400ms", "5. Swedish 660Hz 150ms On 150ms Off",
                            "6. 925Hz 150ms On 600ms Off", "7. 670Hz 250ms / 845Hz 375ms"}));
}

TEST(CatalogueTones, ThirtySingleTones)
{
    const QStringList tones = GetTonePairList(true);
    ASSERT_EQ(tones.size(), 30);
    // The prefix here is "Tone:1. " and so on, not the bare "1. " of GetToneList, so the two kinds
    // of list can't be compared text for text.
    for (int i = 0; i < tones.size(); ++i)
        EXPECT_TRUE(tones[i].startsWith(QStringLiteral("Tone:%1. ").arg(i + 1))) << tones[i].toStdString();
    EXPECT_EQ(tones[0], QStringLiteral("Tone:1. Rurevu Evacuation Tone (550Hz/0.5s, 825Hz/0.5s)"));
    EXPECT_EQ(tones[1], QStringLiteral("Tone:2. Alternating (Maviro * Fulleon)(925Hz/0.25s, 626Hz/0.25s)"));
    EXPECT_EQ(tones[2], QStringLiteral("Tone:3. Meduim Sweep (800Hz to 970Hz at 1Hz)"));
    EXPECT_EQ(tones[16], QStringLiteral("Tone:17. Continuous (Maviro & Fulleon) 925Hz"));
    // The missing closing parenthesis is part of the name.
    EXPECT_EQ(tones[26], QStringLiteral("Tone:27. Simulated Bell Intermittent (1s off, 1s on"));
    EXPECT_EQ(tones[29], QStringLiteral("Tone:30. Rurevu Alert Tone (1s Off, 1s 825Hz)"));
}

TEST(CatalogueTones, FifteenTonePairs)
{
    const QStringList pairs = GetTonePairList(false);
    ASSERT_EQ(pairs.size(), 15);
    // Row i pairs tone i + 1 with tone i + 16: row 8 gives 9 and 24, row 14 gives 15 and 30.
    // Together the 15 rows use each of the 30 single tones once.
    EXPECT_EQ(pairs[0], QStringLiteral("(Primary = Tone 1)  ----- (Secondary = Tone 16)"));
    EXPECT_EQ(pairs[8], QStringLiteral("(Primary = Tone 9)  ----- (Secondary = Tone 24)"));
    EXPECT_EQ(pairs[9], QStringLiteral("(Primary = Tone 10) ----- (Secondary = Tone 25)"));
    EXPECT_EQ(pairs[14], QStringLiteral("(Primary = Tone 15) ----- (Secondary = Tone 30)"));
    // The dashes must line up at column 20. "(Primary = Tone 1)" is 18 characters and takes two
    // spaces, "(Primary = Tone 10)" is 19 and takes one.
    for (const QString &pair : pairs)
        EXPECT_EQ(pair.indexOf(QStringLiteral("-----")), 20) << pair.toStdString();
}

TEST(CatalogueTones, TonePairsDoNotDependOnTheProtocolFlag)
{
    // The flag cuts GetToneList down to three tones, so sizes of 30 and 15 with it on show that
    // the pair list goes its own way.
    ProtocolUFlag flag(true);
    EXPECT_EQ(GetTonePairList(true).size(), 30);
    EXPECT_EQ(GetTonePairList(false).size(), 15);
}

TEST(CatalogueVolumes, ShortAndFullLists)
{
    // The short list is not a prefix of the full one: it starts at 60 instead of 50 and has 74,
    // 82, 86 and 92, which the full list lacks. An index is therefore only meaningful together
    // with the list it came from.
    EXPECT_EQ(GetVolumeList(true), Texts({"60", "70", "74", "78", "82", "86", "92"}));
    EXPECT_EQ(GetVolumeList(false),
              Texts({"50", "55", "60", "70", "78", "80", "85", "88", "90", "93", "94", "95", "98"}));
}

// ---------------------------------------------------------------------------------------------
// Device rules
// ---------------------------------------------------------------------------------------------

TEST(CatalogueRules, InputKindsAreSensorCallPointBaseAndInput)
{
    std::set<int32_t> inputs;
    // The named kinds run from 0 to 7; the loop goes past both ends to show that unknown kinds are
    // not inputs either.
    for (int32_t kind = -2; kind <= 10; ++kind)
        if (IsInputKind(kind))
            inputs.insert(kind);
    EXPECT_EQ(inputs, (std::set<int32_t>{2, 3, 4, 5}));
}

TEST(CatalogueRules, BaseSounderTypes)
{
    // The flag of IsBaseSounderTypeEx changes one type only: true drops 71, false gives the same
    // set as IsBaseSounderType. The lambdas fix the flag so that the two-argument function fits
    // TypesWhere.
    EXPECT_EQ(TypesWhere(IsBaseSounderType), (std::set<int32_t>{7, 71, 74, 78, 101, 112, 113}));
    EXPECT_EQ(TypesWhere([](int32_t t) { return IsBaseSounderTypeEx(t, false); }),
              (std::set<int32_t>{7, 71, 74, 78, 101, 112, 113}));
    EXPECT_EQ(TypesWhere([](int32_t t) { return IsBaseSounderTypeEx(t, true); }),
              (std::set<int32_t>{7, 74, 78, 101, 112, 113}));
}

// The named device types and sets the link, the list and the editors ask, held against what the
// catalogue says of those types: a slipped number names another device.
TEST(CatalogueRules, NamedDeviceTypesAreTheCataloguesDevices)
{
    const std::pair<int, const char *> named[] = {
        {DeviceType::KMVWallSounder, "KMV-BS Wall Sounder"},
        {DeviceType::KMVBaseSounder, "KMV-BS Base Sounder"},
        {DeviceType::QMBHeatSensor, "QMB-E Heat Sensor"},
        {DeviceType::KMVRemoteIndicator, "KMV-ARI Remote Indicator"},
        {DeviceType::PlatformSounder, "VUV100 Platform Sounder"},
        {DeviceType::VQDBaseSounder, "VQD-BS Base Sounder"},
        {DeviceType::VQDBaseSounderBeacon, "VQD-BSB Base Sounder Beacon"},
        {DeviceType::VQDWallSounder, "VQD-BS Wall Sounder"},
        {DeviceType::VQDWallSounderBeacon, "VQD-BSB Wall Sounder Beacon"},
    };
    for (const auto &[type, name] : named)
        EXPECT_EQ(Template(type).LongName, QString::fromLatin1(name)) << type;
}

TEST(CatalogueRules, DeviceSetsFollowTheCatalogue)
{
    // Collects the types for which a rule holds, giving the rule both the number and the catalogue
    // entry. Unlike TypesWhere it stays within 0 to MaxDeviceType.
    const auto where = [](auto rule) {
        std::set<int32_t> types;
        for (int32_t type = 0; type <= MaxDeviceType; ++type)
            if (rule(type, Template(type)))
                types.insert(type);
        return types;
    };
    // Wraps a one-argument predicate so that both sides of each comparison below come from the
    // same walk over the types; a type missing from either side breaks the equality.
    const auto setOf = [&where](bool (*set)(int)) {
        return where([set](int32_t type, const RDeviceTemplateV2 &) { return set(type); });
    };
    // The wireless range of the 'A' loops.
    EXPECT_EQ(setOf(IsZUzevarWirelessType),
              where([](int32_t, const RDeviceTemplateV2 &t) { return t.Protocol == 'A' && t.Family == 7; }));
    // The catalogue's only bases.
    EXPECT_EQ(setOf(IsAddressableBaseType),
              where([](int32_t, const RDeviceTemplateV2 &t) { return t.Kind == DeviceKindBase; }));
    // The rule goes by the start of the short name, so a new catalogue entry whose short name
    // begins with DROV must also be added to IsDROVModuleType.
    EXPECT_EQ(setOf(IsDROVModuleType),
              where([](int32_t, const RDeviceTemplateV2 &t) { return t.ShortName.startsWith(QStringLiteral("DROV")); }));
    // The VQD sounders with a second, beacon point.
    EXPECT_EQ(setOf(IsVQDSounderBeaconType), where([](int32_t type, const RDeviceTemplateV2 &t) {
                  // The expected set is narrowed from IsVQDSounderType, so this check is only as
                  // good as that predicate: a beacon type missing from both functions would not
                  // show here.
                  return IsVQDSounderType(type) && t.SubAddressCount == 2;
              }));
    // The sounders that fit on some base sounder.
    EXPECT_EQ(setOf(IsBaseBeaconType), where([](int32_t type, const RDeviceTemplateV2 &t) {
                  bool fits = false;
                  // A type fits if at least one base sounder accepts it. The kind test afterwards
                  // is needed because base sounders also take sensors, which are not beacons.
                  for (int32_t base = 0; base <= MaxDeviceType; ++base)
                      fits = fits || (IsBaseSounderType(base) && CanMountOnBase(base, type));
                  return t.Kind == DeviceKindSounder && fits;
              }));
}

TEST(CatalogueRules, SensorModeTypes)
{
    // 14 and 167 are the types whose sensitivity range is shown to change with the mode further
    // down. 28 to 31, 63 and 164 are the Dodedaziv sensors that base 74 takes.
    EXPECT_EQ(TypesWhere(HasSensorModes), (std::set<int32_t>{14, 28, 29, 30, 31, 63, 164, 167}));
}

// Base sounders of the 'H' loops take any sensor and the loop beacon and remote indicator, but
// never the aspirating detector.
TEST(CatalogueBaseFitting, MaviroBaseSounders)
{
    for (int32_t base : {7, 112, 113})
    {
        // The inner checks print only the type; the trace adds which of the three bases was being
        // tried.
        SCOPED_TRACE(base);
        for (int32_t type : TypesAndNeighbours())
        {
            // Sensors are found by the catalogue's kind, less 125; 76 and 81 are let in by number.
            const bool expected = (Template(type).Kind == DeviceKindSensor && type != 125) || type == 76 || type == 81;
            EXPECT_EQ(CanMountOnBase(base, type), expected) << type;
        }
        // The loop leans on the kind in the catalogue for its expectation. These fixed numbers
        // don't, so they still catch a device whose kind has been changed.
        EXPECT_TRUE(CanMountOnBase(base, 11));
        EXPECT_TRUE(CanMountOnBase(base, 17));
        EXPECT_TRUE(CanMountOnBase(base, 35));  // any range
        EXPECT_TRUE(CanMountOnBase(base, 76));
        EXPECT_TRUE(CanMountOnBase(base, 81));
        EXPECT_FALSE(CanMountOnBase(base, 125));
        EXPECT_FALSE(CanMountOnBase(base, 0));   // a call point
        EXPECT_FALSE(CanMountOnBase(base, 16));  // a sounder
    }
}

TEST(CatalogueBaseFitting, AuxPoweredSounderTakesSensorsButTheDuctSensor)
{
    for (int32_t type : TypesAndNeighbours())
    {
        // Base 71 differs from the three bases above in both directions: it takes 125, which they
        // refuse, and refuses 17, 76 and 81, which they take.
        const bool expected = Template(type).Kind == DeviceKindSensor && type != 17;
        EXPECT_EQ(CanMountOnBase(71, type), expected) << type;
    }
    EXPECT_TRUE(CanMountOnBase(71, 125));
    EXPECT_FALSE(CanMountOnBase(71, 17));
    EXPECT_FALSE(CanMountOnBase(71, 76));
    EXPECT_FALSE(CanMountOnBase(71, 81));
}

TEST(CatalogueBaseFitting, RA95AncillaryBaseSounder)
{
    std::set<int32_t> fits;
    for (int32_t type : TypesAndNeighbours())
        if (CanMountOnBase(74, type))
            fits.insert(type);
    // The Dodedaziv sensors, five RA95 sensors and the RA95 loop beacon.
    EXPECT_EQ(fits, (std::set<int32_t>{28, 29, 30, 31, 63, 164, 34, 35, 36, 37, 39, 77}));
    // Belonging to the same range is not enough: these three are refused although other devices of
    // their ranges fit.
    EXPECT_FALSE(CanMountOnBase(74, 27));   // Dodedaziv call point
    EXPECT_FALSE(CanMountOnBase(74, 116));  // Dodedaziv sounder beacon
    EXPECT_FALSE(CanMountOnBase(74, 38));   // RA95 beam detector
}

TEST(CatalogueBaseFitting, VErivivBaseSounderTakesVErivivSensors)
{
    std::set<int32_t> fits;
    for (int32_t type : TypesAndNeighbours())
        if (CanMountOnBase(78, type))
            fits.insert(type);
    EXPECT_EQ(fits, (std::set<int32_t>{65, 66, 67}));
}

TEST(CatalogueBaseFitting, PlatformSounderTakesFourVoreDetectors)
{
    std::set<int32_t> fits;
    for (int32_t type : TypesAndNeighbours())
        if (CanMountOnBase(101, type))
            fits.insert(type);
    EXPECT_EQ(fits, (std::set<int32_t>{83, 84, 85, 109}));
}

TEST(CatalogueBaseFitting, OtherBasesTakeNothing)
{
    for (int32_t base : TypesAndNeighbours())
    {
        // The seven base sounders are written out instead of asking IsBaseSounderType, so a
        // mistake in that function can't quietly shorten this test.
        if (base == 7 || base == 71 || base == 74 || base == 78 || base == 101 || base == 112 || base == 113)
            continue;
        // The inner check is an ASSERT because the two loops cover every pair of types; stopping
        // at the first wrong pair avoids a flood of messages from one bad base.
        for (int32_t type : TypesAndNeighbours())
            ASSERT_FALSE(CanMountOnBase(base, type)) << "base " << base << " type " << type;
    }
    // 72 is an empty row, not a second auxiliary sounder.
    EXPECT_FALSE(CanMountOnBase(72, 11));
}

struct SensitivityCase
{
    int32_t Type;
    // The number GetSensorModeName words as 0 Multi, 1 Photo and 2 Heat. Cases also use -1 and 3,
    // which have no name.
    int32_t Mode;
    double Lower;
    double Upper;
};

class CatalogueSensitivity : public testing::TestWithParam<SensitivityCase>
{
};

TEST_P(CatalogueSensitivity, Limits)
{
    const SensitivityCase &c = GetParam();
    // The second argument picks the end of the range: false gives the lower limit, true the upper.
    EXPECT_DOUBLE_EQ(GetSensitivityLimit(c.Type, false, c.Mode), c.Lower);
    EXPECT_DOUBLE_EQ(GetSensitivityLimit(c.Type, true, c.Mode), c.Upper);
}

// GoogleTest finds this through the parameter's type, so it must stay in the same namespace as
// SensitivityCase. Without it a failing case is shown as raw bytes.
void PrintTo(const SensitivityCase &c, std::ostream *os)
{
    *os << "type " << c.Type << " mode " << c.Mode;
}

// Only mode 2 moves a multi-sensor to the heat range: type 14 gives 1.0 to 5.0 in modes -1, 0, 1
// and 3, but 0.0 to 88.0 in mode 2. A type without a range answers 0.0 for both limits, and so do
// numbers such as -1.
INSTANTIATE_TEST_SUITE_P(
    ByType, CatalogueSensitivity,
    testing::Values(SensitivityCase{11, 0, 1.0, 5.0}, SensitivityCase{22, 0, 1.0, 5.0},
                    SensitivityCase{125, 0, 1.0, 5.0}, SensitivityCase{168, 0, 1.0, 5.0},
                    SensitivityCase{12, 0, 0.0, 88.0}, SensitivityCase{23, 0, 0.0, 88.0},
                    SensitivityCase{80, 2, 0.0, 88.0}, SensitivityCase{13, 0, 0.1, 0.45},
                    SensitivityCase{24, 1, 0.1, 0.45},
                    // The multi-sensors switch to heat units in heat mode only.
                    SensitivityCase{14, 0, 1.0, 5.0}, SensitivityCase{14, 1, 1.0, 5.0},
                    SensitivityCase{14, 2, 0.0, 88.0}, SensitivityCase{14, 3, 1.0, 5.0},
                    SensitivityCase{14, -1, 1.0, 5.0}, SensitivityCase{167, 0, 1.0, 5.0},
                    SensitivityCase{167, 2, 0.0, 88.0}, SensitivityCase{85, 0, 0.0, 1.0},
                    SensitivityCase{135, 0, 0.5, 3.8},
                    // No adjustable sensitivity.
                    SensitivityCase{17, 0, 0.0, 0.0}, SensitivityCase{0, 0, 0.0, 0.0},
                    SensitivityCase{83, 0, 0.0, 0.0}, SensitivityCase{109, 2, 0.0, 0.0},
                    SensitivityCase{32, 0, 0.0, 0.0}, SensitivityCase{-1, 0, 0.0, 0.0},
                    SensitivityCase{179, 0, 0.0, 0.0}));

TEST(CatalogueSensitivityProtocolA, EveryProtocolATypeHasOneRangeWhateverTheMode)
{
    // Counts the types actually checked. If no entry matched 'A', the loop would skip everything
    // and pass; the final count of 76 prevents that, and must be changed when such a type is added
    // or removed.
    int aTypes = 0;
    for (int32_t type = 0; type <= MaxDeviceType; ++type)
    {
        if (Template(type).Protocol != 'A')
            continue;
        ++aTypes;
        // -1, 3 and 5 are modes without a name; they must not lead to a different range either.
        for (int32_t mode : {-1, 0, 1, 2, 3, 5})
        {
            EXPECT_DOUBLE_EQ(GetSensitivityLimit(type, false, mode), 25.0) << type;
            EXPECT_DOUBLE_EQ(GetSensitivityLimit(type, true, mode), 70.0) << type;
        }
    }
    EXPECT_EQ(aTypes, 76);
}

// ---------------------------------------------------------------------------------------------
// Panel code lookup
// ---------------------------------------------------------------------------------------------

struct PanelCodeCase
{
    int32_t Code;
    // Part of the key, and case matters: code 94 gives type 6 on 'H' but nothing on 'h'.
    char Protocol;
    // The expected type, or -1 when no device answers to the code on that protocol.
    int32_t Type;
};

class CataloguePanelCode : public testing::TestWithParam<PanelCodeCase>
{
};

TEST_P(CataloguePanelCode, GivesTheType)
{
    const PanelCodeCase &c = GetParam();
    EXPECT_EQ(DeviceTypeFromPanelCode(c.Code, c.Protocol), c.Type);
}

// Prints the protocol along with the code, because the code alone doesn't identify a case: 5 is
// type 18 on 'H', 41 on 'A' and 109 on 'U'.
void PrintTo(const PanelCodeCase &c, std::ostream *os)
{
    *os << "code " << c.Code << " on '" << c.Protocol << "'";
}

// Code -1 must find nothing on any protocol tried here, because an entry without a device carries
// that same code; a plain search for it would return an empty row as if it were a device.
INSTANTIATE_TEST_SUITE_P(
    Codes, CataloguePanelCode,
    testing::Values(
        // Shared codes: the lowest type wins.
        PanelCodeCase{94, 'H', 6}, PanelCodeCase{129, 'A', 49}, PanelCodeCase{132, 'A', 47},
        PanelCodeCase{130, 'A', 51}, PanelCodeCase{136, 'H', 11}, PanelCodeCase{5, 'H', 18},
        PanelCodeCase{69, 'H', 21}, PanelCodeCase{85, 'H', 19},
        // One code, three protocols.
        PanelCodeCase{5, 'A', 41}, PanelCodeCase{5, 'U', 109},
        // The two codes panels report for other types than the catalogue's.
        PanelCodeCase{253, 'A', 64}, PanelCodeCase{253, 'H', 104}, PanelCodeCase{253, 'U', -1},
        PanelCodeCase{8, 'A', 74}, PanelCodeCase{8, 'H', 74}, PanelCodeCase{8, 'U', 86},
        PanelCodeCase{254, 'A', 74}, PanelCodeCase{254, 'H', 112}, PanelCodeCase{254, 'U', 101},
        // Code 0 belongs to one device per protocol at most.
        PanelCodeCase{0, 'H', 0}, PanelCodeCase{0, 'A', 61}, PanelCodeCase{0, 'U', -1},
        // No such device.
        PanelCodeCase{999, 'A', -1}, PanelCodeCase{2, 'H', -1}, PanelCodeCase{94, 'A', -1},
        PanelCodeCase{-1, ' ', -1}, PanelCodeCase{-1, 'A', -1}, PanelCodeCase{94, 'h', -1},
        PanelCodeCase{1, 'L', -1}, PanelCodeCase{1, '0', -1}));

TEST(CataloguePanelCodeRoundTrip, EveryDeviceCodeLeadsBackToTheLowestTypeWithIt)
{
    for (int32_t type = 0; type <= MaxDeviceType; ++type)
    {
        const RDeviceTemplateV2 entry = Template(type);
        // Rows without a device have code -1 and no way back from it, so they are left out.
        if (entry.Code == -1)
            continue;
        SCOPED_TRACE(type);
        const int32_t found = DeviceTypeFromPanelCode(entry.Code, entry.Protocol);
        // The lookup answers these codes with a type whose own catalogue code differs, so the
        // comparisons below would fail for them.
        if ((entry.Code == 253 && entry.Protocol == 'A') || (entry.Code == 8 && entry.Protocol != 'U'))
            continue;  // redirected codes, checked above
        // This has to be an ASSERT: the lines below use the result as a type number, which -1 is
        // not.
        ASSERT_NE(found, -1);
        // The type itself has this code and protocol, so the lowest match can't lie above it.
        EXPECT_LE(found, type);
        EXPECT_EQ(Template(found).Code, entry.Code);
        EXPECT_EQ(Template(found).Protocol, entry.Protocol);
        // Shows that nothing below the answer shares the pair. For code 94 on 'H' the answer is 6,
        // so none of the types 0 to 5 may carry that code on that protocol.
        for (int32_t lower = 0; lower < found; ++lower)
        {
            const RDeviceTemplateV2 other = Template(lower);
            EXPECT_FALSE(other.Code == entry.Code && other.Protocol == entry.Protocol) << lower;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sounder currents
// ---------------------------------------------------------------------------------------------

namespace {

// Starts from a new entry each time, so a current of 0.0 comes from this call and not from an
// earlier one.
double AlarmCurrentAt(int32_t type, int32_t volume, int32_t defaultVolume)
{
    RDeviceTemplateV2 entry;
    SounderCurrent(type, volume, defaultVolume, entry);
    return entry.AlarmCurrent;
}

// A negative value can't be mistaken for a current, which keeps "no row for this volume" visible
// in the table; OrZero turns it into the expected 0.0.
constexpr double cNone = -1;  // no entry: the catalogue's 0 stays

// One volume with the alarm current for each group of sounders: KMVBS is checked on types 6 and 7,
// VQDBS on 112 and 129, VQDBSB on 113 and 130.
struct VolumeRow
{
    int32_t Volume;
    double KMVBS;
    double VQDBS;
    double VQDBSB;
};

// The last column is the VQDBS figure plus 4.5 wherever both exist, such as 3.0 and 7.5 at volume
// 85. Don't expect the figures to rise steadily: KMVBS falls from 16.2 at 98 to 8.0 at 100, so
// rows can't be interpolated or swapped for a neighbour.
const VolumeRow cVolumeTable[] = {
    {50, cNone, 0.8, 5.3},   {55, cNone, 0.8, 5.3},   {60, cNone, 0.8, 5.3},     {70, 0.8, 0.8, 5.3},
    {78, 1.5, 1.5, 6.0},     {80, cNone, 2.0, 6.5},   {81, 2.0, cNone, cNone},   {85, 3.0, 3.0, 7.5},
    {88, 4.5, 4.5, 9.0},     {90, cNone, 6.5, 11.0},  {91, 6.5, cNone, cNone},   {93, 8.0, 8.0, 12.5},
    {94, 10.0, 10.0, 14.5},  {95, 11.0, 11.0, 15.5},  {98, 16.2, 16.0, 20.5},    {100, 8.0, cNone, cNone},
};

double OrZero(double value)
{
    // Comparing doubles with == is exact here, because a missing figure is the very same constant.
    return value == cNone ? 0.0 : value;
}

} // namespace

TEST(CatalogueSounderCurrent, VolumeTableOfTheVolumeSetSounders)
{
    for (const VolumeRow &row : cVolumeTable)
    {
        SCOPED_TRACE(row.Volume);
        // The default volume is 0 in all these calls, so the figure can only come from the row's
        // own volume.
        for (int32_t type : {6, 7})
            EXPECT_DOUBLE_EQ(AlarmCurrentAt(type, row.Volume, 0), OrZero(row.KMVBS)) << type;
        for (int32_t type : {112, 129})
            EXPECT_DOUBLE_EQ(AlarmCurrentAt(type, row.Volume, 0), OrZero(row.VQDBS)) << type;
        for (int32_t type : {113, 130})
            EXPECT_DOUBLE_EQ(AlarmCurrentAt(type, row.Volume, 0), OrZero(row.VQDBSB)) << type;
    }
}

TEST(CatalogueSounderCurrent, VolumesWithoutAnEntryKeepTheCatalogueFigure)
{
    EXPECT_EQ(AlarmCurrentAt(6, 80, 0), 0.0);
    // 60 has no row for this sounder, and the default of 85 does not step in although it would
    // give 3.0.
    EXPECT_EQ(AlarmCurrentAt(7, 60, 85), 0.0);
    EXPECT_EQ(AlarmCurrentAt(112, 81, 0), 0.0);
    EXPECT_EQ(AlarmCurrentAt(130, 100, 0), 0.0);
    // 74 can be picked from the short volume list but has no row in the table, so the figure stays
    // 0.0.
    EXPECT_EQ(AlarmCurrentAt(113, 74, 0), 0.0);
    EXPECT_EQ(AlarmCurrentAt(113, -5, 0), 0.0);
}

TEST(CatalogueSounderCurrent, ZeroVolumeTakesTheDefaultVolume)
{
    // Volume 0 means "not set": the default of 85 is looked up instead and gives 3.0. When the
    // default is 0 as well there is no row to find, and the current stays 0.0.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(112, 0, 85), 3.0);
    EXPECT_EQ(AlarmCurrentAt(112, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(6, 0, 100), 8.0);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(130, 0, 98), 20.5);
    // A volume of its own ignores the default.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(112, 85, 98), 3.0);
    // 80 is a volume of its own, only without a row for type 6. Substitution depends on the volume
    // being 0, not on the lookup failing.
    EXPECT_EQ(AlarmCurrentAt(6, 80, 85), 0.0);
}

TEST(CatalogueSounderCurrent, RA95IntelligentBaseSounder)
{
    // This sounder has two levels instead of a table: up to 85 it draws 3.0 and from 86 on 8.0,
    // with no upper end at 120.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, 85, 0), 3.0);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, 86, 0), 8.0);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, 120, 0), 8.0);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, 50, 0), 3.0);
    // No default substitution for this sounder.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, 0, 98), 3.0);
    // Negative volumes fall in the lower level as well.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(52, -1, 0), 3.0);
}

TEST(CatalogueSounderCurrent, DodedazivSounderBeaconLevelSettings)
{
    // For this type the number is a level setting, so 0 is a real setting here and gives 0.8 like
    // 1 to 7.
    for (int32_t setting = 0; setting <= 7; ++setting)
        EXPECT_DOUBLE_EQ(AlarmCurrentAt(116, setting, 0), 0.8) << setting;
    // Anything outside 0 to 7 gives the higher figure, including 70 and 98, which are ordinary
    // volumes for the table sounders, and -1.
    for (int32_t setting : {-1, 8, 70, 98})
        EXPECT_DOUBLE_EQ(AlarmCurrentAt(116, setting, 0), 3.0) << setting;
}

TEST(CatalogueSounderCurrent, OtherTypesAnswerTheirCatalogueEntry)
{
    for (int32_t type : TypesAndNeighbours())
    {
        // These eight types have a current rule of their own and are covered by the tests above. A
        // type given such a rule later must be added here.
        if (type == 6 || type == 7 || type == 52 || type == 112 || type == 113 || type == 116 || type == 129 ||
            type == 130)
            continue;
        SCOPED_TRACE(type);
        // 0 is included together with a default of 85 to show that neither the volume nor the
        // substitution changes the entry of these types.
        for (int32_t volume : {0, 85, 98})
        {
            RDeviceTemplateV2 sounder;
            SounderCurrent(type, volume, 85, sounder);
            const RDeviceTemplateV2 entry = Template(type);
            EXPECT_EQ(sounder.Code, entry.Code);
            EXPECT_EQ(sounder.LongName, entry.LongName);
            EXPECT_EQ(sounder.QuiescentCurrent, entry.QuiescentCurrent);
            EXPECT_EQ(sounder.AlarmCurrent, entry.AlarmCurrent);
        }
    }
    // The loop compares the catalogue with itself, so two fixed figures check that real currents
    // come through and not just matching zeros.
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(16, 98, 0), 7.3);
    EXPECT_DOUBLE_EQ(AlarmCurrentAt(114, 85, 0), 8.0);
}

TEST(CatalogueSounderCurrent, EveryOtherFieldIsTheCatalogueEntry)
{
    RDeviceTemplateV2 sounder;
    // The entry is filled with wrong values first, so the comparisons below fail if SounderCurrent
    // leaves a field from the caller in place.
    sounder.LongName = QStringLiteral("left over");
    sounder.ImageIndex = 99;
    SounderCurrent(113, 85, 0, sounder);
    const RDeviceTemplateV2 entry = Template(113);
    EXPECT_EQ(sounder.Code, entry.Code);
    EXPECT_EQ(sounder.Kind, entry.Kind);
    EXPECT_EQ(sounder.Family, entry.Family);
    EXPECT_EQ(sounder.LongName, entry.LongName);
    EXPECT_EQ(sounder.ShortName, entry.ShortName);
    EXPECT_EQ(sounder.SubAddressCount, entry.SubAddressCount);
    EXPECT_EQ(sounder.Protocol, entry.Protocol);
    EXPECT_EQ(sounder.USAOnly, entry.USAOnly);
    EXPECT_EQ(sounder.ImageIndex, entry.ImageIndex);
    EXPECT_EQ(sounder.QuiescentCurrent, entry.QuiescentCurrent);
    EXPECT_DOUBLE_EQ(sounder.AlarmCurrent, 7.5);

    // A type without a device stays the empty entry.
    SounderCurrent(32, 85, 85, sounder);
    EXPECT_EQ(sounder.Code, -1);
    EXPECT_EQ(sounder.AlarmCurrent, 0.0);
}
