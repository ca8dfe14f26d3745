/*
 * Mirrors shared state slots as bindable properties and turns their changes into signals for QML.
 * Writes go to the slots, not to the properties, and come back through the bindings. Delayed work
 * holds a weak reference to m_alive, so a callback that fires after the object is gone does
 * nothing.
 */
#include "shell/state/runtime_status.h"

#include "shell/util/app_instance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace norvane::shell {

namespace {
QPointer<RuntimeStatus> appInstance;

// Rounds down for negative values too, where plain division would round towards zero: 1500 gives
// 1, and -1500 gives -(2499 / 1000) = -2.
qint64 floorMillis(qint64 micros) {
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}
} // namespace

RuntimeStatus::RuntimeStatus(const ShellStateSlots* slots, foundation::Debouncer* debouncer,
                             QObject* parent)
    : QObject(parent), m_slots(slots ? *slots : ShellStateSlots::local()), m_debouncer(debouncer) {
    // (setBinding takes its functor over: hand it copies.)
    m_runTime.setBinding([read = m_slots.runTime.read] { return read(); });
    // Each binding captures a copy of the slot's read function, so m_slots keeps its own.
    m_checkIpNum.setBinding([read = m_slots.checkIpNum.read] { return read(); });
    m_brightness.setBinding([read = m_slots.brightness.read] { return read(); });
    // Derived from the run time alone: started means that it has a value.
    m_isStart.setBinding([this] { return m_runTime.value().has_value(); });
    // The notifiers are kept as members because a handler is unregistered when its notifier object
    // is destroyed.
    m_runTimeNotifier = m_runTime.addNotifier([this] { Q_EMIT runTimeChanged(); });
    m_checkIpNotifier = m_checkIpNum.addNotifier([this] { Q_EMIT checkIpNumChanged(); });
    m_brightnessNotifier = m_brightness.addNotifier([this] { Q_EMIT systemBrightnessChanged(); });
}

RuntimeStatus::~RuntimeStatus() = default;

RuntimeStatus* RuntimeStatus::create(QQmlEngine*, QJSEngine*) {
    return installedOrFresh(appInstance);
}

void RuntimeStatus::setAppInstance(RuntimeStatus* status) {
    appInstance = status;
}

foundation::Debouncer& RuntimeStatus::debouncer() const {
    return m_debouncer ? *m_debouncer : foundation::Debouncer::instance();
}

void RuntimeStatus::updateRunTime() {
    std::optional<qint64> next;
    // Both times are cut to milliseconds before subtracting, so the result counts millisecond
    // boundaries: from 1999 to 2000 microseconds gives 2 - 1 = 1. Without a start time the empty
    // value is written, which clears the run time.
    if (m_startTime)
        next = floorMillis(foundation::Clock::current().nowMicros()) - floorMillis(*m_startTime);
    m_slots.runTime.write(next);
}

std::optional<qint64> RuntimeStatus::runTime() const {
    return m_runTime.value();
}

QVariant RuntimeStatus::runTimeValue() const {
    const auto value = runTime();
    // An empty run time becomes an invalid QVariant, which QML sees as undefined.
    return value ? QVariant::fromValue(*value) : QVariant();
}

int RuntimeStatus::checkIpNum() const {
    return m_checkIpNum.value();
}

color::Brightness RuntimeStatus::systemBrightness() const {
    return m_brightness.value();
}

void RuntimeStatus::addCheckIpNum() {
    std::weak_ptr<bool> alive = m_alive;
    debouncer().call(foundation::FunctionTag::addCheckIpNum, [this, alive] {
        if (alive.expired())
            return;
        // The counter is read when the debounced call runs, not when it was requested.
        m_slots.checkIpNum.write(m_slots.checkIpNum.read() + 1);
    });
}

void RuntimeStatus::watchSystemBrightness(BrightnessSource source) {
    std::weak_ptr<bool> alive = m_alive;
    // The zero delay puts the reading off until after this call has returned; the source is copied
    // into the callback to last until then.
    foundation::Clock::current().singleShot(foundation::Micros{0}, [this, alive, source] {
        if (alive.expired())
            return;
        m_slots.brightness.write(source());
    });
}

color::Brightness RuntimeStatus::platformBrightness() {
    // The window colour of the platform palette tells a dark desktop from a light one.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Black has lightness 0 and counts as dark, white has 1 and counts as light; exactly 0.5 is
    // light.
    return window.lightnessF() < 0.5 ? color::Brightness::dark : color::Brightness::light;
}

} // namespace norvane::shell
