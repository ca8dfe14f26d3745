#include "panel/commerce/purchase_flow.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "l10n/app_texts.h"
#include "panel/commerce/order_records.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_list_controller.h"
#include "shell/util/shell_utils.h"
#include "system/clipboard.h"

#include <algorithm>
#include <stdexcept>

namespace norvane::panel {

namespace {

// A failure the flow raises itself; its text form is "Exception: " and the message.
struct FlowFailure : std::runtime_error {
    explicit FlowFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
    [[nodiscard]] QString text() const {
        return QStringLiteral("Exception: ") + QString::fromStdString(what());
    }
};

QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FlowFailure& failure) {
        return failure.text();
    } catch (...) {
        return foundation::describeError(error);
    }
}

QString yuan(qint64 cents) {
    return QString::number(static_cast<double>(cents) / 100.0);
}

} // namespace

PurchaseAmounts PurchaseAmounts::of(const PurchaseRequest& request) {
    PurchaseAmounts amounts;
    amounts.price = request.couponFinalPrice.value_or(request.basePrice);
    const qint64 balance = request.userBalance.value_or(0);
    amounts.deduction = balance > 0 ? std::min(balance, amounts.price) : 0;
    amounts.toPay = amounts.price - amounts.deduction;
    return amounts;
}

PurchaseFlow::PurchaseFlow(Options options)
    : m_options(std::move(options)),
      m_clock(m_options.clock ? *m_options.clock : foundation::Clock::current()) {}

std::shared_ptr<PurchaseFlow> PurchaseFlow::create(Options options) {
    return std::shared_ptr<PurchaseFlow>(new PurchaseFlow(std::move(options)));
}

void PurchaseFlow::showOverlay(std::optional<QString> tradeNo) {
    std::weak_ptr<PurchaseFlow> weak = weak_from_this();
    m_options.overlay.show(
        [weak] {
            if (auto self = weak.lock(); self && self->m_mounted && self->m_options.closePage)
                self->m_options.closePage();
        },
        [weak] {
            if (auto self = weak.lock())
                self->onPaymentSuccess();
        },
        std::move(tradeNo));
}

QCoro::Task<> PurchaseFlow::purchase(PurchaseRequest request) {
    auto self = shared_from_this();
    const auto texts = l10n::AppTexts::placeholder();
    if (!request.period) {
        if (m_mounted && m_options.showError)
            m_options.showError(texts->xboardPleaseSelectPaymentPeriod());
        co_return;
    }
    try {
        m_log.info(QStringLiteral("[购买] 开始购买流程，套餐ID: ") +
                   QString::number(request.planId) + QStringLiteral(", 周期: ") + *request.period);
        if (m_mounted) {
            showOverlay(std::nullopt);
            m_options.overlay.updateStep(PaymentStep::cancelingOrders);
        }
        m_log.info(QStringLiteral("[购买] 创建订单"));
        m_options.overlay.updateStep(PaymentStep::createOrder);
        auto creating =
            m_options.controller->createOrder(request.couponCode, *request.period, request.planId);
        const std::optional<QString> tradeNo = co_await std::move(creating);
        if (!tradeNo)
            throw FlowFailure(texts->xboardOrderCreationFailed() + QStringLiteral(": ") +
                              m_options.scope.read(commerceLoadStateProvider)
                                  .errorMessage.value_or(QStringLiteral("null")));
        m_log.info(QStringLiteral("[购买] 订单创建成功: ") + *tradeNo);
        m_options.overlay.updateTradeNo(*tradeNo);

        const PurchaseAmounts amounts = PurchaseAmounts::of(request);
        m_log.info(QStringLiteral("[购买] 实付金额: ") + yuan(amounts.toPay) +
                   QStringLiteral(" (优惠后价格: ") + yuan(amounts.price) +
                   QStringLiteral(", 余额抵扣: ") + yuan(amounts.deduction) + u')');

        const QList<DomainPaymentMethod> methods =
            m_options.scope.read(availablePaymentMethodsProvider);
        m_log.info(QStringLiteral("[购买] 获取到的支付方式数量: ") +
                   QString::number(methods.size()));
        if (methods.isEmpty()) {
            m_log.error(QStringLiteral("[购买] ⚠️ 支付方式列表为空！"));
            throw FlowFailure(QStringLiteral("暂无可用的支付方式"));
        }
        m_log.info(QStringLiteral("[购买] 支付方式列表:"));
        for (const DomainPaymentMethod& method : methods)
            m_log.info(QStringLiteral("  - ") + method.name + QStringLiteral(" (id: ") + method.id +
                       u')');

        std::optional<DomainPaymentMethod> method;
        if (amounts.toPay > 0) {
            auto choosing = choosePaymentMethod(methods, *tradeNo);
            method = co_await std::move(choosing);
            if (!method)
                co_return;
        } else {
            m_log.info(QStringLiteral("[购买] 实付金额为0，自动选择第一个支付方式"));
            method = methods.first();
            if (m_mounted)
                showOverlay(*tradeNo);
        }
        auto submitting = submitPayment(*tradeNo, *method);
        co_await std::move(submitting);
    } catch (...) {
        endWithFailure(QStringLiteral("购买流程出错: "), QStringLiteral("操作失败: "));
    }
}

