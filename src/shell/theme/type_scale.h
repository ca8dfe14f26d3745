#pragma once

#include <QFont>
#include <array>
#include <string_view>

namespace norvane::shell {

// The Material 3 type scale.
enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
inline constexpr int textRoleCount = int(TextRole::labelSmall) + 1;

struct TextStyle {
    std::string_view name;
    double fontSize;      // logical pixels at text scale 1
    int weight;           // QFont::Weight
    double letterSpacing; // logical pixels
};

[[nodiscard]] const TextStyle& textStyle(TextRole role);
// The style's font at a text scale.
[[nodiscard]] QFont fontFor(TextRole role, double textScale);

} // namespace norvane::shell
