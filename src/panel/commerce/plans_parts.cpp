/*
 * Wires the plan list and purchase screens to the registry's services, the router and the caller's
 * callbacks, then publishes both page states by name. The purchase pages are built first because
 * the list state's actions point at them, and teardown runs the other way round. Controllers and
 * the router are looked up at each call, not held. The destructor unregisters the states before
 * deleting them and hides the payment overlay last.
 */
#include "panel/commerce/plans_parts.h"

#include "panel/commerce/order_api.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_overlay_view.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/plan_list_page_state.h"
#include "panel/net/panel_http_providers.h"
#include "shell/router/app_router.h"
#include "shell/router/page_registry.h"
#include "shell/toast/global_toast.h"
#include "shell/util/shell_utils.h"
#include "system/clipboard.h"

namespace norvane::panel {

namespace {

const QString listPage = QStringLiteral("PlanListPage");
const QString purchasePage = QStringLiteral("PlanPurchasePage");

QCoro::Task<CouponQuote> quoteFrom(std::shared_ptr<ServiceRegistry> registry, QString code,
                                   QString period, QString planId) {
    // The provider stays in a local, and the arguments are taken by value, so the coroutine frame
    // owns them across both waits, after the calling lambda has returned.
    auto provider = registry->get<PanelServiceProvider<OrdersRepository>>();
    auto opening = provider->get();
    const std::shared_ptr<OrdersRepository> orders = co_await std::move(opening);
    auto quoting = orders->quoteCoupon(std::move(code), std::move(period), std::move(planId));
    co_return co_await std::move(quoting);
}

} // namespace

PlansParts::PlansParts(Options options) : m_pages(options.pages) {
    const std::shared_ptr<ServiceRegistry> registry = options.registry;
    // Registered ahead of the lookups below, so that a service built by them can already find it.
    registry->registerInstance(
        std::make_shared<AfterPaymentRefresh>(AfterPaymentRefresh{options.refreshAfterPayment}));
    m_overlay = registry->get<PaymentWaitingManager>();
    // Made here, the overlay that the window shows over every page finds it.
    m_overlayView = registry->get<PaymentOverlayView>();
    const std::function<shell::AppRouter*()> router = options.router;

    PurchaseServices services;
    // The lambda shares ownership of the registry, so the registry lives at least as long as any
    // copy of these services.
    services.controller = [registry] { return registry->get<PaymentController>(); };
    // A plain pointer: m_overlay keeps the manager alive, and being declared before the page
    // states it is also destroyed after them.
    services.overlay = m_overlay.get();
    services.clipboard = &system::Clipboard::system();
    services.opener = &shell::UrlOpener::system();
    services.quote = [registry](QString code, QString period, QString planId) {
        return quoteFrom(registry, std::move(code), std::move(period), std::move(planId));
    };
    services.balance = options.balance;
    services.showError = [](const QString& text) {
        shell::GlobalToast::instance().showError(text);
    };
    services.showSuccess = [](const QString& text) {
        shell::GlobalToast::instance().showSuccess(text);
    };
    services.goToPlans = [router] {
        // With an empty router function or a null router the action does nothing; the other
        // navigation actions are guarded alike.
        if (shell::AppRouter* r = router ? router() : nullptr)
            r->go(QStringLiteral("/plans"));
    };
    services.popRoute = [router] {
        if (shell::AppRouter* r = router ? router() : nullptr)
            r->pop();
    };
    m_purchases = std::make_unique<PlanPurchasePages>(options.scope, options.guard, services);

    PlanListPageState::Actions actions;
    actions.refreshIfStale = [registry] {
        return registry->get<PlanListController>()->refreshIfStale();
    };
    actions.refresh = [registry] { return registry->get<PlanListController>()->refresh(); };
    actions.location = [router] {
        shell::AppRouter* r = router ? router() : nullptr;
        return r ? r->location() : QString();
    };
    actions.pushPurchase = [router](const DomainPlan& plan) {
        if (shell::AppRouter* r = router ? router() : nullptr)
            r->push(QStringLiteral("/plans/purchase"), QVariant::fromValue(plan));
    };
    actions.back = [router] {
        // When pop reports that it removed nothing, back goes to the root route instead.
        if (shell::AppRouter* r = router ? router() : nullptr)
            if (!r->pop())
                r->go(QStringLiteral("/"));
    };
    actions.purchases = m_purchases.get();
    m_plans = std::make_unique<PlanListPageState>(options.scope, options.guard, actions);
    if (m_pages) {
        m_pages->setState(listPage, m_plans.get());
        m_pages->setState(purchasePage, m_purchases.get());
    }
}

PlansParts::~PlansParts() {
    // The QPointer reads null if the page registry was destroyed first. Otherwise the states are
    // removed before the resets, so it is not left with pointers to deleted objects.
    if (m_pages) {
        m_pages->removeState(listPage);
        m_pages->removeState(purchasePage);
    }
    // The list state goes first because its actions hold a plain pointer to the purchase pages.
    m_plans.reset();
    m_purchases.reset();
    // A wait still shown ends with the parts: its poll stops with it.
    m_overlay->hide();
}

} // namespace norvane::panel
