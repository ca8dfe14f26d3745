#include "panel/commerce/purchase_layout.h"

#include "shell/layout/shell_types.h"

namespace norvane::panel {

PlansLayout plansLayoutFor(double width) {
    const bool wide = width > 768;
    return PlansLayout{wide, wide ? 2 : 1};
}

int periodGridColumns(double width) {
    return shell::viewModeForWidth(width) == shell::ViewMode::mobile ? 2 : 3;
}

} // namespace norvane::panel
