#include "app/controllers/app_core_event_listener.h"

#include "app/controllers/app_controller.h"
#include "foundation/records/json_codec.h"

namespace norvane::app {

QCoro::Task<> AppCoreEventListener::handleEvent(core::CoreEvent event) {
    auto controller = m_controller.lock();
    if (!controller)
        co_return;
    if (event.type == core::CoreEventType::crash) {
        if (!event.data.is_string())
            throw foundation::DecodeError(QStringLiteral("a crash event carries a text"));
        auto handling =
            controller->onCoreDisconnected(QString::fromStdString(event.data.get<std::string>()));
        co_await std::move(handling);
    }
}

} // namespace norvane::app
