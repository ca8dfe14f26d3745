#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/payment_method_records.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {
class Clipboard;
}
namespace norvane::shell {
class UrlOpener;
}

namespace norvane::panel {

class PaymentController;
class PaymentWaitingManager;
struct PaymentAction;

// What the purchase page hands over. Amounts are whole cents.
struct PurchaseRequest {
    qint64 planId = 0;
    std::optional<QString> period; // the panel's period key; none when none is chosen
    std::optional<QString> couponCode;
    std::optional<qint64> couponFinalPrice; // the price after the coupon, for this period
    qint64 basePrice = 0;                   // the period's price
    std::optional<qint64> userBalance;
};

// What the order costs after the coupon and the balance.
struct PurchaseAmounts {
    qint64 price = 0;
    qint64 deduction = 0;
    qint64 toPay = 0;
    [[nodiscard]] static PurchaseAmounts of(const PurchaseRequest& request);
    bool operator==(const PurchaseAmounts&) const = default;
};

// The purchase button's run: the overlay's steps, the sweep and the new order, the payment
// method, the checkout, the payment page in the browser or the balance payment.
class PurchaseFlow final : public std::enable_shared_from_this<PurchaseFlow> {
public:
    struct Options {
        foundation::ContainerScope& scope;
        std::shared_ptr<PaymentController> controller;
        PaymentWaitingManager& overlay;
        system::Clipboard& clipboard;
        shell::UrlOpener& opener;
        foundation::Clock* clock = nullptr; // null: the process clock
        // The page's hooks; each is skipped once the page is gone.
        std::function<void(const QString&)> showError;
        std::function<void(const QString&)> showSuccess;
        // The method dialog; none when the user gave up.
        std::function<QCoro::Task<std::optional<DomainPaymentMethod>>(QList<DomainPaymentMethod>)>
            choosePaymentMethod;
        std::function<void()> goToPlans;
        std::function<void()> closePage; // the overlay's close action
    };
    [[nodiscard]] static std::shared_ptr<PurchaseFlow> create(Options options);

    [[nodiscard]] QCoro::Task<> purchase(PurchaseRequest request);
    // The overlay's success action after the poll saw the order completed.
    void onPaymentSuccess();
    // The page is gone: no toast, overlay or navigation from here on.
    void unmount() { m_mounted = false; }
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    explicit PurchaseFlow(Options options);
    void showOverlay(std::optional<QString> tradeNo);
    [[nodiscard]] QCoro::Task<std::optional<DomainPaymentMethod>>
    choosePaymentMethod(QList<DomainPaymentMethod> methods, QString tradeNo);
    [[nodiscard]] QCoro::Task<> submitPayment(QString tradeNo, DomainPaymentMethod method);
    [[nodiscard]] QCoro::Task<> openPaymentUrl(QUrl url, QString tradeNo);
    void finishPaid(const QString& prefix);
    // Inside a handler: logs the failure, then hides the overlay and shows it on the page.
    void endWithFailure(const QString& logPrefix, const QString& toastPrefix);

    Options m_options;
    foundation::Clock& m_clock;
    bool m_mounted = true;
    foundation::TimerHandle m_navigation;
    foundation::TaggedLogger m_log{QStringLiteral("plan_purchase_page")};
};

} // namespace norvane::panel
