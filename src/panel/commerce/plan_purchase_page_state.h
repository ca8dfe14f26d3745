#pragma once

#include "foundation/async/clock.h"
#include "panel/commerce/coupon_entry.h"
#include "panel/commerce/plan_records.h"
#include "panel/commerce/purchase_flow.h"
#include "shell/state/page_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace norvane::panel {

// What the purchase page shows of its price: the period's price, the coupon's reduction and the
// balance. Whole cents.
struct PriceSummary {
    qint64 base = 0;
    std::optional<qint64> discount; // shown only when above zero
    PurchaseAmounts amounts;
    std::optional<qint64> remainingBalance; // the balance left after the payment
    bool operator==(const PriceSummary&) const = default;
};
[[nodiscard]] PriceSummary priceSummaryOf(const PurchaseRequest& request,
                                          std::optional<qint64> discount);

// What the purchase pages run on; the root fills it from the panel's services, tests with fakes.
struct PurchaseServices {
    std::function<std::shared_ptr<PaymentController>()> controller;
    PaymentWaitingManager* overlay = nullptr;
    system::Clipboard* clipboard = nullptr;
    shell::UrlOpener* opener = nullptr;
    foundation::Clock* clock = nullptr; // null: the process clock
    // The coupon quote for a code, period key and plan id.
    std::function<QCoro::Task<CouponQuote>(QString code, QString period, QString planId)> quote;
    // The signed-in user's balance in cents; none without a user record.
    std::function<std::optional<qint64>()> balance;
    std::function<void(const QString&)> showError;
    std::function<void(const QString&)> showSuccess;
    std::function<void()> goToPlans;
    // Pops the route the purchase page stands on.
    std::function<void()> popRoute;
    // The method dialog over the page; empty: the app's dialog with the page's component.
    std::function<QCoro::Task<std::optional<DomainPaymentMethod>>(QList<DomainPaymentMethod>)>
        choosePaymentMethod;
};

// The plan purchase page of one plan: its periods, the coupon, the price summary and the
// purchase. `embedded` is the wide plans page's form; its close action returns that page to its
// list (`closeEmbedded`), the route's form pops its route.
class PlanPurchasePageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a plan by the purchase page or the wide plans page")
    Q_DISABLE_COPY_MOVE(PlanPurchasePageState)
    Q_PROPERTY(bool embedded READ embedded CONSTANT)
    Q_PROPERTY(QString planName READ planName CONSTANT)
    Q_PROPERTY(QString trafficText READ trafficText NOTIFY viewChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY viewChanged)
    Q_PROPERTY(QVariantList periods READ periods NOTIFY viewChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriodText NOTIFY viewChanged)
    Q_PROPERTY(bool isVerifyingCoupon READ isVerifyingCoupon NOTIFY viewChanged)
    // "none", "valid" or "invalid".
    Q_PROPERTY(QString couponStatus READ couponStatus NOTIFY viewChanged)
    Q_PROPERTY(QString couponError READ couponError NOTIFY viewChanged)
    Q_PROPERTY(QString couponChipText READ couponChipText NOTIFY viewChanged)
    // The summary's texts: showDiscount, originalText, discountText, afterDiscountText,
    // actualPayText, balanceNote; empty without a selected period.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY viewChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)

public:
    PlanPurchasePageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                          DomainPlan plan, bool embedded, PurchaseServices services,
                          QObject* parent = nullptr);
    ~PlanPurchasePageState() override;

    [[nodiscard]] bool embedded() const { return m_embedded; }
    [[nodiscard]] const DomainPlan& plan() const { return m_plan; }
    [[nodiscard]] QString planName() const { return m_plan.name; }
    [[nodiscard]] QString trafficText() const;
    [[nodiscard]] QString speedText() const;
    // Each offered period: period, labelKey, priceText, struckText (the full price, shown
    // struck through beside the reduced one; empty when there is no reduction), selected.
    [[nodiscard]] QVariantList periods() const;
    [[nodiscard]] QString selectedPeriodText() const { return m_period.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& selectedPeriod() const { return m_period; }
    [[nodiscard]] bool isVerifyingCoupon() const { return m_coupon->state().isVerifying; }
    [[nodiscard]] QString couponStatus() const;
    [[nodiscard]] QString couponError() const;
    [[nodiscard]] QString couponChipText() const;
    [[nodiscard]] QVariantMap summary() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] std::optional<qint64> userBalance() const { return m_balance; }
    // What the purchase button hands to the flow.
    [[nodiscard]] PurchaseRequest request() const;

    // After the first frame: the first period when none is chosen, and the balance.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selectPeriod(const QString& period);
    // The verify button with the field's text.
    Q_INVOKABLE void applyCoupon(const QString& fieldText);
    // Every edit of the code.
    Q_INVOKABLE void clearCoupon();
    Q_INVOKABLE void purchase();
    // The route's back navigation, before the route goes: the overlay goes, which ends the wait.
    Q_INVOKABLE void leave();
    // The page's method dialog and the item it opens over.
    Q_INVOKABLE void setMethodDialog(QQmlComponent* dialog, QQuickItem* context);

Q_SIGNALS:
    void viewChanged();
    // The embedded form's close: the plans page shows its list again.
    void closeEmbedded();

private:
    [[nodiscard]] QCoro::Task<std::optional<DomainPaymentMethod>>
    askForMethod(QList<DomainPaymentMethod> methods);
    [[nodiscard]] std::optional<CouponEntry::Applied> applied() const;
    [[nodiscard]] qint64 basePrice() const;
    [[nodiscard]] QList<PlanPriceOption> options() const;
    void run(QCoro::Task<> task, const QString& title);

    foundation::ContainerScope& m_scope;
    DomainPlan m_plan;
    bool m_embedded;
    PurchaseServices m_services;
    std::optional<QString> m_period;
    std::optional<qint64> m_balance;
    std::shared_ptr<CouponEntry> m_coupon;
    std::shared_ptr<PurchaseFlow> m_flow;
    QPointer<QQmlComponent> m_methodDialog;
    QPointer<QQuickItem> m_dialogContext;
    foundation::Subscription m_load;
};

} // namespace norvane::panel
