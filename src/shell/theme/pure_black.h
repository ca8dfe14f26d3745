#pragma once

#include "shell/color/color_scheme.h"

namespace norvane::shell {

// The dark scheme for an OLED-friendly theme: the surface turns opaque black and the surface
// container a shade darker, so cards still stand out from the page.
[[nodiscard]] color::ColorScheme applyPureBlack(const color::ColorScheme& dark, bool pureBlack);

} // namespace norvane::shell
