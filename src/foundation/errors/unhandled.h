#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace norvane::foundation {

using UnhandledErrorHandler = std::function<void(std::exception_ptr, const QString& context)>;

// Errors that would otherwise leave the event loop (slots, timer callbacks, detached tasks)
// end here. The default handler logs them through the app logger; the entry point replaces it.
void reportUnhandledError(std::exception_ptr error, const QString& context) noexcept;
// Installs a handler and returns the previous one (an empty handler restores the default).
UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler);

// Runs f and routes anything it throws to reportUnhandledError.
template <typename F> void guarded(const QString& context, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        reportUnhandledError(std::current_exception(), context);
    }
}

} // namespace norvane::foundation
