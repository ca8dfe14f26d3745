/*
 * Carries support ticket calls through three layers: TicketApi sends the request and reads the
 * JSON answer, TicketService unwraps the response into models, and SupportRepository turns those
 * into the chat's types with text ids. Failures are converted on the way up, by wrapped at the API
 * layer and by asBackend at the top. No layer keeps state beyond a shared pointer to the one
 * below. Coroutines work on a copy of that pointer, so a pending call does not depend on the
 * object that started it.
 */
#include "panel/support/ticket_api.h"

#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"

namespace norvane::panel {

namespace {

// A call whose answer says it did not work fails with the panel's own message.
template <typename T> ApiResponse<T> checked(ApiResponse<T> response) {
    // Runs after fromJson has returned, so a decoding error comes before this one. The fallback
    // text is used only when there is no message; an empty message is kept.
    if (!response.success)
        throw foundation::StateError(response.message.value_or(QStringLiteral("请求失败")),
                                     QStringLiteral("API_FAILED"));
    return response;
}

// The lambda is taken by value because its captures live in the closure, not in the coroutine it
// starts; held in this frame, the closure outlasts that coroutine's suspensions.
template <typename T, typename Call> QCoro::Task<T> wrapped(QString prefix, Call call) {
    try {
        auto running = call();
        // Awaited inside the try: a task handed on unawaited would carry its failure past the
        // catch.
        co_return co_await std::move(running);
    } catch (...) {
        std::rethrow_exception(PanelApiException::wrap(std::current_exception(), prefix));
    }
}

qint64 parseId(const QString& text) {
    bool ok = false;
    // Empty text and overflow fail too: "42" gives 42, while "", "4x" and "9223372036854775808"
    // are refused. The sign is not checked, so "-3" passes.
    const qint64 id = text.toLongLong(&ok, 10);
    if (!ok)
        throw BackendFailure::validation(QStringLiteral("id"));
    return id;
}

// Same shape as wrapped, for the repository's edge. T may be void, as in replyTicket, since
// co_return accepts a void co_await.
template <typename T, typename Call> QCoro::Task<T> asBackend(Call call) {
    try {
        auto running = call();
        co_return co_await std::move(running);
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

} // namespace

ApiResponse<QList<Ticket>> TicketApi::readTickets(const Json& answer) {
    return checked(ApiResponse<QList<Ticket>>::fromJson(answer, [](const Json& data) {
        if (!data.is_array())
            throw foundation::detail::typeError("a list", data).under(QStringLiteral("data"));
        QList<Ticket> out;
        for (size_t i = 0; i < data.size(); ++i) {
            try {
                out << Ticket::fromJson(data[i]);
            } catch (const foundation::DecodeError& error) {
                // One bad record fails the whole list; a fault in the third ticket is reported
                // under index 2.
                throw error.underIndex(qsizetype(i));
            }
        }
        return out;
    }));
}

ApiResponse<TicketDetail> TicketApi::readDetail(const Json& answer) {
    return checked(ApiResponse<TicketDetail>::fromJson(answer, &readTicketDetail));
}

QCoro::Task<ApiResponse<QList<Ticket>>> TicketApi::fetchTickets() {
    auto http = m_http;
    return wrapped<ApiResponse<QList<Ticket>>>(QStringLiteral("获取工单列表时发生错误: "),
                                               [http]() -> QCoro::Task<ApiResponse<QList<Ticket>>> {
                                                   auto getting = http->get(ticketFetchPath);
                                                   const Json answer = co_await std::move(getting);
                                                   co_return readTickets(answer);
                                               });
}

// Uses the list's path plus a query, "?id=42" for id 42. The answer may be a list or a single
// object; readTicketDetail takes both.
QCoro::Task<ApiResponse<TicketDetail>> TicketApi::fetchTicketDetail(qint64 id) {
    auto http = m_http;
    return wrapped<ApiResponse<TicketDetail>>(
        QStringLiteral("获取工单详情时发生错误: "),
        [http, id]() -> QCoro::Task<ApiResponse<TicketDetail>> {
            auto getting =
                http->get(ticketFetchPath + QStringLiteral("?id=") + QString::number(id));
            const Json answer = co_await std::move(getting);
            co_return readDetail(answer);
        });
}

QCoro::Task<ApiResponse<std::optional<Ticket>>> TicketApi::createTicket(QString message) {
    auto http = m_http;
    return wrapped<ApiResponse<std::optional<Ticket>>>(
        QStringLiteral("创建工单时发生错误: "),
        [http, message]() -> QCoro::Task<ApiResponse<std::optional<Ticket>>> {
            auto posting =
                http->post(ticketSavePath, Json{{"subject", supportTicketSubject.toStdString()},
                                                {"message", message.toStdString()},
                                                {"level", 0}});
            const Json answer = co_await std::move(posting);
            co_return checked(ApiResponse<std::optional<Ticket>>::fromJson(
                answer, [](const Json& data) -> std::optional<Ticket> {
                    // An answer without a ticket object still counts as success; the repository
                    // finds the new ticket by listing again.
                    if (!data.is_object())
                        return std::nullopt;
                    return Ticket::fromJson(data);
                }));
        });
}

QCoro::Task<ApiResponse<Json>> TicketApi::replyTicket(qint64 id, QString message) {
    auto http = m_http;
    return wrapped<ApiResponse<Json>>(
        QStringLiteral("回复工单失败: "), [http, id, message]() -> QCoro::Task<ApiResponse<Json>> {
            auto posting =
                http->post(ticketReplyPath, Json{{"id", id}, {"message", message.toStdString()}});
            const Json answer = co_await std::move(posting);
            // The answer's data is dropped for a null Json; only the success flag and message
            // matter here.
            co_return checked(
                ApiResponse<Json>::fromJson(answer, [](const Json&) { return Json(); }));
        });
}

QCoro::Task<QList<TicketModel>> TicketService::fetchTickets() {
    auto api = m_api;
    auto fetching = api->fetchTickets();
    const ApiResponse<QList<Ticket>> response = co_await std::move(fetching);
    QList<TicketModel> out;
    // Missing data gives an empty list here, unlike in fetchTicketDetail, where it is an error.
    if (response.data)
        for (const Ticket& ticket : *response.data)
            out << TicketModel::from(ticket);
    co_return out;
}

QCoro::Task<TicketDetailModel> TicketService::fetchTicketDetail(qint64 id) {
    auto api = m_api;
    auto fetching = api->fetchTicketDetail(id);
    const ApiResponse<TicketDetail> response = co_await std::move(fetching);
    if (!response.data)
        throw foundation::StateError(QStringLiteral("Ticket detail is null"));
    co_return TicketDetailModel::from(*response.data);
}

// The response can be dropped because a refused call has already thrown in checked; true means
// only that nothing was thrown.
QCoro::Task<bool> TicketService::createTicket(QString message) {
    auto api = m_api;
    auto creating = api->createTicket(std::move(message));
    (void)co_await std::move(creating);
    co_return true;
}

QCoro::Task<bool> TicketService::replyTicket(qint64 id, QString message) {
    auto api = m_api;
    auto replying = api->replyTicket(id, std::move(message));
    (void)co_await std::move(replying);
    co_return true;
}

QCoro::Task<QList<SupportTicket>> SupportRepository::fetchTickets() {
    auto service = m_service;
    return asBackend<QList<SupportTicket>>([service]() -> QCoro::Task<QList<SupportTicket>> {
        auto fetching = service->fetchTickets();
        const QList<TicketModel> models = co_await std::move(fetching);
        QList<SupportTicket> out;
        for (const TicketModel& model : models)
            out << SupportTicket::from(model);
        co_return out;
    });
}

QCoro::Task<SupportTicket> SupportRepository::fetchTicket(QString id) {
    auto service = m_service;
    return asBackend<SupportTicket>([service, id]() -> QCoro::Task<SupportTicket> {
        // Parsed inside the lambda so that a bad id also passes through asBackend's catch.
        const qint64 number = parseId(id);
        auto fetching = service->fetchTicketDetail(number);
        const TicketDetailModel detail = co_await std::move(fetching);
        co_return SupportTicket::from(detail);
    });
}

// Saves first and lists second, so that the list can contain the new ticket. If the listing fails,
// this call fails although the ticket is already saved.
QCoro::Task<SupportTicket> SupportRepository::createTicket(QString message, QString) {
    auto service = m_service;
    return asBackend<SupportTicket>([service, message]() -> QCoro::Task<SupportTicket> {
        auto creating = service->createTicket(message);
        if (!co_await std::move(creating))
            throw BackendFailure::service();
        auto listing = service->fetchTickets();
        const QList<TicketModel> tickets = co_await std::move(listing);
        if (tickets.isEmpty())
            throw BackendFailure::malformed();
        // The list is not assumed to be sorted: ids 7, 9, 8 give 9, and of equal ids the later
        // entry wins. The pointer stays valid because tickets is const and outlives its use.
        const TicketModel* newest = &tickets.first();
        for (const TicketModel& ticket : tickets)
            if (ticket.id >= newest->id)
                newest = &ticket;
        co_return SupportTicket::from(*newest);
    });
}

QCoro::Task<> SupportRepository::replyTicket(QString id, QString message) {
    auto service = m_service;
    return asBackend<void>([service, id, message]() -> QCoro::Task<> {
        const qint64 number = parseId(id);
        auto replying = service->replyTicket(number, message);
        if (!co_await std::move(replying))
            throw BackendFailure::service();
    });
}

void registerTicketServices(ServiceRegistry& registry) {
    // Built from the inside out: the repository holds the service, the service the API, and the
    // API the HTTP pointer passed in.
    registerPanelService<SupportRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<SupportRepository>(
            std::make_shared<TicketService>(std::make_shared<TicketApi>(std::move(http))));
    });
}

} // namespace norvane::panel
