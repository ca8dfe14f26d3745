#pragma once

#include "app/root/app_plugins.h"
#include "foundation/state/container_scope.h"
#include "system/system_network.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QQuickWindow;

namespace norvane::core {
class CoreController;
}
namespace norvane::shell {
class AppShell;
class PageRegistry;
} // namespace norvane::shell
namespace norvane::system {
class WindowService;
}

namespace norvane::app {

class AppCloseCoordinator;
class AppController;
class GlobalStateHolder;

// What the root hands the ready app's parts.
struct ReadyInputs {
    foundation::ContainerScope& scope;
    GlobalStateHolder& state;
    core::CoreController& core;
    AppCloseCoordinator& coordinator;
    QPointer<shell::AppShell> shell;
    QPointer<QQuickWindow> window;
    QPointer<system::WindowService> windowService;
    // The theme's primary colour (the deep-link dialog shows the URL in it).
    std::function<QColor()> primaryColor;
    QStringList arguments;
    AppPlugins plugins;
    // "<version>+<build>", the revision of the installed geodata.
    std::function<QCoro::Task<QString>()> geodataRevision;
    // Where the pages find the states built here, by page name.
    QPointer<shell::PageRegistry> pages;
};

// The root's part for the ready app: the app controller, the core, connectivity and window
// layers, the panel-side listener, the deep links and the start-up work after the ready app's
// first frame. Nothing is built before the bootstrap is ready (the instance lock is held then);
// without a shell it is ready at once.
class ReadyParts {
public:
    explicit ReadyParts(ReadyInputs inputs);
    ~ReadyParts();
    ReadyParts(const ReadyParts&) = delete;
    ReadyParts& operator=(const ReadyParts&) = delete;

    // Sets the layers and waits for the ready phase.
    void start();
    // Stops what is scheduled; nothing starts afterwards.
    void stop();

    // Closes the panel's HTTP clients (shutdown); nothing before the ready phase.
    void closeHttpClients();

    // The controller once the bootstrap is ready, else none.
    [[nodiscard]] std::shared_ptr<AppController> controller() const;

    struct Parts;

private:
    std::unique_ptr<Parts> m;
};

} // namespace norvane::app
