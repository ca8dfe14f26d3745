/*
 * Tests the home page with its real state object and QML, driven through the app's providers and a
 * fake clock. show() builds a HomePageState from a set of callbacks, loads the page and hands it
 * the state. The tests then click items or change providers in scope, and read back texts, flags
 * and the calls their callbacks recorded. The page's delays are timed by a clock that moves with
 * advance(), so the limits can be checked to the millisecond. Plain tests beside them cover the
 * functions that format the run time, choose the spacing and pick a node.
 */
#include "screens/proxy/home_page_state.h"

#include "app/state/app_state_providers.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/state_operations.h"
#include "core/profile_providers.h"
#include "foundation/async/completer.h"
#include "foundation/async/debouncer.h"
#include "shell/dialogs/dialogs.h"
#include "shell/qml_fixture.h"
#include "shell/router/page_registry.h"

#include "support/log_capture.h"
#include "support/print_qt.h"

#include <QPointer>
#include <QScopeGuard>

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using screens::HomePageState;

namespace {

// Gathers messages and dialogs in one list, so the runner has a surface without any window.
struct ShownFailures final : shell::SafeRunSurface {
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    void showTipDialog(const QString& text) override { messages << text; }
};

// Leaves the member list empty: the page gets a row for such a group but no node from it.
core::Group group(const QString& name, std::optional<QString> now = std::nullopt) {
    core::Group g;
    g.name = name;
    g.now = std::move(now);
    return g;
}

// The type of the second argument picks the overload: a string sets now, a list fills the members.
// Lists of one are written as QStringList in the calls, because bare braces around one string
// could also mean the optional.
core::Group group(const QString& name, QStringList members) {
    core::Group g;
    g.name = name;
    for (const QString& member : members)
        g.all << core::Proxy{.name = member, .type = u"Shadowsocks"_s};
    return g;
}

// Copies the groups into a new shared list on each call, so a list handed out earlier is not
// changed.
void setGroups(foundation::ContainerScope& scope, QList<core::Group> groups) {
    scope.set(app::groupsProvider,
              app::SharedList<core::Group>(std::make_shared<QList<core::Group>>(groups)));
}

// The page as the app's page registry shows it: created with the state the root built.
const QByteArray pageRoot = R"(
    import Norvane.Screens.Proxy
    Item {
        id: root
        property HomePageState homeState: null
        Loader {
            anchors.fill: parent
            active: root.homeState !== null
            sourceComponent: HomePage { state: root.homeState }
        }
    }
)";

// The state is given the scope, guard, debouncer and clock by the fixture, so the order of the
// members matters: they are destroyed from the bottom up, and what the state uses has to stay
// above it.
class HomePageTest : public StateTest {
protected:
    // Lays the list out before searching, because a list view creates its rows during layout and a
    // row just added could be missed. Returns what the fixture finds after the page has settled.
    QQuickItem* item(const QString& name) {
        if (QQuickItem* list = qml.item(u"groupList"_s))
            QMetaObject::invokeMethod(list, "forceLayout");
        qml.settle();
        return qml.item(name);
    }
    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : u"<none>"_s;
    }
    void click(const QString& name) { qml.click(item(name)); }

    // The page with a state built as the root builds it.
    QQuickItem* show(HomePageState::Actions actions = {}, QSizeF size = {800, 600}) {
        // Fills in three callbacks when the test left them empty; the other ones stay as the test
        // passed them.
        if (!actions.showSnackBar)
            actions.showSnackBar = [this](const QString& text, foundation::Micros duration) {
                snacks << text;
                snackTimes << duration;
            };
        if (!actions.tunGuideShown)
            actions.tunGuideShown = [this]() -> QCoro::Task<bool> {
                // Thrown inside a coroutine, so the error reaches the caller when it awaits the
                // task, not at the call.
                if (!tunMarkReadable)
                    throw std::runtime_error("store unreadable");
                co_return tunMark;
            };
        if (!actions.markTunGuideShown)
            actions.markTunGuideShown = [this]() -> QCoro::Task<> {
                EXPECT_FALSE(m_state->tunEnabled()); // stored before TUN goes on
                tunMark = true;
                co_return;
            };
        m_state =
            std::make_unique<HomePageState>(scope, guard, std::move(actions), debouncer, clock);
        QQuickItem* root = qml.load(pageRoot, size);
        // Setting this property activates the Loader. Until then no HomePage exists, so the page
        // is not built with a null state.
        if (root)
            root->setProperty("homeState", QVariant::fromValue<QObject*>(m_state.get()));
        qml.settle();
        return root;
    }

    // The app initialised with one profile, current when asked.
    void withProfile(bool current) {
        // Marks the app as initialised; without this the connect section stays hidden.
        scope.set(app::initProvider, true);
        core::Profile profile;
        profile.id = u"p"_s;
        scope.set(core::profilesProvider, core::makeProfileList({profile}));
        if (current)
            scope.set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
    }
    // A current profile with groups: the connect button may start the proxy.
    void readyToStart() {
        withProfile(true);
        setGroups(scope, {group(u"GLOBAL"_s, u"Tokyo"_s)});
    }
    void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }

    // Declared before the debouncer, which takes its address.
    foundation::FakeClock clock;
    foundation::Debouncer debouncer{&clock};
    QStringList snacks;
    QList<foundation::Micros> snackTimes;
    bool tunMark = false;
    bool tunMarkReadable = true;
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    // The page goes before its state.
    std::unique_ptr<HomePageState> m_state;
    QmlFixture qml;
};

} // namespace

