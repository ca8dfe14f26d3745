#include "shell/state/runtime_status.h"

#include "shell/util/app_instance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace norvane::shell {

namespace {
QPointer<RuntimeStatus> appInstance;

qint64 floorMillis(qint64 micros) {
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}
} // namespace

RuntimeStatus::RuntimeStatus(foundation::Debouncer* debouncer, QObject* parent)
    : QObject(parent), m_debouncer(debouncer) {}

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
    if (m_startTime)
        next = floorMillis(foundation::Clock::current().nowMicros()) - floorMillis(*m_startTime);
    if (next == m_runTime)
        return;
    m_runTime = next;
    Q_EMIT runTimeChanged();
}

QVariant RuntimeStatus::runTimeValue() const {
    return m_runTime ? QVariant::fromValue(*m_runTime) : QVariant();
}

void RuntimeStatus::addCheckIpNum() {
    std::weak_ptr<bool> alive = m_alive;
    debouncer().call(foundation::FunctionTag::addCheckIpNum, [this, alive] {
        if (alive.expired())
            return;
        ++m_checkIpNum;
        Q_EMIT checkIpNumChanged();
    });
}

void RuntimeStatus::watchSystemBrightness(BrightnessSource source) {
    std::weak_ptr<bool> alive = m_alive;
    foundation::Clock::current().singleShot(foundation::Micros{0}, [this, alive, source] {
        if (alive.expired())
            return;
        const color::Brightness next = source();
        if (next == m_brightness)
            return;
        m_brightness = next;
        Q_EMIT systemBrightnessChanged();
    });
}

color::Brightness RuntimeStatus::platformBrightness() {
    // The window colour of the platform palette tells a dark desktop from a light one.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? color::Brightness::dark : color::Brightness::light;
}

} // namespace norvane::shell
