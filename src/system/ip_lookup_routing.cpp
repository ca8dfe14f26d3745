#include "system/ip_lookup_routing.h"

#include "foundation/log/app_logger.h"

#include <QNetworkProxy>
#include <nlohmann/json.hpp>

#ifndef NORVANE_UA_CLIENT_WORD
#define NORVANE_UA_CLIENT_WORD "CoreClient"
#endif
#ifndef NORVANE_APP_VERSION
#define NORVANE_APP_VERSION "0.0.0"
#endif

namespace norvane::system {

namespace {
const QString direct = QStringLiteral("DIRECT");
const QString proxyPrefix = QStringLiteral("PROXY localhost:");
} // namespace

QString proxyDirectiveFor(const QUrl& url, const IpLookupState& state) {
    if (url.host() == QStringLiteral("127.0.0.1"))
        return direct;
    const bool running = state.isRunning();
    foundation::AppLogger::log(QStringLiteral("find ") + url.toString() +
                               QStringLiteral(" proxy:") +
                               (running ? QStringLiteral("true") : QStringLiteral("false")));
    return running ? proxyPrefix + QString::number(state.mixedPort()) : direct;
}

QString ipLookupUserAgent(const IpLookupState& state) {
    if (auto ua = state.globalUa(); ua && !ua->isEmpty())
        return *ua;
    return QStringLiteral("Norvane/v") + QStringLiteral(NORVANE_APP_VERSION) + u' ' +
           QStringLiteral(NORVANE_UA_CLIENT_WORD) + QStringLiteral(" Platform/macos");
}

IpInfo decodeIpCountry(const QByteArray& body, const char* countryKey) {
    const auto json = nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, false);
    if (!json.is_object())
        throw FormatError(QStringLiteral("invalid json"));
    const auto ip = json.find("ip");
    const auto country = json.find(countryKey);
    if (ip == json.end() || country == json.end() || !ip->is_string() || !country->is_string())
        throw FormatError(QStringLiteral("invalid json"));
    return {QString::fromStdString(ip->get<std::string>()),
            QString::fromStdString(country->get<std::string>())};
}

IpLookupProxyFactory::IpLookupProxyFactory(std::shared_ptr<const IpLookupState> state)
    : m_state(std::move(state)) {}

QList<QNetworkProxy> IpLookupProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    QUrl url = query.url();
    if (url.isEmpty()) {
        url.setScheme(query.protocolTag());
        url.setHost(query.peerHostName());
        url.setPort(query.peerPort());
    }
    try {
        const QString directive = proxyDirectiveFor(url, *m_state);
        if (directive.startsWith(proxyPrefix)) {
            const quint16 port = directive.mid(proxyPrefix.size()).toUShort();
            return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("localhost"), port)};
        }
    } catch (...) {
        foundation::AppLogger::log(QStringLiteral("IpLookup: proxy choice failed: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::warning);
    }
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

IpLookupClient::IpLookupClient(std::shared_ptr<const IpLookupState> state)
    : m_state(std::move(state)), m_network(std::make_unique<QNetworkAccessManager>()) {
    m_network->setProxyFactory(new IpLookupProxyFactory(m_state)); // the manager owns it
}

QNetworkRequest IpLookupClient::request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, ipLookupUserAgent(*m_state));
    return request;
}

} // namespace norvane::system