// The page follows the app's state: the mode, whether the proxy runs and for how long, the
// groups; a change of one group redraws that row and keeps the others.
TEST_F(HomePageTest, ShowsTheStateAndFollowsIt) {
    readyToStart();
    // Replaces the groups set by readyToStart, so the page starts with two rows.
    setGroups(scope, {group(u"Auto"_s), group(u"GLOBAL"_s, u"Tokyo"_s)});
    ASSERT_TRUE(show());
    EXPECT_TRUE(item(u"modeRule"_s)->property("selected").toBool());
    EXPECT_FALSE(item(u"modeGlobal"_s)->property("selected").toBool());
    EXPECT_EQ(text(u"connectStatus"_s), u"Disconnected"_s);
    EXPECT_FALSE(item(u"nodeSwitcher"_s)->isVisible());
    click(u"setupNodes"_s); // the groups have no members: no node to show
    EXPECT_EQ(text(u"group:Auto"_s), u"Auto"_s);
    EXPECT_EQ(text(u"group:GLOBAL"_s), u"GLOBAL · Tokyo"_s);

    // A QPointer turns null when its item is deleted. Together with the comparison below it proves
    // that the row is the same item and not a new one of the same name.
    const QPointer<QQuickItem> autoRow = item(u"group:Auto"_s);
    scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mode = core::Mode::global;
        return patch;
    });
    // 3'723'000 ms is 1 h, 2 min and 3 s, shown as 01:02:03.
    scope.set(app::runTimeProvider, std::optional<qint64>(3'723'000));
    setGroups(scope, {group(u"Auto"_s), group(u"GLOBAL"_s, u"Osaka"_s), group(u"Video"_s)});
    EXPECT_TRUE(item(u"modeGlobal"_s)->property("selected").toBool());
    EXPECT_EQ(text(u"connectStatus"_s), u"Connected - 01:02:03 - ···"_s);
    EXPECT_EQ(text(u"group:GLOBAL"_s), u"GLOBAL · Osaka"_s);
    EXPECT_EQ(text(u"group:Video"_s), u"Video"_s);
    EXPECT_TRUE(autoRow);
    EXPECT_EQ(item(u"group:Auto"_s), autoRow.data());
    EXPECT_TRUE(item(u"nodeSwitcher"_s)->isVisible());
    click(u"switcherBack"_s);
    EXPECT_FALSE(item(u"nodeSwitcher"_s)->isVisible());

    EXPECT_FALSE(item(u"ipEye"_s)->isVisible());
    // A finished detection without an address reads as timeout; before any result the line ended
    // in dots.
    scope.set(app::networkDetectionProvider, app::NetworkDetectionState{false, std::nullopt});
    EXPECT_EQ(text(u"connectStatus"_s), u"Connected - 01:02:03 - timeout"_s);
    scope.set(app::networkDetectionProvider,
              app::NetworkDetectionState{false, system::IpInfo{u"203.0.113.7"_s, u"DE"_s}});
    EXPECT_EQ(text(u"connectStatus"_s), u"Connected - 01:02:03 - 203.0.113.7"_s);
    // The eye was hidden while there was no address. Now that there is one, a click masks it in
    // the status line.
    click(u"ipEye"_s);
    EXPECT_EQ(text(u"connectStatus"_s), u"Connected - 01:02:03 - *.*.*.*"_s);
}

