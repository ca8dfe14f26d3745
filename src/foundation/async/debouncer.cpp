#include "foundation/async/debouncer.h"

#include "foundation/errors/unhandled.h"

namespace norvane::foundation {

Debouncer::~Debouncer() {
    for (auto& [tag, timer] : m_pending)
        timer.cancel();
}

Debouncer& Debouncer::instance() {
    static Debouncer debouncer;
    return debouncer;
}

void Debouncer::call(FunctionTag tag, std::function<void()> action, Micros delay) {
    cancel(tag);
    m_pending[tag] = clock().singleShot(delay, [this, tag, action = std::move(action)] {
        m_pending.erase(tag);
        action();
    });
}

void Debouncer::cancel(FunctionTag tag) {
    const auto it = m_pending.find(tag);
    if (it == m_pending.end())
        return;
    it->second.cancel();
    m_pending.erase(it);
}

bool Debouncer::isPending(FunctionTag tag) const {
    const auto it = m_pending.find(tag);
    return it != m_pending.end() && it->second.isActive();
}

} // namespace norvane::foundation
