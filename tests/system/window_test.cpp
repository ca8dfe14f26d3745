/*
 * Checks how the window is sized at start, how it reacts to close, minimise, move and resize
 * events, and how an emergency show ends when the host hangs. The size rules run as a table
 * against WindowBounds alone. The event tests share a fixture that joins a real QQuickWindow,
 * through QuickWindowHost and WindowService, to a WindowEventHandler, and read the outcome from a
 * fake that records what the handler asked for. Time comes from a FakeClock, so a delay passes
 * only when a test advances it. The emergency tests swap the host for one that stalls at a chosen
 * step.
 */
#include "foundation/async/clock.h"
#include "foundation/async/completer.h"
#include "foundation/async/debouncer.h"
#include "foundation/errors/app_error.h"
#include "support/log_capture.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/quick_window_host.h"
#include "system/window_bounds.h"
#include "system/window_event_handler.h"
#include "system/window_service.h"

#include <QQuickWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace norvane;
using namespace norvane::system;
using foundation::FakeClock;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One row of the size table: area is the work area, or nullopt when there is none, and width and
// height are the saved size that goes in. The name is printed with a failed check and also becomes
// part of the test's name.
struct BoundsCase {
    const char* name;
    std::optional<QRectF> area;
    double width, height;
    QSizeF expected;
};

class NormalizeTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(NormalizeTest, GivesTheStartSize) {
    const auto& c = GetParam();
    const QSizeF size = WindowBounds::normalize(c.area, c.width, c.height);
    EXPECT_DOUBLE_EQ(size.width(), c.expected.width()) << c.name;
    EXPECT_DOUBLE_EQ(size.height(), c.expected.height()) << c.name;
}

// The expected sizes fit an upper limit of 0.55 of the work area: 1440 x 875 gives 792 x 481.25,
// which cuts down 850 x 800. The floors of 320 x 240 win over that limit, so 500 x 400, whose
// limit would be 275 x 220, gives the floors. An absent, empty, too narrow or infinite area caps
// the size at 440 x 330 instead, and a smaller 400 x 300 passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTest,
    ::testing::Values(
        BoundsCase{
            "defaults on a laptop screen", QRectF(0, 25, 1440, 875), 850, 800, {792, 481.25}},
        BoundsCase{
            "small screen falls back to the floors", QRectF(0, 0, 500, 400), 850, 800, {320, 240}},
        BoundsCase{"small screen ignores a small saved size",
                   QRectF(0, 0, 500, 400),
                   100,
                   100,
                   {320, 240}},
        BoundsCase{"no work area", std::nullopt, 850, 800, {440, 330}},
        BoundsCase{"too narrow a work area", QRectF(0, 0, 300, 900), 850, 800, {440, 330}},
        BoundsCase{"zero height", QRectF(0, 0, 1440, 0), 850, 800, {440, 330}},
        BoundsCase{"infinite edge", QRectF(inf, 0, 1440, 900), 850, 800, {440, 330}},
        BoundsCase{"small saved width is raised", QRectF(0, 0, 1920, 1080), 300, 500, {320, 500}},
        BoundsCase{
            "saved size inside the limits is kept", QRectF(0, 0, 1920, 1080), 900, 590, {900, 590}},
        BoundsCase{"non-finite saved values take the defaults",
                   QRectF(0, 0, 3000, 3000),
                   nan,
                   inf,
                   {850, 800}},
        BoundsCase{"degenerate area keeps a small saved size", std::nullopt, 400, 300, {400, 300}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here, and the names must be
        // unique within the suite, so two rows must still differ after the replacement. The cast
        // keeps isalnum defined for negative char values.
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The controller side of window events, recording what was asked.
class FakeWindowActions final : public WindowActions {
public:
    bool backBlockValue = false;
    bool minimizeOnExitValue = true;
    int closeAppCalls = 0;
    int saveCalls = 0;
    QList<QSizeF> sizes;
    QList<QPointF> positions; // (top, left)

    bool backBlock() const override { return backBlockValue; }
    // Makes minimizeOnExit throw, which sends an error through the handler's close path.
    bool failSettingsRead = false;
    bool minimizeOnExit() const override {
        if (failSettingsRead)
            throw std::runtime_error("settings unreadable");
        return minimizeOnExitValue;
    }
    // A QCoro task starts running when it is called, so the count rises even if the caller never
    // awaits the task.
    QCoro::Task<> closeApp() override {
        ++closeAppCalls;
        co_return;
    }
    QCoro::Task<> savePreferences() override {
        ++saveCalls;
        co_return;
    }
    void recordWindowSize(double width, double height) override { sizes << QSizeF(width, height); }
    // The point holds top as x and left as y, the reverse of Qt's usual order.
    void recordWindowPosition(double top, double left) override { positions << QPointF(top, left); }
};

// Members are built from top to bottom and destroyed in reverse, so their order matters: the clock
// override is in place before the debouncer exists, and the handler, which is given pointers to
// the service and the debouncer, is destroyed before them. The tray state goes in as a lambda over
// the fixture, so a test can change trayShown after the handler is built.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        // A window is exposed some time after show(), so events run until that has happened. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }));
    }

    FakeClock clock;
    foundation::Clock::Override useClock{clock};
    foundation::Debouncer debouncer{&clock};
    QQuickWindow window;
    QuickWindowHost host{&window};
    WindowService service{&host};
    std::shared_ptr<FakeWindowActions> actions = std::make_shared<FakeWindowActions>();
    bool trayShown = true;
    WindowEventHandler handler{&service, actions, &debouncer, [this] { return trayShown; }};
};

