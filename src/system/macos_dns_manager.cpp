#include "system/macos_dns_manager.h"

#include "foundation/log/app_logger.h"
#include "system/dns_parsers.h"
#include "system/macos_tools.h"
#include "system/system_errors.h"

#include <algorithm>

namespace norvane::system {

using foundation::AppLogger;
using foundation::CommandResult;
using foundation::LogLevel;

namespace {

// The argument lists of the tool runs.
const QStringList listAll{QStringLiteral("-listallnetworkservices")};
const QStringList listOrder{QStringLiteral("-listnetworkserviceorder")};
const QStringList routeDefault{QStringLiteral("-n"), QStringLiteral("get"),
                               QStringLiteral("default")};

} // namespace

MacOSDnsManager::MacOSDnsManager(std::shared_ptr<foundation::CommandRunner> runner,
                                 const QString& dataDir, MacOSToolPaths tools)
    : m_runner(std::move(runner)), m_tools(std::move(tools)), m_store(dataDir) {
    m_tail.complete();
}

QCoro::Task<CommandResult> MacOSDnsManager::runCommand(QString program, QStringList arguments) {
    CommandResult result = co_await m_runner->run(program, arguments);
    if (result.failed())
        throw MacOSDnsException(dns_codes::commandFailed,
                                describeFailedRun(program, arguments, result));
    co_return result;
}

QCoro::Task<QStringList> MacOSDnsManager::getDnsServers(QString serviceName) {
    QStringList arguments{QStringLiteral("-getdnsservers"), serviceName};
    const CommandResult result = co_await runCommand(m_tools.networksetup, std::move(arguments));
    co_return parseDnsServers(result.standardOutput);
}

QCoro::Task<> MacOSDnsManager::setDnsServers(QString serviceName, QStringList servers) {
    QStringList arguments{QStringLiteral("-setdnsservers"), serviceName};
    arguments << (servers.isEmpty() ? QStringList{QStringLiteral("Empty")} : servers);
    co_await runCommand(m_tools.networksetup, arguments);
}

QCoro::Task<std::vector<MacOSNetworkService>> MacOSDnsManager::listServicesInOrder() {
    const CommandResult order = co_await runCommand(m_tools.networksetup, listOrder);
    const CommandResult all = co_await runCommand(m_tools.networksetup, listAll);
    const QStringList enabled = parseServiceList(all.standardOutput);
    std::vector<MacOSNetworkService> services;
    for (auto& service : parseNetworkServiceOrder(order.standardOutput))
        if (enabled.contains(service.name))
            services.push_back(std::move(service));
    co_return services;
}

QCoro::Task<std::optional<MacOSNetworkService>> MacOSDnsManager::findDefaultService() {
    const CommandResult route = co_await runCommand(m_tools.route, routeDefault);
    const CommandResult order = co_await runCommand(m_tools.networksetup, listOrder);
    const CommandResult all = co_await runCommand(m_tools.networksetup, listAll);
    const auto interface = parseDefaultRouteInterface(route.standardOutput);
    if (!interface)
        co_return std::nullopt;
    const QStringList enabled = parseServiceList(all.standardOutput);
    for (const auto& service : parseNetworkServiceOrder(order.standardOutput))
        if (service.device == *interface && enabled.contains(service.name))
            co_return service;
    co_return std::nullopt;
}

QCoro::Task<std::optional<DnsRestoreRecord>> MacOSDnsManager::loadRecord(bool* damaged) {
    *damaged = false;
    std::optional<DnsRestoreRecord> record;
    try {
        record = co_await m_store.load();
    } catch (const DnsRestoreStoreException&) {
        *damaged = true;
    }
    if (*damaged) {
        const QString aside = co_await m_store.moveAside();
        AppLogger::log(QStringLiteral("The macOS DNS restore record was damaged; moved it to ") +
                           aside,
                       LogLevel::error);
    }
    co_return record;
}

QCoro::Task<> MacOSDnsManager::applyOverride() {
    bool damaged = false;
    // A damaged record cannot be put back; once moved aside it no longer blocks the apply.
    if (co_await loadRecord(&damaged))
        co_await restore();

    const auto service = co_await findDefaultService();
    if (!service)
        throw MacOSDnsException(dns_codes::defaultServiceUnavailable);
    const QStringList current = co_await getDnsServers(service->name);
    if (current.contains(overrideResolver))
        co_return;

    DnsRestoreRecord record{service->name, service->device, current};
    co_await m_store.save(std::move(record));
    std::exception_ptr setError;
    try {
        QStringList withResolver = current;
        withResolver << overrideResolver;
        co_await setDnsServers(service->name, std::move(withResolver));
    } catch (...) {
        setError = std::current_exception();
    }
    if (!setError)
        co_return;
    try {
        co_await setDnsServers(service->name, current);
        co_await m_store.remove();
    } catch (...) {
        // The record stays for a later restore.
    }
    std::rethrow_exception(setError);
}

QCoro::Task<> MacOSDnsManager::restore() {
    bool damaged = false;
    const auto record = co_await loadRecord(&damaged);
    if (damaged)
        throw DnsRestoreStoreException(
            QStringLiteral("moved aside; the previous servers are unknown"));
    if (!record)
        co_return;
    const auto services = co_await listServicesInOrder();
    const bool present = std::any_of(services.begin(), services.end(), [&](const auto& service) {
        return service.name == record->serviceName && service.device == record->device;
    });
    if (!present)
        throw MacOSDnsException(dns_codes::restoreServiceUnavailable);
    co_await setDnsServers(record->serviceName, record->originalDns);
    co_await m_store.remove();
}

QCoro::Task<> MacOSDnsManager::runSerialized(Operation operation) {
    foundation::Completer<void> previous = m_tail;
    foundation::Completer<void> mine;
    m_tail = mine; // the tail never fails: it only says this operation is over
    auto keep = shared_from_this();
    co_await previous.wait();
    try {
        co_await operation();
    } catch (...) {
        mine.complete();
        throw;
    }
    mine.complete();
}

QCoro::Task<> MacOSDnsManager::update(bool enabled) {
    auto self = shared_from_this();
    Operation operation = [self, enabled] {
        return enabled ? self->applyOverride() : self->restore();
    };
    co_await runSerialized(std::move(operation));
}

QCoro::Task<> MacOSDnsManager::restoreSerialized() {
    return update(false);
}

QCoro::Task<> MacOSDnsManager::recoverAtStartup() {
    if (!m_recovery) {
        auto recover = [](std::shared_ptr<MacOSDnsManager> self) -> QCoro::Task<> {
            try {
                co_await self->restoreSerialized();
            } catch (...) {
                AppLogger::log(QStringLiteral("macOS DNS startup recovery failed: ") +
                                   dnsLogCode(std::current_exception()),
                               LogLevel::warning);
            }
        };
        m_recovery.emplace(recover(shared_from_this()));
    }
    return m_recovery->get();
}

QCoro::Task<> MacOSDnsManager::onAutoSetDnsChanged(bool enabled) {
    auto self = shared_from_this();
    co_await recoverAtStartup();
    if (m_closing)
        co_return;
    try {
        co_await self->update(enabled);
    } catch (...) {
        AppLogger::log(QStringLiteral("macOS DNS update failed: ") +
                           dnsLogCode(std::current_exception()),
                       LogLevel::warning);
    }
}

} // namespace norvane::system
