#include "panel/net/remote_config_manager.h"

#include "foundation/async/task_util.h"
#include "foundation/protection/crypto.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

namespace norvane::panel {

using foundation::decodeUtf8Strict;
using foundation::describeError;
using Envelope = RemoteConfigEnvelopeException;

namespace {

const QString defaultKeyId = QStringLiteral("default");

QString noSource() {
    return QStringLiteral("没有可用的配置源");
}

QString raceContext() {
    return QStringLiteral("remote configuration race");
}

QString raceFailure() {
    return QStringLiteral("配置源 gitee 在并发竞速中抛出异常");
}

QByteArray decodeBase64(const std::string& text) {
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Envelope(Envelope::malformed, QStringLiteral("invalid base64 field"));
    return *decoded;
}

QDateTime parseTime(const std::string& text) {
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!time.isValid())
        throw Envelope(Envelope::malformed, QStringLiteral("unparseable issuedAt/expiresAt"));
    return time.toUTC();
}

// Strict UTF-8 JSON; none when the bytes are not UTF-8 or not JSON.
std::optional<Json> parseJsonBytes(const QByteArray& bytes) {
    try {
        const QString text = decodeUtf8Strict(bytes);
        return Json::parse(text.toStdString());
    } catch (...) {
        return std::nullopt;
    }
}

bool isHttpsOn(const QUrl& url, const QString& host) {
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.host() == host;
}

} // namespace

QString RemoteConfigEnvelopeException::toString() const {
    return typeName() + u'(' + code() +
           (m_detail.isEmpty() ? QString() : QStringLiteral(": ") + m_detail) + u')';
}

QString safeForLog(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() <= 0x1f || c.unicode() == 0x7f)
            c = u'?';
    if (out.size() > 32)
        out = out.left(32) + QStringLiteral("…");
    return out;
}

RemoteConfigEnvelope RemoteConfigEnvelope::parse(const Json& body) {
    auto isText = [&body](const char* key) {
        const auto found = body.find(key);
        return found != body.end() && found->is_string();
    };
    const auto version = body.find("version");
    if (version == body.end() || !version->is_number_integer() || !isText("keyId") ||
        body["keyId"].get<std::string>().empty() || !isText("issuedAt") || !isText("expiresAt") ||
        !isText("nonce") || !isText("ciphertext") || !isText("authenticationTag"))
        throw Envelope(Envelope::malformed, QStringLiteral("missing field or wrong type"));
    RemoteConfigEnvelope envelope;
    envelope.version = version->get<int>();
    envelope.keyId = QString::fromStdString(body["keyId"].get<std::string>());
    envelope.issuedAt = parseTime(body["issuedAt"].get<std::string>());
    envelope.expiresAt = parseTime(body["expiresAt"].get<std::string>());
    envelope.nonce = decodeBase64(body["nonce"].get<std::string>());
    envelope.ciphertext = decodeBase64(body["ciphertext"].get<std::string>());
    envelope.tag = decodeBase64(body["authenticationTag"].get<std::string>());
    if (envelope.nonce.size() != foundation::EnvelopeAesGcm::nonceLength)
        throw Envelope(Envelope::malformed, QStringLiteral("nonce has the wrong length"));
    return envelope;
}

Json RemoteConfigEnvelope::open(const QMap<QString, QByteArray>& keys,
                                const QDateTime& nowUtc) const {
    if (version != 1)
        throw Envelope(Envelope::versionUnsupported, QStringLiteral("version=%1").arg(version));
    const auto key = keys.constFind(keyId);
    if (key == keys.cend())
        throw Envelope(Envelope::unknownKeyId, QStringLiteral("keyId=") + safeForLog(keyId));
    if (nowUtc < issuedAt)
        throw Envelope(Envelope::notYetValid);
    if (nowUtc > expiresAt)
        throw Envelope(Envelope::expired);
    QByteArray plaintext;
    try {
        plaintext = foundation::openAes256Gcm(*key, nonce, {}, ciphertext, tag);
    } catch (...) {
        throw Envelope(Envelope::tampered);
    }
    const std::optional<Json> document = parseJsonBytes(plaintext);
    if (!document)
        throw Envelope(Envelope::invalidPayload);
    if (!document->is_object())
        throw Envelope(Envelope::invalidPayload,
                       QStringLiteral("decrypted payload is not a JSON object"));
    return *document;
}

