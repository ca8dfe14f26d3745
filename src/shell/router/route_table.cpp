/*
 * Defines the routes and the rules for entering them. Lookup ignores a query, while the redirect
 * compares the location as given. The redirect gives one step at a time, to be asked again with
 * its own answer until it returns none. The check for plan records is installed from outside and
 * used when a route's extra value is validated.
 */
#include "shell/router/route_table.h"

using namespace Qt::StringLiterals;

namespace norvane::shell {

const QList<RouteDef>& appRoutes() {
    using P = RoutePlace;
    // Built once and never changed, so the pointers routeForPath() returns stay valid.
    static const QList<RouteDef> routes{
        {u"home"_s, u"/"_s, P::shell, u"HomePage"_s, u"xboardHome"_s},
        {u"plans"_s, u"/plans"_s, P::shell, u"PlanListPage"_s, u"xboardPlans"_s},
        {u"account"_s, u"/account"_s, P::shell, u"AccountPage"_s, u"xboardMyAccount"_s},
        {u"support"_s, u"/support"_s, P::topLevel, u"OnlineSupportPage"_s, u"onlineSupportTitle"_s},
        {u"plan_purchase"_s, u"/plans/purchase"_s, P::topLevel, u"PlanPurchasePage"_s,
         u"xboardPurchasePlan"_s, RouteExtra::plan},
        {u"login"_s, u"/login"_s, P::topLevel, u"LoginPage"_s, u"xboardLogin"_s},
        {u"order_history"_s, u"/order/history"_s, P::topLevel, u"OrderHistoryPage"_s,
         u"orderHistory"_s},
        {u"order_detail"_s, u"/order/detail"_s, P::topLevel, u"OrderDetailPage"_s,
         u"xboardOrderDetail"_s, RouteExtra::tradeNo},
        {u"traffic_log"_s, u"/traffic/log"_s, P::topLevel, u"TrafficLogPage"_s,
         u"xboardTrafficLog"_s},
        {u"invite"_s, u"/invite"_s, P::topLevel, u"InvitePage"_s, u"xboardInviteManagement"_s},
        {u"loading"_s, u"/loading"_s, P::topLevel, u"InitializationPage"_s, u"init"_s},
    };
    return routes;
}

// For "/plans?planId=3" the mark is at 6, which leaves "/plans". Without a query indexOf gives -1,
// and left() then keeps the whole path.
const RouteDef* routeForPath(const QString& path) {
    // A query ("/plans?planId=3") is the page's to read; the route is the path before it.
    const QStringView bare = QStringView(path).left(path.indexOf(u'?'));
    for (const RouteDef& route : appRoutes()) {
        if (route.path == bare)
            return &route;
    }
    return nullptr;
}

std::optional<QString> redirectFor(const QString& location, bool authenticated, bool initialized) {
    const QString loading = u"/loading"_s;
    const QString login = u"/login"_s;
    // Initialisation outranks sign-in: until it is done every location leads to "/loading", which
    // itself stays. Once done, a guest goes from "/loading" to "/login" and stays there, and a
    // signed-in user goes to "/" and stays.
    if (!initialized)
        return location == loading ? std::nullopt : std::optional<QString>(loading);
    if (location == loading)
        return authenticated ? u"/"_s : login;
    if (!authenticated && location != login)
        return login;
    if (authenticated && location == login)
        return u"/"_s;
    return std::nullopt;
}

namespace {
// A local static exists from its first use, so the check can be installed at any point of
// start-up.
PlanRecordCheck& planCheck() {
    static PlanRecordCheck check;
    return check;
}
} // namespace

void setPlanRecordCheck(PlanRecordCheck check) {
    planCheck() = std::move(check);
}

bool extraIsValid(RouteExtra extra, const QVariant& value) {
    switch (extra) {
    case RouteExtra::none:
        return true;
    case RouteExtra::plan:
        // An empty check is tested first, as calling an empty std::function throws.
        return planCheck() && planCheck()(value);
    case RouteExtra::tradeNo:
        // The value must be a QString itself; a number is refused although it could be converted
        // to text.
        return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
    }
    return false;
}

} // namespace norvane::shell
