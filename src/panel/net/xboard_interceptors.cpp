#include "panel/net/xboard_interceptors.h"

#include "foundation/async/task_util.h"

#include <QUrlQuery>

namespace norvane::panel {

using foundation::describeError;

namespace {

QString requestPath(const HttpRequestOptions& request) {
    if (const auto original = request.extra<HttpRequestOptions>(originalRequestKey))
        return original->path;
    return request.path;
}

} // namespace

const QStringList& publicPanelPaths() {
    static const QStringList paths{
        QStringLiteral("/api/v1/passport/auth/login"),
        QStringLiteral("/api/v1/passport/auth/register"),
        QStringLiteral("/api/v1/passport/comm/sendEmailVerify"),
        QStringLiteral("/api/v1/passport/auth/forget"),
        QStringLiteral("/api/v1/guest/comm/config"),
    };
    return paths;
}

QCoro::Task<HttpRequestOptions> OriginalRequestInterceptor::onRequest(HttpRequestOptions request) {
    HttpRequestOptions copy = request;
    copy.extras.erase(originalRequestKey);
    request.extras[originalRequestKey] = std::move(copy);
    co_return request;
}

QCoro::Task<HttpRequestOptions> SignatureInterceptor::onRequest(HttpRequestOptions request) {
    if (request.plainPath() != subscribePath)
        co_return request;
    try {
        const QString salt = QString::fromLatin1(m_random(16).toBase64());
        const foundation::Clock& clock = m_clock ? *m_clock : foundation::Clock::current();
        const QString timestamp = QString::number(clock.nowMicros() / 1'000'000);
        const QByteArray signature =
            foundation::hmacSha256(m_secret.toUtf8(), (salt + timestamp + subscribePath).toUtf8())
                .toHex();
        request.setHeader("x-salt-sign", salt.toLatin1());
        request.setHeader("X-App-Signature", signature);
        request.setHeader("X-Timestamp", timestamp.toLatin1());
        m_log.info(
            QStringLiteral("[SignatureInterceptor] 已为 /api/v1/user/getSubscribe 添加签名头"));
    } catch (...) {
        m_log.error(QStringLiteral("[SignatureInterceptor] 签名计算失败，拒绝发送该请求"),
                    std::current_exception());
        throw HttpFailure(HttpFailureKind::unknown, request, std::nullopt,
                          QStringLiteral("XBoard request signing failed for "
                                         "/api/v1/user/getSubscribe; refusing to send the request "
                                         "unsigned."),
                          std::current_exception(), true);
    }
    co_return request;
}

QString EncryptInterceptor::hashedPath(foundation::DigestKind digest, const QString& path,
                                       const QString& password) {
    return u'/' + QString::fromLatin1(
                      foundation::digestOf(digest, (path + u'#' + password).toUtf8()).toHex());
}

QString EncryptInterceptor::encrypt(const QByteArray& key, const QByteArray& nonce,
                                    const QString& text) {
    if (text.isEmpty())
        return {};
    const foundation::Sealed sealed = foundation::sealAes128Gcm(key, nonce, {}, text.toUtf8());
    return QString::fromLatin1((sealed.ciphertext + sealed.tag).toBase64());
}

QCoro::Task<QByteArray> EncryptInterceptor::derive() {
    ++m_derivations;
    const QByteArray password = m_password.toUtf8();
    if (password.isEmpty())
        throw foundation::CryptoError(QStringLiteral("the encryption password is empty"));
    foundation::Clock& clock = m_clock ? *m_clock : foundation::Clock::current();
    foundation::Pbkdf2Sha256 derivation(password, password, iterations,
                                        foundation::aes128KeyLength);
    // A pause between rounds keeps the interface responsive.
    while (!derivation.step(iterationsPerPause)) {
        auto pause = clock.sleep(std::chrono::milliseconds(1));
        co_await std::move(pause);
    }
    co_return derivation.result();
}

QCoro::Task<QByteArray> EncryptInterceptor::key() {
    auto getting = m_key.get([this] { return derive(); });
    co_return co_await std::move(getting);
}

QCoro::Task<HttpRequestOptions> EncryptInterceptor::encrypted(HttpRequestOptions request) {
    auto deriving = key();
    const QByteArray key = co_await std::move(deriving);
    const QByteArray nonce = m_random(foundation::EnvelopeAesGcm::nonceLength);
    if (nonce.size() != foundation::EnvelopeAesGcm::nonceLength)
        throw foundation::CryptoError(QStringLiteral("the random source gave a short nonce"));

    const QString path = request.path.section(u'?', 0, 0);
    const QString query = request.path.contains(u'?') ? request.path.section(u'?', 1) : QString();
    Json parameters = Json::object();
    for (const auto& [name, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        parameters[name.toStdString()] = value.toStdString();
    for (const auto& [name, value] : request.queryParameters.items())
        parameters[name] = value;

    request.path = hashedPath(m_digest, path, m_password);
    request.queryParameters = Json::object();
    if (!parameters.empty())
        request.queryParameters["q"] =
            encrypt(key, nonce, QString::fromStdString(parameters.dump())).toStdString();
    if (request.body && request.method != "GET") {
        const QString text = request.body->is_string()
                                 ? QString::fromStdString(request.body->get<std::string>())
                                 : QString::fromStdString(request.body->dump());
        request.body = Json(encrypt(key, nonce, text).toStdString());
        request.setHeader("Content-Type", "text/plain");
        request.setHeader("x-origin-content-type", "application/json");
    }
    request.setHeader("x-salt", nonce.toBase64());
    co_return request;
}

QCoro::Task<HttpRequestOptions> EncryptInterceptor::onRequest(HttpRequestOptions request) {
    std::optional<HttpRequestOptions> result;
    std::exception_ptr failure;
    try {
        auto encrypting = encrypted(request);
        result = co_await std::move(encrypting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_log.error(QStringLiteral("[EncryptInterceptor] 加密或密钥派生失败，拒绝发送该请求"),
                    failure);
        throw HttpFailure(HttpFailureKind::unknown, request, std::nullopt,
                          QStringLiteral("XBoard request encryption failed; refusing to send the "
                                         "request in plaintext."),
                          failure, true);
    }
    co_return std::move(*result);
}

bool AuthInterceptor::isPublic(const QString& path, const QStringList& publicPaths) {
    for (const QString& known : publicPaths) {
        if (path == known)
            return true;
        if (path.startsWith(known)) {
            const QChar next = path.at(known.size());
            if (next == u'?' || next == u'/')
                return true;
        }
    }
    return false;
}

QCoro::Task<HttpRequestOptions> AuthInterceptor::onRequest(HttpRequestOptions request) {
    if (isPublic(requestPath(request), m_public))
        co_return request;
    std::optional<QString> token;
    try {
        auto reading = m_tokens->getToken();
        token = co_await std::move(reading);
    } catch (...) {
        m_log.error(QStringLiteral("[AuthInterceptor] Error in onRequest"),
                    std::current_exception());
        co_return request;
    }
    if (token && !token->isEmpty())
        request.setHeader("Authorization", (token->startsWith(QStringLiteral("Bearer "))
                                                ? *token
                                                : QStringLiteral("Bearer ") + *token)
                                               .toUtf8());
    co_return request;
}

QCoro::Task<HttpInterceptor::ErrorOutcome> AuthInterceptor::onError(HttpFailure failure) {
    const auto& response = failure.response();
    if (response && (response->status == 401 || response->status == 403)) {
        m_log.warning(QStringLiteral("[AuthInterceptor] 401 Unauthorized: ") +
                      failure.request().plainPath());
        if (m_onUnauthorized) {
            auto clearing = [](std::function<QCoro::Task<>()> action,
                               foundation::TaggedLogger log) -> QCoro::Task<> {
                try {
                    auto running = action();
                    co_await std::move(running);
                } catch (...) {
                    log.error(QStringLiteral("[AuthInterceptor] onUnauthorized failed"),
                              std::current_exception());
                }
            };
            foundation::runDetached(clearing(m_onUnauthorized, m_log),
                                    QStringLiteral("auth_interceptor"));
        }
    }
    co_return ErrorOutcome(std::move(failure));
}

QCoro::Task<HttpInterceptor::ErrorOutcome> XBoardRetryInterceptor::onError(HttpFailure failure) {
    const HttpRequestOptions& failed = failure.request();
    const int count = failed.extra<int>(retryCountKey).value_or(0);
    const auto& response = failure.response();
    const HttpFailureKind kind = failure.kind();
    const bool transient =
        response
            ? (response->status == 502 || response->status == 503 || response->status == 504)
            : (kind == HttpFailureKind::connectionError ||
               kind == HttpFailureKind::connectionTimeout || kind == HttpFailureKind::sendTimeout ||
               kind == HttpFailureKind::receiveTimeout);
    const bool idempotent = failed.method == "GET" || failed.method == "HEAD";
    const auto client = m_client.lock();
    if (!idempotent || count != 0 || !transient || !client || client->isClosed())
        co_return ErrorOutcome(std::move(failure));

    const QString method = QString::fromLatin1(failed.method);
    const QString path = failed.plainPath();
    m_log.warning(
        QStringLiteral("[XBoardRetry] ") + method + u' ' + path + QStringLiteral(" 失败（") +
        toText(kind) +
        (response ? QStringLiteral(", status=") + QString::number(response->status) : QString()) +
        QStringLiteral("），尝试重试一次"));
    HttpRequestOptions again =
        failed.extra<HttpRequestOptions>(originalRequestKey).value_or(failed);
    again.extras[retryCountKey] = count + 1;

    std::optional<HttpResponse> answer;
    std::optional<HttpFailure> second;
    std::exception_ptr other;
    try {
        auto resending = client->send(std::move(again));
        answer = co_await std::move(resending);
    } catch (const HttpFailure& caught) {
        second = caught;
    } catch (...) {
        other = std::current_exception();
    }
    if (answer)
        co_return ErrorOutcome(std::move(*answer));
    if (second)
        co_return ErrorOutcome(std::move(*second));
    m_log.error(QStringLiteral("[XBoardRetry] ") + method + u' ' + path +
                    QStringLiteral(" 重试时抛出了非传输层异常，继续传递首次失败"),
                other);
    co_return ErrorOutcome(std::move(failure));
}

} // namespace norvane::panel
