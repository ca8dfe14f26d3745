/*
 * Converts colours between packed sRGB, linear RGB, XYZ and lightness, with the small numeric
 * helpers this needs. Leaving sRGB, channels are linearized and then multiplied into XYZ; on the
 * way back the inverse matrix comes first and delinearized last, where clamping forces
 * out-of-gamut values into 0 to 255. Lightness depends on Y alone, so L* and Y convert directly
 * into each other.
 */
#include "shell/color/color_utils.h"

#include <algorithm>
#include <cmath>

namespace norvane::shell::color {

namespace {
constexpr std::array<Vec3, 3> srgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
constexpr std::array<Vec3, 3> xyzToSrgb{{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// At this threshold both branches of labF give 6/29, so the curve has no jump; labInvf compares
// the cubed value with the same limit.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t) {
    return t > labEpsilon ? std::cbrt(t) : (labKappa * t + 16.0) / 116.0;
}
double labInvf(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > labEpsilon ? ft3 : (116.0 * ft - 16.0) / labKappa;
}
} // namespace

double linearized(int channel) {
    return linearizedUnit(channel / 255.0);
}

double linearizedUnit(double normalized) {
    // 0.040449936 / 12.92 is 0.0031308, the limit in delinearized, so both directions change
    // formula at the same colour.
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear) {
    const double normalized = linear / 100.0;
    // Negative input takes the linear branch, which keeps std::pow away from a negative base; the
    // clamp then makes it 0.
    const double value = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::round(value * 255.0)), 0, 255);
}

Argb argbFromLinrgb(const Vec3& linrgb) {
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Argb argbFromXyz(double x, double y, double z) {
    const Vec3 lin = matrixMultiply({x, y, z}, xyzToSrgb);
    return argbFromLinrgb(lin);
}

Vec3 xyzFromArgb(Argb argb) {
    return matrixMultiply(
        {linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb))}, srgbToXyz);
}

Vec3 labFromArgb(Argb argb) {
    const Vec3 xyz = xyzFromArgb(argb);
    const double fx = labF(xyz[0] / whitePointD65[0]);
    const double fy = labF(xyz[1] / whitePointD65[1]);
    const double fz = labF(xyz[2] / whitePointD65[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double lstarFromArgb(Argb argb) {
    return 116.0 * labF(xyzFromArgb(argb)[1] / 100.0) - 16.0;
}

// Tone 50 gives (66 / 116)^3 = 0.184, so Y is about 18.4.
double yFromLstar(double lstar) {
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

Argb argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

// Each component is the dot product of the vector with one row of the matrix.
Vec3 matrixMultiply(const Vec3& row, const std::array<Vec3, 3>& m) {
    return {row[0] * m[0][0] + row[1] * m[0][1] + row[2] * m[0][2],
            row[0] * m[1][0] + row[1] * m[1][1] + row[2] * m[1][2],
            row[0] * m[2][0] + row[1] * m[2][1] + row[2] * m[2][2]};
}

double sanitizeDegrees(double degrees) {
    // std::fmod keeps the sign of its input, so -50 stays -50 and needs one more turn to become
    // 310.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

int sanitizeDegrees(int degrees) {
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

double clampDouble(double low, double high, double value) {
    return value < low ? low : (value > high ? high : value);
}

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

double signum(double value) {
    return value < 0 ? -1.0 : (value == 0 ? 0.0 : 1.0);
}

} // namespace norvane::shell::color
