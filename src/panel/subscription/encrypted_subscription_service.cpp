#include "panel/subscription/encrypted_subscription_service.h"

#include "foundation/errors/app_error.h"
#include "foundation/protection/crypto.h"
#include "panel/net/panel_http_client.h"
#include "panel/subscription/first_success.h"
#include "panel/subscription/subscription_api.h"
#include "panel/subscription/subscription_url_builder.h"

#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#ifndef NORVANE_SUBSCRIPTION_FALLBACK_KEYS
#define NORVANE_SUBSCRIPTION_FALLBACK_KEYS ""
#endif

namespace norvane::panel {

namespace {

foundation::TaggedLogger& log() {
    static foundation::TaggedLogger logger(QStringLiteral("encrypted_subscription_service"));
    return logger;
}

QByteArray base64Strict(const QByteArray& text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw foundation::FormatError(QStringLiteral("invalid Base64"));
    return *decoded;
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString SubscriptionResult::toString() const {
    return QStringLiteral("SubscriptionResult(success: ") + flag(success) +
           QStringLiteral(", encryption: ") + flag(encryption) + u')';
}

QString DecryptResult::toString() const {
    return QStringLiteral("DecryptResult(success: ") + flag(success) +
           QStringLiteral(", message: ") + message + u')';
}

QStringList EncryptedSubscriptionService::fallbackKeys() {
    return QString::fromLatin1(NORVANE_SUBSCRIPTION_FALLBACK_KEYS).split(u',', Qt::SkipEmptyParts);
}

QByteArray EncryptedSubscriptionService::xorWithKey(const QByteArray& data, const QString& key) {
    const QByteArray k = key.toUtf8();
    if (k.isEmpty())
        throw foundation::FormatError(QStringLiteral("empty key"));
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = char(data[i] ^ k[i % k.size()]);
    return out;
}

QString EncryptedSubscriptionService::decryptPayload(const QString& payload, const QString& key) {
    QString first;
    try {
        const QByteArray mixed = xorWithKey(base64Strict(payload.toLatin1()), key);
        first = foundation::decodeUtf8Strict(
            base64Strict(foundation::decodeUtf8Strict(mixed).toLatin1()));
    } catch (const foundation::AppError& error) {
        return QStringLiteral("解密失败: ") + error.message();
    }
    try {
        return foundation::decodeUtf8Strict(base64Strict(first.toLatin1()));
    } catch (const foundation::AppError&) {
        return first;
    }
}

DecryptResult EncryptedSubscriptionService::decryptWithKeys(const QString& payload,
                                                            const QString& configuredKey,
                                                            const QStringList& fallbacks) {
    const QStringList keys = QStringList{configuredKey} + fallbacks;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString result = decryptPayload(payload, keys[i]);
        if (result.startsWith(u"解密失败") || !looksLikeCoreConfig(result))
            continue;
        return {true, result,
                i == 0 ? QStringLiteral("使用配置密钥解密成功")
                       : QStringLiteral("使用备用密钥解密成功")};
    }
    return {false, QString(), QStringLiteral("所有解密方式都失败了")};
}

bool EncryptedSubscriptionService::looksLikeCoreConfig(const QString& text) {
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"proxies:") || line.startsWith(u"- name:") ||
            line.startsWith(u"rules:") || line.startsWith(u"- DOMAIN"))
            return true;
    }
    return text.contains(u"port:");
}

std::optional<QString> EncryptedSubscriptionService::extractToken(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) {
        log().warning(QStringLiteral("提取订阅token失败: FormatError"));
        return std::nullopt;
    }
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("token")))
        return query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    if (!segments.isEmpty() && segments.last().size() > 15)
        return segments.last();
    return std::nullopt;
}

bool EncryptedSubscriptionService::preferEncrypt(const Json& subscriptionSection) {
    const auto found = subscriptionSection.find("prefer_encrypt");
    return found != subscriptionSection.end() && found->is_boolean() && found->get<bool>();
}

