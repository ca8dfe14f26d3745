#pragma once

namespace norvane::panel {

// The plans page by window width: up to 768 one column whose cards push the purchase page as a
// route; wider, a two-column grid that shows the purchase page in place of the list.
struct PlansLayout {
    bool wide = false;
    int columns = 1;
    bool operator==(const PlansLayout&) const = default;
};
[[nodiscard]] PlansLayout plansLayoutFor(double width);

// The purchase page's period grid (three or more periods): 3 columns outside the mobile view
// mode, else 2.
[[nodiscard]] int periodGridColumns(double width);

} // namespace norvane::panel

namespace norvane::panel {

// The period cards' sizes for the window width and the number of offered periods: with three
// or more a grid, else one row of equal cards. Every size follows s = width / 800 (0.8…1.5)
// within its bounds.
struct PeriodCardGeometry {
    bool grid = false;
    int columns = 1;
    double spacing = 0; // between grid cells, both directions
    double aspect = 1;  // grid cell width to height
    double rowGap = 0;  // on each side of a row card
    double padding = 0;
    double radius = 0;
    double icon = 0;
    double labelSize = 0;
    double priceSize = 0;
    double struckSize = 0;
    bool operator==(const PeriodCardGeometry&) const = default;
};
[[nodiscard]] PeriodCardGeometry periodCardGeometry(double width, int options);

} // namespace norvane::panel
