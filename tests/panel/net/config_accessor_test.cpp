/*
 * Follows the panel configuration from the fetched text to its use: opening the envelope, parsing,
 * caching, falling back to the cache, and building the network configuration. Source holds back
 * each answer until a test gives it, so a test decides when and in which order refreshes end. One
 * fake clock dates the envelopes and the cache records, which makes expiry exact. The last test
 * goes through the XBoardConfig facade, starting from an encrypted asset file.
 */
#include "foundation/protection/crypto.h"
#include "panel/net/update_source.h"
#include "panel/net/xboard_config.h"
#include "support/log_capture.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using namespace std::chrono_literals;
using norvane::foundation::Completer;
using norvane::foundation::FakeClock;
using norvane::test::await;
using norvane::test::TaggedLogCapture;
using norvane::test::TaskProbe;

namespace {

// 32 bytes, as AES-256 requires. The encryption_key in assetYaml must stand for the same bytes, or
// the facade test could not open its envelope.
const QByteArray envelopeKey(32, 'K');
const QByteArray assetKey("0123456789abcdefghijklmnopqrstuv");
const QString cacheKey = QString::fromLatin1(ConfigCacheService::storageKey);

const Json remoteDocument = Json::parse(R"({
    "panelType": "xboard",
    "panels": {"Norvane": [{"url": "https://a.example", "description": "A"}]},
    "proxy": [{"url": "socks5://p.example:1080", "description": "p", "protocol": "socks5"}],
    "update": [{"url": "https://u.example", "description": "U"},
               {"url": "https://v.example", "description": "V"}],
    "sign_secret": "remote-sign", "sec_password": ""})");

// Qt::ISODate has no milliseconds, so two times compared through this text are equal when they
// fall in the same second.
QString iso(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

// Seals the document with AES-GCM and puts nonce, ciphertext and tag into separate fields. It is
// issued a minute before now and expires an hour after; that expiry is what the cache record takes
// over.
QString envelopeFor(const Json& document, const QDateTime& now) {
    const QByteArray nonce(12, 'N');
    const auto sealed = norvane::foundation::sealAes256Gcm(
        envelopeKey, nonce, {}, QByteArray::fromStdString(document.dump()));
    return QString::fromStdString(Json{{"version", 1},
                                       {"keyId", "default"},
                                       {"issuedAt", iso(now.addSecs(-60)).toStdString()},
                                       {"expiresAt", iso(now.addSecs(3600)).toStdString()},
                                       {"nonce", nonce.toBase64().toStdString()},
                                       {"ciphertext", sealed.ciphertext.toBase64().toStdString()},
                                       {"authenticationTag", sealed.tag.toBase64().toStdString()}}
                                      .dump());
}

// The older form is one base64 text of nonce, ciphertext and tag, in that order. It has no fields
// for version or dates, so a reader must cut it by position and gets no expiry for a cache record.
QString legacyFor(const Json& document) {
    const QByteArray nonce(16, 'L');
    const auto sealed = norvane::foundation::sealAes256Gcm(
        envelopeKey, nonce, {}, QByteArray::fromStdString(document.dump()));
    return QString::fromLatin1((nonce + sealed.ciphertext + sealed.tag).toBase64());
}

ConfigSettings moduleSettings() {
    ConfigSettings settings;
    settings.remoteConfig.sources << RemoteConfigSource{
        QStringLiteral("gitee"), QStringLiteral("https://source.example/c"), std::nullopt,
        std::nullopt, QString::fromLatin1(envelopeKey.toBase64())};
    // Without retries one empty answer ends the fetch. With them the accessor would ask again, and
    // refreshWith, which answers a single request, would wait in vain.
    settings.remoteConfig.maxRetries = 0;
    return settings;
}

// The remote source answers from a queue of completers, one per request.
struct Source {
    QList<Completer<std::optional<QString>>> answers;
    int requests = 0;

    BodyFetcher fetcher() {
        return [this](QString, Millis) -> QCoro::Task<std::optional<QString>> {
            if (requests >= answers.size())
                answers.append(Completer<std::optional<QString>>());
            // The index moves on before the coroutine suspends, so a second request made meanwhile
            // takes the next completer and not the same one.
            co_return co_await answers[requests++];
        };
    }
    // Works before or after the request arrives, as both sides fill the list up to the index they
    // need. answer(1) on an empty list adds two completers and completes the second, leaving
    // request 0 waiting.
    void answer(int request, std::optional<QString> body) {
        while (answers.size() <= request)
            answers.append(Completer<std::optional<QString>>());
        answers[request].complete(std::move(body));
    }
};

// The members are public because the cases in the cache test reach them through a
// ConfigAccessorTest reference, which protected access would not allow from the derived test
// class. Source is declared before the accessor, whose fetcher points into it.
class ConfigAccessorTest : public ::testing::Test {
public:
    FakeClock clock;
    norvane::foundation::Clock::Override use{clock};
    norvane::test::TestPreferences prefs;
    Source source;
    std::shared_ptr<ConfigCacheService> cache = std::make_shared<ConfigCacheService>(
        ConfigCacheService::Options{prefs.provider(), [] { return assetKey; },
                                    [](int count) { return QByteArray(count, '\x05'); }, &clock});
    std::shared_ptr<XBoardConfigAccessor> accessor = XBoardConfigAccessor::create(
        RemoteConfigManager::build(moduleSettings().remoteConfig, source.fetcher(), &clock),
        std::make_shared<ConfigurationParser>(), QStringLiteral("Norvane"), cache,
        std::make_shared<PanelSecrets>());
    QList<ConfigAccessorState> states;
    TaggedLogCapture logs;

    void SetUp() override {
        accessor->onState([this](ConfigAccessorState state) { states << state; });
    }
    // Relies on refresh asking the source before it first suspends, so that requests - 1 is this
    // refresh's own request: 0 for the first, 1 for the second. The final get passes on an error
    // from the refresh.
    void refreshWith(std::optional<QString> body) {
        TaskProbe<void> refreshing(accessor->refresh());
        source.answer(source.requests - 1, std::move(body));
        ASSERT_TRUE(norvane::test::waitUntil([&] { return refreshing.done(); }));
        refreshing.get();
    }
    // The record is dated two hours back and its digest fits the document, so only expiry and
    // version vary. Even an expiry one second ago still lies after the creation time.
    void storeCache(const Json& document, const QDateTime& expiresAt, int version = 1) {
        const CacheMetadata metadata{version, clock.now().addSecs(-7200), expiresAt,
                                     CacheMetadata::digestOf(document)};
        ASSERT_TRUE(await(cache->save(document, metadata)).success);
    }
    [[nodiscard]] bool logged(const QString& part) const {
        return logs.lines.join('\n').contains(part);
    }
};

} // namespace

