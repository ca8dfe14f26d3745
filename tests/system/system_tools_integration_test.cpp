#include "foundation/process/command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/shell_script.h"
#include "support/task_driver.h"
#include "system/proxy_manager.h"
#include "system/state_feed.h"
#include "system/system_errors.h"
#include "system/system_network.h"
#include "system/system_proxy_restore_record.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The services against stand-in tools run as real child processes: a networksetup that keeps
// each service's proxies, bypass list and DNS servers in files, and a route that names en0.

using namespace norvane::system;
using norvane::foundation::ContainerScope;
using norvane::foundation::errorCode;
using norvane::foundation::KeyedTaskRunner;
using norvane::foundation::ProcessCommandRunner;
using norvane::foundation::ValueProvider;
using norvane::test::await;
using norvane::test::LogCapture;

namespace {

// One file per service and setting, named after the service with blanks and slashes replaced.
// Runs listed in "fail" answer with an error, as the real tool does for a refused change.
const char* networksetupScript = R"SH(
if [ -f "$S/fail" ] && grep -qx -- "$1" "$S/fail"; then echo "** Error: refused $1" >&2; exit 1; fi
f() { printf '%s/%s.%s' "$S" "$(printf '%s' "$2" | tr ' /' '__')" "$1"; }
show() { # kind service
    printf 'Enabled: %s\n' "$(cat "$(f "$1.on" "$2")" 2>/dev/null || echo No)"
    if [ -f "$(f "$1.server" "$2")" ]; then cat "$(f "$1.server" "$2")"; else printf 'Server: \nPort: 0\n'; fi
    printf 'Authenticated Proxy Enabled: 0\n'
}
case "$1" in
-listallnetworkservices)
    printf 'An asterisk (*) denotes that a network service is disabled.\nUSB 10/100/1000 LAN\nWi-Fi\n*Bluetooth PAN\n' ;;
-listnetworkserviceorder)
    printf 'An asterisk (*) denotes that a network service is disabled.\n(1) USB 10/100/1000 LAN\n'
    printf '(Hardware Port: USB 10/100/1000 LAN, Device: en7)\n\n(2) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en0)\n\n'
    printf '(*) Bluetooth PAN\n(Hardware Port: Bluetooth PAN, Device: en0)\n' ;;
-getwebproxy|-getsecurewebproxy|-getsocksfirewallproxy) show "${1#-get}" "$2" ;;
-setwebproxy|-setsecurewebproxy|-setsocksfirewallproxy)
    printf 'Server: %s\nPort: %s\n' "$3" "$4" > "$(f "${1#-set}.server" "$2")"
    echo Yes > "$(f "${1#-set}.on" "$2")" ;;
-setwebproxystate|-setsecurewebproxystate|-setsocksfirewallproxystate)
    k=${1#-set}; if [ "$3" = on ]; then echo Yes; else echo No; fi > "$(f "${k%state}.on" "$2")" ;;
-setautoproxystate) echo "$3" > "$(f auto "$2")" ;;
-getproxybypassdomains)
    if [ -s "$(f bypass "$2")" ]; then cat "$(f bypass "$2")"; else echo "There aren't any bypass domains set on $2."; fi ;;
-setproxybypassdomains)
    file=$(f bypass "$2"); shift 2
    if [ "$1" = Empty ] || [ -z "$1" ]; then : > "$file"; else printf '%s\n' "$@" > "$file"; fi ;;
-getdnsservers)
    if [ -s "$(f dns "$2")" ]; then cat "$(f dns "$2")"; else echo "There aren't any DNS Servers set on $2."; fi ;;
-setdnsservers)
    file=$(f dns "$2"); shift 2
    if [ "$1" = Empty ]; then : > "$file"; else printf '%s\n' "$@" > "$file"; fi ;;
*) echo "** Error: unknown option $1" >&2; exit 4 ;;
esac
)SH";

const char* routeScript = R"SH(
printf '   route to: default\ndestination: default\n    gateway: 192.168.1.1\n  interface: en0\n'
)SH";

const QStringList services{"USB 10/100/1000 LAN", "Wi-Fi"};

const ValueProvider<ProxyState> proxyState{QStringLiteral("proxyState"), [](ContainerScope&) {
                                               return ProxyState{false, true, {}, 7890};
                                           }};

class SystemToolsIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(root.path()).mkpath("state") && QDir(root.path()).mkpath("data"));
        tools.networksetup = script("networksetup", networksetupScript);
        tools.route = script("route", routeScript);
    }

    QString script(const QString& name, const char* body) {
        const QString path = norvane::test::writeShellScript(
            root.filePath(name), "S='" + state().toUtf8() + "'\n" + body);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }
    QString state() const { return root.filePath("state"); }
    QString data() const { return root.filePath("data"); }
    void writeState(const QString& service, const QString& setting, const QByteArray& bytes) {
        QFile file(state() + u'/' + QString(service).replace(u' ', u'_').replace(u'/', u'_') +
                   u'.' + setting);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SystemNetwork network(KeyedTaskRunner& queue) {
        return SystemNetwork::forMacOS(std::make_shared<ProcessCommandRunner>(), data(), queue,
                                       tools);
    }

    // What a user sees of every enabled service, read back through the tool: the proxies that
    // are on with their servers, the bypass list and the DNS servers.
    QString observed() {
        ProcessCommandRunner runner;
        QString text;
        for (const QString& service : services) {
            for (const QString option :
                 {"-getwebproxy", "-getsecurewebproxy", "-getsocksfirewallproxy"}) {
                const auto setting = parseProxyServerSetting(
                    await(runner.run(tools.networksetup, {option, service})).standardOutput);
                text += service + u' ' + option + u' ';
                text += !setting           ? QStringLiteral("unreadable")
                        : setting->enabled ? setting->server + u':' + QString::number(setting->port)
                                           : QStringLiteral("off");
                text += u'\n';
            }
            for (const QString option : {"-getproxybypassdomains", "-getdnsservers"})
                text += service + u' ' + option + u' ' +
                        await(runner.run(tools.networksetup, {option, service})).standardOutput;
        }
        return text;
    }
    bool record(const QString& name) const { return QFile::exists(QDir(data()).filePath(name)); }

    QTemporaryDir root;
    MacOSToolPaths tools;
};

TEST_F(SystemToolsIntegrationTest, CrashWhileSetIsUndoneAtTheNextStart) {
    writeState("Wi-Fi", "webproxy.on", "Yes\n");
    writeState("Wi-Fi", "webproxy.server", "Server: proxy.corp.example\nPort: 3128\n");
    writeState("Wi-Fi", "bypass", "*.corp.example\n");
    writeState("Wi-Fi", "dns", "9.9.9.9\n");
    const QString before = observed();
    ASSERT_TRUE(before.contains("Wi-Fi -getwebproxy proxy.corp.example:3128"))
        << before.toStdString();

    {
        KeyedTaskRunner queue;
        const SystemNetwork running = network(queue);
        ASSERT_TRUE(await(running.proxy->service()->set(7890, {"localhost", "*.local"})));
        await(running.dns->update(true));
        const QString during = observed();
        for (const QString& service : services)
            for (const QString option :
                 {"-getwebproxy", "-getsecurewebproxy", "-getsocksfirewallproxy"})
                EXPECT_TRUE(
                    during.contains(service + u' ' + option + QStringLiteral(" 127.0.0.1:7890")))
                    << service.toStdString() << option.toStdString();
        EXPECT_TRUE(
            during.contains("USB 10/100/1000 LAN -getproxybypassdomains localhost,*.local\n"));
        EXPECT_TRUE(during.contains("Wi-Fi -getdnsservers 9.9.9.9\n1.1.1.1\n"));
        EXPECT_TRUE(
            during.contains("USB 10/100/1000 LAN -getdnsservers There aren't any DNS Servers"))
            << "only the service of the default route gets the resolver";
    } // gone without restoring, as in a crash

    KeyedTaskRunner queue;
    const SystemNetwork next = network(queue);
    await(next.dns->recoverAtStartup());
    ContainerScope scope;
    ProxyManager manager(feedOf(scope, proxyState), next.proxy);
    manager.start();
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] { return !queue.isRunning(norvane::foundation::runner_keys::osSystemProxy); }, 10000));
    EXPECT_EQ(observed(), before);
    EXPECT_FALSE(record(SystemProxyRestoreStore::fileName));
    EXPECT_FALSE(record(DnsRestoreStore::fileName));
}

TEST_F(SystemToolsIntegrationTest, RefusedOrMissingToolFailsAndKeepsTheUsersSettingsRecorded) {
    struct Case {
        const char* what;
        QByteArray refused; // options the tool refuses
        bool missingTool;
    };
    const std::vector<Case> cases{
        {"a set run is refused", "-setsecurewebproxy\n", false},
        {"the tool is missing", "", true},
    };
    for (const auto& c : cases) {
        QFile::remove(QDir(data()).filePath(SystemProxyRestoreStore::fileName));
        QFile fail(state() + "/fail");
        ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
        fail.write(c.refused);
        fail.close();
        MacOSToolPaths used = tools;
        if (c.missingTool)
            used.networksetup = root.filePath("no-such-tool");
        MacOSSystemProxy proxy(std::make_shared<ProcessCommandRunner>(), data(), used);
        LogCapture log;
        EXPECT_FALSE(await(proxy.set(7890, {}))) << c.what;
        EXPECT_TRUE(log.contains("Setting the system proxy failed: ")) << c.what;
        EXPECT_EQ(c.missingTool, !record(SystemProxyRestoreStore::fileName)) << c.what;
    }

    // DNS: a refused change is rolled back, fails with its code and leaves no record.
    QFile fail(state() + "/fail");
    ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
    fail.write("-setdnsservers\n");
    fail.close();
    KeyedTaskRunner queue;
    const SystemNetwork net = network(queue);
    try {
        await(net.dns->update(true));
        ADD_FAILURE() << "the refused change passed";
    } catch (...) {
        EXPECT_EQ(errorCode(std::current_exception()), dns_codes::commandFailed);
    }
    EXPECT_TRUE(record(DnsRestoreStore::fileName))
        << "the rollback was refused too: kept for later";
}

} // namespace
