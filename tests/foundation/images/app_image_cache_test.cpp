#include "foundation/images/app_image_cache.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;

namespace {

// A one-resource HTTP peer on its own port. Answers can be held back to observe how many
// requests are open at once.
class ImagePeer {
public:
    explicit ImagePeer(QByteArray body, int status = 200)
        : m_body(std::move(body)), m_status(status) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    ++requests;
                    if (hold)
                        m_held.push_back(socket);
                    else
                        answer(socket);
                });
            }
        });
    }

    [[nodiscard]] QUrl url(const QString& path = QStringLiteral("/logo.png")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    [[nodiscard]] int open() const { return static_cast<int>(m_held.size()); }
    void releaseAll() {
        auto held = std::move(m_held);
        m_held.clear();
        for (QTcpSocket* socket : held)
            answer(socket);
    }

    bool hold = false;
    int requests = 0;

private:
    void answer(QTcpSocket* socket) {
        socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(m_status) +
                      " X\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                      "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    int m_status;
    std::vector<QTcpSocket*> m_held;
};

QCoro::Task<QString> giveDir(QString dir) {
    co_return dir;
}

struct CacheFixture {
    QTemporaryDir tmp;
    FakeClock clock;
    QNetworkAccessManager network;

    std::unique_ptr<AppImageCache> make(ImageCacheSettings settings = {}) {
        return std::make_unique<AppImageCache>(
            settings, [dir = tmp.path()] { return giveDir(dir); },
            AppImageCache::networkDownload(&network), clock);
    }
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AppImageCacheTest, TheSettingsAreThoseOfTheAppCache) {
    const ImageCacheSettings settings;
    EXPECT_EQ(settings.cacheKey, QLatin1String("ImageCaches"));
    EXPECT_EQ(settings.stalePeriod, std::chrono::hours(24 * 30));
    EXPECT_EQ(settings.maxEntries, 200);
    EXPECT_EQ(settings.maxConcurrentDownloads, 10);
}

TEST(AppImageCacheTest, AnImageIsFetchedOnceThenServedFromDiskUntilItGoesStale) {
    CacheFixture f;
    ImagePeer peer("PNGDATA");
    auto cache = f.make();
    const QString path = await(cache->file(peer.url()));
    EXPECT_TRUE(path.startsWith(f.tmp.path() + QStringLiteral("/ImageCaches/")));
    EXPECT_EQ(contentOf(path), QByteArray("PNGDATA"));
    EXPECT_TRUE(QFile::exists(f.tmp.path() + QStringLiteral("/ImageCaches/ImageCaches.db")));

    // The index outlives the cache object.
    f.clock.advance(std::chrono::hours(24 * 29));
    cache = f.make();
    EXPECT_EQ(await(cache->file(peer.url())), path);
    EXPECT_EQ(peer.requests, 1);

    f.clock.advance(std::chrono::hours(24 * 2));
    EXPECT_EQ(await(cache->file(peer.url())), path);
    EXPECT_EQ(peer.requests, 2);

    // A file removed behind the cache's back is fetched again.
    QFile::remove(path);
    EXPECT_EQ(contentOf(await(cache->file(peer.url()))), QByteArray("PNGDATA"));
    EXPECT_EQ(peer.requests, 3);
}

TEST(AppImageCacheTest, FailedDownloadsAndRefusedSchemesCacheNothing) {
    CacheFixture f;
    ImagePeer missing("gone", 404);
    auto cache = f.make();
    struct Case {
        QUrl url;
        const char* message;
    };
    const Case cases[] = {
        {missing.url(), "image download failed: HTTP 404"},
        {QUrl(QStringLiteral("file:///etc/passwd")), "image URL scheme not allowed: file"},
        {QUrl(QStringLiteral("data:image/png;base64,AAAA")), "image URL scheme not allowed: data"},
    };
    for (const auto& c : cases) {
        const auto error = norvane::test::errorOf(cache->file(c.url));
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(describeError(error),
                  QStringLiteral("ImageDownloadError(IMAGE_DOWNLOAD_FAILED): ") +
                      QLatin1String(c.message));
    }
    (void)norvane::test::errorOf(cache->file(missing.url()));
    EXPECT_EQ(missing.requests, 2);
    EXPECT_EQ(QDir(f.tmp.path() + QStringLiteral("/ImageCaches")).entryList(QDir::Files),
              QStringList{QStringLiteral("ImageCaches.db")});
}

TEST(AppImageCacheTest, BeyondCapacityTheLeastRecentlyUsedEntriesGo) {
    CacheFixture f;
    ImagePeer peer("img");
    ImageCacheSettings settings;
    settings.maxEntries = 2;
    auto cache = f.make(settings);
    const QString a = await(cache->file(peer.url(QStringLiteral("/a"))));
    f.clock.advance(1s);
    const QString b = await(cache->file(peer.url(QStringLiteral("/b"))));
    f.clock.advance(1s);
    (void)await(cache->file(peer.url(QStringLiteral("/a")))); // a is now the most recent
    f.clock.advance(1s);
    const QString c = await(cache->file(peer.url(QStringLiteral("/c"))));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_EQ(peer.requests, 3);
    (void)await(cache->file(peer.url(QStringLiteral("/b"))));
    EXPECT_EQ(peer.requests, 4);
}

TEST(AppImageCacheTest, AtMostTheLimitDownloadAtOnceAndOneUrlIsFetchedOnce) {
    CacheFixture f;
    // One peer per image: the network layer's own per-host limit must not hide ours.
    std::vector<std::unique_ptr<ImagePeer>> peers;
    for (int i = 0; i < 5; ++i) {
        peers.push_back(std::make_unique<ImagePeer>(QByteArray("img") + QByteArray::number(i)));
        peers.back()->hold = true;
    }
    ImageCacheSettings settings;
    settings.maxConcurrentDownloads = 3;
    auto cache = f.make(settings);
    std::vector<std::unique_ptr<TaskProbe<QString>>> probes;
    for (const auto& peer : peers)
        probes.push_back(std::make_unique<TaskProbe<QString>>(cache->file(peer->url())));
    TaskProbe<QString> again(cache->file(peers[0]->url()));

    auto openRequests = [&] {
        int open = 0;
        for (const auto& peer : peers)
            open += peer->open();
        return open;
    };
    // The queued downloads start only as running ones end.
    int served = 0;
    while (served < 5) {
        const int expected = std::min(3, 5 - served);
        ASSERT_TRUE(waitUntil([&] { return openRequests() == expected; })) << served;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(openRequests(), expected) << served;
        served += expected;
        for (const auto& peer : peers)
            peer->releaseAll();
    }
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& probe : probes)
            if (!probe->done())
                return false;
        return again.done();
    }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(contentOf(probes[i]->get()), QByteArray("img") + QByteArray::number(i));
        EXPECT_EQ(peers[i]->requests, 1);
    }
    EXPECT_EQ(again.get(), probes[0]->get());
}
