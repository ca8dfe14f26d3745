#pragma once

#include "core/config.h"
#include "l10n/app_locale.h"

#include <QList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// The steps of the local-state load, in the order they run, and where the configuration is held
// (the global state holder).
struct LocalStateSteps {
    // The one-time privacy reset (it does nothing once its marker is stored).
    std::function<QCoro::Task<>()> privacyReset;
    // Reads the package information once and keeps it; later calls use the kept value.
    std::function<QCoro::Task<>()> readPackageInfo;
    // The stored configuration; none when nothing is stored or the stored value was quarantined.
    std::function<QCoro::Task<std::optional<core::Config>>()> loadStoredConfig;
    std::function<void(core::Config)> holdConfig;
    std::function<core::Config()> heldConfig;
    // The two migrations work on the held configuration and may replace it.
    std::function<QCoro::Task<>()> migrateOldData;
    std::function<QCoro::Task<>()> migrateIpv6Enabled;
    // The platform's locales, most preferred first.
    std::function<QList<l10n::Locale>()> platformLocales;
    std::function<QCoro::Task<>(l10n::Locale)> loadTexts;
};

// Privacy reset, package information, the stored configuration or the default one, the legacy
// and IPv6 migrations, then the texts of the stored locale or else the platform's. Any failure
// passes on and ends the load at that step. Gives the locale whose texts were loaded.
QCoro::Task<l10n::Locale> loadLocalState(LocalStateSteps steps);

} // namespace norvane::app
