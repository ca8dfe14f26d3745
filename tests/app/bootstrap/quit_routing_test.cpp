/*
 * Checks the ways a quit or a change of app state reaches the shutdown code. A terminate message
 * from the native channel goes through its listeners to a close coordinator, lifecycle states
 * trigger saving, an address check or closing, and the quit router turns both Qt quit events and
 * termination signals into one callback. Counters and scripted operations stand at the far end, so
 * the tests measure how often each request arrives.
 */
#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/app_lifecycle_handler.h"
#include "app/bootstrap/bootstrap_fixture.h"
#include "app/bootstrap/native_window_channel.h"
#include "app/bootstrap/quit_request_router.h"
#include "support/log_capture.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <csignal>

using namespace norvane::app;
using norvane::test::OperationScript;
using norvane::test::TaskProbe;

namespace {

// Wraps close() in a task of the type the listener's callback returns. It keeps only a pointer, so
// the coordinator must outlive the task.
QCoro::Task<> closeThrough(AppCloseCoordinator* coordinator) {
    auto closing = coordinator->close();
    co_await std::move(closing);
}

} // namespace

TEST(NativeWindowChannelTest, ShouldTerminateFromEveryListenerRunsOneShutdown) {
    OperationScript script;
    AppCloseCoordinator coordinator({{QStringLiteral("only-step"), false, std::chrono::seconds(1),
                                      script.op(QStringLiteral("only-step"))}});
    NativeWindowChannel channel;
    // Both listeners share this callback. Two listeners and two dispatches make four close
    // requests, yet the step is expected to run once.
    auto close = [&coordinator] { return closeThrough(&coordinator); };
    channel.addListener(std::make_shared<CloseOnTerminateListener>(close));
    channel.addListener(std::make_shared<CloseOnTerminateListener>(close));

    TaskProbe<void> ignored(channel.dispatch(NativeWindowChannel::taskbarCreated));
    EXPECT_TRUE(ignored.done());
    // Another channel message reaches the same listeners but must not start a shutdown.
    EXPECT_FALSE(coordinator.isClosing());

    TaskProbe<void> first(channel.dispatch(NativeWindowChannel::shouldTerminate));
    TaskProbe<void> second(channel.dispatch(NativeWindowChannel::shouldTerminate));
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(second.done());
    EXPECT_EQ(script.calls(QStringLiteral("only-step")), 1);
}

// Despite the name, five states are checked: inactive both saves and checks the address, and
// hidden only logs.
TEST(AppLifecycleHandlerTest, PausedSavesDetachedClosesResumedOnlyLogs) {
    OperationScript script;
    int ipChecks = 0;
    AppLifecycleHandler handler({script.op(QStringLiteral("save")), [&] { ++ipChecks; },
                                 script.op(QStringLiteral("close"))});
    norvane::test::LogCapture log;
    // The expected values are what one state adds, not running totals.
    struct Case {
        AppLifecycleState state;
        QStringList calls;
        int ipChecks;
    };
    const Case cases[] = {
        {AppLifecycleState::resumed, {}, 0},         {AppLifecycleState::hidden, {}, 0},
        {AppLifecycleState::paused, {"save"}, 0},    {AppLifecycleState::inactive, {"save"}, 1},
        {AppLifecycleState::detached, {"close"}, 0},
    };
    for (const Case& c : cases) {
        // The script keeps growing across the cases, so only the part after this mark is compared.
        // When inactive comes, paused has already left one "save" at index 0; the mark is 1 and
        // just the new "save" is seen.
        const qsizetype before = script.order().size();
        const int checksBefore = ipChecks;
        TaskProbe<void> probe(handler.onStateChange(c.state));
        EXPECT_TRUE(probe.done());
        EXPECT_EQ(script.order().mid(before), c.calls) << int(c.state);
        EXPECT_EQ(ipChecks - checksBefore, c.ipChecks) << int(c.state);
    }
    // Every state is logged once, in the order of the cases, including those that do nothing else.
    EXPECT_EQ(log.lines, QStringList({"[APP] resumed", "[APP] hidden", "[APP] paused",
                                      "[APP] inactive", "[APP] detached"}));
    EXPECT_EQ(AppLifecycleHandler::fromQt(Qt::ApplicationSuspended), AppLifecycleState::paused);
    EXPECT_EQ(AppLifecycleHandler::fromQt(Qt::ApplicationActive), AppLifecycleState::resumed);
}

TEST(QuitRequestRouterTest, TheApplicationsQuitEventIsHeldBackAndRouted) {
    int requests = 0;
    QuitRequestRouter router([&] { ++requests; });
    router.interceptQuitEvents();
    QEvent quit(QEvent::Quit);
    // sendEvent delivers the event before it returns, so the count can be checked without running
    // the event loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_EQ(requests, 1);
    // Not accepted: a system quit request is cancelled until the shutdown has run.
    EXPECT_FALSE(quit.isAccepted());

    // An unrelated event leaves the count at 1, so the filter reacts to the event type and not to
    // the receiver.
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    EXPECT_EQ(requests, 1);
}

TEST(QuitRequestRouterTest, TerminationSignalsReachTheEventLoop) {
    int requests = 0;
    {
        QuitRequestRouter router([&] { ++requests; });
        // Must come before the raise: with the default handling, SIGTERM would end the test
        // program.
        router.watchTerminationSignals();
        ASSERT_EQ(std::raise(SIGTERM), 0);
        // The request arrives through the event loop, not during raise(), so the test waits for
        // it. Waiting before the next signal also keeps the two requests apart.
        ASSERT_TRUE(norvane::test::waitUntil([&] { return requests == 1; }));
        ASSERT_EQ(std::raise(SIGINT), 0);
        ASSERT_TRUE(norvane::test::waitUntil([&] { return requests == 2; }));
    }
    // Gone with the router: a later router can watch again.
    QuitRequestRouter again([&] { ++requests; });
    again.watchTerminationSignals();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The counter still holds 2 from the first router, so a single new request makes it 3.
    EXPECT_TRUE(norvane::test::waitUntil([&] { return requests == 3; }));
}
