#pragma once

#include "system/macos_dns_manager.h"
#include "system/state_feed.h"

#include <memory>
#include <utility>

namespace norvane::system {

// (the proxy runs with TUN really enabled, the "auto set system DNS" option)
using AutoSetDnsState = std::pair<bool, bool>;

// Turns changes of the auto-set-DNS state into DNS updates: both parts true applies the
// override, anything else restores. Makes no call for the state it starts with.
class DnsAutoSetListener {
public:
    DnsAutoSetListener(StateFeed<AutoSetDnsState> feed, std::shared_ptr<MacOSDnsManager> manager);
    ~DnsAutoSetListener();
    DnsAutoSetListener(const DnsAutoSetListener&) = delete;
    DnsAutoSetListener& operator=(const DnsAutoSetListener&) = delete;

    void start();
    void onChanged(const AutoSetDnsState& previous, const AutoSetDnsState& next);

private:
    StateFeed<AutoSetDnsState> m_feed;
    std::shared_ptr<MacOSDnsManager> m_manager;
    StateFeed<AutoSetDnsState>::Unsubscribe m_unsubscribe;
};

} // namespace norvane::system
