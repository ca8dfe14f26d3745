/*
 * Checks the rules and geometry behind the views by calling them directly, with no QML scene: card
 * colours, motion curves, the colour wheel's hit areas, popup placement, auto-scroll steps, text
 * overflow and star outlines. Several tests run a table whose rows hold an input and its expected
 * result, and the streamed text names the row that failed. ColorWheelPicker keeps state between
 * calls, so its tests depend on order: size and colour first, then dragStart, dragUpdate and
 * dragEnd.
 */
#include "shell/views/card_style.h"
#include "shell/views/color_wheel.h"
#include "shell/views/star_shape.h"
#include "shell/views/view_motion.h"
#include "shell/views/view_rules.h"

#include <QPolygonF>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace norvane::shell;
using color::SchemeRole;

TEST(CommonCardColors, FollowTypeSelectionAndInteraction) {
    struct Case {
        CommonCardType type;
        bool selected, active;
        // nullopt stands for a card without an outline, which is the case for filled cards in all
        // four states.
        std::optional<RoleColor> outline;
        RoleColor background;
    };
    const RoleColor primary{SchemeRole::primary};
    // All eight combinations of type, selected and active. Being active changes the outline of a
    // plain card and nothing on a filled one; the background depends on type and selection alone.
    // The second number of a RoleColor is an alpha out of 255, so 153 is 60 % and 204 is 80 %.
    const Case cases[] = {
        {CommonCardType::plain,
         false,
         false,
         RoleColor{SchemeRole::surfaceContainerHighest},
         {SchemeRole::surfaceContainerLow}},
        {CommonCardType::plain, true, false, primary, {SchemeRole::secondaryContainer}},
        {CommonCardType::plain,
         false,
         true,
         RoleColor{SchemeRole::primary, 153},
         {SchemeRole::surfaceContainerLow}},
        {CommonCardType::plain,
         true,
         true,
         RoleColor{SchemeRole::primary, 204},
         {SchemeRole::secondaryContainer}},
        {CommonCardType::filled, false, false, std::nullopt, {SchemeRole::surfaceContainerHigh}},
        {CommonCardType::filled, true, false, std::nullopt, {SchemeRole::secondaryContainer, 204}},
        {CommonCardType::filled, false, true, std::nullopt, {SchemeRole::surfaceContainerHigh}},
        {CommonCardType::filled, true, true, std::nullopt, {SchemeRole::secondaryContainer, 204}},
    };
    for (const auto& c : cases) {
        const CardColors colors = cardColors(c.type, c.selected, c.active);
        const std::string label =
            std::string(c.type == CommonCardType::plain ? "plain" : "filled") +
            (c.selected ? " selected" : "") + (c.active ? " active" : "");
        EXPECT_EQ(colors.outline, c.outline) << label;
        EXPECT_EQ(colors.background, c.background) << label;
        // The foreground follows the selection for both types. Its role alone is compared, not its
        // alpha.
        EXPECT_EQ(colors.foreground.role,
                  c.selected ? SchemeRole::onSecondaryContainer : SchemeRole::onSurfaceVariant)
            << label;
    }
}

TEST(ViewMotion, EntranceIsOpaqueFromThreeTenthsWhileStillGrowing) {
    struct Case {
        double value, opacity;
    };
    // Opacity is complete at 0.3, so 0.15 is halfway there and gives 0.5; later values stay at 1.
    for (const auto& c : {Case{0, 0}, Case{0.15, 0.5}, Case{0.3, 1}, Case{0.6, 1}, Case{1, 1}})
        EXPECT_NEAR(ViewMotionRules::entranceOpacity(c.value), c.opacity, 1e-9) << c.value;
    EXPECT_DOUBLE_EQ(ViewMotionRules::entranceScale(0), 0.7);
    EXPECT_LT(ViewMotionRules::entranceScale(0.3), 1.0);
    // Linear growth from 0.7 to 1 would give 0.7 + 0.3 × 0.3 = 0.79 here, which the 0.85 bound
    // rejects.
    EXPECT_GT(ViewMotionRules::entranceScale(0.3), 0.85); // the decelerating curve is well along
    EXPECT_NEAR(ViewMotionRules::entranceScale(1), 1.0, 1e-9);
    // The 300 ms ease-in-out run reaches 0.3 about 114 ms in.
    EXPECT_NEAR(easeAt(AnimationSettings::easeInOutCurve, 114.0 / 300), 0.3, 0.01);
}

