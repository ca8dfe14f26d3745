/*
 * Checks navigation from the redirect rule up to the shell, and the managers that live with the
 * ready app. redirectFor decides from location, sign-in and initialisation; AppRouter applies it
 * to its stack, and AppShell replaces the router when one of those two flags changes. ReadyLayers
 * builds managers from factories on mount and releases them on unmount, the connectivity handler
 * being one such layer. The fakes record calls in counters or ordered lists, so the tests can
 * check both what happened and in which order.
 */
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "shell/router/connectivity_handler.h"
#include "shell/router/home_navigation.h"
#include "shell/router/ready_layers.h"
#include "shell/router/route_table.h"

#include "support/log_capture.h"
#include "support/task_driver.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvane::shell;
using norvane::system::ConnectionKind;
using namespace Qt::StringLiterals;

namespace {
// Takes the place of an empty optional, so both sides compare as strings; it has no leading slash
// and cannot equal a route.
const QString none = QStringLiteral("<stay>");
}

TEST(Redirect, ByInitialisationAndSignIn) {
    struct Case {
        const char* location;
        bool authenticated;
        bool initialized;
        const char* expected; // nullptr: stays
    };
    // Initialisation is decided first: until it is done everything but "/loading" goes there,
    // signed in or not. Then a signed-out user goes to "/login", and a signed-in one leaves
    // "/login" and "/loading" for "/". Unknown paths stay, as the redirect does not consult the
    // route table. "/loading?x=1" differs from "/loading" as text, so it is redirected to the
    // plain path.
    const Case cases[] = {
        {"/plans", false, false, "/loading"},
        {"/", true, false, "/loading"},
        {"/login", false, false, "/loading"},
        {"/loading", false, false, nullptr},
        {"/loading", true, true, "/"},
        {"/loading", false, true, "/login"},
        {"/invite", false, true, "/login"},
        {"/", false, true, "/login"},
        {"/login", false, true, nullptr},
        {"/login", true, true, "/"},
        {"/order/history", true, true, nullptr},
        {"/plans/purchase", true, true, nullptr},
        {"/no/such/page", true, true, nullptr},
        // Exact text equality only.
        {"/login/", true, true, nullptr},
        {"/loading?x=1", false, false, "/loading"},
    };
    for (const auto& c : cases) {
        const auto to =
            redirectFor(QString::fromLatin1(c.location), c.authenticated, c.initialized);
        EXPECT_EQ(to.value_or(none), c.expected ? QString::fromLatin1(c.expected) : none)
            << c.location << " auth " << c.authenticated << " init " << c.initialized;
    }
}

TEST(AppRouter, NavigationPassesTheRedirect) {
    AppRouter starting(false, false, QStringLiteral("/"));
    EXPECT_EQ(starting.location(), QStringLiteral("/loading"));
    starting.push(QStringLiteral("/plans"));
    EXPECT_EQ(starting.location(), QStringLiteral("/loading"));

    // Two steps: "/loading" to "/login" is a chain that the limit lets through.
    AppRouter signedOut(false, true, QStringLiteral("/loading"));
    EXPECT_EQ(signedOut.location(), QStringLiteral("/login"));

    AppRouter router(true, true, QStringLiteral("/login"));
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    QSignalSpy pushed(&router, &AppRouter::pushed);
    router.push(QStringLiteral("/order/history"));
    EXPECT_EQ(router.depth(), 2);
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_TRUE(router.stack().last().valid);
    router.push(QStringLiteral("/login")); // signed in: lands on home, above the others
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    // The stack is "/", "/order/history", "/", so two pops succeed. The third is refused because
    // the last page must stay.
    EXPECT_TRUE(router.pop());
    EXPECT_TRUE(router.pop());
    EXPECT_FALSE(router.pop());
    EXPECT_EQ(router.depth(), 1);
}

