#pragma once

#include "foundation/log/tagged_logger.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/protection/preference_envelope_cipher.h"
#include "foundation/records/json_codec.h"
#include "panel/net/panel_errors.h"
#include "panel/net/shared_prefs_storage.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

using foundation::Json;
using foundation::KeyValueStoreProvider;
using foundation::PreferenceEnvelopeCipher;
using foundation::sharedKeyValueStore;
using foundation::TaggedLogger;

// The panel client's storage: every value is sealed as {"value": v} under the envelope name
// "xboard:" + key and stored under the key itself. A value that cannot be opened — damaged,
// sealed on another device, or unreadable because the data-protection key fails — reads as
// absent with a warning, so a broken entry never blocks sign-in or start-up.
class EncryptedSharedPrefsStorage {
public:
    EncryptedSharedPrefsStorage(std::shared_ptr<SharedPrefsStorage> inner,
                                PreferenceEnvelopeCipher& cipher);

    [[nodiscard]] static QString envelopeName(const QString& key);

    // The value is a text, a boolean or null.
    [[nodiscard]] QCoro::Task<StorageResult<bool>> write(QString key, Json value);
    // The stored value of any JSON type; null stands for none.
    [[nodiscard]] QCoro::Task<StorageResult<Json>> readDecrypted(QString key);
    // A stored value of another type raises ValueTypeError.
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<QString>>> readString(QString key);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<bool>>> readBool(QString key);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<QString>>> read(QString key) {
        return readString(std::move(key));
    }
    // Removes the key as stored; nothing is opened or derived.
    [[nodiscard]] QCoro::Task<StorageResult<bool>> remove(QString key);

private:
    void warnUndecryptable(const QString& key, const QString& reason) const;

    std::shared_ptr<SharedPrefsStorage> m_inner;
    PreferenceEnvelopeCipher& m_cipher;
    TaggedLogger m_log{QStringLiteral("encrypted_shared_prefs_storage")};
};

// A new storage over the process-wide key-value store (obtained once and shared) and the panel
// client's cipher; every storage built this way reads the others' writes.
[[nodiscard]] QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>>
xboardStorage(KeyValueStoreProvider store = sharedKeyValueStore(),
              PreferenceEnvelopeCipher* cipher = nullptr);

} // namespace norvane::panel
