/*
 * Supplies the starting bypass list for the system proxy; a default-built NetworkProps calls it to
 * fill bypassDomain.
 */
#include "foundation/settings/network_props.h"

namespace norvane::foundation {

QList<QString> defaultBypassDomain() {
    // Built once, on the first call. The list returned is a copy that shares its data until
    // changed, so a caller's edits never reach this one.
    static const QList<QString> list = {
        QStringLiteral("*icloud.com"),
        QStringLiteral("*apple.com"),
        QStringLiteral("*mzstatic.com"),
        QStringLiteral("*cdn-apple.com"),
        QStringLiteral("captive.apple.com"),
        QStringLiteral("localhost"),
        QStringLiteral("*.local"),
        QStringLiteral("127.*"),
        QStringLiteral("10.*"),
        QStringLiteral("172.16.*"),
        QStringLiteral("172.17.*"),
        QStringLiteral("172.18.*"),
        QStringLiteral("172.19.*"),
        QStringLiteral("172.2*"),
        QStringLiteral("172.30.*"),
        QStringLiteral("172.31.*"),
        QStringLiteral("192.168.*"),
    };
    return list;
}

} // namespace norvane::foundation
