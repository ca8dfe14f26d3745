#pragma once

#include "panel/net/service_registry.h"
#include "panel/net/xboard_http_service.h"
#include "panel/subscription/subscription_records.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// GET /api/v1/user/getSubscribe through the panel HTTP service.
class SubscriptionApi {
public:
    explicit SubscriptionApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}
    // Every failure is a PanelApiException; one that is not becomes API_ERROR
    // "获取订阅信息失败: " + its text.
    [[nodiscard]] QCoro::Task<SubscriptionModel> getSubscribe();

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

class SubscriptionService {
public:
    explicit SubscriptionService(std::shared_ptr<SubscriptionApi> api) : m_api(std::move(api)) {}
    [[nodiscard]] QCoro::Task<PanelSubscriptionInfo> getSubscription();

private:
    std::shared_ptr<SubscriptionApi> m_api;
};

// The seam between the subscription record and the document fetch; raises only
// BackendFailure.
class SubscriptionRepository {
public:
    using ContentLoader = std::function<QCoro::Task<QString>(std::shared_ptr<SubscriptionService>)>;

    SubscriptionRepository(std::shared_ptr<SubscriptionService> service, ContentLoader loader)
        : m_service(std::move(service)), m_loader(std::move(loader)) {}

    // An empty document fails as BE_MALFORMED.
    [[nodiscard]] QCoro::Task<SubscriptionContent> fetchSubscriptionContent();
    [[nodiscard]] QCoro::Task<SubscriptionUsage> fetchUsage();
    [[nodiscard]] const std::shared_ptr<SubscriptionService>& service() const { return m_service; }

private:
    std::shared_ptr<SubscriptionService> m_service;
    ContentLoader m_loader;
};

// Registers the subscription service and the repository (with the document loader) over the
// shared panel HTTP service.
void registerSubscriptionServices(ServiceRegistry& registry,
                                  SubscriptionRepository::ContentLoader loader);

// What getSubscriptionProvider yields: the signed-in user's subscription record, read afresh
// through the registered subscription service.
[[nodiscard]] QCoro::Task<PanelSubscriptionInfo> getSubscription(ServiceRegistry& registry);

} // namespace norvane::panel
