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
};

// The system keychain, by item key. The item is readable only while the computer is unlocked,
// is not synchronised, not bound to the Secure Enclave and kept in the data-protection keychain.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // None when the keychain has no such item; any other failure throws SecureStoreError.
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
    QString m_service;
};

} // namespace norvane::foundation
