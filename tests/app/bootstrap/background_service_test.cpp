/*
 * Checks the background service entry at two levels. In process, runBackgroundService gets steps
 * built from an OperationScript, so the tests can read the order of calls, the settings sent to
 * the core and the effect of a failing step. Out of process, the real binary is started with
 * `_service` in a temporary home, and the requests its core writes to a file are read back before
 * SIGTERM ends it. The DISABLED test at the end of the helpers is a tool: the process fixture runs
 * this test program again with it to fill that home beforehand.
 */
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "core/prefs/core_preferences.h"
#include "core/profile_store.h"
#include "foundation/prefs/privacy_reset_service.h"
#include "foundation/state/container_scope.h"
#include "support/log_capture.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>

using namespace norvane::app;
using norvane::core::Config;
using norvane::core::TolvekConfig;
using norvane::test::OperationScript;
using norvane::test::TaskProbe;

namespace {

// A finished task with a fixed version. The scripted initCore drops its int argument, so no
// expectation here rests on the 12.
QCoro::Task<int> twelve() {
    co_return 12;
}

// A free coroutine with by-value parameters, so the list, config and answer live in its own frame.
// A coroutine lambda would keep its captures in the lambda object, which may be gone before the
// frame is.
QCoro::Task<QString> noteSetup(std::shared_ptr<QList<TolvekConfig>> sent, TolvekConfig config,
                               QString answer) {
    sent->append(config);
    co_return answer;
}

class BackgroundServiceTest : public ::testing::Test {
protected:
    // The answer is what the core's setupConfig returns; the rejection test passes an error text
    // here, and the other tests leave it at the default.
    BackgroundServiceSteps steps(QString answer = {}) {
        BackgroundServiceSteps s;
        // The step is a plain call with no task to await. A QCoro task starts running when it is
        // created, so the name is noted in the script even though the task is dropped at once.
        s.enterServiceMode = [order = script.op(QStringLiteral("service mode"))] { (void)order(); };
        s.loadLocalState = script.op(QStringLiteral("load"));
        // Reads the fixture's member when called, not a copy taken here, so the fixture must
        // outlive the steps.
        s.heldConfig = [this] { return held; };
        s.startCore = script.op(QStringLiteral("start core"));
        s.osMajorVersion = twelve;
        s.initCore = [op = script.op(QStringLiteral("init core"))](int) { return op(); };
        s.startUpdateTasks = script.op(QStringLiteral("start listener"));
        s.setupConfig = [sent = sent, answer](TolvekConfig config) {
            return noteSetup(sent, config, answer);
        };
        return s;
    }

    OperationScript script;
    Config held;
    std::shared_ptr<QList<TolvekConfig>> sent = std::make_shared<QList<TolvekConfig>>();
};

} // namespace

// setupConfig is checked through `sent` rather than the script, which is why it is missing from
// the expected order.
TEST_F(BackgroundServiceTest, SetsTheCoreUpWithTheStoredSettingsAndTunOff) {
    // TUN is switched on so that the false seen later must come from the service. The port 7999
    // shows that the other settings pass through unchanged.
    held.patchTolvekConfig.tun.enable = true;
    held.patchTolvekConfig.mixedPort = 7999;
    TaskProbe<void> entry(runBackgroundService({}, steps()));
    ASSERT_TRUE(entry.done());
    EXPECT_EQ(script.order(),
              QStringList({"service mode", "load", "start core", "init core", "start listener"}));
    ASSERT_EQ(sent->size(), 1);
    EXPECT_FALSE(sent->first().tun.enable);
    EXPECT_EQ(sent->first().mixedPort, 7999);
    EXPECT_TRUE(held.patchTolvekConfig.tun.enable); // the stored settings are left alone
}

// The capture is created before the entry runs, as the message is logged during that run.
TEST_F(BackgroundServiceTest, ACoreThatRejectsTheConfigurationIsLogged) {
    norvane::test::LogCapture log;
    TaskProbe<void> entry(runBackgroundService({}, steps(QStringLiteral("bad rule"))));
    ASSERT_TRUE(entry.done());
    EXPECT_TRUE(
        log.contains(QStringLiteral("[APP] background service setupConfig failed: bad rule")));
}

TEST_F(BackgroundServiceTest, AFailedCoreStartFailsTheEntry) {
    script.set(QStringLiteral("start core"), OperationScript::Mode::fail);
    TaskProbe<void> entry(runBackgroundService({}, steps()));
    ASSERT_TRUE(entry.failed());
    // An empty list shows that the failure stopped the sequence before any configuration went to
    // the core.
    EXPECT_TRUE(sent->isEmpty());
}

namespace {

// The real program against the stand-in core, in a home of its own.
class ServiceProcessTest : public ::testing::Test {
protected:
    // What the core recorded: method names in the order received, and the decoded setupConfig
    // payload, which stays JSON null until one arrives.
    struct Run {
        QStringList methods;
        nlohmann::json setup;
    };

