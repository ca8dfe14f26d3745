#include "app/bootstrap/local_state.h"

#include "app/bootstrap/bootstrap_codes.h"
#include "foundation/files/damaged_file.h"

namespace norvane::app {

namespace {
QCoro::Task<> step(const std::function<QCoro::Task<>()>& operation) {
    if (operation) {
        auto running = operation();
        co_await std::move(running);
    }
}
} // namespace

QCoro::Task<l10n::Locale> loadLocalState(LocalStateSteps steps) {
    auto reset = step(steps.privacyReset);
    co_await std::move(reset);
    auto package = step(steps.readPackageInfo);
    co_await std::move(package);

    std::optional<core::Config> stored;
    if (steps.loadStoredConfig) {
        auto load = steps.loadStoredConfig();
        stored = co_await std::move(load);
    }
    steps.holdConfig(stored ? std::move(*stored) : core::Config{});

    auto legacy = step(steps.migrateOldData);
    co_await std::move(legacy);
    auto ipv6 = step(steps.migrateIpv6Enabled);
    co_await std::move(ipv6);
    auto report = step(steps.reportSetAside);
    co_await std::move(report);

    const QList<l10n::Locale> platform =
        steps.platformLocales ? steps.platformLocales() : QList<l10n::Locale>{};
    const l10n::Locale locale = l10n::startupLocale(steps.heldConfig().appSetting.locale, platform)
                                    .value_or(l10n::supportedLocales().front());
    if (steps.loadTexts) {
        auto load = steps.loadTexts(locale);
        co_await std::move(load);
    }
    co_return locale;
}

QCoro::Task<> reportSetAsideFiles(BootstrapEventLog& log,
                                  std::function<void(QStringList aside)> notice) {
    const QList<foundation::SetAsideFile> files = foundation::takeSetAsideFiles();
    if (files.isEmpty())
        co_return;
    QStringList aside;
    for (const foundation::SetAsideFile& file : files) {
        aside << file.aside;
        auto recording = log.record(BootstrapEvent::now(AppBootstrapStage::preferences,
                                                        BootstrapEventStatus::failure,
                                                        bootstrap_codes::localFileSetAside));
        co_await std::move(recording);
    }
    if (notice)
        notice(std::move(aside));
}

} // namespace norvane::app
