/*
 * Calls a throttler that accepts one action per tag and period, on a fake clock, and compares the
 * times at which the actions ran. The fixture's record() action appends the elapsed milliseconds
 * to ranAt, and run() returns true when a call is dropped. An accepted action runs at the end of
 * its period or, with leading set, at the start.
 */
#include "foundation/async/keyed_throttler.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;

namespace {

class KeyedThrottlerTest : public ::testing::Test {
protected:
    FakeClock clock;
    Clock::Override use{clock};
    KeyedThrottler throttler;
    QList<qint64> ranAt; // ms since the test's start
    const qint64 start = clock.nowMicros();

    std::function<void()> record() {
        return [this] { ranAt << (clock.nowMicros() - start) / 1000; };
    }
};

struct BurstCase {
    const char* name;
    bool leading;
    QList<qint64> expectedRuns; // ms, for calls at 0, 100, 250 and 400 ms with a 300 ms period
    QList<bool> expectedDropped;
};

class ThrottleBurst : public KeyedThrottlerTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ThrottleBurst, TheFirstCallOfAPeriodWinsAndLaterOnesAreDropped) {
    const BurstCase& c = GetParam();
    QList<bool> dropped;
    qint64 at = 0;
    for (const qint64 callAt : {0, 100, 250, 400}) {
        clock.advance(std::chrono::milliseconds(callAt - at));
        at = callAt;
        dropped << throttler.run(FunctionTag::logs, record(), 300ms, c.leading);
    }
    clock.advance(1s);
    EXPECT_EQ(dropped, c.expectedDropped);
    EXPECT_EQ(ranAt, c.expectedRuns);
    EXPECT_FALSE(throttler.isPending(FunctionTag::logs));
}

// Trailing: the call at 0 runs at 300, those at 100 and 250 are dropped, and the one at 400 opens
// a new period that runs at 700. Leading: the calls at 0 and 400 run at once, the first period
// having ended at 300.
INSTANTIATE_TEST_SUITE_P(
    Modes, ThrottleBurst,
    ::testing::Values(BurstCase{"trailing", false, {300, 700}, {false, true, true, false}},
                      BurstCase{"leading", true, {0, 400}, {false, true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyedThrottlerTest, TagsAreIndependent) {
    throttler.run(FunctionTag::logs, record(), 300ms);
    EXPECT_FALSE(throttler.run(FunctionTag::updateDelay, record(), 100ms));
    clock.advance(300ms);
    EXPECT_EQ(ranAt, (QList<qint64>{100, 300}));
}

TEST_F(KeyedThrottlerTest, AFailingActionIsReportedAndFreesItsTag) {
    QStringList reported;
    auto previous = setUnhandledErrorHandler(
        [&](std::exception_ptr, const QString& context) { reported << context; });
    throttler.run(
        FunctionTag::logs, [] { throw AppError(QStringLiteral("X"), QStringLiteral("boom")); },
        300ms);
    clock.advance(300ms);
    // Put back before the checks, since the handler holds a reference to the local list.
    setUnhandledErrorHandler(std::move(previous));
    EXPECT_EQ(reported.size(), 1);
    // False means accepted: the failed action at 300 ms left no period open, so this one runs at
    // 600.
    EXPECT_FALSE(throttler.run(FunctionTag::logs, record(), 300ms));
    clock.advance(300ms);
    EXPECT_EQ(ranAt, QList<qint64>{600});
}

} // namespace