TEST(ViewMotion, OpenedPageFadesInBetweenOneAndTwoFifths) {
    struct Case {
        double progress, opacity;
    };
    // Progress 0.3 lies halfway between 0.2 and 0.4, hence 0.5. Outside that span the opacity
    // holds at 0 or 1.
    for (const auto& c : {Case{0, 0}, Case{0.2, 0}, Case{0.3, 0.5}, Case{0.4, 1}, Case{1, 1}})
        EXPECT_NEAR(ViewMotionRules::openContentOpacity(c.progress), c.opacity, 1e-9) << c.progress;
    EXPECT_NEAR(ViewMotionRules::expandTurns(1), 0.5, 1e-9);
}

TEST(ColorWheelGeometry, RingAndSquareInABox) {
    // The shorter side decides: 200 gives an outer radius of 100, and a ring 20 wide leaves 80
    // inside with its centre line at 90. The square's corners stop 8 short of the ring, so its
    // half diagonal is 72 and its half side about 50.9.
    const WheelGeometry g{{300, 200}};
    EXPECT_DOUBLE_EQ(g.innerRadius(), 80);
    EXPECT_DOUBLE_EQ(g.ringCentreRadius(), 90);
    EXPECT_NEAR(g.squareHalfSide(), 72 / std::sqrt(2.0), 1e-9);
    struct Case {
        // An offset from the centre of the box, not a position in it.
        QPointF d;
        bool square, ring;
    };
    const double s = g.squareHalfSide();
    // The second row is a corner, about 71.3 from the centre. It is inside while {s, 0}, at only
    // 50.9, is not, which tells a square from a circle.
    const Case cases[] = {
        {{0, 0}, true, false},      {{s - 0.5, -(s - 0.5)}, true, false},
        {{s, 0}, false, false},  // the square's edge is outside it
        {{70, 0}, false, false}, // the gap between square and ring
        {{80, 0}, false, true},  // the ring's inner edge
        {{0, 100}, false, true}, // its outer edge
        {{0, 100.5}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g.inSquare(c.d), c.square) << c.d.x() << "," << c.d.y();
        EXPECT_EQ(g.onRing(c.d), c.ring) << c.d.x() << "," << c.d.y();
    }
    // Hue 0 is to the right, and as y grows downwards the angle runs clockwise on screen: 90 is
    // below the centre, 270 above it.
    EXPECT_DOUBLE_EQ(WheelGeometry::hueAt({90, 0}), 0);
    EXPECT_DOUBLE_EQ(WheelGeometry::hueAt({0, 90}), 90);
    EXPECT_DOUBLE_EQ(WheelGeometry::hueAt({-90, 0}), 180);
    EXPECT_DOUBLE_EQ(WheelGeometry::hueAt({0, -90}), 270);
    // The markers stand where a press would pick their values.
    const QPointF marker = g.squareMarker(0.25, 0.75) - g.centre();
    // A round trip. The marker functions return positions in the box, while the picking functions
    // take offsets, so the centre has to be subtracted in between.
    const auto [saturation, brightness] = g.saturationBrightnessAt(marker);
    EXPECT_NEAR(saturation, 0.25, 1e-9);
    EXPECT_NEAR(brightness, 0.75, 1e-9);
    EXPECT_NEAR(WheelGeometry::hueAt(g.hueMarker(135) - g.centre()), 135, 1e-9);

    // The palette's 250 × 250 box: the ring from radius 105 to 125, the square's half side
    // (125 − 28) / √2.
    const WheelGeometry palette{{250, 250}};
    const double q = 97 / std::sqrt(2.0);
    EXPECT_NEAR(palette.squareHalfSide(), q, 1e-9);
    // Both edges of the ring belong to it: 105 and 125 hit, 104.9 misses.
    const Case paletteCases[] = {
        {{q - 0.01, q - 0.01}, true, false},
        {{q, 0}, false, false},
        {{104.9, 0}, false, false},
        {{0, -105}, false, true},
        {{-125, 0}, false, true},
        {{88.4, 88.4}, false, false}, // radius 125.02: past the ring
    };
    for (const auto& c : paletteCases) {
        EXPECT_EQ(palette.inSquare(c.d), c.square) << c.d.x() << "," << c.d.y();
        EXPECT_EQ(palette.onRing(c.d), c.ring) << c.d.x() << "," << c.d.y();
    }
}

