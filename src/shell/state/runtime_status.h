#pragma once

#include "shell/color/color_scheme.h"

#include "foundation/async/debouncer.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// The run time since the update tasks started, the counter that asks the IP view to look
// again, and the system's brightness.
class RuntimeStatus final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(RuntimeStatus)
    Q_PROPERTY(QVariant runTime READ runTimeValue NOTIFY runTimeChanged)
    Q_PROPERTY(bool isStart READ isStart NOTIFY runTimeChanged)
    Q_PROPERTY(int checkIpNum READ checkIpNum NOTIFY checkIpNumChanged)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemBrightnessChanged)

public:
    using BrightnessSource = std::function<color::Brightness()>;

    // No default constructor, so that QML goes through create().
    explicit RuntimeStatus(foundation::Debouncer* debouncer, QObject* parent = nullptr);

    // The app's instance for QML, else a fresh one owned by the engine.
    static RuntimeStatus* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(RuntimeStatus* status);

    // The instant (µs) the update tasks started; none while they are stopped.
    void setStartTime(std::optional<qint64> micros) { m_startTime = micros; }
    // Whole milliseconds from the start time to now, each floored first; none without one.
    void updateRunTime();
    [[nodiscard]] std::optional<qint64> runTime() const { return m_runTime; }
    [[nodiscard]] QVariant runTimeValue() const;
    [[nodiscard]] bool isStart() const { return m_runTime.has_value(); }

    // Debounced: a burst of calls raises the counter once, 600 ms after the last.
    Q_INVOKABLE void addCheckIpNum();
    [[nodiscard]] int checkIpNum() const { return m_checkIpNum; }

    // After the next frame the brightness becomes the platform's.
    void watchSystemBrightness(BrightnessSource source = platformBrightness);
    [[nodiscard]] color::Brightness systemBrightness() const { return m_brightness; }
    [[nodiscard]] bool systemDark() const { return m_brightness == color::Brightness::dark; }
    [[nodiscard]] static color::Brightness platformBrightness();

Q_SIGNALS:
    void runTimeChanged();
    void checkIpNumChanged();
    void systemBrightnessChanged();

private:
    foundation::Debouncer& debouncer() const;

    foundation::Debouncer* m_debouncer;
    std::optional<qint64> m_startTime;
    std::optional<qint64> m_runTime;
    int m_checkIpNum = 0;
    color::Brightness m_brightness = color::Brightness::light;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norvane::shell
