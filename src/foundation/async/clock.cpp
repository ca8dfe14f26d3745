#include "foundation/async/clock.h"

#include "foundation/errors/unhandled.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace norvane::foundation {

namespace {
Clock*& currentSlot() {
    static Clock* clock = nullptr;
    return clock;
}

int toMillisRoundedUp(Micros delay) {
    const auto us = std::max<qint64>(0, delay.count());
    return static_cast<int>(std::min<qint64>((us + 999) / 1000, std::numeric_limits<int>::max()));
}

void fire(const std::shared_ptr<detail::TimerState>& state) {
    if (state->cancelled)
        return;
    // The callback may cancel or replace its own timer. One that will not fire again lets go of
    // its captures, which may hold this timer's handle.
    auto callback = state->done ? std::exchange(state->callback, nullptr) : state->callback;
    guarded(QStringLiteral("timer"), [&] { callback(); });
}

struct SleepAwaiter {
    Clock& clock;
    Micros delay;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        clock.singleShot(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
} // namespace

void TimerHandle::cancel() {
    if (!m_state || m_state->cancelled)
        return;
    m_state->cancelled = true;
    if (m_state->onCancel) {
        auto release = std::move(m_state->onCancel);
        m_state->onCancel = nullptr;
        release();
    }
    // What the callback captured goes now (a running callback keeps its own copy).
    const auto dropped = std::exchange(m_state->callback, nullptr);
}

QDateTime Clock::now() const {
    return QDateTime::fromMSecsSinceEpoch(nowMicros() / 1000);
}

QCoro::Task<> Clock::sleep(Micros delay) {
    co_await SleepAwaiter{*this, delay};
}

Clock& Clock::current() {
    if (auto* clock = currentSlot())
        return *clock;
    return SystemClock::instance();
}

void Clock::setCurrent(Clock* clock) {
    currentSlot() = clock;
}

Clock::Override::Override(Clock& clock) : m_previous(currentSlot()) {
    currentSlot() = &clock;
}
Clock::Override::~Override() {
    currentSlot() = m_previous;
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

qint64 SystemClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

static TimerHandle startQtTimer(Micros interval, bool repeat, std::function<void()> callback) {
    auto state = std::make_shared<detail::TimerState>();
    state->callback = std::move(callback);
    auto* timer = new QTimer();
    timer->setSingleShot(!repeat);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(toMillisRoundedUp(interval));
    QPointer<QTimer> guard(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer, repeat] {
        if (!repeat) {
            state->done = true;
            state->onCancel = nullptr;
            timer->deleteLater();
        }
        fire(state);
    });
    state->onCancel = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    timer->start();
    return TimerHandle(state);
}

TimerHandle SystemClock::singleShot(Micros delay, std::function<void()> callback) {
    return startQtTimer(delay, false, std::move(callback));
}

TimerHandle SystemClock::repeating(Micros period, std::function<void()> callback) {
    return startQtTimer(period, true, std::move(callback));
}

TimerHandle FakeClock::add(Micros delay, Micros period, std::function<void()> callback) {
    auto state = std::make_shared<detail::TimerState>();
    state->callback = std::move(callback);
    const auto key = std::make_pair(m_now + std::max<qint64>(0, delay.count()), m_sequence++);
    m_timers.emplace(key, Entry{state, period.count()});
    return TimerHandle(state);
}

TimerHandle FakeClock::singleShot(Micros delay, std::function<void()> callback) {
    return add(delay, Micros{0}, std::move(callback));
}

TimerHandle FakeClock::repeating(Micros period, std::function<void()> callback) {
    // A zero period would fire forever within one advance.
    return add(period, std::max(period, Micros{1}), std::move(callback));
}

void FakeClock::advance(Micros by) {
    const qint64 target = m_now + std::max<qint64>(0, by.count());
    for (;;) {
        auto it = m_timers.begin();
        while (it != m_timers.end() && it->second.state->cancelled)
            it = m_timers.erase(it);
        if (it == m_timers.end() || it->first.first > target)
            break;
        const qint64 due = it->first.first;
        Entry entry = it->second;
        m_timers.erase(it);
        m_now = std::max(m_now, due);
        if (entry.period > 0)
            m_timers.emplace(std::make_pair(due + entry.period, m_sequence++), entry);
        else
            entry.state->done = true;
        fire(entry.state);
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents();
    }
    m_now = target;
}

int FakeClock::pendingTimers() const {
    int count = 0;
    for (const auto& [key, entry] : m_timers)
        count += entry.state->cancelled ? 0 : 1;
    return count;
}

} // namespace norvane::foundation
