#pragma once

#include "shell/color/color_scheme.h"
#include "shell/theme/system_colors.h"

#include "foundation/records/record.h"
#include "foundation/settings/theme_props.h"

#include <QObject>
#include <boost/describe/class.hpp>
#include <map>
#include <optional>

namespace norvane::shell {

// The key of one member of the scheme family.
struct ColorSchemeArgs {
    color::Brightness brightness = color::Brightness::light;
    std::optional<color::Argb> seedColor;
    bool ignoreConfig = false;

    bool operator==(const ColorSchemeArgs&) const = default;
    auto operator<=>(const ColorSchemeArgs&) const = default;
};
BOOST_DESCRIBE_STRUCT(ColorSchemeArgs, (), (brightness, seedColor, ignoreConfig))

// The seed: the given colour; else the stored primary colour unless ignored; else the primary
// of the system palette's scheme at that brightness; else the system accent.
[[nodiscard]] color::Argb schemeSeed(const ColorSchemeArgs& args,
                                     const foundation::ThemeProps& theme,
                                     const SystemColors& system);

// genColorSchemeProvider: one scheme per key, regenerated when the stored primary colour or the
// variant changes (the other theme settings leave the schemes alone).
class ColorSchemeFamily final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSchemeFamily)

public:
    static constexpr auto familyName = "genColorSchemeProvider";

    explicit ColorSchemeFamily(QObject* parent = nullptr) : QObject(parent) {}

    void setTheme(const foundation::ThemeProps& theme);
    void setSystemColors(const SystemColors& system);

    [[nodiscard]] const color::ColorScheme& scheme(const ColorSchemeArgs& args);
    // "genColorSchemeProvider" followed by the key's text form.
    [[nodiscard]] static QString memberName(const ColorSchemeArgs& args);

Q_SIGNALS:
    void changed();

private:
    foundation::ThemeProps m_theme;
    SystemColors m_system;
    std::map<ColorSchemeArgs, color::ColorScheme> m_cache;
};

} // namespace norvane::shell
