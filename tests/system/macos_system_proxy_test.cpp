#include "support/fake_command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/macos_system_proxy.h"
#include "system_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::system;
using norvane::foundation::CommandError;
using norvane::foundation::CommandResult;
using norvane::test::await;
using norvane::test::FakeCommandRunner;
using norvane::test::LogCapture;
using norvane::test::TaskProbe;
using norvane::test::toolOutput;
using Runs = std::vector<QStringList>;

namespace {

const QString ns = macos_tools::networksetup;

// The seven runs that point one service at the app, with one port shared by the web, secure web
// and SOCKS proxies. The bypass domains travel as a single argument joined with commas, so an
// empty list becomes one empty argument.
Runs setRunsFor(const QString& service, const QString& port, const QString& bypass) {
    return {{"-setwebproxystate", service, "on"},
            {"-setwebproxy", service, "127.0.0.1", port},
            {"-setsecurewebproxystate", service, "on"},
            {"-setsecurewebproxy", service, "127.0.0.1", port},
            {"-setsocksfirewallproxystate", service, "on"},
            {"-setsocksfirewallproxy", service, "127.0.0.1", port},
            {"-setproxybypassdomains", service, bypass}};
}

Runs readRunsFor(const QString& service) {
    return {{"-getwebproxy", service},
            {"-getsecurewebproxy", service},
            {"-getsocksfirewallproxy", service},
            {"-getproxybypassdomains", service}};
}

// Clearing also switches the automatic proxy off, which setting leaves untouched.
Runs clearRunsFor(const QString& service) {
    return {{"-setautoproxystate", service, "off"},
            {"-setwebproxystate", service, "off"},
            {"-setsecurewebproxystate", service, "off"},
            {"-setsocksfirewallproxystate", service, "off"},
            {"-setproxybypassdomains", service, ""}};
}

Runs concat(std::initializer_list<Runs> parts) {
    Runs all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const QStringList listing{"-listallnetworkservices"};

class MacOSSystemProxyTest : public ::testing::Test {
protected:
    void SetUp() override { norvane::test::answerListings(*runner); }
    // Looks only for the file, so it also answers for a record that could not be parsed.
    bool recordExists() const {
        return QFile::exists(dir.filePath(SystemProxyRestoreStore::fileName));
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    MacOSSystemProxy proxy{runner, dir.path()};
};

TEST_F(MacOSSystemProxyTest, SetRecordsThenSetsEveryEnabledServiceInOrder) {
    // All reads come before the first set run. Were a service changed before its settings were
    // read, the record would hold the app's own values.
    EXPECT_TRUE(await(proxy.set(7890, {"localhost", "*.local"})));
    EXPECT_EQ(runner->argumentLists(ns),
              concat({{listing},
                      readRunsFor("Wi-Fi"),
                      readRunsFor("Thunderbolt Bridge"),
                      setRunsFor("Wi-Fi", "7890", "localhost,*.local"),
                      setRunsFor("Thunderbolt Bridge", "7890", "localhost,*.local")}));
    EXPECT_TRUE(recordExists());

    // Setting again (a new port) keeps the user's settings recorded the first time.
    runner->clearCalls();
    EXPECT_TRUE(await(proxy.set(7891, {})));
    EXPECT_EQ(runner->argumentLists(ns), concat({{listing},
                                                 setRunsFor("Wi-Fi", "7891", ""),
                                                 setRunsFor("Thunderbolt Bridge", "7891", "")}));
    EXPECT_EQ(await(proxy.store().load())->services.size(), 2u);
}

TEST_F(MacOSSystemProxyTest, ServiceRunsStartTogetherAndTheNextServiceWaits) {
    runner->setHolding(true);
    TaskProbe<bool> probe(proxy.set(7890, {}));
    ASSERT_TRUE(norvane::test::waitUntil([&] {
        // Fewer than seven runs in flight means the listing or a read is still pending, so it is
        // released. Once seven are waiting, the set runs of the first service have begun and must
        // stay held for the checks below.
        if (runner->unfinished() < 7)
            runner->release(); // the listing and the reads, one at a time
        return runner->unfinished() == 7;
    }));
    // Wi-Fi's seven runs are under way at once; nothing of Thunderbolt Bridge has started.
    EXPECT_EQ(runner->unfinished(), 7);
    EXPECT_EQ(runner->calls().back().arguments,
              (QStringList{"-setproxybypassdomains", "Wi-Fi", ""}));
    // Finishing Wi-Fi's seven runs starts the seven of Thunderbolt Bridge before release returns,
    // so the unfinished count is 7 again at once.
    EXPECT_EQ(runner->release(), 7);
    EXPECT_EQ(runner->unfinished(), 7);
    EXPECT_EQ(runner->calls().back().arguments.at(1), "Thunderbolt Bridge");
    ASSERT_TRUE(norvane::test::releaseUntil(*runner, [&] { return probe.done(); }));
    EXPECT_TRUE(probe.get());
}

TEST_F(MacOSSystemProxyTest, NamesWithBlanksAndSlashesStayOneArgument) {
    runner->answerOutput(ns, listing, toolOutput("listallnetworkservices_mixed.txt"));
    // Clearing needs no record and reads no settings: the listing is followed directly by five
    // runs for each service.
    EXPECT_TRUE(await(proxy.clear()));
    EXPECT_EQ(runner->argumentLists(ns), concat({{listing},
                                                 clearRunsFor("USB 10/100/1000 LAN"),
                                                 clearRunsFor("Wi-Fi"),
                                                 clearRunsFor("Corporate VPN"),
                                                 clearRunsFor("Thunderbolt Bridge")}));
}

TEST_F(MacOSSystemProxyTest, FailingRunsFailTheOperationAndAreLogged) {
    struct Case {
        const char* what;
        QStringList prefix;
        CommandResult result;
        std::exception_ptr error;
        Runs expected; // what ran, listing included
    };
    // Stands for a command that never started, which reaches the proxy as an exception and not as
    // a result with an exit code.
    const auto startError =
        std::make_exception_ptr(CommandError("COMMAND_START_FAILED", "missing"));
    // The runs of one service start together, so when one of them fails the other six still
    // appear, while Thunderbolt Bridge is not touched. Reads go one at a time: the unreadable
    // second read of Thunderbolt Bridge leaves out its two remaining reads and all set runs, since
    // nothing may change before the settings are recorded.
    const std::vector<Case> cases{
        {"listing exits non-zero", listing, {1, "", ""}, {}, {listing}},
        {"a set run prints an error",
         {"-setsecurewebproxy", "Wi-Fi"},
         {0, "", "** Error: bad\n"},
         {},
         concat({{listing},
                 readRunsFor("Wi-Fi"),
                 readRunsFor("Thunderbolt Bridge"),
                 setRunsFor("Wi-Fi", "7890", "")})},
        {"a set run cannot start",
         {"-setwebproxystate", "Wi-Fi"},
         {},
         startError,
         concat({{listing},
                 readRunsFor("Wi-Fi"),
                 readRunsFor("Thunderbolt Bridge"),
                 setRunsFor("Wi-Fi", "7890", "")})},
        {"the user's settings cannot be read",
         {"-getsecurewebproxy", "Thunderbolt Bridge"},
         {0, "garbage", ""},
         {},
         concat({{listing},
                 readRunsFor("Wi-Fi"),
                 {{"-getwebproxy", "Thunderbolt Bridge"},
                  {"-getsecurewebproxy", "Thunderbolt Bridge"}}})},
    };
    for (const auto& c : cases) {
        runner->clearCalls();
        // A record left by an earlier case would make the set skip its reads, and the expected
        // runs would no longer match.
        QFile::remove(dir.filePath(SystemProxyRestoreStore::fileName));
        if (c.error)
            runner->fail(ns, c.prefix, c.error, 1);
        else
            runner->answer(ns, c.prefix, c.result, 1);
        LogCapture log;
        EXPECT_FALSE(await(proxy.set(7890, {}))) << c.what;
        EXPECT_EQ(runner->argumentLists(ns), c.expected) << c.what;
        EXPECT_TRUE(log.contains("Setting the system proxy failed: ")) << c.what;
    }

    runner->clearCalls();
    // The failing run is the last of Wi-Fi's five, so all five are listed and the next service is
    // not reached.
    runner->answer(ns, {"-setproxybypassdomains", "Wi-Fi"}, {4, "", ""}, 1);
    LogCapture log;
    EXPECT_FALSE(await(proxy.clear()));
    EXPECT_EQ(runner->argumentLists(ns), concat({{listing}, clearRunsFor("Wi-Fi")}));
    EXPECT_TRUE(log.contains(
        "Clearing the system proxy failed: SystemProxyError(SYSTEM_PROXY_COMMAND_FAILED)"));
}

TEST_F(MacOSSystemProxyTest, RestorePutsTheUsersSettingsBackAndDeletesTheRecord) {
    runner->answerOutput(ns, {"-getwebproxy", "Wi-Fi"}, toolOutput("getwebproxy_corp.txt"));
    runner->answerOutput(ns, {"-getproxybypassdomains", "Wi-Fi"},
                         toolOutput("getproxybypassdomains_two.txt"));
    ASSERT_TRUE(await(proxy.set(7890, {"localhost"})));
    runner->clearCalls();

    EXPECT_TRUE(await(proxy.restore()));
    // Only proxies with a recorded server get it set again; the others are just switched off. The
    // state runs come last for each service because networksetup turns a proxy on when its server
    // is set. Recorded bypass domains go back as separate arguments, and an empty list as the word
    // "Empty".
    EXPECT_EQ(runner->argumentLists(ns),
              (Runs{listing,
                    {"-setwebproxy", "Wi-Fi", "proxy.corp.example", "3128"},
                    {"-setproxybypassdomains", "Wi-Fi", "*.corp.example", "169.254/16"},
                    {"-setwebproxystate", "Wi-Fi", "on"},
                    {"-setsecurewebproxystate", "Wi-Fi", "off"},
                    {"-setsocksfirewallproxystate", "Wi-Fi", "off"},
                    {"-setproxybypassdomains", "Thunderbolt Bridge", "Empty"},
                    {"-setwebproxystate", "Thunderbolt Bridge", "off"},
                    {"-setsecurewebproxystate", "Thunderbolt Bridge", "off"},
                    {"-setsocksfirewallproxystate", "Thunderbolt Bridge", "off"}}));
    EXPECT_FALSE(recordExists());

    // Nothing of the app's is in force any more: restoring again runs nothing.
    runner->clearCalls();
    // With no record there is nothing to undo, which counts as success and does not even need the
    // listing.
    EXPECT_TRUE(await(proxy.restore()));
    EXPECT_TRUE(runner->calls().empty());
}

TEST_F(MacOSSystemProxyTest, RestoreFailureKeepsTheRecordAndGoneServicesAreSkipped) {
    ASSERT_TRUE(await(proxy.set(7890, {})));
    // Refuses one run, once. The record has to survive that failure, as the second restore below
    // depends on it.
    runner->answer(ns, {"-setwebproxystate", "Wi-Fi"}, {1, "", ""}, 1);
    LogCapture log;
    EXPECT_FALSE(await(proxy.restore()));
    EXPECT_TRUE(log.contains("Restoring the system proxy failed: "));
    EXPECT_TRUE(recordExists());

    runner->clearCalls();
    // Thunderbolt Bridge is now missing from the listing. A service that no longer exists must not
    // hold the record back for good, so it is skipped with a log line and the restore still
    // succeeds.
    runner->answerOutput(ns, listing, "Wi-Fi\n");
    EXPECT_TRUE(await(proxy.restore()));
    EXPECT_TRUE(log.contains("the service Thunderbolt Bridge is gone"));
    // value(1) gives an empty string for the listing run, which has only one argument.
    for (const auto& arguments : runner->argumentLists(ns))
        EXPECT_NE(arguments.value(1), "Thunderbolt Bridge");
    EXPECT_FALSE(recordExists());
}

TEST_F(MacOSSystemProxyTest, DamagedRecordIsMovedAsideAndTheProxiesCleared) {
    QFile file(dir.filePath(SystemProxyRestoreStore::fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"services\": [tru");
    // Closing flushes the bytes to disk before the proxy reads the file.
    file.close();
    LogCapture log;
    EXPECT_TRUE(await(proxy.restore()));
    // The user's settings cannot be recovered from a damaged record, so the restore falls back to
    // clearing each enabled service.
    EXPECT_EQ(runner->argumentLists(ns),
              concat({{listing}, clearRunsFor("Wi-Fi"), clearRunsFor("Thunderbolt Bridge")}));
    EXPECT_FALSE(recordExists());
    EXPECT_TRUE(QFile::exists(dir.filePath("macos_proxy_restore.json.damaged")));
    EXPECT_TRUE(log.contains("The system proxy restore record was damaged; moved it to "));
}

} // namespace
