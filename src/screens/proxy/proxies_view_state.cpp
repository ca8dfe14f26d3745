/*
 * Derives the view state of the proxies page from the current groups, the search query, the
 * current profile, the style settings and the content width. The list and tab states both take
 * their groups from filteredForPage and their columns from getProxiesColumnsProvider, so the two
 * layouts agree. The tab controller state is in turn reduced from the tab state.
 */
#include "screens/proxy/proxies_view_state.h"

#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "core/profile_providers.h"

#include <cmath>

namespace norvane::screens {

using foundation::ProxiesLayout;
using foundation::ProxiesStyle;
using foundation::Watch;

namespace {
constexpr double columnWidth = 250.0;
constexpr int minimumColumns = 2;

// The query is watched first and its value picks the family member, so a new query leads to
// another filterGroupsStateProvider.
QList<core::Group> filteredForPage(Watch& watch) {
    return watch(filterGroupsStateProvider(watch(app::queryProvider(core::QueryTag::proxies))));
}

foundation::ProxyCardType cardTypeOf(Watch& watch) {
    return watch.select(app::proxiesStyleSettingProvider,
                        [](const ProxiesStyle& style) { return style.cardType; });
}
} // namespace

// A width of 900 gives 900 / 250 = 3.6, rounded up to 4 columns: 5 when tight, 3 when loose. The
// minimum applies before the layout does, so a width of 400 gives 2 columns but only 1 when loose.
int proxiesColumns(double contentWidth, ProxiesLayout layout) {
    const int columns =
        std::max(minimumColumns, static_cast<int>(std::ceil(contentWidth / columnWidth)));
    switch (layout) {
    case ProxiesLayout::tight:
        return columns + 1;
    case ProxiesLayout::loose:
        return columns - 1;
    case ProxiesLayout::standard:
        break;
    }
    return columns;
}

// Matches node names, not group names, and ignores case. An empty query returns the groups as they
// are, even those without members; any other query drops a group that has no match.
QList<core::Group> filterGroups(const QList<core::Group>& groups, const QString& query) {
    if (query.isEmpty())
        return groups;
    const QString needle = query.toLower();
    QList<core::Group> kept;
    for (const core::Group& group : groups) {
        // The copy keeps the group's other fields, so now may name a node that the filter has left
        // out of all.
        core::Group shown = group;
        shown.all.clear();
        for (const core::Proxy& proxy : group.all)
            if (proxy.name.toLower().contains(needle))
                shown.all << proxy;
        if (!shown.all.isEmpty())
            kept << std::move(shown);
    }
    return kept;
}

const ProviderFamily<DerivedProvider<QList<core::Group>>, QString> filterGroupsStateProvider{
    QStringLiteral("filterGroupsStateProvider"), [](const QString& query) {
        return DerivedProvider<QList<core::Group>>{
            {}, [query](Watch& watch) {
                const SharedList<core::Group> groups = watch(app::currentGroupsStateProvider);
                return filterGroups(groups ? *groups : QList<core::Group>{}, query);
            }};
    }};

const DerivedProvider<foundation::OrderedSet<QString>> unfoldSetProvider{
    QStringLiteral("unfoldSetProvider"), [](Watch& watch) {
        // Without a current profile the set is empty, and the list then shows every group folded.
        const std::optional<core::Profile> profile = watch(core::currentProfileProvider);
        return profile ? profile->unfoldSet : foundation::OrderedSet<QString>{};
    }};

const DerivedProvider<int> getProxiesColumnsProvider{
    QStringLiteral("getProxiesColumnsProvider"), [](Watch& watch) {
        return proxiesColumns(watch(app::contentWidthProvider),
                              watch.select(app::proxiesStyleSettingProvider,
                                           [](const ProxiesStyle& style) { return style.layout; }));
    }};

const DerivedProvider<ProxiesListState> proxiesListStateProvider{
    QStringLiteral("proxiesListStateProvider"), [](Watch& watch) {
        ProxiesListState state;
        state.groups = filteredForPage(watch);
        state.currentUnfoldSet = watch(unfoldSetProvider);
        state.proxyCardType = cardTypeOf(watch);
        state.columns = watch(getProxiesColumnsProvider);
        return state;
    }};

const DerivedProvider<ProxiesTabState> proxiesTabStateProvider{
    QStringLiteral("proxiesTabStateProvider"), [](Watch& watch) {
        ProxiesTabState state;
        state.groups = filteredForPage(watch);
        // The name comes straight from the profile and may be missing from the filtered groups, so
        // a reader must allow for that.
        state.currentGroupName =
            watch.select(core::currentProfileProvider,
                         [](const std::optional<core::Profile>& profile) -> std::optional<QString> {
                             return profile ? profile->currentGroupName : std::nullopt;
                         });
        state.proxyCardType = cardTypeOf(watch);
        state.columns = watch(getProxiesColumnsProvider);
        return state;
    }};

const DerivedProvider<ProxiesTabControllerState> proxiesTabControllerStateProvider{
    QStringLiteral("proxiesTabControllerStateProvider"), [](Watch& watch) {
        // The names follow the order of the tab state's groups, and a change to a group's members
        // that leaves the group on the page does not alter them.
        const ProxiesTabState tabs = watch(proxiesTabStateProvider);
        ProxiesTabControllerState state;
        for (const core::Group& group : tabs.groups)
            state.names << group.name;
        state.currentGroupName = tabs.currentGroupName;
        return state;
    }};

} // namespace norvane::screens
