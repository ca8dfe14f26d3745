#pragma once

#include "foundation/records/json_codec.h"

#include <QList>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::foundation {

enum class AppThemeMode { system, light, dark };
BOOST_DESCRIBE_ENUM(AppThemeMode, system, light, dark)

enum class ColorSchemeVariant {
    tonalSpot,
    fidelity,
    monochrome,
    neutral,
    vibrant,
    expressive,
    content,
    rainbow,
    fruitSalad
};
BOOST_DESCRIBE_ENUM(ColorSchemeVariant, tonalSpot, fidelity, monochrome, neutral, vibrant,
                    expressive, content, rainbow, fruitSalad)

struct TextScale {
    bool enable = false;
    double scale = 1.0;

    bool operator==(const TextScale&) const = default;
};
BOOST_DESCRIBE_STRUCT(TextScale, (), (enable, scale))

inline constexpr qint64 kDefaultPrimaryColor = 0xFFD8C0C3;

// The built-in palette offered on the theme page (ARGB).
[[nodiscard]] QList<qint64> defaultPrimaryColors();

// Colours are ARGB held in integers. The member defaults are those of a stored object with
// keys missing; defaultTheme() is what a missing or damaged theme section gives.
struct ThemeProps {
    std::optional<qint64> primaryColor;
    QList<qint64> primaryColors = defaultPrimaryColors();
    AppThemeMode themeMode = AppThemeMode::system;
    ColorSchemeVariant schemeVariant = ColorSchemeVariant::content;
    bool pureBlack = false;
    TextScale textScale;

    [[nodiscard]] static ThemeProps defaultTheme() {
        ThemeProps theme;
        theme.primaryColor = kDefaultPrimaryColor;
        return theme;
    }

    bool operator==(const ThemeProps&) const = default;
};
BOOST_DESCRIBE_STRUCT(ThemeProps, (),
                      (primaryColor, primaryColors, themeMode, schemeVariant, pureBlack, textScale))

} // namespace norvane::foundation
