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
