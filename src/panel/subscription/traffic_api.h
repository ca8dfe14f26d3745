#pragma once

#include "foundation/state/container_scope.h"
#include "panel/net/service_registry.h"
#include "panel/net/xboard_http_service.h"
#include "panel/subscription/traffic_log_records.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

inline const QString trafficLogPath = QStringLiteral("/api/v1/user/stat/getTrafficLog");

// GET the user's traffic records. Every failure is a PanelApiException; one that is not (an
// unreadable answer or element) becomes API_ERROR "获取流量日志失败: " + its text.
class TrafficApi {
public:
    explicit TrafficApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    [[nodiscard]] QCoro::Task<QList<TrafficLogModel>> getTrafficLog();

    // The records of a decoded answer: its data, a list of objects, or none; the success flag is
    // not consulted. Throws foundation::DecodeError or FormatError.
    [[nodiscard]] static QList<TrafficLogModel> readTrafficLog(const Json& answer);

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

// Raises only BackendFailure.
class TrafficRepository {
public:
    explicit TrafficRepository(std::shared_ptr<TrafficApi> api) : m_api(std::move(api)) {}
    [[nodiscard]] QCoro::Task<QList<TrafficLogEntry>> getTrafficLogs();

private:
    std::shared_ptr<TrafficApi> m_api;
};

// The traffic page's state; lives as long as the app, whether the page is open or not.
extern const foundation::ValueProvider<TrafficLogState> trafficLogProvider;

// Loads the traffic records into trafficLogProvider. Loads are not serialised: the last to
// finish sets the list.
class TrafficLogNotifier : public std::enable_shared_from_this<TrafficLogNotifier> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<TrafficRepository>>()>;

    // The first load is queued to run right after the build, not inside it.
    [[nodiscard]] static std::shared_ptr<TrafficLogNotifier>
    create(foundation::ContainerScope& scope, RepositorySource repository);

    // Never raises: a failure's text lands in the state's error and the list stays.
    [[nodiscard]] QCoro::Task<> load();

private:
    TrafficLogNotifier(foundation::ContainerScope& scope, RepositorySource repository)
        : m_scope(scope), m_repository(std::move(repository)) {}

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
};

// The traffic repository over the shared panel HTTP service (what trafficRepositoryProvider
// yields), and a reader of it for the notifier.
void registerTrafficServices(ServiceRegistry& registry);
[[nodiscard]] TrafficLogNotifier::RepositorySource
trafficRepositorySource(ServiceRegistry& registry);

} // namespace norvane::panel
