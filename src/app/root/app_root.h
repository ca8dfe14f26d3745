#pragma once

#include "app/root/app_plugins.h"

#include <QStringList>
#include <memory>

namespace norvane::app {

// The one composition root of the program. It creates the services in order (the quit routing
// and the close coordinator first, so a quit request at any moment has somewhere to go; then the
// paths, stores and the global state, the core service and controller, the shell's facades and
// the bootstrap, the view and the window services, and once the bootstrap is ready the app
// controller and its runners with the panel's plug-ins), hands each what it needs, and tears them
// down in reverse once `stop` has ended the work in flight. The process-wide holder, core
// controller and close coordinator are its own; their accessors reach these.
class AppRoot {
public:
    struct Options {
        QStringList arguments;
        AppPlugins plugins = AppPlugins::standard();
    };

    explicit AppRoot(Options options);
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // SIGTERM and SIGINT are held for the root from the start of the process on, so that one
    // arriving before the root exists is still routed through the shutdown.
    static void catchTerminationSignalsEarly();

    // The interactive app: the view and the bootstrap.
    void startApp();
    // The `_service` worker: the core set up from the stored settings, without a window.
    void startService();
    // After the event loop ended: stops what is scheduled and waits for the blocking work that
    // is still running, so that nothing resumes into what the teardown destroys.
    void stop();

    struct Parts;

private:
    std::unique_ptr<Parts> m;
};

} // namespace norvane::app
