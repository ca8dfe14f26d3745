#pragma once

#include "foundation/async/retrying_memo.h"
#include "foundation/protection/crypto.h"
#include "panel/net/domain_status.h"
#include "panel/net/endpoint_snapshot.h"
#include "panel/net/service_registry.h"
#include "panel/net/token_manager.h"
#include "panel/net/xboard_config.h"
#include "panel/net/xboard_http_client_factory.h"
#include "panel/net/xboard_http_service.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// Yields the one token manager, made on first use over the panel storage; a failed load is
// tried again by the next reader.
class TokenManagerProvider : public std::enable_shared_from_this<TokenManagerProvider> {
public:
    using StorageSource =
        std::function<QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>>()>;
    explicit TokenManagerProvider(StorageSource storage) : m_storage(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<std::shared_ptr<TokenManager>> get();
    // Closes the manager's state feed; later reads fail.
    void release();

private:
    [[nodiscard]] QCoro::Task<std::shared_ptr<TokenManager>> build();

    StorageSource m_storage;
    foundation::RetryingMemo<std::shared_ptr<TokenManager>> m_memo;
    std::shared_ptr<TokenManager> m_manager;
    bool m_released = false;
};

// Tells the listener the manager's current state at once, then every change.
[[nodiscard]] ChangeFeed<AuthState>::Handle watchAuthState(TokenManager& tokens,
                                                           std::function<void(AuthState)> listener);

// The panel HTTP service for the committed endpoint. Committing another endpoint (or a new
// network configuration) disposes the service it replaces and the next read builds anew;
// concurrent readers share one build.
class XBoardHttpServiceProvider : public std::enable_shared_from_this<XBoardHttpServiceProvider> {
public:
    struct Inputs {
        std::shared_ptr<ActiveEndpoint> endpoint;
        std::shared_ptr<TokenManagerProvider> tokens;
        std::function<QCoro::Task<NetworkConfig>()> networkConfig;
        XBoardHttpClientFactoryOptions factory;
        std::function<void(XBoardHttpService&)> builtHook = {};
        foundation::RandomSource random = foundation::secureRandomBytes;
    };
    [[nodiscard]] static std::shared_ptr<XBoardHttpServiceProvider> create(Inputs inputs);

    [[nodiscard]] QCoro::Task<std::shared_ptr<XBoardHttpService>> get();
    // Drops the built service (disposing it); the next read builds again.
    void invalidate();
    void release();
    [[nodiscard]] int generation() const { return m_generation; }
    // Told each time the service is replaced, so what was built on it is built again.
    [[nodiscard]] ChangeFeed<int>& replaced() { return m_replaced; }

private:
    explicit XBoardHttpServiceProvider(Inputs inputs) : m_inputs(std::move(inputs)) {}
    [[nodiscard]] QCoro::Task<std::shared_ptr<XBoardHttpService>> build(int generation);

    Inputs m_inputs;
    foundation::RetryingMemo<std::shared_ptr<XBoardHttpService>> m_memo;
    std::shared_ptr<XBoardHttpService> m_current;
    ChangeFeed<EndpointSnapshot>::Handle m_commits;
    ChangeFeed<int> m_replaced{QStringLiteral("xboardHttpServiceProvider")};
    int m_generation = 0;
    bool m_released = false;
};

// One panel API object over the shared HTTP service, built on first read and again after the
// service was replaced.
template <typename T>
class PanelServiceProvider : public std::enable_shared_from_this<PanelServiceProvider<T>> {
public:
    using Make = std::function<std::shared_ptr<T>(std::shared_ptr<XBoardHttpService>)>;

    [[nodiscard]] static std::shared_ptr<PanelServiceProvider>
    create(std::shared_ptr<XBoardHttpServiceProvider> http, Make make) {
        std::shared_ptr<PanelServiceProvider> provider(
            new PanelServiceProvider(std::move(http), std::move(make)));
        std::weak_ptr<PanelServiceProvider> weak = provider;
        provider->m_replaced = provider->m_http->replaced().listen([weak](int) {
            if (auto self = weak.lock())
                self->m_memo.reset();
        });
        return provider;
    }

    [[nodiscard]] QCoro::Task<std::shared_ptr<T>> get() {
        auto self = this->shared_from_this();
        auto getting = m_memo.get([self] { return self->build(); });
        co_return co_await std::move(getting);
    }

private:
    PanelServiceProvider(std::shared_ptr<XBoardHttpServiceProvider> http, Make make)
        : m_http(std::move(http)), m_make(std::move(make)) {}
    QCoro::Task<std::shared_ptr<T>> build() {
        auto self = this->shared_from_this();
        auto reading = m_http->get();
        std::shared_ptr<XBoardHttpService> service = co_await std::move(reading);
        co_return m_make(std::move(service));
    }

    std::shared_ptr<XBoardHttpServiceProvider> m_http;
    Make m_make;
    foundation::RetryingMemo<std::shared_ptr<T>> m_memo;
    ChangeFeed<int>::Handle m_replaced;
};

// What the panel connection's services are built with; the root passes the real ones, tests
// their own (a test CA's asset loader, a temporary store, a fake clock, a race of their own).
struct PanelHttpEnvironment {
    TokenManagerProvider::StorageSource storage;
    std::function<QCoro::Task<NetworkConfig>()> networkConfig;
    std::function<QCoro::Task<>()> ensureConfig;
    std::function<QCoro::Task<std::optional<DomainRacingResult>>()> race;
    XBoardHttpClientFactoryOptions factory;
    EndpointTrust trust = EndpointTrust::standard();
    foundation::RandomSource random = foundation::secureRandomBytes;
    foundation::Clock* clock = nullptr;
};

// Registers the token manager, the committed endpoint, the HTTP service, the domain status
// service and its notifier in the registry by type.
void registerPanelHttp(ServiceRegistry& registry, PanelHttpEnvironment environment);

// A panel API object over the HTTP service, for the panel areas to register theirs.
template <typename T>
void registerPanelService(ServiceRegistry& registry, typename PanelServiceProvider<T>::Make make) {
    ServiceRegistry* services = &registry;
    registry.registerLazy<PanelServiceProvider<T>>([services, make = std::move(make)] {
        return PanelServiceProvider<T>::create(services->get<XBoardHttpServiceProvider>(), make);
    });
}

// Reads the registered API object of type T when called; for what the registry itself holds, so
// it holds the registry by address.
template <typename T> auto panelServiceSource(ServiceRegistry& registry) {
    ServiceRegistry* services = &registry;
    return [services]() -> QCoro::Task<std::shared_ptr<T>> {
        auto provider = services->get<PanelServiceProvider<T>>();
        auto reading = provider->get();
        co_return co_await std::move(reading);
    };
}

} // namespace norvane::panel
