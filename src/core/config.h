#pragma once

#include "core/profile.h"
#include "core/tolvek_config.h"
#include "foundation/records/json_codec.h"
#include "foundation/settings/app_setting_props.h"
#include "foundation/settings/hot_key_action.h"
#include "foundation/settings/network_props.h"
#include "foundation/settings/proxies_style.h"
#include "foundation/settings/script_props.h"
#include "foundation/settings/theme_props.h"
#include "foundation/settings/vpn_props.h"
#include "foundation/settings/window_props.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>
#include <string_view>

namespace norvane::core {

// The persisted application configuration, stored sealed under the preferences key "config".
// It holds the profiles and the core patch, so it lives beside them above the settings records.
struct Config {
    foundation::AppSettingProps appSetting;
    QList<Profile> profiles;
    QList<foundation::HotKeyAction> hotKeyActions;
    std::optional<QString> currentProfileId;
    bool overrideDns = false;
    foundation::NetworkProps networkProps;
    foundation::VpnProps vpnProps;
    foundation::ThemeProps themeProps = foundation::ThemeProps::defaultTheme();
    foundation::ProxiesStyle proxiesStyle;
    foundation::WindowProps windowProps;
    TolvekConfig patchTolvekConfig;
    foundation::ScriptProps scriptProps;

    [[nodiscard]] static Config fromJson(const Json& json);
    // Reads the stored form, moving the old top-level access-control settings into vpnProps
    // first.
    [[nodiscard]] static Config fromJsonCompat(Json json);
    [[nodiscard]] Json toJson() const;

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        return {.tolerant = field == "themeProps"};
    }
    bool operator==(const Config&) const = default;
};
BOOST_DESCRIBE_STRUCT(Config, (),
                      (appSetting, profiles, hotKeyActions, currentProfileId, overrideDns,
                       networkProps, vpnProps, themeProps, proxiesStyle, windowProps,
                       patchTolvekConfig, scriptProps))

} // namespace norvane::core
