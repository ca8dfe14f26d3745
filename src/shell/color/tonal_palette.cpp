#include "shell/color/tonal_palette.h"

#include <cmath>
#include <map>

namespace norvane::shell::color {

namespace {

// Binary search over whole tones for the key colour: the chroma a hue can reach rises to a peak
// and falls again, so the search follows the slope towards the peak when chroma is short.
Hct findKeyColor(double hue, double requestedChroma) {
    constexpr int pivotTone = 50;
    constexpr double epsilon = 0.01;
    std::map<int, double> cache;
    auto maxChroma = [&](int tone) {
        auto it = cache.find(tone);
        if (it == cache.end())
            it = cache.emplace(tone, Hct::from(hue, 200.0, tone).chroma()).first;
        return it->second;
    };
    int lowerTone = 0, upperTone = 100;
    while (lowerTone < upperTone) {
        const int midTone = (lowerTone + upperTone) / 2;
        const bool isAscending = maxChroma(midTone) < maxChroma(midTone + 1);
        const bool sufficientChroma = maxChroma(midTone) >= requestedChroma - epsilon;
        if (sufficientChroma) {
            // Both halves hold an answer: keep the one nearer the pivot.
            if (std::abs(lowerTone - pivotTone) < std::abs(upperTone - pivotTone)) {
                upperTone = midTone;
            } else {
                if (lowerTone == midTone)
                    return Hct::from(hue, requestedChroma, lowerTone);
                lowerTone = midTone;
            }
        } else if (isAscending) {
            lowerTone = midTone + 1;
        } else {
            upperTone = midTone; // the peak may be the mid tone itself
        }
    }
    return Hct::from(hue, requestedChroma, lowerTone);
}

} // namespace

TonalPalette TonalPalette::fromHueAndChroma(double hue, double chroma) {
    return TonalPalette(hue, chroma, findKeyColor(hue, chroma));
}

TonalPalette TonalPalette::fromHct(const Hct& hct) {
    return TonalPalette(hct.hue(), hct.chroma(), hct);
}

} // namespace norvane::shell::color
