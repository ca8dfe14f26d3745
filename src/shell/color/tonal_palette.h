#pragma once

#include "shell/color/hct.h"

namespace norvane::shell::color {

// All tones of one hue and chroma. The key colour is the palette's most representative member:
// the requested chroma at the tone nearest 50 that reaches it.
class TonalPalette {
public:
    TonalPalette() = default;
    [[nodiscard]] static TonalPalette fromHueAndChroma(double hue, double chroma);
    [[nodiscard]] static TonalPalette fromHct(const Hct& hct);

    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double chroma() const { return m_chroma; }
    [[nodiscard]] const Hct& keyColor() const { return m_keyColor; }

    [[nodiscard]] Argb tone(double tone) const { return solveHct(m_hue, m_chroma, tone); }
    [[nodiscard]] Hct hct(double tone) const { return Hct::from(m_hue, m_chroma, tone); }

private:
    TonalPalette(double hue, double chroma, Hct keyColor)
        : m_hue(hue), m_chroma(chroma), m_keyColor(keyColor) {}

    double m_hue = 0;
    double m_chroma = 0;
    Hct m_keyColor;
};

} // namespace norvane::shell::color
