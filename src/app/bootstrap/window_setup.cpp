#include "app/bootstrap/window_setup.h"

#include "foundation/errors/app_error.h"
#include "system/quick_window_host.h"

namespace norvane::app {

QCoro::Task<> WindowSetup::run(QPointer<system::WindowService> service, int osMajorVersion,
                               foundation::WindowProps windowProps, bool silentLaunch,
                               std::optional<QRectF> workArea) {
    auto prepared = service->prepare(windowProps, workArea, osMajorVersion);
    co_await std::move(prepared);
    if (!service)
        throw foundation::AppError(QStringLiteral("WINDOW_UNAVAILABLE"),
                                   QStringLiteral("The window service is gone"));
    auto setUp = service->setUpWhenReady(silentLaunch);
    co_await std::move(setUp);
}

QCoro::Task<> WindowSetup::runForBootstrap(QPointer<system::WindowService> service,
                                           int osMajorVersion,
                                           std::function<core::Config()> heldConfig,
                                           WorkArea workArea) {
    if (!service)
        co_return;
    const core::Config config = heldConfig();
    const std::optional<QRectF> area = workArea ? workArea() : system::primaryDisplayWorkArea();
    auto setUp = run(service, osMajorVersion, config.windowProps, config.appSetting.silentLaunch,
                     area);
    co_await std::move(setUp);
}

} // namespace norvane::app
