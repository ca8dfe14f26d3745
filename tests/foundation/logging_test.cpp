/*
 * Checks how log lines reach the console and a collector, and how a queue shows user messages one
 * at a time. LogCapture holds the console lines, and a fake clock fixes the timestamps and drives
 * the message timers. The collector and the active message state are global settings, so a test
 * that sets one puts it back before the object it refers to goes away.
 */
#include "foundation/log/app_logger.h"
#include "foundation/log/message_queue.h"
#include "foundation/log/tagged_logger.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace norvane::foundation;
using norvane::test::LogCapture;

namespace {

struct Collected {
    LogLevel level;
    QString line;
    QString dateTime;
};

TEST(AppLoggerTest, PrintsTheLineAndCollectsOnlyOnceAttached) {
    // Built from local time and multiplied by 1000 to get microseconds; the date text expected
    // below is that same local time again.
    FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).toMSecsSinceEpoch() * 1000);
    Clock::Override use(clock);
    LogCapture capture;
    QList<Collected> buffer;

    AppLogger::log(QStringLiteral("CoreService: ignoring late/unknown response for request id=7"));
    EXPECT_EQ(capture.lines,
              QStringList{"[APP] CoreService: ignoring late/unknown response for request id=7"});

    auto previous =
        AppLogger::setCollector([&](LogLevel level, const QString& line, const QString& dt) {
            buffer.append({level, line, dt});
        });
    AppLogger::log(QStringLiteral("x"), LogLevel::warning);
    AppLogger::setCollector(std::move(previous));

    // One entry only: the line logged before the collector was attached is not replayed to it.
    ASSERT_EQ(buffer.size(), 1);
    EXPECT_EQ(buffer[0].level, LogLevel::warning);
    EXPECT_EQ(buffer[0].line, "[APP] x");
    EXPECT_EQ(buffer[0].dateTime, "2026-03-04 05:06:07");
}

TEST(AppLoggerTest, EmptyErrorMessageIsLoggedButNotShown) {
    FakeClock clock;
    Clock::Override use(clock);
    MessageManagerState state;
    MessageManagerState::setActive(&state);
    LogCapture capture;
    showErrorMessage(QString());
    EXPECT_EQ(capture.lines, QStringList{"[APP] "});
    EXPECT_TRUE(state.visible().isEmpty());
    showErrorMessage(QStringLiteral("core failed"));
    ASSERT_EQ(state.visible().size(), 1);
    EXPECT_EQ(state.visible()[0].text, "core failed");
    MessageManagerState::setActive(nullptr);
}

TEST(TaggedLoggerTest, BuildsTheTaggedLineAndKeepsItOffTheConsole) {
    LogCapture capture;
    TaggedLogger logger(QStringLiteral("token_manager"));
    EXPECT_EQ(logger.line(QStringLiteral("[TokenManager] saved")),
              "[token_manager] [TokenManager] saved");
    // Compared with a count taken beforehand, as the output is one shared instance. The error adds
    // one entry and the debug line adds none.
    const qint64 before = LogOutput::instance().written();
    logger.error(QStringLiteral("failed"));
    logger.debug(QStringLiteral("dropped before the sink"));
    EXPECT_EQ(LogOutput::instance().written(), before + 1);
    EXPECT_TRUE(capture.lines.isEmpty());
}

class MessageQueueTest : public ::testing::Test {
protected:
    FakeClock clock;
    Clock::Override use{clock};
    MessageManagerState state{&clock};
    QString shown() const {
        return state.visible().isEmpty() ? QString() : state.visible()[0].text;
    }
};

// Each message has 3 s by default: one shows from 0 to 3 s, two from 3 to 6 s and three from 6 to
// 9 s.
TEST_F(MessageQueueTest, ShowsMessagesOneAfterAnother) {
    state.message("one");
    state.message("two");
    state.message("three");
    EXPECT_EQ(shown(), "one");
    EXPECT_EQ(state.visible().size(), 1);
    clock.advance(3s);
    EXPECT_EQ(shown(), "two");
    clock.advance(2999ms);
    EXPECT_EQ(shown(), "two");
    clock.advance(1ms);
    EXPECT_EQ(shown(), "three") << "the third shows 6 s after the first";
    clock.advance(3s);
    EXPECT_TRUE(state.visible().isEmpty());
    EXPECT_FALSE(state.isShowing());
}

TEST_F(MessageQueueTest, AMessageGivenItsOwnTimeLeavesAfterIt) {
    state.message("short", 2s);
    state.message("default");
    clock.advance(1999ms);
    EXPECT_EQ(shown(), "short");
    clock.advance(1ms);
    EXPECT_EQ(shown(), "default");
    // default gets its full 3 s counted from when it appears at 2 s, not from when it was queued.
    clock.advance(3s);
    EXPECT_TRUE(state.visible().isEmpty());
}

TEST_F(MessageQueueTest, EarlyDismissShowsTheNextAtOnce) {
    state.message("one");
    state.message("two");
    clock.advance(1s);
    // two appears at 1 s and is due to leave at 4 s; the timer of one, set for 3 s, must not take
    // it away.
    state.close(state.visible()[0].id);
    EXPECT_EQ(shown(), "two");
    clock.advance(2s); // when one's timer would have fired
    EXPECT_EQ(shown(), "two");
    clock.advance(1s);
    EXPECT_TRUE(state.visible().isEmpty());
}

TEST_F(MessageQueueTest, ClosingAnUnknownIdChangesNothing) {
    state.message("one");
    state.message("two");
    state.close(QStringLiteral("no-such-id"));
    EXPECT_EQ(shown(), "one");
    // Counts only the messages still waiting, not the one on screen.
    EXPECT_EQ(state.pendingCount(), 1);
    clock.advance(3s);
    EXPECT_EQ(shown(), "two");
}

TEST_F(MessageQueueTest, GlobalEntryDropsWithoutAWindowAndIgnoresEmptyText) {
    LogCapture capture;
    MessageManagerState::setActive(nullptr);
    EXPECT_NO_THROW(showMessage("nobody listens"));
    MessageManagerState::setActive(&state);
    showMessage(QString());
    // Covers both calls above: neither a message without an active state nor an empty one leaves a
    // log line.
    EXPECT_TRUE(capture.lines.isEmpty());
    showMessage("hello");
    EXPECT_EQ(shown(), "hello");
    EXPECT_EQ(capture.lines, QStringList{"[APP] message: hello"});
    EXPECT_TRUE(state.visible()[0].toString().startsWith("CommonMessage(id: "));
    EXPECT_TRUE(state.visible()[0].toString().endsWith(
        ", text: hello, duration: 0:00:03.000000, onTap: null)"));
    MessageManagerState::setActive(nullptr);
}

} // namespace
