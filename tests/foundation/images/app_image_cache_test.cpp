/*
 * Runs AppImageCache against loopback servers, a temporary directory and a fake clock, covering
 * refused images, staleness, eviction and parallel downloads. CacheFixture supplies the directory,
 * the network download and the clock, and a test may build several caches over the same directory.
 * Results are judged by the returned path, the files on disk and, above all, the number of
 * requests a peer has seen, which tells a download from a cache hit.
 */
#include "foundation/images/app_image_cache.h"
#include "support/scripted_server.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace norvane::foundation;
using norvane::test::await;
using norvane::test::HttpAnswer;
using norvane::test::ScriptedServer;
using norvane::test::serve;
using norvane::test::TaskProbe;
using norvane::test::waitUntil;

namespace {

// A peer that answers every path with the same image; held answers wait for release().
std::unique_ptr<ScriptedServer> imagePeer(QByteArray body, int status = 200, bool hold = false) {
    HttpAnswer answer = HttpAnswer::withStatus(status, std::move(body));
    if (hold)
        answer.held();
    return serve({{"/*", answer}});
}

QUrl imageUrl(const ScriptedServer& peer, const QString& path = QStringLiteral("/logo.png")) {
    return peer.url(path);
}

// Takes the string by value so that the coroutine frame keeps its own copy.
QCoro::Task<QString> giveDir(QString dir) {
    co_return dir;
}

// The loopback peers speak plain http, which the app's settings refuse.
ImageCacheSettings overPlainHttp() {
    ImageCacheSettings settings;
    settings.httpsOnly = false;
    return settings;
}

// The caches use this fixture's network manager and clock, so it has to outlive them; tests
// declare it before any cache.
struct CacheFixture {
    QTemporaryDir tmp;
    FakeClock clock;
    QNetworkAccessManager network;

