// The panel's notice and ticket answers: the notice list, the ticket list and the ticket detail
// with its thread, each read from a decoded answer and carried through the service records.
#include "fuzz_input.h"
#include "panel/support/notice_api.h"
#include "panel/support/online_support.h"
#include "panel/support/ticket_api.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The JSON starts after the selector byte; with exceptions off, malformed text comes back
    // discarded instead of throwing.
    const auto answer = foundation::Json::parse(data + 1, data + size, nullptr, false);
    if (answer.is_discarded())
        return 0;
    // The remainder picks the reader: a first byte of 4 gives 4 % 3 = 1, the ticket list, while 3
    // gives the notices and 5 the ticket detail.
    switch (data[0] % 3) {
    case 0:
        fuzz::expectThrowOrValue([&] {
            for (const panel::Notice& notice : panel::NoticeApi::readNotices(answer)) {
                // Writing a notice and reading it back must give an equal one; a difference traps.
                if (panel::Notice::fromJson(notice.toJson()) != notice)
                    __builtin_trap();
                (void)panel::DomainNotice::from(
                    panel::NoticeEntity::from(panel::NoticeModel::from(notice)));
            }
        });
        break;
    case 1:
        fuzz::expectThrowOrValue([&] {
            const auto response = panel::TicketApi::readTickets(answer);
            // An answer without data counts as an empty list, so nothing is converted.
            for (const panel::Ticket& ticket : response.data.value_or(QList<panel::Ticket>{}))
                (void)panel::SupportTicket::from(panel::TicketModel::from(ticket)).id;
        });
        break;
    default:
        fuzz::expectThrowOrValue([&] {
            const auto response = panel::TicketApi::readDetail(answer);
            // Leaves the lambda only; without data there is no ticket to dereference below.
            if (!response.data)
                return;
            (void)response.data->toString();
            const panel::SupportTicket ticket =
                panel::SupportTicket::from(panel::TicketDetailModel::from(*response.data));
            (void)panel::chatLinesOf(ticket.messages);
        });
        break;
    }
    return 0;
}
