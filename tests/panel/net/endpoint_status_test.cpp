#include "foundation/async/completer.h"
#include "panel/net/domain_status.h"
#include "panel/net/panel_errors.h"
#include "support/log_capture.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::Completer;
using norvane::foundation::FakeClock;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;

namespace {

EndpointSnapshot endpoint(const char* base) {
    EndpointSnapshot snapshot;
    snapshot.baseUri = QUrl(QString::fromLatin1(base));
    return snapshot;
}

QString codeOf(const EndpointSnapshot& snapshot) {
    try {
        snapshot.validate();
    } catch (const EndpointValidationException& refused) {
        return refused.code();
    }
    return {};
}

// A domain status check whose race the test settles by hand.
struct StatusFixture {
    explicit StatusFixture(EndpointTrust trust = {}) : trust(std::move(trust)) {}
    EndpointTrust trust;
    FakeClock clock;
    std::shared_ptr<ActiveEndpoint> active = std::make_shared<ActiveEndpoint>();
    QList<Completer<std::optional<DomainRacingResult>>> races;
    std::shared_ptr<DomainStatusService> service = DomainStatusService::create(
        {[]() -> QCoro::Task<> { co_return; },
         [this]() -> QCoro::Task<std::optional<DomainRacingResult>> {
             races.append(Completer<std::optional<DomainRacingResult>>());
             const auto race = races.last();
             auto waiting = race.wait();
             co_return co_await std::move(waiting);
         },
         trust, &clock});
    std::shared_ptr<DomainStatusNotifier> notifier =
        DomainStatusNotifier::create(service, active, &clock);

    void win(int race, DomainRacingResult result) { races[race].complete(std::move(result)); }
    void lose(int race) { races[race].complete(std::nullopt); }
};

DomainRacingResult winner(const char* domain, std::optional<QString> proxy = std::nullopt) {
    return DomainRacingResult{QString::fromLatin1(domain), proxy.has_value(), std::move(proxy), 12};
}

} // namespace

