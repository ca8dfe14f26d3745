#include "app/bootstrap/background_service.h"

#include "foundation/async/task_util.h"
#include "foundation/log/app_logger.h"

namespace norvane::app {

namespace {

QCoro::Task<> setUpCore(BackgroundServiceSteps steps) {
    auto readVersion = steps.osMajorVersion();
    const int version = co_await std::move(readVersion);
    auto initialized = steps.initCore(version);
    co_await std::move(initialized);
    const core::TolvekConfig config = serviceCoreConfig(steps.heldConfig());
    auto started = steps.startUpdateTasks();
    co_await std::move(started);
    auto setUp = steps.setupConfig(config);
    const QString answer = co_await std::move(setUp);
    if (!answer.isEmpty())
        foundation::AppLogger::log(QStringLiteral("background service setupConfig failed: ") +
                                       answer,
                                   foundation::LogLevel::error);
}

} // namespace

core::TolvekConfig serviceCoreConfig(const core::Config& config) {
    core::TolvekConfig patched = config.patchTolvekConfig;
    patched.tun.enable = false;
    return patched;
}

QCoro::Task<> runBackgroundService(QStringList, BackgroundServiceSteps steps) {
    if (steps.enterServiceMode)
        steps.enterServiceMode();
    auto loaded = steps.loadLocalState();
    co_await std::move(loaded);
    auto started = steps.startCore();
    co_await std::move(started);
    foundation::runDetached(setUpCore(std::move(steps)),
                            QStringLiteral("background service set-up"));
}

} // namespace norvane::app
