#pragma once

#include "panel/account/user_service.h"
#include "panel/net/change_feed.h"
#include "panel/net/panel_errors.h"
#include "panel/net/xboard_http_service.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The `data` of the sign-in answer. It carries the token: it has no text form, so it cannot
// reach a log line.
struct LoginData {
    std::optional<QString> token;
    std::optional<QString> authData;
    std::optional<Json> user; // an object

    // Throws foundation::DecodeError when a key holds a value of another kind.
    [[nodiscard]] static LoginData fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    bool operator==(const LoginData&) const = default;
};

// The passport requests. Panel errors pass unchanged; anything else (an answer without an
// object `data`) is API_ERROR with the request's prefix.
class AuthApi {
public:
    explicit AuthApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}

    [[nodiscard]] QCoro::Task<LoginData> login(QString email, QString password);
    // The codes go along only when given and not empty; the answer's data as it came.
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> registerAccount(QString email, QString password,
                                                                 std::optional<QString> inviteCode,
                                                                 std::optional<QString> emailCode);

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

// What the passport answers mean; stores the token of a sign-in.
class AuthService {
public:
    explicit AuthService(std::shared_ptr<XBoardHttpService> http)
        : m_api(http), m_tokens(http->tokenManager()) {}
    AuthService(AuthApi api, std::shared_ptr<TokenManager> tokens)
        : m_api(std::move(api)), m_tokens(std::move(tokens)) {}

    // True when the answer held a token (auth_data preferred) and it was stored.
    [[nodiscard]] QCoro::Task<bool> login(QString email, QString password);
    // True when the answer's data names a token; a new account signs in separately.
    [[nodiscard]] QCoro::Task<bool> registerAccount(QString email, QString password,
                                                    std::optional<QString> inviteCode,
                                                    std::optional<QString> emailCode);
    // The panel keeps no session to end, so nothing is sent. The stored token is deleted, tried
    // `clearAttempts` times; when it stays, this process forgets it and the failure is raised.
    [[nodiscard]] QCoro::Task<> logout();
    // A token stored by a sign-in whose user check failed goes again.
    [[nodiscard]] QCoro::Task<> dropToken();

    static constexpr int clearAttempts = 3;

private:
    AuthApi m_api;
    std::shared_ptr<TokenManager> m_tokens;
};

// The layer the account controller calls: checks a new token by loading the user, raises only
// BackendFailure, and tells sign-ins (true) and sign-outs (false).
class AuthRepository {
public:
    template <typename T> using Source = std::function<QCoro::Task<std::shared_ptr<T>>()>;

    AuthRepository(Source<AuthService> auth, Source<UserService> users)
        : m_auth(std::move(auth)), m_users(std::move(users)) {}

    // The user that proved the new token. When that check fails, the token is not kept.
    [[nodiscard]] QCoro::Task<UserModel> login(QString email, QString password);
    [[nodiscard]] QCoro::Task<> registerAccount(QString email, QString password,
                                                std::optional<QString> inviteCode,
                                                std::optional<QString> emailCode);
    [[nodiscard]] QCoro::Task<> logout();

    [[nodiscard]] ChangeFeed<bool>& signInEvents() { return m_events; }

private:
    Source<AuthService> m_auth;
    Source<UserService> m_users;
    ChangeFeed<bool> m_events{QStringLiteral("authRepositoryProvider")};
};

} // namespace norvane::panel
