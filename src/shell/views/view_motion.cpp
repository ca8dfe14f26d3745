/*
 * Computes the views' animation values, either as clamped linear ramps or by sampling a Qt Bézier
 * easing curve.
 */
#include "shell/views/view_motion.h"

#include <QPointF>
#include <algorithm>

namespace norvane::shell {

QEasingCurve easingOf(const CubicCurve& c) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline starts at (0, 0) implicitly and has to end at (1, 1) to be a valid easing.
    curve.addCubicBezierSegment(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2), QPointF(1, 1));
    return curve;
}

double easeAt(const CubicCurve& c, double t) {
    return easingOf(c).valueForProgress(std::clamp(t, 0.0, 1.0));
}

double ViewMotionRules::entranceOpacity(double value) {
    return std::clamp(value / 0.3, 0.0, 1.0);
}

double ViewMotionRules::entranceScale(double value) {
    return 0.7 + 0.3 * easeAt(decelerate, value);
}

double ViewMotionRules::openContentOpacity(double progress) {
    // Progress 0.3 gives 0.5.
    return std::clamp((progress - 0.2) / 0.2, 0.0, 1.0);
}

double ViewMotionRules::expandTurns(double value) {
    return 0.5 * easeAt(standard, value);
}

} // namespace norvane::shell
