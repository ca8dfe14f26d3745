#pragma once

#include "system/tray_facility.h"
#include "system/tray_menu.h"
#include "system/window_service.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace norvane::system {

// The menu-bar icon: rebuilds the whole menu from a TrayState, and answers the icon's clicks
// (left shows the window, right pops the menu up).
class TrayService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayService)

public:
    TrayService(TrayFacility* facility, std::shared_ptr<TrayActions> actions,
                QPointer<WindowService> window, QObject* parent = nullptr);

    // The menu-bar tray of this platform (QSystemTrayIcon), or none where there is no tray.
    [[nodiscard]] static std::unique_ptr<TrayService>
    createForPlatform(std::shared_ptr<TrayActions> actions, QPointer<WindowService> window);

    QCoro::Task<> ensureIcon();
    QCoro::Task<> updateMenu(TrayState state);

    // The template icon of the menu bar, 18 logical pixels high.
    [[nodiscard]] static QImage iconImage();

private:
    QPointer<TrayFacility> m_facility;
    std::shared_ptr<TrayActions> m_actions;
    QPointer<WindowService> m_window;
};

// Rebuilds the menu from the state; nothing without a tray. Errors of the tray propagate.
QCoro::Task<> updateTray(QPointer<TrayService> tray, TrayState state);

} // namespace norvane::system
