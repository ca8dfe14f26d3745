#pragma once

#include "system/record_file.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace norvane::system {

// One of a service's three proxies as networksetup reports it ("-getwebproxy" and kin).
struct ProxyServerSetting {
    bool enabled = false;
    QString server;
    int port = 0;
    bool operator==(const ProxyServerSetting&) const = default;
};

// What a service had before the app pointed it at the core, to put back afterwards.
struct ServiceProxySettings {
    QString serviceName;
    ProxyServerSetting web;
    ProxyServerSetting secureWeb;
    ProxyServerSetting socks;
    QStringList bypassDomains;
    bool operator==(const ServiceProxySettings&) const = default;
};

// The user's own proxy settings, saved before the first change and kept until they are back.
struct SystemProxyRestoreRecord {
    std::vector<ServiceProxySettings> services;

    bool operator==(const SystemProxyRestoreRecord&) const = default;
    [[nodiscard]] const ServiceProxySettings* find(const QString& serviceName) const;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] static std::optional<SystemProxyRestoreRecord>
    fromJson(const nlohmann::ordered_json& json);
};

// "Enabled: Yes", "Server: host", "Port: 8080" lines; none when the text lacks them.
[[nodiscard]] std::optional<ProxyServerSetting> parseProxyServerSetting(const QString& text);
// Lines of "-getproxybypassdomains"; empty when the tool says there are none.
[[nodiscard]] QStringList parseBypassDomains(const QString& text);

// Keeps the record in "macos_proxy_restore.json" of the data directory.
class SystemProxyRestoreStore {
public:
    static inline const QString fileName = QStringLiteral("macos_proxy_restore.json");

    explicit SystemProxyRestoreStore(const QString& dataDir);

    // None without a file; a damaged file raises SystemProxyError
    // SYSTEM_PROXY_RESTORE_RECORD_INVALID.
    [[nodiscard]] QCoro::Task<std::optional<SystemProxyRestoreRecord>> load() const;
    QCoro::Task<> save(SystemProxyRestoreRecord record) const;
    QCoro::Task<> remove() const;
    QCoro::Task<QString> moveAside() const;
    [[nodiscard]] const QString& path() const { return m_file.path(); }

private:
    RecordFile m_file;
};

} // namespace norvane::system
