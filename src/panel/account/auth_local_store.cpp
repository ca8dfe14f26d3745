#include "panel/account/auth_local_store.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

namespace norvane::panel {

namespace {

QString keyOf(const char* key) {
    return QString::fromLatin1(key);
}

XBoardStorageException unavailable(const QString& operation, const QString& key) {
    return XBoardStorageException(QStringLiteral("the panel storage is not available"), operation,
                                  key);
}

} // namespace

QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>> AuthLocalStore::open() {
    try {
        auto opening = m_storage();
        co_return co_await std::move(opening);
    } catch (...) {
        co_return std::shared_ptr<EncryptedSharedPrefsStorage>();
    }
}

QCoro::Task<bool> AuthLocalStore::write(QString key, Json value) {
    auto opening = open();
    const auto storage = co_await std::move(opening);
    if (!storage)
        co_return false;
    auto writing = storage->write(std::move(key), std::move(value));
    const auto written = co_await std::move(writing);
    co_return written.isSuccess() && written.data();
}

QCoro::Task<bool> AuthLocalStore::remove(QString key) {
    auto opening = open();
    const auto storage = co_await std::move(opening);
    if (!storage)
        co_return false;
    auto removing = storage->remove(std::move(key));
    const auto removed = co_await std::move(removing);
    co_return removed.isSuccess() && removed.data();
}

QCoro::Task<StorageResult<std::optional<QString>>> AuthLocalStore::readString(QString key) {
    auto opening = open();
    const auto storage = co_await std::move(opening);
    if (!storage)
        co_return StorageResult<std::optional<QString>>::failure(
            unavailable(QStringLiteral("read"), key));
    auto reading = storage->readString(std::move(key));
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> AuthLocalStore::readText(QString key) {
    auto reading = readString(std::move(key));
    const auto stored = co_await std::move(reading);
    co_return stored.isSuccess() ? stored.data() : std::nullopt;
}

QCoro::Task<bool> AuthLocalStore::saveCredentials(QString email, QString password, bool remember) {
    auto emailWrite = write(keyOf(savedEmailKey), Json(email.toStdString()));
    auto passwordWrite =
        write(keyOf(savedPasswordKey), Json(remember ? password.toStdString() : std::string()));
    auto flagWrite = write(keyOf(rememberKey), Json(remember));
    const bool emailDone = co_await std::move(emailWrite);
    const bool passwordDone = co_await std::move(passwordWrite);
    const bool flagDone = co_await std::move(flagWrite);
    co_return emailDone&& passwordDone&& flagDone;
}

QCoro::Task<std::optional<QString>> AuthLocalStore::loadSavedEmail() {
    auto reading = readText(keyOf(savedEmailKey));
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> AuthLocalStore::loadSavedPassword() {
    auto reading = readText(keyOf(savedPasswordKey));
    co_return co_await std::move(reading);
}

QCoro::Task<bool> AuthLocalStore::loadRememberFlag() {
    auto opening = open();
    const auto storage = co_await std::move(opening);
    if (!storage)
        co_return false;
    auto reading = storage->readBool(keyOf(rememberKey));
    const auto stored = co_await std::move(reading);
    co_return stored.isSuccess() && stored.data().value_or(false);
}

QCoro::Task<StorageResult<bool>> AuthLocalStore::saveUserEmail(QString email) {
    auto opening = open();
    const auto storage = co_await std::move(opening);
    if (!storage)
        co_return StorageResult<bool>::failure(
            unavailable(QStringLiteral("write"), keyOf(userEmailKey)));
    auto writing = storage->write(keyOf(userEmailKey), Json(email.toStdString()));
    co_return co_await std::move(writing);
}

QCoro::Task<StorageResult<std::optional<QString>>> AuthLocalStore::readUserEmail() {
    return readString(keyOf(userEmailKey));
}

QCoro::Task<bool> AuthLocalStore::clearUserData() {
    auto email = remove(keyOf(userEmailKey));
    auto info = remove(keyOf(userInfoKey));
    auto subscription = remove(keyOf(subscriptionInfoKey));
    const bool emailDone = co_await std::move(email);
    const bool infoDone = co_await std::move(info);
    const bool subscriptionDone = co_await std::move(subscription);
    co_return emailDone&& infoDone&& subscriptionDone;
}

} // namespace norvane::panel
