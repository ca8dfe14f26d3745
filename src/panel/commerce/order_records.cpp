/*
 * Carries an order from the panel's JSON to the app's own types and interprets the answer to a
 * checkout. An order is decoded as Order, copied to OrderModel and turned into DomainOrder;
 * decoding accepts missing order fields, and only the last step insists on a trade number and a
 * plan id. A checkout answer becomes a CheckoutResult, from which PaymentAction picks what to do
 * next. Values of the wrong shape are raised as DecodeError, with outer keys added on the way up
 * so that the path leads to the bad value.
 */
#include "panel/commerce/order_records.h"

#include "panel/commerce/panel_json.h"
#include "panel/net/panel_errors.h"

#include <boost/describe/enum_to_string.hpp>

namespace norvane::panel {

namespace {

// Cents as the panel sends them: a JSON number, rounded to the whole cent.
std::optional<qint64> readCents(const Json& object, const char* key) {
    const std::optional<double> cents = json::optional<double>(object, key);
    if (!cents)
        return std::nullopt;
    const std::optional<qint64> whole = wholeCents(*cents);
    // An amount that is there but has no whole-cent value is an error, unlike a missing one, which
    // stays empty.
    if (!whole)
        throw foundation::DecodeError(QStringLiteral("not an amount"), QLatin1String(key));
    return whole;
}

// Both plan types share the OrderPlanFields base, so one function writes the same keys for each.
Json planJson(const OrderPlanFields& p) {
    return Json{{"id", p.id},
                {"name", p.name.toStdString()},
                {"onetime_price", json::value(p.onetimePrice)},
                {"content", json::value(p.content)}};
}

template <typename P> Json optionalPlanJson(const std::optional<P>& plan) {
    // No plan is written as JSON null, which Order::fromJson reads back as no plan.
    return plan ? planJson(*plan) : Json();
}

} // namespace

// Only id and name are required; a plan without a one-time price or content is still a plan.
OrderPlan OrderPlan::fromJson(const Json& json) {
    json::requireObject(json);
    OrderPlan p;
    p.id = json::required<qint64>(json, "id");
    p.name = json::required<QString>(json, "name");
    p.onetimePrice = readCents(json, "onetime_price");
    p.content = json::optional<QString>(json, "content");
    return p;
}

Json OrderPlan::toJson() const {
    return planJson(*this);
}

QString OrderPlan::toString() const {
    return json::textAs(QStringLiteral("OrderPlan"), static_cast<const OrderPlanFields&>(*this));
}

Json OrderPlanModel::toJson() const {
    return planJson(*this);
}

QString OrderPlanModel::toString() const {
    return json::textAs(QStringLiteral("OrderPlanModel"),
                        static_cast<const OrderPlanFields&>(*this));
}

// Each field is read as optional, so an order lacking its trade number or plan id passes here and
// fails only in DomainOrder::from.
Order Order::fromJson(const Json& json) {
    json::requireObject(json);
    Order o;
    o.planId = json::optional<qint64>(json, "plan_id");
    o.tradeNo = json::optional<QString>(json, "trade_no");
    o.totalAmount = readCents(json, "total_amount");
    o.period = json::optional<QString>(json, "period");
    o.status = json::optional<qint64>(json, "status");
    o.createdAt = json::time(json, "created_at");
    // A missing plan and a null one both mean no plan; anything else must decode as one or the
    // whole order fails.
    if (const auto plan = json.find("plan"); plan != json.end() && !plan->is_null()) {
        try {
            o.orderPlan = OrderPlan::fromJson(*plan);
        } catch (const foundation::DecodeError& error) {
            // The inner error knows only the plan's own key, so the outer key is added here.
            throw error.under(QStringLiteral("plan"));
        }
    }
    return o;
}

Json Order::toJson() const {
    return Json{{"plan_id", json::value(planId)},
                {"trade_no", json::value(tradeNo)},
                {"total_amount", json::value(totalAmount)},
                {"period", json::value(period)},
                {"status", json::value(status)},
                {"created_at", json::timeValue(createdAt)},
                {"plan", optionalPlanJson(orderPlan)}};
}

QString Order::toString() const {
    return json::RecordText(QStringLiteral("Order"))
        .field("planId", planId)
        .field("tradeNo", tradeNo)
        .field("totalAmount", totalAmount)
        .field("period", period)
        .field("status", status)
        .field("createdAt", createdAt)
        .field("orderPlan", orderPlan)
        .done();
}

OrderResponse OrderResponse::fromJson(const Json& json) {
    json::requireObject(json);
    const auto data = json.find("data");
    // A missing or null list is an error and not an empty one, so a malformed answer cannot pass
    // for a user without orders.
    if (data == json.end() || !data->is_array())
        throw foundation::DecodeError(QStringLiteral("missing list"), QStringLiteral("data"));
    OrderResponse out;
    qsizetype index = 0;
    for (const Json& item : *data) {
        try {
            out.data.append(Order::fromJson(item));
        } catch (const foundation::DecodeError& error) {
            // The path is built from the inside out: a bad third order gets index 2 first, then
            // "data". One bad order fails the whole answer.
            throw error.underIndex(index).under(QStringLiteral("data"));
        }
        ++index;
    }
    out.total = json::optional<qint64>(json, "total");
    return out;
}

Json OrderResponse::toJson() const {
    // Made an array explicitly, as a default Json is null and an empty list has to be written as
    // [].
    Json list = Json::array();
    for (const Order& order : data)
        list.push_back(order.toJson());
    return Json{{"data", std::move(list)}, {"total", json::value(total)}};
}

QString OrderResponse::toString() const {
    return json::RecordText(QStringLiteral("OrderResponse"))
        .field("data", data)
        .field("total", total)
        .done();
}

OrderModel OrderModel::from(const Order& order) {
    OrderModel m;
    m.planId = order.planId;
    m.tradeNo = order.tradeNo;
    m.totalAmount = order.totalAmount;
    m.period = order.period;
    m.status = order.status;
    m.createdAt = order.createdAt;
    // The plan has a model type of its own and so needs a conversion, where the fields above are
    // plain copies.
    if (order.orderPlan)
        m.orderPlan = OrderPlanModel::from(*order.orderPlan);
    return m;
}

Json OrderModel::toJson() const {
    return Json{{"plan_id", json::value(planId)},
                {"trade_no", json::value(tradeNo)},
                {"total_amount", json::value(totalAmount)},
                {"handling_amount", json::value(handlingAmount)},
                {"balance_amount", json::value(balanceAmount)},
                {"discount_amount", json::value(discountAmount)},
                {"surplus_amount", json::value(surplusAmount)},
                {"period", json::value(period)},
                {"status", json::value(status)},
                {"created_at", json::timeValue(createdAt)},
                {"plan", optionalPlanJson(orderPlan)}};
}

QString OrderModel::toString() const {
    return json::RecordText(QStringLiteral("OrderModel"))
        .field("planId", planId)
        .field("tradeNo", tradeNo)
        .field("totalAmount", totalAmount)
        .field("handlingAmount", handlingAmount)
        .field("balanceAmount", balanceAmount)
        .field("discountAmount", discountAmount)
        .field("surplusAmount", surplusAmount)
        .field("period", period)
        .field("status", status)
        .field("createdAt", createdAt)
        .field("orderPlan", orderPlan)
        .done();
}

OrderStatus orderStatusFromPanel(std::optional<qint64> code) {
    // A missing code becomes -1, which matches no case and ends as unknown, as a code such as 7
    // does. Note the panel's order: 2 is cancelled and 3 is completed.
    switch (code.value_or(-1)) {
    case 0:
        return OrderStatus::pending;
    case 1:
        return OrderStatus::processing;
    case 2:
        return OrderStatus::cancelled;
    case 3:
        return OrderStatus::completed;
    case 4:
        return OrderStatus::offset;
    default:
        return OrderStatus::unknown;
    }
}

DomainOrder DomainOrder::from(const OrderModel& model) {
    // The app cannot work with an order that lacks either value. Only absence is tested: an empty
    // trade number passes, and the history list then refuses to open it.
    if (!model.tradeNo || !model.planId)
        throw BackendFailure::malformed();
    DomainOrder order;
    order.tradeNo = *model.tradeNo;
    order.status = orderStatusFromPanel(model.status);
    // A missing total counts as 0 cents.
    order.totalAmount = Money::cny(model.totalAmount.value_or(0));
    order.createdAt = model.createdAt;
    if (model.orderPlan)
        order.planName = model.orderPlan->name;
    // Both forms are kept, so that orderPeriodLabel can fall back to the panel's text when the
    // period is not a known one.
    order.period = billingPeriodFromPriceField(model.period);
    order.periodRaw = model.period;
    return order;
}

Json CreateOrderRequest::toJson() const {
    // The coupon_code key is written even when there is no code.
    return Json{{"plan_id", planId},
                {"period", period.toStdString()},
                {"coupon_code", json::value(couponCode)}};
}

QString CreateOrderRequest::toString() const {
    return json::RecordText(QStringLiteral("CreateOrderRequest"))
        .field("planId", planId)
        .field("period", period)
        .field("couponCode", couponCode)
        .done();
}

Json SubmitOrderRequest::toJson() const {
    return Json{{"trade_no", tradeNo.toStdString()}, {"method", method.toStdString()}};
}

QString SubmitOrderRequest::toString() const {
    return json::RecordText(QStringLiteral("SubmitOrderRequest"))
        .field("tradeNo", tradeNo)
        .field("method", method)
        .done();
}

// Accepts two shapes. When "data" is an object, type and data are read inside it:
// {"data":{"type":-1,"data":true}} gives -1 and true. Otherwise they are read at the top:
// {"type":0,"data":"abc"} gives 0 and "abc". An answer that is no object gives type 0 and null
// data.
CheckoutResult CheckoutResult::fromAnswer(const Json& answer) {
    const auto typeOf = [](const Json& object) -> qint64 {
        if (!object.is_object())
            return 0;
        const auto type = object.find("type");
        if (type == object.end() || type->is_null())
            return 0;
        // Strict about the number's form: 1 passes, while 1.0 and "1" fail. A missing or null type
        // has already become 0 above.
        if (!type->is_number_integer())
            throw foundation::DecodeError(QStringLiteral("not an integer"), QStringLiteral("type"));
        return type->get<qint64>();
    };
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    // An outer type is ignored in this shape. A missing inner "data" becomes null.
    if (answer.is_object() && data != answer.end() && data->is_object())
        return CheckoutResult{typeOf(*data), data->value("data", Json())};
    return CheckoutResult{typeOf(answer),
                          answer.is_object() && data != answer.end() ? *data : Json()};
}

QString CheckoutResult::toString() const {
    // The data may hold a payment page: its text form never carries it.
    return QStringLiteral("CheckoutResult(type: ") + QString::number(type) +
           QStringLiteral(", data: ") + QString::fromLatin1(data.type_name()) + u')';
}

// Tests the type together with the form of the data, so a known type with unusable data ends as
// unsupported. An empty answer object, for instance, has type 0 and null data and is therefore no
// text payment.
PaymentAction PaymentAction::from(const CheckoutResult& result) {
    // Type -1 means paid whatever the data holds.
    if (result.type == -1)
        return PaymentAction{Kind::paid, {}};
    if (result.type == 1 && result.data.is_string()) {
        const QUrl url(QString::fromStdString(result.data.get<std::string>()), QUrl::StrictMode);
        // Text that does not parse strictly as a URL falls through to unsupported, since the test
        // for type 0 below cannot match.
        if (url.isValid() && !url.isEmpty())
            return PaymentAction{Kind::openUrl, url};
    }
    // Only the kind is passed on; the text itself stays in the CheckoutResult.
    if (result.type == 0 && result.data.is_string())
        return PaymentAction{Kind::textPayment, {}};
    return PaymentAction{Kind::unsupported, {}};
}

QString PaymentAction::toString() const {
    // A payment page is never written out: the kind alone.
    return QStringLiteral("PaymentAction.") +
           QString::fromLatin1(boost::describe::enum_to_string(kind, "?"));
}

} // namespace norvane::panel
