/*
 * Checks the launch-at-startup entries and the handling of connectivity reports. The startup tests
 * write real entry files under temporary folders, then use a fake facility to see when a change is
 * asked for and how its failure is logged. The connectivity tests emit reports from a fake source
 * into ConnectivityManager, whose handler records them and can be held open to let newer reports
 * pile up. A last table derives the connection kinds from lists of network interfaces.
 */
#include "foundation/async/completer.h"
#include "foundation/async/keyed_task_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/connectivity_manager.h"
#include "system/launch_at_startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::system;

namespace {

// A file that cannot be opened reads as empty, so a missing entry fails the text checks that
// follow.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points HOME at a temporary directory for the life of the object.
class TemporaryHome {
public:
    TemporaryHome()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir.path().toUtf8());
        // A set XDG_CONFIG_HOME takes precedence over .config under HOME and would send the entry
        // outside the temporary folder.
        qunsetenv("XDG_CONFIG_HOME");
    }
    // The old values are restored before the members are destroyed, so HOME does not point at the
    // folder while it is being removed. The flag is needed because qgetenv gives an empty value
    // for unset and for empty variables alike.
    ~TemporaryHome() {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    QTemporaryDir dir;

private:
    QByteArray m_home, m_config;
    bool m_hadConfig;
};

TEST(LaunchAtStartup, AutostartEntryIsWrittenAndRemovedUnderHome) {
    // Must exist before the launcher is created, since the entry is expected under the temporary
    // HOME.
    TemporaryHome home;
    const QString entry = home.dir.filePath(QStringLiteral(".config/autostart/ORVIX.desktop"));
    auto launch = LaunchAtStartup::createForPlatform(QStringLiteral("/opt/Or vix/bin/norvane"));
    ASSERT_TRUE(launch);

    test::await(launch->set(true));
    const QByteArray text = readAll(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\nName=ORVIX\n"));
    // The path contains a space, so it has to be quoted to remain one argument.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Or vix/bin/norvane\"\n"));

    test::await(launch->set(true)); // already there: nothing changes
    EXPECT_EQ(readAll(entry), text);

    test::await(launch->set(false));
    EXPECT_FALSE(QFile::exists(entry));
    // Removing an entry that is already gone must go through without an error.
    test::await(launch->set(false));
    EXPECT_FALSE(QFile::exists(entry));
}

TEST(LaunchAtStartup, EntriesQuoteWhatTheirFormatsReserve) {
    QTemporaryDir dir;
    auto xdg =
        xdgAutostartEntry(dir.path(), QStringLiteral("ORVIX"), QStringLiteral("/a\"b$c%d\\e"));
    test::await(xdg->enable());
    // Two escapes are stacked: quoting puts a backslash before a quote, dollar sign or backslash,
    // then the desktop file's string rules double each backslash. The quote and the dollar sign
    // thus end up behind two backslashes, the single backslash becomes four, and the percent sign
    // is doubled because it starts a field code.
    EXPECT_TRUE(readAll(xdg->path()).contains("\nExec=\"/a\\\\\"b\\\\$c%%d\\\\\\\\e\"\n"));

    auto agent = launchAgentEntry(dir.path(), QStringLiteral("io.orvix.app"),
                                  QStringLiteral("/Apps/A&B <x>.app/Contents/MacOS/norvane"));
    test::await(agent->enable());
    EXPECT_EQ(agent->path(),
              dir.filePath(QStringLiteral("Library/LaunchAgents/io.orvix.app.plist")));
    const QByteArray plist = readAll(agent->path());
    EXPECT_TRUE(plist.contains("<key>Label</key>\n    <string>io.orvix.app</string>"));
    // The plist is XML, so the ampersand and both angle brackets in the path must appear as
    // entities.
    EXPECT_TRUE(
        plist.contains("<string>/Apps/A&amp;B &lt;x&gt;.app/Contents/MacOS/norvane</string>"));
    EXPECT_TRUE(plist.contains("<key>RunAtLoad</key>\n    <true/>"));
}

// A facility whose answers the test sets, recording the changes asked of it.
class FakeLaunchFacility final : public LaunchAtLoginFacility {
public:
    bool enabled = false;
    bool changeSucceeds = true;
    bool throwOnChange = false;
    QStringList calls;
    QCoro::Task<bool> isEnabled() override { co_return enabled; }
    QCoro::Task<bool> enable() override { return change(QStringLiteral("enable")); }
    QCoro::Task<bool> disable() override { return change(QStringLiteral("disable")); }

private:
    // Records the request before failing, so a change that throws still shows up in the calls. A
    // facility can fail in two ways: by returning false or by throwing.
    QCoro::Task<bool> change(QString what) {
        calls << what;
        if (throwOnChange)
            throw foundation::AppError(QStringLiteral("LAUNCH_FAILED"), QStringLiteral("denied"));
        co_return changeSucceeds;
    }
};

TEST(LaunchAtStartup, ChangesOnlyADifferingEntryAndLogsFailures) {
    struct Case {
        const char* name;
        bool enabled, wanted, succeeds, throws;
        QStringList calls;
        const char* logged;
    };
    // In the last row the exception wins over the success flag. A null log text means that nothing
    // at all may be logged.
    const Case cases[] = {
        {"matching entry: no change", true, true, true, false, {}, nullptr},
        {"enable", false, true, true, false, {"enable"}, nullptr},
        {"disable", true, false, true, false, {"disable"}, nullptr},
        {"refused change is logged",
         false,
         true,
         false,
         false,
         {"enable"},
         "[APP] LaunchAtStartup: enable failed"},
        {"failing change is logged",
         true,
         false,
         true,
         true,
         {"disable"},
         "[APP] LaunchAtStartup: disable failed: AppError(LAUNCH_FAILED): denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        auto facility = std::make_shared<FakeLaunchFacility>();
        facility->enabled = c.enabled;
        facility->changeSucceeds = c.succeeds;
        facility->throwOnChange = c.throws;
        LaunchAtStartup launch(facility);
        // A failure has to end in the log: an exception leaving set would come out of this await
        // and fail the test.
        test::await(launch.set(c.wanted));
        EXPECT_EQ(facility->calls, c.calls);
        if (c.logged)
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged)))
                << log.lines.join(u'\n').toStdString();
        else
            EXPECT_TRUE(log.lines.isEmpty());
    }
}

