/*
 * Checks the layout arithmetic of the proxy screen on plain values, with no widget built. Card and
 * header heights are derived from four text line heights, and the scroll functions turn a node or
 * a header position into an offset. The two parameterised suites read both their inputs and the
 * expected number from a case struct. The plan test then feeds header and card heights of 66 and
 * 84, the values the first test works out, into the flattened item list. Last comes the choice of
 * a group's icon by pattern.
 */
#include "screens/proxy/proxies_rows.h"
#include "screens/proxy/proxy_card_layout.h"

#include "app/state/proxy_samples.h"
#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::test;
using core::GroupType;
using foundation::ProxyCardType;
using screens::ProxiesListItem;
using Kind = screens::ProxiesListItem::Kind;

namespace {

// Round numbers so that the sums read at a glance.
const screens::LineHeights lines{
    .titleMedium = 22, .bodyMedium = 20, .bodySmall = 16, .labelSmall = 14};

TEST(ProxyCardLayout, HeightsFollowTheTextLines) {
    // base = 2 x 20 + 16 + 16 + 8 + 4 = 84
    EXPECT_EQ(screens::ProxyCardLayout::cardHeight(ProxyCardType::expand, lines), 84 + 14 + 6);
    // Shrink is the bare base height. Expand adds a labelSmall line and 6 to it, and min drops one
    // bodyMedium line.
    EXPECT_EQ(screens::ProxyCardLayout::cardHeight(ProxyCardType::shrink, lines), 84);
    EXPECT_EQ(screens::ProxyCardLayout::cardHeight(ProxyCardType::min, lines), 84 - 20);
    EXPECT_EQ(screens::ProxyCardLayout::headerHeight(lines), 22 + 20 + 4 + 20);
}

struct OffsetCase {
    const char* selected; // nullptr: nothing selected
    int columns;
    double cardHeight;
    double offset;
};

class ScrollOffsetFor : public ::testing::TestWithParam<OffsetCase> {};

// The expected offsets fit row * (cardHeight + 8) - 8, with row = index / columns rounded down.
// For "f" that is 5 / 2 = 2, so 2 * 68 - 8 = 128, and row 0 gives -8.
TEST_P(ScrollOffsetFor, PlacesTheSelectedRow) {
    const QList<core::Proxy> nodes{node("a"), node("b"), node("c"), node("d"),
                                   node("e"), node("f"), node("g")};
    const OffsetCase& c = GetParam();
    const std::optional<QString> selected =
        c.selected ? std::optional<QString>(QString::fromLatin1(c.selected)) : std::nullopt;
    EXPECT_EQ(screens::scrollOffsetFor(selected, nodes, c.columns, c.cardHeight), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollOffsetFor,
    ::testing::Values(OffsetCase{"a", 2, 60, -8},         // the first row
                      OffsetCase{"b", 2, 60, -8},         // still the first row
                      OffsetCase{"f", 2, 60, 2 * 60 + 8}, // index 5: the third row, 128
                      OffsetCase{"g", 3, 50, 2 * 50 + 8}, // index 6 of 3 columns
                      OffsetCase{"zz", 2, 60, -8},        // no such node: index 0
                      OffsetCase{nullptr, 2, 60, -8}));

struct RevealCase {
    const char* name;
    double headerTop;
    double scrollTop;
    double maxExtent;
    double target; // -1: the list stays
};

class RevealTarget : public ::testing::TestWithParam<RevealCase> {};

TEST_P(RevealTarget, BringsTheHeaderIntoView) {
    // Headers 60 high in a viewport 400 high.
    const RevealCase& c = GetParam();
    // An empty result means no scrolling is needed. It is mapped to -1, which no case uses as a
    // real target.
    EXPECT_EQ(screens::revealTarget(c.headerTop, 60, c.scrollTop, 400, c.maxExtent).value_or(-1),
              c.target)
        << c.name;
}

// A header below the viewport's end is aligned to the bottom with 24 to spare, one above the top
// is aligned to the top. In the last case 1900 + 60 - 400 + 24 = 1584 exceeds the extent, so 1500
// is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RevealTarget,
    ::testing::Values(RevealCase{"wholly visible", 100, 0, 2000, -1},
                      RevealCase{"wholly above: its top", 100, 500, 2000, 100},
                      RevealCase{"wholly below: bottom 24 above the viewport's end", 1000, 0, 2000,
                                 1000 + 60 - 400 + 24},
                      RevealCase{"cut at the top, mostly above", 480, 500, 2000, 480},
                      RevealCase{"cut at the bottom", 380, 0, 2000, 380 + 60 - 400 + 24},
                      RevealCase{"clamped to the extent", 1900, 0, 1500, 1500}));

TEST(ProxiesListPlan, RowsFillColumnsAndHeadersRecordTheirOffsets) {
    const QList<core::Group> groups{
        groupOf("A", GroupType::Selector, {node("1"), node("2"), node("3"), node("4"), node("5")}),
        groupOf("B", GroupType::Selector, {node("6")}),
        groupOf("C", GroupType::URLTest, {node("7")})};
    // The flags go by group position: A and C are open, B is folded and yields only its header and
    // a gap. With two columns the five nodes of A split into rows of 2, 2 and 1.
    const screens::ProxiesListPlan plan = screens::planList(groups, {true, false, true}, 2, 66, 84);

    QList<Kind> kinds;
    QList<qsizetype> counts;
    for (const ProxiesListItem& item : plan.items) {
        kinds << item.kind;
        if (item.kind == Kind::row)
            counts << item.count;
    }
    EXPECT_EQ(kinds, (QList<Kind>{Kind::header, Kind::gap, Kind::row, Kind::gap, Kind::row,
                                  Kind::gap, Kind::row, Kind::gap, // A: 5 nodes in 3 rows
                                  Kind::header, Kind::gap,         // B folded
                                  Kind::header, Kind::gap, Kind::row, Kind::gap}));
    EXPECT_EQ(counts, (QList<qsizetype>{2, 2, 1, 1})); // the short row keeps its share empty
    // A: header 66 + gap 8 + three rows of 84 + 8; B: 66 + 8.
    EXPECT_EQ(plan.headerOffsets, (QList<double>{0, 66 + 8 + 3 * (84 + 8), 66 + 8 + 3 * 92 + 74}));
    // A set drops duplicates, so equal sizes prove that no two items share a key.
    QSet<QString> keys;
    for (const ProxiesListItem& item : plan.items)
        keys.insert(item.key);
    EXPECT_EQ(keys.size(), plan.items.size());
}

TEST(GroupIcon, TheFirstMatchingValidPatternWins) {
    foundation::OrderedMap<QString, QString> map;
    // The unclosed parenthesis makes this an invalid expression. It stands first in the ordered
    // map, so the lookup has to skip it and go on rather than stop there.
    map.insert(QStringLiteral("(HK"), QStringLiteral("broken"));
    map.insert(QStringLiteral("^Media"), QStringLiteral("media"));
    map.insert(QStringLiteral("HK|Hong"), QStringLiteral("hk"));
    core::Group group = groupOf("Auto HK", GroupType::URLTest, {});
    group.icon = QStringLiteral("own");
    EXPECT_EQ(screens::groupIcon(map, group), QStringLiteral("hk"));
    // No pattern matches this name, so the group's own icon is the fallback.
    group.name = QStringLiteral("Elsewhere");
    EXPECT_EQ(screens::groupIcon(map, group), QStringLiteral("own"));
}

} // namespace
