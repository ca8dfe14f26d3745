#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// How the home screen's connect button follows the proxy: the switch runs to 1 and the rings
// pulse while it runs, the switch runs back to 0 and the rings rest at 1.0 while it is stopped.
// Every change of the running state first clears the button's transient flags.
// Not final: QML derives from the types it creates.
class ConnectMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ConnectMotion)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal switchTarget READ switchTarget NOTIFY runningChanged)
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY runningChanged)

public:
    explicit ConnectMotion(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool running);
    [[nodiscard]] qreal switchTarget() const { return m_running ? 1.0 : 0.0; }
    [[nodiscard]] bool pulsing() const { return m_running; }

Q_SIGNALS:
    void clearTransientFlags();
    void runningChanged();

private:
    bool m_running = false;
};

} // namespace norvane::shell
