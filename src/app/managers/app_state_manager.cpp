/*
 * Connects provider changes to the calls handed in and to the system proxy and DNS services.
 * Mounting starts the DNS recovery, then subscribes, then starts the proxy manager and the DNS
 * listener, each only where the network object brings its service. The calls are optional, and
 * each is tested when its change arrives.
 */
#include "app/managers/app_state_manager.h"

#include "app/managers/manager_listen.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "foundation/async/task_util.h"
#include "system/dns_auto_set_listener.h"
#include "system/proxy_manager.h"
#include "system/state_feed.h"

namespace norvane::app {

namespace {

// Turns the app's DNS state into the system layer's type, so that layer needs no app types. The
// current value and both sides of a change pass through the same conversion. The lambdas hold
// copies of the source feed, so the result may outlive this call.
system::StateFeed<system::AutoSetDnsState> autoSetDnsFeed(foundation::ContainerScope& scope) {
    const auto pair = [](const AutoSetSystemDnsState& state) {
        return system::AutoSetDnsState{state.isTun, state.autoSetSystemDns};
    };
    auto source = system::feedOf(scope, autoSetSystemDnsStateProvider);
    system::StateFeed<system::AutoSetDnsState> feed;
    feed.current = [source, pair] { return pair(source.current()); };
    feed.subscribe = [source, pair](system::StateFeed<system::AutoSetDnsState>::Listener listener) {
        return source.subscribe(
            [listener = std::move(listener), pair](const AutoSetSystemDnsState& previous,
                                                   const AutoSetSystemDnsState& next) {
                listener(pair(previous), pair(next));
            });
    };
    return feed;
}

} // namespace

AppStateManager::AppStateManager(foundation::ContainerScope& scope, AppStateCalls calls,
                                 std::shared_ptr<system::SystemNetwork> network)
    : m_scope(scope), m_calls(std::move(calls)), m_network(std::move(network)) {}

// Defined here because the header only declares the two types held by unique_ptr, and destroying
// them needs their full definitions. Members go in reverse order: subscriptions first, then the
// DNS listener, then the proxy manager.
AppStateManager::~AppStateManager() = default;

void AppStateManager::mount() {
    // A filled list marks the view as mounted, so a second call adds no listeners.
    if (!m_subscriptions.empty())
        return;
    // The recovery starts first; the DNS listener's changes wait for it inside the manager.
    const std::shared_ptr<system::MacOSDnsManager> dns = m_network ? m_network->dns : nullptr;
    if (dns)
        foundation::runDetached(dns->recoverAtStartup(),
                                QStringLiteral("MacOSDnsManager.recoverAtStartup"));

    m_subscriptions.push_back(
        onChange(m_scope, layoutChangeProvider, [](const auto&, const auto&) {}));
    // The immediate run makes the check at start; a state that is not enabled schedules nothing.
    m_subscriptions.push_back(onChange(
        m_scope, checkIpProvider,
        [this](const auto&, const CheckIpState& next) {
            if (next.enabled && m_calls.scheduleIpCheck)
                m_calls.scheduleIpCheck();
        },
        true));
    // No immediate run here: mounting by itself does not ask for a save.
    m_subscriptions.push_back(
        onChange(m_scope, configStateProvider, [this](const auto&, const auto&) {
            if (m_calls.savePreferencesDebounced)
                m_calls.savePreferencesDebounced();
        }));
    m_subscriptions.push_back(
        onChange(m_scope, needUpdateGroupsProvider, [this](const auto&, const auto&) {
            if (m_calls.updateGroupsDebounced)
                m_calls.updateGroupsDebounced();
        }));

    if (m_network && m_network->proxy) {
        m_proxyManager = std::make_unique<system::ProxyManager>(
            system::feedOf(m_scope, proxyStateProvider), m_network->proxy);
        m_proxyManager->start();
    }
    if (dns) {
        m_dnsListener = std::make_unique<system::DnsAutoSetListener>(autoSetDnsFeed(m_scope), dns);
        m_dnsListener->start();
    }
}

} // namespace norvane::app
