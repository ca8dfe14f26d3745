/*
 * Checks the path from core events and app log lines to the state the interface watches. Tests add
 * events to the manager and run the event loop, whereupon the listener appends log lines, shows
 * error texts as messages, replaces provider records or stores delays. Group refreshes are
 * debounced, so those tests move the fake clock and then count the getProxies requests at the
 * core.
 */
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/controller_fixture.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "foundation/async/debouncer.h"
#include "foundation/log/app_logger.h"
#include "support/log_capture.h"

#include <QTest>

namespace norvane::test {
namespace {

using core::CoreEvent;
using core::CoreEventType;
using foundation::Json;

// The time given here is 20 characters long, while the listener's own stamp has 19, so a test that
// checks the length can tell that the core's time was not passed through.
CoreEvent logEvent(const char* level, const QString& payload) {
    return CoreEvent{CoreEventType::log, Json{{"LogLevel", level},
                                              {"Payload", payload.toStdString()},
                                              {"dateTime", "2001-01-01T00:00:00Z"}}};
}

QStringList payloads(const app::LogBuffer& buffer) {
    QStringList out;
    for (const core::Log& line : buffer->toList())
        out << line.payload;
    return out;
}

class AppCoreEventListenerTest : public AppControllerTest {
protected:
    // Lets the manager dispatch and drain what was added.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Adds the waiting messages to the visible ones, so the result does not depend on how many are
    // on screen at once.
    int messageCount() const {
        return static_cast<int>(messages->visible().size()) + messages->pendingCount();
    }
};

TEST_F(AppCoreEventListenerTest, AppAndCoreLogLinesReachAWatcherOfTheLogBuffer) {
    controllerFor();
    std::vector<app::LogBuffer> heard;
    auto sub = scope.listen(app::logsProvider,
                            [&](auto, const app::LogBuffer& next) { heard.push_back(next); });

    foundation::AppLogger::log(QStringLiteral("from the app"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(payloads(heard.back()).last(), QStringLiteral("[APP] from the app"));

    events.add(logEvent("info", QStringLiteral("from the core")));
    settle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(payloads(heard.back()).last(), QStringLiteral("from the core"));
    EXPECT_EQ(payloads(heard[0]).size() + 1, payloads(heard[1]).size()); // the old one is intact
    EXPECT_EQ(heard.back()->toList().last().dateTime.size(), 19);        // stamped when read

    // A line logged on another thread is added on the interface thread.
    std::thread([] { foundation::AppLogger::log(QStringLiteral("from a worker")); }).join();
    // The worker has been joined, so its line is already handed over, but it is added only when
    // this thread runs its event loop.
    settle();
    EXPECT_EQ(payloads(heard.back()).last(), QStringLiteral("[APP] from a worker"));
}

TEST_F(AppCoreEventListenerTest, AnErrorLineWithTextIsAlsoShownOnce) {
    controllerFor();
    auto sub = scope.listen(app::logsProvider, [](auto, const auto&) {});
    const int before = static_cast<int>(scope.read(app::logsProvider)->size());

    events.add(logEvent("error", QString()));                          // no text: no message
    events.add(logEvent("warning", QStringLiteral("just a warning"))); // not an error
    events.add(logEvent("error", QStringLiteral("dial failed")));
    events.add(logEvent("info", QStringLiteral("after")));
    settle();

    EXPECT_EQ(messageCount(), 1);
    const QStringList lines = payloads(scope.read(app::logsProvider)).mid(before);
    // Showing a message logs an app line of its own. It stands directly after the error and before
    // the next event's line, so the message is raised while the error is being handled.
    EXPECT_EQ(lines, (QStringList{"", "just a warning", "dial failed", "[APP] message: dial failed",
                                  "after"}));
}

TEST_F(AppCoreEventListenerTest, AFloodLeavesTheNewest512AndNeverDecodesTheDropped) {
    controllerFor();
    auto sub = scope.listen(app::logsProvider, [](auto, const auto&) {});
    // Room for 1000 lines makes the event queue the only limit at work; a smaller buffer could
    // drop lines itself and hide the difference.
    scope.set(app::logsProvider, app::LogBuffer(foundation::RingBuffer<core::Log>::create(1000)));
    LogCapture log;
    // The 88 oldest would fail to decode (an unknown level): any decoding would be logged.
    for (int i = 0; i < 600; ++i)
        events.add(logEvent(i < 88 ? "fatal" : "info", QString::number(i)));
    events.add(CoreEvent{CoreEventType::request, Json{{"id", 7}}}); // fails: the id is no text
    settle();

    // The request took the 512th place in the queue; its failure's warning follows the lines.
    const QStringList lines = payloads(scope.read(app::logsProvider));
    // 601 events went in and the queue keeps 512, so the 89 oldest, numbers 0 to 88, are gone.
    // Numbers 89 to 599 give 511 lines, at indexes 0 to 510, and the warning is the last one.
    ASSERT_EQ(lines.size(), 512);
    EXPECT_EQ(lines.first(), QStringLiteral("89"));
    EXPECT_EQ(lines[510], QStringLiteral("599"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral(
        "[APP] CoreEventManager: AppCoreEventListener threw for CoreEventType.request")));
    EXPECT_FALSE(log.contains(QStringLiteral("for CoreEventType.log")));
    EXPECT_EQ(scope.read(app::requestsProvider)->size(), 0);
}

TEST_F(AppCoreEventListenerTest, ALoadedProviderIsReplacedAloneAndOneGroupRefreshFollows) {
    auto& c = controllerFor();
    // The providers must be in the profile before the restart, so that the new core knows a and b
    // when asked.
    await(link->store.writeProfileText(
        QStringLiteral("p1"),
        QString::fromUtf8(profileYaml) +
            QStringLiteral("proxy-providers:\n  a: {type: http, url: 'https://a.example/p'}\n"
                           "  b: {type: http, url: 'https://b.example/p'}\n")));
    drive(c.restartCore());
    auto sub = scope.listen(app::providersProvider, [](auto, const auto&) {});
    // The counts 11 and 22 differ from what the core reports. A count of 0 therefore shows a
    // replaced record, and an unchanged b shows that the other was left alone.
    core::ExternalProvider a, b;
    a.name = QStringLiteral("a");
    a.count = 11;
    b.name = QStringLiteral("b");
    b.count = 22;
    scope.set(app::providersProvider,
              app::SharedList<core::ExternalProvider>(
                  std::make_shared<const QList<core::ExternalProvider>>(QList{a, b})));
    const int refreshesBefore = received("getProxies");

    events.add(CoreEvent{CoreEventType::loaded, Json("a")});
    events.add(CoreEvent{CoreEventType::loaded, Json("a")}); // a burst still gives one refresh
    ASSERT_TRUE(driveUntil([&] { return received("getExternalProvider") >= 2; }, 1ms));
    ASSERT_TRUE(
        driveUntil([&] { return scope.read(app::providersProvider)->at(0).count == 0; }, 1ms));
    const auto providers = scope.read(app::providersProvider);
    EXPECT_EQ(providers->at(0).vehicleType, QStringLiteral("HTTP")); // the core's record
    EXPECT_EQ(providers->at(1), b);
    EXPECT_TRUE(debouncer.isPending(foundation::FunctionTag::updateGroups));
    EXPECT_EQ(received("getProxies"), refreshesBefore);

    clock.advance(600ms);
    ASSERT_TRUE(driveUntil([&] { return received("getProxies") > refreshesBefore; }, 1ms));
    QTest::qWait(50);
    EXPECT_EQ(received("getProxies"), refreshesBefore + 1);
}

TEST_F(AppCoreEventListenerTest, ABurstOfDelayResultsIsStoredAndRefreshesTheGroupsOnce) {
    auto& c = connected();
    const int refreshesBefore = received("getProxies");
    for (int i = 1; i <= 20; ++i) {
        events.add(CoreEvent{CoreEventType::delay,
                             Json{{"name", QStringLiteral("n%1").arg(i).toStdString()},
                                  {"url", "https://t.test/"},
                                  {"value", i}}});
        // Handles each result at its own time. Without this all twenty would be handled together
        // and the restarting of the 5 s wait would go untested.
        settle();
        clock.advance(100ms);
    }
    const auto delays = scope.read(app::delayDataSourceProvider);
    ASSERT_TRUE(delays->find(QStringLiteral("https://t.test/")));
    EXPECT_EQ(delays->find(QStringLiteral("https://t.test/"))->value(QStringLiteral("n20")), 20);

    // 5 s after the last result, then the refresh's own 600 ms.
    clock.advance(5400ms); // 5.5 s after the last
    QTest::qWait(50);
    EXPECT_EQ(received("getProxies"), refreshesBefore);
    // The refresh is due 5.6 s after the last result and the clock stands at 5.5 s, so 100 ms
    // remain, given in microseconds. The upper bound leaves 200 ms for the clock to move on while
    // the core receives the request.
    const qint64 due = clock.nowMicros() + 100'000;
    ASSERT_TRUE(driveUntil([&] { return received("getProxies") > refreshesBefore; }, 1ms));
    EXPECT_GE(clock.nowMicros(), due);
    EXPECT_LT(clock.nowMicros(), due + 200'000);
    QTest::qWait(50);
    clock.advance(10s);
    QTest::qWait(50);
    EXPECT_EQ(received("getProxies"), refreshesBefore + 1);
    (void)c;
}

} // namespace
} // namespace norvane::test
