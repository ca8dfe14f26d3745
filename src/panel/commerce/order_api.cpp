/*
 * Carries order, payment and coupon calls between the panel's HTTP interface and the domain types,
 * in three layers. The Api classes send the request, decode the answer and put a readable prefix
 * on failures; OrderService turns the decoded records into models; OrdersRepository turns models
 * into domain types and reports failures as BackendFailure. Each coroutine copies the member it
 * works through into a local before it first suspends, so it does not touch its own object after
 * resuming. Keep to that when adding a call.
 */
#include "panel/commerce/order_api.h"

#include "panel/commerce/panel_answers.h"
#include "panel/commerce/plan_api.h"
#include "panel/net/panel_errors.h"

#include <QUrl>
#include <stdexcept>

namespace norvane::panel {

namespace {

const QString ordersPath = QStringLiteral("/api/v1/user/order/");

// Call this only from a catch block, since it reads the exception being handled. The prefixes hold
// Chinese text in plain char literals, hence fromUtf8.
[[noreturn]] void rethrowWrapped(const char* prefix) {
    std::rethrow_exception(answers::wrapped(std::current_exception(), QString::fromUtf8(prefix)));
}

// Also for catch blocks only. Being [[noreturn]], it lets a coroutine that owes a value end its
// catch without a co_return.
[[noreturn]] void rethrowClassified() {
    throw BackendFailure::fromError(std::current_exception());
}

// The whole text has to be a number that fits qint64: "12" gives 12, while "12a" and an empty text
// give none. A sign is accepted, so "-5" gives -5.
std::optional<qint64> decimalId(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok ? std::optional(id) : std::nullopt;
}

} // namespace

QCoro::Task<std::optional<CouponData>> CouponApi::checkCoupon(QString code, qint64 planId) {
    auto http = m_http;
    try {
        auto posting = http->post(QStringLiteral("/api/v1/user/coupon/check"),
                                  Json{{"code", code.toStdString()}, {"plan_id", planId}});
        const Json answer = co_await std::move(posting);
        co_return ApiResponse<CouponData>::fromJson(answer, &CouponData::fromJson).data;
    } catch (...) {
        rethrowWrapped("验证优惠券失败: ");
    }
}

QCoro::Task<OrderResponse> OrderApi::fetchOrders() {
    auto http = m_http;
    try {
        auto getting = http->get(ordersPath + QStringLiteral("fetch"));
        const Json answer = co_await std::move(getting);
        co_return OrderResponse::fromJson(answer);
    } catch (...) {
        rethrowWrapped("获取订单列表失败: ");
    }
}

QCoro::Task<Order> OrderApi::getOrderDetail(QString tradeNo) {
    auto http = m_http;
    // Declared outside the try because the message for missing data and the catch both need it.
    const QString prefix = QStringLiteral("获取订单详情失败: ");
    try {
        // The trade number is the panel's text: encoded, it stays one query value.
        auto getting = http->get(ordersPath + QStringLiteral("detail?trade_no=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(tradeNo)));
        const Json answer = co_await std::move(getting);
        const auto data = answer.find("data");
        // Checked before decoding, so that an answer without an order fails with the panel's own
        // message and not with a complaint about the order's fields. The envelope is parsed here
        // only for that message, which is why its reader hands the data back unchanged.
        if (data == answer.end() || data->is_null()) {
            const auto envelope =
                ApiResponse<Json>::fromJson(answer, [](const Json& d) { return d; });
            // This is thrown inside the try, so it passes through answers::wrapped below just as a
            // failed request does.
            throw PanelApiException(QString::fromLatin1(PanelApiException::apiCode),
                                    prefix +
                                        envelope.message.value_or(QStringLiteral("Unknown error")));
        }
        co_return Order::fromJson(*data);
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<Json> OrderApi::cancelOrder(QString tradeNo) {
    auto http = m_http;
    const QString prefix = QStringLiteral("取消订单失败: ");
    try {
        auto posting = http->post(ordersPath + QStringLiteral("cancel"),
                                  Json{{"trade_no", tradeNo.toStdString()}});
        const Json answer = co_await std::move(posting);
        // Runs before the data is read, so a refusal by the panel is raised as such and is not
        // mistaken for an odd answer.
        answers::requireSuccess(answer, prefix);
        // A successful answer without data yields a null Json, because cancelling needs no content
        // to count as done.
        co_return ApiResponse<Json>::fromJson(answer, [](const Json& d) {
            return d;
        }).data.value_or(Json());
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<std::optional<QString>> OrderApi::saveOrder(CreateOrderRequest request) {
    auto http = m_http;
    const QString prefix = QStringLiteral("创建订单失败: ");
    try {
        auto posting = http->post(ordersPath + QStringLiteral("save"), request.toJson());
        const Json answer = co_await std::move(posting);
        answers::requireSuccess(answer, prefix);
        // A string is taken as it is, and anything else as its JSON text, so the number 123
        // becomes "123". Sending strings through dump() too would leave quotation marks around the
        // trade number.
        co_return ApiResponse<QString>::fromJson(answer, [](const Json& data) {
            return data.is_string() ? QString::fromStdString(data.get<std::string>())
                                    : QString::fromStdString(data.dump());
        }).data;
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<CheckoutResult> OrderApi::checkout(QString tradeNo, QString method) {
    auto http = m_http;
    const QString prefix = QStringLiteral("提交支付失败: ");
    try {
        auto posting = http->post(ordersPath + QStringLiteral("checkout"),
                                  SubmitOrderRequest{tradeNo, method}.toJson());
        const Json answer = co_await std::move(posting);
        answers::requireSuccess(answer, prefix);
        // Receives the whole answer, not just its data.
        co_return CheckoutResult::fromAnswer(answer);
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<std::optional<QList<PaymentMethod>>> OrderApi::getPaymentMethods() {
    auto http = m_http;
    try {
        auto getting = http->get(ordersPath + QStringLiteral("getPaymentMethod"));
        const Json answer = co_await std::move(getting);
        co_return answers::listData<PaymentMethod>(answer, &PaymentMethod::fromJson);
    } catch (...) {
        rethrowWrapped("获取支付方式失败: ");
    }
}

QCoro::Task<QList<OrderModel>> OrderService::fetchOrders() {
    auto api = m_orders;
    auto fetching = api->fetchOrders();
    const OrderResponse response = co_await std::move(fetching);
    QList<OrderModel> models;
    for (const Order& order : response.data)
        models.append(OrderModel::from(order));
    co_return models;
}

QCoro::Task<OrderModel> OrderService::getOrderDetail(QString tradeNo) {
    auto api = m_orders;
    auto getting = api->getOrderDetail(std::move(tradeNo));
    const Order order = co_await std::move(getting);
    co_return OrderModel::from(order);
}

// The result is true whenever there is one: failure arrives as an exception, never as false. The
// panel's answer is dropped.
QCoro::Task<bool> OrderService::cancelOrder(QString tradeNo) {
    auto api = m_orders;
    auto cancelling = api->cancelOrder(std::move(tradeNo));
    co_await std::move(cancelling);
    co_return true;
}

QCoro::Task<QString> OrderService::createOrder(qint64 planId, QString period,
                                               std::optional<QString> couponCode) {
    auto api = m_orders;
    auto saving =
        api->saveOrder(CreateOrderRequest{planId, std::move(period), std::move(couponCode)});
    const std::optional<QString> tradeNo = co_await std::move(saving);
    // A success without data leaves no trade number to go on with. OrdersRepository::createOrder
    // catches this error and classifies it like the others.
    if (!tradeNo)
        throw std::runtime_error("Order creation failed: no data returned");
    co_return *tradeNo;
}

QCoro::Task<CheckoutResult> OrderService::checkout(QString tradeNo, QString method) {
    auto api = m_orders;
    auto checking = api->checkout(std::move(tradeNo), std::move(method));
    co_return co_await std::move(checking);
}

QCoro::Task<QList<PaymentMethodModel>> OrderService::getPaymentMethods() {
    auto api = m_orders;
    auto getting = api->getPaymentMethods();
    const std::optional<QList<PaymentMethod>> methods = co_await std::move(getting);
    QList<PaymentMethodModel> models;
    // No list at all reads as an empty one. value_or returns by value, and the range-for keeps
    // that temporary alive until the loop ends.
    for (const PaymentMethod& method : methods.value_or(QList<PaymentMethod>{}))
        models.append(PaymentMethodModel::from(method));
    co_return models;
}

// The request, the await and the conversion all sit inside the try, so quoteCoupon can await this
// without a catch of its own.
QCoro::Task<std::optional<CouponModel>> OrderService::checkCoupon(QString code, qint64 planId) {
    auto api = m_coupons;
    try {
        auto checking = api->checkCoupon(std::move(code), planId);
        const std::optional<CouponData> coupon = co_await std::move(checking);
        if (!coupon)
            co_return std::nullopt;
        co_return CouponModel::from(*coupon);
    } catch (...) {
        // Any failure of the check reads as a code the panel did not accept.
        co_return std::nullopt;
    }
}

QCoro::Task<QList<DomainOrder>> OrdersRepository::fetchOrders() {
    auto service = m_service;
    // The task is handed over without being awaited here, together with the conversion for its
    // items, so this method needs no loop or catch.
    auto converting =
        answers::convertedList<DomainOrder>(service->fetchOrders(), &DomainOrder::from);
    co_return co_await std::move(converting);
}

QCoro::Task<DomainOrder> OrdersRepository::getOrderDetail(QString tradeNo) {
    auto service = m_service;
    try {
        auto getting = service->getOrderDetail(std::move(tradeNo));
        const OrderModel model = co_await std::move(getting);
        // Converting inside the try means that a failure in DomainOrder::from is classified in the
        // same way as a failed request.
        co_return DomainOrder::from(model);
    } catch (...) {
        rethrowClassified();
    }
}

QCoro::Task<> OrdersRepository::cancelOrder(QString tradeNo) {
    auto service = m_service;
    try {
        auto cancelling = service->cancelOrder(std::move(tradeNo));
        co_await std::move(cancelling);
    } catch (...) {
        rethrowClassified();
    }
}

// The parameters run in a different order from those of OrderService::createOrder. The period and
// the plan id are both QString here, so swapping them in a call still compiles.
QCoro::Task<DomainOrder> OrdersRepository::createOrder(std::optional<QString> couponCode,
                                                       QString period, QString planId) {
    const std::optional<qint64> id = decimalId(planId);
    // Refused before any request is sent, and outside the try, so the validation failure reaches
    // the caller as it is. Like every exception in a coroutine, it surfaces when the task is
    // awaited.
    if (!id)
        throw BackendFailure::validation(QStringLiteral("planId"));
    auto service = m_service;
    try {
        auto creating = service->createOrder(*id, std::move(period), std::move(couponCode));
        const QString tradeNo = co_await std::move(creating);
        // Saving returns only the trade number, so the full order is read back with a second
        // request. If that one fails, the caller sees a failure although the order already exists
        // on the panel.
        auto reading = service->getOrderDetail(tradeNo);
        const OrderModel model = co_await std::move(reading);
        co_return DomainOrder::from(model);
    } catch (...) {
        rethrowClassified();
    }
}

QCoro::Task<PaymentAction> OrdersRepository::checkout(QString method, QString tradeNo) {
    auto service = m_service;
    try {
        // The service takes the trade number first and this method takes it second. Both are
        // QString, so the compiler would not notice a swap.
        auto checking = service->checkout(std::move(tradeNo), std::move(method));
        const CheckoutResult result = co_await std::move(checking);
        co_return PaymentAction::from(result);
    } catch (...) {
        rethrowClassified();
    }
}

QCoro::Task<QList<DomainPaymentMethod>> OrdersRepository::getPaymentMethods() {
    auto service = m_service;
    auto converting = answers::convertedList<DomainPaymentMethod>(service->getPaymentMethods(),
                                                                  &DomainPaymentMethod::from);
    co_return co_await std::move(converting);
}

// Reads the plan's price first and checks the coupon only once there is a price. A failed price
// lookup fails the quote, whereas a coupon that is not accepted still gives one, computed with no
// coupon.
QCoro::Task<CouponQuote> OrdersRepository::quoteCoupon(QString code, QString period,
                                                       QString planId) {
    const std::optional<qint64> id = decimalId(planId);
    if (!id)
        throw BackendFailure::validation(QStringLiteral("planId"));
    auto service = m_service;
    auto source = m_plans;
    qint64 price = 0;
    try {
        // The callable is a local copy, so it stays alive in this coroutine while the task it
        // returned is running.
        auto opening = source();
        const std::shared_ptr<PlanService> plans = co_await std::move(opening);
        auto fetching = plans->fetchPlanById(*id);
        const std::optional<PlanModel> plan = co_await std::move(fetching);
        if (!plan)
            throw BackendFailure::malformed();
        // A plan that is not found and a period without a price both end as malformed; there is no
        // fallback to a price of 0, which would make the quote look free.
        const std::optional<qint64> cents = plan->priceForField(period);
        if (!cents)
            throw BackendFailure::malformed();
        price = *cents;
    } catch (...) {
        rethrowClassified();
    }
    // Needs no try, because a failing check comes back as an empty coupon.
    auto checking = service->checkCoupon(std::move(code), *id);
    const std::optional<CouponModel> coupon = co_await std::move(checking);
    co_return CouponQuote::compute(price, coupon);
}

} // namespace norvane::panel
