/*
 * Subscribes to a state feed and starts the DNS manager's update as a detached task when the pair
 * changes.
 */
#include "system/dns_auto_set_listener.h"

#include "foundation/async/task_util.h"

namespace norvane::system {

DnsAutoSetListener::DnsAutoSetListener(StateFeed<AutoSetDnsState> feed,
                                       std::shared_ptr<MacOSDnsManager> manager)
    : m_feed(std::move(feed)), m_manager(std::move(manager)) {}

DnsAutoSetListener::~DnsAutoSetListener() {
    // The feed's callback captures this, so the subscription must end with the object.
    if (m_unsubscribe)
        m_unsubscribe();
}

void DnsAutoSetListener::start() {
    if (!m_unsubscribe)
        m_unsubscribe =
            m_feed.subscribe([this](const AutoSetDnsState& previous, const AutoSetDnsState& next) {
                onChanged(previous, next);
            });
}

void DnsAutoSetListener::onChanged(const AutoSetDnsState& previous, const AutoSetDnsState& next) {
    // The pair is compared, not its conjunction: (true, false) to (false, false) still calls with
    // false.
    if (previous == next || !m_manager)
        return;
    foundation::runDetached(m_manager->onAutoSetDnsChanged(next.first && next.second),
                            QStringLiteral("DnsAutoSetListener"));
}

} // namespace norvane::system
