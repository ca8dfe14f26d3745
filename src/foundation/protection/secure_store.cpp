#include "foundation/protection/secure_store.h"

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

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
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
        throw SecureStoreError(QStringLiteral("keychain read failed: ") + text);
    co_return value;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto* job = prepare(new QKeychain::WritePasswordJob(m_service), key);
    job->setTextData(value);
    const auto [error, text] = co_await finish(job);
    if (error != QKeychain::NoError)
        throw SecureStoreError(QStringLiteral("keychain write failed: ") + text);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    auto* job = prepare(new QKeychain::DeletePasswordJob(m_service), key);
    const auto [error, text] = co_await finish(job);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw SecureStoreError(QStringLiteral("keychain delete failed: ") + text);
}

} // namespace norvane::foundation
