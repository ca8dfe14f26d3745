#pragma once

#include "app/state/app_state_providers.h"
#include "core/tolvek_config.h"
#include "foundation/settings/theme_props.h"
#include "system/proxy_state.h"
#include "system/tray_state.h"

#include <boost/describe/class.hpp>

// The derived containers that the app-wide listeners watch and that no screen owns.
namespace norvane::app {

// Changes exactly when the IP-check counter does; the flag is always set.
struct CheckIpState {
    int checkIpNum = 0;
    bool enabled = true;

    bool operator==(const CheckIpState&) const = default;
};
BOOST_DESCRIBE_STRUCT(CheckIpState, (), (checkIpNum, enabled))

// What layouts re-measure on: the view width and the text scale.
struct LayoutChange {
    double viewWidth = 0.0;
    foundation::TextScale textScale;

    bool operator==(const LayoutChange&) const = default;
};
BOOST_DESCRIBE_STRUCT(LayoutChange, (), (viewWidth, textScale))

// What the connect button needs: the app initialised, a profile to start with.
struct StartButtonSelectorState {
    bool isInit = false;
    bool hasProfile = false;

    bool operator==(const StartButtonSelectorState&) const = default;
};
BOOST_DESCRIBE_STRUCT(StartButtonSelectorState, (), (isInit, hasProfile))

extern const DerivedProvider<CheckIpState> checkIpProvider;
extern const DerivedProvider<LayoutChange> layoutChangeProvider;
// What the system proxy follows: started, the option, the bypass list, the mixed port.
extern const DerivedProvider<system::ProxyState> proxyStateProvider;
// The groups the current mode shows: rule mode leaves out hidden groups and "GLOBAL", global
// mode shows the whole list, direct mode none.
extern const DerivedProvider<SharedList<core::Group>> currentGroupsStateProvider;
// The current profile's selections; empty without a current profile.
extern const DerivedProvider<foundation::OrderedMap<QString, QString>> selectedMapProvider;
extern const DerivedProvider<system::TrayState> trayStateProvider;
extern const DerivedProvider<StartButtonSelectorState> startButtonSelectorStateProvider;
// The width left to a page beside the side bar.
extern const DerivedProvider<double> contentWidthProvider;
// The view mode of the view's width.
extern const DerivedProvider<ViewMode> viewModeProvider;
// The navigation entries; only the app settings' openLogs changes them.
extern const DerivedProvider<shell::NavigationItemsState> navigationItemsStateProvider;
// The "more" page's entries: those offered under "more" and not on the desktop bar, and in the
// mobile view every entry offered under "more".
extern const DerivedProvider<shell::MoreToolsSelectorState> moreToolsSelectorStateProvider;

} // namespace norvane::app
