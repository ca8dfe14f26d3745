#pragma once

#include "foundation/records/record.h"

#include <QList>
#include <QObject>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <functional>
#include <optional>

namespace norvane::shell {

// Enumerations of the shell; their text form is "Type.member".
enum class ViewMode { mobile, laptop, desktop };
BOOST_DESCRIBE_ENUM(ViewMode, mobile, laptop, desktop)
enum class NavigationItemMode { desktop, mobile, more };
BOOST_DESCRIBE_ENUM(NavigationItemMode, desktop, mobile, more)
enum class PageLabel { xboard, plans, invite, logs, profiles, proxies };
BOOST_DESCRIBE_ENUM(PageLabel, xboard, plans, invite, logs, profiles, proxies)
enum class ChipType { action, delete_ };
enum class CommonCardType { plain, filled };
BOOST_DESCRIBE_ENUM(CommonCardType, plain, filled)
enum class ContainerTransitionType { fade };
BOOST_DESCRIBE_ENUM(ContainerTransitionType, fade)
enum class SheetType { page, bottomSheet, sideSheet };
BOOST_DESCRIBE_ENUM(SheetType, page, bottomSheet, sideSheet)

// "ChipType.delete": the member's C++ name cannot be the keyword.
[[nodiscard]] QString chipTypeText(ChipType type);

// w ≤ 600 mobile, ≤ 840 laptop, wider (or not a number) desktop.
[[nodiscard]] ViewMode viewModeForWidth(double width);

// A navigation entry. The icon is one shared constant per entry, compared by identity; the
// builder is the page's QML component, compared by its address.
struct NavigationIcon {
    QString glyph; // the icon font's ligature name
    [[nodiscard]] QString toString() const { return glyph; }
};

struct NavigationItem {
    const NavigationIcon* icon = nullptr;
    PageLabel label = PageLabel::xboard;
    std::optional<QString> description;
    QString builder;
    bool keep = true;
    std::optional<QString> path;
    QList<NavigationItemMode> modes;

    bool operator==(const NavigationItem&) const = default;
};
BOOST_DESCRIBE_STRUCT(NavigationItem, (), (icon, label, description, builder, keep, path, modes))

struct NavigationItemsState {
    QList<NavigationItem> value;
    bool operator==(const NavigationItemsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NavigationItemsState, (), (value))

struct MoreToolsSelectorState {
    QList<NavigationItem> navigationItems;
    bool operator==(const MoreToolsSelectorState&) const = default;
};
BOOST_DESCRIBE_STRUCT(MoreToolsSelectorState, (), (navigationItems))

// Page app-bar state. They carry actions, so they have no value equality.
struct AppBarSearchState {
    std::function<void(const QString&)> onSearch;
    std::optional<QString> query;
};

struct AppBarState {
    QList<QObject*> actions;
    std::optional<AppBarSearchState> searchState;
    std::optional<QString> editState;
};

// The four entries in their order; the log entry is offered under "more" only with openLogs.
[[nodiscard]] NavigationItemsState navigationItems(bool openLogs);

} // namespace norvane::shell

namespace norvane::foundation {
template <> struct TextForm<const shell::NavigationIcon*> {
    static QString print(const shell::NavigationIcon* icon) {
        return icon ? icon->glyph : QStringLiteral("null");
    }
};
} // namespace norvane::foundation