TEST(FormatRunTime, WritesHoursMinutesSecondsCappedAt99Hours) {
    // 999 ms is cut down to 0 s, not rounded up. 359'999'000 ms is 99:59:59, the largest text;
    // 360'000'000 ms, exactly 100 hours, stays there.
    const std::vector<std::pair<std::optional<qint64>, QString>> cases = {
        {std::nullopt, u"00:00:00"_s},  {0, u"00:00:00"_s},           {999, u"00:00:00"_s},
        {3'723'000, u"01:02:03"_s},     {359'999'000, u"99:59:59"_s}, {360'000'000, u"99:59:59"_s},
        {1'000'000'000, u"99:59:59"_s},
    };
    for (const auto& [millis, expected] : cases)
        EXPECT_EQ(screens::formatRunTime(millis), expected) << millis.value_or(-1);
}

TEST(DashboardSpacing, TiersFollowTheAvailableHeight) {
    using screens::DashboardSpacing;
    // The values are gap, margin, inset and fillsSpare. The middle tier begins at 500, spare space
    // is filled above 600 but not at 600 itself, and the wider gap and margin begin at 650.
    const std::vector<std::pair<double, DashboardSpacing>> cases = {
        {499, {8, 8, 12, false}},  {500, {10, 10, 16, false}}, {600, {10, 10, 16, false}},
        {601, {10, 10, 16, true}}, {649, {10, 10, 16, true}},  {650, {14, 12, 16, true}},
    };
    for (const auto& [height, expected] : cases) {
        const DashboardSpacing got = screens::dashboardSpacing(height);
        EXPECT_EQ(got, expected) << height << ": " << got.gap << "/" << got.margin << "/"
                                 << got.inset << "/" << got.fillsSpare;
    }
}

// The page measures the window: the fixed bars (56 + 60) leave the available height.
TEST_F(HomePageTest, SpacesItsSectionsByTheWindowHeight) {
    readyToStart();
    // 615 - 116 = 499, the last height of the tightest tier.
    ASSERT_TRUE(show({}, {800, 615}));
    EXPECT_EQ(m_state->sectionGap(), 8);
    EXPECT_FALSE(item(u"spareSpace"_s)->isVisible());
    // 766 - 116 = 650, the first height of the widest tier. Resizing the open window shows that
    // the page measures again.
    qml.window().resize(800, 766);
    qml.settle();
    EXPECT_EQ(m_state->sectionGap(), 14);
    EXPECT_EQ(m_state->pageMargin(), 12);
    EXPECT_TRUE(item(u"spareSpace"_s)->isVisible());
}

// A press starts the proxy 300 ms later and reads "Cancel" meanwhile; a second press within
// that time calls the start off.
TEST_F(HomePageTest, ConnectPressIsDebouncedAndASecondPressCancelsAStart) {
    readyToStart();
    QList<bool> requests;
    ASSERT_TRUE(show({.updateStatus = [&](bool start) -> QCoro::Task<> {
        requests << start;
        co_return;
    }}));
    click(u"connectButton"_s);
    EXPECT_EQ(text(u"connectStatus"_s), u"Cancel"_s);
    // One millisecond before the start would go out.
    advance(299);
    EXPECT_TRUE(requests.isEmpty());
    click(u"connectButton"_s);
    EXPECT_EQ(text(u"connectStatus"_s), u"Disconnected"_s);
    // Far beyond the 300 ms, so a start that was merely put off would show up as well.
    advance(1000);
    EXPECT_TRUE(requests.isEmpty());

    click(u"connectButton"_s);
    advance(300);
    EXPECT_EQ(requests, QList<bool>{true});
    // The callback returned without setting a run time. The page takes "connected" from the run
    // time, not from a finished request.
    EXPECT_EQ(text(u"connectStatus"_s), u"Disconnected"_s);
}

// A stop while running goes out even without groups; presses while it is pending do nothing;
// when the run time goes, the button is idle again.
TEST_F(HomePageTest, StopGoesOutWithoutGroupsAndIgnoresPressesWhilePending) {
    withProfile(false);
    scope.set(app::runTimeProvider, std::optional<qint64>(5000));
    // Keeps the stop unfinished until the test completes it, so that presses can be tried while it
    // runs.
    foundation::Completer<void> stopping;
    QList<bool> requests;
    ASSERT_TRUE(show({.updateStatus = [&](bool start) -> QCoro::Task<> {
        requests << start;
        auto waiting = stopping.wait();
        co_await std::move(waiting);
    }}));
    click(u"connectButton"_s);
    EXPECT_TRUE(m_state->connectPending());
    // A waiting stop is pending but is not a start, which is why the next press is ignored instead
    // of calling it off.
    EXPECT_FALSE(m_state->startPending());
    click(u"connectButton"_s);
    advance(300);
    EXPECT_EQ(requests, QList<bool>{false});
    // By now the request has gone out and is still unanswered; this press must not queue another.
    click(u"connectButton"_s);
    advance(300);
    EXPECT_EQ(requests, QList<bool>{false});
    // Clearing the run time ends the pending state although updateStatus has not returned. Its
    // completion afterwards must not change the button again.
    scope.set(app::runTimeProvider, std::optional<qint64>());
    EXPECT_FALSE(m_state->connectPending());
    stopping.complete();
    qml.settle();
    EXPECT_EQ(text(u"connectStatus"_s), u"Disconnected"_s);
}

// Without groups or without a current profile nothing can start: only the snack bar shows.
TEST_F(HomePageTest, PressWithoutGroupsOrProfileOnlyShowsTheSnackBar) {
    withProfile(true);
    int requests = 0;
    ASSERT_TRUE(show({.updateStatus = [&](bool) -> QCoro::Task<> {
        ++requests;
        co_return;
    }}));
    // The first round has a current profile but no groups, the second has groups but no current
    // profile. Either lack is enough to refuse the press.
    for (const bool withGroups : {false, true}) {
        SCOPED_TRACE(withGroups);
        if (withGroups) {
            setGroups(scope, {group(u"GLOBAL"_s)});
            scope.set(core::currentProfileIdProvider, std::optional<QString>());
        }
        snacks.clear();
        click(u"connectButton"_s);
        // Goes well past the 300 ms delay, so a start that was scheduled in spite of the message
        // would be counted.
        advance(1000);
        EXPECT_EQ(requests, 0);
        EXPECT_FALSE(m_state->connectPending());
        EXPECT_EQ(snacks, QStringList{u"Subscription loading, please wait..."_s});
    }
}

// A failed start is logged and the button returns to idle; a page gone while its start runs is
// left alone when the start ends.
TEST_F(HomePageTest, FailedStartIsLoggedAndAGonePageIsLeftAlone) {
    readyToStart();
    LogCapture log;
    foundation::Completer<void> starting;
    foundation::Completer<void> second;
    int calls = 0;
    ASSERT_TRUE(show({.updateStatus = [&](bool) -> QCoro::Task<> {
        // The first call waits on starting and later ones on second, so one callback lets the test
        // fail the first start and hold the next one open.
        auto waiting = (calls++ == 0 ? starting : second).wait();
        co_await std::move(waiting);
    }}));
    click(u"connectButton"_s);
    advance(300);
    // The error arrives through the awaited task, as it would from a start that fails after it has
    // begun.
    starting.completeError(std::make_exception_ptr(std::runtime_error("core not found")));
    qml.settle();
    EXPECT_TRUE(log.contains(u"updateStatus error: "_s));
    EXPECT_TRUE(log.contains(u"core not found"_s));
    EXPECT_FALSE(m_state->connectPending());

    click(u"connectButton"_s);
    advance(300);
    EXPECT_EQ(calls, 2);
    // The page goes first and its state next, both while the second start is still waiting.
    // Completing it afterwards must not reach into the deleted state. No value is checked after
    // that; the test holds if the process survives.
    qml.unload();
    m_state.reset();
    second.complete();
    qml.settle();
}

// While no profile exists the button stands in for the import: hidden before the app is
// initialised, importing (disabled) while it runs, even without a plan, a retry that runs the
// import again, and without a plan a way to the plans.
TEST_F(HomePageTest, NoProfileStatesFollowTheImport) {
    int retries = 0;
    int plans = 0;
    ASSERT_TRUE(show({.refreshSubscription = [&]() -> QCoro::Task<bool> {
                          ++retries;
                          co_return true;
                      },
                      .openPlans = [&] { ++plans; }}));
    EXPECT_FALSE(item(u"connectSection"_s)->isVisible());

    scope.set(app::initProvider, true);
    // isImporting is false here, yet the status validating counts as importing.
    scope.set(app::subscriptionImportStateProvider,
              app::SubscriptionImportState{.isImporting = false,
                                           .status = app::SubscriptionImportStatus::validating});
    // The button's state appears as an object name, so finding the item is the check itself.
    EXPECT_TRUE(item(u"connect_button_importing"_s));
    EXPECT_EQ(text(u"connectStatus"_s), u"Importing configuration"_s);
    EXPECT_FALSE(item(u"connectButton"_s)->isEnabled());

    // A default import state means that nothing is running, which leaves the retry.
    scope.set(app::subscriptionImportStateProvider, app::SubscriptionImportState{});
    EXPECT_TRUE(item(u"connect_button_retry"_s));
    EXPECT_EQ(text(u"connectStatus"_s), u"Tap to Retry"_s);
    click(u"connectButton"_s);
    EXPECT_EQ(retries, 1);

    // A loaded user without a plan id has no plan, and a subscription plan id of 0 means none as
    // well. Plan 3 on the user or plan 2 on the subscription is enough to keep the purchase button
    // away, the latter even before the user is loaded.
    const std::vector<std::pair<app::PanelPlanState, bool>> plansCases = {
        {{.userLoaded = true}, true},
        {{.userLoaded = true, .userPlanId = 3}, false},
        {{.subscriptionPlanId = 0}, true},
        {{.userLoaded = false, .subscriptionPlanId = 2}, false},
    };
    for (const auto& [planState, noPlan] : plansCases) {
        scope.set(app::panelPlanProvider, planState);
        EXPECT_EQ(item(u"connect_button_purchase"_s) != nullptr, noPlan)
            << planState.userLoaded << planState.userPlanId.value_or(-1);
    }
    scope.set(app::panelPlanProvider, app::PanelPlanState{.userLoaded = true});
    EXPECT_EQ(text(u"connectStatus"_s), u"No Active Plan"_s);
    click(u"connectButton"_s);
    EXPECT_EQ(plans, 1);
    // The count has not moved since the retry, so the press that opened the plans did not start an
    // import too.
    EXPECT_EQ(retries, 1);
    scope.set(app::subscriptionImportStateProvider,
              app::SubscriptionImportState{.isImporting = true});
    EXPECT_TRUE(item(u"connect_button_importing"_s));
}

TEST(GlobalNodeChoice, TakesTheFirstRealMemberOfTheGlobalGroup) {
    using Choice = std::optional<std::pair<QString, QString>>;
    // GLOBAL stands second but is preferred to Proxy. DIRECT, direct and REJECT are skipped
    // whatever their case, which leaves HK-01.
    const QList<core::Group> named = {
        group(u"Proxy"_s, QStringList{u"JP-01"_s}),
        group(u"GLOBAL"_s, {u"DIRECT"_s, u"direct"_s, u"REJECT"_s, u"HK-01"_s, u"SG-01"_s})};
    EXPECT_EQ(screens::globalNodeChoice(named), Choice({u"GLOBAL"_s, u"HK-01"_s}));
    // Without a GLOBAL group the members of Proxy are searched, and Reject is skipped there too.
    EXPECT_EQ(screens::globalNodeChoice({group(u"Proxy"_s, {u"Reject"_s, u"JP-01"_s})}),
              Choice({u"Proxy"_s, u"JP-01"_s}));
    // With nothing but DIRECT and REJECT there is no choice at all, not a fall back to one of
    // them.
    EXPECT_EQ(screens::globalNodeChoice({group(u"GLOBAL"_s, {u"DIRECT"_s, u"REJECT"_s})}),
              std::nullopt);
    EXPECT_EQ(screens::globalNodeChoice({group(u"GLOBAL"_s, QStringList{})}), std::nullopt);
    EXPECT_EQ(screens::globalNodeChoice({}), std::nullopt);
}

// Global stores "GLOBAL" as the current group and, 100 ms later, its first real node; back to
// rule only changes the mode. Each change asks for an IP check.
TEST_F(HomePageTest, ModeSwitchSelectsTheGlobalNode) {
    readyToStart();
    setGroups(scope, {group(u"GLOBAL"_s, {u"DIRECT"_s, u"REJECT"_s, u"HK-01"_s})});
    ASSERT_TRUE(show());
    // The counter is compared with its value at the start, so it need not begin at 0.
    const int checks = scope.read(app::checkIpNumProvider);
    click(u"modeGlobal"_s);
    EXPECT_EQ(scope.read(app::patchTolvekConfigProvider).mode, core::Mode::global);
    EXPECT_EQ(scope.read(core::currentProfileProvider)->currentGroupName, u"GLOBAL"_s);
    // So far just the group name is stored; the node follows with its own delay.
    EXPECT_EQ(scope.read(core::currentProfileProvider)->selectedMap.find(u"GLOBAL"_s), nullptr);
    advance(100);
    const auto chosen = scope.read(core::currentProfileProvider);
    ASSERT_TRUE(chosen->selectedMap.find(u"GLOBAL"_s));
    EXPECT_EQ(*chosen->selectedMap.find(u"GLOBAL"_s), u"HK-01"_s);
    // Leaves time for the IP check to run. The mode change and the node selection together raise
    // the counter by one, not by two.
    advance(600);
    EXPECT_EQ(scope.read(app::checkIpNumProvider), checks + 1);

    // Puts in a profile with no selection, so the empty map checked below proves that switching
    // back to rule selects nothing.
    scope.update(core::profilesProvider, [](core::ProfileList) {
        core::Profile profile;
        profile.id = u"p"_s;
        return core::makeProfileList({profile});
    });
    click(u"modeRule"_s);
    advance(1000);
    EXPECT_EQ(scope.read(app::patchTolvekConfigProvider).mode, core::Mode::rule);
    EXPECT_TRUE(scope.read(core::currentProfileProvider)->selectedMap.isEmpty());
    EXPECT_EQ(scope.read(app::checkIpNumProvider), checks + 2);
    EXPECT_TRUE(item(u"modeRule"_s)->property("selected").toBool());

    // Direct has no button of its own here, so neither of the two may look selected.
    scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mode = core::Mode::direct;
        return patch;
    });
    EXPECT_FALSE(item(u"modeRule"_s)->property("selected").toBool());
    EXPECT_FALSE(item(u"modeGlobal"_s)->property("selected").toBool());
}

