#pragma once

#include <QString>
#include <array>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::panel {

// The purchasable periods; the declaration order orders them on the screens.
enum class BillingPeriod {
    month,
    quarter,
    halfYear,
    year,
    twoYears,
    threeYears,
    oneTime,
    trafficReset
};
BOOST_DESCRIBE_ENUM(BillingPeriod, month, quarter, halfYear, year, twoYears, threeYears, oneTime,
                    trafficReset)

// A period with the panel's price key (also the period text of the order API) and the key of
// its label text.
struct BillingPeriodEntry {
    BillingPeriod period;
    const char* priceField;
    const char* labelKey;
};

inline constexpr std::array<BillingPeriodEntry, 8> billingPeriodPriceFields{{
    {BillingPeriod::month, "month_price", "xboardPeriodMonth"},
    {BillingPeriod::quarter, "quarter_price", "xboardPeriodQuarter"},
    {BillingPeriod::halfYear, "half_year_price", "xboardPeriodHalfYear"},
    {BillingPeriod::year, "year_price", "xboardPeriodYear"},
    {BillingPeriod::twoYears, "two_year_price", "xboardPeriodTwoYears"},
    {BillingPeriod::threeYears, "three_year_price", "xboardPeriodThreeYears"},
    {BillingPeriod::oneTime, "onetime_price", "xboardPeriodOneTime"},
    {BillingPeriod::trafficReset, "reset_price", "xboardPeriodResetFlow"},
}};

[[nodiscard]] const BillingPeriodEntry& billingPeriodEntry(BillingPeriod period);
[[nodiscard]] inline QString priceFieldOf(BillingPeriod period) {
    return QString::fromLatin1(billingPeriodEntry(period).priceField);
}
// The period whose price key equals the text exactly; none for any other text.
[[nodiscard]] std::optional<BillingPeriod>
billingPeriodFromPriceField(const std::optional<QString>& field);

} // namespace norvane::panel
