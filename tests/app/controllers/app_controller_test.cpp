/*
 * Runs the app controller against a test core in its own process, on a fake clock, and checks
 * which requests the core received, what the providers hold and what the global state says.
 * Controller calls return tasks that drive pumps to their end; work that outlives a task is waited
 * for with driveUntil or waitUntil. The scenario string given to connected or controllerFor sets
 * how the core behaves. connected ends with the profile applied, so counts taken after it include
 * that first setup, while controllerFor leaves the connecting to the test.
 */
#include "app/controllers/app_controller.h"
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/controller_fixture.h"
#include "app/controllers/profile_config_link.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "core/core_config_generator.h"
#include "core/core_errors.h"
#include "core/geo_assets.h"
#include "core/profile_world.h"
#include "core/standin_fixture.h"
#include "foundation/log/message_queue.h"
#include "support/fake_command_runner.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <csignal>

using namespace norvane::app;
using namespace norvane::test;
using namespace std::chrono_literals;
using norvane::core::CoreConfigException;
using norvane::core::Profile;
using norvane::core::TolvekConfig;
using norvane::foundation::Json;
using norvane::foundation::Micros;

namespace {

// Connecting has to leave the app ready in one go: init sent once, one config applied, the groups
// read back. The profile file's own time is recorded as applied, and a later start compares it
// with the file.
TEST_F(AppControllerTest, restartConnectsInitialisesAndAppliesTheProfile) {
    auto& c = connected();
    EXPECT_EQ(scope.read(coreStatusProvider), CoreStatus::connected);
    EXPECT_TRUE(scope.read(initProvider));
    EXPECT_EQ(link->homesPrepared, 1);
    EXPECT_EQ(received("initTolvek"), 1);
    ASSERT_EQ(link->effectiveConfigs.size(), 1);
    EXPECT_EQ(c.lastAppliedProfileTime(), std::optional<qint64>(profileTime()));
    const auto groups = scope.read(groupsProvider);
    ASSERT_EQ(groups->size(), 3); // GLOBAL, Main, Auto
    EXPECT_EQ((*groups)[1].now, std::optional<QString>(QStringLiteral("jp")));
    EXPECT_FALSE(scope.read(loadingProvider));

    // A restart brings up a new core, which needs its init again.
    drive(c.restartCore());
    EXPECT_EQ(received("initTolvek"), 2);
    EXPECT_FALSE(globalState().coreRestarting);
}

TEST_F(AppControllerTest, startTicksEverySecondAndStopResetsTheBuffers) {
    auto& c = connected();
    drive(c.updateStatus(true));
    EXPECT_TRUE(started());
    const auto runTime = scope.read(runTimeProvider);
    ASSERT_TRUE(runTime.has_value());
    EXPECT_GE(*runTime, 0);
    EXPECT_LT(*runTime, 1000);
    // The first pass runs as part of the start, not a second later, so one sample exists before
    // the test moves the clock.
    const auto firstSamples = scope.read(trafficsProvider)->size();
    EXPECT_EQ(firstSamples, 1);
    EXPECT_GT(scope.read(totalTrafficProvider).down, 0);

    // One more pass a second after the last one ended.
    clock.advance(1s);
    // Advancing the clock only fires the timer. The sample arrives once the core has answered in
    // real time, so this waits instead of checking at once.
    ASSERT_TRUE(waitUntil([&] { return scope.read(trafficsProvider)->size() == 2; }));
    EXPECT_GE(*scope.read(runTimeProvider), 1000);

    const auto startTime = globalState().startTime;
    drive(c.updateStatus(true)); // started again: keeps the start time and the ticks
    EXPECT_EQ(globalState().startTime, startTime);

    drive(c.updateStatus(false));
    EXPECT_FALSE(started());
    EXPECT_EQ(scope.read(runTimeProvider), std::nullopt);
    EXPECT_EQ(scope.read(trafficsProvider)->size(), 0);
    EXPECT_EQ(scope.read(trafficsProvider)->capacity(), 30);
    EXPECT_EQ(scope.read(totalTrafficProvider), Traffic{});
    EXPECT_FALSE(globalState().startTime.has_value());
    EXPECT_EQ(globalState().updateTaskRunner(), nullptr);
    EXPECT_EQ(globalState().updateTasks.size(), 2); // kept for a later start
    // stopListener has reached the core when the stop returns, while resetTraffic may still be on
    // its way and is waited for.
    EXPECT_EQ(received("stopListener"), 1);
    EXPECT_TRUE(waitUntil([&] { return received("resetTraffic") == 1; }));
}

TEST_F(AppControllerTest, trafficCountsOnlyProxiedTrafficWhenTheSettingSaysSo) {
    auto setting = scope.read(appSettingProvider);
    setting.onlyStatisticsProxy = true;
    scope.set(appSettingProvider, setting);
    auto& c = connected();
    drive(c.updateStatus(true));
    EXPECT_EQ(received("getTraffic", "true"), 1);
    EXPECT_EQ(received("getTotalTraffic", "true"), 1);
    EXPECT_EQ(received("getTraffic", "false"), 0);
}

TEST_F(AppControllerTest, startWithoutAProfileTicksAndChecksTheIpOnly) {
    auto& c = connected();
    scope.set(currentProfileIdProvider, std::optional<QString>{});
    // Waits out the 600 ms delay of an IP check that connecting may have asked for, so that the
    // count taken next is a settled baseline.
    clock.advance(700ms);
    const int checks = scope.read(checkIpNumProvider);
    const int setups = received("setupConfig");

    drive(c.updateStatus(true));
    clock.advance(700ms);
    EXPECT_TRUE(started());
    EXPECT_EQ(scope.read(checkIpNumProvider), checks + 1);
    EXPECT_EQ(received("setupConfig"), setups);
}

// A start compares the profile file's time with the last applied one: a different time leads to an
// apply, an equal one only to an IP check.
TEST_F(AppControllerTest, startWithAChangedProfileFileAppliesItInsteadOfCheckingTheIp) {
    auto& c = connected();
    drive(c.updateStatus(false));
    clock.advance(700ms);
    const int checks = scope.read(checkIpNumProvider);

    const auto applied = c.lastAppliedProfileTime();
    link->touchProfile(QStringLiteral("p1"));
    const qint64 edited = profileTime();
    ASSERT_GT(edited, applied.value_or(0));
    drive(c.updateStatus(true));
    ASSERT_TRUE(
        driveUntil([&] { return c.lastAppliedProfileTime() == std::optional<qint64>(edited); }));
    EXPECT_EQ(link->effectiveConfigs.size(), 2);

    // Unchanged: only the IP check, 600 ms after the last request.
    drive(c.updateStatus(false));
    drive(c.updateStatus(true));
    clock.advance(700ms);
    EXPECT_EQ(link->effectiveConfigs.size(), 2);
    EXPECT_GT(scope.read(checkIpNumProvider), checks);
}

// Neither task is awaited before the other is created, so the two overlap. The later call decides
// the end state, and the overtaken start finishes without an error.
TEST_F(AppControllerTest, startThenStopIssuedTogetherEndsStopped) {
    auto& c = connected();
    TaskProbe<void> start(c.updateStatus(true));
    TaskProbe<void> stop(c.updateStatus(false));
    ASSERT_TRUE(driveUntil([&] { return start.done() && stop.done(); }));
    EXPECT_FALSE(start.failed());
    EXPECT_FALSE(stop.failed());
    EXPECT_FALSE(started());
    EXPECT_EQ(globalState().updateTaskRunner(), nullptr);
    clock.advance(3s);
    EXPECT_FALSE(started()); // no tick comes back
}

// Every call here must still complete, but without a request reaching the core. Connecting has
// already sent a setupConfig, so that count is compared with a baseline; the others start from
// zero.
TEST_F(AppControllerTest, nothingChangesOnceTheAppIsClosing) {
    auto& c = connected();
    const int setups = received("setupConfig");
    closing = true;
    drive(c.updateStatus(true));
    drive(c.restartCore());
    drive(c.applyProfile());
    drive(c.changeProxy(QStringLiteral("Main"), QStringLiteral("hk")));
    EXPECT_FALSE(started());
    EXPECT_EQ(received("startListener"), 0);
    EXPECT_EQ(received("setupConfig"), setups);
    EXPECT_EQ(received("changeProxy"), 0);
}

TEST_F(AppControllerTest, aSelectionNamingARemovedProxyIsClearedAndTheApplyRetriedOnce) {
    // The stale selection has to be stored before connecting, because connected runs the apply
    // that meets it.
    Profile profile = globalState().config().profiles.first();
    profile.selectedMap.insert(QStringLiteral("Main"), QStringLiteral("gone"));
    norvane::core::Config config = globalState().config();
    config.profiles = {profile};
    globalState().setConfig(config);

    auto& c = connected(QStringLiteral("strict-selection"));
    // The first config is refused for naming a missing proxy and the second goes out with the
    // selection cleared. A third would mean that the retry is not limited to one.
    EXPECT_EQ(link->effectiveConfigs.size(), 2);
    EXPECT_TRUE(currentProfile().selectedMap.isEmpty());
    EXPECT_TRUE(globalState().config().profiles.first().selectedMap.isEmpty());
    EXPECT_EQ(scope.read(groupsProvider)->size(), 3);
    EXPECT_EQ(c.lastAppliedProfileTime(), std::optional<qint64>(profileTime()));
}

TEST_F(AppControllerTest, otherRejectionsAreRaisedWithoutRetry) {
    auto& c = controllerFor(QStringLiteral("error=setupConfig"));
    // Only connects: connected would also apply the profile, which this scenario makes fail before
    // the test can catch it.
    drive(c.connectCore());
    try {
        drive(c.applyProfile(true));
        ADD_FAILURE() << "applied";
    } catch (const CoreConfigException& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("stand-in error")));
    }
    EXPECT_EQ(link->effectiveConfigs.size(), 1);
    // A failed apply records no time, so the profile still counts as not applied when a later
    // start compares the times.
    EXPECT_EQ(c.lastAppliedProfileTime(), std::nullopt);

    // Not silent: shown, not raised, and the overlay is gone again.
    LogCapture log;
    drive(c.applyProfile(false));
    EXPECT_TRUE(
        log.contains(QStringLiteral("applyProfile ===> CoreConfigException: stand-in error")));
    EXPECT_FALSE(scope.read(loadingProvider));
}

