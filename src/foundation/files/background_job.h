#pragma once

#include "foundation/async/completer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// Where blocking file work runs: by default a pool thread. Tests pass one that queues the jobs
// and runs them when told, to hold a write at a chosen point.
using JobExecutor = std::function<void(std::function<void()> job)>;

[[nodiscard]] inline JobExecutor threadPoolExecutor() {
    return [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); };
}

// Runs the blocking job through the executor and resumes the awaiting coroutine on the interface
// thread with its value or error. The completion travels through the event loop; once the
// application object is gone it is dropped, since resuming on the pool thread would run the
// interface thread's code beside the teardown.
template <typename T>
QCoro::Task<T> runBlocking(const JobExecutor& executor, std::function<T()> job) {
    using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>>;
    Completer<T> done;
    auto deliver = [done](Slot value, std::exception_ptr error) mutable {
        auto finish = [done, value = std::move(value), error]() mutable {
            if (error)
                done.completeError(error);
            else if constexpr (std::is_void_v<T>)
                done.complete();
            else
                done.complete(std::move(*value));
        };
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(finish), Qt::QueuedConnection);
    };
    executor([job = std::move(job), deliver]() mutable {
        std::exception_ptr error;
        Slot value;
        try {
            if constexpr (std::is_void_v<T>)
                job();
            else
                value.emplace(job());
        } catch (...) {
            error = std::current_exception();
        }
        deliver(std::move(value), error);
    });
    if constexpr (std::is_void_v<T>)
        co_await done;
    else
        co_return co_await done;
}

} // namespace norvane::foundation
