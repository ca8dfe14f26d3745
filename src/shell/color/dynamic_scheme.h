#pragma once

#include "shell/color/tonal_palette.h"

#include "foundation/settings/theme_props.h"

namespace norvane::shell::color {

// The variants are those the theme settings store.
using SchemeVariant = foundation::ColorSchemeVariant;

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
