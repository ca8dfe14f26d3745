#include "app/controllers/app_core_event_listener.h"

#include "app/controllers/app_controller.h"
#include "core/payload/connection_records.h"
#include "foundation/log/message_queue.h"
#include "foundation/records/json_codec.h"

namespace norvane::app {

namespace {
QString textPayload(const core::CoreEvent& event) {
    if (!event.data.is_string())
        throw foundation::DecodeError(QStringLiteral("a ") + foundation::toText(event.type) +
                                      QStringLiteral(" event carries a text"));
    return QString::fromStdString(event.data.get<std::string>());
}
} // namespace

QCoro::Task<> AppCoreEventListener::handleEvent(core::CoreEvent event) {
    auto controller = m_controller.lock();
    if (!controller)
        co_return;
    switch (event.type) {
    case core::CoreEventType::log:
    case core::CoreEventType::request: {
        std::exception_ptr failure;
        handleQueued({event}, [&](const core::CoreEvent&, std::exception_ptr error) {
            failure = std::move(error);
        });
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    case core::CoreEventType::loaded: {
        auto updating = controller->updateProvider(textPayload(event));
        co_await std::move(updating);
        co_return;
    }
    case core::CoreEventType::crash: {
        auto handling = controller->onCoreDisconnected(textPayload(event));
        co_await std::move(handling);
        co_return;
    }
    case core::CoreEventType::delay:
        if (!event.data.is_object())
            throw foundation::DecodeError(QStringLiteral("a delay event carries an object"));
        controller->setDelay(foundation::fromJson<core::Delay>(event.data));
        co_return;
    }
}

void AppCoreEventListener::handleQueued(const std::vector<core::CoreEvent>& events,
                                        const QueuedFailure& failed) {
    auto controller = m_controller.lock();
    if (!controller)
        return;
    QList<core::Log> logs;
    QList<core::TrackerInfo> requests;
    for (const core::CoreEvent& event : events) {
        try {
            if (event.type == core::CoreEventType::request) {
                requests.append(foundation::fromJson<core::TrackerInfo>(event.data));
                continue;
            }
            if (event.type != core::CoreEventType::log)
                continue;
            core::Log log = core::Log::fromJson(event.data);
            const bool shown =
                log.logLevel == foundation::LogLevel::error && !log.payload.isEmpty();
            const QString payload = log.payload;
            logs.append(std::move(log));
            if (shown) {
                // The message's own app log line follows the error line in the buffer.
                controller->addCoreLogs(std::exchange(logs, {}));
                foundation::showMessage(payload);
            }
        } catch (...) {
            controller->addCoreLogs(std::exchange(logs, {})); // the warning follows its lines
            failed(event, std::current_exception());
        }
    }
    controller->addCoreLogs(std::move(logs));
    controller->onRequestEvents(std::move(requests));
}

} // namespace norvane::app
