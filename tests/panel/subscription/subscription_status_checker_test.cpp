/*
 * Pins how a subscription is classified and worded, and how the shared check flags behave. The
 * evaluation receives the subscription, the sign-in state and the current time as arguments, so a
 * fixed clock makes the boundary rows exact. Its order matters: an expiry close at hand is judged
 * before traffic, and traffic before a distant expiry. Title and detail are called to get their
 * text, which depends on the loaded language, so the table test loads English before it evaluates
 * anything.
 */
#include "panel/subscription/subscription_status_checker.h"

#include "l10n/app_locale.h"
#include "l10n/app_texts.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

// The first two flag checks need an instance that nobody in this process has used yet. The test
// itself leaves lastCheck set, so they hold only the first time it runs in a process.
TEST(SubscriptionStatusCheckerTest, EveryCallerSharesOneInstanceAndItsFlags) {
    SubscriptionStatusChecker& first = SubscriptionStatusChecker::instance();
    SubscriptionStatusChecker& second = SubscriptionStatusChecker::instance();
    ASSERT_EQ(&first, &second);
    EXPECT_FALSE(first.checkInProgress());
    EXPECT_EQ(first.lastCheck(), std::nullopt);

    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    first.beginCheck(now);
    EXPECT_TRUE(second.checkInProgress());
    EXPECT_EQ(second.lastCheck(), now);
    // Ending a check lowers the progress flag but keeps the time given to beginCheck, which stays
    // readable as the last check.
    first.endCheck();
    EXPECT_FALSE(second.checkInProgress());
    EXPECT_EQ(second.lastCheck(), now);
}

namespace {

// hasExpiry tells whether the result carries a date, not whether the input has one: the row 4 days
// ahead with 99% used expects none, because an exhausted result leaves the date out.
struct StatusCase {
    const char* name;
    std::optional<norvane::core::SubscriptionInfo> info;
    bool authenticated;
    SubscriptionStatusType type;
    const char* title;
    const char* detail; // nullptr: none
    bool hasExpiry;
    bool dialog;
};

constexpr qint64 nowSecs = 1700000000;
constexpr qint64 hour = 3600;
constexpr qint64 day = 24 * hour;

} // namespace

TEST(SubscriptionStatusCheckerTest, EvaluateClassifiesByExpiryBeforeTraffic) {
    norvane::test::await(
        norvane::l10n::AppTexts::load(norvane::l10n::Locale(QStringLiteral("en"))));
    using T = SubscriptionStatusType;
    using Info = norvane::core::SubscriptionInfo;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSecs);
    // Formatted in the local time zone, so the expected date is worked out at run time instead of
    // being written into the table.
    const QString pastDate = QDateTime::fromSecsSinceEpoch(nowSecs - 60).toString("yyyy-MM-dd");
    // Time left is cut to whole days: 23 hours gives 0 and reads as today, 3 days 23 hours gives
    // 3. The first two numbers are added as used traffic, so 90 + 5 of 100 is 95% and exhausted,
    // while 9499 of 10000 is 94.99% and still valid. A total of 0 skips the ratio, and an expiry
    // of 0 means there is none.
    const StatusCase cases[] = {
        {"signed out", Info{}, false, T::notLoggedIn, "Not logged in", "Please login first", false,
         false},
        {"no information", std::nullopt, true, T::noSubscription, "No subscription",
         "No available subscription plan found, please purchase a plan to use", false, true},
        {"no expiry, half used", Info{50, 0, 100, 0}, true, T::valid, "Subscription valid", nullptr,
         false, false},
        {"23 hours ahead", Info{0, 0, 100, nowSecs + 23 * hour}, true, T::expired,
         "Subscription expires today",
         "Plan will expire today, please renew immediately to avoid service interruption", true,
         true},
        {"3 days 23 hours ahead", Info{0, 0, 100, nowSecs + 3 * day + 23 * hour}, true, T::valid,
         "Subscription expiring soon", "Plan will expire in 3 days, please renew in time", true,
         false},
        {"4 days ahead, 99% used", Info{99, 0, 100, nowSecs + 4 * day}, true, T::exhausted,
         "Traffic exhausted",
         "Plan traffic has been used up, please purchase more traffic or upgrade plan", false,
         true},
        {"2 days ahead, all used", Info{100, 0, 100, nowSecs + 2 * day}, true, T::valid,
         "Subscription expiring soon", "Plan will expire in 2 days, please renew in time", true,
         false},
        {"no total", Info{500, 500, 0, 0}, true, T::valid, "Subscription valid", nullptr, false,
         false},
        {"exactly 95%", Info{90, 5, 100, 0}, true, T::exhausted, "Traffic exhausted",
         "Plan traffic has been used up, please purchase more traffic or upgrade plan", false,
         true},
        {"94.99%", Info{9499, 0, 10000, 0}, true, T::valid, "Subscription valid", nullptr, false,
         false},
        {"10 days ahead", Info{0, 0, 100, nowSecs + 10 * day}, true, T::valid, "Subscription valid",
         "Subscription will expire in 10 days", true, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = evaluateSubscriptionStatus(c.info, c.authenticated, now);
        EXPECT_EQ(result.type, c.type);
        EXPECT_EQ(result.title().toStdString(), c.title);
        EXPECT_EQ(bool(result.detail), c.detail != nullptr);
        // A mismatch in presence is already reported above, so the text is compared only when both
        // sides have one.
        if (c.detail && result.detail) {
            EXPECT_EQ(result.detail().toStdString(), c.detail);
        }
        EXPECT_EQ(result.expiryDate.has_value(), c.hasExpiry);
        EXPECT_EQ(result.shouldShowDialog, c.dialog);
    }
    const auto past = evaluateSubscriptionStatus(Info{0, 0, 100, nowSecs - 60}, true, now);
    EXPECT_EQ(past.type, T::expired);
    EXPECT_EQ(past.detail(), "Plan expired on " + pastDate + ", please renew to continue using");
}

// Before any language has loaded (the start-up check, the shots) the texts read in English.
TEST(SubscriptionStatusCheckerTest, TextsReadBeforeALanguageLoadsAreEnglish) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSecs);
    const auto status = evaluateSubscriptionStatus(
        norvane::core::SubscriptionInfo{0, 0, 0, nowSecs - day}, true, now);
    EXPECT_EQ(status.title(), QStringLiteral("Subscription expired"));
    // Only the prefix is compared, since the date after it depends on the local time zone.
    EXPECT_TRUE(status.detail().startsWith(QStringLiteral("Plan expired on ")));
}
