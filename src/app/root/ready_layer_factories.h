#pragma once

#include "app/controllers/system_state_link.h"
#include "app/managers/app_state_manager.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/state/container_scope.h"
#include "shell/router/ready_layers.h"
#include "system/connectivity_manager.h"
#include "system/global_hotkeys.h"
#include "system/system_network.h"
#include "system/tray_service.h"
#include "system/window_service.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace norvane::app {

class AppController;

// The managers the root places around the ready app, each built when the ready app appears and
// released when it goes. `scope` must outlive every layer built from it.

// What the tray, the hot keys and the window events ask of the app: quitting goes through the
// close coordinator; starting and stopping the proxy and changing a node reach the app
// controller once there is one.
[[nodiscard]] SystemControllerCalls
systemControllerCalls(std::function<QCoro::Task<>()> closeApp,
                      std::function<std::shared_ptr<AppController>()> controller,
                      std::function<QCoro::Task<>()> savePreferences);

// The stored hot-key bindings stay registered with the system while the ready app lives, and a
// press runs its operation through the state link.
[[nodiscard]] shell::ReadyLayers::Factory hotkeyLayer(
    std::shared_ptr<SystemStateLink> link, QPointer<system::WindowService> window,
    std::function<std::shared_ptr<system::GlobalHotkeys>()> facility = system::createGlobalHotkeys);

// The platform's tray for `actions` and the window, or none.
using TrayFactory = std::function<std::unique_ptr<system::TrayService>(
    std::shared_ptr<system::TrayActions>, QPointer<system::WindowService>)>;

// The tray: the icon and a menu rebuilt from the tray state whenever it changes, its items run
// through the state link.
[[nodiscard]] shell::ReadyLayers::Factory
trayLayer(foundation::ContainerScope& scope, std::shared_ptr<SystemStateLink> link,
          QPointer<system::WindowService> window,
          TrayFactory create = system::TrayService::createForPlatform);

// Saves the configuration after a change, keeps the system proxy in step with the proxy state,
// and repairs then follows the system DNS where it is managed.
[[nodiscard]] shell::ReadyLayers::Factory
appStateLayer(foundation::ContainerScope& scope, AppStateCalls calls,
              std::shared_ptr<system::SystemNetwork> network);

// A change of the machine's connections closes the core's connections (without a VPN among
// them, and only while the proxy runs), refreshes the local address and checks the public IP
// again. The source lives with the layer.
using ConnectivitySourceFactory = std::function<std::unique_ptr<system::ConnectivitySource>()>;
[[nodiscard]] shell::ReadyLayers::Factory
connectivityLayer(foundation::ContainerScope& scope, std::shared_ptr<SystemStateLink> link,
                  std::function<void()> closeConnections, ConnectivitySourceFactory source = {},
                  foundation::KeyedTaskRunner* runner = nullptr);

} // namespace norvane::app
