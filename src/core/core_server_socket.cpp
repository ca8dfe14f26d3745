#include "core/core_server_socket.h"

#include "foundation/errors/app_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw socketError(QStringLiteral("Cannot create ") + dir + QStringLiteral(": ") +
                          systemError());
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw socketError(QStringLiteral("Cannot inspect ") + dir + QStringLiteral(": ") +
                          systemError());
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        throw socketError(QStringLiteral("The socket directory is not private: ") + dir);
}
} // namespace

CoreServerSocket::CoreServerSocket(QString path) : m_path(std::move(path)) {}

CoreServerSocket::~CoreServerSocket() = default;

void CoreServerSocket::deleteSocketFile() const {
    if (QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink())
        QFile::remove(m_path);
}

QLocalServer* CoreServerSocket::ensureBound() {
    if (m_server)
        return m_server.get();
    ensurePrivateDirectory(QFileInfo(m_path).path());
    deleteSocketFile();
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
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
    ::rmdir(QFile::encodeName(QFileInfo(m_path).path()).constData());
}

} // namespace norvane::core
