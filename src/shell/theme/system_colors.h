#pragma once

#include "shell/color/tonal_palette.h"

#include <QColor>
#include <optional>

namespace norvane::shell {

// The operating system's accent as tonal palettes.
struct CorePalette {
    color::TonalPalette primary;
    color::TonalPalette secondary;
    color::TonalPalette tertiary;
    color::TonalPalette neutral;
    color::TonalPalette neutralVariant;
    color::TonalPalette error;
};

inline constexpr color::Argb defaultAccentColor = 0xFFD8C0C3u;

// What the start-up captured of the system's colours.
struct SystemColors {
    std::optional<CorePalette> corePalette;
    QColor accentColor = QColor::fromRgba(defaultAccentColor);
};

// The platform's side. Either request may fail (throw) or have nothing to give.
class SystemColorSource {
public:
    virtual ~SystemColorSource() = default;
    [[nodiscard]] virtual std::optional<CorePalette> corePalette() = 0;
    [[nodiscard]] virtual std::optional<QColor> accentColor() = 0;
};

// A platform without a system accent (Linux here): no palette, no accent.
class NoSystemColors final : public SystemColorSource {
public:
    std::optional<CorePalette> corePalette() override { return std::nullopt; }
    std::optional<QColor> accentColor() override { return std::nullopt; }
};

// Asks the platform for its palette and accent; a failed or empty answer leaves the default.
// Never throws.
[[nodiscard]] SystemColors loadSystemColors(SystemColorSource& source);

} // namespace norvane::shell
