#pragma once

#include "app/state/settings_providers.h"
#include "core/tolvek_config.h"
#include "foundation/state/container_scope.h"
#include "l10n/app_texts.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// How the settings pages change the stored records: each edit replaces a copy of one record with
// one field changed, through the record's container (the mirror rule holds when none is live).
namespace norvane::screens::settings {

using foundation::ContainerScope;

// Edits a copy of the container's value and stores it.
template <typename T, typename F>
void editRecord(ContainerScope& scope, const foundation::ValueProvider<T>& provider, F&& edit) {
    scope.update(provider, [&](T value) {
        edit(value);
        return value;
    });
}

void editPatch(ContainerScope& scope, const std::function<void(core::TolvekConfig&)>& edit);
void editDns(ContainerScope& scope, const std::function<void(core::Dns&)>& edit);
void editFallbackFilter(ContainerScope& scope,
                        const std::function<void(core::FallbackFilter&)>& edit);
void editTun(ContainerScope& scope, const std::function<void(core::Tun&)>& edit);
void editNetwork(ContainerScope& scope, const std::function<void(foundation::NetworkProps&)>& edit);

// The reset question ("Make sure to reset"): true only for an explicit confirmation.
using ConfirmReset = std::function<QCoro::Task<bool>()>;

// Each asks first; without a confirmation nothing changes. They answer whether they reset.
// The DNS record goes back to its default as a whole; override DNS keeps its value.
QCoro::Task<bool> resetDnsSettings(ContainerScope& scope, ConfirmReset confirm);
// The five VPN flags (access control kept), then the TUN record, go back to their defaults;
// the network settings record (system proxy, bypass list, ...) is not touched.
QCoro::Task<bool> resetNetworkSettings(ContainerScope& scope, ConfirmReset confirm);
// The bypass list goes back to its 17 default entries; the other network settings stay.
QCoro::Task<bool> resetBypassDomain(ContainerScope& scope, ConfirmReset confirm);
// The mixed port 7890 and the other four ports off.
QCoro::Task<bool> resetPorts(ContainerScope& scope, ConfirmReset confirm);

// The checks of the text-entry rows: the message shown under the field, none when accepted.
// A whole number of seconds, any sign.
[[nodiscard]] std::optional<QString> keepAliveIntervalError(const l10n::AppTexts& texts,
                                                            const QString& text);
// Beginning with "http://", "https://" or "ftp://", in lower case.
[[nodiscard]] std::optional<QString> testUrlError(const l10n::AppTexts& texts, const QString& text);
// Only not empty (the DNS page's listen address, fake-IP range and GeoIP code).
[[nodiscard]] std::optional<QString> requiredTextError(const l10n::AppTexts& texts,
                                                       const QString& text, const QString& name);

// The User-Agent choices after "Default" (none): two ready-made texts of the build.
[[nodiscard]] QList<QString> userAgentChoices();

} // namespace norvane::screens::settings
