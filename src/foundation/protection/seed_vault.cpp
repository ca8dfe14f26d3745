#include "foundation/protection/seed_vault.h"

#include "foundation/files/damaged_file.h"
#include "foundation/files/file_system_error.h"
#include "foundation/protection/protection_constants.h"
#include "foundation/protection/sealed_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace norvane::foundation {

namespace {
const QString fallbackLabel = QStringLiteral("vault fallback envelope");
const QStringList fallbackFields{QStringLiteral("nonce"), QStringLiteral("ciphertext"),
                                 QStringLiteral("mac")};
const QString itemKey = QString::fromLatin1(protection::seedItemKey);

void chmodQuietly(const QString& path, mode_t mode) {
    ::chmod(path.toLocal8Bit().constData(), mode);
}
} // namespace

SeedFallbackStore::SeedFallbackStore(DirectoryProvider directory,
                                     std::shared_ptr<DeviceIdentity> identity,
                                     AtomicFileWriter& writer, RandomSource random)
    : m_directory(std::move(directory)), m_identity(std::move(identity)), m_writer(writer),
      m_random(std::move(random)) {}

QString SeedFallbackStore::fileNameFor(const QString& key) {
    return QString::fromLatin1(sha256(key.toUtf8()).toHex()) + QStringLiteral(".vault");
}

QCoro::Task<QString> SeedFallbackStore::file() {
    const QString dir = co_await m_directory();
    co_return QDir::cleanPath(dir + u'/' + fileNameFor(itemKey));
}

QCoro::Task<std::optional<QString>> SeedFallbackStore::readSeed() {
    const QString path = co_await file();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        co_return std::nullopt;
    QString damage;
    try {
        const QByteArray bytes = co_await readFileBytes(path);
        QCoro::Task<QString> opened = decryptSeed(decodeUtf8Strict(bytes));
        co_return co_await std::move(opened);
    } catch (const FileSystemError& error) {
        damage = error.toString();
    } catch (const FormatError& error) {
        damage = error.toString();
    } catch (const AuthenticationError& error) {
        damage = error.toString();
    }
    // What the seed sealed can no longer be opened; those values are quarantined where they
    // are read, and the file is kept aside rather than deleted.
    setAsideDamagedFile(path, damage);
    co_return std::nullopt;
}

QCoro::Task<void> SeedFallbackStore::writeSeed(QString value) {
    const QString dir = co_await m_directory();
    if (!QDir().mkpath(dir))
        throw FileSystemError(QStringLiteral("Creation failed"), dir);
    chmodQuietly(dir, 0700);
    QCoro::Task<QString> sealing = encryptSeed(value);
    const QString envelope = co_await std::move(sealing);
    const QString path = co_await file();
    QCoro::Task<void> written = m_writer.write(path, envelope.toUtf8(), 0600);
    co_await std::move(written);
    chmodQuietly(path, 0600);
}

QCoro::Task<void> SeedFallbackStore::remove() {
    const QString path = co_await file();
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        setAsideDamagedFile(path, QStringLiteral("a directory"));
        co_return;
    }
    if (::unlink(path.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot delete file"), path, errno);
}

QCoro::Task<QString> SeedFallbackStore::encryptSeed(QString value) {
    const QByteArray key = co_await wrapKey();
    const QByteArray nonce = m_random(protection::nonceLength);
    const Sealed sealed = EnvelopeAesGcm::forPreferences().seal(
        key, nonce, QByteArray(protection::fallbackAssociatedData), value.toUtf8());
    co_return writeSealedJson({{QStringLiteral("nonce"), nonce},
                               {QStringLiteral("ciphertext"), sealed.ciphertext},
                               {QStringLiteral("mac"), sealed.tag}});
}

QCoro::Task<QString> SeedFallbackStore::decryptSeed(QString envelope) {
    const auto fields = parseSealedJson(envelope, fallbackLabel, fallbackFields);
    const QByteArray key = co_await wrapKey();
    const QByteArray plain = EnvelopeAesGcm::forPreferences().open(
        key, fields[QStringLiteral("nonce")], QByteArray(protection::fallbackAssociatedData),
        fields[QStringLiteral("ciphertext")], fields[QStringLiteral("mac")]);
    co_return decodeUtf8Strict(plain);
}

QCoro::Task<QByteArray> SeedFallbackStore::wrapKey() {
    const QByteArray uuid = co_await m_identity->platformUuid();
    co_return hkdfSha256(protection::fallbackPepper() + uuid, protection::wrapSalt(),
                         QByteArray(protection::wrapInfo), protection::keyLength);
}

SeedVault::SeedVault(std::shared_ptr<SecureStore> keychain,
                     std::shared_ptr<SeedFallbackStore> fallback)
    : m_keychain(std::move(keychain)), m_fallback(std::move(fallback)) {}

QCoro::Task<std::optional<QString>> SeedVault::read(QString key) {
    std::optional<QString> value;
    std::exception_ptr keychainError;
    bool keychainMissing = false;
    try {
        QCoro::Task<std::optional<QString>> reading = m_keychain->read(key);
        value = co_await std::move(reading);
    } catch (const SecureStoreUnavailable&) {
        // No keychain on this system: it holds nothing, and nothing can be moved into it.
        keychainMissing = true;
    } catch (...) {
        keychainError = std::current_exception();
    }
    if (keychainMissing) {
        QCoro::Task<std::optional<QString>> reading = m_fallback->readSeed();
        co_return co_await std::move(reading);
    }
    if (!keychainError && value)
        co_return value;

    const std::optional<QString> fallback = co_await m_fallback->readSeed();
    if (keychainError && !fallback)
        std::rethrow_exception(keychainError);
    if (!keychainError && fallback) {
        try {
            QCoro::Task<void> moving = m_keychain->write(key, *fallback);
            co_await std::move(moving);
            co_await m_fallback->remove();
        } catch (...) {
            // The file stays and is moved on a later read.
        }
    }
    co_return fallback;
}

QCoro::Task<void> SeedVault::write(QString key, QString value) {
    bool stored = false;
    try {
        QCoro::Task<void> writing = m_keychain->write(key, value);
        co_await std::move(writing);
        stored = true;
    } catch (...) {
    }
    if (!stored) {
        QCoro::Task<void> fallingBack = m_fallback->writeSeed(value);
        co_await std::move(fallingBack);
        co_return;
    }
    try {
        co_await m_fallback->remove();
    } catch (...) {
    }
}

QCoro::Task<void> SeedVault::remove(QString key) {
    try {
        QCoro::Task<void> removing = m_keychain->remove(key);
        co_await std::move(removing);
    } catch (...) {
    }
    co_await m_fallback->remove();
}

} // namespace norvane::foundation
