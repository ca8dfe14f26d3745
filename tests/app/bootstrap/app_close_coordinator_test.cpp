/*
 * Checks the shutdown sequence at two levels. The first fixture keeps the standard step list but
 * swaps each action for a scripted one on a fake clock, which tests order, time-outs, joined
 * requests and what is logged or reported. The second runs the real step actions against a fake
 * command runner, a temporary directory and a substitute host channel. Both collect warnings and
 * user reports in a shared record, and the tests compare it after close() has finished. A failed
 * or timed-out step must not stop the steps after it.
 */
#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/single_instance_lock.h"
#include "foundation/log/message_queue.h"
#include "support/fake_command_runner.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::foundation::FakeClock;
using norvane::foundation::LogLevel;
using norvane::test::OperationScript;
using norvane::test::TaskProbe;
using Mode = OperationScript::Mode;
using namespace std::chrono_literals;

namespace {

// The expected order of the steps. The names double as the script's operation names, so the
// script's call order can be compared with this list directly.
const QStringList kSteps = {"stop-new-operations",   "save-preferences",  "stop-vpn-core",
                            "restore-proxy-dns",     "close-socket-http", "release-lock",
                            "allow-native-terminate"};

// Logs and user reports of one coordinator.
struct Output {
    QStringList warnings;
    QStringList reports;
};

class CloseCoordinatorTest : public ::testing::Test {
protected:
    // The callbacks hold their own reference to the record, so they stay valid however long the
    // coordinator lives. Messages below or above warning level are dropped, which lets the tests
    // compare the warnings exactly.
    std::unique_ptr<AppCloseCoordinator> make(QList<CloseStep> steps) {
        auto out = output;
        return std::make_unique<AppCloseCoordinator>(
            std::move(steps), [out](const QString& text) { out->reports << text; },
            [out](const QString& text, LogLevel level) {
                if (level == LogLevel::warning)
                    out->warnings << text;
            },
            &clock);
    }

    // The standard steps, each running the scripted operation of its name.
    QList<CloseStep> scriptedSteps() {
        // Names, limits and criticality come from the real list, and only the actions are
        // replaced. The empty services are therefore not used by the scripted tests.
        QList<CloseStep> steps = closeSteps({});
        for (CloseStep& step : steps)
            step.action = script.op(step.name);
        return steps;
    }

    FakeClock clock;
    norvane::foundation::Clock::Override useClock{clock};
    OperationScript script;
    std::shared_ptr<Output> output = std::make_shared<Output>();
};

} // namespace

// Pins the table of steps itself, without running it. A changed limit or a step that gains or
// loses its critical mark shows up here first.
TEST_F(CloseCoordinatorTest, TheStepsTheirOrderTimeOutsAndCriticality) {
    const QList<CloseStep> steps = closeSteps({});
    QStringList names;
    QList<qint64> seconds;
    QStringList critical;
    for (const auto& step : steps) {
        names << step.name;
        // The cast cuts off fractions, so a limit of 2500 ms would read as 2.
        seconds << std::chrono::duration_cast<std::chrono::seconds>(step.timeout).count();
        if (step.critical)
            critical << step.name;
    }
    EXPECT_EQ(names, kSteps);
    // Added up, the limits bound the whole shutdown at 45 s when each step has to be cut: 2 + 5 +
    // 15 + 10 + 5 + 3 + 5.
    EXPECT_EQ(seconds, (QList<qint64>{2, 5, 15, 10, 5, 3, 5}));
    EXPECT_EQ(critical, QStringList({"stop-vpn-core", "restore-proxy-dns"}));
}

