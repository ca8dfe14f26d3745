/*
 * Derives the palettes of a scheme from one source colour. The variant decides how the source's
 * hue is turned and how much chroma each palette gets; only fidelity and content also use the
 * source's chroma, so in the others a dull and a vivid source of equal hue give the same palettes.
 * Brightness and contrast level are just stored here and take effect when roles are given their
 * tones.
 */
#include "shell/color/dynamic_scheme.h"

#include "shell/color/temperature_cache.h"

#include <algorithm>
#include <array>

namespace norvane::shell::color {

namespace {

// Rotates the source hue by the amount of the hue range it falls in (ranges are open at both
// ends; a hue on a boundary keeps its value).
double rotatedHue(double sourceHue, const std::array<double, 9>& hues,
                  const std::array<double, 9>& rotations) {
    // Range i uses rotations[i], so the ninth rotation is never read. With the vibrant secondary
    // table, hue 50 lies between 41 and 61 and turns by 15 to 65.
    for (size_t i = 0; i + 1 < hues.size(); ++i) {
        if (hues[i] < sourceHue && sourceHue < hues[i + 1])
            return sanitizeDegrees(sourceHue + rotations[i]);
    }
    return sourceHue;
}

} // namespace

DynamicScheme DynamicScheme::make(const Hct& source, SchemeVariant variant, bool isDark,
                                  double contrastLevel) {
    using P = TonalPalette;
    const double hue = source.hue();
    const double chroma = source.chroma();
    DynamicScheme s;
    s.source = source;
    s.variant = variant;
    s.isDark = isDark;
    s.contrastLevel = contrastLevel;
    // The error palette is the same for each variant and ignores the source.
    s.error = P::fromHueAndChroma(25.0, 84.0);
    // There is no default case: a new variant without a case here would keep the five palettes of
    // a default-constructed scheme.
    switch (variant) {
    case SchemeVariant::tonalSpot:
        s.primary = P::fromHueAndChroma(hue, 36.0);
        s.secondary = P::fromHueAndChroma(hue, 16.0);
        s.tertiary = P::fromHueAndChroma(sanitizeDegrees(hue + 60.0), 24.0);
        s.neutral = P::fromHueAndChroma(hue, 6.0);
        s.neutralVariant = P::fromHueAndChroma(hue, 8.0);
        break;
    case SchemeVariant::fidelity:
    case SchemeVariant::content: {
        s.primary = P::fromHueAndChroma(hue, chroma);
        // The two terms are equal at chroma 64. Below it halving wins, so 40 gives 20 rather than
        // 8; above it the subtraction wins, so 80 gives 48. The result cannot go negative.
        s.secondary = P::fromHueAndChroma(hue, std::max(chroma - 32.0, chroma * 0.5));
        const TemperatureCache temperatures(source);
        // Index 2 needs analogous to return at least three colours.
        const Hct tertiary = variant == SchemeVariant::fidelity ? temperatures.complement()
                                                                : temperatures.analogous(3, 6)[2];
        s.tertiary = P::fromHct(fixIfDisliked(tertiary));
        // The surfaces keep a trace of the source: chroma 48 gives 6 here and 10 for the variant
        // palette.
        s.neutral = P::fromHueAndChroma(hue, chroma / 8.0);
        s.neutralVariant = P::fromHueAndChroma(hue, chroma / 8.0 + 4.0);
        break;
    }
    case SchemeVariant::monochrome:
        // Zero chroma makes these palettes grey whatever the hue; the error palette keeps its
        // colour.
        s.primary = s.secondary = s.tertiary = s.neutral = s.neutralVariant =
            P::fromHueAndChroma(hue, 0.0);
        break;
    case SchemeVariant::neutral:
        s.primary = P::fromHueAndChroma(hue, 12.0);
        s.secondary = P::fromHueAndChroma(hue, 8.0);
        s.tertiary = P::fromHueAndChroma(hue, 16.0);
        s.neutral = P::fromHueAndChroma(hue, 2.0);
        s.neutralVariant = P::fromHueAndChroma(hue, 2.0);
        break;
    case SchemeVariant::vibrant: {
        constexpr std::array<double, 9> hues{0, 41, 61, 101, 131, 181, 251, 301, 360};
        constexpr std::array<double, 9> secondary{18, 15, 10, 12, 15, 18, 15, 12, 12};
        constexpr std::array<double, 9> tertiary{35, 30, 20, 25, 30, 35, 30, 25, 25};
        // This is more chroma than sRGB colours can hold, so it asks for the most vivid palette of
        // the hue.
        s.primary = P::fromHueAndChroma(hue, 200.0);
        s.secondary = P::fromHueAndChroma(rotatedHue(hue, hues, secondary), 24.0);
        s.tertiary = P::fromHueAndChroma(rotatedHue(hue, hues, tertiary), 32.0);
        s.neutral = P::fromHueAndChroma(hue, 10.0);
        s.neutralVariant = P::fromHueAndChroma(hue, 12.0);
        break;
    }
    case SchemeVariant::expressive: {
        constexpr std::array<double, 9> hues{0, 21, 51, 121, 151, 191, 271, 321, 360};
        constexpr std::array<double, 9> secondary{45, 95, 45, 20, 45, 90, 45, 45, 45};
        constexpr std::array<double, 9> tertiary{120, 120, 20, 45, 20, 15, 20, 120, 120};
        s.primary = P::fromHueAndChroma(sanitizeDegrees(hue + 240.0), 40.0);
        s.secondary = P::fromHueAndChroma(rotatedHue(hue, hues, secondary), 24.0);
        // Hue 350 falls in the range from 321 to 360 and turns by 120 to 470, which wraps to 110.
        s.tertiary = P::fromHueAndChroma(rotatedHue(hue, hues, tertiary), 32.0);
        s.neutral = P::fromHueAndChroma(sanitizeDegrees(hue + 15.0), 8.0);
        s.neutralVariant = P::fromHueAndChroma(sanitizeDegrees(hue + 15.0), 12.0);
        break;
    }
    case SchemeVariant::rainbow:
        s.primary = P::fromHueAndChroma(hue, 48.0);
        s.secondary = P::fromHueAndChroma(hue, 16.0);
        s.tertiary = P::fromHueAndChroma(sanitizeDegrees(hue + 60.0), 24.0);
        s.neutral = P::fromHueAndChroma(hue, 0.0);
        s.neutralVariant = P::fromHueAndChroma(hue, 0.0);
        break;
    case SchemeVariant::fruitSalad:
        // The difference can be negative, as for hue 20, where -30 wraps to 330. The source's own
        // hue goes to the tertiary palette instead.
        s.primary = P::fromHueAndChroma(sanitizeDegrees(hue - 50.0), 48.0);
        s.secondary = P::fromHueAndChroma(sanitizeDegrees(hue - 50.0), 36.0);
        s.tertiary = P::fromHueAndChroma(hue, 36.0);
        s.neutral = P::fromHueAndChroma(hue, 10.0);
        s.neutralVariant = P::fromHueAndChroma(hue, 16.0);
        break;
    }
    return s;
}

} // namespace norvane::shell::color
