#pragma once

#include "foundation/async/clock.h"
#include "foundation/prefs/key_value_store.h"
#include "foundation/protection/crypto.h"
#include "panel/net/module_config.h"
#include "panel/net/remote_config_manager.h"
#include "panel/net/service_registry.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// What the panel module's services are built with; the root passes the real ones, tests their
// own (a test CA, a temporary store, a fake clock).
struct PanelModuleEnvironment {
    BodyFetcher fetcher{}; // default: HTTPS with the system's trust store
    foundation::KeyValueStoreProvider store = foundation::sharedKeyValueStore();
    std::function<QByteArray()> key{}; // default: the build's asset key
    foundation::RandomSource random = foundation::secureRandomBytes;
    foundation::Clock* clock = nullptr;
};

// The panel module's one-time initialisation: checks the module configuration and registers its
// services by type (the configuration itself; lazily the remote configuration manager, the
// parser, the cache service, the held secrets, the configuration accessor and the online
// support view).
class PanelModule {
public:
    [[nodiscard]] static bool isInitialized(const ServiceRegistry& registry);
    // Warns and returns when already initialised; fails with "Invalid configuration: " and the
    // findings when the configuration is not valid.
    static void initialize(ServiceRegistry& registry, const ConfigSettings& settings,
                           PanelModuleEnvironment environment = {});
    static void registerAll(ServiceRegistry& registry, const ConfigSettings& settings,
                            PanelModuleEnvironment environment);
};

} // namespace norvane::panel
