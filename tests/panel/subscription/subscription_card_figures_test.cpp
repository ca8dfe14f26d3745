/*
 * Checks how the card's figures are chosen from the subscription, the user's own limit and the
 * profile's record, and how they are rounded. The table passes one set of sources and a fixed
 * present time per row and compares every figure. Separate tests cover the colour of the bar and
 * the text of dates.
 */
#include "panel/subscription/subscription_card_figures.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;

namespace {

constexpr qint64 gib = qint64(1) << 30;
// Handed in as the present time, so no result depends on the day the tests run.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);

// Takes fractions of a day so that rows can show the rounding: 1.2 days are 103,680,000
// milliseconds.
QDateTime inDays(double days) {
    return now.addMSecs(qint64(days * 86'400'000));
}

// Whole-number division drops a remainder, so the download takes the rest and the sum stays exact:
// 29 splits into 7 and 22.
DomainSubscription plan(qint64 used, qint64 limit) {
    DomainSubscription s;
    s.planId = 7;
    s.planName = QStringLiteral("Pro");
    s.uploadedBytes = used / 4;
    s.downloadedBytes = used - used / 4;
    s.transferLimit = limit;
    return s;
}

} // namespace

// Which source each figure comes from, and how the ratio, percent and days round.
TEST(SubscriptionCardFigures, EachFigureComesFromTheFirstSourceThatHasIt) {
    struct Case {
        const char* name;
        SubscriptionCardSources in;
        qint64 used, total;
        double ratio;
        int percent;
        std::optional<QDateTime> expiry;
        int daysLeft, resetDays;
        bool hasPlan;
    };
    // Days round up and the percent rounds down: 1.2 days left give 2, 9.5 days to the reset give
    // 10, and 456 of 1000 is 45 %.
    DomainSubscription withDates = plan(456, 1000);
    withDates.expiredAt = inDays(1.2);
    withDates.nextResetAt = inDays(9.5);
    // Three days past its end gives 0 days left, not -3, while the reset date is counted on its
    // own and still gives 4.
    DomainSubscription expired = plan(100, 1000);
    expired.expiredAt = inDays(-3);
    expired.nextResetAt = inDays(4);
    // The plan id of 7 stays, yet the row expects hasPlan to be false, so an id without a name
    // does not count. With a limit of 0 the total falls to the user's limit.
    DomainSubscription unlimited = plan(0, 0);
    unlimited.planName = QString();
    // Used here is 300 + 200 = 500, half of 1000. In the row that also has a subscription, none of
    // this shows.
    const core::SubscriptionInfo info{300, 200, 1000, now.addDays(5).toSecsSinceEpoch()};
    // A reset of -1 means that no date is known, as 0 would read as today. The row with 29 of 100
    // guards the percent against floating point: 0.29 * 100 is slightly below 29 and would be cut
    // to 28. Going over the limit clamps the ratio and the percent, but the used bytes stay at
    // 1500.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0, std::nullopt, 0, -1, false},
        {"subscription with dates",
         {withDates, 5 * gib, info},
         456,
         1000,
         0.456,
         45,
         inDays(1.2),
         2,
         10,
         true},
        {"exactly 29 of 100 is 29 %",
         {plan(29, 100), {}, {}},
         29,
         100,
         0.29,
         29,
         std::nullopt,
         0,
         -1,
         true},
        {"over the limit clamps to 1",
         {plan(1500, 1000), {}, {}},
         1500,
         1000,
         1,
         100,
         std::nullopt,
         0,
         -1,
         true},
        {"expired: no days left, the reset stays",
         {expired, {}, {}},
         100,
         1000,
         0.1,
         10,
         inDays(-3),
         0,
         4,
         true},
        {"profile record only",
         {{}, {}, info},
         500,
         1000,
         0.5,
         50,
         QDateTime::fromSecsSinceEpoch(info.expire),
         5,
         -1,
         false},
        {"only the user's limit: shown, not counted",
         {unlimited, 10 * gib, core::SubscriptionInfo{}},
         0,
         10 * gib,
         0,
         0,
         std::nullopt,
         0,
         -1,
         false},
        {"a user without a limit", {{}, 0, {}}, 0, 0, 0, 0, std::nullopt, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SubscriptionCardFigures f = subscriptionCardFigures(c.in, now);
        EXPECT_EQ(f.usedBytes, c.used);
        EXPECT_EQ(f.totalBytes, c.total);
        EXPECT_DOUBLE_EQ(f.ratio, c.ratio);
        EXPECT_EQ(f.percent, c.percent);
        EXPECT_EQ(f.expiry, c.expiry);
        EXPECT_EQ(f.daysLeft, c.daysLeft);
        EXPECT_EQ(f.resetDays, c.resetDays);
        EXPECT_EQ(f.hasPlan, c.hasPlan);
    }
}

TEST(SubscriptionCardFigures, TheBarTurnsOrangeAt70AndRedAt90Percent) {
    // Each bound belongs to the higher tone: exactly 0.7 already warns and exactly 0.9 is already
    // danger.
    const std::pair<double, UsageTone> cases[] = {{0.69, UsageTone::primary},
                                                  {0.7, UsageTone::warning},
                                                  {0.899, UsageTone::warning},
                                                  {0.9, UsageTone::danger}};
    for (const auto& [ratio, tone] : cases) {
        SubscriptionCardFigures f;
        f.ratio = ratio;
        EXPECT_EQ(f.tone(), tone) << ratio;
    }
}

TEST(SubscriptionCardFigures, DatesReadYearMonthDayWithTimeOnlyWhenAsked) {
    // Built from a local date and time, so the text is the same in every time zone.
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5));
    EXPECT_EQ(subscriptionDateText(at, false), QStringLiteral("2026-03-07"));
    EXPECT_EQ(subscriptionDateText(at, true), QStringLiteral("2026-03-07 09:05"));
}
