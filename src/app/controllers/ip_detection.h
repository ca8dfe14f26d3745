#pragma once

#include "app/controllers/shared_http_clients.h"
#include "foundation/async/debouncer.h"
#include "foundation/state/container_scope.h"

#include <boost/describe/class.hpp>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// What the dashboard shows of the public address: loading, and the address once found.
struct NetworkDetectionState {
    bool isLoading = true;
    std::optional<system::IpInfo> ipInfo;

    bool operator==(const NetworkDetectionState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NetworkDetectionState, (), (isLoading, ipInfo))

extern const foundation::ValueProvider<NetworkDetectionState> networkDetectionProvider;

// Finds the public address through the shared lookup client and keeps it in
// `networkDetectionProvider`. Only the latest lookup writes the state; a lookup without an
// answer ends loading 2 s later.
class IpDetection {
public:
    static constexpr auto fallbackDelay = std::chrono::seconds(2);
    static constexpr auto checkDelay = std::chrono::milliseconds(1200);

    struct Options {
        foundation::ContainerScope* scope = nullptr;
        std::function<QCoro::Task<IpLookupResult>(CancelToken)> checkIp;
        foundation::Clock* clock = nullptr;
        foundation::Debouncer* debouncer = nullptr;
    };

    explicit IpDetection(Options options);
    ~IpDetection();
    IpDetection(const IpDetection&) = delete;
    IpDetection& operator=(const IpDetection&) = delete;

    // One lookup, skipped before the app is initialised and while a known address was found
    // with the proxy stopped and it is still stopped.
    QCoro::Task<> check();
    // A lookup 1200 ms after the last request.
    void schedule();
    // After the current frame: a lookup when none is loading and no address is known.
    void scheduleIfIdle();

private:
    foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }
    foundation::Debouncer& debouncer() const {
        return m_options.debouncer ? *m_options.debouncer : foundation::Debouncer::instance();
    }

    Options m_options;
    int m_generation = 0;
    std::optional<CancelToken> m_token;
    foundation::TimerHandle m_fallback;
    foundation::TimerHandle m_idleCheck;
    std::optional<bool> m_lastRunning;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norvane::app
