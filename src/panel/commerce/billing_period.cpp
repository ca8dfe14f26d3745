#include "panel/commerce/billing_period.h"

namespace norvane::panel {

const BillingPeriodEntry& billingPeriodEntry(BillingPeriod period) {
    for (const BillingPeriodEntry& entry : billingPeriodPriceFields)
        if (entry.period == period)
            return entry;
    return billingPeriodPriceFields.front();
}

std::optional<BillingPeriod> billingPeriodFromPriceField(const std::optional<QString>& field) {
    if (!field)
        return std::nullopt;
    for (const BillingPeriodEntry& entry : billingPeriodPriceFields)
        if (*field == QLatin1String(entry.priceField))
            return entry.period;
    return std::nullopt;
}

} // namespace norvane::panel
