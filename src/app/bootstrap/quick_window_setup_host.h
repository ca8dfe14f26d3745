#pragma once

#include "app/bootstrap/window_setup.h"
#include "system/window_service.h"

#include <QPointer>
#include <QQuickWindow>

namespace norvane::app {

// The window stage on the app's QQuickWindow and its window service.
class QuickWindowSetupHost final : public WindowSetupHost {
public:
    QuickWindowSetupHost(QQuickWindow* window, system::WindowService* service);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<std::optional<DisplayInfo>> primaryDisplay() override;
    QCoro::Task<> setTitleBarHidden() override;
    QCoro::Task<> waitUntilReadyToShow() override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<> leaveFullScreen() override;
    QCoro::Task<bool> isMaximized() override;
    QCoro::Task<> unmaximize() override;
    QCoro::Task<bool> isMinimized() override;
    QCoro::Task<> restore() override;
    QCoro::Task<> setSize(QSizeF size) override;
    QCoro::Task<> setMinimumSize(QSizeF size) override;
    QCoro::Task<> setMaximumSize(QSizeF size) override;
    QCoro::Task<> setUpWhenReady(bool hidden) override;

private:
    QQuickWindow& window();
    system::WindowService& service();

    QPointer<QQuickWindow> m_window;
    QPointer<system::WindowService> m_service;
};

} // namespace norvane::app
