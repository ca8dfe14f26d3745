/*
 * Checks start-up events and the log that passes them to a writer. While the log is closed it
 * buffers events up to a limit; once open, it hands each one to the writer, and a record call
 * finishes only when its write has ended. The tests steer this with writers that wait on gates,
 * throw or just collect. The last test connects the log to the preferences store, so that damaged
 * stored values turn into failure events.
 */
#include "app/bootstrap/bootstrap_event_log.h"
#include "core/prefs/core_preferences.h"
#include "support/task_driver.h"
#include "support/test_preferences.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace norvane::app;
using norvane::foundation::Clock;
using norvane::foundation::Completer;
using norvane::foundation::FakeClock;
using norvane::test::TaskProbe;

namespace {

// Takes its time from the app clock through BootstrapEvent::now, which the clock test below relies
// on.
BootstrapEvent event(AppBootstrapStage stage,
                     BootstrapEventStatus status = BootstrapEventStatus::started) {
    return BootstrapEvent::now(stage, status);
}

// Records what it is handed; the first `held` writes wait until the test lets them finish.
struct RecordingWriter {
    std::shared_ptr<QList<BootstrapEvent>> started = std::make_shared<QList<BootstrapEvent>>();
    // Every write gets its own gate, and gate i belongs to the event at index i of `started`. A
    // write ends only when the test completes its gate.
    std::shared_ptr<QList<Completer<void>>> gates = std::make_shared<QList<Completer<void>>>();

    // Takes the gate by value so the coroutine frame holds it. Copies of a Completer share one
    // state, so completing the copy in `gates` resumes this wait.
    static QCoro::Task<void> waitFor(Completer<void> gate) { co_await gate; }

    BootstrapEventLog::Writer writer() {
        // Captures the two shared lists, not the recorder, so the writer may outlive the struct it
        // came from.
        return [started = started, gates = gates](BootstrapEvent e) {
            started->append(e);
            Completer<void> gate;
            gates->append(gate);
            return waitFor(gate);
        };
    }
};

} // namespace

TEST(BootstrapEventTest, JsonHasTheKeysInOrderWithNullsForMissingCodeAndDuration) {
    // Milliseconds times 1000 plus 456 gives a fraction of .123456, so the test sees all six
    // digits. The time is built as local time because the JSON shows local time without an offset,
    // which keeps the result the same in every zone.
    const qint64 micros =
        QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 123), Qt::LocalTime).toMSecsSinceEpoch() *
            1000 +
        456;
    BootstrapEvent plain{
        micros,       AppBootstrapStage::globalState, BootstrapEventStatus::started, std::nullopt,
        std::nullopt, QStringLiteral("unknown")};
    EXPECT_EQ(
        plain.toJson().dump(),
        R"({"timestamp":"2024-05-01T09:30:00.123456","stage":"globalState","status":"started","errorCode":null,"durationMs":null,"build":"unknown"})");

    // The copy keeps the timestamp and stage; only the fields with an optional or changed value
    // differ.
    BootstrapEvent failed = plain;
    failed.status = BootstrapEventStatus::failure;
    failed.errorCode = QStringLiteral("BOOTSTRAP_PATHS_UNAVAILABLE");
    failed.durationMs = 12;
    failed.build = QStringLiteral("14");
    EXPECT_EQ(failed.toJson()["errorCode"], "BOOTSTRAP_PATHS_UNAVAILABLE");
    EXPECT_EQ(failed.toJson()["durationMs"], 12);
    EXPECT_EQ(failed.toJson()["status"], "failure");
}