    // The size limit is enforced in two places, by the cache's settings and by the download
    // itself. They are separate arguments so that a test can lower either one alone.
    std::unique_ptr<AppImageCache> make(ImageCacheSettings settings = overPlainHttp(),
                                        qint64 downloadCap = ImageCacheSettings{}.maxBytes) {
        return std::make_unique<AppImageCache>(
            settings, [dir = tmp.path()] { return giveDir(dir); },
            AppImageCache::networkDownload(&network, downloadCap), clock);
    }
};

// An unreadable file gives empty bytes, so compare the result with non-empty content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Pins the defaults, since the other tests lean on them: cacheKey names both the directory and its
// .db file, and the stale period of 30 days sets the clock steps used below.
TEST(AppImageCacheTest, TheSettingsAreThoseOfTheAppCache) {
    const ImageCacheSettings settings;
    EXPECT_EQ(settings.cacheKey, QLatin1String("ImageCaches"));
    EXPECT_EQ(settings.stalePeriod, std::chrono::hours(24 * 30));
    EXPECT_EQ(settings.maxEntries, 200);
    EXPECT_EQ(settings.maxConcurrentDownloads, 10);
    EXPECT_TRUE(settings.httpsOnly);
    EXPECT_EQ(settings.maxBytes, 5 * 1024 * 1024);
}

TEST(AppImageCacheTest, PlainHttpAndImagesBeyondTheCapAreRefusedAndNotKept) {
    CacheFixture f;
    // One byte over the 63-byte caps used below, so the refusal is tested right at the limit.
    auto peer = imagePeer(QByteArray(64, 'x'));
    ImageCacheSettings strict;
    ImageCacheSettings capped = overPlainHttp();
    capped.maxBytes = 63;
    struct Case {
        const char* name;
        ImageCacheSettings settings;
        qint64 downloadCap;
        const char* message;
    };
    // In the second row the download would allow the image and the cache's cap stops it; in the
    // third it is the other way round. Both must give the same message.
    const Case cases[] = {
        {"http under the app's settings", strict, strict.maxBytes,
         "image URL scheme not allowed: http"},
        {"the cache's cap", capped, strict.maxBytes, "image larger than 63 bytes"},
        {"the download's own cap", overPlainHttp(), 63, "image larger than 63 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = f.make(c.settings, c.downloadCap);
        const auto error = norvane::test::errorOf(cache->file(imageUrl(*peer)));
        ASSERT_TRUE(error);
        EXPECT_EQ(describeError(error),
                  QStringLiteral("ImageDownloadError(IMAGE_DOWNLOAD_FAILED): ") +
                      QLatin1String(c.message));
    }
    // Three cases but two requests: the scheme is checked before anything is sent, while the size
    // is found out from the peer's answer.
    EXPECT_EQ(peer->requests().size(), 2);
    // The index file alone is left, so no part of a refused image stays on disk.
    EXPECT_EQ(QDir(f.tmp.path() + QStringLiteral("/ImageCaches")).entryList(QDir::Files),
              QStringList{QStringLiteral("ImageCaches.db")});
}

TEST(AppImageCacheTest, AnImageIsFetchedOnceThenServedFromDiskUntilItGoesStale) {
    CacheFixture f;
    auto peer = imagePeer("PNGDATA");
    auto cache = f.make();
    const QString path = await(cache->file(imageUrl(*peer)));
    EXPECT_TRUE(path.startsWith(f.tmp.path() + QStringLiteral("/ImageCaches/")));
    EXPECT_EQ(contentOf(path), QByteArray("PNGDATA"));
    EXPECT_TRUE(QFile::exists(f.tmp.path() + QStringLiteral("/ImageCaches/ImageCaches.db")));

    // The index outlives the cache object.
    f.clock.advance(std::chrono::hours(24 * 29));
    // The new cache is built before the assignment destroys the old one, so for a moment both are
    // open on the same directory.
    cache = f.make();
    EXPECT_EQ(await(cache->file(imageUrl(*peer))), path);
    EXPECT_EQ(peer->requests().size(), 1);

    // Now 31 days after the download but two days after the last use. The second request shows
    // that age runs from the download and that using an image does not renew it.
    f.clock.advance(std::chrono::hours(24 * 2));
    EXPECT_EQ(await(cache->file(imageUrl(*peer))), path);
    EXPECT_EQ(peer->requests().size(), 2);

    // A file removed behind the cache's back is fetched again.
    QFile::remove(path);
    // The clock has not moved since the last fetch, so the missing file is the one reason for a
    // third request.
    EXPECT_EQ(contentOf(await(cache->file(imageUrl(*peer)))), QByteArray("PNGDATA"));
    EXPECT_EQ(peer->requests().size(), 3);
}

TEST(AppImageCacheTest, FailedDownloadsAndRefusedSchemesCacheNothing) {
    CacheFixture f;
    auto missing = imagePeer("gone", 404);
    auto cache = f.make();
    struct Case {
        QUrl url;
        const char* message;
    };
    // The file and data URLs must be turned away by their scheme, without being read or decoded.
    const Case cases[] = {
        {imageUrl(*missing), "image download failed: HTTP 404"},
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
    (void)norvane::test::errorOf(cache->file(imageUrl(*missing)));
    // The 404 URL was asked for twice and reached the peer both times, so a failure is not
    // remembered.
    EXPECT_EQ(missing->requests().size(), 2);
    EXPECT_EQ(QDir(f.tmp.path() + QStringLiteral("/ImageCaches")).entryList(QDir::Files),
              QStringList{QStringLiteral("ImageCaches.db")});
}

TEST(AppImageCacheTest, BeyondCapacityTheLeastRecentlyUsedEntriesGo) {
    CacheFixture f;
    auto peer = imagePeer("img");
    ImageCacheSettings settings = overPlainHttp();
    // With room for two, the uses run a, b, a, c at one-second steps. When c arrives b is the one
    // used longest ago, so b goes although a was stored first.
    settings.maxEntries = 2;
    auto cache = f.make(settings);
    const QString a = await(cache->file(imageUrl(*peer, QStringLiteral("/a"))));
    f.clock.advance(1s);
    const QString b = await(cache->file(imageUrl(*peer, QStringLiteral("/b"))));
    f.clock.advance(1s);
    (void)await(cache->file(imageUrl(*peer, QStringLiteral("/a")))); // a is now the most recent
    f.clock.advance(1s);
    const QString c = await(cache->file(imageUrl(*peer, QStringLiteral("/c"))));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(c));
    // One each for /a, /b and /c; the second use of /a came from disk.
    EXPECT_EQ(peer->requests().size(), 3);
    (void)await(cache->file(imageUrl(*peer, QStringLiteral("/b"))));
    // Evicting /b dropped its entry as well as its file, so asking again means a new download.
    EXPECT_EQ(peer->requests().size(), 4);
}

TEST(AppImageCacheTest, AtMostTheLimitDownloadAtOnceAndOneUrlIsFetchedOnce) {
    CacheFixture f;
    // One peer per image: the network layer's own per-host limit must not hide ours.
    std::vector<std::unique_ptr<ScriptedServer>> peers;
    // The answers are held, so each download that starts stays open and can be counted.
    for (int i = 0; i < 5; ++i)
        peers.push_back(imagePeer(QByteArray("img") + QByteArray::number(i), 200, true));
    ImageCacheSettings settings = overPlainHttp();
    settings.maxConcurrentDownloads = 3;
    auto cache = f.make(settings);
    std::vector<std::unique_ptr<TaskProbe<QString>>> probes;
    for (const auto& peer : peers)
        probes.push_back(std::make_unique<TaskProbe<QString>>(cache->file(imageUrl(*peer))));
    // A second caller for the first image while its download is still under way.
    TaskProbe<QString> again(cache->file(imageUrl(*peers[0])));

    // Counts the requests that have reached a peer and wait for release, which is the number of
    // downloads running at that moment.
    auto openRequests = [&] {
        int open = 0;
        for (const auto& peer : peers)
            open += peer->heldAnswers();
        return open;
    };
    // The queued downloads start only as running ones end.
    int served = 0;
    while (served < 5) {
        // Five downloads with a limit of three run in two rounds: min(3, 5) = 3, then min(3, 2) =
        // 2.
        const int expected = std::min(3, 5 - served);
        ASSERT_TRUE(waitUntil([&] { return openRequests() == expected; })) << served;
        // Lets the event loop run for up to 50 ms so that a download beyond the limit would have a
        // chance to show before the count is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(openRequests(), expected) << served;
        served += expected;
        // Peers not yet asked are released too. The next round still expects their answers to be
        // held, so a release must affect just the answers already waiting.
        for (const auto& peer : peers)
            peer->release();
    }
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& probe : probes)
            if (!probe->done())
                return false;
        return again.done();
    }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(contentOf(probes[i]->get()), QByteArray("img") + QByteArray::number(i));
        // Holds for the first peer as well, although two callers asked for its image.
        EXPECT_EQ(peers[i]->requests().size(), 1);
    }
    EXPECT_EQ(again.get(), probes[0]->get());
}
