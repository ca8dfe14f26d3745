/*
 * Resolves each role of one brightness to a colour through a DynamicScheme made from the seed, and
 * derives changed copies that leave the original untouched.
 */
#include "shell/color/color_scheme.h"

#include "shell/color/dynamic_color.h"

namespace norvane::shell::color {

ColorScheme ColorScheme::fromSeed(Argb seed, Brightness brightness, SchemeVariant variant) {
    const DynamicScheme scheme =
        DynamicScheme::make(Hct::fromArgb(seed), variant, brightness == Brightness::dark);
    ColorScheme out;
    out.m_brightness = brightness;
    // The cast needs the SchemeRole values to run from 0 without gaps.
    for (int i = 0; i < schemeRoleCount; ++i)
        out.m_roles[size_t(i)] = roleArgb(SchemeRole(i), scheme);
    return out;
}

ColorScheme ColorScheme::with(SchemeRole role, Argb value) const {
    ColorScheme copy = *this;
    copy.m_roles[size_t(role)] = value;
    return copy;
}

} // namespace norvane::shell::color
