#include "panel/net/panel_http_providers.h"

#include "panel/net/xboard_interceptors.h"

namespace norvane::panel {

QCoro::Task<std::shared_ptr<TokenManager>> TokenManagerProvider::build() {
    auto self = shared_from_this();
    auto opening = m_storage();
    auto storage = co_await std::move(opening);
    if (m_released)
        throw foundation::StateError(
            QStringLiteral("xboardTokenManagerProvider was disposed while awaiting storage."));
    auto creating = TokenManager::create(std::move(storage));
    m_manager = co_await std::move(creating);
    if (m_released)
        m_manager->close();
    co_return std::shared_ptr<TokenManager>(
        m_manager); // a copy: GCC 12 moves a member out of co_return
}

QCoro::Task<std::shared_ptr<TokenManager>> TokenManagerProvider::get() {
    auto self = shared_from_this();
    if (m_released)
        throw foundation::StateError(QStringLiteral("xboardTokenManagerProvider was disposed."));
    auto getting = m_memo.get([self] { return self->build(); });
    co_return co_await std::move(getting);
}

void TokenManagerProvider::release() {
    m_released = true;
    if (m_manager)
        m_manager->close();
}

ChangeFeed<AuthState>::Handle watchAuthState(TokenManager& tokens,
                                             std::function<void(AuthState)> listener) {
    foundation::guarded(QStringLiteral("xboardAuthStateProvider"),
                        [&] { listener(tokens.state()); });
    return tokens.stateFeed().listen([listener](const AuthState& state) { listener(state); });
}

std::shared_ptr<XBoardHttpServiceProvider> XBoardHttpServiceProvider::create(Inputs inputs) {
    std::shared_ptr<XBoardHttpServiceProvider> provider(
        new XBoardHttpServiceProvider(std::move(inputs)));
    std::weak_ptr<XBoardHttpServiceProvider> weak = provider;
    provider->m_commits =
        provider->m_inputs.endpoint->commits().listen([weak](const EndpointSnapshot&) {
            if (auto self = weak.lock())
                self->invalidate();
        });
    return provider;
}

void XBoardHttpServiceProvider::invalidate() {
    ++m_generation;
    m_memo.reset();
    if (auto replaced = std::exchange(m_current, nullptr))
        replaced->dispose();
    m_replaced.publish(m_generation);
}

void XBoardHttpServiceProvider::release() {
    if (m_released)
        return;
    m_released = true;
    m_commits.cancel();
    ++m_generation;
    m_memo.reset();
    if (auto current = std::exchange(m_current, nullptr))
        current->dispose();
    m_replaced.close();
}

QCoro::Task<std::shared_ptr<XBoardHttpService>> XBoardHttpServiceProvider::get() {
    auto self = shared_from_this();
    const int generation = m_generation;
    auto getting = m_memo.get([self, generation] { return self->build(generation); });
    co_return co_await std::move(getting);
}

QCoro::Task<std::shared_ptr<XBoardHttpService>> XBoardHttpServiceProvider::build(int generation) {
    auto self = shared_from_this();
    const std::optional<EndpointSnapshot> endpoint = m_inputs.endpoint->current();
    if (!endpoint)
        throw XBoardHttpServiceNotReadyException(
            QStringLiteral("No XBoard endpoint has been committed to activeEndpointProvider yet."));
    const auto hook = m_inputs.builtHook;
    const XBoardHttpClientFactoryOptions factory = m_inputs.factory;

    auto waitingTokens = m_inputs.tokens->get();
    std::shared_ptr<TokenManager> tokens = co_await std::move(waitingTokens);
    if (m_released)
        throw foundation::StateError(
            QStringLiteral("xboardHttpServiceProvider was disposed while awaiting TokenManager."));
    auto waitingConfig = m_inputs.networkConfig();
    const NetworkConfig network = co_await std::move(waitingConfig);
    if (m_released)
        throw foundation::StateError(
            QStringLiteral("xboardHttpServiceProvider was disposed while awaiting NetworkConfig."));

    HttpConfig config;
    config.userAgent = network.userAgent;
    config.obfuscationPrefix = network.obfuscationPrefix;
    auto client = XBoardHttpClientFactory::create(factory, *endpoint);
    auto service =
        XBoardHttpService::create(endpoint->baseUri.toString(), config, client, std::move(tokens));
    client->insertInterceptor(
        0, std::make_shared<EncryptInterceptor>(network.encryptionPassword, m_inputs.random,
                                                network.pathDigest, factory.clock));
    client->insertInterceptor(0, std::make_shared<SignatureInterceptor>(
                                     network.signingSecret, m_inputs.random, factory.clock));
    client->insertInterceptor(0, std::make_shared<OriginalRequestInterceptor>());
    if (hook)
        hook(*service);
    if (m_released || generation != m_generation)
        service->dispose(); // replaced while it was built
    else
        m_current = service;
    co_return service;
}

void registerPanelHttp(ServiceRegistry& registry, PanelHttpEnvironment environment) {
    if (!environment.factory.clock)
        environment.factory.clock = environment.clock;
    auto tokens = std::make_shared<TokenManagerProvider>(environment.storage);
    auto endpoint = std::make_shared<ActiveEndpoint>();
    registry.registerInstance(tokens);
    registry.registerInstance(endpoint);
    registry.registerInstance(XBoardHttpServiceProvider::create({endpoint,
                                                                 tokens,
                                                                 environment.networkConfig,
                                                                 environment.factory,
                                                                 {},
                                                                 environment.random}));
    ServiceRegistry* services = &registry;
    registry.registerLazy<DomainStatusService>([environment] {
        return DomainStatusService::create(
            {environment.ensureConfig, environment.race, environment.trust, environment.clock});
    });
    registry.registerLazy<DomainStatusNotifier>([services, environment] {
        auto notifier =
            DomainStatusNotifier::create(services->get<DomainStatusService>(),
                                         services->get<ActiveEndpoint>(), environment.clock);
        // Its initialisation is scheduled as it is built.
        std::weak_ptr<DomainStatusNotifier> weak = notifier;
        (environment.clock ? *environment.clock : foundation::Clock::current())
            .singleShot(foundation::Micros{0}, [weak] {
                if (auto self = weak.lock(); self && !self->state().initialized)
                    foundation::runDetached(self->initialize(),
                                            QStringLiteral("domain_status_provider"));
            });
        return notifier;
    });
}

} // namespace norvane::panel
