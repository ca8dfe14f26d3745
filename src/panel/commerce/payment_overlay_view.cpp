/*
 * Gives QML what the payment overlay and the plan pages draw. The overlay view stores no step of
 * its own: its getters ask the waiting manager each time, and the manager's callback becomes the
 * Qt signal that makes QML read them again. CommerceScreens hands out the app's objects where they
 * exist and otherwise builds previews on first use, each with its own state scope. The app's
 * overlay pointer and the set of live screens are shared by all instances without a lock, so they
 * belong to one thread.
 */
#include "panel/commerce/payment_overlay_view.h"

#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_list_page_state.h"
#include "panel/commerce/purchase_layout.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/page_registry.h"

#include <QPointer>
#include <QSet>

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::panel {

namespace {

// A step fills either the key or the fixed text, for its title and its message separately. The
// pointers refer to string literals, so a copy stays valid for the life of the process.
struct StepLook {
    const char* titleKey;
    const char* fixedTitle;
    const char* messageKey;
    const char* fixedMessage;
    const char* icon;
    const char* tone;
};

// The texts of the first step and the waiting step's message are fixed, not in the tables.
StepLook lookOf(PaymentStep step) {
    // There is no default case, so a compiler can warn when a new step lacks a look.
    switch (step) {
    case PaymentStep::cancelingOrders:
        return {"", "清理旧订单", "", "正在清理之前的待支付订单...", "clear_all", "grey"};
    case PaymentStep::createOrder:
        return {
            "xboardCreatingOrder", "", "xboardCreatingOrderPleaseWait", "", "receipt", "orange"};
    case PaymentStep::loadingPayment:
        return {
            "xboardLoadingPaymentPage", "", "xboardPreparingPaymentPage", "", "payment", "blue"};
    case PaymentStep::verifyPayment:
        return {"xboardPaymentMethodVerified",
                "",
                "xboardPaymentMethodVerifiedPreparing",
                "",
                "verified_user",
                "green"};
    case PaymentStep::waitingPayment:
        return {
            "xboardWaitingPaymentCompletion",
            "",
            "",
            "支付页面已打开，支付链接已复制到剪贴板。如果没有自动跳转，请手动粘贴到浏览器打开。",
            "schedule",
            "purple"};
    case PaymentStep::paymentSuccess:
        return {"xboardPaymentSuccess", "",     "xboardCongratulationsSubscriptionActivated", "",
                "check_circle",         "green"};
    }
    // Reached only by a value outside the enum; the inner call returns from its first case, so the
    // recursion ends there.
    return lookOf(PaymentStep::cancelingOrders);
}

// Not owned here. The QPointer turns null when the view dies, so a dead view is never handed out.
QPointer<PaymentOverlayView> appOverlay;
// The singletons of the live QML engines, told when the app's view comes or goes.
QSet<CommerceScreens*>& liveScreens() {
    static QSet<CommerceScreens*> screens;
    return screens;
}

} // namespace

PaymentOverlayView::PaymentOverlayView(PaymentWaitingManager& manager, QObject* parent)
    : QObject(parent), m_manager(manager) {
    // The manager has a single slot for this callback, so it serves one view at a time.
    m_manager.changed = [this] { Q_EMIT changed(); };
}

PaymentOverlayView::~PaymentOverlayView() {
    // The manager may outlive the view, and its next change would otherwise call into a destroyed
    // object. A manager held by m_keep is still alive here, because members go after this body.
    m_manager.changed = nullptr;
}

QString PaymentOverlayView::step() const {
    return QString::fromLatin1(boost::describe::enum_to_string(m_manager.step(), "?"));
}
QString PaymentOverlayView::titleKey() const {
    return QString::fromLatin1(lookOf(m_manager.step()).titleKey);
}
QString PaymentOverlayView::fixedTitle() const {
    // Fixed texts hold Chinese characters and need UTF-8; keys, icons and tones are plain ASCII,
    // so Latin-1 is enough for them.
    return QString::fromUtf8(lookOf(m_manager.step()).fixedTitle);
}
QString PaymentOverlayView::messageKey() const {
    return QString::fromLatin1(lookOf(m_manager.step()).messageKey);
}
QString PaymentOverlayView::fixedMessage() const {
    return QString::fromUtf8(lookOf(m_manager.step()).fixedMessage);
}
QString PaymentOverlayView::icon() const {
    return QString::fromLatin1(lookOf(m_manager.step()).icon);
}
QString PaymentOverlayView::tone() const {
    return QString::fromLatin1(lookOf(m_manager.step()).tone);
}

// The order of the members matters: the manager refers to the scope and the view to the manager,
// and they are destroyed in reverse. The controller source gives null, so a preview never polls.
struct CommerceScreens::Preview {
    foundation::ContainerScope scope;
    PaymentWaitingManager manager{{scope, [] { return std::shared_ptr<PaymentController>(); }, {}}};
    PaymentOverlayView view{manager};
};

// Sample plans for shots: three periods, a feature list, a plan without a speed limit.
struct CommerceScreens::PlansPreview {
    foundation::ContainerScope scope;
    shell::LoadingFlag loading{{}};
    shell::DialogsFailureSurface surface;
    shell::SafeRunner guard{loading, surface};
    // A member only so that its initializer runs at the right moment: after the scope exists, and
    // before the page objects below are built over it.
    bool filled = [this] {
        const auto plan = [](qint64 id, const char* name, qint64 gigabytes,
                             std::optional<qint64> speed, QList<PlanPriceOption> prices,
                             std::optional<QString> description) {
            CatalogPlan catalog;
            catalog.id = QString::number(id);
            catalog.name = QString::fromUtf8(name);
            // Binary gigabytes: 1536 becomes 1649267441664 bytes, or 1.5 TiB.
            catalog.transferBytes = gigabytes * 1073741824LL;
            catalog.speedLimit = speed;
            catalog.prices = std::move(prices);
            catalog.description = std::move(description);
            catalog.isVisible = true;
            catalog.sort = id;
            return catalog;
        };
        const auto price = [](BillingPeriod period, qint64 cents) {
            // Amounts are in cents, so 1500 is 15.00 yuan. The field comes from the period, so the
            // two cannot disagree.
            return PlanPriceOption{priceFieldOf(period), Money::cny(cents), period};
        };
        const QList<CatalogPlan> catalogue{
            plan(1, "Starter", 100, 100,
                 {price(BillingPeriod::month, 1500), price(BillingPeriod::year, 15000)},
                 QStringLiteral(
                     R"([{"feature":"2 devices"},{"feature":"Streaming","color":"#4CAF50"}])")),
            plan(2, "Pro", 1536, std::nullopt,
                 {price(BillingPeriod::month, 3000), price(BillingPeriod::quarter, 8500),
                  price(BillingPeriod::year, 30000)},
                 QStringLiteral(
                     R"([{"icon":"⚡","feature":"All regions"},{"feature":"5 devices"}])")),
            plan(3, "Family", 500, 300, {price(BillingPeriod::halfYear, 9900)}, std::nullopt),
        };
        scope.set(catalogPlansProvider, catalogue);
        scope.set(planListProvider, visiblePlans(catalogue));
        return true;
    }();
    PlanPurchasePages purchases{scope, guard, [] {
                                    PurchaseServices services;
                                    services.balance = [] { return std::optional<qint64>(1250); };
                                    return services;
                                }()};
    // Keeps the address of purchases, which must therefore be declared first and destroyed last.
    PlanListPageState plans{scope, guard, PlanListPageState::Actions{.purchases = &purchases}};
};

CommerceScreens::CommerceScreens(QObject* parent) : QObject(parent) {
    liveScreens().insert(this);
}

CommerceScreens::~CommerceScreens() {
    liveScreens().remove(this);
}

CommerceScreens* CommerceScreens::create(QQmlEngine*, QJSEngine*) {
    return new CommerceScreens(nullptr);
}

void CommerceScreens::setAppOverlay(PaymentOverlayView* view) {
    // Setting the same view again must not connect to its destroyed signal a second time.
    if (appOverlay == view)
        return;
    appOverlay = view;
    if (view)
        QObject::connect(view, &QObject::destroyed, [view] {
            // The captured pointer is only compared, never followed. Qt clears the QPointer before
            // it emits destroyed, so a view that was still installed finds null here and the
            // screens are told. If A was replaced by B, the end of A leaves B in place.
            if (appOverlay && appOverlay != view)
                return;
            appOverlay = nullptr;
            tellOverlayChanged();
        });
    tellOverlayChanged();
}

// A handler of this signal must not create or destroy a CommerceScreens, since that changes the
// set being walked.
void CommerceScreens::tellOverlayChanged() {
    for (CommerceScreens* screens : liveScreens())
        Q_EMIT screens->overlayChanged();
}

PaymentOverlayView* CommerceScreens::overlay() {
    if (appOverlay)
        return appOverlay;
    // Once made, the preview stays until this object dies, even if an app view arrives, so a
    // pointer QML already holds remains valid.
    if (!m_preview)
        m_preview = std::make_unique<Preview>();
    return &m_preview->view;
}

bool CommerceScreens::plansWide(double width) const {
    return plansLayoutFor(width).wide;
}

int CommerceScreens::periodColumns(double width) const {
    return periodGridColumns(width);
}

// QML looks these keys up by name: a renamed key reads as undefined there, with no compile error.
QVariantMap CommerceScreens::periodGeometry(double width, int options) const {
    const PeriodCardGeometry g = periodCardGeometry(width, options);
    return {{QStringLiteral("grid"), g.grid},
            {QStringLiteral("columns"), g.columns},
            {QStringLiteral("spacing"), g.spacing},
            {QStringLiteral("aspect"), g.aspect},
            {QStringLiteral("rowGap"), g.rowGap},
            {QStringLiteral("padding"), g.padding},
            {QStringLiteral("radius"), g.radius},
            {QStringLiteral("icon"), g.icon},
            {QStringLiteral("labelSize"), g.labelSize},
            {QStringLiteral("priceSize"), g.priceSize},
            {QStringLiteral("struckSize"), g.struckSize}};
}

PlanListPageState* CommerceScreens::plans() {
    // A missing registry, a page without state and a state of another type all end in the preview.
    // The property is CONSTANT, so a binding that has read the preview is not told of a state
    // registered later.
    shell::PageRegistry* registry = shell::PageRegistry::appInstance();
    if (auto* state = registry ? qobject_cast<PlanListPageState*>(
                                     registry->state(QStringLiteral("PlanListPage")))
                               : nullptr)
        return state;
    if (!m_plans)
        m_plans = std::make_unique<PlansPreview>();
    return &m_plans->plans;
}

PlanPurchasePages* CommerceScreens::purchases() {
    shell::PageRegistry* registry = shell::PageRegistry::appInstance();
    if (auto* pages = registry ? qobject_cast<PlanPurchasePages*>(
                                     registry->state(QStringLiteral("PlanPurchasePage")))
                               : nullptr)
        return pages;
    // The same preview object serves plans(), so both pages work on one scope whichever is asked
    // for first.
    if (!m_plans)
        m_plans = std::make_unique<PlansPreview>();
    return &m_plans->purchases;
}

void CommerceScreens::previewOverlay(const QString& step) {
    static_cast<void>(overlay()); // makes the preview when no app view is installed
    if (!m_preview)
        return;
    // An unknown name leaves this value untouched, so "abc" shows the first step and
    // "waitingPayment" the waiting one.
    PaymentStep chosen = PaymentStep::cancelingOrders;
    boost::describe::enum_from_string(step.toLatin1().constData(), chosen);
    // The manager ignores updateStep while nothing is shown, so show comes first. A preview
    // already shown only changes its step.
    if (!m_preview->manager.shown())
        m_preview->manager.show({}, {}, QStringLiteral("PREVIEW"));
    m_preview->manager.updateStep(chosen);
}

} // namespace norvane::panel
