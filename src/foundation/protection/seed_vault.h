#pragma once

#include "foundation/files/atomic_file_writer.h"
#include "foundation/protection/crypto.h"
#include "foundation/protection/device_identity.h"
#include "foundation/protection/secure_store.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// Keeps the seed when the keychain cannot: a private file sealed under a key bound to this
// machine (pepper + platform UUID), in a 0700 directory, written 0600 from the start.
class SeedFallbackStore {
public:
    using DirectoryProvider = std::function<QCoro::Task<QString>()>;

    SeedFallbackStore(DirectoryProvider directory, std::shared_ptr<DeviceIdentity> identity,
                      AtomicFileWriter& writer = AtomicFileWriter::instance(),
                      RandomSource random = secureRandomBytes);

    // SHA-256 hex of the item key + ".vault".
    [[nodiscard]] static QString fileNameFor(const QString& itemKey);
    [[nodiscard]] QCoro::Task<QString> file();
    [[nodiscard]] QCoro::Task<std::optional<QString>> readSeed();
    [[nodiscard]] QCoro::Task<void> writeSeed(QString value);
    [[nodiscard]] QCoro::Task<void> remove();
    [[nodiscard]] QCoro::Task<QString> encryptSeed(QString value);
    [[nodiscard]] QCoro::Task<QString> decryptSeed(QString envelope);
    [[nodiscard]] QCoro::Task<QByteArray> wrapKey();

private:
    DirectoryProvider m_directory;
    std::shared_ptr<DeviceIdentity> m_identity;
    AtomicFileWriter& m_writer;
    RandomSource m_random;
};

// The keychain first; the fallback file when a keychain write fails; the value moves back into
// the keychain once it works again.
class SeedVault {
public:
    SeedVault(std::shared_ptr<SecureStore> keychain, std::shared_ptr<SeedFallbackStore> fallback);

    // None only when the keychain has no item (it answered so, or there is no keychain on this
    // system) and there is no fallback file. A failed keychain call with no fallback value fails
    // with its SecureStoreError instead of looking empty, so a seed the keychain could not show
    // is never replaced.
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key);
    [[nodiscard]] QCoro::Task<void> write(QString key, QString value);
    [[nodiscard]] QCoro::Task<void> remove(QString key);

private:
    std::shared_ptr<SecureStore> m_keychain;
    std::shared_ptr<SeedFallbackStore> m_fallback;
};

} // namespace norvane::foundation
