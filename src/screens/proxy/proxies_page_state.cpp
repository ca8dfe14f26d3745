#include "screens/proxy/proxies_page_state.h"

#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"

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
          this) {
    bindTo(m_query, app::queryProvider(core::QueryTag::proxies),
           [](const QString& text) { return text; });
    bindTo(m_columns, getProxiesColumnsProvider, [](int columns) { return columns; });
    bindTo(m_cardType, app::proxiesStyleSettingProvider,
           [](const foundation::ProxiesStyle& style) { return cardTypeOf(style.cardType); });
    feed(m_groups, proxiesListStateProvider, rowsOf);
    m_tabs = m_scope.listen(
        proxiesTabControllerStateProvider,
        [this](const auto& previous, const ProxiesTabControllerState& next) {
            onTabs(previous, next);
        },
        true);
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

} // namespace norvane::screens
