#pragma once

#include "foundation/errors/app_error.h"

#include <QHostAddress>
#include <QString>
#include <optional>

namespace norvane::panel {

// A subscription download that broke a transport or content rule.
class SubscriptionSecurityException final : public foundation::AppError {
public:
    explicit SubscriptionSecurityException(QString message)
        : AppError(QStringLiteral("SUBSCRIPTION_SECURITY"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("SubscriptionSecurityException");
    }
    [[nodiscard]] QString toString() const override {
        return QStringLiteral("SubscriptionSecurityException: ") + message();
    }
};

// A proxy entry of the panel configuration, read as SOCKS5 whatever its scheme.
struct ProxySettings {
    QString host;
    QString port;
    std::optional<QString> username;
    std::optional<QString> password;
    bool operator==(const ProxySettings&) const = default;
};

// The rules every subscription download is held to.
struct SubscriptionDownloadRules {
    static constexpr qint64 maxBodyBytes = 8388608;
    static constexpr int maxRedirects = 5;

    // Loopback, link-local and private ranges, IPv4-mapped IPv6 addresses by their IPv4 part.
    [[nodiscard]] static bool isPrivateAddress(const QHostAddress& address);
    // Numeric host forms that do not parse as ordinary addresses (127.1, 0x7f.0.0.1, 2130706433).
    [[nodiscard]] static bool isNumericHostLiteral(const QString& host);
    [[nodiscard]] static bool isDisallowedContentType(const std::optional<QString>& value);
    // Fails (foundation::FormatError) without a port or with an empty host or port.
    [[nodiscard]] static ProxySettings proxySettings(const QString& text);
    // Refuses a redirect target that is not https, a private address or a numeric literal. The
    // host is read from the text as written: QUrl turns 127.1 into 127.0.0.1.
    static void checkRedirectTarget(const QString& target);
};

} // namespace norvane::panel
