/*
 * Tests the life of a panel session, from the stored token at start to its end through a
 * rejection, a sign-out or a change of backend. Tests of the start script the panel's answers, let
 * the quick check accept the token and then move the fake clock on to the delayed validation. The
 * validation runs by itself from there, so they wait for a sign of its end: an error code, an
 * armed recheck or a log line. Tests of the end compare what is left in the storage, the scope and
 * the profile directory.
 */
#include "account_fixture.h"

#include "panel/net/panel_initialization.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

const QString info = QStringLiteral("GET /api/v1/user/info");

// Signed in at start: the quick check takes the stored token, and the background validation
// runs one second later.
void startSignedIn(AccountFixture& f) {
    f.http.signIn();
    // The quick check reads the address from here into cachedEmail, so it is known before the
    // panel has answered.
    await(f.http.storage->write(QStringLiteral("xboard_user_email"), "user@example.com"));
    TaskProbe<void> quick(f.account->quickAuthCheck());
    ASSERT_TRUE(spinUntil(f.clock, [&] { return quick.done(); }));
    ASSERT_TRUE(f.state().authenticated);
    EXPECT_EQ(f.state().cachedEmail, QStringLiteral("user@example.com"));
    f.clock.advance(app::StartupAuthCheck::validationDelay);
}

} // namespace

// Only the panel's rejection of the token ends the session; an unreachable or confused panel
// keeps it and is asked again in 30 minutes.
TEST(SessionTest, OnlyARejectedTokenExpiresTheSession) {
    const struct {
        const char* name;
        std::function<HttpAnswer()> answer;
        bool expires;
    } cases[] = {
        {"403 logged out", [] { return FakePanel::expiredToken(); }, true},
        {"401", [] { return FakePanel::failure(401, QStringLiteral("Unauthenticated")); }, true},
        {"404", [] { return FakePanel::failure(404, QStringLiteral("Not Found")); }, false},
        {"429", [] { return FakePanel::failure(429, QStringLiteral("Too Many Attempts")); }, false},
        {"503", [] { return FakePanel::failure(503, QStringLiteral("down")); }, false},
        {"malformed record",
         [] {
             // The address is a number where a text is expected. The request itself succeeds, but
             // a record that cannot be read says nothing about the token.
             return FakePanel::success({{"email", 5}});
         },
         false},
        {"dropped", [] { return HttpAnswer::dropped(); }, false},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        f.http.panel.on(info, c.answer());
        startSignedIn(f);
        // Waits for either outcome, so a wrong one shows in the expectations below and not as a
        // time-out. The call is asked for as well, which proves that the panel was reached.
        ASSERT_TRUE(waitUntil([&] {
            return !f.http.panel.callsTo(QStringLiteral("/api/v1/user/info")).isEmpty() &&
                   (f.state().errorCode || f.account->startupCheck()->recheckArmed());
        })) << c.name;
        // The outcomes exclude each other: a rejected token is not checked again, and an undecided
        // check leaves no expiry code.
        EXPECT_EQ(f.state().errorCode == app::tokenExpiredCode, c.expires) << c.name;
        EXPECT_EQ(f.account->startupCheck()->recheckArmed(), !c.expires) << c.name;
        // Holds for a rejected token too. The validation only reports the expiry; signing out is
        // left to the clean-up after the relogin dialog.
        EXPECT_TRUE(f.state().authenticated) << c.name;
    }
}

TEST(SessionTest, AValidationTimeOutKeepsTheSession) {
    // The HTTP side gets its own clock, so its time-outs can run out without moving the account's
    // validation and recheck timers.
    foundation::FakeClock httpClock;
    AccountFixture f(&httpClock);
    f.http.panel.on(info, HttpAnswer::stalled());
    startSignedIn(f);
    // The GET is sent once more after its receive time-out; both time out.
    ASSERT_TRUE(spinUntil(httpClock, [&] { return f.http.panel.server().pendingAnswers() == 1; }));
    // Each step of 31 seconds outlasts the receive time-out. The server never answers the first
    // request and still counts it, so the repetition raises the number from 1 to 2.
    httpClock.advance(31s);
    ASSERT_TRUE(spinUntil(httpClock, [&] { return f.http.panel.server().pendingAnswers() == 2; }));
    httpClock.advance(31s);
    ASSERT_TRUE(waitUntil([&] { return f.account->startupCheck()->recheckArmed(); }));
    EXPECT_EQ(f.state().errorCode, std::nullopt);
    EXPECT_TRUE(f.state().authenticated);
}