// Between its stages an apply checks whether a newer one has begun; if so it ends without an error
// and leaves the rest to that one.
TEST_F(AppControllerTest, aNewerApplySupersedesTheRunningOneBeforeItsNextStage) {
    auto& c = connected();
    const int proxies = received("getProxies");
    TaskProbe<void> first(c.applyCoreConfig());
    TaskProbe<void> second(c.applyCoreConfig());
    ASSERT_TRUE(driveUntil([&] { return first.done() && second.done(); }));
    EXPECT_FALSE(first.failed());
    // Connecting already produced one config, so the two calls together add just one. The same
    // holds for getProxies, which rises by one and not by two.
    EXPECT_EQ(link->effectiveConfigs.size(), 2); // the first stopped after forceGc
    EXPECT_EQ(received("getProxies"), proxies + 1);
}

TEST_F(AppControllerTest, firstTunUseIsAuthorisedThenTheCoreRestartsWithTunOn) {
    auto& c = connected();
    drive(c.updateStatus(true));
    const auto firstCore = service->coreProcessId();
    setPatch([](TolvekConfig& patch) { patch.tun.enable = true; });

    c.updateTolvekConfig();
    // A changed process id alone comes too early: the checks below also need the second config to
    // be out and the lifecycle task to be idle.
    ASSERT_TRUE(driveUntil([&] {
        return link->effectiveConfigs.size() == 2 && service->coreProcessId() != firstCore &&
               !runner.isRunning(norvane::foundation::runner_keys::vpnLifecycle);
    }));
    EXPECT_EQ(commands.argumentLists(norvane::core::CoreHelperInstaller::osascriptProgram).size(),
              1u);
    EXPECT_EQ(received("updateConfig"), 0); // the old core never saw the change
    EXPECT_TRUE(scope.read(realTunEnableProvider));
    EXPECT_TRUE(link->effectiveConfigs.last().tun.enable);
    EXPECT_FALSE(c.restartPending());
    EXPECT_TRUE(started()); // the ticks go on over the new core

    // Authorised now: a later change goes straight to the running core.
    setPatch([](TolvekConfig& patch) { patch.mixedPort = 7999; });
    c.updateTolvekConfig();
    ASSERT_TRUE(
        driveUntil([&] { return received("updateConfig") == 1 && !scope.read(loadingProvider); }));
    EXPECT_EQ(commands.argumentLists(norvane::core::CoreHelperInstaller::osascriptProgram).size(),
              1u);
}

