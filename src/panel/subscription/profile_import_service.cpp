#include "panel/subscription/profile_import_service.h"

#include "core/profile_providers.h"
#include "core/profile_store.h"
#include "foundation/async/task_util.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/panel_errors.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/service_registry.h"
#include "panel/subscription/encrypted_subscription_service.h"
#include "panel/subscription/first_success.h"
#include "panel/subscription/subscription_api.h"
#include "panel/subscription/subscription_downloader.h"

#include <QElapsedTimer>

namespace norvane::panel {

namespace {

using app::SubscriptionImportStatus;

const foundation::TaggedLogger& log() {
    static const foundation::TaggedLogger logger(QStringLiteral("profile_import_service"));
    return logger;
}

const foundation::TaggedLogger& notifierLog() {
    static const foundation::TaggedLogger logger(QStringLiteral("profile_import_provider"));
    return logger;
}

// The failure a raised step carries onward, with the type name of what it wraps.
class StepFailure final : public foundation::AppError {
public:
    explicit StepFailure(QString message)
        : AppError(QStringLiteral("IMPORT_STEP"), std::move(message)) {}
};

// A text raised by the core's validation or a refused document.
bool isContentRefusal(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& app) {
        const QString name = app.typeName();
        return (name == QStringLiteral("SubscriptionDownloadError") &&
                app.code() == QStringLiteral("SUBSCRIPTION_INVALID")) ||
               name == QStringLiteral("SubscriptionSecurityException") ||
               name == QStringLiteral("CoreConfigException");
    } catch (...) {
        return false;
    }
}

} // namespace

std::function<QCoro::Task<QString>(std::shared_ptr<SubscriptionService>)>
subscriptionContentLoader(std::shared_ptr<SubscriptionDownloader> downloader,
                          EncryptedRoad encrypted) {
    return [downloader,
            encrypted](std::shared_ptr<SubscriptionService> service) -> QCoro::Task<QString> {
        auto getting = service->getSubscription();
        const PanelSubscriptionInfo info = co_await std::move(getting);
        bool preferred = false;
        if (encrypted.preferred && encrypted.service) {
            auto asking = encrypted.preferred();
            preferred = co_await std::move(asking);
        }
        if (preferred) {
            auto fetching = encrypted.service->getSubscription(info.token, service);
            const SubscriptionResult result = co_await std::move(fetching);
            if (!result.success || !result.content)
                throw BackendFailure::service();
            co_return *result.content;
        }
        if (!info.subscribeUrl || info.subscribeUrl->isEmpty())
            throw BackendFailure::malformed();
        auto text = std::make_shared<QString>();
        auto downloading = downloader->download(
            *info.subscribeUrl,
            [text](core::Profile profile, QString content) -> QCoro::Task<core::Profile> {
                *text = std::move(content);
                co_return profile;
            });
        co_await std::move(downloading);
        co_return *text;
    };
}

namespace {
QCoro::Task<std::shared_ptr<SubscriptionRepository>>
repositoryOf(std::shared_ptr<ServiceRegistry> registry) {
    const auto provider = registry->get<PanelServiceProvider<SubscriptionRepository>>();
    auto making = provider->get();
    co_return co_await std::move(making);
}
} // namespace

QCoro::Task<QString> fetchSubscriptionContent(std::shared_ptr<ServiceRegistry> registry) {
    auto finding = repositoryOf(std::move(registry));
    const auto repository = co_await std::move(finding);
    auto fetching = repository->fetchSubscriptionContent();
    const SubscriptionContent content = co_await std::move(fetching);
    co_return content.content;
}

QCoro::Task<SubscriptionUsage> fetchSubscriptionUsage(std::shared_ptr<ServiceRegistry> registry) {
    auto finding = repositoryOf(std::move(registry));
    const auto repository = co_await std::move(finding);
    auto fetching = repository->fetchUsage();
    co_return co_await std::move(fetching);
}

QString importLogCode(ImportErrorType type) {
    switch (type) {
    case ImportErrorType::fetchFailed:
        return QStringLiteral("subscription_fetch_failed");
    case ImportErrorType::contentInvalid:
        return QStringLiteral("subscription_content_invalid");
    case ImportErrorType::applyFailed:
        return QStringLiteral("subscription_apply_failed");
    }
    return {};
}

QString importMessage(ImportErrorType type) {
    switch (type) {
    case ImportErrorType::fetchFailed:
        return QStringLiteral("获取订阅信息失败，请检查网络连接后重试");
    case ImportErrorType::contentInvalid:
        return QStringLiteral("订阅配置内容无效，请联系服务提供商");
    case ImportErrorType::applyFailed:
        return QStringLiteral("应用新配置失败，请稍后重试");
    }
    return {};
}

std::shared_ptr<ProfileImportService> ProfileImportService::create(Options options) {
    return std::shared_ptr<ProfileImportService>(new ProfileImportService(std::move(options)));
}

core::SubscriptionInfo ProfileImportService::infoOf(const SubscriptionUsage& usage) {
    if (const auto* metered = std::get_if<SubscriptionUsage::Metered>(&usage.kind))
        return {metered->used, 0, metered->total,
                metered->expiredAt ? metered->expiredAt->toSecsSinceEpoch() : 0};
    return {};
}

