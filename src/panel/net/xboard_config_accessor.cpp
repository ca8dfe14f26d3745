#include "panel/net/xboard_config_accessor.h"

namespace norvane::panel {

using foundation::describeError;

namespace {

std::optional<QString> nonEmptyText(const Json& document, const char* key) {
    if (!document.is_object())
        return std::nullopt;
    const auto found = document.find(key);
    if (found == document.end() || !found->is_string() || found->get<std::string>().empty())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

void PanelSecrets::take(const Json& document) {
    if (auto password = nonEmptyText(document, "sec_password"))
        m_password = std::move(password);
    if (auto secret = nonEmptyText(document, "sign_secret"))
        m_signSecret = std::move(secret);
}

std::shared_ptr<XBoardConfigAccessor>
XBoardConfigAccessor::create(std::shared_ptr<RemoteConfigManager> manager,
                             std::shared_ptr<ConfigurationParser> parser, QString provider,
                             std::shared_ptr<ConfigCacheService> cache,
                             std::shared_ptr<PanelSecrets> secrets) {
    return std::shared_ptr<XBoardConfigAccessor>(
        new XBoardConfigAccessor(std::move(manager), std::move(parser), std::move(provider),
                                 std::move(cache), std::move(secrets)));
}

XBoardConfigAccessor::XBoardConfigAccessor(std::shared_ptr<RemoteConfigManager> manager,
                                           std::shared_ptr<ConfigurationParser> parser,
                                           QString provider,
                                           std::shared_ptr<ConfigCacheService> cache,
                                           std::shared_ptr<PanelSecrets> secrets)
    : m_manager(std::move(manager)), m_parser(std::move(parser)), m_provider(std::move(provider)),
      m_cache(std::move(cache)),
      m_secrets(secrets ? std::move(secrets) : std::make_shared<PanelSecrets>()) {}

QString XBoardConfigAccessor::toString() const {
    return QStringLiteral("XBoardConfigAccessor(state: ") + panel::toText(m_state) +
           QStringLiteral(", provider: ") + m_provider + QStringLiteral(", hasConfig: ") +
           (m_config ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

void XBoardConfigAccessor::setState(ConfigAccessorState state) {
    if (state == m_state)
        return;
    m_state = state;
    for (const auto& listener : std::vector(m_stateListeners))
        listener(state);
}

void XBoardConfigAccessor::failWith(quint64 generation, QString message) {
    if (generation != m_generation)
        return;
    m_errorMessage = std::move(message);
    setState(ConfigAccessorState::error);
}

QCoro::Task<> XBoardConfigAccessor::refresh() {
    auto self = shared_from_this();
    const quint64 generation = ++m_generation;
    setState(ConfigAccessorState::loading);
    m_errorMessage.reset();
    std::exception_ptr failure;
    std::exception_ptr cacheFailure;
    try {
        auto fetching = m_manager->fetchAll();
        const MultiConfigResult result = co_await std::move(fetching);
        if (generation == m_generation) {
            const RemoteConfigResult* first = result.firstSuccess();
            std::optional<Json> converted;
            if (first && first->data)
                converted = ConfigurationParser::convertLegacy(*first->data);
            if (converted) {
                m_secrets->take(*first->data);
                if (first->schemaVersion && first->issuedAt && first->expiresAt) {
                    CacheMetadata metadata{*first->schemaVersion, *first->issuedAt,
                                           *first->expiresAt,
                                           CacheMetadata::digestOf(*first->data)};
                    auto saving = m_cache->save(*first->data, metadata);
                    const CacheSaveResult saved = co_await std::move(saving);
                    if (!saved.success)
                        m_log.warning(QStringLiteral("[ConfigAccessor] 缓存写入失败: ") +
                                      saved.error.value_or(QString()));
                } else {
                    m_log.warning(QStringLiteral(
                        "[ConfigAccessor] 远端结果缺少 envelope 元数据，跳过本地缓存写入"));
                }
                if (generation == m_generation)
                    apply(*converted, result.sourceTag().value_or(QStringLiteral("remote")));
            } else {
                m_log.warning(QStringLiteral("[ConfigAccessor] 远端拉取失败，尝试本地缓存"));
                auto loading = loadFromCache(generation);
                if (!co_await std::move(loading))
                    failWith(
                        generation,
                        QStringLiteral("Remote config fetch failed and no usable local cache"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_log.error(QStringLiteral("[ConfigAccessor] 远端拉取异常，尝试本地缓存"), failure);
        try {
            auto loading = loadFromCache(generation);
            if (!co_await std::move(loading))
                failWith(generation,
                         QStringLiteral("Configuration refresh failed: ") + describeError(failure));
        } catch (...) {
            cacheFailure = std::current_exception();
        }
    }
    if (generation == m_generation && m_state == ConfigAccessorState::loading)
        failWith(generation, m_errorMessage.value_or(QStringLiteral(
                                 "Configuration refresh ended without resolving state")));
    if (cacheFailure)
        std::rethrow_exception(cacheFailure);
}

QCoro::Task<bool> XBoardConfigAccessor::loadFromCache(quint64 generation) {
    auto self = shared_from_this();
    auto loading = m_cache->load();
    const CacheLoadResult cached = co_await std::move(loading);
    if (generation != m_generation)
        co_return false;
    switch (cached.status) {
    case CacheLoadStatus::success:
        try {
            m_secrets->take(*cached.config);
            const std::optional<Json> converted =
                ConfigurationParser::convertLegacy(*cached.config);
            if (!converted)
                co_return false;
            apply(*converted, QString::fromLatin1(localCacheTag));
            m_log.info(QStringLiteral("[ConfigAccessor] ✅ 使用本地缓存配置启动"));
            co_return true;
        } catch (...) {
            m_log.error(QStringLiteral("[ConfigAccessor] 本地缓存加载失败"),
                        std::current_exception());
            co_return false;
        }
    case CacheLoadStatus::notFound:
        m_log.warning(QStringLiteral("[ConfigAccessor] 无本地缓存可用"));
        break;
    case CacheLoadStatus::decryptFailed:
        m_log.warning(QStringLiteral("[ConfigAccessor] 本地缓存已损坏/无法解密，忽略"));
        break;
    case CacheLoadStatus::expired:
        m_log.warning(QStringLiteral("[ConfigAccessor] 本地缓存已过期，不作为活动配置"));
        break;
    case CacheLoadStatus::versionIncompatible:
        m_log.warning(
            QStringLiteral("[ConfigAccessor] 本地缓存 schema 版本不兼容，不作为活动配置"));
        break;
    }
    co_return false;
}

void XBoardConfigAccessor::apply(const Json& document, const QString& sourceTag) {
    try {
        ParsedConfiguration config = m_parser->parseWithValidation(document, m_provider);
        m_panels.emplace(config.panels);
        m_proxies.emplace(config.proxies);
        m_updates.emplace(config.updates);
        m_onlineSupport.emplace(config.onlineSupport);
        m_config = std::move(config);
    } catch (...) {
        throw foundation::AppError(QStringLiteral("XB_CONFIG_PROCESS_FAILED"),
                                   QStringLiteral("Failed to process config data: ") +
                                       describeError(std::current_exception()));
    }
    setState(ConfigAccessorState::ready);
    for (const auto& listener : std::vector(m_configListeners))
        listener(*m_config);
    m_log.info(QStringLiteral("Configuration loaded from ") + sourceTag);
}

} // namespace norvane::panel
