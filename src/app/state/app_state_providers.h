#pragma once

#include "app/state/app_state.h"
#include "foundation/settings/proxies_style.h"
#include "foundation/state/container_scope.h"
#include "shell/state/shell_state.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <memory>
#include <optional>

// The containers of the application state: one per field of AppState, each taking its first
// value from the global record and mirroring every accepted change into it, and the derived
// containers the app's listeners watch.
namespace norvane::app {

using foundation::DerivedProvider;
using foundation::ProviderFamily;
using foundation::ValueProvider;

template <typename T> using SharedList = std::shared_ptr<const QList<T>>;

extern const ValueProvider<bool> initProvider;
extern const ValueProvider<bool> backBlockProvider;
extern const ValueProvider<PageLabel> currentPageLabelProvider;
extern const ValueProvider<int> sortNumProvider;
extern const ValueProvider<ViewSize> viewSizeProvider;
extern const ValueProvider<double> sideWidthProvider;
extern const ValueProvider<std::shared_ptr<const DelayMap>> delayDataSourceProvider;
extern const ValueProvider<SharedList<core::Group>> groupsProvider;
extern const ValueProvider<int> checkIpNumProvider;
extern const ValueProvider<Brightness> systemBrightnessProvider;
extern const ValueProvider<std::optional<qint64>> runTimeProvider;
extern const ValueProvider<SharedList<core::ExternalProvider>> providersProvider;
extern const ValueProvider<std::optional<QString>> localIpProvider;
extern const ValueProvider<RequestBuffer> requestsProvider;
extern const ValueProvider<int> versionProvider;
extern const ValueProvider<LogBuffer> logsProvider;
extern const ValueProvider<TrafficBuffer> trafficsProvider;
extern const ValueProvider<Traffic> totalTrafficProvider;
extern const ValueProvider<bool> realTunEnableProvider;
extern const ValueProvider<bool> loadingProvider;
extern const ValueProvider<std::shared_ptr<const QueryMap>> queryMapProvider;
extern const ValueProvider<CoreStatus> coreStatusProvider;

// What a new setup of the core depends on: the current profile, the current script's content
// (none without a current script) and, only while the DNS override is on, the patch's DNS.
struct NeedSetupState {
    std::optional<QString> profileId;
    std::optional<QString> scriptContent;
    std::optional<core::Dns> dns;

    bool operator==(const NeedSetupState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NeedSetupState, (), (profileId, scriptContent, dns))

// Whether TUN is really in force while started (false whenever stopped), and the setting.
struct AutoSetSystemDnsState {
    bool isTun = false;
    bool autoSetSystemDns = false;

    bool operator==(const AutoSetSystemDnsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(AutoSetSystemDnsState, (), (isTun, autoSetSystemDns))

struct NeedUpdateGroupsState {
    bool isProxies = false;
    int sortNum = 0;
    foundation::ProxiesSortType sortType = foundation::ProxiesSortType::none;

    bool operator==(const NeedUpdateGroupsState&) const = default;
};
BOOST_DESCRIBE_STRUCT(NeedUpdateGroupsState, (), (isProxies, sortNum, sortType))

// The proxy counts as started while it has a run time.
extern const DerivedProvider<bool> isStartProvider;
extern const DerivedProvider<NeedSetupState> needSetupProvider;
extern const DerivedProvider<AutoSetSystemDnsState> autoSetSystemDnsStateProvider;
extern const DerivedProvider<NeedUpdateGroupsState> needUpdateGroupsProvider;
// The live settings the running core takes without a new setup.
extern const DerivedProvider<core::UpdateParams> updateParamsProvider;

// The search text of one view, "" when none is stored; only that view's entry is watched.
extern const ProviderFamily<DerivedProvider<QString>, core::QueryTag> queryProvider;

} // namespace norvane::app
