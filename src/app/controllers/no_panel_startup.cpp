/*
 * Stands in for the panel steps of start-up when there is nothing to sign in to: initialisation
 * goes straight to guest, and the auth check runs the usual StartupAuthCheck over a backend that
 * holds no token.
 */
#include "app/controllers/no_panel_startup.h"

#include "app/state/panel_states.h"
#include "foundation/errors/app_error.h"

namespace norvane::app {

namespace {
// No token store without the panel module.
class NoSignInBackend final : public StartupAuthBackend {
public:
    QCoro::Task<bool> hasToken() override { co_return false; }
    QCoro::Task<std::optional<QString>> cachedEmail() override { co_return std::nullopt; }
    QCoro::Task<> fetchUserInfo() override {
        throw foundation::AppError(QStringLiteral("XB_NOT_INITIALIZED"),
                                   QStringLiteral("no panel module"));
        // Not reached, but it makes the function a coroutine, so the error surfaces when the task
        // is awaited and not at the call.
        co_return;
    }
    QCoro::Task<> refreshSilently() override { co_return; }
    bool rejectsToken(const std::exception_ptr&) const override { return false; }
};
} // namespace

NoPanelStartup::NoPanelStartup(foundation::ContainerScope& scope)
    : m_scope(scope),
      m_authCheck(StartupAuthCheck::create(scope, std::make_shared<NoSignInBackend>())) {}

QCoro::Task<> NoPanelStartup::ensureInitialized() {
    m_scope.set(initializationStatusProvider, InitializationStatus::initializing);
    m_scope.set(initializationStatusProvider, InitializationStatus::readyGuest);
    co_return;
}

QCoro::Task<> NoPanelStartup::quickAuthCheck() {
    auto checking = m_authCheck->quickAuthCheck();
    co_await std::move(checking);
}

} // namespace norvane::app
