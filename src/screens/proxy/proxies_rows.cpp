/*
 * Builds what the proxies page shows: the cards of one group, and the headers and card rows of the
 * list layout. Both providers take their groups from the page's filtered view state, read
 * selections, delays and the test URL once into CellInputs, and let cellsOf make the cards.
 * CellInputs looks names up in app::groupsProvider instead, so a member that is a group can still
 * be followed when the search has removed that group from the page. For the list, planList lays
 * out the items, which are then filled in order.
 */
#include "screens/proxy/proxies_rows.h"

#include "app/controllers/group_builder.h"
#include "app/state/proxy_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "shell/layout/layout_state.h"

#include <QHash>
#include <QRegularExpression>

namespace norvane::screens {

using foundation::Watch;

namespace {

// What every card of a build reads, taken once.
struct CellInputs {
    std::shared_ptr<const QList<core::Group>> groups;
    // Points into the list held by groups, so that shared pointer must live as long as this index.
    // When two groups share a name, the later one replaces the earlier.
    QHash<QString, const core::Group*> byName;
    app::SelectedMap selected;
    std::shared_ptr<const app::DelayMap> delays;
    QString appTestUrl;

    explicit CellInputs(Watch& watch)
        : groups(watch(app::groupsProvider)), selected(watch(app::selectedMapProvider)),
          delays(watch(app::delayDataSourceProvider)),
          appTestUrl(
              watch.select(app::appSettingProvider, [](const foundation::AppSettingProps& props) {
                  return props.testUrl;
              })) {
        // Without a list the index stays empty and isGroup answers false, which is why cellsOf may
        // dereference groups once a member counts as nested.
        if (groups)
            for (const core::Group& group : *groups)
                byName.insert(group.name, &group);
    }

