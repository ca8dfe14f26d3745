#pragma once

#include "app/state/app_state_providers.h"
#include "core/config.h"
#include "core/profile_providers.h"

#include <QList>
#include <QString>
#include <optional>

// One container per settings field of the held Config. Every accepted change replaces the held
// Config by a copy with that field replaced; a set while the container is not alive goes
// straight into the held Config.
namespace norvane::app {

extern const ValueProvider<foundation::AppSettingProps> appSettingProvider;
extern const ValueProvider<foundation::WindowProps> windowSettingProvider;
extern const ValueProvider<foundation::VpnProps> vpnSettingProvider;
extern const ValueProvider<foundation::NetworkProps> networkSettingProvider;
extern const ValueProvider<foundation::ThemeProps> themeSettingProvider;
// The profile store's containers: they mirror the held Config through core::HeldConfig, which
// the app points at this holder's record.
using core::currentProfileIdProvider;
using core::profilesProvider;
extern const ValueProvider<bool> overrideDnsProvider;
extern const ValueProvider<SharedList<foundation::HotKeyAction>> hotKeyActionsProvider;
extern const ValueProvider<foundation::ProxiesStyle> proxiesStyleSettingProvider;
extern const ValueProvider<foundation::ScriptProps> scriptStateProvider;
extern const ValueProvider<core::TolvekConfig> patchTolvekConfigProvider;

// The binding of one hot-key action: the first in the list for it, else an unbound one.
extern const ProviderFamily<DerivedProvider<foundation::HotKeyAction>, foundation::HotAction>
    getHotKeyActionProvider;

// The whole Config assembled from the settings containers: any settings change changes it.
extern const DerivedProvider<core::Config> configStateProvider;

} // namespace norvane::app
