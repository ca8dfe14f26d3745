#pragma once

#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"
#include "foundation/files/background_job.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/protection/preference_envelope_cipher.h"

#include <QHash>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

namespace preference_codes {
inline const QString decryptFailed = QStringLiteral("BOOTSTRAP_PREFERENCES_DECRYPT_FAILED");
inline const QString invalidJson = QStringLiteral("BOOTSTRAP_PREFERENCES_INVALID_JSON");
inline const QString invalidSchema = QStringLiteral("BOOTSTRAP_PREFERENCES_INVALID_SCHEMA");
} // namespace preference_codes

// The read and save paths of the stored records: values sealed under an envelope name (or
// plain), decoded off the interface thread, with concurrent reads of one key sharing one read.
// A value that cannot be opened or decoded is quarantined — reported, its first damaged copy
// kept under key + ".corrupt", the key removed — and reads as none, so it never stops the app.
// A failure of the data-protection key is not damaged data: it ends the read unchanged.
class PreferencesStore : public std::enable_shared_from_this<PreferencesStore> {
public:
    // Reports one quarantine (the start-up event log records it as a failed event).
    using QuarantineRecorder = std::function<QCoro::Task<void>(QString code)>;
    using Json = nlohmann::ordered_json;
    static constexpr const char* corruptSuffix = ".corrupt";

    PreferencesStore(KeyValueStoreProvider store, std::shared_ptr<PreferenceEnvelopeCipher> cipher,
                     QuarantineRecorder recorder,
                     JobExecutor decodeExecutor = threadPoolExecutor());

    // The store is obtained once, on first use; a failure to obtain it is kept for the life of
    // this object (every read gives none, every write false).
    [[nodiscard]] QCoro::Task<std::shared_ptr<KeyValueStore>> store();
    [[nodiscard]] QCoro::Task<bool> isStoreAvailable();

    // The record under the key: opened under the envelope name when one is given, then decoded
    // from a JSON object by the decoder. None when the store is unavailable, the key is absent
    // or the value was quarantined.
    template <typename T>
    [[nodiscard]] QCoro::Task<std::optional<T>> readCached(QString key, std::optional<QString> name,
                                                           std::function<T(const Json&)> decoder) {
        QCoro::Task<std::optional<std::any>> reading = readShared(
            std::move(key), std::move(name),
            [decoder = std::move(decoder)](const Json& json) { return std::any(decoder(json)); });
        const std::optional<std::any> value = co_await std::move(reading);
        if (!value)
            co_return std::nullopt;
        co_return std::any_cast<T>(*value);
    }

    // Seals the text under the name and stores it under the key; false when the store is
    // unavailable or did not take the value. Saves of one key are latest-wins: a save whose
    // sealing ends after a newer save of the key started writes nothing and answers the newer
    // save's result, so an older snapshot never lands after a newer one.
    [[nodiscard]] QCoro::Task<bool> saveSealed(QString key, QString name, QString plaintext);

    // A value of another type than boolean reads as none.
    [[nodiscard]] QCoro::Task<std::optional<bool>> readBool(QString key);
    [[nodiscard]] QCoro::Task<bool> writeBool(QString key, bool value);
    // Nothing happens when the store is unavailable.
    [[nodiscard]] QCoro::Task<bool> remove(QString key);

private:
    using Decoder = std::function<std::any(const Json&)>;
    struct InFlight {
        quint64 id = 0;
        SharedTask<std::optional<std::any>> read;
    };
    struct SaveSlot {
        qint64 generation = 0;
        Completer<bool> latest;
    };

    [[nodiscard]] QCoro::Task<std::optional<std::any>>
    readShared(QString key, std::optional<QString> name, Decoder decoder);
    [[nodiscard]] QCoro::Task<std::optional<std::any>>
    readTracked(QString key, quint64 id, std::optional<QString> name, Decoder decoder);
    [[nodiscard]] QCoro::Task<std::optional<std::any>>
    readAndDecode(QString key, std::optional<QString> name, Decoder decoder);
    [[nodiscard]] QCoro::Task<void> quarantine(QString code, QString key,
                                               std::shared_ptr<KeyValueStore> store, QString raw);
    [[nodiscard]] QCoro::Task<bool> sealAndWrite(QString key, QString name, QString plaintext,
                                                 qint64 generation);

    KeyValueStoreProvider m_storeProvider;
    std::shared_ptr<PreferenceEnvelopeCipher> m_cipher;
    QuarantineRecorder m_recorder;
    JobExecutor m_decodeExecutor;
    std::optional<SharedTask<std::shared_ptr<KeyValueStore>>> m_store;
    QHash<QString, InFlight> m_inFlight;
    quint64 m_nextReadId = 0;
    QHash<QString, SaveSlot> m_saves;
};

} // namespace norvane::foundation
