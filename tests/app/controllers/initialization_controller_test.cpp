#include "app/controllers/initialization_controller.h"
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
using foundation::Completer;
using namespace std::chrono_literals;

namespace {

std::exception_ptr failure(const char* code) {
    return std::make_exception_ptr(AppError(QString::fromLatin1(code), QStringLiteral("fake")));
}

// The panel side of the run as plain values: what each step answers or raises. Failures are
// classified by their fake codes ("UNAUTHORIZED", "TIMEOUT", "CERT").
struct FakePanelSide {
    std::exception_ptr backendError, loadError, httpError, identityError, verifyError, domainError;
    bool configInitialized = false;
    bool token = false;
    DomainCheckState domain{true, true, false, 1, 42ms, std::nullopt, QStringLiteral("https://a")};
    // Each domain check answers the next entry (the last repeats).
    QList<DomainCheckState> laterDomains;
    std::optional<Completer<void>> domainGate; // holds the first domain check
    int domainChecks = 0, verifications = 0, clears = 0, initialized = 0;

    InitializationDependencies deps() {
        InitializationDependencies d;
        d.resolveBackend = [this]() -> QCoro::Task<QString> {
            if (backendError)
                std::rethrow_exception(backendError);
            co_return QStringLiteral("xboard");
        };
        d.isConfigInitialized = [this] { return configInitialized; };
        d.loadConfigFromAssets = [this]() -> QCoro::Task<std::any> {
            if (loadError)
                std::rethrow_exception(loadError);
            co_return std::any(1);
        };
        d.initializeConfig = [this](const std::any&) {
            ++initialized;
            configInitialized = true;
        };
        d.verifyToken = [this]() -> QCoro::Task<> {
            ++verifications;
            if (verifyError)
                std::rethrow_exception(verifyError);
            co_return;
        };
        d.checkBackendIdentityChange = [this]() -> QCoro::Task<bool> {
            if (identityError)
                std::rethrow_exception(identityError);
            co_return false;
        };
        d.checkDomain = [this]() -> QCoro::Task<> {
            if (++domainChecks > 1 && !laterDomains.isEmpty())
                domain = laterDomains.size() > 1 ? laterDomains.takeFirst() : laterDomains.first();
            if (domainGate) {
                auto gate = *domainGate;
                domainGate.reset();
                auto waiting = gate.wait();
                co_await std::move(waiting);
                if (domainError)
                    std::rethrow_exception(domainError);
            }
        };
        d.domainState = [this] { return domain; };
        d.httpService = [this]() -> QCoro::Task<> {
            if (httpError)
                std::rethrow_exception(httpError);
            co_return;
        };
        d.tokenManager = []() -> QCoro::Task<> { co_return; };
        d.hasToken = [this]() -> QCoro::Task<bool> { co_return token; };
        d.clearToken = [this]() -> QCoro::Task<> {
            ++clears;
            token = false;
            co_return;
        };
        d.isUnauthorized = [](const std::exception_ptr& e) {
            return foundation::errorCode(e) == u"UNAUTHORIZED";
        };
        d.transportCode = [](const std::exception_ptr& e) -> std::optional<QString> {
            const QString code = foundation::errorCode(e);
            if (code == u"TIMEOUT")
                return QStringLiteral("XB_NETWORK_TIMEOUT");
            if (code == u"CERT")
                return QStringLiteral("XB_CERTIFICATE_ERROR");
            return std::nullopt;
        };
        d.endpointCode = [](const std::exception_ptr& e) -> std::optional<QString> {
            const QString code = foundation::errorCode(e);
            if (code == u"XB_ENDPOINT_NOT_READY")
                return code;
            return std::nullopt;
        };
        return d;
    }
};

class InitializationControllerTest : public test::StateTest {
protected:
    foundation::FakeClock clock;
    FakePanelSide panel;
    test::TaggedLogCapture log;
    std::shared_ptr<InitializationController> controller;

    void make() { controller = InitializationController::create(scope, panel.deps(), &clock); }
    InitializationState run() {
        if (!controller)
            make();
        test::await(controller->ensureInitialized());
        return controller->state();
    }
    [[nodiscard]] int linesWith(const QString& part) const {
        return int(std::count_if(log.lines.begin(), log.lines.end(),
                                 [&](const QString& line) { return line.contains(part); }));
    }
};

} // namespace

