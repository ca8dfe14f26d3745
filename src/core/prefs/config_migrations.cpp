/*
 * Runs the start-up migrations of the stored configuration. Each one reads its trigger, changes a
 * copy of the configuration, saves it, adopts it in memory and only then clears the trigger or
 * marks the work done. Stopping at any point before that last step leaves the trigger in place, so
 * the next start repeats the migration. Each save writes the whole configuration, so a migration
 * run after another must be given the configuration that one adopted, or its save undoes the
 * earlier change. The preferences are held by reference and must outlive the task.
 */
#include "core/prefs/config_migrations.h"

#include "foundation/log/app_logger.h"

namespace norvane::core {

using foundation::AppLogger;
using foundation::LogLevel;

namespace {
// A last step whose failure is harmless: the next start repeats the same, idempotent work.
template <typename T> QCoro::Task<void> tolerate(QCoro::Task<T> step, QString warning) {
    std::exception_ptr error;
    try {
        // The step's result is dropped: only an exception counts as failure here, whatever the
        // step returns.
        co_await std::move(step);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        AppLogger::log(warning + foundation::describeError(error), LogLevel::warning);
}
} // namespace

QCoro::Task<void> migrateOldData(AdoptConfig adopt, Config config, CorePreferences& preferences) {
    QCoro::Task<std::optional<TolvekConfig>> reading = preferences.loadTolvekConfig();
    const std::optional<TolvekConfig> legacy = co_await std::move(reading);
    if (!legacy)
        co_return;
    Config migrated = config;
    // The legacy patch replaces the whole core patch and is not merged into it; the rest of the
    // configuration is kept.
    migrated.patchTolvekConfig = *legacy;
    QCoro::Task<bool> saving = preferences.saveConfig(migrated);
    // Throwing here skips both adoption and clearing, so the legacy record is still there for the
    // next start.
    if (!co_await std::move(saving))
        throw ConfigMigrationException(
            migration_codes::saveFailed,
            QStringLiteral("failed to persist migrated tolvek config to disk during startup "
                           "migration; in-memory config left at its pre-migration value so it "
                           "never diverges from what is actually on disk"));
    adopt(migrated);
    QCoro::Task<void> clearing = tolerate(
        preferences.clearTolvekConfig(),
        QStringLiteral("migrateOldData: clearTolvekConfig failed (harmless -- the next start will "
                       "just re-apply the same, already-applied legacy blob again): "));
    co_await std::move(clearing);
}

QCoro::Task<void> migrateIpv6Enabled(AdoptConfig adopt, Config config,
                                     CorePreferences& preferences) {
    QCoro::Task<std::optional<bool>> reading = preferences.readMigrationFlag();
    // An absent flag compares unequal to true, so none and false both run the migration and only a
    // stored true skips it.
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
    // A false answer is not reported, only a raised error.
    QCoro::Task<void> flagging = tolerate(
        preferences.setIpv6Migrated(),
        QStringLiteral("migrateIpv6Enabled: setIpv6Migrated failed (harmless -- the next start "
                       "will just re-apply the same, idempotent migration again): "));
    co_await std::move(flagging);
}

} // namespace norvane::core
