#include "system/macos_system_proxy.h"

#include "foundation/log/app_logger.h"
#include "system/macos_tools.h"
#include "system/system_errors.h"

namespace norvane::system {

using foundation::AppLogger;
using foundation::CommandResult;
using foundation::LogLevel;

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

void logFailure(const QString& what, const std::exception_ptr& error) {
    AppLogger::log(what + QStringLiteral(" failed: ") + foundation::describeError(error),
                   LogLevel::error);
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// The argument lists of the runs that set the proxies of one service.
std::vector<QStringList> setRuns(const QString& service, const QString& port,
                                 const QString& bypass) {
    return {
        {QStringLiteral("-setwebproxystate"), service, QStringLiteral("on")},
        {QStringLiteral("-setwebproxy"), service, loopback, port},
        {QStringLiteral("-setsecurewebproxystate"), service, QStringLiteral("on")},
        {QStringLiteral("-setsecurewebproxy"), service, loopback, port},
        {QStringLiteral("-setsocksfirewallproxystate"), service, QStringLiteral("on")},
        {QStringLiteral("-setsocksfirewallproxy"), service, loopback, port},
        {QStringLiteral("-setproxybypassdomains"), service, bypass},
    };
}

std::vector<QStringList> clearRuns(const QString& service) {
    return {
        {QStringLiteral("-setautoproxystate"), service, QStringLiteral("off")},
        {QStringLiteral("-setwebproxystate"), service, QStringLiteral("off")},
        {QStringLiteral("-setsecurewebproxystate"), service, QStringLiteral("off")},
        {QStringLiteral("-setsocksfirewallproxystate"), service, QStringLiteral("off")},
        {QStringLiteral("-setproxybypassdomains"), service, QString()},
    };
}

} // namespace

MacOSSystemProxy::MacOSSystemProxy(std::shared_ptr<foundation::CommandRunner> runner,
                                   const QString& dataDir, MacOSToolPaths tools)
    : m_runner(std::move(runner)), m_tools(std::move(tools)), m_store(dataDir) {}

QCoro::Task<CommandResult> MacOSSystemProxy::runTool(QStringList arguments) {
    CommandResult result = co_await m_runner->run(m_tools.networksetup, arguments);
    if (result.failed())
        throw SystemProxyError(proxy_codes::commandFailed,
                               describeFailedRun(m_tools.networksetup, arguments, result));
    co_return result;
}

QCoro::Task<MacOSSystemProxy::Outcome> MacOSSystemProxy::runCaught(QStringList arguments) {
    Outcome outcome;
    try {
        co_await runTool(std::move(arguments));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

QCoro::Task<> MacOSSystemProxy::runAll(std::vector<QStringList> argumentLists) {
    std::vector<QCoro::Task<Outcome>> runs;
    runs.reserve(argumentLists.size());
    for (auto& arguments : argumentLists)
        runs.push_back(runCaught(std::move(arguments))); // tasks start at once
    std::exception_ptr first;
    for (auto& run : runs) {
        const Outcome outcome = co_await std::move(run);
        if (outcome.error && !first)
            first = outcome.error;
    }
    if (first)
        std::rethrow_exception(first);
}

QCoro::Task<QStringList> MacOSSystemProxy::listNetworkServices() {
    QStringList arguments{QStringLiteral("-listallnetworkservices")};
    const CommandResult result = co_await runTool(std::move(arguments));
    QStringList services;
    for (const QString& piece : result.standardOutput.split(u'\n'))
        if (!piece.isEmpty() && !piece.contains(u'*'))
            services << piece;
    co_return services;
}

QCoro::Task<ServiceProxySettings> MacOSSystemProxy::readSettings(QString service) {
    // Reads are side-effect free, so they run one after another and stop at the first failure.
    const auto read = [this, service](const char* option) -> QCoro::Task<QString> {
        QStringList arguments{QString::fromLatin1(option), service};
        const CommandResult result = co_await runTool(std::move(arguments));
        co_return result.standardOutput;
    };
    ServiceProxySettings settings{service, {}, {}, {}, {}};
    const std::pair<const char*, ProxyServerSetting*> proxies[] = {
        {"-getwebproxy", &settings.web},
        {"-getsecurewebproxy", &settings.secureWeb},
        {"-getsocksfirewallproxy", &settings.socks}};
    for (const auto& [option, target] : proxies) {
        const QString output = co_await read(option);
        const auto parsed = parseProxyServerSetting(output);
        if (!parsed)
            throw SystemProxyError(proxy_codes::unreadableSettings,
                                   QStringLiteral("Unexpected answer of networksetup %1 %2")
                                       .arg(QString::fromLatin1(option), service));
        *target = *parsed;
    }
    settings.bypassDomains = parseBypassDomains(co_await read("-getproxybypassdomains"));
    co_return settings;
}

QCoro::Task<MacOSSystemProxy::Loaded> MacOSSystemProxy::loadRecord() {
    bool damaged = false;
    std::optional<SystemProxyRestoreRecord> record;
    try {
        record = co_await m_store.load();
    } catch (const SystemProxyError& e) {
        if (e.code() != proxy_codes::restoreRecordInvalid)
            throw;
        damaged = true;
    }
    if (damaged) {
        const QString aside = co_await m_store.moveAside();
        AppLogger::log(QStringLiteral("The system proxy restore record was damaged; moved it to ") +
                           aside,
                       LogLevel::error);
    }
    co_return Loaded{std::move(record), damaged};
}

QCoro::Task<> MacOSSystemProxy::recordMissing(QStringList services) {
    const Loaded loaded = co_await loadRecord();
    SystemProxyRestoreRecord record = loaded.record.value_or(SystemProxyRestoreRecord{});
    bool changed = !loaded.record;
    for (const QString& service : services) {
        if (record.find(service))
            continue; // already holds the user's settings, not ours
        record.services.push_back(co_await readSettings(service));
        changed = true;
    }
    if (changed)
        co_await m_store.save(std::move(record));
}

QCoro::Task<bool> MacOSSystemProxy::set(int port, QStringList bypass) {
    try {
        const QStringList services = co_await listNetworkServices();
        co_await recordMissing(services);
        const QString portText = QString::number(port);
        const QString bypassText = bypass.join(u',');
        for (const QString& service : services) {
            co_await runAll(setRuns(service, portText, bypassText));
        }
        co_return true;
    } catch (...) {
        logFailure(QStringLiteral("Setting the system proxy"), std::current_exception());
    }
    co_return false;
}

QCoro::Task<bool> MacOSSystemProxy::clear() {
    try {
        const QStringList services = co_await listNetworkServices();
        for (const QString& service : services) {
            co_await runAll(clearRuns(service));
        }
        co_return true;
    } catch (...) {
        logFailure(QStringLiteral("Clearing the system proxy"), std::current_exception());
    }
    co_return false;
}

QCoro::Task<> MacOSSystemProxy::putBack(ServiceProxySettings settings) {
    const QString& service = settings.serviceName;
    const std::pair<QString, const ProxyServerSetting*> proxies[] = {
        {QStringLiteral("web"), &settings.web},
        {QStringLiteral("secureweb"), &settings.secureWeb},
        {QStringLiteral("socksfirewall"), &settings.socks}};
    // Setting a server switches its proxy on, so the states follow once the servers are back.
    std::vector<QStringList> servers;
    std::vector<QStringList> states;
    for (const auto& [kind, setting] : proxies) {
        if (!setting->server.isEmpty() && setting->port > 0)
            servers.push_back({u'-' + QStringLiteral("set") + kind + QStringLiteral("proxy"),
                               service, setting->server, QString::number(setting->port)});
        states.push_back({u'-' + QStringLiteral("set") + kind + QStringLiteral("proxystate"),
                          service, onOff(setting->enabled)});
    }
    QStringList bypass{QStringLiteral("-setproxybypassdomains"), service};
    bypass << (settings.bypassDomains.isEmpty() ? QStringList{QStringLiteral("Empty")}
                                                : settings.bypassDomains);
    servers.push_back(bypass);
    co_await runAll(std::move(servers));
    co_await runAll(std::move(states));
}

QCoro::Task<bool> MacOSSystemProxy::restore() {
    try {
        const Loaded loaded = co_await loadRecord();
        if (loaded.damaged)
            co_return co_await clear();
        if (!loaded.record)
            co_return true;
        const QStringList services = co_await listNetworkServices();
        for (const auto& settings : loaded.record->services) {
            if (!services.contains(settings.serviceName)) {
                AppLogger::log(QStringLiteral("System proxy: the service ") + settings.serviceName +
                                   QStringLiteral(" is gone; its settings were not put back"),
                               LogLevel::warning);
                continue;
            }
            co_await putBack(settings);
        }
        co_await m_store.remove();
        co_return true;
    } catch (...) {
        logFailure(QStringLiteral("Restoring the system proxy"), std::current_exception());
    }
    co_return false;
}

} // namespace norvane::system
