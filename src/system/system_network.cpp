/*
 * Builds the proxy and DNS services for the platform and puts both back at exit. The exit marks
 * the proxy as closing, restores DNS, then the proxy, and raises a DNS error only after the proxy
 * has had its turn.
 */
#include "system/system_network.h"

#include "foundation/log/app_logger.h"
#include "system/system_errors.h"

namespace norvane::system {

SystemNetwork SystemNetwork::forMacOS(std::shared_ptr<foundation::CommandRunner> runner,
                                      const QString& dataDir, foundation::KeyedTaskRunner& queue,
                                      const MacOSToolPaths& tools) {
    return SystemNetwork{std::make_shared<SystemProxy>(
                             std::make_shared<MacOSSystemProxy>(runner, dataDir, tools), queue),
                         std::make_shared<MacOSDnsManager>(runner, dataDir, tools)};
}

SystemNetwork SystemNetwork::unavailable() {
    // The proxy front exists even without a service, so its disable() answers none, while dns is
    // null and must be checked before use.
    return SystemNetwork{std::make_shared<SystemProxy>(nullptr), nullptr};
}

SystemNetwork SystemNetwork::forPlatform(const QString& dataDir) {
#ifdef Q_OS_MACOS
    return forMacOS(std::make_shared<foundation::ProcessCommandRunner>(), dataDir);
#else
    Q_UNUSED(dataDir);
    foundation::AppLogger::log(
        QStringLiteral("System proxy and system DNS control are not available on this platform; "
                       "network settings are left as they are"));
    return unavailable();
#endif
}

QCoro::Task<> SystemNetwork::restoreAtExit() const {
    // Set before the first co_await, since proxy changes could otherwise be queued while the DNS
    // restore runs.
    if (proxy)
        proxy->beginClosing();
    std::exception_ptr dnsError;
    if (dns) {
        dns->beginClosing();
        try {
            co_await dns->restoreSerialized();
        } catch (...) {
            dnsError = std::current_exception();
        }
    }
    std::optional<bool> proxyRestored;
    if (proxy)
        proxyRestored = co_await proxy->disable();
    if (dnsError)
        std::rethrow_exception(dnsError);
    // An empty result means there was no proxy service; it does not equal false, so nothing is
    // raised.
    if (proxyRestored == false)
        throw SystemProxyError(proxy_codes::restoreFailed,
                               QStringLiteral("The system proxy settings were not restored"));
}

} // namespace norvane::system
