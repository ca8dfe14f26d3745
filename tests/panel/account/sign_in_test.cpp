/*
 * Runs sign-in and registration against a scripted panel and checks what is left behind: the
 * stored token, the published sign-in state, the saved form data and the requests sent. Answers
 * have to be set on the fake panel before the call that uses them, since each call is awaited to
 * its end. Tests that care about the kind of a failure call the repository, which raises the
 * error; tests that care about what a screen sees call the account, which returns false and puts
 * the text into its state. In the table-driven tests each row gets a new fixture, so no token or
 * state passes between rows.
 */
#include "account_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// Keys for replacing a panel answer: method, a space, then the path. The recorded requests are
// looked up by the path alone.
const QString login = QStringLiteral("POST /api/v1/passport/auth/login");
const QString registration = QStringLiteral("POST /api/v1/passport/auth/register");
const QString info = QStringLiteral("GET /api/v1/user/info");

} // namespace

TEST(SignInTest, TheTokenOfTheAnswerIsStoredOnlyWhenThereIsOne) {
    // When both fields hold a text, auth_data wins: "plain" in the first row is not stored. A bare
    // token gains the scheme, so tok-4f1c2a becomes "Bearer tok-4f1c2a". A null and an empty text
    // both count as no token.
    const struct {
        const char* data;
        std::optional<QString> stored; // none: the earlier token stays
    } cases[] = {
        {R"({"token": "plain", "auth_data": "Bearer tok-4f1c2a"})", "Bearer tok-4f1c2a"},
        {R"({"token": "tok-4f1c2a"})", "Bearer tok-4f1c2a"},
        {R"({"token": null, "auth_data": null})", std::nullopt},
        {R"({"token": "", "auth_data": ""})", std::nullopt},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        // Goes in bare and is read back with the prefix, which is why the failing rows expect
        // "Bearer earlier".
        await(f.http.tokenManager()->setToken(QStringLiteral("earlier")));
        f.http.panel.requireToken(false);
        f.http.panel.on(login, FakePanel::success(Json::parse(c.data)));
        const auto error =
            errorOf(f.account->repository().login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        if (c.stored) {
            EXPECT_EQ(error, nullptr) << c.data;
            EXPECT_EQ(f.storedToken(), c.stored) << c.data;
        } else {
            // The request itself succeeded, yet an answer without a token is a service error, and
            // the token from before must survive it.
            EXPECT_EQ(foundation::errorCode(error), QStringLiteral("BE_SERVICE")) << c.data;
            EXPECT_EQ(f.storedToken(), QStringLiteral("Bearer earlier")) << c.data;
        }
    }
}

// The panel gave a token, but the user check with it failed: the token proves nothing, so it is
// not left behind for the next start to take as a sign-in.
TEST(SignInTest, ASignInWhoseUserCheckFailsKeepsNoToken) {
    // Each row breaks the user check at another point: the request fails, the record lacks a
    // required field, or the panel refuses the token. The login route keeps its default answer, so
    // a token has been given by then.
    const struct {
        const char* name;
        HttpAnswer answer;
        const char* kind;
    } cases[] = {
        {"server error", FakePanel::failure(500, QStringLiteral("boom")), "BE_NETWORK"},
        {"record without uuid", FakePanel::success({{"email", "a@b.c"}}), "BE_SERVICE"},
        {"rejected", FakePanel::expiredToken(), "BE_UNAUTHENTICATED"},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        f.http.panel.on(info, c.answer);
        EXPECT_FALSE(await(
            f.account->login(f.http.panel.options().email, f.http.panel.options().accountPassword)))
            << c.name;
        // The stored text and the manager's own answer are checked separately, so a token dropped
        // from one but still reported by the other fails the test.
        EXPECT_EQ(f.storedToken(), std::nullopt) << c.name;
        EXPECT_FALSE(await(f.http.tokenManager()->hasToken())) << c.name;
        EXPECT_FALSE(f.state().authenticated) << c.name;
        EXPECT_FALSE(f.state().loading) << c.name;

        // The account's login gave only false, so the sign-in is repeated one level lower to see
        // the error code. The scripted user answer is still in force.
        const auto error = errorOf(f.account->repository().login(
            f.http.panel.options().email, f.http.panel.options().accountPassword));
        EXPECT_EQ(foundation::errorCode(error), QString::fromLatin1(c.kind)) << c.name;
    }
}

TEST(SignInTest, ASignInLoadsTheUserAndSubscriptionAndStartsTheImport) {
    AccountFixture f;
    f.subscriptionAnswers(FakePanel::success(AccountFixture::subscription()));
    // Collects the states in between: once login has been awaited, loading is already false again,
    // and only this list can show that it was ever true.
    QList<app::PanelSignInState> seen;
    const auto watching = f.account->watchState([&](const auto& state) { seen << state; });
    const QString email = f.http.panel.options().email;
    ASSERT_TRUE(await(f.account->login(email, f.http.panel.options().accountPassword, true)));

    const app::PanelSignInState state = f.state();
    EXPECT_TRUE(state.authenticated);
    EXPECT_TRUE(state.initialized);
    EXPECT_FALSE(state.loading);
    EXPECT_EQ(state.cachedEmail, email);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& s) { return s.loading; }));
    EXPECT_EQ(f.storedToken(), QStringLiteral("Bearer tok-4f1c2a"));
    // The user check of the sign-in is the user the screens get: one request, not two.
    EXPECT_EQ(f.http.panel.callsTo(QStringLiteral("/api/v1/user/info")).size(), 1);
    const auto user = f.world.scope.read(xboardUserInfoProvider);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uuid, f.http.panel.options().uuid);
    EXPECT_EQ(user->balanceInCents, 1250);
    const auto subscription = f.world.scope.read(xboardSubscriptionInfoProvider);
    ASSERT_TRUE(subscription);
    EXPECT_EQ(subscription->planId, 1);
    // The import may still be on its way when login returns, so its count is waited for and not
    // read at once.
    ASSERT_TRUE(waitUntil([&] { return f.imports == 1; }));
    EXPECT_EQ(f.stored("xboard_user_email"), email);
    // Remember-me: the form's data, sealed.
    EXPECT_EQ(await(f.account->localStore().loadSavedEmail()), email);
    EXPECT_EQ(await(f.account->localStore().loadSavedPassword()),
              f.http.panel.options().accountPassword);
    EXPECT_TRUE(await(f.account->localStore().loadRememberFlag()));
    // Reads the raw stored value, past the local store that opens it, to see that the password is
    // not there in clear text.
    EXPECT_FALSE(f.http.t.kv->getString(QStringLiteral("xboard_saved_password"))
                     ->contains(f.http.panel.options().accountPassword));
}

