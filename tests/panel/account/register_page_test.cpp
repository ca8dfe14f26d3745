/*
 * Tests the state behind the registration form: which fields the policy demands, what a submit
 * sends, how errors become messages, and what becomes of an answer that outlives its page. The
 * fixture gives the state coroutine actions that record their arguments instead of asking a panel,
 * and it collects the signals. Policy loading and submission are asynchronous, so the helpers
 * process pending events before a test looks at the result. The field checks and failure texts are
 * static functions and need no fixture.
 */
#include "panel/account/register_page_state.h"

#include "app/state/state_fixture.h"
#include "foundation/async/clock.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

using namespace norvane;
using namespace norvane::test;
using panel::RegisterPageState;
using panel::RegistrationPolicy;
using Form = RegisterPageState::Form;

namespace {

// Drops what the runner would show; the tests read failures from the state's own signal.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// The arguments of one recorded call. nullopt means that the field was not passed on, which is not
// the same as an empty text.
struct Sent {
    QString email;
    std::optional<QString> invite;
    std::optional<QString> code;
};

class RegisterPageTest : public StateTest {
protected:
    // Replaces an earlier state and starts the new one, while sent, failures and inviteDialogs go
    // on counting across several opens.
    void open(std::optional<RegistrationPolicy> given) {
        // Assigned before start, as the policy action reads this member when it is called.
        policy = given;
        state = std::make_unique<RegisterPageState>(
            scope, guard,
            RegisterPageState::Actions{
                .policy = [this]() -> QCoro::Task<std::optional<RegistrationPolicy>> {
                    co_return policy;
                },
                .registerAccount = [this](QString email, QString, std::optional<QString> invite,
                                          std::optional<QString> code) -> QCoro::Task<bool> {
                    sent.push_back({email, invite, code});
                    co_return true;
                }});
        QObject::connect(state.get(), &RegisterPageState::inviteDialogRequested,
                         [this] { ++inviteDialogs; });
        QObject::connect(state.get(), &RegisterPageState::failed,
                         [this](const QString& text) { failures << text; });
        state->start();
        QCoreApplication::processEvents();
    }
    void submit(const Form& form) {
        state->submit(form);
        QCoreApplication::processEvents();
    }

    // The runner is constructed from the two members before it, so they must be declared first.
    // The state comes last and is therefore destroyed first, before the runner and the containers
    // its callbacks write to.
    shell::LoadingFlag loading{{}};
    ShownFailures shown;
    shell::SafeRunner guard{loading, shown};
    std::optional<RegistrationPolicy> policy;
    std::vector<Sent> sent;
    int inviteDialogs = 0;
    QStringList failures;
    std::unique_ptr<RegisterPageState> state;
};

// In order: address, password, confirmation, invitation, email code. It is enough for a policy
// without demands; tests copy it and change single fields.
const Form filled{"a@b.cd", "password1", "password1", "", ""};

} // namespace

TEST_F(RegisterPageTest, ThePolicyDecidesTheCodeFieldAndTheInvitation) {
    const struct {
        const char* name;
        std::optional<RegistrationPolicy> policy;
        bool code;
        bool invite;
    } cases[] = {
        {"verify", RegistrationPolicy{true, false}, true, false},
        {"force invite", RegistrationPolicy{false, true}, false, true},
        {"no policy", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        open(c.policy);
        // Loading has to end for an empty answer as well, and a missing policy then demands
        // neither code nor invitation.
        EXPECT_FALSE(state->policyLoading()) << c.name;
        EXPECT_EQ(state->showsEmailCode(), c.code) << c.name;
        EXPECT_EQ(state->inviteRequired(), c.invite) << c.name;
    }
}

TEST_F(RegisterPageTest, AForcedInvitationOfBlanksOpensTheDialogAndSendsNothing) {
    open(RegistrationPolicy{false, true});
    Form form = filled;
    // Not an empty string, so a bare test for emptiness would let it through to the panel.
    form.inviteCode = "   ";
    submit(form);
    EXPECT_EQ(inviteDialogs, 1);
    EXPECT_TRUE(sent.empty());
    // The same state takes the second submit, so the refused one must not have left it busy.
    form.inviteCode = "INV42";
    submit(form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].invite, QStringLiteral("INV42"));
}

