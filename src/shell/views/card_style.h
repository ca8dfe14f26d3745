#pragma once

#include "shell/color/scheme_role.h"
#include "shell/layout/shell_types.h"
#include "shell/theme/scheme_colors.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace norvane::shell {

// The role's name, as Theme has it in QML.
[[nodiscard]] QString schemeRoleName(color::SchemeRole role);

// A scheme role with its alpha replaced (255 keeps the role as it is).
struct RoleColor {
    color::SchemeRole role;
    int alpha = 255;
    bool operator==(const RoleColor&) const = default;
};

// The colours of a common card. `active` is hovered, focused or pressed.
struct CardColors {
    std::optional<RoleColor> outline; // none: no outline
    RoleColor background;
    RoleColor foreground;
    bool operator==(const CardColors&) const = default;
};
[[nodiscard]] CardColors cardColors(CommonCardType type, bool selected, bool active);

// The same for QML; the type is the member's name ("plain", "filled").
class CardStyle final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(CardStyle)

public:
    explicit CardStyle(QObject* parent = nullptr) : QObject(parent) {}

    // {outline, outlineAlpha, background, backgroundAlpha, foreground}: role names of the
    // scheme (read them from Theme, so that bindings follow the scheme) and alphas; outline
    // is "" where the card has none.
    Q_INVOKABLE static QVariantMap colors(const QString& type, bool selected, bool active);
    // The colour with its alpha replaced (0..255).
    Q_INVOKABLE static QColor withAlpha(const QColor& color, int alpha);
};

} // namespace norvane::shell