// After a good validation the user and subscription are refreshed; a running proxy keeps a
// subscription profile younger than 72 hours, anything else downloads it again.
TEST(SessionTest, TheSilentRefreshDownloadsAStaleOrIdleProfile) {
    // 71 and 73 hours lie on either side of the limit while the proxy runs. The last case is only
    // one hour old, so there the idle proxy alone causes the download.
    const struct {
        bool running;
        int ageHours;
        bool downloads;
    } cases[] = {{true, 71, false}, {true, 73, true}, {false, 1, true}};
    for (const auto& c : cases) {
        AccountFixture f;
        f.running = c.running;
        core::Profile profile;
        profile.id = QStringLiteral("p1");
        // The age is measured on the fixture's clock: 71 hours put the date 255600 seconds back.
        // The one second that startSignedIn adds later is far too little to cross the limit.
        profile.lastUpdateDate = f.clock.now().addSecs(-3600LL * c.ageHours);
        f.world.scope.set(core::profilesProvider, core::makeProfileList({profile}));
        f.world.scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
        f.subscriptionAnswers(FakePanel::success(AccountFixture::subscription()));
        // The capture starts before the sign-in, as the test waits for a line written during the
        // refresh.
        TaggedLogCapture log;
        startSignedIn(f);
        // imports is read only after this line has appeared; earlier it could still be 0 although
        // a download was to follow.
        ASSERT_TRUE(waitUntil([&] {
            return !log.lines.filter(QStringLiteral("静默更新用户数据完成")).isEmpty();
        })) << c.ageHours;
        EXPECT_EQ(f.imports, c.downloads ? 1 : 0) << c.running << " " << c.ageHours;
        EXPECT_TRUE(f.world.scope.read(xboardUserInfoProvider));
        EXPECT_FALSE(f.account->startupCheck()->recheckArmed());
    }
}

// Runs once without profiles and once with three, because stopping the proxy and logging the
// clean-up depend on there being something to remove.
TEST(SessionTest, SignOutRemovesTheProfilesAndKeepsRememberMe) {
    for (const int count : {0, 3}) {
        AccountFixture f;
        TaggedLogCapture log;
        f.http.signIn();
        QList<core::Profile> profiles;
        for (int i = 0; i < count; ++i) {
            core::Profile profile;
            profile.id = QStringLiteral("p%1").arg(i);
            // The profile exists as a file and as a list entry, so the sign-out has to remove it
            // from both places.
            f.world.writeProfile(profile.id, QStringLiteral("proxies: []\n"));
            profiles << profile;
        }
        f.world.scope.set(core::profilesProvider, core::makeProfileList(profiles));
        // The loop above names the profiles p0 to p2, so p0 exists only when the count is not
        // zero.
        if (count)
            f.world.scope.set(core::currentProfileIdProvider, std::optional<QString>("p0"));
        await(f.account->localStore().saveCredentials(QStringLiteral("a@b.c"), QStringLiteral("pw"),
                                                      true));
        await(f.account->localStore().saveUserEmail(QStringLiteral("a@b.c")));
        f.world.scope.set(xboardUserInfoProvider, std::optional<DomainUser>(DomainUser{}));
        // Emptied so that the check for no calls below speaks of the sign-out alone.
        f.http.panel.clearCalls();

        EXPECT_TRUE(await(f.account->logout())) << count;

        EXPECT_TRUE(QDir(f.world.profilesDir()).entryList({QStringLiteral("*.yaml")}).isEmpty());
        EXPECT_TRUE(f.world.scope.read(core::profilesProvider)->isEmpty());
        EXPECT_EQ(f.world.scope.read(core::currentProfileIdProvider), std::nullopt);
        EXPECT_EQ(f.stops, count ? 1 : 0);
        EXPECT_EQ(log.lines.filter(QStringLiteral("已清理 3 个订阅配置文件并停止代理")).size(),
                  count ? 1 : 0);
        EXPECT_EQ(f.storedToken(), std::nullopt);
        EXPECT_EQ(f.stored("xboard_user_email"), std::nullopt);
        EXPECT_FALSE(f.world.scope.read(xboardUserInfoProvider));
        // The credentials saved with the remember flag outlive the session, while the token and
        // the cached address go with it.
        EXPECT_EQ(await(f.account->localStore().loadSavedPassword()), QStringLiteral("pw"));
        EXPECT_TRUE(await(f.account->localStore().loadRememberFlag()));
        EXPECT_TRUE(f.http.panel.calls().isEmpty()); // the panel is not asked
        const app::PanelSignInState state = f.state();
        EXPECT_FALSE(state.authenticated);
        // Signed out is a settled answer, so the state must not fall back to uninitialized.
        EXPECT_TRUE(state.initialized);
    }
}

