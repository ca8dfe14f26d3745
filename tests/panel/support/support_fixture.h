#pragma once

#include "panel/net/panel_errors.h"
#include "panel/support/notice_api.h"
#include "panel/support/ticket_api.h"
#include "panel_http_fixture.h"

#include <optional>

namespace norvane::test {

// The support chains over a signed-in fake panel.
struct SupportFixture {
    PanelHttpFixture f;
    SupportFixture() {
        f.commit();
        f.signIn();
    }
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
};

} // namespace norvane::test
