#include "screens/proxy/proxies_page_state.h"

#include "app/state/proxy_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"
#include "app/state/watched_providers.h"
#include "core/profile_providers.h"
#include "foundation/log/message_queue.h"
#include "l10n/app_texts.h"
#include "shell/layout/text_metrics.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::screens {

namespace {
ProxiesPageState::CardType cardTypeOf(foundation::ProxyCardType type) {
    switch (type) {
    case foundation::ProxyCardType::expand:
        return ProxiesPageState::CardType::Expand;
    case foundation::ProxyCardType::shrink:
        return ProxiesPageState::CardType::Shrink;
    case foundation::ProxyCardType::min:
        return ProxiesPageState::CardType::Min;
    }
    return ProxiesPageState::CardType::Expand;
}

QList<ProxiesGroupRow> rowsOf(const ProxiesListState& state) {
    QList<ProxiesGroupRow> rows;
    rows.reserve(state.groups.size());
    for (const core::Group& group : state.groups)
        rows.append({group, state.currentUnfoldSet.contains(group.name)});
    return rows;
}

LineHeights measuredLines(double scale) {
    shell::TextMetrics metrics(scale);
    return {metrics.titleMediumHeight(), metrics.bodyMediumHeight(), metrics.bodySmallHeight(),
            metrics.labelSmallHeight()};
}

template <typename E> QString memberName(E value) {
    return QString::fromLatin1(boost::describe::enum_to_string(value, ""));
}

template <typename E> bool readMember(const QString& name, E& into) {
    return boost::describe::enum_from_string(name.toLatin1().constData(), into);
}
} // namespace

ProxiesPageState::ProxiesPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                                   Actions actions, foundation::Clock* clock, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_actions(std::move(actions)),
      m_clock(clock),
      m_groups(
          [](const ProxiesGroupRow& row) { return row.group.name; },
          {{"name", [](const ProxiesGroupRow& row) { return QVariant(row.group.name); }},
           {"type",
            [](const ProxiesGroupRow& row) {
                return QVariant(core::groupTypeNames().value(static_cast<int>(row.group.type)));
            }},
           {"now",
            [](const ProxiesGroupRow& row) { return QVariant(row.group.now.value_or(QString())); }},
           {"memberCount",
            [](const ProxiesGroupRow& row) {
                return QVariant(static_cast<int>(row.group.all.size()));
            }},
           {"unfolded", [](const ProxiesGroupRow& row) { return QVariant(row.unfolded); }}},
          this),
      m_listRows(
          [](const ProxiesListRow& row) { return row.item.key; },
          {{"kind", [](const ProxiesListRow& row) { return QVariant(memberName(row.item.kind)); }},
           {"key", [](const ProxiesListRow& row) { return QVariant(row.item.key); }},
           {"group", [](const ProxiesListRow& row) { return QVariant(row.item.group); }},
           {"extent", [](const ProxiesListRow& row) { return QVariant(row.item.extent); }},
           {"subtitle", [](const ProxiesListRow& row) { return QVariant(row.subtitle); }},
           {"icon", [](const ProxiesListRow& row) { return QVariant(row.icon); }},
           {"unfolded", [](const ProxiesListRow& row) { return QVariant(row.unfolded); }},
           {"cells",
            [](const ProxiesListRow& row) {
                QVariantList cells;
                for (const ProxyCell& cell : row.cells)
                    cells << cell.toMap();
                return QVariant(cells);
            }}},
          this),
      m_tabPages([](const QString& name) { return name; },
                 {{"name", [](const QString& name) { return QVariant(name); }}}, this),
      m_lines(measuredLines(1.0)) {
    bindTo(m_query, app::queryProvider(core::QueryTag::proxies),
           [](const QString& text) { return text; });
    bindTo(m_columns, getProxiesColumnsProvider, [](int columns) { return columns; });
    bindTo(m_cardType, app::proxiesStyleSettingProvider,
           [](const foundation::ProxiesStyle& style) { return cardTypeOf(style.cardType); });
    feed(m_groups, proxiesListStateProvider, rowsOf);
    bindTo(m_isTabLayout, app::proxiesStyleSettingProvider,
           [](const foundation::ProxiesStyle& style) {
               return style.type == foundation::ProxiesType::tab;
           });
    bindTo(m_profileId, core::currentProfileIdProvider,
           [](const std::optional<QString>& id) { return id.value_or(QString()); });
    bindTo(m_hasProviders, app::providersProvider,
           [](const app::SharedList<core::ExternalProvider>& providers) {
               return providers && !providers->isEmpty();
           });
    m_styleWatch = m_scope.listen(
        app::proxiesStyleSettingProvider,
        [this](const auto& previous, const foundation::ProxiesStyle& next) {
            Q_EMIT styleChanged();
            if (previous && (previous->type != next.type || previous->cardType != next.cardType)) {
                Q_EMIT metricsChanged();
                feedLayout();
            }
        });
    m_tabs = m_scope.listen(
        proxiesTabControllerStateProvider,
        [this](const auto& previous, const ProxiesTabControllerState& next) {
            onTabs(previous, next);
        },
        true);
    feedLayout();
}

