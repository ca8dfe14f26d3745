#include "panel/subscription/subscription_downloader.h"

#include "core/core_controller.h"
#include "core/profile_store.h"
#include "foundation/async/task_util.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/protection/crypto.h"
#include "panel/net/panel_http_client.h"
#include "panel/subscription/encrypted_subscription_service.h"
#include "panel/subscription/first_success.h"
#include "panel/subscription/subscription_download_rules.h"

#include <QRegularExpression>
#include <QUrl>

namespace norvane::panel {

namespace {

foundation::TaggedLogger& log() {
    static foundation::TaggedLogger logger(QStringLiteral("subscription_downloader"));
    return logger;
}

// A redirect or status the download cannot go on from.
class SubscriptionHttpError final : public foundation::AppError {
public:
    explicit SubscriptionHttpError(QString message)
        : AppError(QStringLiteral("SUBSCRIPTION_HTTP"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SubscriptionHttpError");
    }
};

foundation::TimeoutError timeout(QString message) {
    return foundation::TimeoutError(std::move(message));
}

QCoro::Task<std::shared_ptr<HttpStreamReply>> sendRequest(std::shared_ptr<PanelHttpClient> client,
                                                          QUrl uri, QString userAgent) {
    HttpRequestOptions request;
    request.path = uri.toString(QUrl::FullyEncoded);
    request.setHeader("user-agent", userAgent.toUtf8());
    try {
        auto opening = client->openStream(request, SubscriptionDownloader::headTimeout);
        co_return co_await opening;
    } catch (const HttpFailure& failure) {
        if (failure.kind() == HttpFailureKind::receiveTimeout)
            throw timeout(QStringLiteral("订阅响应头超时"));
        throw;
    }
}

// The next piece of the body within `idle`; a longer pause is a time-out.
QCoro::Task<std::optional<QByteArray>> nextChunk(std::shared_ptr<HttpStreamReply> reply,
                                                 foundation::Micros idle) {
    try {
        auto reading = reply->next(idle);
        co_return co_await reading;
    } catch (const HttpFailure& failure) {
        if (failure.kind() == HttpFailureKind::receiveTimeout)
            throw timeout(QStringLiteral("订阅内容读取超时"));
        throw;
    }
}

// Reads a redirect's body away, within the drain limit in all.
QCoro::Task<> drain(std::shared_ptr<HttpStreamReply> reply, foundation::Clock* clock) {
    const qint64 deadline =
        clock->nowMicros() + foundation::Micros(SubscriptionDownloader::drainTimeout).count();
    for (;;) {
        const qint64 left = deadline - clock->nowMicros();
        if (left <= 0)
            throw timeout(QStringLiteral("重定向响应读取超时"));
        auto reading = nextChunk(reply, foundation::Micros(left));
        if (!co_await reading)
            co_return;
    }
}

QCoro::Task<DownloadResult> runTask(int index, DownloadCandidate candidate,
                                    std::shared_ptr<DownloadCancelToken> token,
                                    SubscriptionDownloader::Options options,
                                    foundation::Clock* clock) {
    auto& logger = log();
    const QString label = candidate.viaProxy ? QStringLiteral("代理") : QStringLiteral("直连");
    const QString tag = QStringLiteral("[任务%1] ").arg(index);
    logger.info(tag + QStringLiteral("开始下载: ") + label);
    std::shared_ptr<PanelHttpClient> client;
    try {
        token->check();
        const QUrl link(candidate.url);
        std::optional<ProxySettings> proxy;
        if (candidate.viaProxy)
            proxy = SubscriptionDownloadRules::proxySettings(candidate.proxy.value_or(QString()));

        EndpointSnapshot snapshot;
        snapshot.baseUri = EndpointSnapshot::normaliseBase(link);
        snapshot.useProxy = candidate.viaProxy;
        if (proxy)
            snapshot.proxyUri =
                QUrl(QStringLiteral("socks5://") + proxy->host + u':' + proxy->port);
        options.trust.applyTo(snapshot);
        XBoardHttpClientFactoryOptions factory = options.factory;
        factory.connectionTimeout = SubscriptionDownloader::connectionTimeout;
        factory.clock = clock;
        client = XBoardHttpClientFactory::create(factory, snapshot);
        token->attach(client);
        if (proxy) {
            bool numeric = false;
            const quint16 port = proxy->port.toUShort(&numeric);
            if (!numeric)
                throw foundation::FormatError(QStringLiteral("代理配置格式错误"));
            XBoardHttpClientFactory::assignProxies(
                *client, {Socks5Settings{proxy->host, port, proxy->username, proxy->password}});
        }
        QString userAgent = QStringLiteral("Norvane");
        if (options.userAgent) {
            auto choosing = options.userAgent();
            userAgent = co_await choosing;
        }

        QUrl current = link;
        QString written = candidate.url;
        std::shared_ptr<HttpStreamReply> reply;
        for (int hop = 0;; ++hop) {
            token->check();
            if (current.scheme() != u"https")
                throw SubscriptionSecurityException(QStringLiteral("订阅地址必须使用 https"));
            if (hop > 0)
                SubscriptionDownloadRules::checkRedirectTarget(written);
            token->check();
            reply.reset();
            auto sending = sendRequest(client, current, userAgent);
            reply = co_await sending;
            const int status = reply->status();
            if (status < 300 || status > 399)
                break;
            const QString location = QString::fromUtf8(reply->header("location").value_or(""));
            auto draining = drain(reply, clock);
            co_await draining;
            if (location.isEmpty())
                throw SubscriptionHttpError(QStringLiteral("重定向缺少 Location 头"));
            if (hop >= SubscriptionDownloadRules::maxRedirects)
                throw SubscriptionHttpError(QStringLiteral("超过最大重定向次数(5)"));
            const QUrl reference(location);
            current = current.resolved(reference);
            // Judged as written: QUrl turns a numeric literal such as 127.1 into 127.0.0.1.
            written = reference.isRelative() ? current.toString() : location;
        }

        const int status = reply->status();
        if (status < 200 || status > 399)
            throw SubscriptionHttpError(QStringLiteral("HTTP %1").arg(status));
        const std::optional<QByteArray> type = reply->header("content-type");
        if (SubscriptionDownloadRules::isDisallowedContentType(
                type ? std::optional<QString>(QString::fromLatin1(*type)) : std::nullopt))
            throw SubscriptionSecurityException(QStringLiteral("订阅响应 content-type 不被允许"));
        token->check();

        QByteArray body;
        for (;;) {
            auto reading = nextChunk(reply, SubscriptionDownloader::chunkTimeout);
            const std::optional<QByteArray> chunk = co_await reading;
            if (!chunk)
                break;
            token->check();
            body += *chunk;
            if (body.size() > SubscriptionDownloadRules::maxBodyBytes)
                throw SubscriptionSecurityException(
                    QStringLiteral("订阅内容超过大小上限 (8388608 字节)"));
        }
        const QString text = foundation::decodeUtf8Strict(body);
        token->check();
        if (SubscriptionDownloader::looksLikeNodeList(text))
            throw SubscriptionDownloadError(
                QStringLiteral("SUBSCRIPTION_NOT_CONFIG"),
                QStringLiteral("订阅内容是节点链接列表，不是配置文件，请使用配置格式的订阅链接"));
        auto validating = options.validate(text);
        const QString refusal = co_await validating;
        if (!refusal.isEmpty())
            throw SubscriptionSecurityException(QStringLiteral("配置验证失败"));

        DownloadResult result{label, text, std::nullopt, std::nullopt};
        if (const auto disposition = reply->header("content-disposition"))
            result.fileName = SubscriptionDownloader::fileNameOf(QString::fromUtf8(*disposition));
        if (const auto userInfo = reply->header("subscription-userinfo"))
            result.userInfo = SubscriptionDownloader::parseUserInfo(QString::fromUtf8(*userInfo));
        logger.info(tag + QStringLiteral("下载并验证通过: ") + label +
                    QStringLiteral("，大小: %1 bytes").arg(body.size()));
        reply.reset();
        client->close();
        co_return result;
    } catch (...) {
        if (token->cancelled())
            logger.info(tag + QStringLiteral("已取消: ") + label);
        else
            logger.warning(tag + QStringLiteral("下载失败: ") + label + QStringLiteral(" (") +
                           failureTypeName(std::current_exception()) + u')');
        if (client)
            client->close();
        throw;
    }
}

// The failure download() hands on: time-outs, socket and HTTP failures in fixed words, the
// rest unchanged; each logged first.
std::exception_ptr translated(const std::exception_ptr& error) {
    auto& logger = log();
    try {
        std::rethrow_exception(error);
    } catch (const foundation::TimeoutError&) {
        logger.error(QStringLiteral("订阅下载超时: ") + failureTypeName(error));
        return std::make_exception_ptr(SubscriptionDownloadError(
            QStringLiteral("SUBSCRIPTION_DOWNLOAD_TIMEOUT"), QStringLiteral("下载超时")));
    } catch (const HttpFailure& failure) {
        if (failure.kind() == HttpFailureKind::connectionError ||
            failure.kind() == HttpFailureKind::connectionTimeout) {
            logger.error(QStringLiteral("网络连接失败"));
            return std::make_exception_ptr(SubscriptionDownloadError(
                QStringLiteral("SUBSCRIPTION_NETWORK_ERROR"), QStringLiteral("网络连接失败")));
        }
    } catch (const SubscriptionHttpError&) {
        logger.error(QStringLiteral("HTTP请求失败"));
        return std::make_exception_ptr(SubscriptionDownloadError(
            QStringLiteral("SUBSCRIPTION_HTTP_ERROR"), QStringLiteral("HTTP请求失败")));
    } catch (...) {
    }
    logger.error(QStringLiteral("订阅下载失败: ") + failureTypeName(error));
    return error;
}

} // namespace

void DownloadCancelToken::attach(std::shared_ptr<PanelHttpClient> client) {
    m_client = std::move(client);
    if (m_cancelled && m_client)
        m_client->close();
}

void DownloadCancelToken::cancel() {
    m_cancelled = true;
    if (m_client)
        m_client->close();
}

void DownloadCancelToken::check() const {
    if (m_cancelled)
        throw DownloadCancelled();
}

core::SubscriptionInfo SubscriptionDownloader::parseUserInfo(const QString& header) {
    core::SubscriptionInfo info;
    for (const QString& part : header.split(u';')) {
        const QString entry = part.trimmed();
        if (!entry.contains(u'='))
            continue;
        bool ok = false;
        const qint64 value = entry.section(u'=', 1, 1).trimmed().toLongLong(&ok);
        const QString key = entry.section(u'=', 0, 0).trimmed();
        qint64* field = key == u"upload"     ? &info.upload
                        : key == u"download" ? &info.download
                        : key == u"total"    ? &info.total
                        : key == u"expire"   ? &info.expire
                                             : nullptr;
        if (field)
            *field = ok ? value : 0; // a later key replaces an earlier one
    }
    return info;
}

std::optional<QString> SubscriptionDownloader::fileNameOf(const QString& disposition) {
    static const QRegularExpression name(QStringLiteral("filename=\"?([^\";\\n]+)\"?"));
    const QRegularExpressionMatch match = name.match(disposition);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).trimmed();
}

bool SubscriptionDownloader::looksLikeNodeList(const QString& text) {
    if (EncryptedSubscriptionService::looksLikeCoreConfig(text))
        return false;
    auto linkLines = [](const QString& candidate) {
        const QStringList lines = candidate.split(u'\n', Qt::SkipEmptyParts);
        bool any = false;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            if (!line.contains(QStringLiteral("://")))
                return false;
            any = true;
        }
        return any;
    };
    if (linkLines(text))
        return true;
    QByteArray compact = text.toLatin1();
    compact.replace('\n', "").replace('\r', "");
    const auto decoded =
        QByteArray::fromBase64Encoding(compact.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).isEmpty())
        return false;
    try {
        return linkLines(foundation::decodeUtf8Strict(*decoded));
    } catch (const foundation::AppError&) {
        return false;
    }
}