    [[nodiscard]] bool isGroup(const QString& name) const { return byName.contains(name); }
};

QList<ProxyCell> cellsOf(Watch& watch, const CellInputs& in, const core::Group& group) {
    const QString chosen = app::GroupBuilder::currentChoice(group, in.selected.value(group.name));
    // A null pointer means nothing is stored for the group, a case that value() above turns into
    // an empty string.
    const QString* stored = in.selected.find(group.name);
    const bool marks =
        group.type == core::GroupType::URLTest || group.type == core::GroupType::Fallback;
    const QString askedUrl = shell::realTestUrl(group.testUrl, in.appTestUrl);
    QList<ProxyCell> cells;
    cells.reserve(group.all.size());
    for (const core::Proxy& proxy : group.all) {
        ProxyCell cell;
        cell.group = group.name;
        cell.groupType = group.type;
        cell.testUrl = group.testUrl;
        cell.proxy = proxy;
        cell.desc = proxy.type;
        // Only a member that is a group walks on; a plain node is measured under its own name.
        const bool nested = in.isGroup(proxy.name);
        const app::SelectedProxyState state =
            nested
                ? app::GroupBuilder::resolveRealSelectedProxy(*in.groups, in.selected, proxy.name)
                : app::SelectedProxyState{proxy.name, true, std::nullopt};
        cell.delay = app::delayAt(in.delays.get(), state, askedUrl);
        // A member keeps its plain type unless it is a known group and its type is also a group
        // type name; only then is its description provider watched.
        if (nested && core::groupTypeNames().contains(proxy.type))
            cell.desc = watch(app::getProxyDescProvider(proxy));
        // The two flags can fall on different cards: in a URLTest group with JP 01 stored while
        // currentChoice gives HK 01, HK 01 is selected and JP 01 is marked.
        cell.selected = chosen == proxy.name;
        cell.marked = marks && stored && *stored == proxy.name;
        cells << std::move(cell);
    }
    return cells;
}

// Gives the first group of that name as a pointer into the caller's list, valid only while that
// list stays alive and unchanged, or null.
const core::Group* named(const QList<core::Group>& groups, const QString& name) {
    for (const core::Group& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

} // namespace

// An absent delay becomes an invalid QVariant, so QML can tell it from a stored 0, while an absent
// test URL becomes an empty string.
QVariantMap ProxyCell::toMap() const {
    return {{QStringLiteral("key"), key()},
            {QStringLiteral("group"), group},
            {QStringLiteral("name"), proxy.name},
            {QStringLiteral("type"), proxy.type},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("delay"), delay ? QVariant(*delay) : QVariant()},
            {QStringLiteral("testUrl"), testUrl.value_or(QString())},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("marked"), marked},
            {QStringLiteral("showsDot"),
             groupType == core::GroupType::URLTest || groupType == core::GroupType::Fallback}};
}

bool isSelectable(core::GroupType type) {
    return type == core::GroupType::Selector || type == core::GroupType::URLTest ||
           type == core::GroupType::Fallback;
}

QString groupIcon(const foundation::OrderedMap<QString, QString>& iconMap,
                  const core::Group& group) {
    // The map's order decides between several matching patterns. An empty pattern matches every
    // name, so entries after it are never reached.
    for (const auto& [pattern, icon] : iconMap) {
        const QRegularExpression expression(pattern);
        if (expression.isValid() && expression.match(group.name).hasMatch())
            return icon;
    }
    return group.icon;
}

const ProviderFamily<DerivedProvider<QList<ProxyCell>>, QString> proxyCellsProvider{
    QStringLiteral("proxyCellsProvider"), [](const QString& name) {
        return DerivedProvider<QList<ProxyCell>>{{}, [name](Watch& watch) -> QList<ProxyCell> {
                                                     const ProxiesTabState tabs =
                                                         watch(proxiesTabStateProvider);
                                                     // Points into the local tabs, which therefore has to
                                                     // outlive the cellsOf call below.
                                                     const core::Group* group =
                                                         named(tabs.groups, name);
                                                     if (!group)
                                                         return {};
                                                     const CellInputs inputs(watch);
                                                     return cellsOf(watch, inputs, *group);
                                                 }};
    }};

const ProviderFamily<DerivedProvider<ProxiesListRows>, LineHeights> proxiesListRowsProvider{
    QStringLiteral("proxiesListRowsProvider"), [](const LineHeights& lines) {
        return DerivedProvider<ProxiesListRows>{
            {}, [lines](Watch& watch) {
                using Kind = ProxiesListItem::Kind;
                const ProxiesListState list = watch(proxiesListStateProvider);
                const auto iconMap = watch.select(
                    app::proxiesStyleSettingProvider,
                    [](const foundation::ProxiesStyle& style) { return style.iconMap; });
                const CellInputs inputs(watch);
                QList<bool> unfolded;
                for (const core::Group& group : list.groups)
                    unfolded << list.currentUnfoldSet.contains(group.name);
                const ProxiesListPlan plan = planList(
                    list.groups, unfolded, list.columns, ProxyCardLayout::headerHeight(lines),
                    ProxyCardLayout::cardHeight(list.proxyCardType, lines));
                ProxiesListRows out;
                out.headerOffsets = plan.headerOffsets;
                out.rows.reserve(plan.items.size());
                // Each header item advances g, so the plan must open with a header and hold one
                // per group, folded ones included, in the order of list.groups.
                qsizetype g = -1;
                QList<ProxyCell> cells;
                for (const ProxiesListItem& item : plan.items) {
                    if (item.kind == Kind::header) {
                        ++g;
                        // The cards are built at the header and kept for the rows that follow it;
                        // a folded group gets none, which spares the watches cellsOf would make.
                        cells = unfolded[g] ? cellsOf(watch, inputs, list.groups[g])
                                            : QList<ProxyCell>{};
                    }
                    const core::Group& group = list.groups[g];
                    ProxiesListRow row;
                    row.item = item;
                    row.groupType = group.type;
                    if (item.kind == Kind::header) {
                        const QString chosen = app::GroupBuilder::currentChoice(
                            group, inputs.selected.value(group.name));
                        // The enum value is the index into the names, so both must keep the same
                        // order. With HK 01 chosen, a Selector group reads "Selector · HK 01".
                        row.subtitle = core::groupTypeNames().value(static_cast<int>(group.type));
                        if (!chosen.isEmpty())
                            row.subtitle += QStringLiteral(" · ") + chosen;
                        row.icon = groupIcon(iconMap, group);
                        row.unfolded = unfolded[g];
                    } else if (item.kind == Kind::row) {
                        // Both numbers refer to the cards of the current group, counted from zero:
                        // first 3 and count 3 take cards 3, 4 and 5.
                        row.cells = cells.mid(item.first, item.count);
                    }
                    out.rows << std::move(row);
                }
                return out;
            }};
    }};

} // namespace norvane::screens
