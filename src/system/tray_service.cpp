/*
 * Connects the tray icon to the window and to the menu built from a TrayState. Clicks arrive as
 * facility signals and start detached tasks, while updateTray and updateMenu push the icon, the
 * tool tip and then the new menu to the facility. The facility can disappear while a task is
 * suspended, so each step looks it up again.
 */
#include "system/tray_service.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "foundation/log/app_logger.h"
#include "system/qt_tray_facility.h"

#include <QFile>
#include <QPainter>

namespace norvane::system {

namespace {
const QString iconResource = QStringLiteral(":/assets/images/icon_white.png");
const QString toolTip = QStringLiteral("ORVIX");

// Turns a vanished facility into an AppError that reaches whoever awaits the task, in place of a
// null dereference.
TrayFacility& live(const QPointer<TrayFacility>& facility) {
    if (!facility)
        throw foundation::AppError(QStringLiteral("TRAY_UNAVAILABLE"), QStringLiteral("No tray"));
    return *facility;
}
} // namespace

TrayService::TrayService(TrayFacility* facility, std::shared_ptr<TrayActions> actions,
                         QPointer<WindowService> window, QObject* parent)
    : QObject(parent), m_facility(facility), m_actions(std::move(actions)),
      m_window(std::move(window)) {
    if (!facility)
        return;
    connect(facility, &TrayFacility::leftButtonDown, this, [this] {
        if (m_window)
            foundation::runDetached(m_window->show(), QStringLiteral("tray left click"));
    });
    connect(facility, &TrayFacility::rightButtonDown, this, [this] {
        if (m_facility)
            foundation::runDetached(m_facility->popUpContextMenu(),
                                    QStringLiteral("tray right click"));
    });
}

std::unique_ptr<TrayService> TrayService::createForPlatform(std::shared_ptr<TrayActions> actions,
                                                            QPointer<WindowService> window) {
    if (!QtTrayFacility::isAvailable()) {
        foundation::AppLogger::log(QStringLiteral("TrayService: no system tray on this platform"));
        return nullptr;
    }
    auto* facility = new QtTrayFacility();
    auto service = std::make_unique<TrayService>(facility, std::move(actions), std::move(window));
    // The facility starts without an owner; parenting it here makes the service delete it.
    facility->setParent(service.get());
    return service;
}

QImage TrayService::iconImage() {
    QImage image;
    if (QFile::exists(iconResource))
        image.load(iconResource);
    if (image.isNull()) {
        // Without the asset: a plain ring, still a usable template.
        image = QImage(36, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4));
        // With a 4 pixel pen the ring reaches 2 pixels beyond its 28 pixel box, covering 2 to 34
        // of the 36 pixels, so nothing is cut off.
        painter.drawEllipse(QRectF(4, 4, 28, 28));
    }
    image = image.scaledToHeight(36, Qt::SmoothTransformation);
    image.setDevicePixelRatio(2.0); // 18 logical pixels
    return image;
}

QCoro::Task<> TrayService::ensureIcon() {
    QPointer<TrayFacility> facility = m_facility;
    co_await live(facility).setIcon(iconImage(), true);
    co_await live(facility).setToolTip(toolTip);
}

QCoro::Task<> TrayService::updateMenu(TrayState state) {
    QPointer<TrayFacility> facility = m_facility;
    // The menu is built before the first suspension. From then on just the local facility pointer
    // and items are used, not the service's members.
    QList<TrayMenuItem> items = buildTrayMenu(state, m_actions);
    co_await ensureIcon();
    co_await live(facility).setContextMenu(std::move(items));
}

QCoro::Task<> updateTray(QPointer<TrayService> tray, TrayState state) {
    if (!tray)
        co_return;
    // The call runs updateMenu up to its first suspension, directly after the null check.
    auto building = tray->updateMenu(std::move(state));
    co_await std::move(building);
}

} // namespace norvane::system