TEST_F(ConfigAccessorTest, ARemoteSuccessIsAppliedCachedAndItsSecretsKept) {
    refreshWith(envelopeFor(remoteDocument, clock.now()));
    EXPECT_EQ(accessor->state(), ConfigAccessorState::ready);
    EXPECT_EQ(states, (QList{ConfigAccessorState::loading, ConfigAccessorState::ready}));
    EXPECT_EQ(accessor->panelService()->panels().size(), 1);
    EXPECT_EQ(accessor->proxyService()->proxies().first().url,
              QLatin1String("socks5://p.example:1080"));
    EXPECT_TRUE(logged(QStringLiteral("[xboard_config_accessor] Configuration loaded from gitee")));
    EXPECT_EQ(accessor->secrets()->signSecret(), QStringLiteral("remote-sign"));
    EXPECT_EQ(accessor->secrets()->remotePassword(), std::nullopt) << "an empty text is no secret";

    // The record is sealed, not stored in the clear, and opens to what was received.
    EXPECT_FALSE(prefs.kv->getString(cacheKey)->contains(QStringLiteral("remote-sign")));
    const CacheLoadResult cached = await(cache->load());
    ASSERT_EQ(cached.status, CacheLoadStatus::success);
    EXPECT_EQ(*cached.config, remoteDocument);
    EXPECT_EQ(
        cached.metadata->sourceDigest,
        QString::fromLatin1(
            norvane::foundation::sha256(QByteArray::fromStdString(remoteDocument.dump())).toHex()));
    // The record expires when the envelope does, not after a lifetime of the cache's own.
    EXPECT_EQ(iso(cached.metadata->expiresAt), iso(clock.now().addSecs(3600)));
}

TEST_F(ConfigAccessorTest, ALegacyAnswerIsUsedButNotCached) {
    refreshWith(legacyFor(remoteDocument));
    EXPECT_EQ(accessor->state(), ConfigAccessorState::ready);
    EXPECT_TRUE(logged(QStringLiteral("远端结果缺少 envelope 元数据，跳过本地缓存写入")));
    EXPECT_FALSE(prefs.kv->containsKey(cacheKey));
}

