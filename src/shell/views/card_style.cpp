/*
 * Picks the scheme roles and alphas a common card is drawn with and hands them to QML as plain
 * names and numbers. A type name becomes a card type, the type and two flags become a set of
 * roles, and the roles become names, so no actual colour is looked up here. Nothing is kept
 * between calls.
 */
#include "shell/views/card_style.h"

using namespace Qt::StringLiterals;

namespace norvane::shell {

namespace {
// Alphas out of 255: 0.8 × 255 = 204 and 0.6 × 255 = 153.
constexpr int at80 = 204;
constexpr int at60 = 153;

// Any name but "filled" gives the plain type, the empty one included.
CommonCardType typeOf(const QString& name) {
    return name == u"filled" ? CommonCardType::filled : CommonCardType::plain;
}

} // namespace

QString schemeRoleName(color::SchemeRole role) {
    // The role's value is the index into the name table, so both must keep the same order.
    const std::string_view name = color::schemeRoleNames[size_t(role)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

CardColors cardColors(CommonCardType type, bool selected, bool active) {
    using R = color::SchemeRole;
    CardColors colors{};
    const bool filled = type == CommonCardType::filled;
    // A filled card keeps the outline empty, so `active` changes nothing on it.
    if (!filled) {
        if (active)
            colors.outline = RoleColor{R::primary, selected ? at80 : at60};
        else
            colors.outline =
                selected ? RoleColor{R::primary} : RoleColor{R::surfaceContainerHighest};
    }
    if (filled)
        colors.background =
            selected ? RoleColor{R::secondaryContainer, at80} : RoleColor{R::surfaceContainerHigh};
    else
        colors.background =
            selected ? RoleColor{R::secondaryContainer} : RoleColor{R::surfaceContainerLow};
    colors.foreground =
        selected ? RoleColor{R::onSecondaryContainer} : RoleColor{R::onSurfaceVariant};
    return colors;
}

QVariantMap CardStyle::colors(const QString& type, bool selected, bool active) {
    const CardColors colors = cardColors(typeOf(type), selected, active);
    return {{u"outline"_s, colors.outline ? schemeRoleName(colors.outline->role) : QString()},
            {u"outlineAlpha"_s, colors.outline ? colors.outline->alpha : 0},
            {u"background"_s, schemeRoleName(colors.background.role)},
            {u"backgroundAlpha"_s, colors.background.alpha},
            {u"foreground"_s, schemeRoleName(colors.foreground.role)}};
}

QColor CardStyle::withAlpha(const QColor& color, int alpha) {
    QColor out = color;
    out.setAlpha(alpha);
    return out;
}

} // namespace norvane::shell
