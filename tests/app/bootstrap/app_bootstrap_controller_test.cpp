/*
 * Drives the bootstrap controller on a fake clock and checks the published state, the recorded
 * event lines and the order of calls. The fixture turns each dependency into a named entry of one
 * script, so a test can make an operation fail or hang, start a run, and then flush or advance the
 * clock to let the work move on. A parameterised suite takes one failure per row and checks where
 * the retry resumes. The last fixture uses real lock files in a temporary directory instead of the
 * scripted lock.
 */
#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/bootstrap_codes.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/single_instance_lock.h"
#include "support/task_driver.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::foundation::FakeClock;
using norvane::test::EventRecorder;
using norvane::test::OperationScript;
using norvane::test::TaskProbe;
using Mode = OperationScript::Mode;
using namespace std::chrono_literals;

namespace {

// Gives a scripted operation, which has no result of its own, the int result the version
// dependency needs. A failure or a hang of the operation passes through the co_await, so the
// version is then not returned. Both parameters are taken by value because the coroutine frame
// must own them after the calling lambda has returned.
QCoro::Task<int> giveVersion(std::function<QCoro::Task<>()> op, int version) {
    auto running = op();
    co_await std::move(running);
    co_return version;
}

class BootstrapControllerTest : public ::testing::Test {
protected:
    BootstrapDependencies dependencies() {
        BootstrapDependencies deps;
        deps.resolvePaths = script.op(QStringLiteral("paths"));
        deps.osMajorVersion = [version = script.op(QStringLiteral("version"))] {
            return giveVersion(version, 14);
        };
        deps.acquireInstanceLock = script.op(QStringLiteral("lock"));
        // The version is noted before the scripted operation starts, so the list shows what was
        // passed in even when that operation fails or hangs. The list is shared, so the lambda
        // keeps it alive for as long as the controller holds the dependencies.
        deps.initGlobalState = [init = script.op(QStringLiteral("globalState")),
                                seen = seenVersions](int version) {
            seen->append(version);
            return init();
        };
        deps.setUpWindow = [window = script.op(QStringLiteral("window"))](int) { return window(); };
        deps.showEmergencyWindow = script.op(QStringLiteral("emergency"));
        return deps;
    }

    // The controller gets plain pointers to the event log and the clock. Both are fixture members,
    // so they outlive a controller held by a test body, and also work that is still running after
    // that controller is gone.
    std::unique_ptr<AppBootstrapController> makeController() {
        return std::make_unique<AppBootstrapController>(dependencies(), BootstrapTimeouts{},
                                                        &events.log, &clock);
    }

    FakeClock clock;
    // Declared after the clock it refers to, so it is destroyed first and the override does not
    // outlast its clock.
    norvane::foundation::Clock::Override useClock{clock};
    OperationScript script;
    EventRecorder events;
    std::shared_ptr<QList<int>> seenVersions = std::make_shared<QList<int>>();
};

} // namespace

TEST_F(BootstrapControllerTest, ACleanStartRecordsTheStagesInOrderAndEndsReady) {
    auto controller = makeController();
    EXPECT_EQ(controller->state(), AppBootstrapState{});

    controller->firstFrame();
    clock.flush();

    // Binding has a success line but no started line, and the lock has no line of its own although
    // the script shows that it ran.
    EXPECT_EQ(events.lines(),
              QStringList({"binding success", "paths started", "paths success", "version started",
                           "version success", "globalState started", "globalState success",
                           "window started", "window success"}));
    EXPECT_EQ(controller->state(),
              (AppBootstrapState{AppBootstrapPhase::ready, AppBootstrapStage::completed,
                                 std::nullopt, false, std::nullopt}));
    // The lock is held before anything touches local state.
    EXPECT_EQ(script.order(), QStringList({"paths", "version", "lock", "globalState", "window"}));
    EXPECT_EQ(*seenVersions, QList<int>{14});
    EXPECT_EQ(script.calls(QStringLiteral("emergency")), 0);

    // The indexes follow the nine lines above: 0 is binding, 2 is paths success, 4 is version
    // success and 8 is window success. The build is unknown until the version stage has succeeded,
    // and that stage's own success line already carries 14. Binding has no duration, while paths
    // took 0 ms because a flush does not move the fake clock.
    const auto& all = *events.events;
    EXPECT_EQ(all[0].build, QStringLiteral("unknown"));
    EXPECT_FALSE(all[0].durationMs.has_value());
    EXPECT_EQ(all[2].durationMs, 0);
    EXPECT_EQ(all[4].build, QStringLiteral("14"));
    EXPECT_EQ(all[8].build, QStringLiteral("14"));
}

