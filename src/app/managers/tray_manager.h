#pragma once

#include "app/managers/manager_listen.h"
#include "foundation/state/container_scope.h"

#include <functional>
#include <vector>

namespace norvane::app {

// Mounted once for the whole run: rebuilds the tray menu whenever what it shows changes.
class TrayManager {
public:
    TrayManager(foundation::ContainerScope& scope, std::function<void()> updateTray,
                std::vector<ListenerRegistration> registrations = {})
        : m_scope(scope), m_updateTray(std::move(updateTray)),
          m_pendingRegistrations(std::move(registrations)) {}
    TrayManager(const TrayManager&) = delete;
    TrayManager& operator=(const TrayManager&) = delete;

    void mount();

private:
    foundation::ContainerScope& m_scope;
    std::function<void()> m_updateTray;
    std::vector<ListenerRegistration> m_pendingRegistrations;
    foundation::Subscription m_subscription;
    Registrations m_registrations;
};

} // namespace norvane::app
