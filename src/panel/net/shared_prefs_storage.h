#pragma once

#include "foundation/prefs/key_value_store.h"
#include "panel/net/panel_errors.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

using foundation::KeyValueStore;

// The key-value store with every call turned into a StorageResult: a failing call (or a value
// of another type than the one read) becomes a Failure naming the operation and the key.
class SharedPrefsStorage {
public:
    explicit SharedPrefsStorage(std::shared_ptr<KeyValueStore> store);

    [[nodiscard]] QCoro::Task<StorageResult<bool>> writeBool(QString key, bool value);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<bool>>> readBool(QString key);
    [[nodiscard]] QCoro::Task<StorageResult<bool>> writeString(QString key, QString value);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<QString>>> readString(QString key);
    [[nodiscard]] QCoro::Task<StorageResult<bool>> remove(QString key);

private:
    std::shared_ptr<KeyValueStore> m_store;
};

} // namespace norvane::panel
