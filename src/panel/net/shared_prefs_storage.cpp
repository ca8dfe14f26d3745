#include "panel/net/shared_prefs_storage.h"

namespace norvane::panel {

namespace {

const QString readOp = QStringLiteral("read");
const QString writeOp = QStringLiteral("write");
const QString deleteOp = QStringLiteral("delete");

template <typename T>
StorageResult<T> failed(const QString& message, const QString& operation, const QString& key) {
    return StorageResult<T>::failure(
        XBoardStorageException(message, operation, key, std::current_exception()));
}

// Runs one store call; any failure of it becomes the Failure of the row.
template <typename T, typename Call>
QCoro::Task<StorageResult<T>> guarded(QString message, QString operation, QString key, Call call) {
    std::optional<StorageResult<T>> result;
    try {
        QCoro::Task<T> calling = call();
        result = StorageResult<T>::success(co_await std::move(calling));
    } catch (...) {
        result = failed<T>(message, operation, key);
    }
    co_return *result;
}

template <typename T> QCoro::Task<T> ready(T value) {
    co_return value;
}

} // namespace

SharedPrefsStorage::SharedPrefsStorage(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store)) {}

QCoro::Task<StorageResult<bool>> SharedPrefsStorage::writeBool(QString key, bool value) {
    return guarded<bool>(QStringLiteral("保存布尔值失败"), writeOp, key,
                         [store = m_store, key, value] { return store->setBool(key, value); });
}

QCoro::Task<StorageResult<std::optional<bool>>> SharedPrefsStorage::readBool(QString key) {
    return guarded<std::optional<bool>>(
        QStringLiteral("读取布尔值失败"), readOp, key,
        [store = m_store, key] { return ready(store->getBool(key)); });
}

QCoro::Task<StorageResult<bool>> SharedPrefsStorage::writeString(QString key, QString value) {
    return guarded<bool>(QStringLiteral("保存字符串失败"), writeOp, key,
                         [store = m_store, key, value] { return store->setString(key, value); });
}

QCoro::Task<StorageResult<std::optional<QString>>> SharedPrefsStorage::readString(QString key) {
    return guarded<std::optional<QString>>(
        QStringLiteral("读取字符串失败"), readOp, key,
        [store = m_store, key] { return ready(store->getString(key)); });
}

QCoro::Task<StorageResult<bool>> SharedPrefsStorage::remove(QString key) {
    return guarded<bool>(QStringLiteral("删除键失败"), deleteOp, key,
                         [store = m_store, key] { return store->remove(key); });
}

} // namespace norvane::panel
