#pragma once

#include "app/controllers/initialization_dependencies.h"
#include "foundation/records/json_codec.h"
#include "panel/net/domain_status.h"
#include "panel/net/encrypted_shared_prefs_storage.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/service_registry.h"
#include "panel/net/xboard_config.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The backend named by the top-level "backend" key of the panel configuration document: none
// means "xboard", the only known one. Raises XB_CONFIG_INVALID_BACKEND_TYPE (not a non-empty
// text) or XB_BACKEND_UNKNOWN_IMPLEMENTATION.
[[nodiscard]] QString resolveBackend(const foundation::Json& document);

// Which backend the stored sign-in belongs to: the current provider of the panel configuration,
// recorded under "xboard_backend_identity" at each start.
class BackendIdentity {
public:
    static constexpr const char* storageKey = "xboard_backend_identity";

    // Records the current identity; when a different one was recorded, clears the token
    // (through `clearToken`) and answers true. Storage failures are raised.
    [[nodiscard]] static QCoro::Task<bool>
    checkChanged(std::shared_ptr<EncryptedSharedPrefsStorage> storage, QString currentIdentity,
                 std::function<QCoro::Task<>()> clearToken);
};

// How the initialisation run reads the panel's failures.
struct InitializationFailures {
    // A 401 or 403 answer (itself or wrapped by a panel error), or the unauthenticated error.
    [[nodiscard]] static bool isUnauthorized(const std::exception_ptr& error);
    // "XB_CERTIFICATE_ERROR" for a refused handshake or certificate, "XB_NETWORK_TIMEOUT" for a
    // connect, send or receive time-out.
    [[nodiscard]] static std::optional<QString> transportCode(const std::exception_ptr& error);
    // The HTTP service's endpoint-not-ready code, or the own code of an endpoint or network
    // configuration failure.
    [[nodiscard]] static std::optional<QString> endpointCode(const std::exception_ptr& error);
};

// What the run's operations are made of: the registry holding the panel HTTP services
// (registerPanelHttp), the process's panel configuration and the panel storage.
struct PanelInitializationInputs {
    std::shared_ptr<ServiceRegistry> registry;
    std::shared_ptr<XBoardConfig> config;
    TokenManagerProvider::StorageSource storage;
};
[[nodiscard]] app::InitializationDependencies
initializationDependencies(PanelInitializationInputs inputs);

// The domain status as the run reads it.
[[nodiscard]] app::DomainCheckState domainCheckState(const DomainStatusState& state);

} // namespace norvane::panel
