/*
 * Installs a set of bundled data files into a home directory and skips the work when they are
 * already there. ensure finds the directory and the wanted revision, then asks a small JSON
 * sidecar beside the files whether they belong to that revision. If not, install makes the sidecar
 * invalid, copies and verifies the files one by one, and writes a valid sidecar at the end, so an
 * interrupted run is repeated by the next call. Hashing goes through the executor from the
 * options, and failures to resolve, read, write or verify are thrown as GeoAssetException with a
 * code for the stage.
 */
#include "core/geo_assets.h"

#include "core/core_errors.h"
#include "foundation/files/app_path.h"
#include "foundation/files/atomic_file_writer.h"
#include "foundation/protection/crypto.h"
#include "foundation/records/json_codec.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norvane::core {

using foundation::Json;
namespace codes = geo_asset_codes;

namespace {

QString errorText(const std::exception_ptr& error) {
    return foundation::describeError(error);
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(foundation::sha256(bytes).toHex());
}

// Streams the file through the hash: the files are large and need not sit in memory twice.
bool fileMatches(const QString& path, qint64 length, const QString& digest) {
    QFile file(path);
    // Comparing the length first saves hashing a file that cannot match.
    if (!file.open(QIODevice::ReadOnly) || file.size() != length)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    // The digest must be lower-case hex, which is what toHex and therefore sha256Hex produce.
    return QString::fromLatin1(hash.result().toHex()) == digest;
}

std::string text(const QString& value) {
    return value.toStdString();
}

// The checks of the read-back sidecar, each failing with its own message.
void checkWrittenSidecar(const Json& sidecar, const QString& revision,
                         const QList<std::pair<QString, qint64>>& recorded) {
    // Text that could not be parsed ends here too: the caller parses without exceptions and gets a
    // discarded value, which is not an object.
    if (!sidecar.is_object())
        throw std::runtime_error("invalid state sidecar JSON structure");
    // A missing key yields null from the default, which is unequal to 1 and so fails like a wrong
    // value.
    if (sidecar.value("schema", Json()) != 1)
        throw std::runtime_error("invalid schema");
    if (sidecar.value("revision", Json()) != text(revision))
        throw std::runtime_error("revision mismatch");
    const Json assets = sidecar.value("assets", Json());
    if (!assets.is_object())
        throw std::runtime_error("invalid assets map in state sidecar");
    // Together with the loop below, the equal count rules out extra names. Asset names must be
    // distinct: a name listed twice gives two records but one key, and the check fails.
    if (assets.size() != size_t(recorded.size()))
        throw std::runtime_error("assets count mismatch in state sidecar");
    for (const auto& [name, length] : recorded)
        if (assets.value(text(name), Json()) != length)
            throw std::runtime_error("asset length mismatch for " + text(name) +
                                     " in state sidecar");
}

} // namespace

const GeoAssetOptions& GeoAssetOptions::standard() {
    static const GeoAssetOptions options{
        {QStringLiteral("GEOIP.metadb"), QStringLiteral("GEOIP.dat"), QStringLiteral("GEOSITE.dat"),
         QStringLiteral("ASN.mmdb")},
        [](QString path) -> QCoro::Task<QByteArray> {
            // Bundled paths are relative to the directory of the executable, not to the current
            // working directory.
            co_return co_await foundation::readFileBytes(
                QDir(QCoreApplication::applicationDirPath()).filePath(path));
        },
        [](QString path) { return foundation::readFileBytes(path); },
        [](QString path, QByteArray bytes) {
            return foundation::writeFileAtomically(path, std::move(bytes));
        }};
    return options;
}

GeoAssets::GeoAssets(Options options) : m_options(std::move(options)) {}

QCoro::Task<QByteArray> GeoAssets::loadBundled(QString path) {
    co_return co_await m_options.files.loadBundled(std::move(path));
}

QCoro::Task<QString> GeoAssets::ensure() {
    QString home;
    try {
        auto resolve = m_options.homeDir ? m_options.homeDir()
                                         : foundation::AppPath::instance().dataDirectory();
        home = co_await std::move(resolve);
        // mkpath also succeeds when the directory already exists, so repeated calls pass.
        if (!QDir().mkpath(home))
            throw std::runtime_error("cannot create " + text(home));
    } catch (...) {
        throw GeoAssetException(
            codes::homeDirUnavailable,
            QStringLiteral("failed to resolve/create the Geo home directory: ") +
                errorText(std::current_exception()));
    }
    QString revision;
    try {
        // Unlike the home directory, the revision has no fallback. The throw is caught just below,
        // so an unset source reports the same code as one that fails.
        if (!m_options.revision)
            throw std::runtime_error("no revision source");
        revision = co_await m_options.revision();
    } catch (...) {
        throw GeoAssetException(codes::revisionUnavailable,
                                QStringLiteral("failed to resolve the Geo asset revision: ") +
                                    errorText(std::current_exception()));
    }
    // This quick test reads the sidecar and compares file sizes; contents are hashed only during
    // an install.
    if (!readState(home, revision))
        co_await install(home, revision);
    co_return home;
}