QString EncryptedSubscriptionService::decryptKey(const Json& subscriptionSection) {
    const auto found = subscriptionSection.find("decrypt_key");
    if (found == subscriptionSection.end() || !found->is_string())
        return QString();
    return QString::fromStdString(found->get<std::string>());
}

QString EncryptedSubscriptionService::unwrapAnswer(const QString& answer) {
    const auto json = nlohmann::ordered_json::parse(answer.toStdString(), nullptr, false);
    if (json.is_object()) {
        const auto data = json.find("data");
        if (data != json.end() && data->is_string())
            return QString::fromStdString(data->get<std::string>());
    }
    return answer;
}

} // namespace norvane::panel

namespace norvane::panel {

namespace {

// Why one attempt failed, as the retry's log lines and the final message name it.
enum class AttemptFailure { status, timeout, other };

} // namespace

QCoro::Task<FetchOutcome> EncryptedSubscriptionService::fetchWithRetry(QUrl url) {
    auto& logger = log();
    const Options options = m_options; // the service may go while this runs
    foundation::Clock* waits = &clock();
    logger.info(QStringLiteral("[数据获取] 开始获取加密数据，最大重试次数: 3"));
    FetchOutcome last;
    for (int n = 1; n <= maxAttempts; ++n) {
        logger.debug(QStringLiteral("[数据获取] 第 %1/%2 次请求").arg(n).arg(maxAttempts));
        AttemptFailure failure = AttemptFailure::other;
        QString detail;
        try {
            QString userAgent = QStringLiteral("Norvane");
            if (options.userAgent) {
                auto choosing = options.userAgent();
                userAgent = co_await std::move(choosing);
            }
            auto attempt = options.attempt(url, userAgent);
            const Answer answer = co_await std::move(attempt);
            logger.debug(QStringLiteral("[数据获取] HTTP状态码: %1").arg(answer.status));
            if (answer.status == 200) {
                if (answer.body.size() > maxBodyBytes)
                    throw foundation::AppError(QStringLiteral("BODY_TOO_LARGE"),
                                               QStringLiteral("响应体超过大小上限 (8388608 字节)"));
                if (answer.userInfo.size() > 1)
                    throw foundation::FormatError(
                        QStringLiteral("more than one subscription-userinfo header"));
                const QString text = foundation::decodeUtf8Strict(answer.body);
                std::optional<QString> userInfo;
                if (!answer.userInfo.isEmpty())
                    userInfo = QString::fromUtf8(answer.userInfo.first());
                logger.debug(
                    QStringLiteral("[数据获取] ✅ 响应成功，数据长度: %1").arg(text.size()));
                co_return FetchOutcome{true, unwrapAnswer(text), userInfo, std::nullopt};
            }
            failure = AttemptFailure::status;
            detail = QString::number(answer.status);
        } catch (const foundation::TimeoutError&) {
            failure = AttemptFailure::timeout;
        } catch (...) {
            detail = failureTypeName(std::current_exception());
        }
        const bool final = n == maxAttempts;
        const QString retry = QStringLiteral("，%1秒后进行第%2次重试...").arg(2 * n).arg(n + 1);
        switch (failure) {
        case AttemptFailure::status:
            if (final) {
                logger.error(QStringLiteral("[数据获取] 💥 请求最终失败，状态码: ") + detail +
                             QStringLiteral("，已达到最大重试次数"));
                last = FetchOutcome::failure(QStringLiteral("HTTP请求失败: ") + detail);
            } else {
                logger.warning(QStringLiteral("[数据获取] ⚠️ 请求失败，状态码: ") +
                               detail + retry);
            }
            break;
        case AttemptFailure::timeout:
            if (final) {
                logger.error(QStringLiteral("[数据获取] 💥 请求最终超时，已达到最大重试次数"));
                last = FetchOutcome::failure(QStringLiteral("请求超时"));
            } else {
                logger.warning(QStringLiteral("[数据获取] ⏰ 请求超时") + retry);
            }
            break;
        case AttemptFailure::other:
            if (final) {
                logger.error(QStringLiteral("[数据获取] 💥 请求最终异常: ") + detail +
                             QStringLiteral("，已达到最大重试次数"));
                last = FetchOutcome::failure(QStringLiteral("请求异常"));
            } else {
                logger.warning(QStringLiteral("[数据获取] ⚠️ 请求异常: ") + detail +
                               retry);
            }
            break;
        }
        if (!final) {
            auto waiting = waits->sleep(std::chrono::seconds(2 * n));
            co_await std::move(waiting);
        }
    }
    co_return last;
}

QCoro::Task<EncryptedSubscriptionService::Answer>
EncryptedSubscriptionService::httpsAttempt(QUrl url, QString userAgent) {
    if (url.scheme() != u"https")
        throw foundation::AppError(QStringLiteral("SUBSCRIPTION_NOT_HTTPS"),
                                   QStringLiteral("订阅地址必须使用 https"));
    PanelHttpClient::Options options;
    options.baseUrl = url;
    options.connectionTimeout = std::chrono::seconds(30);
    auto client = PanelHttpClient::create(options);
    HttpRequestOptions request;
    request.path = url.toString(QUrl::FullyEncoded);
    request.setHeader("user-agent", userAgent.toUtf8());
    request.setHeader("accept", "*/*");
    Answer answer;
    std::optional<HttpResponse> response;
    try {
        auto sending = client->transport(request);
        response = co_await std::move(sending);
    } catch (const HttpFailure& failure) {
        client->close();
        if (failure.kind() == HttpFailureKind::sendTimeout ||
            failure.kind() == HttpFailureKind::receiveTimeout)
            throw foundation::TimeoutError(failure.message());
        if (!failure.response())
            throw;
        response = failure.response();
    }
    client->close();
    answer.status = response->status;
    answer.body = response->body.toUtf8();
    for (const auto& [name, value] : response->headers)
        if (name.compare("subscription-userinfo", Qt::CaseInsensitive) == 0)
            answer.userInfo.append(value);
    co_return answer;
}

} // namespace norvane::panel

