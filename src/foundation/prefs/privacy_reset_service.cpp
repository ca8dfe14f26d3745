#include "foundation/prefs/privacy_reset_service.h"

#include "foundation/files/app_path.h"
#include "foundation/files/file_system_error.h"
#include "foundation/protection/data_protection_service.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace norvane::foundation {

namespace {

void deleteDirectory(const QString& path) {
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        throw FileSystemError(QStringLiteral("Cannot delete directory"), path);
}

void deleteFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    if (::unlink(path.toLocal8Bit().constData()) != 0 && errno != ENOENT)
        throw FileSystemError::fromErrno(QStringLiteral("Cannot delete file"), path, errno);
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

    deleteDirectory(co_await ops.profilesDirectory());
    const QStringList legacy = co_await ops.legacyFiles();
    for (const QString& file : legacy)
        deleteFile(file);
    deleteDirectory(co_await ops.logsDirectory());
    co_await ops.forgetSeed();

    // Every key goes: the configuration, the panel client's keys and any quarantined copies.
    if (!co_await store->clear())
        throw StateError(
            QStringLiteral("PrivacyResetService: unable to clear legacy SharedPreferences"));
    QCoro::Task<bool> marking = store->setBool(marker, true);
    if (!co_await std::move(marking))
        throw StateError(
            QStringLiteral("PrivacyResetService: unable to persist the privacy reset marker"));
}

} // namespace norvane::foundation
