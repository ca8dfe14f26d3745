#include "shell/state/runtime_status.h"

#include "shell/state/shell_state.h"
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

RuntimeStatus::RuntimeStatus(foundation::ContainerScope* scope, foundation::Debouncer* debouncer,
                             QObject* parent)
    : QObject(parent),
      m_ownScope(scope ? nullptr : std::make_unique<foundation::ContainerScope>()),
      m_scope(scope ? scope : m_ownScope.get()), m_debouncer(debouncer) {
    auto relay = [this](const auto& provider, void (RuntimeStatus::*signal)()) {
        m_listeners.push_back(
            m_scope->listen(provider, [this, signal](const auto&, const auto&) { Q_EMIT(this->*signal)(); }));
    };
    relay(runTimeProvider, &RuntimeStatus::runTimeChanged);
    relay(isStartProvider, &RuntimeStatus::isStartChanged);
    relay(checkIpNumProvider, &RuntimeStatus::checkIpNumChanged);
    relay(systemBrightnessProvider, &RuntimeStatus::systemBrightnessChanged);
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
    if (m_startTime)
        next = floorMillis(foundation::Clock::current().nowMicros()) - floorMillis(*m_startTime);
    m_scope->set(runTimeProvider, next);
}

std::optional<qint64> RuntimeStatus::runTime() const {
    return m_scope->read(runTimeProvider);
}

QVariant RuntimeStatus::runTimeValue() const {
    const auto value = runTime();
    return value ? QVariant::fromValue(*value) : QVariant();
}

bool RuntimeStatus::isStart() const {
    return m_scope->read(isStartProvider);
}

int RuntimeStatus::checkIpNum() const {
    return m_scope->read(checkIpNumProvider);
}

color::Brightness RuntimeStatus::systemBrightness() const {
    return m_scope->read(systemBrightnessProvider);
}

void RuntimeStatus::addCheckIpNum() {
    std::weak_ptr<bool> alive = m_alive;
    debouncer().call(foundation::FunctionTag::addCheckIpNum, [this, alive] {
        if (alive.expired())
            return;
        m_scope->update(checkIpNumProvider, [](int n) { return n + 1; });
    });
}

void RuntimeStatus::watchSystemBrightness(BrightnessSource source) {
    std::weak_ptr<bool> alive = m_alive;
    foundation::Clock::current().singleShot(foundation::Micros{0}, [this, alive, source] {
        if (alive.expired())
            return;
        m_scope->set(systemBrightnessProvider, source());
    });
}

color::Brightness RuntimeStatus::platformBrightness() {
    // The window colour of the platform palette tells a dark desktop from a light one.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? color::Brightness::dark : color::Brightness::light;
}

} // namespace norvane::shell
