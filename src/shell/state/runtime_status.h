#pragma once

#include "shell/color/color_scheme.h"

#include "shell/state/shell_state.h"

#include "foundation/async/debouncer.h"

#include <QProperty>

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// The run time since the update tasks started, the counter that asks the IP view to look
// again, and the system's brightness, each kept in the app's state (runTimeProvider,
// checkIpNumProvider, systemBrightnessProvider in the app); QML reads them here.
class RuntimeStatus final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(RuntimeStatus)
    Q_PROPERTY(QVariant runTime READ runTimeValue NOTIFY runTimeChanged)
    Q_PROPERTY(bool isStart READ isStart NOTIFY isStartChanged BINDABLE bindableIsStart)
    Q_PROPERTY(int checkIpNum READ checkIpNum NOTIFY checkIpNumChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemBrightnessChanged)

public:
    using BrightnessSource = std::function<color::Brightness()>;

    // No default constructor, so that QML goes through create(). Without slots it keeps values
    // of its own; without a debouncer it uses the app's.
    explicit RuntimeStatus(const ShellStateSlots* slots, foundation::Debouncer* debouncer = nullptr,
                           QObject* parent = nullptr);
    ~RuntimeStatus() override;

    // The app's instance for QML, else a fresh one owned by the engine.
    static RuntimeStatus* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(RuntimeStatus* status);

    // The instant (µs) the update tasks started; none while they are stopped.
    void setStartTime(std::optional<qint64> micros) { m_startTime = micros; }
    // Whole milliseconds from the start time to now, each floored first; none without one.
    void updateRunTime();
    [[nodiscard]] std::optional<qint64> runTime() const;
    [[nodiscard]] QVariant runTimeValue() const;
    [[nodiscard]] bool isStart() const { return m_isStart.value(); }
    [[nodiscard]] QBindable<bool> bindableIsStart() { return &m_isStart; }

    // Debounced: a burst of calls raises the counter once, 600 ms after the last.
    Q_INVOKABLE void addCheckIpNum();
    [[nodiscard]] int checkIpNum() const;

    // After the next frame the brightness becomes the platform's.
    void watchSystemBrightness(BrightnessSource source = platformBrightness);
    [[nodiscard]] color::Brightness systemBrightness() const;
    [[nodiscard]] bool systemDark() const { return systemBrightness() == color::Brightness::dark; }
    [[nodiscard]] static color::Brightness platformBrightness();

Q_SIGNALS:
    void runTimeChanged();
    void isStartChanged();
    void checkIpNumChanged();
    void systemBrightnessChanged();

private:
    foundation::Debouncer& debouncer() const;

    ShellStateSlots m_slots;
    foundation::Debouncer* m_debouncer;
    std::optional<qint64> m_startTime;
    QProperty<std::optional<qint64>> m_runTime;
    QProperty<int> m_checkIpNum;
    QProperty<color::Brightness> m_brightness;
    Q_OBJECT_BINDABLE_PROPERTY(RuntimeStatus, bool, m_isStart, &RuntimeStatus::isStartChanged)
    // Each relays its value's changes to QML.
    QPropertyNotifier m_runTimeNotifier;
    QPropertyNotifier m_checkIpNotifier;
    QPropertyNotifier m_brightnessNotifier;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norvane::shell
