/*
 * Sizes dialog bodies and picks text field outlines from plain inputs.
 */
#include "shell/widgets/widget_geometry.h"

#include <algorithm>

namespace norvane::shell {

QSizeF dialogBodyBounds(double viewWidth, double viewHeight) {
    // A view 320 wide gives 280; one narrower than 40 gives 0, not a negative width.
    return {std::clamp(viewWidth - 40, 0.0, 300.0), std::clamp(viewHeight - 40, 0.0, 500.0)};
}

FieldBorder fieldBorder(bool focused, bool hasError) {
    using R = color::SchemeRole;
    // An error overrides the focus colour, but focus still sets the width.
    if (hasError)
        return {focused ? 2 : 1, R::error};
    return focused ? FieldBorder{2, R::primary} : FieldBorder{1, R::outline};
}

QColor WidgetGeometry::fieldBorderColor(SchemeColors* colors, bool focused, bool hasError) {
    return colors ? colors->role(fieldBorder(focused, hasError).role) : QColor();
}

} // namespace norvane::shell
