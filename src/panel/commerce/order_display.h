#pragma once

#include "panel/commerce/order_records.h"

#include <QString>

namespace norvane::panel {

// How the order pages show an order. A label is a text key, or the text as it stands when the
// key is empty.
struct OrderLabel {
    QString key;
    QString text;
    bool operator==(const OrderLabel&) const = default;
};

// What the user is charged for the order: the total and the handling fee ("¥30.00").
[[nodiscard]] QString orderAmountText(const DomainOrder& order);
// The period's label; an order whose period the app does not know shows the panel's text, else
// "Unknown".
[[nodiscard]] OrderLabel orderPeriodLabel(const DomainOrder& order);
// The status label of the history list or of the detail page (they name `offset` differently).
[[nodiscard]] QString orderStatusKey(OrderStatus status, bool detail);
// "orange", "green", "red" or "muted".
[[nodiscard]] QString orderStatusTone(OrderStatus status);

} // namespace norvane::panel
