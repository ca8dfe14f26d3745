#include "system/quick_window_host.h"

#include "foundation/errors/app_error.h"

#include <QCloseEvent>
#include <QEvent>

#if defined(Q_OS_MACOS)
#include "system/macos/native_title_bar.h"
#endif

namespace norvane::system {

using foundation::AppError;

QuickWindowHost::QuickWindowHost(QQuickWindow* window, QObject* parent)
    : WindowHost(parent), m_window(window) {
    if (!window)
        return;
    m_lastState = window->windowState();
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, &QuickWindowHost::onWindowStateChanged);
    connect(window, &QWindow::activeChanged, this, [this] {
        if (m_window && m_window->isActive())
            Q_EMIT focused();
        else
            Q_EMIT blurred();
    });
}

QQuickWindow& QuickWindowHost::window() {
    if (!m_window)
        throw AppError(QStringLiteral("WINDOW_UNAVAILABLE"), QStringLiteral("The window is gone"));
    return *m_window;
}

QCoro::Task<> QuickWindowHost::ensureInitialized() {
    window().create();
    co_return;
}

QCoro::Task<> QuickWindowHost::show() {
    auto& w = window();
    if (w.windowState() == Qt::WindowMinimized)
        w.showNormal();
    else
        w.show();
    co_return;
}

QCoro::Task<> QuickWindowHost::hide() {
    window().hide();
    co_return;
}

QCoro::Task<> QuickWindowHost::focus() {
    auto& w = window();
    w.raise();
    w.requestActivate();
    co_return;
}

QCoro::Task<bool> QuickWindowHost::isVisible() {
    co_return window().isVisible();
}

QCoro::Task<> QuickWindowHost::setSkipTaskbar(bool skip) {
    // Qt offers no taskbar switch; a hidden window has no entry here. The macOS host maps this
    // onto the dock icon.
    window();
    m_skipTaskbar = skip;
    co_return;
}

QCoro::Task<> QuickWindowHost::setPreventClose(bool prevent) {
    window();
    m_preventClose = prevent;
    co_return;
}

QCoro::Task<> QuickWindowHost::setResizable(bool resizable) {
    auto& w = window();
    if (resizable) {
        w.setMinimumSize(QSize(0, 0));
        w.setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));
    } else {
        w.setMinimumSize(w.size());
        w.setMaximumSize(w.size());
    }
    co_return;
}

QCoro::Task<> QuickWindowHost::setMaximizable(bool maximizable) {
    auto& w = window();
    w.setFlag(Qt::WindowMaximizeButtonHint, maximizable);
    co_return;
}

QCoro::Task<bool> QuickWindowHost::isMaximized() {
    co_return window().windowState() == Qt::WindowMaximized;
}

QCoro::Task<> QuickWindowHost::maximize() {
    window().showMaximized();
    co_return;
}

QCoro::Task<> QuickWindowHost::unmaximize() {
    window().showNormal();
    co_return;
}

QCoro::Task<bool> QuickWindowHost::isAlwaysOnTop() {
    co_return window().flags().testFlag(Qt::WindowStaysOnTopHint);
}

QCoro::Task<QRectF> QuickWindowHost::bounds() {
    co_return QRectF(window().geometry());
}

QCoro::Task<> QuickWindowHost::setTitleBarHidden(bool windowButtonsVisible) {
    auto& w = window();
#if defined(Q_OS_MACOS)
    hideNativeTitleBar(&w, windowButtonsVisible);
#else
    // Elsewhere the window manager owns the title bar; the app's own bar sits below it.
    Q_UNUSED(w);
    Q_UNUSED(windowButtonsVisible);
#endif
    m_titleBarHidden = true;
    co_return;
}

bool QuickWindowHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (m_preventClose) {
            event->ignore();
            Q_EMIT closeRequested();
            return true;
        }
        break;
    case QEvent::Resize:
        Q_EMIT resized();
        break;
    case QEvent::Move:
        Q_EMIT moved();
        break;
    default:
        break;
    }
    return false;
}

void QuickWindowHost::onWindowStateChanged(Qt::WindowState state) {
    const Qt::WindowState previous = m_lastState;
    m_lastState = state;
    if (state == Qt::WindowMinimized)
        Q_EMIT minimized();
    else if (state == Qt::WindowMaximized)
        Q_EMIT maximized();
    else if (previous == Qt::WindowMinimized)
        Q_EMIT restored();
    else if (previous == Qt::WindowMaximized)
        Q_EMIT unmaximized();
}

} // namespace norvane::system
