#include "app/controllers/startup_auth_check.h"

#include "app/state/panel_states.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

namespace norvane::app {

namespace {

template <typename T>
QCoro::Task<T> bounded(QCoro::Task<T> task, foundation::Micros limit, foundation::Clock& clock) {
    auto limited = foundation::withTimeout(std::move(task), limit, {}, &clock);
    co_return co_await std::move(limited);
}

} // namespace

std::shared_ptr<StartupAuthCheck>
StartupAuthCheck::create(foundation::ContainerScope& scope,
                         std::shared_ptr<StartupAuthBackend> backend, foundation::Clock* clock) {
    return std::shared_ptr<StartupAuthCheck>(
        new StartupAuthCheck(scope, std::move(backend), clock));
}

StartupAuthCheck::~StartupAuthCheck() {
    m_pendingValidation.cancel();
    m_recheck.cancel();
}

QCoro::Task<> StartupAuthCheck::quickAuthCheck() {
    auto self = shared_from_this();
    bool hasToken = false;
    try {
        auto asking = bounded(m_backend->hasToken(), tokenLimit, clock());
        hasToken = co_await std::move(asking);
    } catch (const foundation::TimeoutError&) {
        m_log.warning(QStringLiteral("快速认证超时，假设无token"));
    }
    if (!hasToken) {
        m_scope.update(xboardAuthStateProvider, [](PanelSignInState state) {
            state.authenticated = false;
            state.initialized = true;
            return state;
        });
        co_return;
    }
    std::optional<QString> email;
    try {
        auto reading = bounded(m_backend->cachedEmail(), emailLimit, clock());
        email = co_await std::move(reading);
    } catch (...) {
        m_log.warning(QStringLiteral("读取缓存邮箱失败"), std::current_exception());
    }
    m_scope.update(xboardAuthStateProvider, [&email](PanelSignInState state) {
        state.authenticated = true;
        state.initialized = true;
        state.cachedEmail = email;
        state.errorCode.reset();
        return state;
    });
    validateLater();
}

void StartupAuthCheck::validateLater() {
    m_pendingValidation.cancel();
    std::weak_ptr<StartupAuthCheck> weak = weak_from_this();
    m_pendingValidation = clock().singleShot(validationDelay, [weak] {
        if (auto self = weak.lock())
            foundation::runDetached(self->validateInBackground(),
                                    QStringLiteral("StartupAuthCheck.validate"));
    });
}

QCoro::Task<> StartupAuthCheck::validateInBackground() {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        auto fetching = m_backend->fetchUserInfo();
        co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_recheck.cancel();
        markSubscriptionUpdating();
        auto refreshing = m_backend->refreshSilently();
        co_await std::move(refreshing);
        co_return;
    }
    if (m_backend->rejectsToken(failure)) {
        m_log.warning(QStringLiteral("后台验证失败，token已失效"), failure);
        m_recheck.cancel();
        m_scope.update(xboardAuthStateProvider, [](PanelSignInState state) {
            state.errorCode = tokenExpiredCode;
            return state;
        });
        co_return;
    }
    m_log.warning(QStringLiteral("后台验证失败，保持登录状态"), failure);
    armRecheck();
}

void StartupAuthCheck::armRecheck() {
    m_recheck.cancel();
    std::weak_ptr<StartupAuthCheck> weak = weak_from_this();
    m_recheck = clock().singleShot(recheckPeriod, [weak] {
        auto self = weak.lock();
        if (!self || !self->m_scope.read(xboardAuthStateProvider).authenticated)
            return;
        self->m_log.info(QStringLiteral("30分钟重试：重新验证后端可访问性..."));
        self->validateLater();
    });
}

void StartupAuthCheck::markSubscriptionUpdating() {
    static const QString updating = QStringLiteral("正在更新订阅配置...");
    if (m_scope.read(subscriptionImportStateProvider).isImporting)
        return;
    foundation::TaggedLogger(QStringLiteral("profile_import_provider"))
        .info(QStringLiteral("提前设置加载状态: ") + updating);
    m_scope.set(subscriptionImportStateProvider,
                SubscriptionImportState{true, updating, SubscriptionImportStatus::downloading});
}

} // namespace norvane::app
