/*
 * Builds the notice and ticket classes over a signed-in fake panel, and plays the panel's side of
 * the ticket calls from memory. A test serves the desk on the panel, after which list, detail,
 * save and reply all work on the same ticket list. Tests may also change that list directly, and
 * the next fetch shows the change.
 */
#pragma once

#include "panel/net/panel_errors.h"
#include "panel/support/notice_api.h"
#include "panel/support/online_support.h"
#include "panel/support/ticket_api.h"
#include "panel_http_fixture.h"

#include <optional>

namespace norvane::test {

using Json = foundation::Json;

// The support chains over a signed-in fake panel.
struct SupportFixture {
    PanelHttpFixture f;
    SupportFixture() {
        f.commit();
        f.signIn();
    }
    // Makes a new repository, service and api on each call, so two calls share nothing but the
    // panel fixture.
    std::shared_ptr<panel::NoticeRepository> notices() {
        return std::make_shared<panel::NoticeRepository>(std::make_shared<panel::NoticeService>(
            std::make_shared<panel::NoticeApi>(f.service())));
    }
    std::shared_ptr<panel::TicketService> tickets() {
        return std::make_shared<panel::TicketService>(
            std::make_shared<panel::TicketApi>(f.service()));
    }
    std::shared_ptr<panel::SupportRepository> support() {
        return std::make_shared<panel::SupportRepository>(tickets());
    }
    // The chat over this panel's tickets, its timer on the clock.
    std::shared_ptr<panel::OnlineSupportNotifier> chat(foundation::ContainerScope& scope,
                                                       foundation::Clock& clock) {
        // Made once, outside the lambda, so each request for the repository gets the same one. The
        // captured pointer keeps it alive for as long as the lambda exists.
        auto repository = support();
        return panel::OnlineSupportNotifier::create(
            scope,
            [repository]() -> QCoro::Task<std::shared_ptr<panel::SupportRepository>> {
                co_return std::shared_ptr<panel::SupportRepository>(repository);
            },
            clock);
    }
};

// A panel's ticket desk: tickets with their threads, opened and replied to through the calls.
struct TicketDesk {
    // The tests use status 0 for an open ticket and 1 for a closed one. The thread starts as an
    // empty array, so a ticket without lines is sent with [] and not with null.
    struct Entry {
        qint64 id;
        int status;
        Json messages = Json::array();
    };
    // Oldest first, with rising ids. The list answer walks it backwards and a new ticket takes the
    // last id plus 1, so entries added by hand must keep this order.
    QList<Entry> tickets;
    qint64 clock = 1700000000;

    Json ticketJson(const Entry& e) const {
        return Json{{"id", e.id},
                    {"level", 0},
                    {"reply_status", 0},
                    {"status", e.status},
                    {"subject", "在线客服支持"},
                    {"created_at", 1700000000},
                    {"updated_at", 1700000000},
                    {"user_id", 1}};
    }
    // The pointer leads into the list, so it must not be kept across a change to the list. An
    // unknown id gives null.
    Entry* find(qint64 id) {
        for (Entry& e : tickets)
            if (e.id == id)
                return &e;
        return nullptr;
    }
    // The ticket must already be in the list. Line ids count from 1 within a ticket. The clock
    // goes up by one second per line, so later lines have later times; braces are evaluated from
    // left to right, so updated_at gets the value already raised for created_at.
    void say(qint64 id, bool isMe, const QString& text) {
        Entry* e = find(id);
        e->messages.push_back(Json{{"id", qint64(e->messages.size()) + 1},
                                   {"ticket_id", id},
                                   {"is_me", isMe},
                                   {"message", text.toStdString()},
                                   {"created_at", ++clock},
                                   {"updated_at", clock}});
    }

    // The handlers hold a pointer to this desk, so it must stay in place while the panel can still
    // be called. Calling this again restores the routes after a test has replaced one with a
    // failure.
    void serve(FakePanel& panel) {
        panel.on(QStringLiteral("GET /api/v1/user/ticket/fetch"), [this](const PanelCall& call) {
            if (!call.params.contains("id")) {
                Json list = Json::array();
                // Newest first, as panels list them.
                for (auto it = tickets.crbegin(); it != tickets.crend(); ++it)
                    list.push_back(ticketJson(*it));
                return FakePanel::success(list);
            }
            // The id is accepted both as text and as a number.
            const Json& raw = call.params["id"];
            const qint64 id =
                raw.is_string() ? std::stoll(raw.get<std::string>()) : raw.get<qint64>();
            const Entry* e = find(id);
            Json detail = ticketJson(*e);
            detail["message"] = e->messages; // real panels send the thread under "message"
            return FakePanel::success(detail);
        });
        panel.on(QStringLiteral("POST /api/v1/user/ticket/save"), [this](const PanelCall& call) {
            const qint64 id = tickets.isEmpty() ? 1 : tickets.last().id + 1;
            // The entry has to be in the list before say() looks it up to add the first line.
            tickets << Entry{id, 0};
            say(id, true, QString::fromStdString((*call.body)["message"].get<std::string>()));
            return FakePanel::success(true);
        });
        panel.on(QStringLiteral("POST /api/v1/user/ticket/reply"), [this](const PanelCall& call) {
            say((*call.body)["id"].get<qint64>(), true,
                QString::fromStdString((*call.body)["message"].get<std::string>()));
            return FakePanel::success(true);
        });
    }
};

} // namespace norvane::test