QCoro::Task<core::Profile>
SubscriptionDownloader::saveProfileContent(core::CoreController& core,
                                           std::shared_ptr<core::ProfileStore> store,
                                           core::Profile profile, QString text) {
    auto validating = core.validateConfig(text);
    const QString refusal = co_await validating;
    if (!refusal.isEmpty())
        throw SubscriptionDownloadError(QStringLiteral("SUBSCRIPTION_INVALID"), refusal);
    auto writing = store->writeProfileText(profile.id, text);
    co_await writing;
    profile.lastUpdateDate = foundation::Clock::current().now();
    co_return profile;
}

QCoro::Task<DownloadResult> SubscriptionDownloader::race(QList<DownloadCandidate> candidates) {
    if (candidates.isEmpty())
        throw SubscriptionDownloadError(QStringLiteral("NO_DOWNLOAD_CANDIDATES"),
                                        QStringLiteral("没有可用的下载候选"));
    auto& logger = log();
    foundation::Clock* clock = &this->clock();
    QList<std::shared_ptr<DownloadCancelToken>> tokens;
    std::vector<QCoro::Task<DownloadResult>> tasks;
    for (int i = 0; i < candidates.size(); ++i) {
        auto token = std::make_shared<DownloadCancelToken>();
        tokens << token;
        tasks.push_back(foundation::withTimeout<DownloadResult>(
            runTask(i, candidates[i], token, m_options, clock), raceTimeout,
            [] { return std::make_exception_ptr(timeout(QStringLiteral("订阅下载总耗时超时"))); },
            clock));
    }
    auto cancelAll = [tokens] {
        for (const auto& token : tokens)
            token->cancel();
    };
    try {
        auto racing = firstSuccess(std::move(tasks), logger);
        DownloadResult result = co_await racing;
        logger.info(QStringLiteral("🏆 竞速完成，") + result.label + QStringLiteral(" 获胜！"));
        cancelAll();
        co_return result;
    } catch (...) {
        cancelAll();
        throw;
    }
}