namespace norvane::panel {

QCoro::Task<std::optional<QString>> EncryptedSubscriptionService::chooseUrl(QString token,
                                                                            bool encrypted) {
    const Options options = m_options;
    auto& logger = log();
    if (!options.settings)
        co_return std::nullopt;
    auto reading = options.settings();
    const std::optional<PanelSubscriptionSettings> settings = co_await std::move(reading);
    if (!settings)
        co_return std::nullopt;
    const qsizetype n = settings->urls.size();
    if (n < 2) {
        if (encrypted)
            logger.info(QStringLiteral("[订阅服务] 使用默认URL（无需竞速）"));
        co_return SubscriptionUrlBuilder::forSettings(*settings, token, encrypted);
    }
    if (encrypted)
        logger.info(QStringLiteral("[订阅竞速] 检测到 %1 个订阅源，启动竞速选择...").arg(n));
    else
        logger.info(QStringLiteral("[普通订阅竞速] 启动竞速选择普通端点..."));
    if (!options.race)
        co_return std::nullopt;
    QStringList urls;
    for (const SubscriptionUrlInfo& entry : settings->urls)
        urls << SubscriptionUrlBuilder::build(entry, token, encrypted);
    auto racing = options.race(urls, token);
    std::optional<QString> winner = co_await std::move(racing);
    if (encrypted)
        logger.info(QStringLiteral("[订阅竞速] 🏆 竞速完成"));
    co_return winner;
}

QCoro::Task<SubscriptionResult> EncryptedSubscriptionService::fetchEncrypted(QString token) {
    auto& logger = log();
    const Options options = m_options;
    try {
        logger.info(QStringLiteral("开始获取加密订阅，竞速模式: true"));
        auto choosing = chooseUrl(token, true);
        const std::optional<QString> url = co_await std::move(choosing);
        if (!url)
            co_return SubscriptionResult::failed();
        logger.info(QStringLiteral("[订阅服务] 已确定最终请求URL"));
        auto fetching = fetchWithRetry(QUrl(*url));
        const FetchOutcome outcome = co_await std::move(fetching);
        if (!outcome.ok)
            co_return SubscriptionResult::failed();
        const QString data = outcome.data.value_or(QString());
        logger.info(QStringLiteral("[订阅服务] 获取到加密数据，长度: %1").arg(data.size()));
        logger.info(QStringLiteral("[订阅服务] 🔐 开始解密获取到的加密数据..."));
        QString key;
        if (options.decryptKey) {
            auto reading = options.decryptKey();
            key = co_await std::move(reading);
        }
        const DecryptResult decrypted = decryptWithKeys(data, key);
        if (!decrypted.success) {
            logger.error(QStringLiteral("[订阅服务] 💥 解密失败: ") + decrypted.message);
            co_return SubscriptionResult::failed();
        }
        const QStringList lines = decrypted.content.split(u'\n');
        qsizetype filled = 0;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                ++filled;
        logger.info(QStringLiteral("[订阅服务] 🎉 解密成功！解密内容长度: %1")
                        .arg(decrypted.content.size()));
        logger.info(QStringLiteral("[订阅服务] 解密内容统计: 总行数 %1, 非空行数 %2")
                        .arg(lines.size())
                        .arg(filled));
        co_return SubscriptionResult{true, decrypted.content, true};
    } catch (...) {
        logger.error(QStringLiteral("处理过程异常: ") + failureTypeName(std::current_exception()));
    }
    co_return SubscriptionResult::failed();
}

QCoro::Task<SubscriptionResult> EncryptedSubscriptionService::fetchPlain(QString token) {
    try {
        log().info(QStringLiteral("回退到普通订阅模式"));
        auto choosing = chooseUrl(token, false);
        const std::optional<QString> url = co_await std::move(choosing);
        if (!url)
            co_return SubscriptionResult::failed();
        auto fetching = fetchWithRetry(QUrl(*url));
        const FetchOutcome outcome = co_await std::move(fetching);
        if (outcome.ok)
            co_return SubscriptionResult{true, outcome.data, false};
    } catch (...) {
    }
    co_return SubscriptionResult::failed();
}

QCoro::Task<SubscriptionResult>
EncryptedSubscriptionService::fetchFromLoginData(std::shared_ptr<SubscriptionService> service) {
    auto& logger = log();
    try {
        logger.info(QStringLiteral("从登录数据获取加密订阅"));
        if (!service)
            co_return SubscriptionResult::failed();
        auto getting = service->getSubscription();
        const PanelSubscriptionInfo info = co_await std::move(getting);
        if (!info.subscribeUrl || info.subscribeUrl->isEmpty())
            co_return SubscriptionResult::failed();
        logger.info(QStringLiteral("获取到订阅信息"));
        const std::optional<QString> token = extractToken(*info.subscribeUrl);
        if (!token || token->isEmpty())
            co_return SubscriptionResult::failed();
        logger.info(QStringLiteral("已从订阅信息提取token"));
        auto fetching = fetchEncrypted(*token);
        co_return co_await std::move(fetching);
    } catch (...) {
        logger.error(QStringLiteral("从登录数据获取订阅失败: ") +
                     failureTypeName(std::current_exception()));
    }
    co_return SubscriptionResult::failed();
}

QCoro::Task<SubscriptionResult>
EncryptedSubscriptionService::getSubscription(std::optional<QString> token,
                                              std::shared_ptr<SubscriptionService> service) {
    try {
        if (token && !token->isEmpty()) {
            auto encrypted = fetchEncrypted(*token);
            const SubscriptionResult result = co_await std::move(encrypted);
            if (result.success)
                co_return result;
            log().warning(QStringLiteral("加密订阅失败，尝试普通订阅"));
            auto plain = fetchPlain(*token);
            co_return co_await std::move(plain);
        }
        log().info(QStringLiteral("未提供token，从登录数据获取"));
        auto fromLogin = fetchFromLoginData(std::move(service));
        co_return co_await std::move(fromLogin);
    } catch (...) {
    }
    co_return SubscriptionResult::failed();
}

} // namespace norvane::panel
