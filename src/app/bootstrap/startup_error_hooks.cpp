#include "app/bootstrap/startup_error_hooks.h"

#include "app/bootstrap/bootstrap_codes.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"

#include <QQmlEngine>

namespace norvane::app {

namespace {

void recordFailure(BootstrapEventLog& log, const QString& code) {
    foundation::runDetached(log.record(BootstrapEvent::now(AppBootstrapStage::binding,
                                                           BootstrapEventStatus::failure, code)),
                            QStringLiteral("BootstrapEventLog.record"));
}

BootstrapEventLog*& uiLog() {
    static BootstrapEventLog* log = &BootstrapEventLog::instance();
    return log;
}

StartupErrorHooks::UiErrorHandler& uiHandler() {
    static StartupErrorHooks::UiErrorHandler handler;
    return handler;
}

} // namespace

void StartupErrorHooks::recordZoneError(BootstrapEventLog& log) {
    recordFailure(log, bootstrap_codes::unhandledZoneError);
}

void StartupErrorHooks::recordUiError(BootstrapEventLog& log) {
    recordFailure(log, bootstrap_codes::unhandledUiError);
}

void StartupErrorHooks::installUnhandledHook(BootstrapEventLog& log) {
    BootstrapEventLog* target = &log;
    foundation::setUnhandledErrorHandler(
        [target](std::exception_ptr error, const QString& context) {
            recordZoneError(*target);
            foundation::AppLogger::log(QStringLiteral("Unhandled error in ") + context +
                                           QStringLiteral(": ") + foundation::describeError(error),
                                       foundation::LogLevel::error);
        });
}

void StartupErrorHooks::installUiHook(QQmlEngine& engine, BootstrapEventLog& log) {
    uiLog() = &log;
    QObject::connect(&engine, &QQmlEngine::warnings, &engine,
                     [](const QList<QQmlError>& errors) { reportUiErrors(errors); });
}

void StartupErrorHooks::reportUiErrors(const QList<QQmlError>& errors) {
    foundation::guarded(QStringLiteral("StartupErrorHooks.ui"), [&] {
        if (auto& handler = uiHandler()) {
            handler(errors);
            return;
        }
        for (qsizetype i = 0; i < errors.size(); ++i)
            recordUiError(*uiLog());
    });
}

void StartupErrorHooks::setUiErrorHandler(UiErrorHandler handler) {
    uiHandler() = std::move(handler);
}

void reportEventHandlerError(std::exception_ptr error) noexcept {
    foundation::reportUnhandledError(std::move(error), QStringLiteral("event handler"));
}

} // namespace norvane::app
