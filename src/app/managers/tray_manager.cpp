/*
 * Makes the handed-in registrations, then runs the tray update on each change of the tray state.
 */
#include "app/managers/tray_manager.h"

#include "app/state/watched_providers.h"

namespace norvane::app {

void TrayManager::mount() {
    // Taking the list leaves it empty, so no registration is made twice.
    for (const auto& registration : std::exchange(m_pendingRegistrations, {}))
        m_registrations.add(registration);
    m_subscription = onChange(m_scope, trayStateProvider, [this](const auto&, const auto&) {
        if (m_updateTray)
            m_updateTray();
    });
}

} // namespace norvane::app
