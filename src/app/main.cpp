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
    AppRoot root({QCoreApplication::arguments()});
    if (service)
        root.startService();
    else
        root.startApp();
    const int status = QCoreApplication::exec();
    root.stop();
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
