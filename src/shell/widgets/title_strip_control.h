#pragma once

#include "system/window_host.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace norvane::shell {

// A double click on the title strip: asks the window facility whether the window is maximised,
// restores it when it is and maximises it when it is not, then answers the state read once more.
QCoro::Task<bool> toggleMaximised(QPointer<system::WindowHost> host);

// The window control behind the title strip: dragging moves the window with the pointer, a
// double click maximises or restores it. The app's window facility when one is installed, else
// one over the strip's own window.
class TitleStripControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TitleStripControl)
    // The window's maximised state as read after the last double click; false at first.
    Q_PROPERTY(bool maximised READ maximised NOTIFY maximisedChanged)
    Q_PROPERTY(QQuickItem* strip MEMBER m_strip)

public:
    explicit TitleStripControl(QObject* parent = nullptr) : QObject(parent) {}

    static void setWindowHost(system::WindowHost* host);

    [[nodiscard]] bool maximised() const { return m_maximised; }

    Q_INVOKABLE void startDrag();
    Q_INVOKABLE void doubleClicked();

Q_SIGNALS:
    void maximisedChanged();

private:
    system::WindowHost* host();

    QPointer<QQuickItem> m_strip;
    QPointer<system::WindowHost> m_ownHost;
    bool m_maximised = false;
};

} // namespace norvane::shell
