#pragma once

#include "foundation/async/completer.h"
#include "foundation/async/task_util.h"
#include "foundation/process/command_runner.h"
#include "system/dns_restore_store.h"
#include "system/macos_network_service.h"
#include "system/macos_tools.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// Adds one public resolver to the DNS servers of the service that carries the default route,
// after saving the servers it had, and puts them back when the mode ends, at exit and, after a
// crash, at the next start. Apply and restore run one after another on one chain, in call order.
// Create with std::make_shared: queued work keeps the manager alive.
class MacOSDnsManager : public std::enable_shared_from_this<MacOSDnsManager> {
public:
    static inline const QString overrideResolver = QStringLiteral("1.1.1.1");

    MacOSDnsManager(std::shared_ptr<foundation::CommandRunner> runner, const QString& dataDir,
                    MacOSToolPaths tools = {});

    // Raises MacOSDnsException MACOS_DNS_COMMAND_FAILED on a non-zero exit or error text.
    [[nodiscard]] QCoro::Task<foundation::CommandResult> runCommand(QString program,
                                                                    QStringList arguments);
    [[nodiscard]] QCoro::Task<QStringList> getDnsServers(QString serviceName);
    // An empty list sends "Empty": the service returns to the servers the network gives it.
    QCoro::Task<> setDnsServers(QString serviceName, QStringList servers);
    [[nodiscard]] QCoro::Task<std::vector<MacOSNetworkService>> listServicesInOrder();
    [[nodiscard]] QCoro::Task<std::optional<MacOSNetworkService>> findDefaultService();

    // Not serialised themselves: callers go through runSerialized (update, restoreSerialized).
    QCoro::Task<> applyOverride();
    QCoro::Task<> restore();

    using Operation = std::function<QCoro::Task<>()>;
    // Starts the operation once every earlier one has finished, successfully or not; the caller
    // gets the operation's own result or error.
    QCoro::Task<> runSerialized(Operation operation);
    QCoro::Task<> update(bool enabled);
    QCoro::Task<> restoreSerialized();

    // The serialised restore at start-up, started on the first call and shared by later ones;
    // logs a failure and never raises.
    QCoro::Task<> recoverAtStartup();
    // Waits for the start-up recovery, then applies or restores; logs a failure, never raises.
    // Once the exit has begun, changes are ignored so no apply follows the exit's restore.
    QCoro::Task<> onAutoSetDnsChanged(bool enabled);
    void beginClosing() { m_closing = true; }

    [[nodiscard]] const DnsRestoreStore& store() const { return m_store; }

private:
    // A damaged record is moved aside and logged; it then reads as none. Gives whether it was.
    QCoro::Task<std::optional<DnsRestoreRecord>> loadRecord(bool* damaged);

    std::shared_ptr<foundation::CommandRunner> m_runner;
    MacOSToolPaths m_tools;
    DnsRestoreStore m_store;
    foundation::Completer<void> m_tail;
    std::optional<foundation::SharedTask<void>> m_recovery;
    bool m_closing = false;
};

} // namespace norvane::system
