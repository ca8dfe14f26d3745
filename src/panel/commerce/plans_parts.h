#pragma once

#include "foundation/state/container_scope.h"
#include "panel/net/service_registry.h"
#include "shell/dialogs/safe_run.h"

#include <QPointer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::shell {
class AppRouter;
class PageRegistry;
} // namespace norvane::shell

namespace norvane::panel {

class PaymentOverlayView;
class PaymentWaitingManager;
class PlanListPageState;
class PlanPurchasePages;

// The plans and purchase screens for the composition root, over the commerce services the
// panel start-up registered: the page states under "PlanListPage" and "PlanPurchasePage", the
// window's payment-waiting overlay and the refresh after a completed payment. Torn down before
// the scope and the registry.
class PlansParts {
public:
    struct Options {
        foundation::ContainerScope& scope;
        shell::SafeRunner& guard;
        std::shared_ptr<ServiceRegistry> registry;
        shell::PageRegistry* pages = nullptr;
        std::function<shell::AppRouter*()> router;
        // The user and subscription read again, then the forced import started unawaited.
        std::function<QCoro::Task<>()> refreshAfterPayment;
        // The signed-in user's balance in cents; none without a user record.
        std::function<std::optional<qint64>()> balance;
    };
    explicit PlansParts(Options options);
    ~PlansParts();
    PlansParts(const PlansParts&) = delete;
    PlansParts& operator=(const PlansParts&) = delete;

    [[nodiscard]] PlanListPageState& plans() { return *m_plans; }
    [[nodiscard]] PlanPurchasePages& purchases() { return *m_purchases; }

private:
    std::shared_ptr<PaymentWaitingManager> m_overlay;
    std::shared_ptr<PaymentOverlayView> m_overlayView;
    std::unique_ptr<PlanPurchasePages> m_purchases;
    std::unique_ptr<PlanListPageState> m_plans;
    QPointer<shell::PageRegistry> m_pages;
};

} // namespace norvane::panel
