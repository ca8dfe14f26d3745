/*
 * Drives ProxyManager through a ProxyState held in a container and checks which networksetup runs
 * and restore record files come out of a fake command runner. A test builds a manager over the
 * fixture's network, calls start() and then changes the state with setState(). Where runs are
 * expected, settle() has to come before the checks, because changes go through a queue and record
 * files are written on a worker thread. The proxy and DNS services share one runner and one
 * directory, so the exit and crash tests can check both restores and their order.
 */
#include "support/fake_command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/proxy_manager.h"
#include "system/state_feed.h"
#include "system/system_errors.h"
#include "system/system_network.h"
#include "system_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::system;
using norvane::foundation::ContainerScope;
using norvane::foundation::errorCode;
using norvane::foundation::KeyedTaskRunner;
using norvane::foundation::ValueProvider;
using norvane::test::await;
using norvane::test::FakeCommandRunner;
using norvane::test::LogCapture;
using norvane::test::TaskProbe;

namespace {

const QString ns = macos_tools::networksetup;

// The first flag says that the proxy runs, the second that it should be set system-wide, so
// running(7890, false) is a running proxy with the option off.
ProxyState running(int port = 7890, bool option = true) {
    return {true, option, {"localhost"}, port};
}
// The option is on here, so it is the first flag alone that keeps the manager from setting the
// proxy at start.
const ProxyState stopped{false, true, {"localhost"}, 7890};

// Stands in for the app's proxy state container.
const ValueProvider<ProxyState> proxyState{QStringLiteral("proxyState"),
                                           [](ContainerScope&) { return stopped; }};

class ProxyManagerTest : public ::testing::Test {
protected:
    // Gives the runner its listing answers up front, so a test only has to script the commands it
    // wants to fail.
    void SetUp() override { norvane::test::answerListings(*runner); }

    // Counts the -setwebproxy runs whose argument 3 is the port, after the option, the service and
    // the host. value() gives an empty string for a missing index, so shorter argument lists just
    // do not match. A complete set counts 2, one run each for Wi-Fi and Thunderbolt Bridge.
    int setRuns(const QString& port) const {
        int count = 0;
        for (const auto& args : runner->argumentLists(ns))
            count += args.value(0) == "-setwebproxy" && args.value(3) == port;
        return count;
    }
    // Lets queued runs finish (their record writes run on a worker thread).
    void settle() {
        // Both conditions are needed: while a record is being written no command is unfinished,
        // yet the queue key is still busy. releaseUntil() also finishes held runs, so this works
        // after setHolding(true) as well.
        ASSERT_TRUE(norvane::test::releaseUntil(*runner, [&] {
            return !queue.isRunning(norvane::foundation::runner_keys::osSystemProxy) &&
                   runner->unfinished() == 0;
        }));
    }
    // The record exists as long as the user's settings are still to be put back; a restore that
    // succeeds removes it.
    bool proxyRecord() const {
        return QFile::exists(dir.filePath(SystemProxyRestoreStore::fileName));
    }
    bool dnsRecord() const { return QFile::exists(dir.filePath(DnsRestoreStore::fileName)); }

    QTemporaryDir dir;
    KeyedTaskRunner queue;
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    // Has to stay below dir, queue and runner: members are initialised in the order of their
    // declaration, and this one uses all three.
    SystemNetwork network = SystemNetwork::forMacOS(runner, dir.path(), queue);
    void setState(const ProxyState& next) { scope.get(proxyState).set(next); }

    // The managers are locals of the test bodies, so they are gone before the scope that their
    // feed reads is destroyed.
    ContainerScope scope;
};

TEST_F(ProxyManagerTest, StartWithTheProxyStoppedRunsNothing) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    // The directory is fresh and holds no record, so start() finds nothing to recover.
    EXPECT_TRUE(runner->calls().empty());
    // Changes the option and the bypass list while the proxy stays stopped.
    setState(ProxyState{false, false, {}, 7890});
    EXPECT_TRUE(runner->calls().empty()) << "nothing of the app's to put back";
}

