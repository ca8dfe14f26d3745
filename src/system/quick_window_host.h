#pragma once

#include "system/window_host.h"

#include <QPointer>
#include <QQuickWindow>

namespace norvane::system {

// The window facility on the app's QQuickWindow. Close prevention turns the window's close
// event into closeRequested; "resizable off" pins minimum and maximum size to the current size.
class QuickWindowHost final : public WindowHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickWindowHost)

public:
    explicit QuickWindowHost(QQuickWindow* window, QObject* parent = nullptr);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> show() override;
    QCoro::Task<> hide() override;
    QCoro::Task<> focus() override;
    QCoro::Task<bool> isVisible() override;
    QCoro::Task<> setSkipTaskbar(bool skip) override;
    QCoro::Task<> setPreventClose(bool prevent) override;
    QCoro::Task<> setResizable(bool resizable) override;
    QCoro::Task<> setMaximizable(bool maximizable) override;
    QCoro::Task<bool> isMaximized() override;
    QCoro::Task<> maximize() override;
    QCoro::Task<> unmaximize() override;
    QCoro::Task<bool> isAlwaysOnTop() override;
    QCoro::Task<QRectF> bounds() override;
    QCoro::Task<> setTitleBarHidden(bool windowButtonsVisible) override;

    [[nodiscard]] bool skipTaskbar() const { return m_skipTaskbar; }
    [[nodiscard]] bool titleBarHidden() const { return m_titleBarHidden; }
    [[nodiscard]] bool preventClose() const { return m_preventClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow& window();
    void onWindowStateChanged(Qt::WindowState state);

    QPointer<QQuickWindow> m_window;
    Qt::WindowState m_lastState = Qt::WindowNoState;
    bool m_skipTaskbar = false;
    bool m_preventClose = false;
    bool m_titleBarHidden = false;
};

} // namespace norvane::system
