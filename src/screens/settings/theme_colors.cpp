/*
 * Edits the theme's colour settings as plain values and does the arithmetic behind the page's
 * grid, hex text and greying. An edit works on its own copy of the settings and returns it, so
 * nothing is stored until the caller writes the result back. No state is kept between calls.
 */
#include "screens/settings/theme_colors.h"

#include "l10n/text_choosers.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cmath>

namespace norvane::screens::settings {

using foundation::defaultPrimaryColors;
using foundation::kDefaultPrimaryColor;

ThemeProps withSelectedColor(ThemeProps props, std::optional<qint64> color) {
    props.primaryColor = color;
    return props;
}

std::optional<ThemeProps> withAddedColor(ThemeProps props, qint64 color) {
    if (props.primaryColors.contains(color))
        return std::nullopt;
    props.primaryColors.append(color);
    return props;
}

ThemeProps withoutColor(ThemeProps props, qint64 color) {
    // Removal comes before the fallback check, so deleting a selected default colour that is
    // listed once leaves no selection instead of selecting it again.
    props.primaryColors.removeOne(color);
    if (props.primaryColor == color)
        props.primaryColor = props.primaryColors.contains(kDefaultPrimaryColor)
                                 ? std::optional<qint64>(kDefaultPrimaryColor)
                                 : std::nullopt;
    return props;
}

ThemeProps withDefaultColors(ThemeProps props) {
    props.primaryColor = kDefaultPrimaryColor;
    props.primaryColors = defaultPrimaryColors();
    props.schemeVariant = ColorSchemeVariant::tonalSpot;
    return props;
}

bool hasDefaultColors(const ThemeProps& props) {
    return props.primaryColor == kDefaultPrimaryColor &&
           props.primaryColors == defaultPrimaryColors();
}

QList<ColorSchemeVariant> schemeVariants() {
    QList<ColorSchemeVariant> out;
    // Order and content come from the enum's Boost.Describe description; an enumerator left out
    // there is missing from the picker.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<ColorSchemeVariant>>(
        [&](auto e) { out.append(e.value); });
    return out;
}

QString variantLabel(ColorSchemeVariant variant) {
    return l10n::schemeVariantLabel(
        QString::fromLatin1(boost::describe::enum_to_string(variant, "")));
}

ColorGrid colorGridFor(double width) {
    constexpr double gap = 16;
    // Width 400 begins five units of 96, so there are 5 columns; four gaps take 64 and each cell
    // is 336 / 5 = 67.2.
    const int columns = std::max(3, int(std::ceil(width / 96)));
    return {columns, (width - (columns - 1) * gap) / columns};
}

QString colorHexText(qint64 argb) {
    return u'#' + QStringLiteral("%1").arg(argb & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

QColor greyed(const QColor& color) {
    const double grey = 0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue() + 30;
    // Black gives 30; white gives 285, cut to 255.
    const int level = std::clamp(int(std::lround(grey)), 0, 255);
    return QColor(level, level, level, color.alpha());
}

QString scalePercentText(double scale) {
    // Rounding matters: 1.15 * 100 is just under 115 in a double, and truncation would read 114%.
    return QString::number(std::lround(scale * 100)) + u'%';
}

} // namespace norvane::screens::settings
