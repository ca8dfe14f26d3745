#pragma once

#include "foundation/records/json_codec.h"
#include "panel/commerce/money.h"
#include "panel/net/panel_errors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// The coupon as the panel's check answer carries it. `value` is cents for a fixed coupon
// (type 1) and a percentage for a percentage coupon (type 2).
struct CouponFields {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<qint64> type;
    std::optional<qint64> value;
    std::optional<qint64> limitUse;
    std::optional<qint64> limitUseWithUser;
    std::optional<QList<QString>> limitPlanIds;
    Json limitPeriod; // kept as received
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    bool show = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Throws foundation::DecodeError for a value of the wrong kind (a number sent as text, a
    // plan id that is not a text).
    [[nodiscard]] static CouponFields read(const Json& json);
    [[nodiscard]] Json toJson() const;
    bool operator==(const CouponFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(CouponFields, (),
                      (id, name, code, type, value, limitUse, limitUseWithUser, limitPlanIds,
                       limitPeriod, startedAt, endedAt, show, createdAt, updatedAt))

struct CouponData : CouponFields {
    [[nodiscard]] static CouponData fromJson(const Json& json) { return {read(json)}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const CouponData&) const = default;
};

struct CouponModel : CouponFields {
    [[nodiscard]] static CouponModel from(const CouponData& data) { return {data}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const CouponModel&) const = default;
};

// What a coupon takes off the price of one period, and what is left to pay. A code the panel
// did not accept gives the "couponCode" validation failure, no discount and the full price.
struct CouponQuote {
    Money discount;
    Money finalPrice;
    std::optional<BackendFailure> validationError;

    // The figures for a price in cents and the checked coupon (none: not accepted).
    [[nodiscard]] static CouponQuote compute(qint64 price,
                                             const std::optional<CouponModel>& coupon);
    bool operator==(const CouponQuote&) const = default;
};

} // namespace norvane::panel
