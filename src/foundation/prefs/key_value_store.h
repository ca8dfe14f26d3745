#pragma once

#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file_writer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// A stored value read as another type than it holds.
class ValueTypeError : public AppError {
public:
    explicit ValueTypeError(QString message)
        : AppError(QStringLiteral("VALUE_TYPE_MISMATCH"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("TypeError"); }
};

// The app's key-value preferences: one JSON object in a private file of the data directory,
// held in memory and rewritten whole through the atomic writer on every change. Values keep
// their JSON type (text or boolean). Reads answer from memory; each write or removal reports
// whether its file write succeeded. Writes land in call order, so the file always ends with
// the latest state.
class KeyValueStore : public std::enable_shared_from_this<KeyValueStore> {
public:
    // Distinct from the preference and configuration files of older versions, which the privacy
    // reset deletes.
    static constexpr const char* fileName = "norvane_preferences.json";

    // A missing file is an empty store. A file that cannot be read as the store (unreadable, no
    // JSON object, a directory) is moved aside (`setAsideDamagedFile`) and the store starts
    // empty; fails with FileSystemError only when that move fails.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<KeyValueStore>>
    open(QString path, AtomicFileWriter& writer = AtomicFileWriter::instance());

    // The process-wide store in the data directory, opened once (a failed opening is tried
    // again on the next call).
    [[nodiscard]] static QCoro::Task<std::shared_ptr<KeyValueStore>> shared();

    [[nodiscard]] const QString& path() const { return m_path; }

    // None when absent; ValueTypeError when the key holds another type.
    [[nodiscard]] std::optional<QString> getString(const QString& key) const;
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
    // The value as stored, of whatever JSON type.
    [[nodiscard]] std::optional<nlohmann::ordered_json> value(const QString& key) const;
    [[nodiscard]] bool containsKey(const QString& key) const;
    [[nodiscard]] QStringList keys() const;

    [[nodiscard]] QCoro::Task<bool> setString(QString key, QString value);
    [[nodiscard]] QCoro::Task<bool> setBool(QString key, bool value);
    [[nodiscard]] QCoro::Task<bool> remove(QString key);
    // Removes every key.
    [[nodiscard]] QCoro::Task<bool> clear();

    KeyValueStore(QString path, nlohmann::ordered_json values, AtomicFileWriter& writer);

private:
    [[nodiscard]] QCoro::Task<bool> persist();

    QString m_path;
    nlohmann::ordered_json m_values;
    AtomicFileWriter& m_writer;
};

// How a component obtains its store; the default is the process-wide one.
using KeyValueStoreProvider = std::function<QCoro::Task<std::shared_ptr<KeyValueStore>>()>;
[[nodiscard]] KeyValueStoreProvider sharedKeyValueStore();

} // namespace norvane::foundation
