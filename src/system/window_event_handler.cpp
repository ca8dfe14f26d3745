/*
 * Listens to the window host's signals and passes them on to WindowActions. Closing, moving and
 * resizing start detached coroutines, and minimising schedules a debounced save. These tasks carry
 * their own copies of the shared actions and a guarded pointer to the service, so they do not
 * depend on the handler staying alive.
 */
#include "system/window_event_handler.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

namespace norvane::system {

using foundation::AppLogger;
using foundation::FunctionTag;

namespace {
const QString context = QStringLiteral("window event");
}

WindowEventHandler::WindowEventHandler(WindowService* service,
                                       std::shared_ptr<WindowActions> actions,
                                       foundation::Debouncer* debouncer, TrayCheck tray,
                                       QObject* parent)
    : QObject(parent), m_service(service), m_actions(std::move(actions)), m_debouncer(debouncer),
      m_tray(std::move(tray)) {
    WindowHost* host = service ? service->host() : nullptr;
    // Without a service or host no signal is connected, and the handler stays idle.
    if (!host)
        return;
    connect(host, &WindowHost::closeRequested, this, &WindowEventHandler::onCloseRequested);
    connect(host, &WindowHost::focused, this, [] { AppLogger::log(QStringLiteral("focus")); });
    connect(host, &WindowHost::minimized, this, [this] {
        foundation::guarded(context, [this] {
            savePreferencesDebounced();
            AppLogger::log(QStringLiteral("minimize"));
        });
    });
    connect(host, &WindowHost::restored, this, [] { AppLogger::log(QStringLiteral("restore")); });
    connect(host, &WindowHost::resized, this, &WindowEventHandler::onResized);
    connect(host, &WindowHost::moved, this, &WindowEventHandler::onMoved);
}

foundation::Debouncer& WindowEventHandler::debouncer() const {
    // A debouncer passed in is held as a bare pointer and not owned, so it has to outlive its use
    // here.
    return m_debouncer ? *m_debouncer : foundation::Debouncer::instance();
}

void WindowEventHandler::savePreferencesDebounced() {
    // Capturing the actions and not this lets a pending save run after the handler is gone.
    debouncer().call(FunctionTag::savePreferences, [actions = m_actions] {
        foundation::runDetached(actions->savePreferences(), QStringLiteral("save preferences"));
    });
}

void WindowEventHandler::onCloseRequested() {
    foundation::guarded(context, [this] {
        foundation::runDetached(handleWindowClose(m_actions, m_service, hasTray(m_tray)), context);
    });
}

namespace {
// Being a free function with by-value parameters, this coroutine keeps what it needs in its own
// frame across the wait for the bounds.
QCoro::Task<> recordBounds(QPointer<WindowService> service, std::shared_ptr<WindowActions> actions,
                           bool size) {
    if (!service || !service->host())
        co_return;
    const QRectF bounds = co_await service->host()->bounds();
    if (size)
        actions->recordWindowSize(bounds.width(), bounds.height());
    else
        actions->recordWindowPosition(bounds.top(), bounds.left());
}
} // namespace

void WindowEventHandler::onResized() {
    foundation::runDetached(recordBounds(m_service, m_actions, true), context);
}

void WindowEventHandler::onMoved() {
    foundation::runDetached(recordBounds(m_service, m_actions, false), context);
}

QCoro::Task<> handleWindowClose(std::shared_ptr<WindowActions> actions,
                                QPointer<WindowService> service, bool trayShown) {
    if (actions->backBlock())
        co_return;
    // Without a tray a hidden window could not be brought back, so the app quits even when
    // minimise-on-exit is on.
    if (!trayShown || !actions->minimizeOnExit()) {
        co_await actions->closeApp();
        co_return;
    }
    co_await actions->savePreferences();
    // The service may have been destroyed during the save, hence the check after the wait.
    if (service)
        co_await service->hide();
}

} // namespace norvane::system