    // Starts `norvane _service`, waits for the core's setupConfig, then ends the worker with
    // SIGTERM, which must end it cleanly.
    Run runService() {
        const QString record = home.filePath(QStringLiteral("core-requests.txt"));
        QProcess service;
        auto env = norvane::test::isolatedHome(home);
        env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"), QStringLiteral("record=") + record);
        service.setProcessEnvironment(env);
        service.start(QStringLiteral(NORVANE_BINARY_DIR "/bin/norvane"),
                      {QStringLiteral("_service")});
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and so
        // need a void function.
        EXPECT_TRUE(service.waitForStarted());

        Run run;
        const bool setUp = norvane::test::waitUntil(
            [&] {
                QFile file(record);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                // Each poll reads the whole file again, so the list starts afresh. Otherwise two
                // polls that both see initTolvek would list it twice.
                run.methods.clear();
                for (const QByteArray& line : file.readAll().split('\n')) {
                    if (line.isEmpty())
                        continue;
                    const auto json = nlohmann::json::parse(line.toStdString());
                    run.methods << QString::fromStdString(json["method"].get<std::string>());
                    // The payload is a JSON text inside a JSON string, so it takes a second parse.
                    if (json["method"] == "setupConfig")
                        run.setup = nlohmann::json::parse(json["data"].get<std::string>());
                }
                return !run.setup.is_null();
            },
            20000);
        EXPECT_TRUE(setUp) << service.readAll().toStdString();

        ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
        EXPECT_TRUE(service.waitForFinished(20000));
        // A process killed by an unhandled SIGTERM would be reported as CrashExit, so NormalExit
        // with code 0 proves the signal was handled.
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), 0);
        return run;
    }

    // Stores, as the app would, a current profile whose stored core settings have TUN on: done
    // by this test program in a process of its own, so its own instances stay untouched.
    void storeProfileWithTunOn() {
        QProcess child;
        auto env = norvane::test::isolatedHome(home);
        env.insert(QStringLiteral("NORVANE_STORE_TUN_PROFILE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // With both channels merged, the failure message below also shows what the child wrote to
        // stderr.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The filter names the one test to run, and the first flag is needed because gtest skips
        // names starting with DISABLED_.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=ServiceHome.DISABLED_StoreProfileWithTunOn")});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }

    // A new directory for each test, removed with the fixture, so one test's stored profile can't
    // reach the next.
    QTemporaryDir home;
};

} // namespace

TEST(ServiceHome, DISABLED_StoreProfileWithTunOn) {
    // Stops before anything is written if someone runs the disabled tests by hand, where the home
    // would be the user's own.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("NORVANE_STORE_TUN_PROFILE"));
    // Both names become part of the data path, Norvane/ORVIX, and must match those of the worker
    // or it would look elsewhere. dataDirIn relies on the same path.
    QCoreApplication::setApplicationName(QStringLiteral("ORVIX"));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    // Done once per installation: the worker must find this installation as it was left.
    norvane::test::await(norvane::foundation::PrivacyResetService().run());
    norvane::foundation::ContainerScope scope;
    norvane::core::ProfileStore store(scope);
    // The text is stored under the same id that the profile and currentProfileId use below; with
    // another id the configuration would point to a profile without text.
    norvane::test::await(store.writeProfileText(
        QStringLiteral("p1"), QStringLiteral("proxies: []\nproxy-groups: []\nrules: []\n")));
    Config config;
    norvane::core::Profile profile;
    profile.id = QStringLiteral("p1");
    profile.label = QStringLiteral("Stored");
    config.profiles = {profile};
    config.currentProfileId = profile.id;
    config.patchTolvekConfig.tun.enable = true;
    ASSERT_TRUE(norvane::test::await(norvane::core::saveConfig(config)));
}

TEST_F(ServiceProcessTest, WithNothingStoredTheGeodataIsInstalledAndTheCoreSetUpWithoutAProfile) {
    const Run run = runService();
    // The exact list also rules out extra requests before setupConfig.
    EXPECT_EQ(run.methods, QStringList({"initTolvek", "startListener", "setupConfig"}));
    EXPECT_EQ(run.setup["raw-config"], nlohmann::json::object());
    const QString dataDir = norvane::test::dataDirIn(home);
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("/.geo-assets-state.json")));
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("/GEOIP.dat")));
}

TEST_F(ServiceProcessTest, AStoredProfileWithTunOnIsSetUpWithTunOff) {
    storeProfileWithTunOn();
    const Run run = runService();
    // The store holds true here, so false can only come from the service's override.
    EXPECT_EQ(run.setup["raw-config"]["tun"]["enable"], false);
    // The profile's empty `rules` list reaches the core as an empty array under `rule`. Its
    // presence shows that the stored profile was used, unlike the bare object of the test above.
    EXPECT_EQ(run.setup["raw-config"]["rule"], nlohmann::json::array());
}
