/*
 * Runs debounced, periodic, time-limited, shared and detached work on a fake clock and checks when
 * each piece runs or fails. The fixture puts the fake clock in place for a test, and clock.advance
 * then moves time on and lets the work that has come due run. Coroutine results are read through
 * TaskProbe once enough time has been advanced. Advances add up within a test, so changing one
 * shifts every later check.
 */
#include "foundation/async/debouncer.h"
#include "foundation/async/periodic_task.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::TaskProbe;

namespace {

class SchedulingTest : public ::testing::Test {
protected:
    FakeClock clock;
    // Built from clock and declared after it, so it is destroyed first, while the clock still
    // exists.
    Clock::Override use{clock};
};

TEST_F(SchedulingTest, DebounceRunsOnceWithTheLastArguments) {
    Debouncer debouncer;
    QList<int> runs;
    qint64 ranAt = 0;
    const qint64 start = clock.nowMicros();
    for (int i = 1; i <= 5; ++i) {
        debouncer.call(FunctionTag::applyProfile, [&, i] {
            runs << i;
            ranAt = clock.nowMicros();
        });
        clock.advance(20ms);
    }
    // The calls fall at 0, 20, 40, 60 and 80 ms, and the loop's last advance leaves the clock at
    // 100 ms. With the default pause of 600 ms the run is due at 680 ms: 100 + 579 = 679 is too
    // early, and 1 ms more reaches it.
    const qint64 lastCall = start + 80'000;
    clock.advance(579ms);
    EXPECT_TRUE(runs.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(runs, QList<int>{5});
    EXPECT_EQ(ranAt, lastCall + 600'000);
    clock.advance(5s);
    EXPECT_EQ(runs.size(), 1);
}

TEST_F(SchedulingTest, DebounceTagsAreIndependentAndCancellable) {
    Debouncer debouncer;
    QStringList ran;
    debouncer.call(
        FunctionTag::updateDelay, [&] { ran << "delay"; }, 5s);
    debouncer.call(
        FunctionTag::checkIp, [&] { ran << "ip"; }, 1200ms);
    debouncer.call(
        FunctionTag::updateStatus, [&] { ran << "status"; }, 300ms);
    debouncer.cancel(FunctionTag::updateStatus);
    // Runs come in the order they fall due, 1.2 s then 5 s, not in the order of the calls. Work
    // due exactly at the end of an advance still runs.
    clock.advance(5s);
    EXPECT_EQ(ran, (QStringList{"ip", "delay"}));
    EXPECT_FALSE(debouncer.isPending(FunctionTag::checkIp));
}

TEST_F(SchedulingTest, PeriodicTaskRunsAgainAfterAFailure) {
    int calls = 0;
    auto task = PeriodicTask::create(1s, [&]() -> QCoro::Task<> {
        ++calls;
        throw AppError(QStringLiteral("TICK"), QStringLiteral("tick failed"));
        // Control does not get here, but the keyword makes the lambda a coroutine, so the
        // exception is kept in the task instead of leaving the call itself.
        co_return;
    });
    task->start();
    clock.advance(999ms);
    EXPECT_EQ(calls, 0) << "the first run waits one period";
    clock.advance(1ms);
    EXPECT_EQ(calls, 1);
    clock.advance(1s);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(task->runCount(), 2);
}

TEST_F(SchedulingTest, PeriodicPauseCountsFromTheEndOfARun) {
    QList<qint64> starts;
    auto task = PeriodicTask::create(1s, [&]() -> QCoro::Task<> {
        starts << clock.nowMicros();
        co_await clock.sleep(500ms);
    });
    const qint64 t0 = clock.nowMicros();
    task->start();
    clock.advance(4s);
    ASSERT_GE(starts.size(), 2);
    EXPECT_EQ(starts[0] - t0, 1'000'000);
    // The first run lasts from 1 s to 1.5 s and the next starts a full period later, at 2.5 s.
    EXPECT_EQ(starts[1] - starts[0], 1'500'000);
    task->cancel();
    clock.advance(1s); // the run under way ends
}

TEST_F(SchedulingTest, CancelDuringARunLetsItFinishAndSchedulesNothing) {
    bool finished = false;
    std::shared_ptr<PeriodicTask> task;
    task = PeriodicTask::create(1s, [&]() -> QCoro::Task<> {
        co_await clock.sleep(200ms);
        finished = true;
    });
    task->start();
    clock.advance(1100ms);
    // The run began at 1000 ms and ends at 1200 ms, so this cancel at 1100 ms falls inside it.
    task->cancel();
    clock.advance(100ms);
    EXPECT_TRUE(finished);
    clock.advance(10s);
    EXPECT_EQ(task->runCount(), 1);
    task->start();
    EXPECT_FALSE(task->isScheduled()) << "a cancelled task cannot restart";
}

TEST_F(SchedulingTest, WithTimeoutFailsAndLeavesTheWorkRunning) {
    bool workFinished = false;
    // The coroutine reaches its captures through this closure, so work must outlive both runs
    // started from it.
    auto work = [&]() -> QCoro::Task<int> {
        co_await clock.sleep(10s);
        workFinished = true;
        co_return 7;
    };
    TaskProbe<int> bounded(withTimeout<int>(work(), 3s));
    clock.advance(3s);
    ASSERT_TRUE(bounded.done());
    EXPECT_THROW(bounded.get(), TimeoutError);
    clock.advance(7s);
    EXPECT_TRUE(workFinished);

    TaskProbe<int> fast(withTimeout<int>(work(), 20s));
    clock.advance(10s);
    EXPECT_EQ(fast.get(), 7);
    EXPECT_EQ(clock.pendingTimers(), 0) << "the time-out timer is cancelled";
}

TEST_F(SchedulingTest, SharedTaskGivesOneResultToManyAwaiters) {
    int runs = 0;
    auto work = [&]() -> QCoro::Task<QString> {
        ++runs;
        co_await clock.sleep(1s);
        co_return QStringLiteral("x");
    };
    SharedTask<QString> shared(work());
    TaskProbe<QString> first(shared.get());
    TaskProbe<QString> second(shared.get());
    clock.advance(1s);
    EXPECT_EQ(first.get(), "x");
    EXPECT_EQ(second.get(), "x");
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulingTest, DetachedFailureReachesTheSink) {
    QStringList seen;
    auto previous = setUnhandledErrorHandler(
        [&](std::exception_ptr e, const QString& ctx) { seen << ctx + ": " + describeError(e); });
    auto job = [&]() -> QCoro::Task<> {
        co_await clock.sleep(1ms);
        throw AppError(QStringLiteral("BOOM"), QStringLiteral("late"));
    };
    runDetached(job(), QStringLiteral("job"));
    clock.advance(1ms);
    clock.singleShot(1ms, [] { throw std::runtime_error("from a timer"); });
    clock.advance(1ms);
    // The handler refers to the local list seen, so the earlier handler must be back before the
    // test returns.
    setUnhandledErrorHandler(std::move(previous));
    EXPECT_EQ(seen, (QStringList{"job: AppError(BOOM): late", "timer: from a timer"}));
}

} // namespace
