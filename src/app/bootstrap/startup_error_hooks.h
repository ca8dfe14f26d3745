#pragma once

#include "app/bootstrap/bootstrap_event_log.h"

#include <QList>
#include <QQmlError>
#include <exception>
#include <functional>

class QQmlEngine;

namespace norvane::app {

// The error hooks of the entry point. Errors that escape an event handler, a timer or a detached
// task are recorded under "BOOTSTRAP_UNHANDLED_ZONE_ERROR" (and logged); errors the QML engine
// reports, and failed loads of the root view, under "BOOTSTRAP_UNHANDLED_UI_ERROR" after the
// engine has printed them. Recording never fails, and the app goes on.
class StartupErrorHooks {
public:
    using UiErrorHandler = std::function<void(const QList<QQmlError>& errors)>;

    // Routes the unhandled-error sink to the start-up log.
    static void installUnhandledHook(BootstrapEventLog& log = BootstrapEventLog::instance());
    // Follows the engine's warnings; the engine keeps printing them itself.
    static void installUiHook(QQmlEngine& engine,
                              BootstrapEventLog& log = BootstrapEventLog::instance());
    // A failed component load (the root view) reported by the caller.
    static void reportUiErrors(const QList<QQmlError>& errors);
    // The app controller's start-up replaces the recording with its own handling.
    static void setUiErrorHandler(UiErrorHandler handler);

    static void recordZoneError(BootstrapEventLog& log = BootstrapEventLog::instance());
    static void recordUiError(BootstrapEventLog& log = BootstrapEventLog::instance());
};

// Hands an error that escaped an event handler to the unhandled-error sink.
void reportEventHandlerError(std::exception_ptr error) noexcept;

// Runs a Qt application's event delivery inside the guard: anything a handler throws goes to
// the unhandled-error sink instead of ending the process.
template <typename Application> class GuardedApplication final : public Application {
public:
    using Application::Application;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return Application::notify(receiver, event);
        } catch (...) {
            reportEventHandlerError(std::current_exception());
            return false;
        }
    }
};

} // namespace norvane::app