// The guide comes on each attempt until it is confirmed; Later leaves TUN off and stores
// nothing; Enable TUN stores the mark first; then the chip turns TUN on directly. Off never
// asks, and an unreadable mark counts as not shown.
TEST_F(HomePageTest, TunGuideComesUntilConfirmed) {
    readyToStart();
    // Starts with TUN off, so that the first click on the chip is an attempt to turn it on.
    scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.tun.enable = false;
        return patch;
    });
    // The first attempt meets a mark that throws when read and must still open the guide.
    tunMarkReadable = false;
    ASSERT_TRUE(show());
    // Reads the provider on each call, so the value is the stored one and not a copy from the
    // start.
    const auto tunOn = [this] { return scope.read(app::patchTolvekConfigProvider).tun.enable; };
    click(u"tunChip"_s);
    ASSERT_TRUE(m_state->tunGuideOpen());
    EXPECT_EQ(text(u"tunGuideTitle"_s), u"TUN Mode"_s);
    click(u"tunGuideLater"_s);
    EXPECT_FALSE(m_state->tunGuideOpen());
    EXPECT_FALSE(tunOn());
    EXPECT_FALSE(tunMark);

    // The mark can be read now and is still false, so the guide opens for that reason this time.
    tunMarkReadable = true;
    click(u"tunChip"_s);
    ASSERT_TRUE(m_state->tunGuideOpen());
    // The default markTunGuideShown from show() checks while this runs that TUN is still off,
    // which fixes the order of the two steps.
    click(u"tunGuideEnable"_s);
    EXPECT_FALSE(m_state->tunGuideOpen());
    EXPECT_TRUE(tunMark);
    EXPECT_TRUE(tunOn());
    EXPECT_TRUE(item(u"tunChip"_s)->property("checked").toBool());

    click(u"tunChip"_s);
    EXPECT_FALSE(tunOn());
    EXPECT_FALSE(m_state->tunGuideOpen());
    // With the mark stored, the same click that opened the guide before now turns TUN on at once.
    click(u"tunChip"_s);
    EXPECT_FALSE(m_state->tunGuideOpen());
    EXPECT_TRUE(tunOn());
}