TEST_F(ConfigAccessorTest, WithoutARemoteAnswerTheCacheDecides) {
    struct Case {
        const char* name;
        std::function<void(ConfigAccessorTest&)> arrange;
        ConfigAccessorState state;
        const char* logLine;
        // Whether the record is still there after the refresh. An expired record or one with
        // another schema is passed over but kept; only one that cannot be opened is removed.
        bool recordKept;
    };
    const QDateTime now = clock.now();
    for (const Case& c : {
             Case{"valid",
                  [&](ConfigAccessorTest& t) { t.storeCache(remoteDocument, now.addSecs(60)); },
                  ConfigAccessorState::ready, "Configuration loaded from local_cache", true},
             Case{"expired",
                  [&](ConfigAccessorTest& t) { t.storeCache(remoteDocument, now.addSecs(-1)); },
                  ConfigAccessorState::error, "本地缓存已过期，不作为活动配置", true},
             Case{"otherSchema",
                  [&](ConfigAccessorTest& t) { t.storeCache(remoteDocument, now.addSecs(60), 2); },
                  ConfigAccessorState::error, "缓存 schema 版本(2)与当前支持范围不兼容", true},
             Case{"corrupt",
                  [](ConfigAccessorTest& t) {
                      // Valid base64, but the bytes inside were never sealed, so the failure comes
                      // from opening the record and not from decoding the text.
                      ASSERT_TRUE(await(t.prefs.kv->setString(
                          cacheKey, QString::fromLatin1(QByteArray(48, 'x').toBase64()))));
                  },
                  ConfigAccessorState::error, "缓存加载/解密失败，将清除损坏的缓存", false},
             Case{"none", [](ConfigAccessorTest&) {}, ConfigAccessorState::error,
                  "[ConfigAccessor] 无本地缓存可用", false},
         }) {
        ConfigAccessorTest& t = *this;
        (void)await(prefs.kv->remove(cacheKey));
        // The cache was emptied just before, since a case such as "valid" leaves its record behind
        // for the next one.
        c.arrange(t);
        // Cleared after the arrangement, so a match can only come from this refresh.
        logs.lines.clear();
        refreshWith(std::nullopt);
        EXPECT_EQ(accessor->state(), c.state) << c.name;
        EXPECT_TRUE(logged(QString::fromUtf8(c.logLine))) << c.name;
        EXPECT_EQ(prefs.kv->containsKey(cacheKey), c.recordKept) << c.name;
        if (c.state == ConfigAccessorState::error) {
            // The message is the same for every failing case; the log line tells them apart.
            EXPECT_EQ(accessor->errorMessage(),
                      QStringLiteral("Remote config fetch failed and no usable local cache"))
                << c.name;
        }
    }
}

TEST_F(ConfigAccessorTest, AnOlderRefreshThatEndsLastChangesNothing) {
    TaskProbe<void> first(accessor->refresh());
    TaskProbe<void> second(accessor->refresh());
    // The first refresh took request 0 and the second request 1, so this ends the newer one while
    // the older still waits.
    source.answer(1, std::nullopt);
    ASSERT_TRUE(second.done());
    EXPECT_EQ(accessor->state(), ConfigAccessorState::error);
    // The late answer is a good document, yet the state stays at error, no configuration appears
    // and nothing is cached: a refresh that has been overtaken may not write anything.
    source.answer(0, envelopeFor(remoteDocument, clock.now()));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return first.done(); }));
    EXPECT_EQ(accessor->state(), ConfigAccessorState::error);
    EXPECT_FALSE(accessor->config().has_value());
    EXPECT_FALSE(prefs.kv->containsKey(cacheKey));
}

TEST_F(ConfigAccessorTest, AnOldFormDocumentIsCachedAsReceivedAndFailsWithoutAPanelType) {
    const Json oldForm = Json::parse(R"({"panel_urls": ["https://old.example"]})");
    refreshWith(envelopeFor(oldForm, clock.now()));
    EXPECT_EQ(accessor->state(), ConfigAccessorState::error);
    EXPECT_TRUE(accessor->errorMessage()->startsWith(
        QStringLiteral("Configuration refresh failed: AppError(XB_CONFIG_PROCESS_FAILED): Failed "
                       "to process config data: ")));
    EXPECT_TRUE(accessor->errorMessage()->contains(
        QStringLiteral("panelType is required in configuration")));
    // The document reached the cache although processing it failed, and in the form it was
    // received, so the record does not depend on a successful parse.
    EXPECT_EQ(*await(cache->load()).config, oldForm);
}

namespace {

const QByteArray assetYaml = R"(xboard:
  remote_config:
    sources:
      - name: gitee
        url: https://source.example/c
        encryption_key: S0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0s=
    max_retries: 1
  security:
    sec_password: local-password
    user_agents:
      api_encrypted: Agent/1
)";

} // namespace

