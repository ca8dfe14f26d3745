#pragma once

#include "foundation/log/tagged_logger.h"
#include "panel/net/config_cache_service.h"
#include "panel/net/parsed_configuration.h"
#include "panel/net/remote_config_manager.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The secrets a remote or cached configuration carries; held for the rest of the process, an
// empty value never replacing a held one.
class PanelSecrets {
public:
    // Takes `sec_password` and `sign_secret` from the document's top level when each is a
    // non-empty text.
    void take(const Json& document);
    [[nodiscard]] const std::optional<QString>& remotePassword() const { return m_password; }
    [[nodiscard]] const std::optional<QString>& signSecret() const { return m_signSecret; }

private:
    std::optional<QString> m_password;
    std::optional<QString> m_signSecret;
};

// Holds the active panel configuration: a refresh fetches the remote configuration, falls back
// to the local cache, parses, builds the views and publishes the state. Only the latest refresh
// may change the state.
class XBoardConfigAccessor : public std::enable_shared_from_this<XBoardConfigAccessor> {
public:
    static constexpr const char* localCacheTag = "local_cache";

    [[nodiscard]] static std::shared_ptr<XBoardConfigAccessor>
    create(std::shared_ptr<RemoteConfigManager> manager,
           std::shared_ptr<ConfigurationParser> parser, QString provider,
           std::shared_ptr<ConfigCacheService> cache, std::shared_ptr<PanelSecrets> secrets);

    // Never raises because of the network or the document; only a failure of the cache load
    // after a failed fetch propagates.
    [[nodiscard]] QCoro::Task<> refresh();

    [[nodiscard]] ConfigAccessorState state() const { return m_state; }
    [[nodiscard]] const QString& provider() const { return m_provider; }
    [[nodiscard]] const std::optional<ParsedConfiguration>& config() const { return m_config; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] const std::optional<PanelService>& panelService() const { return m_panels; }
    [[nodiscard]] const std::optional<ProxyService>& proxyService() const { return m_proxies; }
    [[nodiscard]] const std::optional<UpdateService>& updateService() const { return m_updates; }
    [[nodiscard]] const std::optional<OnlineSupportService>& onlineSupportService() const {
        return m_onlineSupport;
    }
    [[nodiscard]] const std::shared_ptr<PanelSecrets>& secrets() const { return m_secrets; }
    [[nodiscard]] QString toString() const;

    // Listeners of each newly loaded configuration and of each state change.
    void onConfiguration(std::function<void(const ParsedConfiguration&)> listener) {
        m_configListeners.push_back(std::move(listener));
    }
    void onState(std::function<void(ConfigAccessorState)> listener) {
        m_stateListeners.push_back(std::move(listener));
    }

private:
    XBoardConfigAccessor(std::shared_ptr<RemoteConfigManager> manager,
                         std::shared_ptr<ConfigurationParser> parser, QString provider,
                         std::shared_ptr<ConfigCacheService> cache,
                         std::shared_ptr<PanelSecrets> secrets);

    [[nodiscard]] QCoro::Task<bool> loadFromCache(quint64 generation);
    void apply(const Json& document, const QString& sourceTag);
    void setState(ConfigAccessorState state);
    void failWith(quint64 generation, QString message);

    std::shared_ptr<RemoteConfigManager> m_manager;
    std::shared_ptr<ConfigurationParser> m_parser;
    QString m_provider;
    std::shared_ptr<ConfigCacheService> m_cache;
    std::shared_ptr<PanelSecrets> m_secrets;
    ConfigAccessorState m_state = ConfigAccessorState::uninitialized;
    std::optional<ParsedConfiguration> m_config;
    std::optional<QString> m_errorMessage;
    quint64 m_generation = 0;
    std::optional<PanelService> m_panels;
    std::optional<ProxyService> m_proxies;
    std::optional<UpdateService> m_updates;
    std::optional<OnlineSupportService> m_onlineSupport;
    std::vector<std::function<void(const ParsedConfiguration&)>> m_configListeners;
    std::vector<std::function<void(ConfigAccessorState)>> m_stateListeners;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_config_accessor")};
};

} // namespace norvane::panel
