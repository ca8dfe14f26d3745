#include "app/bootstrap/background_service.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "support/log_capture.h"
#include "support/task_driver.h"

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

QCoro::Task<int> twelve() { co_return 12; }

QCoro::Task<QString> noteSetup(std::shared_ptr<QList<TolvekConfig>> sent, TolvekConfig config,
                               QString answer) {
    sent->append(config);
    co_return answer;
}

class BackgroundServiceTest : public ::testing::Test {
protected:
    BackgroundServiceSteps steps(QString answer = {}) {
        BackgroundServiceSteps s;
        s.enterServiceMode = [order = script.op(QStringLiteral("service mode"))] { (void)order(); };
        s.loadLocalState = script.op(QStringLiteral("load"));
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

TEST_F(BackgroundServiceTest, SetsTheCoreUpWithTheStoredSettingsAndTunOff) {
    held.patchTolvekConfig.tun.enable = true;
    held.patchTolvekConfig.mixedPort = 7999;
    TaskProbe<void> entry(runBackgroundService({}, steps()));
    ASSERT_TRUE(entry.done());
    EXPECT_EQ(script.order(), QStringList({"service mode", "load", "start core", "init core",
                                           "start listener"}));
    ASSERT_EQ(sent->size(), 1);
    EXPECT_FALSE(sent->first().tun.enable);
    EXPECT_EQ(sent->first().mixedPort, 7999);
    EXPECT_TRUE(held.patchTolvekConfig.tun.enable); // the stored settings are left alone
}

TEST_F(BackgroundServiceTest, ACoreThatRejectsTheConfigurationIsLogged) {
    norvane::test::LogCapture log;
    TaskProbe<void> entry(runBackgroundService({}, steps(QStringLiteral("bad rule"))));
    ASSERT_TRUE(entry.done());
    EXPECT_TRUE(log.contains(QStringLiteral("[APP] background service setupConfig failed: bad rule")));
}

TEST_F(BackgroundServiceTest, AFailedCoreStartFailsTheEntry) {
    script.set(QStringLiteral("start core"), OperationScript::Mode::fail);
    TaskProbe<void> entry(runBackgroundService({}, steps()));
    ASSERT_TRUE(entry.failed());
    EXPECT_TRUE(sent->isEmpty());
}

// The real program against the stand-in core, in a home of its own with nothing stored: the
// geodata is installed, the core is set up without a profile, and SIGTERM ends the worker.
TEST(BackgroundServiceProcessTest, WithNothingStoredTheCoreIsSetUpAndTheServiceEndsCleanly) {
    QTemporaryDir home;
    const QString record = home.filePath(QStringLiteral("core-requests.txt"));
    QProcess service;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    env.insert(QStringLiteral("NORVANE_CORE_SCENARIO"), QStringLiteral("record=") + record);
    service.setProcessEnvironment(env);
    service.start(QStringLiteral(NORVANE_BINARY_DIR "/bin/norvane"), {QStringLiteral("_service")});
    ASSERT_TRUE(service.waitForStarted());

    std::optional<nlohmann::json> setup;
    QStringList methods;
    ASSERT_TRUE(norvane::test::waitUntil(
        [&] {
            QFile file(record);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            methods.clear();
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                const auto json = nlohmann::json::parse(line.toStdString());
                methods << QString::fromStdString(json["method"].get<std::string>());
                if (json["method"] == "setupConfig")
                    setup = nlohmann::json::parse(json["data"].get<std::string>());
            }
            return setup.has_value();
        },
        20000));
    EXPECT_EQ(methods, QStringList({"initTolvek", "startListener", "setupConfig"}));
    EXPECT_EQ((*setup)["raw-config"], nlohmann::json::object());
    const QString dataDir = home.filePath(QStringLiteral("XDG_DATA_HOME/Norvane/ORVIX"));
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("/.geo-assets-state.json")));
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("/GEOIP.dat")));

    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);
}
