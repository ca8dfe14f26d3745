// A plan's description as the panel sends it, read into the card's feature rows: any text gives
// rows or none and never throws; every row colour read back as text reads to the same colour.
#include "fuzz_input.h"
#include "panel/commerce/plan_cards.h"

#include <QColor>

using namespace norvane::panel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString description = QString::fromUtf8(norvane::fuzz::bytesOf(data, size));
    QList<PlanFeature> rows;
    try {
        rows = planFeatures(description);
    } catch (...) {
        __builtin_trap();
    }
    for (const PlanFeature& row : rows)
        if (row.color &&
            featureColor(QColor::fromRgba(*row.color).name(QColor::HexArgb)) != row.color)
            __builtin_trap();
    return 0;
}
