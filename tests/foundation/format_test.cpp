/*
 * Checks small, independent helpers against tables of inputs and expected results: traffic
 * amounts, trimmed decimals, timestamps, identifiers, data URLs, list separators and the text form
 * of values. The tests share no state. Those that depend on the time install a FakeClock for their
 * own scope.
 */
#include "foundation/log/log_level.h"
#include "foundation/util/format.h"
#include "foundation/util/text_form.h"
#include "foundation/util/values.h"
#include "support/print_qt.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace {

// Each unit is 1024 of the one before, shown with at most one decimal: 1536 / 1024 gives "1.5". TB
// is not stepped past, so 5 * 1024^5 bytes print as 5 * 1024 = 5120 TB.
TEST(FormatTest, TrafficAmounts) {
    const struct {
        double bytes;
        const char* value;
        TrafficUnit unit;
    } rows[] = {
        {0, "0", TrafficUnit::B},
        {1023, "1023", TrafficUnit::B},
        {1024, "1", TrafficUnit::KB},
        {1536, "1.5", TrafficUnit::KB},
        {1024.0 * 1024 * 2.26, "2.3", TrafficUnit::MB},
        {5 * std::pow(1024.0, 5), "5120", TrafficUnit::TB},
    };
    for (const auto& row : rows) {
        const TrafficShow show = trafficShow(row.bytes);
        EXPECT_EQ(show.value, row.value) << row.bytes;
        EXPECT_EQ(show.unit, row.unit) << row.bytes;
    }
    EXPECT_EQ(trafficShow(1536).text(), "1.5KB");
}

TEST(FormatTest, ToFixedTrimmed) {
    // Rounds to one decimal and then drops a trailing ".0": 0.04 becomes 0.0 and prints as "0".
    const std::pair<double, const char*> rows[] = {{2.0, "2"},     {2.26, "2.3"}, {10.5, "10.5"},
                                                   {100.0, "100"}, {0.04, "0"},   {-1.24, "-1.2"}};
    for (const auto& [value, text] : rows)
        EXPECT_EQ(DoubleFormat::toFixedTrimmed(value), text) << value;
}

TEST(FormatTest, TimestampsBothWays) {
    EXPECT_EQ(TimestampConverter::fromJson(0).toUTC(),
              QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    // QDateTime equality compares instants, so the check above would pass in any time zone; the
    // local form needs its own check.
    EXPECT_EQ(TimestampConverter::fromJson(0).timeSpec(), Qt::LocalTime);
    EXPECT_EQ(TimestampConverter::fromJsonNullable(std::nullopt), std::nullopt);
    EXPECT_EQ(TimestampConverter::toJson(QDateTime::fromMSecsSinceEpoch(1900)), 1);
    // Milliseconds become seconds by cutting towards zero: -500 ms gives 0, where rounding down
    // would give -1.
    EXPECT_EQ(TimestampConverter::toJson(QDateTime::fromMSecsSinceEpoch(-500)), 0);
    EXPECT_EQ(TimestampConverter::toJsonNullable(std::nullopt), std::nullopt);
}

TEST(FormatTest, IsPastUsesTheAppClock) {
    // The clock counts microseconds, so 10'000'000 is 10'000 ms. A moment equal to now is not yet
    // past.
    FakeClock clock(10'000'000);
    Clock::Override use(clock);
    EXPECT_TRUE(isPast(QDateTime::fromMSecsSinceEpoch(9'999)));
    EXPECT_FALSE(isPast(QDateTime::fromMSecsSinceEpoch(10'000)));
}

TEST(FormatTest, IdentifiersHaveTheirShape) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // Repeated because the digits are random: a generator that ignored the [89ab] position would
    // still match one time in four.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(uuid.match(newUuidV4()).hasMatch());
    FakeClock clock(1'234'567);
    Clock::Override use(clock);
    // The clock's whole microsecond count comes first, followed by eight random letters.
    static const QRegularExpression suffix(QStringLiteral("^1234567[a-z]{8}$"));
    EXPECT_TRUE(suffix.match(newRequestIdSuffix()).hasMatch());
}

// Text before the "base64," marker is ignored and the data ends at a line break. An empty payload
// or invalid base64 gives no value rather than empty bytes.
TEST(FormatTest, DataUrlDecoding) {
    EXPECT_EQ(decodeDataUrlBase64("data:image/png;base64,aGk="), QByteArray("hi"));
    EXPECT_EQ(decodeDataUrlBase64("x base64,aGk=\nrest"), QByteArray("hi"));
    EXPECT_EQ(decodeDataUrlBase64("data:image/png;base64,"), std::nullopt);
    EXPECT_EQ(decodeDataUrlBase64("no marker"), std::nullopt);
    EXPECT_EQ(decodeDataUrlBase64("base64,***"), std::nullopt);
}

TEST(FormatTest, Separated) {
    // Separators go between items only, so three items become five and a single item stays as it
    // is.
    EXPECT_EQ(separated(QList<int>{1, 2, 3}, 0), (QList<int>{1, 0, 2, 0, 3}));
    EXPECT_EQ(separated(QList<int>{1}, 0), QList<int>{1});
    EXPECT_TRUE(separated(QList<int>{}, 0).isEmpty());
}

TEST(TextFormTest, PrintsValuesLikeTheRecords) {
    EXPECT_EQ(toText(850.0), "850.0");
    EXPECT_EQ(toText(0.5), "0.5");
    EXPECT_EQ(toText(LogLevel::warning), "LogLevel.warning");
    EXPECT_EQ(toText(std::optional<int>{}), "null");
    EXPECT_EQ(toText(QList<QString>{"a", "b"}), "[a, b]");
    EXPECT_EQ(toText(QMap<QString, int>{{"k", 1}}), "{k: 1}");
    EXPECT_EQ(toText(std::chrono::milliseconds(1500)), "0:00:01.500000");
    // The extra parentheses stop the macro from splitting its arguments at the commas in the
    // template list and braces.
    EXPECT_EQ((VM2<int, QString>{1, "x"}).toString(), "VM2<int, QString>(a: 1, b: x)");
    EXPECT_EQ((VM2<int, QString>{1, "x"}), (VM2<int, QString>{1, "x"}));
    EXPECT_EQ(Result<int>::error("bad").toString(),
              "Result<int>(data: null, type: ResultType.error, message: bad)");
    EXPECT_EQ(Result<int>::success(3), Result<int>::success(3));
}

} // namespace
