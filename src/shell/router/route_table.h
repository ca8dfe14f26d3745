#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace norvane::shell {

// Where a route's page stands: inside the home shell beside the rail, or above it.
enum class RoutePlace { shell, topLevel };
// The value a route needs passed along with the navigation.
enum class RouteExtra { none, plan, tradeNo };

struct RouteDef {
    QString name;
    QString path;
    RoutePlace place;
    QString page;     // the QML component that shows it
    QString titleKey; // the text of its title
    RouteExtra extra = RouteExtra::none;
};

// The route table: the three shell routes, then the eight top-level ones.
[[nodiscard]] const QList<RouteDef>& appRoutes();
// The route of a path (exact match of the part before any query), or none.
[[nodiscard]] const RouteDef* routeForPath(const QString& path);

// Where the redirect sends a location, or none to stay.
[[nodiscard]] std::optional<QString> redirectFor(const QString& location, bool authenticated,
                                                 bool initialized);
inline constexpr int redirectLimit = 5;

// Whether the navigation's value is what the route needs: a plan record for the purchase
// page, a non-empty trade-number text for the order detail.
[[nodiscard]] bool extraIsValid(RouteExtra extra, const QVariant& value);

// How a plan record is recognised; the plan catalogue's own check, installed by the root.
// Without one no value is a plan record.
using PlanRecordCheck = std::function<bool(const QVariant&)>;
void setPlanRecordCheck(PlanRecordCheck check);

} // namespace norvane::shell
