#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/task_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace norvane::test {

// Holds the outcome of a started task so a test can look at it between clock steps.
template <typename T> class TaskProbe {
public:
    explicit TaskProbe(QCoro::Task<T>&& task) : m_shared(std::move(task)) {
        runner(m_shared, m_state);
    }
    [[nodiscard]] bool done() const { return m_state->done; }
    [[nodiscard]] bool failed() const { return static_cast<bool>(m_state->error); }
    [[nodiscard]] std::exception_ptr error() const { return m_state->error; }
    // The value; rethrows the task's error.
    T get() const {
        if (!m_state->done)
            throw std::logic_error("task not finished");
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<T>)
            return *m_state->value;
    }

private:
    struct Value {
        std::optional<T> value;
    };
    struct State : std::conditional_t<std::is_void_v<T>, std::monostate, Value> {
        bool done = false;
        std::exception_ptr error;
    };
    static QCoro::Task<> runner(foundation::SharedTask<T> shared, std::shared_ptr<State> state) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await shared.get();
            else
                state->value.emplace(co_await shared.get());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }
    foundation::SharedTask<T> m_shared;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Real-time wait for sockets and processes: spins the event loop until the predicate holds.
template <typename Pred> bool waitUntil(Pred pred, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Awaits a task in real time (sockets, processes); fails the wait after timeoutMs.
template <typename T> T await(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    TaskProbe<T> probe(std::move(task));
    if (!waitUntil([&] { return probe.done(); }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    return probe.get();
}

// Awaits a task in real time and gives its error (null when it succeeded).
template <typename T> std::exception_ptr errorOf(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    TaskProbe<T> probe(std::move(task));
    if (!waitUntil([&] { return probe.done(); }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    return probe.error();
}

// The error as the type E, when it is one.
template <typename E> std::optional<E> errorAs(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace norvane::test
