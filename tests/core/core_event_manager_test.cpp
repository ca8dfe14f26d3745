#include "core/core_event_manager.h"
#include "foundation/async/completer.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace norvane::core;
using norvane::foundation::Completer;

namespace {

void deliverPosted() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents();
}

// Records what it receives; optionally fails or holds its handling open.
class Recorder final : public CoreEventListener {
public:
    enum class Mode { record, throwAtOnce, failLater, hold };
    explicit Recorder(Mode mode = Mode::record) : m_mode(mode) {}

    QCoro::Task<> handleEvent(CoreEvent event) override {
        if (m_mode == Mode::throwAtOnce)
            throw std::runtime_error("listener broke");
        return handle(std::move(event));
    }
    [[nodiscard]] QString listenerName() const override { return QStringLiteral("Recorder"); }

    QList<CoreEvent> seen;
    int finished = 0;
    Completer<void> gate;

private:
    QCoro::Task<> handle(CoreEvent event) {
        seen << event;
        if (m_mode == Mode::hold) {
            auto wait = gate;
            co_await wait;
        }
        if (m_mode == Mode::failLater)
            throw std::runtime_error("listener failed later");
        ++finished;
    }
    Mode m_mode;
};

CoreEvent logEvent(int n) {
    return CoreEvent{CoreEventType::log, Json{{"Payload", std::to_string(n)}}};
}

TEST(CoreEventManager, aFloodOfLogEventsKeepsTheNewest512InOrder) {
    CoreEventManager manager;
    auto recorder = std::make_shared<Recorder>();
    manager.addListener(recorder);
    for (int i = 1; i <= 600; ++i)
        manager.add(logEvent(i));
    EXPECT_TRUE(recorder->seen.isEmpty()); // nothing before the current step ends
    deliverPosted();
    ASSERT_EQ(recorder->seen.size(), 512);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(recorder->seen[i], logEvent(89 + i));
    EXPECT_EQ(manager.queuedCount(), 0u);
}

struct FailureCase {
    const char* name;
    CoreEventType type;
    Recorder::Mode mode;
};

class ListenerFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ListenerFailures, doNotStopDeliveryAndAreLogged) {
    const auto& c = GetParam();
    norvane::test::LogCapture log;
    CoreEventManager manager;
    auto broken = std::make_shared<Recorder>(c.mode);
    auto next = std::make_shared<Recorder>();
    manager.addListener(broken);
    manager.addListener(next);
    const CoreEvent first{c.type, Json("first")};
    const CoreEvent second{c.type, Json("second")};
    manager.add(first);
    manager.add(second);
    deliverPosted();
    EXPECT_EQ(next->seen, (QList<CoreEvent>{first, second}));
    const QString typeText =
        QStringLiteral("CoreEventType.") + QString::fromStdString(enumWireName(c.type));
    EXPECT_TRUE(log.contains(QStringLiteral("CoreEventManager: Recorder threw for ") + typeText +
                             QStringLiteral(": ")))
        << log.lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ListenerFailures,
    ::testing::Values(
        FailureCase{"orderedThrowsAtOnce", CoreEventType::delay, Recorder::Mode::throwAtOnce},
        FailureCase{"orderedFailsLater", CoreEventType::loaded, Recorder::Mode::failLater},
        FailureCase{"queuedThrowsAtOnce", CoreEventType::log, Recorder::Mode::throwAtOnce},
        FailureCase{"queuedFailsLater", CoreEventType::request, Recorder::Mode::failLater}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreEventManager, orderedEventsWaitForTheListenersOfThePreviousOne) {
    CoreEventManager manager;
    auto slow = std::make_shared<Recorder>(Recorder::Mode::hold);
    manager.addListener(slow);
    manager.add(CoreEvent{CoreEventType::loaded, Json("a")});
    manager.add(CoreEvent{CoreEventType::loaded, Json("b")});
    manager.add(logEvent(1)); // the queue does not wait for the ordered chain
    deliverPosted();
    ASSERT_EQ(slow->seen.size(), 2);
    EXPECT_EQ(slow->seen[0].data, Json("a"));
    EXPECT_EQ(slow->seen[1], logEvent(1));
    slow->gate.complete();
    deliverPosted();
    ASSERT_EQ(slow->seen.size(), 3);
    EXPECT_EQ(slow->seen[2].data, Json("b"));
}

TEST(CoreEventManager, aListenerRemovedDuringDeliveryStillSeesTheCurrentEventOnly) {
    CoreEventManager manager;
    auto holder = std::make_shared<Recorder>(Recorder::Mode::hold);
    auto other = std::make_shared<Recorder>();
    manager.addListener(holder);
    manager.addListener(other);
    manager.add(CoreEvent{CoreEventType::crash, Json("socket done")});
    deliverPosted();
    manager.removeListener(other);
    holder->gate.complete();
    deliverPosted();
    EXPECT_EQ(other->seen.size(), 1); // the snapshot taken for this event still held it
    manager.add(CoreEvent{CoreEventType::crash, Json("again")});
    deliverPosted();
    EXPECT_EQ(other->seen.size(), 1);
}

} // namespace