void ProfileImportService::report(SubscriptionImportStatus status, const QString& message) {
    scope().set(app::subscriptionImportStateProvider,
                app::SubscriptionImportState{true, message, status});
}

QCoro::Task<ImportResult> ProfileImportService::refreshSubscription(bool forceRefresh) {
    auto self = shared_from_this();
    notifierLog().info(QStringLiteral("开始通过认证API刷新订阅, forceRefresh: ") +
                       (forceRefresh ? QStringLiteral("true") : QStringLiteral("false")));
    // A second call joins the running import rather than failing beside it and flipping the
    // state the first one still writes.
    if (m_running) {
        auto joining = m_running->wait();
        co_return co_await std::move(joining);
    }
    m_running.emplace();
    const foundation::Completer<ImportResult> done = *m_running;
    report(SubscriptionImportStatus::downloading, QStringLiteral("开始导入订阅"));
    auto importing = importSubscription();
    ImportResult result = co_await std::move(importing);
    scope().set(
        app::subscriptionImportStateProvider,
        app::SubscriptionImportState{
            false,
            result.success ? QStringLiteral("导入成功")
                           : result.errorMessage.value_or(QStringLiteral("导入失败")),
            result.success ? SubscriptionImportStatus::success : SubscriptionImportStatus::failed});
    m_running.reset();
    auto finished = done;
    finished.complete(result);
    co_return result;
}

QCoro::Task<ImportResult> ProfileImportService::importSubscription() {
    auto self = shared_from_this();
    QElapsedTimer stopwatch;
    stopwatch.start();
    const bool wasRunning = m_options.proxyRunning && m_options.proxyRunning();
    const auto current = scope().read(core::currentProfileProvider);
    const core::OrderedMap<QString, QString> selections =
        current ? current->selectedMap : core::OrderedMap<QString, QString>{};
    const std::optional<QString> previousId = scope().read(core::currentProfileIdProvider);
    if (wasRunning)
        log().info(QStringLiteral("订阅更新前代理正在运行，记录节点选择以便恢复"));
    std::exception_ptr failure;
    try {
        log().info(QStringLiteral("开始通过认证API刷新订阅配置"));
        report(SubscriptionImportStatus::downloading, QStringLiteral("下载配置文件"));
        auto saving = saveAndValidate();
        core::Profile profile = co_await std::move(saving);
        report(SubscriptionImportStatus::validating, QStringLiteral("验证配置格式"));
        report(SubscriptionImportStatus::saving, QStringLiteral("添加到配置列表"));
        std::exception_ptr applyError;
        try {
            auto applying = applyImported(profile, selections);
            applyError = (co_await std::move(applying)).error;
        } catch (...) {
            applyError = std::current_exception();
            log().error(QStringLiteral("添加配置失败: ") + failureTypeName(applyError));
        }
        if (applyError) {
            auto rolling = rollbackReplacement(profile.id, previousId);
            co_await std::move(rolling);
        }
        if (wasRunning && !(m_options.proxyRunning && m_options.proxyRunning())) {
            log().info(QStringLiteral("▶️ 代理意外停止，恢复运行状态..."));
            try {
                auto starting = m_options.updateStatus(true);
                co_await std::move(starting);
                log().info(QStringLiteral("✅ 代理状态已恢复"));
            } catch (...) {
                log().warning(QStringLiteral("⚠️ 恢复代理状态失败: ") +
                              failureTypeName(std::current_exception()));
            }
        }
        if (applyError) {
            log().error(QStringLiteral("订阅配置应用失败: ") + failureTypeName(applyError));
            throw ImportException(ImportErrorType::applyFailed);
        }
        report(SubscriptionImportStatus::saving, QStringLiteral("清理旧的订阅配置"));
        try {
            auto cleaning = cleanupOldSubscriptionProfiles(profile.id);
            co_await std::move(cleaning);
        } catch (...) {
            log().warning(QStringLiteral("清理旧配置失败（不影响本次导入结果）: ") +
                          failureTypeName(std::current_exception()));
        }
        log().info(QStringLiteral("订阅配置导入成功，耗时: ") +
                   QString::number(stopwatch.elapsed()) + QStringLiteral("ms"));
        co_return ImportResult{true, std::nullopt};
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ImportException& e) {
        log().error(QStringLiteral("订阅配置刷新失败: ") + importLogCode(e.type()));
        co_return ImportResult{false, importMessage(e.type())};
    } catch (...) {
        log().error(QStringLiteral("订阅配置刷新出现未分类异常: ") + failureTypeName(failure));
        co_return ImportResult{false, importMessage(ImportErrorType::fetchFailed)};
    }
}

