#pragma once

#include "shell/color/color_utils.h"

namespace norvane::shell::color {

// Hue and chroma from CAM16, tone from L*: a colour space in which a tone difference predicts
// contrast and hue and chroma stay put when the tone changes.
class Hct {
public:
    Hct() = default;
    [[nodiscard]] static Hct fromArgb(Argb argb);
    // The sRGB colour nearest to the request: the tone and hue are kept, the chroma is cut to
    // what the gamut allows at that tone.
    [[nodiscard]] static Hct from(double hue, double chroma, double tone);

    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double chroma() const { return m_chroma; }
    [[nodiscard]] double tone() const { return m_tone; }
    [[nodiscard]] Argb toArgb() const { return m_argb; }

    bool operator==(const Hct& other) const { return m_argb == other.m_argb; }

private:
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    Argb m_argb = 0xFF000000u;
};

// Finds the sRGB colour with a given hue, chroma and tone: first by Newton steps on CAM16's J,
// then, when the request lies outside the gamut, by bisecting the hue along the tone's plane.
[[nodiscard]] Argb solveHct(double hueDegrees, double chroma, double lstar);

} // namespace norvane::shell::color