TEST_F(ProxyManagerTest, FollowsTheOptionAndPutsTheUsersSettingsBack) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    setState(running());
    settle();
    EXPECT_EQ(setRuns("7890"), 2);
    EXPECT_TRUE(proxyRecord());

    // Leaves only the restore's runs in the lists checked below.
    runner->clearCalls();
    setState(running(7890, false));
    settle();
    const auto lists = runner->argumentLists(ns);
    // The scripted answers report the proxies as off and no bypass domains. Putting that back
    // means turning each proxy off and passing Empty, the word networksetup takes for an empty
    // list.
    for (const QString service : {"Wi-Fi", "Thunderbolt Bridge"}) {
        for (const QString option :
             {"-setwebproxystate", "-setsecurewebproxystate", "-setsocksfirewallproxystate"})
            EXPECT_NE(std::find(lists.begin(), lists.end(), QStringList{option, service, "off"}),
                      lists.end())
                << option.toStdString();
        EXPECT_NE(std::find(lists.begin(), lists.end(),
                            QStringList{"-setproxybypassdomains", service, "Empty"}),
                  lists.end());
    }
    for (const auto& arguments : lists)
        EXPECT_NE(arguments.value(0), "-setautoproxystate") << "puts back, does not clear";
    EXPECT_FALSE(proxyRecord());

    runner->clearCalls();
    // Unlike the restore at exit, the one above does not end the service's work: the option can be
    // turned on again, here with another port.
    setState(running(7899, true));
    settle();
    EXPECT_EQ(setRuns("7899"), 2);
}

TEST_F(ProxyManagerTest, BurstOfChangesEndsInTheLastState) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    // A held run stays unfinished until it is released, so the 7001 change is still in flight when
    // the next two arrive.
    runner->setHolding(true);
    setState(running(7001));
    ASSERT_GT(runner->unfinished(), 0);
    setState(running(7002));
    setState(running(7003));
    settle();
    // Asks only for more than zero, which leaves open whether the overtaken set still reaches both
    // services. Of the changes waiting behind it just the newest is kept, so 7003 replaces 7002
    // and sets both.
    EXPECT_GT(setRuns("7001"), 0);
    EXPECT_EQ(setRuns("7002"), 0) << "the waiting middle change never runs";
    EXPECT_EQ(setRuns("7003"), 2);
}

TEST_F(ProxyManagerTest, ExitRestoresDnsFirstThenTheProxyAndNothingSetsAfterIt) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    setState(running(7001));
    settle();
    // Without the override in place the exit would have no DNS restore whose order could be
    // compared with the proxy's.
    await(network.dns->update(true));
    ASSERT_TRUE(proxyRecord() && dnsRecord());

    // A change still in flight and one waiting behind it when the exit begins.
    runner->setHolding(true);
    runner->clearCalls();
    setState(running(7002));
    setState(running(7003));
    // The exit begins here but cannot finish while runs are held, so the 7004 change arrives in
    // the middle of it.
    TaskProbe<void> exit(network.restoreAtExit());
    setState(running(7004));
    ASSERT_TRUE(norvane::test::releaseUntil(*runner, [&] { return exit.done(); }));
    exit.get();
    // 7002 is left out of the sum because it was already in flight when the exit began.
    EXPECT_EQ(setRuns("7003") + setRuns("7004"), 0) << "no set after the exit's restore";
    EXPECT_FALSE(proxyRecord());
    EXPECT_FALSE(dnsRecord());

    // DNS first: its restore ran before the first proxy restore run.
    const auto lists = runner->argumentLists();
    const auto dnsAt = std::find_if(lists.begin(), lists.end(), [](const QStringList& a) {
        return a.value(0) == "-setdnsservers";
    });
    // Asking for off keeps a run that turns the proxy on from being taken for the restore.
    const auto proxyAt = std::find_if(lists.begin(), lists.end(), [](const QStringList& a) {
        return a.value(0) == "-setwebproxystate" && a.value(2) == "off";
    });
    // These two end the test on a miss, since the checks below would otherwise use or dereference
    // an end iterator.
    ASSERT_NE(dnsAt, lists.end());
    ASSERT_NE(proxyAt, lists.end());
    EXPECT_LT(dnsAt - lists.begin(), proxyAt - lists.begin());
    EXPECT_EQ(*dnsAt, (QStringList{"-setdnsservers", "Wi-Fi", "Empty"}));

    // Nor does the DNS override come back after the exit's restore.
    await(network.dns->onAutoSetDnsChanged(true));
    EXPECT_FALSE(dnsRecord());
}

