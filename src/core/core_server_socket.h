#pragma once

#include <QLocalServer>
#include <QString>
#include <memory>

namespace norvane::core {

// The listening socket the core connects back to. Bound once at the first start and kept
// across core restarts; its directory is private to this user.
class CoreServerSocket {
public:
    explicit CoreServerSocket(QString path);
    ~CoreServerSocket();
    CoreServerSocket(const CoreServerSocket&) = delete;
    CoreServerSocket& operator=(const CoreServerSocket&) = delete;

    // The cached server, or a new one bound after a stale file at the path was deleted.
    // Throws when the directory is not private or binding fails.
    QLocalServer* ensureBound();
    [[nodiscard]] QLocalServer* server() const { return m_server.get(); }
    [[nodiscard]] const QString& path() const { return m_path; }

    // Forgets and closes the server and deletes the socket file and its directory.
    void release();
    void deleteSocketFile() const;

    // The file naming the process a socket directory belongs to.
    static constexpr const char* ownerFileName = "owner.pid";
    // Writes this process's id into the directory, so a later start can tell it is stale.
    static void markOwner(const QString& dir);
    // Removes the "norvane-core.*" directories under the parent that this user's processes
    // left behind when they ended without releasing them (a crash): only those whose owner
    // file names a process that no longer exists. Gives how many went.
    static int removeStaleDirectories(const QString& parent);

private:
    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace norvane::core
