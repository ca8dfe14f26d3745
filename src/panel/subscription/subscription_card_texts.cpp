#include "panel/subscription/subscription_card_texts.h"

namespace norvane::panel {

QString subscriptionByteText(double bytes, bool exactZero) {
    if (bytes < 0 || (exactZero && bytes == 0))
        return QStringLiteral("0 B");
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    const int decimals = bytes >= 100 ? 0 : bytes >= 10 ? 1 : 2;
    return QString::number(bytes, 'f', decimals) + u' ' + QString::fromLatin1(units[unit]);
}

QString maskEmail(const QString& email) {
    if (email.isEmpty())
        return {};
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0)
        return QStringLiteral("****");
    const QString local = email.left(at);
    const QString hidden = local.size() <= 2
                               ? QString(local.size(), u'*')
                               : local.front() + QString(local.size() - 2, u'*') + local.back();
    return hidden + QStringLiteral("@****");
}

} // namespace norvane::panel
