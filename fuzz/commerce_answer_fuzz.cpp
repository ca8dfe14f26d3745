// The commerce answers of the panel, each input read by every reader: the plan list carried to
// the catalogue and the screens' form, the order list and one order's detail with its domain
// form, the checkout answer and its payment action, the coupon check and the payment-method
// list. What a writer gives, its reader takes back unchanged.
#include "fuzz_input.h"
#include "panel/commerce/coupon_records.h"
#include "panel/commerce/order_records.h"
#include "panel/commerce/panel_answers.h"
#include "panel/commerce/payment_method_records.h"
#include "panel/commerce/plan_records.h"

using namespace norvane;
using namespace norvane::panel;
using foundation::Json;

namespace {

template <typename T> void roundTrips(const T& value) {
    if (T::fromJson(value.toJson()) != value)
        __builtin_trap();
    (void)value.toString();
}

void plans(const Json& answer) {
    const auto plans = answers::listData<Plan>(answer, &Plan::fromJson);
    QList<CatalogPlan> catalogue;
    for (const Plan& plan : plans.value_or(QList<Plan>{})) {
        roundTrips(plan);
        catalogue.append(CatalogPlan::from(PlanModel::from(plan)));
    }
    for (const DomainPlan& plan : visiblePlans(catalogue))
        (void)foundation::toText(plan);
}

void orders(const Json& answer) {
    for (const Order& order : OrderResponse::fromJson(answer).data) {
        roundTrips(order);
        fuzz::expectThrowOrValue(
            [&] { (void)foundation::toText(DomainOrder::from(OrderModel::from(order))); });
    }
}

void coupon(const Json& answer) {
    const auto checked = ApiResponse<CouponData>::fromJson(answer, &CouponData::fromJson);
    if (!checked.data)
        return;
    if (CouponData::fromJson(checked.data->toJson()) != *checked.data)
        __builtin_trap();
    const CouponQuote quote = CouponQuote::compute(3000, CouponModel::from(*checked.data));
    if (quote.finalPrice.amount < 0 || quote.discount.amount > 3000)
        __builtin_trap();
}

void paymentMethods(const Json& answer) {
    const auto methods = answers::listData<PaymentMethod>(answer, &PaymentMethod::fromJson);
    for (const PaymentMethod& method : methods.value_or(QList<PaymentMethod>{})) {
        roundTrips(method);
        (void)foundation::toText(DomainPaymentMethod::from(PaymentMethodModel::from(method)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    const Json answer = PanelAnswerCodec::normalise(document);
    fuzz::expectThrowOrValue([&] { plans(answer); });
    fuzz::expectThrowOrValue([&] { orders(answer); });
    fuzz::expectThrowOrValue([&] { (void)Order::fromJson(answer.value("data", Json())); });
    fuzz::expectThrowOrValue(
        [&] { (void)PaymentAction::from(CheckoutResult::fromAnswer(answer)).toString(); });
    fuzz::expectThrowOrValue([&] { coupon(answer); });
    fuzz::expectThrowOrValue([&] { paymentMethods(answer); });
    return 0;
}
