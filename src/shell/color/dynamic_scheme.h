#pragma once

#include "shell/color/tonal_palette.h"

#include <boost/describe/enum.hpp>

namespace norvane::shell::color {

// The generator's variants in the order the theme settings offer them.
enum class SchemeVariant {
    tonalSpot,
    fidelity,
    monochrome,
    neutral,
    vibrant,
    expressive,
    content,
    rainbow,
    fruitSalad,
};
BOOST_DESCRIBE_ENUM(SchemeVariant, tonalSpot, fidelity, monochrome, neutral, vibrant, expressive,
                    content, rainbow, fruitSalad)

// The palettes one seed gives under one variant, for one brightness; the roles read tones
// from them.
struct DynamicScheme {
    Hct source;
    SchemeVariant variant = SchemeVariant::tonalSpot;
    bool isDark = false;
    double contrastLevel = 0.0;
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    [[nodiscard]] static DynamicScheme make(const Hct& source, SchemeVariant variant, bool isDark,
                                            double contrastLevel = 0.0);
};

} // namespace norvane::shell::color
