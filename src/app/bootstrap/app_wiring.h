#pragma once

#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/local_state.h"
#include "app/bootstrap/window_setup.h"
#include "system/window_service.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app::wiring {

// The app's one window as the stages reach it; filled once the root view exists.
struct WindowAccess {
    QPointer<system::WindowService> service;
    std::shared_ptr<WindowSetupHost> setupHost;
};

// The operating system's major version: macOS's own, elsewhere the distribution's release
// number (Debian 12 gives 12), else the kernel's major version.
[[nodiscard]] std::optional<int> readOsMajorVersion();

// The configuration held for the process.
[[nodiscard]] core::Config heldConfig();
void holdConfig(core::Config config);

[[nodiscard]] LocalStateSteps localStateSteps();
[[nodiscard]] BootstrapDependencies bootstrapDependencies(std::shared_ptr<WindowAccess> window);
[[nodiscard]] CloseServices closeServices(std::shared_ptr<WindowAccess> window);
[[nodiscard]] BackgroundServiceSteps backgroundServiceSteps();

} // namespace norvane::app::wiring
