#include "foundation/prefs/preferences_store.h"

#include "foundation/protection/crypto.h"

namespace norvane::foundation {

namespace codes = preference_codes;

namespace {

QCoro::Task<std::shared_ptr<KeyValueStore>> obtainQuietly(KeyValueStoreProvider provider) {
    try {
        QCoro::Task<std::shared_ptr<KeyValueStore>> obtaining = provider();
        co_return co_await std::move(obtaining);
    } catch (...) {
        // An unavailable store reads as empty and refuses writes; the reason is not reported.
        co_return std::shared_ptr<KeyValueStore>();
    }
}

enum class Parsed { object, notJson, notObject };
struct ParseOutcome {
    Parsed kind = Parsed::object;
    nlohmann::ordered_json json;
};

} // namespace

PreferencesStore::PreferencesStore(KeyValueStoreProvider store,
                                   std::shared_ptr<PreferenceEnvelopeCipher> cipher,
                                   QuarantineRecorder recorder, JobExecutor decodeExecutor)
    : m_storeProvider(std::move(store)), m_cipher(std::move(cipher)),
      m_recorder(std::move(recorder)), m_decodeExecutor(std::move(decodeExecutor)) {}

QCoro::Task<std::shared_ptr<KeyValueStore>> PreferencesStore::store() {
    if (!m_store)
        m_store.emplace(obtainQuietly(m_storeProvider));
    return m_store->get();
}

QCoro::Task<bool> PreferencesStore::isStoreAvailable() {
    const auto kv = co_await store();
    co_return kv != nullptr;
}

QCoro::Task<std::optional<std::any>>
PreferencesStore::readShared(QString key, std::optional<QString> name, Decoder decoder) {
    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.cend())
        return it->read.get();
    const quint64 id = ++m_nextReadId;
    SharedTask<std::optional<std::any>> read(
        readTracked(key, id, std::move(name), std::move(decoder)));
    // A read that ended at once (no store, no value) has nothing to share.
    if (!read.isDone())
        m_inFlight.insert(key, InFlight{id, read});
    return read.get();
}

QCoro::Task<std::optional<std::any>> PreferencesStore::readTracked(QString key, quint64 id,
                                                                   std::optional<QString> name,
                                                                   Decoder decoder) {
    auto self = shared_from_this();
    std::exception_ptr error;
    std::optional<std::any> value;
    try {
        QCoro::Task<std::optional<std::any>> reading =
            readAndDecode(key, std::move(name), std::move(decoder));
        value = co_await std::move(reading);
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever the outcome, the next read goes to the store again.
    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.cend() && it->id == id)
        m_inFlight.erase(it);
    if (error)
        std::rethrow_exception(error);
    co_return value;
}

QCoro::Task<std::optional<std::any>>
PreferencesStore::readAndDecode(QString key, std::optional<QString> name, Decoder decoder) {
    const auto kv = co_await store();
    if (!kv)
        co_return std::nullopt;
    const std::optional<nlohmann::ordered_json> stored = kv->value(key);
    if (!stored)
        co_return std::nullopt;
    const QString raw = stored->is_string() ? QString::fromStdString(stored->get<std::string>())
                                            : QString::fromStdString(stored->dump());
    if (!stored->is_string()) {
        // Not even a text: damaged like any value that fails to decode.
        QCoro::Task<void> quarantining = quarantine(codes::invalidSchema, key, kv, raw);
        co_await std::move(quarantining);
        co_return std::nullopt;
    }

    QString text = raw;
    if (name) {
        bool damaged = false;
        try {
            QCoro::Task<QString> opening = m_cipher->decrypt(raw, *name);
            text = co_await std::move(opening);
        } catch (const FormatError&) {
            damaged = true;
        } catch (const AuthenticationError&) {
            damaged = true;
        }
        if (damaged) {
            QCoro::Task<void> quarantining = quarantine(codes::decryptFailed, key, kv, raw);
            co_await std::move(quarantining);
            co_return std::nullopt;
        }
    }

    QCoro::Task<ParseOutcome> parsing =
        runBlocking<ParseOutcome>(m_decodeExecutor, [bytes = text.toStdString()] {
            ParseOutcome out;
            out.json = nlohmann::ordered_json::parse(bytes, nullptr, false);
            if (out.json.is_discarded())
                out.kind = Parsed::notJson;
            else if (!out.json.is_object())
                out.kind = Parsed::notObject;
            return out;
        });
    const ParseOutcome parsed = co_await std::move(parsing);
    if (parsed.kind != Parsed::object) {
        QCoro::Task<void> quarantining =
            quarantine(parsed.kind == Parsed::notJson ? codes::invalidJson : codes::invalidSchema,
                       key, kv, raw);
        co_await std::move(quarantining);
        co_return std::nullopt;
    }

    std::optional<std::any> record;
    try {
        record = decoder(parsed.json);
    } catch (...) {
    }
    if (!record) {
        QCoro::Task<void> quarantining = quarantine(codes::invalidSchema, key, kv, raw);
        co_await std::move(quarantining);
        co_return std::nullopt;
    }
    co_return record;
}

