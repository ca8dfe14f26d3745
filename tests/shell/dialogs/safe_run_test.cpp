/*
 * Runs coroutines that succeed, throw or wait on a Completer through a SafeRunner and checks three
 * things: the optional or bool that comes back, the text put on the surface, and the writes of the
 * loading flag. The fixture gives a test one flag, one surface and one runner, so runs that
 * overlap meet in the same loading count. Probes hold the tasks, so an exception that got past the
 * runner would show as a failed probe. The later tests put a page's launch in front of the runner
 * and a throwing surface behind it.
 */
#include "shell/dialogs/safe_run.h"
#include "shell/state/page_state.h"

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
// Keeps message texts and dialog texts in separate lists, so a test can tell which of the two a
// failure reached.
struct FakeSurface final : SafeRunSurface {
    QStringList messages;
    QStringList tips;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { tips << text; }
};

// The co_return is never reached, but it makes this function a coroutine. The exception is
// therefore stored in the task and meets whoever awaits it, instead of leaving the call itself.
QCoro::Task<int> failing() {
    throw AppError(QStringLiteral("BROKEN"), QStringLiteral("it broke"));
    co_return 0;
}

class SafeRunTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the flag's callback writes to this list,
    // and the runner takes the flag and the surface. Each must stay above the one that uses it.
    std::vector<bool> writes;
    LoadingFlag loading{[this](bool value) { writes.push_back(value); }};
    FakeSurface surface;
    SafeRunner runner{loading, surface};
};
} // namespace

TEST_F(SafeRunTest, SuccessGivesTheValueAndLeavesTheFlagClear) {
    TaskProbe<std::optional<int>> probe(runner.run<int>(
        [] { return []() -> QCoro::Task<int> { co_return 42; }(); }, {.holdLoading = true}));
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.get(), 42);
    // One write when the flag goes up and one when it comes down; the finished run leaves no hold
    // behind.
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(loading.isSet());
    EXPECT_TRUE(surface.messages.isEmpty());
    EXPECT_TRUE(surface.tips.isEmpty());
}

// Where a failure shows is the caller's choice alone; holding the loading count changes nothing
// about it.
TEST_F(SafeRunTest, FailureSurfaces) {
    struct Case {
        FailureSurface failure;
        bool holdLoading;
        bool message, tip;
    };
    const Case cases[] = {
        {FailureSurface::toast, false, true, false}, {FailureSurface::dialog, false, false, true},
        {FailureSurface::none, false, false, false}, {FailureSurface::toast, true, true, false},
        {FailureSurface::dialog, true, false, true},
    };
    for (const auto& c : cases) {
        // Gives each case its own number in a failure report: the surface's value doubled, plus
        // one if the loading count is held.
        SCOPED_TRACE(int(c.failure) * 2 + int(c.holdLoading));
        FakeSurface shown;
        SafeRunner guard(loading, shown);
        LogCapture log;
        // The surface and the runner are new for each case, but the flag and this record belong to
        // the fixture, so the writes of the case before must go.
        writes.clear();
        TaskProbe<std::optional<int>> probe(
            guard.run<int>(failing, {.title = QStringLiteral("Export logs"),
                                     .failure = c.failure,
                                     .holdLoading = c.holdLoading}));
        ASSERT_TRUE(probe.done());
        EXPECT_FALSE(probe.failed());
        // The failure is not thrown on to the caller: the run ends normally with an empty
        // optional.
        EXPECT_EQ(probe.get(), std::nullopt);
        const QString text = QStringLiteral("AppError(BROKEN): it broke");
        EXPECT_EQ(shown.messages, c.message ? QStringList{text} : QStringList{});
        EXPECT_EQ(shown.tips, c.tip ? QStringList{text} : QStringList{});
        // The log gets the title and the text in all five cases, even where FailureSurface::none
        // shows nothing.
        EXPECT_TRUE(log.contains(QStringLiteral("Export logs ===> ") + text));
        const std::vector<bool> held{true, false};
        // Without holdLoading the flag is not written at all, not even with a second false.
        EXPECT_EQ(writes, c.holdLoading ? held : std::vector<bool>{});
    }
}