TEST_F(ProxyManagerTest, ExitPutsTheProxyBackEvenWhenDnsRestoreFails) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    setState(running());
    settle();
    await(network.dns->update(true));
    // From here on each -setdnsservers run fails, which includes the one that would put the
    // resolver back.
    runner->answer(ns, {"-setdnsservers"}, {1, "", "no"});
    TaskProbe<void> exit(network.restoreAtExit());
    ASSERT_TRUE(norvane::test::waitUntil([&] { return exit.done(); }));
    // The task ends with the DNS error only after the proxy restore has run, which is why the
    // proxy record is gone although the exit failed.
    EXPECT_EQ(errorCode(exit.error()), dns_codes::commandFailed);
    EXPECT_FALSE(proxyRecord()) << "the proxy was put back";
    EXPECT_TRUE(dnsRecord()) << "kept for the next start";
    setState(running(7891));
    EXPECT_EQ(setRuns("7891"), 0) << "no change is queued once the exit has begun";
}

TEST_F(ProxyManagerTest, FailedProxyRestoreFailsTheExitStep) {
    ProxyManager manager(feedOf(scope, proxyState), network.proxy);
    manager.start();
    setState(running());
    settle();
    // The DNS override was never applied in this test, so the error that ends the exit can only
    // come from the proxy restore.
    runner->answer(ns, {"-setwebproxystate"}, {2, "", ""});
    LogCapture log;
    TaskProbe<void> exit(network.restoreAtExit());
    ASSERT_TRUE(norvane::test::waitUntil([&] { return exit.done(); }));
    EXPECT_EQ(errorCode(exit.error()), proxy_codes::restoreFailed);
    EXPECT_TRUE(log.contains("Restoring the system proxy failed: "));
}

TEST_F(ProxyManagerTest, CrashRecoveryRestoresBothFromTheirRecords) {
    {
        ProxyManager manager(feedOf(scope, proxyState), network.proxy);
        manager.start();
        setState(running());
        settle();
        await(network.dns->update(true));
        ASSERT_TRUE(proxyRecord() && dnsRecord());
    } // dropped without stopping, as a crash would

    runner->clearCalls();
    // Scope, queue and network are new while the directory is the same, so the record files are
    // all that the services take over from the first run.
    ContainerScope nextScope; // the next start, with the proxy stopped
    KeyedTaskRunner nextQueue;
    SystemNetwork next = SystemNetwork::forMacOS(runner, dir.path(), nextQueue);
    // DNS recovery is called for directly; the proxy's is queued by manager.start() further down.
    await(next.dns->recoverAtStartup());
    ProxyManager manager(feedOf(nextScope, proxyState), next.proxy);
    manager.start();
    // settle() watches the fixture's queue, not this one, so the wait is written out. No runs are
    // held here, so none need releasing.
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] { return !nextQueue.isRunning(norvane::foundation::runner_keys::osSystemProxy); }));
    EXPECT_FALSE(proxyRecord());
    EXPECT_FALSE(dnsRecord());
    const auto lists = runner->argumentLists(ns);
    EXPECT_NE(
        std::find(lists.begin(), lists.end(), QStringList{"-setdnsservers", "Wi-Fi", "Empty"}),
        lists.end());
    EXPECT_NE(
        std::find(lists.begin(), lists.end(), QStringList{"-setwebproxystate", "Wi-Fi", "off"}),
        lists.end());
    // The recovery must not set the app's proxy again while it is stopped.
    EXPECT_EQ(setRuns("7890"), 0);
}

TEST_F(ProxyManagerTest, WithoutThePlatformServiceNothingRunsOrReports) {
    const SystemNetwork none = SystemNetwork::unavailable();
    ProxyManager manager(feedOf(scope, proxyState), none.proxy);
    manager.start();
    setState(running());
    EXPECT_TRUE(runner->calls().empty());
    // An empty optional says that there was no service to ask, which a caller can tell from the
    // result of an attempt.
    EXPECT_EQ(await(none.proxy->disable()), std::nullopt);
    await(none.restoreAtExit());

    LogCapture log;
    // On macOS this checks only that the network can be built. Elsewhere dns is null, the proxy
    // reports itself unavailable and a single line is logged.
    const SystemNetwork platform = SystemNetwork::forPlatform(dir.path());
#ifndef Q_OS_MACOS
    EXPECT_FALSE(platform.proxy->available());
    EXPECT_EQ(platform.dns, nullptr);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.contains("not available on this platform"));
#endif
}

} // namespace