TEST_F(AppControllerTest, aRefusedAuthorisationAppliesWithTunOff) {
    // The refusal must be in place before connecting, because the first apply already wants TUN
    // and asks for authorisation. Code 1 makes the command count as failed.
    commands.answer(norvane::core::CoreHelperInstaller::osascriptProgram, {},
                    norvane::foundation::CommandResult{1, {}, QStringLiteral("User canceled.")});
    setPatch([](TolvekConfig& patch) { patch.tun.enable = true; });
    auto& c = connected();
    EXPECT_FALSE(c.restartPending());
    EXPECT_FALSE(scope.read(realTunEnableProvider));
    ASSERT_EQ(link->effectiveConfigs.size(), 1);
    EXPECT_FALSE(link->effectiveConfigs.first().tun.enable);
    EXPECT_TRUE(scope.read(patchTolvekConfigProvider).tun.enable); // the setting stays
}

TEST_F(AppControllerTest, selectingAProxyClosesConnectionsOnlyWhenTheSettingSaysSo) {
    auto& c = connected();
    // Off first, then on: both rounds send changeProxy but only the second closes connections,
    // hence the counts 2 and 1.
    for (const bool close : {false, true}) {
        auto setting = scope.read(appSettingProvider);
        setting.closeConnections = close;
        scope.set(appSettingProvider, setting);
        drive(c.changeProxy(QStringLiteral("Main"), QStringLiteral("hk")));
    }
    EXPECT_EQ(received("changeProxy"), 2);
    EXPECT_TRUE(waitUntil([&] { return received("closeConnections") == 1; }));

    c.changeProxyDebounced(QStringLiteral("Main"), QStringLiteral("jp"));
    ASSERT_TRUE(
        driveUntil([&] { return (*scope.read(groupsProvider))[1].now == QStringLiteral("jp"); }));
}

