#include "panel/subscription/subscription_download_rules.h"

#include "foundation/protection/crypto.h"

#include <QRegularExpression>
#include <QUrl>

namespace norvane::panel {

namespace {

bool privateIpv4(quint32 a) {
    const quint8 b0 = quint8(a >> 24);
    const quint8 b1 = quint8(a >> 16);
    return b0 == 0 || b0 == 10 || b0 == 127 || (b0 == 172 && b1 >= 16 && b1 <= 31) ||
           (b0 == 192 && b1 == 168) || (b0 == 169 && b1 == 254);
}

// The host of an absolute URL text as written, without brackets, user part or port.
QString writtenHost(const QString& url) {
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    QString authority = start < 0 ? url : url.mid(start + 3);
    static const QRegularExpression end(QStringLiteral("[/?#]"));
    if (const qsizetype cut = authority.indexOf(end); cut >= 0)
        authority.truncate(cut);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return authority.mid(1, close < 0 ? -1 : close - 1);
    }
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0)
        authority.truncate(colon);
    return authority;
}

// An ordinary address: four decimal parts, or an IPv6 address.
std::optional<QHostAddress> ordinaryAddress(const QString& host) {
    static const QRegularExpression quad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (!host.contains(u':') && !quad.match(host).hasMatch())
        return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(host))
        return std::nullopt;
    return address;
}

} // namespace

bool SubscriptionDownloadRules::isPrivateAddress(const QHostAddress& address) {
    if (address.isLoopback() || address.isLinkLocal())
        return true;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return privateIpv4(address.toIPv4Address());
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    if ((bytes[0] & 0xfe) == 0xfc)
        return true;
    for (int i = 0; i < 10; ++i)
        if (bytes[i] != 0)
            return false;
    if (bytes[10] != 0xff || bytes[11] != 0xff)
        return false;
    return privateIpv4(quint32(bytes[12]) << 24 | quint32(bytes[13]) << 16 |
                       quint32(bytes[14]) << 8 | quint32(bytes[15]));
}

bool SubscriptionDownloadRules::isNumericHostLiteral(const QString& host) {
    if (host.isEmpty())
        return false;
    static const QRegularExpression part(QStringLiteral("^(0x[0-9a-f]+|[0-9]+)$"));
    const QStringList parts = host.toLower().split(u'.');
    if (parts.size() > 4)
        return false;
    for (const QString& p : parts)
        if (p.isEmpty() || !part.match(p).hasMatch())
            return false;
    return true;
}

bool SubscriptionDownloadRules::isDisallowedContentType(const std::optional<QString>& value) {
    if (!value)
        return false;
    return value->section(u';', 0, 0).trimmed().toLower() == u"text/html";
}

ProxySettings SubscriptionDownloadRules::proxySettings(const QString& text) {
    QString rest = text.trimmed();
    for (const QString& scheme :
         {QStringLiteral("socks5://"), QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(scheme.size());
            break;
        }
    }
    ProxySettings out;
    QString hostPart = rest;
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
        const QString user = rest.left(at);
        hostPart = rest.mid(at + 1);
        if (const qsizetype colon = user.indexOf(u':'); colon >= 0) {
            out.username = user.left(colon);
            out.password = user.mid(colon + 1);
        }
    }
    const qsizetype colon = hostPart.lastIndexOf(u':');
    if (colon < 0)
        throw foundation::FormatError(QStringLiteral("代理配置格式错误，缺少端口号"));
    out.host = hostPart.left(colon);
    out.port = hostPart.mid(colon + 1);
    if (out.host.isEmpty() || out.port.isEmpty())
        throw foundation::FormatError(QStringLiteral("代理配置格式错误"));
    return out;
}

void SubscriptionDownloadRules::checkRedirectTarget(const QString& target) {
    if (QUrl(target).scheme() != u"https")
        throw SubscriptionSecurityException(QStringLiteral("订阅地址必须使用 https"));
    const QString host = writtenHost(target);
    if (const auto address = ordinaryAddress(host)) {
        if (isPrivateAddress(*address))
            throw SubscriptionSecurityException(QStringLiteral("拒绝重定向到私有/回环地址"));
    } else if (isNumericHostLiteral(host)) {
        throw SubscriptionSecurityException(QStringLiteral("拒绝重定向到可疑的数字型 IP 字面量"));
    }
}

} // namespace norvane::panel
