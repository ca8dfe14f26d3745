/*
 * Drives the app's state containers through a ContainerScope and compares three views of each
 * write: what listeners hear, what the scope reads back, and what the global holder keeps. The
 * fixture resets the holder's AppState and Config before each test, so a container first read in a
 * test starts from those defaults or from whatever the test mirrored into the holder beforehand.
 * Writes go through scope.set or scope.update and are expected in the holder at once, while
 * mirrorAppState and mirrorConfig change the holder alone. Derived containers are tested by
 * setting the ones they read. A listener lasts as long as the variable that holds its
 * subscription.
 */
#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "core/profile_store.h"
#include "foundation/state/qml_state_value.h"
#include "state_fixture.h"
#include "support/print_qt.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

using namespace norvane;
using namespace norvane::app;
using foundation::AppSettingProps;
using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::KeyboardModifier;
using norvane::test::StateTest;

namespace {

using StateContainersTest = StateTest;

TEST_F(StateContainersTest, AnEqualValueNotifiesNobodyAndLeavesTheHolderAlone) {
    int heard = 0;
    auto sub = scope.listen(checkIpNumProvider, [&](auto, int) { ++heard; });
    // Change the holder behind the container's back: a write-back would overwrite it.
    globalState().mirrorAppState(&AppState::checkIpNum, 7);
    // The container still has the 0 it started with, so this is an equal value even though the
    // holder now says 7. If the set were compared with the holder instead, it would count as a
    // change.
    scope.set(checkIpNumProvider, 0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(held().checkIpNum, 7);

    // This listener raises the same counter as the first one, so the later check for 0 covers
    // both.
    auto settings = scope.listen(appSettingProvider, [&](auto, const auto&) { ++heard; });
    // autoLaunch is true only in the holder. Writing back the default record set below would turn
    // it false, which the last check would show.
    globalState().mirrorConfig(&core::Config::appSetting, AppSettingProps{.autoLaunch = true});
    scope.set(appSettingProvider, AppSettingProps{}); // a new record with the same fields
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(heldConfig().appSetting.autoLaunch);
}

TEST_F(StateContainersTest, AnAcceptedSetWritesBackBeforeListenersHearIt) {
    std::vector<std::pair<std::optional<int>, int>> heard;
    std::vector<int> heldWhenHeard;
    auto sub = scope.listen(checkIpNumProvider, [&](std::optional<int> previous, int next) {
        heard.emplace_back(previous, next);
        // The holder is read inside the callback, because a check after the set could not tell the
        // order. If listeners were told before the write-back, this would collect 0 and 1 instead
        // of 1 and 2.
        heldWhenHeard.push_back(held().checkIpNum);
    });
    scope.set(checkIpNumProvider, 1);
    // The function gets the current value, 1, and its result, 2, goes the same way as a plain set,
    // so the listener hears the pair (1, 2).
    scope.update(checkIpNumProvider, [](int n) { return n + 1; });
    EXPECT_EQ(heard, (std::vector<std::pair<std::optional<int>, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(heldWhenHeard, (std::vector<int>{1, 2}));
}

TEST_F(StateContainersTest, AnUnwatchedSetReachesTheHolderAndTheNextObserverStartsFromIt) {
    {
        // Only this subscription keeps the container alive. Leaving the block drops it, which sets
        // up the unwatched writes below.
        auto sub = scope.listen(runTimeProvider, [](auto, const auto&) {});
        scope.set(runTimeProvider, std::optional<qint64>(1500));
    }
    EXPECT_FALSE(scope.isAlive(&runTimeProvider));

    // With no observer the set must still reach the holder, without leaving the container alive
    // afterwards. The empty optional has to replace the 1500 written above; it does not mean "no
    // change".
    scope.set(runTimeProvider, std::optional<qint64>{}); // none is recorded as none
    EXPECT_FALSE(scope.isAlive(&runTimeProvider));
    EXPECT_EQ(held().runTime, std::nullopt);

    scope.set(localIpProvider, std::optional<QString>(QStringLiteral("192.168.1.4")));
    EXPECT_EQ(held().localIp, QStringLiteral("192.168.1.4"));
    EXPECT_EQ(held().runTime, std::nullopt); // the other optional field is kept
    // Nothing listens to this container, so the read has to find the address that the unwatched
    // set left in the holder.
    EXPECT_EQ(scope.read(localIpProvider), QStringLiteral("192.168.1.4"));
}

TEST_F(StateContainersTest, SettingsContainersMirrorOneFieldOfTheHeldConfig) {
    auto vpn = scope.listen(vpnSettingProvider, [](auto, const auto&) {});
    // This changes the held Config after the VPN container was set up. The update below must
    // therefore replace vpnProps in the record held at that moment; writing back a Config copied
    // earlier would lose hidden.
    globalState().mirrorConfig(&core::Config::appSetting, AppSettingProps{.hidden = true});
    scope.update(vpnSettingProvider, [](foundation::VpnProps props) {
        props.ipv6 = true;
        return props;
    });
    EXPECT_TRUE(heldConfig().vpnProps.ipv6);
    EXPECT_TRUE(heldConfig().appSetting.hidden); // other fields from the held record
    // This is the first use of the app settings container in the test, so it takes its starting
    // value from the mirrored record.
    EXPECT_TRUE(scope.read(appSettingProvider).hidden);

    // updateIfSet with nothing leaves the value and the held Config as they are.
    scope.get(patchTolvekConfigProvider).updateIfSet([](const core::TolvekConfig&) {
        return std::optional<core::TolvekConfig>{};
    });
    EXPECT_EQ(heldConfig().patchTolvekConfig, core::TolvekConfig{});

    scope.set(currentProfileIdProvider, std::optional<QString>(QStringLiteral("p1")));
    // An empty optional clears the stored id. It must not be skipped as a missing value, or "p1"
    // would stay in the held Config.
    scope.set(currentProfileIdProvider, std::optional<QString>{});
    EXPECT_EQ(heldConfig().currentProfileId, std::nullopt);
}

TEST_F(StateContainersTest, ListsCountAnotherObjectAsAChange) {
    const HotKeyAction binding{
        .action = HotAction::mode, .key = 0x70, .modifiers = {KeyboardModifier::alt}};
    // The list is put in the holder before the container is first used, so the container starts
    // with it and the listener does not hear it as a change.
    globalState().mirrorConfig(&core::Config::hotKeyActions, QList<HotKeyAction>{binding});
    int heard = 0;
    auto sub = scope.listen(hotKeyActionsProvider, [&](auto, const auto&) { ++heard; });

    // Reading gives the shared pointer the container already has. Setting the same list object
    // again is no change.
    scope.set(hotKeyActionsProvider, scope.read(hotKeyActionsProvider));
    EXPECT_EQ(heard, 0);
    // The new list holds an equal binding but is another object, and that alone makes it a change.
    // Code that builds a new list on each call will therefore wake the listeners each time.
    scope.set(hotKeyActionsProvider, std::make_shared<const QList<HotKeyAction>>(QList{binding}));
    EXPECT_EQ(heard, 1);

    // Profiles compare without their updating flag, so only the list object shows the change.
    core::Profile profile;
    profile.id = QStringLiteral("1");
    // This set comes before the listener is added, so the single change counted below is the one
    // that only turns on the updating flag.
    scope.set(profilesProvider, std::make_shared<const QList<core::Profile>>(QList{profile}));
    int profileChanges = 0;
    auto profiles = scope.listen(profilesProvider, [&](auto, const auto&) { ++profileChanges; });
    profile.isUpdating = true;
    scope.set(profilesProvider, std::make_shared<const QList<core::Profile>>(QList{profile}));
    EXPECT_EQ(profileChanges, 1);
    EXPECT_TRUE(scope.read(profilesProvider)->at(0).isUpdating);
}

TEST_F(StateContainersTest, HotKeyFamilyGivesOneContainerPerActionAndFollowsTheList) {
    // The family must return the same provider object for the same action, because the scope tells
    // containers apart by their provider. A fresh object per call would give each caller its own
    // container.
    EXPECT_EQ(&getHotKeyActionProvider(HotAction::tun), &getHotKeyActionProvider(HotAction::tun));
    EXPECT_EQ(&scope.get(getHotKeyActionProvider(HotAction::tun)),
              &scope.get(getHotKeyActionProvider(HotAction::tun)));
    EXPECT_NE(&scope.get(getHotKeyActionProvider(HotAction::tun)),
              &scope.get(getHotKeyActionProvider(HotAction::view)));
    EXPECT_EQ(getHotKeyActionProvider(HotAction::tun).name,
              QStringLiteral("getHotKeyActionProvider(HotAction.tun)"));
    EXPECT_EQ(toText(getHotKeyActionProvider), QStringLiteral("getHotKeyActionProvider"));

    std::vector<HotKeyAction> heard;
    // The final true calls the listener at once with the current value, so heard has one entry
    // before anything is set.
    auto sub = scope.listen(
        getHotKeyActionProvider(HotAction::tun),
        [&](auto, const HotKeyAction& next) { heard.push_back(next); }, true);
    ASSERT_EQ(heard.size(), 1u);
    // The list has no binding for this action yet. The member then gives a binding with its own
    // action, no key and no modifiers, so callers need not handle a missing entry.
    EXPECT_EQ(heard[0],
              (HotKeyAction{.action = HotAction::tun, .key = std::nullopt, .modifiers = {}}));

    const HotKeyAction tun{
        .action = HotAction::tun, .key = 0x54, .modifiers = {KeyboardModifier::meta}};
    const HotKeyAction view{.action = HotAction::view, .key = 0x56, .modifiers = {}};
    // The wanted binding is second in the list, so the member has to find it by action and not by
    // position.
    scope.set(hotKeyActionsProvider, std::make_shared<const QList<HotKeyAction>>(QList{view, tun}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], tun);
    // A change elsewhere in the list leaves this member's value, so nobody is told.
    const HotKeyAction moved{.action = HotAction::view, .key = 0x57, .modifiers = {}};
    scope.set(hotKeyActionsProvider,
              std::make_shared<const QList<HotKeyAction>>(QList{moved, tun}));
    // The list object changed, but the entry for tun is equal to the one before. The member
    // compares its own result, so the count stays at 2.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(StateContainersTest, NeedSetupWatchesTheDnsSectionOnlyWhileOverridden) {
    auto sub = scope.listen(needSetupProvider, [](auto, const auto&) {});
    auto& derived = scope.get(needSetupProvider);
    // Listening has already caused an evaluation, so the checks below count from this number and
    // not from zero.
    const int first = derived.evaluations();
    // Flipping the flag makes each call a real change; setting a fixed value would be an equal
    // value the second time.
    auto changeDns = [&] {
        scope.update(patchTolvekConfigProvider, [](core::TolvekConfig config) {
            config.dns.ipv6 = !config.dns.ipv6;
            return config;
        });
    };
    auto changePort = [&] {
        scope.update(patchTolvekConfigProvider, [](core::TolvekConfig config) {
            ++config.mixedPort;
            return config;
        });
    };

    changeDns();
    changePort();
    // With the override off, neither the DNS change nor the port change may cause a new
    // evaluation, and the derived state carries no DNS section.
    EXPECT_EQ(derived.evaluations(), first);
    EXPECT_EQ(derived.value().dns, std::nullopt);

    scope.set(overrideDnsProvider, true);
    // Turning the override on costs one evaluation, and from then on the DNS section is watched.
    // The port change leaves the count at first + 1 and the DNS change raises it to first + 2.
    EXPECT_EQ(derived.evaluations(), first + 1);
    EXPECT_EQ(derived.value().dns, scope.read(patchTolvekConfigProvider).dns);
    changePort(); // not the DNS section
    EXPECT_EQ(derived.evaluations(), first + 1);
    changeDns();
    EXPECT_EQ(derived.evaluations(), first + 2);

    foundation::ScriptProps scripts;
    scripts.scripts = {{QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("main()")}};
    scope.set(scriptStateProvider, scripts);
    EXPECT_EQ(derived.value().scriptContent, std::nullopt); // no current script
    scripts.currentId = QStringLiteral("s");
    scope.set(scriptStateProvider, scripts);
    EXPECT_EQ(derived.value().scriptContent, QStringLiteral("main()"));
}

TEST_F(StateContainersTest, DerivedStatesOfTheListeners) {
    scope.set(realTunEnableProvider, true);
    EXPECT_EQ(scope.read(autoSetSystemDnsStateProvider), (AutoSetSystemDnsState{false, true}));
    // A run time of 0 already counts as started. What matters is that there is a value, not that
    // it is above zero.
    scope.set(runTimeProvider, std::optional<qint64>(0));
    EXPECT_TRUE(scope.read(isStartProvider));
    EXPECT_EQ(scope.read(autoSetSystemDnsStateProvider), (AutoSetSystemDnsState{true, true}));

    int groupsAsked = 0;
    auto sub = scope.listen(needUpdateGroupsProvider, [&](auto, const auto&) { ++groupsAsked; });
    // The page change is the one event that may reach the listener; the new view size after it
    // must leave the count at 1.
    scope.set(currentPageLabelProvider, PageLabel::proxies);
    scope.set(viewSizeProvider, ViewSize{900, 700}); // not read by it
    EXPECT_EQ(groupsAsked, 1);
    EXPECT_EQ(scope.read(needUpdateGroupsProvider),
              (NeedUpdateGroupsState{true, 0, foundation::ProxiesSortType::none}));
}

TEST_F(StateContainersTest, QueryFamilyWatchesOnlyItsOwnEntry) {
    // A tag without an entry in the map reads as an empty string, not as an error.
    EXPECT_EQ(scope.read(queryProvider(core::QueryTag::proxies)), QString());
    EXPECT_EQ(queryProvider(core::QueryTag::proxies).name,
              QStringLiteral("queryProvider(QueryTag.proxies)"));
    scope.set(queryMapProvider,
              std::make_shared<const QueryMap>(QueryMap{{core::QueryTag::proxies, "hk"}}));
    EXPECT_EQ(scope.read(queryProvider(core::QueryTag::proxies)), QStringLiteral("hk"));
    EXPECT_EQ(held().queryMap->value(core::QueryTag::proxies), QStringLiteral("hk"));
}

TEST_F(StateContainersTest, ConfigStateFollowsEverySettingsContainer) {
    int saves = 0;
    auto sub = scope.listen(configStateProvider, [&](auto, const core::Config&) { ++saves; });
    scope.update(themeSettingProvider, [](foundation::ThemeProps theme) {
        theme.pureBlack = true;
        return theme;
    });
    // The new empty list is another object, so its own container does count it as a change. The
    // Config built from it equals the previous one, though, so the save listener is not called
    // again and the count stays at 1.
    scope.set(hotKeyActionsProvider,
              std::make_shared<const QList<HotKeyAction>>()); // same contents
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(scope.read(configStateProvider), heldConfig());
}

TEST_F(StateContainersTest, ProfileStoreChangesReachTheConfigListenerAndTheHolder) {
    std::vector<qsizetype> heard;
    auto sub = scope.listen(configStateProvider, [&](auto, const core::Config& config) {
        heard.push_back(config.profiles.size());
    });
    // The store gets the same scope as the listener. Its writes go through the containers there,
    // which is how they reach both the listener and the holder.
    core::ProfileStore store(scope);
    core::Profile profile;
    profile.id = QStringLiteral("1");
    store.addOrUpdate(profile);
    scope.set(currentProfileIdProvider, std::optional<QString>(QStringLiteral("1")));
    // The first 1 comes from adding the profile and the second from choosing it as current, when
    // the list still has one entry. Adding a profile must therefore notify exactly once.
    EXPECT_EQ(heard, (std::vector<qsizetype>{1, 1}));
    EXPECT_EQ(heldConfig().profiles.size(), 1);
    EXPECT_EQ(scope.read(needSetupProvider).profileId, QStringLiteral("1"));
}

TEST_F(StateContainersTest, QmlPageBoundToAContainerFollowsIt) {
    QQmlEngine engine;
    auto* loading = foundation::QmlStateValue::create(scope, loadingProvider, &engine);
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(
                                         NORVANE_TEST_DATA_DIR "/app/StateBoundPage.qml")));
    std::unique_ptr<QObject> page(component.createWithInitialProperties(
        {{QStringLiteral("loading"), QVariant::fromValue<QObject*>(loading)}}));
    ASSERT_TRUE(page) << component.errorString().toStdString();
    auto* label = page->findChild<QObject*>(QStringLiteral("label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Idle"));

    scope.set(loadingProvider, true);
    // Lets pending events run before the label is read, so that the check does not depend on
    // whether the page is updated at once or through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Loading"));
    EXPECT_TRUE(held().loading);
    EXPECT_TRUE(scope.isAlive(&loadingProvider)); // the page's adaptor holds it

    // The page goes first because its bindings read the adaptor. Deleting the adaptor then drops
    // the last hold on the container, which the final check confirms.
    page.reset();
    delete loading;
    EXPECT_FALSE(scope.isAlive(&loadingProvider));
}

} // namespace
