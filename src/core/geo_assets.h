#pragma once

#include "foundation/files/background_job.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// The installer's asset list and file operations.
struct GeoAssetOptions {
    using Read = std::function<QCoro::Task<QByteArray>(QString path)>;
    using Write = std::function<QCoro::Task<void>(QString path, QByteArray bytes)>;

    QStringList assets;
    Read loadBundled;   // a path inside the app package ("assets/data/<name>")
    Read readFileBytes; // a file of the home directory
    Write writeFileAtomically;

    // The four files, read from the app package beside the executable, written atomically.
    [[nodiscard]] static const GeoAssetOptions& standard();
};

// Keeps the core's home directory holding exactly the geodata files the app ships, for the
// running app revision. A sidecar (".geo-assets-state.json") records the revision and the sizes,
// so a usual start checks four sizes; copying and SHA-256 checks run only after an update or on a
// damaged installation. Files that already match the package are never rewritten.
class GeoAssets {
public:
    static inline const QString sidecarName = QStringLiteral(".geo-assets-state.json");

    struct Options {
        GeoAssetOptions files = GeoAssetOptions::standard();
        std::function<QCoro::Task<QString>()> homeDir;  // none: the app's data directory
        std::function<QCoro::Task<QString>()> revision; // the app's version + "+" + build number
        foundation::JobExecutor executor = foundation::threadPoolExecutor(); // hashing
    };

    explicit GeoAssets(Options options);

    // The home directory, holding a verified installation for the current revision; fails with
    // GeoAssetException.
    [[nodiscard]] QCoro::Task<QString> ensure();
    // Whether the installation is current; never fails.
    [[nodiscard]] bool readState(const QString& homeDir, const QString& revision) const;
    [[nodiscard]] QCoro::Task<void> install(QString homeDir, QString revision);
    // The file exists with that length and SHA-256 (lower-case hex); never fails.
    [[nodiscard]] QCoro::Task<bool> verifyFile(QString path, qint64 length, QString digest);
    [[nodiscard]] QCoro::Task<QByteArray> loadBundled(QString path);

private:
    Options m_options;
};

} // namespace norvane::core
