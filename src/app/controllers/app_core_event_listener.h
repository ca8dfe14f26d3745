#pragma once

#include "core/core_event_manager.h"

#include <memory>

namespace norvane::app {

class AppController;

// The app controller's listener for core events. It holds the controller weakly: events that
// arrive after the controller is gone are dropped.
class AppCoreEventListener final : public core::CoreEventListener {
public:
    explicit AppCoreEventListener(std::weak_ptr<AppController> controller)
        : m_controller(std::move(controller)) {}

    QCoro::Task<> handleEvent(core::CoreEvent event) override;
    [[nodiscard]] QString listenerName() const override {
        return QStringLiteral("AppCoreEventListener");
    }

private:
    std::weak_ptr<AppController> m_controller;
};

} // namespace norvane::app
