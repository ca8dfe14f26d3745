/*
 * Validates, compares and prints panel endpoints, and commits the one in use. A commit runs in a
 * fixed order: validate the candidate, normalise its base path, compare it with the current
 * endpoint, and only for a different one raise the revision, store it and publish it.
 */
#include "panel/net/endpoint_snapshot.h"

#include "panel/net/panel_errors.h"

namespace norvane::panel {

QString toText(CertificatePolicy policy) {
    return policy == CertificatePolicy::systemTrust
               ? QStringLiteral("CertificatePolicy.systemTrust")
               : QStringLiteral("CertificatePolicy.pinnedAsset");
}

// Only one slash goes: "/api/" becomes "/api", but "/api//" becomes "/api/". Commit relies on this
// to see "/api/" and "/api" as the same base.
QUrl EndpointSnapshot::normaliseBase(QUrl uri) {
    QString path = uri.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    uri.setPath(path);
    return uri;
}

QString EndpointSnapshot::proxyText(const std::optional<QUrl>& proxy) {
    if (!proxy)
        return QStringLiteral("null");
    // QUrl::host() returns an IPv6 address without brackets, so they are put back to keep the port
    // apart: host ::1 with port 1080 prints as [::1]:1080.
    const QString host = proxy->host();
    QString out =
        proxy->scheme() + QStringLiteral("://") + (host.contains(u':') ? u'[' + host + u']' : host);
    // QUrl::port() is -1 when the address names no port.
    if (proxy->port() >= 0)
        out += u':' + QString::number(proxy->port());
    out += proxy->path();
    if (proxy->hasQuery())
        out += u'?' + proxy->query();
    return out;
}

// Checks run in order and the first violation throws, so a candidate with several faults reports
// one code.
void EndpointSnapshot::validate() const {
    // QUrl stores the scheme in lower case, so "HTTPS" passes as well; an empty address is
    // rejected here.
    if (baseUri.scheme() != u"https")
        throw EndpointValidationException(
            QStringLiteral("ENDPOINT_SCHEME_NOT_HTTPS"),
            QStringLiteral("EndpointSnapshot.baseUri must use the https scheme, got \"") +
                baseUri.scheme() + QStringLiteral("\"."));
    if (certificatePolicy == CertificatePolicy::pinnedAsset &&
        (!certificateAssetPath || certificateAssetPath->isEmpty()))
        throw EndpointValidationException(
            QStringLiteral("ENDPOINT_CERTIFICATE_ASSET_REQUIRED"),
            QStringLiteral(
                "CertificatePolicy.pinnedAsset requires a non-empty certificateAssetPath."));
    // The messages write the proxy without user information, so no secret reaches a log.
    if (!useProxy && proxyUri)
        throw EndpointValidationException(
            QStringLiteral("ENDPOINT_PROXY_URI_UNEXPECTED"),
            QStringLiteral("proxyUri must be null when useProxy is false, got \"") +
                proxyText(proxyUri) + QStringLiteral("\"."));
    if (useProxy && (!proxyUri || proxyUri->host().isEmpty()))
        throw EndpointValidationException(
            QStringLiteral("ENDPOINT_PROXY_URI_REQUIRED"),
            QStringLiteral("useProxy is true but proxyUri is missing or has no host: \"") +
                proxyText(proxyUri) + QStringLiteral("\"."));
}

// The revision is left out on purpose of the comparison: a candidate carries 0 and a committed
// copy at least 1, so the defaulted == would treat a repeated endpoint as new. A field added to
// the struct that changes how a connection is made must be added here too.
bool EndpointSnapshot::sameEndpoint(const EndpointSnapshot& other) const {
    return baseUri == other.baseUri && useProxy == other.useProxy && proxyUri == other.proxyUri &&
           proxyCredentials == other.proxyCredentials &&
           certificatePolicy == other.certificatePolicy &&
           certificateAssetPath == other.certificateAssetPath;
}

QString EndpointSnapshot::toString() const {
    return QStringLiteral("EndpointSnapshot(baseUri: ") + baseUri.toString() +
           QStringLiteral(", useProxy: ") +
           (useProxy ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", proxyUri: ") + proxyText(proxyUri) +
           QStringLiteral(", certificatePolicy: ") + toText(certificatePolicy) +
           QStringLiteral(", certificateAssetPath: ") +
           certificateAssetPath.value_or(QStringLiteral("null")) + QStringLiteral(", revision: ") +
           QString::number(revision) + u')';
}

// Without a bundled asset the defaults apply: system trust and no path. Otherwise policy and path
// are set together, as validate() demands for a pinned asset.
EndpointTrust EndpointTrust::standard() {
    const QString asset = QString::fromLatin1(NORVANE_PANEL_CA_ASSET);
    if (asset.isEmpty())
        return {};
    return {CertificatePolicy::pinnedAsset, asset};
}

bool ActiveEndpoint::commit(const EndpointSnapshot& candidate) {
    candidate.validate();
    EndpointSnapshot next = candidate;
    next.baseUri = EndpointSnapshot::normaliseBase(candidate.baseUri);
    if (m_current && m_current->sameEndpoint(next))
        return false;
    // The candidate's own revision is ignored. With nothing committed revision() is 0, so the
    // first commit gets 1 and the next different endpoint 2.
    next.revision = revision() + 1;
    // Stored before publishing, so a listener that reads current() already sees the new endpoint.
    m_current = next;
    m_commits.publish(next);
    return true;
}

} // namespace norvane::panel
