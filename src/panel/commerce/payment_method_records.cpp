/*
 * Decodes a payment method from the panel's JSON, encodes it again, and widens it to the model
 * form, which has its own encoding. A decoded record goes through PaymentMethodModel::from before
 * the header reduces it to the id, name and icon the purchase flow shows. The functions share no
 * state and need no order beyond that path.
 */
#include "panel/commerce/payment_method_records.h"

#include "panel/commerce/panel_json.h"

namespace norvane::panel {

PaymentMethod PaymentMethod::fromJson(const Json& json) {
    json::requireObject(json);
    PaymentMethod m;
    // Unlike the name, a bad id raises no error: 7 becomes "7" and "abc" stays as it is, while
    // 7.5, null or a missing key leaves the id empty.
    if (const auto id = json.find("id"); id != json.end()) {
        if (id->is_number_integer())
            m.id = QString::fromStdString(id->dump());
        else if (id->is_string())
            m.id = QString::fromStdString(id->get<std::string>());
    }
    m.name = json::required<QString>(json, "name");
    m.icon = json::optional<QString>(json, "icon");
    m.isAvailable = json::optional<bool>(json, "is_available").value_or(false);
    // Null counts as absent, so the null that toJson writes for an empty config reads back as
    // empty. An array or a plain value throws.
    if (const auto config = json.find("config"); config != json.end() && !config->is_null()) {
        if (!config->is_object())
            throw foundation::detail::typeError("an object", *config)
                .under(QStringLiteral("config"));
        m.config = *config;
    }
    return m;
}

// Not an exact mirror of the input: an id that came as the number 7 goes out as the string "7".
Json PaymentMethod::toJson() const {
    return Json{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"icon", json::value(icon)},
                {"is_available", isAvailable},
                {"config", config.value_or(Json())}};
}

QString PaymentMethod::toString() const {
    return json::RecordText(QStringLiteral("PaymentMethod"))
        .field("id", id)
        .field("name", name)
        .field("icon", icon)
        .field("isAvailable", isAvailable)
        .field("config", config)
        .done();
}

PaymentMethodModel PaymentMethodModel::from(const PaymentMethod& method) {
    PaymentMethodModel m;
    m.id = method.id;
    m.name = method.name;
    m.icon = method.icon;
    m.isAvailable = method.isAvailable;
    m.config = method.config;
    return m;
}

// The key for paymentMethod is "payment", not the member's name; toString uses the member's name.
Json PaymentMethodModel::toJson() const {
    return Json{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"payment", json::value(paymentMethod)},
                {"handling_fee_fixed", json::value(handlingFeeFixed)},
                {"handling_fee_percent", json::value(handlingFeePercent)},
                {"icon", json::value(icon)},
                {"is_available", isAvailable},
                {"config", config.value_or(Json())},
                {"description", json::value(description)},
                {"min_amount", json::value(minAmount)},
                {"max_amount", json::value(maxAmount)}};
}

QString PaymentMethodModel::toString() const {
    return json::RecordText(QStringLiteral("PaymentMethodModel"))
        .field("id", id)
        .field("name", name)
        .field("paymentMethod", paymentMethod)
        .field("handlingFeeFixed", handlingFeeFixed)
        .field("handlingFeePercent", handlingFeePercent)
        .field("icon", icon)
        .field("isAvailable", isAvailable)
        .field("config", config)
        .field("description", description)
        .field("minAmount", minAmount)
        .field("maxAmount", maxAmount)
        .done();
}

} // namespace norvane::panel
