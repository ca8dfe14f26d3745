#pragma once

#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/local_state.h"
#include "app/bootstrap/window_setup.h"
#include "foundation/state/container_scope.h"
#include "system/system_network.h"
#include "system/window_service.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace norvane::app::wiring {

// The production records of what the stages, the shutdown and the background worker reach.
// Where a service of another part is not there yet, its step is left out here, and only here.

// The app's one window as the stages reach it; filled once the root view exists.
struct WindowAccess {
    QPointer<system::WindowService> service;
    std::shared_ptr<WindowSetupHost> setupHost;
};

// The operating system's major version: macOS's own, elsewhere the distribution's release
// number (Debian 12 gives 12), else the kernel's major version.
[[nodiscard]] std::optional<int> readOsMajorVersion();

[[nodiscard]] LocalStateSteps localStateSteps();
[[nodiscard]] BootstrapDependencies bootstrapDependencies(std::shared_ptr<WindowAccess> window);
[[nodiscard]] CloseServices closeServices(std::shared_ptr<WindowAccess> window);
// The system proxy and DNS services of this process: none until the paths stage has found the
// data directory, where they keep their restore records.
[[nodiscard]] std::shared_ptr<system::SystemNetwork> systemNetwork();

// The lifecycle's save: logs "save preferences", then saves the configuration held now.
QCoro::Task<> savePreferencesInBackground();

// Quarantined preference values become failed `preferences` start-up events.
void installQuarantineRecorder();

// Points the core's view of the held configuration at the global state holder.
void installHeldConfig();
// The worker's profile store lives in `scope`.
[[nodiscard]] BackgroundServiceSteps backgroundServiceSteps(foundation::ContainerScope& scope);

} // namespace norvane::app::wiring
