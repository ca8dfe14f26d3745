/*
 * Holds the fixed table of text styles and turns a role and a scale into a QFont.
 */
#include "shell/theme/type_scale.h"

namespace norvane::shell {

namespace {
// Indexed by the TextRole value, so the rows must stay in the order of the enum. A swapped row
// would silently give a role the wrong style.
constexpr std::array<TextStyle, textRoleCount> styles{{
    {"displayLarge", 57, QFont::Normal, -0.25},
    {"displayMedium", 45, QFont::Normal, 0},
    {"displaySmall", 36, QFont::Normal, 0},
    {"headlineLarge", 32, QFont::Normal, 0},
    {"headlineMedium", 28, QFont::Normal, 0},
    {"headlineSmall", 24, QFont::Normal, 0},
    {"titleLarge", 22, QFont::Normal, 0},
    {"titleMedium", 16, QFont::Medium, 0.15},
    {"titleSmall", 14, QFont::Medium, 0.1},
    {"bodyLarge", 16, QFont::Normal, 0.5},
    {"bodyMedium", 14, QFont::Normal, 0.25},
    {"bodySmall", 12, QFont::Normal, 0.4},
    {"labelLarge", 14, QFont::Medium, 0.1},
    {"labelMedium", 12, QFont::Medium, 0.5},
    {"labelSmall", 11, QFont::Medium, 0.5},
}};
} // namespace

const TextStyle& textStyle(TextRole role) {
    return styles[size_t(role)];
}

QFont fontFor(TextRole role, double textScale) {
    const TextStyle& style = textStyle(role);
    QFont font;
    // Rounds to whole pixels: 11 at scale 1.3 is 14.3, so 14. The floor of 1 is there because
    // QFont rejects a pixel size of zero or less.
    font.setPixelSize(qMax(1, qRound(style.fontSize * textScale)));
    font.setWeight(QFont::Weight(style.weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

} // namespace norvane::shell