TEST(ColorWheelPicker, DragsPickOpaqueColoursOnTheRingOrTheSquare) {
    ColorWheelPicker picker;
    picker.setSize({300, 300});
    picker.setColor(QColor::fromHsvF(0.5f, 0.5f, 0.5f, 0.4f));
    const QPointF c(150, 150);
    // For a 300 box the outer radius is 150 and the ring 20 wide, so this is 140.
    const double ring = WheelGeometry{{300, 300}}.ringCentreRadius();

    picker.dragStart(c + QPointF(0, ring));
    EXPECT_TRUE(picker.draggingRing());
    EXPECT_NEAR(picker.hue(), 90, 1e-6);
    picker.dragUpdate(c + QPointF(ring, 0)); // anywhere: the angle decides
    EXPECT_NEAR(picker.hue(), 0, 1e-6);
    picker.dragEnd();
    EXPECT_FALSE(picker.draggingRing());
    // QColor stores its components in 16 bits, so the tolerance is wider than for the picker's own
    // hue.
    EXPECT_NEAR(picker.color().hsvHueF(), 0, 1e-3);
    EXPECT_EQ(picker.color().alpha(), 255); // a translucent start gives an opaque pick

    // Starting in the square and leaving it keeps setting saturation and brightness, clamped.
    picker.dragStart(c);
    EXPECT_TRUE(picker.draggingSquare());
    // Right and down: saturation grows to the right and brightness upwards, so this corner is 1
    // and 0, and the opposite one below is 0 and 1.
    picker.dragUpdate(c + QPointF(400, 400));
    EXPECT_DOUBLE_EQ(picker.saturation(), 1);
    EXPECT_DOUBLE_EQ(picker.brightness(), 0);
    picker.dragUpdate(c + QPointF(-400, -400));
    EXPECT_DOUBLE_EQ(picker.saturation(), 0);
    EXPECT_DOUBLE_EQ(picker.brightness(), 1);
    picker.dragEnd();
    EXPECT_EQ(picker.color().alpha(), 255); // a translucent start gives an opaque pick

    // A drag that starts in the gap changes nothing, even when it moves onto the ring.
    const QColor before = picker.color();
    // Radius 140 − 25 = 115 lies between the square's half side, (130 − 8) / √2 ≈ 86.3, and the
    // ring's inner edge at 130. The start of a drag decides what it moves, so reaching the ring
    // later has no effect.
    picker.dragStart(c + QPointF(ring - 25, 0));
    picker.dragUpdate(c + QPointF(0, ring));
    EXPECT_FALSE(picker.draggingRing());
    EXPECT_FALSE(picker.draggingSquare());
    EXPECT_EQ(picker.color(), before);
    // The colour is white by now, with saturation 0 and brightness 1, so the hue is read from the
    // picker itself.
    EXPECT_NEAR(picker.hue(), 0, 1e-6);
}

TEST(ColorWheelPicker, OutsideChangesDoNotMoveTheMarkers) {
    ColorWheelPicker picker;
    picker.setSize({300, 300});
    picker.setColor(QColor::fromHsvF(0.25f, 1, 1));
    picker.dragStart({150, 150}); // reads the colour it was created with
    picker.dragEnd();
    picker.setColor(QColor::fromHsvF(0.75f, 1, 1));
    // 0.25 of a turn is 90 degrees. Had the later colour been taken over, the hue would be 270.
    EXPECT_NEAR(picker.hue(), 90, 1e-3);
}

TEST(ViewRules, InsetPaddingDropsATopInsetOverHalfTheHeight) {
    // The margins run left, top, right, bottom. Half of 500 is 250: a top inset of 300 is dropped
    // to 0 rather than cut to the limit, while exactly 250 is kept.
    EXPECT_EQ(insetPadding({4, 300, 6, 8}, 500), QMarginsF(4, 0, 6, 8));
    EXPECT_EQ(insetPadding({4, 250, 6, 8}, 500), QMarginsF(4, 250, 6, 8));
}

