/*
 * Computes the CAM16 appearance values of a colour. ARGB becomes XYZ, then three cone-like
 * responses, which are adapted to the viewing conditions and compressed; hue, lightness, chroma
 * and the uniform-space coordinates are derived from those. Results are comparable only under the
 * same viewing conditions, and fromArgb uses the standard ones.
 */
#include "shell/color/cam16.h"

#include <cmath>
#include <numbers>

namespace norvane::shell::color {

namespace {
constexpr double pi = std::numbers::pi;
}

Cam16 Cam16::fromArgb(Argb argb) {
    const Vec3 xyz = xyzFromArgb(argb);
    return fromXyz(xyz[0], xyz[1], xyz[2], ViewingConditions::standard());
}

Cam16 Cam16::fromXyz(double x, double y, double z, const ViewingConditions& vc) {
    // The weights of each row add up to 1, so X, Y and Z of 50 give 50 three times.
    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
    const double rD = vc.rgbD[0] * rC;
    const double gD = vc.rgbD[1] * gC;
    const double bD = vc.rgbD[2] * bC;
    // The power needs the absolute value, since a negative base with a fractional exponent gives
    // NaN; signum puts the sign back below.
    const double rAF = std::pow(vc.fl * std::abs(rD) / 100.0, 0.42);
    const double gAF = std::pow(vc.fl * std::abs(gD) / 100.0, 0.42);
    const double bAF = std::pow(vc.fl * std::abs(bD) / 100.0, 0.42);
    const double rA = signum(rD) * 400.0 * rAF / (rAF + 27.13);
    const double gA = signum(gD) * 400.0 * gAF / (gAF + 27.13);
    const double bA = signum(bD) * 400.0 * bAF / (bAF + 27.13);
    // Equal responses make a and b both 0, which leads to zero chroma: a grey.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    const double atanDegrees = std::atan2(b, a) * 180.0 / pi;
    // atan2 gives -180 to 180 degrees; -30 becomes 330.
    const double hue = atanDegrees < 0      ? atanDegrees + 360.0
                       : atanDegrees >= 360 ? atanDegrees - 360.0
                                            : atanDegrees;
    const double hueRadians = hue * pi / 180.0;
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double c = alpha * std::sqrt(j / 100.0);
    const double m = c * vc.fLRoot;
    // Equals 100 * sqrt(m / q) with the lightness cancelled out, so black causes no division by
    // zero.
    const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
    // Bends the lightness but keeps its ends: 0 stays 0, 50 becomes about 63 and 100 stays 100.
    const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
    // The values are positional and must follow the field order of Cam16; all are doubles, so a
    // swap would still compile.
    return Cam16{
        hue, c, j, q, m, s, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
}

} // namespace norvane::shell::color
