/*
 * Tests how support tickets are read from panel JSON and how they are listed, opened, created and
 * answered over HTTP. The record tests pass hand-built JSON to the readers and carry the result
 * from TicketDetail through TicketDetailModel to SupportTicket. The fixture tests script an answer
 * per route on a fake panel, then call the service, whose errors are checked as PanelApiException,
 * or the repository, whose errors are checked as BackendFailure. An answer must be in place before
 * the call that needs it, and setting a route again replaces its answer for later calls. The fake
 * panel records the calls, so the tests can read back bodies and counts.
 */
#include "panel/support/ticket_api.h"

#include "support_fixture.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>
#include <limits>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace Qt::StringLiterals;

namespace {

// The key is the method, a space and the path. Listing tickets and opening one share the fetch
// route, so the answer scripted there has to suit the call under test.
const QString fetchRoute = QStringLiteral("GET /api/v1/user/ticket/fetch");
const QString saveRoute = QStringLiteral("POST /api/v1/user/ticket/save");
const QString replyRoute = QStringLiteral("POST /api/v1/user/ticket/reply");

// Builds the list form of a ticket, where message is a plain string. The round-trip checks compare
// Ticket::toJson with this whole object, so a field added here must be read and written by Ticket
// as well.
Json ticket(qint64 id, int status = 0) {
    return Json{{"id", id},
                {"level", 0},
                {"reply_status", 1},
                {"status", status},
                {"subject", "在线客服支持"},
                {"message", "hello"},
                {"created_at", 1700000000},
                {"updated_at", 1700000100},
                {"user_id", 9}};
}

// The ticket_id is fixed at 5 to agree with the ticket that ticketDetail builds, and one value
// fills both times.
Json message(qint64 id, bool isMe, const char* text, qint64 at = 1700000050) {
    return Json{{"id", id},        {"ticket_id", 5},   {"is_me", isMe},
                {"message", text}, {"created_at", at}, {"updated_at", at}};
}

// Takes ticket 5 and drops its message string, so a case has no thread at all unless extra brings
// message or messages. Keys in extra overwrite those already there.
Json ticketDetail(Json extra) {
    Json out = ticket(5);
    out.erase("message");
    for (auto& [key, value] : extra.items())
        out[key] = value;
    return out;
}

} // namespace

TEST(TicketRecordTest, StatusAndTextForms) {
    // 0 and 1 have a status of their own; 2 and -1 sit just outside on either side and must become
    // unknown.
    const std::pair<qint64, TicketStatus> statuses[] = {{0, TicketStatus::open},
                                                        {1, TicketStatus::closed},
                                                        {2, TicketStatus::unknown},
                                                        {-1, TicketStatus::unknown}};
    for (const auto& [number, status] : statuses)
        EXPECT_EQ(ticketStatusOf(number), status) << number;
    EXPECT_EQ(foundation::toText(TicketStatus::closed), QStringLiteral("TicketStatus.closed"));

    const Ticket t = Ticket::fromJson(ticket(5));
    // The comparison ends inside the text after message, so the way later fields are printed is
    // not fixed here.
    EXPECT_TRUE(t.toString().startsWith(u"Ticket(id: 5, level: 0, replyStatus: 1, status: 0, "
                                        u"subject: 在线客服支持, message: hello"));
    EXPECT_EQ(t.toJson(), ticket(5));
    EXPECT_TRUE(TicketModel::from(t).toString().startsWith(u"TicketModel(id: 5"));
    const TicketDetail d =
        readTicketDetail(ticketDetail({{"messages", Json{message(1, false, "hi")}}}));
    EXPECT_TRUE(d.toString().contains(u", messages: [TicketMessage(id: 1, ticketId: 5"));
    // toJson has to write the thread in a form that fromJson reads back, or the two records would
    // differ.
    EXPECT_EQ(TicketDetail::fromJson(d.toJson()), d);
    EXPECT_TRUE(TicketDetailModel::from(d).toString().contains(u"[TicketMessageModel(id: 1"));

    // Far times come back as sent; a count of seconds no date-time holds fails the read (Qt
    // would wrap it into another instant).
    Json far = ticket(5);
    // 1700000100329999 seconds is about 1.7e18 ms, still below the 9.2e18 a qint64 holds. The
    // negative value checks that times before 1970 survive the trip too.
    far["created_at"] = 1700000100329999;
    far["updated_at"] = -62135596800;
    EXPECT_EQ(Ticket::fromJson(far).toJson(), far);
    // This is 9223372036854775 seconds. Times 1000 it still fits a qint64, so checking that
    // product for overflow would not be enough to refuse it.
    far["created_at"] = std::numeric_limits<qint64>::max() / 1000;
    EXPECT_THROW((void)Ticket::fromJson(far), foundation::DecodeError);
}

