#pragma once

#include "core/core_event_manager.h"

#include <memory>

namespace norvane::app {

class AppController;

// The app controller's listener for core events. It holds the controller weakly: events that
// arrive after the controller is gone are dropped.
//   log      added to the log buffer; an error line with text is also shown as a message
//   request  added to the requests buffer
//   delay    stored unless the app's own test of that node is out, then one group refresh
//            5 s after the last of a burst
//   loaded   that provider re-read and replaced, then one debounced group refresh
//   crash    the controller's disconnect handling
// A drain's run of log and request events is one change of each buffer.
class AppCoreEventListener final : public core::CoreEventListener {
public:
    explicit AppCoreEventListener(std::weak_ptr<AppController> controller)
        : m_controller(std::move(controller)) {}

    QCoro::Task<> handleEvent(core::CoreEvent event) override;
    void handleQueued(const std::vector<core::CoreEvent>& events,
                      const QueuedFailure& failed) override;
    [[nodiscard]] QString listenerName() const override {
        return QStringLiteral("AppCoreEventListener");
    }

private:
    std::weak_ptr<AppController> m_controller;
};

} // namespace norvane::app
