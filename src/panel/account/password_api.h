#pragma once

#include "panel/net/xboard_http_service.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The answer of the e-mail code request.
struct VerificationCodeResponse {
    bool success = false;
    std::optional<QString> message;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const VerificationCodeResponse&) const = default;
};

// The e-mail code, password reset and password change requests. Each raises BackendFailure:
// a panel refusal as a service failure with the panel's message, a transport failure
// classified after it became a panel API error with the request's prefix.
class PasswordApi {
public:
    explicit PasswordApi(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}

    // Fails when the answer's `data` is not true.
    [[nodiscard]] QCoro::Task<VerificationCodeResponse> sendEmailCode(QString email);
    // An empty code fails as a validation of "emailCode" before any request.
    [[nodiscard]] QCoro::Task<> resetWithCode(QString email, QString password, QString code);
    // An empty old password fails as a validation of "oldPassword" before any request.
    [[nodiscard]] QCoro::Task<> changeWithOld(QString oldPassword, QString newPassword);

private:
    [[nodiscard]] QCoro::Task<Json> post(QString path, Json body, QString prefix);
    std::shared_ptr<XBoardHttpService> m_http;
};

} // namespace norvane::panel
