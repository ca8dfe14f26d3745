#include "screens/settings/settings_edits.h"

#include "screens/settings/ports_form.h"
#include "shell/dialogs/dialogs.h"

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

namespace {
// A coroutine of its own, so the frame owns the pointer it awaits with.
QCoro::Task<bool> askResetTip(QPointer<shell::Dialogs> dialogs) {
    if (!dialogs)
        co_return false;
    const auto texts = l10n::AppTexts::placeholder();
    auto asking = dialogs->tipDialog(texts->resetTip(), texts->reset());
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer == true;
}
} // namespace

ConfirmReset resetQuestion(QPointer<shell::Dialogs> dialogs) {
    return [dialogs] { return askResetTip(dialogs); };
}

namespace {
QCoro::Task<bool> afterConfirmation(ConfirmReset confirm, std::function<void()> reset) {
    auto asking = confirm();
    if (!co_await std::move(asking))
        co_return false;
    reset();
    co_return true;
}
} // namespace

QCoro::Task<bool> resetDnsSettings(ContainerScope& scope, ConfirmReset confirm) {
    return afterConfirmation(std::move(confirm), [&scope] {
        editDns(scope, [](core::Dns& dns) { dns = core::Dns{}; });
    });
}

QCoro::Task<bool> resetNetworkSettings(ContainerScope& scope, ConfirmReset confirm) {
    return afterConfirmation(std::move(confirm), [&scope] {
        editRecord(scope, vpnSettingProvider, [](foundation::VpnProps& vpn) {
            foundation::VpnProps defaults;
            defaults.accessControl = vpn.accessControl;
            vpn = defaults;
        });
        editTun(scope, [](core::Tun& tun) { tun = core::Tun::defaultRecord(); });
    });
}

QCoro::Task<bool> resetBypassDomain(ContainerScope& scope, ConfirmReset confirm) {
    return afterConfirmation(std::move(confirm), [&scope] {
        editNetwork(scope, [](foundation::NetworkProps& network) {
            network.bypassDomain = foundation::defaultBypassDomain();
        });
    });
}

QCoro::Task<bool> resetPorts(ContainerScope& scope, ConfirmReset confirm) {
    return afterConfirmation(std::move(confirm), [&scope] {
        scope.update(patchTolvekConfigProvider, withDefaultPorts);
    });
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
