#include "panel/subscription/encrypted_subscription_service.h"
#include "panel/subscription/profile_import_service.h"
#include "panel/subscription/subscription_api.h"
#include "panel/subscription/subscription_downloader.h"

#include "encrypted_road_fixture.h"
#include "panel/net/panel_errors.h"
#include "panel_http_fixture.h"
#include "support/print_qt.h"
#include "support/scripted_server.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString document = QStringLiteral("proxies:\n  - name: enc\n");
const QByteArray downloaded = "proxies:\n  - name: plain\n";
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString encryptedUrl =
    QStringLiteral("https://s.example/e/") + token + QStringLiteral("?flag=norvane");

// The panel's subscription record from the fake panel; its link served by a scripted TLS
// server; the encrypted endpoints answered per URL.
struct LoaderFixture {
    LoaderFixture() {
        http.commit();
        http.signIn();
        documents.listen();
        documents.route(QStringLiteral("/s/link"), HttpAnswer::ok(downloaded));
        const QString link =
            QStringLiteral("https://localhost:%1/s/link?token=%2").arg(documents.port()).arg(token);
        http.panel.on(QStringLiteral("GET /api/v1/user/getSubscribe"),
                      FakePanel::success({{"plan_id", 1},
                                          {"token", token.toStdString()},
                                          {"subscribe_url", link.toStdString()}}));
    }

    std::shared_ptr<SubscriptionDownloader> downloader() {
        SubscriptionDownloader::Options o;
        o.proxyUrls = [] { return QStringList(); };
        o.validate = [](QString) -> QCoro::Task<QString> { co_return QString(); };
        o.factory.assetLoader = [](const QString& path) {
            QFile file(path == u"test-ca.pem" ? TestCa::shared().certificatePath() : path);
            if (!file.open(QIODevice::ReadOnly))
                throw foundation::AppError(QStringLiteral("ASSET_UNREADABLE"), path);
            return file.readAll();
        };
        o.trust = {CertificatePolicy::pinnedAsset, QStringLiteral("test-ca.pem")};
        return std::make_shared<SubscriptionDownloader>(std::move(o));
    }

    EncryptedRoad encryptedRoad(bool preferred) {
        return {[preferred]() -> QCoro::Task<bool> { co_return preferred; },
                std::make_shared<EncryptedSubscriptionService>(road.service())};
    }

    // Runs the loader; the encrypted road's retry waits pass on the fake clock.
    TaskProbe<QString> load(bool preferred) {
        auto loader = subscriptionContentLoader(downloader(), encryptedRoad(preferred));
        auto service = std::make_shared<SubscriptionService>(
            std::make_shared<SubscriptionApi>(http.service()));
        TaskProbe<QString> probe(loader(service));
        EXPECT_TRUE(waitUntil([&] {
            road.clock.advance(std::chrono::milliseconds(100));
            return probe.done();
        }));
        return probe;
    }

    // One source with both templates and encryption on; the configured key is "cfg".
    RoadFixture road;
    PanelHttpFixture http;
    ScriptedServer documents{{.certificate = &TestCa::shared().server()}};
};

QByteArray encrypted(const QString& text, const QString& key) {
    return "{\"data\":\"" + encoded(text, key).toLatin1() + "\"}";
}

} // namespace

// The panel configuration's preference chooses the road: the encrypted endpoint (decrypted)
// and never the link, or the link's download race and never the endpoints.
TEST(ContentLoaderTest, ThePreferenceChoosesTheRoad) {
    {
        LoaderFixture f;
        f.road.bodies[encryptedUrl] = encrypted(document, QStringLiteral("cfg"));
        const auto loaded = f.load(true);
        ASSERT_FALSE(loaded.error());
        EXPECT_EQ(loaded.get(), document);
        EXPECT_EQ(f.road.fetched, QStringList{encryptedUrl});
        EXPECT_TRUE(f.documents.requests().isEmpty());
    }
    {
        LoaderFixture f;
        f.road.bodies[encryptedUrl] = encrypted(document, QStringLiteral("cfg"));
        const auto loaded = f.load(false);
        ASSERT_FALSE(loaded.error());
        EXPECT_EQ(loaded.get(), QString::fromUtf8(downloaded));
        EXPECT_TRUE(f.road.fetched.isEmpty());
    }
}

// A preferred encrypted road that gives no document, its own fallback included, fails the
// load as BE_SERVICE; the subscription link is not tried instead.
TEST(ContentLoaderTest, AFailedEncryptedRoadIsAServiceFailureWithoutTheLink) {
    LoaderFixture f;
    const auto loaded = f.load(true);
    EXPECT_EQ(foundation::errorCode(loaded.error()), QStringLiteral("BE_SERVICE"));
    EXPECT_EQ(f.road.fetched.size(), 6); // three attempts on each road
    EXPECT_TRUE(f.documents.requests().isEmpty());
}
