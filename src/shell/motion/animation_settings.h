#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::shell {

// A cubic Bézier easing from (0, 0) to (1, 1) through two control points.
struct CubicCurve {
    double x1, y1, x2, y2;
};

// Control points in the form of Easing.BezierSpline: each segment as c1, c2, end (x, y pairs),
// the last end being (1, 1).
[[nodiscard]] QVariantList bezierSpline(const CubicCurve& curve);
// The two-segment fast-ease-in, slow-ease-out curve of the page transition.
[[nodiscard]] QVariantList fastOutSlowInSpline();
// The curve mirrored through (0.5, 0.5): t -> 1 - f(1 - t).
[[nodiscard]] QVariantList flippedSpline(const QVariantList& spline);

// The durations, ranges and curves that the app's self-animating views share.
class AnimationSettings final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(AnimationSettings)
    Q_PROPERTY(QVariantList easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QVariantList easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QVariantList easeInOutBack READ easeInOutBack CONSTANT)
    Q_PROPERTY(QVariantList pageEnter READ pageEnter CONSTANT)
    Q_PROPERTY(QVariantList pageBelowForward READ pageBelowForward CONSTANT)
    Q_PROPERTY(QVariantList edgeShadowBackward READ edgeShadowBackward CONSTANT)
    Q_PROPERTY(int pageDuration MEMBER pageDuration CONSTANT)
    Q_PROPERTY(int connectSwitchDuration MEMBER connectSwitchDuration CONSTANT)
    Q_PROPERTY(int connectPulseDuration MEMBER connectPulseDuration CONSTANT)
    Q_PROPERTY(QList<qreal> connectRingScales READ connectRingScales CONSTANT)
    Q_PROPERTY(int paymentFadeDuration MEMBER paymentFadeDuration CONSTANT)
    Q_PROPERTY(int paymentPulseDuration MEMBER paymentPulseDuration CONSTANT)
    Q_PROPERTY(qreal paymentPulseFrom MEMBER paymentPulseFrom CONSTANT)
    Q_PROPERTY(qreal paymentPulseTo MEMBER paymentPulseTo CONSTANT)
    Q_PROPERTY(int carouselSlideDuration MEMBER carouselSlideDuration CONSTANT)
    Q_PROPERTY(int fadeInDuration MEMBER fadeInDuration CONSTANT)
    Q_PROPERTY(int bubbleDuration MEMBER bubbleDuration CONSTANT)
    Q_PROPERTY(qreal bubbleOffset MEMBER bubbleOffset CONSTANT)
    Q_PROPERTY(int noticeFadeDuration MEMBER noticeFadeDuration CONSTANT)
    Q_PROPERTY(int shrinkDuration MEMBER shrinkDuration CONSTANT)

public:
    static constexpr CubicCurve easeInOutCurve{0.42, 0.0, 0.58, 1.0};
    static constexpr CubicCurve easeOutCurve{0.0, 0.0, 0.58, 1.0};
    static constexpr CubicCurve easeInOutBackCurve{0.68, -0.55, 0.265, 1.55};
    static constexpr CubicCurve pageBelowForwardCurve{0.35, 0.91, 0.33, 0.97};
    // Played while the page animation runs backwards. A transition that runs forwards in time
    // from the other end needs the flipped curve, which is the forward curve again: popping
    // uses pageEnter and pageBelowForward.
    static constexpr CubicCurve pageBelowBackwardCurve{0.67, 0.03, 0.65, 0.09};

    int pageDuration = 300;
    int connectSwitchDuration = 200;
    int connectPulseDuration = 1600;
    int paymentFadeDuration = 800;
    int paymentPulseDuration = 1200;
    qreal paymentPulseFrom = 0.8;
    qreal paymentPulseTo = 1.2;
    int carouselSlideDuration = 300;
    int fadeInDuration = 300;
    int bubbleDuration = 300;
    qreal bubbleOffset = 0.3; // of the bubble's width; negative for the other side's messages
    int noticeFadeDuration = 300;
    int shrinkDuration = 400;

    explicit AnimationSettings(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QVariantList easeInOut() { return bezierSpline(easeInOutCurve); }
    [[nodiscard]] static QVariantList easeOut() { return bezierSpline(easeOutCurve); }
    [[nodiscard]] static QVariantList easeInOutBack() { return bezierSpline(easeInOutBackCurve); }
    [[nodiscard]] static QVariantList pageEnter() { return fastOutSlowInSpline(); }
    [[nodiscard]] static QVariantList pageBelowForward() {
        return bezierSpline(pageBelowForwardCurve);
    }
    // The edge shadow has one curve; played backwards from the other end it is that curve
    // flipped, which is the page below's backward curve.
    [[nodiscard]] static QVariantList edgeShadowBackward() {
        return bezierSpline(pageBelowBackwardCurve);
    }
    // Maximum scales of the connect button's three rings (each from 1.0).
    [[nodiscard]] static QList<qreal> connectRingScales() { return {1.18, 1.35, 1.52}; }

    // The notice viewer's first page: the chosen index within the notices.
    Q_INVOKABLE static int noticeStartIndex(int chosen, int count);
};

} // namespace norvane::shell
