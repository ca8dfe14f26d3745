#pragma once

#include "foundation/async/clock.h"
#include "system/window_host.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// Shows, hides and queries the app's window through the window facility.
class WindowService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowService)

public:
    static constexpr foundation::Micros emergencyStepLimit = std::chrono::seconds(5);

    explicit WindowService(WindowHost* host, QObject* parent = nullptr);

    [[nodiscard]] WindowHost* host() const { return m_host; }

    // Show, focus, then back into the taskbar.
    QCoro::Task<> show();
    // Hide, then out of the taskbar.
    QCoro::Task<> hide();
    QCoro::Task<bool> isVisible();
    // For a failed start-up: initialise, show and focus, each bounded by 5 s; a time-out raises.
    QCoro::Task<> showEmergency();
    // Once the window is ready: close goes through the app, fixed size, no maximise; then hidden
    // (silent launch) or shown and focused.
    QCoro::Task<> setUpWhenReady(bool hiddenStart);

private:
    WindowHost& liveHost();

    QPointer<WindowHost> m_host;
};

// Hides a visible window (or one whose visibility is unknown) and shows a hidden one; nothing
// without a window service.
QCoro::Task<> toggleWindow(QPointer<WindowService> service);

} // namespace norvane::system
