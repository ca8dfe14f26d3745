#pragma once

#include "app/controllers/group_builder.h"
#include "app/state/app_state_providers.h"

#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

// The per-view answers the proxy screens read about groups: which member a group is on, where a
// name ends through nested selections, which test URL applies and what a delay is. Each is a
// family: one container per key, recomputed only when its own answer changes.
namespace norvane::app {

// Where a name ends over the whole group list and the current profile's selections.
extern const ProviderFamily<DerivedProvider<SelectedProxyState>, QString>
    realSelectedProxyStateProvider;
// The given test URL when not empty, else the app's.
extern const ProviderFamily<DerivedProvider<QString>, std::optional<QString>>
    getRealTestUrlProvider;
// The stored selection of a group, none when there is none.
extern const ProviderFamily<DerivedProvider<std::optional<QString>>, QString> getProxyNameProvider;
// The member a group is on (its stored selection or the core's choice, "" when neither); none
// when no group has that name.
extern const ProviderFamily<DerivedProvider<std::optional<QString>>, QString>
    getSelectedProxyNameProvider;
// A member's type, and for a member that is a group what it ends at: "Selector(HK 01)", or
// "URLTest(*)" when the group is on nothing.
extern const ProviderFamily<DerivedProvider<QString>, core::Proxy> getProxyDescProvider;

// The key of getDelayProvider: a name and the test URL the caller asks under.
struct DelayQuery {
    QString name;
    std::optional<QString> testUrl;

    bool operator==(const DelayQuery&) const = default;
};
BOOST_DESCRIBE_STRUCT(DelayQuery, (), (name, testUrl))

// The delay of what a name ends at, under the last passed group's test URL, else the asked (or
// the app's) one; none when not measured.
[[nodiscard]] std::optional<int> delayAt(const DelayMap* map, const SelectedProxyState& state,
                                         const QString& askedUrl);
extern const ProviderFamily<DerivedProvider<std::optional<int>>, DelayQuery> getDelayProvider;

} // namespace norvane::app
