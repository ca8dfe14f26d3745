#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

struct sqlite3;
class QNetworkAccessManager;

namespace norvane::foundation {

// A network image could not be fetched (refused scheme, HTTP failure, transport error).
class ImageDownloadError : public AppError {
public:
    explicit ImageDownloadError(QString message)
        : AppError(QStringLiteral("IMAGE_DOWNLOAD_FAILED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("ImageDownloadError"); }
};

struct ImageCacheSettings {
    // Names the cache's directory inside the temporary directory and its metadata database.
    QString cacheKey = QStringLiteral("ImageCaches");
    // Entries fetched longer ago than this are fetched again.
    Micros stalePeriod = std::chrono::hours(24 * 30);
    int maxEntries = 200;
    int maxConcurrentDownloads = 10;
    // Plain http is refused unless allowed; a larger image is refused and nothing is kept.
    bool httpsOnly = true;
    qint64 maxBytes = 5 * 1024 * 1024;
};

// The on-disk cache of the app's network images: files named by the SHA-256 of their URL in
// one directory, and an SQLite index of when each was fetched and last used. Beyond the capacity
// the least recently used entries go; at most a few downloads run at a time, the rest queue.
// Everything runs on the interface thread.
class AppImageCache {
public:
    // The bytes of one https (or allowed http) resource; fails with ImageDownloadError.
    using Download = std::function<QCoro::Task<QByteArray>(QUrl url)>;
    using DirectoryProvider = std::function<QCoro::Task<QString>()>;

    AppImageCache(ImageCacheSettings settings, DirectoryProvider parent, Download download,
                  Clock& clock = Clock::current());
    ~AppImageCache();
    AppImageCache(const AppImageCache&) = delete;
    AppImageCache& operator=(const AppImageCache&) = delete;

    [[nodiscard]] const ImageCacheSettings& settings() const { return m_settings; }

    // The local file holding the image, fetched when it is not cached or has gone stale.
    // Concurrent requests for one URL share one download.
    [[nodiscard]] QCoro::Task<QString> file(QUrl url);

    // The process-wide cache in the temporary directory, created on first use.
    [[nodiscard]] static AppImageCache& instance();
    // GETs over the network access manager (not owned); redirects never go from https to http;
    // a body that grows past maxBytes is aborted.
    [[nodiscard]] static Download networkDownload(QNetworkAccessManager* network,
                                                  qint64 maxBytes = ImageCacheSettings{}.maxBytes);

private:
    struct Index;

    [[nodiscard]] QCoro::Task<void> open();
    [[nodiscard]] QCoro::Task<QString> fetch(QString url);
    [[nodiscard]] QCoro::Task<void> acquireSlot();
    void releaseSlot();
    void evictBeyondCapacity();

    ImageCacheSettings m_settings;
    DirectoryProvider m_parent;
    Download m_download;
    Clock& m_clock;
    QString m_directory;
    std::unique_ptr<Index> m_index;
    std::optional<SharedTask<void>> m_opening;
    QHash<QString, SharedTask<QString>> m_inFlight;
    int m_running = 0;
    std::deque<Completer<void>> m_waiting;
};

} // namespace norvane::foundation
