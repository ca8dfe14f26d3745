#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/retrying_memo.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// A directory look-up ran out of time.
class DirectoryTimeoutError : public TimeoutError {
public:
    DirectoryTimeoutError(QString message, Micros duration)
        : TimeoutError(std::move(message)), m_duration(duration) {}
    [[nodiscard]] Micros duration() const noexcept { return m_duration; }

private:
    Micros m_duration;
};

// Where the app keeps its files. Every directory look-up is bounded by a time-out so the
// start-up paths stage fails fast instead of hanging, and memoised: one platform call per kind
// while it succeeds. A failed look-up is forgotten, so a retry of the stage asks again.
class AppPath {
public:
    // A platform directory, or none when the platform has none.
    using Provider = std::function<QCoro::Task<std::optional<QString>>()>;
    struct Providers {
        Provider applicationSupport;
        Provider downloads;
        Provider temporary;
        Provider applicationCache;
    };
    static constexpr Micros lookupTimeout = std::chrono::seconds(10);

    explicit AppPath(Providers providers = platformProviders());

    [[nodiscard]] static Providers platformProviders();

    [[nodiscard]] QCoro::Task<QString> dataDirectory();
    [[nodiscard]] QCoro::Task<QString> cacheDirectory();
    [[nodiscard]] QCoro::Task<QString> temporaryDirectory();
    // The system downloads directory, else "downloads" inside the data directory (created).
    [[nodiscard]] QCoro::Task<QString> downloadsDirectory();

    [[nodiscard]] QCoro::Task<QString> dataDirPath() { return dataDirectory(); }
    [[nodiscard]] QCoro::Task<QString> tempDirPath() { return temporaryDirectory(); }
    [[nodiscard]] QCoro::Task<QString> downloadsDirPath() { return downloadsDirectory(); }
    [[nodiscard]] QCoro::Task<QString> iconsDirPath();
    [[nodiscard]] QCoro::Task<QString> profilesPath();
    [[nodiscard]] QCoro::Task<QString> profilesDirectory() { return profilesPath(); }
    [[nodiscard]] QCoro::Task<QString> providersPath();
    [[nodiscard]] QCoro::Task<QString> vaultFallbackPath();
    [[nodiscard]] QCoro::Task<QString> sharedPreferencesFilePath();
    // "logs" inside the application support directory; neither memoised nor bounded.
    [[nodiscard]] QCoro::Task<QString> logsDirectory();
    // The preferences file, then the configuration file, of older versions.
    [[nodiscard]] QCoro::Task<QStringList> legacyFiles();

    // Fails with FileSystemError "<label> directory is unavailable" or DirectoryTimeoutError
    // "<label> directory lookup timed out"; other failures of the provider pass on.
    [[nodiscard]] static QCoro::Task<QString> lookupDirectory(QString label, Provider provider);

    // Resolves the data, temporary, icons and downloads paths in parallel; the first failure
    // is the result.
    [[nodiscard]] QCoro::Task<void> resolveAll();

    [[nodiscard]] static AppPath& instance();

    // Installs another instance for a scope (tests).
    class Override {
    public:
        explicit Override(AppPath& path);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        AppPath* m_previous;
    };

private:
    [[nodiscard]] static QCoro::Task<QString> memoised(RetryingMemo<QString>& slot,
                                                       std::function<QCoro::Task<QString>()> start);

    Providers m_providers;
    RetryingMemo<QString> m_data;
    RetryingMemo<QString> m_cache;
    RetryingMemo<QString> m_temporary;
    RetryingMemo<QString> m_downloads;
};

// The data directory of the process-wide AppPath.
[[nodiscard]] QCoro::Task<QString> dataDirPath();

} // namespace norvane::foundation
