#pragma once

#include "foundation/async/completer.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/tagged_logger.h"

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The type name of a failure for log lines that must not carry its text.
[[nodiscard]] QString failureTypeName(const std::exception_ptr& error);

namespace detail {
template <typename T> struct FirstSuccessState {
    foundation::Completer<T> outcome;
    std::vector<std::exception_ptr> errors;
    size_t count = 0;
    foundation::TaggedLogger* log = nullptr;
};

template <typename T>
QCoro::Task<> settleFrom(QCoro::Task<T> task, std::shared_ptr<FirstSuccessState<T>> state) {
    try {
        T value = co_await std::move(task);
        state->outcome.complete(std::move(value));
    } catch (...) {
        state->errors.push_back(std::current_exception());
        if (state->errors.size() == state->count && !state->outcome.isCompleted()) {
            state->log->error(QStringLiteral("所有下载任务都失败了: ") +
                              failureTypeName(state->errors.front()));
            state->outcome.completeError(state->errors.front());
        }
    }
}
} // namespace detail

// The result of the first task to succeed; once all have failed, the error of the one that
// failed first in time. Cancels nothing: the caller stops the losers. The list is not empty.
template <typename T>
QCoro::Task<T> firstSuccess(std::vector<QCoro::Task<T>> tasks, foundation::TaggedLogger& log) {
    auto state = std::make_shared<detail::FirstSuccessState<T>>();
    state->count = tasks.size();
    state->log = &log;
    for (auto& task : tasks)
        detail::settleFrom<T>(std::move(task), state);
    auto waiting = state->outcome.wait();
    co_return co_await std::move(waiting);
}

} // namespace norvane::panel