TEST(TicketRecordTest, TheDetailReadingFindsTheThread) {
    // texts and fromSupport describe the expected thread in order, one entry per message, so they
    // need the same length.
    struct Case {
        const char* name;
        Json data;
        QStringList texts;
        QList<bool> fromSupport;
    };
    // fromSupport is the opposite of is_me: message 1 with is_me false is expected as true,
    // message 2 with is_me true as false. The message key may hold a list or a string, and an
    // empty string yields no message instead of a blank one.
    const Case cases[] = {
        {"messages",
         ticketDetail({{"messages", Json{message(1, false, "a"), message(2, true, "b")}}}),
         {"a", "b"},
         {true, false}},
        {"a message list",
         ticketDetail({{"message", Json{message(1, true, "x")}}}),
         {"x"},
         {false}},
        {"only the opening text", ticketDetail({{"message", "opening"}}), {"opening"}, {false}},
        {"an empty opening text", ticketDetail({{"message", ""}}), {}, {}},
        {"no thread at all", ticketDetail({}), {}, {}},
        {"a list: the first",
         Json{ticketDetail({{"message", "one"}}), ticketDetail({{"message", "two"}})},
         {"one"},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs all three conversions, so a message lost or reordered in one of them shows up here.
        const SupportTicket t =
            SupportTicket::from(TicketDetailModel::from(readTicketDetail(c.data)));
        QStringList texts;
        QList<bool> fromSupport;
        for (const SupportMessage& m : t.messages) {
            texts << m.text;
            fromSupport << m.fromSupport;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(fromSupport, c.fromSupport);
    }
    // The opening text becomes the user's message 0 with the ticket's own times.
    const TicketDetail opening = readTicketDetail(ticketDetail({{"message", "opening"}}));
    // Stops the test on a wrong size, because the lines below index the first message.
    ASSERT_EQ(opening.messages.size(), 1);
    EXPECT_EQ(opening.messages[0].id, 0);
    EXPECT_EQ(opening.messages[0].ticketId, 5);
    // 1700000000 is the ticket's created_at; an entry built by message() would carry 1700000050 by
    // default.
    EXPECT_EQ(opening.messages[0].createdAt.toSecsSinceEpoch(), 1700000000);

    // The reader throws directly and there is no task to take an error from, so the lambda turns
    // the exception into the exception_ptr that errorAs reads. It returns a null pointer if
    // nothing was thrown, which fails the assertion below.
    const auto empty = errorAs<PanelApiException>([] {
        try {
            (void)readTicketDetail(Json::array());
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    }());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message(), QStringLiteral("Ticket not found"));
}

class TicketApiTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this member starts anew every time.
    SupportFixture s;
};

TEST_F(TicketApiTest, ReadingFailuresCarryTheCallsPrefix) {
    struct Case {
        const char* name;
        HttpAnswer answer;
        bool detail;
        const char* prefix;
    };
    // The answers fail at different depths: data of the wrong shape, one entry lacking a field,
    // and well-formed JSON whose status says fail.
    const Case cases[] = {
        {"list not a list", FakePanel::success(Json{{"id", 1}}), false, "获取工单列表时发生错误: "},
        {"ticket without user_id", FakePanel::success(Json{[] {
             // The lambda is called on the spot and removes one field from a complete ticket, so
             // nothing else can be the cause of the failure.
             Json t = ticket(1);
             t.erase("user_id");
             return t;
         }()}),
         false, "获取工单列表时发生错误: "},
        {"message without is_me", FakePanel::success(ticketDetail({{"messages", Json{[] {
                                                                        Json m =
                                                                            message(1, true, "a");
                                                                        m.erase("is_me");
                                                                        return m;
                                                                    }()}}})),
         true, "获取工单详情时发生错误: "},
        {"success flag false",
         HttpAnswer::json(R"({"status": "fail", "message": "工单已关闭", "data": null})"), true,
         "获取工单详情时发生错误: "},
    };
    auto service = s.tickets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.f.panel.on(fetchRoute, c.answer);
        const auto error = errorAs<PanelApiException>(
            c.detail ? errorOf(service->fetchTicketDetail(5)) : errorOf(service->fetchTickets()));
        ASSERT_TRUE(error);
        // The code is the same for listing and opening, so the prefix is what tells the two calls
        // apart.
        EXPECT_EQ(error->code(), QStringLiteral("API_ERROR"));
        EXPECT_TRUE(error->message().startsWith(QString::fromUtf8(c.prefix)))
            << (error->message()).toStdString();
    }
    // An empty list is well formed but holds no ticket. Its message is compared in full, so it
    // must come without the prefix that the other detail failures carry.
    s.f.panel.on(fetchRoute, FakePanel::success(Json::array()));
    const auto notFound = errorAs<PanelApiException>(errorOf(service->fetchTicketDetail(5)));
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->message(), QStringLiteral("Ticket not found"));
    // Null data is checked through the repository, where it has to arrive as malformed and not as
    // a service message.
    s.f.panel.on(fetchRoute, FakePanel::success(nullptr));
    const auto null = errorAs<BackendFailure>(errorOf(s.support()->fetchTicket(u"5"_s)));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->kind(), BackendFailure::Kind::malformed);
}

