#include "app/root/panel_app_startup.h"

#include "panel/account/user_auth_controller.h"
#include "panel/commerce/commerce_services.h"
#include "panel/net/domain_racing_service.h"
#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/panel_initialization.h"
#include "panel/net/xboard_config.h"

namespace norvane::app {

PanelAppStartup::PanelAppStartup(foundation::ContainerScope& scope,
                                 std::shared_ptr<panel::ServiceRegistry> registry,
                                 std::shared_ptr<panel::XBoardConfig> config,
                                 std::shared_ptr<panel::UserAuthController> account)
    : m_registry(std::move(registry)) {
    panel::TokenManagerProvider::StorageSource storage = [] { return panel::xboardStorage(); };
    panel::DomainRacingService::Options racing;
    racing.userAgents = std::make_shared<panel::UserAgentConfig>(
        panel::UserAgentConfig::fromAsset(config->loader()));
    panel::DomainRacingService::useConfig(racing, config);
    auto racer = panel::DomainRacingService::create(std::move(racing));

    panel::PanelHttpEnvironment environment;
    environment.storage = storage;
    // The environment lives in the registry the configuration holds: it holds the configuration
    // weakly, or neither would ever go.
    const std::weak_ptr<panel::XBoardConfig> weakConfig = config;
    environment.networkConfig = [weakConfig]() -> QCoro::Task<panel::NetworkConfig> {
        const auto held = weakConfig.lock();
        if (!held)
            throw panel::XBoardNetworkConfigException(
                QString::fromLatin1(panel::XBoardNetworkConfigException::loadFailed),
                QStringLiteral("The panel configuration has been released."));
        auto loading = panel::loadNetworkConfig(held->networkConfigLoaders());
        co_return co_await std::move(loading);
    };
    environment.ensureConfig = [weakConfig]() -> QCoro::Task<> {
        const auto held = weakConfig.lock();
        if (held)
            co_await held->ensureInitialized();
    };
    environment.race = [racer] { return racer->raceDefaultDomainsOnce(); };
    panel::registerPanelHttp(*m_registry, std::move(environment));
    panel::registerCommerceServices(*m_registry, scope);

    InitializationDependencies deps =
        panel::initializationDependencies({m_registry, config, storage});
    m_authCheck = account->startupCheck();
    deps.checkBackendIdentityChange =
        account->backendIdentityCheck(std::move(deps.checkBackendIdentityChange));
    m_controller = InitializationController::create(scope, std::move(deps));
}

PanelAppStartup::~PanelAppStartup() {
    m_controller->dispose();
}

QCoro::Task<> PanelAppStartup::ensureInitialized() {
    auto running = m_controller->ensureInitialized();
    co_await std::move(running);
}

QCoro::Task<> PanelAppStartup::quickAuthCheck() {
    auto checking = m_authCheck->quickAuthCheck();
    co_await std::move(checking);
}

QCoro::Task<> PanelAppStartup::retry() {
    auto running = m_controller->retry();
    co_await std::move(running);
}

void PanelAppStartup::closeHttpClients() {
    m_controller->dispose();
    m_registry->get<panel::XBoardHttpServiceProvider>()->release();
}

} // namespace norvane::app
