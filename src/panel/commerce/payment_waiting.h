#pragma once

#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/payment_controller.h"

#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>

namespace norvane::panel {

enum class PaymentStep {
    cancelingOrders,
    createOrder,
    loadingPayment,
    verifyPayment,
    waitingPayment,
    paymentSuccess
};
BOOST_DESCRIBE_ENUM(PaymentStep, cancelingOrders, createOrder, loadingPayment, verifyPayment,
                    waitingPayment, paymentSuccess)

// The one payment-waiting overlay of the app: which step a purchase has reached, the wait for
// the payment, and the reaction to the controller's wait state. The poll runs only while an
// overlay is shown: hiding it stops the poll.
class PaymentWaitingManager {
public:
    // Registers a call for each return of the app to the foreground; gives what undoes it.
    using ForegroundHook = std::function<std::function<void()>(std::function<void()> resumed)>;

    struct Options {
        foundation::ContainerScope& scope;
        std::function<std::shared_ptr<PaymentController>()> controller;
        ForegroundHook foreground; // empty: the overlay never hears of the foreground
    };
    explicit PaymentWaitingManager(Options options);
    ~PaymentWaitingManager();
    PaymentWaitingManager(const PaymentWaitingManager&) = delete;
    PaymentWaitingManager& operator=(const PaymentWaitingManager&) = delete;

    // Replaces a shown overlay with a new one at its first step.
    void show(std::function<void()> onClose, std::function<void()> onPaymentSuccess,
              std::optional<QString> tradeNo = std::nullopt);
    void hide();
    // Waiting for the payment starts the poll when the overlay knows its order.
    void updateStep(PaymentStep step);
    void updateTradeNo(const QString& tradeNo);

    // "Handle later" and a failed payment: hides, then runs the caller's close action.
    void close();
    // The completed payment: hides, then runs the caller's success action.
    void succeed();

    [[nodiscard]] bool shown() const { return m_overlay != nullptr; }
    [[nodiscard]] PaymentStep step() const;
    [[nodiscard]] std::optional<QString> tradeNo() const;
    // Called after every change the overlay's view shows.
    std::function<void()> changed;

private:
    struct Overlay;
    void notify();
    void react(const Overlay* shown, const PaymentWaitState& state);

    Options m_options;
    std::unique_ptr<Overlay> m_overlay;
    std::unique_ptr<Overlay> m_retired;
    std::function<void()> m_onClose;
    std::function<void()> m_onPaymentSuccess;
    foundation::TaggedLogger m_log{QStringLiteral("payment_waiting_overlay")};
};

} // namespace norvane::panel
