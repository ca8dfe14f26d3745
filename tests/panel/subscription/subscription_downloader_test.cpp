/*
 * Runs the downloader from the link to the text handed to save, against a scripted TLS server and
 * a SOCKS5 test proxy. A download races a direct attempt against the configured proxies, and the
 * first to pass every check, the core's included, wins. A case sets the routes, the proxies and,
 * if needed, the core, then starts the download. Server and downloader share one fake clock, which
 * a case moves on while it waits, so limits of many seconds are reached in little real time.
 */
#include "panel/subscription/subscription_downloader.h"

#include "core/core_controller.h"
#include "core/profile_world.h"
#include "core/standin_fixture.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/scripted_server.h"
#include "support/socks5_proxy.h"
#include "support/task_driver.h"
#include "support/test_ca.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

const QByteArray documentYaml =
    "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
    "proxy-groups:\n  - {name: Proxy, type: select, proxies: [a]}\n"
    "rules:\n  - MATCH,Proxy\n";

// A document of exactly `size` bytes that still reads as a configuration.
QByteArray documentOfSize(qsizetype size) {
    QByteArray text = "proxies: []\n#";
    text += QByteArray(size - text.size(), 'a');
    return text;
}

// Another exception type gives a fixed text instead of escaping, so the comparison fails and
// prints it.
QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& app) {
        return app.message();
    } catch (...) {
        return QStringLiteral("not an AppError");
    }
}

QString codeOf(const std::exception_ptr& error) {
    return foundation::errorCode(error);
}

// The downloader against the scripted TLS server (trusted through the test authority), the
// SOCKS5 test proxy and, where a test asks for it, the stand-in core; all on the fake clock.
class SubscriptionDownloaderTest : public StandinTest {
protected:
    SubscriptionDownloader::Options options() {
        SubscriptionDownloader::Options o;
        o.proxyUrls = [this] { return proxies; };
        // An empty result is the verdict that accepts a text, so without a core every text passes
        // this step.
        o.validate = [this](QString text) -> QCoro::Task<QString> {
            if (core) {
                auto validating = core->validateConfig(text);
                co_return co_await validating;
            }
            co_return QString();
        };
        // Stands in for writing a profile. A text refused earlier does not get here, so an empty
        // kept shows that nothing was saved.
        o.save = [this](core::Profile profile, QString text) -> QCoro::Task<core::Profile> {
            kept = text;
            co_return profile;
        };
        // Maps the asset name that the trust setting below uses to the test authority's
        // certificate; another path is opened as it stands.
        o.factory.assetLoader = [](const QString& path) {
            QFile file(path == u"test-ca.pem" ? TestCa::shared().certificatePath() : path);
            if (!file.open(QIODevice::ReadOnly))
                throw foundation::AppError(QStringLiteral("ASSET_UNREADABLE"), path);
            return file.readAll();
        };
        o.trust = {CertificatePolicy::pinnedAsset, QStringLiteral("test-ca.pem")};
        o.clock = &clock;
        return o;
    }
    void useCore(const QString& scenario) {
        core = std::make_unique<core::CoreController>(startedService(scenario));
    }
    // The server by a host name: redirects to an address literal are what the rules refuse.
    QString local(const QString& path) const {
        return QStringLiteral("https://localhost:%1").arg(server.port()) + path;
    }
    // The query is a marker: cases search the captured log for secret-token to see that the link's
    // token stays out of it.
    QString link(const QString& path) const {
        return local(path) + QStringLiteral("?token=secret-token");
    }
    // The start leads to the first hop and each hop to the next, so n hops make n redirects and
    // the last hop serves the final answer. Without hops the start serves it.
    void redirectChain(const QString& from, const QStringList& hops, HttpAnswer last) {
        QString at = from;
        for (const QString& hop : hops) {
            server.route(at, HttpAnswer::redirect(local(hop)));
            at = hop;
        }
        server.route(at, std::move(last));
    }
    // User and password are put in without escaping, so they must not contain ":" or "@".
    QString viaProxy(const QString& user = {}, const QString& password = {}) const {
        const QString credentials = user.isEmpty() ? QString() : user + u':' + password + u'@';
        return QStringLiteral("socks5://") + credentials +
               QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    }

