#pragma once

#include "foundation/async/keyed_task_runner.h"
#include "system/proxy_state.h"
#include "system/state_feed.h"
#include "system/system_proxy.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// Follows the proxy state and keeps the system proxy in step with it through the latest-wins
// queue: after a burst of changes the system ends in the state of the last one. The first call,
// made at once on start(), never switches off settings the app did not make: it only puts back
// what an unclean exit left behind.
class ProxyManager {
public:
    ProxyManager(StateFeed<ProxyState> feed, std::shared_ptr<SystemProxy> proxy);
    ~ProxyManager();
    ProxyManager(const ProxyManager&) = delete;
    ProxyManager& operator=(const ProxyManager&) = delete;

    // Subscribes to the feed and makes the first call with the current state.
    void start();

    void onProxyStateChanged(const std::optional<ProxyState>& previous, const ProxyState& next);
    // One queued run: sets the proxy while the state asks for it, else puts the user's back.
    static QCoro::Task<> applySystemProxy(foundation::TaskTicket ticket, ProxyState next,
                                          std::shared_ptr<SystemProxy> proxy);

private:
    StateFeed<ProxyState> m_feed;
    std::shared_ptr<SystemProxy> m_proxy;
    StateFeed<ProxyState>::Unsubscribe m_unsubscribe;
};

} // namespace norvane::system
