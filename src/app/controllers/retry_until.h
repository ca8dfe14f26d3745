#pragma once

#include "foundation/errors/app_error.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// Every attempt asked for another one.
class RetryExhaustedError : public foundation::AppError {
public:
    RetryExhaustedError()
        : AppError(QStringLiteral("RETRY_EXHAUSTED"), QStringLiteral("unknown error")) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("RetryExhaustedError");
    }
};

// Runs the action up to `attempts` times and returns the first result the test accepts. A
// failing attempt fails at once; it is not retried.
template <typename T>
QCoro::Task<T> retryUntil(std::function<QCoro::Task<T>()> action,
                          std::function<bool(const T&)> shouldRetry, int attempts = 3) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        auto pending = action();
        T result = co_await std::move(pending);
        if (!shouldRetry(result))
            co_return result;
    }
    throw RetryExhaustedError();
}

} // namespace norvane::app
