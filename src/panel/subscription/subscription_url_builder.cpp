/*
 * Builds the address a subscription is fetched from. A source entry is chosen from the settings,
 * then one of its endpoints, whose path template is filled with the token and joined to the
 * entry's address. Both choices fall back step by step, so they come up empty only when there is
 * nothing to choose from.
 */
#include "panel/subscription/subscription_url_builder.h"

namespace norvane::panel {

namespace {

std::optional<SubscriptionEndpoint> pick(const SubscriptionUrlInfo& entry, bool encrypt,
                                         const QString& named) {
    for (const SubscriptionEndpoint& endpoint : entry.endpoints)
        if (endpoint.isEncrypt == encrypt)
            return endpoint;
    // No endpoint has the wanted flag at this point, so the fallbacks return one of the opposite
    // kind.
    if (const auto found = entry.endpoints.constFind(named); found != entry.endpoints.cend())
        return *found;
    if (!entry.endpoints.isEmpty())
        return entry.endpoints.first();
    return std::nullopt;
}

} // namespace

std::optional<SubscriptionEndpoint>
SubscriptionUrlBuilder::encryptedEndpoint(const SubscriptionUrlInfo& entry) {
    return pick(entry, true, QStringLiteral("v2"));
}

std::optional<SubscriptionEndpoint>
SubscriptionUrlBuilder::plainEndpoint(const SubscriptionUrlInfo& entry) {
    return pick(entry, false, QStringLiteral("v1"));
}

std::optional<SubscriptionUrlInfo>
SubscriptionUrlBuilder::encryptCapableEntry(const PanelSubscriptionSettings& settings) {
    for (const SubscriptionUrlInfo& entry : settings.urls)
        if (entry.supportEncrypt)
            return entry;
    if (!settings.urls.isEmpty())
        return settings.urls.first();
    return std::nullopt;
}

QString SubscriptionUrlBuilder::build(const SubscriptionUrlInfo& entry, const QString& token,
                                      bool encrypted) {
    const auto endpoint = encrypted ? encryptedEndpoint(entry) : plainEndpoint(entry);
    // Without endpoints the entry's address is returned as it stands, with neither token nor flag.
    if (!endpoint)
        return entry.url;
    // Slashes are trimmed on both sides so that exactly one joins the parts: "base/" and
    // "/s/{token}" with token "abc" give "base/s/abc".
    QString base = entry.url;
    while (base.endsWith(u'/'))
        base.chop(1);
    QString path = QString(endpoint->path).replace(QStringLiteral("{token}"), token);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    QString url = base + u'/' + path;
    // A template with its own query keeps it: "s?t=abc" becomes "s?t=abc&flag=norvane".
    url += url.contains(u'?') ? u'&' : u'?';
    return url + QStringLiteral("flag=norvane");
}

std::optional<QString>
SubscriptionUrlBuilder::forSettings(const PanelSubscriptionSettings& settings, const QString& token,
                                    bool forceEncrypt) {
    if (settings.urls.isEmpty())
        return std::nullopt;
    // The dereference relies on the check above: encryptCapableEntry yields a value for any
    // non-empty list. Forcing affects the choice of entry only, not the template.
    const SubscriptionUrlInfo entry = forceEncrypt || settings.enableEncrypt
                                          ? *encryptCapableEntry(settings)
                                          : settings.urls.first();
    return build(entry, token, settings.enableEncrypt);
}

} // namespace norvane::panel
