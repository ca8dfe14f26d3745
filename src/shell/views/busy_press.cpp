/*
 * Runs a button's action while animating a value from 1 to 0, and back to 1 once the action is
 * done. press() sets the busy state and calls the action, and finish() ends it, either at once or
 * when a returned promise settles.
 */
#include "shell/views/busy_press.h"

#include "shell/views/view_motion.h"

#include <QJSEngine>

namespace norvane::shell {

BusyPress::BusyPress(QObject* parent) : QObject(parent) {
    m_animation.setStartValue(1.0);
    m_animation.setEndValue(0.0);
    m_animation.setDuration(400);
    m_animation.setEasingCurve(easingOf(AnimationSettings::easeInOutBackCurve));
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_value = value.toReal();
        Q_EMIT valueChanged();
    });
    connect(&m_animation, &QAbstractAnimation::stateChanged, this,
            [this] { Q_EMIT animatingChanged(); });
}

bool BusyPress::press(const QJSValue& action) {
    if (animating())
        return false;
    m_busy = true;
    Q_EMIT busyChanged();
    m_animation.setDirection(QAbstractAnimation::Forward);
    // Started before the action is called, so an action that finishes at once finds a running
    // animation to turn around.
    m_animation.start();
    const QJSValue result = action.isCallable() ? action.call() : QJSValue();
    QJSEngine* engine = qjsEngine(this);
    // Any object with a callable then counts as a promise, not just the engine's own type.
    const QJSValue then = result.isObject() ? result.property(QStringLiteral("then")) : QJSValue();
    if (engine && !result.isError() && then.isCallable()) {
        // Unparented, so the engine owns it for as long as the promise holds the callback.
        const QJSValue completion = engine->newQObject(new BusyPressCompletion(this));
        const QJSValue done = completion.property(QStringLiteral("done"));
        // The same callback serves fulfilment and rejection, so a failed action ends the busy
        // state too.
        then.callWithInstance(result, {done, done});
    } else {
        finish();
    }
    return true;
}

void BusyPress::finish() {
    // Makes a repeated call harmless: without it the animation could be started backward again.
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT busyChanged();
    m_animation.setDirection(QAbstractAnimation::Backward);
    // A running animation turns around where it is, so only one that has already stopped needs
    // starting. Turned around 100 ms in, it takes 100 ms back, not 400.
    if (m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
}

} // namespace norvane::shell