const RemoteConfigResult* MultiConfigResult::firstSuccess() const {
    for (const RemoteConfigResult& result : results)
        if (result.success)
            return &result;
    return nullptr;
}

std::optional<QString> MultiConfigResult::sourceTag() const {
    if (const RemoteConfigResult* first = firstSuccess())
        return first->source;
    return std::nullopt;
}

QString MultiConfigResult::toString() const {
    QStringList parts;
    for (const RemoteConfigResult& result : results)
        parts << result.source + QStringLiteral(": ") + panel::toText(result.status);
    return QStringLiteral("MultiConfigResult{") + parts.join(QStringLiteral(", ")) + u'}';
}

HttpsBodyFetcher::HttpsBodyFetcher(QSslConfiguration tls, foundation::Clock* clock)
    : m_tls(std::move(tls)), m_clock(clock) {}

QCoro::Task<std::optional<QString>> HttpsBodyFetcher::fetch(QString url, Millis timeout) const {
    const foundation::TaggedLogger log(QStringLiteral("remote_config_manager"));
    const QUrl source(url);
    const QString allowedHost = source.host();
    if (!isHttpsOn(source, allowedHost)) {
        log.error(QStringLiteral("拒绝非HTTPS或不在允许来源列表中的配置源: ") + url);
        co_return std::nullopt;
    }
    const QSslConfiguration tls = m_tls;
    foundation::Clock& clock = m_clock ? *m_clock : foundation::Clock::current();
    // A client of its own for this fetch; it closes when the fetch ends, whatever happened.
    auto network = std::make_unique<QNetworkAccessManager>();
    QUrl current = source;
    try {
        for (int request = 0; request <= maxRedirects; ++request) {
            if (!isHttpsOn(current, allowedHost)) {
                log.error(QStringLiteral("重定向目标被拒绝（非HTTPS或不在允许来源列表中）: ") +
                          current.toString());
                co_return std::nullopt;
            }
            QNetworkRequest get(current);
            get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
            get.setSslConfiguration(tls);
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network->get(get),
                                                                           [](QNetworkReply* r) {
                                                                               r->abort();
                                                                               r->deleteLater();
                                                                           });
            QNetworkReply* raw = reply.get();
            auto finishing = [](QNetworkReply* r) -> QCoro::Task<> {
                if (!r->isFinished())
                    co_await qCoro(r, &QNetworkReply::finished);
            };
            auto bounded = foundation::withTimeout(finishing(raw), timeout, {}, &clock);
            co_await std::move(bounded);
            const QVariant statusValue = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!statusValue.isValid())
                throw foundation::AppError(
                    QStringLiteral("NETWORK_ERROR"),
                    QString::fromLatin1(
                        QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                            raw->error())));
            const int status = statusValue.toInt();
            if (status >= 300 && status <= 399) {
                QList<QByteArray> locations;
                for (const auto& [name, value] : raw->rawHeaderPairs())
                    if (name.compare("location", Qt::CaseInsensitive) == 0)
                        locations << value;
                if (locations.size() > 1)
                    throw foundation::AppError(QStringLiteral("NETWORK_ERROR"),
                                               QStringLiteral("several location headers"));
                (void)raw->readAll();
                if (locations.isEmpty() || locations.first().trimmed().isEmpty())
                    co_return std::nullopt;
                if (request == maxRedirects) {
                    log.error(QStringLiteral("超过最大重定向次数(%1): ").arg(maxRedirects) + url);
                    co_return std::nullopt;
                }
                current = current.resolved(QUrl::fromEncoded(locations.first().trimmed()));
                continue;
            }
            if (status == 200)
                co_return decodeUtf8Strict(raw->readAll());
            co_return std::nullopt;
        }
    } catch (...) {
        log.error(QStringLiteral("配置源HTTP请求失败: ") + url, std::current_exception());
    }
    co_return std::nullopt;
}