TEST(AppRouter, RoutesWithoutTheirValueShowTheInvalidPage) {
    // The plan catalogue brings the real check; here a plan is a map with an id.
    setPlanRecordCheck(
        [](const QVariant& value) { return value.toMap().contains(QStringLiteral("id")); });
    QVariantMap plan{{QStringLiteral("id"), 7}, {QStringLiteral("name"), QStringLiteral("Pro")}};
    struct Case {
        const char* path;
        QVariant extra;
        bool valid;
    };
    // An order needs a non-empty string: the number 2024000123 fails although it could be
    // converted. A plan must pass the check installed above, so the text "plan 7", which gives an
    // empty map, and the map without an id both fail. The query in "?planId=7" does not replace
    // the missing value.
    const Case cases[] = {
        {"/order/detail", QStringLiteral("T2024000123"), true},
        {"/order/detail", QString(), false},
        {"/order/detail", 2024000123, false},
        {"/order/detail", QVariant(), false},
        {"/plans/purchase", plan, true},
        {"/plans/purchase", QVariant(), false},
        {"/plans/purchase", QStringLiteral("plan 7"), false},
        {"/plans/purchase", QVariantMap{{QStringLiteral("name"), QStringLiteral("Pro")}}, false},
        {"/order/history", QVariant(), true},
        {"/no/such/page", QVariant(), false},
        // A query is the page's to read: the route is the path before it.
        {"/invite?from=card", QVariant(), true},
        {"/plans/purchase?planId=7", QVariant(), false},
        {"/no/such/page?planId=7", QVariant(), false},
    };
    for (const auto& c : cases) {
        AppRouter router(true, true, QStringLiteral("/"));
        router.push(QString::fromLatin1(c.path), c.extra);
        // Entry 0 is the home page the router started with, entry 1 the page just pushed.
        const QVariantMap entry = router.entryAt(1);
        EXPECT_EQ(entry[QStringLiteral("valid")].toBool(), c.valid)
            << c.path << " " << c.extra.toString().toStdString();
        if (!c.valid) {
            EXPECT_EQ(entry[QStringLiteral("page")].toString(), QStringLiteral("InvalidRoutePage"));
        }
    }

    // Without a check no value is a plan.
    setPlanRecordCheck({});
    // The very plan that passed above is now refused.
    EXPECT_FALSE(extraIsValid(RouteExtra::plan, plan));

    // Its button: back when a page lies below, else home.
    AppRouter router(true, true, QStringLiteral("/"));
    router.push(QStringLiteral("/order/detail"));
    router.invalidRouteBack();
    EXPECT_EQ(router.depth(), 1);
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    // go() replaces the stack, so nothing lies below the invalid page and the button has to open
    // home instead of popping.
    router.go(QStringLiteral("/order/detail"));
    router.invalidRouteBack();
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    EXPECT_EQ(router.depth(), 1);

    // A value meant for a route that the redirect leaves is not handed to another.
    AppRouter signedOut(false, true, QStringLiteral("/login"));
    signedOut.push(QStringLiteral("/order/detail"), QStringLiteral("T1"));
    EXPECT_EQ(signedOut.location(), QStringLiteral("/login"));
    EXPECT_FALSE(signedOut.stack().last().extra.isValid());
}

TEST(HomeNavigation, LocationsAndSelection) {
    // Subpaths belong to their destination, as "/account/x" to 2; whatever matches neither plans
    // nor account, even empty text, falls to home at 1.
    const std::pair<const char*, int> cases[] = {
        {"/plans", 0},  {"/plans/purchase", 0}, {"/", 1},          {"/support", 1},
        {"/invite", 1}, {"/account", 2},        {"/account/x", 2}, {"", 1},
    };
    for (const auto& [path, index] : cases)
        EXPECT_EQ(destinationIndexFor(QString::fromLatin1(path)), index) << path;

    AppRouter router(true, true, QStringLiteral("/"));
    router.push(QStringLiteral("/invite"));
    QSignalSpy reset(&router, &AppRouter::reset);
    selectDestination(router, 2);
    EXPECT_EQ(router.location(), QStringLiteral("/account"));
    EXPECT_EQ(router.depth(), 1); // replaced, nothing pushed
    selectDestination(router, 2); // the one shown: goes to its root again
    EXPECT_EQ(reset.count(), 2);
    // The destinations run from 0 to 2; an index outside them changes nothing and emits no reset.
    selectDestination(router, 3);
    selectDestination(router, -1);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(router.location(), QStringLiteral("/account"));
}

