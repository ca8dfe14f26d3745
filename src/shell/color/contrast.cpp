/*
 * Measures the contrast between tones and finds a tone with a wanted contrast. Tones are turned
 * into luminance Y, where the ratio formula can be solved directly, and the solution is turned
 * back into a tone. The Unsafe variants replace a failed search with the end of the range, so
 * their result may miss the ratio.
 */
#include "shell/color/contrast.h"

#include "shell/color/color_utils.h"

#include <algorithm>
#include <cmath>

namespace norvane::shell::color::contrast {

namespace {
double ratioOfYs(double y1, double y2) {
    const double lighterY = std::max(y1, y2);
    const double darkerY = lighterY == y2 ? y1 : y2;
    // With Y from 0 to 100 the ratio runs from 1 to 105 / 5 = 21.
    return (lighterY + 5.0) / (darkerY + 5.0);
}
} // namespace

double ratioOfTones(double toneA, double toneB) {
    toneA = clampDouble(0.0, 100.0, toneA);
    toneB = clampDouble(0.0, 100.0, toneB);
    return ratioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

double lighter(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > 0.04)
        return -1;
    // Rounding to 8-bit channels can cost a little contrast: aim slightly beyond.
    const double value = lstarFromY(lightY) + 0.4;
    // Tone 50 at ratio 4.5 needs a Y of about 100.4, which lies above tone 100, so the search
    // fails.
    if (value < 0 || value > 100)
        return -1;
    return value;
}

double darker(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    // This can turn negative and still pass the ratio test; the range check on the tone is what
    // rejects it.
    const double darkY = ((lightY + 5.0) / ratio) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > 0.04)
        return -1;
    const double value = lstarFromY(darkY) - 0.4;
    if (value < 0 || value > 100)
        return -1;
    return value;
}

double lighterUnsafe(double tone, double ratio) {
    const double safe = lighter(tone, ratio);
    return safe < 0.0 ? 100.0 : safe;
}

double darkerUnsafe(double tone, double ratio) {
    const double safe = darker(tone, ratio);
    return safe < 0.0 ? 0.0 : safe;
}

} // namespace norvane::shell::color::contrast
