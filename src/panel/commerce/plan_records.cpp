/*
 * Carries a plan from the panel's JSON to the form the screens list. Plan::fromJson decodes it,
 * PlanModel::from copies it, CatalogPlan::from turns gigabytes into bytes and prices into
 * per-period options, and DomainPlan::from spreads those options into one price member per period.
 * Reading, writing and looking up prices share one table of JSON keys and member pointers.
 * visiblePlans applies the last step to a whole catalogue, leaving out hidden plans and sorting
 * the rest.
 */
#include "panel/commerce/plan_records.h"

#include "panel/commerce/panel_json.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace norvane::panel {

namespace {

using PriceMember = std::optional<qint64> PlanFields::*;

// The price members by their panel keys, in the key table's order.
struct PriceKey {
    const char* key;
    PriceMember member;
};
// CatalogPlan::from looks prices up by the field names in billingPeriodPriceFields, so those names
// must match these keys exactly; a mismatch gives no price and the period silently drops out of
// the plan.
constexpr PriceKey priceKeys[] = {
    {"onetime_price", &PlanFields::onetimePrice},
    {"month_price", &PlanFields::monthPrice},
    {"quarter_price", &PlanFields::quarterPrice},
    {"half_year_price", &PlanFields::halfYearPrice},
    {"year_price", &PlanFields::yearPrice},
    {"two_year_price", &PlanFields::twoYearPrice},
    {"three_year_price", &PlanFields::threeYearPrice},
    {"reset_price", &PlanFields::resetPrice},
};

// A price in cents: a number, or a text that reads as a real number; anything else is none.
std::optional<qint64> readPrice(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    // Whole and fractional numbers both pass through a double, so 1999 and 1998.9999999 end as the
    // same 1999 cents.
    if (found->is_number())
        return wholeCents(found->get<double>());
    if (found->is_string()) {
        bool ok = false;
        const double value =
            QString::fromStdString(found->get_ref<const std::string&>()).toDouble(&ok);
        return ok ? wholeCents(value) : std::nullopt;
    }
    // Null, a boolean, an array or an object ends here without an error, so one odd price costs
    // the plan one period instead of failing the whole decode.
    return std::nullopt;
}

Json writeFields(const PlanFields& p) {
    using json::value;
    Json out{{"id", p.id},
             {"group_id", p.groupId},
             {"transfer_enable", p.transferEnable},
             {"name", p.name.toStdString()},
             {"tags", value(p.tags)},
             {"speed_limit", value(p.speedLimit)},
             {"show", p.show},
             {"content", value(p.content)}};
    for (const PriceKey& price : priceKeys) {
        // The table's order is that of the record's fields, from the one-time price on.
        out[price.key] = value(p.*price.member);
    }
    out["capacity_limit"] = p.capacityLimit;
    out["device_limit"] = value(p.deviceLimit);
    out["sell"] = p.sell;
    out["renew"] = p.renew;
    out["reset_traffic_method"] = value(p.resetTrafficMethod);
    out["sort"] = value(p.sort);
    out["created_at"] = value(p.createdAt);
    out["updated_at"] = value(p.updatedAt);
    return out;
}

} // namespace

// The match is exact and case-sensitive. None means either an unknown key or a known price that is
// unset; the caller cannot tell the two apart.
std::optional<qint64> PlanFields::priceForField(const QString& field) const {
    for (const PriceKey& price : priceKeys)
        if (field == QLatin1String(price.key))
            return this->*price.member;
    return std::nullopt;
}

Plan Plan::fromJson(const Json& json) {
    json::requireObject(json);
    Plan p;
    p.id = json::required<qint64>(json, "id");
    p.groupId = json::required<qint64>(json, "group_id");
    p.transferEnable = json::required<double>(json, "transfer_enable");
    p.name = json::required<QString>(json, "name");
    p.tags = json::optional<QList<QString>>(json, "tags");
    p.speedLimit = json::optional<qint64>(json, "speed_limit");
    p.show = json::truth(json, "show");
    p.content = json::optional<QString>(json, "content");
    for (const PriceKey& price : priceKeys)
        p.*price.member = readPrice(json, price.key);
    if (const auto capacity = json.find("capacity_limit"); capacity != json.end())
        p.capacityLimit = *capacity;
    p.deviceLimit = json::optional<qint64>(json, "device_limit");
    const auto sell = json.find("sell");
    // Only a present, non-null value is tested for truth. An absent or null member counts as on
    // sale, in line with the field's default.
    p.sell = sell == json.end() || sell->is_null() || json::truth(json, "sell");
    p.renew = json::truth(json, "renew");
    p.resetTrafficMethod = json::optional<qint64>(json, "reset_traffic_method");
    p.sort = json::optional<qint64>(json, "sort");
    p.createdAt = json::optional<qint64>(json, "created_at");
    p.updatedAt = json::optional<qint64>(json, "updated_at");
    return p;
}

Json Plan::toJson() const {
    return writeFields(*this);
}

