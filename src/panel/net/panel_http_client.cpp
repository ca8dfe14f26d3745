#include "panel/net/panel_http_client.h"

#include "foundation/async/completer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

namespace norvane::panel {

namespace {

qint64 millisOf(Micros limit) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
}

HttpFailureKind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpFailureKind::cancel;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailureKind::badCertificate;
    case QNetworkReply::TimeoutError:
        return HttpFailureKind::receiveTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return HttpFailureKind::connectionError;
    default:
        return HttpFailureKind::unknown;
    }
}

QString valueText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QByteArray payloadOf(const std::optional<Json>& body) {
    if (!body)
        return {};
    if (body->is_string())
        return QByteArray::fromStdString(body->get<std::string>());
    return QByteArray::fromStdString(body->dump());
}

// Where a reply stands and what ended it; shared with the reply's signal handlers.
struct ReplyPhase {
    foundation::Completer<void> done;
    std::optional<HttpFailureKind> timedOut;
    foundation::TimerHandle timer;
    int phase = 0; // 0 connecting, 1 sending, 2 receiving
};

} // namespace

QString toText(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case HttpFailureKind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case HttpFailureKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case HttpFailureKind::badCertificate:
        return QStringLiteral("badCertificate");
    case HttpFailureKind::badResponse:
        return QStringLiteral("badResponse");
    case HttpFailureKind::cancel:
        return QStringLiteral("cancel");
    case HttpFailureKind::connectionError:
        return QStringLiteral("connectionError");
    case HttpFailureKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString describeKind(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout:
        return QStringLiteral("Connection timeout");
    case HttpFailureKind::sendTimeout:
        return QStringLiteral("Send timeout");
    case HttpFailureKind::receiveTimeout:
        return QStringLiteral("Receive timeout");
    case HttpFailureKind::badCertificate:
        return QStringLiteral("Bad certificate");
    case HttpFailureKind::badResponse:
        return QStringLiteral("Bad response");
    case HttpFailureKind::cancel:
        return QStringLiteral("Request cancelled");
    case HttpFailureKind::connectionError:
        return QStringLiteral("Connection error");
    case HttpFailureKind::unknown:
        break;
    }
    return QStringLiteral("Unknown error");
}

