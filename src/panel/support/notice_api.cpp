/*
 * Fetches the notice list over the panel's HTTP service and publishes it in noticesProvider. A
 * load runs down from the notifier through repository, service and API, and the list comes back
 * up, changing its record type at each layer. Errors change on the way too: the API wraps them as
 * panel errors, the repository turns them into BackendFailure, and the notifier ends them as a
 * text in the state. The isLoading flag in that shared state is what keeps a second load from
 * starting.
 */
#include "panel/support/notice_api.h"

#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"

namespace norvane::panel {

const foundation::ValueProvider<NoticesState> noticesProvider{
    QStringLiteral("noticesProvider"),
    [](foundation::ContainerScope&) { return NoticesState{}; },
    {},
    true};

QList<Notice> NoticeApi::readNotices(const Json& answer) {
    const Json* list = nullptr;
    const auto data = answer.find("data");
    if (data != answer.end() && data->is_array()) {
        // Points into answer rather than copying, so it is valid only while the caller's answer
        // lives.
        list = &*data;
    } else if (data != answer.end() && data->is_object()) {
        const auto inner = data->find("data");
        // A missing or null inner list counts as no notices, as does a "data" that is neither list
        // nor object; only an inner value of another type is an error.
        if (inner != data->end() && !inner->is_null()) {
            if (!inner->is_array())
                throw foundation::detail::typeError("a list", *inner)
                    .under(QStringLiteral("data.data"));
            list = &*inner;
        }
    }
    QList<Notice> out;
    if (!list)
        return out;
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            out << Notice::fromJson((*list)[i]);
        } catch (const foundation::DecodeError& error) {
            // One bad notice fails the whole list; the index tells which element it was.
            throw error.underIndex(qsizetype(i));
        }
    }
    return out;
}

QCoro::Task<ApiResponse<QList<Notice>>> NoticeApi::fetchNotices() {
    // The coroutine frame holds its own reference, so the HTTP service stays alive across the wait
    // even if this object goes first.
    auto http = m_http;
    try {
        auto getting = http->get(noticeFetchPath);
        const Json answer = co_await std::move(getting);
        ApiResponse<QList<Notice>> out;
        out.success = true;
        out.data = readNotices(answer);
        out.message = detail::apiMessage(answer);
        co_return out;
    } catch (...) {
        std::rethrow_exception(PanelApiException::wrap(std::current_exception(),
                                                       QStringLiteral("获取公告列表失败: ")));
    }
}

QCoro::Task<QList<NoticeModel>> NoticeService::fetchNotices() {
    auto api = m_api;
    auto fetching = api->fetchNotices();
    const ApiResponse<QList<Notice>> response = co_await std::move(fetching);
    QList<NoticeModel> out;
    if (response.data)
        for (const Notice& notice : *response.data)
            out << NoticeModel::from(notice);
    co_return out;
}

QCoro::Task<QList<NoticeEntity>> NoticeRepository::fetchNotices() {
    auto service = m_service;
    try {
        auto fetching = service->fetchNotices();
        const QList<NoticeModel> models = co_await std::move(fetching);
        QList<NoticeEntity> out;
        for (const NoticeModel& model : models)
            out << NoticeEntity::from(model);
        co_return out;
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

QCoro::Task<> NoticesNotifier::load() {
    auto& container = m_scope.get(noticesProvider);
    // Nothing is awaited between this check and setting the flag, so a second call made during the
    // load returns here.
    if (container.value().isLoading)
        co_return;
    container.update([](const NoticesState& s) { return s.copyWith(true); });
    // The scope outlives the notifier's work: the root stops the work before the scope goes.
    foundation::ContainerScope& scope = m_scope;
    // Copied into the frame: after the first wait neither this nor its members are used.
    RepositorySource source = m_repository;
    std::optional<QList<DomainNotice>> loaded;
    QString failure;
    try {
        // Called inside the try, so that a source that throws, such as an empty std::function,
        // still reaches the code below that ends the loading state.
        auto getting = source();
        const std::shared_ptr<NoticeRepository> repository = co_await std::move(getting);
        auto fetching = repository->fetchNotices();
        const QList<NoticeEntity> entities = co_await std::move(fetching);
        QList<DomainNotice> list;
        for (const NoticeEntity& entity : entities)
            list << DomainNotice::from(entity);
        loaded = std::move(list);
    } catch (...) {
        failure = foundation::describeError(std::current_exception());
    }
    // Both outcomes must reset the loading flag, or every later load would return at the check
    // above.
    auto& after = scope.get(noticesProvider);
    if (loaded)
        after.update([&](const NoticesState& s) { return s.copyWith(false, std::move(loaded)); });
    else
        after.update(
            [&](const NoticesState& s) { return s.copyWith(false, std::nullopt, failure); });
}

void registerNoticeServices(ServiceRegistry& registry) {
    registerPanelService<NoticeRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<NoticeRepository>(
            std::make_shared<NoticeService>(std::make_shared<NoticeApi>(std::move(http))));
    });
}

} // namespace norvane::panel
