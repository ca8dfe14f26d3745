/*
 * Renames a damaged file to a free name beside it, logs the move and records it in a process-wide
 * list guarded by a mutex. Taking the records empties the list, so a move is handed out once.
 */
#include "foundation/files/damaged_file.h"

#include "foundation/async/clock.h"
#include "foundation/files/file_system_error.h"
#include "foundation/log/app_logger.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstdio>

namespace norvane::foundation {

namespace {
QMutex setAsideLock;
QList<SetAsideFile> setAside;

// The link check catches a dangling link, which exists() reports as missing but a rename would
// replace.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

QString setAsideDamagedFile(const QString& path, const QString& cause) {
    const QString stamp =
        Clock::current().now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    // A second move of the same path within one second gets the suffix "-2", the next "-3".
    for (int n = 2; taken(aside); ++n)
        aside = path + QStringLiteral(".corrupt-") + stamp + u'-' + QString::number(n);
    if (std::rename(path.toLocal8Bit().constData(), aside.toLocal8Bit().constData()) != 0)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot move the damaged file aside"), path,
                                         errno);
    AppLogger::log(QStringLiteral("%1 is damaged (%2); moved aside to %3, starting afresh")
                       .arg(path, cause, aside),
                   LogLevel::warning);
    // Reached after a successful rename, so a failed move leaves no record.
    const QMutexLocker locked(&setAsideLock);
    setAside.append({path, aside, cause});
    return aside;
}

QList<SetAsideFile> takeSetAsideFiles() {
    const QMutexLocker locked(&setAsideLock);
    return std::exchange(setAside, {});
}

} // namespace norvane::foundation
