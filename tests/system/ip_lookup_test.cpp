/*
 * Checks which way IP lookups travel, which user agent they carry and how their answers are
 * decoded. Two loopback servers play the proxy and the lookup service; both give the same answer,
 * so their request lists show which one was reached. FakeState is shared between test and client,
 * and a test changes it between requests to prove that the client reads it afresh.
 */
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"
#include "system/ip_lookup_routing.h"

#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::system;

namespace {

// The getters return the current field values, so a change by the test applies from the next read
// on.
class FakeState final : public IpLookupState {
public:
    bool running = false;
    int port = 7890;
    std::optional<QString> ua;
    bool isRunning() const override { return running; }
    int mixedPort() const override { return port; }
    std::optional<QString> globalUa() const override { return ua; }
};

// A plain server, or an HTTP proxy (it takes the absolute request target as well).
std::unique_ptr<test::ScriptedServer> loopbackPeer() {
    // The wildcard answers any target. A peer used as proxy replies by itself and forwards
    // nothing, so a proxied lookup does not show up at the service.
    return test::serve({{"/*", test::HttpAnswer::json(R"({"ip":"203.0.113.7","country":"NL"})")}});
}

// Body and error are read before the reply is handed to deleteLater. An unfinished reply also
// reports NoError, so completion is checked separately.
QByteArray fetch(IpLookupClient& client, const QUrl& url) {
    QNetworkReply* reply = client.network().get(client.request(url));
    const bool finished = test::waitUntil([&] { return reply->isFinished(); });
    const QByteArray body = reply->readAll();
    const auto error = reply->error();
    reply->deleteLater();
    EXPECT_TRUE(finished);
    EXPECT_EQ(error, QNetworkReply::NoError) << url.toString().toStdString();
    return body;
}

TEST(IpLookupRouting, GoesThroughTheLocalProxyOnlyWhileRunning) {
    auto proxy = loopbackPeer();
    auto service = loopbackPeer();
    auto state = std::make_shared<FakeState>();
    state->port = proxy->port();
    IpLookupClient client(state);
    // Both URLs lead to the same server; the host is spelled as a name in one and as an address in
    // the other, and that alone changes the route.
    const QUrl viaName(QStringLiteral("http://localhost:%1/json").arg(service->port()));
    const QUrl viaAddress(QStringLiteral("http://127.0.0.1:%1/json").arg(service->port()));

    test::LogCapture log;
    fetch(client, viaName); // stopped: direct
    ASSERT_EQ(service->requests().size(), 1);
    EXPECT_EQ(service->requests()[0].method, "GET");
    EXPECT_EQ(service->requests()[0].target, "/json");
    EXPECT_TRUE(proxy->requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[APP] find ") + viaName.toString() +
                             QStringLiteral(" proxy:false")));

    state->running = true; // started between two lookups
    const QByteArray body = fetch(client, viaName);
    ASSERT_EQ(proxy->requests().size(), 1);
    EXPECT_EQ(proxy->requests()[0].method, "GET");
    // A proxy receives the absolute URL as request target, where the direct request above carried
    // just "/json".
    EXPECT_EQ(proxy->requests()[0].target, viaName.toEncoded());
    EXPECT_EQ(decodeIpCountry(body), (IpInfo{QStringLiteral("203.0.113.7"), QStringLiteral("NL")}));

    // The earlier lookups logged "find " lines, which would break the check for their absence
    // below.
    log.lines.clear();
    fetch(client, viaAddress); // loopback address: always direct, no log line
    // One direct lookup by name plus this one by address; the proxied lookup in between went to
    // the proxy, whose count stays at 1.
    EXPECT_EQ(service->requests().size(), 2);
    EXPECT_EQ(proxy->requests().size(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("find ")));
}

// The proxy is named only when the core runs and the host is not a loopback address; 7890 is the
// default port of FakeState.
TEST(IpLookupRouting, DirectiveTexts) {
    FakeState state;
    state.running = true;
    EXPECT_EQ(proxyDirectiveFor(QUrl(QStringLiteral("https://ipinfo.example/json")), state),
              QStringLiteral("PROXY localhost:7890"));
    EXPECT_EQ(proxyDirectiveFor(QUrl(QStringLiteral("https://127.0.0.1:9090/")), state),
              QStringLiteral("DIRECT"));
    state.running = false;
    EXPECT_EQ(proxyDirectiveFor(QUrl(QStringLiteral("https://ipinfo.example/json")), state),
              QStringLiteral("DIRECT"));
}

TEST(IpLookupRouting, EveryRequestCarriesTheCurrentUserAgent) {
    auto service = loopbackPeer();
    auto state = std::make_shared<FakeState>();
    IpLookupClient client(state);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(service->port()));

    fetch(client, url);
    // Set after the client was built and used, so an agent fixed at construction would fail the
    // last check.
    state->ua = QStringLiteral("custom-agent/2");
    fetch(client, url);
    ASSERT_EQ(service->requests().size(), 2);
    const QByteArray standard = service->requests()[0].header("User-Agent");
    EXPECT_TRUE(standard.startsWith("Norvane/v")) << standard.toStdString();
    EXPECT_TRUE(standard.endsWith(" Platform/macos"));
    EXPECT_EQ(standard.split(' ').size(), 3);
    EXPECT_EQ(service->requests()[1].header("User-Agent"), QByteArray("custom-agent/2"));
}

TEST(IpLookupRouting, DecodesIpAndCountryOrRejectsTheAnswer) {
    EXPECT_EQ(decodeIpCountry(R"({"country":"JP","ip":"198.51.100.1","org":"x"})"),
              (IpInfo{QStringLiteral("198.51.100.1"), QStringLiteral("JP")}));
    // In order: country missing, ip not a string, an array in place of an object, text that is no
    // JSON, and empty input. All must give the same message.
    const QByteArray bad[] = {R"({"ip":"1.1.1.1"})", R"({"ip":1,"country":"JP"})",
                              R"(["ip","country"])", "not json", ""};
    for (const auto& body : bad) {
        try {
            (void)decodeIpCountry(body);
            // Reached only if decoding did not throw; an exception of another type passes the
            // catch and fails the test as well.
            ADD_FAILURE() << body.toStdString();
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("invalid json"));
        }
    }
}

} // namespace
