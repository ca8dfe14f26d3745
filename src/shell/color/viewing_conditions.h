#pragma once

#include "shell/color/color_utils.h"

namespace norvane::shell::color {

// The CAM16 viewing environment: the values that depend only on the environment, computed once.
struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    Vec3 rgbD{};
    double fl = 0;
    double fLRoot = 0;
    double z = 0;

    // whitePoint in XYZ, adaptingLuminance in lux, backgroundLstar the L* of the surround,
    // surround 0 (dark) to 2 (average).
    [[nodiscard]] static ViewingConditions make(const Vec3& whitePoint, double adaptingLuminance,
                                                double backgroundLstar, double surround,
                                                bool discountingIlluminant);
    // sRGB-like: D65 white, 200/π·Y(50) lux, a mid-grey background, average surround.
    [[nodiscard]] static const ViewingConditions& standard();
};

} // namespace norvane::shell::color
