/*
 * Supplies the shell's width thresholds, a chip type's text and the fixed list of navigation
 * entries. The list is rebuilt on each call, but its icons point to constants of this unit, so two
 * lists built with the same openLogs compare equal.
 */
#include "shell/layout/shell_types.h"

#include <cmath>

namespace norvane::shell {

QString chipTypeText(ChipType type) {
    return type == ChipType::action ? QStringLiteral("ChipType.action")
                                    : QStringLiteral("ChipType.delete");
}

ViewMode viewModeForWidth(double width) {
    if (std::isnan(width))
        return ViewMode::desktop;
    // Both limits are inclusive: 600 is mobile, 601 and 840 are laptop, 841 is desktop.
    if (width <= 600)
        return ViewMode::mobile;
    if (width <= 840)
        return ViewMode::laptop;
    return ViewMode::desktop;
}

namespace {
// Entries store the addresses of these constants and compare them by pointer, so a copy with the
// same glyph would count as a different icon.
const NavigationIcon homeIcon{QStringLiteral("home")};
const NavigationIcon cartIcon{QStringLiteral("shopping_cart")};
const NavigationIcon peopleIcon{QStringLiteral("people")};
const NavigationIcon listIcon{QStringLiteral("list_alt")};
} // namespace

NavigationItemsState navigationItems(bool openLogs) {
    using M = NavigationItemMode;
    auto item = [](const NavigationIcon* icon, PageLabel label, const char* page, QList<M> modes) {
        NavigationItem out;
        out.icon = icon;
        out.label = label;
        out.builder = QString::fromLatin1(page);
        out.modes = std::move(modes);
        return out;
    };
    // The log entry stays in the list without openLogs, only with no modes, so the count and
    // positions of the entries do not depend on the setting.
    return NavigationItemsState{{
        item(&homeIcon, PageLabel::xboard, "HomePage", {M::desktop, M::mobile}),
        item(&cartIcon, PageLabel::plans, "PlanListPage", {M::desktop}),
        item(&peopleIcon, PageLabel::invite, "InvitePage", {M::desktop, M::mobile}),
        item(&listIcon, PageLabel::logs, "LogsPage", openLogs ? QList<M>{M::more} : QList<M>{}),
    }};
}

} // namespace norvane::shell
