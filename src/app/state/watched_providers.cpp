#include "app/state/watched_providers.h"

#include "app/state/settings_providers.h"
#include "core/profile_providers.h"

namespace norvane::app {

using foundation::Watch;

const DerivedProvider<CheckIpState> checkIpProvider{
    QStringLiteral("checkIpProvider"), [](Watch& watch) {
        return CheckIpState{watch(checkIpNumProvider), true};
    }};

const DerivedProvider<LayoutChange> layoutChangeProvider{
    QStringLiteral("layoutChangeProvider"), [](Watch& watch) {
        LayoutChange change;
        change.viewWidth =
            watch.select(viewSizeProvider, [](const ViewSize& size) { return size.width; });
        change.textScale =
            watch.select(themeSettingProvider,
                         [](const foundation::ThemeProps& theme) { return theme.textScale; });
        return change;
    }};

const DerivedProvider<system::ProxyState> proxyStateProvider{
    QStringLiteral("proxyStateProvider"), [](Watch& watch) {
        system::ProxyState state;
        state.isStart = watch(isStartProvider);
        const foundation::NetworkProps network = watch(networkSettingProvider);
        state.systemProxy = network.systemProxy;
        state.bassDomain = network.bypassDomain;
        state.port = static_cast<int>(
            watch.select(patchTolvekConfigProvider,
                         [](const core::TolvekConfig& patch) { return patch.mixedPort; }));
        return state;
    }};

const DerivedProvider<SharedList<core::Group>> currentGroupsStateProvider{
    QStringLiteral("currentGroupsStateProvider"), [](Watch& watch) -> SharedList<core::Group> {
        const core::Mode mode = watch.select(
            patchTolvekConfigProvider, [](const core::TolvekConfig& patch) { return patch.mode; });
        const SharedList<core::Group> groups = watch(groupsProvider);
        switch (mode) {
        case core::Mode::global:
            return groups;
        case core::Mode::direct:
            return std::make_shared<const QList<core::Group>>();
        case core::Mode::rule:
            break;
        }
        QList<core::Group> shown;
        if (groups)
            for (const core::Group& group : *groups)
                if (!group.hidden.value_or(false) && group.name != u"GLOBAL")
                    shown << group;
        return std::make_shared<const QList<core::Group>>(std::move(shown));
    }};

const DerivedProvider<foundation::OrderedMap<QString, QString>> selectedMapProvider{
    QStringLiteral("selectedMapProvider"), [](Watch& watch) {
        const std::optional<core::Profile> profile = watch(core::currentProfileProvider);
        return profile ? profile->selectedMap : foundation::OrderedMap<QString, QString>{};
    }};

const DerivedProvider<system::TrayState> trayStateProvider{
    QStringLiteral("trayStateProvider"), [](Watch& watch) {
        system::TrayState state;
        const core::TolvekConfig patch = watch(patchTolvekConfigProvider);
        state.mode = patch.mode;
        state.port = static_cast<int>(patch.mixedPort);
        state.tunEnable = patch.tun.enable;
        const foundation::AppSettingProps app = watch(appSettingProvider);
        state.autoLaunch = app.autoLaunch;
        state.locale = app.locale;
        state.systemProxy =
            watch.select(networkSettingProvider,
                         [](const foundation::NetworkProps& props) { return props.systemProxy; });
        state.isStart = watch(isStartProvider);
        state.brightness = watch(systemBrightnessProvider) == Brightness::dark
                               ? system::Brightness::dark
                               : system::Brightness::light;
        if (const SharedList<core::Group> groups = watch(currentGroupsStateProvider))
            state.groups = *groups;
        state.selectedMap = watch(selectedMapProvider);
        return state;
    }};

const DerivedProvider<StartButtonSelectorState> startButtonSelectorStateProvider{
    QStringLiteral("startButtonSelectorStateProvider"), [](Watch& watch) {
        StartButtonSelectorState state;
        state.isInit = watch(initProvider);
        const core::ProfileList profiles = watch(core::profilesProvider);
        state.hasProfile = profiles && !profiles->isEmpty();
        return state;
    }};

const DerivedProvider<double> contentWidthProvider{
    QStringLiteral("contentWidthProvider"), [](Watch& watch) {
        return watch.select(viewSizeProvider, [](const ViewSize& size) { return size.width; }) -
               watch(sideWidthProvider);
    }};

const DerivedProvider<ViewMode> viewModeProvider{
    QStringLiteral("viewModeProvider"), [](Watch& watch) {
        return watch.select(viewSizeProvider, [](const ViewSize& size) {
            return shell::viewModeForWidth(size.width);
        });
    }};

const DerivedProvider<shell::NavigationItemsState> navigationItemsStateProvider{
    QStringLiteral("navigationItemsStateProvider"), [](Watch& watch) {
        return shell::navigationItems(
            watch.select(appSettingProvider,
                         [](const foundation::AppSettingProps& props) { return props.openLogs; }));
    }};

const DerivedProvider<shell::MoreToolsSelectorState> moreToolsSelectorStateProvider{
    QStringLiteral("moreToolsSelectorStateProvider"), [](Watch& watch) {
        using shell::NavigationItemMode;
        const bool mobile = watch(viewModeProvider) == ViewMode::mobile;
        shell::MoreToolsSelectorState state;
        for (const shell::NavigationItem& item : watch(navigationItemsStateProvider).value)
            if (item.modes.contains(NavigationItemMode::more) &&
                (mobile || !item.modes.contains(NavigationItemMode::desktop)))
                state.navigationItems << item;
        return state;
    }};

} // namespace norvane::app
