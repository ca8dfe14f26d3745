/*
 * Lets open pages hold back a back request and publishes a flag while a marker lives. Guards
 * register in a shared list that interceptBack reads from the newest end; markers write through
 * one shared slot, set separately.
 */
#include "shell/dialogs/back_guard.h"

#include "foundation/errors/unhandled.h"

#include <QPointer>
#include <QTimer>

namespace norvane::shell {

namespace {
QList<QPointer<BackGuard>>& guards() {
    static QList<QPointer<BackGuard>> list;
    return list;
}

std::optional<StateSlot<bool>>& flagSlot() {
    static std::optional<StateSlot<bool>> slot;
    return slot;
}

// The slot is looked up when the timer fires, so the latest setSlot counts. The timer has no
// context object, which lets the write outlive the marker whose destructor posted it.
void writeAfterFrame(bool value) {
    // After the current frame, never while one is being built.
    QTimer::singleShot(0, [value] {
        if (const auto& slot = flagSlot())
            foundation::guarded(QStringLiteral("BackBlockMarker"), [&] { slot->write(value); });
    });
}
} // namespace

BackGuard::BackGuard(QObject* parent) : QObject(parent) {
    guards().append(this);
}

BackGuard::~BackGuard() {
    guards().removeAll(this);
}

void BackGuard::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void BackGuard::setOnPop(const QJSValue& onPop) {
    m_onPop = onPop;
    Q_EMIT onPopChanged();
}

bool BackGuard::interceptBack() {
    guards().removeAll(nullptr);
    for (auto it = guards().crbegin(); it != guards().crend(); ++it) {
        BackGuard* guard = *it;
        if (!guard || !guard->m_enabled)
            continue;
        // An enabled guard without a function blocks outright.
        if (!guard->m_onPop.isCallable())
            return true;
        const QJSValue answer = QJSValue(guard->m_onPop).call();
        // Only a boolean true lets the page go; undefined, a number or a script error keeps it.
        // Older guards are not asked.
        return !(answer.isBool() && answer.toBool());
    }
    return false;
}

BackBlockMarker::BackBlockMarker(QObject* parent) : QObject(parent) {
    writeAfterFrame(true);
}

BackBlockMarker::~BackBlockMarker() {
    writeAfterFrame(false);
}

void BackBlockMarker::setSlot(std::optional<StateSlot<bool>> slot) {
    flagSlot() = std::move(slot);
}

} // namespace norvane::shell
