#pragma once

#include "foundation/async/clock.h"
#include "foundation/async/debouncer.h"

#include <functional>
#include <map>

namespace norvane::foundation {

// At most one action per tag and period: while a tag's timer is pending, further calls for it
// are dropped. Unlike the debouncer, the first call of a burst wins.
class KeyedThrottler {
public:
    explicit KeyedThrottler(Clock* clock = nullptr) : m_clock(clock) {}
    KeyedThrottler(const KeyedThrottler&) = delete;
    KeyedThrottler& operator=(const KeyedThrottler&) = delete;
    ~KeyedThrottler();

    static KeyedThrottler& instance();

    // True when the call was dropped. Leading: the action runs now and the timer only frees the
    // tag; otherwise the action runs when the timer expires and the tag is free again after it.
    bool run(FunctionTag tag, std::function<void()> action, Micros duration, bool leading = false);
    [[nodiscard]] bool isPending(FunctionTag tag) const { return m_pending.contains(tag); }

private:
    Clock& clock() const { return m_clock ? *m_clock : Clock::current(); }

    Clock* m_clock;
    std::map<FunctionTag, TimerHandle> m_pending;
};

} // namespace norvane::foundation
