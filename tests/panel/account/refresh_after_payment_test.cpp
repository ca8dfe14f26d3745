/*
 * Drives refreshAfterPayment on an account controller whose panel answers are scripted per case,
 * then reads the outcome back from the scope that both share. Each case gets a new fixture, so
 * records, flags and counters start afresh. The forced import is a coroutine handed in by the
 * test, which counts its starts and decides when it ends.
 */
#include "account_fixture.h"

#include "app/state/panel_states.h"
#include "foundation/async/completer.h"
#include "panel/account/account_providers.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

// After a payment the user and the subscription are read again, each failing alone, the busy
// flag goes back, and the forced import starts either way without being waited for.
TEST(RefreshAfterPayment, EachReadFailsAloneAndTheForcedImportStartsAnyway) {
    const struct {
        const char* name;
        bool userOk, subscriptionOk;
    } cases[] = {
        {"both read", true, true},
        {"user fails", false, true},
        {"subscription fails", true, false},
        {"both fail", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture f;
        f.http.signIn();
        f.world.scope.set(app::xboardAuthStateProvider, app::PanelSignInState{true, true, {}, {}});
        DomainUser before;
        // The seeded address marks a failed read: if it is still there afterwards, nothing
        // replaced the record.
        before.email = QStringLiteral("old@example.com");
        f.world.scope.set(xboardUserInfoProvider, std::optional<DomainUser>(before));
        f.http.panel.on(QStringLiteral("GET /api/v1/user/info"),
                        c.userOk ? FakePanel::success(f.http.panel.userRecord())
                                 : FakePanel::failure(500, QStringLiteral("down")));
        f.subscriptionAnswers(c.subscriptionOk ? FakePanel::success(AccountFixture::subscription())
                                               : FakePanel::failure(500, QStringLiteral("down")));
        int forced = 0;
        // The import never ends: the refresh must not wait for it.
        auto never = std::make_shared<foundation::Completer<bool>>();
        TaskProbe<void> refresh(f.account->refreshAfterPayment([&forced, never] {
            ++forced;
            return never->wait();
        }));
        // The import is still open here, so done() can only come true if the refresh does not
        // await it.
        ASSERT_TRUE(spinUntil(f.clock, [&] { return refresh.done(); }));
        EXPECT_EQ(forced, 1);
        EXPECT_FALSE(f.state().loading);
        const std::optional<DomainUser> user = f.world.scope.read(xboardUserInfoProvider);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->email == QStringLiteral("old@example.com"), !c.userOk);
        // No subscription was seeded, so a failed read leaves this empty, where the user keeps an
        // earlier record.
        EXPECT_EQ(f.world.scope.read(xboardSubscriptionInfoProvider).has_value(), c.subscriptionOk);
        never->complete(false);
    }
}

TEST(RefreshAfterPayment, ASignedOutUserIsLeftAlone) {
    AccountFixture f;
    int forced = 0;
    await(f.account->refreshAfterPayment([&forced]() -> QCoro::Task<bool> {
        // Counted in the first statement, so an import that was merely started would show as well.
        ++forced;
        co_return true;
    }));
    EXPECT_EQ(forced, 0);
    EXPECT_TRUE(f.http.panel.calls().isEmpty());
}
