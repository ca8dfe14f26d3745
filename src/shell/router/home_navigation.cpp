/*
 * Translates between locations, rail indexes and root paths. The index order 0, 1, 2 is shared by
 * the lookup, the path switch and the list for QML, so a change to one must be made in all three.
 */
#include "shell/router/home_navigation.h"

#include "shell/router/app_router.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace norvane::shell {

int destinationIndexFor(const QString& path) {
    // A prefix match keeps sub-pages on their item: "/plans/purchase" gives 0. "/" is compared
    // whole, since every path starts with it, and "/order/history" falls through to 1.
    if (path.startsWith(u"/plans"))
        return 0;
    if (path == u"/")
        return 1;
    if (path.startsWith(u"/account"))
        return 2;
    return 1;
}

std::optional<QString> destinationPath(int index) {
    switch (index) {
    case 0:
        return u"/plans"_s;
    case 1:
        return u"/"_s;
    case 2:
        return u"/account"_s;
    default:
        return std::nullopt;
    }
}

void selectDestination(AppRouter& router, int index) {
    // An index such as 3 yields no path, so the router is left alone.
    if (const auto path = destinationPath(index))
        router.go(*path);
}

QVariantList railDestinations() {
    // The bundled icon font is the filled set; it has an outlined person only.
    auto item = [](const char* key, const char* icon, const char* selected, const char* path) {
        return QVariantMap{{u"labelKey"_s, QString::fromLatin1(key)},
                           {u"icon"_s, QString::fromLatin1(icon)},
                           {u"selectedIcon"_s, QString::fromLatin1(selected)},
                           {u"path"_s, QString::fromLatin1(path)}};
    };
    return {
        item("xboardPlans", "shopping_cart", "shopping_cart", "/plans"),
        item("xboardHome", "home", "home", "/"),
        item("xboardMyAccount", "person_outline", "person", "/account"),
    };
}

} // namespace norvane::shell