// With no value to wrap in an optional, the run answers true or false. Both runs share one
// surface, so the single message at the end also proves that the first run showed nothing.
TEST_F(SafeRunTest, ActionWithoutValueReportsSuccess) {
    TaskProbe<bool> ok(runner.run<void>([]() -> QCoro::Task<> { co_return; }));
    TaskProbe<bool> broken(runner.run<void>([]() -> QCoro::Task<> {
        throw std::runtime_error("disk full");
        co_return;
    }));
    EXPECT_TRUE(ok.get());
    EXPECT_FALSE(broken.get());
    // A std::runtime_error appears as its bare text, without the type and code that an AppError
    // brings. No options are given, so this also fixes the message as the default place for a
    // failure.
    EXPECT_EQ(surface.messages, QStringList{QStringLiteral("disk full")});
}

// Two overlapping runs: the one that ends first leaves the flag to the other.
TEST_F(SafeRunTest, LoadingFlagStaysWhileAnotherRunHoldsIt) {
    Completer<int> first;
    Completer<int> second;
    TaskProbe<std::optional<int>> a(
        runner.run<int>([&] { return first.wait(); }, {.holdLoading = true}));
    TaskProbe<std::optional<int>> b(
        runner.run<int>([&] { return second.wait(); }, {.holdLoading = true}));
    // Fails at once without holding the count, so it must leave the flag that the two waiting runs
    // hold as it is.
    TaskProbe<std::optional<int>> quiet(runner.run<int>([] { return failing(); }));
    EXPECT_TRUE(loading.isSet());

    first.complete(1);
    ASSERT_TRUE(a.done());
    // The count went 1, 2 and is now 1 again, so the flag stays set and nothing is written. Only
    // the step to 0 below writes false.
    EXPECT_TRUE(loading.isSet());
    // A run that fails gives its hold back just as one that succeeds.
    second.completeError(std::make_exception_ptr(std::runtime_error("late")));
    ASSERT_TRUE(b.done());
    EXPECT_FALSE(loading.isSet());
    EXPECT_EQ(writes, (std::vector<bool>{true, false}));
}

namespace {
// Makes launch callable from a test. The scope is a function-local static because the base
// constructor needs it before this object has members of its own; it is shared by the pages and
// outlives them.
class TestPage final : public PageState {
public:
    explicit TestPage(SafeRunner& guard) : PageState(scope(), guard, nullptr) {}
    static norvane::foundation::ContainerScope& scope() {
        static norvane::foundation::ContainerScope shared;
        return shared;
    }
    using PageState::launch;
};
} // namespace

// A page is busy while one of its runs lasts; its `done` hears the result. A page destroyed
// mid-run is neither told nor touched when the run ends, and the loading count still ends.
TEST_F(SafeRunTest, PageBusyWhileItsRunsLast) {
    Completer<int> first;
    Completer<int> second;
    TestPage page(runner);
    QList<std::optional<int>> results;
    auto done = [&](std::optional<int> result) { results << result; };
    page.launch<int>([&] { return first.wait(); }, {.holdLoading = true}, done);
    // This run holds no loading count, yet it alone keeps the page busy once the first has ended:
    // a page counts its runs whatever their options say.
    page.launch<int>([&] { return second.wait(); }, {}, done);
    EXPECT_TRUE(page.busy());
    first.complete(1);
    EXPECT_TRUE(page.busy());
    second.completeError(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_FALSE(page.busy());
    // Results arrive in the order the runs end, and a failed run is told as an empty optional.
    EXPECT_EQ(results, (QList<std::optional<int>>{1, std::nullopt}));

    Completer<int> third;
    auto gone = std::make_unique<TestPage>(runner);
    bool told = false;
    gone->launch<int>([&] { return third.wait(); }, {.holdLoading = true},
                      [&](std::optional<int>) { told = true; });
    EXPECT_TRUE(gone->busy());
    gone.reset();
    third.complete(3);
    EXPECT_FALSE(told);
    EXPECT_FALSE(loading.isSet());
}

TEST_F(SafeRunTest, AFailingSurfaceDoesNotEscape) {
    // Throws while the runner is already reporting a failure, so a second exception comes up in
    // the handling of the first. The run must still end normally.
    struct Throwing final : SafeRunSurface {
        void showMessage(const QString&) override { throw std::runtime_error("no view"); }
        void showTipDialog(const QString&) override {}
    } throwing;
    SafeRunner guard(loading, throwing);
    TaskProbe<std::optional<int>> probe(guard.run<int>(failing));
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.failed());
}