TEST_F(InitializationControllerTest, EachStageEndsInItsOwnCode) {
    const struct {
        const char* name;
        std::function<void(FakePanelSide&)> setUp;
        InitializationStage stage;
        const char* code;
    } cases[] = {
        {"unknown backend",
         [](FakePanelSide& p) { p.backendError = failure("XB_BACKEND_UNKNOWN_IMPLEMENTATION"); },
         InitializationStage::loadingConfig, "XB_BACKEND_UNKNOWN_IMPLEMENTATION"},
        {"asset without code",
         [](FakePanelSide& p) {
             p.loadError = std::make_exception_ptr(std::runtime_error("disk"));
         },
         InitializationStage::loadingConfig, "XB_INIT_CONFIG_UNKNOWN"},
        {"no winner",
         [](FakePanelSide& p) {
             p.domain = {false, false, false, 0, {}, QStringLiteral("DOMAIN_PROBE_NO_WINNER"), {}};
         },
         InitializationStage::checkingDomain, "DOMAIN_PROBE_NO_WINNER"},
        {"no endpoint, no code", [](FakePanelSide& p) { p.domain = {}; },
         InitializationStage::checkingDomain, "DOMAIN_PROBE_EXCEPTION"},
        {"endpoint not ready",
         [](FakePanelSide& p) { p.httpError = failure("XB_ENDPOINT_NOT_READY"); },
         InitializationStage::initializingNetwork, "XB_ENDPOINT_NOT_READY"},
        {"certificate while building", [](FakePanelSide& p) { p.httpError = failure("CERT"); },
         InitializationStage::initializingNetwork, "XB_CERTIFICATE_ERROR"},
        {"other network failure", [](FakePanelSide& p) { p.httpError = failure("OTHER"); },
         InitializationStage::initializingNetwork, "XB_INIT_NETWORK_UNKNOWN"},
        {"verification time-out",
         [](FakePanelSide& p) {
             p.token = true;
             p.verifyError = failure("TIMEOUT");
         },
         InitializationStage::restoringSession, "XB_NETWORK_TIMEOUT"},
        {"verification failure",
         [](FakePanelSide& p) {
             p.token = true;
             p.verifyError = failure("OTHER");
         },
         InitializationStage::restoringSession, "XB_SESSION_VERIFICATION_FAILED"},
        {"identity storage failure",
         [](FakePanelSide& p) { p.identityError = failure("STORAGE_ERROR"); },
         InitializationStage::restoringSession, "XB_INIT_UNEXPECTED_ERROR"},
    };
    for (const auto& c : cases) {
        panel = FakePanelSide{};
        c.setUp(panel);
        make();
        const bool hadToken = panel.token;
        const InitializationState state = run();
        EXPECT_EQ(state.status, InitializationStatus::recoverableError) << c.name;
        EXPECT_EQ(state.stage, c.stage) << c.name;
        EXPECT_EQ(state.errorCode, QString::fromLatin1(c.code)) << c.name;
        EXPECT_TRUE(state.retryable) << c.name;
        EXPECT_FALSE(state.degraded) << c.name;
        EXPECT_EQ(scope.read(initializationStatusProvider), InitializationStatus::recoverableError);
        EXPECT_EQ(panel.token, hadToken) << c.name << ": the token stays";
        EXPECT_EQ(panel.clears, 0) << c.name;
    }
}

TEST_F(InitializationControllerTest, AValidTokenEndsSignedInAndNoTokenEndsAsGuest) {
    panel.token = true;
    const InitializationState signedIn = run();
    EXPECT_EQ(signedIn.status, InitializationStatus::readyAuthenticated);
    EXPECT_EQ(signedIn.stage, InitializationStage::restoringSession);
    EXPECT_EQ(signedIn.errorCode, std::nullopt);
    EXPECT_EQ(signedIn.endpointRevision, 1);
    EXPECT_EQ(signedIn.latency, 42ms);
    EXPECT_EQ(signedIn.lastChecked, clock.now());
    EXPECT_EQ(panel.initialized, 1);

    panel = FakePanelSide{};
    controller.reset();
    scope.set(initializationProvider, InitializationState{});
    const InitializationState guest = run();
    EXPECT_EQ(guest.status, InitializationStatus::readyGuest);
    EXPECT_EQ(panel.verifications, 0);
    EXPECT_EQ(linesWith(QStringLiteral("无本地 token，进入游客态")), 1);
}

TEST_F(InitializationControllerTest, ARejectedTokenIsClearedAndTheRunEndsAsGuestWithoutRetries) {
    panel.token = true;
    panel.verifyError = failure("UNAUTHORIZED");
    panel.domain.ready = false;
    panel.domain.degraded = true;
    const InitializationState state = run();
    EXPECT_EQ(state.status, InitializationStatus::readyGuest);
    EXPECT_EQ(state.errorCode, std::nullopt);
    EXPECT_TRUE(state.degraded);
    EXPECT_EQ(panel.clears, 1);
    EXPECT_FALSE(panel.token);
    EXPECT_FALSE(controller->retryArmed());
}

