/*
 * Checks the password requests of the account controller and the reading of the panel's guest
 * configuration against a fake panel. Each case gets a fixture of its own, registers an answer for
 * a route, awaits the call, and then compares the result, the sign-in state and the requests the
 * panel received. The configuration tests parse JSON into ConfigData and derive a
 * RegistrationPolicy from it, first directly and then through the repository. Several tables
 * separate an error text chosen by the panel from the fallback text used when there is none to
 * show.
 */
#include "account_fixture.h"

#include "panel/account/guest_config.h"
#include "panel/account/password_api.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

// Answers are registered under the method and path together, whereas callsTo() looks requests up
// by the path alone.
const QString sendCode = QStringLiteral("POST /api/v1/passport/comm/sendEmailVerify");
const QString forget = QStringLiteral("POST /api/v1/passport/auth/forget");
const QString change = QStringLiteral("POST /api/v1/user/changePassword");
const QString guest = QStringLiteral("GET /api/v1/guest/comm/config");

} // namespace

// A successful status is not enough: the data must be true. A 400 passes the panel's message on,
// while a 500 hides its "boom" behind the fallback, as does an answer with neither data nor
// message.
TEST(PasswordTest, TheCodeRequestSucceedsOnlyWhenTheAnswerSaysTrue) {
    const struct {
        const char* name;
        HttpAnswer answer;
        bool ok;
        QString error;
    } cases[] = {
        {"data true", FakePanel::success(true), true, {}},
        {"data false", FakePanel::success(false, QStringLiteral("发送过于频繁")), false,
         QStringLiteral("发送过于频繁")},
        {"no data", HttpAnswer::json(R"({"status":"success","message":""})"), false,
         QStringLiteral("验证码发送失败")},
        {"refused", FakePanel::failure(400, QStringLiteral("邮箱不存在")), false,
         QStringLiteral("邮箱不存在")},
        {"server down", FakePanel::failure(500, QStringLiteral("boom")), false,
         QStringLiteral("验证码发送失败")},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        f.http.panel.on(sendCode, c.answer);
        EXPECT_EQ(await(f.account->sendEmailCode(QStringLiteral("a@b.cd"))), c.ok) << c.name;
        // The loading flag must be off again after failures too, or the sign-in button would stay
        // disabled.
        EXPECT_FALSE(f.state().loading) << c.name;
        // No error and an empty text compare as equal here, which lets the successful row use an
        // empty string.
        EXPECT_EQ(f.state().error.value_or(QString()), c.error) << c.name;
        const auto calls =
            f.http.panel.callsTo(QStringLiteral("/api/v1/passport/comm/sendEmailVerify"));
        ASSERT_EQ(calls.size(), 1) << c.name;
        EXPECT_EQ(calls[0].body->value("email", ""), "a@b.cd") << c.name;
    }
}

TEST(PasswordTest, ResetAndChangeSendTheirFieldsAndCatchAnEmptyFieldBeforeAnyRequest) {
    const struct {
        const char* name;
        // Each row brings its own call, so methods with different parameters share one set of
        // checks.
        std::function<QCoro::Task<bool>(UserAuthController&)> run;
        QString path;
        // The whole body is compared, so an extra or renamed field fails as well. For a change the
        // new password appears twice, as new_password and re_password, although the caller passes
        // it once.
        FakePanel::Json body; // null: no request is made
        QString fallback;
    } cases[] = {
        {"reset",
         [](UserAuthController& a) {
             return a.resetPasswordWithCode("a@b.cd", "new-secret", "1234");
         },
         "/api/v1/passport/auth/forget",
         {{"email", "a@b.cd"}, {"password", "new-secret"}, {"email_code", "1234"}},
         "密码重置失败"},
        {"reset without code",
         [](UserAuthController& a) { return a.resetPasswordWithCode("a@b.cd", "new-secret", ""); },
         "/api/v1/passport/auth/forget", nullptr, "密码重置失败"},
        {"change",
         [](UserAuthController& a) { return a.changePasswordWithOld("old-secret", "new-secret"); },
         "/api/v1/user/changePassword",
         {{"old_password", "old-secret"},
          {"new_password", "new-secret"},
          {"re_password", "new-secret"}},
         "修改密码失败"},
        {"change without old password",
         [](UserAuthController& a) { return a.changePasswordWithOld("", "new-secret"); },
         "/api/v1/user/changePassword", nullptr, "修改密码失败"},
    };
    for (const auto& c : cases) {
        // Each row runs against an accepting and a failing panel. Rows without a body never reach
        // the panel, so both rounds must end in the same way.
        for (const bool accepted : {true, false}) {
            AccountFixture f;
            f.http.signIn();
            f.http.panel.on(c.path == "/api/v1/user/changePassword" ? change : forget,
                            accepted ? FakePanel::success(true)
                                     : FakePanel::failure(500, QStringLiteral("boom")));
            const bool ok = await(c.run(*f.account));
            const auto calls = f.http.panel.callsTo(c.path);
            // An empty field fails before any request, yet still leaves the fallback text in the
            // state. The remaining checks need a recorded call, so the row ends here.
            if (c.body.is_null()) {
                EXPECT_FALSE(ok) << c.name;
                EXPECT_TRUE(calls.isEmpty()) << c.name;
                EXPECT_EQ(f.state().error, c.fallback) << c.name;
                continue;
            }
            EXPECT_EQ(ok, accepted) << c.name;
            ASSERT_EQ(calls.size(), 1) << c.name;
            EXPECT_EQ(*calls[0].body, c.body) << c.name;
            // Success must leave no error at all; the 500 must show the fallback and not "boom".
            EXPECT_EQ(f.state().error, accepted ? std::nullopt : std::optional(c.fallback))
                << c.name;
            EXPECT_FALSE(f.state().loading) << c.name;
        }
    }
}