namespace {
// Only counts the requests, so a test can go on after the app was asked to close or leave.
class FakeShellActions final : public ShellActions {
public:
    int closes = 0;
    int leaves = 0;
    void handleWindowClose() override { ++closes; }
    void leaveApp() override { ++leaves; }
};
} // namespace

TEST(AppShell, RouterIsKeptUntilSignInOrInitialisationChanges) {
    AppShell shell{nullptr};
    QSignalSpy replaced(&shell, &AppShell::routerChanged);
    AppRouter* first = shell.router();
    EXPECT_EQ(first->location(), QStringLiteral("/loading"));

    // The auth stream still loading counts as signed out.
    shell.setInitializationStatus(QStringLiteral("readyGuest"));
    AppRouter* second = shell.router();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->location(), QStringLiteral("/login"));

    // Another status that is still ready, or a failed auth stream: the same router.
    shell.setInitializationStatus(QStringLiteral("readyAuthenticated"));
    shell.setAuthState(QVariant());
    EXPECT_EQ(shell.router(), second);
    // Asking with the flags already in force returns the router that is held, with its stack.
    EXPECT_EQ(shell.routerFor(false, true), second);

    shell.setAuthState(QStringLiteral("authenticated"));
    AppRouter* third = shell.router();
    EXPECT_NE(third, second);
    EXPECT_EQ(third->location(), QStringLiteral("/"));
    // One for the ready status and one for the sign-in; the first router and the repeated states
    // in between add none.
    EXPECT_EQ(replaced.count(), 2);

    shell.setAuthState(QStringLiteral("unauthenticated"));
    EXPECT_EQ(shell.router()->location(), QStringLiteral("/login"));
}

TEST(AppShell, BackLeavesThroughTheAppNeverByItself) {
    AppShell shell{nullptr};
    auto actions = std::make_shared<FakeShellActions>();
    shell.setActions(actions);
    shell.setInitializationStatus(QStringLiteral("readyAuthenticated"));
    shell.setAuthState(QStringLiteral("authenticated"));
    shell.selectDestination(2);
    shell.router()->push(QStringLiteral("/order/history"));

    // Selecting the account left it as the only page, so history is the second entry. This call
    // pops it; the next finds nothing to pop and passes the request to the app.
    shell.back();
    EXPECT_EQ(shell.router()->location(), QStringLiteral("/account"));
    EXPECT_EQ(actions->leaves, 0);
    shell.back(); // the account page is the only page: the app is asked to leave
    EXPECT_EQ(actions->leaves, 1);
    EXPECT_EQ(shell.router()->location(), QStringLiteral("/account"));

    shell.handleWindowClose();
    EXPECT_EQ(actions->closes, 1);
}

namespace {
class FakeConnectivityActions final : public ConnectivityActions {
public:
    QStringList calls;
    void closeConnections() override { calls << QStringLiteral("close"); }
    // co_return makes this a coroutine; with no co_await in it, the body runs through without
    // suspending.
    QCoro::Task<> refreshLocalIp() override {
        calls << QStringLiteral("localIp");
        co_return;
    }
    void addCheckIpNum() override { calls << QStringLiteral("checkIp"); }
};
} // namespace

TEST(ConnectivityChange, ClosesConnectionsOnlyWithoutAVpn) {
    struct Case {
        QList<ConnectionKind> kinds;
        QStringList calls;
    };
    // A VPN among the kinds spares the open connections, even beside wifi. The other two calls are
    // made in all three cases, in this order.
    const Case cases[] = {
        {{ConnectionKind::wifi}, {"close", "localIp", "checkIp"}},
        {{ConnectionKind::wifi, ConnectionKind::vpn}, {"localIp", "checkIp"}},
        {{ConnectionKind::none}, {"close", "localIp", "checkIp"}},
    };
    for (const auto& c : cases) {
        auto actions = std::make_shared<FakeConnectivityActions>();
        norvane::test::await(handleConnectivityChange(c.kinds, actions));
        EXPECT_EQ(actions->calls, c.calls);
    }
}

