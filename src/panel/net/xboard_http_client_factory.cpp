#include "panel/net/xboard_http_client_factory.h"

#include "panel/net/config_file_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>

namespace norvane::panel {

QByteArray readAppAsset(const QString& path) {
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw foundation::AppError(QStringLiteral("ASSET_UNREADABLE"),
                                   QStringLiteral("cannot read the app asset ") + path);
    return file.readAll();
}

QSslConfiguration XBoardHttpClientFactory::tlsFor(CertificatePolicy policy,
                                                  const std::optional<QString>& assetPath,
                                                  const AssetLoader& loader) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (policy == CertificatePolicy::systemTrust)
        return tls;
    const QList<QSslCertificate> authorities =
        QSslCertificate::fromData(loader(assetPath.value_or(QString())), QSsl::Pem);
    if (authorities.isEmpty())
        throw foundation::AppError(QStringLiteral("CERTIFICATE_ASSET_INVALID"),
                                   QStringLiteral("the pinned certificate asset holds no "
                                                  "certificate: ") +
                                       assetPath.value_or(QString()));
    tls.setCaCertificates(authorities);
    return tls;
}

QNetworkProxy XBoardHttpClientFactory::proxyFor(const EndpointSnapshot& snapshot) {
    if (!snapshot.useProxy || !snapshot.proxyUri)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QUrl& uri = *snapshot.proxyUri;
    const QString scheme = uri.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::Socks5Proxy;
    if (scheme == u"http")
        type = QNetworkProxy::HttpProxy;
    else if (scheme != u"socks5")
        throw EndpointValidationException(QStringLiteral("ENDPOINT_PROXY_UNSUPPORTED"),
                                          QStringLiteral("proxy scheme \"") + scheme +
                                              QStringLiteral("\" is not supported."));
    QNetworkProxy proxy(type, uri.host(), quint16(uri.port(scheme == u"http" ? 8080 : 1080)));
    if (snapshot.proxyCredentials) {
        proxy.setUser(snapshot.proxyCredentials->user);
        proxy.setPassword(snapshot.proxyCredentials->password);
    }
    return proxy;
}

std::shared_ptr<PanelHttpClient>
XBoardHttpClientFactory::create(const XBoardHttpClientFactoryOptions& options,
                                const EndpointSnapshot& snapshot) {
    snapshot.validate();
    const QNetworkProxy proxy = proxyFor(snapshot);
    auto client = PanelHttpClient::create(PanelHttpClient::Options{
        snapshot.baseUri,
        tlsFor(snapshot.certificatePolicy, snapshot.certificateAssetPath, options.assetLoader),
        options.connectionTimeout, options.clock});
    client->setProxy(proxy);
    return client;
}

void XBoardHttpClientFactory::assignProxies(PanelHttpClient& client,
                                            const QList<Socks5Settings>& proxies) {
    if (proxies.isEmpty())
        return;
    const Socks5Settings& first = proxies.first();
    if (QHostAddress(first.address).isNull())
        throw foundation::AppError(QStringLiteral("PROXY_ADDRESS_INVALID"),
                                   QStringLiteral("SOCKS5 proxy host must be an IP address: ") +
                                       first.address);
    QNetworkProxy proxy(QNetworkProxy::Socks5Proxy, first.address, first.port);
    if (first.user)
        proxy.setUser(*first.user);
    if (first.password)
        proxy.setPassword(*first.password);
    client.setProxy(proxy);
}

QString toText(UserAgentScenario scenario) {
    switch (scenario) {
    case UserAgentScenario::subscription:
        return QStringLiteral("UserAgentScenario.subscription");
    case UserAgentScenario::apiEncrypted:
        return QStringLiteral("UserAgentScenario.apiEncrypted");
    case UserAgentScenario::domainRacingTest:
        break;
    }
    return QStringLiteral("UserAgentScenario.domainRacingTest");
}

UserAgentConfig::MapLoader UserAgentConfig::fromAsset(std::shared_ptr<ConfigFileLoader> loader) {
    return [loader]() -> QCoro::Task<QMap<QString, QString>> {
        auto reading = loader->securitySection();
        const Json security = co_await std::move(reading);
        QMap<QString, QString> agents;
        const auto found = security.find("user_agents");
        if (found != security.end() && found->is_object())
            for (const auto& [name, value] : found->items())
                if (value.is_string())
                    agents.insert(QString::fromStdString(name),
                                  QString::fromStdString(value.get<std::string>()));
        co_return agents;
    };
}

QCoro::Task<QString> UserAgentConfig::userAgentFor(UserAgentScenario scenario) {
    if (scenario == UserAgentScenario::subscription)
        co_return QStringLiteral("Norvane");
    if (!m_agents) {
        auto loading = m_load();
        m_agents = co_await std::move(loading);
    }
    const QString entry = scenario == UserAgentScenario::apiEncrypted
                              ? QStringLiteral("api_encrypted")
                              : QStringLiteral("domain_racing_test");
    const auto found = m_agents->constFind(entry);
    if (found == m_agents->cend())
        throw foundation::AppError(
            QStringLiteral("USER_AGENT_MISSING"),
            QStringLiteral("配置文件中未找到 User-Agent 配置: security.user_agents.") + entry +
                QStringLiteral("\n请在 xboard.config.yaml 中添加此配置项。"));
    co_return QString(*found); // a copy: GCC 12 moves a member out of co_return
}

} // namespace norvane::panel