TEST(BootstrapEventTest, NowTakesTheAppClock) {
    // The final 1 is a single microsecond, which would be lost if the event rounded to
    // milliseconds.
    FakeClock clock(1'714'555'800'000'001LL);
    Clock::Override use(clock);
    EXPECT_EQ(event(AppBootstrapStage::paths).timestampMicros, 1'714'555'800'000'001LL);
}

TEST(BootstrapEventLogTest, BuffersTheFirst500WhileClosedAndOpeningDiscardsThem) {
    RecordingWriter recording;
    BootstrapEventLog log(recording.writer());
    // The events are numbered 0 to 500 through durationMs. With a limit of 500 the last one kept
    // is 499, so it is the newest event that is dropped and not the oldest.
    for (int i = 0; i < 501; ++i) {
        BootstrapEvent e = event(AppBootstrapStage::paths);
        e.durationMs = i;
        TaskProbe<void> probe(log.record(e));
        EXPECT_TRUE(probe.done());
    }
    ASSERT_EQ(log.buffered().size(), 500);
    EXPECT_EQ(log.buffered().last().durationMs, 499);

    TaskProbe<void> opened(log.open());
    EXPECT_TRUE(opened.done());
    EXPECT_TRUE(log.isOpen());
    EXPECT_TRUE(log.buffered().isEmpty());
    // Opening discards the buffer without writing it: the writer has seen nothing.
    EXPECT_TRUE(recording.started->isEmpty());
}

TEST(BootstrapEventLogTest, OpenWritesThroughInRecordingOrderOneAfterAnother) {
    RecordingWriter recording;
    BootstrapEventLog log(recording.writer());
    TaskProbe<void> opened(log.open());
    // Opening an open log again completes at once and, as the rest shows, does not disturb the
    // writing.
    TaskProbe<void> again(log.open());
    EXPECT_TRUE(again.done());

    TaskProbe<void> first(log.record(event(AppBootstrapStage::paths)));
    TaskProbe<void> second(log.record(event(AppBootstrapStage::version)));
    ASSERT_EQ(recording.started->size(), 1); // the second waits for the first write
    // The recorder waits for its own write, whose gate is still closed.
    EXPECT_FALSE(first.done());

    (*recording.gates)[0].complete();
    // Completing the gate resumes the waiting code directly, so the first record is done and the
    // second write has begun without an event loop turn.
    EXPECT_TRUE(first.done());
    ASSERT_EQ(recording.started->size(), 2);
    EXPECT_EQ((*recording.started)[1].stage, AppBootstrapStage::version);
    (*recording.gates)[1].complete();
    EXPECT_TRUE(second.done());
    EXPECT_FALSE(first.failed() || second.failed());
    EXPECT_TRUE(log.buffered().isEmpty());
}

TEST(BootstrapEventLogTest, AFailingWriterNeitherFailsTheRecorderNorStopsTheChain) {
    // Shared, since the writer is copied into the log and must count in the same place the test
    // reads.
    auto calls = std::make_shared<int>(0);
    BootstrapEventLog log([calls](BootstrapEvent) -> QCoro::Task<void> {
        ++*calls;
        throw std::runtime_error("disk full");
    });
    TaskProbe<void> opened(log.open());
    TaskProbe<void> first(log.record(event(AppBootstrapStage::paths)));
    TaskProbe<void> second(log.record(event(AppBootstrapStage::window)));
    // done() is also true for a task that ended with an exception, so failed() has to be checked
    // as well.
    EXPECT_TRUE(first.done() && !first.failed());
    EXPECT_TRUE(second.done() && !second.failed());
    // Two calls show that the second event was still offered to the writer after the first write
    // threw.
    EXPECT_EQ(*calls, 2);
}

TEST(BootstrapEventLogTest, EachPreferenceQuarantineIsAFailedPreferencesEvent) {
    auto written = std::make_shared<QList<BootstrapEvent>>();
    BootstrapEventLog log([written](BootstrapEvent e) -> QCoro::Task<void> {
        written->append(e);
        co_return;
    });
    // The log must be open before the first damaged value is read; while closed it would only
    // buffer the events and `written` would stay empty.
    TaskProbe<void> opened(log.open());
    norvane::test::TestPreferences t;
    norvane::core::CorePreferences prefs(std::make_shared<norvane::foundation::PreferencesStore>(
        t.provider(), t.cipher, preferenceQuarantineRecorder(log)));

    // Writes straight to the key-value store, past the encryption. This text is no envelope at all
    // and gives the decrypt code; the `[1]` below gives the schema code.
    ASSERT_TRUE(norvane::test::await(
        t.kv->setString(QStringLiteral("config"), QStringLiteral("not an envelope"))));
    // A quarantined value reads as absent: the caller gets no configuration and no exception.
    EXPECT_FALSE(norvane::test::await(prefs.loadConfig()).has_value());
    ASSERT_TRUE(norvane::test::await(
        t.kv->setString(QStringLiteral("tolvek_config"), QStringLiteral("[1]"))));
    EXPECT_FALSE(norvane::test::await(prefs.loadTolvekConfig()).has_value());

    ASSERT_EQ(written->size(), 2);
    const QString codes[] = {QStringLiteral("BOOTSTRAP_PREFERENCES_DECRYPT_FAILED"),
                             QStringLiteral("BOOTSTRAP_PREFERENCES_INVALID_SCHEMA")};
    // The codes are compared by position, so the events must come in the order of the two loads.
    for (int i = 0; i < 2; ++i) {
        const BootstrapEvent& e = (*written)[i];
        EXPECT_EQ(e.stage, AppBootstrapStage::preferences);
        EXPECT_EQ(e.status, BootstrapEventStatus::failure);
        EXPECT_EQ(e.errorCode, codes[i]);
        EXPECT_EQ(e.durationMs, std::nullopt);
        EXPECT_EQ(e.build, QLatin1String("unknown"));
    }
}
