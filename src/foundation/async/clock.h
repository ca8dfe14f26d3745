#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::foundation {

using Micros = std::chrono::microseconds;
using namespace std::chrono_literals;

namespace detail {
struct TimerState {
    std::function<void()> callback;
    bool cancelled = false;
    bool done = false;
    std::function<void()> onCancel; // releases the backing timer
};
} // namespace detail

// A cancellable timer. Copies refer to the same timer; dropping the handle does not cancel it.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : m_state(std::move(state)) {}

    void cancel();
    [[nodiscard]] bool isActive() const { return m_state && !m_state->cancelled && !m_state->done; }

private:
    std::shared_ptr<detail::TimerState> m_state;
};

// Every delay, time-out, debounce, poll and "now" goes through one Clock so tests can run on
// virtual time. Callbacks run on the interface thread; anything they throw is reported as an
// unhandled error, never left to the event loop.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 nowMicros() const = 0;
    [[nodiscard]] QDateTime now() const;

    virtual TimerHandle singleShot(Micros delay, std::function<void()> callback) = 0;
    virtual TimerHandle repeating(Micros period, std::function<void()> callback) = 0;

    // Suspends the awaiting coroutine for the delay.
    [[nodiscard]] QCoro::Task<> sleep(Micros delay);

    // The clock the app runs on: the system clock unless a test installed another.
    [[nodiscard]] static Clock& current();
    static void setCurrent(Clock* clock);

    // Installs a clock for a scope (tests).
    class Override {
    public:
        explicit Override(Clock& clock);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Clock* m_previous;
    };
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] qint64 nowMicros() const override;
    TimerHandle singleShot(Micros delay, std::function<void()> callback) override;
    TimerHandle repeating(Micros period, std::function<void()> callback) override;

    static SystemClock& instance();
};

// Virtual time for tests: nothing fires until advance() passes a timer's due time; due timers
// fire in order of due time, then of creation.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 startMicros = 1'700'000'000'000'000LL) : m_now(startMicros) {}

    [[nodiscard]] qint64 nowMicros() const override { return m_now; }
    TimerHandle singleShot(Micros delay, std::function<void()> callback) override;
    TimerHandle repeating(Micros period, std::function<void()> callback) override;

    // Moves time forward, firing every timer that falls due on the way (also timers created
    // by the callbacks). Posted Qt events are delivered after each firing.
    void advance(Micros by);
    // Fires what is due now (zero-delay timers) without moving time.
    void flush() { advance(Micros{0}); }
    void setNow(qint64 micros) { m_now = micros; }
    [[nodiscard]] int pendingTimers() const;

private:
    struct Entry {
        std::shared_ptr<detail::TimerState> state;
        qint64 period; // 0 for a one-shot timer
    };
    TimerHandle add(Micros delay, Micros period, std::function<void()> callback);

    qint64 m_now;
    quint64 m_sequence = 0;
    std::map<std::pair<qint64, quint64>, Entry> m_timers;
};

} // namespace norvane::foundation
