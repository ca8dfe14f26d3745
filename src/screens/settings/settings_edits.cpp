#include "screens/settings/settings_edits.h"

#include "screens/settings/ports_form.h"

#include <QRegularExpression>

#ifndef NORVANE_UA_CHOICE_FIRST
#define NORVANE_UA_CHOICE_FIRST "DesktopClient/1.0.0"
#endif
#ifndef NORVANE_UA_CHOICE_SECOND
#define NORVANE_UA_CHOICE_SECOND "CoreDesktop/1.0.0"
#endif

namespace norvane::screens::settings {

using app::networkSettingProvider;
using app::patchTolvekConfigProvider;
using app::vpnSettingProvider;

void editPatch(ContainerScope& scope, const std::function<void(core::TolvekConfig&)>& edit) {
    editRecord(scope, patchTolvekConfigProvider, edit);
}

void editDns(ContainerScope& scope, const std::function<void(core::Dns&)>& edit) {
    editPatch(scope, [&](core::TolvekConfig& patch) { edit(patch.dns); });
}

void editFallbackFilter(ContainerScope& scope,
                        const std::function<void(core::FallbackFilter&)>& edit) {
    editDns(scope, [&](core::Dns& dns) { edit(dns.fallbackFilter); });
}

void editTun(ContainerScope& scope, const std::function<void(core::Tun&)>& edit) {
    editPatch(scope, [&](core::TolvekConfig& patch) { edit(patch.tun); });
}

void editNetwork(ContainerScope& scope,
                 const std::function<void(foundation::NetworkProps&)>& edit) {
    editRecord(scope, networkSettingProvider, edit);
}

QCoro::Task<bool> resetDnsSettings(ContainerScope& scope, ConfirmReset confirm) {
    if (!co_await confirm())
        co_return false;
    editDns(scope, [](core::Dns& dns) { dns = core::Dns{}; });
    co_return true;
}

QCoro::Task<bool> resetNetworkSettings(ContainerScope& scope, ConfirmReset confirm) {
    if (!co_await confirm())
        co_return false;
    editRecord(scope, vpnSettingProvider, [](foundation::VpnProps& vpn) {
        foundation::VpnProps defaults;
        defaults.accessControl = vpn.accessControl;
        vpn = defaults;
    });
    editTun(scope, [](core::Tun& tun) { tun = core::Tun::defaultRecord(); });
    co_return true;
}

QCoro::Task<bool> resetBypassDomain(ContainerScope& scope, ConfirmReset confirm) {
    if (!co_await confirm())
        co_return false;
    editNetwork(scope, [](foundation::NetworkProps& network) {
        network.bypassDomain = foundation::defaultBypassDomain();
    });
    co_return true;
}

QCoro::Task<bool> resetPorts(ContainerScope& scope, ConfirmReset confirm) {
    if (!co_await confirm())
        co_return false;
    scope.update(patchTolvekConfigProvider, withDefaultPorts);
    co_return true;
}

std::optional<QString> keepAliveIntervalError(const l10n::AppTexts& texts, const QString& text) {
    if (text.isEmpty())
        return texts.emptyTip(texts.interval());
    bool whole = false;
    text.toLongLong(&whole);
    if (!whole)
        return texts.numberTip(texts.interval());
    return std::nullopt;
}

std::optional<QString> testUrlError(const l10n::AppTexts& texts, const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^(http|https|ftp)://"));
    if (text.isEmpty())
        return texts.emptyTip(texts.testUrl());
    if (!scheme.match(text).hasMatch())
        return texts.urlTip(texts.testUrl());
    return std::nullopt;
}

std::optional<QString> requiredTextError(const l10n::AppTexts& texts, const QString& text,
                                         const QString& name) {
    if (text.isEmpty())
        return texts.emptyTip(name);
    return std::nullopt;
}

QList<QString> userAgentChoices() {
    return {QStringLiteral(NORVANE_UA_CHOICE_FIRST), QStringLiteral(NORVANE_UA_CHOICE_SECOND)};
}

} // namespace norvane::screens::settings
