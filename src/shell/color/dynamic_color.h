#pragma once

#include "shell/color/dynamic_scheme.h"
#include "shell/color/scheme_role.h"

namespace norvane::shell::color {

// The tone of a role in a scheme: its palette's preferred tone, moved where needed to reach
// the role's contrast against its background and its distance to its partner role.
[[nodiscard]] double roleTone(SchemeRole role, const DynamicScheme& scheme);
[[nodiscard]] Argb roleArgb(SchemeRole role, const DynamicScheme& scheme);

} // namespace norvane::shell::color
