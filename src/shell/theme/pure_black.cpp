/*
 * Derives the pure black look by replacing two roles of a scheme.
 */
#include "shell/theme/pure_black.h"

#include "shell/theme/color_ext.h"

namespace norvane::shell {

color::ColorScheme applyPureBlack(const color::ColorScheme& dark, bool pureBlack) {
    using color::SchemeRole;
    if (!pureBlack)
        return dark;
    // Ten points of lightness off: 12 % becomes 2 %, and 10 % or less becomes black.
    const QColor container = ColorExt::darken(dark.color(SchemeRole::surfaceContainer), 10);
    return dark.with(SchemeRole::surface, 0xFF000000u)
        .with(SchemeRole::surfaceContainer, container.rgba());
}

} // namespace norvane::shell