TEST_F(TicketApiTest, WritesSendTheChatsSubjectAndFailWhenThePanelSaysSo) {
    s.f.panel.on(saveRoute, FakePanel::success(true));
    s.f.panel.on(replyRoute, FakePanel::success(true));
    // The save answer is a bare true with no id, so createTicket has to look the new ticket up in
    // this list. 12 stands in the middle, so taking the first or the last entry would fail.
    s.f.panel.on(fetchRoute, FakePanel::success(Json{ticket(3), ticket(12, 1), ticket(7)}));
    auto repository = s.support();
    // Newest first or not, the new ticket is the one with the highest id.
    const SupportTicket created = await(repository->createTicket(u"  hi"_s, u"ignored"_s));
    EXPECT_EQ(created.id, QStringLiteral("12"));
    // Ticket 12 is the one with status 1. Reading closed shows that the status comes from the
    // listed ticket and is not assumed to be open after a create.
    EXPECT_EQ(created.status, TicketStatus::closed);
    const auto saves = s.f.panel.callsTo(ticketSavePath);
    ASSERT_EQ(saves.size(), 1);
    // The subject passed by the caller is not sent, and the leading spaces of the message are
    // kept.
    EXPECT_EQ(*saves[0].body,
              (Json{{"subject", "在线客服支持"}, {"message", "  hi"}, {"level", 0}}));

    await(repository->replyTicket(u"12"_s, u"more"_s));
    const auto replies = s.f.panel.callsTo(ticketReplyPath);
    ASSERT_EQ(replies.size(), 1);
    // The id is text in the repository and a number in the body.
    EXPECT_EQ(*replies[0].body, (Json{{"id", 12}, {"message", "more"}}));

    // An answer that says it failed is a failure, not a success.
    s.f.panel.on(replyRoute,
                 HttpAnswer::json(R"({"status": "fail", "message": "工单已关闭", "data": null})"));
    s.f.panel.on(
        saveRoute,
        HttpAnswer::json(R"({"status": "fail", "message": "存在未关闭工单", "data": null})"));
    // The calls run while the array is filled, from top to bottom, so the failing answers must
    // already be set.
    const std::pair<std::exception_ptr, const char*> failing[] = {
        {errorOf(repository->replyTicket(u"12"_s, u"more"_s)), "回复工单失败: "},
        {errorOf(repository->createTicket(u"hi"_s, u""_s)), "创建工单时发生错误: "},
    };
    for (const auto& [error, prefix] : failing) {
        const auto failure = errorAs<BackendFailure>(error);
        ASSERT_TRUE(failure) << prefix;
        EXPECT_EQ(failure->kind(), BackendFailure::Kind::service);
        EXPECT_TRUE(failure->serviceMessage()->startsWith(QString::fromUtf8(prefix)));
        EXPECT_TRUE(failure->serviceMessage()->contains(u"工单"))
            << (*failure->serviceMessage()).toStdString();
    }
    // One save from the ticket created above and one from the refused attempt: a refusal is not
    // tried again.
    EXPECT_EQ(s.f.panel.callsTo(ticketSavePath).size(), 2);
}

TEST_F(TicketApiTest, AnIdThatIsNoNumberFailsBeforeAnyRequest) {
    auto repository = s.support();
    // The id has to be parsed as a whole; reading just the leading digits would turn 12a into
    // ticket 12.
    const std::exception_ptr errors[] = {errorOf(repository->fetchTicket(u"12a"_s)),
                                         errorOf(repository->replyTicket(u""_s, u"x"_s))};
    for (const auto& error : errors) {
        const auto failure = errorAs<BackendFailure>(error);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), BackendFailure::Kind::validation);
        EXPECT_EQ(failure->toString(), QStringLiteral("BE_VALIDATION(id)"));
    }
    // This check must come before the create below, which does send requests.
    EXPECT_TRUE(s.f.panel.calls().isEmpty());

    s.f.panel.on(fetchRoute, FakePanel::success(Json::array()));
    s.f.panel.on(saveRoute, FakePanel::success(true));
    // The save succeeds but the list that follows is empty, so there is no highest id to pick, and
    // the result is malformed instead of a made-up ticket.
    const auto none = errorAs<BackendFailure>(errorOf(repository->createTicket(u"hi"_s, u""_s)));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind(), BackendFailure::Kind::malformed);
}