TEST_F(ConfigAccessorTest, TheFacadeInitialisesFromTheAssetAndBuildsTheNetworkConfiguration) {
    const QByteArray iv(16, '\x01');
    // The asset file begins with its 16-byte IV, and the ciphertext follows directly.
    const QByteArray asset = iv + norvane::foundation::encryptAes256Cbc(assetKey, iv, assetYaml);
    auto loader = std::make_shared<ConfigFileLoader>(ConfigFileLoader::Options{
        [asset]() -> QCoro::Task<QByteArray> { co_return asset; }, [] { return assetKey; }});
    auto config = XBoardConfig::create(
        std::make_shared<ServiceRegistry>(), loader,
        PanelModuleEnvironment{source.fetcher(), prefs.provider(), [] { return assetKey; },
                               [](int count) { return QByteArray(count, '\x05'); }, &clock});
    // Reading before initialisation has to throw, not return empty lists. A try block is used
    // because the message is compared as well.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { (void)config->proxies(); }, [&] { (void)updateBaseUrl(*config); }}) {
        try {
            read();
            ADD_FAILURE();
        } catch (const norvane::foundation::StateError& error) {
            EXPECT_EQ(error.message(),
                      QLatin1String("XBoardConfig not initialized. Call initialize() first."));
        }
    }

    // Nothing calls initialize here: loading the network configuration brings the facade up by
    // itself. Both tasks start before the source has answered, which is what makes them share the
    // request.
    TaskProbe<NetworkConfig> building(loadNetworkConfig(config->networkConfigLoaders()));
    TaskProbe<void> sharing(config->refresh());
    EXPECT_EQ(source.requests, 1) << "concurrent callers share one refresh";
    source.answer(0, envelopeFor(remoteDocument, clock.now()));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return building.done() && sharing.done(); }));
    const NetworkConfig network = building.get();
    EXPECT_EQ(network.userAgent, QLatin1String("Agent/1"));
    EXPECT_EQ(network.signingSecret, QLatin1String("remote-sign"));
    // The values are merged from two places: the signing secret comes from the remote document,
    // while the password and the user agent come from the asset.
    EXPECT_EQ(network.encryptionPassword, QLatin1String("local-password"));
    EXPECT_EQ(network.obfuscationPrefix, std::nullopt);
    EXPECT_EQ(config->proxyUrls(), QStringList{"socks5://p.example:1080"});
    EXPECT_EQ(updateBaseUrl(*config), QLatin1String("https://u.example")) << "the first entry";
    EXPECT_EQ(await(config->signingSecret()), QLatin1String("remote-sign")) << "asked again";

    // A copy of the working loaders with one replaced, so the failure can be traced to that
    // loader.
    NetworkConfigLoaders noSecret = config->networkConfigLoaders();
    noSecret.signingSecret = []() -> QCoro::Task<QString> { co_return QString(); };
    TaskProbe<NetworkConfig> missing(loadNetworkConfig(noSecret));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return missing.done(); }));
    ASSERT_TRUE(missing.failed());
    // A loader that succeeds without yielding a secret has its own code, apart from the general
    // load failure below.
    EXPECT_EQ(norvane::foundation::errorCode(missing.error()),
              QLatin1String("XB_NETWORK_CONFIG_SECRETS_MISSING"));
    noSecret.userAgent = []() -> QCoro::Task<QString> {
        throw norvane::foundation::StateError(QStringLiteral("no agent"));
    };
    // The secret is still missing in this set, yet the thrown error is the one reported, wrapped
    // with its cause at the end: a failed load comes before the check for missing secrets.
    TaskProbe<NetworkConfig> failing(loadNetworkConfig(noSecret));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return failing.done(); }));
    EXPECT_EQ(
        norvane::foundation::describeError(failing.error()),
        QLatin1String("XBoardNetworkConfigException(XB_NETWORK_CONFIG_LOAD_FAILED): Failed to "
                      "load XBoard network configuration: StateError(STATE_ERROR): no agent"));
}