// Two parts of the program may ask to quit at about the same time. The second request must wait
// for the sequence already under way, and one made after the end must finish at once without
// running a step again.
TEST_F(CloseCoordinatorTest, TwoQuitRequestsRunTheStepsOnceInOrder) {
    script.set(QStringLiteral("save-preferences"), Mode::hang);
    auto coordinator = make(scriptedSteps());
    TaskProbe<void> tray(coordinator->close());
    // Raised before the first step runs, so a start asked for in the same turn is refused.
    EXPECT_TRUE(coordinator->isClosing());
    TaskProbe<void> host(coordinator->close());
    script.release(QStringLiteral("save-preferences"));
    clock.flush();
    EXPECT_TRUE(tray.done());
    EXPECT_TRUE(host.done());
    EXPECT_EQ(script.order(), kSteps);

    // No flush follows this call: a finished close has nothing left to wait for.
    TaskProbe<void> later(coordinator->close());
    EXPECT_TRUE(later.done());
    EXPECT_EQ(script.order(), kSteps);
    EXPECT_TRUE(output->warnings.isEmpty());
}

TEST_F(CloseCoordinatorTest, ACoreThatDoesNotStopIsCutAtItsTimeOutAndTheRestoreStillRuns) {
    script.set(QStringLiteral("stop-vpn-core"), Mode::hang);
    auto coordinator = make(scriptedSteps());
    TaskProbe<void> closing(coordinator->close());
    // The two steps before the core take no time on the fake clock, so the 15 s limit starts at 0.
    // One millisecond short of it the restore must not have begun, because the steps run strictly
    // one after another.
    clock.advance(14999ms);
    EXPECT_FALSE(script.order().contains(QStringLiteral("restore-proxy-dns")));
    clock.advance(1ms);
    EXPECT_TRUE(closing.done());
    EXPECT_EQ(script.order(), kSteps);
    // The time-out of a critical step appears twice: as a warning in the log and as a report that
    // tells the user what may be left undone.
    EXPECT_EQ(output->warnings, QStringList({"AppCloseCoordinator: step \"stop-vpn-core\" timed "
                                             "out after 0:00:15.000000"}));
    EXPECT_EQ(output->reports,
              QStringList({"App shutdown: critical step \"stop-vpn-core\" timed out after "
                           "0:00:15.000000 -- system network settings may not have been fully "
                           "restored."}));
}

// Combines two ordinary problems with a critical one. Each of the three gives a warning, but the
// user report is kept for the step that affects the system's network settings.
TEST_F(CloseCoordinatorTest, OnlyACriticalFailureIsReportedToTheUser) {
    script.set(QStringLiteral("save-preferences"), Mode::fail);
    script.set(QStringLiteral("close-socket-http"), Mode::hang);
    script.set(QStringLiteral("restore-proxy-dns"), Mode::fail);
    auto coordinator = make(scriptedSteps());
    TaskProbe<void> closing(coordinator->close());
    // The two failing steps end at once, so the full 5 s go to close-socket-http and reach exactly
    // its limit.
    clock.advance(5s);
    EXPECT_TRUE(closing.done());
    EXPECT_EQ(script.order(), kSteps);
    // Warnings follow the order of the steps, not the order in which the script was set up above.
    EXPECT_EQ(output->warnings,
              QStringList({"AppCloseCoordinator: step \"save-preferences\" failed: "
                           "AppError(SCRIPTED): save-preferences failed",
                           "AppCloseCoordinator: step \"restore-proxy-dns\" failed: "
                           "AppError(SCRIPTED): restore-proxy-dns failed",
                           "AppCloseCoordinator: step \"close-socket-http\" timed out after "
                           "0:00:05.000000"}));
    EXPECT_EQ(output->reports,
              QStringList({"App shutdown: critical step \"restore-proxy-dns\" failed: "
                           "AppError(SCRIPTED): restore-proxy-dns failed -- system network "
                           "settings may not have been fully restored."}));
}