TEST_F(RegisterPageTest, CodesGoOnlyWhenAskedForAndNotBlank) {
    open(RegistrationPolicy{true, false});
    Form form = filled;
    // The form has no email code although the policy wants one, so the submit stops before
    // registerAccount and reports through failed.
    submit(form);
    EXPECT_EQ(failures, QStringList{"请输入邮箱验证码"});
    EXPECT_TRUE(sent.empty());
    form.emailCode = "123456";
    // The invitation is optional under this policy: two blanks do not hold up the submit, and they
    // go out as nullopt.
    form.inviteCode = "  ";
    submit(form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, QStringLiteral("123456"));
    EXPECT_EQ(sent[0].invite, std::nullopt);
}

// The expected errors follow the order address, password, confirmation, email code, and an empty
// text means no objection. An address needs an @ but no dot, as a@b passes. The code must have six
// characters, so 5 and 7 fail, yet ab_d-f passes although the message speaks of digits.
TEST(RegisterPageStateTest, TheFieldsAreChecked) {
    const struct {
        Form form;
        bool code;
        RegisterPageState::Errors errors;
    } cases[] = {
        {{"", "password1", "password1", "", ""}, false, {"pleaseEnterEmailAddress", "", "", ""}},
        {{"ab.cd", "password1", "password1", "", ""},
         false,
         {"pleaseEnterValidEmailAddress", "", "", ""}},
        {{"a@b", "short", "short", "", ""}, false, {"", "passwordMin8Chars", "", ""}},
        {{"a@b", "password1", "password2", "", ""}, false, {"", "", "passwordsDoNotMatch", ""}},
        {{"a@b", "password1", "password1", "", "12345"},
         true,
         {"", "", "", "verificationCode6Digits"}},
        {{"a@b", "password1", "password1", "", "1234567"},
         true,
         {"", "", "", "verificationCode6Digits"}},
        {{"a@b", "password1", "password1", "", "ab_d-f"}, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisterPageState::check(c.form, c.code), c.errors) << c.form.email.toStdString();
}

// One particular text of the panel is turned into the invitation message, a missing text into the
// general failure, and other text is passed through unchanged, as the last line shows.
TEST(RegisterPageStateTest, AWrongInvitationIsNamedAsSuch) {
    EXPECT_EQ(RegisterPageState::failureMessage(QStringLiteral("遇到了些问题，请重试")),
              "inviteCodeIncorrect");
    EXPECT_EQ(RegisterPageState::failureMessage(std::nullopt), "注册失败");
    EXPECT_EQ(RegisterPageState::failureMessage(QStringLiteral("邮箱已被使用")), "邮箱已被使用");
}

// The form is opened again on each visit; an answer that comes after its page went neither
// saves the sign-in data nor reports to the next visit.
TEST_F(RegisterPageTest, ARegistrationThatEndsAfterThePageWentChangesNothing) {
    // Holds the registration back for one second of fake time, so that the page can close and open
    // again meanwhile.
    foundation::FakeClock clock;
    RegisterPageState late(
        scope, guard,
        {.policy = []() -> QCoro::Task<std::optional<RegistrationPolicy>> { co_return {}; },
         .registerAccount = [&](QString, QString, std::optional<QString>,
                                std::optional<QString>) -> QCoro::Task<bool> {
             auto waiting = clock.sleep(std::chrono::seconds(1));
             co_await waiting;
             co_return true;
         },
         .sendEmailCode = {},
         .saveCredentials = [&](QString email, QString, bool) -> QCoro::Task<bool> {
             // In this test an entry can only come from saving the sign-in data, since
             // registerAccount records nothing here.
             sent.push_back({email, {}, {}});
             co_return true;
         }});
    int registered = 0;
    QObject::connect(&late, &RegisterPageState::registered, [&] { ++registered; });
    late.open(true);
    QCoreApplication::processEvents();
    late.submit(filled);
    EXPECT_TRUE(late.registering());
    late.close();
    // Opened again before the answer comes. Asking merely whether a page is open would hand the
    // old answer to this visit, so the state has to tell the visits apart.
    late.open(false);
    clock.advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(registered, 0);
    EXPECT_TRUE(sent.empty());
    // The new visit has submitted nothing, so it must not look busy on account of the old one.
    EXPECT_FALSE(late.registering());
}