namespace {
// Records when a layer's manager is built and when it goes.
struct Trace {
    QStringList events;
    // The factory and the deleter both keep `this`, so a Trace has to outlive the layers built
    // from it. The deleter notes "-name" when the last owner lets go, which puts builds and
    // releases into one ordered list.
    ReadyLayers::Factory layer(const QString& name) {
        return [this, name]() -> std::shared_ptr<void> {
            events << u"+"_s + name;
            return std::shared_ptr<void>(new int(0), [this, name](int* p) {
                events << u"-"_s + name;
                delete p;
            });
        };
    }
};
} // namespace

TEST(ReadyLayers, BuiltFromTheOutsideInReleasedFromTheInsideOut) {
    Trace trace;
    norvane::test::LogCapture log;
    ReadyLayers layers;
    // Set in a different order from the one expected below: the position of a layer comes from its
    // ReadyLayer value, not from the order of set() calls. The core factory throws, which is
    // logged and leaves that layer empty while the others are still built.
    layers.set(ReadyLayer::connectivity, trace.layer(u"connectivity"_s));
    layers.set(ReadyLayer::appState, trace.layer(u"appState"_s));
    layers.set(ReadyLayer::core,
               []() -> std::shared_ptr<void> { throw std::runtime_error("core socket missing"); });
    layers.set(ReadyLayer::window, trace.layer(u"window"_s));
    layers.mount();
    layers.mount(); // once only
    EXPECT_EQ(trace.events, (QStringList{u"+window"_s, u"+appState"_s, u"+connectivity"_s}));
    EXPECT_FALSE(layers.holds(ReadyLayer::core));
    EXPECT_TRUE(log.contains(u"core socket missing"_s));

    layers.unmount();
    // Skips the three build events, leaving the releases, which run in the reverse order.
    EXPECT_EQ(trace.events.mid(3), (QStringList{u"-connectivity"_s, u"-appState"_s, u"-window"_s}));
    EXPECT_FALSE(layers.holds(ReadyLayer::window));

    // The ready app coming back builds them afresh; the shell releases them when it leaves.
    AppShell shell{nullptr};
    Trace again;
    shell.layers().set(ReadyLayer::tray, again.layer(u"tray"_s));
    shell.setBootstrapPhase(u"ready"_s);
    shell.mountLayers();
    // Leaving the ready phase releases the layer without a call to unmount. It has to happen here,
    // as `again` is destroyed before `shell` and the deleter writes to it.
    shell.setBootstrapPhase(u"initializing"_s);
    EXPECT_EQ(again.events, (QStringList{u"+tray"_s, u"-tray"_s}));
}

namespace {
class ManualSource final : public norvane::system::ConnectivitySource {
public:
    using ConnectivitySource::ConnectivitySource;
    void report(const norvane::system::ConnectivityReport& kinds) { Q_EMIT reported(kinds); }
};
} // namespace

TEST(ReadyLayers, ConnectivityLayerRunsTheChangeHandler) {
    ManualSource source;
    auto actions = std::make_shared<FakeConnectivityActions>();
    ReadyLayers layers;
    layers.set(ReadyLayer::connectivity, connectivityLayer([&] { return &source; }, actions));
    source.report({ConnectionKind::wifi}); // before the ready app: nobody listens
    layers.mount();
    source.report({ConnectionKind::wifi, ConnectionKind::vpn});
    // The VPN report gives two calls. Had the earlier wifi report been heard, "close", "localIp"
    // and "checkIp" would have come before them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions->calls.size() == 2; }));
    EXPECT_EQ(actions->calls, (QStringList{u"localIp"_s, u"checkIp"_s}));
    layers.unmount();
    source.report({ConnectionKind::ethernet});
    // Gives a listener that was wrongly kept the chance to run; ethernet without a VPN would then
    // add calls to the two.
    QCoreApplication::processEvents();
    EXPECT_EQ(actions->calls.size(), 2);
}