// Passes empty report and log callbacks, so the coordinator falls back to its defaults: the
// application log and the active message queue.
TEST_F(CloseCoordinatorTest, ByDefaultACriticalFailureIsLoggedAndShownToTheUser) {
    norvane::foundation::MessageManagerState messages(&clock);
    norvane::foundation::MessageManagerState::setActive(&messages);
    norvane::test::LogCapture log;
    script.set(QStringLiteral("restore-proxy-dns"), Mode::fail);
    AppCloseCoordinator coordinator(scriptedSteps(), {}, {}, &clock);
    TaskProbe<void> closing(coordinator.close());
    // The active queue is a local object, so it is withdrawn before the checks. A failed ASSERT
    // returns from the test early and would otherwise leave the pointer to a destroyed queue. The
    // messages can still be read from the object itself.
    norvane::foundation::MessageManagerState::setActive(nullptr);
    EXPECT_TRUE(closing.done());
    const QString report = QStringLiteral(
        "App shutdown: critical step \"restore-proxy-dns\" failed: AppError(SCRIPTED): "
        "restore-proxy-dns failed -- system network settings may not have been fully restored.");
    // Looks at the first two lines alone. The step's warning comes before the report, and the
    // report has the same text in the log as in the message queue.
    EXPECT_EQ(log.lines.mid(0, 2),
              QStringList({"[APP] AppCloseCoordinator: step \"restore-proxy-dns\" "
                           "failed: AppError(SCRIPTED): restore-proxy-dns failed",
                           "[APP] " + report}));
    ASSERT_EQ(messages.visible().size(), 1);
    EXPECT_EQ(messages.visible().first().text, report);
}

// An action can fail in two ways, by throwing when it is called or through the task it returned,
// and the coordinator has to handle both as a failed step.
TEST_F(CloseCoordinatorTest, AnActionThatThrowsBeforeItStartsIsAFailureAndAnOwnTimeOutIsToo) {
    // The first lambda has no co_return or co_await, so it is an ordinary function and throws
    // before any task exists. A coordinator that guarded just the await would let this exception
    // escape.
    QList<CloseStep> steps = {
        {QStringLiteral("throws"), false, 1s,
         []() -> QCoro::Task<> { throw std::runtime_error("at once"); }},
        {QStringLiteral("times-out-itself"), false, 1s,
         []() -> QCoro::Task<> {
             // The co_return after the throw is not reached, but it makes the lambda a coroutine,
             // so the exception is delivered through the task.
             throw norvane::foundation::TimeoutError(QStringLiteral("its own"));
             co_return;
         }},
    };
    auto coordinator = make(steps);
    TaskProbe<void> closing(coordinator->close());
    EXPECT_TRUE(closing.done());
    ASSERT_EQ(output->warnings.size(), 2);
    EXPECT_EQ(output->warnings[0],
              QStringLiteral("AppCloseCoordinator: step \"throws\" failed: at once"));
    // The text must say failed, not timed out: an action's own TimeoutError is not the
    // coordinator's limit, and the clock has not moved towards the 1 s allowed here.
    EXPECT_TRUE(output->warnings[1].startsWith(
        QStringLiteral("AppCloseCoordinator: step \"times-out-itself\" failed: ")));
}

// Covers both forms of the text. With an exception the error part is its message, here boom; with
// an empty exception pointer that part is left out altogether.
TEST_F(CloseCoordinatorTest, ResultTextForm) {
    const CloseStepResult failed{QStringLiteral("restore-proxy-dns"), true,
                                 CloseStepOutcome::failure,
                                 std::make_exception_ptr(std::runtime_error("boom"))};
    EXPECT_EQ(failed.toString(), QStringLiteral("CloseStepResult(restore-proxy-dns, critical: "
                                                "true, CloseStepOutcome.failure, error: boom)"));
    const CloseStepResult passed{
        QStringLiteral("release-lock"), false, CloseStepOutcome::success, {}};
    EXPECT_EQ(passed.toString(), QStringLiteral("CloseStepResult(release-lock, critical: false, "
                                                "CloseStepOutcome.success)"));
}

// The real step actions on fakes of what they reach.
class CloseStepActionsTest : public ::testing::Test {
protected:
    static QCoro::Task<bool> answer(bool saved) { co_return saved; }
    static QCoro::Task<QString> givePath(QString path) { co_return path; }
    // Stands in for the native host and notes the method asked for. The list and the name are
    // taken by value so that the coroutine frame owns them.
    static QCoro::Task<> noteTerminate(std::shared_ptr<QStringList> calls, QString method) {
        calls->append(method);
        co_return;
    }

    // A coordinator over the real steps whose warnings and reports land in `output`.
    std::unique_ptr<AppCloseCoordinator> coordinatorFor(CloseServices services) {
        auto out = output;
        return std::make_unique<AppCloseCoordinator>(
            closeSteps(std::move(services)), [out](const QString& text) { out->reports << text; },
            [out](const QString& text, LogLevel level) {
                if (level == LogLevel::warning)
                    out->warnings << text;
            });
    }

