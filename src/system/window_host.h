#pragma once

#include <QObject>
#include <QRectF>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The window facility: what the app asks of its one top-level window. Every call is
// asynchronous so a host that needs the platform's event loop (or hangs) can be bounded.
class WindowHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> hide() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<bool> isVisible() = 0;
    virtual QCoro::Task<> setSkipTaskbar(bool skip) = 0;
    virtual QCoro::Task<> setPreventClose(bool prevent) = 0;
    virtual QCoro::Task<> setResizable(bool resizable) = 0;
    virtual QCoro::Task<> setMaximizable(bool maximizable) = 0;
    virtual QCoro::Task<bool> isMaximized() = 0;
    virtual QCoro::Task<> maximize() = 0;
    virtual QCoro::Task<> unmaximize() = 0;
    virtual QCoro::Task<bool> isAlwaysOnTop() = 0;
    // Position and size in logical pixels.
    virtual QCoro::Task<QRectF> bounds() = 0;
    // The app draws its own title bar: the system's is hidden, its window buttons kept or not.
    virtual QCoro::Task<> setTitleBarHidden(bool windowButtonsVisible) = 0;

Q_SIGNALS:
    // Emitted instead of closing while close prevention is on.
    void closeRequested();
    void focused();
    void blurred();
    void minimized();
    void restored();
    void maximized();
    void unmaximized();
    void resized();
    void moved();
};

} // namespace norvane::system
