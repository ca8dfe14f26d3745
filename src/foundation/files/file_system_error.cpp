/*
 * Builds file-system errors from an errno value and renders them as text, adding the path and the
 * OS part to the base class's text when they are present.
 */
#include "foundation/files/file_system_error.h"

#include <cstring>

namespace norvane::foundation {

OsError OsError::fromErrno(int number) {
    return OsError{number, QString::fromLocal8Bit(std::strerror(number))};
}

FileSystemError::FileSystemError(QString message, QString path, std::optional<OsError> osError)
    : AppError(QStringLiteral("FILE_SYSTEM_ERROR"), std::move(message)), m_path(std::move(path)),
      m_osError(std::move(osError)) {}

// The number is passed in rather than read here, so a caller can save errno before cleanup changes
// it.
FileSystemError FileSystemError::fromErrno(const QString& operation, const QString& path,
                                           int number) {
    return FileSystemError(operation, path, OsError::fromErrno(number));
}

QString FileSystemError::toString() const {
    QString text = AppError::toString();
    if (!m_path.isEmpty())
        text += QStringLiteral(", path = '") + m_path + u'\'';
    // For errno 2 this adds the system's text for the number, then "errno = 2".
    if (m_osError)
        text += QStringLiteral(" (OS Error: ") + m_osError->message + QStringLiteral(", errno = ") +
                QString::number(m_osError->number) + u')';
    return text;
}

} // namespace norvane::foundation