TEST(ViewRules, AnchoredPopupStaysInsideItsHost) {
    const QSizeF host(800, 600), size(200, 150);
    struct Case {
        QPointF anchor, position;
    };
    // With a margin of 8 the position runs from 8 to host − size − 8: 800 − 200 − 8 = 592 across
    // and 600 − 150 − 8 = 442 down. For the oversized popup at the end that upper limit is
    // negative (800 − 900 − 8 = −108), so the lower limit has to win.
    const Case cases[] = {
        {{100, 50}, {100, 50}},
        {{700, 50}, {592, 50}},   // pushed back from the right edge
        {{100, 560}, {100, 442}}, // and from the bottom
        {{-20, -20}, {8, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anchoredPopupPosition(c.anchor, size, host, 8), c.position) << c.anchor.x();
    // A popup larger than its host keeps its top start corner in view.
    EXPECT_EQ(anchoredPopupPosition({300, 300}, {900, 700}, host, 8), QPointF(8, 8));
}

TEST(ViewRules, AutoScrollSteps) {
    struct Case {
        bool followed, follows, differ;
        AutoScrollStep step;
    };
    // Starting to follow takes precedence over differing items, as the second row shows. Differing
    // items count only when the list was following before and still is.
    const Case cases[] = {
        {false, true, false, AutoScrollStep::followStarted},
        {false, true, true, AutoScrollStep::followStarted},
        {true, true, true, AutoScrollStep::itemsChanged},
        {true, true, false, AutoScrollStep::none},
        {true, false, true, AutoScrollStep::none},
        {false, false, true, AutoScrollStep::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autoScrollStep(c.followed, c.follows, c.differ), c.step)
            << c.followed << c.follows << c.differ;
}

TEST(ViewRules, TextOverflowsOnlyWhenBothWidthsAreNumbers) {
    // The first argument is the room and the second the width the text needs; equal widths fit.
    // Unlimited room, given as infinity, is not an overflow either.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(textOverflows(100, 100));
    EXPECT_TRUE(textOverflows(99.5, 100));
    EXPECT_FALSE(textOverflows(nan, 100));
    EXPECT_FALSE(textOverflows(10, nan));
    EXPECT_FALSE(textOverflows(std::numeric_limits<double>::infinity(), 100));
}

namespace {
// The shoelace formula: the cross products of neighbouring corners add up to twice the signed
// area, and abs() removes the winding direction. For a unit square they are 0, 1, 1 and 0, so the
// area is 1. The modulo joins the last corner to the first; a polygon that repeats its first point
// merely adds a zero term.
double areaOf(const QPainterPath& path) {
    double area = 0;
    for (const QPolygonF& polygon : path.toFillPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
    }
    return std::abs(area) / 2;
}
} // namespace

TEST(StarShape, ValleysOnTheEdgesMakeAPolygon) {
    // Three points with the full inner ratio and no rounding: an equilateral triangle in the
    // unit circle (area 3√3/4), not a hexagon.
    StarParams triangle{3, 1.0, 0, 0, 0, 0};
    // The 2 × 2 box holds a circle of radius 1. The triangle's area is about 1.30; a hexagon in
    // the same circle would have 2.60, so the check tells them apart.
    EXPECT_NEAR(areaOf(starPath(triangle, {0, 0, 2, 2})), 3 * std::sqrt(3.0) / 4, 1e-6);
    // A squash of 1 stretches the star's bounds onto the box.
    triangle.squash = 1;
    // An equilateral triangle is not twice as wide as it is high, so it can touch all four sides
    // of a 200 × 100 box only when stretched.
    const QRectF bounds = starPath(triangle, {10, 20, 200, 100}).boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-6);
    EXPECT_NEAR(bounds.top(), 20, 1e-6);
    EXPECT_NEAR(bounds.width(), 200, 1e-6);
    EXPECT_NEAR(bounds.height(), 100, 1e-6);
    // Rounding takes area off the points.
    StarParams rounded{5, 0.8, 0.7, 0.1, 0, 0};
    StarParams sharp{5, 0.8, 0, 0, 0, 0};
    // The two stars differ in their third and fourth parameters alone, so the loss of area comes
    // from those.
    EXPECT_LT(areaOf(starPath(rounded, {0, 0, 2, 2})), areaOf(starPath(sharp, {0, 0, 2, 2})));
}
