#pragma once

#include "system/connectivity_manager.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace norvane::shell {

// What a change of the machine's connections asks of the core and the app controller.
class ConnectivityActions {
public:
    virtual ~ConnectivityActions() = default;
    // Asks the core to close all its connections; the answer is not waited for.
    virtual void closeConnections() = 0;
    // Local address to none, 300 ms, then the freshly detected one.
    virtual QCoro::Task<> refreshLocalIp() = 0;
    // The debounced public-IP re-check.
    virtual void addCheckIpNum() = 0;
};

// The root's handler for the connectivity manager: without a VPN among the connections the
// core's connections are closed; then the local address is refreshed and the public IP checked
// again.
QCoro::Task<> handleConnectivityChange(system::ConnectivityReport kinds,
                                       std::shared_ptr<ConnectivityActions> actions);

} // namespace norvane::shell
