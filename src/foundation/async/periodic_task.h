#pragma once

#include "foundation/async/clock.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

// Runs an asynchronous callback again and again with a fixed pause between the end of one run
// and the start of the next, until cancelled. A cancelled task cannot be restarted.
class PeriodicTask : public std::enable_shared_from_this<PeriodicTask> {
public:
    using Callback = std::function<QCoro::Task<>()>;
    using ErrorHandler = std::function<void(std::exception_ptr, const QString& stackTrace)>;

    static std::shared_ptr<PeriodicTask> create(Micros period, Callback callback,
                                                ErrorHandler onError = {}, Clock* clock = nullptr);

    // A task that goes away takes its pending timer with it.
    ~PeriodicTask() { m_timer.cancel(); }

    void start();
    void cancel();

    [[nodiscard]] Micros period() const { return m_period; }
    [[nodiscard]] int runCount() const { return m_runCount; }
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    [[nodiscard]] bool isScheduled() const { return m_timer.isActive(); }

private:
    PeriodicTask(Micros period, Callback callback, ErrorHandler onError, Clock* clock)
        : m_period(period), m_callback(std::move(callback)), m_onError(std::move(onError)),
          m_clock(clock) {}

    void schedule();
    QCoro::Task<> runOnce();
    Clock& clock() const { return m_clock ? *m_clock : Clock::current(); }

    Micros m_period;
    Callback m_callback;
    ErrorHandler m_onError;
    Clock* m_clock;
    TimerHandle m_timer;
    bool m_cancelled = false;
    int m_runCount = 0;
};

} // namespace norvane::foundation