std::shared_ptr<RemoteConfigManager>
RemoteConfigManager::build(const RemoteConfigSettings& settings, BodyFetcher fetcher,
                           foundation::Clock* clock) {
    foundation::TaggedLogger(QStringLiteral("module_initializer"))
        .info(QStringLiteral("Creating RemoteConfigManager with %1 sources")
                  .arg(settings.sources.size()));
    QList<EnvelopeSource> sources;
    for (const RemoteConfigSource& source : settings.sources) {
        if (source.name == u"redirect")
            throw foundation::AppError(
                QStringLiteral("XB_REMOTE_SOURCE_REJECTED"),
                QStringLiteral(
                    "远程配置源 \"redirect\"（未认证明文 JSON，TLS 校验关闭）已在本版本移除，"
                    "请改用带 envelope 校验的 \"gitee\" 源（AES-GCM + 版本化 "
                    "issuedAt/expiresAt）"));
        if (source.name != u"gitee")
            continue;
        if (!source.encryptionKey || source.encryptionKey->isEmpty())
            throw foundation::AppError(QStringLiteral("XB_REMOTE_SOURCE_REJECTED"),
                                       QStringLiteral("envelope 配置源必须提供 encryptionKey 或 "
                                                      "encryptionKeys"));
        sources << EnvelopeSource{
            source.url,
            {{defaultKeyId, QByteArray::fromBase64(source.encryptionKey->toLatin1())}},
            source.timeout.value_or(settings.timeout)};
    }
    return std::shared_ptr<RemoteConfigManager>(new RemoteConfigManager(
        std::move(sources), settings.maxRetries, settings.retryDelay, std::move(fetcher), clock));
}

RemoteConfigManager::RemoteConfigManager(QList<EnvelopeSource> sources, int maxRetries,
                                         Millis retryDelay, BodyFetcher fetcher,
                                         foundation::Clock* clock)
    : m_sources(std::move(sources)), m_maxRetries(maxRetries), m_retryDelay(retryDelay),
      m_fetcher(std::move(fetcher)), m_clock(clock) {}

struct RemoteConfigManager::Race {
    std::optional<RemoteConfigResult> slot;
    qsizetype reported = 0;
    qsizetype count = 0;
    foundation::Completer<MultiConfigResult> done;

    void answer() {
        MultiConfigResult out;
        for (qsizetype i = 0; i < count; ++i)
            out.results << slot.value_or(RemoteConfigResult::error());
        done.complete(std::move(out));
    }
};

QCoro::Task<> RemoteConfigManager::raceOne(std::shared_ptr<RemoteConfigManager> manager,
                                           EnvelopeSource source, std::shared_ptr<Race> race) {
    RemoteConfigResult result;
    try {
        auto running = manager->runWithRetries(std::move(source));
        result = co_await std::move(running);
    } catch (...) {
        manager->m_log.error(raceFailure(), std::current_exception());
        result = RemoteConfigResult::error();
    }
    race->slot = result;
    ++race->reported;
    if (result.success || race->reported == race->count)
        race->answer();
}

QCoro::Task<MultiConfigResult> RemoteConfigManager::fetchAll() {
    auto self = shared_from_this();
    if (m_sources.isEmpty())
        throw foundation::AppError(QStringLiteral("XB_REMOTE_NO_SOURCE"), noSource());
    if (m_sources.size() == 1) {
        auto running = runWithRetries(m_sources.first());
        RemoteConfigResult only = co_await std::move(running);
        MultiConfigResult out;
        out.results << std::move(only);
        co_return out;
    }
    // Every source writes into the one slot of its tag; the race ends at the first success or
    // once all have reported. Later outcomes are not reported.
    auto race = std::make_shared<Race>();
    race->count = m_sources.size();
    for (const EnvelopeSource& source : m_sources)
        foundation::runDetached(raceOne(self, source, race), raceContext());
    co_return co_await race->done;
}

