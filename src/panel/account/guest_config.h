#pragma once

#include "panel/net/xboard_http_service.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The panel's public guest configuration. Reading is lenient: a flag is true only for true, 1,
// "1" or "true" in any case; a value of another kind gives the field's default.
struct ConfigData {
    std::optional<QString> tosUrl;
    bool isEmailVerify = false;
    bool isInviteForce = false;
    QStringList emailWhitelistSuffix;
    bool isCaptcha = false;
    QString captchaType;
    std::optional<QString> recaptchaSiteKey;
    std::optional<QString> recaptchaV3SiteKey;
    double recaptchaV3ScoreThreshold = 0.5;
    std::optional<QString> turnstileSiteKey;
    QString appDescription;
    QString appUrl;
    std::optional<QString> logo;
    bool isRecaptcha = false;

    [[nodiscard]] static ConfigData fromJson(const Json& json);
    // An empty whitelist is written as 0, as the panel sends it.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const ConfigData&) const = default;
};

// The domain copy the repository hands out.
using PublicConfig = ConfigData;

// What the registration form needs of the guest configuration.
struct RegistrationPolicy {
    bool emailVerificationRequired = false;
    bool inviteCodeRequired = false;

    [[nodiscard]] static RegistrationPolicy from(const PublicConfig& config) {
        return {config.isEmailVerify, config.isInviteForce};
    }
    bool operator==(const RegistrationPolicy&) const = default;
};

// GET /api/v1/guest/comm/config; panel errors pass unchanged, an answer without an object
// `data` is API_ERROR.
class PublicConfigRepository {
public:
    explicit PublicConfigRepository(std::shared_ptr<XBoardHttpService> http)
        : m_http(std::move(http)) {}

    [[nodiscard]] QCoro::Task<PublicConfig> fetch();
    // The policy, or none when the configuration could not be had.
    [[nodiscard]] QCoro::Task<std::optional<RegistrationPolicy>> policy();

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

} // namespace norvane::panel
