/*
 * Derives the constants of a CAM16 viewing environment, so that colour conversions need not repeat
 * the work. make computes them in dependency order, from white point and surround to the
 * achromatic response of white, and standard holds one shared result.
 */
#include "shell/color/viewing_conditions.h"

#include <cmath>
#include <numbers>

namespace norvane::shell::color {

ViewingConditions ViewingConditions::make(const Vec3& whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant) {
    // A black background would make n zero, and nbb divides by a power of n.
    backgroundLstar = std::max(0.1, backgroundLstar);
    const double x = whitePoint[0], y = whitePoint[1], zz = whitePoint[2];
    const double rW = x * 0.401288 + y * 0.650173 + zz * -0.051461;
    const double gW = x * -0.250268 + y * 1.204414 + zz * 0.045854;
    const double bW = x * -0.002079 + y * 0.048952 + zz * 0.953127;
    // Surround 0, 1 and 2 give f = 0.8, 0.9 and 1.0, and c = 0.525, 0.59 and 0.69; the two lerps
    // meet at 0.9.
    const double f = 0.8 + surround / 10.0;
    const double c =
        f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = discountingIlluminant
                   ? 1.0
                   : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = clampDouble(0.0, 1.0, d);
    // d blends between no correction, a factor of 1, and full adaptation to the white, 100 / rW.
    const Vec3 rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                    d * (100.0 / bW) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = yFromLstar(backgroundLstar) / whitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    const Vec3 factors{std::pow(fl * rgbD[0] * rW / 100.0, 0.42),
                       std::pow(fl * rgbD[1] * gW / 100.0, 0.42),
                       std::pow(fl * rgbD[2] * bW / 100.0, 0.42)};
    const Vec3 rgbA{400.0 * factors[0] / (factors[0] + 27.13),
                    400.0 * factors[1] / (factors[1] + 27.13),
                    400.0 * factors[2] / (factors[2] + 27.13)};
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // The values are matched to the fields by position and are nearly all doubles, so a swap would
    // still compile. nbb fills ncb as well, and f becomes nc.
    return ViewingConditions{n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

const ViewingConditions& ViewingConditions::standard() {
    // Computed on first use, with an adapting luminance of about 11.7.
    static const ViewingConditions conditions = make(
        whitePointD65, (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}

} // namespace norvane::shell::color
