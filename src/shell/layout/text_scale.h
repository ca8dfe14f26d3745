#pragma once

#include "foundation/settings/theme_props.h"

namespace norvane::shell {

inline constexpr double minTextScale = 0.8;
inline constexpr double maxTextScale = 1.4;

// The stored scale when enabled, else the system's, clamped to 0.8..1.4.
[[nodiscard]] double effectiveTextScale(const foundation::TextScale& stored, double systemFactor);

} // namespace norvane::shell