    // Runs the task in real time; while `passes`, virtual time moves on by half a second every
    // 20 ms, slowly enough for what the sockets bring in the meantime.
    template <typename T> TaskProbe<T> run(QCoro::Task<T> task, std::function<bool()> passes = {}) {
        TaskProbe<T> probe(std::move(task));
        QElapsedTimer paced;
        paced.start();
        // A task that is still pending after 20 seconds of real time is reported here, but the
        // probe is returned all the same, so a caller has to check done() before it relies on a
        // result.
        EXPECT_TRUE(waitUntil(
            [&] {
                // The condition keeps virtual time still until the exchange has got far enough;
                // otherwise a limit could run out before the request arrives. Reaching 45 seconds
                // takes 90 steps, about 1.8 seconds of real time.
                if (passes && passes() && paced.elapsed() >= 20) {
                    clock.advance(500ms);
                    paced.restart();
                }
                return probe.done();
            },
            20000));
        return probe;
    }
    // Null means that the download succeeded. A task that did not end gives an error of its own,
    // so a hang cannot be taken for success.
    std::exception_ptr failureOf(const QString& url, std::function<bool()> passes = {}) {
        SubscriptionDownloader downloader(options());
        auto probe = run(downloader.download(url), std::move(passes));
        return probe.done() ? probe.error() : std::make_exception_ptr(std::runtime_error("hung"));
    }

    ProfileWorld world;
    // Sharing the clock puts the server's scripted delays in the same virtual time as the
    // downloader's limits.
    ScriptedServer server{{.clock = &clock, .certificate = &TestCa::shared().server()}};
    Socks5Proxy proxy;
    // Empty by default, which leaves the direct attempt alone in the race.
    QStringList proxies;
    std::unique_ptr<core::CoreController> core;
    QString kept;

    void SetUp() override {
        // Both must listen before a test builds its links, since their ports go into the
        // addresses.
        server.listen();
        proxy.listen();
    }
};

struct RedirectCase {
    const char* name;
    QString location;
    QString message; // empty: the document arrives
};

TEST_F(SubscriptionDownloaderTest, RedirectTargetsAreHeldToHttpsAndPublicHosts) {
    const RedirectCase cases[] = {
        {"http", "http://localhost/x", "订阅地址必须使用 https"},
        {"private", "https://10.0.0.1/x", "拒绝重定向到私有/回环地址"},
        {"loopback", "https://127.0.0.1/", "拒绝重定向到私有/回环地址"},
        {"mapped", "https://[::ffff:192.168.1.1]/", "拒绝重定向到私有/回环地址"},
        {"unique local", "https://[fd00::1]/", "拒绝重定向到私有/回环地址"},
        {"short form", "https://127.1/", "拒绝重定向到可疑的数字型 IP 字面量"},
        {"hex", "https://0x7f.0.0.1/", "拒绝重定向到可疑的数字型 IP 字面量"},
        {"one number", "https://2130706433/", "拒绝重定向到可疑的数字型 IP 字面量"},
        {"no location", "", "HTTP请求失败"},
        {"relative", "/doc", ""},
    };
    // The relative row is resolved against the address that sent it, so it stays on https and on
    // the name localhost and is allowed.
    server.route("/doc", HttpAnswer::ok(documentYaml));
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpAnswer redirect = HttpAnswer::withStatus(302);
        // An empty location leaves the header out, which tests a redirect without a target and not
        // one with an empty value.
        if (!c.location.isEmpty())
            redirect.header("Location", c.location.toUtf8());
        server.route("/start", redirect);
        const std::exception_ptr error = failureOf(link("/start"));
        // The streamed text is evaluated only when the expectation fails, so messageOf is not
        // called with a null pointer.
        if (c.message.isEmpty())
            EXPECT_FALSE(error) << messageOf(error).toStdString();
        else
            EXPECT_EQ(messageOf(error), c.message);
    }
}

TEST_F(SubscriptionDownloaderTest, FiveRedirectsAreFollowedAndASixthIsRefused) {
    // The document sits at the end of the fifth redirect here, and at the end of a sixth in the
    // chain below.
    redirectChain("/five", {"/1", "/2", "/3", "/4", "/5"}, HttpAnswer::ok(documentYaml));
    redirectChain("/six", {"/a", "/b", "/c", "/d", "/e", "/f"}, HttpAnswer::ok(documentYaml));
    SubscriptionDownloader downloader(options());
    auto five = run(downloader.download(link("/five")));
    EXPECT_FALSE(five.failed()) << messageOf(five.error()).toStdString();
    EXPECT_EQ(kept, QString::fromUtf8(documentYaml));
    EXPECT_EQ(server.hits("/f"), 0);

    // Capturing starts after the download that works, so the lines belong to the one that fails.
    TaggedLogCapture log;
    const std::exception_ptr six = failureOf(link("/six"));
    EXPECT_EQ(codeOf(six), "SUBSCRIPTION_HTTP_ERROR");
    EXPECT_EQ(messageOf(six), "HTTP请求失败");
    EXPECT_TRUE(log.lines.join('\n').contains("HTTP请求失败"));
    EXPECT_FALSE(log.lines.join('\n').contains("secret-token"));
}

