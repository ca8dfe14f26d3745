/*
 * Turns line heights, a column count and group data into pixel offsets by plain arithmetic, with
 * no state kept between calls. A card height feeds rowOffset and scrollOffsetFor, which place a
 * node, and planList, which lays the groups out as headers, gaps and rows. The same column count
 * and card height must go into each of them, or the offsets no longer match the rows.
 */
#include "screens/proxy/proxy_card_layout.h"

#include <algorithm>
#include <cmath>

namespace norvane::screens {

double ProxyCardLayout::cardHeight(foundation::ProxyCardType type, const LineHeights& lines) {
    // With bodyMedium 20, bodySmall 16 and labelSmall 12 the base is 84: shrink gives 84, expand
    // 102, and min 64, as it drops one of the two bodyMedium lines.
    const double base = 2 * lines.bodyMedium + 16 + lines.bodySmall + 8 + 4;
    switch (type) {
    case foundation::ProxyCardType::expand:
        return base + lines.labelSmall + 6;
    case foundation::ProxyCardType::shrink:
        return base;
    case foundation::ProxyCardType::min:
        return base - lines.bodyMedium;
    }
    return base;
}

double ProxyCardLayout::headerHeight(const LineHeights& lines) {
    return lines.titleMedium + 20 + 4 + lines.bodyMedium;
}

double rowOffset(qsizetype index, int columns, double cardHeight) {
    // Integer division gives the row: with 3 columns, index 7 is in row 2, so at height 50 the
    // result is 2 * 50 + 8 = 108. A column count below 1 counts as 1, which keeps the division
    // defined.
    const auto rows = static_cast<double>(std::max<qsizetype>(index, 0) / std::max(columns, 1));
    return rows * cardHeight + (rows - 1) * ProxyCardLayout::gap;
}

double scrollOffsetFor(const std::optional<QString>& selected, const QList<core::Proxy>& nodes,
                       int columns, double cardHeight) {
    qsizetype index = 0;
    if (selected) {
        const auto found = std::find_if(nodes.cbegin(), nodes.cend(),
                                        [&](const core::Proxy& p) { return p.name == *selected; });
        if (found != nodes.cend())
            index = found - nodes.cbegin();
    }
    return rowOffset(index, columns, cardHeight);
}

std::optional<double> revealTarget(double headerTop, double headerHeight, double scrollTop,
                                   double viewportHeight, double maxExtent) {
    const double headerBottom = headerTop + headerHeight;
    const double bottom = scrollTop + viewportHeight;
    if (headerTop >= scrollTop && headerBottom <= bottom)
        return std::nullopt;
    double target = headerTop;
    // A header cut by the top edge keeps its top as the target. With the viewport at 100 to 500, a
    // header at 480 to 530 gives 530 - 400 + 24 = 154.
    if (headerBottom > scrollTop &&
        (headerTop >= bottom || std::abs(headerBottom - scrollTop) >= std::abs(bottom - headerTop)))
        target = headerBottom - viewportHeight + 24;
    // The upper bound is raised to 0 because std::clamp is undefined when it lies below the lower
    // one.
    return std::clamp(target, 0.0, std::max(maxExtent, 0.0));
}

ProxiesListPlan planList(const QList<core::Group>& groups, const QList<bool>& unfolded, int columns,
                         double headerHeight, double cardHeight) {
    using Kind = ProxiesListItem::Kind;
    columns = std::max(columns, 1);
    ProxiesListPlan plan;
    double extent = 0;
    const auto add = [&](ProxiesListItem item) {
        extent += item.extent;
        plan.items << std::move(item);
    };
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const core::Group& group = groups[g];
        // Taken before the header is added, so it is the header's own top.
        plan.headerOffsets << extent;
        add({Kind::header, group.name, group.name, headerHeight});
        add({Kind::gap, group.name + QStringLiteral("\x1fgap"), group.name, ProxyCardLayout::gap});
        // A list shorter than the groups reads as false past its end, so those groups are folded.
        if (!unfolded.value(g))
            continue;
        // Seven nodes in 3 columns give rows starting at 0, 3 and 6, with 3, 3 and 1 cards.
        for (qsizetype first = 0; first < group.all.size(); first += columns) {
            const QString row =
                group.name + QStringLiteral("\x1frow") + QString::number(first / columns);
            add({Kind::row, row, group.name, cardHeight, first,
                 std::min<qsizetype>(columns, group.all.size() - first)});
            add({Kind::gap, row + QStringLiteral("\x1fgap"), group.name, ProxyCardLayout::gap});
        }
    }
    return plan;
}

} // namespace norvane::screens
