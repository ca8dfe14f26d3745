#include "panel/net/domain_racing_service.h"
#include "panel/net/subscription_url_builder.h"
#include "support/log_capture.h"
#include "support/scripted_server.h"
#include "support/socks5_proxy.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::HttpAnswer;
using norvane::test::ScriptedServer;
using norvane::test::serve;
using norvane::test::Socks5Proxy;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;
using norvane::test::TestCa;
using norvane::test::waitUntil;

namespace {

// Races over loopback TLS servers that hold the test authority's certificate.
struct RaceFixture {
    explicit RaceFixture(norvane::foundation::Clock* clock = nullptr,
                         std::function<QStringList()> domains = {}) {
        DomainRacingService::Options options;
        options.panelDomains = std::move(domains);
        options.factory.assetLoader = [](const QString&) {
            QFile file(TestCa::shared().certificatePath());
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("test CA unreadable");
            return file.readAll();
        };
        options.factory.clock = clock;
        options.trust = {CertificatePolicy::pinnedAsset, QStringLiteral("test-ca.pem")};
        options.userAgents =
            std::make_shared<UserAgentConfig>([]() -> QCoro::Task<QMap<QString, QString>> {
                co_return QMap<QString, QString>{
                    {QStringLiteral("api_encrypted"), QStringLiteral("Agent-Api")},
                    {QStringLiteral("domain_racing_test"), QStringLiteral("Agent-Race")}};
            });
        service = DomainRacingService::create(std::move(options));
    }

    static std::unique_ptr<ScriptedServer> healthy(HttpAnswer answer) {
        return serve({{QStringLiteral("/healthy"), std::move(answer)}},
                     {.clock = nullptr, .certificate = &TestCa::shared().server()});
    }
    static QString address(const ScriptedServer& server) {
        return QStringLiteral("127.0.0.1:%1").arg(server.port());
    }
    std::optional<DomainRacingResult> race(QStringList candidates, QStringList proxies = {},
                                           bool normalise = true) {
        return await(service->race(std::move(candidates), normalise, std::move(proxies)));
    }

    std::shared_ptr<DomainRacingService> service;
    TaggedLogCapture log;

    [[nodiscard]] QStringList linesWith(const QString& part) const {
        QStringList out;
        for (const QString& line : log.lines)
            if (line.contains(part))
                out << line;
        return out;
    }
};

} // namespace

TEST(DomainRacingTest, TestsAreNumberedPerCandidateDirectThenEachProxy) {
    RaceFixture f;
    auto first = RaceFixture::healthy(HttpAnswer::withStatus(404));
    auto second = RaceFixture::healthy(HttpAnswer::withStatus(404));
    Socks5Proxy proxy;
    proxy.listen().requireCredentials(QStringLiteral("alice"), QStringLiteral("s3cret"));
    const QString proxyText =
        QStringLiteral("socks5://alice:s3cret@127.0.0.1:%1").arg(proxy.port());
    const QString shownProxy = QStringLiteral("socks5://127.0.0.1:%1").arg(proxy.port());
    const QString a = RaceFixture::address(*first);
    const QString b = RaceFixture::address(*second);

    EXPECT_EQ(f.race({a, b}, {proxyText}), std::nullopt);

    EXPECT_EQ(f.linesWith(QStringLiteral("开始竞速测试")),
              QStringList{QStringLiteral("[domain_racing_service] [域名竞速] 开始竞速测试 2 个域名"
                                         "（每个测试直连+1个代理），共 4 个测试")});
    const QStringList expectedStarts{
        QStringLiteral("开始测试域名 #0: ") + a + QStringLiteral(" [直连]"),
        QStringLiteral("开始测试域名 #1: ") + a + QStringLiteral(" [代理: ") + shownProxy + u']',
        QStringLiteral("开始测试域名 #2: ") + b + QStringLiteral(" [直连]"),
        QStringLiteral("开始测试域名 #3: ") + b + QStringLiteral(" [代理: ") + shownProxy + u']'};
    QStringList starts;
    for (const QString& line : f.linesWith(QStringLiteral("开始测试域名")))
        starts << line.section(QStringLiteral("[域名竞速] "), 1);
    EXPECT_EQ(starts, expectedStarts);
    // Each proxied test went through the proxy, to its own candidate.
    ASSERT_EQ(proxy.relays().size(), 2u);
    EXPECT_EQ(proxy.relays()[0].user, QStringLiteral("alice"));
    EXPECT_EQ(first->hits(QStringLiteral("/healthy")), 2);
    EXPECT_EQ(second->hits(QStringLiteral("/healthy")), 2);
    // The warning lists one line per test; the proxy's password is in no line.
    const QStringList warning = f.linesWith(QStringLiteral("所有域名测试都失败"));
    ASSERT_EQ(warning.size(), 1);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(warning[0].contains(QStringLiteral("域名#%1 (").arg(n))) << n;
    EXPECT_EQ(warning[0].count(QStringLiteral("HTTP 404")), 4);
    for (const QString& line : f.log.lines)
        EXPECT_FALSE(line.contains(u"s3cret")) << line.toStdString();
}

