/*
 * Runs the app's state managers and the panel-side listener against a provider scope and checks
 * which outside calls follow from a state change. The tests fill call structs with lambdas that
 * count or record, mount a manager, write to providers through the scope and then compare the
 * records. Most timing runs on a fake clock shared by the fixture, so a delay is checked one
 * millisecond before it is due and again when it is due. The system network test is the exception:
 * it polls in real time for commands that reach a fake runner. State written before mounting is
 * the starting state, while writes after it are the changes under test.
 */
#include "app/managers/app_state_manager.h"
#include "app/managers/core_manager.h"
#include "app/managers/global_listener.h"
#include "app/managers/tray_manager.h"
#include "app/managers/window_events_manager.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/state_operations.h"
#include "app/state/watched_providers.h"
#include "core/core_event_manager.h"
#include "core/profile_store.h"
#include "support/print_qt.h"
#include "system/system_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::app;
using foundation::Debouncer;
using foundation::FakeClock;
using foundation::FunctionTag;
using namespace std::chrono_literals;

namespace {

// The members depend on their order: the clock is built first and destroyed last, because the
// override and the debouncer both refer to it.
class ManagersTest : public test::StateTest {
protected:
    FakeClock clock;
    foundation::Clock::Override use{clock};
    Debouncer debouncer{&clock};

    void setProfiles(QList<core::Profile> profiles) {
        scope.set(profilesProvider, core::makeProfileList(std::move(profiles)));
    }
    // Id and label are separate arguments so that a test can give two different profiles the same
    // label.
    static core::Profile profile(const QString& id, const QString& label) {
        core::Profile p;
        p.id = id;
        p.label = label;
        return p;
    }
    // Builds a new shared list on each call, with nothing but the names filled in.
    static SharedList<core::Group> groups(QStringList names) {
        QList<core::Group> list;
        for (const QString& name : names) {
            core::Group group;
            group.name = name;
            list << group;
        }
        return std::make_shared<const QList<core::Group>>(std::move(list));
    }
    // Hands the change a copy of the current settings and stores the result, so fields the change
    // leaves alone keep their values.
    void setAppSetting(const std::function<void(foundation::AppSettingProps&)>& change) {
        scope.update(appSettingProvider, [&](foundation::AppSettingProps props) {
            change(props);
            return props;
        });
    }
};

TEST_F(ManagersTest, TenQuickSettingsChangesGiveOneSave600msAfterTheLast) {
    // Holds the fake time of each save in milliseconds since the start, which shows both how many
    // saves ran and when.
    QList<qint64> savedAt;
    const qint64 start = clock.nowMicros();
    AppStateCalls calls;
    calls.savePreferencesDebounced = [&] {
        debouncer.call(FunctionTag::savePreferences,
                       [&] { savedAt << (clock.nowMicros() - start) / 1000; });
    };
    AppStateManager manager(scope, calls, nullptr);
    manager.mount();
    for (int i = 1; i <= 10; ++i) {
        // The writes fall at 0, 50, up to 450 ms, and each URL differs from the one before. Every
        // gap is shorter than the 600 ms wait, so each write restarts it.
        setAppSetting([i](auto& props) { props.testUrl = QStringLiteral("https://t/%1").arg(i); });
        clock.advance(50ms);
    }
    // The loop ends at 500 ms, 50 ms after the last write. Another 549 ms gives 1049, one short of
    // the due time of 450 + 600 = 1050.
    clock.advance(549ms);
    EXPECT_TRUE(savedAt.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(savedAt, QList<qint64>{450 + 600});
    // A long quiet stretch shows that no earlier write left a save of its own pending.
    clock.advance(5s);
    EXPECT_EQ(savedAt.size(), 1);
}

TEST_F(ManagersTest, AProfileTheStoreAddsReachesTheSavedConfiguration) {
    int saves = 0;
    AppStateCalls calls;
    calls.savePreferencesDebounced = [&] { ++saves; };
    AppStateManager manager(scope, calls, nullptr);
    manager.mount();
    // The store writes through the same scope the mounted manager watches, so no direct call links
    // the two. The one save, the config state and the held configuration must all show the new
    // profile.
    core::ProfileStore store(scope);
    store.addOrUpdate(profile(QStringLiteral("p1"), QStringLiteral("Home")));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(scope.read(configStateProvider).profiles.size(), 1);
    EXPECT_EQ(heldConfig().profiles.size(), 1);
}

// One row per starting value of the log setting; the list holds the requests expected at the first
// connection.
struct StartCase {
    const char* name;
    bool openLogs;
    QStringList sent;
};

class ManagersStart : public ManagersTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ManagersStart, AtStartOneIpCheckAndOneLogRequestOnceTheCoreConnects) {
    // Set before mounting, so the setting is part of the starting state and not a change that
    // could itself send a request.
    setAppSetting([&](auto& props) { props.openLogs = GetParam().openLogs; });
    int ipChecks = 0;
    QStringList sent;
    AppStateCalls stateCalls;
    stateCalls.scheduleIpCheck = [&] { ++ipChecks; };
    AppStateManager state(scope, stateCalls, nullptr);
    CoreManagerCalls coreCalls;
    coreCalls.startLog = [&] { sent << "startLog"; };
    coreCalls.stopLog = [&] { sent << "stopLog"; };
    core::CoreEventManager events;
    CoreManager core(scope, coreCalls, nullptr, events);
    state.mount();
    core.mount();
    EXPECT_EQ(ipChecks, 1);
    EXPECT_TRUE(sent.isEmpty()) << "a request now would start the core before the start-up work";
    // Connecting releases the request that mounting held back: startLog when the setting is on,
    // stopLog when it is off.
    scope.set(coreStatusProvider, CoreStatus::connected);
    EXPECT_EQ(sent, GetParam().sent);

