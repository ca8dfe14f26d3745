#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

namespace detail {
template <typename T> struct CompleterValue { std::optional<T> value; };
template <> struct CompleterValue<void> {};

template <typename T> struct CompleterState : CompleterValue<T> {
    bool completed = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void resumeWaiters() {
        auto waiting = std::move(waiters);
        waiters.clear();
        for (auto handle : waiting)
            handle.resume();
    }
};
} // namespace detail

// A one-time result that any number of coroutines can await. Completing twice is ignored, so
// racing producers (an answer and its time-out) need no extra bookkeeping. Waiters resume
// synchronously inside complete().
template <typename T> class Completer {
    using State = detail::CompleterState<T>;

public:
    Completer() : m_state(std::make_shared<State>()) {}

    [[nodiscard]] bool isCompleted() const { return m_state->completed; }

    template <typename U = T>
    requires(!std::is_void_v<U>) bool complete(U value) {
        if (m_state->completed)
            return false;
        m_state->value.emplace(std::move(value));
        return finish();
    }

    template <typename U = T>
    requires std::is_void_v<U>
    bool complete() {
        if (m_state->completed)
            return false;
        return finish();
    }

    bool completeError(std::exception_ptr error) {
        if (m_state->completed)
            return false;
        m_state->error = std::move(error);
        return finish();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->completed; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const {
            if (state->error)
                std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>)
                return *state->value;
        }
    };

    [[nodiscard]] Awaiter operator co_await() const { return Awaiter{m_state}; }

    // The result as a task (keeps the shared state alive while awaited).
    [[nodiscard]] QCoro::Task<T> wait() const {
        Awaiter awaiter{m_state};
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            co_return co_await awaiter;
        }
    }

private:
    bool finish() {
        m_state->completed = true;
        auto keep = m_state;
        keep->resumeWaiters();
        return true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace norvane::foundation
