#pragma once

#include "shell/color/dynamic_scheme.h"
#include "shell/color/scheme_role.h"

#include <QColor>

namespace norvane::shell::color {

enum class Brightness { light, dark };
BOOST_DESCRIBE_ENUM(Brightness, light, dark)

// A complete colour scheme: the ARGB of every role for one brightness.
class ColorScheme {
public:
    ColorScheme() { m_roles.fill(0xFF000000u); }
    [[nodiscard]] static ColorScheme fromSeed(Argb seed, Brightness brightness,
                                              SchemeVariant variant);

    [[nodiscard]] Brightness brightness() const { return m_brightness; }
    [[nodiscard]] Argb argb(SchemeRole role) const { return m_roles[size_t(role)]; }
    [[nodiscard]] QColor color(SchemeRole role) const { return QColor::fromRgba(argb(role)); }
    // A copy with one role replaced.
    [[nodiscard]] ColorScheme with(SchemeRole role, Argb value) const;

    bool operator==(const ColorScheme&) const = default;

private:
    Brightness m_brightness = Brightness::light;
    std::array<Argb, schemeRoleCount> m_roles{};
};

} // namespace norvane::shell::color
