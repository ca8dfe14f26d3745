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

// The text of a message key in the current language.
using TrayTexts = std::function<QString(const QString& key)>;

// English texts of the menu's keys (the key itself for any other).
[[nodiscard]] QString englishTrayText(const QString& key);

// The whole context menu for a state. Actions start the controller operation and let it run;
// its failure goes to the unhandled-error hook.
[[nodiscard]] QList<TrayMenuItem> buildTrayMenu(const TrayState& state,
                                                std::shared_ptr<TrayActions> actions,
                                                const TrayTexts& texts = englishTrayText);

} // namespace norvane::system
