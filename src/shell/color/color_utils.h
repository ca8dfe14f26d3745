#pragma once

#include <QtGlobal>
#include <array>

// Colour arithmetic shared by the colour-scheme generator: sRGB, linear RGB, CIE XYZ, L*a*b*.
// Colours are 32-bit ARGB (alpha in bits 24-31). Linear components run from 0 to 100.
namespace norvane::shell::color {

using Argb = quint32;
using Vec3 = std::array<double, 3>;

[[nodiscard]] constexpr Argb argbFromRgb(int r, int g, int b) {
    return 0xFF000000u | (quint32(r & 255) << 16) | (quint32(g & 255) << 8) | quint32(b & 255);
}
[[nodiscard]] constexpr int alphaOf(Argb argb) {
    return int((argb >> 24) & 255);
}
[[nodiscard]] constexpr int redOf(Argb argb) {
    return int((argb >> 16) & 255);
}
[[nodiscard]] constexpr int greenOf(Argb argb) {
    return int((argb >> 8) & 255);
}
[[nodiscard]] constexpr int blueOf(Argb argb) {
    return int(argb & 255);
}

// 0..255 channel to linear 0..100, and back with rounding and clamping.
[[nodiscard]] double linearized(int channel);
// The same for a channel given as 0..1 (also between 8-bit steps).
[[nodiscard]] double linearizedUnit(double normalized);
[[nodiscard]] int delinearized(double linear);

[[nodiscard]] Argb argbFromLinrgb(const Vec3& linrgb);
[[nodiscard]] Argb argbFromXyz(double x, double y, double z);
[[nodiscard]] Vec3 xyzFromArgb(Argb argb);
[[nodiscard]] Vec3 labFromArgb(Argb argb);

// L* (perceptual lightness, 0..100) and relative luminance Y (0..100).
[[nodiscard]] double lstarFromArgb(Argb argb);
[[nodiscard]] double yFromLstar(double lstar);
[[nodiscard]] double lstarFromY(double y);
[[nodiscard]] Argb argbFromLstar(double lstar);

[[nodiscard]] Vec3 matrixMultiply(const Vec3& row, const std::array<Vec3, 3>& matrix);
[[nodiscard]] double sanitizeDegrees(double degrees);
[[nodiscard]] int sanitizeDegrees(int degrees);
[[nodiscard]] double clampDouble(double low, double high, double value);
[[nodiscard]] double lerp(double start, double stop, double amount);
[[nodiscard]] double signum(double value);

inline constexpr Vec3 whitePointD65{95.047, 100.0, 108.883};

} // namespace norvane::shell::color