// The three attempts share one fixture on purpose: the second needs the error the first left in
// the state, so their order matters.
TEST(SignInTest, FailuresShowTheirTextAndTheNextTryStartsClean) {
    AccountFixture f;
    const QString email = f.http.panel.options().email;
    // No login answer is set yet, so the fake panel judges the password itself. Remember-me is
    // off, hence no saved address afterwards.
    EXPECT_FALSE(await(f.account->login(email, QStringLiteral("wrong"), false)));
    EXPECT_EQ(f.state().error, QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(await(f.account->localStore().loadSavedEmail()), std::nullopt);

    f.http.panel.on(login, FakePanel::success(nullptr));
    QList<app::PanelSignInState> seen;
    const auto watching = f.account->watchState([&](const auto& state) { seen << state; });
    EXPECT_FALSE(await(f.account->login(email, QStringLiteral("wrong"))));
    // The panel's wording is kept behind the request's own prefix.
    ASSERT_TRUE(f.state().error);
    EXPECT_TRUE(f.state().error->startsWith(QStringLiteral("登录失败: ")))
        << f.state().error->toStdString();
    // The first loading state is the start of the second attempt. Its error must already be empty,
    // which shows that the old text goes when a try begins and not only when it ends.
    const auto clean =
        std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.loading; });
    ASSERT_NE(clean, seen.end());
    EXPECT_EQ(clean->error, std::nullopt);

    // A subscription that cannot be read does not undo the sign-in.
    f.http.panel.on(login, FakePanel::success({{"auth_data", "Bearer tok-4f1c2a"}}));
    f.subscriptionAnswers(FakePanel::failure(500, QStringLiteral("down")));
    // The login answer is scripted now, so the password no longer matters.
    EXPECT_TRUE(await(f.account->login(email, QStringLiteral("any"))));
    EXPECT_TRUE(f.world.scope.read(xboardUserInfoProvider));
    EXPECT_FALSE(f.world.scope.read(xboardSubscriptionInfoProvider));
    EXPECT_EQ(f.imports, 0);
}

TEST(SignInTest, RegistrationSendsOnlyGivenCodesAndNeedsATokenKey) {
    // An empty text and an absent value both leave their code out of the body. Success hangs on
    // the token key being there, not on its value: null passes, while an answer without the key
    // fails.
    const struct {
        std::optional<QString> invite;
        std::optional<QString> code;
        const char* data;
        bool succeeds;
        const char* body;
    } cases[] = {
        {QString(), QString(), R"({"token": "t"})", true, R"({"email":"n@b.c","password":"pw"})"},
        {std::nullopt, QStringLiteral("123456"), R"({"token": null})", true,
         R"({"email":"n@b.c","password":"pw","email_code":"123456"})"},
        {QStringLiteral("INV"), std::nullopt, R"({"is_admin": 0})", false,
         R"({"email":"n@b.c","password":"pw","invite_code":"INV"})"},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        f.http.panel.on(registration, FakePanel::success(Json::parse(c.data)));
        EXPECT_EQ(await(f.account->registerAccount(QStringLiteral("n@b.c"), QStringLiteral("pw"),
                                                   c.invite, c.code)),
                  c.succeeds)
            << c.data;
        const auto calls = f.http.panel.callsTo(QStringLiteral("/api/v1/passport/auth/register"));
        // Has to stop the test on a mismatch, because the first call is read next.
        ASSERT_EQ(calls.size(), 1);
        // The whole body is compared, so a code sent as an empty field would fail the first row.
        EXPECT_EQ(calls.front().body, Json::parse(c.body)) << c.data;
        // A new account is not signed in, and its token is not kept.
        EXPECT_FALSE(f.state().authenticated);
        EXPECT_EQ(f.storedToken(), std::nullopt);
        // The address is remembered after a successful registration even though nobody is signed
        // in, and not after a failed one.
        EXPECT_EQ(f.stored("xboard_user_email"),
                  c.succeeds ? std::optional<QString>(QStringLiteral("n@b.c")) : std::nullopt);
    }
}
