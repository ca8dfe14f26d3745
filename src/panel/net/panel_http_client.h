#pragma once

#include "foundation/async/clock.h"
#include "foundation/records/json_codec.h"
#include "panel/net/panel_errors.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace norvane::panel {

using foundation::Json;
using foundation::Micros;
using HttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

// Our own failure kinds, mapped from QNetworkReply::NetworkError and our time-outs.
enum class HttpFailureKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};
[[nodiscard]] QString toText(HttpFailureKind kind); // the member name
// What the client says of a kind when nothing better is known.
[[nodiscard]] QString describeKind(HttpFailureKind kind);

// One request as the interceptors see and change it.
struct HttpRequestOptions {
    QByteArray method = "GET";
    QString path; // absolute panel path, may carry "?query"
    Json queryParameters = Json::object();
    HttpHeaderList headers;
    std::optional<Json> body; // a JSON text is sent as it stands, anything else as JSON
    std::optional<Micros> connectTimeout;
    std::optional<Micros> sendTimeout;
    std::optional<Micros> receiveTimeout;
    std::map<QString, std::any> extras;

    // Case-insensitive header access; setting replaces every header of that name.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] bool hasHeader(QByteArrayView name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(QByteArrayView name);
    // The path up to its first "?".
    [[nodiscard]] QString plainPath() const { return path.section(u'?', 0, 0); }
    template <typename T> [[nodiscard]] std::optional<T> extra(const QString& key) const {
        const auto found = extras.find(key);
        if (found == extras.end())
            return std::nullopt;
        if (const T* value = std::any_cast<T>(&found->second))
            return *value;
        return std::nullopt;
    }
};

struct HttpResponse {
    int status = 0;
    HttpHeaderList headers;
    QString body;     // the answer as text
    Json data;        // the body as the interceptors made it (first: the text)
    QString sentPath; // the path as it went out
};

// A request that failed in transport, with what was sent and the answer when there was one.
class HttpFailure : public PanelTransportError {
public:
    HttpFailure(HttpFailureKind kind, HttpRequestOptions request,
                std::optional<HttpResponse> response = std::nullopt, QString message = {},
                std::exception_ptr inner = {}, bool final = false);

    [[nodiscard]] HttpFailureKind kind() const { return m_kind; }
    [[nodiscard]] const HttpRequestOptions& request() const { return m_request; }
    [[nodiscard]] const std::optional<HttpResponse>& response() const { return m_response; }
    // A request hook refused the request: no error hook sees it.
    [[nodiscard]] bool isFinal() const { return m_final; }
    [[nodiscard]] QString typeName() const override { return QStringLiteral("HttpFailure"); }

private:
    HttpFailureKind m_kind;
    HttpRequestOptions m_request;
    std::optional<HttpResponse> m_response;
    bool m_final;
};

class PanelHttpClient;

// An answer whose head has arrived and whose body is read piece by piece as it comes, so a
// caller can count it and stop early. Dropping it aborts what is left of the transfer.
class HttpStreamReply {
public:
    struct State;
    HttpStreamReply(std::shared_ptr<PanelHttpClient> client, std::shared_ptr<State> state);
    ~HttpStreamReply();
    HttpStreamReply(const HttpStreamReply&) = delete;
    HttpStreamReply& operator=(const HttpStreamReply&) = delete;

    [[nodiscard]] int status() const;
    // Every value of the header joined with ","; none when absent (name without regard to case).
    [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
    // The next piece of the body, none at its end. A pause longer than `idle` fails with
    // HttpFailure receiveTimeout, a broken or aborted transfer with its kind.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> next(Micros idle);

private:
    std::shared_ptr<PanelHttpClient> m_client;
    std::shared_ptr<State> m_state;
};

// Request, answer and error hooks; each passes its value on unchanged unless it overrides.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    // Throwing HttpFailure refuses the request.
    virtual QCoro::Task<HttpRequestOptions> onRequest(HttpRequestOptions request);
    virtual QCoro::Task<HttpResponse> onResponse(HttpResponse response,
                                                 const HttpRequestOptions& request);
    // Passes a failure on, or resolves the request with an answer.
    using ErrorOutcome = std::variant<HttpFailure, HttpResponse>;
    virtual QCoro::Task<ErrorOutcome> onError(HttpFailure failure);
};

// A panel HTTPS client on QNetworkAccessManager: the base URL, the certificate check and proxy
// of its endpoint, connect/send/receive time-outs on the clock, redirects left to the caller,
// and an ordered interceptor chain. close() aborts open requests and refuses new ones.
class PanelHttpClient : public std::enable_shared_from_this<PanelHttpClient> {
public:
    struct Options {
        QUrl baseUrl;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        Micros connectionTimeout = std::chrono::seconds(15);
        foundation::Clock* clock = nullptr;
    };

    [[nodiscard]] static std::shared_ptr<PanelHttpClient> create(Options options);
    ~PanelHttpClient();
    PanelHttpClient(const PanelHttpClient&) = delete;
    PanelHttpClient& operator=(const PanelHttpClient&) = delete;

    [[nodiscard]] const QUrl& baseUrl() const { return m_options.baseUrl; }
    void setBaseUrl(QUrl url) { m_options.baseUrl = std::move(url); }
    void setConnectionTimeout(Micros timeout) { m_options.connectionTimeout = timeout; }
    [[nodiscard]] Micros connectionTimeout() const { return m_options.connectionTimeout; }
    void setProxy(const QNetworkProxy& proxy);
    [[nodiscard]] QNetworkProxy proxy() const;

    void appendInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    void insertInterceptor(int index, std::shared_ptr<HttpInterceptor> interceptor);
    [[nodiscard]] const QList<std::shared_ptr<HttpInterceptor>>& interceptors() const {
        return m_interceptors;
    }

    // Runs the request through the chain; fails with HttpFailure (or what a hook raised).
    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequestOptions request);
    // Sends without the interceptors (a non-2xx answer is a badResponse failure).
    [[nodiscard]] QCoro::Task<HttpResponse> transport(HttpRequestOptions request);
    // Sends without the interceptors and gives the answer once its head is in, whatever its
    // status: a connection not made within the connection time-out fails with
    // connectionTimeout, a head not in within `headLimit` after that with receiveTimeout.
    // Failure messages name the kind only, never the URL.
    [[nodiscard]] QCoro::Task<std::shared_ptr<HttpStreamReply>>
    openStream(HttpRequestOptions request, Micros headLimit);

    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] int closeCount() const { return m_closeCount; }

private:
    friend class HttpStreamReply;
    explicit PanelHttpClient(Options options);
    [[nodiscard]] QNetworkRequest outgoingFor(const HttpRequestOptions& request) const;
    [[nodiscard]] foundation::Clock& clock() const {
        return m_options.clock ? *m_options.clock : foundation::Clock::current();
    }
    [[nodiscard]] QUrl urlFor(const HttpRequestOptions& request) const;

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<std::shared_ptr<HttpInterceptor>> m_interceptors;
    QList<QNetworkReply*> m_open;
    bool m_closed = false;
    int m_closeCount = 0;
};

} // namespace norvane::panel
