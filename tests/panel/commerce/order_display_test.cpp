/*
 * Checks how an order is turned into display text: the amount, the label of its billing period,
 * and the label and tone of its status. The period and status checks each walk a table, setting
 * the inputs of a row and comparing the result, so a new period or status is covered by adding a
 * row.
 */
#include "panel/commerce/order_display.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane::panel;

TEST(OrderDisplay, AmountsAndPeriodsAsThePagesShowThem) {
    DomainOrder order;
    // The shown amount is the total plus the handling amount: 2999 + 101 = 3100 cents, written as
    // ¥31.00.
    order.totalAmount = Money::cny(2999);
    order.handlingAmount = Money::cny(101);
    EXPECT_EQ(orderAmountText(order), QStringLiteral("¥31.00"));

    const struct {
        std::optional<BillingPeriod> period;
        std::optional<QString> raw;
        // The first field holds a text key, the second a text shown as it stands; each row fills
        // one of them. An unrecognised raw period such as weekly_price is passed through, and with
        // neither input the key is unknown.
        OrderLabel expected;
    } periods[] = {
        {BillingPeriod::year,
         QStringLiteral("year_price"),
         {QStringLiteral("xboardPeriodYear"), {}}},
        {BillingPeriod::trafficReset, {}, {QStringLiteral("xboardPeriodResetFlow"), {}}},
        {{}, QStringLiteral("weekly_price"), {{}, QStringLiteral("weekly_price")}},
        {{}, {}, {QStringLiteral("unknown"), {}}},
    };
    for (const auto& c : periods) {
        // One order serves all rows, so both fields are set each time, or a value of the row
        // before would leak in.
        order.period = c.period;
        order.periodRaw = c.raw;
        EXPECT_EQ(orderPeriodLabel(order), c.expected);
    }
}

TEST(OrderDisplay, StatusLabelsDifferOnlyForOffset) {
    const struct {
        OrderStatus status;
        const char* history;
        const char* detail;
        const char* tone;
    } cases[] = {
        {OrderStatus::pending, "xboardOrderStatusPending", "xboardOrderStatusPending", "orange"},
        {OrderStatus::processing, "xboardOrderStatusPaid", "xboardOrderStatusPaid", "green"},
        {OrderStatus::completed, "xboardOrderStatusCompleted", "xboardOrderStatusCompleted",
         "green"},
        {OrderStatus::cancelled, "xboardOrderStatusCancelled", "xboardOrderStatusCancelled", "red"},
        {OrderStatus::offset, "xboardOrderStatusOffset", "xboardOrderStatusUnknown", "green"},
        {OrderStatus::unknown, "xboardOrderStatusUnknown", "xboardOrderStatusUnknown", "muted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // The flag picks the wording of the detail page (true) or of the history (false).
        EXPECT_EQ(orderStatusKey(c.status, false), QString::fromLatin1(c.history));
        EXPECT_EQ(orderStatusKey(c.status, true), QString::fromLatin1(c.detail));
        EXPECT_EQ(orderStatusTone(c.status), QString::fromLatin1(c.tone));
    }
}
