/*
 * Pins the window widths at which the plans page and the period grid change layout.
 */
#include "panel/commerce/purchase_layout.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

TEST(PurchaseLayout, TheWindowWidthPicksTheLayout) {
    // Both limits belong to the narrower side: 600 still gives two period columns and 601 three,
    // 768 still one plan column and 769 two.
    const struct {
        double width;
        PlansLayout plans;
        int periodColumns;
    } cases[] = {
        {360, {false, 1}, 2}, {600, {false, 1}, 2}, {601, {false, 1}, 3},
        {768, {false, 1}, 3}, {769, {true, 2}, 3},  {1200, {true, 2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(plansLayoutFor(c.width), c.plans);
        EXPECT_EQ(periodGridColumns(c.width), c.periodColumns);
    }
}