QString Plan::toString() const {
    // The cast picks the base because the Boost description is attached to PlanFields, not to the
    // derived type.
    return json::textAs(QStringLiteral("Plan"), static_cast<const PlanFields&>(*this));
}

PlanModel PlanModel::from(const Plan& plan) {
    PlanModel model;
    // Assigning the base part alone copies everything, as neither derived type adds a field.
    static_cast<PlanFields&>(model) = plan;
    return model;
}

Json PlanModel::toJson() const {
    return writeFields(*this);
}

QString PlanModel::toString() const {
    return json::textAs(QStringLiteral("PlanModel"), static_cast<const PlanFields&>(*this));
}

// A gigabyte counts as 2^30 bytes, so a quota of 1.5 becomes 1610612736. The group, tags, device
// limit, capacity, sell and renew members are not carried over, so later steps cannot see them.
CatalogPlan CatalogPlan::from(const PlanModel& model) {
    CatalogPlan plan;
    plan.id = QString::number(model.id);
    plan.name = model.name;
    plan.description = model.content;
    // An allowance no byte count holds is held at the end of the range, as the user's is.
    plan.transferBytes =
        foundation::clampedInteger(std::round(model.transferEnable * 1073741824.0));
    for (const BillingPeriodEntry& entry : billingPeriodPriceFields) {
        const QString field = QString::fromLatin1(entry.priceField);
        const std::optional<qint64> cents = model.priceForField(field);
        // A missing, zero or negative price makes no option, so a month price of 0 means the month
        // is not offered, not that it is free.
        if (cents && *cents > 0)
            plan.prices.append(PlanPriceOption{field, Money::cny(*cents), entry.period});
    }
    plan.speedLimit = model.speedLimit;
    plan.sort = model.sort;
    plan.isVisible = model.show;
    return plan;
}

// The group, tags, device limit, renewable flag, dates and metadata keep their defaults because a
// CatalogPlan has no such members; renewable is therefore true here whatever the panel sent in
// renew.
DomainPlan DomainPlan::from(const CatalogPlan& plan) {
    DomainPlan out;
    // Reverses the QString::number of CatalogPlan::from; an id that is not a number would become
    // 0.
    out.id = plan.id.toLongLong();
    out.name = plan.name;
    out.transferQuota = plan.transferBytes;
    out.description = plan.description;
    out.speedLimit = plan.speedLimit;
    out.isVisible = plan.isVisible;
    out.sort = plan.sort;
    // Takes the earliest option of a period, so a second one for the same period is ignored, and
    // gives none when the period has no option.
    const auto first = [&plan](BillingPeriod period) -> std::optional<Money> {
        for (const PlanPriceOption& option : plan.prices)
            if (option.period == period)
                return option.price;
        return std::nullopt;
    };
    out.onetimePrice = first(BillingPeriod::oneTime);
    out.monthlyPrice = first(BillingPeriod::month);
    out.quarterlyPrice = first(BillingPeriod::quarter);
    out.halfYearlyPrice = first(BillingPeriod::halfYear);
    out.yearlyPrice = first(BillingPeriod::year);
    out.twoYearPrice = first(BillingPeriod::twoYears);
    out.threeYearPrice = first(BillingPeriod::threeYears);
    out.resetPrice = first(BillingPeriod::trafficReset);
    return out;
}

std::optional<Money> DomainPlan::priceFor(BillingPeriod period) const {
    switch (period) {
    case BillingPeriod::month:
        return monthlyPrice;
    case BillingPeriod::quarter:
        return quarterlyPrice;
    case BillingPeriod::halfYear:
        return halfYearlyPrice;
    case BillingPeriod::year:
        return yearlyPrice;
    case BillingPeriod::twoYears:
        return twoYearPrice;
    case BillingPeriod::threeYears:
        return threeYearPrice;
    case BillingPeriod::oneTime:
        return onetimePrice;
    case BillingPeriod::trafficReset:
        return resetPrice;
    }
    // Reached only by a value outside the listed enumerators; a newly added period gives none
    // until it has its own case.
    return std::nullopt;
}

bool isPlanRecord(const QVariant& value) {
    // Compares the exact type, not convertibility, so an empty QVariant or one holding a
    // CatalogPlan is refused.
    return value.metaType() == QMetaType::fromType<DomainPlan>();
}

QList<DomainPlan> visiblePlans(const QList<CatalogPlan>& catalogue) {
    QList<DomainPlan> plans;
    for (const CatalogPlan& plan : catalogue) {
        if (plan.isVisible)
            plans.append(DomainPlan::from(plan));
    }
    // Stability keeps plans with equal or no sort in catalogue order: A without one, B 2, C 1 and
    // D 2 come out as C, B, D, A.
    std::stable_sort(plans.begin(), plans.end(), [](const DomainPlan& a, const DomainPlan& b) {
        // Two plans without a sort must compare false both ways, or the comparison would break the
        // strict weak ordering that the sort requires.
        if (!a.sort || !b.sort)
            return a.sort.has_value() && !b.sort.has_value();
        return *a.sort < *b.sort;
    });
    return plans;
}

} // namespace norvane::panel
