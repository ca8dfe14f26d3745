/*
 * Sends the e-mail code, password reset and password change requests and turns an unsuccessful
 * outcome into an exception. The public coroutines share post(), which translates request errors,
 * and then judge the answer themselves: the password requests through requireSuccess(), the code
 * request by its `data` field. Errors leaving post() are already translated, so the callers do not
 * catch them again.
 */
#include "panel/account/password_api.h"

#include "panel/net/panel_errors.h"

namespace norvane::panel {

namespace {

// A refused answer fails with the panel's message.
void requireSuccess(const Json& answer) {
    // The converter returns `data` unchanged, because only the success state and the message
    // matter here.
    const auto response =
        ApiResponse<Json>::fromJson(answer, [](const Json& data) { return data; });
    if (!response.success)
        throw BackendFailure::service(std::nullopt, response.message);
}

} // namespace

// The message key is written even without a message, with null as its value.
Json VerificationCodeResponse::toJson() const {
    return Json{{"success", success}, {"message", message ? Json(message->toStdString()) : Json()}};
}

QString VerificationCodeResponse::toString() const {
    return QStringLiteral("VerificationCodeResponse(success: ") +
           (success ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", message: ") + message.value_or(QStringLiteral("null")) +
           QStringLiteral(")");
}

// The parameters are taken by value so that the coroutine frame owns them; references could dangle
// once the coroutine is suspended.
QCoro::Task<Json> PasswordApi::post(QString path, Json body, QString prefix) {
    // Keeps the service alive during the await, independently of this object.
    auto http = m_http;
    try {
        auto sending = http->post(std::move(path), std::move(body));
        // The await has to stand inside the try block, since a request's failure is raised there
        // and not when the task is created.
        co_return co_await std::move(sending);
    } catch (...) {
        // wrap() goes first because it adds the prefix; fromError() then classifies the resulting
        // panel error.
        throw BackendFailure::fromError(
            PanelApiException::wrap(std::current_exception(), std::move(prefix)));
    }
}

QCoro::Task<VerificationCodeResponse> PasswordApi::sendEmailCode(QString email) {
    auto posting =
        post(QStringLiteral("/api/v1/passport/comm/sendEmailVerify"),
             Json{{"email", email.toStdString()}}, QStringLiteral("发送邮箱验证码失败: "));
    const Json answer = co_await std::move(posting);
    VerificationCodeResponse out;
    const auto data = answer.find("data");
    // The type test guards get<bool>(), which throws on other types. Only a JSON true counts: 1 or
    // "true" is a failure here, unlike the lenient flags of the guest configuration.
    out.success = data != answer.end() && data->is_boolean() && data->get<bool>();
    // Read before the success test because the failure below carries the same message.
    out.message = detail::apiMessage(answer);
    if (!out.success)
        throw BackendFailure::service(std::nullopt, out.message);
    co_return out;
}

QCoro::Task<> PasswordApi::resetWithCode(QString email, QString password, QString code) {
    // Thrown inside a coroutine, so the failure is stored in the task and reaches the caller at
    // its co_await.
    if (code.isEmpty())
        throw BackendFailure::validation(QStringLiteral("emailCode"));
    auto posting = post(QStringLiteral("/api/v1/passport/auth/forget"),
                        Json{{"email", email.toStdString()},
                             {"password", password.toStdString()},
                             {"email_code", code.toStdString()}},
                        QStringLiteral("重置密码失败: "));
    requireSuccess(co_await std::move(posting));
}

QCoro::Task<> PasswordApi::changeWithOld(QString oldPassword, QString newPassword) {
    if (oldPassword.isEmpty())
        throw BackendFailure::validation(QStringLiteral("oldPassword"));
    // The new password fills both new_password and re_password, so a mistyped confirmation cannot
    // be noticed here; the caller has to compare the two entries beforehand.
    auto posting = post(QStringLiteral("/api/v1/user/changePassword"),
                        Json{{"old_password", oldPassword.toStdString()},
                             {"new_password", newPassword.toStdString()},
                             {"re_password", newPassword.toStdString()}},
                        QStringLiteral("修改密码失败: "));
    requireSuccess(co_await std::move(posting));
}

} // namespace norvane::panel
