/*
 * Pins down the conversions between the panel's cents, yuan typed by a user, and yuan as JSON or
 * display text. Whole cents in a qint64 are the common form between them, and input that cannot
 * become such a value gives nullopt instead of a guess.
 */
#include "panel/commerce/money.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

TEST(Money, PanelCentsRoundToTheNearestWholeCent) {
    struct Case {
        double cents;
        std::optional<qint64> whole;
    };
    // Halves round away from zero: 1999.5 becomes 2000 and -0.5 becomes -1. Not-a-number and a
    // value beyond the range of qint64 have no whole form.
    const Case cases[] = {
        {1998.9999999999998, 1999},
        {1999.5, 2000},
        {1999.4999, 1999},
        {-0.5, -1},
        {0, 0},
        {1990, 1990},
        {std::nan(""), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(wholeCents(c.cents), c.whole);
    }
}

TEST(Money, TypedYuanTextReadsIntoCents) {
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    };
    // A single decimal counts tens of cents, so "19.9" is 1990. Outer spaces are allowed.
    const Case cases[] = {
        {"19.99", 1999},
        {"19.9", 1990},
        {"20", 2000},
        {"0.01", 1},
        {" 5.5 ", 550},
        {"0", std::nullopt},              // below one cent
        {"0.00", std::nullopt},           // below one cent
        {"0.001", std::nullopt},          // a third decimal
        {"19.999", std::nullopt},         // a third decimal
        {"-1", std::nullopt},             // a sign
        {"+1", std::nullopt},             // a sign
        {"1e2", std::nullopt},            // an exponent
        {".5", std::nullopt},             // no digit before the point
        {"5.", std::nullopt},             // no digit after it
        {"1,5", std::nullopt},            // another separator
        {"", std::nullopt},               // nothing
        {"12345678901234", std::nullopt}, // too many whole digits
        {"١٢", std::nullopt},             // digits of another script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseYuanText(QString::fromUtf8(c.text)), c.cents);
    }
}

TEST(Money, YuanAreWrittenFromCents) {
    struct Case {
        qint64 cents;
        const char* json;
        const char* text;
    };
    // The JSON value is a floating number, so 2000 cents dumps as 20.0, while the text always has
    // two decimals. A minus sign stands before the currency sign.
    const Case cases[] = {
        {1999, "19.99", "¥19.99"},
        {1, "0.01", "¥0.01"},
        {2000, "20.0", "¥20.00"},
        {10, "0.1", "¥0.10"},
        {0, "0.0", "¥0.00"},
        {-50, "-0.5", "-¥0.50"},
        {123456789, "1234567.89", "¥1234567.89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(yuanJson(c.cents).dump(), c.json);
        EXPECT_EQ(moneyText(c.cents), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(Money::cny(1999).toString(), QStringLiteral("Money(1999, CNY)"));
}