    QTemporaryDir dir;
    std::shared_ptr<QStringList> hostCalls = std::make_shared<QStringList>();
    NativeWindowChannel channel;
    std::shared_ptr<Output> output = std::make_shared<Output>();
};

// Two real failures in one shutdown: a refused save and a restore record that cannot be parsed.
// The last step must still reach the host.
TEST_F(CloseStepActionsTest, ADamagedDnsRecordFailsTheRestoreAndTheExitGoesOn) {
    QFile record(dir.filePath(QStringLiteral("macos_dns_restore.json")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("{not json");
    // Closed before the shutdown starts, so that the damaged text is on disk when the restore step
    // reads it.
    record.close();
    auto runner = std::make_shared<norvane::test::FakeCommandRunner>();
    CloseServices services;
    services.savePreferences = [] { return answer(false); };
    services.network = std::make_shared<norvane::system::SystemNetwork>(
        norvane::system::SystemNetwork::forMacOS(runner, dir.path()));
    services.channel = &channel;
    channel.setHost([calls = hostCalls](QString method) { return noteTerminate(calls, method); });

    auto coordinator = coordinatorFor(services);
    norvane::test::await(coordinator->close());

    const QStringList* warnings = &output->warnings;
    const QStringList* reports = &output->reports;
    // Exactly two warnings also means that the other steps pass although their services were left
    // unset.
    ASSERT_EQ(warnings->size(), 2);
    // A save the store refused is not taken for a success.
    EXPECT_TRUE(warnings->at(0).startsWith(
        QStringLiteral("AppCloseCoordinator: step \"save-preferences\" failed: ")));
    EXPECT_TRUE(warnings->at(1).startsWith(
        QStringLiteral("AppCloseCoordinator: step \"restore-proxy-dns\" failed: ")));
    ASSERT_EQ(reports->size(), 1);
    EXPECT_TRUE(reports->at(0).startsWith(
        QStringLiteral("App shutdown: critical step \"restore-proxy-dns\" failed: ")));
    // The termination request is made once, and after the critical failure.
    EXPECT_EQ(*hostCalls, QStringList{QStringLiteral("terminateApplication")});
}

// The lock is created but not acquired, as after a start that failed to get it. Releasing it must
// succeed at once rather than wait for its limit or fail the step.
TEST_F(CloseStepActionsTest, AShutdownAfterAStartWithoutTheLockPassesItAtOnce) {
    SingleInstanceLock lock(
        [p = dir.filePath(QStringLiteral("Norvane.lock"))] { return givePath(p); });
    int releases = 0;
    CloseServices services;
    services.windowServiceExists = true;
    // Counts the calls, so the second half can show that the step leaves the lock alone when there
    // is no window service.
    services.releaseLock = [&lock, &releases] {
        ++releases;
        return lock.release();
    };
    services.channel = &channel;
    channel.setHost([calls = hostCalls](QString method) { return noteTerminate(calls, method); });
    auto coordinator = coordinatorFor(services);
    TaskProbe<void> closing(coordinator->close());
    EXPECT_TRUE(closing.done());
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(output->warnings.isEmpty());

    // Without a window service the lock step does not touch the lock; without a host the last
    // step fails and is only logged.
    services.windowServiceExists = false;
    services.channel = nullptr;
    // The process-wide channel is emptied as well, so that the last step finds no host there
    // either.
    NativeWindowChannel::instance().setHost({});
    auto second = coordinatorFor(services);
    TaskProbe<void> secondClosing(second->close());
    EXPECT_TRUE(secondClosing.done());
    EXPECT_EQ(releases, 1);
    // Both coordinators write to the same record. It was empty after the first shutdown, so this
    // one warning comes from the second.
    ASSERT_EQ(output->warnings.size(), 1);
    EXPECT_TRUE(output->warnings.at(0).startsWith(
        QStringLiteral("AppCloseCoordinator: step \"allow-native-terminate\" failed: ")));
}
