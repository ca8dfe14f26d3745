#pragma once

#include "core/payload/proxy_records.h"
#include "foundation/async/clock.h"
#include "screens/proxy/proxies_view_state.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::screens {

// One group of the list layout with whether it is shown unfolded.
struct ProxiesGroupRow {
    core::Group group;
    bool unfolded = false;

    bool operator==(const ProxiesGroupRow&) const = default;
};

// The proxies page's state: the search text, the groups of the list layout, the card style and
// column count, the tab bar kept in step with the current profile's current group, and the
// group delay tests.
class ProxiesPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(ProxiesPageState)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged BINDABLE bindableQuery)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged BINDABLE bindableColumns)
    Q_PROPERTY(CardType cardType READ cardType NOTIFY cardTypeChanged BINDABLE bindableCardType)
    Q_PROPERTY(norvane::shell::RowListModel* groups READ groups CONSTANT)
    Q_PROPERTY(QStringList tabNames READ tabNames NOTIFY tabNamesChanged BINDABLE bindableTabNames)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged BINDABLE bindableCurrentTab)
    Q_PROPERTY(QStringList testingGroups READ testingGroups NOTIFY testingGroupsChanged BINDABLE
                   bindableTestingGroups)

public:
    enum class CardType { Expand, Shrink, Min };
    Q_ENUM(CardType)

    // What the page asks of the app; the root fills it from the app controller.
    struct Actions {
        std::function<void(const QString&)> updateCurrentGroupName;
        std::function<QCoro::Task<>(QList<core::Proxy>, std::optional<QString>)> testProxiesDelay;
    };

    ProxiesPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                     foundation::Clock* clock = nullptr, QObject* parent = nullptr);
    ~ProxiesPageState() override;

    [[nodiscard]] QString query() const { return m_query.value(); }
    [[nodiscard]] QBindable<QString> bindableQuery() { return &m_query; }
    [[nodiscard]] int columns() const { return m_columns.value(); }
    [[nodiscard]] QBindable<int> bindableColumns() { return &m_columns; }
    [[nodiscard]] CardType cardType() const { return m_cardType.value(); }
    [[nodiscard]] QBindable<CardType> bindableCardType() { return &m_cardType; }
    [[nodiscard]] shell::RowListModel* groups() { return &m_groups; }
    // The tabs shown; empty when there are none (no tab bar).
    [[nodiscard]] QStringList tabNames() const { return m_tabNames.value(); }
    [[nodiscard]] QBindable<QStringList> bindableTabNames() { return &m_tabNames; }
    [[nodiscard]] int currentTab() const { return m_currentTab.value(); }
    [[nodiscard]] QBindable<int> bindableCurrentTab() { return &m_currentTab; }
    [[nodiscard]] QStringList testingGroups() const { return m_testingGroups.value(); }
    [[nodiscard]] QBindable<QStringList> bindableTestingGroups() { return &m_testingGroups; }

    Q_INVOKABLE void setQuery(const QString& text);
    // The user moved to a tab; after the frame its group becomes the profile's current group.
    Q_INVOKABLE void selectTab(int index);
    // The batch delay test of a group's nodes under the group's test URL; a press while that
    // group's test runs does nothing.
    Q_INVOKABLE void testGroupDelay(const QString& groupName);

Q_SIGNALS:
    void queryChanged();
    void columnsChanged();
    void cardTypeChanged();
    void tabNamesChanged();
    void currentTabChanged();
    void testingGroupsChanged();

private:
    [[nodiscard]] foundation::Clock& clock() const;
    void onTabs(const std::optional<ProxiesTabControllerState>& previous,
                const ProxiesTabControllerState& next);
    void report(int index);
    void setTesting(const QString& group, bool testing);

    foundation::ContainerScope& m_scope;
    Actions m_actions;
    foundation::Clock* m_clock;
    shell::KeyedListModel<ProxiesGroupRow> m_groups;
    foundation::Subscription m_tabs;
    foundation::TimerHandle m_report;
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, QString, m_query, &ProxiesPageState::queryChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, int, m_columns, &ProxiesPageState::columnsChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, CardType, m_cardType,
                               &ProxiesPageState::cardTypeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, QStringList, m_tabNames,
                               &ProxiesPageState::tabNamesChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ProxiesPageState, int, m_currentTab, -1,
                                         &ProxiesPageState::currentTabChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, QStringList, m_testingGroups,
                               &ProxiesPageState::testingGroupsChanged)
};

} // namespace norvane::screens