// Three taps on nodes within 600 ms: the core hears only of the last one.
TEST_F(AppControllerTest, quickSelectionsReachTheCoreOnce) {
    auto& c = connected();
    // The taps fall at 0, 200 and 400 ms, each within the wait of the one before, so each replaces
    // the pending change. The clock then stands at 600 ms, 200 ms after the last tap.
    for (const char* node : {"hk", "sg", "jp"}) {
        c.changeProxyDebounced(QStringLiteral("Main"), QString::fromLatin1(node));
        clock.advance(200ms);
    }
    ASSERT_TRUE(driveUntil([&] { return received("changeProxy") == 1; }));
    ASSERT_TRUE(
        driveUntil([&] { return (*scope.read(groupsProvider))[1].now == QStringLiteral("jp"); }));
    clock.advance(1s);
    QTest::qWait(50);
    // One request, for the last node.
    EXPECT_EQ(received("changeProxy"), 1);
    // The request data is JSON text held as a string inside JSON, which is why the expected value
    // has escaped quotes.
    EXPECT_EQ(received("changeProxy", R"("{\"group-name\":\"Main\",\"proxy-name\":\"jp\"}")"), 1);
}

TEST_F(AppControllerTest, aFailedCoreStartEndsDisconnectedAndIsReported) {
    auto& c = controllerFor(QStringLiteral("no-connect"));
    LogCapture log;
    // This core never connects, so only the start timeout ends the wait; steps of one second bring
    // the fake clock there quickly.
    EXPECT_THROW(drive(c.restartCore(), 1s), norvane::core::CoreServiceException);
    EXPECT_EQ(scope.read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_TRUE(log.contains(QStringLiteral("message: ")));
    EXPECT_FALSE(scope.read(initProvider));
}

TEST_F(AppControllerTest, aCoreKilledMidRunIsRestartedAndTheProfileReapplied) {
    auto& c = connected();
    drive(c.updateStatus(true));
    const auto firstCore = service->coreProcessId();
    ASSERT_TRUE(firstCore.has_value());
    const auto startTime = globalState().startTime;

    ::kill(static_cast<pid_t>(*firstCore), SIGKILL);
    // While the core is down its process id may be empty, which also differs from firstCore. The
    // second config and the idle lifecycle task are what show that the recovery is complete.
    ASSERT_TRUE(driveUntil([&] {
        return service->coreProcessId() != firstCore && link->effectiveConfigs.size() == 2 &&
               !runner.isRunning(norvane::foundation::runner_keys::vpnLifecycle);
    }));
    EXPECT_EQ(scope.read(coreStatusProvider), CoreStatus::connected);
    EXPECT_TRUE(started());
    EXPECT_EQ(globalState().startTime, startTime); // the run time goes on counting
    const auto samples = scope.read(trafficsProvider)->size();
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return scope.read(trafficsProvider)->size() > samples; }));
}

