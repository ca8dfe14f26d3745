#include "panel/net/xboard_http_service.h"

#include "panel/net/xboard_interceptors.h"

namespace norvane::panel {

namespace {

Json valueOr(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? Json(nullptr) : *found;
}

QString textOf(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

QString HttpConfig::toString() const {
    return QStringLiteral("HttpConfig(userAgent: ") + userAgent +
           QStringLiteral(", obfuscationPrefix: ") +
           (obfuscationPrefix ? QStringLiteral("***") : QStringLiteral("null")) +
           QStringLiteral(", proxyUrl: ") + proxyUrl.value_or(QStringLiteral("null")) + u')';
}

Json PanelAnswerCodec::decode(const QString& body, const HttpConfig& config) {
    try {
        if (config.obfuscationPrefix && !config.obfuscationPrefix->isEmpty() &&
            body.contains(*config.obfuscationPrefix)) {
            QString stripped = body;
            stripped.remove(*config.obfuscationPrefix);
            return Json::parse(stripped.toStdString());
        }
        const QString trimmed = body.trimmed();
        if (trimmed.startsWith(u'{') || trimmed.startsWith(u'['))
            return Json::parse(trimmed.toStdString());
    } catch (...) {
    }
    return Json(body.toStdString());
}

Json PanelAnswerCodec::normalise(const Json& decoded) {
    if (decoded.is_object() && decoded.contains("status")) {
        const Json status = decoded["status"];
        Json normalised{{"success", status.is_string() && status.get<std::string>() == "success"},
                        {"status", status},
                        {"message", valueOr(decoded, "message")},
                        {"data", valueOr(decoded, "data")},
                        {"total", valueOr(decoded, "total")}};
        // Keys beside the envelope's own (a checkout's `type`) stay with the answer.
        for (const auto& [key, value] : decoded.items())
            if (!normalised.contains(key))
                normalised[key] = value;
        return normalised;
    }
    if (decoded.is_object() && decoded.contains("success"))
        return decoded;
    return Json{{"success", true}, {"data", decoded}};
}

QString PanelAnswerCodec::failureMessage(int status, const Json& decoded) {
    const QString fallback = QStringLiteral("请求失败 (状态码: %1)").arg(status);
    if (decoded.is_object()) {
        if (decoded.contains("message"))
            return textOf(decoded["message"]);
        if (decoded.contains("error")) {
            const Json& error = decoded["error"];
            if (error.is_string() || error.is_object())
                return textOf(error);
            return fallback;
        }
        if (decoded.contains("data") && decoded["data"].is_string())
            return textOf(decoded["data"]);
        return fallback;
    }
    if (decoded.is_string()) {
        const QString text = QString::fromStdString(decoded.get<std::string>());
        if (text.isEmpty())
            return fallback;
        if (text.size() > 200)
            return text.left(200) + QStringLiteral("... (truncated)");
        return text;
    }
    return fallback;
}

QCoro::Task<HttpResponse> ResponseAdapter::onResponse(HttpResponse response,
                                                      const HttpRequestOptions&) {
    response.data = PanelAnswerCodec::normalise(PanelAnswerCodec::decode(response.body, m_config));
    co_return response;
}

QCoro::Task<HttpInterceptor::ErrorOutcome> ResponseAdapter::onError(HttpFailure failure) {
    if (!failure.response())
        co_return ErrorOutcome(std::move(failure));
    const HttpResponse& response = *failure.response();
    const QString message = PanelAnswerCodec::failureMessage(
        response.status, PanelAnswerCodec::decode(response.body, m_config));
    co_return ErrorOutcome(HttpFailure(failure.kind(), failure.request(), failure.response(),
                                       message, failure.inner(), failure.isFinal()));
}

namespace detail {

bool apiSuccess(const Json& answer) {
    if (answer.contains("success")) {
        const Json& value = answer["success"];
        if (value.is_null())
            return false;
        if (!value.is_boolean())
            throw foundation::FormatError(QStringLiteral("`success` is not a flag"));
        return value.get<bool>();
    }
    if (answer.contains("status"))
        return answer["status"].is_string() && answer["status"].get<std::string>() == "success";
    return false;
}

std::optional<QString> apiMessage(const Json& answer) {
    if (answer.contains("code") && !answer["code"].is_null() && !answer["code"].is_number_integer())
        throw foundation::FormatError(QStringLiteral("`code` is not an integer"));
    if (!answer.contains("message") || answer["message"].is_null())
        return std::nullopt;
    if (!answer["message"].is_string())
        throw foundation::FormatError(QStringLiteral("`message` is not a text"));
    return QString::fromStdString(answer["message"].get<std::string>());
}

} // namespace detail

std::shared_ptr<XBoardHttpService>
XBoardHttpService::create(QString baseUrl, HttpConfig config,
                          std::shared_ptr<PanelHttpClient> client,
                          std::shared_ptr<TokenManager> tokens) {
    std::shared_ptr<XBoardHttpService> service(new XBoardHttpService(
        std::move(baseUrl), std::move(config), std::move(client), std::move(tokens)));
    service->configure();
    return service;
}

XBoardHttpService::XBoardHttpService(QString baseUrl, HttpConfig config,
                                     std::shared_ptr<PanelHttpClient> client,
                                     std::shared_ptr<TokenManager> tokens)
    : m_baseUrl(std::move(baseUrl)), m_config(std::move(config)), m_client(std::move(client)),
      m_tokens(std::move(tokens)) {}

void XBoardHttpService::configure() {
    m_client->setBaseUrl(QUrl(m_baseUrl));
    m_client->setConnectionTimeout(m_config.connectTimeout);
    m_log.debug(QStringLiteral("[XBoardHttp] 🔨 使用 XBoardHttpClientFactory 构造的 HttpClient"));
    m_client->appendInterceptor(std::make_shared<ResponseAdapter>(m_config));
    std::weak_ptr<TokenManager> tokens = m_tokens;
    m_auth = std::make_shared<AuthInterceptor>(m_tokens, publicPanelPaths(),
                                               [tokens]() -> QCoro::Task<> {
                                                   if (auto manager = tokens.lock()) {
                                                       auto clearing = manager->clearToken();
                                                       co_await std::move(clearing);
                                                   }
                                               });
    m_client->appendInterceptor(m_auth);
    m_client->appendInterceptor(std::make_shared<XBoardRetryInterceptor>(m_client));
}

HttpRequestOptions XBoardHttpService::defaults(QByteArray method, QString path) const {
    HttpRequestOptions request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", m_config.userAgent.toUtf8());
    request.connectTimeout = m_config.connectTimeout;
    request.sendTimeout = m_config.sendTimeout;
    request.receiveTimeout = m_config.receiveTimeout;
    return request;
}

QCoro::Task<Json> XBoardHttpService::run(HttpRequestOptions request) {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        auto sending = m_client->send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (!response.data.is_object())
            throw foundation::FormatError(
                QStringLiteral("the panel's answer is not a JSON object"));
        co_return response.data;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(PanelApiException::fromError(failure));
}

QCoro::Task<Json> XBoardHttpService::get(QString path) {
    return run(defaults("GET", std::move(path)));
}

QCoro::Task<Json> XBoardHttpService::post(QString path, Json body) {
    HttpRequestOptions request = defaults("POST", std::move(path));
    request.body = std::move(body);
    return run(std::move(request));
}

void XBoardHttpService::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_client->close();
}

} // namespace norvane::panel
