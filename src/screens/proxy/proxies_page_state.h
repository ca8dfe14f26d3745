#pragma once

#include "core/payload/proxy_records.h"
#include "foundation/async/clock.h"
#include "screens/proxy/proxies_rows.h"
#include "screens/proxy/proxies_view_state.h"
#include "shell/models/keyed_list_model.h"
#include "shell/state/page_state.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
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
class ProxiesPageState final : public norvane::shell::PageState {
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
    Q_PROPERTY(
        bool isTabLayout READ isTabLayout NOTIFY isTabLayoutChanged BINDABLE bindableIsTabLayout)
    Q_PROPERTY(bool hasProviders READ hasProviders NOTIFY hasProvidersChanged BINDABLE
                   bindableHasProviders)
    // The theme's text scale, written by the page; the heights below follow it.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY metricsChanged)
    Q_PROPERTY(qreal cardHeight READ cardHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal headerHeight READ headerHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal bodyMediumHeight READ bodyMediumHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal bodySmallHeight READ bodySmallHeight NOTIFY metricsChanged)
    Q_PROPERTY(qreal labelSmallHeight READ labelSmallHeight NOTIFY metricsChanged)
    // The list layout's items (header, gap, row) and the offset of each group's header.
    Q_PROPERTY(norvane::shell::RowListModel* listRows READ listRows CONSTANT)
    Q_PROPERTY(QList<qreal> headerOffsets READ headerOffsets NOTIFY headerOffsetsChanged)
    // The tab layout's pages, one per tab (role "name"); empty in the list layout.
    Q_PROPERTY(norvane::shell::RowListModel* tabPages READ tabPages CONSTANT)
    // The current profile's id, "" without one: the tab grids keep their positions under it.
    Q_PROPERTY(QString profileId READ profileId NOTIFY profileIdChanged BINDABLE bindableProfileId)
    Q_PROPERTY(bool testingAll READ testingAll NOTIFY testingAllChanged)
    // The view options by field name ("type", "sortType", "layout", "cardType", "iconStyle"):
    // the member name stored.
    Q_PROPERTY(QVariantMap style READ style NOTIFY styleChanged)

public:
    enum class CardType { Expand, Shrink, Min };
    Q_ENUM(CardType)

    // What the page asks of the app; the root fills it from the app controller.
    struct Actions {
        std::function<void(const QString&)> updateCurrentGroupName;
        std::function<QCoro::Task<>(QList<core::Proxy>, std::optional<QString>)> testProxiesDelay;
        // A group's new choice for the core; the root debounces it.
        std::function<void(const QString&, const QString&)> changeProxyDebounced;
        // One node's test, not waited for.
        std::function<void(const core::Proxy&, const std::optional<QString>&)> testProxyDelay;
        // The transient message; none: the app's message layer.
        std::function<void(const QString&)> showMessage;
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

    [[nodiscard]] bool isTabLayout() const { return m_isTabLayout.value(); }
    [[nodiscard]] QBindable<bool> bindableIsTabLayout() { return &m_isTabLayout; }
    [[nodiscard]] bool hasProviders() const { return m_hasProviders.value(); }
    [[nodiscard]] QBindable<bool> bindableHasProviders() { return &m_hasProviders; }
    [[nodiscard]] qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    [[nodiscard]] const LineHeights& lineHeights() const { return m_lines; }
    [[nodiscard]] qreal cardHeight() const;
    [[nodiscard]] qreal headerHeight() const { return ProxyCardLayout::headerHeight(m_lines); }
    [[nodiscard]] qreal bodyMediumHeight() const { return m_lines.bodyMedium; }
    [[nodiscard]] qreal bodySmallHeight() const { return m_lines.bodySmall; }
    [[nodiscard]] qreal labelSmallHeight() const { return m_lines.labelSmall; }
    [[nodiscard]] shell::RowListModel* listRows() { return &m_listRows; }
    [[nodiscard]] QList<qreal> headerOffsets() const { return m_headerOffsets; }
    [[nodiscard]] shell::RowListModel* tabPages() { return &m_tabPages; }
    [[nodiscard]] QString profileId() const { return m_profileId.value(); }
    [[nodiscard]] QBindable<QString> bindableProfileId() { return &m_profileId; }
    // The cards of one group, now and on every change, while the subscription lasts.
    [[nodiscard]] foundation::Subscription
    listenCells(const QString& group, std::function<void(const QList<ProxyCell>&)> onCells);
    // Scroll positions by storage key, kept for the life of the state (the app's).
    void keepOffset(const QString& key, double offset) { m_offsets.insert(key, offset); }
    [[nodiscard]] std::optional<double> keptOffset(const QString& key) const;
    // The tab of the current profile's current group; -1 when it has none.
    Q_INVOKABLE [[nodiscard]] int currentGroupTab() const;
    [[nodiscard]] bool testingAll() const { return m_testingAll; }
    [[nodiscard]] QVariantMap style() const;