// Any doubt, such as an unreadable sidecar, a wrong count or an exception, gives false, and that
// leads to an install instead of an error.
bool GeoAssets::readState(const QString& homeDir, const QString& revision) const {
    try {
        QFile file(QDir(homeDir).filePath(sidecarName));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const Json sidecar = Json::parse(file.readAll().toStdString(), nullptr, false);
        // The placeholder that install writes first has schema 0 and is turned away here.
        if (!sidecar.is_object() || sidecar.value("schema", Json()) != 1 ||
            sidecar.value("revision", Json()) != text(revision))
            return false;
        const Json assets = sidecar.value("assets", Json());
        if (!assets.is_object() || assets.size() != size_t(m_options.files.assets.size()))
            return false;
        for (const QString& name : m_options.files.assets) {
            const auto size = assets.find(text(name));
            // Sizes below 1 are refused, in line with install, which does not accept an empty
            // asset.
            if (size == assets.end() || !size->is_number_integer() || size->get<qint64>() < 1)
                return false;
            const QFileInfo info(QDir(homeDir).filePath(name));
            // With 2048 recorded and 2000 bytes on disk, the whole set counts as not installed.
            if (!info.isFile() || info.size() != size->get<qint64>())
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<bool> GeoAssets::verifyFile(QString path, qint64 length, QString digest) {
    // The arguments are captured by value, so the check does not depend on this coroutine's
    // variables while the executor runs it. An exception counts as no match: before a write that
    // causes a rewrite, after it a verification failure.
    std::function<bool()> check = [path, length, digest] {
        try {
            return fileMatches(path, length, digest);
        } catch (...) {
            return false;
        }
    };
    co_return co_await foundation::runBlocking<bool>(m_options.executor, std::move(check));
}

QCoro::Task<void> GeoAssets::install(QString homeDir, QString revision) {
    const QString sidecarPath = QDir(homeDir).filePath(sidecarName);
    try {
        // Must come before any asset is touched. Otherwise a run that broke off halfway could
        // leave an old sidecar that still vouches for a mixed set of files.
        co_await m_options.files.writeFileAtomically(sidecarPath, R"({"schema":0,"revision":""})");
    } catch (...) {
        throw GeoAssetException(
            codes::writeFailed,
            QStringLiteral("failed to invalidate Geo asset state sidecar before repair: ") +
                errorText(std::current_exception()));
    }

    QList<std::pair<QString, qint64>> recorded;
    for (const QString& name : m_options.files.assets) {
        const QString quoted = u'"' + name + u'"';
        QByteArray bytes;
        try {
            bytes = co_await m_options.files.loadBundled(QStringLiteral("assets/data/") + name);
        } catch (...) {
            throw GeoAssetException(codes::bundleReadFailed,
                                    QStringLiteral("failed to read bundled Geo asset ") + quoted +
                                        QStringLiteral(" from the app package: ") +
                                        errorText(std::current_exception()));
        }
        // An empty asset could not be recorded usefully: readState would refuse its size on each
        // call and start the install again.
        if (bytes.isEmpty())
            throw GeoAssetException(codes::bundleReadFailed, QStringLiteral("bundled Geo asset ") +
                                                                 quoted +
                                                                 QStringLiteral(" is empty"));
        // Length and digest are taken from the bundled bytes before these are moved into the write
        // below; both are needed again for the check afterwards.
        const qint64 length = bytes.size();
        std::function<QString()> hash = [bytes] { return sha256Hex(bytes); };
        const QString digest =
            co_await foundation::runBlocking<QString>(m_options.executor, std::move(hash));
        const QString destination = QDir(homeDir).filePath(name);
        auto present = verifyFile(destination, length, digest);
        const bool inPlace = co_await std::move(present);
        // A file that already matches is left untouched, so when a new revision changes one of
        // four assets, only that one is written.
        if (!inPlace) {
            try {
                co_await m_options.files.writeFileAtomically(destination, std::move(bytes));
            } catch (...) {
                throw GeoAssetException(codes::writeFailed,
                                        QStringLiteral("failed to write verified Geo asset ") +
                                            quoted + QStringLiteral(" to disk: ") +
                                            errorText(std::current_exception()));
            }
            // The file is read back from disk and hashed, so a write that reported success but
            // left other contents is still caught.
            auto check = verifyFile(destination, length, digest);
            const bool written = co_await std::move(check);
            if (!written)
                throw GeoAssetException(
                    codes::verifyFailed,
                    QStringLiteral("Geo asset ") + quoted +
                        QStringLiteral(" failed verification immediately after being written"));
        }
        // Files that were already in place are recorded as well, because the sidecar has to list
        // the full set.
        recorded.append({name, length});
    }

    Json assets = Json::object();
    for (const auto& [name, length] : recorded)
        assets[text(name)] = length;
    // Built only after all assets have passed. With a revision r7 and one asset of 2048 bytes, it
    // holds schema 1, revision r7 and that name mapped to 2048.
    const Json sidecar{{"schema", 1}, {"revision", text(revision)}, {"assets", assets}};
    try {
        co_await m_options.files.writeFileAtomically(sidecarPath,
                                                     QByteArray::fromStdString(sidecar.dump()));
    } catch (...) {
        throw GeoAssetException(
            codes::writeFailed,
            QStringLiteral("failed to write Geo asset state sidecar to disk: ") +
                errorText(std::current_exception()));
    }

    try {
        const QByteArray written = co_await m_options.files.readFileBytes(sidecarPath);
        // Parse errors and failed comparisons both surface as exceptions from the check, so they
        // share the one verification code with a failed read.
        checkWrittenSidecar(Json::parse(written.toStdString(), nullptr, false), revision, recorded);
    } catch (...) {
        throw GeoAssetException(codes::verifyFailed,
                                QStringLiteral("written state sidecar failed verification: ") +
                                    errorText(std::current_exception()));
    }
}

} // namespace norvane::core
