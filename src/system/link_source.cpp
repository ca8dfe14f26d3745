#include "system/link_source.h"

#include "core/peer_credentials.h"
#include "foundation/log/app_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace norvane::system {

using foundation::AppLogger;
using foundation::LogLevel;

LinkSource::LinkSource(QObject* parent) : QObject(parent) {}

LinkSource::~LinkSource() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

std::unique_ptr<LinkSource> LinkSource::createForPlatform(const QStringList& arguments) {
    auto source = std::make_unique<LinkSource>();
    source->watchFileOpenEvents();
#ifndef Q_OS_MACOS
    if (!source->listenForInstances(defaultSocketPath()))
        AppLogger::log(QStringLiteral("LinkSource: links from other launches cannot be received"),
                       LogLevel::warning);
#endif
    if (const auto link = linkArgument(arguments))
        source->deliver(*link);
    return source;
}

void LinkSource::watchFileOpenEvents() {
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool LinkSource::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        if (url.isValid() && !url.isLocalFile()) {
            deliver(url);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString LinkSource::defaultSocketPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("Norvane.links"));
}

bool LinkSource::listenForInstances(const QString& socketPath) {
    if (m_server)
        return true;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    if (!server->listen(socketPath)) {
        AppLogger::log(QStringLiteral("LinkSource: cannot listen at ") + socketPath +
                           QStringLiteral(": ") + server->errorString(),
                       LogLevel::warning);
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &LinkSource::acceptInstance);
    m_server = server;
    return true;
}

void LinkSource::acceptInstance() {
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        // Only this user's own launches may hand over links.
        if (core::peerUserId(socket->socketDescriptor()) != static_cast<qint64>(::getuid())) {
            AppLogger::log(QStringLiteral("LinkSource: refused a link from another user"),
                           LogLevel::warning);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > maxLinkBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            const QByteArray line = buffer->trimmed();
            if (line.isEmpty() || buffer->size() > maxLinkBytes)
                return;
            const QUrl link(QString::fromUtf8(line), QUrl::StrictMode);
            if (link.isValid())
                deliver(link);
        });
    }
}

void LinkSource::deliver(const QUrl& link) {
    if (m_taken)
        Q_EMIT linkOpened(link);
    else
        m_pending << link;
}

QList<QUrl> LinkSource::takePending() {
    m_taken = true;
    return std::exchange(m_pending, {});
}

std::optional<QUrl> LinkSource::linkArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() && !url.isLocalFile())
            return url;
    }
    return std::nullopt;
}

bool LinkSource::forwardToRunningInstance(const QUrl& link, const QString& socketPath,
                                          int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(link.toEncoded() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

} // namespace norvane::system
