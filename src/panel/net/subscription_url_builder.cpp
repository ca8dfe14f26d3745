#include "panel/net/subscription_url_builder.h"

#include "panel/net/domain_racing_service.h"
#include "panel/net/xboard_config.h"

namespace norvane::panel {

namespace {

const SubscriptionEndpoint* chooseEndpoint(const SubscriptionUrlInfo& info, bool preferEncrypted) {
    if (info.endpoints.isEmpty())
        return nullptr;
    for (const SubscriptionEndpoint& endpoint : info.endpoints)
        if (endpoint.isEncrypt == preferEncrypted)
            return &endpoint;
    const auto named =
        info.endpoints.constFind(preferEncrypted ? QStringLiteral("v2") : QStringLiteral("v1"));
    return named != info.endpoints.cend() ? &*named : &info.endpoints.first();
}

} // namespace

QString SubscriptionUrlBuilder::build(const SubscriptionUrlInfo& info, const QString& token,
                                      bool preferEncrypted) {
    const SubscriptionEndpoint* endpoint = chooseEndpoint(info, preferEncrypted);
    if (!endpoint)
        return info.url;
    QString path = endpoint->path;
    path.replace(QStringLiteral("{token}"), token);
    QString url = info.url;
    if (url.endsWith(u'/')) {
        if (path.startsWith(u'/'))
            path.remove(0, 1);
    } else if (!path.startsWith(u'/')) {
        path.prepend(u'/');
    }
    url += path;
    url += url.contains(u'?') ? u'&' : u'?';
    return url + QStringLiteral("flag=norvane");
}

QCoro::Task<std::optional<QString>>
SubscriptionUrlBuilder::raceSubscriptionUrl(std::shared_ptr<DomainRacingService> racing,
                                            std::shared_ptr<XBoardConfig> config, QString token,
                                            bool preferEncrypted) {
    const auto& parsed = config->accessor()->config();
    if (!parsed || !parsed->subscription || parsed->subscription->urls.isEmpty())
        co_return std::nullopt;
    QStringList urls;
    for (const SubscriptionUrlInfo& info : parsed->subscription->urls)
        if (QString url = build(info, token, preferEncrypted); !url.isEmpty())
            urls << url;
    if (urls.isEmpty())
        co_return std::nullopt;
    auto racingUrls = racing->race(urls, false, config->proxyUrls(), {token});
    const std::optional<DomainRacingResult> winner = co_await std::move(racingUrls);
    if (!winner)
        co_return std::nullopt;
    co_return winner->domain;
}

} // namespace norvane::panel
