#pragma once

#include "foundation/settings/theme_props.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The seed colours of the theme page: which one is selected, the user's list, the variant, and
// the grid they are laid out in. Every edit returns a copy with only the fields named changed.
namespace norvane::screens::settings {

using foundation::ColorSchemeVariant;
using foundation::ThemeProps;

// The no-colour entry is none.
[[nodiscard]] ThemeProps withSelectedColor(ThemeProps props, std::optional<qint64> color);

// None when the colour is already in the list (same ARGB value): nothing changes.
[[nodiscard]] std::optional<ThemeProps> withAddedColor(ThemeProps props, qint64 color);

// The first occurrence goes; a selected colour that goes gives way to the default colour when
// that is still listed, else to none.
[[nodiscard]] ThemeProps withoutColor(ThemeProps props, qint64 color);

// The default colour, the seven default colours and the tonal-spot variant.
[[nodiscard]] ThemeProps withDefaultColors(ThemeProps props);

// The default colour selected and the default list in its order; the variant takes no part.
[[nodiscard]] bool hasDefaultColors(const ThemeProps& props);

// The variants in the order the picker lists them, and their labels.
[[nodiscard]] QList<ColorSchemeVariant> schemeVariants();
[[nodiscard]] QString variantLabel(ColorSchemeVariant variant);

// Square cells 16 apart in a width: at least three columns, one more per 96 units begun.
struct ColorGrid {
    int columns = 3;
    double cellSide = 0;
};
[[nodiscard]] ColorGrid colorGridFor(double width);

// "#" and red, green and blue as two upper-case hexadecimal digits each; alpha is not shown.
[[nodiscard]] QString colorHexText(qint64 argb);

// The grey filter of a control that takes no input: red, green and blue each become
// 0.2126 R + 0.7152 G + 0.0722 B + 30 (clamped to 255); alpha stays.
[[nodiscard]] QColor greyed(const QColor& color);

// The text scale as a whole per cent: 1.15 reads "115%".
[[nodiscard]] QString scalePercentText(double scale);

} // namespace norvane::screens::settings
