/*
 * Tests the state behind the password page in its two modes: by emailed code, with an address step
 * before the reset step, and by old password, which begins at the reset step. The fixture's
 * actions append each request to one list of texts, so a test can compare which calls went out, in
 * what order and with what values. The actions are coroutines, so pending events are processed
 * after a submit before the results are read. The address pattern is a static function and is
 * tested without the fixture.
 */
#include "panel/account/reset_password_state.h"

#include "app/state/state_fixture.h"
#include "foundation/async/clock.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::test;
using panel::ResetPasswordState;
using Mode = ResetPasswordState::Mode;

namespace {

// Drops the runner's messages; the tests look at the form, its signals and the recorded calls.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

class ResetPasswordTest : public StateTest {
protected:
    // The actions capture the fixture by pointer, so the returned state must not outlive it. The
    // tests keep it in a local variable, which goes before the fixture does.
    std::unique_ptr<ResetPasswordState> open(Mode mode, QString email = {}) {
        return std::make_unique<ResetPasswordState>(
            scope, guard, mode, std::move(email),
            ResetPasswordState::Actions{
                .sendEmailCode = [this](QString e) -> QCoro::Task<bool> {
                    calls << QStringLiteral("send ") + e;
                    co_return accepted;
                },
                .resetWithCode = [this](QString e, QString p, QString c) -> QCoro::Task<bool> {
                    // Address, password, code, in the order of the parameters, which differs from
                    // the order of the form's fields.
                    calls << QStringLiteral("reset ") + e + u' ' + p + u' ' + c;
                    co_return accepted;
                },
                .changeWithOld = [this](QString o, QString p) -> QCoro::Task<bool> {
                    calls << QStringLiteral("change ") + o + u' ' + p;
                    co_return accepted;
                }});
    }
    static void settle() { QCoreApplication::processEvents(); }

    shell::LoadingFlag loading{{}};
    ShownFailures shown;
    shell::SafeRunner guard{loading, shown};
    QStringList calls;
    bool accepted = true;
};

} // namespace

// The last label takes two to four characters: c is too short, abcd just fits and abcde is too
// long. An underscore counts as a character there, as in c_d. A plus sign or a blank before the @
// is refused, and so is a domain without a dot.
TEST(ResetPasswordStateTest, TheAddressPatternTakesShortLastLabelsOnly) {
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"a.b-c@mail.example.io", true},
        {"a@b.c_d", true},
        {"a@b.abcd", true},
        {"a@b.c", false},
        {"a@b.abcde", false},
        {"a b@c.de", false},
        {"a+b@c.de", false},
        {"a@cde", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResetPasswordState::validEmail(QString::fromUtf8(c.email)), c.valid) << c.email;
}

// The form's fields are address, code, old password, new password, confirmation. A code of 3
// characters fails and one of 4 passes; a password of 5 fails and one of 6 passes. In the third
// case both passwords are long enough and differ in the last digit only.
TEST_F(ResetPasswordTest, TheResetStepChecksCodeAndPasswords) {
    const struct {
        ResetPasswordState::Form form;
        QString error;
    } cases[] = {
        {{"a@b.cd", "123", "", "secret", "secret"}, "pleaseEnterValidVerificationCode"},
        {{"a@b.cd", "1234", "", "12345", "12345"}, "passwordMinLength"},
        {{"a@b.cd", "1234", "", "123456", "123457"}, "passwordMismatch"},
        {{"a@b.cd", "1234", "", "123456", "123456"}, ""},
    };
    // These checks belong to the reset step, so the address is submitted first and the accepted
    // sending moves the state there.
    auto state = open(Mode::email, "a@b.cd");
    state->submit();
    settle();
    ASSERT_TRUE(state->resetStep());
    for (const auto& c : cases) {
        state->setForm(c.form);
        EXPECT_EQ(state->check(), c.error) << c.form.code.toStdString();
    }
}

TEST_F(ResetPasswordTest, TheStepsRunCodeThenResetAndBackClearsAllButTheAddress) {
    auto state = open(Mode::email, "a@b.cd");
    EXPECT_FALSE(state->resetStep());
    state->submit();
    settle();
    ASSERT_TRUE(state->resetStep());
    state->setForm({"a@b.cd", "1234", "", "secret1", "secret1"});
    // False means that back has handled the request itself by moving a step; true leaves the
    // closing of the page to the caller.
    EXPECT_FALSE(state->back());
    EXPECT_FALSE(state->resetStep());
    EXPECT_EQ(state->form().email, "a@b.cd");
    EXPECT_EQ(state->form().code, "");
    EXPECT_EQ(state->form().newPassword, "");
    EXPECT_EQ(state->form().confirmation, "");
    EXPECT_TRUE(state->back()); // the code step closes the page

    // The address kept by back is enough to send again without filling in the form, which accounts
    // for the second send in the list below.
    state->submit();
    settle();
    state->setForm({"a@b.cd", "1234", "", "secret1", "secret1"});
    int closes = 0;
    QObject::connect(state.get(), &ResetPasswordState::closeRequested, [&] { ++closes; });
    state->submit();
    settle();
    // The same submit sends a code from the address step and resets the password from the reset
    // step.
    EXPECT_EQ(calls, (QStringList{"send a@b.cd", "send a@b.cd", "reset a@b.cd secret1 1234"}));
    EXPECT_EQ(closes, 1);
}

TEST_F(ResetPasswordTest, OldPasswordModeStartsAtTheResetStepAndNeedsTheOldPassword) {
    auto state = open(Mode::oldPassword, "a@b.cd");
    EXPECT_TRUE(state->resetStep());
    // Everything but the old password is filled in correctly, so its absence alone has to stop the
    // submit.
    state->setForm({"a@b.cd", "", "", "secret1", "secret1"});
    state->submit();
    settle();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(state->check(), "请输入旧密码");
    state->setForm({"a@b.cd", "", "old", "secret1", "secret1"});
    state->submit();
    settle();
    // The address and the empty code play no part in this mode; the action gets the old and the
    // new password.
    EXPECT_EQ(calls, QStringList{"change old secret1"});
    // There is no earlier step to return to, so back lets the page close at once.
    EXPECT_TRUE(state->back());
}

TEST_F(ResetPasswordTest, ACodeThatArrivesAfterThePageWentMovesNoStep) {
    foundation::FakeClock clock;
    // Built without the helper because its sending has to wait for the fake clock instead of
    // answering at once.
    auto state = std::make_unique<ResetPasswordState>(
        scope, guard, Mode::email, QString(),
        ResetPasswordState::Actions{.sendEmailCode = [&](QString) -> QCoro::Task<bool> {
                                        auto waiting = clock.sleep(std::chrono::seconds(1));
                                        co_await waiting;
                                        co_return true;
                                    },
                                    .resetWithCode = {},
                                    .changeWithOld = {}});
    QStringList reported;
    QObject::connect(state.get(), &ResetPasswordState::succeeded,
                     [&](const QString& key) { reported << key; });
    state->open(QStringLiteral("a@b.cd"), false, true);
    state->submit();
    state->close();
    // The same address again, so the address cannot tell the late answer from one that belongs to
    // this visit.
    state->open(QStringLiteral("a@b.cd"), false, true);
    clock.advance(std::chrono::seconds(1));
    settle();
    // Taking the old answer would ask this visit for a code that it never requested.
    EXPECT_FALSE(state->resetStep());
    EXPECT_TRUE(reported.isEmpty());
}
