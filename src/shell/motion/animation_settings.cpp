/*
 * Builds easing curves as flat lists of x, y pairs, mirrors them, and bounds a start page.
 */
#include "shell/motion/animation_settings.h"

#include <QPointF>
#include <algorithm>

namespace norvane::shell {

QVariantList bezierSpline(const CubicCurve& c) {
    return {c.x1, c.y1, c.x2, c.y2, 1.0, 1.0};
}

QVariantList fastOutSlowInSpline() {
    return {0.056, 0.024, 0.108, 0.3085, 0.198, 0.541, 0.3655, 1.0, 0.5465, 0.989, 1.0, 1.0};
}

QVariantList flippedSpline(const QVariantList& spline) {
    // Points of the curve from (0, 0): reflect each through (0.5, 0.5) and walk them backwards.
    QList<QPointF> points{{0, 0}};
    for (qsizetype i = 0; i + 1 < spline.size(); i += 2)
        points.append({spline[i].toDouble(), spline[i + 1].toDouble()});
    QVariantList out;
    // The last point is skipped because it reflects to the implied start (0, 0). Control points
    // (0.35, 0.91) and (0.33, 0.97) become (0.67, 0.03) and (0.65, 0.09), then (1, 1).
    for (qsizetype i = points.size() - 2; i >= 0; --i) {
        out.append(1.0 - points[i].x());
        out.append(1.0 - points[i].y());
    }
    return out;
}

int AnimationSettings::noticeStartIndex(int chosen, int count) {
    // A count of 0 gives -1 here, which max lifts to 0.
    return std::max(0, std::min(chosen, count - 1));
}

} // namespace norvane::shell
