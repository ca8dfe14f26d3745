#pragma once

#include "foundation/errors/app_error.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// The keychain refused or failed a call. "No such item" is not an error: reads give none.
class SecureStoreError : public AppError {
public:
    explicit SecureStoreError(QString message)
        : AppError(QStringLiteral("SECURE_STORE_ERROR"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("SecureStoreError"); }

protected:
    SecureStoreError(QString code, QString message)
        : AppError(std::move(code), std::move(message)) {}
};

// There is no keychain to ask at all (no backend on this system), so it cannot be holding an
// item either: unlike a failed call, this may be treated as an empty keychain.
class SecureStoreUnavailable final : public SecureStoreError {
public:
    explicit SecureStoreUnavailable(QString message)
        : SecureStoreError(QStringLiteral("SECURE_STORE_UNAVAILABLE"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SecureStoreUnavailable");
    }
};

// The system keychain, by item key. The item is readable only while the computer is unlocked,
// is not synchronised, not bound to the Secure Enclave and kept in the data-protection keychain.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // None when the keychain has no such item; any other failure throws SecureStoreError
    // (SecureStoreUnavailable when there is no keychain to ask).
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<void> write(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<void> remove(QString key) = 0;
};

// The system keychain through the platform's secure-storage library.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override;
    [[nodiscard]] QCoro::Task<void> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<void> remove(QString key) override;

private:
    // Throws SecureStoreUnavailable when no keychain backend can be reached.
    void requireBackend() const;

    QString m_service;
};

} // namespace norvane::foundation
