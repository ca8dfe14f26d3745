#include "app/state/settings_providers.h"

#include "app/state/state_field.h"

namespace norvane::app {

using core::Config;
using detail::configField;
using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::Watch;

const ValueProvider<foundation::AppSettingProps> appSettingProvider =
    configField("appSettingProvider", &Config::appSetting);
const ValueProvider<foundation::WindowProps> windowSettingProvider =
    configField("windowSettingProvider", &Config::windowProps);
const ValueProvider<foundation::VpnProps> vpnSettingProvider =
    configField("vpnSettingProvider", &Config::vpnProps);
const ValueProvider<foundation::NetworkProps> networkSettingProvider =
    configField("networkSettingProvider", &Config::networkProps);
const ValueProvider<foundation::ThemeProps> themeSettingProvider =
    configField("themeSettingProvider", &Config::themeProps);
const ValueProvider<bool> overrideDnsProvider =
    configField("overrideDnsProvider", &Config::overrideDns);
const ValueProvider<SharedList<HotKeyAction>> hotKeyActionsProvider =
    configField("hotKeyActionsProvider", &Config::hotKeyActions);
const ValueProvider<foundation::ProxiesStyle> proxiesStyleSettingProvider =
    configField("proxiesStyleSettingProvider", &Config::proxiesStyle);
const ValueProvider<foundation::ScriptProps> scriptStateProvider =
    configField("scriptStateProvider", &Config::scriptProps);
const ValueProvider<core::TolvekConfig> patchTolvekConfigProvider =
    configField("patchTolvekConfigProvider", &Config::patchTolvekConfig);

const ProviderFamily<DerivedProvider<HotKeyAction>, HotAction> getHotKeyActionProvider{
    QStringLiteral("getHotKeyActionProvider"), [](HotAction action) {
        return DerivedProvider<HotKeyAction>{{}, [action](Watch& watch) {
                                                 for (const HotKeyAction& binding :
                                                      *watch(hotKeyActionsProvider))
                                                     if (binding.action == action)
                                                         return binding;
                                                 HotKeyAction unbound;
                                                 unbound.action = action;
                                                 return unbound;
                                             }};
    }};

const DerivedProvider<Config> configStateProvider{
    QStringLiteral("configStateProvider"), [](Watch& watch) {
        Config config;
        config.appSetting = watch(appSettingProvider);
        config.profiles = *watch(profilesProvider);
        config.hotKeyActions = *watch(hotKeyActionsProvider);
        config.currentProfileId = watch(currentProfileIdProvider);
        config.overrideDns = watch(overrideDnsProvider);
        config.networkProps = watch(networkSettingProvider);
        config.vpnProps = watch(vpnSettingProvider);
        config.themeProps = watch(themeSettingProvider);
        config.proxiesStyle = watch(proxiesStyleSettingProvider);
        config.windowProps = watch(windowSettingProvider);
        config.patchTolvekConfig = watch(patchTolvekConfigProvider);
        config.scriptProps = watch(scriptStateProvider);
        return config;
    }};

} // namespace norvane::app
