#include "shell/dialogs/safe_run.h"

#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"

#include "support/log_capture.h"
#include "support/task_driver.h"

#include <gtest/gtest.h>
#include <vector>

using namespace norvane::shell;
using norvane::foundation::AppError;
using norvane::foundation::Completer;
using norvane::test::LogCapture;
using norvane::test::TaskProbe;

namespace {
struct FakeSurface final : SafeRunSurface {
    QStringList messages;
    QStringList tips;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { tips << text; }
};

QCoro::Task<int> failing() {
    throw AppError(QStringLiteral("BROKEN"), QStringLiteral("it broke"));
    co_return 0;
}

class SafeRunTest : public ::testing::Test {
protected:
    std::vector<bool> writes;
    LoadingFlag loading{[this](bool value) { writes.push_back(value); }};
    FakeSurface surface;
    SafeRunner runner{loading, surface};
};
} // namespace

TEST_F(SafeRunTest, SuccessGivesTheValueAndLeavesTheFlagClear) {
    TaskProbe<std::optional<int>> probe(runner.run<int>(
        [] { return []() -> QCoro::Task<int> { co_return 42; }(); }, {.needLoading = true}));
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.get(), 42);
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(loading.isSet());
    EXPECT_TRUE(surface.messages.isEmpty());
    EXPECT_TRUE(surface.tips.isEmpty());
}

// Where a failure shows: asking for the loading flag forces silence.
TEST_F(SafeRunTest, SilenceMatrix) {
    struct Case {
        bool needLoading, silence;
        bool message, tip;
    };
    const Case cases[] = {
        {false, true, true, false},
        {false, false, false, true},
        {true, true, true, false},
        {true, false, true, false},
    };
    for (const auto& c : cases) {
        FakeSurface shown;
        SafeRunner guard(loading, shown);
        LogCapture log;
        TaskProbe<std::optional<int>> probe(
            guard.run<int>(failing, {.title = QStringLiteral("Export logs"),
                                     .needLoading = c.needLoading,
                                     .silence = c.silence}));
        ASSERT_TRUE(probe.done());
        EXPECT_FALSE(probe.failed());
        EXPECT_EQ(probe.get(), std::nullopt);
        const QString text = QStringLiteral("AppError(BROKEN): it broke");
        EXPECT_EQ(shown.messages, c.message ? QStringList{text} : QStringList{})
            << c.needLoading << c.silence;
        EXPECT_EQ(shown.tips, c.tip ? QStringList{text} : QStringList{})
            << c.needLoading << c.silence;
        EXPECT_TRUE(log.contains(QStringLiteral("Export logs ===> ") + text));
        EXPECT_FALSE(loading.isSet());
    }
}

TEST_F(SafeRunTest, ActionWithoutValueReportsSuccess) {
    TaskProbe<bool> ok(runner.run<void>([]() -> QCoro::Task<> { co_return; }));
    TaskProbe<bool> broken(runner.run<void>([]() -> QCoro::Task<> {
        throw std::runtime_error("disk full");
        co_return;
    }));
    EXPECT_TRUE(ok.get());
    EXPECT_FALSE(broken.get());
    EXPECT_EQ(surface.messages, QStringList{QStringLiteral("disk full")});
}

// Two overlapping runs: the one that ends first leaves the flag to the other.
TEST_F(SafeRunTest, LoadingFlagStaysWhileAnotherRunHoldsIt) {
    Completer<int> first;
    Completer<int> second;
    TaskProbe<std::optional<int>> a(
        runner.run<int>([&] { return first.wait(); }, {.needLoading = true}));
    TaskProbe<std::optional<int>> b(
        runner.run<int>([&] { return second.wait(); }, {.needLoading = true}));
    TaskProbe<std::optional<int>> quiet(runner.run<int>([] { return failing(); }));
    EXPECT_TRUE(loading.isSet());

    first.complete(1);
    ASSERT_TRUE(a.done());
    EXPECT_TRUE(loading.isSet());
    second.completeError(std::make_exception_ptr(std::runtime_error("late")));
    ASSERT_TRUE(b.done());
    EXPECT_FALSE(loading.isSet());
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));
}

TEST_F(SafeRunTest, AFailingSurfaceDoesNotEscape) {
    struct Throwing final : SafeRunSurface {
        void showMessage(const QString&) override { throw std::runtime_error("no view"); }
        void showTipDialog(const QString&) override {}
    } throwing;
    SafeRunner guard(loading, throwing);
    TaskProbe<std::optional<int>> probe(guard.run<int>(failing));
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.failed());
}
