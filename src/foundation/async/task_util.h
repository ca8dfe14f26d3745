#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

namespace detail {
template <typename T> QCoro::Task<> detachedRunner(QCoro::Task<T> task, QString context) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandledError(std::current_exception(), context);
    }
}

template <typename T> QCoro::Task<> completeFrom(QCoro::Task<T> task, Completer<T> completer) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            completer.complete();
        } else {
            T value = co_await std::move(task);
            completer.complete(std::move(value));
        }
    } catch (...) {
        completer.completeError(std::current_exception());
    }
}
} // namespace detail

// Lets a started task run on by itself; a failure goes to the unhandled-error sink.
template <typename T>
void runDetached(QCoro::Task<T>&& task, const QString& context = QStringLiteral("detached task")) {
    detail::detachedRunner<T>(std::move(task), context);
}

// One result for many awaiters. The work starts at construction (tasks are eager); a failure
// nobody awaits is swallowed.
template <typename T> class SharedTask {
public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T>&& task) {
        detail::completeFrom<T>(std::move(task), m_completer);
    }

    [[nodiscard]] bool isDone() const { return m_completer.isCompleted(); }
    [[nodiscard]] QCoro::Task<T> get() const { return m_completer.wait(); }
    [[nodiscard]] const Completer<T>& completer() const { return m_completer; }

private:
    Completer<T> m_completer;
};

// Waits for the task at most `limit`. On time-out the returned task fails with the error made
// by `onTimeout` (a TimeoutError by default); the bounded work goes on and its result is dropped.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, Micros limit,
                           std::function<std::exception_ptr()> onTimeout = {},
                           Clock* clock = nullptr) {
    Completer<T> completer;
    detail::completeFrom<T>(std::move(task), completer);
    TimerHandle timer;
    if (!completer.isCompleted()) {
        timer =
            (clock ? *clock : Clock::current())
                .singleShot(limit, [completer, onTimeout, limit]() mutable {
                    if (completer.isCompleted())
                        return;
                    completer.completeError(
                        onTimeout
                            ? onTimeout()
                            : std::make_exception_ptr(TimeoutError(
                                  QStringLiteral("Timed out after %1 ms")
                                      .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               limit)
                                               .count()))));
                });
    }
    try {
        if constexpr (std::is_void_v<T>) {
            co_await completer;
            timer.cancel();
        } else {
            T value = co_await completer;
            timer.cancel();
            co_return value;
        }
    } catch (...) {
        timer.cancel();
        throw;
    }
}

} // namespace norvane::foundation