QCoro::Task<RemoteConfigResult> RemoteConfigManager::runWithRetries(EnvelopeSource source) {
    auto self = shared_from_this();
    RemoteConfigResult result;
    for (int attemptNo = 0; attemptNo <= m_maxRetries; ++attemptNo) {
        auto trying = attempt(source);
        result = co_await std::move(trying);
        if (result.success)
            co_return result;
        if (attemptNo < m_maxRetries) {
            auto waiting = clock().sleep(m_retryDelay);
            co_await std::move(waiting);
        }
    }
    co_return result;
}

QCoro::Task<RemoteConfigResult> RemoteConfigManager::attempt(EnvelopeSource source) {
    auto self = shared_from_this();
    try {
        auto fetching = m_fetcher(source.url, source.timeout);
        const std::optional<QString> body = co_await std::move(fetching);
        if (!body || body->trimmed().isEmpty())
            co_return RemoteConfigResult::error();
        const QString trimmed = body->trimmed();
        Json json;
        try {
            json = Json::parse(trimmed.toStdString());
        } catch (const Json::exception&) {
            co_return readLegacy(trimmed, source);
        }
        if (!json.is_object()) {
            m_log.error(QStringLiteral("配置源返回的不是合法JSON envelope"));
            co_return RemoteConfigResult::error();
        }
        RemoteConfigEnvelope envelope;
        try {
            envelope = RemoteConfigEnvelope::parse(json);
        } catch (const Envelope& error) {
            m_log.error(QStringLiteral("envelope 格式错误: ") + error.code());
            co_return RemoteConfigResult::error();
        }
        Json document;
        try {
            document = envelope.open(source.keys, clock().now().toUTC());
        } catch (const Envelope& error) {
            m_log.error(QStringLiteral("envelope 校验失败: ") + error.code());
            co_return RemoteConfigResult::error();
        }
        RemoteConfigResult result;
        result.success = true;
        result.status = RemoteConfigStatus::success;
        result.data = std::move(document);
        result.schemaVersion = envelope.version;
        result.issuedAt = envelope.issuedAt;
        result.expiresAt = envelope.expiresAt;
        co_return result;
    } catch (...) {
        m_log.error(QStringLiteral("配置源请求失败"), std::current_exception());
    }
    co_return RemoteConfigResult::error();
}

RemoteConfigResult RemoteConfigManager::readLegacy(const QString& body,
                                                   const EnvelopeSource& source) const {
    const auto key = source.keys.constFind(defaultKeyId);
    if (key == source.keys.cend()) {
        m_log.error(QStringLiteral("legacy 配置格式缺少 default 密钥"));
        return RemoteConfigResult::error();
    }
    auto decoded =
        QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        m_log.error(QStringLiteral("legacy 配置不是合法的 base64"));
        return RemoteConfigResult::error();
    }
    const QByteArray bytes = *decoded;
    if (bytes.size() < 32) {
        m_log.error(QStringLiteral("legacy 配置数据长度不足: %1").arg(bytes.size()));
        return RemoteConfigResult::error();
    }
    QByteArray plaintext;
    try {
        plaintext = foundation::openAes256Gcm(*key, bytes.left(16), {},
                                              bytes.mid(16, bytes.size() - 32), bytes.right(16));
    } catch (...) {
        m_log.error(QStringLiteral("legacy 配置解密失败（篡改或密钥不匹配）"));
        return RemoteConfigResult::error();
    }
    const std::optional<Json> document = parseJsonBytes(plaintext);
    if (!document) {
        m_log.error(QStringLiteral("legacy 配置解密后JSON解析失败"));
        return RemoteConfigResult::error();
    }
    if (!document->is_object()) {
        m_log.error(QStringLiteral("legacy 配置解密后不是合法JSON对象"));
        return RemoteConfigResult::error();
    }
    RemoteConfigResult result;
    result.success = true;
    result.status = RemoteConfigStatus::success;
    result.data = *document;
    return result;
}

} // namespace norvane::panel
