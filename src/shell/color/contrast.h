#pragma once

namespace norvane::shell::color {

// WCAG contrast between tones (L*). lighter and darker give the tone reaching a ratio against
// another, or -1 when none can.
namespace contrast {
[[nodiscard]] double ratioOfTones(double toneA, double toneB);
[[nodiscard]] double lighter(double tone, double ratio);
[[nodiscard]] double darker(double tone, double ratio);
// As above but 100 and 0 instead of -1.
[[nodiscard]] double lighterUnsafe(double tone, double ratio);
[[nodiscard]] double darkerUnsafe(double tone, double ratio);
} // namespace contrast

} // namespace norvane::shell::color
