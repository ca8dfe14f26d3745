/*
 * Derives purpose-bound keys from one secret seed, which is created on first use. deriveKey awaits
 * seed(), which goes through the memo; its loader reads the vault, then either validates the
 * stored text or generates and stores a fresh seed. A failed read ends in an exception rather than
 * a new seed, since a replacement would leave values sealed under the old one unreadable.
 */
#include "foundation/protection/data_protection_service.h"

#include "foundation/files/app_path.h"
#include "foundation/process/command_runner.h"
#include "foundation/protection/protection_constants.h"

namespace norvane::foundation {

namespace codes = data_protection_codes;

namespace {
const QString itemKey = QString::fromLatin1(protection::seedItemKey);
}

DataProtectionService::DataProtectionService(std::shared_ptr<SeedVault> vault, RandomSource random)
    : m_vault(std::move(vault)), m_random(std::move(random)) {}

QCoro::Task<QByteArray> DataProtectionService::seed() {
    // The loader is static and takes copies, so a load in flight depends on neither this object's
    // members nor the lambda's captures.
    return m_seed.get(
        [vault = m_vault, random = m_random] { return loadOrCreateSeed(vault, random); });
}

QCoro::Task<QByteArray> DataProtectionService::loadOrCreateSeed(std::shared_ptr<SeedVault> vault,
                                                                RandomSource random) {
    std::optional<QString> stored;
    try {
        QCoro::Task<std::optional<QString>> reading = vault->read(itemKey);
        stored = co_await std::move(reading);
    } catch (const SecureStoreError&) {
        throw DataProtectionKeyProviderException(
            codes::keychainReadFailed,
            QStringLiteral("failed to read data-protection seed from the keychain; not creating a "
                           "new seed while the stored one cannot be read"));
    } catch (...) {
        throw DataProtectionKeyProviderException(
            codes::vaultReadFailed,
            QStringLiteral("failed to read data-protection seed from platform vault"));
    }
    // Creation is reached only when the read succeeded and found nothing; a damaged seed throws in
    // validateSeed and is left in the vault.
    if (stored)
        co_return validateSeed(*stored);

    const QByteArray fresh = random(protection::seedLength);
    // The seed is stored before it is returned, so no key is derived from one that failed to
    // persist.
    try {
        QCoro::Task<void> writing = vault->write(itemKey, QString::fromLatin1(fresh.toBase64()));
        co_await std::move(writing);
    } catch (...) {
        throw DataProtectionKeyProviderException(
            codes::seedPersistFailed,
            QStringLiteral("failed to persist newly generated data-protection seed to platform "
                           "vault; refusing to derive keys from a seed that would be unrecoverable "
                           "after the next restart"));
    }
    co_return fresh;
}

QByteArray DataProtectionService::validateSeed(const QString& text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.contains(QChar(u'\0')))
        throw DataProtectionKeyProviderException(
            codes::seedInvalid, QStringLiteral("stored data-protection seed is not valid base64"));
    // Thirty-two bytes encode to 44 base64 characters; text that decodes cleanly to 31 bytes is
    // still refused here.
    if (decoded.decoded.size() != protection::seedLength)
        throw DataProtectionKeyProviderException(
            codes::seedInvalid,
            QStringLiteral(
                "stored data-protection seed has wrong length: expected %1 bytes, got %2")
                .arg(protection::seedLength)
                .arg(decoded.decoded.size()));
    return decoded.decoded;
}

QCoro::Task<QByteArray> DataProtectionService::deriveKey(QString name, QByteArray salt) {
    const QByteArray seedBytes = co_await seed();
    // The name is part of the HKDF info and so separates keys: the same salt with another name
    // gives an unrelated key.
    co_return hkdfSha256(seedBytes, salt, protection::domainLabel() + name.toUtf8(),
                         protection::keyLength);
}

QCoro::Task<void> DataProtectionService::forgetSeed() {
    QCoro::Task<void> removing = m_vault->remove(itemKey);
    // Removal comes first: if it throws, the memo keeps its seed. Resetting first would let a
    // seed() call during the await load the old seed again.
    co_await std::move(removing);
    m_seed.reset();
}

DataProtectionService& DataProtectionService::instance() {
    static DataProtectionService service(std::make_shared<SeedVault>(
        std::make_shared<KeychainSecureStore>(QString::fromLatin1(protection::keychainService)),
        std::make_shared<SeedFallbackStore>(
            [] { return AppPath::instance().vaultFallbackPath(); },
            DeviceIdentity::forThisSystem(std::make_shared<ProcessCommandRunner>()))));
    return service;
}

} // namespace norvane::foundation
