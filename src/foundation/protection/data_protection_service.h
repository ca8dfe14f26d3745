#pragma once

#include "foundation/async/retrying_memo.h"
#include "foundation/errors/app_error.h"
#include "foundation/protection/crypto.h"
#include "foundation/protection/seed_vault.h"

#include <QByteArray>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

class DataProtectionKeyProviderException : public AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("DataProtectionKeyProviderException");
    }
};

namespace data_protection_codes {
inline const QString vaultReadFailed = QStringLiteral("DATA_PROTECTION_VAULT_READ_FAILED");
// The keychain failed a read (not "no such item") and no fallback file holds the seed: a
// retryable start-up failure that never leads to a new seed.
inline const QString keychainReadFailed = QStringLiteral("DATA_PROTECTION_KEYCHAIN_READ_FAILED");
inline const QString seedPersistFailed = QStringLiteral("DATA_PROTECTION_SEED_PERSIST_FAILED");
inline const QString seedInvalid = QStringLiteral("DATA_PROTECTION_SEED_INVALID");
} // namespace data_protection_codes

// The one secret every sealed value derives its key from: 32 random bytes kept in the seed
// vault, loaded once per process (a failed load is tried again on the next use).
class DataProtectionService {
public:
    explicit DataProtectionService(std::shared_ptr<SeedVault> vault,
                                   RandomSource random = secureRandomBytes);

    [[nodiscard]] QCoro::Task<QByteArray> seed();
    // HKDF-SHA256(seed, salt, domain label + UTF-8 name), 32 bytes.
    [[nodiscard]] QCoro::Task<QByteArray> deriveKey(QString name, QByteArray salt);
    [[nodiscard]] QCoro::Task<void> forgetSeed();

    [[nodiscard]] static QByteArray validateSeed(const QString& text);

    // The process-wide service over the system keychain and the fallback file in the data
    // directory.
    [[nodiscard]] static DataProtectionService& instance();

private:
    static QCoro::Task<QByteArray> loadOrCreateSeed(std::shared_ptr<SeedVault> vault,
                                                    RandomSource random);

    std::shared_ptr<SeedVault> m_vault;
    RandomSource m_random;
    RetryingMemo<QByteArray> m_seed;
};

} // namespace norvane::foundation
