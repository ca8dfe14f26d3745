#pragma once

#include "shell/color/viewing_conditions.h"

namespace norvane::shell::color {

// A colour in the CAM16 appearance model: hue in degrees, chroma, lightness J and the rest.
// Only the forward direction is needed: the HCT solver inverts the model itself.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double q = 0;
    double m = 0;
    double s = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    [[nodiscard]] static Cam16 fromArgb(Argb argb);
    [[nodiscard]] static Cam16 fromXyz(double x, double y, double z, const ViewingConditions& vc);
};

} // namespace norvane::shell::color
