#pragma once

#include "app/controllers/initialization_controller.h"
#include "app/controllers/startup_auth_check.h"
#include "app/controllers/startup_seams.h"
#include "foundation/state/container_scope.h"

#include <memory>

namespace norvane::panel {
class ServiceRegistry;
class UserAuthController;
class XBoardConfig;
} // namespace norvane::panel

namespace norvane::app {

// The panel module's start-up steps over the process's panel configuration: the panel HTTP
// services registered in its registry, the initialisation run and the account's start-up
// sign-in check.
class PanelAppStartup final : public PanelStartup {
public:
    PanelAppStartup(foundation::ContainerScope& scope,
                    std::shared_ptr<panel::ServiceRegistry> registry,
                    std::shared_ptr<panel::XBoardConfig> config,
                    std::shared_ptr<panel::UserAuthController> account);
    ~PanelAppStartup() override;
    PanelAppStartup(const PanelAppStartup&) = delete;
    PanelAppStartup& operator=(const PanelAppStartup&) = delete;

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> quickAuthCheck() override;
    // The loading screen's Retry.
    QCoro::Task<> retry();
    // Stops the run's writes and retries, then closes the panel's HTTP clients.
    void closeHttpClients();

private:
    std::shared_ptr<panel::ServiceRegistry> m_registry;
    std::shared_ptr<InitializationController> m_controller;
    std::shared_ptr<StartupAuthCheck> m_authCheck;
};

} // namespace norvane::app
