#pragma once

#include "core/config.h"
#include "core/tolvek_config.h"
#include "foundation/errors/app_error.h"
#include "foundation/prefs/preferences_store.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// The store answered that it did not take a change.
class PreferencesWriteError : public foundation::AppError {
public:
    explicit PreferencesWriteError(QString message)
        : AppError(QStringLiteral("PREFERENCES_WRITE_FAILED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("PreferencesWriteError");
    }
};

// The stored configuration: `Config` sealed under "config", the legacy plain core patch of
// older versions under "tolvek_config", and the IPv6 migration flag.
class CorePreferences {
public:
    static constexpr const char* configKey = "config";
    static constexpr const char* legacyKey = "tolvek_config";
    static constexpr const char* ipv6MigrationKey = "migration_ipv6_enabled_v1";

    explicit CorePreferences(std::shared_ptr<foundation::PreferencesStore> store);

    // True when the store took the sealed value; false when it is unavailable or refused it.
    // Sealing failures (such as a failing data-protection key) are raised.
    [[nodiscard]] QCoro::Task<bool> saveConfig(Config config);
    [[nodiscard]] QCoro::Task<bool> isStoreAvailable();
    // None when absent or quarantined; a data-protection failure is raised.
    [[nodiscard]] QCoro::Task<std::optional<Config>> loadConfig();
    [[nodiscard]] QCoro::Task<std::optional<TolvekConfig>> loadTolvekConfig();
    [[nodiscard]] QCoro::Task<std::optional<bool>> readMigrationFlag();
    [[nodiscard]] QCoro::Task<bool> setIpv6Migrated();
    // Does nothing when the store is unavailable; PreferencesWriteError when it refuses.
    [[nodiscard]] QCoro::Task<void> clearTolvekConfig();

    [[nodiscard]] foundation::PreferencesStore& store() { return *m_store; }

    // The process-wide instance over the app's key-value store and data-protection service.
    [[nodiscard]] static CorePreferences& instance();
    // Where the process-wide instance reports quarantines (the app routes them to the start-up
    // event log as failed `preferences` events). Until set, they are logged.
    static void setQuarantineRecorder(foundation::PreferencesStore::QuarantineRecorder recorder);

private:
    std::shared_ptr<foundation::PreferencesStore> m_store;
};

// `CorePreferences::saveConfig` on the process-wide instance.
[[nodiscard]] QCoro::Task<bool> saveConfig(Config config);

} // namespace norvane::core
