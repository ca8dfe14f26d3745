#pragma once

#include "foundation/async/retrying_memo.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/protection/crypto.h"
#include "panel/net/panel_http_client.h"
#include "panel/net/token_manager.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace norvane::panel {

// Request extras the chain keeps.
inline const QString originalRequestKey = QStringLiteral("xboardOriginalRequest");
inline const QString retryCountKey = QStringLiteral("xboardRetryCount");
inline const QString subscribePath = QStringLiteral("/api/v1/user/getSubscribe");

// The paths whose requests never carry a token.
[[nodiscard]] const QStringList& publicPanelPaths();

// Keeps a clean copy of each request for a later resend.
class OriginalRequestInterceptor final : public HttpInterceptor {
public:
    QCoro::Task<HttpRequestOptions> onRequest(HttpRequestOptions request) override;
};

// Signs the subscription request: HMAC-SHA256 over salt + timestamp + path.
class SignatureInterceptor final : public HttpInterceptor {
public:
    SignatureInterceptor(QString secret, foundation::RandomSource random,
                         foundation::Clock* clock = nullptr)
        : m_secret(std::move(secret)), m_random(std::move(random)), m_clock(clock) {}
    QCoro::Task<HttpRequestOptions> onRequest(HttpRequestOptions request) override;

private:
    QString m_secret;
    foundation::RandomSource m_random;
    foundation::Clock* m_clock;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_signature_interceptor")};
};

// Encrypts every request: the path becomes a digest, the query one encrypted parameter `q`,
// the body its encryption (AES-128-GCM under a PBKDF2 key of the password, one nonce per
// request sent as `x-salt`). A request that cannot be encrypted is not sent.
class EncryptInterceptor final : public HttpInterceptor {
public:
    static constexpr int iterations = 10000;
    static constexpr int iterationsPerPause = 2000;

    EncryptInterceptor(QString password, foundation::RandomSource random,
                       foundation::DigestKind pathDigest = foundation::DigestKind::md5,
                       foundation::Clock* clock = nullptr)
        : m_password(std::move(password)), m_random(std::move(random)), m_digest(pathDigest),
          m_clock(clock) {}
    QCoro::Task<HttpRequestOptions> onRequest(HttpRequestOptions request) override;

    // The key, derived once; concurrent first callers share the derivation.
    [[nodiscard]] QCoro::Task<QByteArray> key();
    // How often a derivation ran (a failed one is tried again).
    [[nodiscard]] int derivations() const { return m_derivations; }
    [[nodiscard]] static QString encrypt(const QByteArray& key, const QByteArray& nonce,
                                         const QString& text);
    [[nodiscard]] static QString hashedPath(foundation::DigestKind digest, const QString& path,
                                            const QString& password);

private:
    [[nodiscard]] QCoro::Task<QByteArray> derive();
    [[nodiscard]] QCoro::Task<HttpRequestOptions> encrypted(HttpRequestOptions request);

    QString m_password;
    foundation::RandomSource m_random;
    foundation::DigestKind m_digest;
    foundation::Clock* m_clock;
    foundation::RetryingMemo<QByteArray> m_key;
    int m_derivations = 0;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_encrypt_interceptor")};
};

// Adds the bearer token to every request to a non-public path; a 401 or 403 answer starts the
// unauthorized action (the token manager's shared clear) without waiting for it.
class AuthInterceptor final : public HttpInterceptor {
public:
    AuthInterceptor(std::shared_ptr<TokenManager> tokens, QStringList publicPaths,
                    std::function<QCoro::Task<>()> onUnauthorized)
        : m_tokens(std::move(tokens)), m_public(std::move(publicPaths)),
          m_onUnauthorized(std::move(onUnauthorized)) {}
    QCoro::Task<HttpRequestOptions> onRequest(HttpRequestOptions request) override;
    QCoro::Task<ErrorOutcome> onError(HttpFailure failure) override;

    // Equal to a public path, or one followed by "?" or "/".
    [[nodiscard]] static bool isPublic(const QString& path, const QStringList& publicPaths);

private:
    std::shared_ptr<TokenManager> m_tokens;
    QStringList m_public;
    std::function<QCoro::Task<>()> m_onUnauthorized;
    foundation::TaggedLogger m_log{QStringLiteral("auth_interceptor")};
};

// Resends a failed GET or HEAD once, through the whole chain, on 502/503/504 or on a
// connection or time-out failure without an answer.
class XBoardRetryInterceptor final : public HttpInterceptor {
public:
    explicit XBoardRetryInterceptor(std::weak_ptr<PanelHttpClient> client)
        : m_client(std::move(client)) {}
    QCoro::Task<ErrorOutcome> onError(HttpFailure failure) override;

private:
    std::weak_ptr<PanelHttpClient> m_client;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_retry_interceptor")};
};

} // namespace norvane::panel
