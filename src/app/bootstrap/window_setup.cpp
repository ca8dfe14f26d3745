#include "app/bootstrap/window_setup.h"

#include "system/window_bounds.h"

namespace norvane::app {

std::optional<QRectF> WindowSetup::usableRect(const DisplayInfo& display) {
    if (!display.visiblePosition)
        return std::nullopt;
    const QSizeF size = display.visibleSize.value_or(display.size);
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    return QRectF(*display.visiblePosition, size);
}

QCoro::Task<> WindowSetup::run(std::shared_ptr<WindowSetupHost> host, int osMajorVersion,
                               foundation::WindowProps windowProps, bool silentLaunch) {
    auto initialized = host->ensureInitialized();
    co_await std::move(initialized);

    auto readPrimary = host->primaryDisplay();
    const std::optional<DisplayInfo> primary = co_await std::move(readPrimary);
    const std::optional<QRectF> workArea = primary ? usableRect(*primary) : std::nullopt;
    const QSizeF size =
        system::WindowBounds::normalize(workArea, windowProps.width, windowProps.height);

    if (osMajorVersion > 10) {
        auto titleBar = host->setTitleBarHidden();
        co_await std::move(titleBar);
    }

    auto ready = host->waitUntilReadyToShow();
    co_await std::move(ready);
    auto fullScreen = host->isFullScreen();
    if (co_await std::move(fullScreen)) {
        auto leave = host->leaveFullScreen();
        co_await std::move(leave);
    }
    auto maximized = host->isMaximized();
    if (co_await std::move(maximized)) {
        auto unmaximize = host->unmaximize();
        co_await std::move(unmaximize);
    }
    auto minimized = host->isMinimized();
    if (co_await std::move(minimized)) {
        auto restore = host->restore();
        co_await std::move(restore);
    }
    auto sized = host->setSize(size);
    co_await std::move(sized);
    auto minimum = host->setMinimumSize(size);
    co_await std::move(minimum);
    auto maximum = host->setMaximumSize(size);
    co_await std::move(maximum);

    auto setUp = host->setUpWhenReady(silentLaunch);
    co_await std::move(setUp);
}

QCoro::Task<> WindowSetup::runForBootstrap(std::shared_ptr<WindowSetupHost> host,
                                           int osMajorVersion,
                                           std::function<core::Config()> heldConfig) {
    if (!host)
        co_return;
    const core::Config config = heldConfig ? heldConfig() : core::Config{};
    auto setUp = run(host, osMajorVersion, config.windowProps, config.appSetting.silentLaunch);
    co_await std::move(setUp);
}

} // namespace norvane::app
