/*
 * Answers one connectivity report as a coroutine, where the public IP check waits until the local
 * address refresh has finished.
 */
#include "shell/router/connectivity_handler.h"

namespace norvane::shell {

// Both parameters are taken by value, so they live in the coroutine across the wait.
QCoro::Task<> handleConnectivityChange(system::ConnectivityReport kinds,
                                       std::shared_ptr<ConnectivityActions> actions) {
    if (!kinds.contains(system::ConnectionKind::vpn))
        actions->closeConnections();
    auto refresh = actions->refreshLocalIp();
    co_await std::move(refresh);
    actions->addCheckIpNum();
}

} // namespace norvane::shell
