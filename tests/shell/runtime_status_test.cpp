/*
 * Checks the debounced IP recheck counter, the run time and the system brightness of RuntimeStatus
 * against a fake clock. Each test puts Clock::Override in force before it makes the status, then
 * moves time by hand, so delays are exact and nothing really waits. Signal spies tell a real
 * change from a repeated one.
 */
#include "shell/state/runtime_status.h"
#include "shell/state/shell_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace norvane::shell;
using namespace std::chrono_literals;
using norvane::foundation::Clock;
using norvane::foundation::Debouncer;
using norvane::foundation::FakeClock;
using norvane::foundation::Micros;

TEST(RuntimeStatus, BurstOfIpRechecksRaisesTheCounterOnce) {
    FakeClock clock;
    Clock::Override use(clock);
    Debouncer debouncer(&clock);
    RuntimeStatus status(nullptr, &debouncer);
    QSignalSpy raised(&status, &RuntimeStatus::checkIpNumChanged);

    // The calls fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500 ms. Another 499 ms
    // makes 999, just short of 400 + 600.
    for (int i = 0; i < 5; ++i) {
        status.addCheckIpNum();
        clock.advance(100ms);
    }
    // 600 ms after the last call, not after the first.
    clock.advance(499ms);
    EXPECT_EQ(status.checkIpNum(), 0);
    clock.advance(1ms);
    EXPECT_EQ(status.checkIpNum(), 1);
    clock.advance(5s);
    EXPECT_EQ(status.checkIpNum(), 1);
    EXPECT_EQ(raised.count(), 1);
}

TEST(RuntimeStatus, RunTimeIsAbsentWithoutAStartTime) {
    FakeClock clock(1'000'000'999'999LL);
    Clock::Override use(clock);
    RuntimeStatus status(nullptr);
    status.updateRunTime();
    EXPECT_FALSE(status.runTime());
    EXPECT_FALSE(status.isStart());
    EXPECT_FALSE(status.runTimeValue().isValid());

    // Both instants are floored to milliseconds first: 999 999 µs - 500 µs -> 999 ms - 0 ms.
    QSignalSpy started(&status, &RuntimeStatus::isStartChanged);
    QSignalSpy ticked(&status, &RuntimeStatus::runTimeChanged);
    status.setStartTime(1'000'000'000'500LL);
    status.updateRunTime();
    ASSERT_TRUE(status.runTime());
    EXPECT_EQ(*status.runTime(), 999);
    EXPECT_TRUE(status.isStart());
    clock.advance(std::chrono::seconds(1));
    status.updateRunTime();
    EXPECT_EQ(*status.runTime(), 1999);
    // One for 999 and one for 1999: the start time alone emits no run time change.
    EXPECT_EQ(ticked.count(), 2);
    EXPECT_EQ(started.count(), 1); // a tick is no new start

    status.setStartTime(std::nullopt);
    status.updateRunTime();
    EXPECT_FALSE(status.runTime());
    EXPECT_EQ(started.count(), 2);
}

TEST(RuntimeStatus, BrightnessIsReadAfterTheNextFrame) {
    FakeClock clock;
    Clock::Override use(clock);
    RuntimeStatus status(nullptr);
    int reads = 0;
    // The callback is stored, not called at once, so systemDark() stays false until the flush
    // below runs the read.
    status.watchSystemBrightness([&] {
        ++reads;
        return color::Brightness::dark;
    });
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(status.systemDark());
    clock.flush();
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(status.systemDark());
}
