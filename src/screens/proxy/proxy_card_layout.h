#pragma once

#include "core/payload/proxy_records.h"
#include "foundation/settings/proxies_style.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>

// The geometry of the proxies page's two layouts. Every card of a layout has one height, fixed
// by its type, and every item of the list layout has a known extent, so any offset is computed
// without measuring.
namespace norvane::screens {

// The one-line heights of the theme's text styles that the card and header heights follow.
struct LineHeights {
    double titleMedium = 0;
    double bodyMedium = 0;
    double bodySmall = 0;
    double labelSmall = 0;

    bool operator==(const LineHeights&) const = default;
};
BOOST_DESCRIBE_STRUCT(LineHeights, (), (titleMedium, bodyMedium, bodySmall, labelSmall))

namespace ProxyCardLayout {
inline constexpr double gap = 8;
inline constexpr double listInset = 16;
inline constexpr double gridTopInset = 16;
inline constexpr double gridBottomInset = 96;

[[nodiscard]] double cardHeight(foundation::ProxyCardType type, const LineHeights& lines);
// A group header: title, 20 of padding, 4 between the lines, body.
[[nodiscard]] double headerHeight(const LineHeights& lines);
} // namespace ProxyCardLayout

// The offset of the row that holds `index` from the top of the first card row: the first row
// gives -8, so adding the 8 above the first row lands on the row itself.
[[nodiscard]] double rowOffset(qsizetype index, int columns, double cardHeight);
// rowOffset of the first node named `selected` (none, or no such node: the first row).
[[nodiscard]] double scrollOffsetFor(const std::optional<QString>& selected,
                                     const QList<core::Proxy>& nodes, int columns,
                                     double cardHeight);

// Where folding a group moves the list so that its header is seen: none when the header is
// wholly inside the viewport; else its top, or, for a header below, so that its bottom sits 24
// above the viewport's bottom; clamped to [0, maxExtent].
[[nodiscard]] std::optional<double> revealTarget(double headerTop, double headerHeight,
                                                 double scrollTop, double viewportHeight,
                                                 double maxExtent);

// One item of the list layout: a group's header, a gap, or a row of up to `columns` cards.
struct ProxiesListItem {
    enum class Kind { header, gap, row };
    BOOST_DESCRIBE_NESTED_ENUM(Kind, header, gap, row)
    Kind kind = Kind::gap;
    QString key;
    QString group;
    double extent = 0;
    // Rows: the first node's position in the group's list and how many follow.
    qsizetype first = 0;
    qsizetype count = 0;

    bool operator==(const ProxiesListItem&) const = default;
};

struct ProxiesListPlan {
    QList<ProxiesListItem> items;
    // The running extent before each header, in group order.
    QList<double> headerOffsets;
};

// For each group: its header and a gap; when unfolded, its nodes in rows of `columns`, a gap
// after each row.
[[nodiscard]] ProxiesListPlan planList(const QList<core::Group>& groups,
                                       const QList<bool>& unfolded, int columns,
                                       double headerHeight, double cardHeight);

} // namespace norvane::screens
