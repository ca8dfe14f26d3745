#pragma once

#include "foundation/records/json_codec.h"
#include "panel/net/module_config.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace norvane::panel {

// Base of the entries of the remote configuration. Equality and hash ignore the metadata.
struct ConfigEntry {
    QString url;
    QString description;
    std::optional<Json> metadata;

    [[nodiscard]] static ConfigEntry read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] size_t hash() const;
    bool operator==(const ConfigEntry& other) const {
        return url == other.url && description == other.description;
    }
};

struct ProxyInfo : ConfigEntry {
    QString protocol = QStringLiteral("http");
    std::optional<QString> username, password, host;
    std::optional<int> port;
    std::optional<QString> region;

    [[nodiscard]] static ProxyInfo read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct WebSocketInfo : ConfigEntry {
    std::optional<QMap<QString, QString>> headers;
    std::optional<Millis> timeout;
    std::optional<QString> region;
    bool supportsPing = true;

    [[nodiscard]] static WebSocketInfo read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct UpdateInfo : ConfigEntry {
    std::optional<QString> version, checksum, region;
    std::optional<qint64> fileSize;

    [[nodiscard]] static UpdateInfo read(const Json& item);
    [[nodiscard]] Json toJson() const;
    // "Unknown", or the size in B, KB, MB or GB with one decimal.
    [[nodiscard]] QString sizeText() const;
    [[nodiscard]] QString toString() const;
};

struct OnlineSupportInfo : ConfigEntry {
    QString apiBaseUrl;
    QString wsBaseUrl;

    [[nodiscard]] static OnlineSupportInfo read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct SubscriptionEndpoint {
    QString path;
    bool requiresToken = false;
    QString method = QStringLiteral("GET");
    QString description;
    bool isEncrypt = false;

    [[nodiscard]] static SubscriptionEndpoint read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SubscriptionEndpoint&) const = default;
};

struct SubscriptionUrlInfo : ConfigEntry {
    QMap<QString, SubscriptionEndpoint> endpoints;
    bool supportEncrypt = false;

    [[nodiscard]] static SubscriptionUrlInfo read(const Json& item);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct PanelSubscriptionSettings {
    QList<SubscriptionUrlInfo> urls;
    bool enableEncrypt = true;
    QString preferredEncryptVersion = QStringLiteral("v2");

    [[nodiscard]] static PanelSubscriptionSettings read(const Json& object);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct PanelConfiguration {
    // Provider name -> its panel domains, in the document's order.
    QList<std::pair<QString, QList<ConfigEntry>>> providers;
    QString currentProvider;

    [[nodiscard]] const QList<ConfigEntry>* find(const QString& provider) const;
    [[nodiscard]] QStringList providerNames() const;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct ConfigMetadata {
    QStringList sources;
    QDateTime lastUpdated;
    QString version = QStringLiteral("1.0.0");
    Json statistics = Json::object();

    [[nodiscard]] Json toJson() const;
};

struct ParsedConfiguration {
    QString panelType = QStringLiteral("xboard");
    PanelConfiguration panels;
    QList<ProxyInfo> proxies;
    QList<WebSocketInfo> ws;
    QList<UpdateInfo> updates;
    QList<OnlineSupportInfo> onlineSupport;
    std::optional<PanelSubscriptionSettings> subscription;
    QDateTime parsedAt;
    QString sourceHash;
    ConfigMetadata metadata;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
};

struct ValidationError {
    QString field;
    QString message;
    ValidationErrorType type;

    [[nodiscard]] QString toString() const;
    bool operator==(const ValidationError&) const = default;
};

class ConfigurationParseException : public foundation::AppError {
public:
    explicit ConfigurationParseException(QString message)
        : AppError(QStringLiteral("XB_CONFIG_PARSE_FAILED"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("ConfigurationParseException");
    }
    [[nodiscard]] QString toString() const override {
        return QStringLiteral("ConfigurationParseException: ") + message();
    }
};

// Structural validation, parsing and the legacy conversion of the remote configuration.
class ConfigurationParser {
public:
    [[nodiscard]] QList<ValidationError> validate(const Json& document) const;
    [[nodiscard]] bool isValid(const Json& document) const;
    // Fails with a plain error (FormatError) whose message says what is wrong.
    [[nodiscard]] ParsedConfiguration parse(const Json& document, const QString& provider) const;
    // Fails with ConfigurationParseException.
    [[nodiscard]] ParsedConfiguration parseWithValidation(const Json& document,
                                                          const QString& provider) const;
    // A document of the old {"panel_urls": [...]} form as a current one; none when it is not
    // usable. A panel_urls that is neither a list nor null throws FormatError.
    [[nodiscard]] static std::optional<Json> convertLegacy(const Json& document);
};

// Read-only views of one part of a parsed configuration.
class PanelService {
public:
    explicit PanelService(PanelConfiguration config) : m_config(std::move(config)) {}
    [[nodiscard]] const QString& provider() const { return m_config.currentProvider; }
    // The current provider's panels; empty (with a warning) when the provider is not listed.
    [[nodiscard]] QList<ConfigEntry> panels() const;
    [[nodiscard]] QString toString() const;

private:
    PanelConfiguration m_config;
};

class ProxyService {
public:
    explicit ProxyService(QList<ProxyInfo> proxies) : m_proxies(std::move(proxies)) {}
    [[nodiscard]] const QList<ProxyInfo>& proxies() const { return m_proxies; }
    [[nodiscard]] QStringList protocols() const;
    [[nodiscard]] QString toString() const;

private:
    QList<ProxyInfo> m_proxies;
};

class UpdateService {
public:
    explicit UpdateService(QList<UpdateInfo> updates) : m_updates(std::move(updates)) {}
    [[nodiscard]] const QList<UpdateInfo>& updates() const { return m_updates; }
    [[nodiscard]] QList<UpdateInfo> secure() const;
    [[nodiscard]] QStringList versions() const;
    [[nodiscard]] QString toString() const;

private:
    QList<UpdateInfo> m_updates;
};

class WebSocketService {
public:
    explicit WebSocketService(QList<WebSocketInfo> sockets) : m_sockets(std::move(sockets)) {}
    [[nodiscard]] const QList<WebSocketInfo>& webSockets() const { return m_sockets; }
    [[nodiscard]] QList<WebSocketInfo> secure() const;
    [[nodiscard]] QList<WebSocketInfo> insecure() const;
    [[nodiscard]] QString toString() const;

private:
    QList<WebSocketInfo> m_sockets;
};

class OnlineSupportService {
public:
    explicit OnlineSupportService(QList<OnlineSupportInfo> configs)
        : m_configs(std::move(configs)) {}
    [[nodiscard]] const QList<OnlineSupportInfo>& configs() const { return m_configs; }
    [[nodiscard]] std::optional<OnlineSupportInfo> primary() const;
    [[nodiscard]] std::optional<QString> apiBaseUrl() const;
    [[nodiscard]] std::optional<QString> wsBaseUrl() const;
    [[nodiscard]] QString toString() const;

private:
    QList<OnlineSupportInfo> m_configs;
};

} // namespace norvane::panel
