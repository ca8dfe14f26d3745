#include "app/root/subscription_parts.h"

#include "panel/account/user_auth_controller.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/net/config_file_loader.h"
#include "panel/net/domain_racing_service.h"
#include "panel/net/service_registry.h"
#include "panel/net/xboard_config.h"
#include "panel/net/xboard_config_accessor.h"
#include "panel/net/xboard_http_client_factory.h"
#include "panel/subscription/encrypted_subscription_service.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"

namespace norvane::app {

panel::EncryptedRoad encryptedSubscriptionRoad(std::shared_ptr<panel::XBoardConfig> config) {
    using panel::EncryptedSubscriptionService;
    const std::shared_ptr<panel::ConfigFileLoader> loader = config->loader();
    const auto agents =
        std::make_shared<panel::UserAgentConfig>(panel::UserAgentConfig::fromAsset(loader));
    panel::DomainRacingService::Options racing;
    racing.userAgents = agents;
    panel::DomainRacingService::useConfig(racing, config);
    const auto racer = panel::DomainRacingService::create(std::move(racing));

    EncryptedSubscriptionService::Options options;
    options.userAgent = [agents] {
        return agents->userAgentFor(panel::UserAgentScenario::subscription);
    };
    // The road lives in the registry the configuration holds: it holds the configuration weakly,
    // or neither would ever go.
    const std::weak_ptr<panel::XBoardConfig> weakConfig = config;
    options.settings =
        [weakConfig]() -> QCoro::Task<std::optional<panel::PanelSubscriptionSettings>> {
        const auto config = weakConfig.lock();
        if (!config || !config->isInitialized() || !config->accessor()->config())
            co_return std::nullopt;
        co_return config->accessor()->config()->subscription;
    };
    options.decryptKey = [loader]() -> QCoro::Task<QString> {
        auto reading = loader->subscriptionSection();
        const panel::Json section = co_await std::move(reading);
        co_return EncryptedSubscriptionService::decryptKey(section);
    };
    options.race = [racer, weakConfig](QStringList urls,
                                       QString token) -> QCoro::Task<std::optional<QString>> {
        const auto config = weakConfig.lock();
        auto running = racer->race(std::move(urls), false,
                                   config ? config->proxyUrls() : QStringList(), {token});
        const auto winner = co_await std::move(running);
        co_return winner ? std::optional<QString>(winner->domain) : std::nullopt;
    };
    panel::EncryptedRoad road;
    road.service = std::make_shared<EncryptedSubscriptionService>(std::move(options));
    road.preferred = [loader]() -> QCoro::Task<bool> {
        auto reading = loader->subscriptionSection();
        const panel::Json section = co_await std::move(reading);
        co_return EncryptedSubscriptionService::preferEncrypt(section);
    };
    return road;
}

std::unique_ptr<panel::SubscriptionCardState> subscriptionCardState(
    foundation::ContainerScope& scope, std::weak_ptr<panel::UserAuthController> account,
    std::shared_ptr<panel::ServiceRegistry> registry, QPointer<shell::AppShell> shell) {
    panel::SubscriptionCardState::Actions actions;
    actions.refreshMetadata = [account]() -> QCoro::Task<> {
        if (const auto controller = account.lock()) {
            auto refreshing = controller->refreshMetadata();
            co_await std::move(refreshing);
        }
    };
    actions.planIds = [&scope] {
        QList<qint64> ids;
        for (const panel::DomainPlan& plan : scope.read(panel::planListProvider))
            ids << plan.id;
        return ids;
    };
    actions.loadPlans = [registry]() -> QCoro::Task<> {
        // The plan list comes with the panel start-up's commerce services.
        if (!registry->isRegistered<panel::PlanListController>())
            co_return;
        const auto plans = registry->get<panel::PlanListController>();
        auto loading = plans->loadPlans();
        co_await std::move(loading);
    };
    actions.go = [shell](const QString& path) {
        if (shell)
            if (shell::AppRouter* router = shell->router())
                router->go(path);
    };
    return std::make_unique<panel::SubscriptionCardState>(scope, std::move(actions));
}

} // namespace norvane::app
