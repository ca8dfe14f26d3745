#include "panel/subscription/subscription_status_checker.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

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
    first.endCheck();
    EXPECT_FALSE(second.checkInProgress());
    EXPECT_EQ(second.lastCheck(), now);
}