// The counterpart to the 500 above: with a 400 the panel's own wording replaces the fallback.
TEST(PasswordTest, APanelRefusalShowsThePanelsMessage) {
    AccountFixture f;
    f.http.signIn();
    f.http.panel.on(change, FakePanel::failure(400, QStringLiteral("旧密码有误")));
    EXPECT_FALSE(await(f.account->changePasswordWithOld("wrong", "new-secret")));
    EXPECT_EQ(f.state().error, QStringLiteral("旧密码有误"));
}

// Among numbers only 1 counts as true, so 2 is false. Texts count when they read "1" or "true" in
// either case shown; "yes", "2", an empty text and null are all false.
TEST(GuestConfigTest, FlagsReadOnlyTrueOneAndTrueTexts) {
    const struct {
        FakePanel::Json value;
        bool flag;
    } cases[] = {
        {true, true}, {1, true},  {"1", true},    {"TRUE", true}, {"true", true},   {false, false},
        {0, false},   {2, false}, {"yes", false}, {"2", false},   {nullptr, false}, {"", false},
    };
    for (const auto& c : cases) {
        const auto config = ConfigData::fromJson({{"is_invite_force", c.value}});
        EXPECT_EQ(config.isInviteForce, c.flag) << c.value.dump();
        // The policy must follow the parsed flag, so the same table covers both steps.
        EXPECT_EQ(RegistrationPolicy::from(config).inviteCodeRequired, c.flag) << c.value.dump();
    }
}

// A list survives the round trip in its order. An empty whitelist is written as the number 0 and
// not as an empty array, and an unusable value such as "junk" is read as empty, so it also comes
// back as 0.
TEST(GuestConfigTest, TheWhitelistIsWrittenBackAsItCame) {
    const struct {
        FakePanel::Json given;
        QStringList read;
        FakePanel::Json written;
    } cases[] = {
        {0, {}, 0},
        {FakePanel::Json::array({"a.com", "b.org"}),
         {"a.com", "b.org"},
         FakePanel::Json::array({"a.com", "b.org"})},
        {"junk", {}, 0},
    };
    for (const auto& c : cases) {
        const auto config = ConfigData::fromJson({{"email_whitelist_suffix", c.given}});
        EXPECT_EQ(config.emailWhitelistSuffix, c.read) << c.given.dump();
        EXPECT_EQ(config.toJson()["email_whitelist_suffix"], c.written) << c.given.dump();
    }
    const auto json = ConfigData{}.toJson();
    // A default configuration still writes all its keys. tos_url must come first although
    // email_whitelist_suffix sorts before it, so the keys have to keep their insertion order.
    EXPECT_EQ(json.size(), 14u);
    EXPECT_EQ(json.begin().key(), "tos_url");
    EXPECT_TRUE(ConfigData{}.toString().startsWith(u"ConfigData(tosUrl: "));
}

// A panel that asks for nothing and a panel that gives no usable answer are kept apart: the first
// yields a policy with both flags off, the second no policy. A missing is_invite_force reads as
// off, and a bare true in place of the data object counts as no answer.
TEST(GuestConfigTest, APolicyComesFromThePanelAndNoneWhenTheFetchFails) {
    const struct {
        const char* name;
        HttpAnswer answer;
        std::optional<RegistrationPolicy> policy;
    } cases[] = {
        {"verify and force", FakePanel::success({{"is_email_verify", 1}, {"is_invite_force", "1"}}),
         RegistrationPolicy{true, true}},
        {"neither", FakePanel::success({{"is_email_verify", 0}}), RegistrationPolicy{}},
        {"server error", FakePanel::failure(500, QStringLiteral("boom")), std::nullopt},
        {"no data object", FakePanel::success(true), std::nullopt},
    };
    for (const auto& c : cases) {
        AccountFixture f;
        f.http.panel.on(guest, c.answer);
        // The repository works on the fixture's HTTP client, which must be awaited first, so its
        // request reaches the answer registered above.
        PublicConfigRepository repository(await(f.http.http->get()));
        EXPECT_EQ(await(repository.policy()), c.policy) << c.name;
    }
}
