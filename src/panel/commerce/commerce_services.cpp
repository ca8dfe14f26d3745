#include "panel/commerce/commerce_services.h"

#include "panel/commerce/invite_api.h"
#include "panel/commerce/invite_controller.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/plan_api.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/net/panel_http_providers.h"

namespace norvane::panel {

namespace {

template <typename T> auto readerOf(ServiceRegistry* services) {
    return [services]() -> QCoro::Task<std::shared_ptr<T>> {
        auto provider = services->get<PanelServiceProvider<T>>();
        auto reading = provider->get();
        co_return co_await std::move(reading);
    };
}

std::shared_ptr<PlanService> planService(std::shared_ptr<XBoardHttpService> http) {
    return std::make_shared<PlanService>(std::make_shared<PlanApi>(std::move(http)));
}

std::shared_ptr<OrderService> orderService(const std::shared_ptr<XBoardHttpService>& http) {
    return std::make_shared<OrderService>(std::make_shared<OrderApi>(http),
                                          std::make_shared<CouponApi>(http));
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
                                                      readerOf<PlanService>(services));
        });
    foundation::ContainerScope* containers = &scope;
    registry.registerLazy<PlanListController>([services, containers] {
        return PlanListController::create({*containers, readerOf<CatalogRepository>(services)});
    });
    registerPanelService<InviteRepository>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<InviteRepository>(
            std::make_shared<InviteService>(std::make_shared<StatApi>(http)), userBalance(http));
    });
    registry.registerLazy<InviteController>([services, containers] {
        return InviteController::create({*containers, readerOf<InviteRepository>(services)});
    });
    registry.registerLazy<PaymentController>([services, containers] {
        return PaymentController::create({*containers, readerOf<OrdersRepository>(services)});
    });
}

} // namespace norvane::panel
