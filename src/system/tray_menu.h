#pragma once

#include "system/tray_actions.h"
#include "system/tray_state.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace norvane::system {

// One entry of the tray's context menu as handed to the tray facility.
struct TrayMenuItem {
    enum class Kind { normal, checkbox, separator, submenu };

    int id = 0; // unique among live items; every build hands out new ones
    Kind kind = Kind::normal;
    QString label;
    bool checked = false;
    bool disabled = false;
    QList<TrayMenuItem> items; // a submenu's entries
    std::function<void()> action;
};

// The whole context menu for a state, labelled in the current language. Actions start the
// controller operation and let it run; its failure goes to the unhandled-error hook.
[[nodiscard]] QList<TrayMenuItem> buildTrayMenu(const TrayState& state,
                                                std::shared_ptr<TrayActions> actions);

} // namespace norvane::system
