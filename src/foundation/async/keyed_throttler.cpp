#include "foundation/async/keyed_throttler.h"

#include "foundation/errors/unhandled.h"

namespace norvane::foundation {

KeyedThrottler::~KeyedThrottler() {
    for (auto& [tag, timer] : m_pending)
        timer.cancel();
}

KeyedThrottler& KeyedThrottler::instance() {
    static KeyedThrottler throttler;
    return throttler;
}

bool KeyedThrottler::run(FunctionTag tag, std::function<void()> action, Micros duration,
                         bool leading) {
    if (m_pending.contains(tag))
        return true;
    if (leading) {
        m_pending[tag] = clock().singleShot(duration, [this, tag] { m_pending.erase(tag); });
        action();
        return false;
    }
    m_pending[tag] = clock().singleShot(duration, [this, tag, action = std::move(action)] {
        // Freed even when the action throws, so one failure does not silence the tag for good.
        guarded(QStringLiteral("KeyedThrottler"), action);
        m_pending.erase(tag);
    });
    return false;
}

} // namespace norvane::foundation
