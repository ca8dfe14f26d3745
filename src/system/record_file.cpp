/*
 * Reads, replaces, deletes and sets aside one file at a fixed path, as raw bytes or as JSON. The
 * JSON calls sit on top of the byte calls, so both share the same handling of a missing file and
 * of errors. No contents are kept in memory: each read goes to disk again.
 */
#include "system/record_file.h"

#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file_writer.h"

#include <QFile>

namespace norvane::system {

using foundation::AppError;

QCoro::Task<std::optional<QByteArray>> RecordFile::read() const {
    QFile file(m_path);
    if (!file.exists())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("RECORD_FILE_READ_FAILED"),
                       QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString()));
    co_return file.readAll();
}

QCoro::Task<std::optional<nlohmann::ordered_json>> RecordFile::readJson() const {
    const std::optional<QByteArray> bytes = co_await read();
    if (!bytes)
        co_return std::nullopt;
    // With exceptions turned off, malformed text comes back as a discarded value. An empty file
    // counts as malformed, not as missing.
    co_return nlohmann::ordered_json::parse(bytes->constData(), bytes->constData() + bytes->size(),
                                            nullptr, false);
}

QCoro::Task<> RecordFile::write(QByteArray bytes) const {
    co_await foundation::writeFileAtomically(m_path, std::move(bytes));
}

QCoro::Task<> RecordFile::writeJson(const nlohmann::ordered_json& json) const {
    co_await write(QByteArray::fromStdString(json.dump()));
}

QCoro::Task<> RecordFile::remove() const {
    QFile file(m_path);
    if (file.exists() && !file.remove())
        throw AppError(QStringLiteral("RECORD_FILE_DELETE_FAILED"),
                       QStringLiteral("Cannot delete %1: %2").arg(m_path, file.errorString()));
    co_return;
}

QCoro::Task<QString> RecordFile::moveAside() const {
    const QString aside = asidePath();
    // QFile::rename does not overwrite an existing target, so an older aside file has to go first.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        throw AppError(QStringLiteral("RECORD_FILE_DELETE_FAILED"),
                       QStringLiteral("Cannot move %1 aside").arg(m_path));
    co_return aside;
}

} // namespace norvane::system