TEST(DomainRacingTest, ARedirectWinsAndANotFoundFails) {
    RaceFixture f;
    auto missing = RaceFixture::healthy(HttpAnswer::withStatus(404));
    auto moved = RaceFixture::healthy(HttpAnswer::redirect(QStringLiteral("/elsewhere"), 301));
    const QString winner = QStringLiteral("http://") + RaceFixture::address(*moved);

    const auto result = f.race({RaceFixture::address(*missing), winner});

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->domain, QStringLiteral("https://") + RaceFixture::address(*moved));
    EXPECT_FALSE(result->viaProxy);
    EXPECT_EQ(f.linesWith(QStringLiteral("获胜")).size(), 1);
    EXPECT_TRUE(
        waitUntil([&] { return !f.linesWith(QStringLiteral("返回状态码: 404")).isEmpty(); }));
    // Without normalising, the winner is the candidate as given.
    EXPECT_EQ(f.race({winner}, {}, false)->domain, winner);
}

TEST(DomainRacingTest, AProxyWithoutPortFailsOnlyItsOwnTest) {
    RaceFixture f;
    auto server = RaceFixture::healthy(HttpAnswer::withStatus(404));
    Socks5Proxy proxy;
    proxy.listen();
    const QString candidate = RaceFixture::address(*server);

    EXPECT_EQ(f.race({candidate}, {QStringLiteral("127.0.0.1"),
                                   QStringLiteral("127.0.0.1:%1").arg(proxy.port())}),
              std::nullopt);

    const QStringList warning = f.linesWith(QStringLiteral("所有域名测试都失败"));
    ASSERT_EQ(warning.size(), 1);
    EXPECT_TRUE(warning[0].contains(QStringLiteral("域名#1 (") + candidate +
                                    QStringLiteral(") [代理: 127.0.0.1]: 连接失败: "
                                                   "代理配置格式错误，缺少端口号: 127.0.0.1")));
    EXPECT_EQ(warning[0].count(QStringLiteral("HTTP 404")), 2); // direct and the good proxy
    EXPECT_EQ(proxy.relays().size(), 1u);
}

TEST(DomainRacingTest, AnAddressWithPortIsTestedWithTheApiAgentAHostWithTheRaceAgent) {
    RaceFixture f;
    auto server = RaceFixture::healthy(HttpAnswer::withStatus(404));
    f.race({QStringLiteral("http://") + RaceFixture::address(*server),
            QStringLiteral("localhost:%1").arg(server->port())});
    QStringList agents;
    for (const auto& request : server->requestsTo(QStringLiteral("/healthy"))) {
        agents << QString::fromLatin1(request.header("user-agent"));
        EXPECT_EQ(request.header("accept"), "*/*");
    }
    agents.sort();
    EXPECT_EQ(agents, (QStringList{QStringLiteral("Agent-Api"), QStringLiteral("Agent-Race")}));
}

TEST(DomainRacingTest, AnAnswerLaterThanEightSecondsIsATimeOutAndTheClientIsClosed) {
    FakeClock clock;
    RaceFixture f(&clock);
    auto server = RaceFixture::healthy(HttpAnswer::stalled());
    TaskProbe<std::optional<DomainRacingResult>> racing(
        f.service->race({RaceFixture::address(*server)}, true, {}));
    ASSERT_TRUE(waitUntil([&] { return server->hits(QStringLiteral("/healthy")) == 1; }));
    clock.advance(7999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(racing.done());
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return racing.done(); }));
    EXPECT_EQ(racing.get(), std::nullopt);
    const QStringList warning = f.linesWith(QStringLiteral("所有域名测试都失败"));
    ASSERT_EQ(warning.size(), 1);
    EXPECT_TRUE(warning[0].contains(QStringLiteral("[直连]: 连接超时")));
}

TEST(DomainRacingTest, NoCandidatesNoRace) {
    RaceFixture f;
    EXPECT_EQ(f.race({}), std::nullopt);
    EXPECT_TRUE(f.log.lines.isEmpty());
}

