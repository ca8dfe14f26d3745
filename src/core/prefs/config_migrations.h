#pragma once

#include "core/config.h"
#include "core/prefs/core_preferences.h"
#include "foundation/errors/app_error.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::core {

class ConfigMigrationException : public foundation::AppError {
public:
    using AppError::AppError;
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ConfigMigrationException");
    }
};

namespace migration_codes {
inline const QString saveFailed = QStringLiteral("CONFIG_MIGRATION_SAVE_FAILED");
inline const QString ipv6SaveFailed = QStringLiteral("CONFIG_MIGRATION_IPV6_SAVE_FAILED");
} // namespace migration_codes

// Makes a migrated configuration the current one; called only after it was saved, so memory
// never holds a configuration the store does not.
using AdoptConfig = std::function<void(const Config&)>;

// Moves a legacy plain core patch into the configuration, then removes the legacy key (a
// failure to remove it only logs a warning; the next start applies the same record again).
[[nodiscard]] QCoro::Task<void> migrateOldData(AdoptConfig adopt, Config config,
                                               CorePreferences& preferences);
// Switches IPv6 on in the core patch once; the flag is written after the save.
[[nodiscard]] QCoro::Task<void> migrateIpv6Enabled(AdoptConfig adopt, Config config,
                                                   CorePreferences& preferences);

} // namespace norvane::core
