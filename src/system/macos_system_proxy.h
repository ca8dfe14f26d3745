#pragma once

#include "foundation/process/command_runner.h"
#include "system/macos_tools.h"
#include "system/system_proxy_restore_record.h"

#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// Points every enabled network service's web, secure-web and SOCKS proxies at the core, and puts
// the user's own settings back afterwards. Before the first change it saves each service's
// settings in a restore record, so they come back on stop and after an unclean exit.
// Every tool run that fails (start error, non-zero exit, error text) makes the operation fail
// and is logged; set, clear and restore never raise.
class MacOSSystemProxy {
public:
    MacOSSystemProxy(std::shared_ptr<foundation::CommandRunner> runner, const QString& dataDir,
                     MacOSToolPaths tools = {});

    // Enabled services of "-listallnetworkservices" (lines holding "*" dropped). Raises on failure.
    [[nodiscard]] QCoro::Task<QStringList> listNetworkServices();

    // Service by service: the seven proxy runs start at once and all finish before the next
    // service. Services left out of the restore record are recorded first; nothing is changed
    // when that fails.
    [[nodiscard]] QCoro::Task<bool> set(int port, QStringList bypass);
    // Switches the automatic, web, secure-web and SOCKS proxies off and empties the bypass list.
    [[nodiscard]] QCoro::Task<bool> clear();
    // Puts the recorded settings back and deletes the record; without a record nothing of the
    // app's is in force and nothing runs. A damaged record is moved aside and the proxies are
    // cleared instead.
    [[nodiscard]] QCoro::Task<bool> restore();

    [[nodiscard]] const SystemProxyRestoreStore& store() const { return m_store; }

private:
    struct Loaded {
        std::optional<SystemProxyRestoreRecord> record;
        bool damaged = false;
    };
    // A damaged record is moved aside and logged; it reads as none with damaged set.
    QCoro::Task<Loaded> loadRecord();
    QCoro::Task<foundation::CommandResult> runTool(QStringList arguments);
    struct Outcome { // a task cannot hold a bare exception_ptr
        std::exception_ptr error;
    };
    QCoro::Task<Outcome> runCaught(QStringList arguments);
    // Starts every run at once, waits for all, then raises the first failure.
    QCoro::Task<> runAll(std::vector<QStringList> argumentLists);
    QCoro::Task<ServiceProxySettings> readSettings(QString service);
    QCoro::Task<> recordMissing(QStringList services);
    QCoro::Task<> putBack(ServiceProxySettings settings);

    std::shared_ptr<foundation::CommandRunner> m_runner;
    MacOSToolPaths m_tools;
    SystemProxyRestoreStore m_store;
};

} // namespace norvane::system
