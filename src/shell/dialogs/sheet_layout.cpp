/*
 * Decides how a sheet opens, how large it is and what its title bar and action row hold. The
 * functions keep no state and work from their arguments alone, with the view mode thresholds
 * coming from viewModeForWidth. SheetRules passes the same rules on to QML, translating type names
 * and packing the title bar into a map.
 */
#include "shell/dialogs/sheet_layout.h"

#include <algorithm>

namespace norvane::shell {

SheetType sheetTypeFor(double windowWidth, bool forcePage) {
    if (forcePage || viewModeForWidth(windowWidth) == ViewMode::mobile)
        return SheetType::page;
    return SheetType::sideSheet;
}

SheetType adaptiveSheetTypeFor(double windowWidth) {
    return viewModeForWidth(windowWidth) == ViewMode::mobile ? SheetType::bottomSheet
                                                             : SheetType::sideSheet;
}

double bottomSheetHeight(double windowHeight, double wanted) {
    // In a window 800 high the limit is 450: content wanting 300 gets 300, content wanting 600
    // gets 450. The outer max turns a negative result into 0.
    return std::max(0.0, std::min(wanted, windowHeight * 9 / 16));
}

double sideSheetWidth(double windowWidth, std::optional<double> maxWidth) {
    return std::max(0.0, std::min(maxWidth.value_or(defaultSideSheetMaxWidth), windowWidth));
}

SheetTitleBar sheetTitleBar(SheetType type, bool hasActions) {
    switch (type) {
    case SheetType::bottomSheet:
        return {.backButton = false, .closeButton = false, .centredTitle = true};
    case SheetType::sideSheet:
        // A side sheet has one of the two buttons: back when there are actions, close when there
        // are none.
        return {.backButton = hasActions, .closeButton = !hasActions, .centredTitle = false};
    case SheetType::page:
        break;
    }
    return {.backButton = true, .closeButton = false, .centredTitle = false};
}

QVariantMap SheetRules::titleBar(const QString& type, bool hasActions) {
    // A name that matches neither sheet gets the page's title bar.
    const SheetType sheetType = type == u"sideSheet"     ? SheetType::sideSheet
                                : type == u"bottomSheet" ? SheetType::bottomSheet
                                                         : SheetType::page;
    const SheetTitleBar bar = sheetTitleBar(sheetType, hasActions);
    return {{QStringLiteral("backButton"), bar.backButton},
            {QStringLiteral("closeButton"), bar.closeButton},
            {QStringLiteral("centredTitle"), bar.centredTitle}};
}

QList<double> actionGaps(int count, double spacing) {
    QList<double> gaps;
    // Starts at 1 because the last action's gap is appended after the loop: 3 actions with spacing
    // 4 give [4, 4, 8], and a count of 0 still gives [8].
    for (int i = 1; i < count; ++i)
        gaps.append(spacing);
    gaps.append(8);
    return gaps;
}

} // namespace norvane::shell
