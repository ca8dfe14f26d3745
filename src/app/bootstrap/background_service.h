#pragma once

#include "core/config.h"

#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// What the background worker runs, in this order.
struct BackgroundServiceSteps {
    std::function<void()> enterServiceMode; // the first thing the entry does
    std::function<QCoro::Task<>()> loadLocalState;
    std::function<core::Config()> heldConfig;
    // Binds the local socket, starts the core executable and waits for it to connect back.
    std::function<QCoro::Task<>()> startCore;
    std::function<QCoro::Task<int>()> osMajorVersion;
    // Geodata assets, then the core's own initialisation with the data directory as its home.
    std::function<QCoro::Task<>(int osMajorVersion)> initCore;
    // Records the start time when none is recorded and asks the core to start its listener.
    std::function<QCoro::Task<>()> startUpdateTasks;
    // The core's answer: empty when it took the configuration, else its error message.
    std::function<QCoro::Task<QString>(core::TolvekConfig)> setupConfig;
};

// The stored core settings with TUN switched off; the stored settings themselves stay as they are.
[[nodiscard]] core::TolvekConfig serviceCoreConfig(const core::Config& config);

// The `_service` entry: no window, no start-up log, no bootstrap stage, no lock. Loads the local
// state and starts the core, then returns; the core's set-up goes on as a task of its own. A
// failure of the load or of the core start fails the entry.
QCoro::Task<> runBackgroundService(QStringList arguments, BackgroundServiceSteps steps);

} // namespace norvane::app