// The ticks go on after each recovery, so every new core gets the fatal request too and the
// attempts have to be counted. After the third the app ends as after a normal stop: no run time,
// no start time, no tick timer.
TEST_F(AppControllerTest, aCoreThatKeepsDyingEndsInTheStopPathWithAMessage) {
    // Every core dies at its first traffic request.
    auto& c = connected(QStringLiteral("exit=getTraffic"));
    LogCapture log;
    drive(c.updateStatus(true));
    ASSERT_TRUE(driveUntil([&] { return !started(); }, 50ms));
    EXPECT_TRUE(log.contains(QStringLiteral("restarting it (3 of 3)")));
    EXPECT_FALSE(log.contains(QStringLiteral("restarting it (4 of")));
    EXPECT_TRUE(log.contains(QStringLiteral("could not be restarted")));
    EXPECT_EQ(scope.read(runTimeProvider), std::nullopt);
    EXPECT_FALSE(globalState().startTime.has_value());
    EXPECT_EQ(globalState().updateTaskRunner(), nullptr);
    EXPECT_NE(scope.read(coreStatusProvider), CoreStatus::connected);
}

TEST_F(AppControllerTest, stoppingWhileTheCoreIsDownDoesNotWaitForIt) {
    auto& c = connected();
    drive(c.updateStatus(true));
    globalState().coreRestarting = true; // no recovery: the core stays down
    drive(core->stopCore());
    ASSERT_NE(service->state(), norvane::core::CoreConnectionState::ready);

    // Measured on the fake clock, which moves while the task is driven: a stop that waited for the
    // core would use up the whole startTimeout.
    const qint64 before = clock.nowMicros();
    drive(c.updateStatus(false));
    EXPECT_FALSE(started());
    EXPECT_EQ(globalState().updateTaskRunner(), nullptr);
    EXPECT_LT(clock.nowMicros() - before, norvane::core::CoreService::startTimeout.count());
}

TEST_F(AppControllerTest, aCrashDuringARequestedRestartIsNotReported) {
    auto& c = connected();
    LogCapture log;
    globalState().coreRestarting = true;
    // The handler is called directly with the flag set. This one disconnect uses the flag up, so
    // the same call further down counts as unrequested.
    drive(c.onCoreDisconnected(QStringLiteral("socket done")));
    EXPECT_FALSE(log.contains(QStringLiteral("message: socket done")));
    EXPECT_FALSE(globalState().coreRestarting);
    EXPECT_EQ(scope.read(coreStatusProvider), CoreStatus::disconnected);

    // Unrequested while stopped: reported, and no restart is tried.
    drive(c.onCoreDisconnected(QStringLiteral("socket done")));
    EXPECT_TRUE(log.contains(QStringLiteral("message: socket done")));
    EXPECT_FALSE(log.contains(QStringLiteral("restarting it")));
}

} // namespace
