#include "panel/commerce/commerce_services.h"

#include "panel/commerce/invite_api.h"
#include "panel/commerce/invite_controller.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/payment_overlay_view.h"
#include "panel/commerce/payment_waiting.h"
#include "panel/commerce/plan_api.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/net/panel_http_providers.h"

#include <QGuiApplication>
#include <QPointer>

namespace norvane::panel {

namespace {

std::shared_ptr<PlanService> planService(std::shared_ptr<XBoardHttpService> http) {
    return std::make_shared<PlanService>(std::make_shared<PlanApi>(std::move(http)));
}

std::shared_ptr<OrderService> orderService(const std::shared_ptr<XBoardHttpService>& http) {
    return std::make_shared<OrderService>(std::make_shared<OrderApi>(http),
                                          std::make_shared<CouponApi>(http));
}

// Each return of the app to the foreground (Qt's active state), while registered.
std::function<void()> onForeground(std::function<void()> resumed) {
    if (!qGuiApp)
        return [] {};
    auto* context = new QObject(qGuiApp);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context,
                     [resumed = std::move(resumed)](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             resumed();
                     });
    return [guard = QPointer<QObject>(context)] { delete guard.data(); };
}

} // namespace

void registerCommerceServices(ServiceRegistry& registry, foundation::ContainerScope& scope) {
    ServiceRegistry* services = &registry;
    registerPanelService<PlanService>(registry, planService);
    registerPanelService<CatalogRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<CatalogRepository>(planService(std::move(http)));
    });
    registerPanelService<OrderService>(registry, orderService);
    registerPanelService<OrdersRepository>(
        registry, [services](std::shared_ptr<XBoardHttpService> http) {
            return std::make_shared<OrdersRepository>(orderService(http),
                                                      panelServiceSource<PlanService>(*services));
        });
    foundation::ContainerScope* containers = &scope;
    registry.registerLazy<PlanListController>([services, containers] {
        return PlanListController::create(
            {*containers, panelServiceSource<CatalogRepository>(*services)});
    });
    registerPanelService<InviteRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<InviteRepository>(
            std::make_shared<InviteService>(std::make_shared<StatApi>(http)), userBalance(http));
    });
    registry.registerLazy<InviteController>([services, containers] {
        return InviteController::create(
            {*containers, panelServiceSource<InviteRepository>(*services)});
    });
    registry.registerLazy<PaymentController>([services, containers] {
        return PaymentController::create(
            {*containers, panelServiceSource<OrdersRepository>(*services), nullptr,
             [services]() -> QCoro::Task<> {
                 if (!services->isRegistered<AfterPaymentRefresh>())
                     co_return;
                 const auto refresh = services->get<AfterPaymentRefresh>();
                 if (!refresh->run)
                     co_return;
                 auto running = refresh->run();
                 co_await std::move(running);
             }});
    });
    registry.registerLazy<PaymentWaitingManager>([services, containers] {
        return std::make_shared<PaymentWaitingManager>(PaymentWaitingManager::Options{
            *containers, [services] { return services->get<PaymentController>(); }, onForeground});
    });
    registry.registerLazy<PaymentOverlayView>([services] {
        auto view = std::make_shared<PaymentOverlayView>(services->get<PaymentWaitingManager>());
        CommerceScreens::setAppOverlay(view.get());
        return view;
    });
}

} // namespace norvane::panel