    // A tap on a card: Selector, URLTest and Fallback groups store the choice (a second tap on
    // the stored node of a URLTest or Fallback group clears it) and ask the core for it; other
    // groups only say they cannot be selected.
    Q_INVOKABLE void selectProxy(const QString& groupName, const QString& proxyName);
    // A tap on a card's delay.
    Q_INVOKABLE void testProxy(const QString& groupName, const QString& proxyName);
    // The floating button: every distinct node of the current groups under the app's test
    // URL; a press while it runs does nothing.
    Q_INVOKABLE void testAllDelays();
    // Folds or unfolds a group of the list layout in the current profile.
    Q_INVOKABLE void toggleFold(const QString& groupName);
    // Where the list moves so the group's header is seen before folding; -1: it stays.
    Q_INVOKABLE [[nodiscard]] qreal revealTarget(const QString& groupName, qreal scrollTop,
                                                 qreal viewportHeight, qreal maxExtent) const;
    // The list offset that puts the group's selected row under the pinned header, clamped.
    Q_INVOKABLE [[nodiscard]] qreal locateInList(const QString& groupName, qreal maxExtent) const;
    // The current tab's grid offset of its selected row; -1 when the grid cannot scroll.
    Q_INVOKABLE [[nodiscard]] qreal locateInTab(qreal maxExtent) const;
    // The pinned header's group: the index-th header of the list (beyond the last: the first),
    // as {group, subtitle, icon, unfolded}; empty without groups.
    Q_INVOKABLE [[nodiscard]] QVariantMap headerRow(int index) const;
    // The menu's entries in order: "settings", then "providers" while there are providers, then
    // "iconConfiguration" in the list layout.
    Q_INVOKABLE [[nodiscard]] QStringList menuItems() const;
    // A view option: the field's member by name; an unknown name changes nothing.
    Q_INVOKABLE void setStyleOption(const QString& field, const QString& member);

Q_SIGNALS:
    void queryChanged();
    void columnsChanged();
    void cardTypeChanged();
    void tabNamesChanged();
    void currentTabChanged();
    void testingGroupsChanged();
    void isTabLayoutChanged();
    void hasProvidersChanged();
    void metricsChanged();
    void profileIdChanged();
    void headerOffsetsChanged();
    void testingAllChanged();
    void styleChanged();

private:
    [[nodiscard]] foundation::Clock& clock() const;
    void onTabs(const std::optional<ProxiesTabControllerState>& previous,
                const ProxiesTabControllerState& next);
    void report(int index);
    void setTesting(const QString& group, bool testing);
    void feedLayout();
    [[nodiscard]] std::optional<core::Group> groupNamed(const QString& name) const;
    void message(const QString& text) const;

    foundation::ContainerScope& m_scope;
    Actions m_actions;
    foundation::Clock* m_clock;
    shell::KeyedListModel<ProxiesGroupRow> m_groups;
    foundation::Subscription m_tabs;
    shell::KeyedListModel<ProxiesListRow> m_listRows;
    shell::KeyedListModel<QString> m_tabPages;
    foundation::Subscription m_layoutFeed;
    foundation::Subscription m_layoutWatch;
    foundation::Subscription m_styleWatch;
    QHash<QString, double> m_offsets;
    qreal m_textScale = 1.0;
    LineHeights m_lines;
    QList<qreal> m_headerOffsets;
    QList<ProxiesListRow> m_headerRows;
    bool m_testingAll = false;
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
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, bool, m_isTabLayout,
                               &ProxiesPageState::isTabLayoutChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, bool, m_hasProviders,
                               &ProxiesPageState::hasProvidersChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ProxiesPageState, QString, m_profileId,
                               &ProxiesPageState::profileIdChanged)
};

} // namespace norvane::screens
