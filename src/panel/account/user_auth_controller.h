#pragma once

#include "app/controllers/startup_auth_check.h"
#include "app/state/panel_states.h"
#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/account/account_providers.h"
#include "panel/account/auth_local_store.h"
#include "panel/account/auth_service.h"
#include "panel/net/service_registry.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {
class ProfileStore;
}

namespace norvane::panel {

// What the account controller reaches outside the panel account; the composition root fills it.
struct UserAuthServices {
    foundation::ContainerScope& scope;
    // Holds the panel HTTP services (registerPanelHttp) and the account's
    // (registerAccountServices).
    std::shared_ptr<ServiceRegistry> registry;
    // The panel's sealed storage, for the remember-me data and the cached e-mail.
    AuthLocalStore::StorageSource storage;
    // Sign-out removes every profile through the store and stops the proxy.
    std::shared_ptr<core::ProfileStore> profiles;
    std::function<QCoro::Task<>()> stopProxy;
    // Whether the proxy runs (a run start time before now).
    std::function<bool()> proxyRunning;
    // Imports the panel subscription as the current profile; true on success. Left empty, no
    // import runs.
    std::function<QCoro::Task<bool>()> importSubscription = {};
    // The signed-in user's subscription; left empty, GET /api/v1/user/getSubscribe through the
    // panel HTTP service.
    std::function<QCoro::Task<DomainSubscription>()> fetchSubscription = {};
    foundation::Clock* clock = nullptr;
};

// Registers the user and authentication services over the panel HTTP service.
void registerAccountServices(ServiceRegistry& registry);

// Everything the panel screens do about the signed-in user: sign-in, registration, the start-up
// check, sign-out and token expiry. The sign-in state lives in `app::xboardAuthStateProvider`
// (signed in, check done, e-mail, loading, error text, the "TOKEN_EXPIRED" marker); the user and
// the subscription in `xboardUserInfoProvider` and `xboardSubscriptionInfoProvider`. No
// operation raises. Make it with create(); the tasks it starts keep it alive.
class UserAuthController final : public std::enable_shared_from_this<UserAuthController> {
public:
    [[nodiscard]] static std::shared_ptr<UserAuthController> create(UserAuthServices services);
    ~UserAuthController();
    UserAuthController(const UserAuthController&) = delete;
    UserAuthController& operator=(const UserAuthController&) = delete;

    // Signs in and loads the user and the subscription, then starts the subscription import.
    // False with the state's error text set when the panel refused or could not be reached.
    // With `remember` given, a successful sign-in saves the login form's data (the password
    // only when it is true).
    [[nodiscard]] QCoro::Task<bool> login(QString email, QString password,
                                          std::optional<bool> remember = std::nullopt);
    // Creates an account; the user is not signed in by it. The codes are sent only when given
    // and not empty.
    [[nodiscard]] QCoro::Task<bool> registerAccount(QString email, QString password,
                                                    std::optional<QString> inviteCode,
                                                    std::optional<QString> emailCode);
    // The password operations; each sets the state's loading flag while it runs and, on failure,
    // its error text (the panel's message, else a fixed text).
    [[nodiscard]] QCoro::Task<bool> sendEmailCode(QString email);
    [[nodiscard]] QCoro::Task<bool> resetPasswordWithCode(QString email, QString newPassword,
                                                          QString emailCode);
    [[nodiscard]] QCoro::Task<bool> changePasswordWithOld(QString oldPassword, QString newPassword);
    // The start-up check: a stored token signs the user in at once, then the panel is asked in
    // the background whether it still accepts it.
    [[nodiscard]] QCoro::Task<> quickAuthCheck();
    // Removes every profile (stopping the proxy when there were any), the user's data and the
    // token; always ends signed out. False when the stored token could not be deleted: this
    // process sends it no more, but it may still be on disk, which the user is told.
    [[nodiscard]] QCoro::Task<bool> logout();
    // After a completed payment: the user and the subscription read again (each failing
    // alone), then the forced subscription import started without waiting. Never fails.
    [[nodiscard]] QCoro::Task<>
    refreshAfterPayment(std::function<QCoro::Task<bool>()> forcedImport);
    // The relogin dialog's button: the same clean-up after the panel rejected the token.
    [[nodiscard]] QCoro::Task<bool> handleTokenExpired();
    // The subscription cards' refresh: loads the user and the subscription again (a failed
    // fetch keeps the previous record) without importing the profile; nothing when signed out.
    [[nodiscard]] QCoro::Task<> refreshMetadata();
    // A change of backend: the user and subscription of the old one go.
    void clearAccountData();
    // The initialisation run's backend identity check (which clears the token on a change),
    // also dropping the old backend's user and subscription.
    [[nodiscard]] std::function<QCoro::Task<bool>()>
    backendIdentityCheck(std::function<QCoro::Task<bool>()> check);

    [[nodiscard]] AuthLocalStore& localStore() { return m_local; }
    [[nodiscard]] AuthRepository& repository() { return m_repository; }
    [[nodiscard]] app::PanelSignInState state() const;
    [[nodiscard]] std::optional<DomainUser> currentUser() const;
    // Told the sign-in state now and at every change, until the subscription goes.
    [[nodiscard]] foundation::Subscription
    watchState(std::function<void(const app::PanelSignInState&)> listener);
    // The start-up check over this controller's panel account, for the panel start-up.
    [[nodiscard]] const std::shared_ptr<app::StartupAuthCheck>& startupCheck() const {
        return m_startup;
    }

private:
    class Backend;
    explicit UserAuthController(UserAuthServices services);

    [[nodiscard]] foundation::Clock& clock() const {
        return m_services.clock ? *m_services.clock : foundation::Clock::current();
    }
    template <typename F> void updateState(F change);
    [[nodiscard]] QCoro::Task<UserModel> fetchUser();
    struct PasswordStep;
    [[nodiscard]] QCoro::Task<bool> runPasswordStep(PasswordStep step);
    [[nodiscard]] QCoro::Task<DomainSubscription> fetchSubscription();
    [[nodiscard]] QCoro::Task<bool> signOut(QString reason);
    [[nodiscard]] QCoro::Task<bool> signOutCleanup();
    [[nodiscard]] QCoro::Task<> removeProfiles();
    [[nodiscard]] QCoro::Task<> refreshSilently();
    // The user record read again and stored; a failure is logged with the prefix and kept.
    [[nodiscard]] QCoro::Task<> reloadUser(foundation::TaggedLogger log, QString failure);
    // The user and the subscription read again, each failing alone and keeping its record.
    [[nodiscard]] QCoro::Task<> reloadRecords(foundation::TaggedLogger log);
    [[nodiscard]] QCoro::Task<> refreshProfile();
    void clearImportStatus();
    void startImport();

    UserAuthServices m_services;
    AuthLocalStore m_local;
    AuthRepository m_repository;
    std::shared_ptr<app::StartupAuthCheck> m_startup;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_user_provider")};
};

} // namespace norvane::panel
