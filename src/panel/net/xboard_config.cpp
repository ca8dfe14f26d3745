#include "panel/net/xboard_config.h"

#include "panel/net/panel_errors.h"

namespace norvane::panel {

using foundation::describeError;

QCoro::Task<NetworkConfig> loadNetworkConfig(NetworkConfigLoaders loaders) {
    NetworkConfig config;
    try {
        auto ensuring = loaders.ensureRemoteConfig();
        co_await std::move(ensuring);
        auto agent = loaders.userAgent();
        config.userAgent = co_await std::move(agent);
        auto prefix = loaders.obfuscationPrefix();
        config.obfuscationPrefix = co_await std::move(prefix);
        auto secret = loaders.signingSecret();
        config.signingSecret = co_await std::move(secret);
        auto password = loaders.encryptionPassword();
        config.encryptionPassword = co_await std::move(password);
        if (loaders.pathDigest) {
            auto digest = loaders.pathDigest();
            const QString name = (co_await std::move(digest)).trimmed().toLower();
            if (name == u"sha1" || name == u"sha-1")
                config.pathDigest = foundation::DigestKind::sha1;
            else if (!name.isEmpty() && name != u"md5")
                throw foundation::AppError(QStringLiteral("XB_PATH_DIGEST_UNKNOWN"),
                                           QStringLiteral("security.path_digest must be md5 or "
                                                          "sha1, got ") +
                                               name);
        }
    } catch (...) {
        throw XBoardNetworkConfigException(
            QString::fromLatin1(XBoardNetworkConfigException::loadFailed),
            QStringLiteral("Failed to load XBoard network configuration: ") +
                describeError(std::current_exception()));
    }
    if (config.signingSecret.isEmpty() || config.encryptionPassword.isEmpty())
        throw XBoardNetworkConfigException(
            QString::fromLatin1(XBoardNetworkConfigException::secretsMissing),
            QStringLiteral("XBoard network configuration is missing a required secret "
                           "(security.sign_secret and/or security.sec_password resolved to an "
                           "empty string)."));
    co_return config;
}

std::shared_ptr<XBoardConfig> XBoardConfig::create(std::shared_ptr<ServiceRegistry> registry,
                                                   std::shared_ptr<ConfigFileLoader> loader,
                                                   PanelModuleEnvironment environment) {
    return std::shared_ptr<XBoardConfig>(
        new XBoardConfig(std::move(registry), std::move(loader), std::move(environment)));
}

XBoardConfig::XBoardConfig(std::shared_ptr<ServiceRegistry> registry,
                           std::shared_ptr<ConfigFileLoader> loader,
                           PanelModuleEnvironment environment)
    : m_registry(std::move(registry)), m_loader(std::move(loader)),
      m_environment(std::move(environment)) {}

void XBoardConfig::initialize(const ConfigSettings& settings) {
    PanelModule::initialize(*m_registry, settings, m_environment);
    m_accessor = m_registry->get<XBoardConfigAccessor>();
}

QCoro::Task<> XBoardConfig::ensureInitialized() {
    auto self = shared_from_this();
    if (!m_accessor) {
        auto loading = m_loader->loadModuleConfig();
        const ConfigSettings settings = co_await std::move(loading);
        if (!m_accessor)
            initialize(settings);
    }
    if (m_accessor->state() != ConfigAccessorState::ready) {
        auto refreshing = refresh();
        co_await std::move(refreshing);
    }
}

const XBoardConfigAccessor& XBoardConfig::held() const {
    return *accessor();
}

const std::shared_ptr<XBoardConfigAccessor>& XBoardConfig::accessor() const {
    if (!m_accessor)
        throw foundation::StateError(
            QStringLiteral("XBoardConfig not initialized. Call initialize() first."),
            QStringLiteral("XB_NOT_INITIALIZED"));
    return m_accessor;
}

ConfigAccessorState XBoardConfig::accessorState() const {
    return held().state();
}

QList<ProxyInfo> XBoardConfig::proxies() const {
    const auto& config = held().config();
    return config ? config->proxies : QList<ProxyInfo>();
}

QStringList XBoardConfig::proxyUrls() const {
    QStringList urls;
    for (const ProxyInfo& proxy : proxies())
        urls << proxy.url;
    return urls;
}

QCoro::Task<> XBoardConfig::refresh() {
    auto self = shared_from_this();
    std::shared_ptr<XBoardConfigAccessor> target = accessor();
    if (!m_refresh || m_refresh->isDone())
        m_refresh.emplace(target->refresh());
    const foundation::SharedTask<void> shared = *m_refresh;
    co_await shared.get();
}

QCoro::Task<QString> XBoardConfig::encryptionPassword() {
    auto self = shared_from_this();
    try {
        if (m_accessor && m_accessor->secrets()->remotePassword())
            co_return QString(
                *m_accessor->secrets()->remotePassword()); // a copy: the secret stays held
        auto reading = m_loader->localPassword();
        co_return co_await std::move(reading);
    } catch (...) {
    }
    co_return QString();
}

QCoro::Task<QString> XBoardConfig::signingSecret() {
    if (m_accessor && m_accessor->secrets()->signSecret())
        co_return QString(*m_accessor->secrets()->signSecret()); // a copy: the secret stays held
    co_return QString();
}

NetworkConfigLoaders XBoardConfig::networkConfigLoaders() {
    std::weak_ptr<XBoardConfig> weak = weak_from_this();
    auto alive = [weak] {
        auto self = weak.lock();
        if (!self)
            throw foundation::StateError(QStringLiteral("the panel configuration has closed"));
        return self;
    };
    return NetworkConfigLoaders{[alive]() -> QCoro::Task<> {
                                    auto self = alive();
                                    auto ensuring = self->ensureInitialized();
                                    co_await std::move(ensuring);
                                },
                                [alive]() -> QCoro::Task<QString> {
                                    auto self = alive();
                                    auto reading =
                                        self->m_loader->userAgent(QString::fromLatin1(apiScenario));
                                    co_return co_await std::move(reading);
                                },
                                [alive]() -> QCoro::Task<std::optional<QString>> {
                                    auto self = alive();
                                    auto reading = self->m_loader->obfuscationPrefix();
                                    co_return co_await std::move(reading);
                                },
                                [alive]() -> QCoro::Task<QString> {
                                    auto self = alive();
                                    auto reading = self->signingSecret();
                                    co_return co_await std::move(reading);
                                },
                                [alive]() -> QCoro::Task<QString> {
                                    auto self = alive();
                                    auto reading = self->encryptionPassword();
                                    co_return co_await std::move(reading);
                                },
                                [alive]() -> QCoro::Task<QString> {
                                    auto self = alive();
                                    auto reading = self->m_loader->securitySection();
                                    const Json security = co_await std::move(reading);
                                    const auto found = security.find("path_digest");
                                    co_return found != security.end() && found->is_string()
                                        ? QString::fromStdString(found->get<std::string>())
                                        : QString();
                                }};
}

} // namespace norvane::panel
