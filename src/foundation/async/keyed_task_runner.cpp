#include "foundation/async/keyed_task_runner.h"

#include "foundation/async/task_util.h"

namespace norvane::foundation {

void TaskResult::rethrowIfFailure() const {
    if (outcome == OperationStatus::failure && error)
        std::rethrow_exception(error);
}

bool TaskTicket::isCurrent() const {
    return m_runner && m_runner->generation(m_key) == m_generation;
}

KeyedTaskRunner& KeyedTaskRunner::instance() {
    static KeyedTaskRunner runner;
    return runner;
}

qint64 KeyedTaskRunner::generation(const QString& key) const {
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? 0 : it->second.generation;
}

bool KeyedTaskRunner::isRunning(const QString& key) const {
    const auto it = m_keys.find(key);
    return it != m_keys.end() && it->second.running;
}

QCoro::Task<TaskResult> KeyedTaskRunner::run(const QString& key, Step step) {
    auto& state = m_keys[key];
    ++state.generation;
    Completer<TaskResult> result;
    if (state.pending)
        state.pending->result.complete(TaskResult::superseded());
    state.pending.emplace(
        Pending{TaskTicket(key, state.generation, this), std::move(step), result});
    if (!state.running) {
        state.running = true;
        runDetached(drain(key), QStringLiteral("KeyedTaskRunner ") + key);
    }
    co_return co_await result;
}

QCoro::Task<> KeyedTaskRunner::drain(QString key) {
    auto& state = m_keys[key];
    while (state.pending) {
        Pending next = std::move(*state.pending);
        state.pending.reset();
        co_await start(std::move(next));
    }
    state.running = false;
}

QCoro::Task<> KeyedTaskRunner::start(Pending pending) {
    if (!pending.ticket.isCurrent()) {
        pending.result.complete(TaskResult::superseded());
        co_return;
    }
    try {
        co_await pending.step(pending.ticket);
        pending.result.complete(pending.ticket.isCurrent() ? TaskResult::success()
                                                           : TaskResult::superseded());
    } catch (...) {
        pending.result.complete(pending.ticket.isCurrent()
                                    ? TaskResult::failure(std::current_exception())
                                    : TaskResult::superseded());
    }
}

} // namespace norvane::foundation
