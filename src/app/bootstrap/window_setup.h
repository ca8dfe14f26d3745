#pragma once

#include "core/config.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// One display as the platform reports it; the visible part leaves out menu bar and dock.
struct DisplayInfo {
    QSizeF size;
    std::optional<QPointF> visiblePosition;
    std::optional<QSizeF> visibleSize;
};

// What the window stage asks of the window and the displays.
class WindowSetupHost {
public:
    virtual ~WindowSetupHost() = default;

    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<std::optional<DisplayInfo>> primaryDisplay() = 0;
    // A hidden title bar that keeps the window buttons.
    virtual QCoro::Task<> setTitleBarHidden() = 0;
    virtual QCoro::Task<> waitUntilReadyToShow() = 0;
    virtual QCoro::Task<bool> isFullScreen() = 0;
    virtual QCoro::Task<> leaveFullScreen() = 0;
    virtual QCoro::Task<bool> isMaximized() = 0;
    virtual QCoro::Task<> unmaximize() = 0;
    virtual QCoro::Task<bool> isMinimized() = 0;
    virtual QCoro::Task<> restore() = 0;
    virtual QCoro::Task<> setSize(QSizeF size) = 0;
    virtual QCoro::Task<> setMinimumSize(QSizeF size) = 0;
    virtual QCoro::Task<> setMaximumSize(QSizeF size) = 0;
    // Close goes through the app, fixed size, no maximise; then hidden or shown and focused.
    virtual QCoro::Task<> setUpWhenReady(bool hidden) = 0;
};

// The window stage's work: the window at its start-up size, fixed for the run, then shown or
// (silent launch) kept hidden. The single-instance lock is taken earlier, before the local
// state is read.
class WindowSetup {
public:
    // The visible position with the visible size (the full size when none is reported); none
    // without a visible position or for a size that is not above zero.
    [[nodiscard]] static std::optional<QRectF> usableRect(const DisplayInfo& display);

    static QCoro::Task<> run(std::shared_ptr<WindowSetupHost> host, int osMajorVersion,
                             foundation::WindowProps windowProps, bool silentLaunch);

    // With a window service (always on the desktop) runs the set-up for the held configuration;
    // otherwise does nothing.
    static QCoro::Task<> runForBootstrap(std::shared_ptr<WindowSetupHost> host, int osMajorVersion,
                                         std::function<core::Config()> heldConfig);
};

} // namespace norvane::app
