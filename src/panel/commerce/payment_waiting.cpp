/*
 * Runs the payment overlay from show to hide and ties the purchase flow to the controller's wait
 * state. The caller shows it, moves it through the steps and supplies the order's trade number
 * before the waiting step, which starts the poll. A changed wait status or a button then ends it
 * through succeed or close. Both take the caller's action out before hiding, because hide drops
 * the actions without running them.
 */
#include "panel/commerce/payment_waiting.h"

#include "foundation/errors/app_error.h"

namespace norvane::panel {

struct PaymentWaitingManager::Overlay {
    PaymentStep step = PaymentStep::cancelingOrders;
    std::optional<QString> tradeNo;
    PaymentWaitStatus lastStatus = PaymentWaitStatus::idle;
    foundation::Subscription waitState;
    std::function<void()> stopForeground;
};

PaymentWaitingManager::PaymentWaitingManager(Options options) : m_options(std::move(options)) {}

PaymentWaitingManager::~PaymentWaitingManager() {
    // Cleared first, so that the hide below does not call out to a view.
    changed = nullptr;
    hide();
}

void PaymentWaitingManager::show(std::function<void()> onClose,
                                 std::function<void()> onPaymentSuccess,
                                 std::optional<QString> tradeNo) {
    m_log.info(QStringLiteral("[PaymentWaitingManager.show] 准备显示支付等待弹窗"));
    hide();
    m_retired.reset();
    m_onClose = std::move(onClose);
    m_onPaymentSuccess = std::move(onPaymentSuccess);
    auto overlay = std::make_unique<Overlay>();
    overlay->tradeNo = std::move(tradeNo);
    // The listener keeps the overlay's address only so that react can tell it from a later
    // overlay.
    overlay->waitState = m_options.scope.listen(
        paymentWaitStateProvider,
        [this, shown = overlay.get()](const std::optional<PaymentWaitState>&,
                                      const PaymentWaitState& next) { react(shown, next); });
    if (m_options.foreground)
        overlay->stopForeground = m_options.foreground([this] {
            m_log.info(
                QStringLiteral("[PaymentWaiting] 应用回到前台，请求 Controller 立即重查支付状态"));
            if (auto controller = m_options.controller())
                controller->recheckIfWaiting();
        });
    // Installed last: until here m_overlay is null, and react ignores a wait state that arrives
    // during the setup.
    m_overlay = std::move(overlay);
    notify();
}

void PaymentWaitingManager::hide() {
    if (!m_overlay)
        return;
    // Kept until the next show: hiding may happen inside the overlay's own wait-state listener.
    m_retired = std::move(m_overlay);
    Overlay* overlay = m_retired.get();
    m_onClose = nullptr;
    m_onPaymentSuccess = nullptr;
    // The member is emptied before the call, so the hook is undone only once.
    if (overlay->stopForeground)
        std::exchange(overlay->stopForeground, {})();
    // A failure here is only logged, so that hiding still reaches notify.
    try {
        if (auto controller = m_options.controller())
            controller->stopPolling();
    } catch (...) {
        m_log.warning(QStringLiteral("[PaymentWaiting] dispose 时停止轮询失败（可忽略）: ") +
                      foundation::describeError(std::current_exception()));
    }
    notify();
}

void PaymentWaitingManager::updateStep(PaymentStep step) {
    if (!m_overlay)
        return;
    m_overlay->step = step;
    notify();
    // The overlay is tested again because the callback in notify may have hidden it.
    if (step == PaymentStep::waitingPayment && m_overlay && m_overlay->tradeNo)
        if (auto controller = m_options.controller())
            controller->startPolling(*m_overlay->tradeNo);
}

void PaymentWaitingManager::updateTradeNo(const QString& tradeNo) {
    if (!m_overlay)
        return;
    // Does not start the poll; only a later updateStep to waitingPayment does.
    m_overlay->tradeNo = tradeNo;
    notify();
}

void PaymentWaitingManager::close() {
    std::function<void()> action = std::move(m_onClose);
    hide();
    if (action)
        action();
}

void PaymentWaitingManager::succeed() {
    m_log.info(QStringLiteral("[PaymentWaitingManager] 收到支付成功通知，准备处理"));
    std::function<void()> action = std::move(m_onPaymentSuccess);
    hide();
    m_log.info(QStringLiteral("[PaymentWaitingManager] 弹窗已隐藏，准备调用外部回调"));
    if (!action) {
        m_log.info(QStringLiteral("[PaymentWaitingManager] 警告：外部回调为 null"));
        return;
    }
    m_log.info(QStringLiteral("[PaymentWaitingManager] 外部回调存在，开始调用"));
    action();
    m_log.info(QStringLiteral("[PaymentWaitingManager] 外部回调调用完成"));
}

PaymentStep PaymentWaitingManager::step() const {
    return m_overlay ? m_overlay->step : PaymentStep::cancelingOrders;
}

std::optional<QString> PaymentWaitingManager::tradeNo() const {
    return m_overlay ? m_overlay->tradeNo : std::nullopt;
}

void PaymentWaitingManager::notify() {
    if (changed)
        changed();
}

void PaymentWaitingManager::react(const Overlay* shown, const PaymentWaitState& state) {
    // Ignores news for a replaced overlay and repeated statuses: waiting, waiting, succeeded leads
    // to one succeed.
    if (!m_overlay || m_overlay.get() != shown || state.status == m_overlay->lastStatus)
        return;
    m_overlay->lastStatus = state.status;
    if (state.status == PaymentWaitStatus::succeeded) {
        // The view hears of the success step before succeed hides the overlay in the same call.
        m_overlay->step = PaymentStep::paymentSuccess;
        notify();
        succeed();
    } else if (state.status == PaymentWaitStatus::failed) {
        // Failure has no step of its own; the caller gets the same action as for "handle later".
        close();
    }
}

} // namespace norvane::panel
