#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// What the start-up sign-in check reaches of the panel account.
class StartupAuthBackend {
public:
    virtual ~StartupAuthBackend() = default;
    virtual QCoro::Task<bool> hasToken() = 0;
    virtual QCoro::Task<std::optional<QString>> cachedEmail() = 0;
    // Asks the panel for the user information with the stored token; fails with the panel's
    // typed errors.
    virtual QCoro::Task<> fetchUserInfo() = 0;
    // Refreshes the user data and the subscription without showing anything.
    virtual QCoro::Task<> refreshSilently() = 0;
    // Whether a failure of fetchUserInfo means the panel rejected the token. Only that ends the
    // session; anything else (the panel unreachable, a 404 or 429, an answer that does not
    // parse) keeps it and tries again later. Decided by type and code, never by text.
    [[nodiscard]] virtual bool rejectsToken(const std::exception_ptr& error) const = 0;
};

// The start-up sign-in check: a quick look for a stored token (bounded, so a slow keychain
// cannot hold the start-up), then, with a token, the background validation against the panel.
// Its outcome is written into the panel sign-in state: signed in, the check done, the cached
// e-mail, and "TOKEN_EXPIRED" when the panel rejected the token.
class StartupAuthCheck : public std::enable_shared_from_this<StartupAuthCheck> {
public:
    static constexpr foundation::Micros tokenLimit = std::chrono::seconds(5);
    static constexpr foundation::Micros emailLimit = std::chrono::seconds(2);
    static constexpr foundation::Micros validationDelay = std::chrono::seconds(1);
    static constexpr foundation::Micros recheckPeriod = std::chrono::minutes(30);

    static std::shared_ptr<StartupAuthCheck> create(foundation::ContainerScope& scope,
                                                    std::shared_ptr<StartupAuthBackend> backend,
                                                    foundation::Clock* clock = nullptr);
    ~StartupAuthCheck();
    StartupAuthCheck(const StartupAuthCheck&) = delete;
    StartupAuthCheck& operator=(const StartupAuthCheck&) = delete;

    QCoro::Task<> quickAuthCheck();
    QCoro::Task<> validateInBackground();

    [[nodiscard]] bool recheckArmed() const { return m_recheck.isActive(); }
    // Sign-out: no validation or re-check of the old sign-in runs later.
    void cancel() {
        m_pendingValidation.cancel();
        m_recheck.cancel();
    }

private:
    StartupAuthCheck(foundation::ContainerScope& scope, std::shared_ptr<StartupAuthBackend> backend,
                     foundation::Clock* clock)
        : m_scope(scope), m_backend(std::move(backend)), m_clock(clock) {}

    [[nodiscard]] foundation::Clock& clock() const {
        return m_clock ? *m_clock : foundation::Clock::current();
    }
    void validateLater();
    void armRecheck();
    void markSubscriptionUpdating();

    foundation::ContainerScope& m_scope;
    std::shared_ptr<StartupAuthBackend> m_backend;
    foundation::Clock* m_clock;
    foundation::TimerHandle m_pendingValidation;
    foundation::TimerHandle m_recheck;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_user_provider")};
};

} // namespace norvane::app