// Works on its own copy of the group, so one group can serve several cases with different types.
core::Group typed(core::Group g, core::GroupType type, std::optional<bool> hidden = {}) {
    g.type = type;
    g.hidden = hidden;
    return g;
}

TEST(HomeNodeChoice, PicksTheGroupAndNodeForTheMode) {
    using core::GroupType;
    using core::Mode;
    using Map = foundation::OrderedMap<QString, QString>;
    const core::Group autoTest =
        typed(group(u"Auto"_s, {u"HK-01"_s, u"JP-01"_s}), GroupType::URLTest);
    // Differs from autoTest in nothing but now, so the two cases show what that field changes.
    core::Group autoNow = autoTest;
    autoNow.now = u"JP-01"_s;
    const core::Group proxy = group(u"Proxy"_s, {u"Auto"_s, u"SG-01"_s});
    const core::Group global = group(u"GLOBAL"_s, {u"DIRECT"_s, u"US-01"_s});
    // Marked hidden and given a member, so it would be a valid choice if the flag were ignored.
    const core::Group hidden =
        typed(group(u"Hidden"_s, QStringList{u"X"_s}), GroupType::Selector, true);
    // Makes a selection of one entry, from group name to node name.
    const auto picks = [](const QString& group, const QString& node) {
        Map map;
        map.insert(group, node);
        return map;
    };
    struct Case {
        const char* name;
        QList<core::Group> groups;
        Map selected;
        Mode mode;
        QString expected; // "group/node", empty for none
    };
    // Global mode without a selection takes the first member, and DIRECT is allowed here, unlike
    // in globalNodeChoice. In rule mode GLOBAL is passed over even when it comes first. If the
    // selection names a url-test group, the answer moves into that group: Proxy selects Auto, Auto
    // is at JP-01, so Auto/JP-01 is shown. A selection in a hidden group has no effect, and Proxy
    // falls back to its first member.
    const std::vector<Case> cases = {
        {"no groups", {}, {}, Mode::rule, {}},
        {"direct", {proxy}, picks(u"Proxy"_s, u"SG-01"_s), Mode::direct, {}},
        {"global group", {proxy, global}, {}, Mode::global, u"GLOBAL/DIRECT"_s},
        {"global without GLOBAL", {proxy}, {}, Mode::global, u"Proxy/Auto"_s},
        {"rule selection",
         {global, proxy},
         picks(u"Proxy"_s, u"SG-01"_s),
         Mode::rule,
         u"Proxy/SG-01"_s},
        {"selection names a url-test group",
         {proxy, autoNow},
         picks(u"Proxy"_s, u"Auto"_s),
         Mode::rule,
         u"Auto/JP-01"_s},
        {"hidden groups are skipped",
         {hidden, proxy},
         picks(u"Hidden"_s, u"X"_s),
         Mode::rule,
         u"Proxy/Auto"_s},
        {"url-test without now shows its first member",
         {autoTest},
         {},
         Mode::rule,
         u"Auto/HK-01"_s},
        {"empty group", {group(u"Empty"_s, QStringList{})}, {}, Mode::rule, {}},
    };
    for (const Case& c : cases) {
        const auto got = screens::homeNodeChoice(c.groups, c.selected, c.mode);
        // No choice becomes a null string, which compares equal to the empty expected text.
        EXPECT_EQ(got ? got->group + u'/' + got->node : QString(), c.expected) << c.name;
    }
}

