#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace norvane::shell {

// The picker's layout in a box of w × h: a hue ring of width 20 from radius R to R + 20
// around the centre and, inside it, a square of saturation and brightness whose corners touch
// the circle of radius R − 8.
struct WheelGeometry {
    static constexpr double ringWidth = 20;
    static constexpr double gap = 8;
    static constexpr double cornerRadius = 4;

    QSizeF box;

    [[nodiscard]] QPointF centre() const { return {box.width() / 2, box.height() / 2}; }
    [[nodiscard]] double innerRadius() const;      // R
    [[nodiscard]] double ringCentreRadius() const; // R + 10
    [[nodiscard]] double squareHalfSide() const;   // s
    // Where a pointer at (dx, dy) from the centre lands (dy grows downwards).
    [[nodiscard]] bool inSquare(QPointF d) const;
    [[nodiscard]] bool onRing(QPointF d) const;
    // 0 to the right of the centre, growing clockwise on screen.
    [[nodiscard]] static double hueAt(QPointF d);
    // Saturation and brightness at (dx, dy), each clamped to 0..1.
    [[nodiscard]] std::pair<double, double> saturationBrightnessAt(QPointF d) const;
    [[nodiscard]] QPointF squareMarker(double saturation, double brightness) const;
    [[nodiscard]] QPointF hueMarker(double hue) const;
};

// Hue, saturation and brightness picked on a hue ring around a square. It edits `color`: every
// press or drag on the ring or the square writes a new, opaque colour at once. The
// markers start from the colour the picker has when it is created; later outside changes of
// `color` do not move them.
class ColorWheelPicker : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ColorWheelPicker)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal hue READ hue NOTIFY pickChanged)
    Q_PROPERTY(qreal saturation READ saturation NOTIFY pickChanged)
    Q_PROPERTY(qreal brightness READ brightness NOTIFY pickChanged)
    Q_PROPERTY(bool draggingSquare READ draggingSquare NOTIFY pickChanged)
    Q_PROPERTY(bool draggingRing READ draggingRing NOTIFY pickChanged)

public:
    explicit ColorWheelPicker(QQuickItem* parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal hue() const { return m_hue; }
    [[nodiscard]] qreal saturation() const { return m_saturation; }
    [[nodiscard]] qreal brightness() const { return m_brightness; }
    [[nodiscard]] bool draggingSquare() const { return m_dragSquare; }
    [[nodiscard]] bool draggingRing() const { return m_dragRing; }

    // The gesture in item coordinates; the mouse handlers call these.
    void dragStart(QPointF position);
    void dragUpdate(QPointF position);
    void dragEnd();

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void colorChanged();
    void pickChanged();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchUngrabEvent() override;

private:
    [[nodiscard]] WheelGeometry geometry() const { return {size()}; }
    void readPick();
    void write();
    void paintSquare(QPainter& painter, const WheelGeometry& g) const;
    void paintRing(QPainter& painter, const WheelGeometry& g) const;

    QColor m_color = Qt::white;
    bool m_picked = false; // hue, saturation and brightness read from the colour
    qreal m_hue = 0;
    qreal m_saturation = 0;
    qreal m_brightness = 1;
    bool m_dragSquare = false;
    bool m_dragRing = false;
    // The ring never changes for a size; kept like the square's layer for its hue.
    mutable QImage m_ringLayer;
    mutable QImage m_squareLayer;
    mutable qreal m_squareLayerHue = -1;
};

} // namespace norvane::shell