    scope.update(checkIpNumProvider, [](int n) { return n + 1; });
    // With the core connected, flipping the setting sends a request at once, which makes two in
    // total.
    setAppSetting([&](auto& props) { props.openLogs = !GetParam().openLogs; });
    EXPECT_EQ(ipChecks, 2) << "every bump of the counter asks once more";
    EXPECT_EQ(sent.size(), 2);
    // A restarted core hears the setting again.
    scope.set(coreStatusProvider, CoreStatus::disconnected);
    // Disconnecting and connecting again adds exactly one request, so the total goes from two to
    // three.
    scope.set(coreStatusProvider, CoreStatus::connected);
    EXPECT_EQ(sent.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(OpenLogs, ManagersStart,
                         ::testing::Values(StartCase{"open", true, {"startLog"}},
                                           StartCase{"closed", false, {"stopLog"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagersTest, ANewSetupClearsDelaysAndGivesSmallerEmptyBuffersAndApplies) {
    setProfiles({profile("a", "A"), profile("b", "B")});
    // The profile, the log line and the delay entry are in place before mounting, so the switch to
    // the second profile has something to clear.
    scope.set(currentProfileIdProvider, std::optional<QString>("a"));
    addLog(scope, core::Log::app(QStringLiteral("old line")));
    scope.set(delayDataSourceProvider,
              std::make_shared<const DelayMap>(DelayMap{{"u", {{"n", 10}}}}));
    int applies = 0;
    int liveUpdates = 0;
    core::CoreEventManager events;
    CoreManagerCalls calls;
    calls.applyProfile = [&] { ++applies; };
    calls.updateTolvekConfig = [&] { ++liveUpdates; };
    CoreManager manager(scope, calls, nullptr, events);
    manager.mount();
    EXPECT_EQ(applies, 0) << "no set-up for the state it starts with";

    // Switching from a to b is the first change to the set-up after mounting. Besides the one
    // apply, it must empty the delay map and replace the log and request buffers.
    scope.set(currentProfileIdProvider, std::optional<QString>("b"));
    EXPECT_EQ(applies, 1);
    EXPECT_TRUE(scope.read(delayDataSourceProvider)->isEmpty());
    for (const auto capacity :
         {scope.read(logsProvider)->capacity(), scope.read(requestsProvider)->capacity()})
        EXPECT_EQ(capacity, 500);
    EXPECT_TRUE(scope.read(logsProvider)->toList().isEmpty());
    EXPECT_TRUE(scope.read(requestsProvider)->toList().isEmpty());

    // The DNS of the patch is part of the set-up only while the override is on.
    scope.update(patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        // Flipping the value guarantees a real change whatever the default is. With the override
        // off it must not cause an apply.
        patch.dns.enable = !patch.dns.enable;
        return patch;
    });
    EXPECT_EQ(applies, 1);
    // The patch does not change here. Turning the override on brings its DNS into the set-up, and
    // that alone causes the second apply.
    scope.set(overrideDnsProvider, true);
    EXPECT_EQ(applies, 2);

    // Live settings go to the running core without a new set-up; other settings do neither.
    scope.update(patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mixedPort = 7999;
        return patch;
    });
    scope.update(windowSettingProvider, [](foundation::WindowProps props) {
        props.width = 901;
        return props;
    });
    // This counter has run since mounting, so a total of one also shows that the profile switch
    // and the DNS changes sent no live update.
    EXPECT_EQ(liveUpdates, 1);
    EXPECT_EQ(applies, 2);
}

TEST_F(ManagersTest, AutoLaunchToggledTwiceWithin600msGivesOneCallWithTheFinalValue) {
    QList<bool> calls;
    // The manager shares the fixture's debouncer, so its wait runs on the fake clock.
    WindowEventsManager manager(scope, debouncer, [&](bool enabled) { calls << enabled; });
    manager.mount();
    setAppSetting([](auto& props) { props.autoLaunch = true; });
    clock.advance(300ms);
    setAppSetting([](auto& props) { props.autoLaunch = false; });
    clock.advance(300ms);
    setAppSetting([](auto& props) { props.autoLaunch = true; });
    // The changes fall at 0, 300 and 600 ms, each inside the wait of the one before. The call is
    // therefore due at 1200 ms, and this step stops at 1199.
    clock.advance(599ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QList<bool>{true});
}

TEST_F(ManagersTest, TheTrayIsRebuiltOnlyWhenWhatItShowsChanges) {
    int rebuilds = 0;
    TrayManager manager(scope, [&] { ++rebuilds; });
    manager.mount();
    // Two groups go in, but the tray state keeps one, since GLOBAL is dropped in rule mode.
    scope.set(groupsProvider, groups({"GLOBAL", "Proxy"}));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(scope.read(trayStateProvider).groups.size(), 1) << "rule mode leaves GLOBAL out";
    scope.update(patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mode = core::Mode::direct;
        return patch;
    });
    EXPECT_EQ(rebuilds, 2);
    // The group list really changes here, yet the tray state derived from it stays the same, so
    // the count must stay at two.
    scope.set(groupsProvider, groups({"GLOBAL", "Proxy", "Other"}));
    EXPECT_EQ(rebuilds, 2) << "direct mode shows no groups";
    scope.update(windowSettingProvider, [](foundation::WindowProps props) {
        props.width = 901;
        return props;
    });
    EXPECT_EQ(rebuilds, 2);
}

// Real time: the system services write their records on worker threads.
class AppStateManagerSystemTest : public test::StateTest {
protected:
    // Compares whole argument lists, so a command with an extra, missing or reordered argument
    // does not count as a match.
    bool ran(const QStringList& arguments) const {
        for (const auto& call : runner->argumentLists(system::macos_tools::networksetup))
            if (call == arguments)
                return true;
        return false;
    }

    QTemporaryDir dir;
    foundation::KeyedTaskRunner queue;
    std::shared_ptr<test::FakeCommandRunner> runner = std::make_shared<test::FakeCommandRunner>();
    // Declared last because its initializer uses the runner, the directory and the queue, which
    // must already exist.
    std::shared_ptr<system::SystemNetwork> network = std::make_shared<system::SystemNetwork>(
        system::SystemNetwork::forMacOS(runner, dir.path(), queue));
};

TEST_F(AppStateManagerSystemTest,
       MountingRepairsTheDnsOfAnUncleanExitThenSystemProxyAndDnsFollowTheProxy) {
    test::answerListings(*runner);
    test::await(network->dns->store().save({"Wi-Fi", "en0", {"10.0.0.1"}}));
    AppStateManager manager(scope, {}, network);
    manager.mount();
    EXPECT_TRUE(test::waitUntil([&] { return ran({"-setdnsservers", "Wi-Fi", "10.0.0.1"}); }));

    // A run time of zero is still a value and differs from an empty optional, so it counts as
    // running and turns the system proxy on.
    scope.set(runTimeProvider, std::optional<qint64>(0));
    EXPECT_TRUE(test::waitUntil([&] {
        return ran({"-setwebproxy", "Wi-Fi", "127.0.0.1", "7890"});
    }));
    scope.set(realTunEnableProvider, true);
    EXPECT_TRUE(test::waitUntil([&] { return ran({"-setdnsservers", "Wi-Fi", "1.1.1.1"}); }));
}

// ---------------------------------------------------------------- the panel-side listener

class GlobalListenerTest : public ManagersTest {
protected:
    // Must stay above the listener, whose callbacks append to this list through the fixture
    // pointer.
    QStringList calls;
    GlobalListenerCalls recorded() {
        GlobalListenerCalls c;
        c.checkSubscriptionAfterStartup = [this] { calls << "afterStartup"; };
        c.checkSubscriptionStatus = [this] { calls << "status"; };
        c.startAutoLatency = [this] { calls << "latency"; };
        // The flag is kept in the recorded word, so a forced test and an ordinary one can be told
        // apart.
        c.testCurrentProxy = [this](bool force) { calls << (force ? "forced" : "proxy"); };
        c.testCurrentGroup = [this] { calls << "group"; };
        c.showRelogin = [this] { calls << "relogin"; };
        return c;
    }
    GlobalListener listener{scope, recorded(), &clock};

    // Changes the one flag and keeps the rest of the sign-in state.
    void signIn(bool in) {
        scope.update(xboardAuthStateProvider, [in](PanelSignInState state) {
            state.authenticated = in;
            return state;
        });
    }
};

struct FirstGroupsCase {
    const char* name;
    bool signedIn;
    bool seenByPoll; // the groups were there before the listener, so only the poll finds them
    QStringList expected;
};

class FirstGroups : public GlobalListenerTest,
                    public ::testing::WithParamInterface<FirstGroupsCase> {};

// The proxy test comes 2 s after the groups are noticed. When the listener sees them arrive at 500
// ms that is 2500 ms; when the poll finds them at 1 s it is 3000 ms.
TEST_P(FirstGroups, TheFirstGroupsGiveOneProxyTestAndAGroupTestWhenSignedIn) {
    const FirstGroupsCase& c = GetParam();
    signIn(c.signedIn);
    if (c.seenByPoll)
        scope.set(groupsProvider, groups({"Proxy"}));
    listener.mount();
    listener.afterFirstFrame();
    // The first frame's own calls are removed so that the list holds nothing but the tests the
    // groups trigger.
    calls.removeAll("afterStartup");
    calls.removeAll("latency");
    if (!c.seenByPoll) {
        clock.advance(500ms);
        scope.set(groupsProvider, groups({"Proxy"})); // the poll's turn comes later
    } else {
        clock.advance(1s);
    }
    EXPECT_TRUE(listener.groupsSeen());
    clock.advance(1999ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QStringList{"proxy"});
    scope.set(groupsProvider, groups({}));
    // Emptying and refilling the groups must not count as a first arrival again: after 10 more
    // seconds there is still one proxy test, and one group test if signed in.
    scope.set(groupsProvider, groups({"Proxy", "Again"}));
    clock.advance(10s);
    EXPECT_EQ(calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FirstGroups,
    ::testing::Values(FirstGroupsCase{"listenerSignedIn", true, false, {"proxy", "group"}},
                      FirstGroupsCase{"pollSignedIn", true, true, {"proxy", "group"}},
                      FirstGroupsCase{"listenerSignedOut", false, false, {"proxy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalListenerTest, AfterTheFirstFrameOnceTheStartupChecksRun) {
    signIn(true);
    listener.mount();
    listener.afterFirstFrame();
    // The second call must add nothing, so the start-up checks are tied to the first one.
    listener.afterFirstFrame();
    EXPECT_EQ(calls, (QStringList{"afterStartup", "latency"}));
}

TEST_F(GlobalListenerTest, OnlyASwitchToAnotherLabelForcesAProxyTest) {
    setProfiles({profile("a", "Home"), profile("b", "Home"), profile("c", "Work")});
    listener.mount();
    scope.set(currentProfileIdProvider, std::optional<QString>("a"));
    // Waiting 2 s is longer than the 1500 ms delay of a forced test, so an empty list means none
    // was scheduled, not that it is still pending.
    clock.advance(2s);
    EXPECT_TRUE(calls.isEmpty()) << "no profile before";
    scope.set(currentProfileIdProvider, std::optional<QString>("b"));
    clock.advance(2s);
    EXPECT_TRUE(calls.isEmpty()) << "the same label";
    scope.set(currentProfileIdProvider, std::optional<QString>("c"));
    // The label changes from Home to Work, so a forced test is due after 1500 ms; this stops one
    // millisecond before.
    clock.advance(1499ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QStringList{"forced"});
}

TEST_F(GlobalListenerTest, TheImportEndingTwiceGivesOneStatusCheck) {
    listener.mount();
    for (int round = 0; round < 2; ++round) {
        scope.set(subscriptionImportStateProvider,
                  SubscriptionImportState{true, "…", SubscriptionImportStatus::downloading});
        // Going from downloading back to the default state is what ends an import. The second
        // round repeats this and must not add another status check.
        scope.set(subscriptionImportStateProvider, SubscriptionImportState{});
        clock.advance(1s);
    }
    EXPECT_EQ(calls, QStringList{"status"});
}

TEST_F(GlobalListenerTest, ARejectedSignInShowsTheReloginDialogAfterTheNextFrame) {
    listener.mount();
    PanelSignInState expired;
    expired.authenticated = true;
    expired.errorCode = tokenExpiredCode;
    scope.set(xboardAuthStateProvider, expired);
    EXPECT_TRUE(calls.isEmpty()) << "after the next frame";
    // The dialog call is not made inside the provider write; it waits until the clock is flushed.
    clock.flush();
    EXPECT_EQ(calls, QStringList{"relogin"});
}

TEST_F(GlobalListenerTest, ADisposedViewsDelayedActionsDoNothing) {
    {
        GlobalListenerCalls late;
        late.testCurrentProxy = [this](bool) { calls << "late"; };
        // A second listener with a shorter life than the fixture's own, which is never mounted
        // here and so cannot add calls.
        GlobalListener gone(scope, late, &clock);
        gone.mount();
        // Starts the 2 s wait for the proxy test, and the block ends while it is still pending.
        scope.set(groupsProvider, groups({"Proxy"}));
    }
    // Runs well past those 2 s. The callback records into the fixture's list, which outlives the
    // listener, so a late call would show up there.
    clock.advance(10s);
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