// The node selector tells the latency service of switches (a changed selection 300 ms later,
// and a changed node, never the first one shown) and of connecting and disconnecting; the
// current node is first tested 1.5 s after set-up.
TEST_F(HomePageTest, NodeSelectorDrivesTheLatencyService) {
    withProfile(true);
    setGroups(scope, {group(u"Proxy"_s, {u"HK-01"_s, u"JP-01"_s})});
    int switches = 0;
    int firstTests = 0;
    QList<bool> connections;
    ASSERT_TRUE(show({.testCurrentProxy = [&] { ++firstTests; },
                      .nodeSwitched = [&] { ++switches; },
                      .connectionChanged = [&](bool connected) { connections << connected; }}));
    EXPECT_EQ(text(u"nodeName"_s), u"HK-01"_s);
    advance(1500);
    EXPECT_EQ(firstTests, 1);
    // The set-up time has passed and no switch was reported for HK-01, the node shown from the
    // start.
    EXPECT_EQ(switches, 0);

    app::updateCurrentProfile(scope, [](core::Profile& profile) {
        profile.selectedMap.insert(u"Proxy"_s, u"JP-01"_s);
        return true;
    });
    EXPECT_EQ(text(u"nodeName"_s), u"JP-01"_s);
    // The changed node is reported at once and the changed selection again 300 ms later, so one
    // change leads to two calls.
    EXPECT_EQ(switches, 1);
    advance(300);
    EXPECT_EQ(switches, 2);

    // Direct mode has no node to show, so the card falls back to its hint although the groups are
    // still there.
    scope.update(app::patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mode = core::Mode::direct;
        return patch;
    });
    EXPECT_EQ(text(u"nodeName"_s), u"No available nodes"_s);
    EXPECT_EQ(text(u"nodeHint"_s), u"Click to setup nodes"_s);

    // A run time of 0 already counts as connected, because what matters is whether there is a
    // value. The step to 1000 is no new connection, so a single true is recorded before the false.
    scope.set(app::runTimeProvider, std::optional<qint64>(0));
    scope.set(app::runTimeProvider, std::optional<qint64>(1000));
    scope.set(app::runTimeProvider, std::optional<qint64>());
    EXPECT_EQ(connections, (QList<bool>{true, false}));
}

