#pragma once

#include "foundation/state/container_scope.h"
#include "system/system_network.h"

#include <functional>
#include <memory>
#include <vector>

namespace norvane::system {
class DnsAutoSetListener;
class ProxyManager;
} // namespace norvane::system

namespace norvane::app {

// The operations the app-state manager calls.
struct AppStateCalls {
    std::function<void()> scheduleIpCheck;
    std::function<void()> savePreferencesDebounced;
    std::function<void()> updateGroupsDebounced;
};

// Mounted once for the whole run: saves the configuration after each change, re-reads the groups
// when the proxies page or its sorting needs it, asks for an IP check at start and after every
// bump of the counter, keeps the system proxy in step with the proxy state, and, where the
// system DNS can be managed, repairs what an unclean exit left before following the TUN and
// auto-DNS state.
class AppStateManager {
public:
    AppStateManager(foundation::ContainerScope& scope, AppStateCalls calls,
                    std::shared_ptr<system::SystemNetwork> network);
    ~AppStateManager();
    AppStateManager(const AppStateManager&) = delete;
    AppStateManager& operator=(const AppStateManager&) = delete;

    void mount();

private:
    foundation::ContainerScope& m_scope;
    AppStateCalls m_calls;
    std::shared_ptr<system::SystemNetwork> m_network;
    std::unique_ptr<system::ProxyManager> m_proxyManager;
    std::unique_ptr<system::DnsAutoSetListener> m_dnsListener;
    std::vector<foundation::Subscription> m_subscriptions;
};

} // namespace norvane::app
