#include "app/root/panel_app_startup.h"

#include "panel/commerce/commerce_services.h"
#include "panel/net/domain_racing_service.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/panel_initialization.h"
#include "panel/net/xboard_config.h"

namespace norvane::app {

namespace {

// The sign-in check's view of the panel account, from the run's operations. The silent refresh
// of the user data and subscription belongs to the account screens and does nothing yet.
class PanelSignInBackend final : public StartupAuthBackend {
public:
    PanelSignInBackend(InitializationDependencies deps,
                       panel::TokenManagerProvider::StorageSource storage)
        : m_deps(std::move(deps)), m_storage(std::move(storage)) {}

    QCoro::Task<bool> hasToken() override {
        auto asking = m_deps.hasToken();
        co_return co_await std::move(asking);
    }
    QCoro::Task<std::optional<QString>> cachedEmail() override {
        auto opening = m_storage();
        const auto storage = co_await std::move(opening);
        auto reading = storage->readString(QStringLiteral("xboard_user_email"));
        const auto stored = co_await std::move(reading);
        if (stored.isFailure())
            co_return std::nullopt;
        co_return stored.data();
    }
    QCoro::Task<> fetchUserInfo() override {
        auto verifying = m_deps.verifyToken();
        co_await std::move(verifying);
    }
    QCoro::Task<> refreshSilently() override { co_return; }
    bool rejectsToken(const std::exception_ptr& error) const override {
        return panel::InitializationFailures::isUnauthorized(error);
    }

private:
    InitializationDependencies m_deps;
    panel::TokenManagerProvider::StorageSource m_storage;
};

} // namespace

PanelAppStartup::PanelAppStartup(foundation::ContainerScope& scope,
                                 std::shared_ptr<panel::ServiceRegistry> registry,
                                 std::shared_ptr<panel::XBoardConfig> config)
    : m_registry(std::move(registry)) {
    panel::TokenManagerProvider::StorageSource storage = [] { return panel::xboardStorage(); };
    panel::DomainRacingService::Options racing;
    racing.userAgents = std::make_shared<panel::UserAgentConfig>(
        panel::UserAgentConfig::fromAsset(config->loader()));
    panel::DomainRacingService::useConfig(racing, config);
    auto racer = panel::DomainRacingService::create(std::move(racing));

    panel::PanelHttpEnvironment environment;
    environment.storage = storage;
    environment.networkConfig = [config] {
        return panel::loadNetworkConfig(config->networkConfigLoaders());
    };
    environment.ensureConfig = [config] { return config->ensureInitialized(); };
    environment.race = [racer] { return racer->raceDefaultDomainsOnce(); };
    panel::registerPanelHttp(*m_registry, std::move(environment));
    panel::registerCommerceServices(*m_registry, scope);

    InitializationDependencies deps =
        panel::initializationDependencies({m_registry, config, storage});
    m_authCheck =
        StartupAuthCheck::create(scope, std::make_shared<PanelSignInBackend>(deps, storage));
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
