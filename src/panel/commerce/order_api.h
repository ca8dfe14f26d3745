#pragma once

#include "panel/commerce/coupon_records.h"
#include "panel/commerce/order_records.h"
#include "panel/commerce/payment_method_records.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class PlanService;
class XBoardHttpService;

// POST /api/v1/user/coupon/check. Every failure is a PanelApiException; one that is not
// becomes API_ERROR "验证优惠券失败: " + its text.
class CouponApi {
public:
    explicit CouponApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    // The coupon of the answer's data, none without data.
    [[nodiscard]] QCoro::Task<std::optional<CouponData>> checkCoupon(QString code, qint64 planId);

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

// The order calls of the panel API. Every failure is a PanelApiException; one that is not (an
// unreadable answer) becomes API_ERROR with the call's prefix before its text. Saving,
// cancelling and checking out fail on an answer that carries a failure envelope.
class OrderApi {
public:
    explicit OrderApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    [[nodiscard]] QCoro::Task<OrderResponse> fetchOrders();
    [[nodiscard]] QCoro::Task<Order> getOrderDetail(QString tradeNo);
    // The answer's data as it is.
    [[nodiscard]] QCoro::Task<Json> cancelOrder(QString tradeNo);
    // The new trade number from the answer's data (a number 123 gives "123"); none without
    // data.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveOrder(CreateOrderRequest request);
    [[nodiscard]] QCoro::Task<CheckoutResult> checkout(QString tradeNo, QString method);
    // None without data.
    [[nodiscard]] QCoro::Task<std::optional<QList<PaymentMethod>>> getPaymentMethods();

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

class OrderService {
public:
    OrderService(std::shared_ptr<OrderApi> orders, std::shared_ptr<CouponApi> coupons)
        : m_orders(std::move(orders)), m_coupons(std::move(coupons)) {}

    [[nodiscard]] QCoro::Task<QList<OrderModel>> fetchOrders();
    [[nodiscard]] QCoro::Task<OrderModel> getOrderDetail(QString tradeNo);
    [[nodiscard]] QCoro::Task<bool> cancelOrder(QString tradeNo);
    // Fails with "Order creation failed: no data returned" when the answer has no data.
    [[nodiscard]] QCoro::Task<QString> createOrder(qint64 planId, QString period,
                                                   std::optional<QString> couponCode);
    [[nodiscard]] QCoro::Task<CheckoutResult> checkout(QString tradeNo, QString method);
    [[nodiscard]] QCoro::Task<QList<PaymentMethodModel>> getPaymentMethods();
    // None when the panel gives no coupon and also when the check fails in any way.
    [[nodiscard]] QCoro::Task<std::optional<CouponModel>> checkCoupon(QString code, qint64 planId);

private:
    std::shared_ptr<OrderApi> m_orders;
    std::shared_ptr<CouponApi> m_coupons;
};

// Raises only BackendFailure.
class OrdersRepository {
public:
    using PlanServiceSource = std::function<QCoro::Task<std::shared_ptr<PlanService>>()>;

    OrdersRepository(std::shared_ptr<OrderService> service, PlanServiceSource plans)
        : m_service(std::move(service)), m_plans(std::move(plans)) {}

    [[nodiscard]] QCoro::Task<QList<DomainOrder>> fetchOrders();
    [[nodiscard]] QCoro::Task<DomainOrder> getOrderDetail(QString tradeNo);
    [[nodiscard]] QCoro::Task<> cancelOrder(QString tradeNo);
    // Saves the order, then reads it back: two requests. A plan id that is not a decimal
    // integer fails as BE_VALIDATION "planId" before any request.
    [[nodiscard]] QCoro::Task<DomainOrder> createOrder(std::optional<QString> couponCode,
                                                       QString period, QString planId);
    [[nodiscard]] QCoro::Task<PaymentAction> checkout(QString method, QString tradeNo);
    [[nodiscard]] QCoro::Task<QList<DomainPaymentMethod>> getPaymentMethods();
    // The coupon's figures for the plan's price of the period, from the plan list read afresh.
    [[nodiscard]] QCoro::Task<CouponQuote> quoteCoupon(QString code, QString period,
                                                       QString planId);

    [[nodiscard]] const std::shared_ptr<OrderService>& service() const { return m_service; }

private:
    std::shared_ptr<OrderService> m_service;
    PlanServiceSource m_plans;
};

} // namespace norvane::panel
