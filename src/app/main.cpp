#include "app/bootstrap/startup_error_hooks.h"
#include "app/root/app_root.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>

using norvane::app::AppRoot;
using norvane::app::GuardedApplication;

namespace {

template <typename Application> int run(int argc, char* argv[], bool service) {
    GuardedApplication<Application> application(argc, argv);
    int status = 0;
    {
        AppRoot root({QCoreApplication::arguments()});
        if (service)
            root.startService();
        else
            root.startApp();
        status = QCoreApplication::exec();
        root.stop();
    }
    // What the teardown handed to deleteLater goes now: no event loop will run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    // First of all: a termination request from now on goes through the shutdown.
    AppRoot::catchTerminationSignalsEarly();
    if (argc > 1 && std::strcmp(argv[1], "_service") == 0)
        return run<QCoreApplication>(argc, argv, true);
    return run<QApplication>(argc, argv, false);
}
