/*
 * Runs the panel start-up as a chain of awaited steps and publishes progress to two scope
 * providers. Both ensureInitialized and retry enter through startRun, which numbers the run and
 * stores it in m_running so that other callers can join it; run then wraps runFrom, where the
 * steps are, and empties that slot. Since a suspended step can outlive its run, the code compares
 * generations after awaiting and drops stale results. Step failures become an error state with a
 * stage and a code. A degraded run can end by arming a timer that probes again.
 */
#include "app/controllers/initialization_controller.h"

#include "foundation/errors/app_error.h"
#include "foundation/util/text_form.h"

#include <algorithm>

namespace norvane::app {

using foundation::describeError;

namespace {

const QString initPrefix = QStringLiteral("[Initialization] ");

// The code an initialisation failure carries: the panel configuration's own "XB_" codes.
std::optional<QString> initializationCode(const std::exception_ptr& error) {
    const QString code = foundation::errorCode(error);
    if (code.startsWith(QStringLiteral("XB_")))
        return code;
    return std::nullopt;
}

// Builds on a default state, so endpoint revision, latency and the degraded flag of the run so far
// are lost; callers past the domain check put the first two back with withEndpoint.
InitializationState errorState(InitializationStage stage, QString code) {
    InitializationState state;
    state.status = InitializationStatus::recoverableError;
    state.stage = stage;
    state.errorCode = std::move(code);
    state.retryable = true;
    return state;
}

} // namespace

std::shared_ptr<InitializationController>
InitializationController::create(foundation::ContainerScope& scope,
                                 InitializationDependencies dependencies,
                                 foundation::Clock* clock) {
    return std::shared_ptr<InitializationController>(
        new InitializationController(scope, std::move(dependencies), clock));
}

InitializationController::InitializationController(foundation::ContainerScope& scope,
                                                   InitializationDependencies dependencies,
                                                   foundation::Clock* clock)
    : m_scope(scope), m_deps(std::move(dependencies)), m_clock(clock) {
    m_log.info(initPrefix + QStringLiteral("Provider 已创建"));
}

InitializationController::~InitializationController() {
    dispose();
}

// Makes isCurrentRun false for every generation. A coroutine waiting on a dependency is not
// interrupted; it goes on when that call ends and stops at its next generation check.
void InitializationController::dispose() {
    m_disposed = true;
    cancelRetry();
}

InitializationState InitializationController::state() const {
    return m_scope.read(initializationProvider);
}

// Attempts count from 0: attempt 0 gives 10 s, attempt 4 gives 50 s, and attempt 9 would give 100
// s but is clamped to 60 s.
foundation::Micros InitializationController::retryDelay(int attempt) {
    return std::chrono::seconds(std::clamp((attempt + 1) * 10, 10, 60));
}

bool InitializationController::isUnauthorized(const std::exception_ptr& error) const {
    return m_deps.isUnauthorized && m_deps.isUnauthorized(error);
}

// The more specific classifier wins: at the network stage endpointCode is asked first, then
// transportCode at either stage, and a fixed code is used when neither gives one. A failure that
// transportCode does not recognise while restoring the session gives
// XB_SESSION_VERIFICATION_FAILED.
QString InitializationController::errorCodeFor(InitializationStage stage,
                                               const std::exception_ptr& error) const {
    if (stage == InitializationStage::initializingNetwork && m_deps.endpointCode)
        if (auto code = m_deps.endpointCode(error))
            return *code;
    if (m_deps.transportCode)
        if (auto code = m_deps.transportCode(error))
            return *code;
    return stage == InitializationStage::initializingNetwork
               ? QStringLiteral("XB_INIT_NETWORK_UNKNOWN")
               : QStringLiteral("XB_SESSION_VERIFICATION_FAILED");
}

// The update receives a copy of the current state and either amends it or ignores it and returns a
// fresh one. Nothing is awaited between the generation check and the two writes, which keep the
// full state and the separate status in step.
void InitializationController::setIfCurrent(
    int generation, const std::function<InitializationState(InitializationState)>& update) {
    if (!isCurrentRun(generation)) {
        m_log.info(initPrefix +
                   QStringLiteral("丢弃过期运行（generation=%1）的状态写入").arg(generation));
        return;
    }
    const InitializationState next = update(state());
    m_scope.set(initializationProvider, next);
    m_scope.set(initializationStatusProvider, next.status);
}

QCoro::Task<> InitializationController::ensureInitialized() {
    // A coroutine frame holds only the raw this pointer; this copy keeps the controller alive
    // while the coroutine is suspended, even if the owner lets go.
    auto self = shared_from_this();
    if (isReady(state().status)) {
        m_log.info(initPrefix + QStringLiteral("✅ 已初始化，跳过重复执行"));
        co_return;
    }
    if (m_running && !m_running->isDone()) {
        m_log.info(initPrefix + QStringLiteral("⏳ 正在初始化中，复用同一次运行"));
        // Copied because run() resets m_running when it ends, which would destroy the task being
        // awaited through the member.
        const foundation::SharedTask<void> running = *m_running;
        co_await running.get();
        co_return;
    }
    auto starting = startRun();
    co_await std::move(starting);
}

QCoro::Task<> InitializationController::retry() {
    auto self = shared_from_this();
    m_log.info(initPrefix + QStringLiteral("🔄 刷新初始化状态"));
    cancelRetry();
    auto starting = startRun();
    co_await std::move(starting);
}

QCoro::Task<> InitializationController::startRun() {
    auto self = shared_from_this();
    const int generation = ++m_generation;
    const foundation::SharedTask<void> running(run(generation));
    // QCoro tasks start at once, so run() may already have finished here and have cleared
    // m_running. Storing the finished task now would leave it in the slot until another run.
    if (!running.isDone())
        m_running = running;
    co_await running.get();
}

QCoro::Task<> InitializationController::run(int generation) {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        auto flow = runFrom(generation);
        co_await std::move(flow);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a retry the slot belongs to the newer run: when run 1 ends while run 2 is under way,
    // it must leave m_running alone, or ensureInitialized would start a third.
    if (m_generation == generation)
        m_running.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> InitializationController::runFrom(int generation) {
    auto self = shared_from_this();
    const auto current = [this, generation] { return isCurrentRun(generation); };
    setIfCurrent(generation, [](InitializationState) {
        InitializationState next;
        next.status = InitializationStatus::initializing;
        return next;
    });

    std::exception_ptr configFailure;
    try {
        auto resolving = m_deps.resolveBackend();
        co_await std::move(resolving);
        if (!current())
            co_return;
        if (!m_deps.isConfigInitialized()) {
            auto loading = m_deps.loadConfigFromAssets();
            const std::any settings = co_await std::move(loading);
            if (!current())
                co_return;
            m_deps.initializeConfig(settings);
            if (!current())
                co_return;
        }
    } catch (...) {
        configFailure = std::current_exception();
    }
    if (configFailure) {
        const std::optional<QString> code = initializationCode(configFailure);
        m_log.error(initPrefix + (code ? QStringLiteral("❌ 配置加载失败")
                                       : QStringLiteral("❌ 配置加载异常")),
                    configFailure);
        setIfCurrent(generation, [&](InitializationState) {
            return errorState(InitializationStage::loadingConfig,
                              code.value_or(QStringLiteral("XB_INIT_CONFIG_UNKNOWN")));
        });
        co_return;
    }

    // Kept outside the try block and advanced before each step's calls, so the last handler can
    // tell at which step an unexpected exception arose.
    InitializationStage stage = InitializationStage::checkingDomain;
    std::exception_ptr unexpected;
    try {
        setIfCurrent(generation, [](InitializationState next) {
            next.stage = InitializationStage::checkingDomain;
            return next;
        });
        auto checking = m_deps.checkDomain();
        co_await std::move(checking);
        if (!current())
            co_return;
        // checkDomain returns nothing; its outcome is read here. A degraded domain still has an
        // endpoint and goes on, only a missing endpoint ends the run.
        const DomainCheckState domain = m_deps.domainState();
        if (!domain.hasActiveEndpoint) {
            m_log.error(initPrefix + QStringLiteral("❌ 域名不可用: ") +
                        domain.errorCode.value_or(QStringLiteral("null")));
            setIfCurrent(generation, [&](InitializationState) {
                return errorState(
                    InitializationStage::checkingDomain,
                    domain.errorCode.value_or(QStringLiteral("DOMAIN_PROBE_EXCEPTION")));
            });
            co_return;
        }
        const bool degraded = domain.degraded;
        const int revision = domain.revision;
        const auto latency = domain.latency;
        const auto withEndpoint = [revision, latency](InitializationState next) {
            next.endpointRevision = revision;
            next.latency = latency;
            return next;
        };

        stage = InitializationStage::initializingNetwork;
        setIfCurrent(generation, [&](InitializationState next) {
            next.stage = InitializationStage::initializingNetwork;
            return withEndpoint(std::move(next));
        });
        // The inner try keeps network failures out of the outer handler, which would report them
        // all as XB_INIT_UNEXPECTED_ERROR without asking the classifiers.
        std::exception_ptr networkFailure;
        try {
            auto building = m_deps.httpService();
            co_await std::move(building);
            if (!current())
                co_return;
            auto tokens = m_deps.tokenManager();
            co_await std::move(tokens);
            if (!current())
                co_return;
        } catch (...) {
            networkFailure = std::current_exception();
        }
        if (networkFailure) {
            m_log.error(initPrefix + QStringLiteral("❌ 网络初始化失败"), networkFailure);
            const QString code =
                errorCodeFor(InitializationStage::initializingNetwork, networkFailure);
            setIfCurrent(generation, [&](InitializationState) {
                return withEndpoint(errorState(InitializationStage::initializingNetwork, code));
            });
            co_return;
        }

        stage = InitializationStage::restoringSession;
        setIfCurrent(generation, [](InitializationState next) {
            next.stage = InitializationStage::restoringSession;
            return next;
        });
        // Has to come before hasToken: a changed backend clears the token, and asking earlier
        // could send a token of the former backend to verification. The returned flag is not
        // needed.
        auto identity = m_deps.checkBackendIdentityChange();
        co_await std::move(identity);
        if (!current())
            co_return;
        auto asking = m_deps.hasToken();
        const bool hasToken = co_await std::move(asking);
        if (!current())
            co_return;
        // Publishes a finished run from a fresh state, which leaves errorCode and retryable at
        // their defaults. It uses the degraded value read after the domain check, not a new
        // reading.
        const auto ready = [&](InitializationStatus status) {
            setIfCurrent(generation, [&](InitializationState) {
                InitializationState next;
                next.status = status;
                next.stage = InitializationStage::restoringSession;
                next.degraded = degraded;
                next.lastChecked = clock().now();
                return withEndpoint(std::move(next));
            });
        };
        if (hasToken) {
            // The exception is carried out of the handler because the reaction to it awaits
            // clearToken, and C++ does not allow co_await inside a catch block.
            std::exception_ptr verifyFailure;
            try {
                auto verifying = m_deps.verifyToken();
                co_await std::move(verifying);
            } catch (...) {
                verifyFailure = std::current_exception();
            }
            // Covers success and failure alike: a stale run must not go on to clear a token that a
            // newer run may be using.
            if (!current())
                co_return;
            if (!verifyFailure) {
                m_log.info(initPrefix + QStringLiteral("✅ token 验证成功，进入已认证态"));
                ready(InitializationStatus::readyAuthenticated);
            } else if (isUnauthorized(verifyFailure)) {
                m_log.warning(initPrefix +
                              QStringLiteral("token 验证 401，清除 token 后进入游客态"));
                auto clearing = m_deps.clearToken();
                co_await std::move(clearing);
                if (!current())
                    co_return;
                ready(InitializationStatus::readyGuest);
                co_return; // a rejected token ends the run without background retries
            } else {
                m_log.error(initPrefix + QStringLiteral("❌ token 验证失败（非 401，保留 token）"),
                            verifyFailure);
                const QString code =
                    errorCodeFor(InitializationStage::restoringSession, verifyFailure);
                setIfCurrent(generation, [&](InitializationState) {
                    return withEndpoint(errorState(InitializationStage::restoringSession, code));
                });
                co_return;
            }
        } else {
            m_log.info(initPrefix + QStringLiteral("无本地 token，进入游客态"));
            ready(InitializationStatus::readyGuest);
        }
        // Scheduling begins by cancelling the one timer, so a run made stale by now must not reach
        // it and remove the newer run's timer.
        if (degraded && current()) {
            m_log.info(initPrefix + QStringLiteral("📡 当前处于 degraded 状态，启动后台域名重试"));
            scheduleBackgroundRetry(generation, 0);
        }
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (unexpected) {
        m_log.error(initPrefix + QStringLiteral("❌ 未预期异常（stage=") +
                        foundation::toText(stage) + QStringLiteral("）"),
                    unexpected);
        // Amends the current state instead of calling errorState, so endpoint data already
        // published stays in it. An exception from checkDomain, for example, ends here with the
        // stage checkingDomain.
        setIfCurrent(generation, [&](InitializationState next) {
            next.status = InitializationStatus::recoverableError;
            next.stage = stage;
            next.errorCode = QStringLiteral("XB_INIT_UNEXPECTED_ERROR");
            next.retryable = true;
            return next;
        });
    }
}

void InitializationController::scheduleBackgroundRetry(int generation, int attempt) {
    cancelRetry();
    // Attempts 0 to 9 are allowed, ten probes in all; attempt 10 stops here with no timer left
    // armed.
    if (attempt >= maxBackgroundRetries) {
        m_log.info(initPrefix + QStringLiteral("后台重试已达上限 (10 次)，停止"));
        return;
    }
    // A strong pointer in the timer callback would let a pending timer keep the controller alive;
    // with a weak one the callback does nothing once the controller is gone.
    std::weak_ptr<InitializationController> weak = weak_from_this();
    m_retryTimer = clock().singleShot(retryDelay(attempt), [weak, generation, attempt] {
        if (auto self = weak.lock())
            foundation::runDetached(self->backgroundRetry(generation, attempt),
                                    QStringLiteral("initialization background retry"));
    });
}

QCoro::Task<> InitializationController::backgroundRetry(int generation, int attempt) {
    auto self = shared_from_this();
    if (!isCurrentRun(generation))
        co_return;
    if (!m_deps.domainState().degraded) {
        m_log.info(initPrefix + QStringLiteral("后台重试：domainStatus 已不再是 degraded，停止"));
        co_return;
    }
    m_log.info(initPrefix + QStringLiteral("后台重试域名探测（第 %1 次）...").arg(attempt + 1));
    const qint64 nextDelay =
        std::chrono::duration_cast<std::chrono::seconds>(retryDelay(attempt + 1)).count();
    std::exception_ptr failure;
    try {
        auto checking = m_deps.checkDomain();
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentRun(generation))
        co_return;
    if (failure) {
        m_log.warning(initPrefix + QStringLiteral("后台重试异常: ") + describeError(failure) +
                      QStringLiteral("，%1s 后重试").arg(nextDelay));
        scheduleBackgroundRetry(generation, attempt + 1);
        co_return;
    }
    const DomainCheckState domain = m_deps.domainState();
    // hasActiveEndpoint alone is not enough: a degraded domain keeps its endpoint although the
    // last check failed, so ready is needed too.
    if (domain.ready && domain.hasActiveEndpoint) {
        m_log.info(initPrefix + QStringLiteral("✅ 后台探测成功: ") + domain.baseUri);
        setIfCurrent(generation, [&](InitializationState next) {
            next.degraded = false;
            next.endpointRevision = domain.revision;
            next.latency = domain.latency;
            return next;
        });
        co_return;
    }
    m_log.info(initPrefix + QStringLiteral("后台探测仍失败，%1s 后重试").arg(nextDelay));
    scheduleBackgroundRetry(generation, attempt + 1);
}

} // namespace norvane::app
