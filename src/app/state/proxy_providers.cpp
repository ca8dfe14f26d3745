#include "app/state/proxy_providers.h"

#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "shell/layout/layout_state.h"

namespace norvane::app {

using foundation::Watch;

namespace {
const QList<core::Group>& listOf(const SharedList<core::Group>& groups) {
    static const QList<core::Group> none;
    return groups ? *groups : none;
}

const core::Group* groupNamed(const QList<core::Group>& groups, const QString& name) {
    for (const core::Group& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

QString appTestUrl(Watch& watch) {
    return watch.select(appSettingProvider,
                        [](const foundation::AppSettingProps& props) { return props.testUrl; });
}
} // namespace

const ProviderFamily<DerivedProvider<SelectedProxyState>, QString> realSelectedProxyStateProvider{
    QStringLiteral("realSelectedProxyStateProvider"), [](const QString& name) {
        return DerivedProvider<SelectedProxyState>{
            {}, [name](Watch& watch) {
                return GroupBuilder::resolveRealSelectedProxy(listOf(watch(groupsProvider)),
                                                              watch(selectedMapProvider), name);
            }};
    }};

const ProviderFamily<DerivedProvider<QString>, std::optional<QString>> getRealTestUrlProvider{
    QStringLiteral("getRealTestUrlProvider"), [](const std::optional<QString>& given) {
        return DerivedProvider<QString>{
            {}, [given](Watch& watch) { return shell::realTestUrl(given, appTestUrl(watch)); }};
    }};

const ProviderFamily<DerivedProvider<std::optional<QString>>, QString> getProxyNameProvider{
    QStringLiteral("getProxyNameProvider"), [](const QString& group) {
        return DerivedProvider<std::optional<QString>>{
            {}, [group](Watch& watch) {
                return watch.select(selectedMapProvider,
                                    [group](const SelectedMap& map) -> std::optional<QString> {
                                        if (const QString* found = map.find(group))
                                            return *found;
                                        return std::nullopt;
                                    });
            }};
    }};

const ProviderFamily<DerivedProvider<std::optional<QString>>, QString> getSelectedProxyNameProvider{
    QStringLiteral("getSelectedProxyNameProvider"), [](const QString& name) {
        return DerivedProvider<std::optional<QString>>{
            {}, [name](Watch& watch) -> std::optional<QString> {
                const std::optional<QString> stored = watch(getProxyNameProvider(name));
                const SharedList<core::Group> groups = watch(groupsProvider);
                const core::Group* group = groupNamed(listOf(groups), name);
                if (!group)
                    return std::nullopt;
                return GroupBuilder::currentChoice(*group, stored.value_or(QString()));
            }};
    }};

const ProviderFamily<DerivedProvider<QString>, core::Proxy> getProxyDescProvider{
    QStringLiteral("getProxyDescProvider"), [](const core::Proxy& proxy) {
        return DerivedProvider<QString>{
            {}, [proxy](Watch& watch) -> QString {
                if (!core::groupTypeNames().contains(proxy.type))
                    return proxy.type;
                const bool isGroup = watch.select(
                    groupsProvider, [name = proxy.name](const SharedList<core::Group>& groups) {
                        return groupNamed(listOf(groups), name) != nullptr;
                    });
                if (!isGroup)
                    return proxy.type;
                const SelectedProxyState state = watch(realSelectedProxyStateProvider(proxy.name));
                // A walk that never left the group has found nothing to be on.
                const bool onNothing = state.proxyName.isEmpty() || state.proxyName == proxy.name;
                return proxy.type + u'(' + (onNothing ? QStringLiteral("*") : state.proxyName) +
                       u')';
            }};
    }};

std::optional<int> delayAt(const DelayMap* map, const SelectedProxyState& state,
                           const QString& askedUrl) {
    if (!map)
        return std::nullopt;
    const QString& url = state.testUrl && !state.testUrl->isEmpty() ? *state.testUrl : askedUrl;
    const auto* byName = map->find(url);
    if (!byName)
        return std::nullopt;
    const auto* delay = byName->find(state.proxyName);
    return delay ? *delay : std::nullopt;
}

const ProviderFamily<DerivedProvider<std::optional<int>>, DelayQuery> getDelayProvider{
    QStringLiteral("getDelayProvider"), [](const DelayQuery& query) {
        return DerivedProvider<std::optional<int>>{
            {}, [query](Watch& watch) -> std::optional<int> {
                const SelectedProxyState state = watch(realSelectedProxyStateProvider(query.name));
                const QString asked = watch(getRealTestUrlProvider(query.testUrl));
                // Read whole: the URL and name change between evaluations, and a selection
                // keeps the lambda it was made with.
                const std::shared_ptr<const DelayMap> map = watch(delayDataSourceProvider);
                return delayAt(map.get(), state, asked);
            }};
    }};

} // namespace norvane::app
