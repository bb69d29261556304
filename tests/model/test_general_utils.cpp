// Run-time modes, member keys, lenient numbers, name tables and the fixed-width field reader.
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/TextCodec.h"
#include "model/unFixedField.h"
#include "model/unWTGeneralUtils.h"

#include "tests/support/LocaleScope.h"

namespace {

// Runs tables of inputs through free functions and prints the failing input after each mismatch,
// so one run shows several bad cases. Two things reach beyond a single call: the global capacity
// mode, which is saved and put back by hand, and the locale, which a LocaleScope sets before the
// number functions are called. The field reader also carries a position from call to call, so its
// checks cover the value read and the place where the next field begins.
TEST(GeneralUtils, SubDeviceCapacityByMode)
{
    const int saved = gCapacityMode;
    // Modes 0 and 1 have capacities of their own. Mode 2 shares its figure with the unlisted
    // values 7 and -1, so an unknown mode gives 552704 and no error.
    const std::pair<int, int64_t> cases[] = {{0, 58519}, {1, 103632}, {2, 552704}, {7, 552704}, {-1, 552704}};
    for (auto [mode, capacity] : cases) {
        gCapacityMode = mode;
        EXPECT_EQ(SubDeviceCapacity(), capacity) << "mode " << mode;
    }
    // The loop uses EXPECT, which carries on after a mismatch, so this line is still reached. A
    // fatal ASSERT above it would return early and leave the changed mode to later tests.
    gCapacityMode = saved;
}

TEST(GeneralUtils, ParseMemberKey)
{
    // A leading letter and a trailing N are dropped and the rest is read as a number, so "I5N"
    // gives 5 and "E007" gives 7. A missing or malformed number gives -1, and so does 99999999999,
    // which is too big for 32 bits although the result is compared as 64 bits. A minus sign is
    // accepted: "y-4" gives -4.
    const std::pair<const char*, int64_t> cases[] = {
        {"E123", 123}, {"I5N", 5}, {"E007", 7}, {"E12N", 12}, {"p", -1}, {"Ex", -1}, {"N", -1},
        {"", -1},      {"y-4", -4}, {"E99999999999", -1}, {"ENx", -1}, {"E1 2", -1},
    };
    for (auto [key, expected] : cases)
        EXPECT_EQ(ParseMemberKey(QString::fromLatin1(key)), expected) << key;
}

TEST(GeneralUtils, HexByte)
{
    // The refused characters sit right beside the accepted ranges: '/' and ':' around the digits,
    // '@' and '`' just before 'A' and 'a', 'G' and 'g' just after 'F' and 'f'. '\xC1' is negative
    // where char is signed. Valid pairs give 0 to 255 ('A','9' is 10 * 16 + 9 = 169), so -1 cannot
    // be mistaken for a byte.
    const struct {
        char High;
        char Low;
        int Expected;
    } cases[] = {
        {'0', '0', 0},   {'f', 'F', 255}, {'A', '9', 0xA9}, {'7', 'e', 0x7E},  {'g', '0', -1},
        {'0', 'G', -1},  {' ', '1', -1},  {'1', '\0', -1}, {'/', '0', -1},    {':', '0', -1},
        {'@', '0', -1},  {'`', '0', -1},  {'0', '\xC1', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexByte(c.High, c.Low), c.Expected) << int(c.High) << " " << int(c.Low);
}

TEST(GeneralUtils, StrToFloatLenientUnderDecimalComma)
{
    // With a comma as the locale's decimal mark, both spellings must read: the point as well as
    // the comma.
    LocaleScope german(QLocale::German, QLocale::Germany);
    bool ok = false;
    EXPECT_DOUBLE_EQ(StrToFloatLenient("1.99", &ok), 1.99);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(StrToFloatLenient("3,10", &ok), 3.10);
    StrToFloatLenient("abc", &ok);
    EXPECT_FALSE(ok);
}

// A panel's "4.9" reads in a language whose decimal mark is neither '.' nor ','.
TEST(GeneralUtils, StrToFloatLenientUnderAnotherDecimalMark)
{
    LocaleScope arabic(QLocale::Arabic, QLocale::Egypt);
    // If the locale data gave Egypt a point or a comma, the check below would only repeat the
    // other locale tests, so the test stops here instead.
    ASSERT_NE(QLocale().decimalPoint(), ".");
    ASSERT_NE(QLocale().decimalPoint(), ",");
    bool ok = false;
    EXPECT_DOUBLE_EQ(StrToFloatLenient("4.9", &ok), 4.9);
    EXPECT_TRUE(ok);
}

TEST(GeneralUtils, StrToFloatLenientUnderDecimalPoint)
{
    // The comma is the group separator in this locale, so "1,000" must be read neither as 1000
    // nor, by taking the comma for a decimal mark, as 1.
    LocaleScope english(QLocale::English, QLocale::UnitedKingdom);
    bool ok = false;
    EXPECT_DOUBLE_EQ(StrToFloatLenient("3.10", &ok), 3.10);
    EXPECT_TRUE(ok);
    StrToFloatLenient("1,000", &ok);  // no thousands separators
    EXPECT_FALSE(ok);
}

TEST(GeneralUtils, NameTables)
{
    // Days count from 1 for Sunday; 0 and 8 are the two entries that are not single days. Numbers
    // outside 0 to 8 give an empty text.
    EXPECT_EQ(GetWeekdayName(0), "Off");
    EXPECT_EQ(GetWeekdayName(1), "Sunday");
    EXPECT_EQ(GetWeekdayName(7), "Saturday");
    EXPECT_EQ(GetWeekdayName(8), "Every Day");
    EXPECT_EQ(GetWeekdayName(9), "");
    EXPECT_EQ(GetWeekdayName(-1), "");

    EXPECT_EQ(GetLocalIOName(0, false), "Fault Input (FLT)");
    // The flag changes the names of types 8 and 9: with it set, 8 turns into Evacuate and 9, now
    // the one function left, loses its number.
    EXPECT_EQ(GetLocalIOName(8, false), "Function 1");
    EXPECT_EQ(GetLocalIOName(8, true), "Evacuate");
    EXPECT_EQ(GetLocalIOName(9, false), "Function 2");
    EXPECT_EQ(GetLocalIOName(9, true), "Function");
    EXPECT_EQ(GetLocalIOName(21, true), "Monitored Aux O/P");
    EXPECT_EQ(GetLocalIOName(29, false), "Silence");
    EXPECT_EQ(GetLocalIOName(30, false), "");
    EXPECT_EQ(GetLocalIOName(-1, true), "");
}

TEST(GeneralUtils, LocalIOPredicates)
{
    // Expected membership for types 0..29, one character per type.
    const char* compact = "11111" "000" "1111" "0000" "11" "00" "1" "0000" "11111";
    // Adjacent literals join into one string, so the gaps merely show the runs. Here the ones fall
    // on types 8 to 11, 16, 17, 19 and 20. Each string must stay 30 characters long, since the
    // loop indexes it by type.
    const char* lite = "00000000" "1111" "0000" "11" "0" "11" "000000000";
    const char* zeroLoop = "00000000" "11" "0000" "11" "0" "1" "00" "1" "0" "111" "00000";
    for (int t = 0; t < 30; ++t) {
        EXPECT_EQ(IsCompactPanelLocalIO(t), compact[t] == '1') << t;
        EXPECT_EQ(IsLitePanelLocalOutput(t), lite[t] == '1') << t;
        EXPECT_EQ(IsZeroLoopPanelLocalIO(t), zeroLoop[t] == '1') << t;
    }
}

TEST(GeneralUtils, FileHelpers)
{
    EXPECT_EQ(LowerFileExt("C:/Pictures/Splash.JPG"), ".jpg");
    EXPECT_EQ(LowerFileExt("noext"), "");
    // The dot belongs to the folder name, so the search for an extension must not go back past the
    // last slash.
    EXPECT_EQ(LowerFileExt("dir.d/noext"), "");
    EXPECT_FALSE(FileExistsEx(""));
    // A network path is expected to count as existing although nothing here creates it, whereas a
    // local path has to be there.
    EXPECT_TRUE(FileExistsEx("\\\\server\\share\\none.avl"));
    QTemporaryDir dir;
    EXPECT_FALSE(FileExistsEx(dir.filePath("none.avl")));
    EXPECT_FALSE(FileExistsEx(dir.path()));  // a folder is not a file
}

TEST(GeneralUtils, TextCodecIsWindows1252)
{
    // 0x80 and 0x9F are places where Windows-1252 differs from Latin-1, so a Latin-1 conversion
    // would fail here. The A is written \x41 because a plain A after \xe9 would be read as another
    // hex digit.
    const QByteArray bytes("\x80\x9f\xe9\x41", 4);
    const QString text = FromWin1252(bytes);
    EXPECT_EQ(text, QString::fromUtf16(u"\u20ac\u0178\u00e9A"));
    EXPECT_EQ(ToWin1252(text), bytes);
    EXPECT_EQ(ToWin1252(QString::fromUtf16(u"a\u4e00b")), QByteArray("a?b"));
    // The converter is kept between calls: a text it could not take must not spoil the next one.
    EXPECT_EQ(ToWin1252(text), bytes);
    EXPECT_EQ(ToWin1252(QString()), QByteArray());
}

TEST(GeneralUtils, StorableTextIsOneLineOfComposedCharacters)
{
    struct Case {
        const char16_t* typed;
        const char16_t* stored;
    };
    // CR LF together becomes one blank, while other control characters become one blank each, so
    // \a and \x7f leave two. An e followed by a combining accent becomes the single character.
    // Cyrillic passes unchanged: limiting text to Windows-1252 is not done here.
    const Case cases[] = {
        {u"Hall\nEast", u"Hall East"},
        {u"Hall\r\nEast", u"Hall East"},
        {u"Dis\rable", u"Dis able"},
        {u"a\tb\a\x7f" u"c", u"a b  c"},
        {u"x\u2028y\u0085z", u"x y z"},
        {u"  blanks kept  ", u"  blanks kept  "},
        {u"e\u0301t\u00e9", u"\u00e9t\u00e9"},
        {u"\u20ac \u201e \u2013 \u2122 <b>&amp;", u"\u20ac \u201e \u2013 \u2122 <b>&amp;"},
        {u"\u041e\u0431", u"\u041e\u0431"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StorableText(QString::fromUtf16(c.typed)), QString::fromUtf16(c.stored))
            << QString::fromUtf16(c.typed).toStdString();
}

TEST(GeneralUtils, CharsOutsideWin1252AreNamedOnceEach)
{
    EXPECT_TRUE(CharsOutsideWin1252(QString::fromUtf16(u"\u20ac \u00e9 \u0178 plain")).isEmpty());
    // The list follows first appearance, so the second U+041E at the end adds nothing, and the
    // blank and the 7 are left out because Windows-1252 has them.
    EXPECT_EQ(CharsOutsideWin1252(QString::fromUtf16(u"\u041e\u0431\u044a\u0435\u043a\u0442 7 \u041e")),
              QString::fromUtf16(u"\u041e \u0431 \u044a \u0435 \u043a \u0442").split(u' '));
    EXPECT_EQ(CharsOutsideWin1252(QString::fromUtf16(u"\u015ei\u015fli")),
              QString::fromUtf16(u"\u015e \u015f").split(u' '));
    // This character takes two UTF-16 units. They must come back together as one entry, not as two
    // halves.
    const QString emoji = QString::fromUtf16(u"\U0001F525");
    EXPECT_EQ(CharsOutsideWin1252(QStringLiteral("a") + emoji + QStringLiteral("b") + emoji), QStringList{emoji});
}

TEST(FixedField, ReadsFieldsInOrder)
{
    QVariant v;
    // Positions count from 1: width 3 at position 4 of "ABC012" covers "012", and the position
    // moves on to 7.
    int32_t pos = 4;
    ReadFixedField(ffInteger, 3, pos, "ABC012", v);
    EXPECT_EQ(v.toInt(), 12);
    EXPECT_EQ(pos, 7);

    struct Case {
        uint8_t kind;
        const char* line;
        int32_t width;
        int32_t position;
        QVariant expected;
    };
    // Blanks around a value are trimmed, so " -7 " gives -7. An unreadable or blank integer stores
    // -1 and a blank text stores an empty string.
    const Case cases[] = {
        {ffInteger, "   ", 3, 1, -1},
        {ffText, "   ", 3, 1, QString()},
        {ffInteger, "1x", 2, 1, -1},
        {ffInteger, "x -7 ", 4, 2, -7},
        {ffText, "AB Name   \x01", 11, 4, QStringLiteral("Name")},
        {ffText, "short", 10, 3, QStringLiteral("ort")},   // the line ends inside the field
        {ffInteger, "12", 3, 9, -1},                       // past the end
    };
    for (const Case& c : cases) {
        // The odd starting value shows that a failed read still stores its own result.
        QVariant value(QStringLiteral("untouched"));
        int32_t p = c.position;
        ReadFixedField(c.kind, c.width, p, QString::fromLatin1(c.line), value);
        EXPECT_EQ(value, c.expected) << c.line;
        // The position moves by the full width even when the line is too short, which keeps the
        // following fields in step.
        EXPECT_EQ(p, c.position + c.width) << c.line;
    }

    QVariant keep(42);
    pos = 1;
    // Kind 3 stores nothing, so 42 survives, but the two columns are still passed over.
    ReadFixedField(3, 2, pos, "99", keep);
    EXPECT_EQ(keep.toInt(), 42);
    EXPECT_EQ(pos, 3);
}

TEST(FixedField, FractionalPart)
{
    {
        // The inner block ends the English locale before the German one starts. Under English the
        // sign is dropped and a whole number comes back as it is: -3.25 gives 0.25 and 4.0 gives
        // 4.0.
        LocaleScope english(QLocale::English, QLocale::UnitedKingdom);
        EXPECT_DOUBLE_EQ(double(FractionalPart(12.75L)), 0.75);
        EXPECT_DOUBLE_EQ(double(FractionalPart(-3.25L)), 0.25);
        EXPECT_DOUBLE_EQ(double(FractionalPart(4.0L)), 4.0);
        EXPECT_DOUBLE_EQ(double(FractionalPart(12345.5L)), 0.5);  // no thousands separator in the way
    }
    LocaleScope german(QLocale::German, QLocale::Germany);
    // With a decimal comma the same 12.75 is expected back whole.
    EXPECT_DOUBLE_EQ(double(FractionalPart(12.75L)), 12.75);
}

}  // namespace