// A message may also be an error code, as the check below accepts a match with either.
struct ContentCase {
    const char* name;
    HttpAnswer answer;
    QString message; // empty: accepted
};

TEST_F(SubscriptionDownloaderTest, TheAnswerIsHeldToItsTypeSizeEncodingAndStatus) {
    // Two share links, one per line. They are refused both as they are and in Base64, with a code
    // of their own instead of a general format error.
    const QByteArray nodeLinks = "vmess://eyJhZGQiOiIxLjIuMy40In0=\ntrojan://pw@example.com:443\n";
    // The limit of 8388608 bytes (8 * 1024 * 1024) is itself still allowed. The bytes ff and fe
    // cannot occur in UTF-8; they stand in a YAML comment, so the decoding is what objects. An
    // answer without a content type is accepted.
    const ContentCase cases[] = {
        {"plain text", HttpAnswer::ok(documentYaml), ""},
        {"no content type", HttpAnswer::withStatus(200, documentYaml), ""},
        {"html", HttpAnswer::ok(documentYaml, "Text/HTML; charset=utf-8"),
         "订阅响应 content-type 不被允许"},
        {"largest", HttpAnswer::ok(documentOfSize(8388608)), ""},
        {"one byte more", HttpAnswer::ok(documentOfSize(8388609)),
         "订阅内容超过大小上限 (8388608 字节)"},
        {"bad UTF-8", HttpAnswer::ok("proxies: []\n# \xff\xfe\n"), "FORMAT_ERROR"},
        {"not found", HttpAnswer::withStatus(404, "no"), "HTTP请求失败"},
        {"node links", HttpAnswer::ok(nodeLinks), "SUBSCRIPTION_NOT_CONFIG"},
        {"Base64 node links", HttpAnswer::ok(nodeLinks.toBase64()), "SUBSCRIPTION_NOT_CONFIG"},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the text of the row before would still be there when this row is refused.
        kept.clear();
        server.route("/sub", c.answer);
        const std::exception_ptr error = failureOf(link("/sub"));
        if (c.message.isEmpty()) {
            EXPECT_FALSE(error) << messageOf(error).toStdString();
            EXPECT_EQ(kept.toUtf8(), c.answer.body);
        } else {
            EXPECT_TRUE(messageOf(error) == c.message || codeOf(error) == c.message)
                << messageOf(error).toStdString();
            EXPECT_TRUE(kept.isEmpty());
        }
    }
}

TEST_F(SubscriptionDownloaderTest, TheProfileIsNamedAndCountedFromTheHeaders) {
    // The file name is quoted because it holds a space, and it is expected as the label without
    // the quotes but with its extension. The empty expire counts as 0.
    server.route("/named",
                 HttpAnswer::ok(documentYaml)
                     .header("Content-Disposition", "attachment; filename=\"my sub.yaml\"")
                     .header("subscription-userinfo", "upload=1; download=2; total=3; expire="));
    server.route("/plain", HttpAnswer::ok(documentYaml));
    TaggedLogCapture log;
    SubscriptionDownloader downloader(options());

    const core::Profile named = run(downloader.download(link("/named"))).get();
    EXPECT_EQ(named.label, "my sub.yaml");
    EXPECT_EQ(named.subscriptionInfo, (core::SubscriptionInfo{1, 2, 3, 0}));
    EXPECT_EQ(named.lastUpdateDate, clock.now());
    EXPECT_EQ(server.requestsTo("/named").at(0).header("user-agent"), "Norvane");
    EXPECT_TRUE(log.lines.join('\n').contains("开始并发下载 (1种方式)")) << "no proxy configured";

    // Without the two headers the label is the profile's id, and the figures are absent instead of
    // being four zeros.
    const core::Profile plain = run(downloader.download(link("/plain"))).get();
    EXPECT_EQ(plain.label, plain.id);
    EXPECT_FALSE(plain.subscriptionInfo.has_value());
}

