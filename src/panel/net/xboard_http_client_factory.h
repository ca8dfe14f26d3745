#pragma once

#include "panel/net/endpoint_snapshot.h"
#include "panel/net/panel_http_client.h"

#include <QByteArray>
#include <QMap>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class ConfigFileLoader;

// Reads an asset of the app by its path below the executable's folder.
using AssetLoader = std::function<QByteArray(const QString& path)>;
[[nodiscard]] QByteArray readAppAsset(const QString& path);

struct XBoardHttpClientFactoryOptions {
    AssetLoader assetLoader = &readAppAsset;
    Micros connectionTimeout = std::chrono::seconds(15);
    foundation::Clock* clock = nullptr;
};

// A SOCKS5 proxy of a client; the password lives in memory only.
struct Socks5Settings {
    QString address; // a literal IP address
    quint16 port = 0;
    std::optional<QString> user;
    std::optional<QString> password;
};

// Every connection to the panel, its candidate domains and subscription endpoints is made here
// from an endpoint snapshot: checked, with its connection time-out and certificate check.
class XBoardHttpClientFactory {
public:
    // Raises EndpointValidationException before any socket is opened. The endpoint's proxy,
    // when it has one, carries every connection of the client.
    [[nodiscard]] static std::shared_ptr<PanelHttpClient>
    create(const XBoardHttpClientFactoryOptions& options, const EndpointSnapshot& snapshot);
    // The TLS configuration of a certificate policy: the system's trust store, or only the
    // authority in the asset (which must hold at least one PEM certificate).
    [[nodiscard]] static QSslConfiguration tlsFor(CertificatePolicy policy,
                                                  const std::optional<QString>& assetPath,
                                                  const AssetLoader& loader);
    // Every connection of the client goes through the first proxy of the list.
    static void assignProxies(PanelHttpClient& client, const QList<Socks5Settings>& proxies);
    // The proxy of a validated snapshot (socks5 or http; an https proxy is refused).
    [[nodiscard]] static QNetworkProxy proxyFor(const EndpointSnapshot& snapshot);
};

enum class UserAgentScenario { subscription, apiEncrypted, domainRacingTest };
[[nodiscard]] QString toText(UserAgentScenario scenario); // "UserAgentScenario.subscription"

// The User-Agent of each use; the security.user_agents map is read once and kept.
class UserAgentConfig {
public:
    using MapLoader = std::function<QCoro::Task<QMap<QString, QString>>()>;
    explicit UserAgentConfig(MapLoader load) : m_load(std::move(load)) {}
    // The map of the panel configuration asset.
    [[nodiscard]] static MapLoader fromAsset(std::shared_ptr<ConfigFileLoader> loader);

    [[nodiscard]] QCoro::Task<QString> userAgentFor(UserAgentScenario scenario);

private:
    MapLoader m_load;
    std::optional<QMap<QString, QString>> m_agents;
};

} // namespace norvane::panel
