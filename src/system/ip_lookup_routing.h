#pragma once

#include "foundation/errors/app_error.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <boost/describe/class.hpp>
#include <memory>
#include <optional>

namespace norvane::system {

// The public-IP result.
struct IpInfo {
    QString ip;
    QString countryCode;

    bool operator==(const IpInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(IpInfo, (), (ip, countryCode))

// An answer that does not have the expected shape.
class FormatError : public foundation::AppError {
public:
    explicit FormatError(QString message)
        : AppError(QStringLiteral("FORMAT_ERROR"), std::move(message)) {}
    [[nodiscard]] QString typeName() const override { return QStringLiteral("FormatError"); }
};

// What the IP lookup's routing reads at each request.
class IpLookupState {
public:
    virtual ~IpLookupState() = default;
    // The proxy runs (its run time is set).
    [[nodiscard]] virtual bool isRunning() const = 0;
    [[nodiscard]] virtual int mixedPort() const = 0;
    // A user agent set by the user in the core-configuration patch.
    [[nodiscard]] virtual std::optional<QString> globalUa() const = 0;
};

// "DIRECT" for 127.0.0.1; otherwise "PROXY localhost:<mixed port>" while the proxy runs, else
// "DIRECT". Logs the choice, except for 127.0.0.1.
[[nodiscard]] QString proxyDirectiveFor(const QUrl& url, const IpLookupState& state);

// The user's globalUa, else "Norvane/v<version> <client word> Platform/macos".
[[nodiscard]] QString ipLookupUserAgent(const IpLookupState& state);

// Decodes an answer carrying "ip" and country texts, the country under `countryKey`; a
// FormatError("invalid json") otherwise.
[[nodiscard]] IpInfo decodeIpCountry(const QByteArray& body, const char* countryKey = "country");

// Routes each lookup request by its directive.
class IpLookupProxyFactory final : public QNetworkProxyFactory {
public:
    explicit IpLookupProxyFactory(std::shared_ptr<const IpLookupState> state);
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

private:
    std::shared_ptr<const IpLookupState> m_state;
};

// The lookup's HTTP client: connections through the routing factory, and the current user
// agent on every request it prepares.
class IpLookupClient {
public:
    explicit IpLookupClient(std::shared_ptr<const IpLookupState> state);

    [[nodiscard]] QNetworkAccessManager& network() { return *m_network; }
    [[nodiscard]] QNetworkRequest request(const QUrl& url) const;

private:
    std::shared_ptr<const IpLookupState> m_state;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace norvane::system