QCoro::Task<core::Profile> ProfileImportService::saveAndValidate() {
    auto self = shared_from_this();
    QString content;
    try {
        auto fetching = m_options.fetchContent();
        content = co_await std::move(fetching);
    } catch (...) {
        log().error(QStringLiteral("获取订阅配置内容失败: ") +
                    failureTypeName(std::current_exception()));
        throw ImportException(ImportErrorType::fetchFailed);
    }
    core::Profile profile = core::Profile::normal();
    try {
        auto saving = m_options.save(profile, content);
        profile = co_await std::move(saving);
    } catch (...) {
        const auto error = std::current_exception();
        log().error(QStringLiteral("保存/验证配置失败: ") + failureTypeName(error));
        throw ImportException(isContentRefusal(error) ? ImportErrorType::contentInvalid
                                                      : ImportErrorType::fetchFailed);
    }
    log().info(QStringLiteral("✅ 配置内容已成功保存并通过Tolvek核心验证"));
    auto usage = refreshUsage();
    profile.subscriptionInfo = co_await std::move(usage);
    if (!profile.label || profile.label->isEmpty())
        profile.label = profile.id;
    co_return profile;
}

QCoro::Task<core::SubscriptionInfo> ProfileImportService::refreshUsage() {
    auto self = shared_from_this();
    try {
        auto fetching = m_options.fetchUsage();
        const SubscriptionUsage usage = co_await std::move(fetching);
        co_return infoOf(usage);
    } catch (...) {
        log().warning(QStringLiteral("刷新订阅用量信息失败（不影响本次导入结果）: ") +
                      failureTypeName(std::current_exception()));
    }
    co_return core::SubscriptionInfo{};
}

QCoro::Task<ProfileImportService::ApplyOutcome>
ProfileImportService::applyImported(core::Profile profile,
                                    core::OrderedMap<QString, QString> selections) {
    auto self = shared_from_this();
    const QString label = profile.label.value_or(profile.id);
    try {
        if (!selections.isEmpty())
            profile.selectedMap = selections;
        m_options.store->addOrUpdate(profile);
        scope().set(core::currentProfileIdProvider, std::optional<QString>(profile.id));
        log().info(QStringLiteral("✅ 已设置为当前配置: ") + label);
        if (!selections.isEmpty())
            log().info(QStringLiteral("✅ 已恢复用户节点选择: ") +
                       QString::number(selections.size()) + QStringLiteral(" 个分组"));
    } catch (...) {
        throw StepFailure(QStringLiteral("添加配置失败: ") +
                          failureTypeName(std::current_exception()));
    }
    log().info(QStringLiteral("📋 使用 silence 模式应用配置..."));
    std::exception_ptr applyError;
    try {
        auto applying = m_options.applyProfile();
        co_await std::move(applying);
        log().info(QStringLiteral("✅ 配置应用成功"));
    } catch (...) {
        applyError = std::current_exception();
        log().error(QStringLiteral("❌ 配置应用失败: ") + failureTypeName(applyError));
        co_return ApplyOutcome{applyError};
    }
    log().info(QStringLiteral("配置添加成功: ") + label);
    co_return ApplyOutcome{};
}

QCoro::Task<> ProfileImportService::rollbackReplacement(QString newId,
                                                        std::optional<QString> previousId) {
    auto self = shared_from_this();
    try {
        auto removing = m_options.store->removeProfile(newId);
        co_await std::move(removing);
        scope().set(core::currentProfileIdProvider, previousId);
        log().info(QStringLiteral(
            "↩️ 已回滚失败的订阅替换，恢复到之前的可用配置"));
    } catch (...) {
        log().warning(QStringLiteral("⚠️ 回滚失败的订阅替换时出错: ") +
                      failureTypeName(std::current_exception()));
    }
}

QCoro::Task<> ProfileImportService::cleanupOldSubscriptionProfiles(QString newId) {
    auto self = shared_from_this();
    QList<core::Profile> old;
    for (const core::Profile& profile : *scope().read(core::profilesProvider))
        if (profile.id != newId)
            old << profile;
    try {
        for (const core::Profile& profile : old) {
            log().debug(QStringLiteral("删除旧的订阅配置: ") + profile.label.value_or(profile.id));
            auto removing = m_options.store->removeProfile(profile.id);
            co_await std::move(removing);
            reselectCurrentProfile(profile.id);
        }
        log().info(QStringLiteral("清理了 ") + QString::number(old.size()) +
                   QStringLiteral(" 个旧的订阅配置"));
    } catch (...) {
        const QString name = failureTypeName(std::current_exception());
        log().warning(QStringLiteral("清理旧配置时出错: ") + name);
        throw StepFailure(QStringLiteral("清理旧配置失败: ") + name);
    }
}

void ProfileImportService::reselectCurrentProfile(const QString& deletedId) {
    try {
        if (scope().read(core::currentProfileIdProvider) != deletedId)
            return;
        const auto profiles = scope().read(core::profilesProvider);
        if (!profiles->isEmpty()) {
            scope().set(core::currentProfileIdProvider,
                        std::optional<QString>(profiles->first().id));
            return;
        }
        scope().set(core::currentProfileIdProvider, std::optional<QString>());
        if (m_options.updateStatus)
            foundation::runDetached(m_options.updateStatus(false), QStringLiteral("updateStatus"));
    } catch (...) {
        log().warning(QStringLiteral("清理配置缓存时出错: ") +
                      failureTypeName(std::current_exception()));
    }
}

} // namespace norvane::panel
