/*
 * Turns a DomainOrder's amounts, period and status into what the pages show: formatted money, text
 * keys and tone names. The functions keep no state and do not call one another; a status without a
 * case of its own ends at the unknown label or the muted tone.
 */
#include "panel/commerce/order_display.h"

namespace norvane::panel {

QString orderAmountText(const DomainOrder& order) {
    // Added in cents before formatting: 2800 and 200 give 3000, shown as "¥30.00".
    return moneyText(order.totalAmount.amount + order.handlingAmount.amount);
}

OrderLabel orderPeriodLabel(const DomainOrder& order) {
    if (order.period)
        return {QString::fromLatin1(billingPeriodEntry(*order.period).labelKey), {}};
    // The panel's text is used only when the period mapped to no known one; the key then stays
    // empty.
    if (order.periodRaw)
        return {{}, *order.periodRaw};
    return {QStringLiteral("unknown"), {}};
}

QString orderStatusKey(OrderStatus status, bool detail) {
    switch (status) {
    case OrderStatus::pending:
        return QStringLiteral("xboardOrderStatusPending");
    case OrderStatus::processing:
        return QStringLiteral("xboardOrderStatusPaid");
    case OrderStatus::completed:
        return QStringLiteral("xboardOrderStatusCompleted");
    case OrderStatus::cancelled:
        return QStringLiteral("xboardOrderStatusCancelled");
    case OrderStatus::offset:
        // The detail page shows this status under the unknown label.
        return detail ? QStringLiteral("xboardOrderStatusUnknown")
                      : QStringLiteral("xboardOrderStatusOffset");
    case OrderStatus::unknown:
        break;
    }
    return QStringLiteral("xboardOrderStatusUnknown");
}

QString orderStatusTone(OrderStatus status) {
    switch (status) {
    case OrderStatus::pending:
        return QStringLiteral("orange");
    case OrderStatus::processing:
    case OrderStatus::completed:
    case OrderStatus::offset:
        return QStringLiteral("green");
    case OrderStatus::cancelled:
        return QStringLiteral("red");
    case OrderStatus::unknown:
        break;
    }
    return QStringLiteral("muted");
}

} // namespace norvane::panel
