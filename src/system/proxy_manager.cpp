#include "system/proxy_manager.h"

#include "foundation/async/task_util.h"

namespace norvane::system {

ProxyManager::ProxyManager(StateFeed<ProxyState> feed, std::shared_ptr<SystemProxy> proxy)
    : m_feed(std::move(feed)), m_proxy(std::move(proxy)) {}

ProxyManager::~ProxyManager() {
    if (m_unsubscribe)
        m_unsubscribe();
}

void ProxyManager::start() {
    if (m_unsubscribe)
        return;
    m_unsubscribe = m_feed.subscribe([this](const ProxyState& previous, const ProxyState& next) {
        onProxyStateChanged(previous, next);
    });
    onProxyStateChanged(std::nullopt, m_feed.current());
}

void ProxyManager::onProxyStateChanged(const std::optional<ProxyState>& previous,
                                       const ProxyState& next) {
    if (previous == next || !m_proxy || !m_proxy->available() || m_proxy->closing())
        return;
    // The first call (no previous state) needs no rule of its own: switching off means putting
    // back a restore record, and without one nothing runs, so settings that exist at start-up
    // stay as they are while a record left by an unclean exit is put back.
    auto proxy = m_proxy;
    foundation::KeyedTaskRunner::Step step = [next, proxy](foundation::TaskTicket ticket) {
        return applySystemProxy(std::move(ticket), next, proxy);
    };
    // A failing set or restore is logged by the service; the queue's result adds nothing.
    foundation::runDetached(
        proxy->runner().run(foundation::runner_keys::osSystemProxy, std::move(step)),
        QStringLiteral("ProxyManager"));
}

QCoro::Task<> ProxyManager::applySystemProxy(foundation::TaskTicket ticket, ProxyState next,
                                             std::shared_ptr<SystemProxy> proxy) {
    if (!ticket.isCurrent() || proxy->closing())
        co_return;
    const auto& service = proxy->service();
    if (!service)
        co_return;
    if (next.wantsSystemProxy())
        co_await service->set(next.port, next.bassDomain);
    else
        co_await service->restore();
}

} // namespace norvane::system
