/*
 * Draws a hue ring around a saturation and brightness square and turns pointer positions on them
 * into a colour. The geometry works on offsets from the centre of the box and maps both ways, from
 * pointer to value and from value to marker. A press chooses the square or the ring, moves keep to
 * that choice until the drag ends, and each accepted position goes through write() to the colour
 * and its signals. Painting keeps the square and the ring as images and draws the markers anew.
 */
#include "shell/views/color_wheel.h"

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace norvane::shell {

double WheelGeometry::innerRadius() const {
    return std::min(box.width(), box.height()) / 2 - ringWidth;
}

double WheelGeometry::ringCentreRadius() const {
    return innerRadius() + ringWidth / 2;
}

double WheelGeometry::squareHalfSide() const {
    // A corner lies √2 half sides from the centre, hence the division. In a 200 × 200 box the
    // inner radius is 80 and the half side is 72 / 1.414, about 50.9.
    return (innerRadius() - gap) / std::numbers::sqrt2;
}

bool WheelGeometry::inSquare(QPointF d) const {
    const double s = squareHalfSide();
    // In a box too small for a square s is zero or negative and this is false, so a press there
    // never reaches the divisions by s.
    return std::abs(d.x()) < s && std::abs(d.y()) < s;
}

bool WheelGeometry::onRing(QPointF d) const {
    const double distance = std::hypot(d.x(), d.y());
    const double r = innerRadius();
    return r <= distance && distance <= r + ringWidth;
}

double WheelGeometry::hueAt(QPointF d) {
    // atan2 gives −180 to 180 degrees; the added turn makes it positive before fmod. Straight up,
    // (0, −1), gives −90 and so hue 270.
    return std::fmod(std::atan2(d.y(), d.x()) * 180 / std::numbers::pi + 360, 360.0);
}

std::pair<double, double> WheelGeometry::saturationBrightnessAt(QPointF d) const {
    // The offset −s..s maps to 0..1, with y reversed so that the top edge is full brightness. Past
    // the edge the value is clamped: x = 2s gives 1.5, which becomes 1.
    const double s = squareHalfSide();
    return {std::clamp(d.x() * 0.5 / s + 0.5, 0.0, 1.0),
            std::clamp(0.5 - d.y() * 0.5 / s, 0.0, 1.0)};
}

QPointF WheelGeometry::squareMarker(double saturation, double brightness) const {
    const double s = squareHalfSide();
    return centre() + QPointF((saturation - 0.5) * 2 * s, (0.5 - brightness) * 2 * s);
}

QPointF WheelGeometry::hueMarker(double hue) const {
    const double theta = (hue + 360) * std::numbers::pi / 180;
    return centre() + ringCentreRadius() * QPointF(std::cos(theta), std::sin(theta));
}

ColorWheelPicker::ColorWheelPicker(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
    setActiveFocusOnTab(true);
}

void ColorWheelPicker::setColor(const QColor& color) {
    // QColor also compares the colour spec, so an RGB colour and an HSV one that look alike still
    // count as different.
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void ColorWheelPicker::componentComplete() {
    // By now QML has assigned the initial `color`, so the pick is read from that and not from the
    // default white.
    QQuickPaintedItem::componentComplete();
    readPick();
}

void ColorWheelPicker::readPick() {
    // Reads once. dragStart() calls this too, for a picker that was not created by QML and never
    // got componentComplete().
    if (m_picked)
        return;
    m_picked = true;
    float h = 0, s = 0, v = 0;
    m_color.toHsv().getHsvF(&h, &s, &v);
    // A grey has no hue and getHsvF() reports −1 for it; hue 0 stands in.
    m_hue = h < 0 ? 0 : h * 360;
    m_saturation = s;
    m_brightness = v;
    Q_EMIT pickChanged();
}

void ColorWheelPicker::write() {
    // A picked colour is a seed colour: always opaque, whatever alpha the colour held before.
    setColor(QColor::fromHsvF(float(m_hue / 360), float(m_saturation), float(m_brightness), 1.0f));
    // Emitted even when setColor() found nothing new, because the drag flags set just before share
    // this signal.
    Q_EMIT pickChanged();
}

void ColorWheelPicker::dragStart(QPointF position) {
    readPick();
    const WheelGeometry g = geometry();
    const QPointF d = position - g.centre();
    if (g.inSquare(d)) {
        m_dragSquare = true;
        std::tie(m_saturation, m_brightness) = g.saturationBrightnessAt(d);
    } else if (g.onRing(d)) {
        m_dragRing = true;
        m_hue = WheelGeometry::hueAt(d);
    } else {
        dragEnd();
        return;
    }
    write();
}

void ColorWheelPicker::dragUpdate(QPointF position) {
    const WheelGeometry g = geometry();
    const QPointF d = position - g.centre();
    // The part chosen at the press stays in charge wherever the pointer goes: the square clamps to
    // its edges, and the ring looks only at the angle, not the distance.
    if (m_dragSquare) {
        m_dragRing = false;
        std::tie(m_saturation, m_brightness) = g.saturationBrightnessAt(d);
    } else if (m_dragRing) {
        m_dragSquare = false;
        m_hue = WheelGeometry::hueAt(d);
    } else {
        dragEnd();
        return;
    }
    write();
}

void ColorWheelPicker::dragEnd() {
    // A release and a lost grab may both end one gesture; only the call that clears a flag emits.
    if (!m_dragSquare && !m_dragRing)
        return;
    m_dragSquare = false;
    m_dragRing = false;
    Q_EMIT pickChanged();
}

void ColorWheelPicker::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    dragStart(event->position());
    event->accept();
}

void ColorWheelPicker::mouseMoveEvent(QMouseEvent* event) {
    dragUpdate(event->position());
}

void ColorWheelPicker::mouseReleaseEvent(QMouseEvent*) {
    dragEnd();
}

// When another item takes the grab no release follows, and without this the drag flags would stay
// set.
void ColorWheelPicker::mouseUngrabEvent() {
    dragEnd();
}

void ColorWheelPicker::touchUngrabEvent() {
    dragEnd();
}

namespace {
QImage layerImage(QSizeF size, qreal ratio) {
    // Sized in device pixels but painted in item coordinates: 100 × 100 at ratio 2 makes a 200 ×
    // 200 image.
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void strokeMarker(QPainter& painter, QPointF at, double radius) {
    painter.setBrush(Qt::NoBrush);
    // The black ring is 5 wide and the white one over it 3, which leaves a dark edge of 1 on both
    // sides, visible on light and dark colours.
    painter.setPen(QPen(Qt::black, 5));
    painter.drawEllipse(at, radius, radius);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(at, radius, radius);
}
} // namespace

void ColorWheelPicker::paintSquare(QPainter& painter, const WheelGeometry& g) const {
    const double s = g.squareHalfSide();
    if (s <= 0)
        return;
    const QRectF square(g.centre() - QPointF(s, s), g.centre() + QPointF(s, s));
    QPainterPath path;
    path.addRoundedRect(square, WheelGeometry::cornerRadius, WheelGeometry::cornerRadius);
    // White to the pure hue gives saturation at full brightness; black over it, with alpha rising
    // from 0 to 255 downwards, then scales brightness to 0.
    QLinearGradient across(square.topLeft(), square.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsvF(float(m_hue / 360), 1, 1));
    painter.fillPath(path, across);
    QLinearGradient down(square.topLeft(), square.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillPath(path, down);
}

void ColorWheelPicker::paintRing(QPainter& painter, const WheelGeometry& g) const {
    const double e = g.ringCentreRadius();
    if (e <= 0)
        return;
    const QRectF circle(g.centre() - QPointF(e, e), g.centre() + QPointF(e, e));
    // One-degree arcs, each 1.5 degrees long, so that neighbours overlap. Screen angles grow
    // clockwise; the painter's grow counter-clockwise.
    for (int j = 0; j < 360; ++j) {
        painter.setPen(QPen(QColor::fromHsvF(float(j / 360.0), 1, 1), WheelGeometry::ringWidth,
                            Qt::SolidLine, Qt::FlatCap));
        // drawArc() counts in sixteenths of a degree: j = 90 starts at −1432 and spans 24.
        painter.drawArc(circle, int(std::lround(-(j - 0.5) * 16)), int(std::lround(1.5 * 16)));
    }
}

void ColorWheelPicker::paint(QPainter* painter) {
    const WheelGeometry g = geometry();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (g.box * ratio).toSize();
    // Comparing device pixels also rebuilds the layer when the pixel ratio changes. The stored hue
    // starts at −1, which no pick has.
    if (m_squareLayer.size() != pixels || m_squareLayerHue != m_hue) {
        m_squareLayer = layerImage(g.box, ratio);
        QPainter layer(&m_squareLayer);
        layer.setRenderHint(QPainter::Antialiasing);
        paintSquare(layer, g);
        m_squareLayerHue = m_hue;
    }
    if (m_ringLayer.size() != pixels) {
        m_ringLayer = layerImage(g.box, ratio);
        QPainter layer(&m_ringLayer);
        layer.setRenderHint(QPainter::Antialiasing);
        paintRing(layer, g);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(QPointF(0, 0), m_squareLayer);
    strokeMarker(*painter, g.squareMarker(m_saturation, m_brightness), 12);
    // Drawn after the square's marker, which reaches past the inner radius at the corners and is
    // covered there by the ring.
    painter->drawImage(QPointF(0, 0), m_ringLayer);
    strokeMarker(*painter, g.hueMarker(m_hue), 14);
}

} // namespace norvane::shell
