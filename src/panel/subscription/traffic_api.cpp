/*
 * Fetches the user's traffic records and puts them into a shared state. A load asks its source for
 * the repository, which calls the API, which sends the request and decodes the answer; models
 * become entries on the way back. Errors change form at each layer: PanelApiException from the
 * API, BackendFailure from the repository, and finally plain text in the state.
 */
#include "panel/subscription/traffic_api.h"

#include "foundation/async/task_util.h"
#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"

#include <QTimer>

namespace norvane::panel {

const foundation::ValueProvider<TrafficLogState> trafficLogProvider{
    QStringLiteral("trafficLogProvider"),
    [](foundation::ContainerScope&) { return TrafficLogState{}; },
    {},
    true};

QList<TrafficLogModel> TrafficApi::readTrafficLog(const Json& answer) {
    const auto response =
        ApiResponse<QList<TrafficLogModel>>::fromJson(answer, [](const Json& data) {
            if (!data.is_array())
                throw foundation::detail::typeError("a list", data).under(QStringLiteral("data"));
            QList<TrafficLogModel> out;
            for (size_t i = 0; i < data.size(); ++i) {
                try {
                    out << TrafficLogModel::fromJson(data[i]);
                } catch (const foundation::DecodeError& error) {
                    // Adds the position, so a fault in the third record is reported under data at
                    // index 2. One unreadable record fails the whole list.
                    throw error.underIndex(qsizetype(i)).under(QStringLiteral("data"));
                }
            }
            return out;
        });
    // Absent data counts as no records, not as an error.
    return response.data.value_or(QList<TrafficLogModel>());
}

QCoro::Task<QList<TrafficLogModel>> TrafficApi::getTrafficLog() {
    // The local copy lives in the coroutine frame and keeps the service alive even if this object
    // is destroyed while the request is pending.
    auto http = m_http;
    try {
        auto getting = http->get(trafficLogPath);
        const Json answer = co_await std::move(getting);
        co_return readTrafficLog(answer);
    } catch (...) {
        std::rethrow_exception(PanelApiException::wrap(std::current_exception(),
                                                       QStringLiteral("获取流量日志失败: ")));
    }
}

QCoro::Task<QList<TrafficLogEntry>> TrafficRepository::getTrafficLogs() {
    // Held in the frame for the same reason as the HTTP service in getTrafficLog.
    auto api = m_api;
    try {
        auto getting = api->getTrafficLog();
        const QList<TrafficLogModel> models = co_await std::move(getting);
        QList<TrafficLogEntry> out;
        out.reserve(models.size());
        for (const TrafficLogModel& model : models)
            out << TrafficLogEntry::from(model);
        co_return out;
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

std::shared_ptr<TrafficLogNotifier> TrafficLogNotifier::create(foundation::ContainerScope& scope,
                                                               RepositorySource repository) {
    // The private constructor rules out std::make_shared.
    std::shared_ptr<TrafficLogNotifier> notifier(
        new TrafficLogNotifier(scope, std::move(repository)));
    // The weak pointer keeps the queued call from prolonging the notifier's life: if it is gone by
    // the time the event loop runs this, no load starts.
    QTimer::singleShot(0, [weak = std::weak_ptr<TrafficLogNotifier>(notifier)] {
        if (const auto self = weak.lock())
            foundation::runDetached(self->load(), QStringLiteral("TrafficLogNotifier.load"));
    });
    return notifier;
}

QCoro::Task<> TrafficLogNotifier::load() {
    // The scope outlives the notifier's work: the root stops the work before the scope goes.
    foundation::ContainerScope& scope = m_scope;
    // Copied because nothing holds the notifier while the load is suspended. Code after the first
    // co_await must use these locals and touch no member.
    RepositorySource source = m_repository;
    scope.get(trafficLogProvider).update([](const TrafficLogState& s) {
        return s.copyWith(std::nullopt, true, std::nullopt, true);
    });
    // The outcome is gathered in locals, so an exception from either await ends up as text and the
    // state is updated once, after the handler.
    std::optional<QList<TrafficLogEntry>> loaded;
    QString failure;
    try {
        auto getting = source();
        const std::shared_ptr<TrafficRepository> repository = co_await std::move(getting);
        auto reading = repository->getTrafficLogs();
        loaded = co_await std::move(reading);
    } catch (...) {
        failure = foundation::describeError(std::current_exception());
    }
    // Looked up again after the awaits, so no reference to the holder is kept across a suspension.
    auto& after = scope.get(trafficLogProvider);
    if (loaded)
        after.update([&](const TrafficLogState& s) {
            return s.copyWith(std::move(loaded), false, std::nullopt);
        });
    else
        after.update(
            [&](const TrafficLogState& s) { return s.copyWith(std::nullopt, false, failure); });
}

void registerTrafficServices(ServiceRegistry& registry) {
    // Builds the chain from the bottom up: the HTTP service goes into an API object, and that into
    // the repository.
    registerPanelService<TrafficRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<TrafficRepository>(std::make_shared<TrafficApi>(std::move(http)));
    });
}

TrafficLogNotifier::RepositorySource trafficRepositorySource(ServiceRegistry& registry) {
    return panelServiceSource<TrafficRepository>(registry);
}

} // namespace norvane::panel
