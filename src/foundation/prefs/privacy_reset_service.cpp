#include "foundation/prefs/privacy_reset_service.h"

#include "foundation/files/app_path.h"
#include "foundation/files/file_system_error.h"
#include "foundation/log/app_logger.h"
#include "foundation/protection/data_protection_service.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace norvane::foundation {

namespace {

// Each gives whether there was something to delete.
bool deleteDirectory(const QString& path) {
    QDir dir(path);
    if (!dir.exists())
        return false;
    if (!dir.removeRecursively())
        throw FileSystemError(QStringLiteral("Cannot delete directory"), path);
    return true;
}

bool deleteFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    if (::unlink(path.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot delete file"), path, errno);
    return true;
}

} // namespace

PrivacyResetService::PrivacyResetService(Operations operations)
    : m_operations(std::move(operations)) {}

PrivacyResetService::Operations PrivacyResetService::processOperations() {
    return {
        sharedKeyValueStore(),
        [] { return DataProtectionService::instance().forgetSeed(); },
        [] { return AppPath::instance().profilesDirectory(); },
        [] { return AppPath::instance().legacyFiles(); },
        [] { return AppPath::instance().logsDirectory(); },
    };
}

QCoro::Task<void> PrivacyResetService::run() {
    const Operations ops = m_operations;
    QCoro::Task<std::shared_ptr<KeyValueStore>> obtaining = ops.store();
    const std::shared_ptr<KeyValueStore> store = co_await std::move(obtaining);
    const QString marker = QString::fromLatin1(markerKey);
    if (const auto done = store->value(marker); done && done->is_boolean() && done->get<bool>())
        co_return;

    QStringList removed;
    const QString profiles = co_await ops.profilesDirectory();
    if (deleteDirectory(profiles))
        removed << profiles;
    const QStringList legacy = co_await ops.legacyFiles();
    for (const QString& file : legacy)
        if (deleteFile(file))
            removed << file;
    const QString logs = co_await ops.logsDirectory();
    if (deleteDirectory(logs))
        removed << logs;
    co_await ops.forgetSeed();
    removed << QStringLiteral("the data-protection seed");

    // Every key goes: the configuration, the panel client's keys and any quarantined copies.
    const qsizetype keys = store->keys().size();
    if (!co_await store->clear())
        throw StateError(
            QStringLiteral("PrivacyResetService: unable to clear legacy SharedPreferences"));
    removed << QStringLiteral("%1 stored keys").arg(keys);
    QCoro::Task<bool> marking = store->setBool(marker, true);
    if (!co_await std::move(marking))
        throw StateError(
            QStringLiteral("PrivacyResetService: unable to persist the privacy reset marker"));
    AppLogger::log(QStringLiteral("PrivacyResetService: reset ran; removed ") +
                   removed.join(QStringLiteral(", ")));
}

} // namespace norvane::foundation
