#pragma once

#include "system/tray_menu.h"

#include <QImage>
#include <QObject>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The menu-bar icon and its context menu. The facility keeps the last menu it was given and
// runs an item's action when the item is clicked.
class TrayFacility : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A template image is tinted by the system to suit the menu bar.
    virtual QCoro::Task<> setIcon(QImage image, bool isTemplate) = 0;
    virtual QCoro::Task<> setToolTip(QString text) = 0;
    virtual QCoro::Task<> setContextMenu(QList<TrayMenuItem> items) = 0;
    // Pops the menu up at the icon, bringing the app to the front.
    virtual QCoro::Task<> popUpContextMenu() = 0;

Q_SIGNALS:
    void leftButtonDown();
    void rightButtonDown();
    void itemClicked(int id);
};

// Whether the desktop shows tray icons at all. Without a tray nothing can bring a hidden window
// back, so closing the window has to quit instead. Empty: ask the platform.
using TrayCheck = std::function<bool()>;
[[nodiscard]] bool hasTray(const TrayCheck& check);

} // namespace norvane::system