ProxiesPageState::~ProxiesPageState() {
    m_report.cancel();
}

foundation::Clock& ProxiesPageState::clock() const {
    return m_clock ? *m_clock : foundation::Clock::current();
}

void ProxiesPageState::setQuery(const QString& text) {
    app::setQuery(m_scope, core::QueryTag::proxies, text);
}

void ProxiesPageState::onTabs(const std::optional<ProxiesTabControllerState>& previous,
                              const ProxiesTabControllerState& next) {
    // A new current group alone does not move the tabs.
    if (previous && previous->names == next.names)
        return;
    // The pages come first, so that the tab bar never names a page that is not there.
    m_tabPages.setRows(isTabLayout() ? next.names : QList<QString>{});
    if (next.names.isEmpty()) {
        m_tabNames = QStringList{};
        m_currentTab = -1;
        return;
    }
    const qsizetype found = next.currentGroupName ? next.names.indexOf(*next.currentGroupName) : -1;
    const int initial = found < 0 ? 0 : static_cast<int>(found);
    m_tabNames = QStringList(next.names);
    m_currentTab = initial;
    report(initial);
}

void ProxiesPageState::selectTab(int index) {
    if (index < 0 || index >= m_tabNames.value().size())
        return;
    m_currentTab = index;
    report(index);
}

void ProxiesPageState::report(int index) {
    const QStringList names = m_tabNames.value();
    if (index < 0 || index >= names.size())
        return;
    // After the frame that shows the tab.
    m_report.cancel();
    m_report = clock().singleShot(foundation::Micros{0}, [this, name = names.at(index)] {
        if (m_actions.updateCurrentGroupName)
            m_actions.updateCurrentGroupName(name);
    });
}

void ProxiesPageState::setTesting(const QString& group, bool testing) {
    QStringList groups = m_testingGroups.value();
    if (testing == groups.contains(group))
        return;
    if (testing)
        groups << group;
    else
        groups.removeAll(group);
    m_testingGroups = groups;
}

void ProxiesPageState::testGroupDelay(const QString& groupName) {
    if (m_testingGroups.value().contains(groupName) || !m_actions.testProxiesDelay)
        return;
    std::optional<core::Group> group;
    for (const core::Group& candidate : m_scope.read(proxiesListStateProvider).groups)
        if (candidate.name == groupName)
            group = candidate;
    if (!group)
        return;
    setTesting(groupName, true);
    auto test = m_actions.testProxiesDelay;
    std::function<QCoro::Task<>()> run = [test, nodes = group->all, url = group->testUrl] {
        return test(nodes, url);
    };
    // The flag goes whatever the outcome: a failed test must not leave the button dead.
    launch<void>(std::move(run), {.title = QStringLiteral("testProxiesDelay")},
                 [this, groupName](bool) { setTesting(groupName, false); });
}

