#include "foundation/process/command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/stand_in_network_tools.h"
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

// The services against the stand-in tools (support/stand_in_network_tools.h).

using namespace norvane::system;
using norvane::foundation::ContainerScope;
using norvane::foundation::errorCode;
using norvane::foundation::KeyedTaskRunner;
using norvane::foundation::ProcessCommandRunner;
using norvane::foundation::ValueProvider;
using norvane::test::await;
using norvane::test::LogCapture;

namespace {

const QStringList& services = norvane::test::StandInNetworkTools::services;

// The proxy is stopped, so at start the manager has only a record left behind to act on.
const ValueProvider<ProxyState> proxyState{QStringLiteral("proxyState"), [](ContainerScope&) {
                                               return ProxyState{false, true, {}, 7890};
                                           }};

class SystemToolsIntegrationTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without its tools.
    void SetUp() override { ASSERT_TRUE(standIn.write() && QDir().mkpath(data())); }

    QString state() const { return standIn.state(); }
    QString data() const { return standIn.filePath("data"); }
    void writeState(const QString& service, const QString& setting, const QByteArray& bytes) {
        ASSERT_TRUE(standIn.writeState(service, setting, bytes));
    }
    // Each call makes new services over the same data directory, as a restarted app would. Callers
    // declare the queue before the network, so that it is destroyed after it.
    SystemNetwork network(KeyedTaskRunner& queue) {
        return SystemNetwork::forMacOS(std::make_shared<ProcessCommandRunner>(), data(), queue,
                                       standIn.paths());
    }
    QString observed() const { return standIn.observed(); }
    bool record(const QString& name) const { return QFile::exists(QDir(data()).filePath(name)); }

    norvane::test::StandInNetworkTools standIn;
};

TEST_F(SystemToolsIntegrationTest, CrashWhileSetIsUndoneAtTheNextStart) {
    // Gives Wi-Fi a proxy, a bypass list and a resolver of the user's own. Turning everything off
    // would therefore not count as a restore.
    writeState("Wi-Fi", "webproxy.on", "Yes\n");
    writeState("Wi-Fi", "webproxy.server", "Server: proxy.corp.example\nPort: 3128\n");
    writeState("Wi-Fi", "bypass", "*.corp.example\n");
    writeState("Wi-Fi", "dns", "9.9.9.9\n");
    const QString before = observed();
    // Guards the comparison at the end: if the preset had no effect, a restore that merely clears
    // the settings could pass.
    ASSERT_TRUE(before.contains("Wi-Fi -getwebproxy proxy.corp.example:3128"))
        << before.toStdString();

    {
        KeyedTaskRunner queue;
        const SystemNetwork running = network(queue);
        // Calls the service itself, since no manager is needed to set the proxy and write its
        // record.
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
        // The resolver is added behind the user's own server, which stays first.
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
    // The DNS recovery was awaited above, but the proxy's runs on the queue once the manager
    // starts, so it has to be waited for. The limit leaves time for the real processes it starts.
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] { return !queue.isRunning(norvane::foundation::runner_keys::osSystemProxy); }, 10000));
    // Compares the whole text, so a leftover shows up on whichever service or setting it is.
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
        // The refused case leaves a record behind, which would break the next case's check that
        // none exists.
        QFile::remove(QDir(data()).filePath(SystemProxyRestoreStore::fileName));
        // Lists the options that the tool refuses, one per line. Opening it for writing empties
        // it, so the second case starts with nothing refused.
        QFile fail(state() + "/fail");
        ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
        fail.write(c.refused);
        // Closing flushes the text, which another process is about to read.
        fail.close();
        MacOSToolPaths used = standIn.paths();
        if (c.missingTool)
            used.networksetup = standIn.filePath("no-such-tool");
        // Built on its own for each case, because the tool paths differ.
        MacOSSystemProxy proxy(std::make_shared<ProcessCommandRunner>(), data(), used);
        LogCapture log;
        EXPECT_FALSE(await(proxy.set(7890, {}))) << c.what;
        EXPECT_TRUE(log.contains("Setting the system proxy failed: ")) << c.what;
        // The settings are recorded before the first set run, so a refused set leaves the record.
        // Without the tool they cannot even be read, so there is nothing to record.
        EXPECT_EQ(c.missingTool, !record(SystemProxyRestoreStore::fileName)) << c.what;
    }

    // DNS: a refused change is rolled back, fails with its code and leaves no record.
    QFile fail(state() + "/fail");
    ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
    // The rollback uses -setdnsservers too, so this one line refuses both the change and its
    // undoing.
    fail.write("-setdnsservers\n");
    fail.close();
    KeyedTaskRunner queue;
    const SystemNetwork net = network(queue);
    try {
        await(net.dns->update(true));
        ADD_FAILURE() << "the refused change passed";
    } catch (...) {
        // Takes the code from the current exception, so the test need not name its type.
        EXPECT_EQ(errorCode(std::current_exception()), dns_codes::commandFailed);
    }
    EXPECT_TRUE(record(DnsRestoreStore::fileName))
        << "the rollback was refused too: kept for later";
}

} // namespace
