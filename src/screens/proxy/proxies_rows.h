#pragma once

#include "core/payload/proxy_records.h"
#include "screens/proxy/proxies_view_state.h"
#include "screens/proxy/proxy_card_layout.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <boost/describe/class.hpp>
#include <optional>

// What every proxy card and group header of the proxies page shows, computed per group from the
// groups, the stored selections and the delay map, so that a new delay changes the one card
// (and the one row of the list) that shows it.
namespace norvane::screens {

struct ProxyCell {
    QString group;
    core::GroupType groupType = core::GroupType::Selector;
    std::optional<QString> testUrl;
    core::Proxy proxy;
    // The type, or for a member that is a group what it is on ("URLTest(HK 01)").
    QString desc;
    std::optional<int> delay;
    // The group is on this node.
    bool selected = false;
    // URLTest and Fallback groups: the node is the stored choice.
    bool marked = false;

    [[nodiscard]] QString key() const { return group + u'.' + proxy.name; }
    [[nodiscard]] QVariantMap toMap() const;
    bool operator==(const ProxyCell&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxyCell, (),
                      (group, groupType, testUrl, proxy, desc, delay, selected, marked))

// Selector, URLTest and Fallback groups take a choice from a tap on a card.
[[nodiscard]] bool isSelectable(core::GroupType type);

// One item of the list layout with what it shows.
struct ProxiesListRow {
    ProxiesListItem item;
    core::GroupType groupType = core::GroupType::Selector;
    // The type name, then " · " and the node the group is on when there is one.
    QString subtitle;
    QString icon;
    bool unfolded = false;
    QList<ProxyCell> cells;

    bool operator==(const ProxiesListRow&) const = default;
};

struct ProxiesListRows {
    QList<ProxiesListRow> rows;
    QList<double> headerOffsets;

    bool operator==(const ProxiesListRows&) const = default;
};

// The first value of the icon map whose key, as a regular expression, matches somewhere in the
// name; a key that is no valid expression matches nothing; no match: the group's own icon.
[[nodiscard]] QString groupIcon(const foundation::OrderedMap<QString, QString>& iconMap,
                                const core::Group& group);

// The cards of one group of the page's (filtered, sorted) groups; empty for no such group.
extern const ProviderFamily<DerivedProvider<QList<ProxyCell>>, QString> proxyCellsProvider;
// The list layout's items at the given card and header heights.
extern const ProviderFamily<DerivedProvider<ProxiesListRows>, LineHeights> proxiesListRowsProvider;

} // namespace norvane::screens
