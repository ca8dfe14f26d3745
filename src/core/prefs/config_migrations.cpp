#include "core/prefs/config_migrations.h"

#include "foundation/log/app_logger.h"

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;

QCoro::Task<void> migrateOldData(AdoptConfig adopt, Config config, CorePreferences& preferences) {
    QCoro::Task<std::optional<TolvekConfig>> reading = preferences.loadTolvekConfig();
    const std::optional<TolvekConfig> legacy = co_await std::move(reading);
    if (!legacy)
        co_return;
    Config migrated = config;
    migrated.patchTolvekConfig = *legacy;
    QCoro::Task<bool> saving = preferences.saveConfig(migrated);
    if (!co_await std::move(saving))
        throw ConfigMigrationException(
            migration_codes::saveFailed,
            QStringLiteral("failed to persist migrated tolvek config to disk during startup "
                           "migration; in-memory config left at its pre-migration value so it "
                           "never diverges from what is actually on disk"));
    adopt(migrated);
    std::exception_ptr error;
    try {
        QCoro::Task<void> clearing = preferences.clearTolvekConfig();
        co_await std::move(clearing);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        AppLogger::log(QStringLiteral("migrateOldData: clearTolvekConfig failed (harmless -- the "
                                      "next start will just re-apply the same, already-applied "
                                      "legacy blob again): ") +
                           foundation::describeError(error),
                       LogLevel::warning);
}

QCoro::Task<void> migrateIpv6Enabled(AdoptConfig adopt, Config config,
                                     CorePreferences& preferences) {
    QCoro::Task<std::optional<bool>> reading = preferences.readMigrationFlag();
    if (co_await std::move(reading) == true)
        co_return;
    Config migrated = config;
    migrated.patchTolvekConfig.ipv6 = true;
    QCoro::Task<bool> saving = preferences.saveConfig(migrated);
    if (!co_await std::move(saving))
        throw ConfigMigrationException(
            migration_codes::ipv6SaveFailed,
            QStringLiteral("failed to persist ipv6-enabled migration to disk; in-memory config "
                           "left at its pre-migration value"));
    adopt(migrated);
    std::exception_ptr error;
    try {
        QCoro::Task<bool> flagging = preferences.setIpv6Migrated();
        (void)co_await std::move(flagging); // a false answer is not reported
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        AppLogger::log(QStringLiteral("migrateIpv6Enabled: setIpv6Migrated failed (harmless -- "
                                      "the next start will just re-apply the same, idempotent "
                                      "migration again): ") +
                           foundation::describeError(error),
                       LogLevel::warning);
}

} // namespace norvane::core