class FakeSource final : public ConnectivitySource {
public:
    // The signal reaches its listeners directly, in the same thread, so a handler that does not
    // suspend has finished when this returns.
    void report(ConnectivityReport kinds) { Q_EMIT reported(kinds); }
};

using K = ConnectionKind;

// The manager comes last because its handler uses the members above it; they are built before it
// and destroyed after it.
class ConnectivityFixture : public ::testing::Test {
protected:
    foundation::KeyedTaskRunner runner;
    FakeSource source;
    QList<ConnectivityReport> handled;
    std::optional<foundation::Completer<void>> hold;
    ConnectivityManager manager{&source,
                                [this](ConnectivityReport kinds) -> QCoro::Task<> {
                                    // Recorded before the wait, so a report whose handler is still
                                    // held already counts as handled.
                                    handled << kinds;
                                    if (hold)
                                        co_await *hold;
                                },
                                &runner};
};

// A report is compared with the one just before it: the second wifi is dropped, but the last one
// counts again because vpn came between. Four reports give three calls.
TEST_F(ConnectivityFixture, RepeatsAreDroppedAndChangesAllDelivered) {
    source.report({K::wifi});
    source.report({K::wifi});
    source.report({K::wifi, K::vpn});
    source.report({K::wifi});
    EXPECT_EQ(handled, (QList<ConnectivityReport>{{K::wifi}, {K::wifi, K::vpn}, {K::wifi}}));
}

// The first report is being handled when three more arrive. Each replaces the one waiting, so
// ethernet and none are never handed over and the handler runs twice in all.
TEST_F(ConnectivityFixture, OnlyTheNewestWaitingReportIsHandedOver) {
    hold.emplace();
    source.report({K::wifi});
    source.report({K::ethernet});
    source.report({K::none});
    source.report({K::ethernet, K::vpn});
    // The copy releases the handler that is already waiting, while the reset keeps the next run
    // from suspending on the same hold.
    auto running = *hold;
    hold.reset();
    running.complete();
    ASSERT_TRUE(test::waitUntil([&] { return handled.size() == 2; }));
    // One more round of events gives a wrongly kept report the chance to show up before the final
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, (QList<ConnectivityReport>{{K::wifi}, {K::ethernet, K::vpn}}));
}

TEST_F(ConnectivityFixture, AFailingHandlerIsLoggedAndTheNextReportHandled) {
    test::LogCapture log;
    ConnectivityManager failing{&source,
                                [](ConnectivityReport) -> QCoro::Task<> {
                                    throw std::runtime_error("core away");
                                    // Never reached, but it makes the lambda a coroutine, so the
                                    // exception travels in the task and is not thrown by the call
                                    // itself.
                                    co_return;
                                },
                                &runner};
    source.report({K::wifi});
    source.report({K::ethernet});
    EXPECT_TRUE(
        log.contains(QStringLiteral("[APP] ConnectivityManager: handler failed: core away")));
    // Both managers listen to the same source and share the runner; these two entries come from
    // the fixture's manager, which the other one's failures must not disturb.
    EXPECT_EQ(handled.size(), 2);
}

TEST(Connectivity, KindsFromInterfaces) {
    struct Case {
        const char* name;
        QList<InterfaceState> interfaces;
        ConnectivityReport expected;
    };
    // Loopback and interfaces that are down are ignored, and an empty outcome becomes none.
    // Tunnels are known by name: wg0 and ppp0 together give a single vpn, while "tunnelbroker"
    // begins with "tun" but has no number after it and stays other.
    const Case cases[] = {
        {"nothing running",
         {{"lo", K::other, true, true}, {"en0", K::ethernet, false, false}},
         {K::none}},
        {"wifi", {{"wlan0", K::wifi, true, false}}, {K::wifi}},
        {"tunnels are vpn",
         {{"en0", K::ethernet, true, false}, {"utun3", K::other, true, false}},
         {K::ethernet, K::vpn}},
        {"wireguard and ppp",
         {{"wg0", K::other, true, false}, {"ppp0", K::other, true, false}},
         {K::vpn}},
        {"a down tunnel does not count",
         {{"wlan0", K::wifi, true, false}, {"tun0", K::other, false, false}},
         {K::wifi}},
        {"names that only start alike are not tunnels",
         {{"tunnelbroker", K::other, true, false}},
         {K::other}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kindsFromInterfaces(c.interfaces), c.expected);
    }
}

} // namespace
