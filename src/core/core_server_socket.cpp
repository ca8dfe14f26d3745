/*
 * Binds a local listening socket in a directory private to this user, and clears away directories
 * whose owning process has died. Binding checks the directory, records this process as its owner,
 * deletes an old socket file and then listens; the server is cached after that succeeds. Release
 * takes the same things down, the directory last. The owner file links the two halves: markOwner
 * writes the process id that the stale check later reads.
 */
#include "core/core_server_socket.h"

#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane::core {

namespace {
foundation::AppError socketError(const QString& message) {
    return foundation::AppError(QStringLiteral("CORE_SOCKET_UNAVAILABLE"), message);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The directory must be ours alone: a real directory (not a link), owned by this user, with no
// access for group or others. It is made afresh when it has gone.
void ensurePrivateDirectory(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    // An entry that already exists is no error here, because the checks below decide whether it
    // can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw socketError(QStringLiteral("Cannot create ") + dir + QStringLiteral(": ") +
                          systemError());
    struct stat info {};
    // lstat does not follow links, so a link to a perfectly good directory still fails the S_ISDIR
    // test.
    if (::lstat(native.constData(), &info) != 0)
        throw socketError(QStringLiteral("Cannot inspect ") + dir + QStringLiteral(": ") +
                          systemError());
    // 077 covers the group and other bits: 0750 leaves 050 and is refused, 0700 leaves 0 and
    // passes.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        throw socketError(QStringLiteral("The socket directory is not private: ") + dir);
}

QString ownerFile(const QString& dir) {
    return dir + u'/' + QLatin1String(CoreServerSocket::ownerFileName);
}

// Only a directory of this user whose owner is known to be gone: a live process, one of
// another user, or a directory without the owner file is left alone.
bool isStale(const QString& dir) {
    struct stat info {};
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    QFile owner(ownerFile(dir));
    if (!owner.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const qint64 pid = owner.read(32).trimmed().toLongLong(&number);
    // Zero and negative numbers must not reach kill, where they stand for process groups.
    if (!number || pid <= 0 || pid == ::getpid())
        return false;
    // Signal 0 delivers nothing and just tests for the process. EPERM means it exists under
    // another user, so only ESRCH counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
} // namespace

void CoreServerSocket::markOwner(const QString& dir) {
    QFile owner(ownerFile(dir));
    if (owner.open(QIODevice::WriteOnly | QIODevice::Truncate))
        owner.write(QByteArray::number(qint64(::getpid())));
}

int CoreServerSocket::removeStaleDirectories(const QString& parent) {
    int removed = 0;
    const QStringList names =
        QDir(parent).entryList({QStringLiteral("norvane-core.*")},
                               QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString dir = parent + u'/' + name;
        if (!isStale(dir))
            continue;
        if (QDir(dir).removeRecursively()) {
            ++removed;
            foundation::AppLogger::log(
                QStringLiteral("CoreServerSocket: removed the stale socket directory ") + dir);
        } else {
            foundation::AppLogger::log(
                QStringLiteral("CoreServerSocket: cannot remove the stale socket directory ") + dir,
                foundation::LogLevel::warning);
        }
    }
    return removed;
}

CoreServerSocket::CoreServerSocket(QString path) : m_path(std::move(path)) {}

CoreServerSocket::~CoreServerSocket() = default;

void CoreServerSocket::deleteSocketFile() const {
    // exists() follows links and is false for a dangling one, hence the second test. Removing a
    // link leaves its target alone.
    if (QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink())
        QFile::remove(m_path);
}

QLocalServer* CoreServerSocket::ensureBound() {
    if (m_server)
        return m_server.get();
    ensurePrivateDirectory(QFileInfo(m_path).path());
    markOwner(QFileInfo(m_path).path());
    deleteSocketFile();
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // On failure the local server is destroyed and m_server stays empty, so a later call tries
    // again.
    if (!server->listen(m_path))
        throw socketError(QStringLiteral("Cannot listen on ") + m_path + QStringLiteral(": ") +
                          server->errorString());
    m_server = std::move(server);
    return m_server.get();
}

void CoreServerSocket::release() {
    if (auto server = std::move(m_server))
        server->close();
    deleteSocketFile();
    const QString dir = QFileInfo(m_path).path();
    // rmdir takes only an empty directory, so the owner file must go first; with anything else
    // inside, the directory stays.
    QFile::remove(ownerFile(dir));
    ::rmdir(QFile::encodeName(dir).constData());
}

} // namespace norvane::core
