#pragma once

#include "foundation/state/container_scope.h"

#include <functional>
#include <memory>
#include <vector>

namespace norvane::core {
class CoreEventListener;
class CoreEventManager;
} // namespace norvane::core

namespace norvane::app {

// The operations the core manager calls.
struct CoreManagerCalls {
    // Starts the (not silent) profile apply without waiting for it.
    std::function<void()> applyProfile;
    std::function<void()> updateTolvekConfig;
    // Sent to the core without waiting for its answer.
    std::function<void()> startLog;
    std::function<void()> stopLog;
};

// The reaction to a new set-up of the core: no delays yet, the apply started, and fresh log and
// request buffers of the smaller capacity used after the first set-up.
void handleNeedSetup(foundation::ContainerScope& scope, const std::function<void()>& applyProfile);

inline constexpr qsizetype kBufferCapacityAfterSetup = 500;

// Mounted once for the whole run: hands core events to the app's listener, applies the profile
// anew when the current profile, its script or the overriding DNS change, pushes live settings
// into the running core, and keeps the core's log stream on while the logs are open.
class CoreManager {
public:
    CoreManager(foundation::ContainerScope& scope, CoreManagerCalls calls,
                std::shared_ptr<core::CoreEventListener> listener, core::CoreEventManager& events);
    ~CoreManager();
    CoreManager(const CoreManager&) = delete;
    CoreManager& operator=(const CoreManager&) = delete;

    void mount();

private:
    void sendLogRequest(bool open);

    foundation::ContainerScope& m_scope;
    CoreManagerCalls m_calls;
    std::shared_ptr<core::CoreEventListener> m_listener;
    core::CoreEventManager& m_events;
    bool m_registered = false;
    std::vector<foundation::Subscription> m_subscriptions;
};

} // namespace norvane::app
