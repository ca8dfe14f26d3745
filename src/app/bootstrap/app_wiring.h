#pragma once

#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/local_state.h"
#include "system/window_service.h"

#include <QPointer>
#include <memory>

namespace norvane::app::wiring {

// The production records of what the stages, the shutdown and the background worker reach.
// Where a service of another part is not there yet, its step is left out here, and only here.

// The app's one window as the stages reach it; filled once the root view exists.
struct WindowAccess {
    QPointer<system::WindowService> service;
};

[[nodiscard]] LocalStateSteps localStateSteps();
[[nodiscard]] BootstrapDependencies bootstrapDependencies(std::shared_ptr<WindowAccess> window);
[[nodiscard]] CloseServices closeServices(std::shared_ptr<WindowAccess> window);
[[nodiscard]] BackgroundServiceSteps backgroundServiceSteps();

} // namespace norvane::app::wiring
