/*
 * Serves images by URL from a disk directory indexed by a SQLite table, and downloads those that
 * are missing or stale. A request checks the scheme, opens the index if needed, looks for a fresh
 * row with its file, then joins a running fetch or starts one. A fetch waits for a download slot,
 * stores the file, records it and evicts the least recently used entries. The index, the in-flight
 * table and the slot queue are shared by the requests without a lock, so the object belongs to one
 * thread.
 */
#include "foundation/images/app_image_cache.h"

#include "foundation/files/app_path.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/files/file_system_error.h"
#include "foundation/protection/crypto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <sqlite3.h>

#include <qcoro/qcorosignal.h>

namespace norvane::foundation {

namespace {

// One prepared statement; values are bound, never spliced into the SQL text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // If this throws, the destructor does not run, but SQLite leaves the statement null on a
        // failed prepare, so nothing leaks.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the buffer dies
        // when this method returns.
        if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    Statement& bind(int index, qint64 value) {
        if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
            fail();
        // Returning the statement lets a temporary be bound and stepped in one expression, after
        // which it is finalised.
        return *this;
    }
    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    [[nodiscard]] QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    [[nodiscard]] qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    // The message belongs to the connection's latest failure, so it is read before another SQLite
    // call can replace it.
    [[noreturn]] void fail() const {
        throw StateError(QStringLiteral("image cache index: ") +
                         QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The hex digest has no slashes or other path characters from the URL, and the same URL maps to
// the same file, so a new download replaces the old one.
QString fileNameFor(const QString& url) {
    return QString::fromLatin1(sha256(url.toUtf8()).toHex());
}

void removeQuietly(const QString& path) {
    QFile::remove(path);
}

} // namespace

struct AppImageCache::Index {
    sqlite3* db = nullptr;
    // Statements must be finalised before this, as sqlite3_close refuses a connection that still
    // has some. Closing a null handle does nothing.
    ~Index() { sqlite3_close(db); }
};

AppImageCache::AppImageCache(ImageCacheSettings settings, DirectoryProvider parent,
                             Download download, Clock& clock)
    : m_settings(std::move(settings)), m_parent(std::move(parent)), m_download(std::move(download)),
      m_clock(clock) {}

// Defined here because destroying the owned index needs its complete type.
AppImageCache::~AppImageCache() = default;

QCoro::Task<void> AppImageCache::open() {
    const QString parent = co_await m_parent();
    const QString dir = QDir::cleanPath(parent + u'/' + m_settings.cacheKey);
    if (!QDir().mkpath(dir))
        throw FileSystemError(QStringLiteral("Creation failed"), dir);
    // SQLite usually hands back a connection even when opening fails. The local owner closes it on
    // a throw, and the error text is read before that.
    auto index = std::make_unique<Index>();
    const QByteArray dbPath = (dir + u'/' + m_settings.cacheKey + QStringLiteral(".db")).toUtf8();
    if (sqlite3_open_v2(dbPath.constData(), &index->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw StateError(QStringLiteral("image cache index cannot be opened: ") +
                         QString::fromUtf8(sqlite3_errmsg(index->db)));
    Statement(index->db, "CREATE TABLE IF NOT EXISTS cacheObject ("
                         "url TEXT PRIMARY KEY, fileName TEXT NOT NULL, "
                         "fetchedAt INTEGER NOT NULL, touchedAt INTEGER NOT NULL)")
        .step();
    // Published last, so a set index means that the directory is known and the table exists. A
    // failure earlier leaves the index null and a later request can try again.
    m_directory = dir;
    m_index = std::move(index);
}

QCoro::Task<QString> AppImageCache::file(QUrl url) {
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https") ||
                         (!m_settings.httpsOnly && scheme == QLatin1String("http"));
    if (!url.isValid() || !allowed)
        throw ImageDownloadError(QStringLiteral("image URL scheme not allowed: ") + scheme);
    if (!m_index) {
        // A failed opening is tried again by the next request.
        if (!m_opening || (m_opening->isDone() && !m_index))
            m_opening.emplace(open());
        // Requests that arrive during the opening wait for the same task. A failed opening throws
        // here, so the code below can rely on the index.
        co_await m_opening->get();
    }

    // The encoded form is the one key for the table row, the file name and the in-flight entry.
    const QString key = url.toString(QUrl::FullyEncoded);
    const qint64 now = m_clock.nowMicros();
    {
        Statement find(m_index->db, "SELECT fileName, fetchedAt FROM cacheObject WHERE url = ?1");
        find.bind(1, key);
        if (find.step()) {
            const QString path = m_directory + u'/' + find.text(0);
            // Age counts from the fetch, not from the last use. With a period count of 100, a row
            // fetched at 1000 is fresh at 1099 and stale at 1100.
            const bool fresh = now - find.integer(1) < m_settings.stalePeriod.count();
            // The file may have been removed behind the index's back; the image is then downloaded
            // again.
            if (fresh && QFile::exists(path)) {
                // The touch time decides the eviction order and does not prolong freshness.
                Statement(m_index->db, "UPDATE cacheObject SET touchedAt = ?1 WHERE url = ?2")
                    .bind(1, now)
                    .bind(2, key)
                    .step();
                co_return path;
            }
        }
    }

    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.cend()) {
        // The task is taken out before the wait, because the table may change meanwhile and
        // invalidate the iterator.
        QCoro::Task<QString> sharing = it->get();
        co_return co_await std::move(sharing);
    }
    SharedTask<QString> fetching(fetch(key));
    // A fetch that has already finished has also removed its key. Inserting it now would leave an
    // entry that nothing clears, and later requests would get that old result.
    if (!fetching.isDone())
        m_inFlight.insert(key, fetching);
    QCoro::Task<QString> waiting = fetching.get();
    co_return co_await std::move(waiting);
}

QCoro::Task<QString> AppImageCache::fetch(QString key) {
    std::exception_ptr error;
    QString path;
    // Outside the try block, so the release below is paired with a slot that was really obtained.
    co_await acquireSlot();
    try {
        QCoro::Task<QByteArray> downloading = m_download(QUrl(key, QUrl::StrictMode));
        const QByteArray bytes = co_await std::move(downloading);
        // The limit is checked again here because the download function is supplied from outside.
        // An image of exactly the limit passes.
        if (bytes.size() > m_settings.maxBytes)
            throw ImageDownloadError(
                QStringLiteral("image larger than %1 bytes").arg(m_settings.maxBytes));
        const QString name = fileNameFor(key);
        path = m_directory + u'/' + name;
        // The file is written before its row, so a failed write adds no row that points to a
        // missing file.
        QCoro::Task<void> writing = AtomicFileWriter::instance().write(path, bytes, 0600);
        co_await std::move(writing);
        const qint64 now = m_clock.nowMicros();
        // The upsert keeps one row per URL. Parameter 3 fills both times, so a new image counts as
        // just used.
        Statement(m_index->db, "INSERT INTO cacheObject (url, fileName, fetchedAt, touchedAt) "
                               "VALUES (?1, ?2, ?3, ?3) ON CONFLICT(url) DO UPDATE SET "
                               "fileName = excluded.fileName, fetchedAt = excluded.fetchedAt, "
                               "touchedAt = excluded.touchedAt")
            .bind(1, key)
            .bind(2, name)
            .bind(3, now)
            .step();
        evictBeyondCapacity();
    } catch (...) {
        error = std::current_exception();
    }
    // Runs after success and failure alike; without it a failed download would hold its slot and
    // its key for good.
    releaseSlot();
    m_inFlight.remove(key);
    if (error)
        std::rethrow_exception(error);
    co_return path;
}

void AppImageCache::evictBeyondCapacity() {
    QStringList urls;
    QStringList names;
    {
        // Sorted by latest use, the query skips the entries to keep and returns the rest. With a
        // limit of 3 and 5 rows, the 2 least recently used come back; LIMIT -1 means no upper
        // bound.
        Statement oldest(m_index->db, "SELECT url, fileName FROM cacheObject "
                                      "ORDER BY touchedAt DESC, rowid DESC LIMIT -1 OFFSET ?1");
        oldest.bind(1, static_cast<qint64>(m_settings.maxEntries));
        while (oldest.step()) {
            urls << oldest.text(0);
            names << oldest.text(1);
        }
    }
    // Deletion waits until the query is finalised, so the table does not change under a running
    // SELECT.
    for (qsizetype i = 0; i < urls.size(); ++i) {
        Statement(m_index->db, "DELETE FROM cacheObject WHERE url = ?1").bind(1, urls[i]).step();
        removeQuietly(m_directory + u'/' + names[i]);
    }
}

QCoro::Task<void> AppImageCache::acquireSlot() {
    if (m_running < m_settings.maxConcurrentDownloads) {
        ++m_running;
        co_return;
    }
    // A waiting download does not raise the running count, because it takes over the slot of the
    // one that wakes it.
    Completer<void> turn;
    m_waiting.push_back(turn);
    QCoro::Task<void> waiting = turn.wait();
    co_await std::move(waiting);
}

void AppImageCache::releaseSlot() {
    // The slot passes straight to the next in line.
    if (!m_waiting.empty()) {
        // Taken off the queue before it is completed, so code resumed by the completion sees the
        // queue without it. With a limit of 2 and a third waiting, the count stays at 2 through
        // the handover.
        Completer<void> next = m_waiting.front();
        m_waiting.pop_front();
        next.complete();
        return;
    }
    // With nobody waiting, the slot becomes free again.
    --m_running;
}

AppImageCache::Download AppImageCache::networkDownload(QNetworkAccessManager* network,
                                                       qint64 maxBytes) {
    // The guarded pointer turns null when the manager is destroyed, so a later download fails with
    // an error instead of using a dead object.
    return [network = QPointer<QNetworkAccessManager>(network),
            maxBytes](QUrl url) -> QCoro::Task<QByteArray> {
        if (!network)
            throw ImageDownloadError(QStringLiteral("image download failed: no network"));
        QNetworkRequest request(url);
        // Redirects are followed, but not from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        // Deletion is deferred because the coroutine may be resumed from within the reply's own
        // finished signal, where deleting the sender at once would be unsafe.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
            network->get(request), [](QNetworkReply* r) { r->deleteLater(); });
        // Shared with the progress handler, which stays connected to the reply after this
        // coroutine has ended.
        auto tooLarge = std::make_shared<bool>(false);
        QNetworkReply* raw = reply.get();
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                         [raw, maxBytes, tooLarge](qint64 received, qint64 total) {
                             // The announced total is -1 when unknown, so the bytes received are
                             // checked too. A known total that is too large stops the transfer
                             // early.
                             if (received > maxBytes || total > maxBytes) {
                                 *tooLarge = true;
                                 // Aborting makes the reply emit finished, which ends the wait
                                 // below.
                                 raw->abort();
                             }
                         });
        // A reply that is already finished will not emit the signal again, so waiting for it would
        // hang.
        if (!reply->isFinished()) {
            auto finished = qCoro(reply.get(), &QNetworkReply::finished);
            co_await std::move(finished);
        }
        // Tested before the network error, because an aborted reply also reports an error and the
        // size is the real cause.
        if (*tooLarge)
            throw ImageDownloadError(QStringLiteral("image larger than %1 bytes").arg(maxBytes));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The status is 0 when no HTTP response arrived; the message then uses the reply's error
        // text instead of a status code.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
            throw ImageDownloadError(
                status ? QStringLiteral("image download failed: HTTP %1").arg(status)
                       : QStringLiteral("image download failed: ") + reply->errorString());
        co_return reply->readAll();
    };
}

// The first call should come after the application object exists, as it becomes the network
// manager's parent. The directory is looked up when the index is opened, not here.
AppImageCache& AppImageCache::instance() {
    // The network lives as long as the application object.
    static AppImageCache cache(
        ImageCacheSettings{}, [] { return AppPath::instance().temporaryDirectory(); },
        networkDownload(new QNetworkAccessManager(QCoreApplication::instance())));
    return cache;
}

} // namespace norvane::foundation
