#pragma once

#include "system/tray_facility.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

namespace norvane::system {

// The tray on QSystemTrayIcon with a QMenu.
class QtTrayFacility final : public TrayFacility {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTrayFacility)

public:
    explicit QtTrayFacility(QObject* parent = nullptr);
    ~QtTrayFacility() override;

    [[nodiscard]] static bool isAvailable();

    QCoro::Task<> setIcon(QImage image, bool isTemplate) override;
    QCoro::Task<> setToolTip(QString text) override;
    QCoro::Task<> setContextMenu(QList<TrayMenuItem> items) override;
    QCoro::Task<> popUpContextMenu() override;

    [[nodiscard]] QMenu* menu() const { return m_menu.get(); }

private:
    void fill(QMenu* menu, const QList<TrayMenuItem>& items);

    QSystemTrayIcon m_icon;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace norvane::system
