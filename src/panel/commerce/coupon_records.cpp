#include "panel/commerce/coupon_records.h"

#include "panel/commerce/panel_json.h"

#include <algorithm>
#include <cmath>

namespace norvane::panel {

CouponFields CouponFields::read(const Json& json) {
    json::requireObject(json);
    CouponFields c;
    c.id = json::optional<qint64>(json, "id");
    c.name = json::optional<QString>(json, "name");
    c.code = json::optional<QString>(json, "code");
    c.type = json::optional<qint64>(json, "type");
    c.value = json::optional<qint64>(json, "value");
    c.limitUse = json::optional<qint64>(json, "limit_use");
    c.limitUseWithUser = json::optional<qint64>(json, "limit_use_with_user");
    c.limitPlanIds = json::optional<QList<QString>>(json, "limit_plan_ids");
    if (const auto period = json.find("limitPeriod"); period != json.end())
        c.limitPeriod = *period;
    c.startedAt = json::time(json, "started_at");
    c.endedAt = json::time(json, "ended_at");
    c.show = json::truth(json, "show");
    c.createdAt = json::time(json, "created_at");
    c.updatedAt = json::time(json, "updated_at");
    return c;
}

Json CouponFields::toJson() const {
    return Json{{"id", json::value(id)},
                {"name", json::value(name)},
                {"code", json::value(code)},
                {"type", json::value(type)},
                {"value", json::value(value)},
                {"limit_use", json::value(limitUse)},
                {"limit_use_with_user", json::value(limitUseWithUser)},
                {"limit_plan_ids", json::value(limitPlanIds)},
                {"limitPeriod", limitPeriod},
                {"started_at", json::timeValue(startedAt)},
                {"ended_at", json::timeValue(endedAt)},
                {"show", show},
                {"created_at", json::timeValue(createdAt)},
                {"updated_at", json::timeValue(updatedAt)}};
}

QString CouponData::toString() const {
    return json::textAs(QStringLiteral("CouponData"), static_cast<const CouponFields&>(*this));
}

QString CouponModel::toString() const {
    return json::textAs(QStringLiteral("CouponModel"), static_cast<const CouponFields&>(*this));
}

CouponQuote CouponQuote::compute(qint64 price, const std::optional<CouponModel>& coupon) {
    qint64 discount = 0;
    std::optional<BackendFailure> invalid;
    if (!coupon) {
        invalid = BackendFailure::validation(QStringLiteral("couponCode"));
    } else {
        const double value = double(coupon->value.value_or(0));
        double taken = 0;
        if (coupon->type == 1)
            taken = value;
        else if (coupon->type == 2)
            taken = std::round(double(price) * value / 100.0);
        // A coupon takes at most the price and never adds to it.
        discount = static_cast<qint64>(std::clamp(taken, 0.0, double(std::max<qint64>(price, 0))));
    }
    return CouponQuote{Money::cny(discount), Money::cny(std::max<qint64>(0, price - discount)),
                       std::move(invalid)};
}

} // namespace norvane::panel
