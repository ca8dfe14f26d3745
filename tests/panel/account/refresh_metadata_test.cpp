/*
 * Runs refreshMetadata over a fake panel and then examines the two account records, the sign-in
 * state and the log. The scope is first filled with recognisable old values, so that a replaced
 * record can be told from a kept one. One test goes through success and the failure of either
 * fetch, the other calls the refresh without a sign-in and looks at the panel's call list.
 */
#include "account_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString info = QStringLiteral("GET /api/v1/user/info");
const QString subscribe = QStringLiteral("/api/v1/user/getSubscribe");

void signedIn(AccountFixture& f) {
    f.http.signIn();
    app::PanelSignInState state;
    state.authenticated = true;
    state.initialized = true;
    // Without an earlier error the later check for nullopt would pass even if the refresh cleared
    // nothing.
    state.error = QStringLiteral("earlier failure");
    f.world.scope.set(app::xboardAuthStateProvider, state);
    DomainUser earlier;
    earlier.email = QStringLiteral("before@example.com");
    f.world.scope.set(xboardUserInfoProvider, std::optional<DomainUser>(earlier));
    DomainSubscription plan;
    // Differs from the plan 1 that the panel's subscription carries, so the number alone tells
    // which record is in place.
    plan.planId = 99;
    f.world.scope.set(xboardSubscriptionInfoProvider, std::optional<DomainSubscription>(plan));
}

} // namespace

// The refresh loads both records anew; a failed fetch keeps its previous record and is only
// logged by type. The loading flag ends cleared, the error text cleared, and nothing is
// imported.
TEST(RefreshMetadataTest, EachRecordIsReplacedOnlyWhenItsFetchSucceeds) {
    struct Case {
        const char* name;
        bool userFails, subscriptionFails;
        const char* logged; // the log line of the failure, if any
    };
    const Case cases[] = {
        {"both", false, false, nullptr},
        {"user fails", true, false, "获取用户详细信息失败: XBoardNetworkException"},
        {"subscription fails", false, true, "获取订阅信息失败: XBoardNetworkException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture f;
        signedIn(f);
        // The other cases rely on the fake panel's own user answer, whose address is
        // options().email.
        if (c.userFails)
            f.http.panel.on(info, FakePanel::failure(500, QStringLiteral("boom")));
        f.subscriptionAnswers(c.subscriptionFails
                                  ? FakePanel::failure(500, QStringLiteral("boom"))
                                  : FakePanel::success(AccountFixture::subscription()));
        std::vector<bool> loading;
        const auto watch = f.account->watchState(
            [&](const app::PanelSignInState& s) { loading.push_back(s.loading); });
        TaggedLogCapture logs;
        await(f.account->refreshMetadata());

        const auto user = f.world.scope.read(xboardUserInfoProvider);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->email, c.userFails ? QStringLiteral("before@example.com")
                                           : f.http.panel.options().email);
        const auto subscription = f.world.scope.read(xboardSubscriptionInfoProvider);
        ASSERT_TRUE(subscription);
        EXPECT_EQ(subscription->planId, c.subscriptionFails ? 99 : 1);
        // The whole sequence is compared, so one more state notification fails the test even if
        // the flag ends with the right value.
        EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(f.state().error, std::nullopt);
        EXPECT_EQ(f.imports, 0);
        // Expected in the failing cases too: one failed fetch is logged by itself and does not
        // keep the refresh from finishing.
        EXPECT_EQ(logs.lines.filter(QStringLiteral("订阅元数据已刷新")).size(), 1);
        if (c.logged) {
            EXPECT_EQ(logs.lines.filter(QString::fromUtf8(c.logged)).size(), 1);
        }
    }
}

TEST(RefreshMetadataTest, SignedOutNothingIsFetched) {
    AccountFixture f;
    await(f.account->refreshMetadata());
    EXPECT_TRUE(f.http.panel.callsTo(QStringLiteral("/api/v1/user/info")).isEmpty());
    EXPECT_TRUE(f.http.panel.callsTo(subscribe).isEmpty());
    EXPECT_FALSE(f.state().loading);
}
