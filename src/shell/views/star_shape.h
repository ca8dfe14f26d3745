#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace norvane::shell {

// A star whose points alternate between the outer radius and the valley radius.
struct StarParams {
    int points = 5;
    // Of the outer radius, where 1 puts the valleys on the edges of the regular polygon (so
    // three points with a ratio of 1 make a triangle).
    double innerRadiusRatio = 0.4;
    double pointRounding = 0;  // 0..1 of half the shorter edge at each point
    double valleyRounding = 0; // the same at each valley
    double rotation = 0;       // degrees, clockwise; the first point is straight up
    double squash = 0;         // 0: kept in proportion inside the box, 1: stretched to fill it
};

// The outline of the star inside `box`.
[[nodiscard]] QPainterPath starPath(const StarParams& params, const QRectF& box);

// The star filled with a colour, without an outline.
class StarShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(StarShape)
    Q_PROPERTY(int points READ points WRITE setPoints NOTIFY shapeChanged)
    Q_PROPERTY(
        qreal innerRadiusRatio READ innerRadiusRatio WRITE setInnerRadiusRatio NOTIFY shapeChanged)
    Q_PROPERTY(qreal pointRounding READ pointRounding WRITE setPointRounding NOTIFY shapeChanged)
    Q_PROPERTY(qreal valleyRounding READ valleyRounding WRITE setValleyRounding NOTIFY shapeChanged)
    Q_PROPERTY(qreal starRotation READ starRotation WRITE setStarRotation NOTIFY shapeChanged)
    Q_PROPERTY(qreal squash READ squash WRITE setSquash NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

public:
    explicit StarShape(QQuickItem* parent = nullptr);

    [[nodiscard]] int points() const { return m_params.points; }
    void setPoints(int points) { change(m_params.points, points); }
    [[nodiscard]] qreal innerRadiusRatio() const { return m_params.innerRadiusRatio; }
    void setInnerRadiusRatio(qreal ratio) { change(m_params.innerRadiusRatio, ratio); }
    [[nodiscard]] qreal pointRounding() const { return m_params.pointRounding; }
    void setPointRounding(qreal rounding) { change(m_params.pointRounding, rounding); }
    [[nodiscard]] qreal valleyRounding() const { return m_params.valleyRounding; }
    void setValleyRounding(qreal rounding) { change(m_params.valleyRounding, rounding); }
    [[nodiscard]] qreal starRotation() const { return m_params.rotation; }
    void setStarRotation(qreal degrees) { change(m_params.rotation, degrees); }
    [[nodiscard]] qreal squash() const { return m_params.squash; }
    void setSquash(qreal squash) { change(m_params.squash, squash); }
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color) { change(m_color, color); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    template <typename T, typename U> void change(T& field, const U& value) {
        if (field == T(value))
            return;
        field = T(value);
        Q_EMIT shapeChanged();
        update();
    }

    StarParams m_params;
    QColor m_color = Qt::transparent;
};

} // namespace norvane::shell
