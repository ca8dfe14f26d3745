/*
 * Checks how the panel's HTTP services are obtained from a registry and kept in step with the
 * active endpoint. Committing an endpoint makes a service available; a later commit disposes it,
 * and the providers then build anew on the next request. The last test follows the path digest
 * setting from its loader to the path a fake panel receives.
 */
#include "panel_http_fixture.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::describeError;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::errorOf;
using norvane::test::FakePanel;
using norvane::test::FakePanelOptions;
using norvane::test::PanelHttpFixture;

namespace {

// A panel area's API object, as the later panel areas register theirs.
struct EchoApi {
    // Keeping the service here lets the test see which one the object was built on.
    std::shared_ptr<XBoardHttpService> http;
};

// The parameter is taken by value, so the text lives in the coroutine frame until the task is
// awaited.
QCoro::Task<QString> text(QString value) {
    co_return value;
}

// Only the last loader varies; the others return fixed values, so a refused load can be put down
// to the digest.
NetworkConfigLoaders loadersWithDigest(QString digest) {
    return {[]() -> QCoro::Task<> { co_return; },
            [] { return text(QStringLiteral("UA")); },
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            [] { return text(QStringLiteral("sign")); },
            [] { return text(QStringLiteral("password")); },
            [digest] { return text(digest); }};
}

} // namespace

TEST(PanelProvidersTest, ServicesAreRebuiltOnTheNewServiceAfterACommit) {
    PanelHttpFixture f;
    ServiceRegistry registry;
    registry.registerInstance(f.http);
    registerPanelService<EchoApi>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<EchoApi>(EchoApi{std::move(http)});
    });
    auto echo = registry.get<PanelServiceProvider<EchoApi>>();
    EXPECT_NE(errorOf(echo->get()), nullptr); // no endpoint yet: the build fails, and is retried
    f.commit();
    auto first = await(echo->get());
    // The same pointer comes back, so the provider keeps what it built until the endpoint changes.
    EXPECT_EQ(await(echo->get()), first);
    EXPECT_EQ(first->http, f.service());

    FakePanel other;
    // The commit itself disposes the old service, before anyone asks for a new one. Code that
    // holds an API object across a commit is left with a disposed service and must ask the
    // provider again.
    f.endpoint->commit(f.snapshotFor(other.baseUrl()));
    EXPECT_TRUE(first->http->isDisposed());
    auto second = await(echo->get());
    // The first object is still held, so its address cannot be reused and the comparison is
    // meaningful.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->http->isDisposed());
    EXPECT_EQ(second->http->baseUrl(), other.baseUrl().toString());
}

// Resolving the notifier only schedules its start: the state is still uninitialized until flush
// runs the pending work, which loads the configuration once.
TEST(PanelProvidersTest, RegisteredServicesShareOneEndpointAndTheNotifierStartsItself) {
    FakeClock clock;
    PanelHttpFixture f(&clock);
    ServiceRegistry registry;
    int configLoads = 0;
    registerPanelHttp(
        registry,
        {[&f]() -> QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>> {
             co_return f.storage;
         },
         [&f]() -> QCoro::Task<NetworkConfig> { co_return NetworkConfig(f.network); },
         [&configLoads]() -> QCoro::Task<> {
             ++configLoads;
             co_return;
         },
         []() -> QCoro::Task<std::optional<DomainRacingResult>> { co_return std::nullopt; },
         f.factoryOptions(), EndpointTrust{}, norvane::foundation::secureRandomBytes, &clock});
    auto notifier = registry.get<DomainStatusNotifier>();
    EXPECT_FALSE(notifier->state().initialized);
    clock.flush();
    EXPECT_TRUE(notifier->state().initialized);
    EXPECT_EQ(configLoads, 1);

    // The racing callback above finds no domain, so an endpoint has to be committed by hand before
    // a service can be built.
    registry.get<ActiveEndpoint>()->commit(f.snapshotFor(f.panel.baseUrl()));
    auto service = await(registry.get<XBoardHttpServiceProvider>()->get());
    EXPECT_EQ(service->baseUrl(), f.panel.baseUrl().toString());
    EXPECT_EQ(service->tokenManager(), await(registry.get<TokenManagerProvider>()->get()));

    // Releasing the provider disposes the service even though the test still holds a pointer to
    // it.
    registry.get<XBoardHttpServiceProvider>()->release();
    EXPECT_TRUE(service->isDisposed());
}

// An empty setting means MD5 and "SHA1" is accepted in capitals. An unknown name such as "crc32"
// fails the load rather than falling back to the default.
TEST(PanelProvidersTest, ThePathDigestIsAPanelConfigurationSetting) {
    const struct {
        const char* given;
        std::optional<norvane::foundation::DigestKind> digest; // none: refused
    } cases[] = {
        {"", norvane::foundation::DigestKind::md5},
        {"md5", norvane::foundation::DigestKind::md5},
        {"SHA1", norvane::foundation::DigestKind::sha1},
        {"crc32", std::nullopt},
    };
    for (const auto& c : cases) {
        // Returns a new task on each call, with loaders of its own.
        const auto loading = [&] { return loadNetworkConfig(loadersWithDigest(c.given)); };
        if (c.digest) {
            EXPECT_EQ(await(loading()).pathDigest, *c.digest) << c.given;
            continue;
        }
        const auto error = errorOf(loading());
        EXPECT_TRUE(describeError(error).contains(QStringLiteral("XB_NETWORK_CONFIG_LOAD_FAILED")))
            << describeError(error).toStdString();
    }

    FakePanelOptions sha1;
    sha1.pathDigest = QStringLiteral("sha1");
    PanelHttpFixture f(nullptr, sha1);
    f.commit();
    EXPECT_EQ(await(f.service()->post(
                  QStringLiteral("/api/v1/passport/auth/login"),
                  Json{{"email", "user@example.com"}, {"password", "correct-horse"}}))["success"],
              true);
    // The whole path is replaced by its digest. SHA-1 gives 20 bytes, thus 40 digits and 41
    // characters with the slash; MD5 would give 33.
    EXPECT_EQ(f.panel.calls().first().raw.path.size(), 41); // "/" + 40 hexadecimal digits
}
