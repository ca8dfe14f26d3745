#include "foundation/errors/unhandled.h"

#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

namespace norvane::foundation {

namespace {
UnhandledErrorHandler& handlerSlot() {
    static UnhandledErrorHandler handler;
    return handler;
}
} // namespace

void reportUnhandledError(std::exception_ptr error, const QString& context) noexcept {
    try {
        if (auto& handler = handlerSlot()) {
            handler(error, context);
            return;
        }
        AppLogger::log(QStringLiteral("Unhandled error in ") + context + QStringLiteral(": ") +
                           describeError(error),
                       LogLevel::error);
    } catch (...) {
        // Nothing sensible is left to do; never let it reach the event loop.
    }
}

UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler) {
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace norvane::foundation