TEST_F(WindowFixture, CloseRequestHidesSavesOrQuitsByTheSettings) {
    struct Case {
        const char* name;
        bool backBlock;
        bool minimizeOnExit;
        bool tray;
        bool visibleAfter;
        int saves;
        int quits;
    };
    const Case cases[] = {
        {"minimise on exit saves and hides", false, true, true, false, 1, 0},
        {"back block ignores the close", true, true, true, true, 0, 0},
        {"back block wins over quitting", true, false, true, true, 0, 0},
        {"quits through the coordinator", false, false, true, true, 0, 1},
        // Hidden, nothing could show it again.
        {"without a tray minimise on exit quits", false, true, false, true, 0, 1},
    };
    test::await(service.setUpWhenReady(false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row hides the window, so every row begins by showing it again. The fake is
        // then reset by assigning to the object, not by making a new one, because the handler was
        // given that object.
        test::await(service.show());
        *actions = FakeWindowActions{};
        actions->backBlockValue = c.backBlock;
        actions->minimizeOnExitValue = c.minimizeOnExit;
        trayShown = c.tray;

        window.close();
        QCoreApplication::processEvents();

        EXPECT_EQ(window.isVisible(), c.visibleAfter);
        EXPECT_EQ(actions->saveCalls, c.saves);
        EXPECT_EQ(actions->closeAppCalls, c.quits);
        // The taskbar entry must go and come back together with the window.
        EXPECT_EQ(host.skipTaskbar(), !c.visibleAfter);
    }
}

TEST_F(WindowFixture, SetUpFixesTheSizeAndHonoursHiddenStart) {
    test::await(service.setUpWhenReady(true));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(host.preventClose());
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.flags().testFlag(Qt::WindowMaximizeButtonHint));

    // The same service is set up a second time, now without the hidden start, and the window must
    // appear.
    test::await(service.setUpWhenReady(false));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowFixture, ToggleHidesAVisibleWindowAndShowsAHiddenOne) {
    // The capture starts before the first toggle, since the two toggles together must log both
    // answers of the visibility check.
    test::LogCapture log;
    test::await(toggleWindow(&service));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(host.skipTaskbar());
    test::await(toggleWindow(&service));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(host.skipTaskbar());
    EXPECT_TRUE(log.contains(QStringLiteral("[APP] window visible check: true")));
    EXPECT_TRUE(log.contains(QStringLiteral("[APP] window visible check: false")));
}

TEST_F(WindowFixture, MovesAndResizesAreRecorded) {
    window.resize(420, 310);
    window.setPosition(30, 40);
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::waitUntil(
        [&] { return !actions->sizes.isEmpty() && !actions->positions.isEmpty(); }));
    EXPECT_EQ(actions->sizes.last(), QSizeF(420, 310));
    // The window was moved to x 30, y 40, so the recorded (top, left) pair is (40, 30).
    EXPECT_EQ(actions->positions.last(), QPointF(40, 30));
}

