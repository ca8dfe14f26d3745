/*
 * Drives the support chat against an in-memory ticket desk and a fake clock, and checks how lines
 * become tickets or replies, when the thread is read again and how failures reach the state. A
 * test prepares the desk or a failing route, starts the chat, then sends lines or advances the
 * clock. Results are read from the provider in the container scope. Answers arrive through the
 * event loop, so the tests wait on a condition before they look at them.
 */
#include "panel/support/online_support.h"

#include "support_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

class OnlineSupportTest : public ::testing::Test {
protected:
    SupportFixture s;
    TicketDesk desk;
    foundation::FakeClock clock;
    foundation::ContainerScope scope;
    std::shared_ptr<OnlineSupportNotifier> chat;

    // Builds the chat without attaching it, so a test can still add tickets or replace a route
    // before the first fetch.
    void SetUp() override {
        desk.serve(s.f.panel);
        chat = s.chat(scope, clock);
    }
    // Runs before the members are destroyed, so the clock and the scope the chat was created over
    // still exist.
    void TearDown() override { chat->dispose(); }

    OnlineSupportState state() { return scope.read(onlineSupportProvider); }
    QStringList lines() {
        QStringList out;
        for (const ChatMessage& m : state().messages)
            out << (m.senderType == SenderType::agent ? u"agent: "_s : u"me: "_s) + m.content;
        return out;
    }
    // One path serves both the ticket list and a single ticket. A call with an id parameter reads
    // a thread, so only those are counted.
    int detailReads() {
        int n = 0;
        for (const PanelCall& call : s.f.panel.callsTo(ticketFetchPath))
            n += call.params.contains("id") ? 1 : 0;
        return n;
    }
    // The page is marked as shown before the chat is attached, and the flush runs what is due on
    // the fake clock, which does not move by itself. On return the first load has ended.
    void started() {
        chat->setPageShown(true);
        chat->attach();
        clock.flush();
        ASSERT_TRUE(waitUntil([&] { return !state().isLoading; }));
    }
    // Waits for the whole send, so the state can be checked right after it. The sending flag has
    // to be down again after a refused line as well as after a good one.
    void send(const QString& text) {
        await(chat->sendMessage(text));
        EXPECT_FALSE(state().isSending);
    }
};

} // namespace

TEST_F(OnlineSupportTest, TheFirstLineOpensATicketAndLaterLinesReply) {
    started();
    EXPECT_TRUE(state().messages.isEmpty());
    EXPECT_FALSE(state().currentTicketId);

    // The spaces around the text are dropped before it is sent. The desk is empty, so the new
    // ticket gets id 1.
    send(u"  I cannot connect  "_s);
    ASSERT_EQ(desk.tickets.size(), 1);
    EXPECT_EQ(state().currentTicketId, 1);
    EXPECT_EQ(lines(), QStringList{u"me: I cannot connect"_s});
    EXPECT_EQ(s.f.panel.callsTo(ticketSavePath).first().body->at("subject"), "在线客服支持");

    // This line goes straight into the desk, and the clock is not advanced. The chat can show it
    // below only because sending a reply also reads the thread again.
    desk.say(1, false, u"Which node?"_s);
    send(u"Tokyo"_s);
    EXPECT_EQ(desk.tickets.size(), 1);
    // Newest first.
    EXPECT_EQ(lines(),
              (QStringList{u"me: Tokyo"_s, u"agent: Which node?"_s, u"me: I cannot connect"_s}));
    EXPECT_EQ(s.f.panel.callsTo(ticketReplyPath).size(), 1);

    // Blank lines send nothing.
    send(u"   "_s);
    // The count is still 1 from the reply above: text that is empty after trimming makes no call.
    EXPECT_EQ(s.f.panel.callsTo(ticketReplyPath).size(), 1);
}

TEST_F(OnlineSupportTest, TheRefreshRunsEvery10SecondsOnlyWhileThePageIsShown) {
    desk.tickets << TicketDesk::Entry{4, 0};
    desk.say(4, true, u"hello"_s);
    started();
    EXPECT_EQ(state().currentTicketId, 4);
    // Later counts are relative to this one, so the test does not depend on how many reads the
    // start itself makes.
    const int afterStart = detailReads();

    desk.say(4, false, u"hi, how can we help?"_s);
    clock.advance(std::chrono::seconds(9));
    // Gives a request that was started too early the chance to reach the panel; without it the
    // unchanged count would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(detailReads(), afterStart);
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ(detailReads(), afterStart + 1);

    // With the page closed the ticks do nothing.
    chat->setPageShown(false);
    // Thirty seconds cover three refresh periods, so a timer that ignored the closed page would
    // add three reads.
    clock.advance(std::chrono::seconds(30));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(detailReads(), afterStart + 1);

    chat->setPageShown(true);
    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(waitUntil([&] { return detailReads() == afterStart + 2; }));
}