TEST_F(InitializationControllerTest, OverlappingCallsShareOneRunAndAReadyStateIsFinal) {
    panel.domainGate.emplace();
    Completer<void> gate = *panel.domainGate;
    make();
    test::TaskProbe<void> first(controller->ensureInitialized());
    test::TaskProbe<void> second(controller->ensureInitialized());
    EXPECT_EQ(controller->state().stage, InitializationStage::checkingDomain);
    EXPECT_EQ(controller->generation(), 1);
    EXPECT_EQ(linesWith(QStringLiteral("正在初始化中，复用同一次运行")), 1);
    gate.complete();
    EXPECT_TRUE(first.done() && second.done());
    EXPECT_EQ(controller->state().status, InitializationStatus::readyGuest);

    test::await(controller->ensureInitialized());
    EXPECT_EQ(controller->generation(), 1);
    EXPECT_EQ(panel.domainChecks, 1);
    EXPECT_EQ(linesWith(QStringLiteral("已初始化，跳过重复执行")), 1);
}

TEST_F(InitializationControllerTest, RetryDuringARunMakesTheOldRunStale) {
    panel.domainGate.emplace();
    Completer<void> gate = *panel.domainGate;
    make();
    test::TaskProbe<void> old(controller->ensureInitialized());
    panel.token = true; // only the new run finds a token
    test::await(controller->retry());
    EXPECT_EQ(controller->state().status, InitializationStatus::readyAuthenticated);
    gate.complete(); // the old run wakes after the new one ended
    EXPECT_TRUE(old.done());
    EXPECT_EQ(controller->state().status, InitializationStatus::readyAuthenticated);
    EXPECT_EQ(panel.verifications, 1);
    EXPECT_EQ(linesWith(QStringLiteral("🔄 刷新初始化状态")), 1);
}

TEST_F(InitializationControllerTest, AStaleRunsFailureIsDroppedWithTheGenerationLine) {
    panel.domainGate.emplace();
    Completer<void> gate = *panel.domainGate;
    make();
    test::TaskProbe<void> old(controller->ensureInitialized());
    test::await(controller->retry());
    ASSERT_EQ(controller->state().status, InitializationStatus::readyGuest);
    panel.domainError = failure("BOOM"); // the old run's check fails once it wakes
    gate.complete();
    EXPECT_TRUE(old.done());
    EXPECT_EQ(controller->state().status, InitializationStatus::readyGuest);
    EXPECT_EQ(controller->state().errorCode, std::nullopt);
    EXPECT_EQ(linesWith(QStringLiteral("丢弃过期运行（generation=1）的状态写入")), 1);
}

TEST_F(InitializationControllerTest, ADegradedDomainIsProbedAgainAtMostTenTimes) {
    panel.domain.ready = false;
    panel.domain.degraded = true;
    const InitializationState state = run();
    ASSERT_EQ(state.status, InitializationStatus::readyGuest);
    EXPECT_TRUE(state.degraded);
    EXPECT_EQ(panel.domainChecks, 1);
    const int waits[] = {10, 20, 30, 40, 50, 60, 60, 60, 60, 60};
    for (int n = 0; n < 10; ++n) {
        clock.advance(std::chrono::seconds(waits[n]) - 1ms);
        EXPECT_EQ(panel.domainChecks, n + 1) << "before retry " << n + 1;
        clock.advance(1ms);
        EXPECT_EQ(panel.domainChecks, n + 2) << "retry " << n + 1;
    }
    EXPECT_FALSE(controller->retryArmed());
    clock.advance(10min);
    EXPECT_EQ(panel.domainChecks, 11);
    EXPECT_EQ(linesWith(QStringLiteral("后台重试已达上限 (10 次)，停止")), 1);
    EXPECT_TRUE(controller->state().degraded);
    EXPECT_EQ(InitializationController::retryDelay(0), 10s);
    EXPECT_EQ(InitializationController::retryDelay(9), 60s);
}

TEST_F(InitializationControllerTest, ASuccessfulBackgroundProbeClearsDegraded) {
    panel.domain.ready = false;
    panel.domain.degraded = true;
    DomainCheckState recovered{
        true, true, false, 2, 7ms, std::nullopt, QStringLiteral("https://b")};
    panel.laterDomains = {panel.domain, recovered};
    run();
    clock.advance(10s); // still degraded
    EXPECT_TRUE(controller->state().degraded);
    EXPECT_EQ(linesWith(QStringLiteral("后台探测仍失败，20s 后重试")), 1);
    clock.advance(20s);
    const InitializationState state = controller->state();
    EXPECT_FALSE(state.degraded);
    EXPECT_EQ(state.endpointRevision, 2);
    EXPECT_EQ(state.latency, 7ms);
    EXPECT_EQ(state.status, InitializationStatus::readyGuest);
    EXPECT_FALSE(controller->retryArmed());
    EXPECT_EQ(linesWith(QStringLiteral("✅ 后台探测成功: https://b")), 1);
}

TEST_F(InitializationControllerTest, TheTextFormNamesEveryField) {
    EXPECT_EQ(
        foundation::toText(InitializationState{}),
        QStringLiteral("InitializationState(status: InitializationStatus.idle, stage: "
                       "InitializationStage.loadingConfig, errorCode: null, retryable: false, "
                       "degraded: false, endpointRevision: 0, latency: null, lastChecked: "
                       "null)"));
}
