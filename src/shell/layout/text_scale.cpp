/*
 * Chooses between the stored and system text scale and bounds the result.
 */
#include "shell/layout/text_scale.h"

#include <algorithm>
#include <cmath>

namespace norvane::shell {

double effectiveTextScale(const foundation::TextScale& stored, double systemFactor) {
    const double value = stored.enable ? stored.scale : systemFactor;
    // NaN fails both of clamp's comparisons and would come back unchanged.
    if (std::isnan(value))
        return 1.0;
    return std::clamp(value, minTextScale, maxTextScale);
}

} // namespace norvane::shell
