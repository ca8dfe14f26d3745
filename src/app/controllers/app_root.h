#pragma once

#include "foundation/state/container_scope.h"
#include "system/system_network.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QQuickWindow;

namespace norvane::shell {
class AppShell;
}
namespace norvane::system {
class WindowService;
}

namespace norvane::app {

// What the entry point hands to the app's root.
struct AppRootInputs {
    foundation::ContainerScope& scope;
    QPointer<shell::AppShell> shell;
    QPointer<QQuickWindow> window;
    QPointer<system::WindowService> windowService;
    std::shared_ptr<system::SystemNetwork> network;
    // The theme's primary colour (the deep-link dialog shows the URL in it).
    std::function<QColor()> primaryColor;
    QStringList arguments;
};

// The app's root once the bootstrap is through: the app controller, the core, connectivity and
// launch-at-login layers of the ready app, the panel-side listener, the deep links and the
// start-up work after the ready app's first frame. Nothing is built before the bootstrap is
// ready (the instance lock is held then).
class AppRoot {
public:
    explicit AppRoot(AppRootInputs inputs);
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // Sets the layers and waits for the ready phase.
    void start();

    struct Parts;

private:
    std::unique_ptr<Parts> m;
};

} // namespace norvane::app