void ProxiesPageState::setTextScale(qreal scale) {
    if (qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    m_lines = measuredLines(scale);
    Q_EMIT metricsChanged();
    feedLayout();
}

qreal ProxiesPageState::cardHeight() const {
    return ProxyCardLayout::cardHeight(m_scope.read(app::proxiesStyleSettingProvider).cardType,
                                       m_lines);
}

// Only the layout shown is fed: the other one's rows would be built for nothing.
void ProxiesPageState::feedLayout() {
    m_layoutFeed = {};
    if (isTabLayout()) {
        m_listRows.setRows({});
        m_headerRows.clear();
        if (!m_headerOffsets.isEmpty()) {
            m_headerOffsets.clear();
            Q_EMIT headerOffsetsChanged();
        }
        // The pages' grids feed themselves while they are shown.
        m_tabPages.setRows(m_tabNames.value());
        return;
    }
    m_tabPages.setRows({});
    m_layoutFeed = m_scope.listen(
        proxiesListRowsProvider(m_lines),
        [this](const auto&, const ProxiesListRows& next) {
            m_headerRows.clear();
            for (const ProxiesListRow& row : next.rows)
                if (row.item.kind == ProxiesListItem::Kind::header)
                    m_headerRows << row;
            m_listRows.setRows(next.rows);
            if (next.headerOffsets != m_headerOffsets) {
                m_headerOffsets = next.headerOffsets;
                Q_EMIT headerOffsetsChanged();
            }
        },
        true);
}

foundation::Subscription
ProxiesPageState::listenCells(const QString& group,
                              std::function<void(const QList<ProxyCell>&)> onCells) {
    return m_scope.listen(
        proxyCellsProvider(group),
        [onCells = std::move(onCells)](const auto&, const QList<ProxyCell>& next) {
            onCells(next);
        },
        true);
}

std::optional<double> ProxiesPageState::keptOffset(const QString& key) const {
    const auto found = m_offsets.constFind(key);
    return found == m_offsets.cend() ? std::nullopt : std::optional<double>(*found);
}

int ProxiesPageState::currentGroupTab() const {
    const std::optional<QString> current = m_scope.read(proxiesTabStateProvider).currentGroupName;
    return current ? static_cast<int>(m_tabNames.value().indexOf(*current)) : -1;
}

std::optional<core::Group> ProxiesPageState::groupNamed(const QString& name) const {
    for (const core::Group& group : m_scope.read(proxiesTabStateProvider).groups)
        if (group.name == name)
            return group;
    return std::nullopt;
}

void ProxiesPageState::message(const QString& text) const {
    if (m_actions.showMessage)
        m_actions.showMessage(text);
    else
        foundation::showMessage(text);
}

void ProxiesPageState::selectProxy(const QString& groupName, const QString& proxyName) {
    const std::optional<core::Group> group = groupNamed(groupName);
    if (!group)
        return;
    if (!isSelectable(group->type)) {
        message(l10n::AppTexts::placeholder()->notSelectedTip());
        return;
    }
    const std::optional<QString> stored = m_scope.read(app::getProxyNameProvider(groupName));
    QString name = proxyName;
    if (group->type != core::GroupType::Selector && stored == proxyName)
        name.clear();
    app::updateCurrentProfile(m_scope, [&](core::Profile& profile) {
        if (profile.selectedMap.value(groupName) == name && profile.selectedMap.contains(groupName))
            return false;
        profile.selectedMap.insert(groupName, name);
        return true;
    });
    if (m_actions.changeProxyDebounced)
        m_actions.changeProxyDebounced(groupName, name);
}

void ProxiesPageState::testProxy(const QString& groupName, const QString& proxyName) {
    const std::optional<core::Group> group = groupNamed(groupName);
    if (!group || !m_actions.testProxyDelay)
        return;
    for (const core::Proxy& proxy : group->all)
        if (proxy.name == proxyName) {
            m_actions.testProxyDelay(proxy, group->testUrl);
            return;
        }
}

void ProxiesPageState::testAllDelays() {
    if (m_testingAll || !m_actions.testProxiesDelay)
        return;
    QList<core::Proxy> nodes;
    QSet<QString> seen;
    const app::SharedList<core::Group> groups = m_scope.read(app::currentGroupsStateProvider);
    if (groups)
        for (const core::Group& group : *groups)
            for (const core::Proxy& proxy : group.all)
                if (!seen.contains(proxy.name)) {
                    seen.insert(proxy.name);
                    nodes << proxy;
                }
    m_testingAll = true;
    Q_EMIT testingAllChanged();
    auto test = m_actions.testProxiesDelay;
    std::function<QCoro::Task<>()> run = [test, nodes] { return test(nodes, std::nullopt); };
    launch<void>(std::move(run), {.title = QStringLiteral("testProxiesDelay")}, [this](bool) {
        m_testingAll = false;
        Q_EMIT testingAllChanged();
    });
}

void ProxiesPageState::toggleFold(const QString& groupName) {
    foundation::OrderedSet<QString> set = m_scope.read(unfoldSetProvider);
    if (!set.remove(groupName))
        set.insert(groupName);
    app::updateCurrentProfile(m_scope, [&set](core::Profile& profile) {
        if (profile.unfoldSet == set)
            return false;
        profile.unfoldSet = set;
        return true;
    });
}

qreal ProxiesPageState::revealTarget(const QString& groupName, qreal scrollTop,
                                     qreal viewportHeight, qreal maxExtent) const {
    const ProxiesListState list = m_scope.read(proxiesListStateProvider);
    for (qsizetype i = 0; i < list.groups.size() && i < m_headerOffsets.size(); ++i)
        if (list.groups[i].name == groupName)
            return screens::revealTarget(m_headerOffsets[i], headerHeight(), scrollTop,
                                         viewportHeight, maxExtent)
                .value_or(-1);
    return -1;
}

qreal ProxiesPageState::locateInList(const QString& groupName, qreal maxExtent) const {
    const ProxiesListState list = m_scope.read(proxiesListStateProvider);
    qreal header = 0;
    QList<core::Proxy> nodes;
    for (qsizetype i = 0; i < list.groups.size(); ++i)
        if (list.groups[i].name == groupName) {
            if (maxExtent > 0)
                header = m_headerOffsets.value(i);
            nodes = list.groups[i].all;
        }
    const qreal target =
        header + ProxyCardLayout::gap +
        scrollOffsetFor(m_scope.read(app::getSelectedProxyNameProvider(groupName)), nodes,
                        list.columns, ProxyCardLayout::cardHeight(list.proxyCardType, m_lines));
    return std::clamp(target, 0.0, std::max(maxExtent, 0.0));
}

qreal ProxiesPageState::locateInTab(qreal maxExtent) const {
    if (maxExtent <= 0)
        return -1;
    const ProxiesTabState tabs = m_scope.read(proxiesTabStateProvider);
    const std::optional<QString> current = tabs.currentGroupName;
    if (!current)
        return -1;
    const std::optional<core::Group> group = groupNamed(*current);
    if (!group)
        return -1;
    const qreal offset =
        scrollOffsetFor(m_scope.read(app::getSelectedProxyNameProvider(*current)), group->all,
                        tabs.columns, ProxyCardLayout::cardHeight(tabs.proxyCardType, m_lines)) +
        ProxyCardLayout::gridTopInset;
    return std::min(offset, maxExtent);
}

QVariantMap ProxiesPageState::headerRow(int index) const {
    if (m_headerRows.isEmpty() || index < 0)
        return {};
    const ProxiesListRow& row = m_headerRows.value(index < m_headerRows.size() ? index : 0);
    return {{QStringLiteral("group"), row.item.group},
            {QStringLiteral("subtitle"), row.subtitle},
            {QStringLiteral("icon"), row.icon},
            {QStringLiteral("unfolded"), row.unfolded}};
}

QStringList ProxiesPageState::menuItems() const {
    QStringList items{QStringLiteral("settings")};
    if (hasProviders())
        items << QStringLiteral("providers");
    if (!isTabLayout())
        items << QStringLiteral("iconConfiguration");
    return items;
}

QVariantMap ProxiesPageState::style() const {
    const foundation::ProxiesStyle style = m_scope.read(app::proxiesStyleSettingProvider);
    return {{QStringLiteral("type"), memberName(style.type)},
            {QStringLiteral("sortType"), memberName(style.sortType)},
            {QStringLiteral("layout"), memberName(style.layout)},
            {QStringLiteral("cardType"), memberName(style.cardType)},
            {QStringLiteral("iconStyle"), memberName(style.iconStyle)}};
}

void ProxiesPageState::setStyleOption(const QString& field, const QString& member) {
    foundation::ProxiesStyle style = m_scope.read(app::proxiesStyleSettingProvider);
    const bool known = field == u"type"        ? readMember(member, style.type)
                       : field == u"sortType"  ? readMember(member, style.sortType)
                       : field == u"layout"    ? readMember(member, style.layout)
                       : field == u"cardType"  ? readMember(member, style.cardType)
                       : field == u"iconStyle" ? readMember(member, style.iconStyle)
                                               : false;
    if (known)
        m_scope.set(app::proxiesStyleSettingProvider, style);
}

} // namespace norvane::screens
