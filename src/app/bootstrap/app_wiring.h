#pragma once

#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/local_state.h"
#include "app/bootstrap/window_setup.h"
#include "app/controllers/system_state_link.h"
#include "foundation/state/container_scope.h"
#include "shell/router/ready_layers.h"
#include "system/connectivity_manager.h"
#include "system/global_hotkeys.h"
#include "system/system_network.h"
#include "system/tray_service.h"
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
// `globalStateReady` runs each time the global-state stage has passed.
[[nodiscard]] BootstrapDependencies
bootstrapDependencies(std::shared_ptr<WindowAccess> window,
                      std::function<void()> globalStateReady = {});
[[nodiscard]] CloseServices closeServices(std::shared_ptr<WindowAccess> window);
// The system proxy and DNS services of this process: none until the paths stage has found the
// data directory, where they keep their restore records.
[[nodiscard]] std::shared_ptr<system::SystemNetwork> systemNetwork();

// Every way of quitting: the one shutdown of the installed close coordinator.
QCoro::Task<> closeApp();

// What the tray, the hot keys and the window events ask of the app: quitting goes through the
// close coordinator; starting and stopping the proxy and changing a node are only logged while
// no app controller is created.
[[nodiscard]] SystemControllerCalls systemControllerCalls();

// The ready app's hot keys: the stored bindings stay registered with the system while the
// ready app lives, and a press runs its operation through the state link.
[[nodiscard]] shell::ReadyLayers::Factory hotkeyLayer(
    std::shared_ptr<SystemStateLink> link, QPointer<system::WindowService> window,
    std::function<std::shared_ptr<system::GlobalHotkeys>()> facility = system::createGlobalHotkeys);

// The platform's tray for `actions` and the window, or none.
using TrayFactory = std::function<std::unique_ptr<system::TrayService>(
    std::shared_ptr<system::TrayActions>, QPointer<system::WindowService>)>;

// The ready app's tray: the icon and a menu rebuilt from the tray state whenever it changes, its
// items run through the state link. `scope` must outlive the layer.
[[nodiscard]] shell::ReadyLayers::Factory
trayLayer(foundation::ContainerScope& scope, std::shared_ptr<SystemStateLink> link,
          QPointer<system::WindowService> window,
          TrayFactory create = system::TrayService::createForPlatform);

// The ready app's state manager: saves the configuration after a change, keeps the system proxy
// in step with the proxy state, and repairs then follows the system DNS where it is managed.
// Re-reading the groups and the IP check wait for the app controller. `scope` must outlive it.
[[nodiscard]] shell::ReadyLayers::Factory appStateLayer(foundation::ContainerScope& scope);

// The ready app's connectivity: a change of the machine's connections closes the core's
// connections (without a VPN among them), refreshes the local address and checks the public IP
// again. Refreshing the local address waits for the app controller.
using ConnectivitySourceFactory = std::function<std::unique_ptr<system::ConnectivitySource>()>;
[[nodiscard]] shell::ReadyLayers::Factory connectivityLayer(std::shared_ptr<SystemStateLink> link,
                                                            ConnectivitySourceFactory source = {});

// The lifecycle's save: logs "save preferences", then saves the configuration held now.
QCoro::Task<> savePreferencesInBackground();

// Quarantined preference values become failed `preferences` start-up events.
void installQuarantineRecorder();

// Points the core's view of the held configuration at the global state holder.
void installHeldConfig();
// The worker's profile store lives in `scope`.
[[nodiscard]] BackgroundServiceSteps backgroundServiceSteps(foundation::ContainerScope& scope);

} // namespace norvane::app::wiring