QCoro::Task<core::Profile> SubscriptionDownloader::download(QString url) {
    return download(std::move(url), m_options.save);
}

QCoro::Task<core::Profile> SubscriptionDownloader::download(QString url, ContentHandler handler) {
    auto& logger = log();
    foundation::Clock* clock = &this->clock();
    logger.info(QStringLiteral("开始下载订阅"));
    std::exception_ptr failure;
    try {
        QList<DownloadCandidate> candidates{{std::nullopt, url, false}};
        const QStringList proxies = m_options.proxyUrls ? m_options.proxyUrls() : QStringList();
        for (const QString& proxy : proxies)
            candidates << DownloadCandidate{proxy, url, true};
        logger.info(QStringLiteral("开始并发下载 (%1种方式)").arg(candidates.size()));
        auto racing = race(std::move(candidates));
        const DownloadResult result = co_await racing;
        if (!handler)
            throw foundation::StateError(QStringLiteral("no handler for the downloaded text"));
        auto handling = handler(core::Profile::normal(), result.content);
        core::Profile profile = co_await handling;
        profile.label = result.fileName ? *result.fileName : profile.id;
        profile.lastUpdateDate = clock->now();
        profile.subscriptionInfo = result.userInfo;
        logger.info(QStringLiteral("✅ 订阅下载成功: ") + *profile.label);
        co_return profile;
    } catch (...) {
        failure = translated(std::current_exception());
    }
    std::rethrow_exception(failure);
}

} // namespace norvane::panel
