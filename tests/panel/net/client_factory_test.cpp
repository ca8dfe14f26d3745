/*
 * Sends requests from factory-built clients to a local TLS server, directly or through a scripted
 * SOCKS5 proxy, and checks proxy login, certificate trust and the connection timeout. The server's
 * certificate comes from a test authority, which the snapshots pin through the testCa loader.
 * Proxies are assigned after the client is created and before its first request. The last test
 * needs no server and covers the lookup of user agents.
 */
#include "panel/net/xboard_http_client_factory.h"
#include "support/scripted_server.h"
#include "support/socks5_proxy.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;
using norvane::foundation::describeError;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::errorOf;
using norvane::test::HttpAnswer;
using norvane::test::serve;
using norvane::test::Socks5Proxy;
using norvane::test::TaskProbe;
using norvane::test::TestCa;
using norvane::test::waitUntil;

namespace {

// Ignores the asset path, so the "ca.pem" in pinnedTo needs no such file. An unreadable
// certificate throws here instead of passing on empty bytes that would look like a factory error.
QByteArray testCa(const QString&) {
    QFile file(TestCa::shared().certificatePath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("test CA unreadable");
    return file.readAll();
}

EndpointSnapshot pinnedTo(const QUrl& base) {
    EndpointSnapshot snapshot;
    snapshot.baseUri = base;
    snapshot.certificatePolicy = CertificatePolicy::pinnedAsset;
    snapshot.certificateAssetPath = QStringLiteral("ca.pem");
    return snapshot;
}

HttpRequestOptions healthy() {
    HttpRequestOptions request;
    request.path = QStringLiteral("/healthy");
    return request;
}

} // namespace

TEST(ClientFactoryTest, ARaceClientGoesThroughItsSocks5ProxyWithCredentials) {
    auto server = serve({{QStringLiteral("/healthy"), HttpAnswer::ok("ok")}},
                        {.clock = nullptr, .certificate = &TestCa::shared().server()});
    Socks5Proxy proxy;
    proxy.listen().requireCredentials(QStringLiteral("alice"), QStringLiteral("s3cret"));
    auto client =
        XBoardHttpClientFactory::create({&testCa, 5s, nullptr}, pinnedTo(server->baseUrl()));
    XBoardHttpClientFactory::assignProxies(*client,
                                           {{QStringLiteral("127.0.0.1"), proxy.port(),
                                             QStringLiteral("alice"), QStringLiteral("s3cret")}});
    EXPECT_EQ(await(client->transport(healthy())).status, 200);
    // The server can also be reached directly, so status 200 alone would not prove that the proxy
    // was used. The relay record does, and its port shows where the tunnel led.
    ASSERT_EQ(proxy.relays().size(), 1u);
    EXPECT_EQ(proxy.relays().front().user, QStringLiteral("alice"));
    EXPECT_EQ(proxy.relays().front().port, server->port());

    // A proxy without credentials is accepted in the timeout test, so what is refused here is the
    // host name in place of an IP address.
    EXPECT_THROW(XBoardHttpClientFactory::assignProxies(
                     *client, {{QStringLiteral("proxy.example"), 1080, {}, {}}}),
                 norvane::foundation::AppError);
}

TEST(ClientFactoryTest, TheCertificateCheckFollowsThePolicy) {
    auto server = serve({{QStringLiteral("/healthy"), HttpAnswer::ok("ok")}},
                        {.clock = nullptr, .certificate = &TestCa::shared().server()});
    // Server and loader are the same in both cases; only the policy differs. The system's store
    // does not know the test authority, so the handshake must fail there. An empty failure means
    // the request has to succeed.
    const struct {
        const char* name;
        CertificatePolicy policy;
        AssetLoader loader;
        std::optional<HttpFailureKind> failure;
    } cases[] = {
        {"pinned to the test authority", CertificatePolicy::pinnedAsset, &testCa, std::nullopt},
        {"the system's store", CertificatePolicy::systemTrust, &testCa,
         HttpFailureKind::badCertificate},
    };
    for (const auto& c : cases) {
        EndpointSnapshot snapshot = pinnedTo(server->baseUrl());
        snapshot.certificatePolicy = c.policy;
        auto client = XBoardHttpClientFactory::create({c.loader, 5s, nullptr}, snapshot);
        const auto error = errorOf(client->transport(healthy()));
        if (!c.failure) {
            EXPECT_EQ(error, nullptr) << c.name << describeError(error).toStdString();
            continue;
        }
        try {
            // An exception of another type is not caught here and so fails the test.
            std::rethrow_exception(error);
        } catch (const HttpFailure& failure) {
            EXPECT_EQ(failure.kind(), *c.failure) << c.name;
        }
    }
    // The asset is parsed when the client is created, so bad bytes are reported before any request
    // is sent.
    EXPECT_THROW((void)XBoardHttpClientFactory::create(
                     {[](const QString&) { return QByteArray("not a certificate"); }, 5s, nullptr},
                     pinnedTo(server->baseUrl())),
                 norvane::foundation::AppError);
}

TEST(ClientFactoryTest, ATunnelThatNeverOpensEndsWithTheConnectionTimeout) {
    FakeClock clock;
    auto server = serve({{QStringLiteral("/healthy"), HttpAnswer::ok("ok")}},
                        {.clock = &clock, .certificate = &TestCa::shared().server()});
    Socks5Proxy proxy;
    proxy.listen().behave(Socks5Proxy::Behaviour::Stall);
    auto client =
        XBoardHttpClientFactory::create({&testCa, 5s, &clock}, pinnedTo(server->baseUrl()));
    XBoardHttpClientFactory::assignProxies(*client,
                                           {{QStringLiteral("127.0.0.1"), proxy.port(), {}, {}}});
    TaskProbe<HttpResponse> probe(client->transport(healthy()));
    // The clock may move only after the client has reached the proxy; an earlier advance could
    // pass before the timeout has started to count.
    ASSERT_TRUE(waitUntil([&] { return proxy.connections() == 1; }));
    // The limit is 5 s: after 4 s the request must still be waiting, and after 6 s in all it must
    // have ended.
    clock.advance(4s);
    EXPECT_FALSE(probe.done());
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    try {
        probe.get();
        ADD_FAILURE() << "the request succeeded";
    } catch (const HttpFailure& failure) {
        EXPECT_EQ(failure.kind(), HttpFailureKind::connectionTimeout);
        EXPECT_FALSE(failure.response().has_value());
    }
}

TEST(ClientFactoryTest, UserAgentsComeFromTheConfigurationMapReadOnce) {
    int loads = 0;
    // Counts its calls. The subscription agent is answered without the map, so loads stays 0; the
    // racing agent loads it. The later lookup of an absent key reuses that map, so loads ends at
    // 1, and it fails with a message instead of falling back to a default.
    UserAgentConfig agents([&loads]() -> QCoro::Task<QMap<QString, QString>> {
        ++loads;
        co_return QMap<QString, QString>{
            {QStringLiteral("domain_racing_test"), QStringLiteral("Racer/1")}};
    });
    EXPECT_EQ(await(agents.userAgentFor(UserAgentScenario::subscription)),
              QStringLiteral("Norvane"));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(await(agents.userAgentFor(UserAgentScenario::domainRacingTest)),
              QStringLiteral("Racer/1"));
    const auto missing = errorOf(agents.userAgentFor(UserAgentScenario::apiEncrypted));
    EXPECT_TRUE(describeError(missing).contains(
        QStringLiteral("配置文件中未找到 User-Agent 配置: security.user_agents.api_encrypted\n"
                       "请在 xboard.config.yaml 中添加此配置项。")));
    EXPECT_EQ(loads, 1);
}