TEST_F(SubscriptionDownloaderTest, AnHttpLinkOrAnUnreachableServerFailsBeforeAnyAnswer) {
    const std::exception_ptr http = failureOf(QStringLiteral("http://localhost/sub"));
    EXPECT_EQ(codeOf(http), "ENDPOINT_SCHEME_NOT_HTTPS");

    QString gone;
    {
        // Listens only to get a port, then closes at the end of the block, so the address is well
        // formed but nobody answers there.
        ScriptedServer closed;
        closed.listen();
        gone = QStringLiteral("https://localhost:%1/sub").arg(closed.port());
    }
    EXPECT_EQ(messageOf(failureOf(gone)), "网络连接失败");
}

TEST_F(SubscriptionDownloaderTest, SlowAnswersRunOutOnTheClock) {
    struct Case {
        const char* name;
        std::function<void()> script;
        std::function<bool()> passes;
        std::chrono::seconds limit; // the bound that ends it
    };
    // Three bounds are reached in turn: 20 seconds for a body that stops after 10 bytes, 45 for
    // the whole race and 15 for a head that does not come. In the middle row each of the five
    // redirects takes 10 seconds, below the head limit, but together they need 50, so the race
    // ends during the fifth. Time moves there only while an answer is pending.
    const Case cases[] = {
        {"body stops",
         [this] { server.route("/slow", HttpAnswer::ok(documentYaml).stallAfter(10)); },
         [this] { return server.hits("/slow") > 0; }, 20s},
        {"whole race",
         [this] {
             // Each hop answers within the head limit; together they pass the race's bound.
             const QStringList hops{"/h1", "/h2", "/h3", "/h4", "/h5"};
             QString at = QStringLiteral("/slow");
             for (const QString& hop : hops) {
                 server.route(at, HttpAnswer::redirect(local(hop)).after(10s));
                 at = hop;
             }
             server.route(at, HttpAnswer::ok(documentYaml));
         },
         [this] { return server.pendingAnswers() > 0; }, 45s},
        {"head never comes", [this] { server.route("/slow", HttpAnswer::stalled()); },
         [this] { return server.hits("/slow") > 0; }, 15s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hits left from the row before would let the clock run before this row's request has
        // arrived.
        server.clearRequests();
        c.script();
        const qint64 start = clock.nowMicros();
        const std::exception_ptr error = failureOf(link("/slow"), c.passes);
        EXPECT_EQ(codeOf(error), "SUBSCRIPTION_DOWNLOAD_TIMEOUT");
        EXPECT_EQ(messageOf(error), "下载超时");
        const auto waited = std::chrono::microseconds(clock.nowMicros() - start);
        EXPECT_GE(waited, c.limit);
        // The clock moves in steps of half a second, so a limit can be noticed a little late.
        EXPECT_LE(waited, c.limit + 1s);
        // Ends the connections that a row leaves hanging before the next one scripts the same
        // path.
        server.closeConnections();
    }
}

TEST_F(SubscriptionDownloaderTest, TheProxiedDownloadWinsWhenTheCoreRefusesTheDirectOne) {
    useCore(QStringLiteral("reject=validateConfig:refused-by-core"));
    // The proxy demands the same user and password that go into its address below.
    proxy.requireCredentials(QStringLiteral("alice"), QStringLiteral("s3cret"));
    proxies = {viaProxy(QStringLiteral("alice"), QStringLiteral("s3cret"))};
    // The proxy reaches a server of its own, which answers what the core accepts.
    ScriptedServer behindProxy{{.certificate = &TestCa::shared().server()}};
    behindProxy.listen().route("/sub", HttpAnswer::ok(documentYaml).held());
    // The link names the first server's port, but the proxy connects to the other one, so a single
    // link gets two different answers.
    proxy.forwardTo(behindProxy.port());
    // The marker sits in a YAML comment, so the two texts configure the same and only the core's
    // verdict sets them apart.
    server.route("/sub", HttpAnswer::ok("# refused-by-core\n" + documentYaml));
    TaggedLogCapture log;
    SubscriptionDownloader downloader(options());
    TaskProbe<core::Profile> probe(downloader.download(link("/sub")));
    // The proxied answer waits until the core has refused the direct one.
    ASSERT_TRUE(waitUntil([&] {
        return behindProxy.heldAnswers() == 1 &&
               log.lines.join('\n').contains(
                   "[任务0] 下载失败: 直连 (SubscriptionSecurityException)");
    }));
    behindProxy.release();
    ASSERT_TRUE(waitUntil([&] { return probe.done(); }));
    ASSERT_FALSE(probe.failed()) << messageOf(probe.error()).toStdString();
    EXPECT_EQ(kept, QString::fromUtf8(documentYaml));
    // One relay under the user alice shows that the winning text came through the proxy and with
    // its credentials.
    ASSERT_EQ(proxy.relays().size(), 1u);
    EXPECT_EQ(proxy.relays().at(0).user, "alice");
    EXPECT_EQ(behindProxy.hits("/sub"), 1);
    const QString lines = log.lines.join('\n');
    EXPECT_TRUE(lines.contains("开始并发下载 (2种方式)"));
    EXPECT_TRUE(lines.contains("🏆 竞速完成，代理 获胜！"));
    EXPECT_FALSE(lines.contains("secret-token"));
}

TEST_F(SubscriptionDownloaderTest, TheWinnerStopsTheOthers) {
    // The attempt through the proxy does not end by itself, so it can only be ended by the winner
    // or by a limit.
    proxy.behave(Socks5Proxy::Behaviour::Stall);
    proxies = {viaProxy()};
    server.route("/sub", HttpAnswer::ok(documentYaml));
    TaggedLogCapture log;
    SubscriptionDownloader downloader(options());
    // No time passes: the race ends with the direct download, not with the proxy's time-out.
    const auto probe = run(downloader.download(link("/sub")));
    ASSERT_FALSE(probe.failed()) << messageOf(probe.error()).toStdString();
    // Waited for, because the cancelled attempt may write its line after the download has already
    // returned its profile.
    EXPECT_TRUE(waitUntil([&] { return log.lines.join('\n').contains("[任务1] 已取消: 代理"); }));
    EXPECT_TRUE(log.lines.join('\n').contains("🏆 竞速完成，直连 获胜！"));
}

TEST_F(SubscriptionDownloaderTest, AllFailedTheFirstFailureToArriveIsTheRaceFailure) {
    // The delay runs on the fake clock, which moves only once this answer is pending, so the
    // direct attempt cannot fail at once.
    server.route("/sub", HttpAnswer::withStatus(404).after(1s));
    SubscriptionDownloader downloader(options());
    // The port-less proxy fails at once, the direct download second, when its answer comes.
    const auto probe = run(downloader.race({{std::nullopt, link("/sub"), false},
                                            {QStringLiteral("127.0.0.1"), link("/sub"), true}}),
                           [this] { return server.pendingAnswers() > 0; });
    EXPECT_EQ(messageOf(probe.error()), "代理配置格式错误，缺少端口号");

    // An empty list has no failure to pass on, so the race reports one of its own.
    EXPECT_EQ(messageOf(run(downloader.race({})).error()), "没有可用的下载候选");
}

// Calls the save step itself with a store on disk, where the other tests replace it with a
// callback that only keeps the text.
TEST_F(SubscriptionDownloaderTest, SavedContentIsSealedAndARefusedTextIsNotWritten) {
    useCore(QStringLiteral("reject=validateConfig:refused-by-core"));
    // Points at the world's store without owning it, so the world must outlive the pointer.
    std::shared_ptr<core::ProfileStore> store(std::shared_ptr<core::ProfileStore>(), &world.store);
    core::Profile fresh = core::Profile::normal();

    const core::Profile saved = run(SubscriptionDownloader::saveProfileContent(
                                        *core, store, fresh, QString::fromUtf8(documentYaml)))
                                    .get();
    EXPECT_EQ(saved.lastUpdateDate, clock.now());
    // The store gives back the plain text, while the raw file must not show it.
    EXPECT_EQ(run(world.store.readProfileText(saved.id)).get(), QString::fromUtf8(documentYaml));
    QFile file(world.profilesDir() + u'/' + saved.id + QStringLiteral(".yaml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("proxy-groups")) << "the file is sealed";

    core::Profile other = fresh;
    // A separate id gives this text a file name of its own, so a missing file proves that the
    // refusal came before the write.
    other.id = QStringLiteral("other");
    const auto refused = run(SubscriptionDownloader::saveProfileContent(
        *core, store, other, QStringLiteral("refused-by-core: 1\n")));
    EXPECT_EQ(codeOf(refused.error()), "SUBSCRIPTION_INVALID");
    EXPECT_FALSE(QFile::exists(world.profilesDir() + QStringLiteral("/other.yaml")));
}

} // namespace
