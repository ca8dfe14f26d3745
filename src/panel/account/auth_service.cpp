#include "panel/account/auth_service.h"

#include "foundation/records/json_codec.h"

namespace norvane::panel {

namespace {

using foundation::DecodeError;

std::optional<QString> text(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw foundation::detail::typeError("a text", *found).under(QLatin1String(key));
    return QString::fromStdString(found->get<std::string>());
}

const Json& dataObject(const Json& answer) {
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object())
        throw foundation::FormatError(QStringLiteral("the answer holds no data object"));
    return *data;
}

template <typename T>
QCoro::Task<std::shared_ptr<T>> from(const AuthRepository::Source<T>& source) {
    auto getting = source();
    co_return co_await std::move(getting);
}

[[noreturn]] void raiseClassified(const std::exception_ptr& error) {
    throw BackendFailure::fromError(error);
}

} // namespace

LoginData LoginData::fromJson(const Json& json) {
    if (!json.is_object())
        throw foundation::detail::typeError("an object", json);
    LoginData out;
    out.token = text(json, "token");
    out.authData = text(json, "auth_data");
    const auto user = json.find("user");
    if (user != json.end() && !user->is_null()) {
        if (!user->is_object())
            throw foundation::detail::typeError("an object", *user).under(QStringLiteral("user"));
        out.user = *user;
    }
    return out;
}

Json LoginData::toJson() const {
    return Json{{"token", token ? Json(token->toStdString()) : Json()},
                {"auth_data", authData ? Json(authData->toStdString()) : Json()},
                {"user", user.value_or(Json())}};
}

QCoro::Task<LoginData> AuthApi::login(QString email, QString password) {
    auto http = m_http;
    const Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
    try {
        auto sending = http->post(QStringLiteral("/api/v1/passport/auth/login"), body);
        const Json answer = co_await std::move(sending);
        co_return LoginData::fromJson(dataObject(answer));
    } catch (...) {
        std::rethrow_exception(
            PanelApiException::wrap(std::current_exception(), QStringLiteral("登录失败: ")));
    }
}

QCoro::Task<ApiResponse<Json>> AuthApi::registerAccount(QString email, QString password,
                                                        std::optional<QString> inviteCode,
                                                        std::optional<QString> emailCode) {
    auto http = m_http;
    Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
    if (inviteCode && !inviteCode->isEmpty())
        body["invite_code"] = inviteCode->toStdString();
    if (emailCode && !emailCode->isEmpty())
        body["email_code"] = emailCode->toStdString();
    try {
        auto sending = http->post(QStringLiteral("/api/v1/passport/auth/register"), body);
        const Json answer = co_await std::move(sending);
        co_return ApiResponse<Json>::fromJson(answer, [](const Json& data) { return data; });
    } catch (...) {
        std::rethrow_exception(
            PanelApiException::wrap(std::current_exception(), QStringLiteral("Register failed: ")));
    }
}

QCoro::Task<bool> AuthService::login(QString email, QString password) {
    auto tokens = m_tokens;
    auto asking = m_api.login(std::move(email), std::move(password));
    const LoginData data = co_await std::move(asking);
    const std::optional<QString> token = data.authData ? data.authData : data.token;
    if (!token || token->isEmpty())
        co_return false;
    auto storing = tokens->setToken(*token);
    co_await std::move(storing);
    co_return true;
}

QCoro::Task<bool> AuthService::registerAccount(QString email, QString password,
                                               std::optional<QString> inviteCode,
                                               std::optional<QString> emailCode) {
    auto asking = m_api.registerAccount(std::move(email), std::move(password),
                                        std::move(inviteCode), std::move(emailCode));
    const ApiResponse<Json> answer = co_await std::move(asking);
    co_return answer.data&& answer.data->is_object() && answer.data->contains("token");
}

QCoro::Task<> AuthService::logout() {
    auto tokens = m_tokens;
    std::exception_ptr failure;
    for (int attempt = 0; attempt < clearAttempts; ++attempt) {
        failure = {};
        try {
            auto clearing = tokens->clearToken();
            co_await std::move(clearing);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    tokens->forget();
    std::rethrow_exception(failure);
}

QCoro::Task<> AuthService::dropToken() {
    auto tokens = m_tokens;
    try {
        auto clearing = tokens->clearToken();
        co_await std::move(clearing);
    } catch (...) {
        tokens->forget();
    }
}

QCoro::Task<UserModel> AuthRepository::login(QString email, QString password) {
    std::exception_ptr failure;
    std::shared_ptr<AuthService> auth;
    bool stored = false;
    try {
        auto reading = from(m_auth);
        auth = co_await std::move(reading);
        auto signingIn = auth->login(std::move(email), std::move(password));
        stored = co_await std::move(signingIn);
        if (!stored)
            throw BackendFailure::service();
        auto readingUsers = from(m_users);
        const auto users = co_await std::move(readingUsers);
        auto checking = users->getUserInfo();
        UserModel user = co_await std::move(checking);
        m_events.publish(true);
        co_return user;
    } catch (...) {
        failure = std::current_exception();
    }
    // A token whose user check failed proves nothing: the next start must not take it as a
    // sign-in.
    if (stored) {
        auto dropping = auth->dropToken();
        co_await std::move(dropping);
    }
    raiseClassified(failure);
}

QCoro::Task<> AuthRepository::registerAccount(QString email, QString password,
                                              std::optional<QString> inviteCode,
                                              std::optional<QString> emailCode) {
    try {
        auto reading = from(m_auth);
        const auto auth = co_await std::move(reading);
        auto registering = auth->registerAccount(std::move(email), std::move(password),
                                                 std::move(inviteCode), std::move(emailCode));
        if (!co_await std::move(registering))
            throw BackendFailure::service();
    } catch (...) {
        raiseClassified(std::current_exception());
    }
}

QCoro::Task<> AuthRepository::logout() {
    std::exception_ptr failure;
    try {
        auto reading = from(m_auth);
        const auto auth = co_await std::move(reading);
        auto signingOut = auth->logout();
        co_await std::move(signingOut);
    } catch (...) {
        failure = std::current_exception();
    }
    m_events.publish(false);
    if (failure)
        raiseClassified(failure);
}

} // namespace norvane::panel
