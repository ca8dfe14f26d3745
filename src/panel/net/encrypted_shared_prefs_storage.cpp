/*
 * Seals JSON values into text kept by a plain storage, and opens them again on reading. A write
 * wraps the value, seals it under a name derived from the key and passes the text to the inner
 * storage. The typed reads go through readDecrypted and then narrow the JSON to text or boolean.
 * Errors of the inner storage and of sealing come back as failed results, while an error in
 * opening ends as null plus a warning.
 */
#include "panel/net/encrypted_shared_prefs_storage.h"

#include "foundation/protection/crypto.h"
#include "foundation/protection/protection_constants.h"

namespace norvane::panel {

using foundation::ValueTypeError;

namespace {

// An exception_ptr can't be inspected directly, so the error is rethrown and sorted by the handler
// that catches it. Only a type name comes back; the error's own message, which may quote the text
// being parsed, stays out of the log.
QString typeNameOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.typeName();
    } catch (const Json::exception&) {
        return QStringLiteral("FormatError");
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

// T is std::optional<QString> or std::optional<bool>; any other T would land in the boolean
// branch. Null becomes an empty optional, and nothing is converted: a stored text "true" read as a
// boolean throws.
template <typename T> T valueAs(const Json& value, const char* expected) {
    if (value.is_null())
        return std::nullopt;
    if constexpr (std::is_same_v<T, std::optional<QString>>) {
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>());
    } else {
        if (value.is_boolean())
            return value.get<bool>();
    }
    throw ValueTypeError(QStringLiteral("stored value is not %1").arg(QLatin1String(expected)));
}

} // namespace

// The cipher is kept by reference and must outlive this storage, while the inner storage is
// shared.
EncryptedSharedPrefsStorage::EncryptedSharedPrefsStorage(std::shared_ptr<SharedPrefsStorage> inner,
                                                         PreferenceEnvelopeCipher& cipher)
    : m_inner(std::move(inner)), m_cipher(cipher) {}

// Sealing and opening both take their name from here, so the two sides agree on it.
QString EncryptedSharedPrefsStorage::envelopeName(const QString& key) {
    return QString::fromLatin1(foundation::protection::panelStorageNamePrefix) + key;
}

QCoro::Task<StorageResult<bool>> EncryptedSharedPrefsStorage::write(QString key, Json value) {
    std::optional<QString> envelope;
    std::exception_ptr error;
    try {
        Json payload = Json::object();
        // The wrapper gives text, booleans and null one form: true is sealed as {"value":true}.
        // Writing null stores a sealed null and does not remove the key.
        payload["value"] = std::move(value);
        QCoro::Task<QString> sealing =
            m_cipher.encrypt(envelopeName(key), QString::fromStdString(payload.dump()));
        envelope = co_await std::move(sealing);
    } catch (...) {
        error = std::current_exception();
    }
    // Returning here keeps the inner storage untouched, so a failed sealing leaves the earlier
    // entry in place. The caught error travels along as the cause.
    if (error)
        co_return StorageResult<bool>::failure(XBoardStorageException(
            QStringLiteral("Failed to encrypt value before writing to storage"),
            QStringLiteral("write"), key, error));
    // With no error caught, the envelope has been assigned and can be dereferenced.
    QCoro::Task<StorageResult<bool>> writing = m_inner->writeString(key, *envelope);
    co_return co_await std::move(writing);
}

QCoro::Task<StorageResult<Json>> EncryptedSharedPrefsStorage::readDecrypted(QString key) {
    QCoro::Task<StorageResult<std::optional<QString>>> reading = m_inner->readString(key);
    const StorageResult<std::optional<QString>> stored = co_await std::move(reading);
    // A failing storage is reported to the caller, unlike an entry that can't be opened, because
    // here it is unknown whether a value exists.
    if (stored.isFailure())
        co_return StorageResult<Json>::failure(stored.exception());
    // A key with no entry gives null without a warning and without calling the cipher.
    if (!stored.data())
        co_return StorageResult<Json>::success(Json());

    // The stored text stays as it is whatever happens; the next write replaces it.
    std::optional<Json> payload;
    std::exception_ptr error;
    try {
        QCoro::Task<QString> opening = m_cipher.decrypt(*stored.data(), envelopeName(key));
        const QString text = co_await std::move(opening);
        payload = Json::parse(text.toStdString());
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        warnUndecryptable(key, typeNameOf(error));
        co_return StorageResult<Json>::success(Json());
    }
    // Text can open and parse yet lack the wrapper, such as a bare true or {"v":1}; looking up
    // "value" there would not be valid on a const or non-object payload.
    if (!payload->is_object() || !payload->contains("value")) {
        warnUndecryptable(key, QStringLiteral("unexpected payload shape after decrypt"));
        co_return StorageResult<Json>::success(Json());
    }
    co_return StorageResult<Json>::success((*payload)["value"]);
}

QCoro::Task<StorageResult<std::optional<QString>>>
EncryptedSharedPrefsStorage::readString(QString key) {
    QCoro::Task<StorageResult<Json>> reading = readDecrypted(key);
    const StorageResult<Json> result = co_await std::move(reading);
    co_return result.map(
        [](const Json& v) { return valueAs<std::optional<QString>>(v, "a text"); });
}

QCoro::Task<StorageResult<std::optional<bool>>> EncryptedSharedPrefsStorage::readBool(QString key) {
    QCoro::Task<StorageResult<Json>> reading = readDecrypted(key);
    const StorageResult<Json> result = co_await std::move(reading);
    co_return result.map(
        [](const Json& v) { return valueAs<std::optional<bool>>(v, "a boolean"); });
}

QCoro::Task<StorageResult<bool>> EncryptedSharedPrefsStorage::remove(QString key) {
    return m_inner->remove(std::move(key));
}

// Logs the key and the reason, but neither the stored nor the opened text.
void EncryptedSharedPrefsStorage::warnUndecryptable(const QString& key,
                                                    const QString& reason) const {
    m_log.warning(QStringLiteral("[EncryptedSharedPrefsStorage] stored value for key=\"") + key +
                  QStringLiteral("\" could not be decrypted (") + reason +
                  QStringLiteral("); treating as absent rather than failing."));
}

// The store is awaited before the storage is built around it. A null cipher selects the panel's
// own instance; a cipher passed in must live as long as the returned storage.
QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>>
xboardStorage(KeyValueStoreProvider store, PreferenceEnvelopeCipher* cipher) {
    QCoro::Task<std::shared_ptr<KeyValueStore>> obtaining = store();
    auto plain = std::make_shared<SharedPrefsStorage>(co_await std::move(obtaining));
    co_return std::make_shared<EncryptedSharedPrefsStorage>(
        std::move(plain), cipher ? *cipher : PreferenceEnvelopeCipher::panelInstance());
}

} // namespace norvane::panel
