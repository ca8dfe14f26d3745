#pragma once

#include "foundation/process/command_runner.h"
#include "system/macos_dns_manager.h"
#include "system/system_proxy.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The system proxy and DNS services of this process. On macOS both are real; elsewhere the
// proxy front has no service and the DNS manager is absent, and callers do nothing.
struct SystemNetwork {
    std::shared_ptr<SystemProxy> proxy;
    std::shared_ptr<MacOSDnsManager> dns;

    // Builds the services of this platform; where they do not exist, says so in one log line.
    [[nodiscard]] static SystemNetwork forPlatform(const QString& dataDir);
    // The macOS services on the given runner (tests use a fake one, or stand-in tools).
    [[nodiscard]] static SystemNetwork
    forMacOS(std::shared_ptr<foundation::CommandRunner> runner, const QString& dataDir,
             foundation::KeyedTaskRunner& queue = foundation::KeyedTaskRunner::instance(),
             const MacOSToolPaths& tools = {});
    [[nodiscard]] static SystemNetwork unavailable();

    // The exit's "restore-proxy-dns" work: the serialised DNS restore, then the system proxy is
    // put back whatever the DNS restore gave; then the DNS error, or a failed proxy restore,
    // is raised.
    QCoro::Task<> restoreAtExit() const;
};

} // namespace norvane::system
