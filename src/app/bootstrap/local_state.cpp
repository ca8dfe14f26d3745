#include "app/bootstrap/local_state.h"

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

} // namespace norvane::app
