#pragma once

#include "foundation/async/task_util.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/change_feed.h"
#include "panel/net/encrypted_shared_prefs_storage.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

enum class AuthState { authenticated, unauthenticated };
[[nodiscard]] QString toText(AuthState state); // "AuthState.authenticated"

// The signed-in user's panel token: sealed in the panel storage under "xboard_token" (with its
// "Bearer " prefix), cached after the first read, and published as an AuthState. Concurrent
// clears share one deletion. The token itself is never logged.
class TokenManager : public std::enable_shared_from_this<TokenManager> {
public:
    static constexpr const char* storageKey = "xboard_token";

    // Creates the manager and runs the initial load (a stored, non-empty token means signed in);
    // a storage failure fails the creation.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<TokenManager>>
    create(std::shared_ptr<EncryptedSharedPrefsStorage> storage);

    [[nodiscard]] AuthState state() const { return m_state; }
    [[nodiscard]] ChangeFeed<AuthState>& stateFeed() { return m_feed; }
    // Closes the state feed (the manager's holder is released).
    void close() { m_feed.close(); }

    [[nodiscard]] QCoro::Task<std::optional<QString>> getToken();
    [[nodiscard]] QCoro::Task<bool> hasToken();
    [[nodiscard]] QCoro::Task<> setToken(QString token);
    [[nodiscard]] QCoro::Task<> clearToken();
    // Sign-out when the stored token could not be deleted: this process sends it no more
    // (getToken answers none, the state is unauthenticated) until a new token is set.
    void forget();

private:
    explicit TokenManager(std::shared_ptr<EncryptedSharedPrefsStorage> storage)
        : m_storage(std::move(storage)) {}

    template <typename T> T unwrap(const StorageResult<T>& result) const;
    void changeState(AuthState next);
    [[nodiscard]] static QCoro::Task<> runClear(std::shared_ptr<TokenManager> self);

    std::shared_ptr<EncryptedSharedPrefsStorage> m_storage;
    ChangeFeed<AuthState> m_feed{QStringLiteral("token_manager")};
    AuthState m_state = AuthState::unauthenticated;
    std::optional<QString> m_cached;
    bool m_hasCache = false;
    bool m_forgotten = false;
    std::optional<foundation::SharedTask<void>> m_pendingClear;
    foundation::TaggedLogger m_log{QStringLiteral("token_manager")};
};

} // namespace norvane::panel
