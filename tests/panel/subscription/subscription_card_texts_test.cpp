/*
 * Pins the exact wording of byte amounts and masked e-mail addresses with tables of input and
 * expected text.
 */
#include "panel/subscription/subscription_card_texts.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

TEST(SubscriptionCardTexts, BytesAreWrittenInTheirUnitWithDecimalsBySize) {
    struct Case {
        double bytes;
        bool exactZero;
        const char* text;
    };
    // The decimals shrink as the number grows: 1.50, 10.0, 118. TB is the largest unit, so 5 *
    // 1024 TB stays 5120 TB, and a negative amount reads as 0 B.
    const Case cases[] = {
        {1536, false, "1.50 KB"}, {123456789, false, "118 MB"},
        {0, true, "0 B"},         {0, false, "0.00 B"},
        {-5, false, "0 B"},       {10.0 * 1024 * 1024 * 1024, false, "10.0 GB"},
        {1023, false, "1023 B"},  {5.0 * 1024 * 1024 * 1024 * 1024 * 1024, false, "5120 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subscriptionByteText(c.bytes, c.exactZero), QString::fromLatin1(c.text))
            << c.bytes;
}

TEST(SubscriptionCardTexts, TheMaskKeepsTheOuterCharactersOfALongLocalPart) {
    // Without an @, or with nothing before it, the whole text is hidden. One or two characters
    // before it are not shown either.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain", "****"},
        {"@host", "****"},
        {"ab@x.io", "**@****"},
        {"a@x.io", "*@****"},
        {"alice@x.io", "a***e@****"},
    };
    for (const auto& [email, masked] : cases)
        EXPECT_EQ(maskEmail(QString::fromLatin1(email)), QString::fromLatin1(masked)) << email;
}