TEST(DomainRacingTest, HealthUrlTable) {
    const struct {
        const char* candidate;
        const char* url;
    } cases[] = {
        {"panel.example/", "https://panel.example/healthy"},
        {"http://203.0.113.7:8443", "https://203.0.113.7:8443/healthy"},
        {"https://panel.example/base/", "https://panel.example/base/healthy"},
        {"https://sub.example/api/sub?token=t&flag=norvane",
         "https://sub.example/api/sub?token=t&flag=norvane/healthy"},
        {"[2001:db8::1]:443", "https://[2001:db8::1]:443/healthy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomainRacingService::healthUrl(QString::fromLatin1(c.candidate)),
                  QString::fromLatin1(c.url))
            << c.candidate;
    EXPECT_TRUE(DomainRacingService::isAddressWithPort(QStringLiteral("203.0.113.7:8443")));
    EXPECT_TRUE(DomainRacingService::isAddressWithPort(QStringLiteral("[2001:db8::1]:443")));
    EXPECT_FALSE(DomainRacingService::isAddressWithPort(QStringLiteral("panel.example:443")));
}

TEST(DomainRacingTest, ProxyParsingTable) {
    const struct {
        const char* text;
        ParsedProxy parsed;
        const char* error;
    } cases[] = {
        {"socks5://alice:pa:ss@203.0.113.7:1080",
         {QStringLiteral("203.0.113.7"), QStringLiteral("1080"), QStringLiteral("alice"),
          QStringLiteral("pa:ss")},
         ""},
        {"  HTTPS://proxy.example:8080 ",
         {QStringLiteral("proxy.example"), QStringLiteral("8080")},
         ""},
        {"token@10.1.1.1:1", {QStringLiteral("10.1.1.1"), QStringLiteral("1")}, ""},
        {"proxy.example", {}, "代理配置格式错误，缺少端口号: proxy.example"},
        {":1080", {}, "代理配置格式错误: :1080"},
        {"proxy.example:", {}, "代理配置格式错误: proxy.example:"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (*c.error) {
            try {
                (void)DomainRacingService::parseProxy(text);
                ADD_FAILURE() << c.text;
            } catch (const norvane::foundation::AppError& error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.error)) << c.text;
            }
            continue;
        }
        EXPECT_EQ(DomainRacingService::parseProxy(text), c.parsed) << c.text;
    }
}

TEST(DomainRacingTest, SubscriptionUrlBuilderTable) {
    auto entry = [](const char* base, QList<std::pair<const char*, SubscriptionEndpoint>> list) {
        SubscriptionUrlInfo info;
        info.url = QString::fromLatin1(base);
        for (auto& [name, endpoint] : list)
            info.endpoints.insert(QString::fromLatin1(name), endpoint);
        return info;
    };
    auto endpoint = [](const char* path, bool encrypted) {
        SubscriptionEndpoint e;
        e.path = QString::fromLatin1(path);
        e.isEncrypt = encrypted;
        return e;
    };
    const auto both = entry("https://sub.example/", {{"v1", endpoint("/s/{token}?a=1", false)},
                                                     {"v2", endpoint("/e/{token}", true)}});
    const auto plainOnly = entry("https://sub.example", {{"v1", endpoint("s/{token}", false)}});
    const auto encryptedOnly = entry("https://sub.example", {{"v2", endpoint("/e/{token}", true)}});
    const auto bare = entry("https://sub.example/raw", {});
    const struct {
        const char* name;
        SubscriptionUrlInfo info;
        bool preferEncrypted;
        const char* url;
    } cases[] = {
        {"one slash, query kept", both, false, "https://sub.example/s/T0K?a=1&flag=norvane"},
        {"encrypted preferred", both, true, "https://sub.example/e/T0K?flag=norvane"},
        {"missing slash added", plainOnly, false, "https://sub.example/s/T0K?flag=norvane"},
        {"no encrypted: the plain one", plainOnly, true, "https://sub.example/s/T0K?flag=norvane"},
        {"no plain: v2", encryptedOnly, false, "https://sub.example/e/T0K?flag=norvane"},
        {"no endpoint: base unchanged", bare, true, "https://sub.example/raw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubscriptionUrlBuilder::build(c.info, QStringLiteral("T0K"), c.preferEncrypted),
                  QString::fromLatin1(c.url))
            << c.name;
}

TEST(DomainRacingTest, ConcurrentDefaultRacesShareOneRace) {
    FakeClock clock;
    auto server = RaceFixture::healthy(HttpAnswer::stalled());
    int reads = 0;
    RaceFixture f(&clock, [&] {
        ++reads;
        return QStringList{RaceFixture::address(*server)};
    });
    TaskProbe<std::optional<DomainRacingResult>> first(f.service->raceDefaultDomainsOnce());
    TaskProbe<std::optional<DomainRacingResult>> second(f.service->raceDefaultDomainsOnce());
    ASSERT_TRUE(waitUntil([&] { return server->hits(QStringLiteral("/healthy")) == 1; }));
    clock.advance(DomainRacingService::answerLimit);
    ASSERT_TRUE(waitUntil([&] { return first.done() && second.done(); }));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(server->hits(QStringLiteral("/healthy")), 1);
    EXPECT_FALSE(first.get().has_value());
    // A finished race is forgotten: the next call races again.
    TaskProbe<std::optional<DomainRacingResult>> third(f.service->raceDefaultDomainsOnce());
    EXPECT_EQ(reads, 2);
    ASSERT_TRUE(waitUntil([&] { return server->hits(QStringLiteral("/healthy")) == 2; }));
    clock.advance(DomainRacingService::answerLimit);
    ASSERT_TRUE(waitUntil([&] { return third.done(); }));
}
