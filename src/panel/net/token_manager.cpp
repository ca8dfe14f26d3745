#include "panel/net/token_manager.h"

#include <QScopeGuard>

#include "foundation/async/task_util.h"

namespace norvane::panel {

namespace {

const QString bearer = QStringLiteral("Bearer ");

QString key() {
    return QString::fromLatin1(TokenManager::storageKey);
}

} // namespace

QString toText(AuthState state) {
    return state == AuthState::authenticated ? QStringLiteral("AuthState.authenticated")
                                             : QStringLiteral("AuthState.unauthenticated");
}

QCoro::Task<std::shared_ptr<TokenManager>>
TokenManager::create(std::shared_ptr<EncryptedSharedPrefsStorage> storage) {
    std::shared_ptr<TokenManager> manager(new TokenManager(std::move(storage)));
    auto reading = manager->m_storage->readString(key());
    const auto stored = manager->unwrap(co_await std::move(reading));
    if (stored && !stored->isEmpty()) {
        manager->m_cached = stored;
        manager->m_hasCache = true;
        manager->changeState(AuthState::authenticated);
    }
    co_return manager;
}

template <typename T> T TokenManager::unwrap(const StorageResult<T>& result) const {
    if (result.isSuccess())
        return result.data();
    const XBoardStorageException& failure = result.exception();
    m_log.error(QStringLiteral("[TokenManager] storage operation failed"),
                std::make_exception_ptr(failure), failure.stackTrace());
    throw failure;
}

void TokenManager::changeState(AuthState next) {
    if (next == m_state)
        return;
    m_state = next;
    m_feed.publish(next);
}

QCoro::Task<std::optional<QString>> TokenManager::getToken() {
    auto self = shared_from_this();
    if (m_forgotten)
        co_return std::nullopt;
    if (m_hasCache && m_cached)
        co_return std::optional<QString>(
            m_cached); // a copy: GCC 12 moves a member out of co_return
    auto reading = m_storage->readString(key());
    const std::optional<QString> stored = unwrap(co_await std::move(reading));
    m_cached = stored;
    m_hasCache = true;
    changeState(stored && !stored->isEmpty() ? AuthState::authenticated
                                             : AuthState::unauthenticated);
    co_return stored;
}

QCoro::Task<bool> TokenManager::hasToken() {
    auto reading = getToken();
    const std::optional<QString> token = co_await std::move(reading);
    co_return token && !token->isEmpty();
}

QCoro::Task<> TokenManager::setToken(QString token) {
    auto self = shared_from_this();
    if (!token.startsWith(bearer))
        token = bearer + token;
    auto writing = m_storage->write(key(), foundation::Json(token.toStdString()));
    unwrap(co_await std::move(writing));
    m_cached = token;
    m_hasCache = true;
    m_forgotten = false;
    changeState(AuthState::authenticated);
}

void TokenManager::forget() {
    m_forgotten = true;
    m_cached.reset();
    m_hasCache = false;
    changeState(AuthState::unauthenticated);
}

QCoro::Task<> TokenManager::runClear(std::shared_ptr<TokenManager> self) {
    // The finished task stays in m_pendingClear, and a task keeps its arguments: the manager's
    // own reference goes when the body ends, so the two do not keep each other alive.
    const auto release = qScopeGuard([&self] { self.reset(); });
    auto removing = self->m_storage->remove(key());
    // The store answers false when the file could not be written: the token is still on disk.
    if (!self->unwrap(co_await std::move(removing)))
        self->unwrap(StorageResult<bool>::failure(
            XBoardStorageException(QStringLiteral("the token's deletion was not written"),
                                   QStringLiteral("delete"), key())));
    self->m_cached.reset();
    self->m_hasCache = false;
    self->changeState(AuthState::unauthenticated);
}

QCoro::Task<> TokenManager::clearToken() {
    auto self = shared_from_this();
    // A finished clear counts as none, so a failed deletion is tried again by the next call.
    if (!m_pendingClear || m_pendingClear->isDone())
        m_pendingClear.emplace(runClear(self));
    const foundation::SharedTask<void> pending = *m_pendingClear;
    auto waiting = pending.get();
    co_await std::move(waiting);
}

} // namespace norvane::panel