// The stored token cannot be deleted: the deletion is tried again, the process stops sending
// the token, and the sign-out reports that it did not finish.
TEST(SessionTest, ATokenThatCannotBeDeletedIsForgottenAndReported) {
    AccountFixture f;
    f.http.signIn();
    // Set after signIn, which still has to store the token; from here on the deletion cannot
    // succeed.
    f.http.t.ops->failWrites = true;
    EXPECT_FALSE(await(f.account->logout()));
    // Both answers must come from what the process now knows, since the token itself is still in
    // the file.
    const auto tokens = f.http.tokenManager();
    EXPECT_EQ(tokens->state(), AuthState::unauthenticated);
    EXPECT_FALSE(await(tokens->hasToken()));
    EXPECT_FALSE(f.state().authenticated);
    f.http.panel.on(info, FakePanel::success(f.http.panel.userRecord()));
    (void)errorOf(f.http.service()->get(QStringLiteral("/api/v1/user/info")));
    // What counts is the header of the recorded request: it went out, but without the token.
    EXPECT_TRUE(
        f.http.panel.callsTo(QStringLiteral("/api/v1/user/info")).front().authorization.isEmpty());
    // Still on disk, where the next start finds it.
    QFile file(f.http.t.file);
    // Read directly, because the token manager already denies having a token.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("xboard_token"));
}

TEST(SessionTest, TheReloginCleanUpEndsTheRechecks) {
    AccountFixture f;
    f.http.panel.on(info, FakePanel::failure(503, QStringLiteral("down")));
    startSignedIn(f);
    ASSERT_TRUE(waitUntil([&] { return f.account->startupCheck()->recheckArmed(); }));
    // The unreachable panel has left a recheck armed. The clean-up has to disarm it, or it would
    // come due after the session has ended.
    EXPECT_TRUE(await(f.account->handleTokenExpired()));
    EXPECT_FALSE(f.account->startupCheck()->recheckArmed());
    EXPECT_FALSE(f.state().authenticated);
    EXPECT_EQ(f.storedToken(), std::nullopt);
}

TEST(SessionTest, AnotherBackendClearsTheTokenAndTheAccountData) {
    AccountFixture f;
    f.http.signIn();
    f.world.scope.set(xboardUserInfoProvider, std::optional<DomainUser>(DomainUser{}));
    QString identity = QStringLiteral("xboard-main");
    // Wraps the given check: the inner one clears the token when the identity differs and reports
    // true, and the wrapper then drops the account data from the scope. The inner result is passed
    // on to the caller.
    const auto check = f.account->backendIdentityCheck([&]() -> QCoro::Task<bool> {
        // identity is captured by reference, so the assignment further down changes what the
        // second call compares.
        auto checking =
            BackendIdentity::checkChanged(f.http.storage, identity, [&]() -> QCoro::Task<> {
                auto clearing = f.http.tokenManager()->clearToken();
                co_await std::move(clearing);
            });
        co_return co_await std::move(checking);
    });
    // The first start records the identity and changes nothing.
    EXPECT_FALSE(await(check()));
    EXPECT_EQ(f.stored("xboard_backend_identity"), identity);
    EXPECT_TRUE(f.storedToken());
    EXPECT_TRUE(f.world.scope.read(xboardUserInfoProvider));

    // Differs from the identity recorded by the first call, so the second call takes the clearing
    // path.
    identity = QStringLiteral("xboard-other");
    EXPECT_TRUE(await(check()));
    EXPECT_EQ(f.storedToken(), std::nullopt);
    EXPECT_FALSE(f.world.scope.read(xboardUserInfoProvider));
    EXPECT_FALSE(f.world.scope.read(xboardSubscriptionInfoProvider));
}
