#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/ordered_map.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>
#include <variant>

namespace norvane::panel {

using foundation::Json;

// The plan inside the panel's subscription answer.
struct SubscriptionPlanModel {
    std::optional<QString> name;
    std::optional<qint64> id;
    std::optional<double> price;
    std::optional<QString> description;
    std::optional<qint64> transferEnable;
    std::optional<qint64> speedLimit;

    static constexpr foundation::KeyStyle jsonKeys = foundation::KeyStyle::snake;
    bool operator==(const SubscriptionPlanModel&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionPlanModel, (),
                      (name, id, price, description, transferEnable, speedLimit))

// The service layer hands the plan on unchanged.
using PanelSubscriptionPlan = SubscriptionPlanModel;

// The thirteen fields of the subscription answer; times travel as Unix seconds. The text form
// carries the subscription link and token: never log it.
struct SubscriptionFields {
    std::optional<QString> subscribeUrl;
    std::optional<SubscriptionPlanModel> plan;
    std::optional<QString> token;
    std::optional<QDateTime> expiredAt;
    std::optional<qint64> u;
    std::optional<qint64> d;
    std::optional<qint64> transferEnable;
    std::optional<qint64> planId;
    std::optional<QString> email;
    std::optional<QString> uuid;
    std::optional<qint64> deviceLimit;
    std::optional<qint64> speedLimit;
    std::optional<QDateTime> nextResetAt;

    bool operator==(const SubscriptionFields&) const = default;
};

// The panel's answer as sent (snake_case keys).
struct SubscriptionModel : SubscriptionFields {
    // Throws foundation::DecodeError on a value of the wrong kind.
    [[nodiscard]] static SubscriptionModel fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SubscriptionModel&) const = default;
};

// What SubscriptionService hands around.
struct PanelSubscriptionInfo : SubscriptionFields {
    [[nodiscard]] static PanelSubscriptionInfo from(const SubscriptionModel& model);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const PanelSubscriptionInfo&) const = default;
};

// The screens' view of the subscription.
struct DomainSubscription {
    qint64 planId = 0;
    std::optional<QString> planName;
    qint64 transferLimit = 0;
    qint64 uploadedBytes = 0;
    qint64 downloadedBytes = 0;
    std::optional<qint64> speedLimit;
    std::optional<qint64> deviceLimit;
    std::optional<QDateTime> expiredAt;
    std::optional<QDateTime> nextResetAt;
    foundation::OrderedMap<QString, Json> metadata;

    [[nodiscard]] static DomainSubscription from(const PanelSubscriptionInfo& info);
    bool operator==(const DomainSubscription&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainSubscription, (),
                      (planId, planName, transferLimit, uploadedBytes, downloadedBytes, speedLimit,
                       deviceLimit, expiredAt, nextResetAt, metadata))

// How the subscription counts traffic: no plan, a plan without a limit, or metered.
struct SubscriptionUsage {
    struct NoPlan {
        bool operator==(const NoPlan&) const = default;
    };
    struct NoLimit {
        bool operator==(const NoLimit&) const = default;
    };
    struct Metered {
        qint64 used = 0;
        qint64 total = 0;
        std::optional<QDateTime> expiredAt;
        bool operator==(const Metered&) const = default;
    };
    std::variant<NoPlan, NoLimit, Metered> kind;

    // The tests run in this order: a subscription without a plan id has no plan even with an
    // allowance.
    [[nodiscard]] static SubscriptionUsage fromSubscription(const SubscriptionFields& s) {
        if (!s.planId)
            return {NoPlan{}};
        if (!s.transferEnable)
            return {NoLimit{}};
        return {Metered{s.u.value_or(0) + s.d.value_or(0), *s.transferEnable, s.expiredAt}};
    }
    bool operator==(const SubscriptionUsage&) const = default;
};

// The subscription document text.
struct SubscriptionContent {
    QString content;
    bool operator==(const SubscriptionContent&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionContent, (), (content))

} // namespace norvane::panel
