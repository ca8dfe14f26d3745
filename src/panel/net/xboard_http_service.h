#pragma once

#include "foundation/log/tagged_logger.h"
#include "foundation/protection/crypto.h"
#include "panel/net/panel_http_client.h"
#include "panel/net/token_manager.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// Settings of the panel service's requests. The obfuscation prefix is a secret of the panel
// configuration and never part of the text form.
struct HttpConfig {
    QString userAgent;
    std::optional<QString> obfuscationPrefix;
    std::optional<QString> proxyUrl;
    Micros connectTimeout = std::chrono::seconds(30);
    Micros sendTimeout = std::chrono::seconds(30);
    Micros receiveTimeout = std::chrono::seconds(30);

    [[nodiscard]] bool hasObfuscationPrefix() const { return obfuscationPrefix.has_value(); }
    [[nodiscard]] QString toString() const;
};

// How the panel's answers are read: the optional obfuscation prefix removed, then JSON.
struct PanelAnswerCodec {
    // JSON when the text is (or, without the prefix, becomes) a JSON document; else the text.
    [[nodiscard]] static Json decode(const QString& body, const HttpConfig& config);
    // {success, status, message, data, total} and every other key from an envelope with
    // `status`; an object with `success` unchanged; anything else {success: true, data: value}.
    [[nodiscard]] static Json normalise(const Json& decoded);
    // The readable message of a failed answer.
    [[nodiscard]] static QString failureMessage(int status, const Json& decoded);
};

// Normalises every answer and turns a failed answer's body into a readable message.
class ResponseAdapter final : public HttpInterceptor {
public:
    explicit ResponseAdapter(HttpConfig config) : m_config(std::move(config)) {}
    QCoro::Task<HttpResponse> onResponse(HttpResponse response,
                                         const HttpRequestOptions& request) override;
    QCoro::Task<ErrorOutcome> onError(HttpFailure failure) override;

private:
    HttpConfig m_config;
};

// The one HTTP client every panel call travels through, bound to the committed endpoint.
// Every failure of get and post leaves as a PanelApiException.
class XBoardHttpService : public std::enable_shared_from_this<XBoardHttpService> {
public:
    [[nodiscard]] static std::shared_ptr<XBoardHttpService>
    create(QString baseUrl, HttpConfig config, std::shared_ptr<PanelHttpClient> client,
           std::shared_ptr<TokenManager> tokens);
    ~XBoardHttpService() = default;
    XBoardHttpService(const XBoardHttpService&) = delete;
    XBoardHttpService& operator=(const XBoardHttpService&) = delete;

    [[nodiscard]] QCoro::Task<Json> get(QString path);
    [[nodiscard]] QCoro::Task<Json> post(QString path, Json body);
    // Closes the client once, aborting open connections.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

    [[nodiscard]] const QString& baseUrl() const { return m_baseUrl; }
    [[nodiscard]] const HttpConfig& httpConfig() const { return m_config; }
    [[nodiscard]] PanelHttpClient& client() const { return *m_client; }
    [[nodiscard]] const std::shared_ptr<TokenManager>& tokenManager() const { return m_tokens; }

private:
    XBoardHttpService(QString baseUrl, HttpConfig config, std::shared_ptr<PanelHttpClient> client,
                      std::shared_ptr<TokenManager> tokens);
    void configure();
    [[nodiscard]] HttpRequestOptions defaults(QByteArray method, QString path) const;
    [[nodiscard]] QCoro::Task<Json> run(HttpRequestOptions request);

    QString m_baseUrl;
    HttpConfig m_config;
    std::shared_ptr<PanelHttpClient> m_client;
    std::shared_ptr<TokenManager> m_tokens;
    std::shared_ptr<HttpInterceptor> m_auth;
    bool m_disposed = false;
    foundation::TaggedLogger m_log{QStringLiteral("http_service")};
};

// The typed reading of a normalised answer.
template <typename T> struct ApiResponse {
    bool success = false;
    std::optional<T> data;
    std::optional<QString> message;

    // Fails (foundation::FormatError) when `success` is not a flag, `message` not a text or
    // `code` not an integer; null data stays none.
    [[nodiscard]] static ApiResponse fromJson(const Json& answer,
                                              const std::function<T(const Json&)>& convert);
};

namespace detail {
bool apiSuccess(const Json& answer);
std::optional<QString> apiMessage(const Json& answer);
} // namespace detail

template <typename T>
ApiResponse<T> ApiResponse<T>::fromJson(const Json& answer,
                                        const std::function<T(const Json&)>& convert) {
    ApiResponse<T> out;
    out.success = detail::apiSuccess(answer);
    out.message = detail::apiMessage(answer);
    const auto data = answer.find("data");
    if (data != answer.end() && !data->is_null())
        out.data = convert(*data);
    return out;
}

} // namespace norvane::panel
