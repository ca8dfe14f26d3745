#pragma once

#include "foundation/state/container_scope.h"
#include "panel/net/service_registry.h"
#include "panel/net/xboard_http_service.h"
#include "panel/support/notice_records.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

inline const QString noticeFetchPath = QStringLiteral("/api/v1/user/notice/fetch");

// GET the notice list. The list is "data", or "data"."data" when data is an object; the
// answer's own success flag is not consulted. Every failure is a PanelApiException; one that
// is not becomes API_ERROR "获取公告列表失败: " + its text.
class NoticeApi {
public:
    explicit NoticeApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Notice>>> fetchNotices();

    // The notice list of a decoded answer; throws foundation::DecodeError.
    [[nodiscard]] static QList<Notice> readNotices(const Json& answer);

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

class NoticeService {
public:
    explicit NoticeService(std::shared_ptr<NoticeApi> api) : m_api(std::move(api)) {}
    [[nodiscard]] QCoro::Task<QList<NoticeModel>> fetchNotices();

private:
    std::shared_ptr<NoticeApi> m_api;
};

// Raises only BackendFailure.
class NoticeRepository {
public:
    explicit NoticeRepository(std::shared_ptr<NoticeService> service)
        : m_service(std::move(service)) {}
    [[nodiscard]] QCoro::Task<QList<NoticeEntity>> fetchNotices();

private:
    std::shared_ptr<NoticeService> m_service;
};

// The notices that the strip and the viewer show; lives as long as the app.
extern const foundation::ValueProvider<NoticesState> noticesProvider;

// Loads the notices into noticesProvider; one load at a time.
class NoticesNotifier {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<NoticeRepository>>()>;

    NoticesNotifier(foundation::ContainerScope& scope, RepositorySource repository)
        : m_scope(scope), m_repository(std::move(repository)) {}

    // Never raises: a failure's text lands in the state's error, the old list stays.
    [[nodiscard]] QCoro::Task<> load();

private:
    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
};

// The notice service and repository over the shared panel HTTP service.
void registerNoticeServices(ServiceRegistry& registry);

} // namespace norvane::panel
