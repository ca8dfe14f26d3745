/*
 * Runs the window's show, hide and set-up sequences as ordered calls on the host, each awaited
 * before the next. A missing host raises WINDOW_UNAVAILABLE, both at the start and when it
 * vanishes between two steps. toggleWindow sits on top and picks show or hide from the reported
 * visibility.
 */
#include "system/window_service.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

namespace norvane::system {

using foundation::AppError;
using foundation::AppLogger;

WindowService::WindowService(WindowHost* host, QObject* parent) : QObject(parent), m_host(host) {}

namespace {
// The facility may go away while a call is suspended; every step checks it again.
WindowHost& live(const QPointer<WindowHost>& host) {
    if (!host)
        throw AppError(QStringLiteral("WINDOW_UNAVAILABLE"), QStringLiteral("No window facility"));
    return *host;
}
} // namespace

WindowHost& WindowService::liveHost() {
    return live(m_host);
}

QCoro::Task<> WindowService::show() {
    // The guarded pointer lives in the coroutine frame, so later steps can test the host without
    // touching the service.
    QPointer<WindowHost> h = &liveHost();
    co_await h->show();
    co_await live(h).focus();
    co_await live(h).setSkipTaskbar(false);
}

QCoro::Task<> WindowService::hide() {
    QPointer<WindowHost> h = &liveHost();
    co_await h->hide();
    co_await live(h).setSkipTaskbar(true);
}

QCoro::Task<bool> WindowService::isVisible() {
    const bool visible = co_await liveHost().isVisible();
    AppLogger::log(QStringLiteral("window visible check: ") +
                   (visible ? QStringLiteral("true") : QStringLiteral("false")));
    co_return visible;
}

QCoro::Task<> WindowService::showEmergency() {
    QPointer<WindowHost> h = &liveHost();
    // Each step has its own limit, so the three together may take up to about 15 seconds.
    co_await foundation::withTimeout(h->ensureInitialized(), emergencyStepLimit);
    co_await foundation::withTimeout(live(h).show(), emergencyStepLimit);
    co_await foundation::withTimeout(live(h).focus(), emergencyStepLimit);
}

QCoro::Task<> WindowService::setUpWhenReady(bool hiddenStart) {
    QPointer<WindowHost> h = &liveHost();
    // Close prevention comes first, so a close request during the remaining steps is already
    // signalled to the app and does not close the window.
    co_await h->setPreventClose(true);
    co_await live(h).setResizable(false);
    co_await live(h).setMaximizable(false);
    if (hiddenStart) {
        co_await live(h).hide();
    } else {
        co_await live(h).show();
        co_await live(h).focus();
    }
}

QCoro::Task<> toggleWindow(QPointer<WindowService> service) {
    if (!service)
        co_return;
    bool visible = true;
    try {
        // An AppError, such as the one for a missing host, is absorbed here; other exceptions pass
        // to the caller.
        visible = co_await service->isVisible();
    } catch (const AppError&) {
        visible = true; // no answer: treat as visible, so the toggle hides
    }
    // The service may have gone away while the visibility query was suspended.
    if (!service)
        co_return;
    if (visible)
        co_await service->hide();
    else
        co_await service->show();
}

} // namespace norvane::system
