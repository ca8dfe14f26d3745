#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace norvane::system {

// The window's start-up size: the saved size held inside a share of the primary screen's work
// area, never below 320 x 240. The window keeps this size for the whole run.
struct WindowBounds {
    static constexpr double minWidth = 320;
    static constexpr double minHeight = 240;
    static constexpr double defaultWidth = 850;
    static constexpr double defaultHeight = 800;
    static constexpr double screenShare = 0.55;

    // A missing, non-finite or too small work area counts as 800 x 600 at the origin; a
    // non-finite saved value counts as its default. Never fails.
    [[nodiscard]] static QSizeF normalize(const std::optional<QRectF>& workArea, double savedWidth,
                                          double savedHeight);
};

} // namespace norvane::system
