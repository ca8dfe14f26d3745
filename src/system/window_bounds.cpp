/*
 * Works out a start-up window size that fits the screen, replacing unusable input with fixed
 * defaults.
 */
#include "system/window_bounds.h"

#include <algorithm>
#include <cmath>

namespace norvane::system {

namespace {
bool isUsable(const std::optional<QRectF>& area) {
    if (!area)
        return false;
    const double values[] = {area->left(), area->top(), area->width(), area->height()};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return area->width() >= WindowBounds::minWidth && area->height() >= WindowBounds::minHeight;
}
} // namespace

QSizeF WindowBounds::normalize(const std::optional<QRectF>& workArea, double savedWidth,
                               double savedHeight) {
    const QRectF area = isUsable(workArea) ? *workArea : QRectF(0, 0, 800, 600);
    // Raising the limit to the minimum keeps clamp's bounds in order. A 1920 wide area gives 1056,
    // so a saved 850 stays; a 400 wide one would give 220, so the limit becomes 320 and the width
    // is 320.
    const double widthLimit = std::max(minWidth, screenShare * area.width());
    const double heightLimit = std::max(minHeight, screenShare * area.height());
    const double wantedWidth = std::isfinite(savedWidth) ? savedWidth : defaultWidth;
    const double wantedHeight = std::isfinite(savedHeight) ? savedHeight : defaultHeight;
    return {std::clamp(wantedWidth, minWidth, widthLimit),
            std::clamp(wantedHeight, minHeight, heightLimit)};
}

} // namespace norvane::system
