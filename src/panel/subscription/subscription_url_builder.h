#pragma once

#include "panel/net/parsed_configuration.h"

#include <optional>

namespace norvane::panel {

// The URL of a subscription source for a token: the entry's endpoint template with "{token}"
// filled in, joined to the entry's address, marked with "flag=norvane".
class SubscriptionUrlBuilder {
public:
    // First endpoint with isEncrypt, else "v2", else the first; none without endpoints.
    [[nodiscard]] static std::optional<SubscriptionEndpoint>
    encryptedEndpoint(const SubscriptionUrlInfo& entry);
    // First endpoint without isEncrypt, else "v1", else the first.
    [[nodiscard]] static std::optional<SubscriptionEndpoint>
    plainEndpoint(const SubscriptionUrlInfo& entry);
    // The first entry that supports encryption, else the first; none without entries.
    [[nodiscard]] static std::optional<SubscriptionUrlInfo>
    encryptCapableEntry(const PanelSubscriptionSettings& settings);
    [[nodiscard]] static QString build(const SubscriptionUrlInfo& entry, const QString& token,
                                       bool encrypted);
    // The URL of a single source: the encrypt-capable entry when forced or when the settings
    // enable encryption (else the first), with the encrypted template exactly when enabled.
    [[nodiscard]] static std::optional<QString>
    forSettings(const PanelSubscriptionSettings& settings, const QString& token, bool forceEncrypt);
};

} // namespace norvane::panel
