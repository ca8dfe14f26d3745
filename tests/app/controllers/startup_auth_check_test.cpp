#include "app/controllers/startup_auth_check.h"
#include "app/state/panel_states.h"
#include "app/state/state_fixture.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/storage/xboard_exception.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using foundation::AppError;
using foundation::XBoardException;
using namespace std::chrono_literals;

namespace {

class FakeBackend final : public StartupAuthBackend {
public:
    QCoro::Task<bool> hasToken() override {
        if (tokenAnswer)
            co_return *tokenAnswer;
        co_return co_await neverAnswered; // a keychain that does not answer
    }
    QCoro::Task<std::optional<QString>> cachedEmail() override {
        co_return QStringLiteral("a@b.c");
    }
    QCoro::Task<> fetchUserInfo() override {
        ++validations;
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    QCoro::Task<> refreshSilently() override {
        ++refreshes;
        co_return;
    }

    std::optional<bool> tokenAnswer = true;
    foundation::Completer<bool> neverAnswered;
    std::exception_ptr failure;
    int validations = 0;
    int refreshes = 0;
};

class StartupAuthCheckTest : public test::StateTest {
protected:
    foundation::FakeClock clock;
    foundation::Clock::Override use{clock};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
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

XBoardException panelError(const char* code, std::optional<int> status) {
    std::optional<nlohmann::ordered_json> details;
    if (status)
        details = nlohmann::ordered_json{{"statusCode", *status}};
    return XBoardException(QString::fromLatin1(code), QStringLiteral("请求失败"), details);
}

struct FailureCase {
    const char* name;
    std::exception_ptr error;
    bool signsOut;
};

class SignOutRule : public StartupAuthCheckTest,
                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SignOutRule, OnlyARejectedTokenEndsTheSession) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(classifyValidationFailure(c.error) == ValidationFailure::rejectedToken, c.signsOut);

    backend->failure = c.error;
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
        FailureCase{"unauthorized", std::make_exception_ptr(panelError("AUTH_ERROR", 401)), true},
        FailureCase{"authErrorWithoutStatus",
                    std::make_exception_ptr(panelError("AUTH_ERROR", std::nullopt)), true},
        FailureCase{"forbidden", std::make_exception_ptr(panelError("API_ERROR", 403)), true},
        FailureCase{"notFound", std::make_exception_ptr(panelError("API_ERROR", 404)), false},
        FailureCase{"tooManyRequests", std::make_exception_ptr(panelError("API_ERROR", 429)),
                    false},
        FailureCase{"badGateway", std::make_exception_ptr(panelError("NETWORK_ERROR", 502)), false},
        FailureCase{"connectionRefused",
                    std::make_exception_ptr(panelError("NETWORK_ERROR", std::nullopt)), false},
        FailureCase{"unparsableAnswer",
                    std::make_exception_ptr(panelError("API_ERROR", std::nullopt)), false},
        // The text names a status, but only the type and code count.
        FailureCase{"textMentioning401",
                    std::make_exception_ptr(AppError(QStringLiteral("FORMAT"),
                                                     QStringLiteral("HTTP 401 in body"))),
                    false},
        FailureCase{"timeout",
                    std::make_exception_ptr(foundation::TimeoutError(QStringLiteral("Timed out"))),
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupAuthCheckTest, AKeptSessionIsCheckedAgainAfterThirtyMinutesWhileSignedIn) {
    backend->failure = std::make_exception_ptr(panelError("NETWORK_ERROR", 503));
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
    backend->failure = std::make_exception_ptr(panelError("NETWORK_ERROR", 503));
    test::TaskProbe<void> again(check->validateInBackground());
    scope.update(xboardAuthStateProvider, [](PanelSignInState s) {
        s.authenticated = false;
        return s;
    });
    clock.advance(StartupAuthCheck::recheckPeriod + 2s);
    EXPECT_EQ(backend->validations, 3);
}

TEST_F(StartupAuthCheckTest, ASuccessfulValidationMarksTheSubscriptionUpdatingBeforeTheRefresh) {
    signInAndValidate();
    EXPECT_EQ(scope.read(subscriptionImportStateProvider),
              (SubscriptionImportState{true, "正在更新订阅配置...",
                                       SubscriptionImportStatus::downloading}));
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
    clock.advance(1min);
    EXPECT_EQ(backend->validations, 0);
}

} // namespace
