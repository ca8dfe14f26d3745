#include "system/qt_tray_facility.h"

#include "foundation/errors/unhandled.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPixmap>

namespace norvane::system {

QtTrayFacility::QtTrayFacility(QObject* parent) : TrayFacility(parent) {
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT leftButtonDown();
                else if (reason == QSystemTrayIcon::Context)
                    Q_EMIT rightButtonDown();
            });
}

QtTrayFacility::~QtTrayFacility() {
    m_icon.setContextMenu(nullptr);
}

bool QtTrayFacility::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool hasTray(const TrayCheck& check) {
    return check ? check() : QtTrayFacility::isAvailable();
}

QCoro::Task<> QtTrayFacility::setIcon(QImage image, bool isTemplate) {
    QIcon icon(QPixmap::fromImage(image));
    icon.setIsMask(isTemplate);
    m_icon.setIcon(icon);
    if (!m_icon.isVisible() && isAvailable())
        m_icon.show();
    co_return;
}

QCoro::Task<> QtTrayFacility::setToolTip(QString text) {
    m_icon.setToolTip(text);
    co_return;
}

void QtTrayFacility::fill(QMenu* menu, const QList<TrayMenuItem>& items) {
    using Kind = TrayMenuItem::Kind;
    for (const auto& item : items) {
        switch (item.kind) {
        case Kind::separator:
            menu->addSeparator();
            break;
        case Kind::submenu:
            fill(menu->addMenu(item.label), item.items);
            break;
        case Kind::normal:
        case Kind::checkbox: {
            QAction* action = menu->addAction(item.label);
            action->setEnabled(!item.disabled);
            if (item.kind == Kind::checkbox) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
            connect(action, &QAction::triggered, this, [this, id = item.id, run = item.action] {
                foundation::guarded(QStringLiteral("tray menu click"), [&] {
                    Q_EMIT itemClicked(id);
                    if (run)
                        run();
                });
            });
            break;
        }
        }
    }
}

QCoro::Task<> QtTrayFacility::setContextMenu(QList<TrayMenuItem> items) {
    auto menu = std::make_unique<QMenu>();
    fill(menu.get(), items);
    m_icon.setContextMenu(menu.get());
    // A click on the old menu may be what led here: let it finish before the menu goes.
    if (m_menu)
        m_menu.release()->deleteLater();
    m_menu = std::move(menu);
    co_return;
}

QCoro::Task<> QtTrayFacility::popUpContextMenu() {
    if (m_menu && !m_menu->isVisible()) {
        if (QWidget* active = QApplication::activeWindow())
            active->activateWindow();
        m_menu->popup(QCursor::pos());
    }
    co_return;
}

} // namespace norvane::system