// Right after start-up without groups the card waits for the subscription: pulsing, buttons
// disabled, "Loading..."; the groups show the node at once and end the wait 500 ms later. An
// import keeps it busy until 800 ms after it ends; groups vanishing while disconnected bring the
// wait back.
TEST_F(HomePageTest, NodeSelectorWaitsForTheSubscription) {
    scope.set(app::initProvider, true);
    ASSERT_TRUE(show({.refreshSubscription = []() -> QCoro::Task<bool> { co_return true; }}));
    EXPECT_EQ(text(u"nodeName"_s), u"Subscription loading, please wait..."_s);
    EXPECT_EQ(text(u"nodeHint"_s), u"Please wait..."_s);
    EXPECT_EQ(text(u"setupNodes"_s), u"Loading..."_s);
    EXPECT_FALSE(item(u"setupNodes"_s)->isEnabled());
    EXPECT_FALSE(item(u"redownload"_s)->isEnabled());

    setGroups(scope, {group(u"Proxy"_s, QStringList{u"HK-01"_s})});
    EXPECT_EQ(text(u"nodeName"_s), u"HK-01"_s);
    // The node is visible at once, but the card stays busy until the wait has ended.
    EXPECT_TRUE(m_state->nodeBusy());
    // One millisecond short of the 500 ms, then exactly there.
    advance(499);
    EXPECT_FALSE(item(u"redownload"_s)->isEnabled());
    advance(1);
    EXPECT_TRUE(item(u"redownload"_s)->isEnabled());

    // Replaces the whole import state, so nothing but the flag differs between the two calls.
    const auto importing = [this](bool on) {
        scope.set(app::subscriptionImportStateProvider,
                  app::SubscriptionImportState{.isImporting = on});
    };
    importing(true);
    EXPECT_FALSE(item(u"redownload"_s)->isEnabled());
    importing(false);
    // Counted from the end of the import, not from its beginning: still busy at 799 ms, idle at
    // 800.
    advance(799);
    EXPECT_TRUE(m_state->nodeBusy());
    advance(1);
    EXPECT_FALSE(m_state->nodeBusy());

    // No run time is set, so the page is disconnected and the empty list starts the wait again.
    setGroups(scope, {});
    EXPECT_TRUE(m_state->nodeLoading());
    EXPECT_EQ(text(u"nodeName"_s), u"Subscription loading, please wait..."_s);
    // Connecting ends the wait at once, without any groups and without moving the clock.
    scope.set(app::runTimeProvider, std::optional<qint64>(0));
    EXPECT_FALSE(m_state->nodeBusy());
    // Brings a group back and removes it again, so that the list becomes empty while connected.
    setGroups(scope, {group(u"Proxy"_s, QStringList{u"HK-01"_s})});
    setGroups(scope, {});
    EXPECT_FALSE(m_state->nodeBusy()); // connected: no wait
}

// The badge shows the shown node's delay under its group's test URL; a tap tests that node.
TEST_F(HomePageTest, NodeBadgeShowsAndTestsTheShownNode) {
    withProfile(true);
    core::Group proxy = group(u"Proxy"_s, {u"HK-01"_s, u"JP-01"_s});
    // Delays are kept by test URL and then by node name. The map built below uses this same URL;
    // under another one the node's delay would not be found.
    proxy.testUrl = u"https://probe.example/"_s;
    setGroups(scope, {proxy});
    QStringList tested;
    ASSERT_TRUE(show({.testProxy = [&](const core::Proxy& node) { tested << node.name; }}));
    // An unmeasured node gives an invalid variant, which keeps it apart from 0 and -1, both of
    // which mean something to the badge.
    EXPECT_FALSE(m_state->nodeDelay().isValid());

    // Builds a whole new map with a single node, so a second call drops the delay of the first
    // one.
    const auto delays = [this](const QString& node, int delay) {
        app::DelayMap map;
        foundation::OrderedMap<QString, std::optional<int>> byNode;
        byNode.insert(node, delay);
        map.insert(u"https://probe.example/"_s, byNode);
        scope.set(app::delayDataSourceProvider, std::make_shared<const app::DelayMap>(map));
    };
    delays(u"HK-01"_s, 120);
    EXPECT_EQ(item(u"delayBadge"_s)->property("delay").toInt(), 120);
    EXPECT_EQ(text(u"delayBadgeText"_s), u"120ms"_s);
    qml.click(item(u"delayBadge"_s));
    EXPECT_EQ(tested, QStringList{u"HK-01"_s});

    app::updateCurrentProfile(scope, [](core::Profile& profile) {
        profile.selectedMap.insert(u"Proxy"_s, u"JP-01"_s);
        return true;
    });
    EXPECT_FALSE(m_state->nodeDelay().isValid()); // JP-01 is not measured
    delays(u"JP-01"_s, -1);
    // A timeout is a result and is passed on as -1, not treated as missing.
    EXPECT_EQ(m_state->nodeDelay().toInt(), -1);
}

