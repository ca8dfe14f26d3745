/*
 * Stores the current scheme and announces a replacement to QML.
 */
#include "shell/theme/scheme_colors.h"

namespace norvane::shell {

SchemeColors::SchemeColors(QObject* parent) : QObject(parent) {}

void SchemeColors::setScheme(const color::ColorScheme& scheme) {
    // An equal scheme emits nothing, which spares every bound role a needless re-read.
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT schemeChanged();
}

QStringList SchemeColors::roleNames() const {
    QStringList names;
    for (const auto name : color::schemeRoleNames)
        names.append(QString::fromLatin1(name));
    return names;
}

} // namespace norvane::shell
