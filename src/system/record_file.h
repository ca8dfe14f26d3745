#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace norvane::system {

// One small record file in the app's data directory. Writes replace the file atomically, so a
// crash leaves either the old or the new record, never a torn one.
class RecordFile {
public:
    explicit RecordFile(QString path) : m_path(std::move(path)) {}

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QString asidePath() const { return m_path + QStringLiteral(".damaged"); }

    // None when there is no file. File system failures raise AppError RECORD_FILE_READ_FAILED.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> read() const;
    // The file's JSON value; a file that is not JSON gives a discarded value (is_discarded()).
    [[nodiscard]] QCoro::Task<std::optional<nlohmann::ordered_json>> readJson() const;
    QCoro::Task<> write(QByteArray bytes) const;
    QCoro::Task<> writeJson(const nlohmann::ordered_json& json) const;
    // Removes the file if it exists (RECORD_FILE_DELETE_FAILED otherwise).
    QCoro::Task<> remove() const;
    // Renames a file that cannot be read as a record to asidePath(), replacing an older one, so
    // it is kept for a look but no longer read. Gives the new path.
    QCoro::Task<QString> moveAside() const;

private:
    QString m_path;
};

} // namespace norvane::system
