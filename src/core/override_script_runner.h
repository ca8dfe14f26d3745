#pragma once

#include "foundation/async/clock.h"
#include "foundation/errors/app_error.h"
#include "foundation/records/json_codec.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace norvane::core {

using foundation::Json;

// An override script failed: the engine's error text, or the run went past its time limit.
class OverrideScriptException : public foundation::AppError {
public:
    explicit OverrideScriptException(QString message,
                                     QString code = QStringLiteral("OVERRIDE_SCRIPT_FAILED"))
        : AppError(std::move(code), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("OverrideScriptException");
    }
};

// Runs a user's override script: the script defines `main(config)`, which gets the profile
// document as a value (never spliced into program text) and returns the new document, or null or
// nothing to keep it. Scripts may use console output, promises, setTimeout / clearTimeout and
// XMLHttpRequest (http and https only); a promise returned by main is waited for. Each run has a
// fresh engine. A watchdog thread interrupts the engine once the run is older than the time limit,
// so a script that never returns cannot hold the interface thread; waits for timers and requests
// are bounded by the same limit on the injected clock.
class OverrideScriptRunner {
public:
    static constexpr foundation::Micros defaultTimeLimit = std::chrono::seconds(10);

    struct Options {
        foundation::Micros timeLimit = defaultTimeLimit;
        foundation::Clock* clock = nullptr;       // none: the current clock
        QNetworkAccessManager* network = nullptr; // none: one of the run's own
    };

    // Fails with OverrideScriptException (code OVERRIDE_SCRIPT_INTERRUPTED when the limit ended
    // the run).
    static QCoro::Task<Json> run(QString script, Json document, Options options);
    static QCoro::Task<Json> run(QString script, Json document) {
        return run(std::move(script), std::move(document), Options{});
    }
};

} // namespace norvane::core
