#include "panel/commerce/purchase_layout.h"

#include "shell/layout/shell_types.h"

#include <algorithm>

namespace norvane::panel {

PlansLayout plansLayoutFor(double width) {
    const bool wide = width > 768;
    return PlansLayout{wide, wide ? 2 : 1};
}

int periodGridColumns(double width) {
    return shell::viewModeForWidth(width) == shell::ViewMode::mobile ? 2 : 3;
}

} // namespace norvane::panel

namespace norvane::panel {

PeriodCardGeometry periodCardGeometry(double width, int options) {
    const double s = std::clamp(width / 800.0, 0.8, 1.5);
    const auto within = [s](double factor, double low, double high) {
        return std::clamp(factor * s, low, high);
    };
    PeriodCardGeometry g;
    g.grid = options >= 3;
    g.columns = g.grid ? periodGridColumns(width) : std::max(options, 1);
    g.spacing = within(6, 4, 12);
    g.aspect = within(3, 2.5, 3.5);
    g.rowGap = within(3, 2, 6);
    g.padding = within(6, 4, 10);
    g.radius = within(8, 6, 12);
    g.icon = within(14, 12, 18);
    g.labelSize = within(11, 10, 13);
    g.priceSize = within(13, 12, 16);
    g.struckSize = within(9, 8, 11);
    return g;
}

} // namespace norvane::panel
