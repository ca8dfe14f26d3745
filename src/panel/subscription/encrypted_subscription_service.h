#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/records/json_codec.h"
#include "panel/net/parsed_configuration.h"

#include <QUrl>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace norvane::panel {

using foundation::Json;

class SubscriptionService;

// The document of the encrypted road; the text form leaves the content out.
struct SubscriptionResult {
    bool success = false;
    std::optional<QString> content;
    bool encryption = false;

    [[nodiscard]] static SubscriptionResult failed() { return {}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const SubscriptionResult&) const = default;
};

struct DecryptResult {
    bool success = false;
    QString content;
    QString message;

    [[nodiscard]] QString toString() const;
    bool operator==(const DecryptResult&) const = default;
};

// One fetch of a subscription endpoint: data and the raw subscription-userinfo header on
// success, the failure message otherwise.
struct FetchOutcome {
    bool ok = false;
    std::optional<QString> data;
    std::optional<QString> userInfo;
    std::optional<QString> error;

    [[nodiscard]] static FetchOutcome failure(QString message) {
        return {false, std::nullopt, std::nullopt, std::move(message)};
    }
    bool operator==(const FetchOutcome&) const = default;
};
using EncryptedFetchResult = FetchOutcome;

// The panel's encrypted subscription endpoints; keep the service alive while a call runs.
// Their payload is Base64 of the key-XORed bytes
// of a Base64 text (which may hold one further Base64 layer).
class EncryptedSubscriptionService {
public:
    // One answer of a subscription endpoint.
    struct Answer {
        int status = 0;
        QByteArray body;
        QList<QByteArray> userInfo; // every subscription-userinfo value
    };
    // One GET of the URL with the User-Agent; a time-out fails with foundation::TimeoutError.
    using Attempt = std::function<QCoro::Task<Answer>(QUrl url, QString userAgent)>;
    // Yields the winner of the given source URLs, or none; the token is kept out of its log.
    using Race =
        std::function<QCoro::Task<std::optional<QString>>(QStringList urls, QString token)>;
    struct Options {
        Attempt attempt = httpsAttempt;
        std::function<QCoro::Task<QString>()> userAgent;
        foundation::Clock* clock = nullptr;
        // The subscription sources of the panel configuration; none fails the road.
        std::function<QCoro::Task<std::optional<PanelSubscriptionSettings>>()> settings;
        // subscription.decrypt_key of the panel configuration file, "" when absent.
        std::function<QCoro::Task<QString>()> decryptKey;
        Race race;
    };
    explicit EncryptedSubscriptionService(Options options) : m_options(std::move(options)) {}

    static constexpr int maxAttempts = 3;
    static constexpr qint64 maxBodyBytes = 8388608;

    // The document by the encrypted road, then the plain one with the same token; without a
    // token, the encrypted road with the token of the subscription link. Never fails.
    [[nodiscard]] QCoro::Task<SubscriptionResult>
    getSubscription(std::optional<QString> token, std::shared_ptr<SubscriptionService> service);
    [[nodiscard]] QCoro::Task<SubscriptionResult> fetchEncrypted(QString token);
    [[nodiscard]] QCoro::Task<SubscriptionResult> fetchPlain(QString token);
    [[nodiscard]] QCoro::Task<SubscriptionResult>
    fetchFromLoginData(std::shared_ptr<SubscriptionService> service);
    // Up to three attempts, 2 s and then 4 s apart; the outcome carries the unwrapped data.
    [[nodiscard]] QCoro::Task<FetchOutcome> fetchWithRetry(QUrl url);
    // The platform attempt: https only, system trust, redirects not followed, 30 s limits.
    [[nodiscard]] static QCoro::Task<Answer> httpsAttempt(QUrl url, QString userAgent);

    // The fallback keys of the build, tried after the configured key.
    [[nodiscard]] static QStringList fallbackKeys();

    // Byte k XOR key byte (k mod L); an empty key fails (foundation::FormatError).
    [[nodiscard]] static QByteArray xorWithKey(const QByteArray& data, const QString& key);
    // The decoded text, or "解密失败: " + the reason.
    [[nodiscard]] static QString decryptPayload(const QString& payload, const QString& key);
    // The configured key, then the fallback keys; the first result that looks like a core
    // configuration wins.
    [[nodiscard]] static DecryptResult
    decryptWithKeys(const QString& payload, const QString& configuredKey,
                    const QStringList& fallbacks = fallbackKeys());
    [[nodiscard]] static bool looksLikeCoreConfig(const QString& text);
    // The `token` query parameter, else a last path segment longer than 15 characters.
    [[nodiscard]] static std::optional<QString> extractToken(const QString& link);
    // prefer_encrypt of the panel configuration's subscription section; false unless a flag.
    [[nodiscard]] static bool preferEncrypt(const Json& subscriptionSection);
    // decrypt_key of that section, "" when absent or not a text.
    [[nodiscard]] static QString decryptKey(const Json& subscriptionSection);
    // The text member `data` of a JSON object answer, else the whole answer.
    [[nodiscard]] static QString unwrapAnswer(const QString& answer);

private:
    [[nodiscard]] QCoro::Task<std::optional<QString>> chooseUrl(QString token, bool encrypted);
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }
    Options m_options;
};

} // namespace norvane::panel
