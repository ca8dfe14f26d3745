#pragma once

#include "app/state/app_state_providers.h"
#include "core/payload/proxy_records.h"
#include "foundation/records/ordered_set.h"
#include "foundation/settings/proxies_style.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

// What the proxies page's two layouts show: the groups of the outbound mode filtered by the
// page's search text, the current profile's unfolded groups and current group, the card style
// and a column count from the width left to the page.
namespace norvane::screens {

using app::DerivedProvider;
using app::ProviderFamily;
using app::SharedList;

struct ProxiesListState {
    QList<core::Group> groups;
    foundation::OrderedSet<QString> currentUnfoldSet;
    foundation::ProxyCardType proxyCardType = foundation::ProxyCardType::expand;
    int columns = 2;

    bool operator==(const ProxiesListState&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxiesListState, (), (groups, currentUnfoldSet, proxyCardType, columns))

struct ProxiesTabState {
    QList<core::Group> groups;
    std::optional<QString> currentGroupName;
    foundation::ProxyCardType proxyCardType = foundation::ProxyCardType::expand;
    int columns = 2;

    bool operator==(const ProxiesTabState&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxiesTabState, (), (groups, currentGroupName, proxyCardType, columns))

// The tab bar's input: the tabs' group names in order and the current group.
struct ProxiesTabControllerState {
    QList<QString> names;
    std::optional<QString> currentGroupName;

    bool operator==(const ProxiesTabControllerState&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxiesTabControllerState, (), (names, currentGroupName))

// ceil(width / 250), at least 2; one more for the tight layout, one fewer for the loose one.
[[nodiscard]] int proxiesColumns(double contentWidth, foundation::ProxiesLayout layout);
// Groups keep the members whose name holds the text (case ignored); emptied groups go.
[[nodiscard]] QList<core::Group> filterGroups(const QList<core::Group>& groups,
                                              const QString& query);

extern const ProviderFamily<DerivedProvider<QList<core::Group>>, QString> filterGroupsStateProvider;
extern const DerivedProvider<foundation::OrderedSet<QString>> unfoldSetProvider;
extern const DerivedProvider<int> getProxiesColumnsProvider;
extern const DerivedProvider<ProxiesListState> proxiesListStateProvider;
extern const DerivedProvider<ProxiesTabState> proxiesTabStateProvider;
extern const DerivedProvider<ProxiesTabControllerState> proxiesTabControllerStateProvider;

} // namespace norvane::screens