// One row of the failure suite. The failing operation and the stage are separate fields because
// they can differ: a failed lock is shown under the globalState stage.
struct FailureCase {
    const char* name;
    const char* failing;     // the operation that fails once
    AppBootstrapStage stage; // the stage that shows it
    const char* code;
    QStringList callsAfterRetry; // operations run by the retry, in order
};

class StageFailureTest : public BootstrapControllerTest,
                         public ::testing::WithParamInterface<FailureCase> {};

// Runs once into the failure, checks the state, the last event and the emergency window, then
// repairs the operation and retries. The calls made by the retry show which stages were kept from
// the first run and which were repeated.
TEST_P(StageFailureTest, ShowsTheCodeAndTheRetryResumesAtThatStage) {
    const FailureCase& c = GetParam();
    const QString failing = QString::fromLatin1(c.failing);
    // The lock fails with its own exception type, carrying the corrupt result, where the other
    // operations use the script's general failure.
    if (failing == u"lock")
        script.failWith(failing, [] {
            return std::make_exception_ptr(
                SingleInstanceLockException::forResult(SingleInstanceLockResult::corrupt));
        });
    else
        script.set(failing, Mode::fail);
    auto controller = makeController();

    TaskProbe<void> first(controller->run());
    clock.flush();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(controller->state(),
              (AppBootstrapState{AppBootstrapPhase::failed, c.stage, QString::fromLatin1(c.code),
                                 true, std::nullopt}));
    // The stage failure has to be the last line, so an emergency window that opens without trouble
    // leaves no line after it.
    EXPECT_EQ(events.lines().last(),
              QString::fromLatin1(boost::describe::enum_to_string(c.stage, "?")) +
                  QStringLiteral(" failure ") + QString::fromLatin1(c.code));
    // Whatever failed, the window is shown so the failure can be seen and retried.
    EXPECT_EQ(script.calls(QStringLiteral("emergency")), 1);

    script.set(failing, Mode::succeed);
    // Marks the end of the first run's calls, so that the comparison below sees just those of the
    // retry. After a failed version, for example, the retry must begin with version and not repeat
    // paths.
    const qsizetype before = script.order().size();
    controller->retry();
    clock.flush();
    EXPECT_EQ(script.order().mid(before), c.callsAfterRetry);
    EXPECT_TRUE(controller->isReady());
}

