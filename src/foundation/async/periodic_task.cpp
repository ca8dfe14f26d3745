#include "foundation/async/periodic_task.h"

#include "foundation/async/task_util.h"

namespace norvane::foundation {

std::shared_ptr<PeriodicTask> PeriodicTask::create(Micros period, Callback callback,
                                                   ErrorHandler onError, Clock* clock) {
    return std::shared_ptr<PeriodicTask>(
        new PeriodicTask(period, std::move(callback), std::move(onError), clock));
}

void PeriodicTask::start() {
    if (m_cancelled || m_timer.isActive())
        return;
    schedule();
}

void PeriodicTask::cancel() {
    m_cancelled = true;
    m_timer.cancel();
    m_timer = {};
}

void PeriodicTask::schedule() {
    std::weak_ptr<PeriodicTask> weak = weak_from_this();
    m_timer = clock().singleShot(m_period, [weak] {
        if (auto self = weak.lock())
            runDetached(self->runOnce(), QStringLiteral("PeriodicTask"));
    });
}

QCoro::Task<> PeriodicTask::runOnce() {
    auto self = shared_from_this(); // lives until the run ends
    m_timer = {};
    if (m_cancelled)
        co_return;
    ++m_runCount;
    std::exception_ptr failure;
    try {
        co_await m_callback();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::exception_ptr unhandled = failure;
        if (m_onError) {
            try {
                m_onError(failure, {});
                unhandled = nullptr;
            } catch (...) {
                unhandled = std::current_exception();
            }
        }
        if (unhandled) {
            if (!m_cancelled)
                schedule();
            std::rethrow_exception(unhandled);
        }
    }
    if (!m_cancelled)
        schedule();
}

} // namespace norvane::foundation