// The refresh button downloads the subscription again and tells how it went: a result for
// 2 s, a raised failure with its text for 3 s.
TEST_F(HomePageTest, RedownloadTellsTheOutcome) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<bool>()> refresh;
        QString snack;
        foundation::Micros shownFor;
    };
    const std::vector<Case> cases = {
        {"success", []() -> QCoro::Task<bool> { co_return true; }, u"Import successful"_s,
         std::chrono::seconds(2)},
        {"failure", []() -> QCoro::Task<bool> { co_return false; }, u"Import failed"_s,
         std::chrono::seconds(2)},
        {"error",
         []() -> QCoro::Task<bool> {
             throw std::runtime_error("panel unreachable");
             // Never reached, but its co_return makes the lambda a coroutine. Without it the
             // exception would leave the call itself instead of the awaited task.
             co_return true;
         },
         u"Import failed: panel unreachable"_s, std::chrono::seconds(3)},
    };
    withProfile(true);
    setGroups(scope, {group(u"Proxy"_s, QStringList{u"HK-01"_s})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snacks.clear();
        snackTimes.clear();
        // show() replaces m_state, so the page bound to the previous state has to go first.
        qml.unload();
        ASSERT_TRUE(show({.refreshSubscription = c.refresh}));
        click(u"redownload"_s);
        ASSERT_EQ(snacks.size(), 1);
        // The prefix leaves room for more text behind the message, while the time shown is
        // compared exactly.
        EXPECT_TRUE(snacks[0].startsWith(c.snack)) << snacks[0].toStdString();
        EXPECT_EQ(snackTimes[0], c.shownFor);
        EXPECT_TRUE(m_state->nodeBusy()); // until the import's listeners end it
    }
}

// The switcher's delay test covers every group's members in order, once per group.
TEST_F(HomePageTest, SwitcherTestsTheMembersOfEveryGroup) {
    withProfile(true);
    // JP-01 belongs to both groups, so the expected list below names it twice: the members are not
    // reduced to distinct nodes.
    setGroups(scope, {group(u"Proxy"_s, {u"HK-01"_s, u"JP-01"_s}),
                      group(u"Video"_s, {u"JP-01"_s, u"US-01"_s})});
    QStringList tested;
    ASSERT_TRUE(show({.testProxies = [&](const QList<core::Proxy>& nodes) {
        for (const core::Proxy& node : nodes)
            tested << node.name;
    }}));
    // No page registry is installed in this test, so the switcher opens over the dashboard.
    click(u"switchNode"_s);
    ASSERT_TRUE(item(u"nodeSwitcher"_s)->isVisible());
    click(u"switcherTest"_s);
    EXPECT_EQ(tested, (QStringList{u"HK-01"_s, u"JP-01"_s, u"JP-01"_s, u"US-01"_s}));
}

// In the app, the switch pushes the proxies page (its state registered by the root) with the
// delay test, instead of the switcher over the dashboard.
TEST_F(HomePageTest, SwitchPushesTheRegisteredProxiesPage) {
    withProfile(true);
    setGroups(scope, {group(u"Proxy"_s, {u"HK-01"_s, u"JP-01"_s})});
    // A plain object is enough, as the test checks that a route opens and not what the page shows.
    QObject registered;
    shell::PageRegistry registry(nullptr);
    registry.setState(u"ProxiesPage"_s, &registered);
    shell::PageRegistry::setAppInstance(&registry);
    // The instance points at a local registry. The guard clears it even if an assertion returns
    // early, and it runs before the registry is destroyed because it is declared after it.
    const auto uninstall = qScopeGuard([] { shell::PageRegistry::setAppInstance(nullptr); });
    // The dialogs are shared beyond this test, so the count is compared with its value before the
    // click.
    const int routesBefore = shell::Dialogs::instance().openRoutes();
    ASSERT_TRUE(show());
    click(u"switchNode"_s);
    EXPECT_FALSE(item(u"nodeSwitcher"_s)->isVisible());
    EXPECT_FALSE(m_state->switcherOpen());
    ASSERT_EQ(shell::Dialogs::instance().openRoutes(), routesBefore + 1);
    // Closes the pushed page, so that it does not stay open in the shared dialogs after this test.
    shell::Dialogs::instance().routes().constLast()->dismiss();
}
