#include "foundation/files/app_path.h"

#include "foundation/files/file_system_error.h"

#include <QDir>
#include <QStandardPaths>

namespace norvane::foundation {

namespace {

AppPath* s_override = nullptr;

QString join(const QString& dir, const QString& name) {
    return QDir::cleanPath(dir + u'/' + name);
}

QCoro::Task<std::optional<QString>> standardDirectory(QStandardPaths::StandardLocation location,
                                                      bool create) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || (create && !QDir().mkpath(path)))
        co_return std::nullopt;
    co_return path;
}

AppPath::Provider standardLocation(QStandardPaths::StandardLocation location, bool create) {
    return [location, create] { return standardDirectory(location, create); };
}

std::function<std::exception_ptr()> timeoutError(QString message) {
    return [message] {
        return std::make_exception_ptr(DirectoryTimeoutError(message, AppPath::lookupTimeout));
    };
}

QCoro::Task<void> countDown(QCoro::Task<QString> task, std::shared_ptr<int> left,
                            Completer<void> done) {
    try {
        co_await std::move(task);
        if (--*left == 0)
            done.complete();
    } catch (...) {
        done.completeError(std::current_exception());
    }
}

QCoro::Task<QString> inside(QCoro::Task<QString> directory, QString name) {
    const QString dir = co_await std::move(directory);
    co_return join(dir, name);
}

} // namespace

AppPath::AppPath(Providers providers) : m_providers(std::move(providers)) {}

AppPath::Providers AppPath::platformProviders() {
    return Providers{
        standardLocation(QStandardPaths::AppDataLocation, true),
        standardLocation(QStandardPaths::DownloadLocation, false),
        standardLocation(QStandardPaths::TempLocation, false),
        standardLocation(QStandardPaths::CacheLocation, true),
    };
}

QCoro::Task<QString> AppPath::lookupDirectory(QString label, Provider provider) {
    QCoro::Task<std::optional<QString>> bounded = withTimeout<std::optional<QString>>(
        provider(), lookupTimeout,
        timeoutError(label + QStringLiteral(" directory lookup timed out")));
    const std::optional<QString> dir = co_await std::move(bounded);
    if (!dir)
        throw FileSystemError(label + QStringLiteral(" directory is unavailable"), QString());
    co_return *dir;
}

QCoro::Task<QString> AppPath::memoised(RetryingMemo<QString>& slot,
                                       std::function<QCoro::Task<QString>()> start) {
    return slot.get(start);
}

QCoro::Task<QString> AppPath::dataDirectory() {
    return memoised(m_data, [p = m_providers.applicationSupport] {
        return lookupDirectory(QStringLiteral("data"), p);
    });
}

QCoro::Task<QString> AppPath::cacheDirectory() {
    return memoised(m_cache, [p = m_providers.applicationCache] {
        return lookupDirectory(QStringLiteral("cache"), p);
    });
}

QCoro::Task<QString> AppPath::temporaryDirectory() {
    return memoised(m_temporary, [p = m_providers.temporary] {
        return lookupDirectory(QStringLiteral("temporary"), p);
    });
}

namespace {
QCoro::Task<QString> resolveDownloads(AppPath::Provider downloads,
                                      std::function<QCoro::Task<QString>()> dataDir) {
    QCoro::Task<std::optional<QString>> bounded = withTimeout<std::optional<QString>>(
        downloads(), AppPath::lookupTimeout,
        timeoutError(QStringLiteral("downloads directory lookup timed out")));
    const std::optional<QString> dir = co_await std::move(bounded);
    if (dir)
        co_return *dir;
    const QString data = co_await dataDir();
    const QString fallback = join(data, QStringLiteral("downloads"));
    if (!QDir().mkpath(fallback))
        throw FileSystemError(QStringLiteral("Creation failed"), fallback);
    co_return fallback;
}
} // namespace

QCoro::Task<QString> AppPath::downloadsDirectory() {
    return memoised(m_downloads, [this] {
        return resolveDownloads(m_providers.downloads, [this] { return dataDirectory(); });
    });
}

QCoro::Task<QString> AppPath::iconsDirPath() {
    return inside(cacheDirectory(), QStringLiteral("icons"));
}

QCoro::Task<QString> AppPath::profilesPath() {
    return inside(dataDirectory(), QStringLiteral("profiles"));
}

QCoro::Task<QString> AppPath::providersPath() {
    return inside(profilesPath(), QStringLiteral("providers"));
}

QCoro::Task<QString> AppPath::vaultFallbackPath() {
    return inside(dataDirectory(), QStringLiteral("vault_fallback"));
}

QCoro::Task<QString> AppPath::sharedPreferencesFilePath() {
    return inside(dataDirectory(), QStringLiteral("shared_preferences.json"));
}

QCoro::Task<QString> AppPath::logsDirectory() {
    const std::optional<QString> support = co_await m_providers.applicationSupport();
    if (!support)
        throw FileSystemError(QStringLiteral("data directory is unavailable"), QString());
    co_return join(*support, QStringLiteral("logs"));
}

QCoro::Task<QStringList> AppPath::legacyFiles() {
    const QString data = co_await dataDirectory();
    co_return QStringList{join(data, QStringLiteral("shared_preferences.json")),
                          join(data, QStringLiteral("config.json"))};
}

QCoro::Task<void> AppPath::resolveAll() {
    auto left = std::make_shared<int>(4);
    Completer<void> done;
    runDetached(countDown(dataDirPath(), left, done));
    runDetached(countDown(tempDirPath(), left, done));
    runDetached(countDown(iconsDirPath(), left, done));
    runDetached(countDown(downloadsDirPath(), left, done));
    co_await done;
}

AppPath& AppPath::instance() {
    if (s_override)
        return *s_override;
    static AppPath path;
    return path;
}

AppPath::Override::Override(AppPath& path) : m_previous(s_override) {
    s_override = &path;
}
AppPath::Override::~Override() {
    s_override = m_previous;
}

QCoro::Task<QString> dataDirPath() {
    return AppPath::instance().dataDirPath();
}

} // namespace norvane::foundation