QCoro::Task<void> PreferencesStore::quarantine(QString code, QString key,
                                               std::shared_ptr<KeyValueStore> kv, QString raw) {
    if (m_recorder) {
        QCoro::Task<void> recording = m_recorder(code);
        co_await std::move(recording);
    }
    // The first damaged value of a key is the one kept.
    const QString copyKey = key + QLatin1String(corruptSuffix);
    if (!kv->containsKey(copyKey)) {
        QCoro::Task<bool> copying = kv->setString(copyKey, raw);
        (void)co_await std::move(copying);
    }
    QCoro::Task<bool> removing = kv->remove(key);
    (void)co_await std::move(removing);
}

QCoro::Task<bool> PreferencesStore::saveSealed(QString key, QString name, QString plaintext) {
    SaveSlot& slot = m_saves[key];
    const qint64 generation = ++slot.generation;
    slot.latest = Completer<bool>();
    Completer<bool> mine = slot.latest;
    std::exception_ptr error;
    bool stored = false;
    try {
        QCoro::Task<bool> saving =
            sealAndWrite(key, std::move(name), std::move(plaintext), generation);
        stored = co_await std::move(saving);
    } catch (...) {
        error = std::current_exception();
    }
    // Older saves waiting on this one hear the same outcome.
    if (error) {
        mine.completeError(error);
        std::rethrow_exception(error);
    }
    mine.complete(stored);
    co_return stored;
}

QCoro::Task<bool> PreferencesStore::sealAndWrite(QString key, QString name, QString plaintext,
                                                 qint64 generation) {
    auto self = shared_from_this();
    const auto kv = co_await store();
    // Sealed even when the store is unavailable, so a failing key still reaches the caller.
    QCoro::Task<QString> sealing = m_cipher->encrypt(std::move(name), std::move(plaintext));
    const QString envelope = co_await std::move(sealing);
    if (!kv)
        co_return false;
    const SaveSlot& slot = m_saves[key];
    if (slot.generation != generation) {
        // A newer save of this key started meanwhile: its result is ours.
        QCoro::Task<bool> newer = slot.latest.wait();
        co_return co_await std::move(newer);
    }
    QCoro::Task<bool> writing = kv->setString(key, envelope);
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<bool>> PreferencesStore::readBool(QString key) {
    const auto kv = co_await store();
    if (!kv)
        co_return std::nullopt;
    try {
        co_return kv->getBool(key);
    } catch (const ValueTypeError&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> PreferencesStore::writeBool(QString key, bool value) {
    const auto kv = co_await store();
    if (!kv)
        co_return false;
    QCoro::Task<bool> writing = kv->setBool(key, value);
    co_return co_await std::move(writing);
}

QCoro::Task<bool> PreferencesStore::remove(QString key) {
    const auto kv = co_await store();
    if (!kv)
        co_return false;
    QCoro::Task<bool> removing = kv->remove(key);
    co_return co_await std::move(removing);
}

} // namespace norvane::foundation
