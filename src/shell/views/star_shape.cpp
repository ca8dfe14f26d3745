/*
 * Builds a star outline in two stages and fills it. unitStar lays out the corners around the
 * origin in a circle of radius 1, and starPath maps that path into the target box. Lengths stay
 * relative to the radius until then, so the box affects only the transform. StarShape computes the
 * path again from its current parameters and size at each paint.
 */
#include "shell/views/star_shape.h"

#include <QLineF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace norvane::shell {

namespace {
QPainterPath unitStar(const StarParams& p) {
    const int points = std::max(p.points, 2);
    const int count = points * 2;
    // cos(pi / points) is the distance from the centre to the middle of an edge of the regular
    // polygon, 0.5 for a triangle; five points at a ratio of 0.4 give about 0.32.
    const double valley =
        std::clamp(p.innerRadiusRatio, 0.0, 1.0) * std::cos(std::numbers::pi / points);
    QList<QPointF> vertices;
    for (int i = 0; i < count; ++i) {
        const double angle = (-90 + p.rotation + i * 180.0 / points) * std::numbers::pi / 180;
        const double r = i % 2 == 0 ? 1.0 : valley;
        vertices.append({r * std::cos(angle), r * std::sin(angle)});
    }
    // Each corner is cut at a distance along both of its edges and joined by a curve through
    // the corner.
    QList<QPointF> before, after;
    for (int i = 0; i < count; ++i) {
        const QPointF prev = vertices[(i + count - 1) % count];
        const QPointF here = vertices[i];
        const QPointF next = vertices[(i + 1) % count];
        const double rounding =
            std::clamp(i % 2 == 0 ? p.pointRounding : p.valleyRounding, 0.0, 1.0);
        // With half the shorter edge as the limit, the cuts from both ends of an edge can meet but
        // never cross.
        const double half = std::min(QLineF(prev, here).length(), QLineF(here, next).length()) / 2;
        const double cut = rounding * half;
        QLineF in(here, prev);
        QLineF out(here, next);
        in.setLength(cut);
        out.setLength(cut);
        before.append(in.p2());
        after.append(out.p2());
    }
    QPainterPath path;
    // Starting where the last corner's curve ends lets the loop draw the edge into corner 0 and
    // finish on its own starting point.
    path.moveTo(after[count - 1]);
    for (int i = 0; i < count; ++i) {
        path.lineTo(before[i]);
        path.quadTo(vertices[i], after[i]);
    }
    path.closeSubpath();
    return path;
}
} // namespace

QPainterPath starPath(const StarParams& params, const QRectF& box) {
    const QPainterPath unit = unitStar(params);
    const QRectF bounds = unit.boundingRect();
    if (bounds.isEmpty() || box.isEmpty())
        return {};
    // In proportion: the unit circle fitted into the shorter side, centred.
    const double side = std::min(box.width(), box.height()) / 2;
    // Points are scaled before they are moved: a 100 × 60 box gives a radius of 30 around its
    // centre.
    const QTransform kept =
        QTransform::fromTranslate(box.center().x(), box.center().y()).scale(side, side);
    // Stretched: the star's own bounds onto the box.
    const QTransform filled =
        QTransform::fromTranslate(box.left(), box.top())
            .scale(box.width() / bounds.width(), box.height() / bounds.height())
            .translate(-bounds.left(), -bounds.top());
    const double t = std::clamp(params.squash, 0.0, 1.0);
    // Neither transform rotates or shears, so blending scales and offsets is enough.
    const QTransform mixed(
        kept.m11() * (1 - t) + filled.m11() * t, 0, 0, kept.m22() * (1 - t) + filled.m22() * t,
        kept.dx() * (1 - t) + filled.dx() * t, kept.dy() * (1 - t) + filled.dy() * t);
    return mixed.map(unit);
}

StarShape::StarShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void StarShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(starPath(m_params, QRectF(QPointF(0, 0), size())), m_color);
}

} // namespace norvane::shell