TEST_F(OnlineSupportTest, AClosedNewestTicketStartsAnEmptyChatAndTheNextLineOpensANewOne) {
    // Ticket 2 is open (status 0) and ticket 3 is closed (status 1). The newest ticket alone
    // decides, so the chat does not fall back to the older open one.
    desk.tickets << TicketDesk::Entry{2, 0} << TicketDesk::Entry{3, 1};
    desk.say(2, true, u"old but open"_s);
    desk.say(3, true, u"closed"_s);
    started();
    EXPECT_TRUE(state().messages.isEmpty());
    EXPECT_FALSE(state().currentTicketId);
    send(u"new question"_s);
    // The desk numbers a new ticket one above the last, so 3 is followed by 4.
    EXPECT_EQ(state().currentTicketId, 4);
    EXPECT_EQ(lines(), QStringList{u"me: new question"_s});
}

TEST_F(OnlineSupportTest, FailuresShowTheBannerAndAFailedStartIsRetriedByThePage) {
    s.f.panel.on(u"GET /api/v1/user/ticket/fetch"_s, FakePanel::failure(500, u"down"_s));
    chat->setPageShown(true);
    chat->attach();
    clock.flush();
    ASSERT_TRUE(waitUntil([&] { return state().hasError; }));
    EXPECT_TRUE(state().error.startsWith(u"初始化客服数据失败: BE_"))
        << (state().error).toStdString();
    EXPECT_FALSE(state().isLoading);
    // No timer after a failed start.
    const qsizetype calls = s.f.panel.calls().size();
    clock.advance(std::chrono::seconds(30));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(s.f.panel.calls().size(), calls);

    // Registers the desk's routes again, which replaces the failing fetch. The retry is then
    // called directly, since no timer is running that would start it.
    desk.serve(s.f.panel);
    await(chat->initialize());
    EXPECT_FALSE(state().hasError);

    // Only the save is refused; the fetch still works. No ticket was opened, so no ticket id may
    // be kept in the state.
    s.f.panel.on(u"POST /api/v1/user/ticket/save"_s, FakePanel::failure(422, u"too many"_s));
    send(u"hello"_s);
    EXPECT_TRUE(state().hasError);
    EXPECT_TRUE(state().error.startsWith(u"发送失败: BE_SERVICE("))
        << (state().error).toStdString();
    EXPECT_FALSE(state().currentTicketId);
}

// A line's id is its position in the thread. The later time comes first: b and d share t2, and d
// at position 3 goes before b at 1. Then c at 2 goes before a at 0, which gives the ids 3, 1, 2,
// 0.
TEST(ChatLineTest, LinesAreNewestFirstWithTiesByTheLaterPosition) {
    const QDateTime t1 = QDateTime::fromSecsSinceEpoch(100);
    const QDateTime t2 = QDateTime::fromSecsSinceEpoch(200);
    const QList<SupportMessage> thread{
        {u"a"_s, false, t1}, {u"b"_s, true, t2}, {u"c"_s, false, t1}, {u"d"_s, true, t2}};
    QStringList order;
    QList<qint64> ids;
    for (const ChatMessage& m : chatLinesOf(thread)) {
        order << m.content;
        ids << m.id;
    }
    EXPECT_EQ(order, (QStringList{u"d"_s, u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(ids, (QList<qint64>{3, 1, 2, 0}));
    const ChatMessage line = chatLinesOf(thread).first();
    EXPECT_EQ(line.senderType, SenderType::agent);
    const Json json = foundation::toJson(line);
    EXPECT_EQ(json["sender_type"], "agent");
    EXPECT_EQ(json["message_type"], "text");
    EXPECT_EQ(json["read"], false);
    // The time is written as local time with milliseconds, so the expected text is computed and
    // not spelled out; it depends on the time zone of the machine.
    EXPECT_EQ(QString::fromStdString(json["created_at"].get<std::string>()),
              t2.toLocalTime().toString(Qt::ISODateWithMs));
}
