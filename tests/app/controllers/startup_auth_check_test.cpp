/*
 * Drives StartupAuthCheck against a scripted backend and a fake clock, so waits of up to thirty
 * minutes pass without real time. A quick check signs the user in from the stored token, and a
 * validation follows after validationDelay. Its outcome decides the rest: success refreshes the
 * subscription, a rejected token puts an error code in the state, and another failure keeps the
 * session and arms a recheck. Tests set the backend's answers before the step that asks for them,
 * then read its call counters and the state in scope.
 */
#include "app/controllers/startup_auth_check.h"
#include "app/state/panel_states.h"
#include "app/state/state_fixture.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using foundation::AppError;
using namespace std::chrono_literals;

namespace {

class FakeBackend final : public StartupAuthBackend {
public:
    // A question left unanswered ends with the test, so its wait is not left behind.
    ~FakeBackend() override { neverAnswered.complete(false); }

    QCoro::Task<bool> hasToken() override {
        if (tokenAnswer)
            co_return *tokenAnswer;
        co_return co_await neverAnswered; // a keychain that does not answer
    }
    QCoro::Task<std::optional<QString>> cachedEmail() override {
        co_return QStringLiteral("a@b.c");
    }
    // The call is counted before it can fail, so failed validations show in the counter too.
    QCoro::Task<> fetchUserInfo() override {
        ++validations;
        // Rethrowing a null exception_ptr is undefined behaviour, so an unset failure has to mean
        // success.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    QCoro::Task<> refreshSilently() override {
        ++refreshes;
        co_return;
    }
    // Two exception_ptr are equal only when they refer to the same exception object, so a test
    // puts one pointer in both failure and rejected. The null test is needed because two null
    // pointers also compare equal.
    bool rejectsToken(const std::exception_ptr& error) const override {
        return error && error == rejected;
    }

    // Resetting this makes hasToken() wait on neverAnswered.
    std::optional<bool> tokenAnswer = true;
    foundation::Completer<bool> neverAnswered;
    std::exception_ptr failure;
    std::exception_ptr rejected; // the failure the panel side reads as a rejected token
    int validations = 0;
    int refreshes = 0;
};

class StartupAuthCheckTest : public test::StateTest {
protected:
    foundation::FakeClock clock;
    foundation::Clock::Override use{clock};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    // Members are built in declaration order and this initialiser uses backend and clock, so it
    // must stay below them.
    std::shared_ptr<StartupAuthCheck> check = StartupAuthCheck::create(scope, backend, &clock);

    PanelSignInState state() { return scope.read(xboardAuthStateProvider); }
    void signInAndValidate() {
        test::TaskProbe<void> quick(check->quickAuthCheck());
        clock.flush();
        ASSERT_TRUE(quick.done());
        ASSERT_TRUE(state().authenticated);
        clock.advance(StartupAuthCheck::validationDelay);
    }
};

struct FailureCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::exception_ptr error;
    bool signsOut;
};

class SignOutRule : public StartupAuthCheckTest,
                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SignOutRule, OnlyARejectedTokenEndsTheSession) {
    const FailureCase& c = GetParam();
    backend->failure = c.error;
    // Otherwise rejected stays null, so rejectsToken() says no and the same failing call counts as
    // a passing problem.
    if (c.signsOut)
        backend->rejected = c.error;
    signInAndValidate();
    EXPECT_EQ(backend->validations, 1);
    EXPECT_EQ(state().errorCode, c.signsOut ? std::optional(tokenExpiredCode) : std::nullopt);
    EXPECT_TRUE(state().authenticated) << "the sign-in flow acts on the error code";
    EXPECT_EQ(check->recheckArmed(), !c.signsOut);
    EXPECT_EQ(backend->refreshes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    FailureKinds, SignOutRule,
    ::testing::Values(
        FailureCase{"rejectedToken",
                    std::make_exception_ptr(AppError(QStringLiteral("AUTH_ERROR"),
                                                     QStringLiteral("请求失败"))),
                    true},
        FailureCase{"otherFailure",
                    std::make_exception_ptr(foundation::TimeoutError(QStringLiteral("Timed out"))),
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupAuthCheckTest, AKeptSessionIsCheckedAgainAfterThirtyMinutesWhileSignedIn) {
    backend->failure = std::make_exception_ptr(
        AppError(QStringLiteral("NETWORK_ERROR"), QStringLiteral("请求失败")));
    signInAndValidate();
    test::TaggedLogCapture logs;
    clock.advance(StartupAuthCheck::recheckPeriod);
    EXPECT_TRUE(logs.lines.join('\n').contains("30分钟重试：重新验证后端可访问性..."));
    EXPECT_EQ(backend->validations, 1) << "the new validation starts a second later";
    backend->failure = nullptr;
    clock.advance(StartupAuthCheck::validationDelay);
    EXPECT_EQ(backend->validations, 2);
    EXPECT_FALSE(check->recheckArmed());
    EXPECT_EQ(backend->refreshes, 1);

    // Signed out in between: the timer finds nobody to check.
    backend->failure = std::make_exception_ptr(
        AppError(QStringLiteral("NETWORK_ERROR"), QStringLiteral("请求失败")));
    test::TaskProbe<void> again(check->validateInBackground());
    scope.update(xboardAuthStateProvider, [](PanelSignInState s) {
        s.authenticated = false;
        return s;
    });
    // The two extra seconds leave room for a one-second delay before the failing validation and
    // before a follow-up. Two validations ran earlier and the call above makes the third, so a
    // recheck that ignored the sign-out would make it four.
    clock.advance(StartupAuthCheck::recheckPeriod + 2s);
    EXPECT_EQ(backend->validations, 3);
}

TEST_F(StartupAuthCheckTest, ASuccessfulValidationMarksTheSubscriptionUpdatingBeforeTheRefresh) {
    signInAndValidate();
    EXPECT_EQ(scope.read(subscriptionImportStateProvider),
              (SubscriptionImportState{true, "正在更新订阅配置...",
                                       SubscriptionImportStatus::downloading}));
    // The fake refresh changes no state, which is why the "downloading" status set before it can
    // still be read above.
    EXPECT_EQ(backend->refreshes, 1);
    EXPECT_EQ(state().cachedEmail, QStringLiteral("a@b.c"));
}

TEST_F(StartupAuthCheckTest, ATokenStoreThatDoesNotAnswerCountsAsNoTokenAfterFiveSeconds) {
    backend->tokenAnswer.reset();
    test::TaggedLogCapture logs;
    test::TaskProbe<void> quick(check->quickAuthCheck());
    clock.advance(4999ms);
    EXPECT_FALSE(quick.done());
    clock.advance(1ms);
    ASSERT_TRUE(quick.done());
    EXPECT_EQ(state(), (PanelSignInState{false, true, std::nullopt, std::nullopt}));
    EXPECT_TRUE(logs.lines.join('\n').contains("快速认证超时，假设无token"));
    // A further minute shows that no validation was left waiting behind the timed-out check.
    clock.advance(1min);
    EXPECT_EQ(backend->validations, 0);
}

} // namespace
