#include "foundation/protection/secure_store.h"

#include "foundation/log/app_logger.h"

#include <QSysInfo>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace norvane::foundation {

namespace {

template <typename JobT> JobT* prepare(JobT* job, const QString& key) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Waits for the job's end; the job deletes itself after its finished signal.
QCoro::Task<std::pair<QKeychain::Error, QString>> finish(QKeychain::Job* job) {
    auto done = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(done);
    co_return std::make_pair(job->error(), job->errorString());
}

// A failure of the job itself, classified: a backend that does not exist is not a failed read.
[[noreturn]] void fail(QKeychain::Error error, const QString& what, const QString& text) {
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        throw SecureStoreUnavailable(QStringLiteral("no keychain backend: ") + text);
    throw SecureStoreError(what + text);
}

} // namespace

void KeychainSecureStore::requireBackend() const {
    // Outside macOS the keychain is the desktop's secret service, reached over the session bus;
    // without a bus there is nothing to ask.
    if (QSysInfo::productType() == QLatin1String("macos") ||
        !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    static const bool logged = [] {
        AppLogger::log(QStringLiteral("Keychain unavailable: no session bus for the secret "
                                      "service; the data-protection seed is kept in its "
                                      "fallback file"),
                       LogLevel::warning);
        return true;
    }();
    (void)logged;
    throw SecureStoreUnavailable(QStringLiteral("no session bus for the secret service"));
}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    requireBackend();
    auto* job = prepare(new QKeychain::ReadPasswordJob(m_service), key);
    QString value;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &value] {
        if (job->error() == QKeychain::NoError)
            value = job->textData();
    });
    const auto [error, text] = co_await finish(job);
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        fail(error, QStringLiteral("keychain read failed: "), text);
    co_return value;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    requireBackend();
    auto* job = prepare(new QKeychain::WritePasswordJob(m_service), key);
    job->setTextData(value);
    const auto [error, text] = co_await finish(job);
    if (error != QKeychain::NoError)
        fail(error, QStringLiteral("keychain write failed: "), text);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    requireBackend();
    auto* job = prepare(new QKeychain::DeletePasswordJob(m_service), key);
    const auto [error, text] = co_await finish(job);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        fail(error, QStringLiteral("keychain delete failed: "), text);
}

} // namespace norvane::foundation