TEST_F(WindowFixture, MinimiseBurstSavesOnceAfterTheDelay) {
    // The signals come at 0, 300 and 600 ms and the loop ends at 900. No save by then shows that
    // each signal restarts the wait, and the save at 1200 shows that the wait is over 600 ms after
    // the last one.
    for (int i = 0; i < 3; ++i) {
        Q_EMIT host.minimized();
        clock.advance(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(actions->saveCalls, 0);
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(actions->saveCalls, 1);
}

TEST_F(WindowFixture, AFailingCloseActionStaysInsideTheEventLoop) {
    actions->failSettingsRead = true;
    QStringList reported;
    // The lambda refers to a local list, so the previous handler is put back before the test ends.
    // It is put back right after the signal, so the error has to be reported while the signal is
    // being delivered.
    auto previous = foundation::setUnhandledErrorHandler(
        [&](std::exception_ptr, const QString& where) { reported << where; });
    Q_EMIT host.closeRequested();
    foundation::setUnhandledErrorHandler(previous);
    EXPECT_FALSE(reported.isEmpty());
}

// A facility whose calls never finish, to exercise the emergency path's bounds.
class StuckHost final : public WindowHost {
public:
    int stuckAt = 0; // 1 initialise, 2 show, 3 focus
    QStringList calls;
    // Stays pending until the test completes it, so a step that awaits it hangs for as long as the
    // test wants.
    foundation::Completer<void> never;

    // The name is noted before the step can stall, so the call that hangs is in the list too.
    QCoro::Task<> step(int index, const char* name) {
        calls << QString::fromLatin1(name);
        if (index == stuckAt)
            co_await never;
    }
    QCoro::Task<> ensureInitialized() override { return step(1, "init"); }
    QCoro::Task<> show() override { return step(2, "show"); }
    QCoro::Task<> hide() override { return step(0, "hide"); }
    QCoro::Task<> focus() override { return step(3, "focus"); }
    QCoro::Task<bool> isVisible() override { co_return true; }
    QCoro::Task<> setSkipTaskbar(bool) override { co_return; }
    QCoro::Task<> setPreventClose(bool) override { co_return; }
    QCoro::Task<> setResizable(bool) override { co_return; }
    QCoro::Task<> setMaximizable(bool) override { co_return; }
    QCoro::Task<bool> isMaximized() override { co_return false; }
    QCoro::Task<> maximize() override { co_return; }
    QCoro::Task<> unmaximize() override { co_return; }
    QCoro::Task<bool> isAlwaysOnTop() override { co_return false; }
    QCoro::Task<QRectF> bounds() override { co_return QRectF(); }
    QCoro::Task<> setTitleBarHidden(bool) override { co_return; }
};

TEST(EmergencyWindow, EachStepIsBoundedByFiveSeconds) {
    // Indexed by the step that stalls: the calls end with that step, because nothing may follow
    // one that timed out. Entries 0 and 3 are alike, and only the failure tells those two runs
    // apart.
    const QStringList expectedCalls[] = {
        {"init", "show", "focus"}, {"init"}, {"init", "show"}, {"init", "show", "focus"}};
    for (int stuck = 0; stuck <= 3; ++stuck) {
        SCOPED_TRACE(stuck);
        FakeClock clock;
        foundation::Clock::Override useClock{clock};
        StuckHost host;
        host.stuckAt = stuck;
        WindowService service{&host};
        test::TaskProbe<void> probe(service.showEmergency());
        // With a stalled step the task must still be waiting at 4999 ms and have failed at 5000.
        // With none it is already done.
        clock.advance(std::chrono::milliseconds(4999));
        EXPECT_EQ(probe.done(), stuck == 0);
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.failed(), stuck != 0);
        if (stuck != 0) {
            EXPECT_EQ(foundation::errorCode(probe.error()), QStringLiteral("TIMEOUT"));
        }
        EXPECT_EQ(host.calls, expectedCalls[stuck]);
        host.never.complete(); // let the bounded work end
    }
}

} // namespace
