#pragma once

#include "panel/net/change_feed.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace norvane::panel {

// How a panel connection checks the server's certificate.
enum class CertificatePolicy { systemTrust, pinnedAsset };
[[nodiscard]] QString toText(CertificatePolicy policy); // "CertificatePolicy.systemTrust"

// Credentials of an endpoint's proxy: held in memory only, never in a text form or a log.
struct ProxyCredentials {
    QString user;
    QString password;
    bool operator==(const ProxyCredentials&) const = default;
};

// One panel endpoint: its https base address, the proxy it is reached through, its certificate
// check and the revision of its commit (0 for a candidate).
struct EndpointSnapshot {
    QUrl baseUri;
    bool useProxy = false;
    std::optional<QUrl> proxyUri;
    CertificatePolicy certificatePolicy = CertificatePolicy::systemTrust;
    std::optional<QString> certificateAssetPath;
    int revision = 0;
    std::optional<ProxyCredentials> proxyCredentials;

    // Raises EndpointValidationException.
    void validate() const;
    // Same base, proxy use, proxy, proxy credentials and certificate check.
    [[nodiscard]] bool sameEndpoint(const EndpointSnapshot& other) const;
    // One trailing "/" of the path removed (a lone "/" becomes empty).
    [[nodiscard]] static QUrl normaliseBase(QUrl uri);
    // The proxy as scheme://host[:port][path][?query], without user information.
    [[nodiscard]] static QString proxyText(const std::optional<QUrl>& proxy);
    [[nodiscard]] QString toString() const;

    bool operator==(const EndpointSnapshot&) const = default;
};

// The build's trust for the endpoints this client makes: the pinned authority asset when the
// build bundles one, the system's trust store otherwise.
struct EndpointTrust {
    CertificatePolicy policy = CertificatePolicy::systemTrust;
    std::optional<QString> assetPath;

    [[nodiscard]] static EndpointTrust standard();
    void applyTo(EndpointSnapshot& snapshot) const {
        snapshot.certificatePolicy = policy;
        snapshot.certificateAssetPath = assetPath;
    }
};

// The committed endpoint every panel call uses. Each commit of another endpoint raises the
// revision and tells the listeners; a probe whose revision is no longer current is stale.
class ActiveEndpoint {
public:
    [[nodiscard]] const std::optional<EndpointSnapshot>& current() const { return m_current; }
    [[nodiscard]] int revision() const { return m_current ? m_current->revision : 0; }
    // Validates (a violation propagates and nothing changes); false when the same endpoint is
    // already committed. The committed copy keeps the candidate's certificate check.
    bool commit(const EndpointSnapshot& candidate);
    [[nodiscard]] bool isCurrentRevision(int revision) const {
        return !m_released && revision == this->revision();
    }
    [[nodiscard]] ChangeFeed<EndpointSnapshot>& commits() { return m_commits; }
    void release() {
        m_released = true;
        m_commits.close();
    }
    [[nodiscard]] bool isReleased() const { return m_released; }

private:
    std::optional<EndpointSnapshot> m_current;
    ChangeFeed<EndpointSnapshot> m_commits{QStringLiteral("domain_status_provider")};
    bool m_released = false;
};

} // namespace norvane::panel
