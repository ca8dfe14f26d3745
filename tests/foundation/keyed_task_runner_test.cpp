/*
 * Runs scripted steps through a keyed task runner on a fake clock and checks which submissions
 * start and what result each caller gets. Scripted steps log their start and end to the fixture's
 * trace and sleep on the fake clock, so they end only when a test advances it. Within one key a
 * newer submission supersedes older ones, whether they are waiting or running, while different
 * keys do not hold each other up.
 */
#include "foundation/async/keyed_task_runner.h"
#include "foundation/errors/app_error.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::TaskProbe;

namespace {

struct Scripted {
    FakeClock& clock;
    QStringList& trace;
    QString name;
    Micros length;
    bool fail = false;

    KeyedTaskRunner::Step step() const {
        // The copy of Scripted keeps name, length and fail valid after the temporary is gone,
        // while clock and trace still refer to the fixture. The coroutine reads them through the
        // lambda object, so that object must live until the step ends.
        return [*this](TaskTicket) -> QCoro::Task<> {
            trace << name + QStringLiteral(":start");
            co_await clock.sleep(length);
            trace << name + QStringLiteral(":end");
            if (fail)
                throw AppError(QStringLiteral("STEP_FAILED"), name);
        };
    }
};

class KeyedTaskRunnerTest : public ::testing::Test {
protected:
    FakeClock clock;
    Clock::Override use{clock};
    KeyedTaskRunner runner;
    QStringList trace;
    Scripted step(const QString& name, Micros length = 100ms, bool fail = false) {
        return Scripted{clock, trace, name, length, fail};
    }
};

// A runs from 0 to 100 ms and C from 100 to 200 ms; B is replaced while waiting, so it never
// appears in the trace.
TEST_F(KeyedTaskRunnerTest, LatestWinsWhileOneRuns) {
    TaskProbe<TaskResult> a(runner.run(runner_keys::vpnLifecycle, step("A").step()));
    EXPECT_EQ(trace, QStringList{"A:start"}) << "A starts at once";
    TaskProbe<TaskResult> b(runner.run(runner_keys::vpnLifecycle, step("B").step()));
    TaskProbe<TaskResult> c(runner.run(runner_keys::vpnLifecycle, step("C").step()));

    ASSERT_TRUE(b.done());
    EXPECT_TRUE(b.get().isSuperseded()) << "B was waiting when C arrived";
    EXPECT_FALSE(a.done());

    clock.advance(100ms);
    ASSERT_TRUE(a.done());
    EXPECT_TRUE(a.get().isSuperseded()) << "A succeeded but a newer generation exists";
    clock.advance(100ms);
    ASSERT_TRUE(c.done());
    EXPECT_TRUE(c.get().isSuccess());
    EXPECT_EQ(trace, (QStringList{"A:start", "A:end", "C:start", "C:end"}));
    EXPECT_FALSE(runner.isRunning(runner_keys::vpnLifecycle));
}

TEST_F(KeyedTaskRunnerTest, FailureComesBackToItsCaller) {
    TaskProbe<TaskResult> a(runner.run(runner_keys::coreConfig, step("A", 10ms, true).step()));
    clock.advance(10ms);
    ASSERT_TRUE(a.done());
    const TaskResult result = a.get();
    ASSERT_TRUE(result.isFailure());
    try {
        result.rethrowIfFailure();
        FAIL() << "expected the step's error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.code(), "STEP_FAILED");
    }
    EXPECT_NO_THROW(TaskResult::superseded().rethrowIfFailure());
}

TEST_F(KeyedTaskRunnerTest, FailureAfterNewerSubmissionIsSuperseded) {
    TaskProbe<TaskResult> a(runner.run(runner_keys::coreConfig, step("A", 10ms, true).step()));
    TaskProbe<TaskResult> b(runner.run(runner_keys::coreConfig, step("B", 10ms).step()));
    // One advance covers both steps: A throws at 10 ms, B starts then and ends at 20 ms. A's
    // caller does not get the error because B was submitted before it was thrown.
    clock.advance(20ms);
    EXPECT_TRUE(a.get().isSuperseded());
    EXPECT_TRUE(b.get().isSuccess());
}

TEST_F(KeyedTaskRunnerTest, DifferentKeysRunTogether) {
    TaskProbe<TaskResult> a(runner.run(runner_keys::vpnLifecycle, step("A").step()));
    TaskProbe<TaskResult> b(runner.run(runner_keys::systemProxy, step("B").step()));
    EXPECT_EQ(trace, (QStringList{"A:start", "B:start"}));
    clock.advance(100ms);
    EXPECT_TRUE(a.get().isSuccess());
    EXPECT_TRUE(b.get().isSuccess());
}

TEST_F(KeyedTaskRunnerTest, TicketTurnsStaleWhenNewerWorkArrives) {
    bool sawStale = false;
    TaskProbe<TaskResult> a(
        runner.run(QStringLiteral("k"), [&](TaskTicket ticket) -> QCoro::Task<> {
            co_await clock.sleep(50ms);
            // Read after the sleep, when B has already been submitted and the key has moved on to
            // generation 2.
            sawStale = !ticket.isCurrent();
        }));
    TaskProbe<TaskResult> b(runner.run(QStringLiteral("k"), step("B").step()));
    clock.advance(200ms);
    EXPECT_TRUE(sawStale);
    EXPECT_EQ(runner.generation(QStringLiteral("k")), 2);
}

} // namespace
