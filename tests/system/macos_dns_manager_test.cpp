#include "support/fake_command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/dns_auto_set_listener.h"
#include "system/macos_dns_manager.h"
#include "system/system_errors.h"
#include "system_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::system;
using norvane::foundation::CommandResult;
using norvane::foundation::ContainerScope;
using norvane::foundation::errorCode;
using norvane::foundation::ValueProvider;
using norvane::test::await;
using norvane::test::FakeCommandRunner;
using norvane::test::LogCapture;
using norvane::test::TaskProbe;
using norvane::test::toolOutput;
using Runs = std::vector<QStringList>;

namespace {

const QString ns = macos_tools::networksetup;
// The runs that find the default service. The first belongs to route and the other two to
// networksetup, but only arguments are compared here, so a test that cares about the program
// checks it separately.
const Runs defaultServiceRuns{
    {"-n", "get", "default"}, {"-listnetworkserviceorder"}, {"-listallnetworkservices"}};

class MacOSDnsManagerTest : public ::testing::Test {
protected:
    // Gives the listing commands a working default answer. Tests rely on an answer they register
    // later taking precedence over these.
    void SetUp() override { norvane::test::answerListings(*runner); }

    // Awaits the task and hands back its exception so that errorCode can inspect it; the result is
    // null when the task succeeds.
    std::exception_ptr failureOf(QCoro::Task<> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }
    // Bypasses the store's own save so that damaged content can be planted. It returns void
    // because ASSERT_TRUE can only be used in such functions.
    void writeRecord(const QByteArray& bytes) {
        QFile file(dir.filePath(DnsRestoreStore::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::optional<DnsRestoreRecord> record() { return await(manager->store().load()); }
    // Keeps just the runs that change servers, in call order, so a test can ignore the lookups.
    // value(0) yields an empty string for an empty argument list, where at(0) would assert.
    Runs setRuns() const {
        Runs out;
        for (const auto& args : runner->argumentLists(ns))
            if (args.value(0) == "-setdnsservers")
                out.push_back(args);
        return out;
    }

    // The manager is built from the directory and the runner, so both must be declared before it.
    QTemporaryDir dir;
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    std::shared_ptr<MacOSDnsManager> manager =
        std::make_shared<MacOSDnsManager>(runner, dir.path());
};

TEST_F(MacOSDnsManagerTest, ApplyRecordsTheServersThenAddsTheResolver) {
    struct Case {
        QString servers; // -getdnsservers answer
        DnsRestoreRecord record;
        QStringList setArguments;
    };
    const std::vector<Case> cases{
        {toolOutput("getdnsservers_none.txt"),
         {"Wi-Fi", "en0", {}},
         {"-setdnsservers", "Wi-Fi", "1.1.1.1"}},
        {toolOutput("getdnsservers_two.txt"),
         {"Wi-Fi", "en0", {"192.168.1.1", "8.8.4.4"}},
         {"-setdnsservers", "Wi-Fi", "192.168.1.1", "8.8.4.4", "1.1.1.1"}},
    };
    // Both cases share one manager. The update(false) at the end of a round deletes the record; if
    // it stayed, the next apply would begin with a restore and its list of runs would differ.
    for (const auto& c : cases) {
        runner->clearCalls();
        runner->answerOutput(ns, {"-getdnsservers", "Wi-Fi"}, c.servers);
        await(manager->update(true));
        EXPECT_EQ(record(), c.record);
        EXPECT_EQ(runner->argumentLists(), (Runs{defaultServiceRuns[0],
                                                 defaultServiceRuns[1],
                                                 defaultServiceRuns[2],
                                                 {"-getdnsservers", "Wi-Fi"},
                                                 c.setArguments}));
        EXPECT_EQ(runner->calls().front().program, "/sbin/route");

        runner->clearCalls();
        await(manager->update(false));
        // A restore works from the recorded service and does not ask for the default route again.
        // A service that had no servers of its own is recorded with an empty list, which goes back
        // as the word "Empty", the way networksetup clears the servers.
        EXPECT_EQ(runner->argumentLists(),
                  (Runs{{"-listnetworkserviceorder"},
                        {"-listallnetworkservices"},
                        QStringList{"-setdnsservers", "Wi-Fi"} + (c.record.originalDns.isEmpty()
                                                                      ? QStringList{"Empty"}
                                                                      : c.record.originalDns)}));
        EXPECT_EQ(record(), std::nullopt);
    }
}

TEST_F(MacOSDnsManagerTest, ServiceAlreadyUsingTheResolverIsLeftAlone) {
    runner->answerOutput(ns, {"-getdnsservers"}, "1.1.1.1\n");
    await(manager->update(true));
    EXPECT_TRUE(setRuns().empty());
    EXPECT_EQ(record(), std::nullopt);
}

TEST_F(MacOSDnsManagerTest, DefaultServiceIsTheFirstEnabledOneOnTheRouteInterface) {
    // Both services sit on en0 and the order listing numbers Old Ethernet first, but the other
    // listing stars it as disabled. Order and device come from one command and the enabled state
    // from the other, so both are needed to arrive at the USB service.
    runner->answerOutput(ns, {"-listnetworkserviceorder"},
                         "(1) Old Ethernet\n(Hardware Port: Ethernet, Device: en0)\n"
                         "(2) USB 10/100/1000 LAN\n(Hardware Port: USB, Device: en0)\n");
    runner->answerOutput(ns, {"-listallnetworkservices"}, "*Old Ethernet\nUSB 10/100/1000 LAN\n");
    EXPECT_EQ(await(manager->findDefaultService()),
              (MacOSNetworkService{"USB 10/100/1000 LAN", "en0"}));
    await(manager->update(true));
    EXPECT_EQ(setRuns(), (Runs{{"-setdnsservers", "USB 10/100/1000 LAN", "1.1.1.1"}}));
}

TEST_F(MacOSDnsManagerTest, ApplyFailuresCarryTheirCodes) {
    struct Case {
        const char* what;
        QString program;
        QStringList prefix;
        CommandResult answer;
        QString code;
    };
    // An empty prefix matches whatever arguments the program gets. The last case shows that exit
    // code 0 is not enough: error text in the output also counts as a failed command.
    const std::vector<Case> cases{
        {"no default route",
         macos_tools::route,
         {},
         {1, "", "route: not in table"},
         dns_codes::commandFailed},
        {"route without interface line",
         macos_tools::route,
         {},
         {0, "gateway: x\n", ""},
         dns_codes::defaultServiceUnavailable},
        {"interface of no enabled service",
         macos_tools::route,
         {},
         {0, "interface: en9\n", ""},
         dns_codes::defaultServiceUnavailable},
        {"error text with exit 0",
         ns,
         {"-getdnsservers"},
         {0, "", "** Error"},
         dns_codes::commandFailed},
    };
    for (const auto& c : cases) {
        // The final 1 limits the answer to a single call, so the next case starts again from the
        // default answers.
        runner->answer(c.program, c.prefix, c.answer, 1);
        LogCapture log;
        // onAutoSetDnsChanged turns a failure into a log line, whereas update lets it reach the
        // caller; that is why this await needs no failureOf.
        await(manager->onAutoSetDnsChanged(true));
        EXPECT_TRUE(log.contains("macOS DNS update failed: " + c.code)) << c.what;
        EXPECT_EQ(record(), std::nullopt) << c.what;
    }
}

TEST_F(MacOSDnsManagerTest, FailedSetIsRolledBack) {
    runner->answerOutput(ns, {"-getdnsservers"}, "9.9.9.9\n");
    runner->answer(ns, {"-setdnsservers", "Wi-Fi", "9.9.9.9", "1.1.1.1"}, {1, "", "denied"}, 1);
    EXPECT_EQ(errorCode(failureOf(manager->update(true))), dns_codes::commandFailed);
    EXPECT_EQ(setRuns(), (Runs{{"-setdnsservers", "Wi-Fi", "9.9.9.9", "1.1.1.1"},
                               {"-setdnsservers", "Wi-Fi", "9.9.9.9"}}));
    EXPECT_EQ(record(), std::nullopt);

    // When the rollback fails too, the record stays for a later restore.
    runner->answer(ns, {"-setdnsservers"}, {1, "", "denied"}, 2);
    EXPECT_EQ(errorCode(failureOf(manager->update(true))), dns_codes::commandFailed);
    EXPECT_EQ(record(), (DnsRestoreRecord{"Wi-Fi", "en0", {"9.9.9.9"}}));
}

TEST_F(MacOSDnsManagerTest, RestoreNeedsTheRecordedServiceOnTheSameDevice) {
    await(manager->store().save({"Wi-Fi", "en3", {"10.0.0.1"}}));
    EXPECT_EQ(errorCode(failureOf(manager->update(false))), dns_codes::restoreServiceUnavailable);
    EXPECT_EQ(errorCode(failureOf(manager->update(true))), dns_codes::restoreServiceUnavailable)
        << "apply restores first";
    EXPECT_TRUE(setRuns().empty());
    EXPECT_TRUE(record().has_value());
}

TEST_F(MacOSDnsManagerTest, DamagedRecordIsMovedAsideAndNoLongerBlocks) {
    // This is well-formed JSON, yet the server is the number 8 where a string is required, so the
    // record is rejected as invalid.
    writeRecord(R"({"serviceName":"Wi-Fi","device":"en0","originalDns":[8]})");
    LogCapture log;
    await(manager->recoverAtStartup());
    EXPECT_TRUE(
        log.contains("macOS DNS startup recovery failed: MACOS_DNS_RESTORE_RECORD_INVALID"));
    EXPECT_TRUE(log.contains("The macOS DNS restore record was damaged; moved it to "));
    EXPECT_TRUE(QFile::exists(dir.filePath("macos_dns_restore.json.damaged")));

    // The file moved aside in the first round still exists, so a second damaged record meets a
    // name that is already taken and must still not block the apply.
    writeRecord("{broken");
    await(manager->update(true));
    EXPECT_EQ(setRuns(), (Runs{{"-setdnsservers", "Wi-Fi", "1.1.1.1"}}));
    EXPECT_EQ(record(), (DnsRestoreRecord{"Wi-Fi", "en0", {}}));
}

TEST_F(MacOSDnsManagerTest, ChainRunsApplyThenTunOffThenTheExitRestoreInOrder) {
    // Held commands stay unfinished until released, so the apply stops at its first command while
    // the two later operations queue behind it.
    runner->setHolding(true);
    TaskProbe<void> apply(manager->update(true));
    TaskProbe<void> tunOff(manager->update(false));
    TaskProbe<void> exitRestore(manager->restoreSerialized());
    ASSERT_EQ(runner->calls().size(), 1u) << "only the apply has started";
    // The condition is evaluated between releases, so the order is checked at each step and not
    // just at the end.
    ASSERT_TRUE(norvane::test::releaseUntil(*runner, [&] {
        EXPECT_FALSE(exitRestore.done() && !tunOff.done());
        EXPECT_FALSE(tunOff.done() && !apply.done());
        return exitRestore.done();
    }));
    // Three operations give only two set runs: switching off has already deleted the record, so
    // the exit restore finds nothing to put back.
    EXPECT_EQ(setRuns(),
              (Runs{{"-setdnsservers", "Wi-Fi", "1.1.1.1"}, {"-setdnsservers", "Wi-Fi", "Empty"}}));
    EXPECT_EQ(record(), std::nullopt);
}

TEST_F(MacOSDnsManagerTest, FailedOperationDoesNotStopTheChain) {
    runner->answer(macos_tools::route, {}, {1, "", "down"}, 1);
    TaskProbe<void> failing(manager->update(true));
    // Queued behind the failing update; the error stays with that update's own task, and this one
    // runs with the default route answer.
    TaskProbe<void> next(manager->update(true));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return next.done(); }));
    EXPECT_EQ(errorCode(failing.error()), dns_codes::commandFailed);
    next.get();
    EXPECT_EQ(setRuns().size(), 1u);
}

TEST_F(MacOSDnsManagerTest, UpdatesWaitForTheStartupRecovery) {
    await(manager->store().save({"Wi-Fi", "en0", {"10.0.0.1"}})); // left by a crash
    runner->setHolding(true);
    TaskProbe<void> recovery(manager->recoverAtStartup());
    const ValueProvider<AutoSetDnsState> autoSetState{QStringLiteral("autoSetState"),
                                                      [](ContainerScope&) {
                                                          return AutoSetDnsState{false, true};
                                                      }};
    ContainerScope scope;
    auto& state = scope.get(autoSetState);
    DnsAutoSetListener listener(feedOf(scope, autoSetState), manager);
    listener.start();
    // The single call is the recovery's first command, still held; starting the listener added
    // none.
    EXPECT_EQ(runner->calls().size(), 1u) << "no call for the starting state";
    state.set({true, true});
    ASSERT_TRUE(norvane::test::releaseUntil(*runner, [&] { return setRuns().size() >= 2; }));
    EXPECT_TRUE(recovery.done());
    // The recovery's restore comes first, then the apply (the fake reports no servers).
    EXPECT_EQ(setRuns(), (Runs{{"-setdnsservers", "Wi-Fi", "10.0.0.1"},
                               {"-setdnsservers", "Wi-Fi", "1.1.1.1"}}));
    EXPECT_EQ(record(), (DnsRestoreRecord{"Wi-Fi", "en0", {}}));

    runner->setHolding(false);
    state.set({true, false});
    // The listener starts the restore itself and the test has no task to await, so it polls for
    // the record to disappear.
    ASSERT_TRUE(norvane::test::waitUntil([&] { return !record(); }));
    EXPECT_EQ(setRuns().back(), (QStringList{"-setdnsservers", "Wi-Fi", "Empty"}));
    state.set({true, false});
    // The three runs are the recovery's restore, the apply and the restore just made.
    EXPECT_EQ(setRuns().size(), 3u) << "an unchanged state makes no call";
}

} // namespace