QCoro::Task<std::optional<DomainPaymentMethod>>
PurchaseFlow::choosePaymentMethod(QList<DomainPaymentMethod> methods, QString tradeNo) {
    auto self = shared_from_this();
    if (methods.size() == 1) {
        if (m_mounted)
            showOverlay(tradeNo);
        co_return DomainPaymentMethod(methods.first());
    }
    m_options.overlay.hide();
    if (!m_mounted || !m_options.choosePaymentMethod)
        co_return std::nullopt;
    auto asking = m_options.choosePaymentMethod(methods);
    const std::optional<DomainPaymentMethod> chosen = co_await std::move(asking);
    if (!chosen) {
        m_log.info(QStringLiteral("[支付] 用户取消选择支付方式"));
        co_return std::nullopt;
    }
    if (m_mounted)
        showOverlay(tradeNo);
    co_return chosen;
}

QCoro::Task<> PurchaseFlow::submitPayment(QString tradeNo, DomainPaymentMethod method) {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("[支付] 提交支付: ") + tradeNo + QStringLiteral(", 方式: ") +
               method.id);
    m_options.overlay.updateStep(PaymentStep::loadingPayment);
    m_options.overlay.updateStep(PaymentStep::verifyPayment);
    auto paying = m_options.controller->checkout(method.id, tradeNo);
    const std::optional<PaymentAction> action = co_await std::move(paying);
    if (!action)
        throw FlowFailure(QStringLiteral("支付失败: 支付请求返回空结果"));
    if (!m_mounted)
        co_return;
    m_log.info(QStringLiteral("[支付] 支付动作: ") + action->toString());
    switch (action->kind) {
    case PaymentAction::Kind::openUrl: {
        m_options.overlay.updateStep(PaymentStep::waitingPayment);
        auto opening = openPaymentUrl(action->url, tradeNo);
        co_await std::move(opening);
        co_return;
    }
    case PaymentAction::Kind::paid:
        m_log.info(QStringLiteral("[支付] 余额支付成功"));
        finishPaid(QStringLiteral("[余额支付] "));
        co_return;
    case PaymentAction::Kind::textPayment:
    case PaymentAction::Kind::unsupported:
        break;
    }
    throw FlowFailure(QStringLiteral("支付失败: 该支付方式暂不支持在当前页面完成"));
}

QCoro::Task<> PurchaseFlow::openPaymentUrl(QUrl url, QString tradeNo) {
    auto self = shared_from_this();
    if (!m_mounted)
        co_return;
    try {
        // A payment page is only ever opened over https; anything else is refused before it
        // reaches the clipboard or the browser. Neither the page nor its address is logged.
        if (url.scheme() != u"https" || url.host().isEmpty())
            throw FlowFailure(QStringLiteral("无法打开支付链接"));
        m_options.clipboard.setText(url.toString(QUrl::FullyEncoded));
        if (!m_options.opener.canOpen(url))
            throw FlowFailure(QStringLiteral("无法打开支付链接"));
        auto opening = m_options.opener.open(url);
        if (!co_await std::move(opening))
            throw FlowFailure(QStringLiteral("无法启动外部浏览器"));
        m_log.info(QStringLiteral("[支付] 支付页面已在浏览器中打开: ") + tradeNo);
    } catch (...) {
        endWithFailure(QStringLiteral("打开支付页面失败: "), QStringLiteral("打开支付页面失败: "));
    }
}

void PurchaseFlow::endWithFailure(const QString& logPrefix, const QString& toastPrefix) {
    const QString text = textOf(std::current_exception());
    m_log.error(logPrefix + text);
    if (!m_mounted)
        return;
    m_options.overlay.hide();
    if (m_options.showError)
        m_options.showError(toastPrefix + text);
}

void PurchaseFlow::finishPaid(const QString& prefix) {
    if (prefix.startsWith(u"[余额"))
        m_options.overlay.hide();
    try {
        foundation::runDetached(m_options.controller->refreshAfterPayment(),
                                QStringLiteral("PaymentController.refreshAfterPayment"));
    } catch (...) {
        m_log.error(prefix + QStringLiteral("刷新订阅信息失败: ") +
                    foundation::describeError(std::current_exception()));
    }
    if (m_mounted && m_options.showSuccess)
        m_options.showSuccess(l10n::AppTexts::placeholder()->xboardPaymentSuccess());
    std::weak_ptr<PurchaseFlow> weak = weak_from_this();
    m_navigation = m_clock.singleShot(std::chrono::milliseconds(500), [weak, prefix] {
        auto self = weak.lock();
        if (!self || !self->m_mounted || !self->m_options.goToPlans)
            return;
        try {
            self->m_options.goToPlans();
        } catch (...) {
            self->m_log.error(prefix + QStringLiteral("导航失败: ") +
                              foundation::describeError(std::current_exception()));
        }
    });
}

void PurchaseFlow::onPaymentSuccess() {
    m_log.info(QStringLiteral("[支付成功] 处理支付成功回调"));
    finishPaid(QStringLiteral("[支付成功] "));
}

} // namespace norvane::panel
