#pragma once

#include "shell/motion/animation_settings.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// The cubic Bézier easing for Qt's animations, and its value at progress t (0..1).
[[nodiscard]] QEasingCurve easingOf(const CubicCurve& curve);
[[nodiscard]] double easeAt(const CubicCurve& curve, double t);

// How the shared views move, as functions of their animation value.
struct ViewMotionRules {
    static constexpr CubicCurve decelerate{0.0, 0.0, 0.2, 1.0};
    static constexpr CubicCurve standard{0.4, 0.0, 0.2, 1.0};

    // The fade-and-scale entrance: opaque from 0.3 on, growing from 0.7 to 1.
    [[nodiscard]] static double entranceOpacity(double value);
    [[nodiscard]] static double entranceScale(double value);
    // The opened page of a container transform: hidden for the first 20 %, fading in over the
    // next 20 %, opaque for the rest.
    [[nodiscard]] static double openContentOpacity(double progress);
    // The expand arrow: half a turn along the standard curve.
    [[nodiscard]] static double expandTurns(double value);
};

// The same for QML.
class ViewMotion final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(ViewMotion)
    Q_PROPERTY(QVariantList decelerate READ decelerate CONSTANT)
    Q_PROPERTY(QVariantList standard READ standard CONSTANT)
    // The pop-in switcher's curves: in overshoots at its end, out pulls back before leaving.
    Q_PROPERTY(QVariantList popIn READ popIn CONSTANT)
    Q_PROPERTY(QVariantList popOut READ popOut CONSTANT)

public:
    explicit ViewMotion(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QVariantList decelerate() {
        return bezierSpline(ViewMotionRules::decelerate);
    }
    [[nodiscard]] static QVariantList standard() { return bezierSpline(ViewMotionRules::standard); }
    [[nodiscard]] static QVariantList popIn() { return bezierSpline({0.175, 0.885, 0.32, 1.275}); }
    [[nodiscard]] static QVariantList popOut() { return bezierSpline({0.6, -0.28, 0.735, 0.045}); }

    Q_INVOKABLE static qreal entranceOpacity(qreal value) {
        return ViewMotionRules::entranceOpacity(value);
    }
    Q_INVOKABLE static qreal entranceScale(qreal value) {
        return ViewMotionRules::entranceScale(value);
    }
    Q_INVOKABLE static qreal openContentOpacity(qreal progress) {
        return ViewMotionRules::openContentOpacity(progress);
    }
    Q_INVOKABLE static qreal expandTurns(qreal value) {
        return ViewMotionRules::expandTurns(value);
    }
};

} // namespace norvane::shell
