#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <memory>
#include <vector>

namespace norvane::test {

// A loopback SOCKS5 proxy (no-auth and username/password, CONNECT only) that relays to loopback
// targets only and records what it relayed. It can refuse CONNECT requests with a chosen reply
// code or stall: accept the connection and never answer the greeting.
class Socks5Proxy {
public:
    enum class Behaviour { Relay, Refuse, Stall };

    struct Relay {
        QString host; // as the client named it (address or domain)
        quint16 port = 0;
        QString user;        // empty without authentication
        quint8 reply = 0;    // the CONNECT reply code sent (0: succeeded)
        QByteArray sent;     // client -> target
        QByteArray received; // target -> client
    };

    Socks5Proxy();
    ~Socks5Proxy();
    Socks5Proxy(const Socks5Proxy&) = delete;
    Socks5Proxy& operator=(const Socks5Proxy&) = delete;

    // Listens on 127.0.0.1; throws when it cannot.
    Socks5Proxy& listen();
    // Offers only the username/password method from now on.
    Socks5Proxy& requireCredentials(QString user, QString password);
    // Relays every CONNECT to this loopback port, whatever target it names (the relay records
    // the named one), so a test can tell proxied requests from direct ones.
    Socks5Proxy& forwardTo(quint16 port);
    // Refuse answers CONNECT with replyCode (0x05: connection refused by default).
    Socks5Proxy& behave(Behaviour behaviour, quint8 replyCode = 0x05);

    [[nodiscard]] quint16 port() const;
    // A client proxy pointing here.
    [[nodiscard]] QNetworkProxy networkProxy(const QString& user = {},
                                             const QString& password = {}) const;

    [[nodiscard]] const std::vector<Relay>& relays() const;
    // Client connections accepted, and username/password checks that failed.
    [[nodiscard]] int connections() const;
    [[nodiscard]] int failedLogins() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace norvane::test
