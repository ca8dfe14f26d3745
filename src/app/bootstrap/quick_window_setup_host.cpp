#include "app/bootstrap/quick_window_setup_host.h"

#include "app/bootstrap/bootstrap_codes.h"
#include "foundation/errors/app_error.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace norvane::app {

namespace {
QSize whole(QSizeF size) {
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}
} // namespace

QuickWindowSetupHost::QuickWindowSetupHost(QQuickWindow* window, system::WindowService* service)
    : m_window(window), m_service(service) {}

QQuickWindow& QuickWindowSetupHost::window() {
    if (!m_window)
        throw foundation::AppError(bootstrap_codes::windowUnavailable,
                                   QStringLiteral("The window is gone"));
    return *m_window;
}

system::WindowService& QuickWindowSetupHost::service() {
    if (!m_service || !m_service->host())
        throw foundation::AppError(bootstrap_codes::windowUnavailable,
                                   QStringLiteral("No window service"));
    return *m_service;
}

QCoro::Task<> QuickWindowSetupHost::ensureInitialized() {
    auto initialized = service().host()->ensureInitialized();
    co_await std::move(initialized);
}

QCoro::Task<std::optional<DisplayInfo>> QuickWindowSetupHost::primaryDisplay() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        co_return std::nullopt;
    const QRect visible = screen->availableGeometry();
    co_return DisplayInfo{QSizeF(screen->geometry().size()), QPointF(visible.topLeft()),
                          QSizeF(visible.size())};
}

QCoro::Task<> QuickWindowSetupHost::setTitleBarHidden() {
    auto hidden = service().host()->setTitleBarHidden(true);
    co_await std::move(hidden);
}

QCoro::Task<> QuickWindowSetupHost::waitUntilReadyToShow() {
    // Ready once the platform window exists, which ensureInitialized made sure of.
    window().create();
    co_return;
}

QCoro::Task<bool> QuickWindowSetupHost::isFullScreen() {
    co_return window().windowStates().testFlag(Qt::WindowFullScreen);
}

QCoro::Task<> QuickWindowSetupHost::leaveFullScreen() {
    auto& w = window();
    w.setWindowStates(w.windowStates() & ~Qt::WindowFullScreen);
    co_return;
}

QCoro::Task<bool> QuickWindowSetupHost::isMaximized() {
    auto answer = service().host()->isMaximized();
    co_return co_await std::move(answer);
}

QCoro::Task<> QuickWindowSetupHost::unmaximize() {
    auto done = service().host()->unmaximize();
    co_await std::move(done);
}

QCoro::Task<bool> QuickWindowSetupHost::isMinimized() {
    co_return window().windowStates().testFlag(Qt::WindowMinimized);
}

QCoro::Task<> QuickWindowSetupHost::restore() {
    auto& w = window();
    w.setWindowStates(w.windowStates() & ~Qt::WindowMinimized);
    co_return;
}

QCoro::Task<> QuickWindowSetupHost::setSize(QSizeF size) {
    window().resize(whole(size));
    co_return;
}

QCoro::Task<> QuickWindowSetupHost::setMinimumSize(QSizeF size) {
    window().setMinimumSize(whole(size));
    co_return;
}

QCoro::Task<> QuickWindowSetupHost::setMaximumSize(QSizeF size) {
    window().setMaximumSize(whole(size));
    co_return;
}

QCoro::Task<> QuickWindowSetupHost::setUpWhenReady(bool hidden) {
    auto setUp = service().setUpWhenReady(hidden);
    co_await std::move(setUp);
}

} // namespace norvane::app
