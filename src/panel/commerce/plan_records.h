#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/ordered_map.h"
#include "panel/commerce/billing_period.h"
#include "panel/commerce/money.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::panel {

// The fields of one plan as the panel sends it. The eight prices are whole cents: the panel
// states them in cents, sometimes with a binary fraction, which is rounded to the nearest cent.
struct PlanFields {
    qint64 id = 0;
    qint64 groupId = 0;
    double transferEnable = 0; // gigabytes
    QString name;
    std::optional<QList<QString>> tags;
    std::optional<qint64> speedLimit;
    bool show = false;
    std::optional<QString> content;
    std::optional<qint64> onetimePrice;
    std::optional<qint64> monthPrice;
    std::optional<qint64> quarterPrice;
    std::optional<qint64> halfYearPrice;
    std::optional<qint64> yearPrice;
    std::optional<qint64> twoYearPrice;
    std::optional<qint64> threeYearPrice;
    std::optional<qint64> resetPrice;
    Json
        capacityLimit; // kept as received (a count, or a text such as "Sold out"); null when absent
    std::optional<qint64> deviceLimit;
    bool sell = true;
    bool renew = false;
    std::optional<qint64> resetTrafficMethod;
    std::optional<qint64> sort;
    std::optional<qint64> createdAt; // Unix seconds
    std::optional<qint64> updatedAt;

    // The price in cents under a panel price key ("month_price" ... "reset_price").
    [[nodiscard]] std::optional<qint64> priceForField(const QString& field) const;

    bool operator==(const PlanFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PlanFields, (),
                      (id, groupId, transferEnable, name, tags, speedLimit, show, content,
                       onetimePrice, monthPrice, quarterPrice, halfYearPrice, yearPrice,
                       twoYearPrice, threeYearPrice, resetPrice, capacityLimit, deviceLimit, sell,
                       renew, resetTrafficMethod, sort, createdAt, updatedAt))

// One plan of the panel's plan list.
struct Plan : PlanFields {
    // Throws foundation::DecodeError for a missing id, group, quota or name, a value of the
    // wrong kind or a tag that is not a text.
    [[nodiscard]] static Plan fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const Plan&) const = default;
};

struct PlanModel : PlanFields {
    [[nodiscard]] static PlanModel from(const Plan& plan);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const PlanModel&) const = default;
};

// One purchasable period of a plan.
struct PlanPriceOption {
    QString priceField;
    Money price;
    BillingPeriod period = BillingPeriod::month;
    bool operator==(const PlanPriceOption&) const = default;
};
BOOST_DESCRIBE_STRUCT(PlanPriceOption, (), (priceField, price, period))

// The catalogue's plan: bytes, and one option per period with a price above zero.
struct CatalogPlan {
    QString id;
    QString name;
    std::optional<QString> description;
    qint64 transferBytes = 0;
    QList<PlanPriceOption> prices;
    std::optional<qint64> speedLimit;
    std::optional<qint64> sort;
    bool isVisible = false;

    [[nodiscard]] static CatalogPlan from(const PlanModel& model);
    bool operator==(const CatalogPlan&) const = default;
};
BOOST_DESCRIBE_STRUCT(CatalogPlan, (),
                      (id, name, description, transferBytes, prices, speedLimit, sort, isVisible))

// The plan the screens show; the purchase page's route carries one.
struct DomainPlan {
    qint64 id = 0;
    QString name;
    qint64 groupId = 0;
    qint64 transferQuota = 0; // bytes
    std::optional<QString> description;
    QList<QString> tags;
    std::optional<qint64> speedLimit;
    std::optional<qint64> deviceLimit;
    bool isVisible = false;
    bool renewable = true;
    std::optional<qint64> sort;
    std::optional<Money> onetimePrice;
    std::optional<Money> monthlyPrice;
    std::optional<Money> quarterlyPrice;
    std::optional<Money> halfYearlyPrice;
    std::optional<Money> yearlyPrice;
    std::optional<Money> twoYearPrice;
    std::optional<Money> threeYearPrice;
    std::optional<Money> resetPrice;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    foundation::OrderedMap<QString, Json> metadata;

    [[nodiscard]] static DomainPlan from(const CatalogPlan& plan);
    [[nodiscard]] std::optional<Money> priceFor(BillingPeriod period) const;
    bool operator==(const DomainPlan&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainPlan, (),
                      (id, name, groupId, transferQuota, description, tags, speedLimit, deviceLimit,
                       isVisible, renewable, sort, onetimePrice, monthlyPrice, quarterlyPrice,
                       halfYearlyPrice, yearlyPrice, twoYearPrice, threeYearPrice, resetPrice,
                       createdAt, updatedAt, metadata))

// Whether a navigation value is a plan the purchase page can show.
[[nodiscard]] bool isPlanRecord(const QVariant& value);

// The visible plans in the order the screens list them: by `sort`, plans without one last.
[[nodiscard]] QList<DomainPlan> visiblePlans(const QList<CatalogPlan>& catalogue);

} // namespace norvane::panel

Q_DECLARE_METATYPE(norvane::panel::DomainPlan)
