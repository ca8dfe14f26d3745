#pragma once

#include "panel/net/service_registry.h"
#include "panel/net/xboard_http_service.h"
#include "panel/support/ticket_records.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

inline const QString ticketFetchPath = QStringLiteral("/api/v1/user/ticket/fetch");
inline const QString ticketSavePath = QStringLiteral("/api/v1/user/ticket/save");
inline const QString ticketReplyPath = QStringLiteral("/api/v1/user/ticket/reply");
// Every ticket the chat opens has this subject.
inline const QString supportTicketSubject = QStringLiteral("在线客服支持");

// The ticket calls. An answer whose success flag is false is a failure with the panel's
// message. Every failure is a PanelApiException; one that is not becomes API_ERROR with the
// call's prefix before its text.
class TicketApi {
public:
    explicit TicketApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}

    [[nodiscard]] QCoro::Task<ApiResponse<QList<Ticket>>> fetchTickets();
    [[nodiscard]] QCoro::Task<ApiResponse<TicketDetail>> fetchTicketDetail(qint64 id);
    // Always the chat's subject at level 0.
    [[nodiscard]] QCoro::Task<ApiResponse<std::optional<Ticket>>> createTicket(QString message);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> replyTicket(qint64 id, QString message);

    // The readings of the decoded answers; they throw on a record that does not read.
    [[nodiscard]] static ApiResponse<QList<Ticket>> readTickets(const Json& answer);
    [[nodiscard]] static ApiResponse<TicketDetail> readDetail(const Json& answer);

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

class TicketService {
public:
    explicit TicketService(std::shared_ptr<TicketApi> api) : m_api(std::move(api)) {}

    [[nodiscard]] QCoro::Task<QList<TicketModel>> fetchTickets();
    // Absent data fails with "Ticket detail is null".
    [[nodiscard]] QCoro::Task<TicketDetailModel> fetchTicketDetail(qint64 id);
    [[nodiscard]] QCoro::Task<bool> createTicket(QString message);
    [[nodiscard]] QCoro::Task<bool> replyTicket(qint64 id, QString message);

private:
    std::shared_ptr<TicketApi> m_api;
};

// Raises only BackendFailure.
class SupportRepository {
public:
    explicit SupportRepository(std::shared_ptr<TicketService> service)
        : m_service(std::move(service)) {}

    [[nodiscard]] QCoro::Task<QList<SupportTicket>> fetchTickets();
    // An id that is not a decimal integer fails with BE_VALIDATION "id" before any request.
    [[nodiscard]] QCoro::Task<SupportTicket> fetchTicket(QString id);
    // Opens a ticket with the chat's subject (the subject given is not sent) and returns the
    // ticket with the highest id afterwards.
    [[nodiscard]] QCoro::Task<SupportTicket> createTicket(QString message, QString subject);
    [[nodiscard]] QCoro::Task<> replyTicket(QString id, QString message);

private:
    std::shared_ptr<TicketService> m_service;
};

// The ticket service and the support repository over the shared panel HTTP service.
void registerTicketServices(ServiceRegistry& registry);

} // namespace norvane::panel