QByteArray HttpRequestOptions::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpRequestOptions::hasHeader(QByteArrayView name) const {
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void HttpRequestOptions::setHeader(const QByteArray& name, const QByteArray& value) {
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequestOptions::removeHeader(QByteArrayView name) {
    headers.removeIf(
        [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

HttpFailure::HttpFailure(HttpFailureKind kind, HttpRequestOptions request,
                         std::optional<HttpResponse> response, QString message,
                         std::exception_ptr inner, bool final)
    : PanelTransportError(describeKind(kind), std::move(message),
                          response ? std::optional<int>(response->status) : std::nullopt,
                          std::move(inner)),
      m_kind(kind), m_request(std::move(request)), m_response(std::move(response)), m_final(final) {
}

QCoro::Task<HttpRequestOptions> HttpInterceptor::onRequest(HttpRequestOptions request) {
    co_return request;
}

QCoro::Task<HttpResponse> HttpInterceptor::onResponse(HttpResponse response,
                                                      const HttpRequestOptions&) {
    co_return response;
}

QCoro::Task<HttpInterceptor::ErrorOutcome> HttpInterceptor::onError(HttpFailure failure) {
    co_return ErrorOutcome(std::move(failure));
}

std::shared_ptr<PanelHttpClient> PanelHttpClient::create(Options options) {
    return std::shared_ptr<PanelHttpClient>(new PanelHttpClient(std::move(options)));
}

PanelHttpClient::PanelHttpClient(Options options)
    : m_options(std::move(options)), m_network(std::make_unique<QNetworkAccessManager>()) {
    m_network->setProxy(QNetworkProxy::NoProxy);
}

PanelHttpClient::~PanelHttpClient() {
    close();
}

void PanelHttpClient::setProxy(const QNetworkProxy& proxy) {
    m_network->setProxy(proxy);
}

QNetworkProxy PanelHttpClient::proxy() const {
    return m_network->proxy();
}

void PanelHttpClient::appendInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    m_interceptors.append(std::move(interceptor));
}

void PanelHttpClient::insertInterceptor(int index, std::shared_ptr<HttpInterceptor> interceptor) {
    m_interceptors.insert(index, std::move(interceptor));
}

void PanelHttpClient::close() {
    if (m_closed)
        return;
    m_closed = true;
    ++m_closeCount;
    const auto open = m_open;
    for (QNetworkReply* reply : open)
        reply->abort();
    m_network->clearConnectionCache();
}

QUrl PanelHttpClient::urlFor(const HttpRequestOptions& request) const {
    QString base = m_options.baseUrl.toString();
    if (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(request.path.startsWith(u"http") ? request.path : base + request.path);
    if (!request.queryParameters.empty()) {
        // Encoded by hand: QUrlQuery leaves "+" as it is, which a server reads as a blank.
        QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        for (const auto& [key, value] : request.queryParameters.items()) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(QString::fromStdString(key)) + '=' +
                     QUrl::toPercentEncoding(valueText(value));
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QNetworkRequest PanelHttpClient::outgoingFor(const HttpRequestOptions& request) const {
    QNetworkRequest outgoing(urlFor(request));
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    outgoing.setSslConfiguration(m_options.tls);
    for (const auto& [name, value] : request.headers)
        outgoing.setRawHeader(name, value);
    return outgoing;
}

QCoro::Task<HttpResponse> PanelHttpClient::transport(HttpRequestOptions request) {
    auto self = shared_from_this();
    if (m_closed)
        throw HttpFailure(HttpFailureKind::cancel, request, std::nullopt,
                          QStringLiteral("The HTTP client has been closed."));
    QNetworkReply* reply =
        m_network->sendCustomRequest(outgoingFor(request), request.method, payloadOf(request.body));
    m_open.append(reply);

    auto phase = std::make_shared<ReplyPhase>();
    foundation::Clock* clock = &this->clock();
    const QPointer<QNetworkReply> guard(reply);
    auto arm = [phase, clock, guard](Micros limit, HttpFailureKind kind) {
        phase->timer.cancel();
        phase->timer = clock->singleShot(limit, [phase, guard, kind] {
            if (phase->done.isCompleted() || !guard)
                return;
            phase->timedOut = kind;
            guard->abort();
        });
    };
    const Micros connectLimit = request.connectTimeout.value_or(m_options.connectionTimeout);
    const Micros sendLimit = request.sendTimeout.value_or(std::chrono::seconds(30));
    const Micros receiveLimit = request.receiveTimeout.value_or(std::chrono::seconds(30));
    arm(connectLimit, HttpFailureKind::connectionTimeout);
    auto connected = [phase, arm, sendLimit] {
        if (phase->phase == 0) {
            phase->phase = 1;
            arm(sendLimit, HttpFailureKind::sendTimeout);
        }
    };
    auto receiving = [phase, arm, receiveLimit] {
        phase->phase = 2;
        arm(receiveLimit, HttpFailureKind::receiveTimeout); // idle time between chunks
    };
    QObject::connect(reply, &QNetworkReply::encrypted, reply, connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, connected);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, receiving);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, receiving);
    QObject::connect(reply, &QNetworkReply::finished, reply, [phase] {
        phase->timer.cancel();
        phase->done.complete();
    });
    if (reply->isFinished())
        phase->done.complete();

    const foundation::Completer<void> done = phase->done;
    auto finishing = done.wait();
    co_await std::move(finishing);
    m_open.removeOne(reply);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });

    if (phase->timedOut) {
        const Micros limit = *phase->timedOut == HttpFailureKind::connectionTimeout ? connectLimit
                             : *phase->timedOut == HttpFailureKind::sendTimeout     ? sendLimit
                                                                                    : receiveLimit;
        throw HttpFailure(*phase->timedOut, request, std::nullopt,
                          describeKind(*phase->timedOut) +
                              QStringLiteral(": no progress within %1 ms").arg(millisOf(limit)));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const HttpFailureKind kind = kindOf(reply->error());
        throw HttpFailure(kind, request, std::nullopt,
                          kind == HttpFailureKind::cancel && m_closed
                              ? QStringLiteral("The HTTP client has been closed.")
                              : reply->errorString());
    }
    HttpResponse response;
    response.status = status.toInt();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = QString::fromUtf8(reply->readAll());
    response.data = Json(response.body.toStdString());
    response.sentPath = request.plainPath();
    if (response.status < 200 || response.status > 299)
        throw HttpFailure(HttpFailureKind::badResponse, request, std::move(response));
    co_return response;
}

QCoro::Task<HttpResponse> PanelHttpClient::send(HttpRequestOptions request) {
    auto self = shared_from_this();
    const auto chain = m_interceptors;
    for (const auto& interceptor : chain) {
        auto hook = interceptor->onRequest(std::move(request));
        request = co_await std::move(hook);
    }
    std::optional<HttpFailure> failure;
    std::optional<HttpResponse> answer;
    try {
        auto sending = transport(request);
        answer = co_await std::move(sending);
    } catch (const HttpFailure& caught) {
        failure = caught;
    }
    if (answer) {
        for (const auto& interceptor : chain) {
            auto hook = interceptor->onResponse(std::move(*answer), request);
            answer = co_await std::move(hook);
        }
        co_return std::move(*answer);
    }
    for (const auto& interceptor : chain) {
        auto hook = interceptor->onError(std::move(*failure));
        HttpInterceptor::ErrorOutcome outcome = co_await std::move(hook);
        if (auto* resolved = std::get_if<HttpResponse>(&outcome))
            co_return std::move(*resolved);
        failure.emplace(std::get<HttpFailure>(std::move(outcome)));
    }
    throw *failure;
}

// What a streamed reply's signal handlers and its reader share.
struct HttpStreamReply::State {
    QPointer<QNetworkReply> reply;
    foundation::Clock* clock = nullptr;
    HttpRequestOptions request;
    std::optional<foundation::Completer<void>> wake;
    bool connected = false;
    bool headArrived = false;
    bool finished = false;

    void notify() {
        if (wake) {
            foundation::Completer<void> waking = *wake;
            wake.reset();
            waking.complete();
        }
    }
    [[nodiscard]] HttpFailure failure(HttpFailureKind kind) const {
        return HttpFailure(kind, request, std::nullopt, describeKind(kind));
    }
    // The failure of a reply that ended in error.
    [[nodiscard]] HttpFailure ended() const {
        return failure(reply ? kindOf(reply->error()) : HttpFailureKind::cancel);
    }
};

namespace {

// Waits until `ready` holds or the reply ends; false when `limit` passed first.
QCoro::Task<bool> waitUntil(std::shared_ptr<HttpStreamReply::State> state, Micros limit,
                            std::function<bool()> ready) {
    const qint64 deadline = state->clock->nowMicros() + limit.count();
    while (!ready() && !state->finished) {
        const qint64 left = deadline - state->clock->nowMicros();
        if (left <= 0)
            co_return false;
        const foundation::Completer<void> wake;
        state->wake = wake;
        foundation::TimerHandle timer =
            state->clock->singleShot(Micros(left), [state] { state->notify(); });
        co_await wake;
        timer.cancel();
    }
    co_return true;
}

} // namespace

HttpStreamReply::HttpStreamReply(std::shared_ptr<PanelHttpClient> client,
                                 std::shared_ptr<State> state)
    : m_client(std::move(client)), m_state(std::move(state)) {}

HttpStreamReply::~HttpStreamReply() {
    QNetworkReply* reply = m_state->reply;
    if (!reply)
        return;
    m_client->m_open.removeOne(reply);
    if (!m_state->finished)
        reply->abort();
    reply->deleteLater();
}

int HttpStreamReply::status() const {
    return m_state->reply
               ? m_state->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
               : 0;
}

std::optional<QByteArray> HttpStreamReply::header(QByteArrayView name) const {
    if (!m_state->reply)
        return std::nullopt;
    std::optional<QByteArray> joined;
    for (const auto& [key, value] : m_state->reply->rawHeaderPairs()) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        joined = joined ? *joined + ',' + value : value;
    }
    return joined;
}

QCoro::Task<std::optional<QByteArray>> HttpStreamReply::next(Micros idle) {
    const std::shared_ptr<State> state = m_state;
    auto available = [state] { return state->reply && state->reply->bytesAvailable() > 0; };
    auto waiting = waitUntil(state, idle, available);
    const bool inTime = co_await waiting;
    if (available())
        co_return state->reply->readAll();
    if (!inTime)
        throw state->failure(HttpFailureKind::receiveTimeout);
    if (!state->reply || state->reply->error() != QNetworkReply::NoError)
        throw state->ended();
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<HttpStreamReply>>
PanelHttpClient::openStream(HttpRequestOptions request, Micros headLimit) {
    auto self = shared_from_this();
    if (m_closed)
        throw HttpFailure(HttpFailureKind::cancel, request, std::nullopt,
                          QStringLiteral("The HTTP client has been closed."));
    auto state = std::make_shared<HttpStreamReply::State>();
    state->clock = &clock();
    state->request = request;
    QNetworkReply* reply =
        m_network->sendCustomRequest(outgoingFor(request), request.method, payloadOf(request.body));
    m_open.append(reply);
    state->reply = reply;
    auto stream = std::make_shared<HttpStreamReply>(self, state);

    auto connected = [state] {
        state->connected = true;
        state->notify();
    };
    QObject::connect(reply, &QNetworkReply::encrypted, reply, connected);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [state] {
        if (state->reply &&
            state->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            state->headArrived = state->connected = true;
        state->notify();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] { state->notify(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state] {
        state->finished = true;
        if (state->reply &&
            state->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            state->headArrived = true;
        state->notify();
    });
    if (reply->isFinished())
        state->finished = true;

    auto connecting = waitUntil(state, m_options.connectionTimeout,
                                [state] { return state->connected || state->headArrived; });
    if (!co_await connecting)
        throw state->failure(HttpFailureKind::connectionTimeout);
    auto heading = waitUntil(state, headLimit, [state] { return state->headArrived; });
    if (!co_await heading)
        throw state->failure(HttpFailureKind::receiveTimeout);
    if (!state->headArrived)
        throw state->ended();
    co_return stream;
}

} // namespace norvane::panel
