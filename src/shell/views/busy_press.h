#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// The press of the busy action button: the button shrinks away while its action runs and
// comes back afterwards. A press while the animation runs does nothing.
class BusyPress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(BusyPress)
    // The shrink-away value: 1 at rest, towards 0 (overshooting both ends) while busy.
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit BusyPress(QObject* parent = nullptr);

    [[nodiscard]] qreal value() const { return m_value; }
    [[nodiscard]] bool animating() const {
        return m_animation.state() == QAbstractAnimation::Running;
    }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QVariantAnimation& animation() { return m_animation; }

    // Runs `action` (a function; a returned promise is awaited) between the shrink and the
    // return. False when the animation was running and nothing happened.
    Q_INVOKABLE bool press(const QJSValue& action);
    // The action is over: the animation runs back.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void valueChanged();
    void animatingChanged();
    void busyChanged();

private:
    QVariantAnimation m_animation;
    qreal m_value = 1;
    bool m_busy = false;
};

// What a promise's settlement calls; owned by the script engine, it outlives the button
// safely and then does nothing.
class BusyPressCompletion final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyPressCompletion)
public:
    explicit BusyPressCompletion(BusyPress* press) : m_press(press) {}
    Q_INVOKABLE void done() {
        if (m_press)
            m_press->finish();
    }

private:
    QPointer<BusyPress> m_press;
};

} // namespace norvane::shell
