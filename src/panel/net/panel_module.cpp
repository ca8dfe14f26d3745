/*
 * Sets up the panel module once per registry: it checks the settings, fills in missing environment
 * parts and registers the services by type. The registered ConfigSettings instance doubles as the
 * mark that the module is initialised. The other services are lazy factories that fetch one
 * another from the registry, so the accessor pulls in the remote manager, parser, cache and
 * secrets, and the support service pulls in the accessor.
 */
#include "panel/net/panel_module.h"

#include "foundation/log/tagged_logger.h"
#include "panel/net/asset_key/panel_asset_key.h"
#include "panel/net/xboard_config_accessor.h"
#include "panel/net/xboard_http_client_factory.h"

namespace norvane::panel {

namespace {

const foundation::TaggedLogger& moduleLog() {
    static const foundation::TaggedLogger log(QStringLiteral("module_initializer"));
    return log;
}

} // namespace

bool PanelModule::isInitialized(const ServiceRegistry& registry) {
    return registry.isRegistered<ConfigSettings>();
}

void PanelModule::initialize(ServiceRegistry& registry, const ConfigSettings& settings,
                             PanelModuleEnvironment environment) {
    // A second call keeps the first settings and services, even if it brings different ones.
    if (isInitialized(registry)) {
        moduleLog().warning(QStringLiteral("Module already initialized"));
        return;
    }
    try {
        // Checked before anything is registered, so invalid settings leave the registry unmarked
        // and a later call with valid ones can still succeed.
        if (!settings.isValid())
            throw foundation::AppError(QStringLiteral("XB_MODULE_CONFIG_INVALID"),
                                       QStringLiteral("Invalid configuration: ") +
                                           settings.validate().join(QStringLiteral(", ")));
        settings.log.log();
        moduleLog().info(QStringLiteral("Initializing XBoard Config Module V2"));
        moduleLog().info(QStringLiteral("Current provider: ") + settings.provider);
        registerAll(registry, settings, std::move(environment));
        moduleLog().info(QStringLiteral("Module initialization completed"));
    } catch (...) {
        moduleLog().error(QStringLiteral("Module initialization failed"), std::current_exception());
        throw;
    }
}

// Does not test for an earlier registration; initialize does that before calling it.
void PanelModule::registerAll(ServiceRegistry& registry, const ConfigSettings& settings,
                              PanelModuleEnvironment environment) {
    moduleLog().debug(QStringLiteral("Registering services"));
    // Both defaults have to be set before the lambdas below copy the environment, or those copies
    // would hold empty functions.
    if (!environment.key)
        environment.key = &panelAssetKey;
    if (!environment.fetcher) {
        // The remote configuration is trusted like the panel endpoints: the build's pinned
        // authority when it bundles one.
        const EndpointTrust trust = EndpointTrust::standard();
        auto fetcher = std::make_shared<HttpsBodyFetcher>(
            XBoardHttpClientFactory::tlsFor(trust.policy, trust.assetPath, &readAppAsset),
            environment.clock);
        // The closure shares ownership of the fetcher, so one fetcher serves each call and lives
        // as long as any copy of the environment.
        environment.fetcher = [fetcher](QString url, Millis timeout) {
            return fetcher->fetch(std::move(url), timeout);
        };
    }
    registry.registerInstance(std::make_shared<ConfigSettings>(settings));
    // The factories are stored in this same registry and refer to it by address, so it must stay
    // where it is while they can still run.
    ServiceRegistry* services = &registry;
    // Settings and environment are captured by copy because the factory runs after this call has
    // returned.
    registry.registerLazy<RemoteConfigManager>([settings, environment] {
        return RemoteConfigManager::build(settings.remoteConfig, environment.fetcher,
                                          environment.clock);
    });
    registry.registerLazy<ConfigurationParser>(
        [] { return std::make_shared<ConfigurationParser>(); });
    registry.registerLazy<ConfigCacheService>([environment] {
        return std::make_shared<ConfigCacheService>(ConfigCacheService::Options{
            environment.store, environment.key, environment.random, environment.clock});
    });
    registry.registerLazy<PanelSecrets>([] { return std::make_shared<PanelSecrets>(); });
    registry.registerLazy<XBoardConfigAccessor>([services, provider = settings.provider] {
        return XBoardConfigAccessor::create(
            services->get<RemoteConfigManager>(), services->get<ConfigurationParser>(), provider,
            services->get<ConfigCacheService>(), services->get<PanelSecrets>());
    });
    // Takes the entries the accessor holds when the factory runs. No configuration yet gives an
    // empty list silently; an exception gives an empty list and a warning, so support data cannot
    // stop its readers.
    registry.registerLazy<OnlineSupportService>([services] {
        QList<OnlineSupportInfo> entries;
        try {
            const auto accessor = services->get<XBoardConfigAccessor>();
            if (accessor->config())
                entries = accessor->config()->onlineSupport;
        } catch (...) {
            moduleLog().warning(
                QStringLiteral("Failed to initialize OnlineSupportService, using empty config"),
                std::current_exception());
        }
        return std::make_shared<OnlineSupportService>(entries);
    });
    moduleLog().debug(QStringLiteral("Services registered successfully"));
}

} // namespace norvane::panel
