/*
 * Keeps preferences as one JSON object in memory and rewrites the whole file after every change.
 * open() reads the file once; after that the getters answer from m_values, while the setters
 * change m_values and then call persist(). Failures are reported in different ways: a value of the
 * wrong type throws, a damaged file is set aside for an empty store, and a failed write yields
 * false.
 */
#include "foundation/prefs/key_value_store.h"

#include "foundation/async/retrying_memo.h"
#include "foundation/files/app_path.h"
#include "foundation/files/damaged_file.h"
#include "foundation/files/file_system_error.h"
#include "foundation/log/app_logger.h"
#include "foundation/protection/crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norvane::foundation {

namespace {
using Json = nlohmann::ordered_json;

// The pointer leads into the JSON object itself, so use it before the next change to the store. A
// null pointer means the key is absent; a stored JSON null gives a real pointer.
const Json* find(const Json& values, const QString& key) {
    const auto it = values.find(key.toStdString());
    return it == values.end() ? nullptr : &*it;
}

QString mismatch(const QString& key, const char* expected) {
    return QStringLiteral("stored value of \"%1\" is not %2").arg(key, QLatin1String(expected));
}
} // namespace

KeyValueStore::KeyValueStore(QString path, Json values, AtomicFileWriter& writer)
    : m_path(std::move(path)), m_values(std::move(values)), m_writer(writer) {}

QCoro::Task<std::shared_ptr<KeyValueStore>> KeyValueStore::open(QString path,
                                                                AtomicFileWriter& writer) {
    Json values = Json::object();
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one. The second test sends such a link
    // through the read as well, rather than taking it for a store that was never written.
    if (info.exists() || info.isSymLink()) {
        std::optional<QString> damage;
        try {
            const QByteArray bytes = co_await readFileBytes(path);
            // The final false turns parse exceptions off: bad text, an empty file included, comes
            // back as a discarded value, which is tested next.
            values =
                Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
            if (values.is_discarded())
                damage = QStringLiteral("not JSON");
            else if (!values.is_object())
                damage = QStringLiteral("not a JSON object");
        } catch (const FileSystemError& error) {
            damage = error.toString();
        }
        // A damaged store never stops the app: it is kept aside and the app starts afresh.
        if (damage) {
            setAsideDamagedFile(path, *damage);
            // values may by now be discarded or, say, an array, and the rest of the class relies
            // on an object.
            values = Json::object();
        }
    }
    co_return std::make_shared<KeyValueStore>(std::move(path), std::move(values), writer);
}

QCoro::Task<std::shared_ptr<KeyValueStore>> KeyValueStore::shared() {
    static RetryingMemo<std::shared_ptr<KeyValueStore>> store;
    // The lambda captures nothing on purpose of lifetime: a coroutine's captures live in the
    // closure object, not in its frame, and might be gone when it resumes after a co_await.
    return store.get([]() -> QCoro::Task<std::shared_ptr<KeyValueStore>> {
        const QString dir = co_await AppPath::instance().dataDirectory();
        QCoro::Task<std::shared_ptr<KeyValueStore>> opening =
            open(QDir::cleanPath(dir + u'/' + QLatin1String(fileName)));
        co_return co_await std::move(opening);
    });
}

KeyValueStoreProvider sharedKeyValueStore() {
    return [] { return KeyValueStore::shared(); };
}

// Empty only when the key is absent. Any stored value that is not a string throws, JSON null
// included; getBool follows the same rule for booleans.
std::optional<QString> KeyValueStore::getString(const QString& key) const {
    const Json* value = find(m_values, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw ValueTypeError(mismatch(key, "a text"));
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> KeyValueStore::getBool(const QString& key) const {
    const Json* value = find(m_values, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw ValueTypeError(mismatch(key, "a boolean"));
    return value->get<bool>();
}

std::optional<Json> KeyValueStore::value(const QString& key) const {
    const Json* found = find(m_values, key);
    return found ? std::optional<Json>(*found) : std::nullopt;
}

bool KeyValueStore::containsKey(const QString& key) const {
    return find(m_values, key) != nullptr;
}

// The ordered JSON type keeps insertion order: keys come as they stood in the file, new ones last,
// and overwriting a value does not move its key.
QStringList KeyValueStore::keys() const {
    QStringList out;
    for (const auto& [key, value] : m_values.items())
        out << QString::fromStdString(key);
    return out;
}

// Not a coroutine itself: memory is changed during the call, so a getter sees the new value at
// once, and the returned task reports only on the disk write.
QCoro::Task<bool> KeyValueStore::setString(QString key, QString value) {
    m_values[key.toStdString()] = value.toStdString();
    return persist();
}

QCoro::Task<bool> KeyValueStore::setBool(QString key, bool value) {
    m_values[key.toStdString()] = value;
    return persist();
}

QCoro::Task<bool> KeyValueStore::remove(QString key) {
    // Erasing an absent key does nothing in memory, but the file is still written.
    m_values.erase(key.toStdString());
    return persist();
}

QCoro::Task<bool> KeyValueStore::clear() {
    // An empty object, not a null value, because open() would treat a file holding null as
    // damaged.
    m_values = Json::object();
    return persist();
}

// Needs a store owned by a shared_ptr, as open() creates it; shared_from_this() throws otherwise.
QCoro::Task<bool> KeyValueStore::persist() {
    // The snapshot is taken now: writes queue in call order, so the last one holds the latest
    // state. The store stays alive until its write has landed.
    auto self = shared_from_this();
    const QByteArray bytes = QByteArray::fromStdString(m_values.dump());
    try {
        // The file holds sealed values and markers: private from the start.
        QCoro::Task<void> writing = m_writer.write(m_path, bytes, 0600);
        co_await std::move(writing);
        co_return true;
    } catch (...) {
        // The exception ends here, so a caller learns of the failure from false alone. The change
        // stays in m_values, and since each write carries the full state, the next one that
        // succeeds brings it to disk.
        AppLogger::log(QStringLiteral("KeyValueStore: writing the preferences file failed: ") +
                           describeError(std::current_exception()),
                       LogLevel::warning);
        co_return false;
    }
}

} // namespace norvane::foundation
