#pragma once

#include "app/managers/manager_listen.h"
#include "foundation/async/debouncer.h"
#include "foundation/state/container_scope.h"

#include <functional>
#include <vector>

namespace norvane::app {

// Mounted once for the whole run: makes launch at login follow its setting (600 ms after the
// last change, only where the service exists) and holds the registrations for the window's
// events and the host's quit request.
class WindowEventsManager {
public:
    // `setLaunchAtStartup` is empty where launch at login is not supported.
    WindowEventsManager(foundation::ContainerScope& scope, foundation::Debouncer& debouncer,
                        std::function<void(bool enabled)> setLaunchAtStartup,
                        std::vector<ListenerRegistration> registrations = {})
        : m_scope(scope), m_debouncer(debouncer),
          m_setLaunchAtStartup(std::move(setLaunchAtStartup)),
          m_pendingRegistrations(std::move(registrations)) {}
    ~WindowEventsManager();
    WindowEventsManager(const WindowEventsManager&) = delete;
    WindowEventsManager& operator=(const WindowEventsManager&) = delete;

    void mount();

private:
    foundation::ContainerScope& m_scope;
    foundation::Debouncer& m_debouncer;
    std::function<void(bool)> m_setLaunchAtStartup;
    std::vector<ListenerRegistration> m_pendingRegistrations;
    foundation::Subscription m_subscription;
    Registrations m_registrations;
    bool m_mounted = false;
};

} // namespace norvane::app
