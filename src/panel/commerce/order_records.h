#pragma once

#include "foundation/records/json_codec.h"
#include "panel/commerce/billing_period.h"
#include "panel/commerce/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// The plan summary inside an order; the one-time price in whole cents.
struct OrderPlanFields {
    qint64 id = 0;
    QString name;
    std::optional<qint64> onetimePrice;
    std::optional<QString> content;

    bool operator==(const OrderPlanFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(OrderPlanFields, (), (id, name, onetimePrice, content))

struct OrderPlan : OrderPlanFields {
    // Throws foundation::DecodeError for a missing id or name or a value of the wrong kind.
    [[nodiscard]] static OrderPlan fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const OrderPlan&) const = default;
};

struct OrderPlanModel : OrderPlanFields {
    [[nodiscard]] static OrderPlanModel from(const OrderPlan& plan) { return {plan}; }
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const OrderPlanModel&) const = default;
};

// An order as the panel sends it. The amount is whole cents: the panel's cents, a binary
// fraction rounded to the nearest cent.
struct Order {
    std::optional<qint64> planId;
    std::optional<QString> tradeNo;
    std::optional<qint64> totalAmount;
    std::optional<QString> period;
    std::optional<qint64> status;
    std::optional<QDateTime> createdAt;
    std::optional<OrderPlan> orderPlan;

    // Throws foundation::DecodeError for a value of the wrong kind (a status sent as text, a
    // trade number sent as a number).
    [[nodiscard]] static Order fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const Order&) const = default;
};

// The order list's answer.
struct OrderResponse {
    QList<Order> data;
    std::optional<qint64> total;

    [[nodiscard]] static OrderResponse fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const OrderResponse&) const = default;
};

struct OrderModel {
    std::optional<qint64> planId;
    std::optional<QString> tradeNo;
    std::optional<qint64> totalAmount;
    std::optional<qint64> handlingAmount;
    std::optional<qint64> balanceAmount;
    std::optional<qint64> discountAmount;
    std::optional<qint64> surplusAmount;
    std::optional<QString> period;
    std::optional<qint64> status;
    std::optional<QDateTime> createdAt;
    std::optional<OrderPlanModel> orderPlan;

    [[nodiscard]] static OrderModel from(const Order& order);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const OrderModel&) const = default;
};

// Where an order stands. The panel's codes are in another order (2 cancelled, 3 completed);
// comparisons by position use this one.
enum class OrderStatus { pending, processing, completed, cancelled, offset, unknown };
BOOST_DESCRIBE_ENUM(OrderStatus, pending, processing, completed, cancelled, offset, unknown)

// The panel's numeric status; any other value, or none, is unknown.
[[nodiscard]] OrderStatus orderStatusFromPanel(std::optional<qint64> code);

struct DomainOrder {
    QString tradeNo;
    OrderStatus status = OrderStatus::unknown;
    Money totalAmount;
    std::optional<QDateTime> createdAt;
    std::optional<QString> planName;
    std::optional<BillingPeriod> period;
    std::optional<QString> periodRaw;
    Money handlingAmount;
    Money balanceAmount;
    Money discountAmount;

    // Throws the BE_MALFORMED BackendFailure when the trade number or the plan id is absent.
    [[nodiscard]] static DomainOrder from(const OrderModel& model);
    bool operator==(const DomainOrder&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainOrder, (),
                      (tradeNo, status, totalAmount, createdAt, planName, period, periodRaw,
                       handlingAmount, balanceAmount, discountAmount))

// The body of order creation; an absent coupon code travels as null.
struct CreateOrderRequest {
    qint64 planId = 0;
    QString period;
    std::optional<QString> couponCode;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const CreateOrderRequest&) const = default;
};

// The body of checkout: the trade number and the payment method's identifier.
struct SubmitOrderRequest {
    QString tradeNo;
    QString method;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SubmitOrderRequest&) const = default;
};

// The checkout answer: its type and data, from the answer's data object when there is one.
struct CheckoutResult {
    qint64 type = 0;
    Json data;

    // Throws foundation::DecodeError when a type is present but not an integer.
    [[nodiscard]] static CheckoutResult fromAnswer(const Json& answer);
    [[nodiscard]] Json toJson() const { return Json{{"type", type}, {"data", data}}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const CheckoutResult&) const = default;
};

// What the app does after a checkout.
struct PaymentAction {
    enum class Kind { paid, openUrl, textPayment, unsupported };
    Kind kind = Kind::unsupported;
    QUrl url; // the payment page of openUrl

    [[nodiscard]] static PaymentAction from(const CheckoutResult& result);
    [[nodiscard]] QString toString() const;
    bool operator==(const PaymentAction&) const = default;
};
BOOST_DESCRIBE_ENUM(PaymentAction::Kind, paid, openUrl, textPayment, unsupported)

} // namespace norvane::panel
