#include "app/state/app_state_providers.h"

#include "app/state/settings_providers.h"
#include "app/state/state_field.h"

namespace norvane::app {

using detail::appStateField;
using foundation::Watch;

const ValueProvider<bool> initProvider = appStateField("initProvider", &AppState::isInit);
const ValueProvider<bool> backBlockProvider =
    appStateField("backBlockProvider", &AppState::backBlock);
const ValueProvider<PageLabel> currentPageLabelProvider =
    appStateField("currentPageLabelProvider", &AppState::pageLabel);
const ValueProvider<int> sortNumProvider = appStateField("sortNumProvider", &AppState::sortNum);
const ValueProvider<ViewSize> viewSizeProvider =
    appStateField("viewSizeProvider", &AppState::viewSize);
const ValueProvider<double> sideWidthProvider =
    appStateField("sideWidthProvider", &AppState::sideWidth);
const ValueProvider<std::shared_ptr<const DelayMap>> delayDataSourceProvider =
    appStateField("delayDataSourceProvider", &AppState::delayMap);
const ValueProvider<SharedList<core::Group>> groupsProvider =
    appStateField("groupsProvider", &AppState::groups);
const ValueProvider<int> checkIpNumProvider =
    appStateField("checkIpNumProvider", &AppState::checkIpNum);
const ValueProvider<Brightness> systemBrightnessProvider =
    appStateField("systemBrightnessProvider", &AppState::brightness);
const ValueProvider<std::optional<qint64>> runTimeProvider =
    appStateField("runTimeProvider", &AppState::runTime);
const ValueProvider<SharedList<core::ExternalProvider>> providersProvider =
    appStateField("providersProvider", &AppState::providers);
const ValueProvider<std::optional<QString>> localIpProvider =
    appStateField("localIpProvider", &AppState::localIp);
const ValueProvider<RequestBuffer> requestsProvider =
    appStateField("requestsProvider", &AppState::requests);
const ValueProvider<int> versionProvider = appStateField("versionProvider", &AppState::version);
const ValueProvider<LogBuffer> logsProvider = appStateField("logsProvider", &AppState::logs);
const ValueProvider<TrafficBuffer> trafficsProvider =
    appStateField("trafficsProvider", &AppState::traffics);
const ValueProvider<Traffic> totalTrafficProvider =
    appStateField("totalTrafficProvider", &AppState::totalTraffic);
const ValueProvider<bool> realTunEnableProvider =
    appStateField("realTunEnableProvider", &AppState::realTunEnable);
const ValueProvider<bool> loadingProvider = appStateField("loadingProvider", &AppState::loading);
const ValueProvider<std::shared_ptr<const QueryMap>> queryMapProvider =
    appStateField("queryMapProvider", &AppState::queryMap);
const ValueProvider<CoreStatus> coreStatusProvider =
    appStateField("coreStatusProvider", &AppState::coreStatus);

const DerivedProvider<bool> isStartProvider{
    QStringLiteral("isStartProvider"), [](Watch& watch) {
        return watch.select(runTimeProvider, [](const std::optional<qint64>& runTime) {
            return runTime.has_value();
        });
    }};

const DerivedProvider<NeedSetupState> needSetupProvider{
    QStringLiteral("needSetupProvider"), [](Watch& watch) {
        NeedSetupState state;
        state.profileId = watch(currentProfileIdProvider);
        state.scriptContent =
            watch.select(scriptStateProvider, [](const foundation::ScriptProps& props) {
                const std::optional<foundation::Script> script = props.currentScript();
                return script ? std::optional<QString>(script->content) : std::nullopt;
            });
        // Read only while the override is on, so the DNS section is not watched otherwise.
        if (watch(overrideDnsProvider))
            state.dns = watch.select(patchTolvekConfigProvider,
                                     [](const core::TolvekConfig& config) { return config.dns; });
        return state;
    }};

const DerivedProvider<AutoSetSystemDnsState> autoSetSystemDnsStateProvider{
    QStringLiteral("autoSetSystemDnsStateProvider"), [](Watch& watch) {
        AutoSetSystemDnsState state;
        state.isTun = watch(isStartProvider) && watch(realTunEnableProvider);
        state.autoSetSystemDns =
            watch.select(networkSettingProvider, [](const foundation::NetworkProps& props) {
                return props.autoSetSystemDns;
            });
        return state;
    }};

const DerivedProvider<NeedUpdateGroupsState> needUpdateGroupsProvider{
    QStringLiteral("needUpdateGroupsProvider"), [](Watch& watch) {
        NeedUpdateGroupsState state;
        state.isProxies = watch(currentPageLabelProvider) == PageLabel::proxies;
        state.sortNum = watch(sortNumProvider);
        state.sortType =
            watch.select(proxiesStyleSettingProvider,
                         [](const foundation::ProxiesStyle& style) { return style.sortType; });
        return state;
    }};

const DerivedProvider<core::UpdateParams> updateParamsProvider{
    QStringLiteral("updateParamsProvider"), [](Watch& watch) {
        const auto routeMode =
            watch.select(networkSettingProvider,
                         [](const foundation::NetworkProps& props) { return props.routeMode; });
        return core::UpdateParams::fromConfig(watch(patchTolvekConfigProvider), routeMode);
    }};

const ProviderFamily<DerivedProvider<QString>, core::QueryTag> queryProvider{
    QStringLiteral("queryProvider"), [](core::QueryTag tag) {
        return DerivedProvider<QString>{
            {}, [tag](Watch& watch) {
                return watch.select(
                    queryMapProvider,
                    [tag](const std::shared_ptr<const QueryMap>& map) { return map->value(tag); });
            }};
    }};

} // namespace norvane::app
