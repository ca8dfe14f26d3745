/*
 * Carries out the atomic writer's file steps with POSIX calls and turns their failures into
 * FileSystemError. The object holds no state: the caller owns the descriptor from opening to
 * closing, and passes the path along for the error text.
 */
#include "foundation/files/file_ops.h"

#include "foundation/files/file_system_error.h"

#include <QDir>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane::foundation {

namespace {
QByteArray native(const QString& path) {
    return path.toLocal8Bit();
}

// Reads errno itself, so it must follow the failed call directly.
[[noreturn]] void fail(const QString& operation, const QString& path) {
    throw FileSystemError::fromErrno(operation, path, errno);
}
} // namespace

void PosixFileOps::createDirectories(const QString& dir) {
    if (dir.isEmpty())
        return;
    QString built;
    const auto parts = dir.split(u'/');
    // Creates the levels from the top down: "/a/b" splits into "", "a" and "b", giving mkdir for
    // "/a" and then "/a/b". Empty parts from a leading or doubled slash are skipped.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        built += (i > 0 ? QStringLiteral("/") : QString()) + parts[i];
        if (built.isEmpty() || parts[i].isEmpty())
            continue;
        if (::mkdir(native(built).constData(), 0777) != 0 && errno != EEXIST)
            fail(QStringLiteral("Creation failed"), built);
    }
    // EEXIST is also reported when a plain file has the name, so the final path is checked to be a
    // directory. stat follows links, so a link to a directory passes.
    struct stat st {};
    if (::stat(native(dir).constData(), &st) != 0)
        fail(QStringLiteral("Creation failed"), dir);
    if (!S_ISDIR(st.st_mode))
        throw FileSystemError(QStringLiteral("Creation failed"), dir, OsError::fromErrno(ENOTDIR));
}

bool PosixFileOps::exists(const QString& path) {
    struct stat st {};
    // Follows links, so a dangling link counts as missing, as does a path that stat cannot reach.
    return ::stat(native(path).constData(), &st) == 0;
}

int PosixFileOps::openForWrite(const QString& path, int mode) {
    int fd;
    do {
        // The mode applies when the file is created; an existing file is emptied and keeps its
        // own.
        fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(QStringLiteral("Cannot open file"), path);
    return fd;
}

void PosixFileOps::writeAll(int fd, const QByteArray& bytes, const QString& path) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may accept part of the data. If 4 of 10 bytes are taken, the pointer moves on by
        // 4 and 6 remain for the next round.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Cannot write to file"), path);
        }
        data += n;
        left -= n;
    }
}

void PosixFileOps::flush(int fd, const QString& path) {
#ifdef F_FULLFSYNC
    // On macOS fsync only reaches the drive's cache; F_FULLFSYNC reaches the medium.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return;
#endif
    if (::fsync(fd) != 0)
        fail(QStringLiteral("Cannot flush file"), path);
}

void PosixFileOps::close(int fd, const QString& path) {
    // An interrupted close counts as done: the descriptor may already be released, and closing it
    // again could hit a newly opened file.
    if (::close(fd) != 0 && errno != EINTR)
        fail(QStringLiteral("Cannot close file"), path);
}

void PosixFileOps::rename(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("Cannot rename file to '") + to + u'\'', from);
}

void PosixFileOps::remove(const QString& path) {
    struct stat info {};
    // lstat looks at the link itself, so a link to a directory is unlinked and the directory
    // behind it is kept.
    if (::lstat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // Qt reports just success or failure here, so the error carries no OS number.
        if (!QDir(path).removeRecursively())
            throw FileSystemError(QStringLiteral("Cannot delete directory"), path);
        return;
    }
    if (::unlink(native(path).constData()) != 0)
        fail(QStringLiteral("Cannot delete file"), path);
}

} // namespace norvane::foundation
