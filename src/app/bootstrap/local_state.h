#pragma once

#include "app/bootstrap/bootstrap_event_log.h"
#include "core/config.h"
#include "l10n/app_locale.h"

#include <QList>
#include <QStringList>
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
    // Reports the damaged files the steps above moved aside (`reportSetAsideFiles`).
    std::function<QCoro::Task<>()> reportSetAside;
    // The platform's locales, most preferred first.
    std::function<QList<l10n::Locale>()> platformLocales;
    std::function<QCoro::Task<>(l10n::Locale)> loadTexts;
};

// Privacy reset, package information, the stored configuration or the default one, the legacy
// and IPv6 migrations, the report of damaged files set aside, then the texts of the stored locale
// or else the platform's. Any failure passes on and ends the load at that step. Gives the locale
// whose texts were loaded.
QCoro::Task<l10n::Locale> loadLocalState(LocalStateSteps steps);

// Records each file moved aside in this process (`foundation::takeSetAsideFiles`) as a failed
// `preferences` start-up event and hands their new places to `notice`, to be told the user
// once; does nothing when none was.
QCoro::Task<> reportSetAsideFiles(BootstrapEventLog& log,
                                  std::function<void(QStringList aside)> notice);

} // namespace norvane::app
