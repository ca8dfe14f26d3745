#include "panel/subscription/subscription_api.h"

#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/xboard_interceptors.h"

namespace norvane::panel {

QCoro::Task<SubscriptionModel> SubscriptionApi::getSubscribe() {
    auto http = m_http;
    try {
        auto getting = http->get(subscribePath);
        const Json answer = co_await std::move(getting);
        const auto data = answer.find("data");
        if (data == answer.end() || !data->is_object())
            throw foundation::DecodeError(QStringLiteral("the answer has no data object"));
        co_return SubscriptionModel::fromJson(*data);
    } catch (...) {
        std::rethrow_exception(PanelApiException::wrap(std::current_exception(),
                                                       QStringLiteral("获取订阅信息失败: ")));
    }
}

QCoro::Task<PanelSubscriptionInfo> SubscriptionService::getSubscription() {
    auto api = m_api;
    auto getting = api->getSubscribe();
    const SubscriptionModel model = co_await std::move(getting);
    co_return PanelSubscriptionInfo::from(model);
}

QCoro::Task<SubscriptionContent> SubscriptionRepository::fetchSubscriptionContent() {
    auto service = m_service;
    auto loader = m_loader;
    QString text;
    try {
        auto loading = loader(service);
        text = co_await std::move(loading);
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
    if (text.isEmpty())
        throw BackendFailure::malformed();
    co_return SubscriptionContent{text};
}

QCoro::Task<SubscriptionUsage> SubscriptionRepository::fetchUsage() {
    auto service = m_service;
    try {
        auto getting = service->getSubscription();
        const PanelSubscriptionInfo info = co_await std::move(getting);
        co_return SubscriptionUsage::fromSubscription(info);
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

void registerSubscriptionServices(ServiceRegistry& registry,
                                  SubscriptionRepository::ContentLoader loader) {
    registerPanelService<SubscriptionService>(
        registry, [](std::shared_ptr<XBoardHttpService> http) {
            return std::make_shared<SubscriptionService>(
                std::make_shared<SubscriptionApi>(std::move(http)));
        });
    registerPanelService<SubscriptionRepository>(
        registry, [loader = std::move(loader)](std::shared_ptr<XBoardHttpService> http) {
            return std::make_shared<SubscriptionRepository>(
                std::make_shared<SubscriptionService>(
                    std::make_shared<SubscriptionApi>(std::move(http))),
                loader);
        });
}

QCoro::Task<PanelSubscriptionInfo> getSubscription(ServiceRegistry& registry) {
    const auto provider = registry.get<PanelServiceProvider<SubscriptionService>>();
    auto making = provider->get();
    const std::shared_ptr<SubscriptionService> service = co_await std::move(making);
    auto reading = service->getSubscription();
    co_return co_await std::move(reading);
}

} // namespace norvane::panel
