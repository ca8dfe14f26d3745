#pragma once

#include "foundation/records/json_codec.h"

#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// A payment method as the panel lists it. The id is the panel's number as decimal text, or
// its text; anything else gives the empty id.
struct PaymentMethod {
    QString id;
    QString name;
    std::optional<QString> icon;
    bool isAvailable = false;
    std::optional<Json> config; // an object

    // Throws foundation::DecodeError for a missing name or a value of the wrong kind.
    [[nodiscard]] static PaymentMethod fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const PaymentMethod&) const = default;
};

// The model form; the fee and limit fields stay empty (the order's amount is what the panel
// charges). The fixed fee and the limits would be whole cents.
struct PaymentMethodModel {
    QString id;
    QString name;
    std::optional<QString> paymentMethod;
    std::optional<qint64> handlingFeeFixed;
    std::optional<double> handlingFeePercent;
    std::optional<QString> icon;
    bool isAvailable = false;
    std::optional<Json> config;
    std::optional<QString> description;
    std::optional<qint64> minAmount;
    std::optional<qint64> maxAmount;

    [[nodiscard]] static PaymentMethodModel from(const PaymentMethod& method);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const PaymentMethodModel&) const = default;
};

struct DomainPaymentMethod {
    QString id;
    QString name;
    std::optional<QString> icon;

    [[nodiscard]] static DomainPaymentMethod from(const PaymentMethodModel& model) {
        return DomainPaymentMethod{model.id, model.name, model.icon};
    }
    bool operator==(const DomainPaymentMethod&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainPaymentMethod, (), (id, name, icon))

} // namespace norvane::panel
