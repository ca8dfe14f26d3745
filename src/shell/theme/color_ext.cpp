/*
 * Lightness and alpha arithmetic on colours, and a parser from hexadecimal text to a colour.
 */
#include "shell/theme/color_ext.h"

#include <algorithm>

namespace norvane::shell {

QColor ColorExt::darken(const QColor& color, double amount) {
    if (amount < 1)
        return color;
    if (amount > 100)
        return QColor::fromRgb(0, 0, 0);
    float h = 0, s = 0, l = 0, a = 0;
    color.toHsl().getHslF(&h, &s, &l, &a);
    // Subtracts, not scales: lightness 0.35 with amount 10 gives 0.25, and 0.05 stops at 0.
    const float lightness = std::clamp(l - float(amount / 100.0), 0.0f, 1.0f);
    return QColor::fromHslF(h, s, lightness, a).toRgb();
}

QColor ColorExt::withAlpha80(const QColor& color) {
    QColor out = color;
    out.setAlpha(204);
    return out;
}

std::optional<QColor> parseHexColor(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    QString digits = *text;
    digits.remove(u'#');
    // Six digits carry no alpha, so "336699" becomes "FF336699".
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Of more than eight digits the low 32 bits count: "1FF336699" reads as "FF336699".
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

} // namespace norvane::shell
