#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "panel/net/module_config.h"

#include <QDateTime>
#include <QMap>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace norvane::panel {

// A remote configuration envelope that is malformed or does not open.
class RemoteConfigEnvelopeException final : public foundation::AppError {
public:
    static constexpr const char* malformed = "XB_ENVELOPE_MALFORMED";
    static constexpr const char* versionUnsupported = "XB_ENVELOPE_VERSION_UNSUPPORTED";
    static constexpr const char* unknownKeyId = "XB_ENVELOPE_UNKNOWN_KEY_ID";
    static constexpr const char* notYetValid = "XB_ENVELOPE_NOT_YET_VALID";
    static constexpr const char* expired = "XB_ENVELOPE_EXPIRED";
    static constexpr const char* tampered = "XB_ENVELOPE_TAMPERED";
    static constexpr const char* invalidPayload = "XB_ENVELOPE_INVALID_PAYLOAD";

    RemoteConfigEnvelopeException(const char* code, QString detail = {})
        : AppError(QString::fromLatin1(code), detail), m_detail(std::move(detail)) {}
    [[nodiscard]] const QString& detail() const { return m_detail; }
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("RemoteConfigEnvelopeException");
    }
    [[nodiscard]] QString toString() const override;

private:
    QString m_detail;
};

// Control characters become "?", and more than 32 characters are cut to 32 plus "…".
[[nodiscard]] QString safeForLog(const QString& text);

// The versioned, time-limited answer of a remote configuration source.
struct RemoteConfigEnvelope {
    int version = 0;
    QString keyId;
    QDateTime issuedAt; // UTC
    QDateTime expiresAt;
    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray tag;

    // Checks the fields' types, times and Base64; throws RemoteConfigEnvelopeException.
    [[nodiscard]] static RemoteConfigEnvelope parse(const Json& body);
    // Version, key, validity window, then AES-256-GCM; answers the document (a JSON object).
    [[nodiscard]] Json open(const QMap<QString, QByteArray>& keys, const QDateTime& nowUtc) const;
};

struct RemoteConfigResult {
    bool success = false;
    std::optional<Json> data;
    QString source = QStringLiteral("gitee");
    RemoteConfigStatus status = RemoteConfigStatus::error;
    std::optional<int> schemaVersion;
    std::optional<QDateTime> issuedAt;
    std::optional<QDateTime> expiresAt;

    [[nodiscard]] static RemoteConfigResult error() { return {}; }
};

struct MultiConfigResult {
    QList<RemoteConfigResult> results;

    [[nodiscard]] bool hasAnySuccess() const { return firstSuccess() != nullptr; }
    [[nodiscard]] const RemoteConfigResult* firstSuccess() const;
    [[nodiscard]] std::optional<QString> sourceTag() const;
    [[nodiscard]] QString toString() const;
};

// GET of one configuration body: only https on the source URL's host, redirects followed by
// hand (at most 3, each re-checked), the answer's body as strict UTF-8. Answers none on any
// refusal or failure, with a log line. Certificates are checked against the given TLS
// configuration (the system's trust store by default).
class HttpsBodyFetcher {
public:
    static constexpr int maxRedirects = 3;

    explicit HttpsBodyFetcher(QSslConfiguration tls = QSslConfiguration::defaultConfiguration(),
                              foundation::Clock* clock = nullptr);

    [[nodiscard]] QCoro::Task<std::optional<QString>> fetch(QString url, Millis timeout) const;

private:
    QSslConfiguration m_tls;
    foundation::Clock* m_clock;
};

using BodyFetcher = std::function<QCoro::Task<std::optional<QString>>(QString url, Millis timeout)>;

// One accepted source: where it is, the keys that open its envelopes and its time-out.
struct EnvelopeSource {
    QString url;
    QMap<QString, QByteArray> keys;
    Millis timeout;
};

// Fetches every envelope source of the module configuration, racing them when there are
// several, with retries; failures of a source become error results.
class RemoteConfigManager : public std::enable_shared_from_this<RemoteConfigManager> {
public:
    // Refuses a "redirect" source and a "gitee" source without a key; skips other names.
    [[nodiscard]] static std::shared_ptr<RemoteConfigManager>
    build(const RemoteConfigSettings& settings, BodyFetcher fetcher,
          foundation::Clock* clock = nullptr);

    [[nodiscard]] const QList<EnvelopeSource>& sources() const { return m_sources; }
    // Fails only when there is no envelope source ("没有可用的配置源").
    [[nodiscard]] QCoro::Task<MultiConfigResult> fetchAll();

private:
    RemoteConfigManager(QList<EnvelopeSource> sources, int maxRetries, Millis retryDelay,
                        BodyFetcher fetcher, foundation::Clock* clock);

    [[nodiscard]] foundation::Clock& clock() const {
        return m_clock ? *m_clock : foundation::Clock::current();
    }
    struct Race;
    static QCoro::Task<> raceOne(std::shared_ptr<RemoteConfigManager> manager,
                                 EnvelopeSource source, std::shared_ptr<Race> race);
    [[nodiscard]] QCoro::Task<RemoteConfigResult> runWithRetries(EnvelopeSource source);
    [[nodiscard]] QCoro::Task<RemoteConfigResult> attempt(EnvelopeSource source);
    [[nodiscard]] RemoteConfigResult readLegacy(const QString& body,
                                                const EnvelopeSource& source) const;

    QList<EnvelopeSource> m_sources;
    int m_maxRetries;
    Millis m_retryDelay;
    BodyFetcher m_fetcher;
    foundation::Clock* m_clock;
    foundation::TaggedLogger m_log{QStringLiteral("remote_config_manager")};
};

} // namespace norvane::panel
