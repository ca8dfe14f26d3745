/*
 * Checks the scripted SOCKS5 proxy by sending HTTP requests through it to the scripted server. A
 * Fetch sends its request when it is built and waits for the result in finish. The tests then
 * compare the client's error with the proxy's record of relays, logins and connections and with
 * the requests that reached the server.
 */
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/socks5_proxy.h"
#include "support/task_driver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <memory>

namespace {

using norvane::test::HttpAnswer;
using norvane::test::serve;
using norvane::test::Socks5Proxy;
using norvane::test::waitUntil;

// Each Fetch has its own manager, so a proxy setting, a login or an open connection cannot carry
// over from one request to the next.
struct Fetch {
    // Declared before reply so that it is destroyed after it. The manager is the reply's parent
    // and would otherwise delete it first, leaving reply to delete it again.
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply;

    Fetch(const QNetworkProxy& proxy, const QUrl& url) {
        // The proxy has to be set before get, which starts the request.
        network->setProxy(proxy);
        reply.reset(network->get(QNetworkRequest(url)));
    }
    QNetworkReply::NetworkError finish() {
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->error();
    }
};

TEST(Socks5ProxyTest, RelaysWithUserAndPasswordAndRefusesAWrongPassword) {
    auto server = serve({{"/via-proxy", HttpAnswer::ok("relayed")}});
    Socks5Proxy proxy;
    proxy.listen().requireCredentials("alice", "s3cret");

    Fetch good(proxy.networkProxy("alice", "s3cret"), server->url("/via-proxy?n=1"));
    ASSERT_EQ(good.finish(), QNetworkReply::NoError);
    EXPECT_EQ(good.reply->readAll(), "relayed");
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().front().queryItem("n"), "1");
    // Exactly one relay must exist before front() is read, and the same count is compared again
    // after the refused login.
    ASSERT_EQ(proxy.relays().size(), 1u);
    const auto& relay = proxy.relays().front();
    EXPECT_EQ(relay.host, "127.0.0.1");
    EXPECT_EQ(relay.port, server->port());
    EXPECT_EQ(relay.user, "alice");
    EXPECT_TRUE(relay.sent.startsWith("GET /via-proxy?n=1 HTTP/1.1")) << relay.sent.toStdString();
    EXPECT_TRUE(relay.received.endsWith("relayed"));

    // Only the password differs. The login fails before a target is reached, so the relays and the
    // server's requests both stay at 1.
    Fetch wrong(proxy.networkProxy("alice", "guess"), server->url("/via-proxy"));
    EXPECT_EQ(wrong.finish(), QNetworkReply::ProxyAuthenticationRequiredError);
    EXPECT_EQ(proxy.failedLogins(), 1);
    EXPECT_EQ(proxy.relays().size(), 1u);
    EXPECT_EQ(server->requests().size(), 1);
}

TEST(Socks5ProxyTest, RefusesOrStallsOnDemand) {
    auto server = serve({{"/", HttpAnswer::ok("never")}});
    const struct {
        const char* name;
        Socks5Proxy::Behaviour behaviour;
        // The code the proxy is told to answer with, compared below with the one it recorded in
        // its relays.
        quint8 code;
        QNetworkReply::NetworkError error;
    } cases[] = {
        // The target refused: the client reports it as the server refusing.
        {"refused", Socks5Proxy::Behaviour::Refuse, 0x05, QNetworkReply::ConnectionRefusedError},
        // A rule-set refusal has no kind of its own in the client.
        {"not allowed", Socks5Proxy::Behaviour::Refuse, 0x02, QNetworkReply::UnknownNetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Socks5Proxy proxy;
        proxy.listen().behave(c.behaviour, c.code);
        Fetch fetch(proxy.networkProxy(), server->url("/"));
        EXPECT_EQ(fetch.finish(), c.error);
        ASSERT_FALSE(proxy.relays().empty()); // the client may try again once
        for (const auto& relay : proxy.relays())
            EXPECT_EQ(relay.reply, c.code);
    }

    Socks5Proxy stalling;
    stalling.listen().behave(Socks5Proxy::Behaviour::Stall);
    Fetch stalled(stalling.networkProxy(), server->url("/"));
    // Waiting for the connection first shows that the client did reach the proxy and is held
    // there.
    ASSERT_TRUE(waitUntil([&] { return stalling.connections() == 1; }));
    // This wait is meant to run out: after 200 ms the reply must still be open.
    EXPECT_FALSE(waitUntil([&] { return stalled.reply->isFinished(); }, 200));
    EXPECT_TRUE(server->requests().isEmpty());
}

} // namespace