// The GlobalState row expects the lock again before the local state: both belong to one stage, and
// a retry repeats the stage from its start. The Window row expects a single call, as the earlier
// stages are kept. The last argument names each case after its row.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageFailureTest,
    ::testing::Values(
        FailureCase{"Paths",
                    "paths",
                    AppBootstrapStage::paths,
                    "BOOTSTRAP_PATHS_UNAVAILABLE",
                    {"paths", "version", "lock", "globalState", "window"}},
        FailureCase{"Version",
                    "version",
                    AppBootstrapStage::version,
                    "BOOTSTRAP_VERSION_UNAVAILABLE",
                    {"version", "lock", "globalState", "window"}},
        FailureCase{"GlobalState",
                    "globalState",
                    AppBootstrapStage::globalState,
                    "BOOTSTRAP_LOCAL_STATE_INVALID",
                    {"lock", "globalState", "window"}},
        // A lock that cannot be taken keeps the window set-up's code, and no local state is read.
        FailureCase{"Lock",
                    "lock",
                    AppBootstrapStage::globalState,
                    "BOOTSTRAP_WINDOW_UNAVAILABLE",
                    {"lock", "globalState", "window"}},
        FailureCase{"Window",
                    "window",
                    AppBootstrapStage::window,
                    "BOOTSTRAP_WINDOW_UNAVAILABLE",
                    {"window"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a stage that outlives its limit twice and then finishes. The operation must not be
// started a second time while the first call is still pending, or two look-ups would run side by
// side.
TEST_F(BootstrapControllerTest, ATimedOutStageIsAwaitedByTheRetryInsteadOfRunningTwice) {
    script.set(QStringLiteral("paths"), Mode::hang);
    auto controller = makeController();
    controller->retry();
    // The limit is 10 s. At 9999 ms the stage is still waiting, and the next millisecond fails it,
    // with a recorded duration of exactly 10000 ms.
    clock.advance(9999ms);
    EXPECT_EQ(controller->state().phase, AppBootstrapPhase::initializing);
    clock.advance(1ms);
    EXPECT_EQ(controller->state(),
              (AppBootstrapState{AppBootstrapPhase::failed, AppBootstrapStage::paths,
                                 bootstrap_codes::pathsUnavailable, true, std::nullopt}));
    EXPECT_EQ(events.events->last().durationMs, 10000);

    // The first look-up is still running: the retry waits for it, bounded again.
    controller->retry();
    clock.flush();
    EXPECT_EQ(controller->state().phase, AppBootstrapPhase::initializing);
    // The second limit is counted from the retry, not from the first start: the flush above left
    // the phase at initializing, and it takes another full 10 s to fail again.
    clock.advance(10s);
    EXPECT_EQ(controller->state().errorCode, bootstrap_codes::pathsUnavailable);
    EXPECT_EQ(script.calls(QStringLiteral("paths")), 1);

    controller->retry();
    clock.flush();
    // Completes the one call made at the beginning. The third run is waiting on it, takes its
    // result and goes on to ready, so the count stays at 1.
    script.release(QStringLiteral("paths"));
    clock.flush();
    EXPECT_EQ(script.calls(QStringLiteral("paths")), 1);
    EXPECT_TRUE(controller->isReady());
}

// The counterpart of the joined retry: once the pending call has ended in a failure there is
// nothing left to wait for, so the retry must make a new call.
TEST_F(BootstrapControllerTest, AnOperationThatFailedAfterItsTimeOutRunsAfreshOnRetry) {
    script.set(QStringLiteral("version"), Mode::hang);
    auto controller = makeController();
    controller->retry();
    clock.advance(10s);
    // The hung call is ended with an error after the stage has timed out and before the retry. The
    // mode is changed afterwards, so that it applies to the next call.
    script.release(QStringLiteral("version"),
                   std::make_exception_ptr(std::runtime_error("late failure")));
    script.set(QStringLiteral("version"), Mode::succeed);
    controller->retry();
    clock.flush();
    EXPECT_EQ(script.calls(QStringLiteral("version")), 2);
    EXPECT_TRUE(controller->isReady());
}

// Three requests arrive while the run cannot get past globalState. They must share that run: both
// probes finish, and paths and window are each called once.
TEST_F(BootstrapControllerTest, RunWhileARunIsInFlightJoinsIt) {
    script.set(QStringLiteral("globalState"), Mode::hang);
    auto controller = makeController();
    TaskProbe<void> first(controller->run());
    TaskProbe<void> second(controller->run());
    controller->retry();
    clock.flush();
    script.release(QStringLiteral("globalState"));
    clock.flush();
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(second.done());
    EXPECT_EQ(script.calls(QStringLiteral("paths")), 1);
    EXPECT_EQ(script.calls(QStringLiteral("window")), 1);
    EXPECT_TRUE(controller->isReady());
}

// Destroys the controller while globalState is pending. The failure that arrives later is still
// written to the log, which belongs to the fixture, but the next stage is not started.
TEST_F(BootstrapControllerTest, ADetachedControllerStopsButStillRecordsTheRunningFailure) {
    script.set(QStringLiteral("globalState"), Mode::hang);
    auto controller = makeController();
    controller->retry();
    clock.flush();
    controller.reset();
    script.release(QStringLiteral("globalState"), std::make_exception_ptr(std::runtime_error("x")));
    clock.flush();
    EXPECT_EQ(events.lines().last(),
              QStringLiteral("globalState failure BOOTSTRAP_LOCAL_STATE_INVALID"));
    EXPECT_EQ(script.calls(QStringLiteral("window")), 0);
}

// The second failure is logged under the window stage with a code of its own and without a
// duration. The state keeps the code of the first failure, since that is the one the user can
// retry.
TEST_F(BootstrapControllerTest, AFailedEmergencyWindowIsRecordedAndTheFailureStays) {
    script.set(QStringLiteral("window"), Mode::fail);
    script.set(QStringLiteral("emergency"), Mode::fail);
    auto controller = makeController();
    controller->retry();
    clock.flush();
    const QStringList lines = events.lines();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              QStringList({"window failure BOOTSTRAP_WINDOW_UNAVAILABLE",
                           "window failure BOOTSTRAP_EMERGENCY_WINDOW_FAILED"}));
    EXPECT_FALSE(events.events->last().durationMs.has_value());
    EXPECT_EQ(controller->state().errorCode, bootstrap_codes::windowUnavailable);
}

TEST_F(BootstrapControllerTest, TheScreenPropertiesFollowTheState) {
    script.set(QStringLiteral("version"), Mode::fail);
    auto controller = makeController();
    int changes = 0;
    // Counts the signals from before the start, so each published change of this run is included.
    QObject::connect(controller.get(), &AppBootstrapController::stateChanged, [&] { ++changes; });
    controller->retry();
    clock.flush();
    EXPECT_EQ(controller->phaseName(), QStringLiteral("failed"));
    EXPECT_EQ(controller->stageName(), QStringLiteral("version"));
    EXPECT_EQ(controller->errorCodeText(), bootstrap_codes::versionUnavailable);
    EXPECT_TRUE(controller->retryable());
    EXPECT_EQ(changes, 3); // paths, version, failed
}

// The lock against real files: another holder, and a directory where the file should be.
class InstanceLockStageTest : public ::testing::Test {
protected:
    QString lockPath() const { return dir.path() + QStringLiteral("/Norvane.lock"); }
    static QCoro::Task<QString> give(QString path) { co_return path; }
    SingleInstanceLock::PathProvider path() {
        // The path is copied into the closure, so the provider does not depend on the fixture
        // object.
        return [p = lockPath()] { return give(p); };
    }
    QTemporaryDir dir;
};

// Two lock objects on the same path compete even inside one process, so no second program is
// needed. The exit function is replaced by one that notes the status; the list comparison also
// proves that it was called once.
TEST_F(InstanceLockStageTest, AnotherHolderEndsTheProcessWithStatusZero) {
    SingleInstanceLock first(path());
    ASSERT_EQ(norvane::test::await(first.acquire()), SingleInstanceLockResult::acquired);
    SingleInstanceLock second(path());
    QList<int> exits;
    TaskProbe<void> probe(acquireOrExit(second, [&](int status) { exits << status; }));
    ASSERT_TRUE(norvane::test::waitUntil([&] { return probe.done(); }));
    EXPECT_EQ(exits, QList<int>{0});
}

// A path that cannot be locked is a failure to show, not a sign of another instance, so the exit
// function must not be called.
TEST_F(InstanceLockStageTest, ADirectoryAtTheLockPathFailsWithTheWindowCode) {
    ASSERT_TRUE(QDir().mkpath(lockPath()));
    // This clock is not advanced, so no stage can time out while the lock works on real files. The
    // wait below therefore depends on real events alone.
    FakeClock clock;
    EventRecorder events;
    SingleInstanceLock lock(path());
    BootstrapDependencies deps;
    // Just the version and the lock are supplied. The run has to reach the lock stage with the
    // other dependencies unset.
    deps.osMajorVersion = []() -> QCoro::Task<int> { co_return 14; };
    deps.acquireInstanceLock = [&lock] { return acquireOrExit(lock, [](int) { FAIL(); }); };
    AppBootstrapController controller(deps, {}, &events.log, &clock);
    TaskProbe<void> run(controller.run());
    ASSERT_TRUE(norvane::test::waitUntil([&] { return run.done(); }));
    EXPECT_EQ(controller.state().errorCode, bootstrap_codes::windowUnavailable);
    // The lock must leave whatever occupies its path in place rather than remove it to make room.
    EXPECT_TRUE(QDir(lockPath()).exists());
}
