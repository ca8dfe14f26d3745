#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace norvane::shell {

class ColorExt final {
public:
    // Lowers the HSL lightness by amount / 100, alpha kept; below 1 % the colour is returned
    // as it is, above 100 % it is opaque black.
    [[nodiscard]] static QColor darken(const QColor& color, double amount = 10);
    // The colour at 80 % (alpha 204).
    [[nodiscard]] static QColor withAlpha80(const QColor& color);
};

// "#RRGGBB" is opaque; other lengths are read as ARGB as they stand ("80FF0000" is half red,
// "FFFFF" has alpha 0). Every "#" is dropped. Not hexadecimal, empty or none: none.
[[nodiscard]] std::optional<QColor> parseHexColor(const std::optional<QString>& text);

} // namespace norvane::shell
