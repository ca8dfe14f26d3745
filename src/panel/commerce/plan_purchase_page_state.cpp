/*
 * Holds the state of buying one plan: the chosen period, the coupon, the balance and the purchase
 * flow. options() reads the offered prices from the latest catalogue; the period, its price, the
 * applied coupon and the balance then meet in request(), which feeds both the summary and the
 * flow, so the amounts shown rest on the same record as the order. start() has to run first: it
 * picks a period and reads the balance. Changes are announced through viewChanged, and the getters
 * compute their values anew.
 */
#include "panel/commerce/plan_purchase_page_state.h"

#include "foundation/errors/app_error.h"
#include "l10n/app_texts.h"
#include "l10n/text_choosers.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_cards.h"
#include "panel/commerce/plan_list_controller.h"
#include "shell/dialogs/dialogs.h"

#include <QPointer>
#include <algorithm>

namespace norvane::panel {

namespace {

// The label key of each offered period; the traffic reset is never offered.
const char* labelKeyOf(BillingPeriod period) {
    switch (period) {
    case BillingPeriod::month:
        return "xboardMonthlyPayment";
    case BillingPeriod::quarter:
        return "xboardQuarterlyPayment";
    case BillingPeriod::halfYear:
        return "xboardHalfYearlyPayment";
    case BillingPeriod::year:
        return "xboardYearlyPayment";
    case BillingPeriod::twoYears:
        return "xboardTwoYearPayment";
    case BillingPeriod::threeYears:
        return "xboardThreeYearPayment";
    case BillingPeriod::oneTime:
        return "xboardOneTimePayment";
    case BillingPeriod::trafficReset:
        break;
    }
    // Null marks a period that is not offered. options() filters by it, so periods() can turn the
    // key into text without a check.
    return nullptr;
}

} // namespace

PriceSummary priceSummaryOf(const PurchaseRequest& request, std::optional<qint64> discount) {
    PriceSummary summary;
    summary.base = request.basePrice;
    if (discount && *discount > 0)
        summary.discount = discount;
    summary.amounts = PurchaseAmounts::of(request);
    // Reading the balance unchecked relies on a deduction above zero implying a balance. With a
    // balance of 5000 and a price of 3000, 2000 remain; with a balance of 3000 the field stays
    // empty.
    if (summary.amounts.deduction > 0 && *request.userBalance > summary.amounts.price)
        summary.remainingBalance = *request.userBalance - summary.amounts.price;
    return summary;
}

PlanPurchasePageState::PlanPurchasePageState(foundation::ContainerScope& scope,
                                             shell::SafeRunner& guard, DomainPlan plan,
                                             bool embedded, PurchaseServices services,
                                             QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_plan(std::move(plan)),
      m_embedded(embedded), m_services(std::move(services)) {
    const QString planId = QString::number(m_plan.id);
    // The coupon check captures copies instead of the page, so a running quote does not depend on
    // the page's lifetime.
    auto quote = m_services.quote;
    m_coupon = CouponEntry::create(
        [quote, planId](QString code, QString period) -> QCoro::Task<CouponQuote> {
            // The captures live in the lambda, not in the coroutine's frame, so they are read
            // before the await and not after it.
            if (!quote)
                throw foundation::AppError(QStringLiteral("API_ERROR"),
                                           QStringLiteral("no coupon service"));
            auto quoting = quote(std::move(code), std::move(period), planId);
            co_return co_await std::move(quoting);
        },
        std::nullopt);
    // The callbacks below may be called after the page is gone, so they hold a pointer that turns
    // null with the QObject.
    QPointer<PlanPurchasePageState> self(this);
    m_coupon->changed = [self] {
        if (self)
            Q_EMIT self->viewChanged();
    };
    // PlanListController writes the load state after the plans, so when this fires at the end of a
    // good load, options() already sees the new catalogue.
    m_load = scope.listen(commerceLoadStateProvider, [self](const auto&, const auto&) {
        if (self)
            Q_EMIT self->viewChanged();
    });
    // Reading the controller makes it, which starts its loading of the payment methods.
    const std::shared_ptr<PaymentController> controller =
        m_services.controller ? m_services.controller() : nullptr;
    // Prices still show without these services; m_flow just stays null and purchase() does
    // nothing.
    if (!controller || !m_services.overlay || !m_services.clipboard || !m_services.opener)
        return;
    m_flow = PurchaseFlow::create(
        PurchaseFlow::Options{.scope = scope,
                              .controller = controller,
                              .overlay = *m_services.overlay,
                              .clipboard = *m_services.clipboard,
                              .opener = *m_services.opener,
                              .clock = m_services.clock,
                              .showError = m_services.showError,
                              .showSuccess = m_services.showSuccess,
                              .choosePaymentMethod = [self](QList<DomainPaymentMethod> methods)
                                  -> QCoro::Task<std::optional<DomainPaymentMethod>> {
                                  if (!self)
                                      co_return std::nullopt;
                                  auto asking = self->askForMethod(std::move(methods));
                                  co_return co_await std::move(asking);
                              },
                              .goToPlans = m_services.goToPlans,
                              .closePage =
                                  [self] {
                                      if (!self)
                                          return;
                                      // The embedded page has no route of its own to pop, so it
                                      // signals the plans page, which then drops its selection.
                                      if (self->m_embedded)
                                          Q_EMIT self->closeEmbedded();
                                      else if (self->m_services.popRoute)
                                          self->m_services.popRoute();
                                  }});
}

PlanPurchasePageState::~PlanPurchasePageState() {
    // self is still set while this destructor runs, since QPointer clears in QObject's own.
    // Removing the callback first keeps unmount from emitting on a half-destroyed page.
    m_coupon->changed = nullptr;
    m_coupon->unmount();
    if (m_flow)
        m_flow->unmount();
}

QList<PlanPriceOption> PlanPurchasePageState::options() const {
    // m_plan is the copy handed over at construction, but the prices come from the latest load, so
    // a reload can change them or, if the plan is gone, leave none.
    const std::optional<CatalogPlan> catalog =
        m_scope.read(planByIdProvider(QString::number(m_plan.id)));
    QList<PlanPriceOption> offered;
    if (!catalog)
        return offered;
    for (const PlanPriceOption& option : catalog->prices)
        if (labelKeyOf(option.period))
            offered.append(option);
    return offered;
}

// Zero means that no period is chosen or that the chosen one is no longer among the options.
qint64 PlanPurchasePageState::basePrice() const {
    if (!m_period)
        return 0;
    for (const PlanPriceOption& option : options())
        if (option.priceField == *m_period)
            return option.price.amount;
    return 0;
}

std::optional<CouponEntry::Applied> PlanPurchasePageState::applied() const {
    return m_coupon->appliedFor(m_period);
}

QString PlanPurchasePageState::trafficText() const {
    const auto texts = l10n::AppTexts::placeholder();
    if (m_plan.transferQuota == 0)
        return texts->xboardUnlimited();
    return l10n::formatTrafficGigabytes(quotaGigabytes(m_plan.transferQuota));
}

QString PlanPurchasePageState::speedText() const {
    return l10n::planSpeedText(*l10n::AppTexts::placeholder(), m_plan.speedLimit);
}

QVariantList PlanPurchasePageState::periods() const {
    const std::optional<CouponEntry::Applied> coupon = applied();
    const CouponEntry::State& entry = m_coupon->state();
    // An unset verdict compares unequal to true, so a coupon still without one leaves the prices
    // alone.
    const bool discounted = coupon && entry.valid == true && coupon->discount > 0;
    QVariantList rows;
    for (const PlanPriceOption& option : options()) {
        const bool selected = m_period == option.priceField;
        const qint64 price = option.price.amount;
        // The coupon is looked up for the chosen period, so the other rows keep their full price.
        // With a price of 990 and a discount of 200 the row shows the amount 790 and strikes 990;
        // a discount of 1200 stops at 0.
        const bool reduced = selected && discounted;
        rows.append(QVariantMap{
            {QStringLiteral("period"), option.priceField},
            {QStringLiteral("labelKey"), QString::fromLatin1(labelKeyOf(option.period))},
            {QStringLiteral("priceText"),
             moneyText(reduced ? std::max<qint64>(price - coupon->discount, 0) : price)},
            {QStringLiteral("struckText"), reduced ? moneyText(price) : QString()},
            {QStringLiteral("selected"), selected},
        });
    }
    return rows;
}

QString PlanPurchasePageState::couponStatus() const {
    const std::optional<bool> valid = m_coupon->state().valid;
    if (!valid)
        return QStringLiteral("none");
    return *valid ? QStringLiteral("valid") : QStringLiteral("invalid");
}

QString PlanPurchasePageState::couponError() const {
    return m_coupon->state().error.value_or(QString());
}

QString PlanPurchasePageState::couponChipText() const {
    const std::optional<CouponEntry::Applied> coupon = applied();
    if (m_coupon->state().valid != true || !coupon)
        return {};
    return u'-' + moneyText(coupon->discount);
}

PurchaseRequest PlanPurchasePageState::request() const {
    const std::optional<CouponEntry::Applied> coupon = applied();
    PurchaseRequest request;
    request.planId = m_plan.id;
    request.period = m_period;
    // Code and final price are set together or not at all, so the request cannot pair a code with
    // another coupon's price.
    if (coupon) {
        request.couponCode = coupon->code;
        request.couponFinalPrice = coupon->finalPrice;
    }
    request.basePrice = basePrice();
    // This is the value start() read; a later change of the balance is not seen until start() runs
    // again.
    request.userBalance = m_balance;
    return request;
}

QVariantMap PlanPurchasePageState::summary() const {
    if (!m_period)
        return {};
    const std::optional<CouponEntry::Applied> coupon = applied();
    const PriceSummary s =
        priceSummaryOf(request(), coupon ? std::optional(coupon->discount) : std::nullopt);
    const auto texts = l10n::AppTexts::placeholder();
    QString note;
    if (s.amounts.deduction > 0) {
        note = texts->xboardBalanceDeducted(moneyText(s.amounts.deduction));
        if (s.remainingBalance)
            note += texts->xboardRemainingBalance(moneyText(*s.remainingBalance));
        note = u'(' + note + u')';
    }
    // discountText is filled even without a discount, as a minus before zero; showDiscount tells
    // the view whether there is one.
    return {
        {QStringLiteral("showDiscount"), s.discount.has_value()},
        {QStringLiteral("originalText"), moneyText(s.base)},
        {QStringLiteral("discountText"), u'-' + moneyText(s.discount.value_or(0))},
        {QStringLiteral("afterDiscountText"), moneyText(s.amounts.price)},
        {QStringLiteral("actualPayText"), moneyText(s.amounts.toPay)},
        {QStringLiteral("balanceNote"), note},
    };
}

bool PlanPurchasePageState::isLoading() const {
    return m_scope.read(commerceLoadStateProvider).isLoading;
}

void PlanPurchasePageState::run(QCoro::Task<> task, const QString& title) {
    foundation::runDetached(std::move(task), title);
}

void PlanPurchasePageState::start() {
    const QList<PlanPriceOption> offered = options();
    // A period chosen earlier is kept. With no options yet none is picked, and it stays so until
    // start() or selectPeriod() is called again.
    if (!offered.isEmpty() && !m_period)
        selectPeriod(offered.first().priceField);
    m_balance = m_services.balance ? m_services.balance() : std::nullopt;
    // selectPeriod() has signalled before the balance was read, so this second signal brings the
    // balance into the summary.
    Q_EMIT viewChanged();
}

void PlanPurchasePageState::selectPeriod(const QString& period) {
    // Set before the coupon is told, so that readers woken by the coupon's change callback already
    // ask for the new period.
    m_period = period;
    run(m_coupon->selectPeriod(period), QStringLiteral("PlanPurchasePage.selectPeriod"));
    Q_EMIT viewChanged();
}

void PlanPurchasePageState::applyCoupon(const QString& fieldText) {
    run(m_coupon->apply(fieldText), QStringLiteral("PlanPurchasePage.applyCoupon"));
}

void PlanPurchasePageState::clearCoupon() {
    m_coupon->clear();
}

void PlanPurchasePageState::purchase() {
    if (!m_flow)
        return;
    run(m_flow->purchase(request()), QStringLiteral("PlanPurchasePage.purchase"));
}

void PlanPurchasePageState::leave() {
    // Hides the overlay and leaves the flow alone; the destructor unmounts that later.
    if (m_services.overlay)
        m_services.overlay->hide();
}

void PlanPurchasePageState::setMethodDialog(QQmlComponent* dialog, QQuickItem* context) {
    m_methodDialog = dialog;
    m_dialogContext = context;
}

QCoro::Task<std::optional<DomainPaymentMethod>>
PlanPurchasePageState::askForMethod(QList<DomainPaymentMethod> methods) {
    if (m_services.choosePaymentMethod) {
        auto asking = m_services.choosePaymentMethod(std::move(methods));
        co_return co_await std::move(asking);
    }
    if (!m_methodDialog)
        co_return std::nullopt;
    QVariantList rows;
    // The dialog gets plain maps and answers with an id, which is matched against the methods
    // after the await.
    for (const DomainPaymentMethod& method : methods)
        rows.append(QVariantMap{{QStringLiteral("id"), method.id},
                                {QStringLiteral("name"), method.name},
                                {QStringLiteral("icon"), method.icon.value_or(QString())}});
    auto showing = shell::Dialogs::instance().commonDialog(
        m_methodDialog.data(), {{QStringLiteral("methods"), rows}}, m_dialogContext.data());
    // After this await the page may be gone. What follows uses just the methods parameter, which
    // lives in the coroutine's frame.
    const std::optional<QVariant> chosen = co_await std::move(showing);
    if (!chosen)
        co_return std::nullopt;
    const QString id = chosen->toString();
    for (const DomainPaymentMethod& method : methods)
        if (method.id == id)
            co_return DomainPaymentMethod(method);
    // An id that matches no method is treated like a dismissed dialog.
    co_return std::nullopt;
}

} // namespace norvane::panel
