#pragma once

#include "foundation/async/completer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace norvane::core {

// Runs a pure computation (encoding, decoding) on a short-lived pool thread and resumes the
// caller on the interface thread with its result or its error. The function receives only
// what it captured by value.
template <typename F> QCoro::Task<std::invoke_result_t<F>> onWorker(F work) {
    using R = std::invoke_result_t<F>;
    foundation::Completer<R> completer;
    QObject* context = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([work = std::move(work), completer, context]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                QMetaObject::invokeMethod(context, [completer]() mutable { completer.complete(); },
                                          Qt::QueuedConnection);
            } else {
                R result = work();
                QMetaObject::invokeMethod(
                    context,
                    [completer, result = std::move(result)]() mutable {
                        completer.complete(std::move(result));
                    },
                    Qt::QueuedConnection);
            }
        } catch (...) {
            QMetaObject::invokeMethod(
                context,
                [completer, error = std::current_exception()]() mutable {
                    completer.completeError(error);
                },
                Qt::QueuedConnection);
        }
    });
    co_return co_await completer;
}

} // namespace norvane::core
