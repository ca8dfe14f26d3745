/*
 * Speaks the proxy side of SOCKS5 on the Qt event loop. Each accepted client socket gets a
 * Session, and step() takes whole messages off the front of its buffer, moving it from greeting
 * through an optional login to the request. An accepted request opens a second socket to the
 * target, and from then on bytes are copied both ways and logged in a Relay record. Impl holds the
 * settings and records that the sessions share. Settings are read while a session runs, so make
 * them before a client connects.
 */
#include "socks5_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <stdexcept>

namespace norvane::test {

namespace {

constexpr quint8 kVersion = 0x05;
constexpr quint8 kNoAuth = 0x00;
constexpr quint8 kUserPassword = 0x02;
constexpr quint8 kNoAcceptableMethod = 0xff;
constexpr quint8 kConnect = 0x01;
constexpr quint8 kSucceeded = 0x00;
constexpr quint8 kGeneralFailure = 0x01;
constexpr quint8 kNotAllowed = 0x02;
constexpr quint8 kCommandNotSupported = 0x07;
constexpr quint8 kAddressNotSupported = 0x08;

// The layout is version, reply code, reserved byte, address type 1 (IPv4), four address bytes and
// two port bytes, so only index 1 varies. The explicit length 10 is needed because the literal
// contains zero bytes.
QByteArray reply(quint8 code) {
    // Bound address 0.0.0.0:0: clients of a CONNECT do not use it.
    QByteArray out("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    out[1] = char(code);
    return out;
}

bool isLoopback(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Login is skipped when no credentials are required. Done follows a failure or refusal, and client
// bytes that arrive in it are discarded.
enum class Stage { Greeting, Login, Request, Connecting, Relaying, Done };

// Kept alive by the socket handlers that capture it. The sockets are held through QPointer because
// Qt deletes them, which also avoids an ownership cycle with those handlers.
struct Session {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> target;
    // Client bytes not yet consumed; a read may bring part of a message or several at once.
    QByteArray buffer;
    Stage stage = Stage::Greeting;
    QString user;
    // An index rather than a pointer, since another session's push_back can move the records; -1
    // until a request has been parsed.
    qsizetype relay = -1; // index into relays
};

} // namespace

struct Socks5Proxy::Impl {
    bool requireLogin = false;
    QString user, password;
    Behaviour behaviour = Behaviour::Relay;
    quint8 refuseCode = 0x05;
    quint16 forwardPort = 0;
    std::vector<Relay> relays;
    int accepted = 0;
    int failedLogins = 0;
    QTcpServer server; // last: its sockets go before the state their handlers touch

    void accept(QTcpSocket* client) {
        ++accepted;
        auto session = std::make_shared<Session>();
        session->client = client;
        // Connected before the Stall return, so that a stalled socket is also deleted once its
        // client leaves.
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (behaviour == Behaviour::Stall)
            return; // holds the connection and never answers
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, session] {
            session->buffer += session->client->readAll();
            step(*session, session);
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, [session] {
            if (session->target)
                session->target->disconnectFromHost();
        });
    }

    // Ends the session, silently when answer is empty. disconnectFromHost() lets queued bytes go
    // out before closing, so the answer just written is still sent.
    void fail(Session& s, const QByteArray& answer) {
        s.stage = Stage::Done;
        if (!answer.isEmpty())
            s.client->write(answer);
        s.client->disconnectFromHost();
    }

    // A return on a short buffer leaves the bytes in place for the next readyRead. A break only
    // leaves the switch, so the loop goes straight on to the next stage with whatever is already
    // buffered. self owns the same session as s and is passed on for the target's handlers to
    // hold.
    void step(Session& s, const std::shared_ptr<Session>& self) {
        for (;;) {
            QByteArray& b = s.buffer;
            switch (s.stage) {
            case Stage::Greeting: {
                // Version, method count, methods: 05 01 00 needs 2 + 1 = 3 bytes. The count is
                // read only once two bytes are there.
                if (b.size() < 2 || b.size() < 2 + quint8(b[1]))
                    return;
                if (quint8(b[0]) != kVersion)
                    return fail(s, {});
                const QByteArray methods = b.mid(2, quint8(b[1]));
                b.remove(0, 2 + methods.size());
                // Just one method is acceptable at a time: a client offering 00 and 02 gets 02
                // when a login is required and 00 otherwise.
                const quint8 wanted = requireLogin ? kUserPassword : kNoAuth;
                if (!methods.contains(char(wanted)))
                    return fail(s, QByteArray("\x05") + char(kNoAcceptableMethod));
                s.client->write(QByteArray("\x05") + char(wanted));
                s.stage = requireLogin ? Stage::Login : Stage::Request;
                break;
            }
            case Stage::Login: {
                // RFC 1929: VER ULEN UNAME PLEN PASSWD
                if (b.size() < 2)
                    return;
                // For user "ab" and password "xyz", ulen is 2, the password length sits at index 4
                // and the whole message is 3 + 2 + 3 = 8 bytes.
                const int ulen = quint8(b[1]);
                if (b.size() < 2 + ulen + 1)
                    return;
                const int plen = quint8(b[2 + ulen]);
                if (b.size() < 3 + ulen + plen)
                    return;
                const QString givenUser = QString::fromUtf8(b.mid(2, ulen));
                const QString givenPassword = QString::fromUtf8(b.mid(3 + ulen, plen));
                b.remove(0, 3 + ulen + plen);
                if (givenUser != user || givenPassword != password) {
                    ++failedLogins;
                    return fail(s, QByteArray::fromRawData("\x01\x01", 2));
                }
                s.user = givenUser;
                // The length is explicit because the second byte is zero. fromRawData() does not
                // copy, which suits a literal with static storage.
                s.client->write(QByteArray::fromRawData("\x01\x00", 2));
                s.stage = Stage::Request;
                break;
            }
            case Stage::Request: {
                // VER CMD RSV ATYP DST.ADDR DST.PORT
                if (b.size() < 5)
                    return;
                // Five bytes are enough to read the length of a domain address at index 4; each
                // address form then checks its own full length.
                const quint8 command = quint8(b[1]);
                const quint8 type = quint8(b[3]);
                qsizetype addressEnd = 0;
                QString host;
                if (type == 0x01) {
                    addressEnd = 4 + 4;
                    if (b.size() < addressEnd + 2)
                        return;
                    host = QHostAddress(qFromBigEndian<quint32>(b.constData() + 4)).toString();
                } else if (type == 0x03) {
                    // For "localhost" this is 5 + 9 = 14, and the two port bytes make the request
                    // 16 bytes long.
                    addressEnd = 5 + quint8(b[4]);
                    if (b.size() < addressEnd + 2)
                        return;
                    host = QString::fromLatin1(b.mid(5, quint8(b[4])));
                } else if (type == 0x04) {
                    addressEnd = 4 + 16;
                    if (b.size() < addressEnd + 2)
                        return;
                    host =
                        QHostAddress(reinterpret_cast<const quint8*>(b.constData() + 4)).toString();
                } else {
                    // The length of an unknown address type cannot be told, so the request cannot
                    // be skipped or recorded and the session ends.
                    return fail(s, reply(kAddressNotSupported));
                }
                const quint16 port = qFromBigEndian<quint16>(b.constData() + addressEnd);
                // Bytes after the request stay buffered as early payload for the target.
                b.remove(0, addressEnd + 2);
                // Recorded as succeeded at first; a refusal below or a failed connection later
                // changes the code. The command is checked first, so a command other than CONNECT
                // gets its own code even under Refuse.
                Relay relay{host, port, s.user, kSucceeded, {}, {}};
                if (command != kConnect)
                    relay.reply = kCommandNotSupported;
                else if (behaviour == Behaviour::Refuse)
                    relay.reply = refuseCode;
                else if (!isLoopback(host)) // tests never leave the machine
                    relay.reply = kNotAllowed;
                relays.push_back(relay);
                s.relay = qsizetype(relays.size()) - 1;
                if (relay.reply != kSucceeded) {
                    // The client closes on reading the refusal; closing first races with it.
                    s.stage = Stage::Done;
                    s.client->write(reply(relay.reply));
                    return;
                }
                connectTarget(s, self, host, port);
                return;
            }
            case Stage::Connecting:
                return; // client bytes wait in the buffer until the target is up
            case Stage::Relaying:
                if (!b.isEmpty()) {
                    relays[s.relay].sent += b;
                    s.target->write(b);
                    b.clear();
                }
                return;
            case Stage::Done:
                b.clear();
                return;
            }
        }
    }

    void connectTarget(Session& s, const std::shared_ptr<Session>& self, const QString& host,
                       quint16 port) {
        // Set before connecting, because the error handler uses the stage to tell a failed
        // connection from a relay that ended.
        s.stage = Stage::Connecting;
        // The client socket is the parent, so deleting it deletes the target too.
        auto* target = new QTcpSocket(s.client);
        s.target = target;
        // The success reply is written before the stage changes, so the client reads it ahead of
        // target data. step() then forwards what the client sent while waiting.
        QObject::connect(target, &QTcpSocket::connected, target, [this, self] {
            self->client->write(reply(kSucceeded));
            self->stage = Stage::Relaying;
            step(*self, self);
        });
        QObject::connect(target, &QTcpSocket::readyRead, target, [this, self] {
            const QByteArray data = self->target->readAll();
            relays[self->relay].received += data;
            if (self->client)
                self->client->write(data);
        });
        // Qt also reports the remote end closing as an error, so this is how a target that hangs
        // up closes its client.
        QObject::connect(target, &QTcpSocket::errorOccurred, target, [this, self] {
            if (self->stage == Stage::Connecting) {
                relays[self->relay].reply = kGeneralFailure;
                fail(*self, reply(kGeneralFailure));
            } else if (self->client) {
                self->client->disconnectFromHost();
            }
        });
        if (forwardPort)
            target->connectToHost(QStringLiteral("127.0.0.1"), forwardPort);
        else
            target->connectToHost(host == u"localhost" ? QStringLiteral("127.0.0.1") : host, port);
    }
};

Socks5Proxy::Socks5Proxy() : m_impl(std::make_unique<Impl>()) {
    // The handler holds a plain pointer to Impl; the server is both a member of Impl and the
    // context object, so the connection ends with it. The loop takes whatever is waiting.
    QObject::connect(&m_impl->server, &QTcpServer::pendingConnectionAvailable, &m_impl->server,
                     [d = m_impl.get()] {
                         while (QTcpSocket* socket = d->server.nextPendingConnection())
                             d->accept(socket);
                     });
}

Socks5Proxy::~Socks5Proxy() = default;

// The system picks the port, so port() and networkProxy() are useful only after this call.
Socks5Proxy& Socks5Proxy::listen() {
    if (!m_impl->server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("socks5 proxy: cannot listen: " +
                                 m_impl->server.errorString().toStdString());
    return *this;
}

Socks5Proxy& Socks5Proxy::forwardTo(quint16 port) {
    m_impl->forwardPort = port;
    return *this;
}

Socks5Proxy& Socks5Proxy::requireCredentials(QString user, QString password) {
    m_impl->requireLogin = true;
    m_impl->user = std::move(user);
    m_impl->password = std::move(password);
    return *this;
}

// Stall is read on accept and Refuse on each request, so a switch to Refuse also reaches open
// connections, while a switch to or from Stall affects new ones only. With Refuse, replyCode must
// not be 0, which step() takes as success.
Socks5Proxy& Socks5Proxy::behave(Behaviour behaviour, quint8 replyCode) {
    m_impl->behaviour = behaviour;
    m_impl->refuseCode = replyCode;
    return *this;
}

quint16 Socks5Proxy::port() const {
    return m_impl->server.serverPort();
}

QNetworkProxy Socks5Proxy::networkProxy(const QString& user, const QString& password) const {
    return QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), port(), user,
                         password);
}

// The records change while the event loop runs, and a new request can invalidate references to
// single elements.
const std::vector<Socks5Proxy::Relay>& Socks5Proxy::relays() const {
    return m_impl->relays;
}

int Socks5Proxy::connections() const {
    return m_impl->accepted;
}

int Socks5Proxy::failedLogins() const {
    return m_impl->failedLogins;
}

} // namespace norvane::test
