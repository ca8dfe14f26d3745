#pragma once

#include "foundation/errors/app_error.h"

#include <QString>
#include <optional>

namespace norvane::foundation {

// The operating system's side of a file-system failure: its error number and text.
struct OsError {
    int number = 0;
    QString message;

    [[nodiscard]] static OsError fromErrno(int number);
};

// A file-system operation failed. Carries the path it was about and, when the operating system
// reported it, the OS error; callers classify by the error number, never by the text.
class FileSystemError : public AppError {
public:
    FileSystemError(QString message, QString path, std::optional<OsError> osError = std::nullopt);

    // The failure of a POSIX call that just set errno.
    [[nodiscard]] static FileSystemError fromErrno(const QString& operation, const QString& path,
                                                   int number);

    [[nodiscard]] const QString& path() const noexcept { return m_path; }
    [[nodiscard]] const std::optional<OsError>& osError() const noexcept { return m_osError; }
    [[nodiscard]] QString typeName() const override { return QStringLiteral("FileSystemError"); }
    // "FileSystemError(FILE_SYSTEM_ERROR): message, path = '...' (OS Error: text, errno = N)"
    [[nodiscard]] QString toString() const override;

private:
    QString m_path;
    std::optional<OsError> m_osError;
};

} // namespace norvane::foundation
