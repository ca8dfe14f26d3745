#pragma once

#include "foundation/async/task_util.h"
#include "foundation/protection/crypto.h"
#include "panel/net/config_file_loader.h"
#include "panel/net/panel_module.h"
#include "panel/net/xboard_config_accessor.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The settings the panel HTTP service is built with.
struct NetworkConfig {
    QString userAgent;
    std::optional<QString> obfuscationPrefix;
    QString signingSecret;      // never empty
    QString encryptionPassword; // never empty
    // The digest of the encrypted request path, as agreed with the panel.
    foundation::DigestKind pathDigest = foundation::DigestKind::md5;

    bool operator==(const NetworkConfig&) const = default;
};

// What the network configuration is assembled from; each may be replaced (tests, the root).
struct NetworkConfigLoaders {
    std::function<QCoro::Task<>()> ensureRemoteConfig;
    std::function<QCoro::Task<QString>()> userAgent;
    std::function<QCoro::Task<std::optional<QString>>()> obfuscationPrefix;
    std::function<QCoro::Task<QString>()> signingSecret;
    std::function<QCoro::Task<QString>()> encryptionPassword;
    // security.path_digest: "md5" (the default when absent or empty) or "sha1".
    std::function<QCoro::Task<QString>()> pathDigest = {};
};

// Waits for the remote configuration, then the four values in order; raises
// XBoardNetworkConfigException (load failed, or a required secret is empty).
[[nodiscard]] QCoro::Task<NetworkConfig> loadNetworkConfig(NetworkConfigLoaders loaders);

// The entry through which the panel client reaches the active configuration: it initialises
// the panel module (from the asset when asked to ensure it), holds the module's configuration
// accessor and shares one remote refresh between concurrent callers.
class XBoardConfig : public std::enable_shared_from_this<XBoardConfig> {
public:
    static constexpr const char* apiScenario = "api_encrypted";

    [[nodiscard]] static std::shared_ptr<XBoardConfig>
    create(std::shared_ptr<ServiceRegistry> registry, std::shared_ptr<ConfigFileLoader> loader,
           PanelModuleEnvironment environment = {});

    // Initialises the module with the configuration and holds its accessor.
    void initialize(const ConfigSettings& settings);
    // Without an accessor, loads the module configuration from the asset first; then, unless
    // the accessor is ready, waits for the shared refresh.
    [[nodiscard]] QCoro::Task<> ensureInitialized();
    [[nodiscard]] bool isInitialized() const { return m_accessor != nullptr; }

    // These fail with "XBoardConfig not initialized. Call initialize() first." before
    // initialisation.
    [[nodiscard]] ConfigAccessorState accessorState() const;
    [[nodiscard]] QList<ProxyInfo> proxies() const;
    [[nodiscard]] QStringList proxyUrls() const;
    [[nodiscard]] QCoro::Task<> refresh();
    [[nodiscard]] const std::shared_ptr<XBoardConfigAccessor>& accessor() const;

    // Never fail: the remote secret first where there is one, else the local value or none.
    [[nodiscard]] QCoro::Task<QString> encryptionPassword();
    [[nodiscard]] QCoro::Task<QString> signingSecret();
    [[nodiscard]] const std::shared_ptr<ConfigFileLoader>& loader() const { return m_loader; }
    // The loaders of the network configuration over this configuration.
    [[nodiscard]] NetworkConfigLoaders networkConfigLoaders();

private:
    XBoardConfig(std::shared_ptr<ServiceRegistry> registry,
                 std::shared_ptr<ConfigFileLoader> loader, PanelModuleEnvironment environment);
    [[nodiscard]] const XBoardConfigAccessor& held() const;

    std::shared_ptr<ServiceRegistry> m_registry;
    std::shared_ptr<ConfigFileLoader> m_loader;
    PanelModuleEnvironment m_environment;
    std::shared_ptr<XBoardConfigAccessor> m_accessor;
    std::optional<foundation::SharedTask<void>> m_refresh;
};

} // namespace norvane::panel
