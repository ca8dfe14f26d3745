/*
 * Shows queued messages one after another, timed by the clock. message() appends to the pending
 * queue, and showNext() moves the front entry to the visible list and starts its timer; dismiss(),
 * run by that timer or through close(), removes it and calls showNext() again. While m_showing is
 * set, showNext() does nothing, which makes new messages wait. Global callers reach the state
 * through one process-wide pointer.
 */
#include "foundation/log/message_queue.h"

#include "foundation/log/app_logger.h"
#include "foundation/util/format.h"

namespace norvane::foundation {

namespace {
MessageManagerState*& activeSlot() {
    static MessageManagerState* state = nullptr;
    return state;
}
} // namespace

QString CommonMessage::toString() const {
    return QStringLiteral("CommonMessage(id: ") + id + QStringLiteral(", text: ") + text +
           QStringLiteral(", duration: ") + formatDuration(duration) + QStringLiteral(", onTap: ") +
           (onTap ? QStringLiteral("Closure: () => void") : QStringLiteral("null")) + u')';
}

MessageManagerState::MessageManagerState(Clock* clock, QObject* parent)
    : QObject(parent), m_clock(clock) {}

MessageManagerState::~MessageManagerState() {
    // The timer callbacks hold a raw pointer to this object, so they must not fire after it is
    // gone.
    for (auto& [id, timer] : m_timers)
        timer.cancel();
    // Another state may have registered since; its registration is left alone.
    if (activeSlot() == this)
        activeSlot() = nullptr;
}

MessageManagerState* MessageManagerState::active() {
    return activeSlot();
}
void MessageManagerState::setActive(MessageManagerState* state) {
    activeSlot() = state;
}

void MessageManagerState::message(const QString& text, Micros duration) {
    // A fresh id per call lets two messages with the same text be timed and closed separately.
    m_pending.push_back(CommonMessage{newUuidV4(), text, duration, {}});
    AppLogger::log(QStringLiteral("message: ") + text, LogLevel::info);
    showNext();
}

void MessageManagerState::showNext() {
    if (m_showing || m_pending.empty())
        return;
    m_showing = true;
    CommonMessage next = std::move(m_pending.front());
    m_pending.pop_front();
    // Copied out first, because next is moved into the visible list before the timer needs them.
    const QString id = next.id;
    const Micros duration = next.duration;
    m_visible.append(std::move(next));
    m_timers[id] = clock().singleShot(duration, [this, id] { dismiss(id); });
    Q_EMIT visibleChanged();
}

void MessageManagerState::dismiss(const QString& id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second.cancel();
        m_timers.erase(it);
    }
    m_visible.removeIf([&](const CommonMessage& m) { return m.id == id; });
    // Must be cleared before showNext(), which returns at once while it is set. If another message
    // is waiting, visibleChanged fires twice: for the removal and for the newcomer.
    m_showing = false;
    Q_EMIT visibleChanged();
    showNext();
}

void MessageManagerState::close(const QString& id) {
    std::erase_if(m_pending, [&](const CommonMessage& m) { return m.id == id; });
    // A timer exists from the moment a message is shown, so a queued or unknown id fails this
    // test. It must not reach dismiss(), which clears m_showing whatever id it gets.
    if (m_timers.contains(id))
        dismiss(id);
}

void showMessage(const QString& text, Micros duration) {
    if (text.isEmpty())
        return;
    if (auto* state = MessageManagerState::active())
        state->message(text, duration);
}

} // namespace norvane::foundation
