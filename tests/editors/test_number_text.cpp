// Numbers as the editors read them from their boxes, and the holder that keeps a loaded value a
// control cannot show.
#include <QComboBox>

#include <gtest/gtest.h>

#include "editors/ZpNumberText.h"
#include "ui/ZpStoredValue.h"

namespace {

TEST(NumberText, HundredthsAreTruncatedFromTheTextInExtendedPrecision)
{
    struct Case {
        const char* text;
        std::optional<int64_t> hundredths;
    };
    const Case cases[] = {
        {"1.5", 150}, {"0.55", 55}, {"0.29", 29},  // a double would make 0.29 into 28
        {"1,5", 150}, {" 2.5 ", 250}, {"70", 7000}, {".5", 50}, {"5.", 500}, {"-1.5", -150}, {"+3", 300},
        {"0.999", 99},  // truncated, never rounded
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"1e2", std::nullopt},
        {"1.2.3", std::nullopt}, {"-", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadHundredths(QString::fromLatin1(c.text)), c.hundredths);
    }
}

TEST(NumberText, CheckedDecimalsTakeAPointOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {" 7 ", 7}, {".5", 0.5}, {"5.", 5}, {"-2", -2}, {"0.45", 0.45},
        {"1,5", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"1.5x", std::nullopt},
        {"1e1", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDecimal(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_EQ(CommaToDot(QStringLiteral("1,5,0")), QStringLiteral("1.5.0"));
}

TEST(NumberText, StoredHundredthsAsTheShortestDecimalAndNumbersInMessages)
{
    const std::pair<int64_t, const char*> texts[] = {{0, "0"},     {5, "0.05"},   {250, "2.5"},  {300, "3"},
                                                     {1234, "12.34"}, {9999, "99.99"}, {-150, "-1.5"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(HundredthsText(value), QLatin1String(text)) << value;
    EXPECT_EQ(SensitivityRangeMessage(25, 70), QStringLiteral("Sensitivity to be between  25 & 70"));
    EXPECT_EQ(SensitivityRangeMessage(0.1, 0.45), QStringLiteral("Sensitivity to be between  0.1 & 0.45"));
    EXPECT_EQ(PlainNumber(2.75), QStringLiteral("2.75"));
    EXPECT_EQ(PlainNumber(-0.0), QStringLiteral("0"));
}

TEST(StoredValue, GivesTheLoadedValueBackWhileTheControlShowsWhatItShowedThen)
{
    QComboBox list;
    list.addItems({QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20")});
    TStoredValue<int> stored;
    stored.Watch(ShownState(&list));
    const auto read = [&list] { return list.currentIndex() * 10; };

    // Not loaded: the control speaks.
    list.setCurrentIndex(1);
    EXPECT_EQ(stored.Get(read), 10);

    // 25 is not on the list: nothing is shown, the record keeps 25.
    list.setCurrentIndex(-1);
    stored.Load(25);
    EXPECT_TRUE(stored.Untouched());
    EXPECT_EQ(stored.Get(read), 25);

    // A change is the control's value; going back to what it showed gives the loaded value again.
    list.setCurrentIndex(2);
    EXPECT_FALSE(stored.Untouched());
    EXPECT_EQ(stored.Get(read), 20);
    list.setCurrentIndex(-1);
    EXPECT_EQ(stored.Get(read), 25);

    stored.Forget();
    EXPECT_FALSE(stored.Untouched());
    EXPECT_EQ(stored.Get(read), -10);
}

}  // namespace