TEST(EndpointSnapshotTest, ValidationRefusesEachUnsafeForm) {
    auto pinnedWithout = endpoint("https://panel.example");
    pinnedWithout.certificatePolicy = CertificatePolicy::pinnedAsset;
    auto unexpectedProxy = endpoint("https://panel.example");
    unexpectedProxy.proxyUri = QUrl(QStringLiteral("socks5://u:secret@10.0.0.1:1080"));
    auto missingProxy = endpoint("https://panel.example");
    missingProxy.useProxy = true;
    auto hostlessProxy = missingProxy;
    hostlessProxy.proxyUri = QUrl(QStringLiteral("socks5://:1080"));
    const struct {
        const char* name;
        EndpointSnapshot snapshot;
        const char* code;
    } cases[] = {
        {"http", endpoint("http://panel.example"), "ENDPOINT_SCHEME_NOT_HTTPS"},
        {"pinned without asset", pinnedWithout, "ENDPOINT_CERTIFICATE_ASSET_REQUIRED"},
        {"proxy without useProxy", unexpectedProxy, "ENDPOINT_PROXY_URI_UNEXPECTED"},
        {"useProxy without proxy", missingProxy, "ENDPOINT_PROXY_URI_REQUIRED"},
        {"proxy without host", hostlessProxy, "ENDPOINT_PROXY_URI_REQUIRED"},
        {"valid", endpoint("https://panel.example/"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(c.snapshot), QString::fromLatin1(c.code)) << c.name;
    try {
        unexpectedProxy.validate();
    } catch (const EndpointValidationException& refused) {
        EXPECT_FALSE(refused.message().contains(QStringLiteral("secret")));
    }
}

TEST(EndpointSnapshotTest, CommitsRaiseTheRevisionOnlyForAnotherEndpointAndKeepThePin) {
    ActiveEndpoint active;
    QList<int> told;
    auto watching = active.commits().listen([&](const EndpointSnapshot& s) { told << s.revision; });
    auto pinned = endpoint("https://panel.example/");
    pinned.certificatePolicy = CertificatePolicy::pinnedAsset;
    pinned.certificateAssetPath = QStringLiteral("assets/config/panel_ca.pem");

    EXPECT_TRUE(active.commit(pinned));
    EXPECT_EQ(active.current()->revision, 1);
    EXPECT_EQ(active.current()->baseUri.toString(), QStringLiteral("https://panel.example"));
    EXPECT_EQ(active.current()->certificatePolicy, CertificatePolicy::pinnedAsset);
    EXPECT_EQ(active.current()->certificateAssetPath, pinned.certificateAssetPath);
    EXPECT_FALSE(active.commit(pinned)); // the same endpoint again
    EXPECT_EQ(active.revision(), 1);
    EXPECT_TRUE(active.commit(endpoint("https://other.example")));
    EXPECT_EQ(active.revision(), 2);
    EXPECT_TRUE(active.isCurrentRevision(2));
    EXPECT_FALSE(active.isCurrentRevision(1));
    EXPECT_THROW(active.commit(endpoint("http://plain.example")), EndpointValidationException);
    EXPECT_EQ(active.revision(), 2);
    EXPECT_EQ(told, (QList<int>{1, 2}));
    active.release();
    EXPECT_FALSE(active.isCurrentRevision(2));
}

TEST(EndpointSnapshotTest, ProxyTextsBecomeProxiesWithTheirCredentialsKeptApart) {
    const auto parsed = parseEndpointProxy(QStringLiteral(" socks5://alice:pa:ss@10.0.0.7:1080 "));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->uri.toString(), QStringLiteral("socks5://10.0.0.7:1080"));
    EXPECT_EQ(parsed->credentials,
              (ProxyCredentials{QStringLiteral("alice"), QStringLiteral("pa:ss")}));
    EXPECT_EQ(parseEndpointProxy(QStringLiteral("HTTP://[::1]:8080"))->uri.host(),
              QStringLiteral("::1"));
    EXPECT_EQ(EndpointSnapshot::proxyText(parseEndpointProxy(QStringLiteral("[::1]:8080"))->uri),
              QStringLiteral("socks5://[::1]:8080"));
    for (const char* bad : {"10.0.0.7", "10.0.0.7:port", ":1080", "u:p@10.0.0.7"})
        EXPECT_FALSE(parseEndpointProxy(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(DomainStatusTest, AWinnerIsCommittedAndAFailedCheckKeepsTheEndpoint) {
    StatusFixture f;
    TaskProbe<void> first(f.notifier->checkDomain());
    EXPECT_EQ(f.notifier->state().status, DomainStatus::checking);
    f.win(0, winner("https://panel.example/"));
    ASSERT_TRUE(first.done());
    EXPECT_EQ(f.notifier->state().status, DomainStatus::ready);
    EXPECT_EQ(f.active->current()->baseUri.toString(), QStringLiteral("https://panel.example"));
    EXPECT_EQ(f.notifier->state().activeEndpoint, f.active->current());

    TaskProbe<void> second(f.notifier->checkDomain());
    f.lose(1);
    EXPECT_EQ(f.notifier->state().status, DomainStatus::degraded);
    EXPECT_EQ(f.notifier->state().errorCode, QStringLiteral("DOMAIN_PROBE_NO_WINNER"));
    EXPECT_EQ(f.notifier->state().activeEndpoint, f.active->current());
    EXPECT_FALSE(f.notifier->state().candidate.has_value());

    StatusFixture none;
    TaskProbe<void> failing(none.notifier->checkDomain());
    none.lose(0);
    EXPECT_EQ(none.notifier->state().status, DomainStatus::failed);
    EXPECT_EQ(none.notifier->state().errorCode, QStringLiteral("DOMAIN_PROBE_NO_WINNER"));
}

TEST(DomainStatusTest, AStaleProbeIsDroppedAndLeavesTheStateAlone) {
    StatusFixture f;
    TaggedLogCapture logs;
    TaskProbe<void> slow(f.notifier->checkDomain());
    TaskProbe<void> fast(f.notifier->checkDomain());
    f.win(1, winner("https://fast.example"));
    const DomainStatusState after = f.notifier->state();
    EXPECT_EQ(after.status, DomainStatus::ready);
    f.win(0, winner("https://slow.example"));
    EXPECT_TRUE(slow.done());
    EXPECT_EQ(f.notifier->state(), after);
    EXPECT_EQ(f.active->current()->baseUri.toString(), QStringLiteral("https://fast.example"));
    EXPECT_EQ(f.active->revision(), 1);
    EXPECT_TRUE(
        logs.lines.filter(QStringLiteral("探测结果已过期（revision 已变化），丢弃")).size() == 1);
}

TEST(DomainStatusTest, AWinnerReachedOnlyThroughAProxyIsNeverCommittedDirect) {
    StatusFixture f;
    TaggedLogCapture logs;
    TaskProbe<void> withoutPort(f.notifier->checkDomain());
    f.win(0, winner("https://panel.example", QStringLiteral("socks5://10.0.0.7")));
    EXPECT_EQ(f.notifier->state().status, DomainStatus::failed);
    EXPECT_EQ(f.notifier->state().errorCode, QStringLiteral("ENDPOINT_PROXY_URI_REQUIRED"));
    EXPECT_FALSE(f.active->current().has_value());

    TaskProbe<void> withProxy(f.notifier->checkDomain());
    f.win(1,
          winner("https://panel.example", QStringLiteral("socks5://alice:s3cret@10.0.0.7:1080")));
    ASSERT_TRUE(f.active->current().has_value());
    const EndpointSnapshot& committed = *f.active->current();
    EXPECT_TRUE(committed.useProxy);
    EXPECT_EQ(committed.proxyUri, QUrl(QStringLiteral("socks5://10.0.0.7:1080")));
    EXPECT_EQ(committed.proxyCredentials->password, QStringLiteral("s3cret"));
    EXPECT_FALSE(committed.toString().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(f.notifier->state().toString().contains(QStringLiteral("s3cret")));
    for (const QString& line : logs.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
}

TEST(DomainStatusTest, CandidatesCarryTheBuildsPinnedAuthority) {
    StatusFixture f(EndpointTrust{CertificatePolicy::pinnedAsset,
                                  QStringLiteral("assets/config/panel_ca.pem")});
    TaskProbe<void> check(f.notifier->checkDomain());
    f.win(0, winner("https://panel.example"));
    ASSERT_TRUE(f.active->current().has_value());
    EXPECT_EQ(f.active->current()->certificatePolicy, CertificatePolicy::pinnedAsset);
    EXPECT_EQ(f.active->current()->certificateAssetPath,
              QStringLiteral("assets/config/panel_ca.pem"));
}
