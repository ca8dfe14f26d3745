#pragma once

#include "shell/color/hct.h"

#include <vector>

namespace norvane::shell::color {

// Warm and cool relations of one colour against every hue at its chroma and tone: the basis
// of complementary and analogous colours.
class TemperatureCache {
public:
    explicit TemperatureCache(const Hct& input);

    [[nodiscard]] Hct complement() const;
    [[nodiscard]] std::vector<Hct> analogous(int count, int divisions) const;

    // -0.5 (coolest) up to about 1.3: a function of L*a*b* hue and chroma.
    [[nodiscard]] static double rawTemperature(const Hct& color);

private:
    [[nodiscard]] double relativeTemperature(int hueIndex) const;

    Hct m_input;
    double m_inputTemp = 0;
    std::vector<Hct> m_byHue;      // whole hues 0..360 at the input's chroma and tone
    std::vector<double> m_hueTemp; // raw temperature of each m_byHue entry
    Hct m_coldest;
    Hct m_warmest;
    double m_coldestTemp = 0;
    double m_warmestTemp = 0;
};

// Yellow-greens that read as bile or rot at low tones are lifted to a lighter tone.
[[nodiscard]] bool isDisliked(const Hct& hct);
[[nodiscard]] Hct fixIfDisliked(const Hct& hct);

} // namespace norvane::shell::color
